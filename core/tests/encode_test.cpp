/*
 * Checks how a String moves between byte encodings: byte order marks, 8-bit and 16-bit text,
 * swapped byte pairs and hex digits. Contents with zero bytes come from counted std::strings,
 * because a C string would end at the first zero. The conversions work in place, so an assertion
 * often depends on the state the previous call left.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_encode.h"
#include "core/tw_string.h"

namespace {

TEST(Encodings, DetectAndStripByteOrderMarks) {
  // The code is 2 for FF FE, 3 for FE FF, 4 for EF BB BF and 1 without a complete mark. FF FE 00
  // 00 also gives 2 and keeps its two zero bytes. One literal is split before "a" because the hex
  // escape would otherwise take that letter as another digit.
  struct Case {
    std::string content;
    int code;
    std::string stripped;
  } cases[] = {
      {std::string("\xFF\xFE\x41\x00", 4), 2, std::string("\x41\x00", 2)},
      {std::string("\xFE\xFF\x00\x41", 4), 3, std::string("\x00\x41", 2)},
      {"\xEF\xBB\xBF"
       "a",
       4, "a"},
      {std::string("\xFF\xFE\x00\x00", 4), 2, std::string("\x00\x00", 2)},
      {"\xFE", 1, "\xFE"},
      {"\xEF\xBB", 1, "\xEF\xBB"},
      {"", 1, ""},
      {"plain", 1, "plain"},
  };
  for (const Case& k : cases) {
    String s = string_of(k.content);
    EXPECT_EQ(s.detect_encoding(), k.code);
    EXPECT_EQ(s.strip_bom(), k.code);
    EXPECT_EQ(bytes_of(s), k.stripped);
    EXPECT_EQ(s.check_integrity(), 0);
  }
}

TEST(Encodings, WidenNarrowAndSwap) {
  String s("abc");
  EXPECT_NE(s.widen_bytes(), nullptr);
  EXPECT_EQ(bytes_of(s), std::string("a\0b\0c\0", 6));
  s.narrow_bytes();
  EXPECT_EQ(bytes_of(s), "abc");
  EXPECT_EQ(s.capacity, 5);
  String empty;
  EXPECT_EQ(empty.widen_bytes(), nullptr);
  EXPECT_EQ(empty.length, 0);

  // Five bytes are two whole pairs and a lone low byte. The copying form drops the lone byte, the
  // in-place form keeps it as a third character.
  String odd = string_of(std::string("a\0b\0c", 5));
  EXPECT_EQ(bytes_of(odd.narrow_bytes_copy()), "ab");
  odd.narrow_bytes();
  EXPECT_EQ(bytes_of(odd), "abc");

  String high = string_of(std::string("\xE9\x00\xFF", 3));
  high.widen_bytes();
  EXPECT_EQ(std::u16string(high.w_str()), u"\u00e9\u0000\u00ff");

  EXPECT_TRUE(string_of(std::string("A\0\xE9\0", 4)).high_bytes_zero());
  EXPECT_FALSE(string_of(std::string("A\0\0\x04", 4)).high_bytes_zero());
  EXPECT_TRUE(String().high_bytes_zero());

  String pairs = string_of(std::string("\0A\0B", 4));
  pairs.swap_byte_pairs();
  EXPECT_EQ(bytes_of(pairs), std::string("A\0B\0", 4));
  // The last byte of an odd length has no partner and stays where it is.
  String three = string_of("\x01\x02\x03");
  three.swap_byte_pairs();
  EXPECT_EQ(bytes_of(three), "\x02\x01\x03");

  EXPECT_EQ(uint16_byte_swap(0x1234), 0x3412);
  EXPECT_EQ(uint32_byte_swap(0x11223344u), 0x44332211u);
  uint16_t v16 = 0xABCD;
  uint16_swap_in_place(&v16);
  EXPECT_EQ(v16, 0xCDAB);
}

TEST(Encodings, WideningAndNarrowingAssignments) {
  String s("junk");
  s.assign_widened("hi", INT_MAX);
  EXPECT_EQ(std::u16string(s.w_str()), u"hi");
  EXPECT_EQ(s.capacity, 6);
  s.assign_widened_cstr(nullptr);
  EXPECT_EQ(s.data, nullptr);
  s.assign_widened("xyz", 0);
  EXPECT_EQ(s.data, nullptr);

  // A source inside the String itself.
  String self("abcdef");
  // The source lies in the buffer being replaced, so its characters must be read before that
  // buffer is overwritten or released.
  self.assign_widened(self.data + 2, 3);
  EXPECT_EQ(std::u16string(self.w_str()), u"cde");
  self.assign_narrowed(self.wdata() + 1, INT_MAX);
  EXPECT_EQ(bytes_of(self), "de");
  EXPECT_EQ(self.capacity, 4);

  String n;
  // Narrowing keeps the low byte of a unit: 0x4E41 becomes 0x41, which is "A".
  n.assign_narrowed(u"\u4e41Z", 2);
  EXPECT_EQ(bytes_of(n), "AZ");
  n.assign_narrowed(u"x", -1);
  EXPECT_EQ(n.data, nullptr);
  String w;
  w.assign_wide(u"ok");
  n.assign_narrowed_string(w);
  EXPECT_EQ(bytes_of(n), "ok");
}

TEST(Encodings, SwappedAssignments) {
  const char16_t big_endian[] = {0x4100, 0x4200, 0};  // "AB" stored big-endian
  String s("old");
  EXPECT_TRUE(s.assign_swapped_wide(big_endian, INT_MAX));
  EXPECT_EQ(std::u16string(s.w_str()), u"AB");
  EXPECT_TRUE(s.assign_swapped_wide(big_endian, 0));
  EXPECT_EQ(s.data, nullptr);

  // The String's own data, cut to n characters.
  String own;
  own.assign_wide(u"\u4100\u4200\u4300");
  EXPECT_TRUE(own.assign_swapped_wide(own.wdata(), 2));
  EXPECT_EQ(std::u16string(own.w_str()), u"AB");
  // A range elsewhere in the own content.
  String inner;
  inner.assign_wide(u"\u4100\u4200\u4300");
  EXPECT_TRUE(inner.assign_swapped_wide(inner.wdata() + 1, INT_MAX));
  EXPECT_EQ(std::u16string(inner.w_str()), u"BC");
  EXPECT_EQ(inner.check_integrity(), 0);
}

TEST(Encodings, HexEncodeAndDecode) {
  struct EncodeCase {
    std::string content;
    const char* separator;
    const char* want;
  } encodes[] = {
      {"\x0A\xFF", ":", "0A:FF"}, {"\x0A\xFF", nullptr, "0AFF"}, {"", ":", ""},
      {"ab", " ", "61 62"},       {"\x01", ", ", "01"},          {"abc", "--", "61--62--63"},
  };
  for (const EncodeCase& k : encodes) {
    String s = string_of(k.content);
    s.hex_encode(k.separator);
    EXPECT_EQ(bytes_of(s), k.want);
    if (s.length) {
      EXPECT_EQ(s.capacity, s.length + 2);
    }
  }

  // A result of zero or more is the number of bytes decoded, -1 means an odd number of digits and
  // -2 a character that is no hex digit; both failures keep the content. With the set ":-",
  // "6:1-62" is read as 6162 and gives "ab". Without a set, the five characters of "0a ff" give
  // -1, although the space is no digit either.
  struct DecodeCase {
    const char* content;
    const char* set;
    int result;
    std::string after;
  } decodes[] = {
      {"0a ff", " ", 2, "\x0A\xFF"},
      {"abc", nullptr, -1, "abc"},
      {"zz", nullptr, -2, "zz"},
      {"61 62", " ", 2, "ab"},
      {"", " ", 0, ""},
      {"6:1-62", ":-", 2, "ab"},
      {"0a ff", nullptr, -1, "0a ff"},
      {"G0", " ", -2, "G0"},
  };
  for (const DecodeCase& k : decodes) {
    String s(k.content);
    EXPECT_EQ(s.hex_decode(k.set), k.result) << k.content;
    EXPECT_EQ(bytes_of(s), k.after) << k.content;
    EXPECT_EQ(s.check_integrity(), 0);
  }
}

}  // namespace
