#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dulm/tests/test_support.h"
#include "dulm/tw_page_dulmer.h"
#include "storage/tw_folder_list.h"

namespace {

constexpr int32_t kNoMinify = kDulmNoHtml | kDulmNoCss;

class PageDulmerTest : public DulmFolders {
 protected:
  // Dulms in/<page> into out/ and returns the result.
  FileResult dulm(const std::string& page, int32_t word) {
    PageDulmer dulmer(input_, output_);
    dulmer.counters_clear();
    FileResult result = dulmer.page_file_dulm(wide("in/" + page).w_str(), word, nullptr);
    images = dulmer.images;
    stylesheets = dulmer.stylesheets;
    scripts = dulmer.scripts;
    return result;
  }
  // The apply pass alone over a text, as the page in/page.htm would get it
  // (in test mode: no blank is added to a page of the same length).
  std::string transform(const std::string& text, int32_t word = kNoMinify | kDulmForce | kDulmTestMode,
                        const std::string& page_path = "in/page.htm") {
    PageDulmer dulmer(input_, output_);
    String page(text.data(), static_cast<int>(text.size()));
    last_result = dulmer.page_dulm(page, word, wide(page_path).w_str());
    images = dulmer.images;
    stylesheets = dulmer.stylesheets;
    scripts = dulmer.scripts;
    return bytes_of(page);
  }
  std::string png_uri() { return "data:image/png;base64," + base64(tiny_png()); }
  std::string gif_uri() { return "data:image/gif;base64," + base64(tiny_gif()); }

  int images = 0, stylesheets = 0, scripts = 0;
  FileResult last_result = -1;
};

TEST_F(PageDulmerTest, EmbedsImagesSheetsAndScripts) {
  put("in/a.png", tiny_png());
  put("in/img/b.gif", tiny_gif());
  put("in/css1.css", "div { color : red }");
  put("in/script1.js", "var x = 1;\r\nfoo(x);");
  put("in/sub/s.js", "sub();");
  put("in/broken.png", "not an image at all");
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
    int images, stylesheets, scripts;
  } cases[] = {
      {"img", "<img src=a.png alt=x>", "<img src=\"" + png_uri() + "\" alt=\"x\">", 1, 0, 0},
      {"img in a folder, any case, through /", "<IMG SRC='IMG/B.GIF'>", "<img src=\"" + gif_uri() + "\">", 1, 0, 0},
      {"references", "<img src=\"&#97;.png\">", "<img src=\"" + png_uri() + "\">", 1, 0, 0},
      {"root-relative", "<img src=/img/b.gif>", "<img src=\"" + gif_uri() + "\">", 1, 0, 0},
      {"scheme, data, query, missing, unreadable",
       "<img src=http://x/a.png><img src=\"data:image/png;base64,AA\"><img src=a.png?v=1><img src=no.png><img src=broken.png>",
       "<img src=http://x/a.png><img src=\"data:image/png;base64,AA\"><img src=a.png?v=1><img src=no.png><img src=broken.png>",
       0, 0, 0},
      {"style sheet", "<link rel=stylesheet type=text/css media=\"screen, projection\" href=css1.css>xyz",
       "<style media=\"screen, projection\">\r\ndiv { color : red }\r\n</style>\r\nxyz", 0, 1, 0},
      {"other links stay", "<link rel=icon href=a.png><LINK REL=StyleSheet href=css1.css>",
       "<link rel=icon href=a.png><style>\r\ndiv { color : red }\r\n</style>\r\n", 0, 1, 0},
      {"script", "<script src=script1.js></script>", "<script>var x = 1;\r\nfoo(x);</script>", 0, 0, 1},
      {"script in a folder stays", "<script src=sub/s.js></script>", "<script src=sub/s.js></script>", 0, 0, 0},
      {"style attribute", "<div style=\"background: url('a.png')\">", "<div style=\"background: url(" + png_uri() + ")\">",
       1, 0, 0},
      {"style attribute in svg keeps case", "<svg><Rect Style=\"fill:url(a.png)\"/></svg>",
       "<svg><Rect Style=\"fill:url(" + png_uri() + ")\" /></svg>", 1, 0, 0},
      {"style block", "<style>a{b:url(\"a.png\")} /* url(a.png) */ c{d:'url(a.png)'} e{f:xurl(a.png)}</style>",
       "<style>a{b:url(" + png_uri() + ")} /* url(a.png) */ c{d:'url(a.png)'} e{f:xurl(a.png)}</style>", 1, 0, 0},
      // Markup inside scripts and style blocks is their text.
      {"tags in a script", "<script>document.write(\"<img src=a.png>\")</script><img src=a.png>",
       "<script>document.write(\"<img src=a.png>\")</script><img src=\"" + png_uri() + "\">", 1, 0, 0},
      {"tags in a style block", "<style>a:after{content:\"<img src=a.png>\"}</style>",
       "<style>a:after{content:\"<img src=a.png>\"}</style>", 0, 0, 0},
      {"meta switch", "<meta name=pravix content=no_dulm_images><img src=a.png><script src=script1.js></script>",
       "<img src=a.png><script>var x = 1;\r\nfoo(x);</script>", 0, 0, 1},
      {"meta switch later in the page", "<img src=a.png><meta name=pravix content=\" xx ,no_dulm_images\"><img src=a.png>",
       "<img src=\"" + png_uri() + "\"><img src=a.png>", 1, 0, 0},
      {"other meta tags stay", "<meta name=Pravix content=none><meta name=pravix>",
       "<meta name=Pravix content=none><meta name=pravix>", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transform(c.input), c.expected) << c.name;
    EXPECT_EQ(images, c.images) << c.name;
    EXPECT_EQ(stylesheets, c.stylesheets) << c.name;
    EXPECT_EQ(scripts, c.scripts) << c.name;
  }
}

TEST_F(PageDulmerTest, FeatureBitsAndTheTrailingSpace) {
  put("in/a.png", tiny_png());
  put("in/c.css", "p{q:r}");
  put("in/s.js", "s();");
  const std::string page = "<img src=a.png><link rel=stylesheet href=c.css><script src=s.js></script>";
  EXPECT_EQ(transform(page, kNoMinify | kDulmForce | kDulmNoImages | kDulmNoStylesheets),
            "<img src=a.png><link rel=stylesheet href=c.css><script>s();</script>");
  EXPECT_EQ(transform(page, kNoMinify | kDulmForce | kDulmNoScripts | kDulmNoStylesheets),
            "<img src=\"" + png_uri() + "\"><link rel=stylesheet href=c.css><script src=s.js></script>");
  // A page the pass leaves at its length gets one blank, unless in test mode.
  EXPECT_EQ(transform("<p>x</p>", kNoMinify | kDulmForce), "<p>x</p> ");
  EXPECT_EQ(transform("<p>x</p>", kNoMinify | kDulmForce | kDulmTestMode), "<p>x</p>");
  // Every feature off: nothing happens, unless in test mode.
  EXPECT_EQ(transform(page, kDulmAllFeaturesOff | kDulmForce), page);
  EXPECT_EQ(last_result, kPageDisabled);
  EXPECT_EQ(transform("<meta name=pravix content=' abc , none '><img src=a.png>",
                      kDulmAllFeaturesOff | kDulmForce | kDulmTestMode),
            "<img src=a.png>");
  EXPECT_EQ(last_result, kFileSuccess);
  // Minifying follows the meta switches too: the meta tag goes and the rest
  // keeps its form.
  EXPECT_EQ(transform("<meta name=pravix content=no_minify_html><P>  a  </P>", kDulmForce), "<P>  a  </P>");
  EXPECT_EQ(transform("<P>  a  </P>", kDulmForce), "<p>a</p>");
  EXPECT_EQ(transform("<p>a</p>", kDulmForce), "<p>a</p> ");
}

TEST_F(PageDulmerTest, ImageSizeLimit) {
  // Exactly the limit is embedded, one byte more is not.
  std::string at_limit = tiny_png() + std::string(100000 - tiny_png().size(), '\0');
  put("in/big.png", at_limit);
  put("in/bigger.png", at_limit + '\0');
  std::string out = transform("<img src=big.png><img src=bigger.png>");
  EXPECT_EQ(images, 1);
  EXPECT_EQ(out.find("<img src=\"data:image/png;base64,"), 0u);
  EXPECT_NE(out.find("<img src=bigger.png>"), std::string::npos);
}

TEST_F(PageDulmerTest, ReferencesThatLeaveTheInputFolder) {
  put("secret.js", "secret();");
  put("secret.png", tiny_png());
  put("in/a.png", tiny_png());
  put("in/sub/inner.png", tiny_png());
  std::filesystem::create_directory_symlink(path(""), path("in/up"));
  std::filesystem::create_symlink(path("secret.png"), path("in/leak.png"));
  std::filesystem::create_symlink(path("in/a.png"), path("in/alias.png"));
  const std::string outside[] = {
      "<img src=../secret.png>", "<img src=..\\secret.png>", "<img src=sub/../../secret.png>",
      "<img src=up/secret.png>", "<img src=leak.png>",       "<img src=C&#58;/secret.png>",
      "<script src=..\\secret.js></script>", "<link rel=stylesheet href=&#46;&#46;/secret.js>",
  };
  for (const std::string& page : outside) {
    EXPECT_EQ(transform(page), page) << page;
    EXPECT_EQ(images + scripts + stylesheets, 0) << page;
  }
  // Inside the folder, ".." and links are fine.
  EXPECT_EQ(transform("<img src=sub/../a.png><img src=./sub/inner.png><img src=alias.png>"),
            "<img src=\"" + png_uri() + "\"><img src=\"" + png_uri() + "\"><img src=\"" + png_uri() + "\">");
}

// A reference is taken as a browser takes it: against the page's own
// folder, or the Input Folder when it begins with "/"; a style sheet's url()
// against the sheet's folder. Files of the same name elsewhere are not
// taken instead.
TEST_F(PageDulmerTest, ReferencesAreTakenAgainstThePagesFolder) {
  put("in/a.png", tiny_png());
  put("in/sub/a.png", tiny_gif());
  put("in/s.css", "p{background:url(a.png)}");
  put("in/sub/s.css", "q{background:url(a.png)}");
  put("in/style/t.css", "r{background:url(../sub/a.png)}");
  const std::string png = "data:image/png;base64," + base64(tiny_png());
  const std::string gif = "data:image/gif;base64," + base64(tiny_gif());
  struct Case {
    const char* page;
    const char* input;
    std::string expected;
  } cases[] = {
      {"in/sub/p.htm", "<img src=a.png>", "<img src=\"" + gif + "\">"},
      {"in/sub/p.htm", "<img src=../a.png>", "<img src=\"" + png + "\">"},
      {"in/sub/p.htm", "<img src=/a.png>", "<img src=\"" + png + "\">"},
      {"in/sub/p.htm", "<img src=/sub/a.png>", "<img src=\"" + gif + "\">"},
      {"in/p.htm", "<img src=a.png>", "<img src=\"" + png + "\">"},
      {"in/sub/p.htm", "<link rel=stylesheet href=s.css>", "<style>\r\nq{background:url(" + gif + ")}\r\n</style>\r\n"},
      {"in/sub/p.htm", "<link rel=stylesheet href=../s.css>", "<style>\r\np{background:url(" + png + ")}\r\n</style>\r\n"},
      {"in/p.htm", "<link rel=stylesheet href=style/t.css>", "<style>\r\nr{background:url(" + gif + ")}\r\n</style>\r\n"},
      {"in/sub/p.htm", "<div style=\"background:url(a.png)\">", "<div style=\"background:url(" + gif + ")\">"},
      // Out of the Input Folder, or to another host: left alone.
      {"in/sub/p.htm", "<img src=../../a.png>", "<img src=../../a.png>"},
      {"in/sub/p.htm", "<img src=//host/a.png>", "<img src=//host/a.png>"},
  };
  for (const Case& c : cases) EXPECT_EQ(transform(c.input, kNoMinify | kDulmForce | kDulmTestMode, c.page), c.expected) << c.page << " " << c.input;
}

// One dulmer serves a whole run and keeps what it found (references,
// images, sheets) for the pages after: each page still comes out as it
// would alone, in any order and again.
TEST_F(PageDulmerTest, WhatTheRunKeepsGivesEachPageItsOwnResult) {
  put("in/a.png", tiny_png());
  put("in/sub/a.png", tiny_gif());
  put("in/s.css", "p{background:url(a.png)}");
  put("in/sub/s.css", "q{background:url(a.png)}");
  put("in/\xC3\xA9.png", tiny_png());
  struct Case {
    const char* page;
    const char* input;
  } cases[] = {
      {"in/p.htm", "<img src=a.png style=\"background:url(a.png)\"><img src=a.png>"},
      {"in/sub/p.htm", "<img src=a.png><link rel=stylesheet href=s.css media=print>"},
      {"in/p.htm", "<link rel=stylesheet href=s.css><img src=a.png>"},
      {"in/sub/p.htm", "<link rel=stylesheet href=../s.css><img src=../a.png style=\"x:url(a.png)\">"},
      {"in/sub/q.htm", "<div style=\"a:url(a.png);b:url(/a.png)\"></div><link rel=stylesheet href=s.css>"},
      // The same bytes read in UTF-8 and in Windows-1252 name two files.
      {"in/u.htm", "<meta charset=utf-8><img src=\"\xC3\xA9.png\">"},
      {"in/w.htm", "<img src=\"\xC3\xA9.png\">"},
  };
  const int32_t word = kNoMinify | kDulmForce | kDulmTestMode;
  struct Alone {
    std::string text;
    int images, stylesheets;
  };
  std::vector<Alone> alone;
  for (const Case& c : cases) {
    std::string text = transform(c.input, word, c.page);
    alone.push_back({text, images, stylesheets});
  }
  EXPECT_NE(alone[5].text, alone[6].text);
  PageDulmer dulmer(input_, output_);
  DulmKept kept;
  dulmer.kept_set(&kept);
  for (int round = 0; round < 2; ++round) {
    for (size_t k = 0; k < std::size(cases); ++k) {
      // The second round goes backwards.
      size_t i = round == 0 ? k : std::size(cases) - 1 - k;
      dulmer.counters_clear();
      String page(cases[i].input, static_cast<int>(std::strlen(cases[i].input)));
      ASSERT_EQ(dulmer.page_dulm(page, word, wide(cases[i].page).w_str()), kFileSuccess);
      EXPECT_EQ(bytes_of(page), alone[i].text) << round << " " << cases[i].page << " " << cases[i].input;
      EXPECT_EQ(dulmer.images, alone[i].images) << round << " " << cases[i].input;
      EXPECT_EQ(dulmer.stylesheets, alone[i].stylesheets) << round << " " << cases[i].input;
    }
  }
  // Three images, two of them the same bytes: two data URIs are held.
  EXPECT_EQ(kept.uris.size(), 3u);
  EXPECT_EQ(kept.uri_texts.size(), 2u);
  std::set<const String*> held;
  for (const auto& [path, uri] : kept.uris) held.insert(uri);
  EXPECT_EQ(held.size(), 2u);
}

TEST_F(PageDulmerTest, EndTagsInsideEmbeddedFiles) {
  // Inlined, a script or sheet holding its own end tag would end early and
  // spill the rest into the page; such files stay linked.
  put("in/bad.js", "document.write('</SCRIPT>');");
  put("in/bad.css", "a:after{content:'</style>'}");
  const std::string page = "<script src=bad.js></script><link rel=stylesheet href=bad.css>";
  EXPECT_EQ(transform(page), page);
}

TEST_F(PageDulmerTest, OnePassMakesWhatTwoPassesMake) {
  // The one pass leaves the embedded bytes to the end; the page must come
  // out as when the minifier reads them in the page, wherever they land:
  // skipped or trimmed whitespace at a sheet's or script's ends, quoted and
  // unquoted URIs, switches met halfway, places the minifier copies as they
  // stand, and pages that hold the tokens' marker bytes.
  put("in/a.png", tiny_png());                 // its URI ends in "=="
  put("in/b.gif", tiny_gif());                 // ... in "="
  put("in/c.png", tiny_png() + std::string(2, '\0'));  // ... in neither
  put("in/s.css", "div { color : red ; background : url(b.gif) }");
  put("in/ws.css", "  \r\n\t p { margin : 0 }  \r\n ");
  put("in/blank.css", "   \r\n");
  put("in/empty.css", "");
  put("in/j.js", "var x = 1;");
  put("in/wsj.js", "  \r\n f();  \r\n");
  put("in/blank.js", "  ");
  const std::string all_markers = "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
                                  "\x1a\x1b\x1c\x1d\x1e\x1f";
  const std::string pages[] = {
      ("<html><head><title> t </title>\r\n <link rel=stylesheet href=s.css>\r\n <link rel=stylesheet href=ws.css "
       "media=print>\r\n <script src=j.js></script>\r\n</head>\r\n<body>\r\n <img src=a.png> <img src=b.gif alt=\"x "
       "y\">\r\n <img src=c.png>\r\n</body></html>\r\n"),
      "<body><p> x </p> <link rel=stylesheet href=ws.css> <div> y </div><link rel=stylesheet href=s.css> <p>z</p>",
      "<head><link rel=stylesheet href=blank.css><link rel=stylesheet href=empty.css></head><body> x </body>",
      "<link rel=stylesheet href=blank.css>  <p> x",
      "<p> x </p> <script src=wsj.js>",
      "<p> x </p> <script src=blank.js></script> <script src=wsj.js></script>  ",
      "<textarea> <img src=a.png> </textarea> <img src=a.png> <link rel=stylesheet href=ws.css>",
      "<script src=j.js></script ><img src=a.png><script>x</script> <img src=c.png>",
      ("<pre> <img src=a.png> <link rel=stylesheet href=ws.css> </pre><svg><IMG SRC=a.png Style=\"fill:url(b.gif)\"/>"
       "</svg>"),
      "<link rel=stylesheet href=ws.css><meta name=pravix content=no_minify_css><img src=a.png>",
      "<link rel=stylesheet href=ws.css><meta name=pravix content=no_minify_html> <img src=c.png>  <p> y </p>",
      "<head><!-- c --><link rel=stylesheet href=s.css><!-- d --></head>  <!-- e -->  <img src=a.png>",
      "<img alt='say \"hi\"' src=a.png title=\"it's\"><IMG src=c.png />",
      "<style> a { b : url(a.png) } </style><img src=a.png style=\"x : url(b.gif)\">",
      "<head>x<link rel=stylesheet href=ws.css></head>",
      "<head>\x01\x02<link rel=stylesheet href=ws.css></head><img src=a.png>",
      "<head>" + all_markers + "<link rel=stylesheet href=ws.css></head><img src=a.png> <script src=j.js></script>",
      "<div> <link rel=stylesheet href=ws.css> </div> <link rel=stylesheet href=ws.css>",
      // A quote left open in a tag, which the quotes written later close.
      "<x a=\"><img src=a.png>",
      std::string("<s \0=\"><img src=a.png", 21),
  };
  const int32_t words[] = {kDulmForce, kDulmForce | kDulmNoHtml, kDulmForce | kDulmNoCss, kDulmForce | kNoMinify,
                           kDulmForce | kDulmTestMode};
  PageDulmer one(input_, output_);  // keeps the run's files from page to page
  for (int round = 0; round < 2; ++round) {
    for (int32_t word : words) {
      for (const std::string& page : pages) {
        PageDulmer two(input_, output_);
        two.one_pass_set(false);
        String expected(page.data(), static_cast<int>(page.size()));
        FileResult expected_result = two.page_dulm(expected, word, wide("in/page.htm").w_str());
        String got(page.data(), static_cast<int>(page.size()));
        FileResult result = one.page_dulm(got, word, wide("in/page.htm").w_str());
        EXPECT_EQ(result, expected_result) << word << " " << page;
        EXPECT_EQ(bytes_of(got), bytes_of(expected)) << round << " " << word << " " << page;
      }
    }
  }
}

TEST_F(PageDulmerTest, PagesFromDiskToDisk) {
  put("in/a.png", tiny_png(), 100);
  put("in/page.htm", "<p> <img src=a.png> </p>", 100);
  put("in/css.htm", "<style>a{b:url(a.png)}</style>", 100);

  // Output missing: the page is done at once.
  ASSERT_EQ(dulm("page.htm", 0), kFileSuccess);
  EXPECT_EQ(images, 1);
  EXPECT_EQ(get("out/page.htm"), "<p><img src=\"" + png_uri() + "\"></p>");
  EXPECT_EQ(mtime("out/page.htm") / 1000000000, mtime("in/page.htm") / 1000000000);

  // The copies of the resources as the run's second pass makes them.
  put("out/a.png", tiny_png());
  std::filesystem::last_write_time(path("out/a.png"), std::filesystem::last_write_time(path("in/a.png")));

  // Nothing changed: nothing written, the page's date untouched.
  int64_t page_time = mtime("in/page.htm");
  put("out/page.htm", "marker");
  std::filesystem::last_write_time(path("out/page.htm"), std::filesystem::last_write_time(path("in/page.htm")));
  EXPECT_EQ(dulm("page.htm", 0), kPageUnchanged);
  EXPECT_EQ(get("out/page.htm"), "marker");
  EXPECT_EQ(mtime("in/page.htm"), page_time);

  // Forced: the page is done again; the same text as before writes nothing.
  EXPECT_EQ(dulm("page.htm", kDulmForce), kFileSuccess);
  EXPECT_EQ(get("out/page.htm"), "<p><img src=\"" + png_uri() + "\"></p>");
  EXPECT_EQ(dulm("page.htm", kDulmForce), kPageUnchanged);

  // The image changed since its copy: the page gets a new date and is done
  // again, and its output takes that date.
  put("in/a.png", tiny_gif());
  EXPECT_EQ(dulm("page.htm", 0), kFileSuccess);
  EXPECT_GT(mtime("in/page.htm"), page_time);
  EXPECT_EQ(get("out/page.htm"), "<p><img src=\"" + gif_uri() + "\"></p>");
  EXPECT_EQ(mtime("out/page.htm") / 1000000000, mtime("in/page.htm") / 1000000000);

  // A changed image that the page reaches only through url() does not make
  // it done again.
  ASSERT_EQ(dulm("css.htm", 0), kFileSuccess);
  int64_t css_time = mtime("in/css.htm");
  put("in/a.png", tiny_png());
  EXPECT_EQ(dulm("css.htm", 0), kPageUnchanged);
  EXPECT_EQ(mtime("in/css.htm"), css_time);
}

TEST_F(PageDulmerTest, MetaNoneAndUnreadablePages) {
  put("in/none.htm", "<meta name=pravix content=none>  <p>  x  </p>", 100);
  // Done for the first time: the output is the page as it is.
  EXPECT_EQ(dulm("none.htm", 0), kPageCopiedByMeta);
  EXPECT_EQ(get("out/none.htm"), get("in/none.htm"));
  // Then unchanged: nothing to do.
  EXPECT_EQ(dulm("none.htm", 0), kPageDisabled);
  // A missing page and a folder are file errors.
  EXPECT_EQ(dulm("missing.htm", 0), kFileNotFound);
  std::filesystem::create_directory(path("in/folder.htm"));
  EXPECT_NE(dulm("folder.htm", 0), kFileSuccess);
}

TEST_F(PageDulmerTest, UnicodeNamesAndCodePages) {
  // A UTF-8 page names its files in UTF-8; a Windows-1252 page in 1252.
  put("in/\xC3\xA9t\xC3\xA9.png", tiny_png());
  put("in/\xE3\x82\xA8\xE3\x82\xA4.js", "e();");
  EXPECT_EQ(transform("<meta charset=utf-8><img src=\"\xC3\xA9t\xC3\xA9.png\"><script src=\xE3\x82\xA8\xE3\x82\xA4.js></script>"),
            "<meta charset=utf-8><img src=\"" + png_uri() + "\"><script>e();</script>");
  EXPECT_EQ(transform("<img src=\"\xE9t\xE9.png\">"), "<img src=\"" + png_uri() + "\">");
  EXPECT_EQ(transform("<img src=\"&eacute;t&eacute;.png\">"), "<img src=\"" + png_uri() + "\">");
}

}  // namespace

TEST(DulmIndex, ExactNamesFirstThenTheFirstThatFoldsAlike) {
  // A listing in no particular order, with names that differ only in case.
  const char16_t* names[] = {u"C:\\r\\b\\X.png", u"C:\\r\\A.css", u"C:\\r\\a.css", u"C:\\r\\b\\x.PNG", u"C:\\r",
                             u"C:\\r\\b\\x.png.txt", u"C:\\r\\B"};
  std::vector<FileInfo> files(std::size(names));
  for (size_t k = 0; k < files.size(); ++k) files[k].name.assign_wide(names[k]);
  String root;
  root.assign_wide(u"C:\\r");
  DulmIndex index;
  index.build(files, root, true);
  struct Case {
    const char16_t* relative;
    int exact, any;  // the entry found (-1: none)
  };
  const Case cases[] = {
      {u"a.css", 2, 2},         {u"A.css", 1, 1},          {u"A.CSS", -1, 1}, {u"b\\x.PNG", 3, 3},
      {u"B\\X.PNG", -1, 0},     {u"b\\x.png.TXT", -1, 5},  {u"b", -1, 6},     {u"b\\x", -1, -1},
      {u"", -1, -1},            {u"c.css", -1, -1},
  };
  auto at = [&](const FileInfo* found) { return found ? static_cast<int>(found - files.data()) : -1; };
  auto shown = [](const char16_t* text) {
    String s;
    s.assign_wide(text);
    return U8(s);
  };
  for (const Case& c : cases) {
    EXPECT_EQ(at(index.find_exact(c.relative)), c.exact) << shown(c.relative);
    EXPECT_EQ(at(index.find(c.relative)), c.any) << shown(c.relative);
  }
  // Built not to fold, only exact names are found.
  index.build(files, root, false);
  EXPECT_EQ(at(index.find(u"A.CSS")), -1);
  EXPECT_EQ(at(index.find(u"A.css")), 1);
}
