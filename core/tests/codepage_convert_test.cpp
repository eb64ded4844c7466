/*
 * Checks conversion between byte text in a code page and UTF-16, in both directions, for whole
 * texts and single characters. The tables cover single-byte, double-byte, UTF-7, UTF-8 and UTF-16
 * pages, and the pseudo numbers that stand for a system default. Further tests cover byte order
 * marks, which decide the encoding ahead of the code page passed in, and calls where source and
 * result are the same String.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_codepage_convert.h"

namespace {

TEST(Conversions, MultibyteToWide) {
  struct Case {
    std::string text;
    int code_page;
    bool ok;
    std::u16string want;
  } cases[] = {
      {"", 1252, true, u""},
      {"a\x80", -1, true, u"a\u20ac"},
      {"a\x80", 0, true, u"a\u20ac"},
      {"\x82", 1, true, u"\u00e9"},      // OEM
      {"\x8E", 2, true, u"\u00e9"},      // Macintosh
      {"\x93", 20127, true, u"\u201c"},  // US-ASCII read as 1252
      {std::string("\x00\x41", 2), 1201, true, u"A"},
      {std::string("\x41\x00\x42\x00", 4), 1200, true, u"AB"},
      {std::string("\x41\x00\x42", 3), 1200, true, u"A"},  // a lone last byte is dropped
      {std::string("\x00\x41\x00", 3), 1201, true, u"A"},
      {"\xC3\xA9\xF0\x9F\x98\x80", 65001, true, u"\u00e9\U0001F600"},  // retried without flags
      {"\x82\xA0", 932, true, u"\u3042"},
      {"+AOk-", 65000, true, u"\u00e9"},
      {"abc", 29001, false, u""},  // not available here
  };
  for (const Case& k : cases) {
    // The output starts with old text, so the comparisons show that it is replaced in every case,
    // failure included.
    String out("stale");
    EXPECT_EQ(multibyte_to_wide(k.text.data(), static_cast<int>(k.text.size()), &out, k.code_page), k.ok)
        << k.code_page;
    EXPECT_EQ(wide_of(out), k.want) << k.code_page;
    if (!k.ok) {
      // A failed conversion leaves no buffer at all, not merely an empty text.
      EXPECT_EQ(out.data, nullptr);
    }
  }
  String measured;
  // INT_MAX asks for the length to be measured up to the terminator, which does not become part of
  // the result.
  EXPECT_TRUE(multibyte_to_wide("zero-terminated", INT_MAX, &measured, 1252));
  EXPECT_EQ(wide_of(measured), u"zero-terminated");

  // In place, and from a String into itself.
  String s("caf\xE9");
  EXPECT_TRUE(string_widen(s, 1252));
  EXPECT_EQ(wide_of(s), u"caf\u00e9");
  String t("\xE4\xB8\x80");
  // Source and result are one String, so its old bytes must stay readable until the conversion is
  // done.
  EXPECT_TRUE(string_to_wide(t, &t, 65001));
  EXPECT_EQ(wide_of(t), u"\u4e00");
  String empty, out("x");
  EXPECT_TRUE(string_to_wide(empty, &out, 1252));
  // Empty input succeeds and still drops the old text of the output.
  EXPECT_EQ(out.data, nullptr);
}

TEST(Conversions, ByteOrderMarksOnInput) {
  struct Case {
    std::string text;
    int code_page;
    std::u16string want;
  } cases[] = {
      {"\xEF\xBB\xBF\xC3\xA9", 1252, u"\u00e9"},  // UTF-8 whatever the code page
      {std::string("\xFF\xFE\x41\x00", 4), 1252, u"A"},
      {std::string("\xFE\xFF\x00\x41", 4), 65001, u"A"},
      {"\xC3\xA9", 1252, u"\u00c3\u00a9"},
      {"\xFF\xFE", 1252, u""},
  };
  // The mark itself never reaches the result, and a mark alone gives empty text. Without one, C3
  // A9 is read in code page 1252 as two characters.
  for (const Case& k : cases) {
    String out;
    EXPECT_TRUE(bom_text_to_wide(k.text.data(), static_cast<int>(k.text.size()), &out, k.code_page));
    EXPECT_EQ(wide_of(out), k.want);
    String in = string_of(k.text);
    // The same input again with the String as its own output, so the mark is read before the
    // contents are replaced.
    EXPECT_TRUE(bom_string_to_wide(in, &in, k.code_page));
    EXPECT_EQ(wide_of(in), k.want);
  }
}

TEST(Conversions, WideToMultibyte) {
  struct Case {
    std::u16string text;
    int code_page;
    const char* default_char;
    unsigned flags;
    bool ok;
    std::string want;
  } cases[] = {
      {u"", 1252, nullptr, 0, true, ""},
      {u"a\u20ac\u00e9", -1, nullptr, 0, true, "a\x80\xE9"},
      {u"x\u4e00", 1252, "?", 0, true, "x?"},
      {u"x\u4e00", 1252, "#", 1, true, "x#"},
      {u"\u00e9\U0001F600", 65001, "?", 0, true, "\xC3\xA9\xF0\x9F\x98\x80"},  // no default for UTF-8
      {u"\u00e9", 65000, "?", 1, true, "+AOk-"},
      {u"AB", 1200, nullptr, 0, true, std::string("A\0B\0", 4)},
      {u"AB", 1201, nullptr, 0, true, std::string("\0A\0B", 4)},
      {u"\u00e9", 1, nullptr, 0, true, "\x82"},
      {u"\u3042", 932, nullptr, 0, true, "\x82\xA0"},
      {u"\u3042", 50220, nullptr, 0, true, "\x1B$B$\"\x1B(B"},  // retried without flags
      {u"a", 29001, nullptr, 0, false, ""},
  };
  // A character the page lacks becomes the default character: U+4E00 gives "?" or "#" in 1252. For
  // UTF-8 and UTF-7 a default may be passed but has no effect, since they can hold every
  // character.
  for (const Case& k : cases) {
    String out("stale");
    EXPECT_EQ(
        wide_to_multibyte(k.text.c_str(), static_cast<int>(k.text.size()), &out, k.code_page, k.default_char, k.flags),
        k.ok)
        << k.code_page;
    // For the page that is not available this also shows that the old contents are gone.
    EXPECT_EQ(bytes_of(out), k.want) << k.code_page;
  }
  String measured;
  EXPECT_TRUE(wide_to_multibyte(u"abc", INT_MAX, &measured, 1252, nullptr, 0));
  EXPECT_EQ(bytes_of(measured), "abc");

  String s = wide_string(u"na\u00efve");
  EXPECT_TRUE(string_narrow(s, 1252, "?", 0));
  EXPECT_EQ(bytes_of(s), "na\xEFve");
  String w = wide_string(u"\u4e00");
  String out;
  EXPECT_TRUE(wide_string_to_multibyte(w, &out, 65001, nullptr, 0));
  EXPECT_EQ(bytes_of(out), "\xE4\xB8\x80");
}

TEST(Conversions, AnyTextAndUtf8ToCodePage) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {std::string("\xFF\xFE\xE9\x00\x00\x4E", 6), "\xE9?"},
      {std::string("\xFE\xFF\x00\xE9", 4), "\xE9"},
      {"\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
      {"no mark \xC3\xA9", "no mark \xC3\xA9"},
  };
  // Text with a mark is converted to the code page, and what does not fit there becomes "?". Text
  // without a mark is copied as it is, even if its bytes would read as UTF-8.
  for (const Case& k : cases) {
    String in = string_of(k.text), out;
    EXPECT_TRUE(any_text_to_code_page(in, &out, 1252, "?", 0));
    EXPECT_EQ(bytes_of(out), k.want);
    EXPECT_TRUE(any_text_to_code_page(in, &in, 1252, "?", 0));
    EXPECT_EQ(bytes_of(in), k.want);
  }
  String s("gr\xC3\xBC\xC3\x9F \xE4\xB8\x80");
  // This call takes its input as UTF-8 without needing a mark: C3 BC becomes FC, C3 9F becomes DF,
  // and U+4E00, which 1252 lacks, becomes the given "_".
  EXPECT_TRUE(utf8_string_to_code_page(s, 1252, "_"));
  EXPECT_EQ(bytes_of(s), "gr\xFC\xDF _");
}

TEST(Conversions, SingleCharacters) {
  struct Case {
    char byte;
    int code_page;
    bool ok;
    char16_t want;
  } cases[] = {
      {'A', 932, true, u'A'},         {'\x80', 1252, true, u'\u20ac'}, {'\x80', -1, true, u'\u20ac'},
      {'\x82', 437, true, u'\u00e9'}, {'\x82', 932, false, u'?'},  // a lead byte alone
      {'\xE9', 65001, false, u'?'},   {'\xE9', 29001, false, u'?'},
  };
  for (const Case& k : cases) {
    // Cleared first, so the "?" expected after a failure must have been written by the call.
    char16_t out = 0;
    EXPECT_EQ(char_to_wide_cp(k.byte, &out, k.code_page), k.ok) << k.code_page;
    EXPECT_EQ(out, k.want) << k.code_page;
    out = 0;
    // Both functions must agree on success; the character itself is compared only for the first.
    EXPECT_EQ(char_to_wide(k.byte, &out, k.code_page), k.ok);
  }
  struct Back {
    char16_t c;
    int code_page;
    bool ok;
    char want;
  } backs[] = {
      {u'z', 932, true, 'z'},         {u'\u20ac', 1252, true, '\x80'}, {u'\u4e00', 1252, false, '?'},
      {u'\u00e9', 65001, false, '?'}, {u'\u00e9', 437, true, '\x82'},  {u'\u3042', 932, false, '?'},
  };
  // The result has room for one byte, so a character that needs two fails with '?': U+00E9 in
  // UTF-8 and U+3042 in 932 both do, although their pages contain them.
  for (const Back& k : backs) {
    char out = 0;
    EXPECT_EQ(wchar_to_char(k.c, &out, k.code_page), k.ok) << k.code_page;
    EXPECT_EQ(out, k.want) << k.code_page;
  }
}

TEST(Conversions, PseudoCodePagesResolve) {
  struct Case {
    int in;
    int out;
  } cases[] = {
      {kCodePageAnsi, 1252}, {-1, 1252}, {kCodePageOem, 437}, {kCodePageMacintosh, 10000}, {kCodePageThreadAnsi, 1252},
      {65001, 65001},        {4, 4},
  };
  // The first function changes its argument in place and the second returns the result; both must
  // agree. Numbers that are not pseudo pages, such as 65001 and 4, pass through unchanged.
  for (const Case& k : cases) {
    int cp = k.in;
    code_page_resolve(cp);
    EXPECT_EQ(cp, k.out) << k.in;
    EXPECT_EQ(code_page_resolved(k.in), k.out) << k.in;
  }
}

}  // namespace
