/*
 * Orders, matches and hashes String content and raw byte ranges. The same bytes serve as 8-bit
 * text or UTF-16, and the caller picks the view by the method it calls; the wide methods count in
 * units of two bytes. A comparison first settles empty or null sides, then limits the range to the
 * shorter side and hands it to a character routine, so neither side is read past its end. The sort
 * functions chain these comparisons from loose to strict and are passed as callbacks to the list's
 * own sort.
 */
#include "core/tw_compare.h"

#include <cstdarg>
#include <cstring>

#include "core/tw_chars.h"
#include "core/tw_cstr.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

// ---- Hashing and small comparators ----

uint32_t bytes_hash(const void* bytes, int length) {
  // The seed is also the result for null or empty input; the length is added only at the end of
  // the normal path. For "ab" the result is 0x79E2BC9D + 0x61 + 0x62 + 2 = 0x79E2BD62.
  uint32_t h = 0x79E2BC9Du;
  if (!bytes || length <= 0) return h;
  auto p = static_cast<const unsigned char*>(bytes);
  int words = length / 4;
  for (int i = 0; i < words; ++i, p += 4) {
    // Words are assembled byte by byte as little-endian, so the result does not depend on
    // alignment or the machine's byte order. Being a plain sum, it ignores the order of whole
    // words: "abcdefgh" and "efghabcd" hash alike.
    h += static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
  }
  // The one to three bytes left over are added sign-extended, so a byte of 0xFF adds 0xFFFFFFFF,
  // which lowers the sum by 1. Reading them as unsigned would change the hash of text with bytes
  // from 0x80 up.
  for (int i = 0; i < length % 4; ++i) {
    h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(p[i])));
  }
  return h + static_cast<uint32_t>(length);
}

namespace {

constexpr uint64_t kMixA = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMixB = 0xBF58476D1CE4E5B9ull;
constexpr uint64_t kMixC = 0x94D049BB133111EBull;

// n must lie in 1 to 63: with 0 the right shift would be by 64, which the language leaves
// undefined.
inline uint64_t rotate_left(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

// One word into the state: multiplied, rotated and multiplied again, so each
// bit of the word moves many bits of the state.
inline uint64_t word_mix(uint64_t state, uint64_t word) {
  return rotate_left(state ^ (word * kMixB), 31) * kMixA;
}

}  // namespace

uint32_t bytes_mixed_hash(const void* bytes, int length) {
  if (!bytes || length < 0) length = 0;
  auto p = static_cast<const unsigned char*>(bytes);
  // The length goes into the starting state because the last word is padded with zeros: "a" and
  // "a" followed by a zero byte give the same padded word and differ only through this start. Null
  // input has had its length set to 0 and hashes like empty input.
  uint64_t h = kMixA ^ (static_cast<uint64_t>(static_cast<uint32_t>(length)) * kMixC);
  int words = length / 8;
  for (int i = 0; i < words; ++i, p += 8) {
    uint64_t w;
    // memcpy reads the word from an address of any alignment. It takes the machine's byte order,
    // so hashes can differ between machines of different byte order.
    std::memcpy(&w, p, 8);
    h = word_mix(h, w);
  }
  if (int rest = length % 8) {
    uint64_t w = 0;
    std::memcpy(&w, p, static_cast<size_t>(rest));
    h = word_mix(h, w);
  }
  // The finaliser of splitmix64: the last word reaches the low bits too.
  h ^= h >> 30;
  h *= kMixB;
  h ^= h >> 27;
  h *= kMixC;
  h ^= h >> 31;
  // Folds the upper half into the lower, so that all 64 bits of the state count in the 32-bit
  // result.
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The sum of both halves is symmetric: the pairs (1, 2) and (2, 1) both hash to 3, so a table
// keyed by pairs still has to compare the full key.
uint32_t int_pair_hash(uint64_t key) { return static_cast<uint32_t>(key) + static_cast<uint32_t>(key >> 32); }

int int_compare(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

int int_array_compare(const int32_t* a, const int32_t* b, int n) {
  if (!a || !b) return 0;
  for (int i = 0; i < n; ++i) {
    auto d = static_cast<int32_t>(static_cast<uint32_t>(a[i]) - static_cast<uint32_t>(b[i]));
    if (d != 0) return d > 0 ? 1 : -1;
  }
  return 0;
}

// Compared as integers, since the language gives no defined order to pointers into unrelated
// objects.
int pointer_compare(const void* p, const void* q) {
  auto a = reinterpret_cast<uintptr_t>(p);
  auto b = reinterpret_cast<uintptr_t>(q);
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool bool_xor(bool a, bool b) { return a != b; }

bool int_compare_by_op(int code, int a, int b) { return compare_by_op(code, a, b); }

// The sort passes the addresses of two list slots, each holding an int*, hence the double
// dereference. A null element would be dereferenced too, so the list must hold none.
int int_ptr_compare_ascending(const void* a, const void* b) {
  return int_compare(**static_cast<int* const*>(a), **static_cast<int* const*>(b));
}

int int_ptr_compare_descending(const void* a, const void* b) { return int_ptr_compare_ascending(b, a); }

void int_list_sort(PointerVector<int>& list, bool descending) {
  list.sort(descending ? int_ptr_compare_descending : int_ptr_compare_ascending);
}

// ---- String comparisons ----

namespace {

int min_int(int a, int b) { return a < b ? a : b; }

// INT_MAX asks for measuring up to the terminator; other counts pass through unchanged, negative
// ones included, and are left to the callers to handle.
int measure_wide(const char16_t* text, int count) { return count == INT_MAX ? wstr_length(text) : count; }

// The case-blind order of all of a's characters (its terminator included)
// against text, reading text only within its count: the unit just past the
// shorter side takes part, as the zero after it would.
int wide_nocase(const char16_t* a, int chars, const char16_t* text, int count) {
  int m = min_int(chars, count);
  // With a = "ab" and text = "abc" (count 3), m is 2 and three units of each take part, a's
  // terminator against 'c'. With a = "abc" and a count of 2, text supplies only its two units,
  // because the one after them may not be readable.
  return wchars_collate_nocase(a, m + 1, text, count > m ? m + 1 : m);
}

// The exact order of the same ranges.
int wide_exact(const char16_t* a, int chars, const char16_t* text, int count) {
  int m = min_int(chars, count);
  int r = wstr_compare_n(a, text, m);
  if (r != 0) return r;
  // Stands in for the unit after the text when the count ends there. For a = "abc" and a count of
  // 2 the last step is 'c' against 0, so a is greater.
  char16_t tail = count > m ? text[m] : 0;
  return a[m] == tail ? 0 : (a[m] < tail ? -1 : 1);
}

// Whether test holds for one text of a null-terminated list that begins with
// first and goes on in args.
template <class C, class Test>
bool any_in_list(const C* first, va_list args, Test test) {
  // The caller's list must end in a null of pointer type such as nullptr; a bare 0 would pass an
  // int where a pointer is read. The walk stops at the first match, after which the caller may
  // only call va_end on its args.
  for (const C* t = first; t; t = va_arg(args, const C*)) {
    if (test(t)) return true;
  }
  return false;
}

template <class C, class Test>
bool any_in_array(const C* const* list, Test test) {
  if (!list) return false;
  for (; *list; ++list) {
    if (test(*list)) return true;
  }
  return false;
}

// Index of the first differing character, or -1 when content and text match to the end of both.
// "abc" against "abd" gives 2, and so does "abc" against "ab", where the text ends first.
template <class C, class Fold>
int mismatch(const C* content, int n, const C* text, Fold fold) {
  for (int i = 0; i < n; ++i) {
    // The text's terminator ends the comparison: nothing past it is read.
    if (text[i] == 0 || fold(content[i]) != fold(text[i])) return i;
  }
  // All n characters matched, so the text is equal only if it ends here too. Content "ab" against
  // "abc" gives 2, the content's own length.
  return text[n] == 0 ? -1 : n;
}

}  // namespace

int String::compare(const String& other) const {
  if (other.length == 0) return length ? 1 : 0;
  if (!data) return -1;
  // One more than the shorter length brings that side's terminator into play: "ab" against "abc"
  // compares three bytes, and the zero against 'c' puts "ab" first. Equal texts meet terminator
  // against terminator.
  return bytes_compare_n(data, other.data, min_int(length, other.length) + 1);
}

int String::compare_nocase(const String& other) const {
  if (other.length == 0) return length ? 1 : 0;
  if (!data) return -1;
  return bytes_compare_n_nocase(data, other.data, min_int(length, other.length) + 1);
}

int String::compare_cstr_nocase(const char* text) const {
  int tn = cstr_length(text);
  if (tn == 0) return length ? 1 : 0;
  if (!data) return -1;
  return bytes_compare_n_nocase(data, text, min_int(length, tn) + 1);
}

int String::compare_cstr_n(const char* text, bool exact, int maximum) const {
  int tn = cstr_length(text);
  if (tn == 0) return length ? 1 : 0;
  if (!data) return -1;
  int n = min_int(min_int(length, tn) + 1, maximum);
  // The shorter length plus one is at least 1, so n gets this low only through a maximum of 0 or
  // less. The empty text was settled before, so there the maximum has no say.
  if (n <= 0) return -1;
  return exact ? bytes_compare_n(data, text, n) : bytes_compare_n_nocase(data, text, n);
}

int String::compare_string_n(const String& other, bool exact, int maximum) const {
  if (!data) return -1;
  int n = min_int(min_int(length, other.length) + 1, maximum);
  // One byte is compared even when other is empty, so o has to point at a readable terminator.
  if (n <= 0) return -1;
  const char* o = other.c_str();
  return exact ? bytes_compare_n(data, o, n) : bytes_compare_n_nocase(data, o, n);
}

int String::compare_wide(const char16_t* text, int count) const {
  count = measure_wide(text, count);
  if (count <= 0 || !text) return length ? 1 : 0;
  if (!data) return -1;
  return wide_exact(wdata(), length / 2, text, count);
}

int String::compare_wide_nocase(const char16_t* text, int count) const {
  count = measure_wide(text, count);
  if (count <= 0 || !text) return length ? 1 : 0;
  if (!data) return -1;
  return wide_nocase(wdata(), length / 2, text, count);
}

int String::compare_wide_case(const char16_t* text, bool exact, int count) const {
  return exact ? compare_wide(text, count) : compare_wide_nocase(text, count);
}

// Passing the count explicitly keeps zero units inside other's content from ending it early.
// Halving the length drops an odd last byte.
int String::compare_string_wide(const String& other) const { return compare_wide(other.w_str(), other.length / 2); }

int String::compare_string_wide_nocase(const String& other) const {
  return compare_wide_nocase(other.w_str(), other.length / 2);
}

int String::compare_string_wide_case(const String& other, bool exact) const {
  return exact ? compare_string_wide(other) : compare_string_wide_nocase(other);
}

int String::compare_at(int position, const void* text, int len, bool exact) const {
  // INT_MAX reports a range that does not fit the content, so callers must test for it before
  // reading the result as "greater". With length 5 and position 3, a len of 2 fits and 3 does not.
  // The sum is taken in 64 bits because position + len could overflow an int.
  if (len <= 0 || position < 0 || static_cast<int64_t>(position) + len > length) return INT_MAX;
  return exact ? bytes_compare_n(data + position, text, len) : bytes_compare_n_nocase(data + position, text, len);
}

int String::compare_at_wide(int position, const char16_t* text, int len, bool exact) const {
  if (len <= 0 || position < 0 || static_cast<int64_t>(position) + len > length / 2) return INT_MAX;
  return exact ? wstr_compare_n(wdata() + position, text, len) : wchars_compare_n_nocase(wdata() + position, text, len);
}

int String::mismatch_index(const char* text, bool exact) const {
  // Null text matches only a String without data; content that has data differs from it at index
  // 0.
  if (!text) return data ? 0 : -1;
  if (!data) return *text ? 0 : -1;
  if (exact) return mismatch(data, length, text, [](char c) { return c; });
  return mismatch(data, length, text, [](char c) { return char_to_upper(c); });
}

int String::mismatch_index_wide(const char16_t* text, bool exact) const {
  if (!text) return data ? 0 : -1;
  if (!data) return *text ? 0 : -1;
  if (exact) return mismatch(wdata(), length / 2, text, [](char16_t c) { return int{c}; });
  return mismatch(wdata(), length / 2, text, [](char16_t c) { return wchar_to_upper(c); });
}

// ---- Equality ----

bool String::equals(const String& other) const {
  // The lengths are compared first, so zero bytes within the content count like others. The test
  // for 0 keeps a null data pointer away from memcmp.
  return length == other.length && (length == 0 || std::memcmp(data, other.data, length) == 0);
}

bool String::equals_nocase(const String& other) const {
  return length == other.length && bytes_compare_n_nocase(data, other.data, length) == 0;
}

bool String::equals_cstr(const char* text) const { return equals_bytes(text, cstr_length(text)); }

bool String::equals_cstr_nocase(const char* text) const { return equals_bytes_nocase(text, cstr_length(text)); }

bool String::equals_bytes(const void* bytes, int count) const {
  return length == count && (length == 0 || std::memcmp(data, bytes, length) == 0);
}

bool String::equals_bytes_nocase(const void* bytes, int count) const {
  return length == count && bytes_compare_n_nocase(data, bytes, length) == 0;
}

bool String::equals_wide(const char16_t* text) const { return equals_wide_n(text, INT_MAX); }

bool String::equals_wide_nocase(const char16_t* text) const { return equals_wide_n_nocase(text, INT_MAX); }

bool String::equals_wide_n(const char16_t* text, int count) const {
  count = measure_wide(text, count);
  int chars = length / 2;
  if (chars != count) return false;
  return chars == 0 || std::memcmp(data, text, static_cast<size_t>(chars) * 2) == 0;
}

bool String::equals_wide_n_nocase(const char16_t* text, int count) const {
  count = measure_wide(text, count);
  int chars = length / 2;
  if (chars != count) return false;
  // Uses the same collating routine as compare_wide_nocase, while the prefix tests and
  // compare_at_wide use wchars_compare_n_nocase. No terminators are needed here, as the counts are
  // already known to be equal.
  return chars == 0 || wchars_collate_nocase(wdata(), chars, text, chars) == 0;
}

bool String::equals_string_wide(const String& other) const { return equals_wide_n(other.w_str(), other.length / 2); }

bool String::equals_string_wide_nocase(const String& other) const {
  return equals_wide_n_nocase(other.w_str(), other.length / 2);
}

bool String::equals_any(const char* first, ...) const {
  va_list args;
  va_start(args, first);
  bool found = any_in_list(first, args, [this](const char* t) { return equals_cstr(t); });
  va_end(args);
  return found;
}

bool String::equals_any_of(const char* const* list) const {
  return any_in_array(list, [this](const char* t) { return equals_cstr(t); });
}

bool String::equals_any_wide_nocase(const char16_t* first, ...) const {
  va_list args;
  va_start(args, first);
  bool found = any_in_list(first, args, [this](const char16_t* t) { return equals_wide_nocase(t); });
  va_end(args);
  return found;
}

bool String::equals_any_of_wide_nocase(const char16_t* const* list) const {
  return any_in_array(list, [this](const char16_t* t) { return equals_wide_nocase(t); });
}

// ---- Prefixes and suffixes ----

bool String::starts_with_n(const String& other, int n) const {
  // Only the first n bytes of other have to match: "abc" passes against "abX" with n = 2. An empty
  // prefix gives false, as in the other prefix and suffix tests.
  int m = n < other.length ? n : other.length;
  if (m <= 0 || length < m) return false;
  return memcmp(data, other.data, static_cast<size_t>(m)) == 0;
}

bool String::starts_with(const char* text, int maximum) const {
  int n = min_int(maximum, cstr_length(text));
  if (n <= 0 || n > length) return false;
  return std::memcmp(data, text, n) == 0;
}

bool String::starts_with_nocase(const char* text, int maximum) const {
  int n = min_int(maximum, cstr_length(text));
  if (n <= 0 || n > length) return false;
  return bytes_compare_n_nocase(data, text, n) == 0;
}

bool String::starts_with_wide(const char16_t* text, int maximum) const {
  int n = min_int(maximum, wstr_length(text));
  if (n <= 0 || n > length / 2) return false;
  return wstr_compare_n(wdata(), text, n) == 0;
}

bool String::starts_with_wide_nocase(const char16_t* text, int maximum) const {
  int n = min_int(maximum, wstr_length(text));
  if (n <= 0 || n > length / 2) return false;
  return wchars_compare_n_nocase(wdata(), text, n) == 0;
}

bool String::starts_with_any(const char* first, ...) const {
  va_list args;
  va_start(args, first);
  bool found = any_in_list(first, args, [this](const char* t) { return starts_with(t); });
  va_end(args);
  return found;
}

bool String::starts_with_any_nocase(const char* first, ...) const {
  va_list args;
  va_start(args, first);
  bool found = any_in_list(first, args, [this](const char* t) { return starts_with_nocase(t); });
  va_end(args);
  return found;
}

bool String::first_char_equals_nocase(char byte) const {
  // Empty content counts as a zero byte, so it matches a byte of 0.
  char first = length ? data[0] : 0;
  return char_to_upper(first) == char_to_upper(byte);
}

bool String::first_char_in_set(const char* set) const {
  // strchr also finds the set's terminator, so without the test for a zero byte, content starting
  // with one would count as in the set.
  if (!set || length == 0 || data[0] == 0) return false;
  return std::strchr(set, data[0]) != nullptr;
}

bool String::first_wchar_in_set(const char16_t* set) const {
  if (!set || length < 2 || wdata()[0] == 0) return false;
  return wstr_contains_char(set, wdata()[0]);
}

bool String::ends_with(const char* text, int maximum) const {
  int tn = cstr_length(text);
  int n = min_int(maximum, tn);
  if (n <= 0 || n > length) return false;
  // The maximum keeps the end of text, not its start: "file.txt" with a maximum of 4 tests for
  // ".txt", and content "a.txt" is compared from offset 1.
  return std::memcmp(data + length - n, text + tn - n, n) == 0;
}

bool String::ends_with_nocase(const char* text, int maximum) const {
  int tn = cstr_length(text);
  int n = min_int(maximum, tn);
  if (n <= 0 || n > length) return false;
  return bytes_compare_n_nocase(data + length - n, text + tn - n, n) == 0;
}

bool String::ends_with_wide(const char16_t* text, int maximum) const {
  int tn = wstr_length(text);
  int n = min_int(maximum, tn);
  int chars = length / 2;
  if (n <= 0 || n > chars) return false;
  return wstr_compare_n(wdata() + chars - n, text + tn - n, n) == 0;
}

bool String::ends_with_any_of(const char* set) const {
  if (!set || length == 0 || data[length - 1] == 0) return false;
  return std::strchr(set, data[length - 1]) != nullptr;
}

bool String::ends_with_any_of_wide(const char16_t* set) const {
  int chars = length / 2;
  if (!set || chars == 0) return false;
  return wstr_contains_char(set, wdata()[chars - 1]);
}

// Equal content gives equal hashes, which DuplicateMarks needs, since it compares only Strings
// whose hashes agree. Case is not folded, so this hash does not suit a table that matches with
// equals_nocase.
uint32_t String::hash() const { return bytes_mixed_hash(data, length); }

// ---- Sort order of string lists ----

int string_sort_compare(const void* a, const void* b) {
  const String& x = **static_cast<String* const*>(a);
  const String& y = **static_cast<String* const*>(b);
  // Case-blind order comes first and exact order splits its ties: "apple" and "Apple" tie at
  // first, then 'A' (0x41) goes before 'a' (0x61). If the texts are still equal, the slot
  // addresses a and b decide, so 0 comes back only for one and the same slot.
  int r = x.compare_nocase(y);
  if (r == 0) r = x.compare(y);
  return r != 0 ? r : pointer_compare(a, b);
}

// Swapping the arguments reverses each stage, the address tie-break included.
int string_sort_compare_descending(const void* a, const void* b) { return string_sort_compare(b, a); }

int string_sort_compare_wide(const void* a, const void* b) {
  const String& x = **static_cast<String* const*>(a);
  const String& y = **static_cast<String* const*>(b);
  int r = x.compare_string_wide_nocase(y);
  if (r == 0) r = x.compare_string_wide(y);
  return r != 0 ? r : pointer_compare(a, b);
}

int string_sort_compare_wide_descending(const void* a, const void* b) { return string_sort_compare_wide(b, a); }

void string_list_sort(PointerVector<String>& list, bool descending) {
  list.sort(descending ? string_sort_compare_descending : string_sort_compare);
}

void string_list_sort_wide(PointerVector<String>& list, bool descending) {
  // Every element must hold UTF-16, as the comparison reads the bytes in pairs without checking
  // what they are.
  list.sort(descending ? string_sort_compare_wide_descending : string_sort_compare_wide);
}
