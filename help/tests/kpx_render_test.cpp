// Rendering topics into their renditions with a pinned fixed-pitch font
// ("Courier New", Liberation Mono through the aliases): line breaks,
// justification gaps, links and their rectangles, lists, tabs, paragraphs,
// render errors and the first render of a document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/render/tw_kpx_render.h"
#include "help/tests/kpx_test_support.h"

namespace {

using kpx_test::Doc;

// The pinned style every source starts with: no indents, 10 points.
const char* const kPinned = "\\face\"Courier New\" \\fsp10 \\il0 \\ir0 ";

// A document rendered at a page width of `columns` characters of the pinned
// font (the right limit is then exactly that many characters).
struct Rendered {
  Doc d;
  int w = 0;   // advance of one character
  int fh = 0;  // height of the font
  bool ok = false;

  explicit Rendered(const std::string& body, int columns = 10, int topic = 0) {
    FontDescriptor f;
    f.set("Courier New", 10, 0);
    FontData* data = d.canvas.font_push(f, true);
    EXPECT_NE(data, nullptr);
    if (data) {
      w = data->text_width_get("x", 1);
      fh = data->height;
      d.canvas.font_pop();
    }
    EXPECT_TRUE(d.compile(std::string(kPinned) + body)) << d.warning();
    d.doc.page_width = columns * w + 1;
    ok = render_topic(&d.doc, topic, false);
  }
  const Rendition& r(int topic = 0) const { return d.topic(topic)->rendition; }
  // The text runs line by line: runs on one line joined by "|".
  std::vector<std::string> lines(int topic = 0) const {
    std::vector<std::string> out;
    int top = INT32_MIN;
    for (const auto& a : r(topic).records) {
      if (a->kind != kDrawText) continue;
      if (a->rect.top != top) {
        out.emplace_back();
        top = a->rect.top;
      } else {
        out.back() += "|";
      }
      out.back() += bytes_of(a->text);
    }
    return out;
  }
  // The text artifacts in order.
  std::vector<const Artifact*> runs(int topic = 0) const {
    std::vector<const Artifact*> out;
    for (const auto& a : r(topic).records)
      if (a->kind == kDrawText) out.push_back(a.get());
    return out;
  }
  int count(int kind, int topic = 0) const {
    int n = 0;
    for (const auto& a : r(topic).records) n += a->kind == kind;
    return n;
  }
};

using Lines = std::vector<std::string>;

std::string all_text(const Lines& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

TEST(KPXRender, LineBreaksOverATableOfParagraphs) {
  struct Case {
    const char* source;
    Lines lines;
  } cases[] = {
      // A break after the last word that fits; the space stays on its line.
      {"aaaa bbbb cccc", {"aaaa bbbb ", "cccc"}},
      // A word longer than the line is cut at the last character that fits.
      {"abcdefghijklmno", {"abcdefghij", "klmno"}},
      // Trailing spaces may pass the right limit; they break nothing.
      {"aaaaaaaaaa   b", {"aaaaaaaaaa   ", "b"}},
      // A word of several runs after a break moves to the next line whole.
      {"xxxx \\b+ yyy\\b- yyy", {"xxxx ", "yyy|yyy"}},
      // Without a break before it the earlier runs stay; only the run that
      // overflows goes on.
      {"xxxx yy\\b+ zz\\b- zz", {"xxxx yy|zz", "zz"}},
      // Other break characters: minus and slash.
      {"aaaa-bbbb/cccc", {"aaaa-bbbb/", "cccc"}},
      // lb ends the line; para too.
      {"ab\\lb cd\ne", {"ab", "cd", "e"}},
  };
  for (const Case& c : cases) {
    Rendered r(c.source);
    ASSERT_TRUE(r.ok) << c.source;
    EXPECT_EQ(r.lines(), c.lines) << c.source;
    // Only trailing spaces pass the right limit; every character has its
    // advance.
    for (const Artifact* a : r.runs()) {
      if (a->text.c_str()[a->text.length - 1] != ' ') {
        EXPECT_LE(a->rect.right, 10 * r.w) << c.source;
      }
      EXPECT_EQ(static_cast<int>(a->widths.size()), a->run_length());
    }
  }
}

TEST(KPXRender, LinesGoDownByTheirHeightAndEmptyParagraphsByTheFont) {
  Rendered r("a\n\nb\\fsp20 c");
  ASSERT_TRUE(r.ok);
  std::vector<const Artifact*> runs = r.runs();
  ASSERT_EQ(runs.size(), 3u);
  int line = r.fh + 1;  // the font's height plus the canvas's rounded scale
  EXPECT_EQ(runs[0]->rect.top, 0);
  EXPECT_EQ(runs[0]->rect.height(), line);
  // The empty paragraph advances by the font's height alone.
  EXPECT_EQ(runs[1]->rect.top, line + r.fh);
  // A larger run on the same line.
  EXPECT_EQ(runs[2]->rect.top, runs[1]->rect.top);
  EXPECT_GT(runs[2]->rect.height(), line);
  EXPECT_EQ(r.count(kDrawLineBreak), 2);
}

// Justification of a line: left, centred and right move the line; full
// justification by characters or spaces spreads the gap over the wrapped
// lines and leaves the paragraph's last line alone.
TEST(KPXRender, JustificationGaps) {
  struct Case {
    int j;
    int first_left;   // of the first line's first run, in characters
    bool fills_line;  // the first line's run ends at the right limit
  } cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, false}, {3, 0, true}, {4, 0, true}};
  for (const Case& c : cases) {
    Rendered r("\\j" + std::to_string(c.j) + " aa bb cc dd\n");
    ASSERT_TRUE(r.ok);
    std::vector<const Artifact*> runs = r.runs();
    ASSERT_EQ(runs.size(), 2u) << c.j;
    const Artifact& first = *runs[0];
    const Artifact& last = *runs[1];
    int limit = 10 * r.w;
    int gap = limit - 9 * r.w;  // "aa bb cc " takes 9 characters
    switch (c.j) {
      case 1:
        EXPECT_EQ(first.rect.left, gap / 2);
        EXPECT_EQ(last.rect.left, (limit - 2 * r.w) / 2);
        break;
      case 2:
        EXPECT_EQ(first.rect.left, gap);
        EXPECT_EQ(last.rect.right, limit);
        break;
      default: EXPECT_EQ(first.rect.left, 0); break;
    }
    EXPECT_EQ(first.rect.right == limit, c.fills_line || c.j == 2) << c.j;
    if (c.j >= 3) {
      // The shares add up to the gap and go to every character (3) or only
      // the spaces (4); the last line stays left.
      int sum = 0;
      for (int k = 0; k < first.run_length(); ++k) {
        int extra = first.widths[static_cast<size_t>(k)] - r.w;
        if (c.j == 4 && first.text.c_str()[k] != ' ') {
          EXPECT_EQ(extra, 0);
        }
        sum += extra;
      }
      EXPECT_EQ(sum, gap);
      EXPECT_EQ(last.rect.left, 0);
      EXPECT_EQ(last.rect.right, 2 * r.w);
    }
  }
}

// j set in the middle of a line applies to the whole line.
TEST(KPXRender, JustificationSetMidLineAppliesToTheLine) {
  Rendered r("ab\\j2 cd\n");
  ASSERT_TRUE(r.ok);
  std::vector<const Artifact*> runs = r.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]->rect.left, 10 * r.w - 4 * r.w);
}

TEST(KPXRender, LinksRecordTheirArtifactsAndTakeTheLinkStyle) {
  Rendered r("go \\link\"topic:1\" there now\\link !\\link\"i\" key\\link \\topic\nother");
  ASSERT_TRUE(r.ok);
  KPXTopic* t = r.d.topic(0);
  ASSERT_EQ(t->links.count, 2);
  const KPXLink& link = *t->links.at_or_null(0);
  EXPECT_EQ(bytes_of(link.target), "topic:1");
  // The link's text wraps: "there " stays, "now" goes to the next line.
  EXPECT_EQ(r.lines(), (Lines{"go |there ", "now|!|key"}));
  std::vector<std::string> covered;
  for (int i = link.first_artifact; i <= link.last_artifact; ++i) {
    const Artifact* a = t->rendition.at(i);
    if (a->kind == kDrawText) covered.push_back(bytes_of(a->text));
  }
  EXPECT_EQ(covered, (std::vector<std::string>{"there ", "now"}));
  // Link text is green and underlined; the style is back after the link.
  std::string styles;
  int color = 0;
  bool underline = false;
  for (const auto& a : t->rendition.records) {
    if (a->kind == kDrawTextColor) color = a->values[0];
    if (a->kind == kDrawFont) underline = a->font().style & kFontUnderline;
    if (a->kind == kDrawText)
      styles += bytes_of(a->text) + (color == 0x8000 ? "G" : "") + (underline ? "U" : "") + ";";
  }
  EXPECT_EQ(styles, "go ;there GU;nowGU;!;keyGU;");
  // Hit-testing: a point in either run finds the link, the text before it
  // and after it finds none.
  std::vector<const Artifact*> runs = r.runs();
  Point in_first(runs[1]->rect.left + 1, runs[1]->rect.top + 1);
  Point in_second(runs[2]->rect.left + 1, runs[2]->rect.bottom);
  EXPECT_EQ(r.d.doc.link_at(0, in_first), &link);
  EXPECT_EQ(r.d.doc.link_at(0, in_second), &link);
  EXPECT_EQ(r.d.doc.link_at(0, Point(runs[0]->rect.left, runs[0]->rect.top)), nullptr);
  EXPECT_EQ(r.d.doc.link_at(0, Point(runs[3]->rect.left + 1, runs[3]->rect.top)), nullptr);
  // A link to "i" collects its text; its key names it.
  EXPECT_EQ(bytes_of(link_key(*t->links.at_or_null(1))), "i:key");
}

// What a topic leaves open is reported at its end; the next topic starts
// with nothing open.
TEST(KPXRender, ConstructsLeftOpenAreReportedAndTheNextTopicStartsClean) {
  Rendered r("x\\topic\nc", 60);
  kpx_test::raw_topic(r.d, 0, {"\\link\"x\"", "a ", "\\pushxy", "\\list1", "\\li", "b"});
  ASSERT_TRUE(render_topic(&r.d.doc, 0, false));
  std::string all = all_text(r.lines());
  EXPECT_NE(all.find("<--- KPX ERROR: The \"pushxy\" command was called more times than the \"popxy\" command. --->"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("Unclosed \\link command."), std::string::npos) << all;
  EXPECT_NE(all.find("Unclosed \\list command."), std::string::npos) << all;
  EXPECT_EQ(r.d.topic(0)->links.count, 0);  // a link is recorded at its end only
  ASSERT_TRUE(render_topic(&r.d.doc, 1, false));
  EXPECT_EQ(r.lines(1), (Lines{"c"}));
  EXPECT_EQ(r.d.topic(1)->links.count, 0);
  EXPECT_EQ(r.d.doc.open_links.count, 0);
}

TEST(KPXRender, RenderErrorsShowInlineExceptInAnInactiveBranch) {
  struct Case {
    std::vector<std::string> pieces;
    const char* shown;  // part of the rendered text; empty: no error shown
  } cases[] = {
      {{"a", "\\get@nothing", "b"}, "a<--- KPX ERROR: Unknown variable: nothing --->"},
      {{"a", "\\if-", "\\link", "\\endif", "b"}, ""},
      {{"a", "\\link", "b"}, "a<--- KPX ERROR: Unexpected closing \\link command encountered. --->b"},
      {{"a", "\\popxy", "b"}, "The \"popxy\" command was called more times than the \"pushxy\" command."},
      {{"\\list0", "b"}, "<--- KPX ERROR: Unexpected end of list --->b"},
  };
  for (const Case& c : cases) {
    Rendered r("", 200);
    kpx_test::raw_topic(r.d, 0, c.pieces);
    ASSERT_TRUE(render_topic(&r.d.doc, 0, false));
    std::string all = all_text(r.lines());
    if (*c.shown)
      EXPECT_NE(all.find(c.shown), std::string::npos) << c.pieces[1] << ": " << all;
    else
      EXPECT_EQ(all.find("KPX ERROR"), std::string::npos) << c.pieces[1] << ": " << all;
  }
}

// A text that runs itself through parse would recurse without end: the
// depth is bounded and the excess reported; the render still succeeds.
TEST(KPXRender, ParseRecursionIsBounded) {
  Rendered r("\\var@p,\"x\\parse@p\" a\\parse@p", 400);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(bytes_of(r.d.doc.last_render_error),
            "The \\parse command is nested more than " + std::to_string(kKPXMaxParseDepth) + " levels deep.");
  std::string all = all_text(r.lines());
  EXPECT_EQ(all.substr(0, 1 + kKPXMaxParseDepth), "a" + std::string(kKPXMaxParseDepth, 'x'));
  // A parse within the bound runs its text in place.
  Rendered ok("\\var@q,\"\\b+ bold\" a\\parse@q", 40);
  EXPECT_EQ(ok.lines(), (Lines{"a|bold"}));
  EXPECT_EQ(ok.d.doc.topics.count, 1);
}

TEST(KPXRender, ListsDrawBulletsAndNumbersAndIndentTheirItems) {
  Rendered bullets("\\list1 \\li one\\li two\\list0 after", 40);
  ASSERT_TRUE(bullets.ok);
  EXPECT_EQ(bullets.count(kDrawBullet), 2);
  std::vector<const Artifact*> runs = bullets.runs();
  ASSERT_EQ(runs.size(), 3u);
  // Items start after the bullet's width (the font's height); after the
  // list the indent is back.
  int bullet_width = bullets.fh;
  EXPECT_EQ(runs[0]->rect.left, bullet_width);
  EXPECT_EQ(runs[1]->rect.left, bullet_width);
  EXPECT_EQ(runs[2]->rect.left, 0);
  for (const auto& a : bullets.r().records) {
    if (a->kind != kDrawBullet) continue;
    EXPECT_EQ(a->rect.width(), a->rect.height());
    EXPECT_GE(a->rect.left, 0);
    EXPECT_LT(a->rect.right, bullet_width);
  }
  // The list's spacing (40 by default) comes before it and before each item.
  EXPECT_EQ(runs[0]->rect.top, 80);

  Rendered numbers("\\list2,\"spacing=0\" \\li one\\li two\\list0 ", 40);
  std::vector<const Artifact*> n = numbers.runs();
  ASSERT_EQ(n.size(), 4u);
  EXPECT_EQ(bytes_of(n[0]->text), "1.  ");
  EXPECT_EQ(n[0]->value, 16);
  EXPECT_EQ(bytes_of(n[2]->text), "2.  ");
  EXPECT_EQ(n[1]->rect.left, 6 * numbers.w);  // the width of "123.  "
}

TEST(KPXRender, TabsMoveToTheNextStop) {
  Rendered r("a\\tab b\\tab\\tab c", 400);
  ASSERT_TRUE(r.ok);
  int tabd = kpx_layout_int(&r.d.doc, kKPXVarTabDistance);
  ASSERT_GT(tabd, r.w);
  std::vector<const Artifact*> runs = r.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1]->rect.left, tabd);
  EXPECT_EQ(runs[2]->rect.left, 3 * tabd);
}

// On the first render of a document topic 0 renders first: its indents
// become the defaults and its state is where the topic starts.
TEST(KPXRender, FirstRenderRendersTopicZeroFirst) {
  Rendered r("\\il7 \\ir9 zero\\topic\n\\get@doctopic ;\\get@il ", 40, 1);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.d.doc.topic_is_rendered(0));
  EXPECT_EQ(r.lines(1), (Lines{"0;7"}));
  EXPECT_EQ(r.d.doc.default_indent_left, 7);
  EXPECT_EQ(r.d.doc.default_indent_right, 9);
  // The topic's text starts at the inherited indent, at the top.
  EXPECT_EQ(r.runs(1)[0]->rect.left, 7);
  EXPECT_EQ(r.runs(1)[0]->rect.top, 0);
}

TEST(KPXRender, RefusesWithoutAPageWidthOrATopic) {
  Doc d;
  ASSERT_TRUE(d.compile("text"));
  EXPECT_FALSE(render_topic(&d.doc, 0, false));  // page width unset
  d.doc.page_width = 500;
  EXPECT_FALSE(render_topic(&d.doc, 1, false));
  EXPECT_FALSE(render_topic(&d.doc, -1, false));
  EXPECT_TRUE(render_topic(&d.doc, 0, false));
}

TEST(KPXRender, InlineShapesAdvanceAndPlacedOnesDoNot) {
  Rendered r("a\\rect30,20 b\\rect1,2,3,4 c\\block-50,5 ", 400);
  ASSERT_TRUE(r.ok);
  std::vector<const Artifact*> frames, boxes;
  for (const auto& a : r.r().records) {
    if (a->kind == kDrawFrame) frames.push_back(a.get());
    if (a->kind == kDrawBox) boxes.push_back(a.get());
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->rect, Rect(r.w, 0, r.w + 29, 19));
  EXPECT_EQ(frames[1]->rect, Rect(1, 2, 3, 4));
  std::vector<const Artifact*> runs = r.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1]->rect.left, r.w + 30);
  EXPECT_EQ(runs[2]->rect.left, runs[1]->rect.right);
  // -50: half the width between the indents.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->rect.width(), (400 * r.w + 1) / 2);
  // The line is as high as its tallest item: the text of the line sits at 0.
  EXPECT_EQ(runs[0]->rect.top, 0);
}

}  // namespace

namespace {

// Positions, sizes and spacings at the ends of the int range lay out
// without overflowing (the sanitizer build checks the arithmetic): the
// layout reads them within its bound.
TEST(KPXRender, NumbersAtTheEndsOfTheRangeStayWithinTheLayoutsBound) {
  const char* const sources[] = {
      "\\setx2147483647 abc \\adjx2147483647 \\adjy2147483647 d\\rect2147483647,5 e\n",
      "\\circle2147483647,2147483647,2147483647 \\disk2147483647 \\ls2000000000 \\ff x\\lb y\n",
      "\\setxy-2147483648,-2147483648 \\adjxy-2147483647,-2147483647 z\\tab\\tab w\n",
      "\\list1,\"bulletwidth=2147483647;spacing=2147483647\" \\li a\\li b\\list0\n",
      ("\\table\"border=2147483647;padding=2147483647;margin=2147483647;dividerx=2147483647;dividery=2147483647\"\n"
       "a\\tc b\\tc\\tr\\tend\n"),
      "\\table\"widths='2147483647,-2147483647,2147483647c'\" a\\tc b\\tc c\\tc\\tr\\tend\n",
  };
  for (const char* source : sources) {
    Rendered r(source, 40);
    EXPECT_TRUE(r.ok) << source;
  }
}

}  // namespace
