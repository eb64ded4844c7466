// Var: typed values, their conversions, tests, arithmetic and binary form.
#include "core/tw_var.h"

#include <cmath>
#include <cstring>

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_compare.h"
#include "core/tw_format.h"
#include "core/tw_parse.h"
#include "core/tw_search_query.h"
#include "core/tw_stream.h"

// ---------------------------------------------------------------------------
// Comparison by operator code

bool int64_compare_op(int code, const int64_t* a, const int64_t* b) { return compare_by_op(code, *a, *b); }

bool uint64_compare_op(int code, const uint64_t* a, const uint64_t* b) { return compare_by_op(code, *a, *b); }

bool double_compare_by_op(int code, const double* a, const double* b) { return compare_by_op(code, *a, *b); }

// ---------------------------------------------------------------------------
// Construction, copy and reset

void Var::init() {
  // Numbers and date are cleared too. reset() changes only type, storage and text and leaves old
  // numbers and dates behind, which stay unseen because the readers pick the field by storage.
  type = kVarNull;
  storage = kVarStorageNone;
  integer = 0;
  floating = 0;
  text.free();
  when = DateTime::none();
}

void Var::init_int(int value) {
  init();
  set_int(value);
}

void Var::init_copy(const Var& other) {
  type = other.type;
  storage = other.storage;
  integer = other.integer;
  floating = other.floating;
  text = other.text;
  when = other.when;
}

void Var::assign(const Var& other) {
  if (this == &other) return;
  init_copy(other);
}

void Var::reset() {
  type = kVarNull;
  storage = kVarStorageNone;
  text.free();
}

// ---------------------------------------------------------------------------
// Setters

void Var::set_integer_type(uint32_t code, int64_t value) {
  // type says what the value is and storage which field holds it. The readers switch on storage
  // and look at type for finer choices, so changing one without the other would make them read the
  // wrong field.
  type = code;
  storage = kVarStorageInteger;
  integer = value;
}

// This and the setters below return the address of the field they filled, so a caller can change
// the value in place.
int64_t* Var::set_bool(bool value) {
  set_integer_type(kVarBool, value ? 1 : 0);
  return &integer;
}
// The signed argument is sign-extended into the 64-bit field, so -1 stays -1; set_byte keeps 255
// as 255.
int64_t* Var::set_char(int8_t value) {
  set_integer_type(kVarChar, value);
  return &integer;
}
int64_t* Var::set_byte(uint8_t value) {
  set_integer_type(kVarByte, value);
  return &integer;
}
int64_t* Var::set_small_int(int16_t value) {
  set_integer_type(kVarShort, value);
  return &integer;
}
int64_t* Var::set_unsigned_small(uint16_t value) {
  set_integer_type(kVarUnsignedShort, value);
  return &integer;
}
int64_t* Var::set_int(int32_t value) {
  set_integer_type(kVarInt, value);
  return &integer;
}
int64_t* Var::set_unsigned(uint32_t value) {
  set_integer_type(kVarUnsigned, value);
  return &integer;
}
int64_t* Var::set_int64(int64_t value) {
  set_integer_type(kVarInt64, value);
  return &integer;
}
// The bits are kept in the signed field: 2^64 - 1 is stored as -1. Code that reads integer as a
// number has to test for kVarUint64 and cast back, as to_double, format_into and compare do.
int64_t* Var::set_uint64(uint64_t value) {
  set_integer_type(kVarUint64, static_cast<int64_t>(value));
  return &integer;
}
int64_t* Var::set_ip_address(uint32_t value) {
  set_integer_type(kVarIpAddress, value);
  return &integer;
}
int64_t* Var::set_ternary(int32_t value) {
  set_integer_type(kVarTernary, value);
  return &integer;
}

double* Var::set_float(float value) {
  type = kVarFloat;
  storage = kVarStorageFloating;
  floating = value;
  return &floating;
}

double* Var::set_double(double value) {
  type = kVarDouble;
  storage = kVarStorageFloating;
  floating = value;
  return &floating;
}

String* Var::string_begin() {
  type = kVarString;
  storage = kVarStorageString;
  text.clear_keep_buffer();
  return &text;
}

String* Var::set_string(const String& value) {
  // value may be this Var's own text; then only type and storage are set.
  if (&value != &text) text = value;
  type = kVarString;
  storage = kVarStorageString;
  return &text;
}

String* Var::set_cstr(const char* value) {
  // text is emptied before value is read, so value must not point into it. set_bytes and set_wide
  // build their copy first and have no such limit.
  String* s = string_begin();
  s->assign(value, INT_MAX);
  return s;
}

String* Var::set_bytes(const void* bytes, int length) {
  String copy(static_cast<const char*>(bytes), length);
  text.take(copy);
  type = kVarString;
  storage = kVarStorageString;
  return &text;
}

String* Var::string_take(String& value) {
  if (&value != &text) text.take(value);
  type = kVarString;
  storage = kVarStorageString;
  return &text;
}

String* Var::wide_string_begin() {
  type = kVarWideString;
  storage = kVarStorageString;
  text.clear_keep_buffer();
  return &text;
}

String* Var::set_wide(const char16_t* value, int count) {
  String copy;
  copy.assign_wide(value, count);
  text.take(copy);
  type = kVarWideString;
  storage = kVarStorageString;
  return &text;
}

String* Var::set_wide_cstr(const char16_t* value) { return set_wide(value, INT_MAX); }

DateTime* Var::set_date(const DateTime& value) {
  type = kVarDate;
  storage = kVarStorageDateTime;
  when = value;
  // A date carries no time: a time part in value is dropped here, as set_time_hms drops the date.
  when.time_clear();
  return &when;
}

DateTime* Var::set_date_ymd(int year, int month, int day) {
  type = kVarDate;
  storage = kVarStorageDateTime;
  when.set_date_expanding(year, month, day);
  when.time_clear();
  return &when;
}

DateTime* Var::date_begin() {
  type = kVarDate;
  storage = kVarStorageDateTime;
  when.date_clear();
  when.time_clear();
  return &when;
}

DateTime* Var::set_datetime(const DateTime& value) {
  type = kVarDateTime;
  storage = kVarStorageDateTime;
  when = value;
  return &when;
}

DateTime* Var::set_datetime_parts(int year, int month, int day, int hour, int minute, int second) {
  type = kVarDateTime;
  storage = kVarStorageDateTime;
  when.set_date_expanding(year, month, day);
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  return &when;
}

DateTime* Var::datetime_begin() {
  type = kVarDateTime;
  storage = kVarStorageDateTime;
  when.date_clear();
  when.time_clear();
  return &when;
}

DateTime* Var::set_time(const DateTime& value) { return set_time_hms(value.hour, value.minute, value.second); }

DateTime* Var::set_time_hms(int hour, int minute, int second) {
  type = kVarTime;
  storage = kVarStorageDateTime;
  when.date_clear();
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  return &when;
}

DateTime* Var::time_begin() {
  type = kVarTime;
  storage = kVarStorageDateTime;
  when.date_clear();
  when.time_clear();
  return &when;
}

// ---------------------------------------------------------------------------
// Readers

namespace {

// Both kinds of text share the text field and kVarStorageString, so storage alone cannot tell the
// unit size.
bool is_wide(const Var& v) { return v.type == kVarWideString; }

// A number at the very start of the text: optional sign, then digits.
template <class Unit>
bool leading_int(const Unit* p, int n, bool sign_allowed, int64_t* value) {
  int i = 0;
  bool negative = false;
  // No space is skipped, so " 5" fails, and so does a sign without a digit.
  if (sign_allowed && i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  if (i >= n || p[i] < '0' || p[i] > '9') return false;
  // Collected unsigned, so that too many digits wrap instead of overflowing a signed number. For
  // "-12" the 12 is taken from 0, which wraps to the bits of -12. What follows the digits is
  // ignored: "12px" gives 12.
  uint64_t v = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + static_cast<uint64_t>(p[i] - '0');
  *value = static_cast<int64_t>(negative ? 0 - v : v);
  return true;
}

DateTime cleared() { return DateTime::none(); }

// The conversion of a double to a 64-bit integer, truncating; values out of
// range (and NaN) give the smallest value, as the processor's conversion
// does, without undefined behaviour.
int64_t truncate_to_int64(double d) {
  // A negated range test, because NaN fails both comparisons. The upper bound is 2^63 and
  // excluded, as INT64_MAX itself has no exact double.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(d);
}

// Negative values take the signed path and wrap: -1.0 gives 2^64 - 1. Values of 2^64 and more end
// as 2^63, the bits of INT64_MIN.
uint64_t truncate_to_uint64(double d) {
  if (d >= 0 && d < 18446744073709551616.0) return static_cast<uint64_t>(d);
  return static_cast<uint64_t>(truncate_to_int64(d));
}

// Keeps the low 32 bits of the 64-bit result: 4294967301.0, which is 2^32 + 5, gives 5, and a
// value beyond 64 bits gives 0.
int32_t truncate_to_int32(double d) { return static_cast<int32_t>(static_cast<uint32_t>(truncate_to_int64(d))); }

}  // namespace

bool Var::to_bool() const {
  switch (storage) {
    case kVarStorageInteger: return integer != 0;
    case kVarStorageFloating: return floating != 0.0;
    case kVarStorageString: return is_wide(*this) ? string_to_bool_wide(text) : string_to_bool(text);
    // Validity decides for dates and times, and kVarDateTime needs both halves valid.
    case kVarStorageDateTime:
      if (type == kVarDate) return !when.date_is_invalid();
      if (type == kVarDateTime) return !when.date_is_invalid() && !when.time_is_invalid();
      if (type == kVarTime) return !when.time_is_invalid();
      return false;
    default: return false;
  }
}

// Gives a character, not a number: an integer supplies its low byte, so 321, which is 0x141, gives
// 'A', and a text its first character. to_byte differs for text, which it reads through int_at.
char Var::to_char() const {
  switch (storage) {
    case kVarStorageInteger: return static_cast<char>(integer & 0xFF);
    case kVarStorageFloating: return static_cast<char>(truncate_to_int32(floating) & 0xFF);
    case kVarStorageString:
      if (text.length == 0) return 0;
      if (is_wide(*this)) {
        String narrow;
        // Only one UTF-16 unit is converted, and if it becomes several bytes only the first is
        // returned.
        wide_to_multibyte(text.w_str(), 1, &narrow, 0, nullptr, 0);
        return narrow.length > 0 ? narrow.data[0] : 0;
      }
      return text.data[0];
    default: return 0;
  }
}

uint8_t Var::to_byte() const {
  switch (storage) {
    case kVarStorageInteger: return static_cast<uint8_t>(integer & 0xFF);
    case kVarStorageFloating: return static_cast<uint8_t>(truncate_to_int32(floating) & 0xFF);
    case kVarStorageString: return static_cast<uint8_t>(is_wide(*this) ? text.int_at_wide(0) : text.int_at(0));
    default: return 0;
  }
}

int Var::to_int() const {
  switch (storage) {
    case kVarStorageInteger: return static_cast<int>(static_cast<uint32_t>(integer));
    case kVarStorageFloating: return truncate_to_int32(floating);
    case kVarStorageString: return is_wide(*this) ? text.int_at_wide(0) : text.int_at(0);
    // A date counts as its day number, in to_unsigned and to_int64 as well; to_double has no such
    // case and gives 0.
    case kVarStorageDateTime: return when.day_number;
    default: return 0;
  }
}

// Differs from to_int for text only: INT32_MIN reports that no number stands at the very start. A
// text holding -2147483648 gives the same result.
int Var::to_int_or_unset() const {
  switch (storage) {
    case kVarStorageString: {
      int64_t v = 0;
      bool ok = is_wide(*this) ? leading_int(text.w_str(), text.length_wide(), true, &v)
                               : leading_int(text.c_str(), text.length, true, &v);
      return ok ? static_cast<int>(static_cast<uint32_t>(v)) : INT32_MIN;
    }
    default: return to_int();
  }
}

uint32_t Var::to_unsigned() const {
  switch (storage) {
    case kVarStorageInteger: return static_cast<uint32_t>(integer);
    case kVarStorageFloating: return static_cast<uint32_t>(truncate_to_uint64(floating));
    // No sign is allowed, so "-5" gives 0, while the floating value -5.0 wraps to 4294967291.
    case kVarStorageString: {
      int64_t v = 0;
      bool ok = is_wide(*this) ? leading_int(text.w_str(), text.length_wide(), false, &v)
                               : leading_int(text.c_str(), text.length, false, &v);
      return ok ? static_cast<uint32_t>(v) : 0;
    }
    case kVarStorageDateTime: return static_cast<uint32_t>(when.day_number);
    default: return 0;
  }
}

int64_t Var::to_int64() const {
  switch (storage) {
    case kVarStorageInteger: return integer;
    case kVarStorageFloating: return truncate_to_int64(floating);
    case kVarStorageString: return is_wide(*this) ? text.int64_at_wide(0) : text.int64_at(0);
    case kVarStorageDateTime: return when.day_number;
    default: return 0;
  }
}

uint64_t Var::to_uint64() const {
  // Floating values are handled first because those from 2^63 up fit in the unsigned type but not
  // in the result of to_int64.
  if (storage == kVarStorageFloating) return truncate_to_uint64(floating);
  return static_cast<uint64_t>(to_int64());
}

double Var::to_double() const {
  switch (storage) {
    case kVarStorageInteger:
      // Without the cast back a kVarUint64 of 2^63 or more would come out negative.
      return type == kVarUint64 ? static_cast<double>(static_cast<uint64_t>(integer)) : static_cast<double>(integer);
    case kVarStorageFloating: return floating;
    case kVarStorageString: return is_wide(*this) ? text.double_at_wide(0) : text.double_at(0);
    default: return 0;
  }
}

DateTime Var::to_date() const {
  DateTime t = cleared();
  switch (storage) {
    case kVarStorageInteger:
      // Only these three types count as day numbers; a boolean, a byte, an IP address and the
      // other integer types leave the result cleared.
      if (type == kVarInt || type == kVarUnsigned || type == kVarInt64)
        t.set_day_number(static_cast<int>(static_cast<uint32_t>(integer)));
      break;
    case kVarStorageString:
      if (is_wide(*this))
        t.parse_date_wide(text.w_str(), false);
      else
        t.parse_date(text.c_str(), false);
      // A text that gives no valid date ends as a cleared one, and a time in the text is dropped.
      if (t.date_is_invalid()) t.date_clear();
      t.time_clear();
      break;
    case kVarStorageDateTime:
      t = when;
      t.time_clear();
      break;
    default: break;
  }
  return t;
}

DateTime Var::to_datetime() const {
  DateTime t = cleared();
  switch (storage) {
    case kVarStorageInteger:
      if (type == kVarInt || type == kVarUnsigned || type == kVarInt64) {
        t.set_day_number(static_cast<int>(static_cast<uint32_t>(integer)));
        // A day number means midnight of that day; to_date leaves the time cleared instead.
        t.hour = t.minute = t.second = 0;
      }
      break;
    case kVarStorageString:
      if (is_wide(*this))
        t.parse_wide(text.w_str(), false);
      else
        t.parse(text.c_str(), false);
      // The halves are checked one by one, so a text with only a valid time keeps it beside a
      // cleared date.
      if (t.date_is_invalid()) t.date_clear();
      if (t.time_is_invalid()) t.time_clear();
      break;
    case kVarStorageDateTime: t = when; break;
    default: break;
  }
  return t;
}

DateTime Var::to_time() const {
  // Integers are kept away from to_datetime, which would turn a day number into midnight; here
  // they give an unset time.
  DateTime t = storage == kVarStorageString || storage == kVarStorageDateTime ? to_datetime() : cleared();
  t.date_clear();
  return t;
}

// Stores the converted date in when and returns its address. The time fields, type and storage are
// left alone, so for a number or a text this fills a side field and the value itself does not
// change.
DateTime* Var::date_ref() {
  DateTime t = to_date();
  when.day_number = t.day_number;
  when.month = t.month;
  when.day = t.day;
  when.year = t.year;
  when.weekday = t.weekday;
  return &when;
}

DateTime* Var::datetime_ref() {
  when = to_datetime();
  return &when;
}

DateTime* Var::time_ref() {
  DateTime t = to_time();
  when.hour = t.hour;
  when.minute = t.minute;
  when.second = t.second;
  return &when;
}

void Var::format_into(String* out) const {
  // out may be this Var's own text, as in string_ref, so the result is built apart and handed over
  // at the end.
  String result;
  switch (storage) {
    case kVarStorageInteger:
      if (type == kVarUint64)
        result.set_uint64(static_cast<uint64_t>(integer));
      else
        result.set_int64(integer);
      break;
    case kVarStorageFloating: result.set_double(floating, -6); break;
    case kVarStorageString:
      if (is_wide(*this))
        wide_to_multibyte(text.w_str(), text.length_wide(), &result, 0, nullptr, 0);
      else
        result = text;
      break;
    case kVarStorageDateTime: {
      // A kVarDateTime is formatted as far as it is valid: without a time it shows only the date.
      // With nothing valid no format is chosen and the result is empty.
      bool date_ok = !when.date_is_invalid(), time_ok = !when.time_is_invalid();
      const char* format = nullptr;
      if (type == kVarDate && date_ok)
        format = "m/d/yy";
      else if (type == kVarDateTime)
        format = date_ok && time_ok ? "m/d/yy HH:ii:ss" : date_ok ? "m/d/yy" : time_ok ? "HH:ii:ss" : nullptr;
      else if (type == kVarTime && time_ok)
        format = "HH:ii:ss";
      if (format) when.format(result, format);
      break;
    }
    default: break;
  }
  out->take(result);
}

String Var::to_string() const {
  String s;
  format_into(&s);
  return s;
}

// Wide text is copied, 8-bit text is decoded by multibyte_to_wide because a character may take
// several bytes, and other types are formatted as 8-bit text and then widened.
void Var::format_into_wide(String* out) const {
  String result;
  if (type == kVarWideString) {
    result = text;
  } else if (type == kVarString) {
    multibyte_to_wide(text.data, text.length, &result, 0);
  } else {
    format_into(&result);
    result.widen_bytes();
  }
  out->take(result);
}

String Var::to_wide_string() const {
  String s;
  format_into_wide(&s);
  return s;
}

// Text is returned as it is, in UTF-16 for a kVarWideString. For other types the formatted value
// is written to text while type and storage stay, so changes to it do not reach the value;
// as_string converts the Var itself.
String* Var::string_ref() {
  if (storage != kVarStorageString) format_into(&text);
  return &text;
}

void Var::take_text(String* out) {
  if (type == kVarString)
    out->take(text);
  else
    format_into(out);
}

void Var::date_format(String* out, const char* format) const {
  // This range test relies on the codes of kVarDate, kVarDateTime and kVarTime following each
  // other.
  if (type >= kVarDate && type <= kVarTime)
    when.format(*out, format);
  else
    out->free();
}

// The table is indexed by the type code, so its order must follow the kVar codes, with
// kVarWideString last. Testing the upper end is enough, as code is unsigned. Both text types are
// called "string".
const char* Var::type_name(uint32_t code) {
  static const char* const kNames[] = {
      "null",           "boolean",
      "character",      "byte",
      "small integer",  "unsigned small integer",
      "integer",        "unsigned integer",
      "large integer",  "unsigned large integer",
      "small rational", "rational",
      "string",         "date",
      "date/time",      "time",
      "IP address",     "ternary",
      "string",
  };
  return code <= kVarWideString ? kNames[code] : "!ERROR!";
}

// ---------------------------------------------------------------------------
// Tests

bool Var::is_empty() const {
  // Zero and false count as empty, like a text without content. For a kVarDateTime one invalid
  // half is enough, the exact opposite of to_bool.
  switch (storage) {
    case kVarStorageInteger: return integer == 0;
    case kVarStorageFloating: return floating == 0.0;
    case kVarStorageString: return text.length == 0;
    case kVarStorageDateTime:
      if (type == kVarDate) return when.date_is_invalid();
      if (type == kVarDateTime) return when.date_is_invalid() || when.time_is_invalid();
      return when.time_is_invalid();
    default: return true;
  }
}

bool Var::is_blank() const {
  if (type != kVarString && type != kVarWideString) return false;
  int step = type == kVarWideString ? 2 : 1;
  // length counts bytes for UTF-16 text too, hence the step of 2 and the i / 2. The bound i + step
  // keeps a lone last byte from being read as half a character. An empty text is blank.
  for (int i = 0; i + step <= text.length; i += step) {
    char16_t c = step == 2 ? text.w_str()[i / 2] : static_cast<unsigned char>(text.data[i]);
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

// Strict equality: the types must match too, so a kVarInt 1 and a kVarInt64 1 differ. compare()
// converts instead.
bool Var::equals(const Var& other) const {
  if (type != other.type) return false;
  // set_bool hands out the address of integer, so true may be held as another non-zero number;
  // truth is compared, not the number.
  if (type == kVarBool) return (integer != 0) == (other.integer != 0);
  switch (storage) {
    case kVarStorageNone: return true;
    case kVarStorageInteger: return integer == other.integer;
    case kVarStorageFloating: return floating == other.floating;
    case kVarStorageDateTime: return when.compare(other.when) == 0;
    case kVarStorageString:
      return text.length == other.text.length && std::memcmp(text.c_str(), other.text.c_str(), text.length) == 0;
    default: return false;
  }
}

bool Var::equals_cstr(const char* value) const { return type == kVarString && text.equals_cstr(value ? value : ""); }

// Compares the written forms whatever the types are, so the integer 5 equals the text "5".
bool Var::text_equals(const Var& other) const {
  String a = to_wide_string(), b = other.to_wide_string();
  return a.length == b.length && std::memcmp(a.c_str(), b.c_str(), a.length) == 0;
}

// The left side decides how the comparison is done: other is converted to the kind of value this
// Var holds. The integer 5 meets the text "5" as a number, but with the text on the left both are
// compared as text. Null is equal only to null.
bool Var::compare(int op, const Var& other) const {
  switch (storage) {
    case kVarStorageNone: {
      bool other_null = other.storage == kVarStorageNone;
      if (op == kCompareNotEqual || op == kCompareLess || op == kCompareGreater) return !other_null;
      if (op == kCompareEqual || op == kCompareLessOrEqual || op == kCompareGreaterOrEqual) return other_null;
      return false;
    }
    case kVarStorageInteger:
      // Compared unsigned, as from 2^63 up the stored value is negative and would sort below small
      // ones.
      if (type == kVarUint64) {
        uint64_t a = static_cast<uint64_t>(integer), b = other.to_uint64();
        return uint64_compare_op(op, &a, &b);
      } else {
        int64_t b = other.to_int64();
        return int64_compare_op(op, &integer, &b);
      }
    case kVarStorageFloating: {
      double b = other.to_double();
      return double_compare_by_op(op, &floating, &b);
    }
    case kVarStorageDateTime: return DateTime::compare_by_op(op, when, other.to_datetime());
    case kVarStorageString: {
      String a = to_wide_string(), b = other.to_wide_string();
      return compare_by_op(op, a.compare_string_wide(b), 0);
    }
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Changes of the value

void Var::change_type(uint32_t code) {
  if (code == type || code > kVarWideString) return;
  // In the cases below the reader finishes before the setter changes type and storage; afterwards
  // the old value could no longer be read.
  switch (code) {
    case kVarNull: reset(); break;
    case kVarBool: set_bool(to_bool()); break;
    case kVarChar: set_char(static_cast<int8_t>(to_char())); break;
    case kVarByte: set_byte(to_byte()); break;
    case kVarShort: set_small_int(static_cast<int16_t>(to_short() & 0xFFFF)); break;
    case kVarUnsignedShort: set_unsigned_small(static_cast<uint16_t>(to_short() & 0xFFFF)); break;
    case kVarInt: set_int(to_int()); break;
    case kVarUnsigned: set_unsigned(to_unsigned()); break;
    case kVarInt64: set_int64(to_int64()); break;
    case kVarUint64: set_uint64(to_uint64()); break;
    case kVarFloat: set_float(to_float()); break;
    case kVarDouble: set_double(to_double()); break;
    case kVarString: {
      String s = to_string();
      string_take(s);
      break;
    }
    case kVarDate: set_date(to_date()); break;
    case kVarDateTime: set_datetime(to_datetime()); break;
    case kVarTime: set_time(to_time()); break;
    case kVarIpAddress: set_ip_address(to_ip_address()); break;
    case kVarTernary: set_ternary(tristate_normalize(to_int())); break;
    case kVarWideString: {
      String s = to_wide_string();
      text.take(s);
      type = kVarWideString;
      storage = kVarStorageString;
      break;
    }
    default: break;
  }
}

String* Var::as_string() {
  change_type(kVarString);
  return &text;
}

// The text is stored and then converted by the usual readers, so it is parsed like any other text
// value. An unknown code leaves it as a kVarString.
void Var::set_string_as(const String& value, uint32_t code) {
  set_string(value);
  change_type(code);
}

// Returns false and does nothing for a type other than kVarString. storage needs no change, as
// both text types share it.
bool Var::widen(int code_page) {
  if (type != kVarString) return false;
  String wide;
  multibyte_to_wide(text.data, text.length, &wide, code_page);
  text.take(wide);
  type = kVarWideString;
  return true;
}

namespace {

// Says which values may shift a date by days: numbers, but not booleans, and no text even if it
// holds digits.
bool moves_days(const Var& other) {
  return other.storage == kVarStorageFloating || (other.storage == kVarStorageInteger && other.type != kVarBool);
}

// Signed overflow is undefined in C++, while unsigned arithmetic wraps modulo 2^64, so INT64_MAX
// plus 1 gives INT64_MIN. The two functions below rest on the same rule.
int64_t wrap_add(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t wrap_sub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
int64_t wrap_mul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

}  // namespace

// Keeps the text type: the number is written as 8-bit text and widened when this Var is a
// kVarWideString.
void Var::set_text_of_double(double value) {
  String s = double_to_string(value, -6);
  if (type == kVarWideString) s.widen_bytes();
  text.take(s);
}

// Adds in the manner of the type on the left and returns false, with nothing changed, where that
// type cannot be added to. Null takes over other whole, type included.
bool Var::add(const Var& other) {
  switch (storage) {
    case kVarStorageNone: assign(other); return true;
    case kVarStorageInteger:
      if (type == kVarBool) return false;
      // The sum is not cut to the declared type: a kVarByte of 255 plus 1 holds 256 until to_byte
      // or write() narrows it to 0. A floating other is truncated first, so 5 plus 2.9 gives 7.
      integer = wrap_add(integer, other.to_int64());
      return true;
    case kVarStorageFloating: floating += other.to_double(); return true;
    case kVarStorageString:
      // The 8-bit text is widened first, so that characters of other which have no 8-bit form
      // survive.
      if (type == kVarString && other.type == kVarWideString) widen(0);
      if (type == kVarWideString) {
        String w = other.to_wide_string();
        text.append_string(w);
      } else {
        String s = other.to_string();
        text.append_string(s);
      }
      return true;
    case kVarStorageDateTime:
      if (!moves_days(other)) return false;
      when.add_days(other.to_int());
      return true;
    default: return false;
  }
}

bool Var::subtract(const Var& other) {
  switch (storage) {
    case kVarStorageInteger:
      if (type == kVarBool) return false;
      integer = wrap_sub(integer, other.to_int64());
      return true;
    case kVarStorageFloating: floating -= other.to_double(); return true;
    case kVarStorageDateTime:
      if (!moves_days(other)) return false;
      // The sign is turned in unsigned arithmetic, because negating INT32_MIN as an int would
      // overflow.
      when.add_days(static_cast<int>(0u - static_cast<uint32_t>(other.to_int())));
      return true;
    default: return false;
  }
}

bool Var::multiply(const Var& other) {
  switch (storage) {
    case kVarStorageInteger: integer = wrap_mul(integer, other.to_int64()); return true;
    case kVarStorageFloating: floating *= other.to_double(); return true;
    // Text is read as a number and the product written back as text. Both reads come before the
    // write, so other may be this same Var.
    case kVarStorageString: set_text_of_double(to_double() * other.to_double()); return true;
    default: return false;
  }
}

// A zero divisor leaves the value as it is and still returns true; false means only that the type
// cannot be divided. For an integer the divisor is truncated first, so 0.5 counts as zero.
bool Var::divide(const Var& other) {
  switch (storage) {
    case kVarStorageInteger: {
      if (type == kVarBool) return false;
      int64_t d = other.to_int64();
      if (d == 0) return true;
      // The one quotient that does not fit wraps, as the other operations do.
      integer = d == -1 ? wrap_sub(0, integer) : integer / d;
      return true;
    }
    case kVarStorageFloating: {
      double d = other.to_double();
      if (d != 0) floating /= d;
      return true;
    }
    case kVarStorageString: {
      double d = other.to_double();
      if (d != 0) set_text_of_double(to_double() / d);
      return true;
    }
    default: return false;
  }
}

bool Var::negate() {
  if (type == kVarBool) {
    integer = integer == 0 ? 1 : 0;
    return true;
  }
  // Relies on the integer codes lying together from kVarChar to kVarUint64, which leaves out
  // kVarIpAddress and kVarTernary. For kVarBool above, negation is logical.
  if (type >= kVarChar && type <= kVarUint64) {
    integer = wrap_sub(0, integer);
    return true;
  }
  if (type == kVarFloat || type == kVarDouble) {
    floating = -floating;
    return true;
  }
  return false;
}

// op is 0 for and, 1 for or, and anything else for exclusive or. Operands are reduced to truth
// values, so 6 and 3 gives 1, not the bitwise 2. The result is stored in this Var's own kind; null
// and dates return false unchanged.
bool Var::logical(const Var& other, int op) {
  bool a = to_bool(), b = other.to_bool();
  bool r = op == 0 ? (a && b) : op == 1 ? (a || b) : (a != b);
  switch (storage) {
    case kVarStorageInteger: integer = r ? 1 : 0; return true;
    case kVarStorageFloating: floating = r ? 1.0 : 0.0; return true;
    case kVarStorageString: {
      String s(r ? "1" : "0");
      if (type == kVarWideString) s.widen_bytes();
      text.take(s);
      return true;
    }
    default: return false;
  }
}

bool Var::logical_and(const Var& other) { return logical(other, 0); }
bool Var::logical_or(const Var& other) { return logical(other, 1); }
bool Var::logical_xor(const Var& other) { return logical(other, 2); }

// ---------------------------------------------------------------------------
// Tagged binary form
//
// One tag byte, then the payload, little-endian:
//   0 null; 1/2/3 8-bit string with an 8/16/32-bit byte length; 5 false;
//   6 true; 7 character; 8 byte; 9 small integer; 10 unsigned small integer;
//   11 integer; 12 unsigned integer; 13 large integer; 14 unsigned large
//   integer; 15 float; 16 double; 17 date (year16, month, day); 18 time
//   (hour, minute, second); 19 date/time (year16, month, day, hour, minute,
//   second); 20 IP address; 22 ternary; 23/24/25 UTF-16 string with an
//   8/16/32-bit byte length (an odd length, which no writer makes, reads
//   back as an 8-bit string of those bytes).

namespace {

// Shifts fix the byte order whatever the machine's own: 0x1234 in 2 bytes goes out as 34 12. n
// must be at most 8, the size of b.
bool put(OutputStream* out, uint64_t value, int n) {
  unsigned char b[8];
  for (int i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
  return out->write(b, n);
}

// The loop starts at the last byte, the highest, undoing put(). value is written only when the
// read succeeded.
bool get(ByteStream* in, uint64_t* value, int n) {
  unsigned char b[8];
  if (!in->read(b, n)) return false;
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[i];
  *value = v;
  return true;
}

// The tag tells the width of the length: 200 bytes use first_tag and 1 byte, 300 the next tag and
// 2, 70000 the one after and 4. The length is in bytes for UTF-16 too.
bool put_text(OutputStream* out, const String& s, int first_tag) {
  int n = s.length;
  int tag = n <= 255 ? first_tag : n > 65535 ? first_tag + 2 : first_tag + 1;
  int width = tag == first_tag ? 1 : tag == first_tag + 1 ? 2 : 4;
  return put(out, static_cast<uint64_t>(tag), 1) && put(out, static_cast<uint64_t>(n), width) &&
         out->write(s.c_str(), n);
}

}  // namespace

bool Var::write(OutputStream* out) {
  // Tag and payload are joined by &&, so a failed write ends the value there, with what came
  // before already passed to the stream. The method is not const because date_ref, time_ref and
  // datetime_ref store into when.
  switch (type) {
    case kVarNull: return put(out, 0, 1);
    case kVarString: return put_text(out, text, 1);
    case kVarWideString: return put_text(out, text, 23);
    case kVarBool: return put(out, to_bool() ? 6 : 5, 1);
    case kVarChar: return put(out, 7, 1) && put(out, static_cast<uint8_t>(to_char()), 1);
    case kVarByte: return put(out, 8, 1) && put(out, to_byte(), 1);
    // put keeps the low 2 bytes, so -2 goes out as FE FF and read() restores the sign with its
    // int16_t cast.
    case kVarShort: return put(out, 9, 1) && put(out, static_cast<uint32_t>(to_short()), 2);
    case kVarUnsignedShort: return put(out, 10, 1) && put(out, static_cast<uint32_t>(to_short()), 2);
    case kVarInt: return put(out, 11, 1) && put(out, static_cast<uint32_t>(to_int()), 4);
    case kVarUnsigned: return put(out, 12, 1) && put(out, to_unsigned(), 4);
    case kVarInt64: return put(out, 13, 1) && put(out, static_cast<uint64_t>(to_int64()), 8);
    case kVarUint64: return put(out, 14, 1) && put(out, to_uint64(), 8);
    case kVarFloat: {
      float f = to_float();
      uint32_t bits;
      // memcpy passes on the bit pattern; a cast would convert the number instead.
      std::memcpy(&bits, &f, 4);
      return put(out, 15, 1) && put(out, bits, 4);
    }
    case kVarDouble: {
      double d = to_double();
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      return put(out, 16, 1) && put(out, bits, 8);
    }
    case kVarDate: {
      const DateTime* t = date_ref();
      return put(out, 17, 1) && put(out, static_cast<uint32_t>(t->year), 2) &&
             put(out, static_cast<uint32_t>(t->month), 1) && put(out, static_cast<uint32_t>(t->day), 1);
    }
    case kVarTime: {
      // An unset field of -1 goes out as 255, and read() turns it back.
      const DateTime* t = time_ref();
      return put(out, 18, 1) && put(out, static_cast<uint32_t>(t->hour), 1) &&
             put(out, static_cast<uint32_t>(t->minute), 1) && put(out, static_cast<uint32_t>(t->second), 1);
    }
    case kVarDateTime: {
      const DateTime* t = datetime_ref();
      return put(out, 19, 1) && put(out, static_cast<uint32_t>(t->year), 2) &&
             put(out, static_cast<uint32_t>(t->month), 1) && put(out, static_cast<uint32_t>(t->day), 1) &&
             put(out, static_cast<uint32_t>(t->hour), 1) && put(out, static_cast<uint32_t>(t->minute), 1) &&
             put(out, static_cast<uint32_t>(t->second), 1);
    }
    case kVarIpAddress: return put(out, 20, 1) && put(out, to_ip_address(), 4);
    case kVarTernary: return put(out, 22, 1) && put(out, to_byte(), 1);
    default: return false;
  }
}

namespace {

// A date read back: a stored cleared date (month 0) stays cleared.
void date_from_parts(DateTime* t, int year, int month, int day) {
  if (month == 0 && day == 0)
    t->date_clear();
  else
    t->set_date_expanding(year, month, day);
}

}  // namespace

bool Var::read(ByteStream* in) {
  uint64_t tag = 0, v = 0;
  // In the cases below the payload is read into locals before a setter runs, so on false this Var
  // keeps its old value, though the stream may have moved on.
  if (!get(in, &tag, 1)) return false;
  switch (tag) {
    case 0: reset(); return true;
    case 1:
    case 2:
    case 3:
    case 23:
    case 24:
    case 25: {
      String s;
      // Maps 23, 24 and 25 onto 1, 2 and 3, so that both kinds of text share the readers by length
      // width.
      int kind = tag > 20 ? static_cast<int>(tag) - 22 : static_cast<int>(tag);
      bool ok = kind == 1 ? in->read_string8(s) : kind == 2 ? in->read_string16(s) : in->read_string32(s);
      if (!ok) return false;
      // A UTF-16 string reads back as one. An odd byte length cannot be
      // UTF-16 (the value would have no UTF-16 terminator): those bytes are
      // kept as they are, as an 8-bit text.
      if (tag > 20 && s.length % 2 == 0) {
        text.take(s);
        type = kVarWideString;
        storage = kVarStorageString;
      } else {
        string_take(s);
      }
      return true;
    }
    case 5:
    case 6: set_bool(tag == 6); return true;
    case 7:
      if (!get(in, &v, 1)) return false;
      // The cast restores the sign: byte 0xFF becomes -1.
      set_char(static_cast<int8_t>(v));
      return true;
    case 8:
      if (!get(in, &v, 1)) return false;
      set_byte(static_cast<uint8_t>(v));
      return true;
    case 9:
      if (!get(in, &v, 2)) return false;
      set_small_int(static_cast<int16_t>(v));
      return true;
    case 10:
      if (!get(in, &v, 2)) return false;
      set_unsigned_small(static_cast<uint16_t>(v));
      return true;
    case 11:
      if (!get(in, &v, 4)) return false;
      set_int(static_cast<int32_t>(static_cast<uint32_t>(v)));
      return true;
    case 12:
      if (!get(in, &v, 4)) return false;
      set_unsigned(static_cast<uint32_t>(v));
      return true;
    case 13:
      if (!get(in, &v, 8)) return false;
      set_int64(static_cast<int64_t>(v));
      return true;
    case 14:
      if (!get(in, &v, 8)) return false;
      set_uint64(v);
      return true;
    case 15: {
      if (!get(in, &v, 4)) return false;
      uint32_t bits = static_cast<uint32_t>(v);
      float f;
      std::memcpy(&f, &bits, 4);
      set_float(f);
      return true;
    }
    case 16: {
      if (!get(in, &v, 8)) return false;
      double d;
      std::memcpy(&d, &v, 8);
      set_double(d);
      return true;
    }
    case 17: {
      unsigned char b[4];
      if (!in->read(b, 4)) return false;
      date_begin();
      // The low byte comes first: 0xE8 and 0x07 give 0x07E8, which is 2024. The int16_t cast lets
      // a negative year come back.
      date_from_parts(&when, static_cast<int16_t>(b[0] | b[1] << 8), b[2], b[3]);
      return true;
    }
    case 18: {
      unsigned char b[3];
      if (!in->read(b, 3)) return false;
      // Time fields are signed bytes: 255 is the unset -1.
      set_time_hms(static_cast<int8_t>(b[0]), static_cast<int8_t>(b[1]), static_cast<int8_t>(b[2]));
      return true;
    }
    case 19: {
      unsigned char b[7];
      if (!in->read(b, 7)) return false;
      datetime_begin();
      date_from_parts(&when, static_cast<int16_t>(b[0] | b[1] << 8), b[2], b[3]);
      when.hour = static_cast<int8_t>(b[4]);
      when.minute = static_cast<int8_t>(b[5]);
      when.second = static_cast<int8_t>(b[6]);
      return true;
    }
    case 20:
      if (!get(in, &v, 4)) return false;
      set_ip_address(static_cast<uint32_t>(v));
      return true;
    case 22:
      if (!get(in, &v, 1)) return false;
      set_ternary(static_cast<int32_t>(v));
      return true;
    // Tags without a case, such as 4 and 21, are refused with only the tag byte consumed.
    default: return false;
  }
}
