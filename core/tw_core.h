// The core library and the container templates: strings, containers,
// streams, values. Everything of the framework's ground floor is declared
// through this header.
#pragma once

#include "core/tw_memory.h"
#include "core/tw_string.h"
#include "core/tw_stream.h"
#include "core/tw_scanner.h"
#include "core/tw_datetime.h"
#include "core/tw_neighbour_records.h"
#include "core/tw_search_query.h"
