// Splitting a zero-terminated text at one separator byte. (The configurable
// field splitter is String::split.)
#pragma once

#include "core/tw_collection.h"
#include "core/tw_string.h"

// Appends every piece of the text between separators to the receiver, empty
// pieces included (a separator that ends the text is followed by one empty
// piece); no quoting, trimming or escaping. Returns the number appended; 0
// for a null or empty text.
int cstr_split(const char* text, char separator, Collection<String>& receiver);
