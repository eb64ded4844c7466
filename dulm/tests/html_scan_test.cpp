/*
 * Checks the path from a raw HTML page to parsed tags and back, along with the detection and
 * conversion of the page's encoding. The scanner cuts a page into text and raw tag pieces, moving
 * a position that the caller keeps between calls. HTMLTag::parse turns the inside of such a piece
 * into a name and attributes, and the writers turn those back into markup. Most tests run a table
 * of inputs against expected strings, using describe and scan_all to flatten the results so that
 * one comparison covers a whole tag or page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "dulm/tw_charset.h"
#include "dulm/tw_html.h"
#include "dulm/tw_html_scan.h"

namespace {

// A readable summary of a parsed tag: name, self-closing mark, then each
// attribute as key=[value] or key (no "=").
std::string describe(const HTMLTag& tag) {
  std::string d = bytes_of(tag.name);
  if (tag.self_closing) d += " (/)";
  for (int i = 0; i < tag.attribute_count(); ++i) {
    const HTMLAttrib2& a = tag.attribute_at(i);
    d += " " + bytes_of(a.key);
    // The brackets keep an empty value apart from no value at all: c='' shows as c=[], while a
    // bare c shows as c.
    if (!a.no_value) d += "=[" + bytes_of(a.value) + "]";
  }
  return d;
}

// The input is what stands between "<" and ">". A final "/" marks the tag self-closing unless it
// belongs to an unquoted value, so "input disabled/" is self-closing but href=/docs/ keeps its
// slash. A doubled quote inside a quoted value stands for one quote, a repeated attribute keeps
// its first value, and a "=" with no name before it ends the attributes, so "a =b c" loses c as
// well. Tags beginning with "!" are kept whole as the name.
TEST(HtmlTag, Parse) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"DIV Ab=Cd", "div ab=[Cd]"},
      {" span \rclass=\"foo\"\n id='has\"quote' \t", "span class=[foo] id=[has\"quote]"},
      {"br/", "br (/)"},
      {"IjKl MnOp=QrSt /", "ijkl (/) mnop=[QrSt]"},
      {"input disabled/", "input (/) disabled"},
      {"a href=/docs/", "a href=[/docs/]"},
      {"a href=\"x/\"", "a href=[x/]"},
      {"script async defer src = \"a.js\"", "script async defer src=[a.js]"},
      {"a b=\"x\"\"y\" c=''", "a b=[x\"y] c=[]"},
      {"a b=\"unterminated", "a b=[unterminated]"},
      {"a x=1 X=2", "a x=[1]"},
      {"a href=\"x\"title=y", "a href=[x] title=[y]"},
      {"a =b c", "a"},
      {"!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://x/y.dtd\"",
       "!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://x/y.dtd\""},
      {"!-- a b=c --", "!-- a b=c --"},
      {"/div\n ", "/div"},
      {"", ""},
  };
  HTMLTag tag;  // reused on purpose: nothing may leak from one tag to the next
  for (const Case& c : cases) {
    tag.parse(String(c.text));
    EXPECT_EQ(describe(tag), c.expected) << c.text;
  }
  // Names are lowered for lookup, but the spelling in the page stays available beside them.
  tag.parse(String("DIV Ab=Cd"));
  EXPECT_EQ(bytes_of(tag.name_as_written), "DIV");
  EXPECT_EQ(bytes_of(tag.attribute_at(0).name_as_written), "Ab");
  // Offsets count from the start of the tag's text: in "DIV Ab=Cd" the "=" is at 6, so the value
  // begins at 7.
  EXPECT_EQ(tag.attribute_at(0).value_offset, 7);
  tag.parse(String("a b = 'v'"));
  // Blanks around "=" and the opening quote are passed over: the quote is at 6 and the v at 7.
  EXPECT_EQ(tag.attribute_at(0).value_offset, 7);
}

TEST(HtmlTag, ManyAttributes) {
  // 300 attributes naming 100 names three times over (A0=x0 .. a99=x299):
  // the first value of each name wins, in the order of first appearance,
  // whatever the case; finding and removing work past the index's
  // threshold.
  std::string text = "p";
  for (int i = 0; i < 300; ++i)
    text += " " + std::string(i % 2 ? "A" : "a") + std::to_string(i % 100) + "=x" + std::to_string(i);
  HTMLTag tag;
  tag.parse(string_of(text));
  // An assertion rather than an expectation, because the loop below indexes up to 99.
  ASSERT_EQ(tag.attribute_count(), 100);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(bytes_of(tag.attribute_at(i).key), "a" + std::to_string(i));
    // The keys are stored in lower case, so asking with a capital "A" shows that the lookup
    // ignores case.
    const String* v = tag.attribute_find(("A" + std::to_string(i)).c_str());
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(bytes_of(*v), "x" + std::to_string(i));
  }
  EXPECT_EQ(tag.attribute_find("a100"), nullptr);
  EXPECT_TRUE(tag.attribute_remove("a50"));
  EXPECT_EQ(tag.attribute_find("a50"), nullptr);
  // Removing a50 moves the later attributes down one place. Finding a51 must still give its own
  // value, x51, and not that of a neighbour, even though it now stands at index 50.
  ASSERT_NE(tag.attribute_find("a51"), nullptr);
  EXPECT_EQ(bytes_of(*tag.attribute_find("a51")), "x51");
  EXPECT_EQ(bytes_of(tag.attribute_at(50).key), "a51");
  // A small tag parsed after it starts from nothing.
  tag.parse(String("b c=1 C=2 d"));
  EXPECT_EQ(describe(tag), "b c=[1] d");
}

TEST(HtmlTag, AttributeOperations) {
  HTMLTag tag;
  tag.parse(String("img SRC=a.png Alt=\"it works\" async"));
  ASSERT_NE(tag.attribute_find("src"), nullptr);
  EXPECT_EQ(bytes_of(*tag.attribute_find("SRC")), "a.png");
  EXPECT_EQ(tag.attribute_find("title"), nullptr);
  // Starts with old content to show that asking for a missing attribute empties the output instead
  // of leaving the last value in it.
  String out("old");
  tag.attribute_value(&out, "title");
  EXPECT_EQ(bytes_of(out), "");
  EXPECT_TRUE(tag.attribute_get("alt", &out));
  EXPECT_EQ(bytes_of(out), "it works");
  EXPECT_FALSE(tag.attribute_get("title", &out));

  // attribute_find points at the value held in the tag, so assigning through it changes what
  // write_quoted puts out below.
  tag.attribute_find("src")->assign_cstr("data:image/png;base64,AA==");
  EXPECT_TRUE(tag.attribute_remove("ALT"));
  EXPECT_FALSE(tag.attribute_remove("alt"));
  String written;
  tag.write_quoted(&written, false);
  EXPECT_EQ(bytes_of(written), "<img src=\"data:image/png;base64,AA==\" async>");
}

// Both writers share the rules for names, order and the closing slash; they differ in that the
// minimal one drops quotes where the value allows it. A value holding both kinds of quote goes
// between single quotes with its own single quotes written as &#39;. The slash follows a blank
// only when there are attributes, and a tag with an empty name writes nothing.
TEST(HtmlTag, Writers) {
  struct Case {
    const char* text;
    bool keep_case;
    const char* quoted;
    const char* minimal;
  } cases[] = {
      {"DIV Ab=Cd", false, "<div ab=\"Cd\">", "<div ab=Cd>"},
      {"DIV Ab=Cd", true, "<DIV Ab=\"Cd\">", "<DIV Ab=Cd>"},
      {"IjKl MnOp=QrSt /", true, "<IjKl MnOp=\"QrSt\" />", "<IjKl MnOp=QrSt />"},
      {"selfCLOSING/", true, "<selfCLOSING/>", "<selfCLOSING/>"},
      {"a b=\"say \"\"it's\"\"\"", false, "<a b='say \"it&#39;s\"'>", "<a b='say \"it&#39;s\"'>"},
      {"a b=\"\" c", false, "<a b=\"\" c>", "<a b=\"\" c>"},
      {"a href=\"/dir/\" x=\"a=b\" y=\"`\"", false, "<a href=\"/dir/\" x=\"a=b\" y=\"`\">",
       "<a href=\"/dir/\" x=\"a=b\" y=\"`\">"},
      {"", false, "", ""},
  };
  HTMLTag tag;
  for (const Case& c : cases) {
    tag.parse(String(c.text));
    // The leading "[" must survive, which shows that the writers append to the string they are
    // given.
    String quoted("["), minimal("[");
    tag.write_quoted(&quoted, c.keep_case);
    tag.write_minimal(&minimal, c.keep_case);
    EXPECT_EQ(bytes_of(quoted), std::string("[") + c.quoted) << c.text;
    EXPECT_EQ(bytes_of(minimal), std::string("[") + c.minimal) << c.text;
  }
}

TEST(HtmlTag, ValueQuoting) {
  struct Case {
    const char* value;
    bool quoted;
    const char* expected;
  } cases[] = {
      {"foo", false, "foo"},
      {"", true, "\"\""},
      {"has ws", true, "\"has ws\""},
      {"it's", true, "\"it's\""},
      {"a\"b'c", true, "'a\"b&#39;c'"},
      {"path/", true, "\"path/\""},
      {"tab\there", true, "\"tab\there\""},
      {"http://x.org/a.js", false, "http://x.org/a.js"},
  };
  for (const Case& c : cases) {
    String v(c.value);
    EXPECT_EQ(attr_value_quote_if_needed(v), c.quoted) << c.value;
    EXPECT_EQ(bytes_of(v), c.expected) << c.value;
  }
  // attr_value_quote adds the quotes even to a value that could stand without them.
  String v("plain");
  attr_value_quote(v);
  EXPECT_EQ(bytes_of(v), "\"plain\"");
}

// Long values (data URIs) are searched in blocks: each character that needs
// quotes is found wherever it stands, at block edges and in the tail.
TEST(HtmlTag, LongValueQuoting) {
  const std::string plain = "data:image/png;base64," + std::string(70, 'A');
  // The unchanged value must pass as clean first; otherwise a function that answered true to
  // everything would pass the loop below.
  EXPECT_FALSE(html_scan::value_needs_quotes(plain.data(), static_cast<int>(plain.size())));
  for (char c : {' ', '"', '\'', '=', '<', '>', '`', '\r', '\n', '\t'}) {
    // The offsets stand on both sides of multiples of 16. The value is 22 + 70 = 92 characters
    // long, so the last offset is 90, beyond the last full 16 at 80.
    for (size_t at : {size_t{0}, size_t{15}, size_t{16}, size_t{31}, size_t{32}, size_t{47}, plain.size() - 2}) {
      std::string value = plain;
      value[at] = c;
      EXPECT_TRUE(html_scan::value_needs_quotes(value.data(), static_cast<int>(value.size())))
          << "character " << static_cast<int>(c) << " at " << at;
    }
  }
}

// Runs the scanner over a page and lists text and tags in turn.
std::vector<std::string> scan_all(const std::string& page) {
  String p = string_of(page), text, tag;
  std::vector<std::string> pieces;
  int32_t pos = 0, start = 0;
  // Each piece becomes "text|tag|start", the start being the offset of "<". Text left after the
  // last tag comes as a piece with an empty tag and start -1.
  while (html_raw_tag_next(p, &pos, &text, &tag, &start))
    pieces.push_back(bytes_of(text) + "|" + bytes_of(tag) + "|" + std::to_string(start));
  return pieces;
}

TEST(HtmlScanner, RawTags) {
  using V = std::vector<std::string>;
  EXPECT_EQ(scan_all("a<b>c</b>d"), (V{"a|b|1", "c|/b|5", "d||-1"}));
  EXPECT_EQ(scan_all("<p>"), (V{"|p|0"}));
  EXPECT_EQ(scan_all("x <!-- a > b --> y"), (V{"x |!-- a > b --|2", " y||-1"}));
  EXPECT_EQ(scan_all("<!-->x"), (V{"|!--|0", "x||-1"}));
  // A processing block counts as text, tags inside it included, and a "?>" within quotes does not
  // end it. The next tag therefore starts at 17, after the "c" at 16.
  EXPECT_EQ(scan_all("<? a <b> \"?>\" ?>c<i>"), (V{"<? a <b> \"?>\" ?>c|i|17"}));
  // A block that is never closed takes the rest of the page as text.
  EXPECT_EQ(scan_all("a <?php never"), (V{"a <?php never||-1"}));
  EXPECT_EQ(scan_all("<a t=\"1>2\" u='3>4'>x"), (V{"|a t=\"1>2\" u='3>4'|0", "x||-1"}));
  // A ">" inside quotes does not end a tag, but when the quote is never closed the tag ends at the
  // first ">" after all.
  EXPECT_EQ(scan_all("<a t=\"1>2>x"), (V{"|a t=\"1|0", "2>x||-1"}));
  // A tag or comment cut off by the end of the page is still returned, with what there is of it.
  EXPECT_EQ(scan_all("<div"), (V{"|div|0"}));
  EXPECT_EQ(scan_all("<!-- open"), (V{"|!-- open|0"}));
  EXPECT_EQ(scan_all(""), V{});
  // A tag starts only at "<" and a letter, "/", "!" or "?".
  EXPECT_EQ(scan_all("a < b <%= x %> <3 <"), (V{"a < b <%= x %> <3 <||-1"}));
  EXPECT_EQ(scan_all("x< y<z>"), (V{"x< y|z|4"}));

  String page("a<b>"), text("x"), tag_text("y");
  // A negative position gives false, and both strings are emptied so that no earlier piece is left
  // in them.
  int32_t pos = -1, start = 5;
  EXPECT_FALSE(html_raw_tag_next(page, &pos, &text, &tag_text, &start));
  EXPECT_TRUE(text.is_empty());
  EXPECT_TRUE(tag_text.is_empty());
}

TEST(HtmlScanner, ParsedTags) {
  String page("Hi <A HREF=x>there</a>"), text;
  HTMLTag tag;
  int32_t pos = 0;
  ASSERT_TRUE(html_tag_next(page, &pos, &text, &tag));
  EXPECT_EQ(bytes_of(text), "Hi ");
  EXPECT_EQ(describe(tag), "a href=[x]");
  EXPECT_EQ(tag.start, 3);
  // The position moves just past the ">", which is at 12, ready for the next call.
  EXPECT_EQ(pos, 13);
  ASSERT_TRUE(html_tag_next(page, &pos, &text, &tag));
  EXPECT_EQ(bytes_of(text), "there");
  // An end tag keeps its slash as part of the name.
  EXPECT_EQ(bytes_of(tag.name), "/a");
  EXPECT_FALSE(html_tag_next(page, &pos, &text, &tag));
  EXPECT_TRUE(text.is_empty());
  EXPECT_TRUE(tag.name.is_empty());
}

TEST(HtmlScanner, ProcessingBlockEnd) {
  String page("<?php echo \"?>\"; ?>x<? \"open");
  // The search starts after "<?" and returns the offset just past the closing "?>". The quoted one
  // at 12 is skipped, and the real one at 17 gives 19.
  EXPECT_EQ(html_php_block_end(page, 2), 19);
  EXPECT_EQ(html_php_block_end(page, 22), -1);
  EXPECT_EQ(html_php_block_end(page, 100), -1);
}

// A byte order mark decides when there is one. Otherwise a charset named in a meta tag of the head
// counts, but not one inside a comment, in a refresh tag, or after the head has closed or the body
// has begun. An XML declaration or a doctype can also settle it, and 1252 is the answer when
// nothing does.
TEST(HtmlCodePage, Detect) {
  const std::string bom8 = "\xEF\xBB\xBF<p>";
  struct Case {
    // A std::string built with a length, since UTF-16 pages hold zero bytes at which a plain C
    // string would end.
    std::string page;
    int expected;
  } cases[] = {
      {bom8, 65001},
      {std::string("\xFF\xFE<\0p\0", 6), 1200},
      {std::string("\xFE\xFF\0<\0p", 6), 1201},
      {"<meta charset=utf-8>", 65001},
      {"<META CHARSET=\"UTF-8\">", 65001},
      {"<head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>", 65001},
      {"<meta http-equiv=\"content-type\" content=\"text/html;charset='iso-8859-2'\">", 28592},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; Charset=utf-8\">", 1252},
      {"<meta http-equiv=refresh content=\"5; charset=utf-8\"><meta charset=koi8-r>", 20866},
      {"<meta charset=utf-8x><!doctype html>", 1252},
      {"<head></head><meta charset=utf-8>", 1252},
      {"<!-- <meta charset=koi8-r> --><meta charset=utf-8>", 65001},
      {"<body><meta charset=utf-8>", 1252},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><html>", 1251},
      {"<?XML version='1.0' encoding='utf-8'?><meta charset=cp1250>", 1250},
      {"  <!Doctype Html >", 65001},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x\">", 65001},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", 1252},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 5.1//EN\">", 65001},
      {"<!DOCTYPEhtml>", 1252},
      {"<p>no hints</p>", 1252},
      {"", 1252},
  };
  for (const Case& c : cases) EXPECT_EQ(html_code_page_detect(string_of(c.page)), c.expected) << c.page;
}

// Characters beyond ASCII become decimal references and the byte order mark is dropped. The pair
// D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 128512. A lone surrogate or broken UTF-8
// becomes &#65533;, and an odd last byte of UTF-16 is left out. Some literals are split because a
// hex escape would otherwise swallow a following "a" or "b" as another digit.
TEST(HtmlCodePage, Utf16PageToAscii) {
  struct Case {
    std::string page;
    std::string expected;
  } cases[] = {
      {std::string("\xFF\xFE<\0p\0>\0\xE9\0\xAC\x20", 12), "<p>&#233;&#8364;"},
      {std::string("\xFE\xFF\0<\0p\0>\xD8\x3D\xDE\x00", 12), "<p>&#128512;"},
      {std::string("\xFF\xFE"
                   "a\0\x3D\xD8"
                   "b\0",
                   8),
       "a&#65533;b"},
      {std::string("\xFF\xFE"
                   "a\0b",
                   5),
       "a"},
      {"\xEF\xBB\xBF<p>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "<p>&#233;&#8364;&#128512;"},
      {"\xEF\xBB\xBF"
       "a\xC3"
       "b\xFF",
       "a&#65533;b&#65533;"},
  };
  for (const Case& c : cases) {
    String out;
    EXPECT_TRUE(html_utf16_page_to_ascii(string_of(c.page), &out));
    EXPECT_EQ(bytes_of(out), c.expected);
  }
  String out("untouched");
  // Without a byte order mark there is nothing to convert: the result is false and the output
  // keeps what it held.
  EXPECT_FALSE(html_utf16_page_to_ascii(String("<p>plain</p>"), &out));
  EXPECT_EQ(bytes_of(out), "untouched");
}

TEST(HtmlBlocks, Names) {
  for (const char* name : {"br", "div", "p", "h6", "blockquote", "figcaption", "ul", "html", "option", "pre"})
    EXPECT_TRUE(html_block_element_is(name)) << name;
  // The match is exact and in lower case, so a caller must pass a lowered name without the slash
  // of an end tag.
  for (const char* name : {"span", "a", "DIV", "/div", "h7", "", "textarea", "head", "blockquotes"})
    EXPECT_FALSE(html_block_element_is(name)) << name;
}

// Names match whatever their case but otherwise exactly: a leading blank or "_" for "-" makes
// utf-8 unknown, which gives -1.
TEST(Charsets, Names) {
  struct Case {
    const char* name;
    int code_page;
  } cases[] = {
      {"UTF-8", 65001},
      {"utf-8", 65001},
      {"UtF8", 65001},
      {"utf_8", -1},
      {"ISO-8859-1", 28591},
      {"latin1", 28591},
      {"l1", 28591},
      {"windows-1252", 1252},
      {"cp1252", 1252},
      {"unicodeFFFE", 1201},
      {"UTF-16BE", 1201},
      {"UCS-2", 1200},
      {"", -1},
      {" utf-8", -1},
      {"_iso-2022-jp$SIO", 50222},
      {"csUnicode11UTF7", 65000},
      {"gb2312", 936},
      {"x-mac-ce", 10029},
      {"cp50229", 50229},
  };
  for (const Case& c : cases) EXPECT_EQ(charset_code_page(c.name), c.code_page) << c.name;
  EXPECT_EQ(charset_code_page(nullptr), -1);

  ASSERT_NE(charset_row_get(0), nullptr);
  EXPECT_STREQ(charset_row_get(0)->name, "IBM037");
  // The rows run from 0 to 536, and an index outside them gives null. The loop below depends on
  // that to stop.
  ASSERT_NE(charset_row_get(536), nullptr);
  EXPECT_STREQ(charset_row_get(536)->name, "CP65001");
  EXPECT_EQ(charset_row_get(537), nullptr);
  EXPECT_EQ(charset_row_get(-1), nullptr);
  // Every row is found by its own name.
  for (int i = 0; const CharsetData* row = charset_row_get(i); ++i) EXPECT_EQ(charset_find(row->name), row);
}

}  // namespace
