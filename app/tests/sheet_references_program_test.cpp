// `pravix /ms` over pages whose linked style sheets leave references linked
// (SVG images, an image over the size limit, fonts, cursors, imported
// sheets), in nested folders and up with "..": a browser must find the
// same files from the dulmed page as from the original. The test resolves
// URLs as a browser does (RFC 3986), on its own: for each page, every
// reference of its linked sheets taken against the sheet's URL, and every
// reference of its <style> blocks after the run taken against the page's
// URL, must name the same set of absolute URLs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/tests/program_test_support.h"

namespace {

// ---- A browser's URL resolution, for paths below one site ----

std::string sheet_url_remove_dots(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 1;  // path begins with "/"
  for (;;) {
    size_t slash = path.find('/', start);
    std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    bool last = slash == std::string::npos;
    if (segment == ".") {
      if (last) out.emplace_back();
    } else if (segment == "..") {
      if (!out.empty()) out.pop_back();
      if (last) out.emplace_back();
    } else {
      out.push_back(segment);
    }
    if (last) break;
    start = slash + 1;
  }
  std::string result;
  for (const std::string& s : out) result += "/" + s;
  return result.empty() ? "/" : result;
}

// The reference taken against a base URL "http://site/<path>".
std::string sheet_url_resolve(const std::string& base, const std::string& reference) {
  const std::string origin = "http://site";
  if (reference.find(':') != std::string::npos && reference.find(':') < reference.find_first_of("/?#"))
    return reference;  // it has a scheme of its own
  if (reference.rfind("//", 0) == 0) return "http:" + reference;
  std::string base_path = base.substr(origin.size());
  size_t cut = reference.find_first_of("?#");
  std::string path = reference.substr(0, cut), suffix = cut == std::string::npos ? "" : reference.substr(cut);
  if (path.empty()) {
    if (suffix[0] == '#') return base + suffix;
    return origin + base_path.substr(0, base_path.find_first_of("?#")) + suffix;
  }
  if (path[0] != '/') path = base_path.substr(0, base_path.rfind('/') + 1) + path;
  return origin + sheet_url_remove_dots(path) + suffix;
}

// The references of a style text: url() values and @import strings, CSS
// escapes ("\\\"") undone, comments skipped. A reference to a fragment
// alone ("#blur") names the document in a sheet and in a page alike and is
// left out.
std::vector<std::string> sheet_references(const std::string& css) {
  std::vector<std::string> found;
  auto string_at = [&](size_t open, size_t* end) {
    std::string text;
    size_t i = open + 1;
    for (; i < css.size() && css[i] != css[open]; ++i) {
      if (css[i] == '\\' && i + 1 < css.size()) ++i;
      text.push_back(css[i]);
    }
    *end = i;
    return text;
  };
  for (size_t i = 0; i < css.size(); ++i) {
    if (css.compare(i, 2, "/*") == 0) {
      i = css.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else if (css.compare(i, 4, "url(") == 0) {
      size_t j = i + 4;
      while (css[j] == ' ') ++j;
      size_t end;
      if (css[j] == '"' || css[j] == '\'') {
        found.push_back(string_at(j, &end));
      } else {
        end = css.find(')', j);
        found.push_back(css.substr(j, end - j));
      }
      i = end;
    } else if (css.compare(i, 7, "@import") == 0) {
      size_t j = i + 7;
      while (css[j] == ' ') ++j;
      size_t end;
      if (css[j] == '"' || css[j] == '\'') {
        found.push_back(string_at(j, &end));
        i = end;
      }
    }
  }
  return found;
}

class SheetReferences : public ProgramTest {
 protected:
  // The absolute URLs the page's style sheets reference, as the browser
  // finds them: from its linked sheets (source) or its style blocks (out).
  std::set<std::string> targets_before(const std::string& page) {
    std::string page_url = "http://site/" + page, html = get("site/" + page);
    std::set<std::string> targets;
    for (size_t at = html.find("href=\""); at != std::string::npos; at = html.find("href=\"", at + 1)) {
      size_t end = html.find('"', at + 6);
      std::string sheet_url = sheet_url_resolve(page_url, html.substr(at + 6, end - at - 6));
      std::string file = sheet_url.substr(std::string("http://site/").size());
      std::string css = get("site/" + file.substr(0, file.find_first_of("?#")));
      EXPECT_FALSE(css.empty()) << file;
      for (const std::string& r : sheet_references(css))
        if (r[0] != '#') targets.insert(sheet_url_resolve(sheet_url, r));
    }
    return targets;
  }
  std::set<std::string> targets_after(const std::string& page, int* blocks) {
    std::string page_url = "http://site/" + page, html = get("out/" + page);
    std::set<std::string> targets;
    *blocks = 0;
    for (size_t at = html.find("<style"); at != std::string::npos; at = html.find("<style", at + 1)) {
      size_t begin = html.find('>', at) + 1, end = html.find("</style>", begin);
      ++*blocks;
      for (const std::string& r : sheet_references(html.substr(begin, end - begin)))
        if (r.rfind("data:", 0) != 0 && r[0] != '#') targets.insert(sheet_url_resolve(page_url, r));
    }
    return targets;
  }
};

TEST_F(SheetReferences, EmbeddedSheetsNameTheSameFilesFromThePage) {
  // Sheets in nested folders, reached down and up, with every kind of
  // reference a browser follows; only the small GIF becomes a data URI.
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";
  put("site/css/i.svg", svg);
  put("site/css/sub/j.svg", svg);
  put("site/css/cur/hand.cur", "cursor");
  put("site/fonts/f.woff2", "font");
  put("site/img/big.png", std::string(200000, 'p'));
  put("site/css/dot.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00"
                                      "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                      43));
  put("site/css/b.css", ".b{color:red}");
  put("site/css/c.css", ".c{color:blue}");
  put("site/css/s.css",
      "@import url(b.css);\n@import \"c.css\" screen;\n"
      ".a{background:url(i.svg)}\n"
      ".b{background:url( 'sub/j.svg' )}\n"
      ".c{cursor:url(cur/hand.cur),auto}\n"
      "@font-face{font-family:F;src:url(\"../fonts/f.woff2\") format(\"woff2\")}\n"
      ".d{background:url(../img/big.png)}\n"
      ".e{background:url(sub/../i.svg?v=1#x)}\n"
      ".f{background:url(./dot.gif)}\n"
      ".g{background:url(/fonts/f.woff2)}\n"
      ".h{background:url(https://example.com/x.png)}\n"
      ".i{filter:url(#blur)}\n"
      "/* url(not/a/reference.png) */\n");
  put("site/css/nested/n.css", ".n{background:url(../i.svg)}\n.m{background:url(\"../../img/big.png\")}\n");
  put("site/my css/t.css", ".t{background:url(../css/i.svg)}\n.u{background:url(k.svg)}\n");
  put("site/my css/k.svg", svg);

  put("site/p.html", "<html><head><link rel=\"stylesheet\" href=\"css/s.css\"></head><body>p</body></html>");
  put("site/docs/deep/q.html",
      "<html><head><link rel=\"stylesheet\" href=\"../../css/s.css\">"
      "<link rel=\"stylesheet\" href=\"../../css/nested/n.css\"></head><body>q</body></html>");
  put("site/css/r.html", "<html><head><link rel=\"stylesheet\" href=\"s.css\"></head><body>r</body></html>");
  put("site/docs/v.html",
      "<html><head><link rel=\"stylesheet\" href=\"../my css/t.css\">"
      "<link rel=\"stylesheet\" href=\"/css/nested/n.css\"></head><body>v</body></html>");

  Outcome o = run({"/ms", "site", "out"});
  ASSERT_EQ(o.code, 0) << o.err << o.out;
  const std::string gif = "http://site/css/dot.gif";
  for (const char* page : {"p.html", "docs/deep/q.html", "css/r.html", "docs/v.html"}) {
    SCOPED_TRACE(page);
    std::set<std::string> before = targets_before(page);
    int blocks = 0;
    std::set<std::string> after = targets_after(page, &blocks);
    // Every linked sheet became a style block; the GIF a data URI.
    EXPECT_EQ(get("out/" + std::string(page)).find("<link"), std::string::npos) << get("out/" + std::string(page));
    EXPECT_GE(blocks, 1);
    if (before.count(gif)) {
      before.erase(gif);
      EXPECT_NE(get("out/" + std::string(page)).find("data:image/gif;base64,"), std::string::npos);
    }
    EXPECT_EQ(after, before);
  }
  // The references outside the site or of the document stay as written.
  std::string p = get("out/p.html");
  EXPECT_NE(p.find("https://example.com/x.png"), std::string::npos) << p;
  EXPECT_NE(p.find("url(#blur)"), std::string::npos) << p;
  EXPECT_NE(p.find("url(/fonts/f.woff2)"), std::string::npos) << p;
}

}  // namespace
