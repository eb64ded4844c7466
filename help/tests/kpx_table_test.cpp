// Tables: the distribution of column widths over a table's width (the
// acceptance case of 30 and 70 percent of 1000 among fixed, percent,
// character and open columns), and tables rendered into a topic: cell
// positions, rows, headers and footers, borders, dividers, cell colours and
// the tables that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/properties/tw_kpx_properties.h"
#include "help/render/tw_kpx_render.h"
#include "help/tests/kpx_test_support.h"

namespace {

using kpx_test::Doc;

TEST(KPXTables, ColumnWidthsOverATableOfSpecifications) {
  struct Case {
    const char* widths;  // the widths property
    int nc;
    int total;
    double unit;
    std::vector<int> expected;
  } cases[] = {
      // The acceptance case.
      {"30%,70%", 2, 1000, 76, {300, 700}},
      // Nominal shares differ by at most one, the larger last.
      {"", 3, 1000, 76, {330, 330, 340}},
      // A fixed column; the open one takes the rest.
      {"200,", 2, 1000, 76, {200, 800}},
      // Capped columns cannot grow: the table stays narrower.
      {"-100,-100", 2, 1000, 76, {100, 100}},
      // Ten character units of 76 are 760; the open column gives way.
      {"10c,", 2, 1000, 76, {760, 240}},
      // A percent range caps at 40; the open column grows.
      {"20-40%,", 2, 1000, 76, {400, 600}},
      // Too wide and nothing may shrink: the widths stay.
      {"700,700", 2, 1000, 76, {700, 700}},
  };
  for (const Case& c : cases) {
    KPXTable t;
    widths_parse(&t, String(c.widths));
    std::vector<int> widths;
    table_widths_distribute(&t, c.nc, c.total, c.unit, &widths);
    EXPECT_EQ(widths, c.expected) << c.widths;
    for (int i = 0; i < c.nc; ++i) EXPECT_EQ(t.column_get(i)->width, c.expected[static_cast<size_t>(i)]);
  }
}

// A topic with a table rendered at a page width that leaves an available
// width of exactly 1000 (indents 0, borders 1).
struct TableTopic {
  Doc d;
  bool ok = false;
  explicit TableTopic(const std::string& body) {
    EXPECT_TRUE(d.compile("\\face\"Courier New\" \\fsp10 \\il0 \\ir0 " + body)) << d.warning();
    d.doc.page_width = 1003;
    ok = render_topic(&d.doc, 0, false);
  }
  const Rendition& r() const { return d.topic(0)->rendition; }
  // The text runs as "text@left,top".
  std::vector<std::string> runs() const {
    std::vector<std::string> out;
    for (const auto& a : r().records)
      if (a->kind == kDrawText)
        out.push_back(bytes_of(a->text) + "@" + std::to_string(a->rect.left) + "," + std::to_string(a->rect.top));
    return out;
  }
  const Artifact* run(const char* text) const {
    for (const auto& a : r().records)
      if (a->kind == kDrawText && bytes_of(a->text) == text) return a.get();
    return nullptr;
  }
  int count(int kind) const {
    int n = 0;
    for (const auto& a : r().records) n += a->kind == kind;
    return n;
  }
  std::string text() const {
    std::string all;
    for (const auto& a : r().records)
      if (a->kind == kDrawText) all += bytes_of(a->text);
    return all;
  }
};

TEST(KPXTables, CellsSitInTheirColumnsAndRows) {
  TableTopic t(
      "before\n"
      "\\table\"nc=2;border=1;widths='30%,70%'\"\n"
      "a\\tc b\\tc dropped\\tr\n"
      "c\\tc\\tr\n"
      "\\tend after");
  ASSERT_TRUE(t.ok);
  const Artifact* before = t.run("before");
  const Artifact* a = t.run("a");
  const Artifact* b = t.run("b");
  const Artifact* c = t.run("c");
  const Artifact* after = t.run("after");
  ASSERT_TRUE(before && a && b && c && after) << t.text();
  // Columns of 300 and 700 inside the one-unit left border.
  EXPECT_EQ(a->rect.left, 1);
  EXPECT_EQ(b->rect.left, 301);
  EXPECT_EQ(c->rect.left, 1);
  EXPECT_EQ(a->rect.top, b->rect.top);
  EXPECT_GT(a->rect.top, before->rect.bottom);
  EXPECT_GT(c->rect.top, a->rect.bottom);
  EXPECT_GT(after->rect.top, c->rect.bottom);
  EXPECT_EQ(after->rect.left, 0);
  // Text after a row's last cell is not shown; the short row has an empty
  // second cell: two cells a row end in a cell end and a row end.
  EXPECT_EQ(t.text().find("dropped"), std::string::npos);
  EXPECT_EQ(t.count(kDrawTab), 2);
  // Four borders filled.
  EXPECT_EQ(t.count(kDrawFill), 4);
  // The right border ends at the table's right edge: 1 + 1000 + 1 - 1.
  int right = 0;
  for (const auto& x : t.r().records)
    if (x->kind == kDrawFill) right = std::max(right, x->rect.right);
  EXPECT_EQ(right, 1001);
}

TEST(KPXTables, HeadersFootersDividersAndCellColours) {
  TableTopic t(
      "\\table\"dividery=2;dividerx=2\"\n"
      "H1\\th H2\\th\n"
      "\\cellb\"255,0,0\" a\\tc b\\tc\\tr\n"
      "c\\tc d\\tc\\tr\n"
      "F1\\tf F2\\tf\n"
      "\\tend\n");
  ASSERT_TRUE(t.ok);
  std::vector<std::string> order;
  for (const auto& x : t.r().records)
    if (x->kind == kDrawText) order.push_back(bytes_of(x->text));
  EXPECT_EQ(order, (std::vector<std::string>{"H1", "H2", "a", "b", "c", "d", "F1", "F2"}));
  // Dividers below the header, between the rows and above the footer, and
  // one between the two columns.
  int lines = t.count(kDrawLine);
  EXPECT_EQ(lines, 4);
  // cellb colours its cell and, keeping its value, the cells after it.
  int coloured = 0;
  for (const auto& x : t.r().records)
    if (x->kind == kDrawFill && x->values[0] == 0x0000FF) ++coloured;
  EXPECT_EQ(coloured, 6);  // a, b, c, d, F1, F2
  // A background reaches the bottom of its row: a's and b's agree.
  std::vector<Rect> backgrounds;
  for (const auto& x : t.r().records)
    if (x->kind == kDrawFill && x->values[0] == 0x0000FF) backgrounds.push_back(x->rect);
  ASSERT_GE(backgrounds.size(), 2u);
  EXPECT_EQ(backgrounds[0].bottom, backgrounds[1].bottom);
  EXPECT_GE(backgrounds[0].bottom, t.run("a")->rect.bottom);
}

TEST(KPXTables, TablesThatFailEndTheTopic) {
  // No columns at all.
  TableTopic none("x\\table\"\" \\tend y");
  EXPECT_NE(bytes_of(none.d.doc.last_render_error).find("Table cannot have 0 columns."), std::string::npos);
  EXPECT_EQ(none.text().find("y"), std::string::npos);
  // A property text that does not parse.
  TableTopic bad("x");
  kpx_test::raw_topic(bad.d, 0, {"x", "\\table\"nc=3;border=2 x\"", "a", "\\tc", "\\tr", "\\tend", "y"});
  EXPECT_TRUE(render_topic(&bad.d.doc, 0, false));
  EXPECT_EQ(bytes_of(bad.d.doc.last_render_error).rfind("Illegal table specification", 0), 0u)
      << bytes_of(bad.d.doc.last_render_error);
  // A cell reads a variable made only in an earlier cell: references are
  // resolved while the cells are collected, so the table fails.
  TableTopic late("x\\table\"\" \\var@v,1 a\\tc \\get@v\\tc\\tr\\tend y");
  EXPECT_EQ(bytes_of(late.d.doc.last_render_error), "Unknown variable: v");
  EXPECT_EQ(late.text().find("y"), std::string::npos);
  // A header without body rows is not rendered.
  TableTopic header_only("\\table\"nc=1\" H\\th\\tend z");
  EXPECT_EQ(header_only.text(), "z");
  // A table ends the topic's stack: none is left on it.
  EXPECT_EQ(header_only.d.doc.tables.count, 0);
}

}  // namespace

namespace {

// Tables inside cells nest only so deep: a deeper one is reported and ends
// the topic instead of running the stack out.
TEST(KPXTables, NestingIsBounded) {
  std::vector<std::string> pieces;
  for (int i = 0; i < kKPXMaxTableDepth + 5; ++i) pieces.push_back("\\table\"\"");
  pieces.push_back("x");
  for (int i = 0; i < kKPXMaxTableDepth + 5; ++i) {
    pieces.push_back("\\tc");
    pieces.push_back("\\tr");
    pieces.push_back("\\tend");
  }
  TableTopic t("");
  kpx_test::raw_topic(t.d, 0, pieces);
  EXPECT_TRUE(render_topic(&t.d.doc, 0, false));
  EXPECT_EQ(bytes_of(t.d.doc.last_render_error),
            "Tables are nested more than " + std::to_string(kKPXMaxTableDepth) + " levels deep.");
  EXPECT_EQ(t.d.doc.tables.count, 0);
}

}  // namespace
