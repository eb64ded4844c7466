// Reading values out of texts.
#pragma once

class String;

// Finds key in text (flag 1: ignoring ASCII case) and sets out to the value
// behind it, up to its line end (flag 2: the whole next line instead),
// trimmed of white space unless flag 4. False, out untouched, when the text
// or the key is null or the key does not occur.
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
