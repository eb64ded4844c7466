// Numbers as text (see tw_format.h and tw_string.h): integers plain, grouped
// in thousands, in hex and as ordinals; decimal fractions; thousands
// grouping of a String's content; number pictures; byte sizes and counts;
// small digit and plural helpers; and random text.
#include "core/tw_format.h"

#include <charconv>
#include <cstring>

#include "core/tw_random.h"
#include "core/tw_string.h"

// ---- Integers ----

namespace {

// buf must offer 32 bytes. The longest 64-bit texts have 20 characters, so to_chars cannot run out
// of room. No terminator is written; callers work with the returned length.
template <class T>
int integer_chars(char* buf, T value) {
  return static_cast<int>(std::to_chars(buf, buf + 32, value).ptr - buf);
}

// Sets s to the n ASCII bytes of text, or to their UTF-16 widening.
void set_ascii(String& s, const char* text, int n, bool wide) {
  if (!wide) {
    s.assign_bytes(text, n);
    return;
  }
  // An empty text releases the content rather than setting a length of 0.
  if (n <= 0) {
    s.free();
    return;
  }
  // The length is in bytes, two for each character. Going through unsigned char below keeps bytes
  // from 0x80 up from being sign-extended.
  s.set_length_tight(2 * n);
  char16_t* w = s.wdata();
  for (int i = 0; i < n; ++i) w[i] = static_cast<unsigned char>(text[i]);
}

// Inserts ',' into the digits of text[0..n) (a sign may lead); returns the
// new length. buf holds room for the commas.
int group_ascii(char* text, int n, bool group_four) {
  // Finds the first run of digits, so a sign before it and decimals after it stay ungrouped. For
  // "-1234567" first is 1, end is 8 and two commas are needed, giving "-1,234,567". A text without
  // digits, such as "inf", comes back unchanged.
  int first = 0;
  while (first < n && !(text[first] >= '0' && text[first] <= '9')) ++first;
  int end = first;
  while (end < n && text[end] >= '0' && text[end] <= '9') ++end;
  int digits = end - first;
  // Four digits stay together unless group_four is set: "1234" or "1,234".
  if (digits <= 3 || (digits == 4 && !group_four)) return n;
  int commas = (digits - 1) / 3;
  // The text after the digits must move first, because the digits are about to spread into its
  // place.
  std::memmove(text + end + commas, text + end, n - end);
  int w = end + commas;
  int r = end;
  int run = 0;
  // Copies from the right, so the write position stays at or beyond the read position and no
  // unread digit is overwritten. The test r > first prevents a comma before the leading digit.
  while (r > first) {
    text[--w] = text[--r];
    if (++run == 3 && r > first) {
      text[--w] = ',';
      run = 0;
    }
  }
  return n + commas;
}

template <class T>
void set_grouped(String& s, T value, bool wide) {
  // The longest case, 19 digits with a sign and 6 commas, takes 26 characters.
  char buf[64];
  int n = integer_chars(buf, value);
  n = group_ascii(buf, n, false);
  set_ascii(s, buf, n, wide);
}

}  // namespace

void String::set_int(int value) {
  char buf[32];
  // The length argument fills buf as a side effect. Passing buf beside it is fine in either order,
  // since it is just a pointer and the bytes are read once the call runs. The setters below rely
  // on the same thing.
  assign_bytes(buf, integer_chars(buf, value));
}
void String::set_uint(uint32_t value) {
  char buf[32];
  assign_bytes(buf, integer_chars(buf, value));
}
void String::set_int64(int64_t value) {
  char buf[32];
  assign_bytes(buf, integer_chars(buf, value));
}
void String::set_uint64(uint64_t value) {
  char buf[32];
  assign_bytes(buf, integer_chars(buf, value));
}
void String::set_int_wide(int value) {
  char buf[32];
  set_ascii(*this, buf, integer_chars(buf, value), true);
}
void String::set_int64_wide(int64_t value) {
  char buf[32];
  set_ascii(*this, buf, integer_chars(buf, value), true);
}
void String::set_uint64_wide(uint64_t value) {
  char buf[32];
  set_ascii(*this, buf, integer_chars(buf, value), true);
}
void String::set_int_grouped(int value) { set_grouped(*this, value, false); }
void String::set_int64_grouped(int64_t value) { set_grouped(*this, value, false); }
void String::set_int_grouped_wide(int value) { set_grouped(*this, value, true); }
void String::set_int64_grouped_wide(int64_t value) { set_grouped(*this, value, true); }

// Builds a String with one of the member setters and returns it. It expands to several statements,
// so it must be the whole body of a function.
#define TW_INIT_WITH(setter, value) \
  String s;                         \
  s.setter(value);                  \
  return s

String String::init_int(int value) { TW_INIT_WITH(set_int, value); }
String String::init_uint(uint32_t value) { TW_INIT_WITH(set_uint, value); }
String String::init_int64(int64_t value) { TW_INIT_WITH(set_int64, value); }
String String::init_uint64(uint64_t value) { TW_INIT_WITH(set_uint64, value); }
String String::init_int_grouped(int value) { TW_INIT_WITH(set_int_grouped, value); }
String String::init_int64_grouped(int64_t value) { TW_INIT_WITH(set_int64_grouped, value); }
String int_to_string_wide(int value) { TW_INIT_WITH(set_int_wide, value); }
String int64_to_string_wide(int64_t value) { TW_INIT_WITH(set_int64_wide, value); }
String uint64_to_string_wide(uint64_t value) { TW_INIT_WITH(set_uint64_wide, value); }
String int_to_string_grouped_wide(int value) { TW_INIT_WITH(set_int_grouped_wide, value); }
String int64_to_string_grouped_wide(int64_t value) { TW_INIT_WITH(set_int64_grouped_wide, value); }

// The mask keeps the index in range for any int, so 16 gives '0' and -1 gives 'F'.
char hex_digit_char(int value) { return "0123456789ABCDEF"[value & 15]; }

void hex_digits_fill(uint32_t* value, char* buffer, int n) {
  // Fills from the right because the lowest digit comes off first. With *value 0x1A2B and n = 2
  // the buffer gets "2B" and *value is left at 0x1A, ready for another call.
  for (int i = n - 1; i >= 0; --i) {
    buffer[i] = hex_digit_char(static_cast<int>(*value & 15));
    *value >>= 4;
  }
}

void String::set_hex(uint32_t value, int min_width) {
  char buf[16];
  int n = 0;
  // Collects the digits lowest first, at most 8 of them. The test at the end lets 0 produce one
  // digit.
  do {
    buf[n++] = hex_digit_char(static_cast<int>(value & 15));
    value >>= 4;
  } while (value);
  // min_width adds zeros but does not cut: 0x1F gives "001F" for 4 and "1F" for 1.
  int width = min_width > n ? min_width : n;
  set_length_tight(width);
  int pad = width - n;
  for (int i = 0; i < pad; ++i) data[i] = '0';
  for (int i = 0; i < n; ++i) data[pad + i] = buf[n - 1 - i];
}

String String::init_hex(uint32_t value, int min_width) {
  String s;
  s.set_hex(value, min_width);
  return s;
}

int ordinal_format(int value, char* buffer) {
  int n = integer_chars(buffer, value);
  const char* suffix = "th";
  // Zero, negative numbers and 4 to 20 keep "th". For the rest the last digit decides, except
  // after 11, 12 and 13: 21 gives "21st", but 111 gives "111th".
  if (value > 0 && !(value >= 4 && value <= 20)) {
    int last = value % 10, two = value % 100;
    if (last == 1 && two != 11)
      suffix = "st";
    else if (last == 2 && two != 12)
      suffix = "nd";
    else if (last == 3 && two != 13)
      suffix = "rd";
  }
  buffer[n++] = suffix[0];
  buffer[n++] = suffix[1];
  buffer[n] = 0;
  return n;
}

String String::init_ordinal(int value) {
  char buf[32];
  String s;
  s.assign_bytes(buf, ordinal_format(value, buf));
  return s;
}

// ---- Decimal fractions ----

namespace {

// The text of "%.*f" with min(|decimals|, 64) into buf (at least 400 bytes);
// returns its length.
int double_text(char* buf, double value, int decimals) {
  if (value == 0) value = 0;  // -0.0 prints as 0
  // Values below -64 are caught before the negation, which would overflow for INT_MIN.
  int precision = decimals < 0 ? (decimals < -64 ? 64 : -decimals) : (decimals > 64 ? 64 : decimals);
  // The longest text has a sign, 309 digits, a point and 64 decimals, 375 characters in all, so
  // 400 bytes do not cut it.
  int n = cstr_format_n(buf, 400, "%.*f", precision, value);
  if (n < 0) n = 0;
  // Negative decimals trim: 1.5 with -2 goes from "1.50" to "1.5", and 2 goes from "2.00" to "2".
  // The search for a point leaves "inf" and "nan" alone.
  if (decimals < 0 && std::memchr(buf, '.', n)) {
    while (n > 0 && buf[n - 1] == '0') --n;
    if (n > 0 && buf[n - 1] == '.') --n;
  }
  // Trimming shortens the text, so the zero is set again; byte_size_format reads the buffer as a C
  // string.
  buf[n] = 0;
  return n;
}

void set_double_text(String& s, double value, int decimals, bool grouped, bool wide) {
  // Larger than double_text needs, because grouping 309 digits adds up to 102 commas.
  char buf[512];
  int n = double_text(buf, value, decimals);
  if (grouped) n = group_ascii(buf, n, false);
  set_ascii(s, buf, n, wide);
}

}  // namespace

void String::set_double(double value, int decimals) { set_double_text(*this, value, decimals, false, false); }
void String::set_double_wide(double value, int decimals) { set_double_text(*this, value, decimals, false, true); }
void String::set_double_grouped(double value, int decimals) { set_double_text(*this, value, decimals, true, false); }
void String::set_double_grouped_wide(double value, int decimals) {
  set_double_text(*this, value, decimals, true, true);
}

bool String::append_double(double value, int decimals) {
  // The number is built in a String of its own, so the present content stays in place until the
  // append.
  String text = double_to_string(value, decimals);
  return append_string(text);
}

String double_to_string(double value, int decimals) {
  String s;
  s.set_double(value, decimals);
  return s;
}

String double_to_string_wide(double value, int decimals) {
  String s;
  s.set_double_wide(value, decimals);
  return s;
}

String double_to_string_grouped_wide(double value, int decimals) {
  String s;
  s.set_double_grouped_wide(value, decimals);
  return s;
}

// ---- Thousands grouping of the content ----

namespace {

// Regroups the first number in the content in place. Old commas are removed first, so a text that
// is already grouped can be passed again: "1,2345" becomes "12345" and then "12,345".
template <class C>
void group_content(String& s, bool group_four) {
  C* t = reinterpret_cast<C*>(s.data);
  int n = s.length / static_cast<int>(sizeof(C));
  auto is_digit = [](C c) { return c >= '0' && c <= '9'; };
  int first = 0;
  while (first < n && !is_digit(t[first])) ++first;
  // Content without a digit is left entirely alone, its commas included.
  if (first == n) return;
  // Remove every ','.
  int w = 0;
  for (int r = 0; r < n; ++r)
    if (t[r] != ',') t[w++] = t[r];
  // Cuts off the leftover tail. The pointer is fetched again because the String was changed, and
  // first is searched again because commas before the number may have shifted it.
  if (w != n) {
    int size = static_cast<int>(sizeof(C));
    s.replace_range(w * size, (n - w) * size, nullptr, 0);
    n = w;
    t = reinterpret_cast<C*>(s.data);
    first = 0;
    while (first < n && !is_digit(t[first])) ++first;
  }
  int end = first;
  while (end < n && is_digit(t[end])) ++end;
  int digits = end - first;
  // The old commas are already gone here, so a short number such as "1,23" ends as "123".
  if (digits <= 3 || (digits == 4 && !group_four)) return;
  // Insert from the right, so the places to the left stay where they were.
  for (int place = end - 3; place > first; place -= 3) {
    C comma = ',';
    // For "1234567" the places are 4 and then 1, giving "1234,567" and "1,234,567". The loop works
    // with positions alone, since t may no longer point at the content after an insertion.
    s.replace_range(place * static_cast<int>(sizeof(C)), 0, &comma, static_cast<int>(sizeof(C)));
  }
}

}  // namespace

void String::group_thousands(bool group_four) { group_content<char>(*this, group_four); }
void String::group_thousands_wide(bool group_four) { group_content<char16_t>(*this, group_four); }

// ---- Number pictures ----

void String::format_number_picture(double value, const char* picture) {
  // The picture is read as an optional 0 for zero fill, the width of the integer part, then ',' or
  // ',,' or '.', then the number of decimals. A null picture acts like an empty one and prints the
  // value without decimals.
  const char* p = picture ? picture : "";
  bool zero_fill = false, grouping = false, group_four = false;
  int width = 0, decimals = 0;
  if (*p == '0') {
    zero_fill = true;
    ++p;
  }
  while (*p >= '0' && *p <= '9' && width < 1000) width = width * 10 + (*p++ - '0');
  if (*p == ',') {
    grouping = true;
    ++p;
    // A second comma asks for a separator in four-digit numbers too.
    if (*p == ',') {
      group_four = true;
      ++p;
    }
  } else if (*p == '.') {
    ++p;
  }
  while (*p >= '0' && *p <= '9' && decimals < 1000) decimals = decimals * 10 + (*p++ - '0');
  if (decimals > 64) decimals = 64;
  char spec[48];
  // Writes a printf format that is run below. The printf width covers the whole number, so
  // decimals and point are added to it: "8.2" becomes "%11.2f", and "08.2" becomes "%011.2f".
  cstr_format_n(spec, sizeof spec, "%%%s%d.%df", zero_fill ? "0" : "", decimals > 0 ? width + decimals + 1 : width,
                decimals);
  format(spec, value);
  // Grouping follows the padding, so the commas widen the field: 1234567.5 with "8,2" fills 11
  // characters first and has 13 after grouping. Fill zeros are grouped like other digits.
  if (grouping) group_thousands(group_four);
}

// ---- Byte sizes ----

namespace {

// The unit of a size and the size scaled to it, for sizes of 1024 and more.
const char* byte_size_unit(uint32_t low, int32_t high, double* scaled) {
  // high goes through uint32_t so that its sign is not spread over the upper bits when it is
  // widened.
  double size = static_cast<double>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
  // high counts steps of 2^32 bytes, so 256 of them make 2^40 bytes, one TB. The tests run from
  // large to small, and once high is known to be 0 low alone decides.
  if (high >= 256) {
    *scaled = size / 1099511627776.0;
    return " TB";
  }
  if (high >= 1) {
    *scaled = size / 1073741824.0;
    return " GB";
  }
  if (low < (1u << 20)) {
    *scaled = size / 1024.0;
    return " KB";
  }
  if (low < (1u << 30)) {
    *scaled = size / 1048576.0;
    return " MB";
  }
  *scaled = size / 1073741824.0;
  return " GB";
}

}  // namespace

int byte_size_format(uint32_t low, int32_t high, char* buffer) {
  int n;
  // A negative size is printed from low as a signed number: -5 arrives as high -1 and low
  // 0xFFFFFFFB and gives "-5 bytes".
  if (high < 0 || (high == 0 && low <= 1023)) {
    n = cstr_format_n(buffer, 17, "%d bytes", static_cast<int>(low));
  } else {
    double scaled;
    const char* unit = byte_size_unit(low, high, &scaled);
    char number[400];
    // -2 asks for at most two decimals with trailing zeros trimmed, so 1536 bytes give "1.5 KB"
    // and 2048 give "2 KB".
    double_text(number, scaled, -2);
    n = cstr_format_n(buffer, 17, "%s%s", number, unit);
  }
  // cstr_format_n returns the length before cutting. "-2147483648 bytes" would need 17 characters,
  // so the result is limited to the 16 that are in the buffer.
  return n > 16 ? 16 : n;
}

String byte_size_to_string(uint32_t low, int32_t high) {
  char buf[17];
  String s;
  s.assign_bytes(buf, byte_size_format(low, high, buf));
  return s;
}

// Gives UTF-16 text, unlike byte_size_to_string, which gives the same text in 8 bits.
String String::init_byte_size(uint32_t low, int32_t high) {
  char buf[17];
  String s;
  set_ascii(s, buf, byte_size_format(low, high, buf), true);
  return s;
}

String String::init_byte_count(uint32_t low, int32_t high) {
  int64_t size = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
  String s;
  s.set_int64_grouped(size);
  s.append(" bytes", 6);
  // Exactly 1024 and less, negative sizes included, get no second figure, so byte_size_unit sees
  // just sizes it can scale. The decimals are not trimmed here: 1536 gives "1536 bytes (1.50 KB)".
  if (size > 1024) {
    double scaled;
    const char* unit = byte_size_unit(low, high, &scaled);
    s.append_format(" (%.2f%s)", scaled, unit);
  }
  return s;
}

String String::init_byte_count_wide(uint32_t low, int32_t high) {
  String narrow = init_byte_count(low, high);
  String s;
  // The narrow text is pure ASCII, so widening it byte by byte gives correct UTF-16.
  set_ascii(s, narrow.data, narrow.length, true);
  return s;
}

// ---- Small operations ----

int uint_digit_count(uint32_t value, int base) {
  // With base 1 or 0 the power below would not grow, and the loop could run forever.
  if (base < 2) return 0;
  int count = 1;
  // Counts the powers of the base up to value: 255 in base 16 passes 16, stops at 256 and gives 2.
  // The power is 64-bit because it has to exceed value, which may be the largest uint32_t.
  uint64_t power = static_cast<uint64_t>(base);
  while (power <= value) {
    ++count;
    power *= static_cast<uint64_t>(base);
  }
  return count;
}

int int_digit_count(int value, int base) {
  // Unsigned negation gives the right magnitude for INT_MIN as well, where -value would overflow.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return uint_digit_count(magnitude, base) + (value < 0 ? 1 : 0);
}

int64_t int64_factorial(int n) {
  // Multiplies unsigned because wrapping is defined there, while signed overflow is not. 20! is
  // the last factorial that fits the result.
  uint64_t result = 1;
  for (int i = 2; i <= n; ++i) result *= static_cast<uint64_t>(i);
  return static_cast<int64_t>(result);
}

// The texts continue a singular noun, so "file" becomes "file was" or "files were". A count of 0
// takes the plural.
const char* plural_was_were(int count, bool force_plural) { return count == 1 && !force_plural ? " was" : "s were"; }

// ---- Random text ----

bool String::set_random_chars(int n, int low, int high) {
  // A length of zero or less empties the String and counts as success.
  if (n <= 0) {
    free();
    return true;
  }
  // If the length cannot be set, the caller gets false and no random byte is written.
  if (!set_length_nothrow(n)) return false;
  // The bounds are reduced to bytes, so values outside 0..255 wrap. Unsigned char keeps codes from
  // 0x80 up positive for random_between.
  unsigned char lo = static_cast<unsigned char>(low), hi = static_cast<unsigned char>(high);
  for (int i = 0; i < n; ++i) data[i] = static_cast<char>(random_between(lo, hi));
  return true;
}

bool String::set_random_text(int min_length, int max_length, int low, int high) {
  // The length is drawn first and then checked by set_random_chars, so a drawn length of 0 gives
  // an empty String and true.
  return set_random_chars(random_range(min_length, max_length), low, high);
}

#undef TW_INIT_WITH
