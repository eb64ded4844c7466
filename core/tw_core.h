// The core library and the container templates: strings, containers,
// streams, values. Everything of the framework's ground floor is declared
// through this header.
#pragma once

#include "core/tw_geometry.h"
#include "core/tw_memory.h"
#include "core/tw_regex.h"
#include "core/tw_string.h"
#include "core/tw_chars.h"
#include "core/tw_cstr.h"
#include "core/tw_compare.h"
#include "core/tw_find_flags.h"
#include "core/tw_format.h"
#include "core/tw_parse.h"
#include "core/tw_words.h"
#include "core/tw_encode.h"
#include "core/tw_stream.h"
#include "core/tw_scanner.h"
#include "core/tw_datetime.h"
#include "core/tw_neighbour_records.h"
#include "core/tw_search_query.h"
#include "core/tw_html_escape.h"
#include "core/tw_codec.h"
#include "core/tw_var.h"
