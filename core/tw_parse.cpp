// Number parsing: the scanners and the String parsers built on them.
#include "core/tw_parse.h"

#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/tw_format.h"
#include "core/tw_string.h"

namespace {

// A read position in 8-bit or UTF-16 text. The text ends at its zero or, when
// end is set, at end (String content read by position).
template <class C>
struct Scan {
  const C* p;
  const C* end = nullptr;

  // Reads as 0 at the end, which is neither digit, sign nor space, so the scanners stop there
  // without a bounds test of their own. The cast to unsigned keeps 8-bit units above 127 from
  // turning into huge values.
  unsigned peek() const {
    if (end && p >= end) return 0;
    return static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(*p));
  }
  void next() { ++p; }
};

// ASCII tests only, independent of the locale; vertical tab, form feed and the no-break space do
// not count as space.
bool is_space(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(unsigned c) { return c >= '0' && c <= '9'; }

template <class C>
void skip_space(Scan<C>& s) {
  while (is_space(s.peek())) s.next();
}

// Integer scan in unsigned arithmetic, so overflow wraps instead of being
// undefined. Returns false when no digit was seen.
template <class C, class U>
bool scan_integer(Scan<C>& s, NumberParseFlags flags, U* out) {
  // When the scan fails, s has still moved past whatever was accepted before the failure, such as
  // spaces and a sign, and out is not written.
  if (flags & kParseSkipLeadingSpace) skip_space(s);
  bool negative = false;
  if (!(flags & kParseNoSign)) {
    if (s.peek() == '+') {
      s.next();
    } else if (s.peek() == '-') {
      s.next();
      negative = true;
    }
  }
  U value = 0;
  bool digit = false;
  // With kParseThousands a comma is dropped wherever it stands, not only between groups of three:
  // "1,234" and "12,34" both give 1234. A comma after the last digit is consumed here too, so the
  // kParseEatComma step below then finds only a second separator.
  for (;;) {
    unsigned c = s.peek();
    if (is_digit(c)) {
      value = value * 10 + (c - '0');
      digit = true;
    } else if (c != ',' || !(flags & kParseThousands)) {
      break;
    }
    s.next();
  }
  if (!digit) return false;
  if (flags & kParseSkipTrailingSpace) skip_space(s);
  if ((flags & kParseEatComma) && s.peek() == ',') {
    s.next();
    if (flags & kParseSkipTrailingSpace) skip_space(s);
  }
  *out = negative ? 0 - value : value;
  return true;
}

// Decimal scan with one optional fraction and no exponent: "1e5" gives 1 and stops at the 'e'.
// Failure means that something other than a digit, '.' or skipped comma came first; out is then
// not written, though s may have moved.
template <class C>
bool scan_double(Scan<C>& s, NumberParseFlags flags, double* out) {
  if (flags & kParseSkipLeadingSpace) skip_space(s);
  bool negative = false;
  if (!(flags & kParseNoSign) && (s.peek() == '+' || s.peek() == '-')) {
    negative = s.peek() == '-';
    s.next();
    // Only plain blanks are skipped here, so "- 3" can read as -3, while a tab after the sign
    // makes the scan fail.
    if (flags & kParseBlankAfterSign)
      while (s.peek() == ' ') s.next();
  }
  double value = 0;
  bool digit = false;
  for (;;) {
    unsigned c = s.peek();
    if (is_digit(c)) {
      value = value * 10 + (c - '0');
      // Once a digit was seen, an unknown character ends the number instead of failing it.
      digit = true;
    } else if (c == '.') {
      // The '.' needs no digits on either side: ".5" gives 0.5 and a lone "." succeeds with 0. The
      // fraction adds each digit over a growing power of ten, so ".25" is 2/10 + 5/100. Commas are
      // not skipped in the fraction, and a second '.' ends the number.
      s.next();
      double scale = 10;
      while (is_digit(s.peek())) {
        value += (s.peek() - '0') / scale;
        scale *= 10;
        s.next();
      }
      break;
    } else if (c == ',' && (flags & kParseThousands)) {
      // skipped
    } else if (!digit) {
      return false;
    } else {
      break;
    }
    s.next();
  }
  if (flags & kParseSkipTrailingSpace) skip_space(s);
  *out = negative ? -value : value;
  return true;
}

// Folds ASCII letters only; every other unit comes back as it is.
unsigned upper(unsigned c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Takes hex digits in either case, with no sign and no prefix: "0x1F" gives 0 and stops at the
// 'x'. Beyond eight digits the upper ones are shifted out, so the last eight decide the value.
template <class C>
bool scan_hex(Scan<C>& s, NumberParseFlags flags, uint32_t* out) {
  if (flags & kParseSkipLeadingSpace) skip_space(s);
  uint32_t value = 0;
  bool digit = false;
  for (;;) {
    unsigned c = s.peek();
    // Everything below '0', including the 0 read at the end, stops the scan here; whether that is
    // a failure depends on the digit test after the loop.
    if (c < '0') break;
    unsigned u = upper(c);
    if (is_digit(c))
      value = value * 16 + (c - '0');
    else if (u >= 'A' && u <= 'F')
      value = value * 16 + (u - 'A' + 10);
    else if (digit)
      break;
    else
      return false;
    digit = true;
    s.next();
  }
  if (!digit) return false;
  if (flags & kParseSkipTrailingSpace) skip_space(s);
  *out = value;
  return true;
}

// The cursor is written back on failure as well, so it may end up behind spaces or a sign that led
// to no number. Callers that want to retry from the old place must keep their own copy.
template <class C>
double parse_double_advance(const C** cursor, NumberParseFlags flags) {
  double failure = (flags & kParseFailMarker) ? kDoubleParseFailure : 0;
  if (!cursor || !*cursor) return failure;
  Scan<C> s{*cursor};
  double value;
  bool ok = scan_double(s, flags, &value);
  *cursor = s.p;
  return ok ? value : failure;
}

// U is the unsigned type of the wanted width; the callers cast the result back to signed, which
// turns a wrapped negative into the right value: "-5" scans as 4294967291 in 32 bits and becomes
// -5.
template <class C, class U>
U parse_int_advance(const C** cursor, NumberParseFlags flags, U failure) {
  // The caller's failure value counts only when kParseFailMarker is set; otherwise a failed parse
  // gives 0, just like the text "0".
  if (!(flags & kParseFailMarker)) failure = 0;
  if (!cursor || !*cursor) return failure;
  Scan<C> s{*cursor};
  U value;
  bool ok = scan_integer(s, flags, &value);
  *cursor = s.p;
  return ok ? value : failure;
}

}  // namespace

double cstr_parse_double_advance(const char** cursor, NumberParseFlags flags) {
  return parse_double_advance(cursor, flags);
}

// The parameter is this function's own copy of the pointer, so advancing it is not seen by the
// caller. The other non-advancing forms work the same way.
double cstr_to_double(const char* text, NumberParseFlags flags) { return cstr_parse_double_advance(&text, flags); }

int64_t cstr_parse_int64_advance(const char** cursor, NumberParseFlags flags) {
  return static_cast<int64_t>(parse_int_advance<char, uint64_t>(cursor, flags, kInt64ParseFailure));
}

int64_t cstr_to_int64(const char* text, NumberParseFlags flags) { return cstr_parse_int64_advance(&text, flags); }

int64_t cstr_to_int64_simple(const char* text) {
  if (!text) return 0;
  return cstr_to_int64(text, 0);
}

int cstr_parse_int_advance(const char** cursor, NumberParseFlags flags) {
  return static_cast<int>(parse_int_advance<char, uint32_t>(cursor, flags, static_cast<uint32_t>(INT_MIN)));
}

int cstr_to_int(const char* text, NumberParseFlags flags) { return cstr_parse_int_advance(&text, flags); }

// Reads from text + *position and stores the index where the scan stopped, even when no number was
// found. A null text or negative position gives 0 whatever the flags say and leaves the position
// alone. The length is not known here: the position must lie within the text.
int cstr_parse_int_at(const char* text, NumberParseFlags flags, int* position) {
  int local = 0;
  if (!position) position = &local;
  if (!text || *position < 0) return 0;
  const char* p = text + *position;
  int value = cstr_parse_int_advance(&p, flags);
  *position = static_cast<int>(p - text);
  return value;
}

uint32_t cstr_parse_hex_advance(const char** cursor, NumberParseFlags flags) {
  uint32_t failure = (flags & kParseFailMarker) ? 0xFFFFFFFFu : 0;
  if (!cursor || !*cursor) return 0;
  Scan<char> s{*cursor};
  uint32_t value;
  bool ok = scan_hex(s, flags, &value);
  // Unlike the decimal parsers, the cursor moves only on success, so after a failure the caller
  // still stands at the start of the text it tried.
  if (ok) *cursor = s.p;
  return ok ? value : failure;
}

// Shares the position rules of cstr_parse_int_at, except that a failed scan leaves the position
// where it was.
uint32_t cstr_parse_hex_at(const char* text, NumberParseFlags flags, int* position) {
  int local = 0;
  if (!position) position = &local;
  if (!text || *position < 0) return 0;
  const char* p = text + *position;
  uint32_t value = cstr_parse_hex_advance(&p, flags);
  *position = static_cast<int>(p - text);
  return value;
}

// Reads hex digits from the first character up to the first one that is not a hex digit: "1Fz"
// gives 31. Leading space is not skipped, so " 1F" gives 0.
uint32_t cstr_hex_to_int(const char* text) {
  if (!text) return 0;
  uint32_t value = 0;
  for (; *text; ++text) {
    int c = hex_digit_value(*text);
    // hex_digit_value does not validate its argument, so its result is used only after this test
    // has accepted the character.
    if (!((*text >= '0' && *text <= '9') ||
          (upper(static_cast<unsigned char>(*text)) >= 'A' && upper(static_cast<unsigned char>(*text)) <= 'F')))
      break;
    value = value * 16 + static_cast<uint32_t>(c);
  }
  return value;
}

double wstr_parse_double_advance(const char16_t** cursor, NumberParseFlags flags) {
  return parse_double_advance(cursor, flags);
}

double wstr_to_double(const char16_t* text, NumberParseFlags flags) { return wstr_parse_double_advance(&text, flags); }

int64_t wstr_parse_int64_advance(const char16_t** cursor, NumberParseFlags flags) {
  return static_cast<int64_t>(parse_int_advance<char16_t, uint64_t>(cursor, flags, static_cast<uint64_t>(INT64_MIN)));
}

int64_t wstr_to_int64(const char16_t* text, NumberParseFlags flags) { return wstr_parse_int64_advance(&text, flags); }

int wstr_parse_int_advance(const char16_t** cursor, NumberParseFlags flags) {
  return static_cast<int>(parse_int_advance<char16_t, uint32_t>(cursor, flags, static_cast<uint32_t>(INT_MIN)));
}

int wstr_to_int(const char16_t* text, NumberParseFlags flags) { return wstr_parse_int_advance(&text, flags); }

// Assumes a hex digit: '7' gives 7, and 'a' is raised to 'A' (65) and gives 10. Other characters
// give meaningless numbers, possibly negative, so callers check first or use hex_pair_to_byte.
int hex_digit_value(int c) {
  if (c <= '9') return c - 48;
  return static_cast<int>(upper(static_cast<unsigned char>(c))) - 55;
}

// Checks both digits and gives -1 when either is not hex, a result no valid pair can produce: '4'
// and 'a' give 4 * 16 + 10 = 74.
int hex_pair_to_byte(int high, int low) {
  auto value = [](int c) {
    // The mask keeps a full UTF-16 unit, so a wide character whose low byte happens to look like a
    // digit is not mistaken for one.
    unsigned u = upper(static_cast<unsigned>(c) & 0xFFFF);
    if (is_digit(u)) return static_cast<int>(u - '0');
    if (u >= 'A' && u <= 'F') return static_cast<int>(u - 'A' + 10);
    return -1;
  };
  int h = value(high), l = value(low);
  if (h < 0 || l < 0) return -1;
  return h * 16 + l;
}

// ---- Truth values and versions ----

namespace {

// Works on n units and needs no terminating zero. After trimming, empty text and the words listed
// below are false in any letter case; everything else is true, so "off" and "00" count as true.
template <class C>
bool text_to_bool(const C* t, int n) {
  auto blank = [](unsigned c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  int a = 0, b = n;
  while (a < b && blank(t[a])) ++a;
  while (b > a && blank(t[b - 1])) --b;
  if (a == b) return false;
  static const char* const falses[] = {"0", "n", "no", "f", "false"};
  for (const char* f : falses) {
    int len = static_cast<int>(std::strlen(f));
    // Equal length is required before comparing, so a longer word that merely starts like a false
    // one, such as "none", stays true.
    if (len != b - a) continue;
    bool same = true;
    for (int i = 0; i < len && same; ++i)
      same = upper(static_cast<std::make_unsigned_t<C>>(t[a + i])) == static_cast<unsigned>(upper(f[i]));
    if (same) return false;
  }
  return true;
}

}  // namespace

bool string_to_bool(String text) { return text_to_bool(text.c_str(), text.length); }

bool string_to_bool_wide(String text) { return text_to_bool(text.w_str(), text.length_wide()); }

// Calls visit once per numeric component, left to right, and keeps the last letter seen as suffix:
// "1.2b" visits 1 and 2 and leaves 'b'. Letters before the first number are recorded as well, so
// "v1" leaves 'v'. The suffix is cleared before the null test, so it is defined even without text.
void version_parse_visit(const char* text, char* suffix, void (*visit)(void* list, int component), void* list) {
  if (suffix) *suffix = 0;
  if (!text) return;
  bool empty = true;
  auto letter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    // A '.' before any component stands for a leading 0, so ".5" visits 0 and 5. Later dots only
    // separate: "1..2" visits 1 and 2.
    if (*p == '.' && empty) {
      visit(list, 0);
      empty = false;
      ++p;
    } else if (letter(*p)) {
      if (suffix) *suffix = static_cast<char>(*p);
      ++p;
    } else if (is_digit(*p)) {
      // A run of digits of any length; its value saturates at INT_MAX.
      int64_t value = 0;
      while (is_digit(*p)) {
        value = value * 10 + (*p - '0');
        // Capping after every digit also keeps the 64-bit sum from overflowing, since INT_MAX * 10
        // + 9 still fits.
        if (value > INT_MAX) value = INT_MAX;
        ++p;
      }
      if (letter(*p)) {
        if (suffix) *suffix = static_cast<char>(*p);
        ++p;
      }
      visit(list, static_cast<int>(value));
      empty = false;
    } else {
      ++p;
    }
  }
}

// Orders by components first, then by their number, then by suffix; the sign of the result is the
// order, and its size carries no fixed meaning.
int version_compare(const char* a, const char* b) {
  struct List {
    std::vector<int> v;
    void add(int c) { v.push_back(c); }
  } la, lb;
  char sa = 0, sb = 0;
  version_parse(a, la, &sa);
  version_parse(b, lb, &sb);
  size_t n = la.v.size() < lb.v.size() ? la.v.size() : lb.v.size();
  // Components compare as numbers, not as text: 2 against 10 gives -8, so "1.2" comes before
  // "1.10".
  for (size_t i = 0; i < n; ++i)
    if (la.v[i] != lb.v[i]) return la.v[i] - lb.v[i];
  // With an equal common part the longer list is greater, so "1.0" comes after "1".
  if (la.v.size() != lb.v.size()) return la.v.size() > lb.v.size() ? 1 : -1;
  // No suffix counts as 0 and sorts before any letter. Case matters here: 'B' comes before 'a'.
  return static_cast<unsigned char>(sa) - static_cast<unsigned char>(sb);
}

// Most significant byte first: 00 00 01 02 gives 258. Nothing is checked, so the caller guarantees
// four readable bytes at offset.
uint32_t bytes_uint32_be_at(const void* bytes, int offset) {
  const unsigned char* b = static_cast<const unsigned char*>(bytes) + offset;
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | b[3];
}

// The two-byte counterpart, under the same condition: 01 02 gives 258.
uint32_t bytes_uint16_be_at(const void* bytes, int offset) {
  const unsigned char* b = static_cast<const unsigned char*>(bytes) + offset;
  return (static_cast<uint32_t>(b[0]) << 8) | b[1];
}

// ---- String parsers ----

namespace {

// Scans over the String's content from a unit position.
template <class C>
Scan<C> scan_at(const String& s, int position) {
  // The position is not checked here; callers pass one between 0 and the unit count, where the
  // count itself reads as the end.
  const C* base;
  if constexpr (sizeof(C) == 1)
    base = s.c_str();
  else
    base = s.w_str();
  // length counts bytes, so in UTF-16 content it is halved and an odd last byte is left out.
  int n = s.length / static_cast<int>(sizeof(C));
  return Scan<C>{base + position, base + n};
}

template <class C>
int units(const String& s) {
  return s.length / static_cast<int>(sizeof(C));
}

// An index outside the content reads as 0 instead of touching memory, which lets callers look
// behind the last unit or run a loop to the end without a separate limit.
template <class C>
unsigned unit_at(const String& s, int i) {
  if (i < 0 || i >= units<C>(s)) return 0;
  return static_cast<std::make_unsigned_t<C>>(reinterpret_cast<const C*>(s.data)[i]);
}

// First index at or after start of a digit, a sign, or (with dot) a '.';
// -1 when none.
template <class C>
int find_number_start(const String& s, int start, bool dot) {
  if (start < 0) start = 0;
  int n = units<C>(s);
  for (int i = start; i < n; ++i) {
    unsigned c = unit_at<C>(s, i);
    if (is_digit(c) || c == '+' || c == '-' || (dot && c == '.')) return i;
  }
  return -1;
}

template <class C, class U>
U integer_at(const String& s, int position, NumberParseFlags flags) {
  // An empty String at position 0 is fine: the scan starts at its end, finds no digit and the
  // result is 0.
  Scan<C> scan = scan_at<C>(s, position);
  U value;
  return scan_integer(scan, flags, &value) ? value : 0;
}

template <class C>
double double_at_position(const String& s, int position, NumberParseFlags flags) {
  // A position outside the content gives 0 even with kParseFailMarker; the marker reports only a
  // scan that found no number.
  if (position < 0 || position >= units<C>(s)) return 0;
  Scan<C> scan = scan_at<C>(s, position);
  double value;
  if (scan_double(scan, flags, &value)) return value;
  return (flags & kParseFailMarker) ? kDoubleParseFailure : 0;
}

template <class C>
int parse_int_at_position(const String& s, int* position) {
  int local = 0;
  if (!position) position = &local;
  // INT_MIN reports a position outside the content. Inside it, text that is no number gives 0, and
  // the position may still move past a sign.
  if (*position < 0 || *position >= units<C>(s)) return INT_MIN;
  Scan<C> scan = scan_at<C>(s, *position);
  uint32_t value = 0;
  if (!scan_integer(scan, 0, &value)) value = 0;
  *position = static_cast<int>(scan.p - scan_at<C>(s, 0).p);
  return static_cast<int>(value);
}

// Optional sign, digits, optional '.' and fraction digits.
template <class C>
double parse_double_at_position(const String& s, int* position, NumberParseFlags flags) {
  int local = 0;
  if (!position) position = &local;
  double failure = (flags & kParseFailMarker) ? kDoubleParseFailure : 0;
  if (*position < 0 || *position >= units<C>(s)) return failure;
  Scan<C> scan = scan_at<C>(s, *position);
  const C* start = scan_at<C>(s, 0).p;
  // The probe is a copy that looks past the sign first, so for text such as "-x" the function
  // fails with the position unchanged.
  Scan<C> probe = scan;
  if (probe.peek() == '+' || probe.peek() == '-') probe.next();
  if (!is_digit(probe.peek()) && probe.peek() != '.') return failure;
  double value;
  // Of the flags only the failure marker is passed on, so spaces and commas are not skipped,
  // whatever the caller asked for.
  if (!scan_double(scan, flags & kParseFailMarker, &value)) return failure;
  *position = static_cast<int>(scan.p - start);
  return value;
}

template <class C>
uint32_t parse_hex_at_position(const String& s, int* position) {
  int local = 0;
  if (!position) position = &local;
  if (*position < 0 || *position >= units<C>(s)) return 0;
  Scan<C> scan = scan_at<C>(s, *position);
  uint32_t value;
  // A failure gives 0 and leaves the position alone, so a caller tells it from a parsed zero by
  // whether the position moved.
  if (!scan_hex(scan, 0, &value)) return 0;
  *position = static_cast<int>(scan.p - scan_at<C>(s, 0).p);
  return value;
}

// Reads a size such as "1.5 KB", which gives 1.5 * 1024 = 1536. Units are powers of 1024 in either
// case, and text after the unit is ignored.
template <class C>
double byte_size_of(const String& s) {
  int position = 0;
  while (is_space(unit_at<C>(s, position))) ++position;
  double value = parse_double_at_position<C>(s, &position, kParseFailMarker);
  // The failure marker goes out unscaled, so callers can compare the result with
  // kDoubleParseFailure.
  if (value == kDoubleParseFailure) return value;
  while (unit_at<C>(s, position) == ' ') ++position;
  unsigned a = upper(unit_at<C>(s, position)), b = upper(unit_at<C>(s, position + 1));
  // The unit counts only as a letter followed by 'B'. A plain "10 B", a bare "10K" and "5 MiB"
  // therefore keep the number unscaled.
  if (b == 'B') {
    if (a == 'K')
      value *= 1024.0;
    else if (a == 'M')
      value *= 1048576.0;
    else if (a == 'G')
      value *= 1073741824.0;
    else if (a == 'T')
      value *= 1099511627776.0;
  }
  return value;
}

// Goes through unsigned char so that bytes from 128 up do not sign-extend when they are shifted
// and combined. The index must be in range.
unsigned byte_of(const String& s, int i) { return static_cast<unsigned char>(s.data[i]); }

}  // namespace

// These conversions start at the first unit and skip no space, so " 5" gives 0. The unsigned ones
// accept no sign either, so "-5" gives 0 there.
int String::to_int() const { return cstr_to_int(c_str(), 0); }
int String::to_int_wide() const { return static_cast<int>(integer_at<char16_t, uint32_t>(*this, 0, 0)); }
int64_t String::to_int64() const { return cstr_to_int64_simple(c_str()); }
uint64_t String::to_uint64() const { return integer_at<char, uint64_t>(*this, 0, kParseNoSign); }
uint64_t String::to_uint64_wide() const { return integer_at<char16_t, uint64_t>(*this, 0, kParseNoSign); }

namespace {

// The first number at or after start, read by the integer scanner with ','
// skipped between digits; 0 when there is none.
template <class C, class U>
U integer_from(const String& s, int start) {
  // Only the first candidate is tried: in "a-b 5" the '-' is found, no digit follows it, and the
  // result is 0. A '.' is a candidate as well, so ".5" gives 0 as an integer.
  int i = find_number_start<C>(s, start, true);
  return i < 0 ? 0 : integer_at<C, U>(s, i, kParseThousands);
}

template <class C>
double double_from(const String& s, int start) {
  int i = find_number_start<C>(s, start, true);
  // Allowing blanks after the sign makes "x - 3" read as -3, which the integer form does not do.
  return i < 0 ? 0 : double_at_position<C>(s, i, kParseThousands | kParseBlankAfterSign);
}

}  // namespace

int String::int_at(int start) const { return static_cast<int>(integer_from<char, uint32_t>(*this, start)); }
int String::int_at_wide(int start) const { return static_cast<int>(integer_from<char16_t, uint32_t>(*this, start)); }
int64_t String::int64_at(int start) const { return static_cast<int64_t>(integer_from<char, uint64_t>(*this, start)); }
int64_t String::int64_at_wide(int start) const {
  return static_cast<int64_t>(integer_from<char16_t, uint64_t>(*this, start));
}
double String::double_at(int start) const { return double_from<char>(*this, start); }
double String::double_at_wide(int start) const { return double_from<char16_t>(*this, start); }

double String::to_double_at(int position, uint32_t flags) const {
  return double_at_position<char>(*this, position, flags);
}
double String::to_double_at_wide(int position, uint32_t flags) const {
  return double_at_position<char16_t>(*this, position, flags);
}

int String::parse_int_at(int* position) const { return parse_int_at_position<char>(*this, position); }
int String::parse_int_at_wide(int* position) const { return parse_int_at_position<char16_t>(*this, position); }

int String::parse_digits_at(int* position) const {
  int local = 0;
  if (!position) position = &local;
  if (*position < 0 || *position >= length) return 0;
  // The new position is measured from data below, so this relies on c_str() pointing at that same
  // buffer.
  Scan<char> scan = scan_at<char>(*this, *position);
  uint32_t value = 0;
  if (!scan_integer(scan, kParseNoSign, &value)) return 0;
  *position = static_cast<int>(scan.p - data);
  return static_cast<int>(value);
}

double String::parse_double_at(int* position, uint32_t flags) const {
  return parse_double_at_position<char>(*this, position, flags);
}
double String::parse_double_at_wide(int* position, uint32_t flags) const {
  return parse_double_at_position<char16_t>(*this, position, flags);
}

uint32_t String::parse_hex_at(int* position) const { return parse_hex_at_position<char>(*this, position); }
uint32_t String::parse_hex_at_wide(int* position) const { return parse_hex_at_position<char16_t>(*this, position); }

double String::parse_byte_size() const { return byte_size_of<char>(*this); }
double String::parse_byte_size_wide() const { return byte_size_of<char16_t>(*this); }

// Steps through the integers of a text: "1-2" yields 1, then -2, and "1.5" yields 1, then 5. A
// lone sign yields 0, and the position still passes it, so every true result moves forward and a
// loop comes to an end. On false, neither output is changed.
bool String::next_int(int* position, int* value) const {
  if (*position < 0 || *position >= length) return false;
  int start = -1;
  for (int i = *position; i < length && start < 0; ++i) {
    unsigned c = byte_of(*this, i);
    if (is_digit(c) || c == '+' || c == '-') start = i;
  }
  if (start < 0) return false;
  *position = start;
  *value = parse_int_at(position);
  return true;
}

bool String::next_double_wide(int* position, double* value) const {
  if (*position < 0 || *position >= length_wide()) return false;
  // Here a '.' can start a number, so "1.5.2" yields 1.5 and then 0.2.
  int start = find_number_start<char16_t>(*this, *position, true);
  if (start < 0) return false;
  *position = start;
  *value = parse_double_at_wide(position, 0);
  // A lone sign or '.' consumes nothing: step over it.
  if (*position == start) ++*position;
  return true;
}

// ---- Fixed-width values in the content ----

int String::uint16_at(int offset) const {
  // Low byte first: 34 12 in hex gives 0x1234. Out of range gives 0 here, whereas uint16_le_at
  // gives 0xFFFF.
  if (offset < 0 || offset >= length - 1) return 0;
  return static_cast<int>(byte_of(*this, offset) | (byte_of(*this, offset + 1) << 8));
}

int String::int32_at(int offset) const {
  // Comparing with length - 4 rather than adding to offset avoids overflow for large offsets, and
  // content shorter than four bytes is always refused. The -1 is also what four FF bytes give, so
  // check the length where that matters.
  if (offset < 0 || offset > length - 4) return -1;
  uint32_t v = byte_of(*this, offset) | (byte_of(*this, offset + 1) << 8) | (byte_of(*this, offset + 2) << 16) |
               (static_cast<uint32_t>(byte_of(*this, offset + 3)) << 24);
  return static_cast<int>(v);
}

uint32_t String::uint32_be_at(int offset) const {
  if (offset < 0 || offset > length - 4) return 0xFFFFFFFFu;
  return bytes_uint32_be_at(data, offset);
}

uint32_t String::uint16_le_at(int offset) const {
  if (offset < 0 || offset > length - 2) return 0xFFFF;
  return byte_of(*this, offset) | (byte_of(*this, offset + 1) << 8);
}

uint32_t String::uint16_be_at(int offset) const {
  if (offset < 0 || offset > length - 2) return 0xFFFF;
  return bytes_uint16_be_at(data, offset);
}

// Overwrites four bytes in place, low byte first, matching int32_at: 258 is stored as 02 01 00 00.
// The content never grows; a range that does not fit changes nothing and gives false.
bool String::set_int32_at(int offset, int value) {
  if (offset < 0 || offset > length - 4) return false;
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) data[offset + i] = static_cast<char>(v >> (8 * i));
  return true;
}

bool String::set_uint16_at(int offset, int value) {
  if (offset < 0 || offset > length - 2) return false;
  // Only the low 16 bits of value are stored, so -1 becomes FF FF and reads back as 65535.
  data[offset] = static_cast<char>(value);
  data[offset + 1] = static_cast<char>(value >> 8);
  return true;
}

// ---- Bumping numbers in texts ----

namespace {

// The decimal text of value whose digits are padded with '0' to width.
int padded_decimal(char* buf, int value, int width) {
  // Negating in unsigned arithmetic gives INT_MIN its correct magnitude, 2147483648, which an int
  // cannot hold.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[16];
  int nd = 0;
  // Digits come out lowest first and are reversed when copied. The loop runs at least once, so
  // zero gives "0".
  do {
    digits[nd++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int n = 0;
  if (value < 0) buf[n++] = '-';
  // The cap keeps a sign and the padding within the callers' 96-byte buffers. The sign is not part
  // of width: -7 at width 3 gives "-007". No terminating zero is written; the length is returned.
  if (width > 64) width = 64;
  for (int i = nd; i < width; ++i) buf[n++] = '0';
  while (nd) buf[n++] = digits[--nd];
  return n;
}

// Widens n ASCII characters to the content's unit and puts them in place of everything from unit
// index from on. replace_range works in bytes, hence the scaling; n may be at most 96.
template <class C>
void replace_tail_ascii(String& s, int from, const char* text, int n) {
  int size = static_cast<int>(sizeof(C));
  C units_buf[96];
  for (int i = 0; i < n; ++i) units_buf[i] = static_cast<C>(text[i]);
  s.replace_range(from * size, INT_MAX, units_buf, n * size);
}

template <class C>
int increment_trailing(String& s, int delta, int append_value, bool minus_is_text) {
  int n = units<C>(s);
  char buf[96];
  // Without a trailing digit, append_value is added to the text, so "file" with 2 becomes "file2".
  // INT_MIN means append nothing, and it is returned all the same.
  if (n == 0 || !is_digit(unit_at<C>(s, n - 1))) {
    // padded_decimal fills buf while the arguments are evaluated, which is complete before
    // replace_tail_ascii reads it.
    if (append_value != INT_MIN) replace_tail_ascii<C>(s, n, buf, padded_decimal(buf, append_value, 0));
    return append_value;
  }
  int first = n;
  while (first > 0 && is_digit(unit_at<C>(s, first - 1))) --first;
  // The old digit count becomes the minimum width, which keeps leading zeros: "img009" plus 1
  // gives "img010", while "a99" grows to "a100".
  int digits = n - first;
  uint32_t number = 0;
  for (int i = first; i < n; ++i) number = number * 10 + (unit_at<C>(s, i) - '0');
  int from = first;
  // When the minus is a sign it is replaced along with the digits: "t-5" plus 1 becomes "t-4".
  // When it is text, as in a dash before a counter, the same call gives "t-6".
  if (!minus_is_text && first > 0 && unit_at<C>(s, first - 1) == '-') {
    number = 0 - number;
    from = first - 1;
  }
  // Adding in unsigned arithmetic lets an overflow wrap around instead of being undefined.
  int result = static_cast<int>(number + static_cast<uint32_t>(delta));
  replace_tail_ascii<C>(s, from, buf, padded_decimal(buf, result, digits));
  return result;
}

}  // namespace

int String::increment_trailing_number(int delta, int append_value, bool minus_is_text) {
  return increment_trailing<char>(*this, delta, append_value, minus_is_text);
}

int String::increment_trailing_number_wide(int delta, int append_value, bool minus_is_text) {
  return increment_trailing<char16_t>(*this, delta, append_value, minus_is_text);
}

// Bumps the first run of digits at or after position and keeps the text behind it. Padding is not
// kept and a minus in front is ignored: "a009b" plus 1 gives "a10b".
int String::increment_number_at_wide(int delta, int position) {
  int n = length_wide();
  char buf[96];
  // A negative position starts at the end, so no digit is found and delta itself is appended, as
  // for text without digits.
  int start = position < 0 ? n : position;
  while (start < n && !is_digit(unit_at<char16_t>(*this, start))) ++start;
  if (start >= n) {
    replace_tail_ascii<char16_t>(*this, n, buf, padded_decimal(buf, delta, 0));
    return delta;
  }
  int end = start;
  uint32_t number = 0;
  while (end < n && is_digit(unit_at<char16_t>(*this, end)))
    number = number * 10 + (unit_at<char16_t>(*this, end++) - '0');
  int result = static_cast<int>(number + static_cast<uint32_t>(delta));
  int len = padded_decimal(buf, result, 0);
  char16_t w[32];
  for (int i = 0; i < len; ++i) w[i] = static_cast<char16_t>(buf[i]);
  // Offsets and counts are in bytes, two per UTF-16 unit. The 32 units of w are ample for a sign
  // and ten digits.
  replace_range(start * 2, (end - start) * 2, w, len * 2);
  return result;
}
