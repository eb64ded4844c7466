// Reading values out of texts.
#pragma once

class String;

// Flags of cstr_value_after.
constexpr int kValueAfterNoCase = 0x1;    // the key matches ignoring ASCII case
constexpr int kValueAfterNextLine = 0x2;  // the value is the whole next line
constexpr int kValueAfterNoTrim = 0x4;    // white space around the value stays

// Finds key in text and sets out to the value behind it, up to its line end,
// trimmed of white space. False, out untouched, when the text or the key is
// null or the key does not occur.
bool cstr_value_after(const char* text, const char* key, String& out, int flags);

// ---- Lists of Strings (any collection) ----
template <class T>
class Collection;

// Index of the first String equal to text (exact / ignoring ASCII case), -1
// when none.
int string_list_index_of(const Collection<String>& list, const char* text);
int string_list_index_of_nocase(const Collection<String>& list, const char* text);
// Index of the first String equal to the UTF-16 text ignoring case.
int string_list_index_of_wide_nocase(const Collection<String>& list, const char16_t* text);
// Removes the first String equal to text (exact, or ignoring ASCII case);
// true when one was removed.
bool string_list_remove_first_equal(Collection<String>& list, const char* text, bool exact);
// Removes every String that equals an earlier one ignoring case (as UTF-16);
// the first of each group stays and the order is kept. Returns the number
// removed.
int string_list_remove_duplicates_wide_nocase(Collection<String>& list);
