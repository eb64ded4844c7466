/*
 * Checks the conversion of text to HTML and the rewriting of attachment names by comparing whole
 * results with exact expected strings. Most conversion cases go through one helper that copies the
 * text into a String, has it converted in place and returns the bytes. Tables pair an input and
 * its flags with the expected output, and single checks cover the wrapping elements. Attachment
 * names are compared with a digest computed in the test itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "dulm/tests/test_support.h"
#include "dulm/tw_text_html.h"
#include "system/tw_hash.h"

namespace {

// Leaves out both the html and the body element, so an expected string holds just the converted
// text and any div or pre around it.
constexpr int32_t kBare = kTextHtmlNoBody | kTextHtmlNoHtml;

std::string html(const std::string& text, int32_t flags, const char* style = nullptr) {
  String s(text.data(), static_cast<int>(text.size()));
  text_to_html(s, flags, style);
  return bytes_of(s);
}

// In a run of blanks within a line the last one stays plain so that the line can still wrap there:
// five blanks between x and y give four &nbsp; and one blank. At the start of a line each blank
// becomes &nbsp;. A lone \n gives the same <br> and \r\n as a full line break.
TEST(TextToHtml, EscapingBlanksAndLines) {
  struct Case {
    std::string text;
    int32_t flags;
    std::string expected;
  } cases[] = {
      {"a < b & \"c\"", kBare | kTextHtmlNoWebLinks, "a &lt; b &amp; &quot;c&quot;"},
      {"two  blanks", kBare, "two&nbsp; blanks"},
      {"   three\r\n    four\nx     y", kBare, "&nbsp;&nbsp;&nbsp;three<br>\r\n&nbsp;&nbsp;&nbsp;&nbsp;four<br>\r\nx&nbsp;&nbsp;&nbsp;&nbsp; y"},
      {"End.  Next", kBare, "End.&nbsp; Next"},
      // In a pre element line breaks stay.
      {"a\r\nb", kBare | kTextHtmlPre, "<pre>\r\na\r\nb\r\n</pre>"},
      // Already escaped: only the blanks change.
      {"&lt;b&gt;  x", kBare | kTextHtmlEscaped, "&lt;b&gt;&nbsp; x"},
      {"", kBare, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(html(c.text, c.flags), c.expected) << c.text;

  // UTF-16: ASCII stays (but <, >, &), characters below 256 by name, others
  // as decimal references; 0xe003 gives just the text with <br> breaks.
  String wide = wide_string(u"\u00e9t\u00e9 <a> \u4e2d\U0001F600\r\nnext \"q\"");
  // Called directly because html() builds its String from bytes, while this text is UTF-16. The
  // surrogate pair of U+1F600 must come out as the single reference &#128512;, not as two halves.
  text_to_html(wide, 0xe003, nullptr);
  EXPECT_EQ(bytes_of(wide), "&eacute;t&eacute; &lt;a&gt; &#20013;&#128512;<br>\r\nnext \"q\"");
}

// A full stop that ends a plain address stays outside the link, but after a query it counts as
// part of the address, as in ?a=1. above. The new window flag adds a target to web links and
// leaves mailto links without one.
TEST(TextToHtml, Links) {
  struct Case {
    std::string text;
    int32_t flags;
    std::string expected;
  } cases[] = {
      {"See http://example.com/a.html.", kBare,
       "See <a href=\"http://example.com/a.html\">http://example.com/a.html</a>."},
      {"Query https://x.org/?a=1. ok", kBare, "Query <a href=\"https://x.org/?a=1.\">https://x.org/?a=1.</a> ok"},
      {"<http://x.org/>", kBare, "&lt;<a href=\"http://x.org/\">http://x.org/</a>&gt;"},
      {"mail ann@example.com now", kBare, "mail <a href=\"mailto:ann@example.com\">ann@example.com</a> now"},
      // An address inside a linked web address is not linked again.
      {"http://x.org/?to=ann@example.com", kBare,
       "<a href=\"http://x.org/?to=ann@example.com\">http://x.org/?to=ann@example.com</a>"},
      {"http://x.org/ ann@example.com", kBare | kTextHtmlNewWindow,
       "<a href=\"http://x.org/\" target=\"_blank\">http://x.org/</a> "
       "<a href=\"mailto:ann@example.com\">ann@example.com</a>"},
      {"http://x.org/ ann@example.com", kBare | kTextHtmlNoWebLinks | kTextHtmlNoEmailLinks,
       "http://x.org/ ann@example.com"},
  };
  for (const Case& c : cases) EXPECT_EQ(html(c.text, c.flags), c.expected) << c.text;

  // At most 101 links of each kind with the limit.
  std::string many;
  // The numbered hosts make each address distinct, so the last one, h149, can be looked for by
  // name below.
  for (int i = 0; i < 150; ++i) many += "http://h" + std::to_string(i) + ".org/ ";
  std::string limited = html(many, kBare | kTextHtmlLinkLimit);
  size_t links = 0;
  for (size_t at = limited.find("<a "); at != std::string::npos; at = limited.find("<a ", at + 1)) ++links;
  EXPECT_EQ(links, 101u);
  // Without the limit flag even the 150th address is linked, which shows that the stop at 101
  // comes from the flag.
  EXPECT_EQ(html(many, kBare).find("http://h149.org/</a>") != std::string::npos, true);
}

TEST(TextToHtml, Wrappers) {
  EXPECT_EQ(html("x", 0), "<html>\r\n<body>\r\nx\r\n</body>\r\n</html>");
  // With a div the style appears on both body and div; with pre or monospace the body gets only a
  // zero margin and the style moves to the inner element.
  EXPECT_EQ(html("x", kTextHtmlDiv | kTextHtmlNoHtml, "color: red"),
            "<body style=\"color: red\">\r\n<div style='color: red'>\r\nx\r\n</div>\r\n</body>");
  EXPECT_EQ(html("x", kTextHtmlPre | kTextHtmlNoHtml, "color: red"),
            "<body style=\"margin: 0\">\r\n<pre style='color: red'>\r\nx\r\n</pre>\r\n</body>");
  EXPECT_EQ(html("x", kTextHtmlPreWrap | kBare, "color: red"),
            "<pre style='color: red; white-space: pre-wrap'>\r\nx\r\n</pre>");
  EXPECT_EQ(html("x", kTextHtmlMonospace | kTextHtmlNoHtml, "color: red"),
            "<body style=\"margin: 0\">\r\n<div style=\"font-family: Consolas, 'Lucida Console', 'Courier New', Courier, "
            "monospace; color: red\">\r\nx\r\n</div>\r\n</body>");
  // Keeping the style puts it on the body too, with a margin added after it. The body's attribute
  // is in single quotes here, so the double quotes in the style do not end it.
  EXPECT_EQ(html("x", kTextHtmlMonospace | kTextHtmlKeepStyle | kTextHtmlNoHtml, "color: \"x\""),
            "<body style='color: \"x\"; margin: .2em .4em'>\r\n<div style=\"font-family: Consolas, 'Lucida Console', "
            "'Courier New', Courier, monospace; color: \"x\"\">\r\nx\r\n</div>\r\n</body>");
}

// Letters, digits, hyphens and dots pass unchanged in these cases; a blank, an underscore, an
// accented letter or a leading "|" makes the name a digest.
TEST(AttachmentNames, MadeSafe) {
  struct Case {
    std::u16string name;
    bool changed;
  } cases[] = {
      {u"report-2024.pdf", false}, {u"my report.pdf", true}, {u"r\u00e9sum\u00e9.docx", true},
      {u"a_b.txt", true},          {u"|piped.txt", true},    {u"noextension", false},
      {u"no extension", true},
  };
  for (const Case& c : cases) {
    String name = wide_string(c.name);
    attachment_name_make_safe(name);
    if (!c.changed) {
      EXPECT_EQ(U8(name), U8(wide_string(c.name)));
      continue;
    }
    // The digest of the name's bytes (without a leading "|"), then the
    // extension the name had.
    String bare = wide_string(c.name[0] == u'|' ? c.name.substr(1) : c.name);
    // 32 hex digits and the terminating zero.
    char digest[33];
    md5_hex(digest, bare.data, bare.length);
    // The last dot starts the extension. "no extension" has none, so its expected name is the 32
    // digits alone, while "my report.pdf" gives the digits followed by .pdf.
    size_t dot = c.name.rfind(u'.');
    std::string extension = dot == std::u16string::npos ? "" : U8(wide_string(c.name.substr(dot)));
    EXPECT_EQ(U8(name), std::string(digest) + extension) << U8(wide_string(c.name));
  }
}

}  // namespace
