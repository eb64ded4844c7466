// Document search over a fixture document: queries with phrases, and, or,
// exclusions and groups; untitled topics; variables resolved; the
// highlights of a rendered topic on the layout's own text positions; and
// the stepping between occurrences and results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/render/tw_kpx_render.h"
#include "help/search/tw_kpx_search.h"
#include "help/tests/kpx_test_support.h"

namespace {

using kpx_test::Doc;

const char* const kFixture =
    "\\var@w,\"kiwi\" \\toc\"Alpha\" Apples and pears grow here; apples again.\n"
    "\\topic\n\\toc\"Beta\" The quick fox jumps. Pears too.\n"
    "\\topic\n\\toc\"Gamma\" Nothing of fruit but \\get@w .\n"
    "\\topic\nNo title here: apples, pears, kiwi, quick fox.\n";

std::vector<std::string> titles(const std::vector<SearchOccurrence>& results) {
  std::vector<std::string> out;
  for (const SearchOccurrence& r : results) out.push_back(bytes_of(r.title));
  return out;
}

TEST(KPXSearch, QueriesOverAFixtureDocument) {
  Doc d;
  ASSERT_TRUE(d.compile(kFixture)) << d.warning();
  // Before any render the variable Gamma reads does not exist: reading
  // that topic stops there.
  std::vector<SearchOccurrence> before;
  EXPECT_EQ(document_search(&d.doc, String("kiwi"), &before), SearchOutcome::NoMatches);
  d.doc.page_width = 400;
  ASSERT_TRUE(render_topic(&d.doc, 0, false));
  struct Case {
    const char* query;
    SearchOutcome outcome;
    std::vector<std::string> found;
  } cases[] = {
      {"apples", SearchOutcome::Found, {"Alpha"}},  // the untitled topic never counts
      {"APPLES", SearchOutcome::Found, {"Alpha"}},
      {"-apples", SearchOutcome::Found, {"Beta", "Gamma"}},
      {"pears apples", SearchOutcome::Found, {"Alpha"}},
      {"pears and -apples", SearchOutcome::Found, {"Beta"}},
      {"\"quick fox\" or kiwi", SearchOutcome::Found, {"Beta", "Gamma"}},
      {"\"fox quick\"", SearchOutcome::NoMatches, {}},
      {"+pears (fox or grow)", SearchOutcome::Found, {"Alpha", "Beta"}},
      {"kiwi", SearchOutcome::Found, {"Gamma"}},  // the variable's current value is read
      {"and", SearchOutcome::NoMatches, {}},      // no terms: undecided
      {"banana", SearchOutcome::NoMatches, {}},
      {"", SearchOutcome::NoText, {}},
      {"  \t ", SearchOutcome::NoText, {}},
  };
  for (const Case& c : cases) {
    std::vector<SearchOccurrence> results;
    EXPECT_EQ(document_search(&d.doc, String(c.query), &results), c.outcome) << c.query;
    EXPECT_EQ(titles(results), c.found) << c.query;
  }
  std::vector<SearchOccurrence> results;
  document_search(&d.doc, String("fox"), &results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].topic, 1);
  EXPECT_EQ(bytes_of(results[0].link), "toc:Beta");
}

TEST(KPXSearch, SearchTextIsEveryTextLineByLine) {
  Doc d;
  ASSERT_TRUE(d.compile("a\\b+ b\\tab c\n\\var@v,\"x\" \\get@v"));
  // Commands are read, not run: the variable made in the topic is unknown
  // until a render made it, and reading stops at it.
  EXPECT_EQ(bytes_of(search_topic_text(&d.doc, 0)), "a\nb\nc\n");
  EXPECT_EQ(bytes_of(d.doc.pending_text), "");
  d.doc.page_width = 400;
  ASSERT_TRUE(render_topic(&d.doc, 0, false));
  EXPECT_EQ(bytes_of(search_topic_text(&d.doc, 0)), "a\nb\nc\nx\n");
}

// The highlights lie on the layout's own positions: the first occurrence of
// each searched word in each run, with the advances the layout gave.
TEST(KPXSearch, HighlightsUseTheRunsPositions) {
  Doc d;
  ASSERT_TRUE(d.compile("\\face\"Courier New\" \\fsp10 \\il0 \\ir0 Apples and pears, apples.\n"
                        "\\j4 aa bb cc dd pears fff\n"));
  FontDescriptor f;
  f.set("Courier New", 10, 0);
  FontData* data = d.canvas.font_push(f, true);
  ASSERT_NE(data, nullptr);
  int w = data->text_width_get("x", 1);
  d.canvas.font_pop();
  d.doc.page_width = 20 * w + 1;
  ASSERT_TRUE(render_topic(&d.doc, 0, false));
  const Rendition& r = d.topic(0)->rendition;
  std::vector<RenditionHilite> h = highlights_compute(r, String("apples -aa \"pears\""));
  // "Apples and pears, " | "apples." | "aa bb cc dd pears " | "fff".
  ASSERT_EQ(h.size(), 4u);
  const Artifact* first = r.at(h[0].artifact);
  EXPECT_EQ(bytes_of(first->text).substr(static_cast<size_t>(h[0].start), 6), "Apples");
  EXPECT_EQ(h[0].rect, Rect(first->rect.left, first->rect.top, first->rect.left + 6 * w, first->rect.bottom));
  EXPECT_EQ(h[1].start, 11);  // "pears" in the same run
  EXPECT_EQ(h[1].rect.left, first->rect.left + 11 * w);
  EXPECT_EQ(h[1].rect.top, h[0].rect.top);
  EXPECT_GT(h[2].rect.top, h[0].rect.top);  // "apples" on the next line, the second occurrence's run
  // The fully justified line: the last word before the wrap ends where the
  // stretched line ends, at the right limit (its trailing space after it).
  const Artifact* justified = r.at(h[3].artifact);
  EXPECT_EQ(bytes_of(justified->text), "aa bb cc dd pears ");
  EXPECT_EQ(h[3].rect.right, justified->rect.right - justified->widths.back());
  EXPECT_GT(h[3].rect.left, justified->rect.left + 12 * w);  // the spaces before it grew
  // An excluded word is never marked; no terms, no highlights.
  EXPECT_TRUE(highlights_compute(r, String("-apples")).empty());
  EXPECT_TRUE(highlights_compute(r, String("and")).empty());
}

TEST(KPXSearch, SteppingBetweenOccurrencesAndResults) {
  struct Case {
    int current, count, direction;
    int occurrence;
    bool other;
  } cases[] = {
      {-1, 3, 1, 0, false}, {-1, 3, -1, 0, false}, {0, 3, 1, 1, false}, {2, 3, 1, 3, true},
      {0, 3, -1, -1, true}, {5, 3, -1, 0, false},  {-1, 0, 1, 0, true},
  };
  for (const Case& c : cases) {
    OccurrenceStep s = occurrence_step(c.current, c.count, c.direction);
    EXPECT_EQ(s.occurrence, c.occurrence) << c.current << "/" << c.count << " " << c.direction;
    EXPECT_EQ(s.other_result, c.other) << c.current << "/" << c.count << " " << c.direction;
  }
  EXPECT_EQ(result_step(0, 3, -1), 2);
  EXPECT_EQ(result_step(2, 3, 1), 0);
  EXPECT_EQ(result_step(1, 3, 1), 2);
  EXPECT_EQ(occurrence_entry(4, -1), 3);
  EXPECT_EQ(occurrence_entry(4, 1), 0);
  EXPECT_EQ(occurrence_entry(0, 1), -1);
}

}  // namespace
