#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tw_core.h"
#include "platform/locale.h"
#include "system/tw_codepage.h"

namespace {

String of(const std::string& b) { return String(b.data(), static_cast<int>(b.size())); }
std::string bytes(const String& s) { return std::string(s.c_str(), s.length); }
std::u16string wide(const String& s) { return std::u16string(s.w_str(), s.length_wide()); }
String wide_string(const std::u16string& w) {
  String s;
  s.assign_bytes(w.data(), static_cast<int>(w.size() * 2));
  return s;
}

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
      {"\x82", 1, true, u"\u00e9"},        // OEM
      {"\x8E", 2, true, u"\u00e9"},        // Macintosh
      {"\x93", 20127, true, u"\u201c"},    // US-ASCII read as 1252
      {std::string("\x00\x41", 2), 1201, true, u"A"},
      {std::string("\x41\x00\x42\x00", 4), 1200, true, u"AB"},
      {"\xC3\xA9\xF0\x9F\x98\x80", 65001, true, u"\u00e9\U0001F600"},  // retried without flags
      {"\x82\xA0", 932, true, u"\u3042"},
      {"+AOk-", 65000, true, u"\u00e9"},
      {"abc", 29001, false, u""},          // not available here
  };
  for (const Case& k : cases) {
    String out("stale");
    EXPECT_EQ(multibyte_to_wide(k.text.data(), static_cast<int>(k.text.size()), &out, k.code_page), k.ok)
        << k.code_page;
    EXPECT_EQ(wide(out), k.want) << k.code_page;
    if (!k.ok) {
      EXPECT_EQ(out.data, nullptr);
    }
  }
  String measured;
  EXPECT_TRUE(multibyte_to_wide("zero-terminated", INT_MAX, &measured, 1252));
  EXPECT_EQ(wide(measured), u"zero-terminated");

  // In place, and from a String into itself.
  String s("caf\xE9");
  EXPECT_TRUE(string_widen(s, 1252));
  EXPECT_EQ(wide(s), u"caf\u00e9");
  String t("\xE4\xB8\x80");
  EXPECT_TRUE(string_to_wide(t, &t, 65001));
  EXPECT_EQ(wide(t), u"\u4e00");
  String empty, out("x");
  EXPECT_TRUE(string_to_wide(empty, &out, 1252));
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
  for (const Case& k : cases) {
    String out;
    EXPECT_TRUE(bom_text_to_wide(k.text.data(), static_cast<int>(k.text.size()), &out, k.code_page));
    EXPECT_EQ(wide(out), k.want);
    String in = of(k.text);
    EXPECT_TRUE(bom_string_to_wide(in, &in, k.code_page));
    EXPECT_EQ(wide(in), k.want);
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
  for (const Case& k : cases) {
    String out("stale");
    EXPECT_EQ(wide_to_multibyte(k.text.c_str(), static_cast<int>(k.text.size()), &out, k.code_page, k.default_char,
                                k.flags),
              k.ok)
        << k.code_page;
    EXPECT_EQ(bytes(out), k.want) << k.code_page;
  }
  String measured;
  EXPECT_TRUE(wide_to_multibyte(u"abc", INT_MAX, &measured, 1252, nullptr, 0));
  EXPECT_EQ(bytes(measured), "abc");

  String s = wide_string(u"na\u00efve");
  EXPECT_TRUE(string_narrow(s, 1252, "?", 0));
  EXPECT_EQ(bytes(s), "na\xEFve");
  String w = wide_string(u"\u4e00");
  String out;
  EXPECT_TRUE(wide_string_to_multibyte(w, &out, 65001, nullptr, 0));
  EXPECT_EQ(bytes(out), "\xE4\xB8\x80");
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
  for (const Case& k : cases) {
    String in = of(k.text), out;
    EXPECT_TRUE(any_text_to_code_page(in, &out, 1252, "?", 0));
    EXPECT_EQ(bytes(out), k.want);
    EXPECT_TRUE(any_text_to_code_page(in, &in, 1252, "?", 0));
    EXPECT_EQ(bytes(in), k.want);
  }
  String s("gr\xC3\xBC\xC3\x9F \xE4\xB8\x80");
  EXPECT_TRUE(utf8_string_to_code_page(s, 1252, "_"));
  EXPECT_EQ(bytes(s), "gr\xFC\xDF _");
}

TEST(Conversions, SingleCharacters) {
  struct Case {
    char byte;
    int code_page;
    bool ok;
    char16_t want;
  } cases[] = {
      {'A', 932, true, u'A'},         {'\x80', 1252, true, u'\u20ac'}, {'\x80', -1, true, u'\u20ac'},
      {'\x82', 437, true, u'\u00e9'}, {'\x82', 932, false, u'?'},       // a lead byte alone
      {'\xE9', 65001, false, u'?'},   {'\xE9', 29001, false, u'?'},
  };
  for (const Case& k : cases) {
    char16_t out = 0;
    EXPECT_EQ(char_to_wide_cp(k.byte, &out, k.code_page), k.ok) << k.code_page;
    EXPECT_EQ(out, k.want) << k.code_page;
    out = 0;
    EXPECT_EQ(char_to_wide(k.byte, &out, k.code_page), k.ok);
  }
  struct Back {
    char16_t c;
    int code_page;
    bool ok;
    char want;
  } backs[] = {
      {u'z', 932, true, 'z'},       {u'\u20ac', 1252, true, '\x80'}, {u'\u4e00', 1252, false, '?'},
      {u'\u00e9', 65001, false, '?'}, {u'\u00e9', 437, true, '\x82'}, {u'\u3042', 932, false, '?'},
  };
  for (const Back& k : backs) {
    char out = 0;
    EXPECT_EQ(wchar_to_char(k.c, &out, k.code_page), k.ok) << k.code_page;
    EXPECT_EQ(out, k.want) << k.code_page;
  }
}

TEST(CodePageFacts, ResolveNamesAndTables) {
  struct Case {
    int in;
    int out;
  } cases[] = {{0, 1252}, {-1, 1252}, {1, 437}, {2, 10000}, {3, 1252}, {65001, 65001}, {4, 4}};
  for (const Case& k : cases) {
    int cp = k.in;
    code_page_resolve(cp);
    EXPECT_EQ(cp, k.out) << k.in;
  }
  EXPECT_EQ(bytes(code_page_display_name_get(1252)), "1252 (CP1252)");
  EXPECT_EQ(wide(code_page_display_name_get_w(1200)), u"Unicode LE");
  EXPECT_EQ(wide(code_page_display_name_get_w(1201)), u"Unicode BE");

  EXPECT_EQ(code_page_table_at(0)->code_page, 37);
  EXPECT_STREQ(code_page_table_at(140)->name, "UTF-8");
  EXPECT_EQ(code_page_table_at(141), nullptr);
  EXPECT_EQ(code_page_table_at(-1), nullptr);
  for (int i = 1; i < kCodePageTableSize; ++i)
    EXPECT_LT(code_page_table_at(i - 1)->code_page, code_page_table_at(i)->code_page);
  EXPECT_STREQ(code_page_name_get(10002), "x-mac-chinesetrad");
  EXPECT_STREQ(code_page_name_get(1201), "unicodeFFFE");
  EXPECT_EQ(code_page_name_get(1), nullptr);
  EXPECT_STREQ(ansi_code_page_name_get(), "windows-1252");

  int cursor;
  int count = 0, fonts = 0;
  const CharsetRecord* last = nullptr;
  for (const CharsetRecord* r = charset_table_first(&cursor); r; r = charset_table_next(&cursor)) {
    ++count;
    fonts += r->kind == 1;
    last = r;
  }
  EXPECT_EQ(count, 83);
  EXPECT_EQ(fonts, 15);
  EXPECT_STREQ(last->name, "X-MAC-TURKISH");
  EXPECT_STREQ(charset_table_first(&cursor)->display_name, "System Default");
  bool mac_chinese = false;
  for (const CharsetRecord* r = charset_table_first(&cursor); r; r = charset_table_next(&cursor))
    if (r->code_page == 10002) mac_chinese = std::strcmp(r->name, "x-mac-chinesetrad") == 0;
  EXPECT_TRUE(mac_chinese);

  struct Charset {
    int charset;
    int code_page;
  } charsets[] = {{255, 437}, {1, 1252}, {77, 10000}, {-1, -1}, {0, 1252}, {128, 932}, {204, 1251}, {99, -1}};
  for (const Charset& k : charsets) EXPECT_EQ(charset_code_page_get(k.charset), k.code_page) << k.charset;
  EXPECT_EQ(code_page_charset_get(10000), 77);
  EXPECT_EQ(code_page_charset_get(1253), 161);
  EXPECT_EQ(code_page_charset_get(65001), -1);

  EXPECT_EQ(unicode_block_at(0)->last, 0x7Fu);
  EXPECT_STREQ(unicode_block_at(147)->name, "Specials");
  EXPECT_EQ(unicode_block_at(148), nullptr);
  for (int i = 1; i < kUnicodeBlockCount; ++i) EXPECT_GT(unicode_block_at(i)->first, unicode_block_at(i - 1)->last);
}

TEST(WideText, SequencesAndReverse) {
  EXPECT_EQ(wchar_sequence_length(u"\U0001F600x"), 2);
  EXPECT_EQ(wchar_sequence_length(u"\xD800x"), 1);
  EXPECT_EQ(wchar_sequence_length(u"e\u0301\u0302x"), 3);
  EXPECT_EQ(wchar_sequence_length(u""), 0);
  struct Case {
    std::u16string text;
    std::u16string want;
  } cases[] = {
      {u"ab\U0001F600", u"\U0001F600ba"},
      {u"xe\u0301y", u"ye\u0301x"},
      {u"a", u"a"},
      {u"", u""},
      {u"abc", u"cba"},
      {std::u16string(u"a\0b", 3), std::u16string(u"b\0a", 3)},
  };
  for (const Case& k : cases) {
    String s = wide_string(k.text);
    EXPECT_EQ(wide_string_reverse(s), 0);
    EXPECT_EQ(wide(s), k.want);
  }
}

}  // namespace

namespace {

TEST(CaseInCodePage, CharactersAndTexts) {
  EXPECT_TRUE(char_is_alpha_cp('\xE9', 1252));
  EXPECT_TRUE(char_is_lower_cp('\xE9', 1252));
  EXPECT_TRUE(char_is_upper_cp('\x8A', 1252));   // S with caron
  EXPECT_FALSE(char_is_alpha_cp('\xB5' + 1, 1252));
  EXPECT_EQ(char_to_upper_cp('\xE9', 1252), '\xC9');
  EXPECT_EQ(char_to_upper_cp('\x82', 437), '\x90');  // e acute in the OEM page
  EXPECT_EQ(char_to_lower_cp('\x8A', 1252), '\x9A');
  EXPECT_EQ(char_to_upper_cp('\xDF', 1252), '\xDF');  // sharp s has no single upper case
  EXPECT_EQ(char_to_upper_cp('\xFF', 1252), '\x9F');  // y diaeresis comes back through U+0178
  EXPECT_EQ(char_to_upper_cp('\xB5', 1252), '\xB5');  // micro: U+039C is not in 1252

  struct Case {
    const char* text;
    int (*edit)(char*, int, int);
    const char* want;
    int changed;
  } cases[] = {
      {"o'neil's DOG", text_title_case_cp, "O'neil's Dog", 3},
      {"hello. WORLD", text_sentence_case_cp, "Hello. World", 5},
      {"one! two?three\nfour\tfive", text_sentence_case_cp, "One! Two?three\nFour\tFive", 4},
      {"abc", text_to_upper_cp, "ABC", 3},
      {"\xE9t\xE9", text_to_upper_cp, "\xC9T\xC9", 3},
      {"MiXeD \xC9", text_toggle_case_cp, "mIxEd \xE9", 6},
      {"ALL low", text_to_lower_cp, "all low", 3},
      {"\xE0 la carte-blanche", text_title_case_cp, "\xC0 La Carte-Blanche", 4},
  };
  for (const Case& k : cases) {
    std::string buf = k.text;
    EXPECT_EQ(k.edit(buf.data(), static_cast<int>(buf.size()), 1252), k.changed) << k.text;
    EXPECT_EQ(buf, k.want) << k.text;
  }
  char zero_terminated[] = "shout";
  EXPECT_EQ(text_to_upper_cp(zero_terminated, INT_MAX, 1252), 5);
  EXPECT_STREQ(zero_terminated, "SHOUT");

  String s("abc");
  EXPECT_EQ(string_to_upper_cp(s, 1252), 3);
  EXPECT_EQ(bytes(s), "ABC");
  String empty;
  EXPECT_EQ(string_to_upper_cp(empty, 1252), 0);
  String t("a tale");
  EXPECT_EQ(string_title_case_cp(t, -1), 2);
  EXPECT_EQ(bytes(t), "A Tale");
  String u("X. Y");
  EXPECT_EQ(string_sentence_case_cp(u, 1252), 0);
  String v("AbC");
  EXPECT_EQ(string_toggle_case_cp(v, 1252), 3);
  EXPECT_EQ(string_to_lower_cp(v, 1252), 1);
  EXPECT_EQ(bytes(v), "abc");
}

}  // namespace

namespace {

TEST(CodePageFacts, LocaleAnsiCodePage) {
  EXPECT_EQ(locale_ansi_code_page_get(LOCALE_USER_DEFAULT), 1252);
  EXPECT_EQ(locale_ansi_code_page_get(0x0409), 1252);
}

}  // namespace
