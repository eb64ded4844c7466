/*
 * Measures, compares, searches, copies and re-cases zero-terminated 8-bit and UTF-16 texts.
 * Templates in the unnamed namespace hold the logic shared by both unit widths, and the public
 * functions choose the width or the case family. Case-blind UTF-16 ordering goes through
 * wchars_collate_nocase, which answers from a rank table when both sides are printable ASCII and
 * otherwise asks one ICU collator, opened on first need and kept. Case-blind 8-bit comparison
 * folds byte by byte and never reaches ICU. The index searches are built on the pointer-returning
 * ones, whose result they turn into an offset or -1.
 */
#include "core/tw_cstr.h"

#include <unicode/ucol.h>

#include <cstdarg>
#include <cstring>

#include "core/tw_chars.h"

namespace {

// The size of a double-zero-terminated list of texts, both zeros included.
template <class U>
int multi_size(const U* list) {
  // Null gives 0, which stays distinct from the 1 of a list that holds only its closing zero.
  if (!list) return 0;
  const U* p = list;
  while (*p) {
    while (*p) ++p;
    // Steps over one text's terminator; the outer loop ends when the next unit is zero too. For
    // "ab", "c" the units are a b 0 c 0 0, so p stops at offset 5 and the size is 6.
    ++p;
  }
  return static_cast<int>(p - list) + 1;
}

// The count is tested before the unit is read, so t[maximum] is never touched and a buffer of
// maximum units needs no terminator. "abcdef" with a maximum of 3 gives 3.
template <class C>
int text_len_n(const C* t, int maximum) {
  if (!t) return 0;
  int n = 0;
  while (n < maximum && t[n]) ++n;
  return n;
}

// Whether test holds for one text of a null-terminated list that begins with
// first and goes on in args.
template <class C, class Test>
bool cstr_any_in_list(const C* first, va_list args, Test test) {
  // The type read by va_arg must be the pointer type the caller passed, and only a null pointer of
  // that type stops the walk. A match returns at once and leaves the remaining arguments unread.
  for (const C* t = first; t; t = va_arg(args, const C*)) {
    if (test(t)) return true;
  }
  return false;
}

// memcmp and strcmp promise only the sign of their result; this narrows it to the -1, 0 or 1 that
// the comparators here return.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The cast brings a possibly negative char into 0 to 255, so folded bytes compare in unsigned
// order, as strcmp compares them.
int fold_lower(int c) { return char_to_lower(static_cast<unsigned char>(c)); }

// The collator of the case-blind UTF-16 order, opened once. ucol_strcoll only
// reads the collator, so it is shared by every thread.
const UCollator* nocase_collator() {
  // Initialisation of a function-local static runs once even when several threads arrive together.
  // A failed opening is kept as well: the pointer stays null and later calls do not try again.
  static const UCollator* collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("", &status);
    if (U_FAILURE(status)) {
      if (c) ucol_close(c);
      // The cast gives both returns of the lambda the same type, which return type deduction
      // requires.
      return static_cast<UCollator*>(nullptr);
    }
    // Secondary strength leaves out the tertiary level, where case differs. It is set before the
    // pointer is published, so no other thread can see the collator half configured.
    ucol_setStrength(c, UCOL_SECONDARY);
    return c;
  }();
  return collator;
}

// The places of the printable ASCII characters (space to tilde) in the
// collator's case-blind order: ranks of their primary weights, a letter's
// two cases sharing one. Between two texts of these characters alone the
// order is the ranks' order, character by character, then the shorter text
// first; that answers most comparisons (file names above all) without ICU,
// which is then never loaded. A test compares it with the collator.
constexpr unsigned char kAsciiOrder[95] = {
    1,  7,  11, 23, 33, 24, 22, 10, 12, 13, 19, 27, 4,  3,  9,  20,  // space to /
    34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 6,  5,  28, 29, 30, 8,   // 0 to ?
    18, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,  // @ to O
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 14, 21, 15, 26, 2,   // P to _
    25, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,  // ` to o
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 16, 31, 17, 32,      // p to ~
};
// Lies outside -1, 0 and 1, and also differs from the -2 that wchars_collate_nocase returns for a
// missing collator, so the three kinds of answer cannot be confused.
constexpr int kNotAscii = 2;

// Guards the table lookup: only units from 0x20 to 0x7E give an index from 0 to 94 in kAsciiOrder.
// An empty range passes.
bool printable_ascii(const char16_t* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] < 0x20 || s[i] > 0x7E) return false;
  return true;
}

// -1, 0 or 1 as the collator would answer, or kNotAscii when a text holds
// anything else (or its length is not given).
int ascii_collate_nocase(const char16_t* a, int na, const char16_t* b, int nb) {
  // A negative length is caught before either text is read, because the check and the loop below
  // both need real counts.
  if (na < 0 || nb < 0 || !printable_ascii(a, na) || !printable_ascii(b, nb)) return kNotAscii;
  int n = na < nb ? na : nb;
  for (int i = 0; i < n; ++i) {
    int x = kAsciiOrder[a[i] - 0x20], y = kAsciiOrder[b[i] - 0x20];
    if (x != y) return x < y ? -1 : 1;
  }
  // All shared places have equal ranks, so length decides: "abc" against "ABCD" gives -1, "abc"
  // against "ABC" gives 0.
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

// 0 when both are null or the non-null one is empty; -1 / 1 for a null a / b.
template <class C>
int null_rule(const C* a, const C* b) {
  // Callers come here only when at least one side is null; with two non-null texts the last line
  // would look at a alone.
  if (!a && !b) return 0;
  if (!a) return (*b == 0) ? 0 : -1;
  return (*a == 0) ? 0 : 1;
}

// Just these four units count as space; a form feed, a vertical tab or a no-break space does not.
template <class C>
bool is_space_unit(C c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Two different break characters in a row count as one break, two equal ones as two. From "a\r\nb"
// the result points at b; from "a\n\nb" it points at the second \n, an empty line. After the last
// line the result points at the terminator, not null, so a caller's loop should test the unit.
template <class C>
const C* next_line(const C* text) {
  if (!text) return nullptr;
  const C* p = text;
  while (*p && *p != '\r' && *p != '\n') ++p;
  if (!*p) return p;
  C first = *p++;
  if ((*p == '\r' || *p == '\n') && *p != first) ++p;
  return p;
}

// Moves the caller's own cursor and returns how far it went. The terminator is not a space unit,
// so the loop cannot run past the end.
template <class C>
int skip_space(const C*& cursor) {
  if (!cursor) return 0;
  int n = 0;
  while (is_space_unit(*cursor)) {
    ++cursor;
    ++n;
  }
  return n;
}

// A case family: which units are letters, which are upper / lower and how
// each is mapped.
struct AsciiCase {
  using Unit = char;
  // Bytes from 0x80 up become negative here, unlike in LatinCase. title_case relies on this: a
  // negative value is below ' ' and so does not break a word, which keeps multi-byte UTF-8 letters
  // inside it.
  static int value(char c) { return static_cast<signed char>(c); }
  static bool is_alpha(int c) { return char_is_alpha(c); }
  static bool is_lower(int c) { return char_is_lower(c); }
  static bool is_upper(int c) { return char_is_upper(c); }
  static int to_lower(int c) { return char_to_lower(c); }
  static int to_upper(int c) { return char_to_upper(c); }
  static bool keeps_word(int c) { return false; }
};

struct LatinCase {
  using Unit = char;
  // Unsigned, so that the upper half of the 8-bit set arrives as 0x80 to 0xFF, the form in which
  // keeps_word tests 0xDF.
  static int value(char c) { return static_cast<unsigned char>(c); }
  static bool is_alpha(int c) { return char_is_alpha_latin(c); }
  static bool is_lower(int c) { return char_is_lower_latin(c); }
  static bool is_upper(int c) { return char_is_upper_latin(c); }
  static int to_lower(int c) { return char_to_lower_latin(c); }
  static int to_upper(int c) { return char_to_upper_latin(c); }
  // The German sharp s has no upper-case form in the 8-bit set.
  static bool keeps_word(int c) { return c == 0xDF; }
};

struct WideCase {
  using Unit = char16_t;
  static int value(char16_t c) { return c; }
  static bool is_alpha(int c) { return wchar_is_alpha(c); }
  static bool is_lower(int c) { return wchar_is_lower(c); }
  static bool is_upper(int c) { return wchar_is_upper(c); }
  static int to_lower(int c) { return wchar_to_lower(c); }
  static int to_upper(int c) { return wchar_to_upper(c); }
  static bool keeps_word(int c) { return false; }
};

// Resolves the count of INT_MAX. A null pointer becomes length 0, and a negative count passes
// through and makes the callers' loops run zero times; either way nothing is written.
template <class F>
int measure(const typename F::Unit* p, int n) {
  if (!p) return 0;
  return n == INT_MAX ? units_length(p) : n;
}

// Reports true only if the unit really changes, so a letter that maps to itself does not add to
// the returned count. The mapped value is narrowed first, because a high byte held as an int would
// not equal the same byte held as a signed char.
template <class F>
bool store(typename F::Unit* p, int i, int mapped) {
  auto u = static_cast<typename F::Unit>(mapped);
  if (u == p[i]) return false;
  p[i] = u;
  return true;
}

// With both flags set this swaps case. The class of a unit is decided once from c, before the
// write, and the else keeps a unit that was just lowered from being raised again.
template <class F, bool kToLower, bool kToUpper>
int transform(typename F::Unit* p, int n) {
  n = measure<F>(p, n);
  int changed = 0;
  for (int i = 0; i < n; ++i) {
    int c = F::value(p[i]);
    if (kToLower && F::is_upper(c)) {
      changed += store<F>(p, i, F::to_lower(c));
    } else if (kToUpper && F::is_lower(c)) {
      changed += store<F>(p, i, F::to_upper(c));
    }
  }
  return changed;
}

// Raises the first letter of each sentence and lowers the other capitals. "hI\nyOU" becomes
// "Hi\nYou" and returns 5.
template <class F>
int sentence_case(typename F::Unit* p, int n) {
  n = measure<F>(p, n);
  int changed = 0;
  bool at_start = true;
  for (int i = 0; i < n; ++i) {
    int c = F::value(p[i]);
    // Quotes, digits and spaces before the first letter leave at_start set, so the capital waits
    // for a real letter.
    if (at_start) {
      if (F::is_alpha(c)) {
        at_start = false;
        if (F::is_lower(c)) changed += store<F>(p, i, F::to_upper(c));
      }
    } else if (c == '\t' || c == '\n' || c == '\r') {
      // A tab or line break starts a new sentence without any end mark before it.
      at_start = true;
    } else if (char_is_sentence_end(c) && i + 1 < n && char_is_space(F::value(p[i + 1]))) {
      // An end mark counts only with a space behind it, so a mark inside a number or a name does
      // not start a sentence. The i + 1 < n test keeps the look-ahead inside the buffer, and the
      // space already examined is stepped over.
      at_start = true;
      ++i;
    } else if (F::is_upper(c)) {
      changed += store<F>(p, i, F::to_lower(c));
    }
  }
  return changed;
}

// Raises the first cased letter of each word and lowers the rest: "don't STOP" becomes "Don't
// Stop" and returns 4, one for the d and three for TOP.
template <class F>
int title_case(typename F::Unit* p, int n) {
  n = measure<F>(p, n);
  int changed = 0;
  bool at_word = true;
  for (int i = 0; i < n; ++i) {
    int c = F::value(p[i]);
    if (F::is_lower(c)) {
      if (at_word) {
        changed += store<F>(p, i, F::to_upper(c));
        at_word = false;
      }
    } else if (F::is_upper(c)) {
      // A capital at the start of a word is already right; it only closes the start, so that the
      // next capital is lowered.
      if (at_word) {
        at_word = false;
      } else {
        changed += store<F>(p, i, F::to_lower(c));
      }
    } else if (!(c == '\'' || (c < ' ' && c != '\r' && c != '\n') || F::keeps_word(c))) {
      // Reached by units that separate words, digits and hyphens among them. An apostrophe, a
      // control character other than CR and LF, and a unit named by keeps_word leave the state as
      // it was, which is why the t of "don't" stays small.
      at_word = true;
    }
  }
  return changed;
}

}  // namespace

// ---- Length and emptiness ----

int cstr_length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
int wstr_length(const char16_t* text) { return units_length(text); }
int cstr_length_n(const char* text, int maximum) { return text_len_n(text, maximum); }
int wstr_length_n(const char16_t* text, int maximum) { return text_len_n(text, maximum); }
int cstr_length_safe(const char* text) { return cstr_length(text); }
int wstr_length_safe(const char16_t* text) { return wstr_length(text); }
int multi_sz_size(const char* list) { return multi_size(list); }
int multi_wsz_size(const char16_t* list) { return multi_size(list); }
bool cstr_is_empty(const char* text) { return !text || !*text; }
bool wstr_is_empty(const char16_t* text) { return !text || !*text; }

bool cstr_is_blank(const char* text) {
  if (!text) return true;
  while (is_space_unit(*text)) ++text;
  return *text == 0;
}

bool wstr_is_blank(const char16_t* text) {
  if (!text) return true;
  while (is_space_unit(*text)) ++text;
  return *text == 0;
}

// The result is either the caller's pointer or a literal that lives as long as the program, so
// there is nothing to release.
const char* cstr_or_empty(const char* text) { return text ? text : ""; }
const char16_t* wstr_or_empty(const char16_t* text) { return text ? text : u""; }

// The byte is returned as 0 to 255, so a high byte is never negative, and 0 can only mean a null
// or empty text.
int cstr_last_char(const char* text) {
  int n = cstr_length(text);
  return n ? static_cast<unsigned char>(text[n - 1]) : 0;
}

int wstr_last_char(const char16_t* text) {
  int n = wstr_length(text);
  return n ? text[n - 1] : 0;
}

// ---- Counted comparators ----

int bytes_compare_n(const void* a, const void* b, int n) {
  if (!a || !b || n <= 0) return 0;
  return sign(std::memcmp(a, b, static_cast<size_t>(n)));
}

int bytes_compare_n_nocase(const void* a, const void* b, int n) {
  if (!a || !b || n <= 0) return 0;
  auto pa = static_cast<const unsigned char*>(a);
  auto pb = static_cast<const unsigned char*>(b);
  for (int i = 0; i < n; ++i) {
    int ca = fold_lower(pa[i]);
    int cb = fold_lower(pb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// A zero unit does not end the loop, so both sides must have n readable units unless an earlier
// pair differs. Units compare as unsigned 16-bit values, not as whole code points.
int wstr_compare_n(const char16_t* a, const char16_t* b, int n) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

int wchars_compare_n_nocase(const char16_t* a, const char16_t* b, int n) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  if (n <= 0) return 0;
  return wchars_collate_nocase(a, n, b, n);
}

int wchars_collate_nocase(const char16_t* a, int na, const char16_t* b, int nb) {
  int quick = ascii_collate_nocase(a, na, b, nb);
  // Any answer but kNotAscii is final, and the collator is not even opened for it.
  if (quick != kNotAscii) return quick;
  const UCollator* c = nocase_collator();
  // Not 0, so equality tests and searches treat a missing collator as no match; a test for less
  // than zero would read it as "a first".
  if (!c) return -2;
  return static_cast<int>(ucol_strcoll(c, a, na, b, nb));
}

// ---- Comparison and equality ----

int cstr_compare(const char* a, const char* b, bool exact) {
  if (!a || !b) return null_rule(a, b);
  if (exact) return sign(std::strcmp(a, b));
  for (;; ++a, ++b) {
    int ca = fold_lower(*a);
    int cb = fold_lower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both bytes are equal here, so one zero means both texts ended. A shorter text has already
    // lost above, since its terminator is below any other byte: "ab" against "abc" gives -1.
    if (!ca) return 0;
  }
}

int cstr_compare_nocase(const char* a, const char* b) { return cstr_compare(a, b, false); }

int wstr_compare(const char16_t* a, const char16_t* b) {
  if (!a || !b) return null_rule(a, b);
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}

int wstr_compare_nocase(const char16_t* a, const char16_t* b) {
  if (!a || !b) return null_rule(a, b);
  return wchars_collate_nocase(a, units_length(a), b, units_length(b));
}

int wstr_compare_case(const char16_t* a, const char16_t* b, bool exact) {
  return exact ? wstr_compare(a, b) : wstr_compare_nocase(a, b);
}

bool cstr_equal(const char* a, const char* b) { return cstr_compare(a, b, true) == 0; }
bool wstr_equal(const char16_t* a, const char16_t* b) { return wstr_compare(a, b) == 0; }
bool cstr_equal_nocase(const char* a, const char* b) { return cstr_compare(a, b, false) == 0; }
// Equality follows the collation, not the length: texts that differ only in control characters,
// which the collator ignores, can be equal.
bool wstr_equal_nocase(const char16_t* a, const char16_t* b) { return wstr_compare_nocase(a, b) == 0; }

bool wstr_equal_n(const char16_t* a, const char16_t* b, int n) {
  // With a null side n plays no part: null against "a" is false even for a count of 0, while two
  // non-null texts are equal for that count.
  if (!a || !b) return null_rule(a, b) == 0;
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) break;
  }
  return true;
}

// Folds unit by unit without the collator, so it can disagree with wstr_equal_nocase; a control
// character, for instance, counts here.
bool wstr_equal_n_nocase(const char16_t* a, const char16_t* b, int n) {
  if (!a || !b) return null_rule(a, b) == 0;
  for (int i = 0; i < n; ++i) {
    if (wchar_to_lower(a[i]) != wchar_to_lower(b[i])) return false;
    if (!a[i]) break;
  }
  return true;
}

bool cstr_equals_any_nocase(const char* text, ...) {
  // A null text matches nothing, not even an empty item, although cstr_equal_nocase alone would
  // call those two equal.
  if (!text) return false;
  va_list args;
  va_start(args, text);
  bool found = cstr_any_in_list(va_arg(args, const char*), args,
                                [text](const char* item) { return cstr_equal_nocase(text, item); });
  va_end(args);
  return found;
}

bool wstr_equals_any_nocase(const char16_t* text, ...) {
  if (!text) return false;
  va_list args;
  va_start(args, text);
  bool found = cstr_any_in_list(va_arg(args, const char16_t*), args,
                                [text](const char16_t* item) { return wstr_equal_nocase(text, item); });
  va_end(args);
  return found;
}

// The array must end with a null pointer; an empty string in it is an ordinary item that matches
// an empty text.
bool cstr_equals_any_of_nocase(const char* text, const char* const* list) {
  if (!text || !list) return false;
  for (; *list; ++list) {
    if (cstr_equal_nocase(text, *list)) return true;
  }
  return false;
}

bool wstr_equals_any_of_nocase(const char16_t* text, const char16_t* const* list) {
  if (!text || !list) return false;
  for (; *list; ++list) {
    if (wstr_equal_nocase(text, *list)) return true;
  }
  return false;
}

// ---- Searching ----

const char* cstr_find_char(const char* text, int c) { return text ? std::strchr(text, static_cast<char>(c)) : nullptr; }

const char16_t* wstr_find_char(const char16_t* text, int c) {
  if (!text) return nullptr;
  auto u = static_cast<char16_t>(c);
  for (;; ++text) {
    // The match is tested before the end, so searching for 0 finds the terminator, as strchr does.
    // wstr_index_of_char therefore returns the length for 0.
    if (*text == u) return text;
    if (!*text) return nullptr;
  }
}

const char* cstr_find_char_nocase(const char* text, int c) {
  if (!text) return nullptr;
  int v = static_cast<signed char>(c);
  // Anything that is not a letter has no second form, so a plain search will do; 0 also goes this
  // way and finds the terminator.
  if (!char_is_alpha(v)) return std::strchr(text, static_cast<char>(c));
  int up = char_to_upper(v);
  for (; *text; ++text) {
    if (char_to_upper(static_cast<signed char>(*text)) == up) return text;
  }
  return nullptr;
}

const char16_t* wstr_find_char_nocase(const char16_t* text, int c) {
  if (!text) return nullptr;
  // The mask brings c into the range of a UTF-16 unit, so a negative or larger int is compared by
  // its low 16 bits.
  int low = wchar_to_lower(c & 0xFFFF);
  for (;; ++text) {
    if (wchar_to_lower(*text) == low) return text;
    if (!*text) return nullptr;
  }
}

bool cstr_contains_char(const char* text, int c) {
  // The zero test keeps the terminator from counting as content. It looks at the narrowed value,
  // so 0x100 is refused like 0.
  return static_cast<char>(c) != 0 && cstr_find_char(text, c) != nullptr;
}

bool wstr_contains_char(const char16_t* text, int c) {
  return static_cast<char16_t>(c) != 0 && wstr_find_char(text, c) != nullptr;
}

int cstr_index_of_char(const char* text, int c) {
  const char* p = cstr_find_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

int wstr_index_of_char(const char16_t* text, int c) {
  const char16_t* p = wstr_find_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

const char* cstr_find_last_char(const char* text, int c) {
  return text ? std::strrchr(text, static_cast<char>(c)) : nullptr;
}

const char16_t* wstr_find_last_char(const char16_t* text, int c) {
  if (!text) return nullptr;
  auto u = static_cast<char16_t>(c);
  const char16_t* found = nullptr;
  // The terminator itself is compared before the loop returns, so a search for 0 yields the end of
  // the text.
  for (;; ++text) {
    if (*text == u) found = text;
    if (!*text) return found;
  }
}

int cstr_last_index_of_char(const char* text, int c) {
  const char* p = cstr_find_last_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

int wstr_last_index_of_char(const char16_t* text, int c) {
  const char16_t* p = wstr_find_last_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

const char* cstr_find_first_of(const char* text, const char* set) {
  if (cstr_is_empty(text) || cstr_is_empty(set)) return nullptr;
  // strcspn gives the full length when nothing matches; p then rests on the terminator and the
  // result becomes null.
  const char* p = text + std::strcspn(text, set);
  return *p ? p : nullptr;
}

int cstr_index_of_first_of(const char* text, const char* set) {
  const char* p = cstr_find_first_of(text, set);
  return p ? static_cast<int>(p - text) : -1;
}

bool cstr_contains_any_of(const char* text, const char* set) { return cstr_find_first_of(text, set) != nullptr; }

bool wstr_contains_any_of(const char16_t* text, const char16_t* set) {
  if (wstr_is_empty(text) || wstr_is_empty(set)) return false;
  for (; *text; ++text) {
    if (wstr_contains_char(set, *text)) return true;
  }
  return false;
}

bool cstr_contains_whitespace(const char* text) { return cstr_contains_any_of(text, " \r\n\t"); }

bool cstr_has_high_bytes(const char* text) {
  if (!text) return false;
  for (; *text; ++text) {
    if (static_cast<unsigned char>(*text) >= 0x80) return true;
  }
  return false;
}

// An empty pattern finds nothing, unlike strstr. The bound i + pn <= tn keeps each compared window
// inside the text: "abc" with "bc" tries offsets 0 and 1 and returns the second.
const char* cstr_find_text(const char* text, const char* pattern, bool exact) {
  int pn = cstr_length(pattern);
  if (!text || pn == 0) return nullptr;
  int tn = cstr_length(text);
  for (int i = 0; i + pn <= tn; ++i) {
    int r = exact ? bytes_compare_n(text + i, pattern, pn) : bytes_compare_n_nocase(text + i, pattern, pn);
    if (r == 0) return text + i;
  }
  return nullptr;
}

int cstr_index_of(const char* text, const char* pattern, bool exact) {
  const char* p = cstr_find_text(text, pattern, exact);
  return p ? static_cast<int>(p - text) : -1;
}

bool cstr_contains(const char* text, const char* pattern) { return cstr_find_text(text, pattern, true) != nullptr; }

bool cstr_contains_nocase(const char* text, const char* pattern) {
  return cstr_find_text(text, pattern, false) != nullptr;
}

const char16_t* wstr_find_text(const char16_t* text, const char16_t* pattern) {
  return wstr_find_text_n(text, INT_MAX, pattern, INT_MAX, true);
}

bool wstr_contains(const char16_t* text, const char16_t* pattern) { return wstr_find_text(text, pattern) != nullptr; }

const char16_t* wstr_find_text_n(const char16_t* text, int text_count, const char16_t* pattern, int pattern_count,
                                 bool exact) {
  if (!text || !pattern) return nullptr;
  // The counts are measured before the loop, which also keeps i + pattern_count from overflowing.
  // With explicit counts neither side needs a terminator.
  if (text_count == INT_MAX) text_count = wstr_length(text);
  if (pattern_count == INT_MAX) pattern_count = wstr_length(pattern);
  if (pattern_count <= 0) return nullptr;
  for (int i = 0; i + pattern_count <= text_count; ++i) {
    // Each window has exactly pattern_count units, so a case-blind match with a different number
    // of units than the pattern is not found. Outside printable ASCII each window costs a collator
    // call.
    int r = exact ? wstr_compare_n(text + i, pattern, pattern_count)
                  : wchars_compare_n_nocase(text + i, pattern, pattern_count);
    if (r == 0) return text + i;
  }
  return nullptr;
}

// Only a needs an end test: if b ends first, its zero differs from a's byte and stops the loop.
// "Readme" and "README.txt" share 6.
int cstr_common_prefix_nocase(const char* a, const char* b) {
  if (!a || !b) return 0;
  int n = 0;
  while (a[n] && fold_lower(a[n]) == fold_lower(b[n])) ++n;
  return n;
}

// Counts the digits right after the first point and stops at anything else: "3.14abc" gives 2,
// "1.2.3" gives 1, and a text without a point gives 0.
int cstr_decimal_places(const char* text) {
  const char* p = cstr_find_char(text, '.');
  if (!p) return 0;
  int n = 0;
  while (char_is_digit(p[1 + n])) ++n;
  return n;
}

// ---- Prefixes, suffixes and lines ----

bool cstr_starts_with(const char* text, const char* prefix) {
  int pn = cstr_length(prefix);
  // Measures at most pn bytes, so a long text is not scanned to its end, and ensures that memcmp
  // has pn bytes to read. An empty prefix or a null text gives false.
  if (pn == 0 || cstr_length_n(text, pn) < pn) return false;
  return std::memcmp(text, prefix, static_cast<size_t>(pn)) == 0;
}

bool wstr_starts_with(const char16_t* text, const char16_t* prefix) {
  int pn = wstr_length(prefix);
  if (pn == 0 || wstr_length_n(text, pn) < pn) return false;
  return wstr_compare_n(text, prefix, pn) == 0;
}

bool cstr_starts_with_nocase(const char* text, const char* prefix) {
  int pn = cstr_length(prefix);
  if (pn == 0 || cstr_length_n(text, pn) < pn) return false;
  return bytes_compare_n_nocase(text, prefix, pn) == 0;
}

bool cstr_ends_with(const char* text, const char* suffix) {
  int tn = cstr_length(text);
  int sn = cstr_length(suffix);
  // The sn > tn test must come before the subtraction below, which would otherwise point in front
  // of the text. An empty suffix gives false.
  if (tn == 0 || sn == 0 || sn > tn) return false;
  return std::memcmp(text + tn - sn, suffix, static_cast<size_t>(sn)) == 0;
}

bool cstr_ends_with_newline(const char* text) {
  int c = cstr_last_char(text);
  // 0 stands for a null or empty text, which counts as ending with a newline, so a caller adding
  // lines needs no extra break at the start.
  return c == 0 || c == '\r' || c == '\n';
}

bool wstr_starts_with_space(const char16_t* text) { return text && is_space_unit(*text); }

bool wstr_ends_with_space(const char16_t* text) {
  int c = wstr_last_char(text);
  return c != 0 && is_space_unit(c);
}

bool wstr_has_edge_space(const char16_t* text) { return wstr_starts_with_space(text) || wstr_ends_with_space(text); }

// Checks only how the text begins: "mailto:" alone passes, while a leading space makes it fail.
bool cstr_is_url(const char* text) {
  static const char* const schemes[] = {"http://", "https://", "ftp://", "mailto:", "file:///"};
  for (const char* s : schemes) {
    if (cstr_starts_with_nocase(text, s)) return true;
  }
  return false;
}

const char* cstr_next_line(const char* text) { return next_line(text); }
const char16_t* wstr_next_line(const char16_t* text) { return next_line(text); }
int cstr_skip_whitespace(const char*& cursor) { return skip_space(cursor); }
int wstr_skip_whitespace(const char16_t*& cursor) { return skip_space(cursor); }

// On success the cursor stands just behind the quote. On failure it has still moved, to the
// terminator, so a caller that wants to retry must keep its own copy.
bool cstr_skip_past_quote(const char*& cursor) {
  if (!cursor) return false;
  while (*cursor && *cursor != '"') ++cursor;
  if (!*cursor) return false;
  ++cursor;
  return true;
}

// ---- Copying ----

void cstr_copy_n(char* buffer, const char* text, int n) {
  if (!buffer) return;
  if (!text || n <= 0) {
    buffer[0] = 0;
    return;
  }
  // Stops at n or at the terminator, so text may be unterminated if it has n readable bytes. The
  // zero lands at buffer[n] at the latest. The two ranges must not overlap, as memcpy requires.
  int len = cstr_length_n(text, n);
  std::memcpy(buffer, text, static_cast<size_t>(len));
  buffer[len] = 0;
}

void wstr_copy_n(char16_t* buffer, const char16_t* text, int n) {
  // A null text leaves the buffer untouched, whereas cstr_copy_n empties it; the buffer must
  // already hold something valid if text can be null.
  if (!buffer || !text) return;
  if (n <= 0) {
    buffer[0] = 0;
    return;
  }
  int len = wstr_length_n(text, n);
  // The length counts 16-bit units and memcpy counts bytes, hence the factor of 2.
  std::memcpy(buffer, text, static_cast<size_t>(len) * 2);
  buffer[len] = 0;
}

// ---- Case transforms ----

int bytes_to_lower(char* p, int n) { return transform<AsciiCase, true, false>(p, n); }
int bytes_to_upper(char* p, int n) { return transform<AsciiCase, false, true>(p, n); }
int bytes_to_lower_latin(char* p, int n) { return transform<LatinCase, true, false>(p, n); }
int bytes_to_upper_latin(char* p, int n) { return transform<LatinCase, false, true>(p, n); }
int bytes_swap_case_latin(char* p, int n) { return transform<LatinCase, true, true>(p, n); }
int wchars_to_lower(char16_t* p, int n) { return transform<WideCase, true, false>(p, n); }
int wchars_to_upper(char16_t* p, int n) { return transform<WideCase, false, true>(p, n); }
int wchars_swap_case(char16_t* p, int n) { return transform<WideCase, true, true>(p, n); }
int bytes_to_sentence_case(char* p, int n) { return sentence_case<AsciiCase>(p, n); }
int bytes_to_sentence_case_latin(char* p, int n) { return sentence_case<LatinCase>(p, n); }
int wchars_to_sentence_case(char16_t* p, int n) { return sentence_case<WideCase>(p, n); }
int bytes_to_title_case(char* p, int n) { return title_case<AsciiCase>(p, n); }
int bytes_to_title_case_latin(char* p, int n) { return title_case<LatinCase>(p, n); }
int wchars_to_title_case(char16_t* p, int n) { return title_case<WideCase>(p, n); }
