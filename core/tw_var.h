// Var: the framework's one typed value. It holds a null, a boolean, a
// character, one of eight integer types, two floating types, an 8-bit or a
// UTF-16 string, a date, a date/time, a time, an IP address or a ternary;
// converts between them; prints and parses them; compares them with
// numbered operators; does simple arithmetic and logic; and writes and reads
// them in a compact tagged binary form, which files store.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"

class ByteStream;
class OutputStream;

// Type codes.
enum VarType : uint32_t {
  kVarNull = 0,
  kVarBool = 1,
  kVarChar = 2,
  kVarByte = 3,
  kVarShort = 4,
  kVarUnsignedShort = 5,
  kVarInt = 6,
  kVarUnsigned = 7,
  kVarInt64 = 8,
  kVarUint64 = 9,
  kVarFloat = 10,
  kVarDouble = 11,
  kVarString = 12,
  kVarDate = 13,
  kVarDateTime = 14,
  kVarTime = 15,
  kVarIpAddress = 16,
  kVarTernary = 17,
  kVarWideString = 18,
};

// Which field holds the value.
enum VarStorage : uint32_t {
  kVarStorageNone = 0,
  kVarStorageInteger = 1,
  kVarStorageFloating = 2,
  kVarStorageString = 3,
  kVarStorageDateTime = 4,
};

// compare_by_op (core/tw_compare.h) through pointers. Doubles follow IEEE:
// with a NaN only kCompareNotEqual holds.
bool int64_compare_op(int code, const int64_t* a, const int64_t* b);
bool uint64_compare_op(int code, const uint64_t* a, const uint64_t* b);
bool double_compare_by_op(int code, const double* a, const double* b);

class Var {
 public:
  uint32_t type = kVarNull;
  uint32_t storage = kVarStorageNone;
  int64_t integer = 0;
  double floating = 0;
  // The string value; for other storages a cache of the text form.
  String text;
  // The date/time value: date part cleared, time part unset (-1) when none.
  DateTime when = DateTime::none();

  Var() = default;
  Var(const Var& other) { init_copy(other); }
  Var& operator=(const Var& other) {
    if (this != &other) assign(other);
    return *this;
  }

  // ---- Construction, copy and reset ----
  void init();
  void init_int(int value);
  void init_copy(const Var& other);
  void assign(const Var& other);
  void reset();

  // ---- Setters: each returns the field that holds the value ----
  int64_t* set_bool(bool value);
  int64_t* set_char(int8_t value);
  int64_t* set_byte(uint8_t value);
  int64_t* set_small_int(int16_t value);
  int64_t* set_unsigned_small(uint16_t value);
  int64_t* set_int(int32_t value);
  int64_t* set_unsigned(uint32_t value);
  int64_t* set_int64(int64_t value);
  int64_t* set_uint64(uint64_t value);
  double* set_float(float value);
  double* set_double(double value);
  String* set_string(const String& value);
  String* set_cstr(const char* value);
  String* set_bytes(const void* bytes, int length);
  String* string_begin();
  String* string_take(String& value);
  String* set_wide_cstr(const char16_t* value);
  String* set_wide(const char16_t* value, int count);
  String* wide_string_begin();
  DateTime* set_date(const DateTime& value);
  DateTime* set_date_ymd(int year, int month, int day);
  DateTime* date_begin();
  DateTime* set_datetime(const DateTime& value);
  DateTime* set_datetime_parts(int year, int month, int day, int hour, int minute, int second);
  DateTime* datetime_begin();
  DateTime* set_time(const DateTime& value);
  DateTime* set_time_hms(int hour, int minute, int second);
  DateTime* time_begin();
  int64_t* set_ip_address(uint32_t value);
  int64_t* set_ternary(int32_t value);

  // ---- Readers ----
  bool to_bool() const;
  char to_char() const;
  uint8_t to_byte() const;
  int to_short() const { return to_int(); }
  int to_int() const;
  // A text without a leading number gives 0x80000000.
  int to_int_or_unset() const;
  uint32_t to_unsigned() const;
  uint32_t to_ip_address() const { return to_unsigned(); }
  int64_t to_int64() const;
  uint64_t to_uint64() const;
  float to_float() const { return static_cast<float>(to_double()); }
  double to_double() const;
  DateTime to_date() const;
  DateTime to_datetime() const;
  DateTime to_time() const;
  // The same conversions written into the when field.
  DateTime* date_ref();
  DateTime* datetime_ref();
  DateTime* time_ref();
  String to_string() const;
  void format_into(String* out) const;
  String to_wide_string() const;
  void format_into_wide(String* out) const;
  // The text field, first filled with the 8-bit text form unless the value
  // is a string.
  String* string_ref();
  // Type 12: moves the text out (the Var keeps type 12, empty); any other
  // type: the 8-bit text form.
  void take_text(String* out);
  // Types 13 to 15: DateTime::format of the when field; others: empty.
  void date_format(String* out, const char* format) const;
  static const char* type_name(uint32_t code);

  // ---- Tests ----
  bool is_empty() const;
  bool is_blank() const;
  bool equals(const Var& other) const;
  bool equals_cstr(const char* value) const;
  bool text_equals(const Var& other) const;
  bool text_differs(const Var& other) const { return !text_equals(other); }
  // By operator code (kCompare..., core/tw_compare.h), as the stored kind
  // compares: numbers as numbers, texts as UTF-16 text, dates as dates. A
  // null value equals only a null value and is unequal, less and greater
  // against anything else.
  bool compare(int op, const Var& other) const;

  // ---- Changes of the value ----
  void change_type(uint32_t code);
  String* as_string();
  void set_string_as(const String& value, uint32_t code);
  // Type 12 becomes type 18, its text converted from the code page.
  bool widen(int code_page);

  bool add(const Var& other);
  bool subtract(const Var& other);
  bool multiply(const Var& other);
  bool divide(const Var& other);
  bool negate();
  bool logical_and(const Var& other);
  bool logical_or(const Var& other);
  bool logical_xor(const Var& other);

  // ---- Tagged binary form ----
  bool write(OutputStream* out);
  bool read(ByteStream* in);

 private:
  void set_integer_type(uint32_t code, int64_t value);
  void set_text_of_double(double value);
  bool logical(const Var& other, int op);
};
