// Null-safe functions on zero-terminated texts: 8-bit (cstr_) and UTF-16
// (wstr_). A null text reads as empty for length, emptiness and equality, a
// search in a null text finds nothing and a null set contains nothing. Counted
// buffers take a count of INT_MAX to mean: measure the zero-terminated text.
// Nothing here allocates.
//
// Ignoring case: 8-bit texts fold ASCII letters only. UTF-16 texts are ordered
// by the system's case-blind linguistic comparison (see wchars_compare_n_nocase).
#pragma once

#include <climits>

// ---- Length and emptiness ----
// The length of a zero-terminated text of either unit width; 0 for null.
template <class C>
inline int units_length(const C* text) {
  if (!text) return 0;
  const C* p = text;
  while (*p) ++p;
  return static_cast<int>(p - text);
}
int cstr_length(const char* text);
int wstr_length(const char16_t* text);
int cstr_length_n(const char* text, int maximum);
int wstr_length_n(const char16_t* text, int maximum);
// The length of a text that may not be readable. On this platform a fault
// while reading cannot be caught safely, so these are the plain lengths.
int cstr_length_safe(const char* text);
int wstr_length_safe(const char16_t* text);
bool cstr_is_empty(const char* text);
bool wstr_is_empty(const char16_t* text);
bool cstr_is_blank(const char* text);
bool wstr_is_blank(const char16_t* text);
// The size of a list of zero-terminated strings ended by an empty string (a
// double zero), both final zeros included: in bytes, or for UTF-16 in 16-bit
// units. 0 for null; 1 for a list that is only its closing empty string.
int multi_sz_size(const char* list);
int multi_wsz_size(const char16_t* list);
const char* cstr_or_empty(const char* text);
const char16_t* wstr_or_empty(const char16_t* text);
int cstr_last_char(const char* text);
int wstr_last_char(const char16_t* text);

// ---- Counted comparators: -1, 0 or 1, a being the left side ----
// The byte comparators call a null side equal to anything; the UTF-16
// comparators order a null side first. A count of 0 or less compares equal.
int bytes_compare_n(const void* a, const void* b, int n);
// ASCII letters folded to lower case; a zero byte does not stop it.
int bytes_compare_n_nocase(const void* a, const void* b, int n);
int wstr_compare_n(const char16_t* a, const char16_t* b, int n);
// The case-blind linguistic order of n units of each side: ICU's root
// collation at secondary strength (letters and accents count, case does not;
// punctuation and symbols are not ignored; control characters are). -2 when
// the collator cannot be opened.
int wchars_compare_n_nocase(const char16_t* a, const char16_t* b, int n);
// The same order over na units of a and nb units of b (both sides non-null);
// used where one side may not be readable past its count.
int wchars_collate_nocase(const char16_t* a, int na, const char16_t* b, int nb);

// ---- Comparison and equality ----
int cstr_compare(const char* a, const char* b, bool exact);
int cstr_compare_nocase(const char* a, const char* b);
int wstr_compare(const char16_t* a, const char16_t* b);
int wstr_compare_nocase(const char16_t* a, const char16_t* b);
int wstr_compare_case(const char16_t* a, const char16_t* b, bool exact);
bool cstr_equal(const char* a, const char* b);
bool wstr_equal(const char16_t* a, const char16_t* b);
bool cstr_equal_nocase(const char* a, const char* b);
bool wstr_equal_nocase(const char16_t* a, const char16_t* b);
// The first n characters equal (a terminator ends the comparison, as in
// wcsncmp); with a null side, true only when the other is null or empty.
bool wstr_equal_n(const char16_t* a, const char16_t* b, int n);
// As wstr_equal_n, each unit folded through wchar_to_lower.
bool wstr_equal_n_nocase(const char16_t* a, const char16_t* b, int n);
// Variadic lists end with a null pointer.
bool cstr_equals_any_nocase(const char* text, ...);
bool wstr_equals_any_nocase(const char16_t* text, ...);
bool cstr_equals_any_of_nocase(const char* text, const char* const* list);
bool wstr_equals_any_of_nocase(const char16_t* text, const char16_t* const* list);

// ---- Searching ----
const char* cstr_find_char(const char* text, int c);
const char16_t* wstr_find_char(const char16_t* text, int c);
const char* cstr_find_char_nocase(const char* text, int c);
const char16_t* wstr_find_char_nocase(const char16_t* text, int c);
bool cstr_contains_char(const char* text, int c);
bool wstr_contains_char(const char16_t* text, int c);
int cstr_index_of_char(const char* text, int c);
int wstr_index_of_char(const char16_t* text, int c);
const char* cstr_find_last_char(const char* text, int c);
const char16_t* wstr_find_last_char(const char16_t* text, int c);
int cstr_last_index_of_char(const char* text, int c);
int wstr_last_index_of_char(const char16_t* text, int c);
const char* cstr_find_first_of(const char* text, const char* set);
int cstr_index_of_first_of(const char* text, const char* set);
bool cstr_contains_any_of(const char* text, const char* set);
bool wstr_contains_any_of(const char16_t* text, const char16_t* set);
bool cstr_contains_whitespace(const char* text);
bool cstr_has_high_bytes(const char* text);
const char* cstr_find_text(const char* text, const char* pattern, bool exact);
int cstr_index_of(const char* text, const char* pattern, bool exact);
bool cstr_contains(const char* text, const char* pattern);
bool cstr_contains_nocase(const char* text, const char* pattern);
const char16_t* wstr_find_text(const char16_t* text, const char16_t* pattern);
bool wstr_contains(const char16_t* text, const char16_t* pattern);
const char16_t* wstr_find_text_n(const char16_t* text, int text_count, const char16_t* pattern, int pattern_count,
                                 bool exact);
int cstr_common_prefix_nocase(const char* a, const char* b);
int cstr_decimal_places(const char* text);

// ---- Prefixes, suffixes and lines ----
bool cstr_starts_with(const char* text, const char* prefix);
bool wstr_starts_with(const char16_t* text, const char16_t* prefix);
bool cstr_starts_with_nocase(const char* text, const char* prefix);
bool cstr_ends_with(const char* text, const char* suffix);
bool cstr_ends_with_newline(const char* text);
bool wstr_starts_with_space(const char16_t* text);
bool wstr_ends_with_space(const char16_t* text);
bool wstr_has_edge_space(const char16_t* text);
bool cstr_is_url(const char* text);
const char* cstr_next_line(const char* text);
const char16_t* wstr_next_line(const char16_t* text);
int cstr_skip_whitespace(const char*& cursor);
int wstr_skip_whitespace(const char16_t*& cursor);
bool cstr_skip_past_quote(const char*& cursor);

// ---- Copying (the buffer holds n + 1 units) ----
void cstr_copy_n(char* buffer, const char* text, int n);
void wstr_copy_n(char16_t* buffer, const char16_t* text, int n);

// ---- In-place case transforms; each returns the number of units changed ----
int bytes_to_lower(char* p, int n);
int bytes_to_upper(char* p, int n);
int bytes_to_lower_latin(char* p, int n);
int bytes_to_upper_latin(char* p, int n);
int bytes_swap_case_latin(char* p, int n);
int wchars_to_lower(char16_t* p, int n);
int wchars_to_upper(char16_t* p, int n);
int wchars_swap_case(char16_t* p, int n);
int bytes_to_sentence_case(char* p, int n);
int bytes_to_sentence_case_latin(char* p, int n);
int wchars_to_sentence_case(char16_t* p, int n);
int bytes_to_title_case(char* p, int n);
int bytes_to_title_case_latin(char* p, int n);
int wchars_to_title_case(char16_t* p, int n);
