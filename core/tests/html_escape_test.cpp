/*
 * Checks escaping and decoding of HTML, XML and menu text, mostly against tables of inputs and
 * expected outputs. A case is loaded into a String, the function under test usually rewrites it in
 * place, and the result is compared as bytes if it is 8-bit or as UTF-16 if it is wide. The entity
 * table is tested by itself and again through a round trip of escaping and decoding. The 8-bit
 * HTML escaper names Windows-1252 bytes directly, while the code-page and wide ones name a
 * character only below 256 and number the others, so the euro sign differs between them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_html_escape.h"
#include "core/tw_string.h"
#include "platform/codepage.h"

namespace {

// The entity table: its size and groups, unique names and values, every code8
// the character's Windows-1252 byte, and every entry found again by name and
// by value.
TEST(HtmlEntities, TableIsTheHtml401Set) {
  int count = 0, latin1 = 0, high1252 = 0, zero = 0;
  std::set<std::string> names;
  std::set<int> values;
  // An entry with a null name ends the table, so count covers the real entries alone.
  for (const HTML_EncodedChar* e = html_entity_table; e->name; ++e, ++count) {
    EXPECT_TRUE(names.insert(e->name).second) << e->name;
    EXPECT_TRUE(values.insert(e->unicode).second) << e->name;
    if (e->unicode >= 160 && e->unicode <= 255) {
      ++latin1;
      EXPECT_EQ(e->code8, e->unicode) << e->name;
    }
    // In this range Windows-1252 has characters whose Unicode values lie elsewhere, such as the
    // euro sign: byte 0x80, character U+20AC.
    if (e->code8 >= 0x80 && e->code8 <= 0x9F) ++high1252;
    if (e->code8 == 0) ++zero;
    if (e->code8 != 0) {
      // The 1252 byte converts to exactly this character.
      char b = static_cast<char>(e->code8);
      char16_t u = 0;
      ASSERT_EQ(MultiByteToWideChar(1252, 0, &b, 1, reinterpret_cast<LPWSTR>(&u), 1), 1);
      EXPECT_EQ(u, e->unicode) << e->name;
    } else {
      // A character without a code8 has no 1252 byte.
      char16_t u = static_cast<char16_t>(e->unicode);
      char out = 0;
      BOOL used = FALSE;
      // used is set when the question mark had to stand in, which shows that the page lacks the
      // character.
      WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWSTR>(&u), 1, &out, 1, "?", &used);
      EXPECT_TRUE(used) << e->name;
    }
    int code = 0;
    EXPECT_TRUE(html_entity_code_of_name(e->name, &code));
    EXPECT_EQ(code, e->unicode) << e->name;
    ASSERT_NE(html_entity_name_of_code(e->unicode), nullptr);
    EXPECT_STREQ(html_entity_name_of_code(e->unicode), e->name);
  }
  EXPECT_EQ(count, 252);
  EXPECT_EQ(latin1, 96);
  EXPECT_EQ(high1252, 25);
  // Apart from the 96 Latin-1 and 25 high entries, four plain ASCII ones (quot, amp, lt, gt) have
  // a code8, which leaves 127 entries at zero.
  EXPECT_EQ(zero, 252 - 96 - 25 - 4);
  for (const char* n : {"quot", "amp", "lt", "gt", "euro", "fnof", "Yuml", "hellip", "trade", "alefsym", "diams"})
    EXPECT_TRUE(names.count(n)) << n;
  EXPECT_FALSE(names.count("apos"));
  int code = 0;
  EXPECT_FALSE(html_entity_code_of_name("apos", &code));
  // A failed lookup does write to code: it becomes 63, the question mark, and doesn't stay 0.
  EXPECT_EQ(code, 63);
  // Names match by exact case, as they must where two entities differ only in case, such as eacute
  // and Eacute.
  EXPECT_FALSE(html_entity_code_of_name("EACUTE", &code));
  EXPECT_EQ(html_entity_name_of_code(39), nullptr);
}

// Every entry written as a reference decodes to its character, and every
// character that may be written by name is escaped by name.
TEST(HtmlEntities, EveryEntryRoundTrips) {
  for (const HTML_EncodedChar* e = html_entity_table; e->name; ++e) {
    String s = String::init_concat("&", e->name, ";");
    // Decoding turns the String into UTF-16, hence the wide length and accessors below.
    html_references_decode(&s, 1252);
    ASSERT_EQ(s.length_wide(), 1) << e->name;
    EXPECT_EQ(s.w_str()[0], e->unicode) << e->name;

    char16_t u = static_cast<char16_t>(e->unicode);
    String w;
    html_escape_wide_into(&w, &u, 1, 0);
    // The wide escaper uses a name only below 256: U+00E9 gives &eacute; but U+20AC gives &#8364;.
    std::string expected =
        e->unicode < 256 ? std::string("&") + e->name + ";" : "&#" + std::to_string(e->unicode) + ";";
    EXPECT_EQ(bytes_of(w), expected) << e->name;

    // The 8-bit escaper works from code8, so here byte 0x80 does become &euro;. Reencoding to the
    // same page must bring back the single byte.
    if (e->code8 != 0) {
      String b = string_of(std::string(1, static_cast<char>(e->code8)));
      html_escape(&b, 0);
      EXPECT_EQ(bytes_of(b), std::string("&") + e->name + ";");
      html_references_reencode(&b, 1252, 1252);
      EXPECT_EQ(bytes_of(b), std::string(1, static_cast<char>(e->code8))) << e->name;
    }
  }
}

// Byte 0x81 has no entity and becomes &#129;, and control bytes other than tab, CR and LF are
// numbered too, unless kHtmlKeepHighBytes leaves both as they are. With kHtmlLineBreaks, \n\r is
// one break but \n\n is two. With kHtmlSentenceSpace, only the first of two or more blanks after a
// period turns into &nbsp;, so a double blank elsewhere stays. Inputs holding a zero byte need the
// explicit length.
TEST(HtmlEscape, EightBitText) {
  struct Case {
    std::string in;
    unsigned flags;
    std::string out;
  } cases[] = {
      {"a<b & \"c\"", 0, "a&lt;b &amp; &quot;c&quot;"},
      {"a<b & \"c\"", kHtmlKeepQuote, "a&lt;b &amp; \"c\""},
      {"it's", 0, "it's"},
      {std::string("\x80\xE9\x81\x01\t", 5), 0, "&euro;&eacute;&#129;&#1;\t"},
      {std::string("\x80\xE9\x81\x01\t", 5), kHtmlKeepHighBytes, std::string("\x80\xE9\x81\x01\t", 5)},
      {"\x9F\x83\x7F\r\n", 0, "&Yuml;&fnof;\x7F\r\n"},
      {std::string("a\0b", 3), 0, "a&#0;b"},
      {"<\xE9\">", kHtmlKeepQuote | kHtmlKeepHighBytes, "&lt;\xE9\"&gt;"},
      {"a\r\nb\rc\n\rd\n\ne", kHtmlLineBreaks, "a<br>\r\nb<br>\r\nc<br>\r\nd<br>\r\n<br>\r\ne"},
      {"End.  Next.   Last. x", kHtmlSentenceSpace, "End.&nbsp; Next.&nbsp;  Last. x"},
      {"a &  b.  c\r\n", kHtmlLineBreaks | kHtmlSentenceSpace, "a &amp;  b.&nbsp; c<br>\r\n"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    String s = string_of(c.in);
    html_escape(&s, c.flags);
    EXPECT_EQ(bytes_of(s), c.out) << c.in << " flags " << c.flags;
    // The old content shows that the function replaces its output and doesn't append to it.
    String out("old");
    html_escape_bytes(&out, c.in.data(), static_cast<int>(c.in.size()), c.flags);
    EXPECT_EQ(bytes_of(out), c.out);
  }
  String out("old");
  // With INT_MAX the text is read up to its terminating zero, whereas an exact length carries zero
  // bytes through as &#0;. A negative length gives empty output.
  html_escape_bytes(&out, "a<b", INT_MAX, 0);
  EXPECT_EQ(bytes_of(out), "a&lt;b");
  html_escape_bytes(&out, "a<b", -1, 0);
  EXPECT_EQ(bytes_of(out), "");
}

// Bytes are first converted to characters, so 0x80 in page 1252 is U+20AC and comes out as a
// number. kHtmlKeepHighBytes has no effect on this route: \xE9 is still named. In page 932 the two
// bytes 82 A0 are one character, U+3042, or 12354.
TEST(HtmlEscape, CodePageText) {
  struct Case {
    std::string in;
    int code_page;
    unsigned flags;
    std::string out;
  } cases[] = {
      {"\x80", 1252, 0, "&#8364;"},
      {"\xE9", 1252, 0, "&eacute;"},
      {"\xE9", 0, 0, "&eacute;"},
      {"a<\"b\"\t\x7F\x01", 1252, 0, "a&lt;&quot;b&quot;\t\x7F&#1;"},
      {"\"", 1252, kHtmlKeepQuote, "\""},
      {"\xE9", 1252, kHtmlKeepHighBytes, "&eacute;"},
      // Multi-byte code pages are read a character at a time.
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 65001, 0, "caf&eacute; &#8364; &#128512;"},
      {"\x82\xA0", 932, 0, "&#12354;"},
      {"\xE9\r\n\xE9", 1252, kHtmlLineBreaks, "&eacute;<br>\r\n&eacute;"},
  };
  for (const auto& c : cases) {
    String s = string_of(c.in);
    html_escape_code_page(&s, c.flags, c.code_page);
    EXPECT_EQ(bytes_of(s), c.out) << c.in << " cp " << c.code_page;
  }
  // Page 1200 means that the String already holds UTF-16.
  String w = wide_string(u"\u00E9<");
  html_escape_code_page(&w, 0, 1200);
  EXPECT_EQ(bytes_of(w), "&eacute;&lt;");
}

// A surrogate pair gives one reference, a lone half its own number: 0xD83D is 55357. The literal
// for that case is split in two because an a directly after \xD83D would be read as another hex
// digit.
TEST(HtmlEscape, WideText) {
  struct Case {
    std::u16string in;
    unsigned flags;
    std::string out;
  } cases[] = {
      {u"\u20AC", 0, "&#8364;"},
      {u"\u00E9", 0, "&eacute;"},
      {u"\U0001F600", 0, "&#128512;"},
      {u"a\"<b>&", 0, "a&quot;&lt;b&gt;&amp;"},
      {u"a\"b", kHtmlKeepQuote, "a\"b"},
      {u"\u0152\u00A0", 0, "&#338;&nbsp;"},
      // A surrogate without its partner never swallows the next unit.
      {std::u16string(u"\xD83D"
                      u"a"),
       0, "&#55357;a"},
      {std::u16string(u"a\xDE00"), 0, "a&#56832;"},
      {u"x\r\ny.  z", kHtmlLineBreaks | kHtmlSentenceSpace, "x<br>\r\ny.&nbsp; z"},
  };
  for (const auto& c : cases) {
    String s = wide_string(c.in);
    html_escape_wide(&s, c.flags);
    EXPECT_EQ(bytes_of(s), c.out);
  }
  String out;
  std::u16string text = u"<\u00E9\U0001F600a";
  // The result counts replaced characters, a surrogate pair as one. Without a predicate the <
  // passes through, leaving two replacements; html_char_is_plain adds the < as a third.
  EXPECT_EQ(html_escape_wide_by_predicate(&out, text.data(), static_cast<int>(text.size()), nullptr), 2);
  EXPECT_EQ(bytes_of(out), "<&eacute;&#128512;a");
  EXPECT_EQ(html_escape_wide_by_predicate(&out, text.data(), INT_MAX, html_char_is_plain), 3);
  EXPECT_EQ(bytes_of(out), "&lt;&eacute;&#128512;a");
}

// The # may be missing, so 65 and x41 parse as numbers. Failure sets code to 63 but still moves
// the position: bogus; stops at 5, and a run of letters is given up after eight.
TEST(HtmlReferences, Parse) {
  struct Case {
    const char* text;  // the text after '&'
    bool ok;
    int code;
    // Index where parsing stops; a closing semicolon is not consumed, so lt; ends at 2.
    int end;
  } cases[] = {
      {"lt;", true, 60, 2},           {"#65;", true, 65, 3},    {"#x42;", true, 0x42, 4},
      {"#X4a", true, 0x4A, 4},        {"65", true, 65, 2},      {"x41", true, 0x41, 3},
      {"eacute;", true, 233, 6},      {"bogus;", false, 63, 5}, {";", false, 63, 0},
      {"#;", false, 63, 1},           {"#xg", false, 63, 3},    {"abcdefghij", false, 63, 8},
      {"#99999999999", true, -1, 12},
  };
  for (const auto& c : cases) {
    String s(c.text);
    int position = 0, code = 0;
    EXPECT_EQ(html_reference_parse(&s, &position, &code), c.ok) << c.text;
    // A case code of -1 stands for a number too large for a character: the parser must then report
    // something above 0x10FFFF, so that it can't pass for a real one.
    if (c.code >= 0)
      EXPECT_EQ(code, c.code) << c.text;
    else
      EXPECT_GE(code, 0x110000) << c.text;
    EXPECT_EQ(position, c.end) << c.text;
    String w;
    w.assign_widened_cstr(c.text);
    position = 0;
    EXPECT_EQ(html_reference_parse_wide(&w, &position, &code), c.ok) << c.text;
    EXPECT_EQ(position, c.end) << c.text;
  }
}

// Text outside references is converted with the code page. An unknown name stays as written, a
// missing semicolon at the end is accepted, and a number beyond Unicode becomes U+FFFD.
TEST(HtmlReferences, Decode) {
  struct Case {
    std::string in;
    int code_page;
    std::u16string out;
  } cases[] = {
      {"&lt;&#65;&#x42;&eacute;&bogus;&amp", 1252, u"<AB\u00E9&bogus;&"},
      {"&65;", 1252, u"A"},
      {"&#128512;", 1252, u"\U0001F600"},
      {"a & b &", 1252, u"a & b &"},
      {"\xE9&euro;\x80", 1252, u"\u00E9\u20AC\u20AC"},
      {"\xC3\xA9&amp;\xE2\x82\xAC", 65001, u"\u00E9&\u20AC"},
      {"&#99999999;x", 1252, u"\uFFFDx"},
      {"", 1252, u""},
  };
  for (const auto& c : cases) {
    String s = string_of(c.in);
    html_references_decode(&s, c.code_page);
    EXPECT_EQ(wide_of(s), c.out) << c.in;
  }
  String w = wide_string(u"a&amp;&#233;b");
  html_references_decode(&w, 1200);
  EXPECT_EQ(wide_of(w), u"a&\u00E9b");
  String out;
  html_references_decode_to_wide(&out, "&gt;x", INT_MAX, 1252);
  EXPECT_EQ(wide_of(out), u">x");
}

// A character missing from the output page becomes a question mark, and references to zero vanish.
// Pages 28591 and 20127 still give \x80 for the euro sign, just as 1252 does.
TEST(HtmlReferences, Reencode) {
  struct Case {
    std::string in;
    int in_page, out_page;
    std::string out;
  } cases[] = {
      {"&eacute;&euro;&#x4E2D;", 1252, 1252, "\xE9\x80?"},
      {"&eacute;&euro;", 28591, 28591, "\xE9\x80"},
      {"&eacute;&euro;", 20127, 20127, "\xE9\x80"},
      {"&eacute;\xE9", 1252, 65001, "\xC3\xA9\xC3\xA9"},
      {"a&#0;b&#x0;c", 1252, 1252, "abc"},
      {"&#0;", 1252, 1252, ""},
      {"&lt;p&gt;", 65001, 65001, "<p>"},
  };
  for (const auto& c : cases) {
    String s = string_of(c.in);
    html_references_reencode(&s, c.in_page, c.out_page);
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
  }
  String s("&eacute;");
  html_references_reencode(&s, 1252, 1200);
  EXPECT_EQ(wide_of(s), u"\u00E9");
  String via("&amp;&quot;");
  html_entities_decode(via, 1252, 1252);
  EXPECT_EQ(bytes_of(via), "&\"");
}

// Only the five XML names are used; the rest are numbers, tab included, even with
// kHtmlKeepHighBytes. Code page -1 numbers the byte itself, so \x80 gives 128, where page 1252
// gives 8364.
TEST(XmlEscape, EscapeAndUnescape) {
  struct Case {
    std::string in;
    unsigned flags;
    int code_page;  // 99: xml_escape with the flags
    std::string out;
  } cases[] = {
      {"<a & 'b'>\"", kHtmlKeepHighBytes, 99, "&lt;a &amp; &apos;b&apos;&gt;&quot;"},
      {"\t\x01\r\n\x7F\x80", kHtmlKeepHighBytes, 99, "&#9;&#1;\r\n\x7F\x80"},
      {"\x80", 0, 1252, "&#8364;"},
      {"\x80", 0, -1, "&#128;"},
      {"\x80\t", 0, 99, "&#128;&#9;"},
      {"\xE9", 0, 0, "&#233;"},
      {"\xC3\xA9!", 0, 65001, "&#233;!"},
      {"a'b\x7F", 0, -1, "a&apos;b\x7F"},
  };
  for (const auto& c : cases) {
    String s = string_of(c.in);
    EXPECT_TRUE(c.code_page == 99 ? xml_escape(&s, c.flags) : xml_escape_code_page(&s, c.code_page));
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
  }
  // Unescaping is 8-bit and needs the semicolon after a name. Only a small x starts a hex number:
  // &#X41; yields a zero byte and leaves X41; behind. Values are cut to 16 bits, so 65601
  // (0x10041) gives 0x41, the letter A, while 300 doesn't fit a byte and gives a question mark.
  struct Back {
    std::string in, out;
  } back[] = {
      {"&#x41;&#66;&lt;&bogus;&#300;", "AB<&bogus;?"},
      {"a & b", "a & b"},
      {"&quot;&amp;&gt;&apos;&amp", "\"&>'&amp"},
      {"&#X41;", std::string("\0X41;", 5)},
      {"&#;x", std::string("\0x", 2)},
      {"&#-1;&#+65;&#65601;", "?AA"},
      {"&#xz", std::string("\0z", 2)},
      {"&&lt;", "&<"},
  };
  for (const auto& b : back) {
    String s = string_of(b.in);
    EXPECT_TRUE(xml_unescape(&s));
    EXPECT_EQ(bytes_of(s), b.out) << b.in;
  }
}

// An existing pair isn't taken as already escaped: && becomes &&&&. The result counts the
// ampersands found, four here.
TEST(MenuText, AmpersandsDoubled) {
  String s = wide_string(u"Save & Close && x&");
  EXPECT_EQ(menu_text_escape_ampersands(&s), 4);
  EXPECT_EQ(wide_of(s), u"Save && Close &&&& x&&");
  String plain = wide_string(u"Open");
  EXPECT_EQ(menu_text_escape_ampersands(&plain), 0);
  EXPECT_EQ(wide_of(plain), u"Open");
}

}  // namespace
