// Reading values out of texts.
#pragma once

class String;

// Finds key in text (flag 1: ignoring ASCII case) and sets out to the value
// behind it, up to its line end (flag 2: the whole next line instead),
// trimmed of white space unless flag 4. False, out untouched, when the text
// or the key is null or the key does not occur.
bool cstr_value_after(const char* text, const char* key, String& out, int flags);
