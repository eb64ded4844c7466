// The core library and the container templates: strings, containers,
// streams, values. Everything of the framework's ground floor is declared
// through this header.
#pragma once

#include "core/tw_memory.h"
#include "core/tw_string.h"
#include "core/tw_chars.h"
#include "core/tw_cstr.h"
#include "core/tw_compare.h"
#include "core/tw_collection.h"
#include "core/tw_list.h"
#include "core/tw_stack.h"
#include "core/tw_vector.h"
#include "core/tw_hashtable.h"
