/*
 * Checks the code page, charset and Unicode block lookups, the reversal of UTF-16 text, and the
 * letter case tools that work on bytes of a given code page. Most tests walk a table of inputs and
 * expected answers and call the library directly, so no state passes from one test to another. The
 * case tools edit their buffer in place and return how many characters changed, and the tests
 * compare both the count and the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_string.h"
#include "platform/locale.h"
#include "system/tw_codepage.h"

namespace {

TEST(CodePageFacts, NamesAndTables) {
  EXPECT_EQ(bytes_of(code_page_display_name_get(1252)), "1252 (CP1252)");
  EXPECT_EQ(wide_of(code_page_display_name_get_w(1200)), u"Unicode LE");
  EXPECT_EQ(wide_of(code_page_display_name_get_w(1201)), u"Unicode BE");

  // Indexes run from 0 to 140; one step outside on either side gives null instead of an entry.
  EXPECT_EQ(code_page_table_at(0)->code_page, 37);
  EXPECT_STREQ(code_page_table_at(140)->name, "UTF-8");
  EXPECT_EQ(code_page_table_at(141), nullptr);
  EXPECT_EQ(code_page_table_at(-1), nullptr);
  // Strictly ascending numbers also rule out a code page listed twice. The loop starts at 1 so
  // that each entry has one before it to compare with.
  for (int i = 1; i < kCodePageTableSize; ++i)
    EXPECT_LT(code_page_table_at(i - 1)->code_page, code_page_table_at(i)->code_page);
  EXPECT_STREQ(code_page_name_get(10002), "x-mac-chinesetrad");
  EXPECT_STREQ(code_page_name_get(1201), "unicodeFFFE");
  EXPECT_EQ(code_page_name_get(1), nullptr);
  EXPECT_STREQ(ansi_code_page_name_get(), "windows-1252");
  EXPECT_TRUE(code_page_is_valid(1252));
  EXPECT_TRUE(code_page_is_valid(932));
  EXPECT_FALSE(code_page_is_valid(29001));  // not available here
  EXPECT_FALSE(code_page_is_valid(-1));

  // Holds the position between calls. charset_table_first sets it anew, so the same variable
  // serves the later walks, and a null record ends a walk.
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

  // A charset without a code page gives -1, as 99 does, and -1 itself is answered the same way.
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
  // Each block starts after the last character of the one before, so blocks are in order and
  // cannot overlap; gaps between them are allowed.
  for (int i = 1; i < kUnicodeBlockCount; ++i) EXPECT_GT(unicode_block_at(i)->first, unicode_block_at(i - 1)->last);
}

TEST(WideText, SequencesAndReverse) {
  // Lengths count UTF-16 units: a surrogate pair is 2, a high surrogate without its partner is 1
  // and does not swallow the x, and e with two combining marks is 3.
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
  // Reversal moves whole sequences, so an accent stays behind its own letter: x, e+accent, y
  // becomes y, e+accent, x. The case with a null inside is built with an explicit length, as the
  // literal alone would end at the null.
  for (const Case& k : cases) {
    String s = wide_string(k.text);
    EXPECT_EQ(wide_string_reverse(s), 0);
    EXPECT_EQ(wide_of(s), k.want);
  }
}

}  // namespace

namespace {

TEST(CaseInCodePage, CharactersAndTexts) {
  EXPECT_TRUE(char_is_alpha_cp('\xE9', 1252));
  EXPECT_TRUE(char_is_lower_cp('\xE9', 1252));
  EXPECT_TRUE(char_is_upper_cp('\x8A', 1252));  // S with caron
  // One past the micro sign is B6, the pilcrow sign, which is no letter.
  EXPECT_FALSE(char_is_alpha_cp('\xB5' + 1, 1252));
  EXPECT_EQ(char_to_upper_cp('\xE9', 1252), '\xC9');
  EXPECT_EQ(char_to_upper_cp('\x82', 437), '\x90');  // e acute in the OEM page
  EXPECT_EQ(char_to_lower_cp('\x8A', 1252), '\x9A');
  EXPECT_EQ(char_to_upper_cp('\xDF', 1252), '\xDF');  // sharp s has no single upper case
  EXPECT_EQ(char_to_upper_cp('\xFF', 1252), '\x9F');  // y diaeresis comes back through U+0178
  EXPECT_EQ(char_to_upper_cp('\xB5', 1252), '\xB5');  // micro: U+039C is not in 1252

  // The counts cover changed characters, not letters seen: "hello. WORLD" gives 5, for the h and
  // the four letters of ORLD, as the W already fits. An apostrophe does not start a new word in
  // title case, but a hyphen does.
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
    // The tools write into their buffer, so each case works on a copy of its literal.
    std::string buf = k.text;
    EXPECT_EQ(k.edit(buf.data(), static_cast<int>(buf.size()), 1252), k.changed) << k.text;
    EXPECT_EQ(buf, k.want) << k.text;
  }
  // With INT_MAX as the length, the terminating null is what stops the edit, after 5 characters.
  char zero_terminated[] = "shout";
  EXPECT_EQ(text_to_upper_cp(zero_terminated, INT_MAX, 1252), 5);
  EXPECT_STREQ(zero_terminated, "SHOUT");

  String s("abc");
  EXPECT_EQ(string_to_upper_cp(s, 1252), 3);
  EXPECT_EQ(bytes_of(s), "ABC");
  String empty;
  EXPECT_EQ(string_to_upper_cp(empty, 1252), 0);
  String t("a tale");
  EXPECT_EQ(string_title_case_cp(t, -1), 2);
  EXPECT_EQ(bytes_of(t), "A Tale");
  // Already in sentence case, so nothing changes and the count is 0.
  String u("X. Y");
  EXPECT_EQ(string_sentence_case_cp(u, 1252), 0);
  // Toggling turns AbC into aBc, 3 changes, which leaves just the B for the lower case call to
  // change.
  String v("AbC");
  EXPECT_EQ(string_toggle_case_cp(v, 1252), 3);
  EXPECT_EQ(string_to_lower_cp(v, 1252), 1);
  EXPECT_EQ(bytes_of(v), "abc");
}

}  // namespace

namespace {

TEST(CodePageFacts, LocaleAnsiCodePage) {
  EXPECT_EQ(locale_ansi_code_page_get(LOCALE_USER_DEFAULT), 1252);
  EXPECT_EQ(locale_ansi_code_page_get(0x0409), 1252);
}

// Which code pages the case tools may work on a byte at a time: one byte a
// character, and no escape sequence that makes ASCII bytes parts of other
// characters.
TEST(CodePageFacts, SingleByteCodePages) {
  // Multibyte pages and the UTF-16 and UTF-32 pages must be refused, and so must 29001, which
  // code_page_is_valid also turns down.
  struct Page {
    int code_page;
    bool single;
  } pages[] = {
      {1252, true},   {1250, true},   {1251, true},  {28592, true},  {-1, true},     {kCodePageOem, true},
      {932, false},   {936, false},   {949, false},  {54936, false}, {65001, false}, {65000, false},
      {50220, false}, {52936, false}, {1200, false}, {1201, false},  {12000, false}, {29001, false},
  };
  for (const Page& p : pages) EXPECT_EQ(code_page_is_single_byte(p.code_page), p.single) << p.code_page;
}

}  // namespace
