/*
 * Checks Var, a value with a type number from 0 to 18 and a storage class saying which member
 * holds it: 1 integer, 2 floating, 3 text, 4 date and time. The tests set a value, then convert,
 * retype, compare or calculate with it, and look at the type as well as the content. In most mixed
 * operations the left operand decides how the right one is read. The binary tests write a Var into
 * a Streng, compare the bytes, and read them back into a Var that may already hold another value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_compare.h"
#include "core/tw_datetime.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "core/tw_var.h"

namespace {

// Gives type 12, 8-bit text; UTF-16 text is type 18 and is set through set_wide_cstr() in the
// tests.
Var text_var(const char* t) {
  Var v;
  v.set_cstr(t);
  return v;
}
// Gives type 6, the 32-bit signed integer.
Var int_var(int i) {
  Var v;
  v.set_int(i);
  return v;
}

// Null equals only null here: it differs from integer 0 and sorts below it. An operator number
// outside the known ones, such as 7, gives false even for equal values.
TEST(Var, NewVarIsNull) {
  Var v;
  EXPECT_EQ(v.type, 0u);
  EXPECT_EQ(v.storage, 0u);
  EXPECT_EQ(bytes_of(v.to_string()), "");
  EXPECT_TRUE(v.is_empty());
  EXPECT_EQ(v.when.day_number, 0);
  EXPECT_EQ(v.when.year, 0);
  // An hour of -1 marks a missing time, which keeps it apart from midnight, hour 0.
  EXPECT_EQ(v.when.hour, -1);
  Var other;
  EXPECT_TRUE(v.compare(kCompareEqual, other));
  EXPECT_FALSE(v.compare(kCompareEqual, int_var(0)));
  EXPECT_TRUE(v.compare(kCompareNotEqual, int_var(0)));
  EXPECT_TRUE(v.compare(kCompareLess, int_var(0)));
  EXPECT_TRUE(v.compare(kCompareLessOrEqual, other));
  EXPECT_FALSE(v.compare(7, other));
  EXPECT_TRUE(v.equals(other));
}

// The position in the list is the type number. Types 12 and 18 share the name "string", so the
// name alone cannot tell 8-bit text from UTF-16. Numbers past 18 get the error text instead of
// reading beyond the table.
TEST(Var, TypeNames) {
  const char* names[] = {"null",           "boolean",
                         "character",      "byte",
                         "small integer",  "unsigned small integer",
                         "integer",        "unsigned integer",
                         "large integer",  "unsigned large integer",
                         "small rational", "rational",
                         "string",         "date",
                         "date/time",      "time",
                         "IP address",     "ternary",
                         "string"};
  for (uint32_t i = 0; i <= 18; ++i) EXPECT_STREQ(Var::type_name(i), names[i]) << i;
  EXPECT_STREQ(Var::type_name(19), "!ERROR!");
  EXPECT_STREQ(Var::type_name(0xFFFFFFFF), "!ERROR!");
}

// Besides type and storage, the rows fix the text forms. A double as small as 1e-7 prints as "0",
// a character without an 8-bit form becomes "?", and a date/time leaves out the half that is
// unset: hour -1 prints the date alone, a zero date the time alone.
TEST(Var, SettersAndTextForms) {
  struct Case {
    std::function<void(Var&)> set;
    uint32_t type, storage;
    std::string text;
  } cases[] = {
      {[](Var& v) { v.set_bool(true); }, 1, 1, "1"},
      {[](Var& v) { v.set_char(-1); }, 2, 1, "-1"},
      {[](Var& v) { v.set_byte(255); }, 3, 1, "255"},
      {[](Var& v) { v.set_small_int(-2); }, 4, 1, "-2"},
      {[](Var& v) { v.set_unsigned_small(65535); }, 5, 1, "65535"},
      {[](Var& v) { v.set_int(-7); }, 6, 1, "-7"},
      {[](Var& v) { v.set_unsigned(4000000000u); }, 7, 1, "4000000000"},
      {[](Var& v) { v.set_int64(-1); }, 8, 1, "-1"},
      {[](Var& v) { v.set_uint64(~0ull); }, 9, 1, "18446744073709551615"},
      {[](Var& v) { v.set_float(2.5f); }, 10, 2, "2.5"},
      {[](Var& v) { v.set_double(1.0); }, 11, 2, "1"},
      {[](Var& v) { v.set_double(0.1); }, 11, 2, "0.1"},
      {[](Var& v) { v.set_double(1e-7); }, 11, 2, "0"},
      {[](Var& v) { v.set_cstr("abc"); }, 12, 3, "abc"},
      {[](Var& v) { v.set_bytes("a\0b", 3); }, 12, 3, std::string("a\0b", 3)},
      {[](Var& v) { v.set_wide_cstr(u"caf\u00E9 \u4E2D"); }, 18, 3, "caf\xE9 ?"},
      {[](Var& v) { v.set_date_ymd(2024, 3, 7); }, 13, 4, "3/7/2024"},
      {[](Var& v) { v.set_datetime_parts(2024, 3, 7, 14, 5, 9); }, 14, 4, "3/7/2024 14:05:09"},
      {[](Var& v) { v.set_datetime_parts(2024, 3, 7, -1, -1, -1); }, 14, 4, "3/7/2024"},
      {[](Var& v) { v.set_datetime_parts(0, 0, 0, 9, 5, 0); }, 14, 4, "09:05:00"},
      {[](Var& v) { v.set_time_hms(9, 5, 0); }, 15, 4, "09:05:00"},
      {[](Var& v) { v.time_begin(); }, 15, 4, ""},
      {[](Var& v) { v.date_begin(); }, 13, 4, ""},
      {[](Var& v) { v.set_ip_address(0x7F000001); }, 16, 1, "2130706433"},
      {[](Var& v) { v.set_ternary(2); }, 17, 1, "2"},
  };
  for (const auto& c : cases) {
    Var v;
    c.set(v);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.storage, c.storage) << c.type;
    EXPECT_EQ(bytes_of(v.to_string()), c.text) << c.type;
    String w;
    v.format_into_wide(&w);
    // Only the UTF-16 row is compared in full, because its wide form keeps the character that the
    // 8-bit form turns into "?". For the others the length after narrowing is enough to show that
    // nothing was lost or added.
    if (c.type == 18)
      EXPECT_EQ(wide_of(w), u"caf\u00E9 \u4E2D");
    else
      EXPECT_EQ(w.narrow_bytes_copy().length, static_cast<int>(c.text.size())) << c.type;
    Var copy(v);
    EXPECT_TRUE(copy.equals(v)) << c.type;
  }
  Var d;
  // A two-digit year is completed on setting: 24 becomes 2024.
  d.set_date_ymd(24, 3, 7);
  EXPECT_EQ(d.when.year, 2024);
  Var s;
  String moved("moved");
  // string_take() moves the content over and leaves the source empty.
  s.string_take(moved);
  EXPECT_EQ(moved.length, 0);
  EXPECT_EQ(bytes_of(s.text), "moved");
  String out;
  // Taking the text out empties the Var but does not make it null: it stays a string of length 0.
  s.take_text(&out);
  EXPECT_EQ(bytes_of(out), "moved");
  EXPECT_EQ(s.type, 12u);
  EXPECT_EQ(s.text.length, 0);
}

// The numeric readers differ in strictness. to_int() skips the comma in "1,234", and the double
// and 64-bit readers find a number after other text, while to_int_or_unset() gives INT32_MIN when
// the text does not begin with a number, even for " 12".
TEST(Var, ConversionsFromText) {
  Var v = text_var("1,234");
  EXPECT_EQ(v.to_int(), 1234);
  EXPECT_EQ(v.to_int64(), 1234);
  v = text_var("abc");
  EXPECT_EQ(v.to_int(), 0);
  EXPECT_EQ(v.to_int_or_unset(), INT32_MIN);
  EXPECT_EQ(text_var("-12x").to_int_or_unset(), -12);
  EXPECT_EQ(text_var(" 12").to_int_or_unset(), INT32_MIN);
  EXPECT_EQ(text_var("42abc").to_unsigned(), 42u);
  // The unsigned reader does not accept a sign, so it stops at the minus before any digit and
  // gives 0.
  EXPECT_EQ(text_var("-42").to_unsigned(), 0u);
  EXPECT_FALSE(text_var("  no ").to_bool());
  EXPECT_TRUE(text_var("yes").to_bool());
  EXPECT_FALSE(text_var("").to_bool());
  v = text_var("x");
  EXPECT_EQ(v.to_char(), 'x');
  // to_char() takes the first character, but to_byte() reads a number, and "x" has none.
  EXPECT_EQ(v.to_byte(), 0);
  EXPECT_EQ(text_var("").to_char(), 0);
  EXPECT_DOUBLE_EQ(text_var("price 2.5").to_double(), 2.5);
  EXPECT_FLOAT_EQ(text_var("-0.25").to_float(), -0.25f);
  // The value is above the 32-bit range, so the conversion must not pass through an int.
  EXPECT_EQ(text_var("x 9000000000").to_int64(), 9000000000LL);

  Var w;
  w.set_wide_cstr(u"\u00E9 12");
  EXPECT_EQ(w.to_int(), 12);
  EXPECT_EQ(static_cast<unsigned char>(w.to_char()), 0xE9);
  EXPECT_TRUE(w.to_bool());

  DateTime date = text_var("3/7/2024").to_date();
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.day, 7);
  // Only the date part is taken, and the time stays marked as missing.
  EXPECT_EQ(date.hour, -1);
  DateTime dt = text_var("3/7/2024 14:05:09").to_datetime();
  EXPECT_EQ(dt.day, 7);
  EXPECT_EQ(dt.hour, 14);
  EXPECT_EQ(dt.second, 9);
  DateTime t = text_var("3/7/2024 14:05:09").to_time();
  // The reverse case: to_time() keeps the clock and drops the date, leaving day number 0.
  EXPECT_EQ(t.day_number, 0);
  EXPECT_EQ(t.minute, 5);
  EXPECT_TRUE(text_var("garbage").to_date().date_is_invalid());
}

// Conversion to an integer cuts toward zero, so -3.9 gives -3. A date converts to its day number,
// and an int holding that number converts back to the same date.
TEST(Var, ConversionsFromNumbersAndDates) {
  Var d;
  d.set_double(-3.9);
  EXPECT_EQ(d.to_int(), -3);
  EXPECT_EQ(d.to_int64(), -3);
  d.set_double(std::nan(""));
  EXPECT_EQ(d.to_int(), 0);  // out of range: no undefined behaviour
  d.set_double(1e300);
  // The result is not compared; the call only has to get through a value far beyond the 64-bit
  // range.
  d.to_int64();
  Var big;
  big.set_uint64(~0ull);
  // Type 9 must be read as unsigned here; as a signed number the same bits would be -1.
  EXPECT_DOUBLE_EQ(big.to_double(), 18446744073709551615.0);
  Var date;
  date.set_date_ymd(2024, 3, 7);
  int day = date.to_int();
  EXPECT_GT(day, 0);
  Var n = int_var(day);
  DateTime back = n.to_date();
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.day, 7);
  EXPECT_EQ(n.to_datetime().hour, 0);
  Var b;
  b.set_byte(5);
  // A byte is not taken as a day number, unlike the int above.
  EXPECT_TRUE(b.to_date().date_is_invalid());
  EXPECT_EQ(n.to_time().hour, -1);
  EXPECT_TRUE(date.to_bool());
  Var empty_date;
  // Has the date type but no date in it, so it counts as empty and false although its type is not
  // 0.
  empty_date.date_begin();
  EXPECT_FALSE(empty_date.to_bool());
  EXPECT_TRUE(empty_date.is_empty());
}

// Narrowing keeps the low bits: 300 to a byte is 300 - 256 = 44, and 70000 to a small integer is
// 70000 - 65536 = 4464. Widening -1 extends the sign first, hence the full 64-bit maximum. A
// ternary keeps 0 and 2 and turns the other values tried into 1.
TEST(Var, ChangeType) {
  struct Case {
    int from;
    uint32_t to;
    std::string text;
  } cases[] = {
      {5, 17, "1"},   {2, 17, "2"},       {0, 17, "0"},     {-3, 17, "1"},
      {300, 3, "44"}, {70000, 4, "4464"}, {-1, 5, "65535"}, {-1, 7, "4294967295"},
      {7, 1, "1"},    {0, 1, "0"},        {65, 2, "65"},    {-1, 9, "18446744073709551615"},
  };
  for (const auto& c : cases) {
    Var v = int_var(c.from);
    v.change_type(c.to);
    EXPECT_EQ(v.type, c.to);
    EXPECT_EQ(bytes_of(v.to_string()), c.text) << c.from << " -> " << c.to;
  }
  Var date;
  date.set_date_ymd(2024, 3, 7);
  date.change_type(12);
  EXPECT_EQ(bytes_of(date.text), "3/7/2024");
  Var dt;
  dt.set_datetime_parts(2024, 3, 7, -1, -1, -1);
  EXPECT_EQ(bytes_of(*dt.as_string()), "3/7/2024");
  Var t;
  t.set_time_hms(9, 5, 0);
  t.change_type(12);
  EXPECT_EQ(bytes_of(t.text), "09:05:00");

  Var s;
  // The second argument is the target type, and the text is parsed into it, so the result lands in
  // the member of that type: when, floating or text.
  s.set_string_as(String("3/7/2024 14:05:09"), 14);
  EXPECT_EQ(s.type, 14u);
  EXPECT_EQ(s.when.hour, 14);
  s.set_string_as(String("2.75"), 11);
  EXPECT_DOUBLE_EQ(s.floating, 2.75);
  s.set_string_as(String("caf\xE9"), 18);
  EXPECT_EQ(wide_of(s.text), u"caf\u00E9");
  s.change_type(12);
  EXPECT_EQ(bytes_of(s.text), "caf\xE9");
  s.change_type(0);
  EXPECT_EQ(s.type, 0u);
  Var same = int_var(3);
  // 19 is no type, and the value must stay as it was rather than become null.
  same.change_type(19);
  EXPECT_EQ(same.type, 6u);

  Var narrow = text_var("caf\xE9");
  EXPECT_TRUE(narrow.widen(1252));
  EXPECT_EQ(narrow.type, 18u);
  EXPECT_EQ(wide_of(narrow.text), u"caf\u00E9");
  // The second call has nothing to convert, since the text is already UTF-16; converting it again
  // would widen each of its bytes separately.
  EXPECT_FALSE(narrow.widen(1252));
}

// Blank means text of white space only and differs from empty. equals() wants matching types, so
// integer 1 and boolean true differ, while text_equals() compares text forms and lets integer 12
// match "12".
TEST(Var, Tests) {
  Var blank = text_var(" \r\n\t");
  EXPECT_TRUE(blank.is_blank());
  EXPECT_FALSE(blank.is_empty());
  EXPECT_FALSE(text_var(" x").is_blank());
  EXPECT_FALSE(int_var(0).is_blank());
  Var wblank;
  wblank.set_wide_cstr(u" \t");
  EXPECT_TRUE(wblank.is_blank());

  Var t1, t2;
  t1.set_bool(true);
  // set_bool() returns a pointer to the stored value. Writing 5 through it leaves a boolean that
  // is true but not 1, and equality must go by truth, not by the number.
  t2.set_bool(true);
  *t2.set_bool(true) = 5;
  EXPECT_TRUE(t1.equals(t2));
  EXPECT_FALSE(int_var(1).equals(t1));
  Var nan1, nan2;
  nan1.set_double(std::nan(""));
  nan2.set_double(std::nan(""));
  // NaN is unequal to itself, so equals() cannot settle this case by comparing the stored bytes.
  EXPECT_FALSE(nan1.equals(nan2));
  Var dt1, dt2;
  dt1.set_datetime_parts(2024, 3, 7, -1, -1, -1);
  dt2.set_datetime_parts(2024, 3, 7, 0, 0, 0);
  // For equality a missing time counts as midnight, although the two print differently.
  EXPECT_TRUE(dt1.equals(dt2));
  EXPECT_TRUE(text_var("abc").equals_cstr("abc"));
  EXPECT_FALSE(text_var("abc").equals_cstr("ab"));
  Var w;
  w.set_wide_cstr(u"abc");
  EXPECT_FALSE(w.equals_cstr("abc"));
  EXPECT_TRUE(w.text_equals(text_var("abc")));
  EXPECT_TRUE(w.text_differs(text_var("abd")));
  EXPECT_TRUE(int_var(12).text_equals(text_var("12")));
}

// The left type chooses the comparison. Integer 3 reads "10" as a number and is less; text "3"
// compares characters and is greater, because '3' comes after '1'. A date on the left parses the
// text, so "3/8/2024" is a later day.
TEST(Var, CompareByOperator) {
  EXPECT_TRUE(int_var(3).compare(kCompareLess, text_var("10")));
  EXPECT_FALSE(text_var("3").compare(kCompareLess, text_var("10")));
  EXPECT_TRUE(text_var("3").compare(kCompareGreater, text_var("10")));
  EXPECT_TRUE(text_var("abc").compare(kCompareEqual, text_var("abc")));
  Var big;
  big.set_uint64(~0ull);
  // The largest unsigned value must not turn into -1 on the way, or it would sort below 1.
  EXPECT_TRUE(big.compare(kCompareGreater, int_var(1)));
  Var minus;
  minus.set_int64(-1);
  EXPECT_TRUE(minus.compare(kCompareLess, int_var(1)));
  Var nan;
  nan.set_double(std::nan(""));
  // Each comparison with NaN is false except "not equal", so no operator may be computed as the
  // negation of its opposite.
  for (int op = kCompareEqual; op <= kCompareGreater; ++op)
    EXPECT_EQ(nan.compare(op, int_var(1)), op == kCompareNotEqual) << op;
  Var half;
  half.set_double(0.5);
  EXPECT_TRUE(half.compare(kCompareLessOrEqual, int_var(1)));
  EXPECT_FALSE(half.compare(0, int_var(1)));
  Var date;
  date.set_date_ymd(2024, 3, 7);
  EXPECT_TRUE(date.compare(kCompareLess, text_var("3/8/2024")));
  EXPECT_TRUE(date.compare(kCompareEqual, text_var("3/7/2024")));

  int64_t a = -1, b = 1;
  EXPECT_TRUE(int64_compare_op(kCompareLess, &a, &b));
  uint64_t ua = ~0ull, ub = 1;
  EXPECT_TRUE(uint64_compare_op(kCompareGreater, &ua, &ub));
  // The operands are the same variable, so a false result can only come from the unknown operator
  // number.
  for (int op : {0, 7, -1}) EXPECT_FALSE(int64_compare_op(op, &a, &a));
  double n = std::nan(""), one = 1;
  EXPECT_TRUE(double_compare_by_op(kCompareNotEqual, &n, &n));
  EXPECT_FALSE(double_compare_by_op(kCompareEqual, &n, &n));
  EXPECT_FALSE(double_compare_by_op(kCompareGreaterOrEqual, &one, &n));
}

// The return value says whether the operation is defined for the two types, not whether the value
// changed. Dividing by zero therefore returns true and leaves the value alone, while a date times
// an integer returns false.
TEST(Var, Arithmetic) {
  Var v = int_var(7);
  EXPECT_TRUE(v.divide(int_var(0)));
  EXPECT_EQ(v.integer, 7);
  EXPECT_TRUE(v.divide(int_var(2)));
  EXPECT_EQ(v.integer, 3);
  Var t = text_var("7");
  // Text is calculated as floating point and written back as text: 7 / 2 gives "3.5", where the
  // integer above gave 3.
  EXPECT_TRUE(t.divide(int_var(2)));
  EXPECT_EQ(bytes_of(t.text), "3.5");
  EXPECT_TRUE(t.divide(int_var(0)));
  EXPECT_EQ(bytes_of(t.text), "3.5");
  Var m = text_var("1.5");
  EXPECT_TRUE(m.multiply(text_var("4")));
  EXPECT_EQ(bytes_of(m.text), "6");
  Var a = text_var("a");
  // Adding to text joins instead of calculating, and the number is appended in its text form.
  EXPECT_TRUE(a.add(int_var(5)));
  EXPECT_EQ(bytes_of(a.text), "a5");
  Var aw = text_var("a");
  Var wide_b;
  wide_b.set_wide_cstr(u"\u4E2D");
  // The result is raised to UTF-16, since the added character has no 8-bit form.
  EXPECT_TRUE(aw.add(wide_b));
  EXPECT_EQ(aw.type, 18u);
  EXPECT_EQ(wide_of(aw.text), u"a\u4E2D");
  Var date;
  date.set_date_ymd(2024, 2, 28);
  // Integers count as days. 2024 is a leap year, so 28 February plus 2 is 1 March, and one day
  // back is the 29th.
  EXPECT_TRUE(date.add(int_var(2)));
  EXPECT_EQ(date.when.month, 3);
  EXPECT_EQ(date.when.day, 1);
  EXPECT_TRUE(date.subtract(int_var(1)));
  EXPECT_EQ(date.when.day, 29);
  Var yes;
  yes.set_bool(true);
  EXPECT_FALSE(date.add(yes));
  EXPECT_FALSE(yes.add(int_var(1)));
  EXPECT_FALSE(yes.subtract(int_var(1)));
  EXPECT_FALSE(date.multiply(int_var(2)));
  Var null;
  EXPECT_FALSE(null.divide(int_var(2)));
  EXPECT_FALSE(null.subtract(int_var(2)));
  // Adding is the one operation tried on null that works: the null takes on the type of what is
  // added.
  EXPECT_TRUE(null.add(text_var("x")));
  EXPECT_EQ(null.type, 12u);
  Var d;
  d.set_double(1.5);
  EXPECT_TRUE(d.add(text_var("2")));
  EXPECT_TRUE(d.multiply(int_var(2)));
  EXPECT_TRUE(d.subtract(int_var(1)));
  // Traced: 1.5 + 2 = 3.5, times 2 = 7, minus 1 = 6.
  EXPECT_DOUBLE_EQ(d.floating, 6.0);
  EXPECT_TRUE(d.divide(int_var(0)));
  EXPECT_DOUBLE_EQ(d.floating, 6.0);
  // Integers wrap instead of overflowing.
  Var lowest;
  lowest.set_int64(INT64_MIN);
  // The true quotient is one above INT64_MAX. The plain C++ division is undefined for this pair,
  // so it needs a path of its own.
  EXPECT_TRUE(lowest.divide(int_var(-1)));
  EXPECT_EQ(lowest.integer, INT64_MIN);
  EXPECT_TRUE(lowest.negate());
  EXPECT_EQ(lowest.integer, INT64_MIN);
  Var top;
  top.set_int64(INT64_MAX);
  EXPECT_TRUE(top.add(int_var(1)));
  EXPECT_EQ(top.integer, INT64_MIN);

  // Negating a boolean is a logical not, while the character below changes its sign.
  EXPECT_TRUE(yes.negate());
  EXPECT_EQ(yes.integer, 0);
  Var c;
  c.set_char(5);
  EXPECT_TRUE(c.negate());
  EXPECT_EQ(c.integer, -5);
  EXPECT_FALSE(text_var("1").negate());
  EXPECT_FALSE(date.negate());

  // Logical operations work on truth values, not bits: 1 xor 2 is 0 because both are true, where a
  // bitwise result would be 3. The result is stored as 0 or 1 in the type of the left operand, so
  // a text becomes "1" and a double 1.0.
  Var l = int_var(5);
  EXPECT_TRUE(l.logical_and(text_var("no")));
  EXPECT_EQ(l.integer, 0);
  EXPECT_TRUE(l.logical_or(int_var(2)));
  EXPECT_EQ(l.integer, 1);
  EXPECT_TRUE(l.logical_xor(int_var(2)));
  EXPECT_EQ(l.integer, 0);
  Var ls = text_var("abc");
  EXPECT_TRUE(ls.logical_or(int_var(0)));
  EXPECT_EQ(bytes_of(ls.text), "1");
  Var lw;
  lw.set_wide_cstr(u"x");
  EXPECT_TRUE(lw.logical_and(int_var(0)));
  EXPECT_EQ(wide_of(lw.text), u"0");
  Var ld;
  ld.set_double(2);
  EXPECT_TRUE(ld.logical_and(int_var(1)));
  EXPECT_DOUBLE_EQ(ld.floating, 1.0);
  EXPECT_FALSE(date.logical_and(int_var(1)));
}

// The tagged binary form: every type's bytes, and reading them back.
TEST(VarBinary, Fixtures) {
  // Each value starts with a tag byte, and numbers follow low byte first: the year 2024 is 0x07E8
  // and is written E8 07. A boolean needs no further byte, as tags 5 and 6 are its two values.
  // Missing time parts are written as FF, so they stay distinct from midnight.
  struct Case {
    std::function<void(Var&)> set;
    // Rows with zero bytes pass an explicit length, since a plain literal would end at the first
    // one. Some literals are split because letters such as "ab" are hex digits and would join the
    // escape before them.
    std::string bytes;
    uint32_t type_back;
  } cases[] = {
      {[](Var&) {}, std::string("\x00", 1), 0},
      {[](Var& v) { v.set_cstr("ab"); },
       std::string("\x01\x02"
                   "ab",
                   4),
       12},
      {[](Var& v) { v.set_cstr(""); }, std::string("\x01\x00", 2), 12},
      {[](Var& v) { v.set_bool(false); }, "\x05", 1},
      {[](Var& v) { v.set_bool(true); }, "\x06", 1},
      {[](Var& v) { v.set_char(-2); }, "\x07\xFE", 2},
      {[](Var& v) { v.set_byte(0xAB); }, "\x08\xAB", 3},
      {[](Var& v) { v.set_small_int(-2); }, "\x09\xFE\xFF", 4},
      {[](Var& v) { v.set_unsigned_small(0x1234); }, "\x0A\x34\x12", 5},
      {[](Var& v) { v.set_int(0x01020304); }, std::string("\x0B\x04\x03\x02\x01", 5), 6},
      {[](Var& v) { v.set_unsigned(0xFFFFFFFE); }, "\x0C\xFE\xFF\xFF\xFF", 7},
      {[](Var& v) { v.set_int64(-2); }, "\x0D\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8},
      {[](Var& v) { v.set_uint64(0x0102030405060708ull); }, "\x0E\x08\x07\x06\x05\x04\x03\x02\x01", 9},
      {[](Var& v) { v.set_float(1.0f); }, std::string("\x0F\x00\x00\x80\x3F", 5), 10},
      {[](Var& v) { v.set_double(1.0); }, std::string("\x10\x00\x00\x00\x00\x00\x00\xF0\x3F", 9), 11},
      {[](Var& v) { v.set_date_ymd(2024, 3, 7); }, "\x11\xE8\x07\x03\x07", 13},
      {[](Var& v) { v.set_time_hms(14, 5, 9); }, "\x12\x0E\x05\x09", 15},
      {[](Var& v) { v.set_datetime_parts(2024, 3, 7, 14, 5, 9); }, "\x13\xE8\x07\x03\x07\x0E\x05\x09", 14},
      {[](Var& v) { v.set_datetime_parts(2024, 3, 7, -1, -1, -1); }, "\x13\xE8\x07\x03\x07\xFF\xFF\xFF", 14},
      {[](Var& v) { v.set_ip_address(0x7F000001); }, std::string("\x14\x01\x00\x00\x7F", 5), 16},
      {[](Var& v) { v.set_ternary(2); }, "\x16\x02", 17},
      {[](Var& v) { v.set_wide_cstr(u"h\u00E9"); }, std::string("\x17\x04h\x00\xE9\x00", 6), 18},
  };
  for (const auto& c : cases) {
    Var v;
    c.set(v);
    uint32_t type = v.type;
    Streng out;
    ASSERT_TRUE(v.write(&out)) << type;
    EXPECT_EQ(bytes_of(out.buffer), c.bytes) << "type " << type;

    Streng in;
    in.buffer.assign(c.bytes.data(), static_cast<int>(c.bytes.size()));
    Var back;
    // The old value makes sure that read() replaces type and content, which matters most for the
    // null row.
    back.set_int(99);
    ASSERT_TRUE(back.read(&in)) << type;
    EXPECT_EQ(back.type, c.type_back) << type;
    // The reader must consume exactly its own bytes, or the next value in a stream would start at
    // the wrong place.
    EXPECT_TRUE(in.at_end());
    // Written again, the value gives the same bytes.
    Streng again;
    ASSERT_TRUE(back.write(&again));
    EXPECT_EQ(bytes_of(again.buffer), c.bytes) << "type " << type;
    if (type != 0) {
      EXPECT_TRUE(back.equals(v)) << type;
    }
  }
}

// The lengths lie around the limits of the one-byte and two-byte length fields: 255 still uses tag
// 1, 256 and 65535 use tag 2, and 65536 needs tag 3 with four bytes.
TEST(VarBinary, LongTextsAndErrors) {
  for (int n : {255, 256, 300, 65535, 65536}) {
    Var v;
    // The temporary string is gone after this statement, so the Var must hold its own copy of the
    // bytes.
    v.set_bytes(std::string(static_cast<size_t>(n), 'x').data(), n);
    Streng out;
    ASSERT_TRUE(v.write(&out));
    int tag = n <= 255 ? 1 : n > 65535 ? 3 : 2;
    int width = tag == 1 ? 1 : tag == 2 ? 2 : 4;
    ASSERT_EQ(out.buffer.length, 1 + width + n);
    EXPECT_EQ(out.buffer.data[0], tag) << n;
    uint32_t length = 0;
    // Copies only the bytes present, low byte first, into a zeroed number, so this check expects a
    // little-endian machine.
    std::memcpy(&length, out.buffer.data + 1, static_cast<size_t>(width));
    EXPECT_EQ(length, static_cast<uint32_t>(n));
    // Writing leaves the position at the end, so it has to go back before the read.
    out.seek(0);
    Var back;
    ASSERT_TRUE(back.read(&out));
    EXPECT_TRUE(back.equals(v));

    // The same length of UTF-16 bytes uses tags 23 to 25.
    Var w;
    std::u16string units(static_cast<size_t>(n / 2), u'\u00E9');
    w.set_wide(units.data(), static_cast<int>(units.size()));
    Streng wout;
    ASSERT_TRUE(w.write(&wout));
    // The odd lengths lose one byte, since n / 2 counts whole characters: 255 gives 127 characters
    // and 254 bytes.
    int wn = n / 2 * 2;
    EXPECT_EQ(wout.buffer.data[0], (wn <= 255 ? 23 : wn > 65535 ? 25 : 24)) << n;
    wout.seek(0);
    Var wback;
    ASSERT_TRUE(wback.read(&wout));
    EXPECT_EQ(wback.type, 18u);
    EXPECT_TRUE(wback.equals(w));
  }
  // A 300-byte text: tag 2, a 16-bit length of 300, the bytes.
  Var t;
  t.set_bytes(std::string(300, 'q').data(), 300);
  Streng s;
  t.write(&s);
  EXPECT_EQ(bytes_of(s.buffer).substr(0, 3), std::string("\x02\x2C\x01", 3));

  // A UTF-16 tag with an odd byte length (no writer makes one) keeps the
  // bytes as an 8-bit text: never a UTF-16 value without its terminator,
  // which the conversions would read past.
  struct Odd {
    std::string bytes;
    std::string text;
  } odd[] = {{"\x17\x01s", "s"},
             {std::string("\x18\x03\x00" "1/2", 6), "1/2"},
             {std::string("\x19\x05\x00\x00\x00" "3/4/5", 10), "3/4/5"}};
  for (const Odd& o : odd) {
    Streng in;
    in.buffer.assign(o.bytes.data(), static_cast<int>(o.bytes.size()));
    Var v;
    ASSERT_TRUE(v.read(&in)) << o.text;
    EXPECT_EQ(v.type, 12u);
    EXPECT_EQ(bytes_of(v.text), o.text);
    // The results do not matter; each call only has to finish on such a text, which looks like the
    // start of a date or number.
    v.to_date();
    v.to_datetime();
    v.to_double();
    EXPECT_EQ(v.to_string().length, static_cast<int>(o.text.size()));
  }

  // The single bytes are tags without a type. The others are cut short: an integer with two of its
  // four bytes, texts whose length field promises more than follows, a date/time that ends after
  // the year, and a two-byte length with one byte. The huge length must fail against the bytes
  // left, not lead to a block of that size.
  struct Bad {
    std::string bytes;
  } bad[] = {{"\x15"},
             {"\x04"},
             {"\x1A"},
             {"\x1B"},
             {"\xFF"},
             {""},
             {"\x0B\x01\x02"},
             {"\x02\xFF\xFF"
              "abc"},
             {std::string("\x03\xFF\xFF\xFF\x7F", 5)},
             {"\x13\xE8\x07"},
             {"\x18\x05"}};
  for (const auto& b : bad) {
    Streng in;
    in.buffer.assign(b.bytes.data(), static_cast<int>(b.bytes.size()));
    Var v;
    v.set_int(5);
    EXPECT_FALSE(v.read(&in)) << b.bytes.size();
    // An unknown tag has to be refused before the old value is touched. For input that breaks off
    // later, only the false result is checked.
    if (b.bytes.size() == 1 && b.bytes[0] != '\0') {
      EXPECT_EQ(v.type, 6u);
      EXPECT_EQ(v.integer, 5);
    }
  }
}

}  // namespace
