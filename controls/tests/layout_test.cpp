// The dialog layout engine on controls of fixed natural sizes: rows,
// stretching, maxima, break points, width groups, stacked columns, growing
// rows, splitters, centring, button rows and group boxes inside group
// boxes; every case also runs measure-only and must give the same height
// without moving anything.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "controls/layout/tw_arrange.h"
#include "controls/plain/tw_plain.h"
#include "controls/tests/controls_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// A control of fixed natural sizes.
class SizedControl : public Control {
 public:
  // The sizes the engine is told. They stay as given to the constructor, so every difference in a
  // result comes from the layout.
  int width;
  int height;
  int max;

  // Without a maximum the control may stretch without limit. The button argument changes just the
  // reported type, which lets a button row meet buttons that still have chosen sizes.
  SizedControl(int w, int h, int m = INT32_MAX, bool button = false) : width(w), height(h), max(m) {
    if (button) type_set(ControlType::Button);
  }
 protected:
  int do_natural_width_get() override { return width; }
  // The width offered is ignored, so stretching a control never changes its height and the
  // expected rows can be worked out by hand.
  int do_natural_height_get(int) override { return height; }
  int do_width_max_get() override { return max; }
};

// A host with a gap of its choice.
class LayoutHost : public RecordingHost {
 public:
  // The one value serves between controls in a row and below each row, unless the engine flags
  // turn gaps off.
  int gap = 0;
  int host_gap_get() override { return gap; }
};

// What one control reports to the engine, and the raw layout flag word of its entry.
struct EngineItem {
  int width;
  int height;
  int max;
  uint32_t flags;
  bool button;
};

// One layout with its answer. The rectangle's edges are inclusive, so (0, 0, 299, 99) is 300 by
// 100 pixels. The total is the height used, counting the gap below the last row: 20 + 5 = 25 in
// the cases with a gap of 5.
struct EngineCase {
  const char* name;
  uint32_t engine;
  int gap;
  Rect rect;
  std::vector<EngineItem> items;
  std::vector<Rect> expected;  // one per item
  int total;
};

constexpr uint32_t kNoGaps = flag_bits(ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps);
constexpr uint32_t kNewRow = flag_bits(LayoutFlag::NewRow);
constexpr uint32_t kFixed = flag_bits(LayoutFlag::FixedWidth);
constexpr uint32_t kNatural = flag_bits(LayoutFlag::NaturalWidth);
constexpr uint32_t kFills = flag_bits(LayoutFlag::FillsRowHeight);
constexpr int kUnlimited = INT32_MAX;

// Turns a size into inclusive edges. A width of 0 gives a right edge one less than the left, which
// is how the table writes a control without room.
Rect layout_box(int x, int y, int w, int h) { return Rect(x, y, x + w - 1, y + h - 1); }

// Builds the host, the controls and the arrange list of one case and keeps them together, since
// the list holds plain pointers to the controls.
struct EngineRun {
  LayoutHost host;
  std::vector<std::unique_ptr<SizedControl>> controls;
  ArrangeList list;

  explicit EngineRun(const EngineCase& c) {
    host.gap = c.gap;
    for (const EngineItem& item : c.items) {
      // The controls are held through unique_ptr, so the pointers in the list stay good while the
      // vector grows.
      controls.push_back(std::make_unique<SizedControl>(item.width, item.height, item.max, item.button));
      FlagWord<LayoutFlag> flags;
      flags.word_set(item.flags);
      list.entry_add(controls.back().get(), flags);
    }
  }
  // The flags come in as a raw word so that a caller can add MeasureOnly to those of the case.
  int run(uint32_t engine, const Rect& rect) {
    FlagWord<ArrangeFlag> flags;
    flags.word_set(engine);
    return arrange_controls(&host, flags, list.block_get(), rect);
  }
};

class LayoutEngineTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Button widths depend on the interface unit, which follows the font size. Storing 10 points
    // before each test keeps their pixel numbers fixed.
    Var size;
    size.set_double(10.0);
    setting_store(kSettingControlFontSize, size, 0);
  }
};

// Runs every case twice, once measuring and once placing, and compares the rectangles and both
// heights.
TEST_F(LayoutEngineTest, TheCasesPlaceTheirControlsAndMeasureOnlyGivesTheSameHeight) {
  const Rect wide(0, 0, 299, 99);
  // Width is shared from left to right, each control taking an equal part of what is left. With a
  // maximum of 50 on the first of three, 300 / 3 = 100 is cut to 50 and the others get 250 / 2 =
  // 125. With that maximum on the last, the first two already have 100 each, so 50 pixels stay
  // empty. Stacked controls share a column: (300 - 4) / 2 = 148 wide and 20 + 4 + 30 + 4 = 58
  // high.
  const EngineCase cases[] = {
      {"three stretch equally", kNoGaps, 0, wide,
       {{10, 20, kUnlimited, 0, false}, {10, 20, kUnlimited, 0, false}, {10, 20, kUnlimited, 0, false}},
       {layout_box(0, 0, 100, 20), layout_box(100, 0, 100, 20), layout_box(200, 0, 100, 20)}, 20},
      {"a maximum on the first", kNoGaps, 0, wide,
       {{10, 20, 50, 0, false}, {10, 20, kUnlimited, 0, false}, {10, 20, kUnlimited, 0, false}},
       {layout_box(0, 0, 50, 20), layout_box(50, 0, 125, 20), layout_box(175, 0, 125, 20)}, 20},
      {"a maximum on the last leaves room", kNoGaps, 0, wide,
       {{10, 20, kUnlimited, 0, false}, {10, 20, kUnlimited, 0, false}, {10, 20, 50, 0, false}},
       {layout_box(0, 0, 100, 20), layout_box(100, 0, 100, 20), layout_box(200, 0, 50, 20)}, 20},
      {"overflow breaks at the control", kNoGaps, 0, Rect(0, 0, 249, 99),
       {{100, 20, kUnlimited, 0, false}, {100, 20, kUnlimited, 0, false}, {100, 20, kUnlimited, 0, false}},
       {layout_box(0, 0, 125, 20), layout_box(125, 0, 125, 20), layout_box(0, 20, 250, 20)}, 40},
      {"a break point takes the row back", kNoGaps, 0, Rect(0, 0, 249, 99),
       {{100, 20, kUnlimited, 0, false},
        {100, 20, kUnlimited, flag_bits(LayoutFlag::BreakPoint), false},
        {100, 20, kUnlimited, 0, false}},
       {layout_box(0, 0, 250, 20), layout_box(0, 20, 125, 20), layout_box(125, 20, 125, 20)}, 40},
      {"a new row at the first control makes no empty row", kNoGaps, 0, wide,
       {{10, 20, kUnlimited, kNewRow, false}, {10, 30, kUnlimited, 0, false}},
       {layout_box(0, 0, 150, 20), layout_box(150, 0, 150, 30)}, 30},
      {"gaps between and below", 0, 5, Rect(10, 10, 309, 99),
       {{50, 20, kUnlimited, kFixed, false}, {10, 20, kUnlimited, 0, false}},
       {layout_box(10, 10, 50, 20), layout_box(65, 10, 245, 20)}, 25},
      {"width group members end equal", kNoGaps, 0, wide,
       {{40, 20, kUnlimited, flag_bits(layout_width_group(1)), false},
        {10, 20, kUnlimited, 0, false},
        {80, 20, kUnlimited, kNewRow | flag_bits(layout_width_group(1)), false},
        {10, 20, kUnlimited, 0, false}},
       {layout_box(0, 0, 80, 20), layout_box(80, 0, 220, 20), layout_box(0, 20, 80, 20), layout_box(80, 20, 220, 20)}, 40},
      {"stacked under the previous control", 0, 4, wide,
       {{50, 20, kUnlimited, 0, false}, {50, 30, kUnlimited, flag_bits(LayoutFlag::Stacked), false}, {10, 20, kUnlimited, 0, false}},
       {layout_box(0, 0, 148, 20), layout_box(0, 24, 148, 30), layout_box(152, 0, 148, 20)}, 58},
      {"a filling row takes the spare height", kNoGaps, 0, Rect(0, 0, 299, 199),
       {{10, 20, kUnlimited, kFills, false}, {10, 30, kUnlimited, kNewRow, false}},
       {layout_box(0, 0, 300, 170), layout_box(0, 170, 300, 30)}, 200},
      {"a control that does not fill stops the row growing", kNoGaps, 0, Rect(0, 0, 299, 199),
       {{10, 20, kUnlimited, kFills, false}, {10, 20, kUnlimited, 0, false}, {10, 30, kUnlimited, kNewRow, false}},
       {layout_box(0, 0, 150, 20), layout_box(150, 0, 150, 20), layout_box(0, 20, 300, 30)}, 50},
      {"a centred row", kNoGaps, 0, wide,
       {{50, 20, kUnlimited, kNatural | flag_bits(LayoutFlag::CentreRow), false}, {50, 20, kUnlimited, kNatural, false}},
       {layout_box(100, 0, 50, 20), layout_box(150, 0, 50, 20)}, 20},
      {"fixed widths with unlimited maxima share the rest", kNoGaps, 0, wide,
       {{40, 20, kUnlimited, kFixed, false}, {60, 20, kUnlimited, kFixed, false}},
       {layout_box(0, 0, 140, 20), layout_box(140, 0, 160, 20)}, 20},
      {"a control left without width is hidden", kNoGaps, 0, wide,
       {{300, 20, kUnlimited, kNatural, false}, {10, 20, kUnlimited, flag_bits(LayoutFlag::NoBreak), false}},
       {layout_box(0, 0, 300, 20), layout_box(300, 0, 0, 20)}, 20},
      {"a button row goes to the right edge", 0, 5, wide,
       {{40, 20, kUnlimited, kNatural | flag_bits(LayoutFlag::ButtonRow), true}, {60, 20, kUnlimited, kNatural, true}},
       // Each takes the widest natural width plus two interface units (26
       // pixels at 10 points and 96 DPI).
       {layout_box(123, 0, 86, 20), layout_box(214, 0, 86, 20)}, 25},
  };
  for (const EngineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Measuring and placing each get their own controls, so nothing the first run did can help the
    // second.
    EngineRun measured(c);
    int measured_total = measured.run(c.engine | flag_bits(ArrangeFlag::MeasureOnly), c.rect);
    for (const auto& control : measured.controls) {
      // Measuring must leave no trace: no rectangle is set and no control is displayed.
      EXPECT_FALSE(control->has_rect());
      EXPECT_FALSE(control->is_displayed());
    }
    EngineRun placed(c);
    int total = placed.run(c.engine, c.rect);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(measured_total, total);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      SCOPED_TRACE(i);
      const Rect& r = placed.controls[i]->rect_get();
      EXPECT_EQ(r, c.expected[i]) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      EXPECT_TRUE(placed.controls[i]->is_displayed());
      // A control squeezed to no width still counts as displayed, yet it is hidden; the two states
      // are separate.
      EXPECT_EQ(placed.controls[i]->is_hidden(), c.expected[i].right < c.expected[i].left);
    }
  }
}

// The bar stands between two controls that would otherwise share the row evenly, so the split
// shows its fraction at work.
TEST_F(LayoutEngineTest, AVerticalSplitterSharesTheRowByItsPosition) {
  LayoutHost host;
  SizedControl left(10, 20);
  SizedControl right(10, 20);
  SplitterBar splitter;
  splitter.vertical_set(true);
  splitter.fraction = 0.25;
  ArrangeList list{{&left, LayoutFlag::None}, {&splitter, LayoutFlag::None}, {&right, LayoutFlag::None}};
  const ArrangeFlag flags = ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps;
  int measured = arrange_controls(&host, flags | ArrangeFlag::MeasureOnly, list.block_get(), Rect(0, 0, 303, 99));
  // The bar's length is written by placing alone, so it must still be 0 after the measuring run.
  EXPECT_EQ(splitter.length, 0);
  int total = arrange_controls(&host, flags, list.block_get(), Rect(0, 0, 303, 99));
  EXPECT_EQ(measured, total);
  // 300 pixels beside the 4-pixel bar: a quarter before it.
  EXPECT_EQ(left.rect_get(), layout_box(0, 0, 75, 20));
  EXPECT_EQ(splitter.rect_get().left, 75);
  EXPECT_EQ(splitter.rect_get().right, 78);
  EXPECT_EQ(right.rect_get(), layout_box(79, 0, 225, 20));
  // The length covers the whole row, the bar's own 4 pixels included: 75 + 4 + 225 = 304.
  EXPECT_EQ(splitter.length, 304);
}

// Both rows may grow, so the bar can take height from one and give it to the other without
// changing the total.
TEST_F(LayoutEngineTest, AHorizontalSplitterMovesHeightBetweenTheGrowingRows) {
  LayoutHost host;
  SizedControl top(10, 20);
  SizedControl bottom(10, 20);
  SplitterBar splitter;
  splitter.fraction = 0.75;
  ArrangeList list{{&top, LayoutFlag::FillsRowHeight},
                   {&splitter, LayoutFlag::NewRow},
                   {&bottom, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight}};
  const ArrangeFlag flags = ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps;
  // The bar's thickness is asked for and not written in, so the sums below follow whatever it
  // reports.
  int splitter_height = splitter.natural_height_get(0);
  // The area is 200 pixels high. The two natural heights of 20 and the bar come off first, and the
  // rest is what the growing rows share.
  int free = 200 - 40 - splitter_height;
  int total = arrange_controls(&host, flags, list.block_get(), Rect(0, 0, 99, 199));
  // The growing rows share the free height, then the bar at 0.75 moves a
  // quarter of the area's height (50 pixels) from the lower row to the
  // upper.
  int first = 20 + (free / 2) + 50;
  EXPECT_EQ(top.rect_get().bottom - top.rect_get().top + 1, first);
  EXPECT_EQ(splitter.rect_get().top, first);
  // What the upper row gains the lower row loses, so the lower one must end exactly at the total.
  EXPECT_EQ(bottom.rect_get().bottom, total - 1);
  EXPECT_EQ(splitter.length, 200);
  // Measured after placing this time: controls that already have rectangles must not change the
  // answer.
  EXPECT_EQ(arrange_controls(&host, flags | ArrangeFlag::MeasureOnly, list.block_get(), Rect(0, 0, 99, 199)), total);
}

// Checks natural sizes first and then the rectangles two levels down, which shows that both passes
// go through nested groups.
TEST_F(LayoutEngineTest, GroupBoxesInsideGroupBoxesMeasureAndPlaceTheirMembers) {
  LayoutHost host;
  Groupbox outer;
  Groupbox inner;
  SizedControl top_member(10, 15);
  SizedControl bottom_member(10, 25);
  SizedControl outer_member(10, 20);
  // The window is set by hand because the natural sizes are asked for before any arranging takes
  // place.
  for (Control* c : std::initializer_list<Control*>{&outer, &inner, &top_member, &bottom_member, &outer_member}) {
    c->window_set(&host);
  }
  // The entry with a null control ends the list.
  inner.controls_add(
      {{&top_member, LayoutFlag::None}, {&bottom_member, LayoutFlag::NewRow}, {nullptr, LayoutFlag::None}});
  outer.controls_add({{&inner, LayoutFlag::None}, {&outer_member, LayoutFlag::NewRow}, {nullptr, LayoutFlag::None}});
  // A group without a caption has its border (1 pixel here) all round.
  ASSERT_EQ(outer.border_px(), 1);
  // The width of 198 is the outer 200 less a border on each side. The height is both members, one
  // above the other, and the inner group's two borders: 42.
  EXPECT_EQ(inner.natural_height_get(198), 15 + 25 + 2);
  EXPECT_EQ(outer.natural_height_get(200), 15 + 25 + 2 + 20 + 2);
  // The members' natural width of 10 and two border pixels for each of the two groups: 14.
  EXPECT_EQ(outer.natural_width_get(), 10 + 2 + 2);
  ArrangeList list{{&outer, LayoutFlag::None}};
  const ArrangeFlag flags = ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps;
  int measured = arrange_controls(&host, flags | ArrangeFlag::MeasureOnly, list.block_get(), Rect(0, 0, 199, 399));
  // The innermost member is checked, since measuring goes down to it through both groups without
  // placing it.
  EXPECT_FALSE(top_member.has_rect());
  int total = arrange_controls(&host, flags, list.block_get(), Rect(0, 0, 199, 399));
  // The members need 64 pixels at most, but a group fills the height it is offered, so the total
  // is the full 400.
  EXPECT_EQ(total, 400);
  EXPECT_EQ(measured, total);
  // The outer group fills the window; in it the inner group fills what its
  // last member leaves; in that, the members stand at their heights.
  EXPECT_EQ(outer.rect_get(), Rect(0, 0, 199, 399));
  // Inside the outer border 398 rows are free. The last member takes 20 of them, 379 to 398, and
  // the inner group ends just above it at 378.
  EXPECT_EQ(inner.rect_get(), Rect(1, 1, 198, 378));
  EXPECT_EQ(outer_member.rect_get(), Rect(1, 379, 198, 398));
  EXPECT_EQ(top_member.rect_get(), Rect(2, 2, 197, 16));
  EXPECT_EQ(bottom_member.rect_get(), Rect(2, 17, 197, 41));
  // The members are not in the window's own list, so they are shown only if placing a group also
  // shows what is in it.
  for (Control* c : std::initializer_list<Control*>{&inner, &top_member, &bottom_member, &outer_member}) {
    EXPECT_TRUE(c->is_shown());
  }
}

// The height decides the number of rows, and the items are then spread so that the earlier rows
// take the remainder.
TEST_F(LayoutEngineTest, TenGroupItemsInFourRowsFlowThreeThreeTwoTwo) {
  LayoutHost host;
  host.gap = 2;
  Groupbox group;
  group.window_set(&host);
  group.flow = true;
  group.arrangement = ArrangeFlag::None;  // every row counts the gap below it
  std::vector<std::unique_ptr<SizedControl>> members;
  for (int i = 0; i < 10; ++i) {
    members.push_back(std::make_unique<SizedControl>(10, 18));
    members.back()->window_set(&host);
    group.control_add(members.back().get(), LayoutFlag::None);
  }
  // A height to flow into and the number of items each row should get.
  struct FlowCase {
    int height;
    std::vector<int> rows;
  };
  // 18-pixel items one gap apart: 80 pixels hold 4 rows, 19 only one.
  for (const FlowCase& c : {FlowCase{80, {3, 3, 2, 2}}, FlowCase{19, {10}}, FlowCase{60, {4, 3, 3}}}) {
    SCOPED_TRACE(c.height);
    // The same group flows again for each height, so every call has to replace the row flags of
    // the one before.
    group.items_flow(Rect(0, 0, 99, c.height - 1));
    std::vector<int> rows;
    for (const GroupboxItem& item : group.items) {
      // NewRow opens a new count. The first item must carry it too, since it opens the first row.
      if (item.flags.has(LayoutFlag::NewRow)) rows.push_back(0);
      ++rows.back();
      // Every item after the first in its row carries NoBreak, so the engine cannot break the row
      // again when it runs short of width.
      EXPECT_EQ(item.flags.has(LayoutFlag::NoBreak), rows.back() > 1);
    }
    EXPECT_EQ(rows, c.rows);
  }
  // Measuring takes the row flags away: one row as wide as the area allows.
  group.items_arrange(Rect(0, 0, 999, 0), ArrangeFlag::MeasureOnly);
  for (const GroupboxItem& item : group.items) EXPECT_FALSE(item.flags.has(LayoutFlag::NewRow));
}

}  // namespace
