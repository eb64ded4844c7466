#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "dulm/tw_css.h"
#include "dulm/tw_html.h"
#include "dulm/tw_page_embeds.h"

namespace {

std::string minify(const std::string& page, int word) {
  String s(page.data(), static_cast<int>(page.size()));
  html_page_minify(s, word);
  return bytes_of(s);
}

constexpr int kBoth = 0, kHtmlOnly = kDulmNoCssMinify, kCssOnly = kDulmNoHtmlMinify,
              kNeither = kDulmNoHtmlMinify | kDulmNoCssMinify;

struct HtmlMinifyCase {
  const char* name;
  std::string input;
  std::string both, html_only, css_only;  // expected output per option word
};

const char kStyleBlock[] =
    "<style>\r\n \t/*comment*/ \tdiv \r\n\t{\t \nfoo \r\t:\n \tbar \t; \rbaz : abc ; \r}\n\t/*comment*/\r "
    "span \r|\t it \r{\n\r nar \t: \rwal ; }\n\r/*comment*/ \t</style>";

const char kAsyncScript[] = "<script async defer type=text/javascript src=http://cdn.example.com/lib/app.js></script>";

TEST(HtmlMinify, PageSnippets) {
  const std::string span0 = "<span\r\n \t>\r\n \tbar\r\n \t</span>";
  const std::string div1 = "<div \r\tstyle=\"\t \nfoo\r\t:\n \tbar baz\n\r;\t \" \r> \t< \t/div\n > \n\r\t<br>";
  const std::string span4 = "<span \rclass=\"foo\"\n id=\"has ws\" \t>\r \t\n</span>";
  const std::string span5 = "<span \rclass='foo'\n id='has\"quote' \t>\r \t\n</span>";
  const std::string svg = "<svg AbCd=EfGh><IjKl MnOp=QrSt /><selfCLOSING/></svg>";
  const std::string cond = "<!--[if IE]>bar<foo>baz<![endif]-->";
  const std::string php = "<? ><span  foo=\"bar\"  >  baz  </span>?>";
  const std::string div14 = "<DIV Ab=Cd style=\"foo: bar\"></div>";
  const HtmlMinifyCase cases[] = {
      {"collapse", span0, "<span> bar </span>", "<span> bar </span>", span0},
      // "< \t/div" is no tag (a blank follows the "<"): it is text, and its
      // whitespace shrinks like any other.
      {"style attribute", div1, "<div style=\"foo:bar baz\">< /div ><br>",
       "<div style=\"\t \nfoo\r\t:\n \tbar baz\n\r;\t \">< /div ><br>",
       "<div style=\"foo:bar baz\"> \t< \t/div\n > \n\r\t<br>"},
      {"comment", "<!-- foo -->", "", "", "<!-- foo -->"},
      {"style block", kStyleBlock, "<style>div{foo:bar;baz:abc}span | it{nar:wal}</style>", kStyleBlock,
       "<style>div{foo:bar;baz:abc}span | it{nar:wal}</style>"},
      {"quotes", span4, "<span class=foo id=\"has ws\"> </span>", "<span class=foo id=\"has ws\"> </span>", span4},
      {"apostrophes", span5, "<span class=foo id='has\"quote'> </span>", "<span class=foo id='has\"quote'> </span>",
       span5},
      {"script", "<script>foo</script>", "<script>foo</script>", "<script>foo</script>", "<script>foo</script>"},
      {"svg keeps case", svg, svg, svg, svg},
      {"lower case names", "<DIV Ab=Cd></div>", "<div ab=Cd></div>", "<div ab=Cd></div>", "<DIV Ab=Cd></div>"},
      {"names and style", div14, "<div ab=Cd style=foo:bar></div>", "<div ab=Cd style=\"foo: bar\"></div>",
       "<div ab=\"Cd\" style=\"foo:bar\"></div>"},
      {"conditional comment", cond, cond, cond, cond},
      {"bare script attributes", kAsyncScript, kAsyncScript, kAsyncScript,
       "<script async defer type=\"text/javascript\" src=\"http://cdn.example.com/lib/app.js\"></script>"},
      {"processing block", php, php, php, php},
      {"html5 doctype", "<!Doctype Html>", "<!Doctype Html>", "<!Doctype Html>", "<!Doctype Html>"},
      {"xhtml doctype",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"},
      {"html4 doctype",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">"},
      {"unterminated tag", "<p>text<a href=x", "<p>text<a href=x>", "<p>text<a href=x>", "<p>text<a href=x"},
  };
  for (const HtmlMinifyCase& c : cases) {
    EXPECT_EQ(minify(c.input, kBoth), c.both) << c.name;
    EXPECT_EQ(minify(c.input, kHtmlOnly), c.html_only) << c.name;
    EXPECT_EQ(minify(c.input, kCssOnly), c.css_only) << c.name;
    EXPECT_EQ(minify(c.input, kNeither), c.input) << c.name;
  }
}

TEST(HtmlMinify, WhitespaceAroundBlocks) {
  const HtmlMinifyCase cases[] = {
      {"block edges", "<div>\n  <p>  one\n two  </p>\n  <span> x </span>\n</div>\n",
       "<div><p>one two</p><span> x </span></div>", "", ""},
      {"inline text", "a  <b>bold</b>   c\t\t<i>d</i>", "a <b>bold</b> c <i>d</i>", "", ""},
      {"whitespace around a dropped comment is one run", "x <!-- c -->  y", "x y", "", ""},
      {"pre keeps whitespace", "<pre>\n  a   b\n</pre>\n  <p> c </p>", "<pre>\n  a   b\n</pre><p>c</p>", "", ""},
      {"nested pre", "<pre> <pre>  </pre>  </pre>  x", "<pre> <pre>  </pre>  </pre>x", "", ""},
      {"stray pre end", "</pre>  a   b", "</pre>a b", "", ""},
      {"textarea keeps its text", "<p>\n <textarea name=t>\n  line 1\n\n  <b> x </b>\n</textarea>  z </p>",
       "<p><textarea name=t>\n  line 1\n\n  <b> x </b>\n</textarea> z</p>", "", ""},
      {"head",
       "<html>\n<head>\n  <title> T  t </title>\n  <meta charset=utf-8>\n</head>\n<body>\n x \n</body>\n</html>\n",
       "<html><head><title>T t </title><meta charset=utf-8></head><body>x</body></html>", "", ""},
      {"trailing whitespace", "x  \r\n", "x", "", ""},
      {"processing block in text", "a  <?php echo \"?>\";  ?>  b", "a <?php echo \"?>\";  ?> b", "", ""},
      {"unterminated processing block", "a  b <?php  x  ", "a b <?php  x", "", ""},
      {"script body", "<p> a <script type=\"text/javascript\">\n if (a < b)  x();\n</SCRIPT>  b </p>",
       "<p>a <script type=text/javascript>\n if (a < b)  x();\n</SCRIPT>b</p>", "", ""},
      {"unterminated script", "<script>  x < y", "<script>  x < y", "", ""},
      {"unterminated comment", "a <!-- never closed <p> x", "a", "", ""},
  };
  for (const HtmlMinifyCase& c : cases) EXPECT_EQ(minify(c.input, kBoth), c.both) << c.name;
}

// Text is copied in long runs and only whitespace is collapsed: every
// pattern, at every offset of a long text, collapses as a plain reading of
// the rule gives it.
TEST(HtmlMinify, WhitespaceRunsAtEveryOffset) {
  const char* const patterns[] = {" ", "  ", "\t", "\r\n", " \t ", "x y  z", " <i>i</i>  ", "< b", " \n", "\n "};
  auto collapsed = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        out.push_back(' ');
      } else {
        out.push_back(text[i++]);
      }
    }
    return out;
  };
  for (const char* pattern : patterns) {
    for (size_t offset = 1; offset < 48; ++offset) {
      std::string text = std::string(offset, 'a') + pattern + std::string(offset % 7 + 20, 'b') + pattern + "c d";
      EXPECT_EQ(minify(text, kBoth), collapsed(text)) << "pattern \"" << pattern << "\" at " << offset;
    }
  }
}

// What a browser shows must not change: the cases are pages whose visible
// text an earlier minifier changed.
TEST(HtmlMinify, VisibleTextStays) {
  const HtmlMinifyCase cases[] = {
      // A dropped comment is not a block edge: the words on its two sides
      // stay apart, or together, as they were.
      {"comment between inline elements", "<b>bold</b><!-- c -->\n<i>it</i>", "<b>bold</b> <i>it</i>", "", ""},
      {"comment inside a word", "one<!-- c -->two", "onetwo", "", ""},
      {"comments in a row", "a <!-- x --> \n <!-- y -->  b", "a b", "", ""},
      {"comment after a block tag", "<p>\n<!-- c -->\n x</p>", "<p>x</p>", "", ""},
      {"comment in pre", "<pre>a <!-- c --> b</pre>", "<pre>a  b</pre>", "", ""},
      // A "<" that no letter, "/", "!" or "?" follows is text.
      {"less-than in text", "<tt>zpipe < foo.txt > foo.txt.z</tt>", "<tt>zpipe < foo.txt > foo.txt.z</tt>", "", ""},
      {"template in pre", "<pre>x = <%= tpl(jstText) %></pre>", "<pre>x = <%= tpl(jstText) %></pre>", "", ""},
      {"less-than at the end", "if a <", "if a <", "", ""},
      {"less-than before a digit", "<p>x <3  y</p>", "<p>x <3 y</p>", "", ""},
      // The head ends where a browser ends it, also without "</head>".
      {"no head end, block", "<head><title>T</title>\n<p>one <b>two</b> three", "<head><title>T</title><p>one <b>two</b> three",
       "", ""},
      {"no head end, text", "<html><head><meta charset=utf-8>\nHello <b>world</b> again",
       "<html><head><meta charset=utf-8>Hello <b>world</b> again", "", ""},
      {"no head end, body", "<head>\n<link rel=x>\n<body>\n a <i>b</i>", "<head><link rel=x><body>a <i>b</i>", "", ""},
      {"head elements stay in the head", "<head> <title> a  b </title> <noscript> n </noscript> <base href=x> </head> c",
       "<head><title>a b </title><noscript>n </noscript><base href=x></head>c", "", ""},
      // The safe readings kept from before: a stray end tag takes no depth
      // below zero.
      {"stray svg end", "</svg><svg><A b=c></svg><A b=c>", "</svg><svg><A b=c></svg><a b=c>", "", ""},
      {"stray pre end then pre", "</pre></pre><pre> a  </pre>  b", "</pre></pre><pre> a  </pre>b", "", ""},
  };
  for (const HtmlMinifyCase& c : cases) EXPECT_EQ(minify(c.input, kBoth), c.both) << c.name;
}

TEST(HtmlMinify, UnquotedValueEndingInSlashKeepsItsSlash) {
  // The slash is part of the address; written minimal, the value is quoted
  // because a bare value ending in "/" would read as a self-closing mark.
  EXPECT_EQ(minify("<a href=/docs/>Docs</a>", kBoth), "<a href=\"/docs/\">Docs</a>");
  EXPECT_EQ(minify("<img src=x.png alt=a />", kBoth), "<img src=x.png alt=a />");
}

TEST(HtmlMinify, TagsAreWrittenAsTheTagReaderReadsThem) {
  // The minifier writes most tags straight from the page; each must come out
  // as the tag reader and its minimal writer make it, with names lowered
  // (in an SVG as written), repeated names dropped, values quoted only when
  // they need it.
  std::string many = "<x";
  for (int i = 0; i < 20; ++i) many += " a" + std::to_string(i % 18) + "=v" + std::to_string(i);
  many += ">";
  const char* tags[] = {
      "<A HREF=x Href=y hReF=\"z\">",
      "<p a=1 a=2 A=3 b b=4>",
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0//EN\" \"http://x/y.dtd\">",
      "<!Foo Bar=1 bar=2>",
      "<img src=\"a b.png\" alt='it\"s' title=\"\" data-x>",
      "<img src=\"a.png\" alt=\"\" title=''>",
      "<input value=a/ /><br/><br /><hr/>",
      "<a b = \"c\"  d= 'e' f =g>",
      "<a b=\"x\"\"y\" c='p''q'>",
      "<x y=\" spaced \" z=\"a=b\" w=\"/path/\" v=\"a`b\">",
      "<x a=\"1\"b=\"2\"c>",
      "<x \"quoted name\"=1 \"q\">",
      "<X/ y=1>",
      "<x y=1/>",
      "<x y='1'/>",
      "<x STYLE=\"color : red\" Style=\"margin : 0\">",
      "<x y=\"unclosed>",
  };
  std::vector<std::string> pages(std::begin(tags), std::end(tags));
  pages.push_back(many);
  for (const std::string& page : pages) {
    for (int word : {kBoth, kHtmlOnly}) {
      // The page as the tag reader sees it: each tag read and written alone.
      std::string expected;
      int position = 0;
      String text(page.data(), static_cast<int>(page.size())), before;
      HTMLTag tag;
      while (html_tag_next(text, &position, &before, &tag)) {
        String written;
        if (word == kBoth && tag.attribute_find("style")) {
          expected.clear();  // a style attribute goes through the CSS minifier: not compared here
          break;
        }
        tag.write_minimal(&written, false);
        expected += bytes_of(before) + bytes_of(written);
      }
      if (expected.empty()) continue;
      EXPECT_EQ(minify(page, word), expected) << page << " word " << word;
    }
  }
  // In an SVG the names keep their case; a repeated one still goes.
  EXPECT_EQ(minify("<svg><Rect Width=1 WIDTH=2 x=\"a b\"/></svg>", kBoth),
            "<svg><Rect Width=1 x=\"a b\" /></svg>");
}

TEST(HtmlMinify, QuotedValuesHoldingGreaterThan) {
  const HtmlMinifyCase cases[] = {
      {"title", "<a title=\"a > b\" href=x>link</a>", "<a title=\"a > b\" href=x>link</a>", "", ""},
      {"script handler", "<button onclick=\"if(a>b)f()\">go</button>", "<button onclick=\"if(a>b)f()\">go</button>", "",
       ""},
      {"apostrophes", "<img alt='1 > 0' src=x.png>", "<img alt=\"1 > 0\" src=x.png>", "", ""},
      {"blank after =", "<a title= \"a>b c\">x</a>", "<a title=\"a>b c\">x</a>", "", ""},
      // An unterminated quote does not count: the first ">" ends the tag.
      {"unterminated quote", "<a title=\"a>b c</a>", "<a title=a>b c</a>", "", ""},
  };
  for (const HtmlMinifyCase& c : cases) EXPECT_EQ(minify(c.input, kBoth), c.both) << c.name;
}

TEST(HtmlMinify, StyleBlocksAndAttributes) {
  const HtmlMinifyCase cases[] = {
      // Style content is raw text up to "</style": a "<!--", a "<p>" or a
      // "</" inside it is style text.
      {"raw style content", "<style>a:after{content:\"<p></b>\"}</style><p> x </p>",
       "<style>a:after{content:\"<p></b>\"}</style><p>x</p>", "", "<style>a:after{content:\"<p></b>\"}</style><p> x </p>"},
      {"strings in style blocks", "<style> a { content : \"a , b\" } </style>", "<style>a{content:\"a , b\"}</style>", "",
       "<style>a{content:\"a , b\"}</style>"},
      {"escaped style value", "<p style=\"content : '&lt;b&gt; &amp;'\">x</p>", "<p style=\"content:'&lt;b&gt; &amp;'\">x</p>",
       "", "<p style=\"content:'&lt;b&gt; &amp;'\">x</p>"},
      // Old pages hide style sheets from ancient browsers in a comment; the
      // comment is style text, not an HTML comment.
      {"hidden style sheet", "<style type=\"text/css\">\n<!--\n body { color : red ; }\n-->\n</style>",
       "<style type=text/css><!-- body{color:red}</style>", "",
       "<style type=\"text/css\"><!-- body{color:red}</style>"},
      {"references in style attributes", "<p style=\"font-family : &quot;Times New Roman&quot; ; a : b\">x</p>",
       "<p style='font-family:\"Times New Roman\";a:b'>x</p>", "",
       "<p style='font-family:\"Times New Roman\";a:b'>x</p>"},
      // References become characters of the page's code page (1252 here).
      {"other references", "<p style=\"content : '&eacute;&#233;&amp;' ; \">x</p>",
       "<p style=\"content:'\xE9\xE9&amp;'\">x</p>", "", "<p style=\"content:'\xE9\xE9&amp;'\">x</p>"},
      {"utf-8 page", "<meta charset=utf-8><p style=\"content : '&eacute;&#x4E2D;'\">x</p>",
       "<meta charset=utf-8><p style=\"content:'\xC3\xA9\xE4\xB8\xAD'\">x</p>", "",
       "<meta charset=utf-8><p style=\"content:'\xC3\xA9\xE4\xB8\xAD'\">x</p>"},
      // A character the page's code page lacks keeps the value as written.
      {"reference the page cannot hold", "<p style=\"content : '&#x4E2D;?'\">x</p>",
       "<p style=\"content : '&#x4E2D;?'\">x</p>", "", "<p style=\"content : '&#x4E2D;?'\">x</p>"},
      {"unknown named reference", "<p style=\"content : '&apos;&amp;'\">x</p>",
       "<p style=\"content : '&apos;&amp;'\">x</p>", "", "<p style=\"content : '&apos;&amp;'\">x</p>"},
      {"control bytes and quotes stay", "<p style='a : \"b\x01\" ; c : <d>'>x</p>",
       "<p style='a:\"b\x01\";c:&lt;d&gt;'>x</p>", "", "<p style='a:\"b\x01\";c:&lt;d&gt;'>x</p>"},
      {"upper-case end tag", "<STYLE> a { b : c } </STYLE>", "<style>a{b:c}</style>", "", "<STYLE>a{b:c}</style>"},
      {"style inside svg", "<svg><style> a { b : c } </style></svg>", "<svg><style>a{b:c}</style></svg>", "",
       "<svg><style>a{b:c}</style></svg>"},
  };
  for (const HtmlMinifyCase& c : cases) {
    EXPECT_EQ(minify(c.input, kBoth), c.both) << c.name;
    EXPECT_EQ(minify(c.input, kCssOnly), c.css_only) << c.name;
  }
}

}  // namespace

namespace {

// Random pages built from snippets, each with the text it must give under
// each choice of the two minifications; the snippets meet each other in every
// order, which checks the whitespace state carried from tag to tag.
struct Snippet {
  std::string input;
  std::string expected;
};

std::string css_block_minified() { return "<style>div{foo:bar;baz:abc}span | it{nar:wal}</style>"; }

Snippet snippet_make(int number, bool alt, bool h, bool c) {
  const std::string gif = "Ḭṱ ẅ๏ṜḰṣ.gif";
  auto same = [](const std::string& s) { return Snippet{s, s}; };
  switch (number) {
    case 0: {
      std::string in = "<span\r\n \t>\r\n \tbar\r\n \t</span>";
      return {in, h ? "<span> bar </span>" : in};
    }
    case 1: {
      std::string in = "<div \r\tstyle=\"\t \nfoo\r\t:\n \tbar baz\n\r;\t \" \r> \t< \t/div\n > \n\r\t<br>";
      if (h && c) return {in, "<div style=\"foo:bar baz\">< /div ><br>"};
      if (h) return {in, "<div style=\"\t \nfoo\r\t:\n \tbar baz\n\r;\t \">< /div ><br>"};
      if (c) return {in, "<div style=\"foo:bar baz\"> \t< \t/div\n > \n\r\t<br>"};
      return same(in);
    }
    case 2: return {"<!-- foo -->", h ? "" : "<!-- foo -->"};
    case 3: return {kStyleBlock, c ? css_block_minified() : kStyleBlock};
    case 4: {
      std::string in = "<span \rclass=\"foo\"\n id=\"has ws\" \t>\r \t\n</span>";
      return {in, h ? "<span class=foo id=\"has ws\"> </span>" : in};
    }
    case 5: {
      std::string in = "<span \rclass='foo'\n id='has\"quote' \t>\r \t\n</span>";
      return {in, h ? "<span class=foo id='has\"quote'> </span>" : in};
    }
    case 6: return same(alt ? "<img src=\"" + gif + "\" alt=\"it works\">" : "<img src=img1.png alt=\"it works\">");
    case 7:
      return same(std::string("<link rel=stylesheet type=text/css media=\"screen, projection\" href=") +
                  (alt ? "\"ἴṱ ШθŖΚട.css\"" : "css1.css") + ">xyz");
    case 8: return same("<script>foo</script>");
    case 9:
      if (alt) return same("<script src=\"エイ Ẅ࿊ṝⱪᦓ.js\"></script>");
      return same(h ? "<script src=script1.js></script>" : "<script src=\"script1.js\"></script>");
    case 10: {
      std::string name = alt ? gif : "img1.png";
      std::string q = (h && c && !alt) ? "" : "\"";
      return {"<div style=\"background-image: url(" + name + ")\"></div>",
              "<div style=" + q + "background-image:" + (c ? "" : " ") + "url(" + name + ")" + q + "></div>"};
    }
    case 11: return same("<style>.foo{background-image:url(" + (alt ? gif : std::string("img1.png")) + ")}</style>");
    case 12: return same("<svg AbCd=EfGh><IjKl MnOp=QrSt /><selfCLOSING/></svg>");
    case 13: return {"<DIV Ab=Cd></div>", h ? "<div ab=Cd></div>" : "<DIV Ab=Cd></div>"};
    case 14:
      return {"<DIV Ab=Cd style=\"foo: bar\"></div>", std::string(h || c ? "<div ab=" : "<DIV Ab=") +
                                                          (c && !h ? "\"Cd\"" : "Cd") + " style=" +
                                                          (h && c ? "foo:bar"
                                                           : c    ? "\"foo:bar\""
                                                                  : "\"foo: bar\"") +
                                                          "></div>"};
    case 15: return same("<!--[if IE]>bar<foo>baz<![endif]-->");
    case 16:
      return {kAsyncScript,
              c && !h ? "<script async defer type=\"text/javascript\" src=\"http://cdn.example.com/lib/app.js\">"
                        "</script>"
                      : kAsyncScript};
    default: return same("<? ><span  foo=\"bar\"  >  baz  </span>?>");
  }
}

std::string page_head(int variant, bool h, bool c) {
  std::string head = std::string("Minify HTML: ") + (h ? "1" : "0") + " Minify CSS: " + (c ? "1" : "0") +
                     " Dulm Images: 0 Dulm CSS: 0 Dulm Scripts: 0";
  switch (variant) {
    case 0: return "<!Doctype Html>" + head;
    case 1: return head + "<head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>";
    case 2: return head + "<head><meta http-equiv=Content-Type content=\"text/html;charset=utf-8\"></head>";
    case 3: return head + "<meta charset=UTF-8>";
    case 4: return head + "<meta charset=utf-8>";
    case 5:
      return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">" +
             head;
    case 6:
      return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
             "\"http://www.w3.org/TR/html4/loose.dtd\"><head><meta charset=utf-8></head>" +
             head;
    default: return "\xEF\xBB\xBF" + head;
  }
}

TEST(HtmlMinify, SnippetPages) {
  std::mt19937 rng(5106);
  for (int round = 0; round < 300; ++round) {
    const int words[] = {kBoth, kCssOnly, kHtmlOnly};  // at least one minification on
    int word = words[rng() % 3];
    bool h = !(word & kDulmNoHtmlMinify), c = !(word & kDulmNoCssMinify);
    std::string head = page_head(static_cast<int>(rng() % 8), h, c);
    std::string input = head, expected = head;
    int count = static_cast<int>(rng() % 100);
    for (int i = 0; i < count; ++i) {
      Snippet s = snippet_make(static_cast<int>(rng() % 18), rng() % 2, h, c);
      input += s.input;
      expected += s.expected;
    }
    ASSERT_EQ(minify(input, word), expected) << "round " << round << ", word " << word;
    // Every page head declares UTF-8 one way or another.
    ASSERT_EQ(html_code_page_detect(String(input.data(), static_cast<int>(input.size()))), 65001);
  }
}

// A cache of minified style blocks changes nothing in the pages: a block met
// again comes from it, and blocks of one length that differ in one byte stay
// apart.
TEST(HtmlMinify, CssCacheGivesTheSameText) {
  std::string rules;
  for (int k = 0; k < 40; ++k) rules += " .c" + std::to_string(k) + " { color : red ; margin : 0 }\r\n";
  std::string other = rules;
  other[other.size() / 2 + 1] = other[other.size() / 2 + 1] == 'e' ? 'f' : 'e';
  auto page = [](const std::string& css, const char* body) {
    return "<html><head><style>\r\n" + css + "\r\n</style></head><body> " + body + " </body></html>";
  };
  CssMinifyCache cache;
  for (const std::string& text : {page(rules, "a"), page(rules, "b"), page(other, "c"), page("p{x:y}", "d"),
                                  page(rules, "e"), page(other, "f")}) {
    for (int word : {kBoth, kCssOnly}) {
      String cached(text.data(), static_cast<int>(text.size()));
      html_page_minify(cached, word, &cache);
      EXPECT_EQ(bytes_of(cached), minify(text, word)) << text.substr(text.size() - 30);
    }
  }
}

// Embedded files as tokens: the minified page with their bytes put back is
// the page minified with the bytes in it, and the usual places they stand
// (a sheet's block in the head or the body, a data URI quoted or not, a
// script's text, the page's end) need no second pass. "{S}" is a sheet's
// text, "{U}" and "{V}" URIs (quoted and bare), "{J}" a script's.
TEST(HtmlMinify, TokensStandForEmbeddedBytes) {
  const String sheet("  \r\n p { margin : 0 ; color : red }  \r\n ");
  const String quoted_uri("data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
  const String bare_uri("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAAAA");
  const String script(" f ( 1 ) ;\r\n ");
  const char* pages[] = {
      ("<html><head>\r\n<style>\r\n{S}\r\n</style>\r\n<script>{J}</script></head>\r\n<body> <p> <img "
       "src=\"{U}\" alt=\"a b\"> </p></body></html>"),
      "<p> x </p> <style media=print>\r\n{S}\r\n</style>\r\n <div> y </div> <img src=\"{V}\">",
      "<pre> <img src=\"{U}\">  <img src=\"{V}\"> </pre>",
      "<p> x </p> <script>{J}",
  };
  for (const char* page : pages) {
    for (int word : {kBoth, kHtmlOnly, kCssOnly}) {
      // The page as the tag pass writes it: tokens where the bytes go.
      PageEmbeds embeds;
      std::string text;
      embeds.begin(page, static_cast<int>(std::strlen(page)));
      for (const char* p = page; *p;) {
        const char* mark = std::strchr(p, '{');
        if (!mark) {
          text += p;
          break;
        }
        text.append(p, static_cast<size_t>(mark - p));
        String token;
        const char kind = mark[1];
        const String* bytes = kind == 'S' ? &sheet : kind == 'J' ? &script : kind == 'U' ? &quoted_uri : &bare_uri;
        ASSERT_TRUE(embeds.add(kind == 'S' ? PageEmbeds::kSheet : kind == 'J' ? PageEmbeds::kScript : PageEmbeds::kUri,
                               bytes, nullptr, static_cast<int32_t>(text.size()), &token, kind == 'U'));
        text += bytes_of(token);
        p = mark + 3;
      }
      String compact(text.data(), static_cast<int>(text.size()));
      String whole;
      embeds.materialize(compact, &whole);
      html_page_minify(whole, word);

      String minified, got;
      html_page_minify_embedded(compact, word, nullptr, &embeds, &minified);
      ASSERT_FALSE(embeds.unusual) << page << " " << word;
      // What a sheet's token stands for once minified.
      String block("\r\n"), lead(sheet.data + 5, sheet.length - 5);
      block.append_string(sheet);
      block.append("\r\n", 2);
      lead.append("\r\n", 2);
      css_minify(block);
      css_minify(lead);
      for (PageEmbeds::Span& span : embeds.spans) {
        span.block = &block;
        span.lead_block = &lead;
      }
      ASSERT_TRUE(embeds.expand(minified, &got)) << page << " " << word;
      EXPECT_EQ(bytes_of(got), bytes_of(whole)) << page << " " << word;
    }
  }
}

}  // namespace
