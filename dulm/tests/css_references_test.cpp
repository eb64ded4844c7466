// The references a linked sheet leaves behind, rewritten for the page that
// embeds it: which references move, how "." and ".." work out, and how the
// result is quoted.
#include "dulm/tw_css_references.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A false result from the rebase means that nothing had to change and out is not to be used, so
// the sheet itself is returned.
std::string css_rebased(const std::string& css, const std::string& folder) {
  String out;
  if (!css_references_rebase(css.data(), static_cast<int>(css.size()), String(folder.c_str()), &out)) return css;
  return std::string(out.data, static_cast<size_t>(out.length));
}

// The query and fragment are cut off before the last slash is looked for; otherwise
// "css/s.css?v=2/x" would give "css/s.css?v=2/". Backslashes count as slashes, tabs vanish and
// character references are decoded.
TEST(CssReferences, TheHrefsFolderAsTheBrowserReadsIt) {
  struct Case {
    const char* href;
    const char* folder;
  } cases[] = {
      {"s.css", ""},          {"css/s.css", "css/"},   {"css/s.css?v=2/x", "css/"}, {"css/s.css#a/b", "css/"},
      {"../a/b/s.css", "../a/b/"}, {"/css/s.css", "/css/"}, {"css\\sub\\s.css", "css/sub/"}, {"c\tss/s.css", "css/"},
      {"a&amp;b/s.css", "a&b/"},
  };
  for (const Case& c : cases) {
    String folder = css_href_folder(String(c.href), 1252);
    // The folder of "s.css" is empty and its data may be null, so an empty literal stands in for
    // the pointer.
    EXPECT_EQ(std::string(folder.data ? folder.data : "", static_cast<size_t>(folder.length)), c.folder) << c.href;
  }
}

// The folder goes in front and each ".." then takes away one part before it: "../../a.png" in
// "css/" uses up "css" and keeps one "..", giving "../a.png". At the server's root surplus ".."
// are dropped. A path that cancels out entirely becomes "./", because an empty reference would not
// mean the folder. A bare url gains quotes when the folder brings in a blank.
TEST(CssReferences, RelativeReferencesMoveBehindTheFolder) {
  struct Case {
    const char* css;
    const char* folder;
    // Null when the sheet has to stay as written.
    const char* expected;
  } cases[] = {
      {".a{background:url(i.svg)}", "css/", ".a{background:url(css/i.svg)}"},
      {".a{background:url( 'i.svg' )}", "css/", ".a{background:url( 'css/i.svg' )}"},
      {"@import \"b.css\" screen;@import url(c.css);", "css/", "@import \"css/b.css\" screen;@import url(css/c.css);"},
      {"@IMPORT 'b.css';", "x/", "@IMPORT 'x/b.css';"},
      {".a{background:url(../img/a.png)}", "css/", ".a{background:url(img/a.png)}"},
      {".a{background:url(../../a.png)}", "css/", ".a{background:url(../a.png)}"},
      {".a{background:url(../a.png)}", "../x/", ".a{background:url(../a.png)}"},
      {".a{background:url(%2e%2E/a.png)}", "css/", ".a{background:url(a.png)}"},
      {".a{background:url(./sub/./b.svg?x=1#y)}", "css/", ".a{background:url(css/sub/b.svg?x=1#y)}"},
      {".a{background:url(../)}", "css/", ".a{background:url(./)}"},
      {".a{background:url(../../../a.png)}", "/css/", ".a{background:url(/a.png)}"},
      {".a{background:url(i.svg)}", "my css/", ".a{background:url(\"my css/i.svg\")}"},
      {".a{background:url(\"i.svg\")}", "a\"b/", ".a{background:url(\"a\\\"b/i.svg\")}"},
      // Left as written: other sites, the server's root, the document's
      // fragments, data, escapes, comments and strings that are no import.
      {".a{background:url(https://x.test/a.png)}", "css/", nullptr},
      {".a{background:url(//x.test/a.png)}", "css/", nullptr},
      {".a{background:url(/a.png)}", "css/", nullptr},
      {".a{filter:url(#blur)}", "css/", nullptr},
      {".a{background:url(data:image/gif;base64,R0lG)}", "css/", nullptr},
      {".a{background:url(a\\(b.png)}", "css/", nullptr},
      {"/* url(a.png) @import 'b.css'; */.a{content:'url(c.png)'}", "css/", nullptr},
      {".a{background:xurl(a.png)}", "css/", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(css_rebased(c.css, c.folder), c.expected ? c.expected : c.css) << c.css << " in " << c.folder;
    bool relative = css_has_relative_references(c.css, static_cast<int>(std::string(c.css).size()));
    // The quick test knows no folder, yet it must agree with the rebase for every row: true
    // exactly where a reference moves.
    EXPECT_EQ(relative, c.expected != nullptr) << c.css;
  }
  // In the sheet's own folder nothing moves.
  String out;
  // The 25 is the byte length of the literal and has to change with it. The same sheet counts as
  // having a relative reference in the first row above, so it is the empty folder alone that makes
  // the rebase return false.
  EXPECT_FALSE(css_references_rebase(".a{background:url(i.svg)}", 25, String(""), &out));
}

}  // namespace
