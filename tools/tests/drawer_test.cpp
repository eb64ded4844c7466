// The drawer control: tab rows for few and many folders in a narrow and a
// wide area with the current folder's row next to the page, selecting a
// folder in another row, moving folders, clicks and Ctrl+digits through
// the window's routes, the bar drawer's scrolling and where a dragged bar
// lands, and layout texts with drawer folders building a
// DrawerControl whose folders hold their controls; the tabs' outline as
// the hit test, the window's veto and notices, the folder keys and
// Ctrl+Tab, hot tracking, a drag opening a folder, the focus into another
// page, and the bar drawer's icons, wheel and held scroll areas on the
// test clock; the tips as balloon help and in the text dump; the pages
// sliding on a change of folder by the mode and the setting, on the test
// clock; the pages' options and margins; what the tabs and the page cover
// of the window; the bars inside the strip less the inner margin.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/button/tw_checkbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/window/tw_window.h"
#include "core/tw_stream.h"
#include "core/tw_var.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_fonts.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tests/fake_ticks.h"
#include "system/tw_drag.h"
#include "tools/drawers/tw_drawer.h"
#include "tools/tests/clock_test_support.h"
#include "tools/tw_tools.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"

namespace {

// A window that records the drawer's folder events and may refuse a change.
class FolderWindow : public Window {
 public:
  // Read by the veto for as long as it is set, so a test has to clear it again before it expects a
  // change to go through.
  bool refuse = false;
  std::vector<std::string> events;

  // Returning true refuses the change. The event is recorded before the answer is given, so a
  // refused change still leaves its "changing" entry; the detail is the index asked for, as
  // "changing 2" for select(2).
  bool item_event_veto(Control* control, int32_t event, void* item, int32_t detail) override {
    if (event != kDrawerEventFolderChanging) return false;
    events.push_back("changing " + std::to_string(detail));
    return refuse;
  }
  // Here the detail is the index the folder had before: going from folder 3 to folder 1 records
  // "changed from 3", and folder_move(1, 2) records "moved from 1". The result is false for both,
  // and for events that are not recorded.
  bool item_event_notice(Control* control, int32_t event, void* item, int32_t detail) override {
    if (event == kDrawerEventFolderChanged) events.push_back("changed from " + std::to_string(detail));
    if (event == kDrawerEventFolderMoved) events.push_back("moved from " + std::to_string(detail));
    return false;
  }
};

// Packs a client point the way mouse messages carry it, x in the low word and y in the high word:
// (40, 25) becomes 25 * 65536 + 40 = 1638440. x must not be negative, as its upper bits would be
// ORed over y.
LPARAM point_param(Point p) {
  return static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x));
}

// Gives each test an open window with an attached drawer that has no folders yet. The usual order
// is to add folders, add page controls, then call place(), since the tab rectangles are read after
// that layout. Controls and drawers declared inside a test die before TearDown runs, so the tests
// detach them at their end.
class DrawerTest : public WindowTest {
 protected:
  FolderWindow window_;
  // Declared after the window, so it is destroyed before it.
  DrawerControl drawer_;

  // The window is created and sized before the drawer is attached. The client width of 1700 leaves
  // room for the widest drawer used here, which spans 10 to 1609.
  void SetUp() override {
    WindowTest::SetUp();
    window_.title_set("Drawers");
    ASSERT_TRUE(window_.create(WindowStyle::Caption | WindowStyle::Show));
    window_.client_size_set(Size(1700, 400));
    drawer_.window_set(&window_);
    // The pages show at once unless a test asks for the slide.
    drawer_.slide_mode = SlideMode::Never;
  }
  // Undoes SetUp in reverse: the drawer lets go while the window still exists, then the window
  // closes, and the base fixture comes last.
  void TearDown() override {
    drawer_.window_detach();
    window_.close(CloseFlag::Forced);
    WindowTest::TearDown();
  }
  // Names run "Folder A", "Folder B" and so on by index, with no tip. Nothing is laid out here, so
  // call place() before reading a tab's rectangle. The first folder added ends up as the current
  // one without being selected.
  void folders_add(int count) {
    for (int i = 0; i < count; ++i) {
      std::u16string name = u"Folder " + std::u16string(1, static_cast<char16_t>(u'A' + i));
      drawer_.folder_add_wide(name.c_str(), u"", nullptr);
    }
  }
  // Rectangles include their right and bottom edges, hence the -1: a width of 900 spans 10 to 909,
  // and the height is 300. A failed assertion leaves this helper but not the test that called it.
  void place(int width) {
    drawer_.rect_set(Rect(10, 10, 10 + width - 1, 309));
    ASSERT_TRUE(drawer_.calcs());
  }
  // The tabs of each row lie side by side inside the control, the rows one
  // tab row apart, and the current folder's row sits on the page.
  void rows_check() {
    const Rect& r = drawer_.rect_get();
    // The rows are stacked from the control's top edge down, so with three rows of height h the
    // page begins at top + 3h.
    const int page_top = r.top + drawer_.tab_row_height() * drawer_.rows_get();
    std::set<int> tops;
    for (int i = 0; i < drawer_.folder_count(); ++i) {
      const DrawerFolder* f = drawer_.folder_at(i);
      SCOPED_TRACE(i);
      EXPECT_GE(f->tab_rect.left, r.left);
      EXPECT_LE(f->tab_rect.right, r.right);
      EXPECT_EQ(f->tab_rect.height(), drawer_.tab_row_height());
      tops.insert(f->tab_rect.top);
      // Neighbours by index are compared when they share a row; the first tab of a row has no left
      // neighbour to touch. The + 1 follows from inclusive edges: a tab ending at 120 is followed
      // by one starting at 121.
      if (i > 0 && drawer_.folder_at(i - 1)->row == f->row) {
        EXPECT_EQ(f->tab_rect.left, drawer_.folder_at(i - 1)->tab_rect.right + 1);
      }
    }
    // Counting the distinct tops proves that the reported number of rows is really in use: an
    // empty row, or two rows at the same height, would make the set smaller than rows_get().
    EXPECT_EQ(static_cast<int>(tops.size()), drawer_.rows_get());
    const DrawerFolder* current = drawer_.folder_at(drawer_.current());
    EXPECT_EQ(current->tab_rect.bottom, page_top - 1) << "the current row is next to the page";
    EXPECT_EQ(current->page.rect_get().top, page_top);
  }
};

// The row counts are ranges because the width of a tab depends on the font it is measured with.
// What has to hold exactly is that no tab passes the right edge and that the current row touches
// the page.
TEST_F(DrawerTest, TabsWrapIntoRowsWithTheCurrentRowNextToThePage) {
  struct Case {
    int folders;
    int width;
    int min_rows, max_rows;
  } cases[] = {{3, 1600, 1, 1}, {7, 1600, 1, 1}, {12, 1600, 1, 1},
               {3, 260, 1, 2},  {7, 260, 2, 4},  {12, 260, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.folders) + " folders in " + std::to_string(c.width));
    DrawerControl fresh;
    // The fixture's drawer leaves the window so that the fresh one is alone in it. Later passes
    // and TearDown detach it again, so window_detach() has to tolerate a drawer that is already
    // detached.
    drawer_.window_detach();
    fresh.window_set(&window_);
    for (int i = 0; i < c.folders; ++i) {
      std::u16string name = u"Folder " + std::u16string(1, static_cast<char16_t>(u'A' + i));
      fresh.folder_add_wide(name.c_str(), u"", nullptr);
    }
    fresh.rect_set(Rect(10, 10, 10 + c.width - 1, 309));
    ASSERT_TRUE(fresh.calcs());
    EXPECT_GE(fresh.rows_get(), c.min_rows);
    EXPECT_LE(fresh.rows_get(), c.max_rows);
    for (int i = 0; i < fresh.folder_count(); ++i) {
      EXPECT_LE(fresh.folder_at(i)->tab_rect.right, 10 + c.width - 1) << i;
    }
    const int page_top = 10 + fresh.tab_row_height() * fresh.rows_get();
    EXPECT_EQ(fresh.folder_at(fresh.current())->tab_rect.bottom, page_top - 1);
    fresh.window_detach();
  }
}

TEST_F(DrawerTest, SelectingAFolderInAnotherRowBringsItsRowToThePage) {
  folders_add(12);
  place(260);
  ASSERT_GE(drawer_.rows_get(), 3);
  rows_check();
  const int last = drawer_.folder_count() - 1;
  // Taken as a number before the selection, because the layout that follows rewrites the tab's
  // rectangle. At least three rows are required above, so the last folder starts in a different
  // row from the current folder 0.
  const int first_row_top = drawer_.folder_at(last)->tab_rect.top;
  ASSERT_TRUE(drawer_.select(last, DrawerSelectFlag::None));
  EXPECT_EQ(drawer_.current(), last);
  rows_check();
  EXPECT_NE(drawer_.folder_at(last)->tab_rect.top, first_row_top) << "its row moved";
  EXPECT_TRUE(drawer_.select(last, DrawerSelectFlag::None)) << "the current one again";
  // With twelve folders the valid indices are 0 to 11, so both calls are refused, while asking for
  // the current folder again counts as success.
  EXPECT_FALSE(drawer_.select(99, DrawerSelectFlag::None));
  EXPECT_FALSE(drawer_.select(-1, DrawerSelectFlag::None));
  // Steps wrap.
  EXPECT_TRUE(drawer_.select_step(1));
  // One step past index 11 arrives at 0, and the step back from 0 returns to 11.
  EXPECT_EQ(drawer_.current(), 0);
  EXPECT_TRUE(drawer_.select_step(-1));
  EXPECT_EQ(drawer_.current(), last);
}

TEST_F(DrawerTest, AMovedFolderTakesItsPlaceAndStaysCurrent) {
  folders_add(5);
  place(1600);
  // The pointer serves as the folder's identity. Moving 1 to 3 turns A B C D E into A C D B E, and
  // the same object must then be found at index 3.
  DrawerFolder* second = drawer_.folder_at(1);
  EXPECT_TRUE(drawer_.folder_move(1, 3));
  EXPECT_EQ(drawer_.folder_at(3), second);
  // Folder 0 was current until now, so the move itself makes the moved folder the current one.
  EXPECT_EQ(drawer_.current(), 3);
  EXPECT_LT(drawer_.folder_at(2)->tab_rect.left, second->tab_rect.left);
  // A target past the last index is refused, whereas a move onto its own place succeeds as a move
  // that changes nothing.
  EXPECT_FALSE(drawer_.folder_move(3, 9));
  EXPECT_TRUE(drawer_.folder_move(2, 2));
}

TEST_F(DrawerTest, OnlyTheCurrentFolderShowsItsPageAndControlsFromTheStart) {
  // Both boxes are locals while the drawer belongs to the fixture and outlives them, which is why
  // they are detached at the end of the test.
  CheckboxControl first, second;
  first.text_set("On page one");
  second.text_set("On page two");
  folders_add(2);
  ASSERT_TRUE(drawer_.page_control_add(0, &first, LayoutFlag::NewRow));
  ASSERT_TRUE(drawer_.page_control_add(1, &second, LayoutFlag::NewRow));
  drawer_.display_set(true);
  place(900);
  // The order of the four values is page one, its box, page two, its box. A page and its control
  // have to change together, so a half-finished switch shows up as a mismatch within a pair.
  auto shown = [&]() {
    return std::vector<bool>{!drawer_.folder_at(0)->page.is_hidden(), !first.is_hidden(),
                             !drawer_.folder_at(1)->page.is_hidden(), !second.is_hidden()};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false})) << "the first folder is current";
  // Presses and releases in the middle of the tab, through the window's own handler, so the
  // routing from window to drawer is tested as well. The point is packed before the press, as the
  // rectangle is only a reference into the folder.
  auto click = [&](int folder) {
    const Rect& tab = drawer_.folder_at(folder)->tab_rect;
    LPARAM at = point_param(Point((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
    window_.button_message(0, true, MK_LBUTTON, at, 1000);
    window_.button_message(0, false, 0, at, 1010);
    ASSERT_EQ(drawer_.current(), folder);
  };
  click(1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true})) << "the first page hides with its controls";
  click(0);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
  first.window_detach();
  second.window_detach();
}

TEST_F(DrawerTest, AClickOnATabAndCtrlDigitsSelectThroughTheWindow) {
  CheckboxControl box;
  box.text_set("On page two");
  folders_add(3);
  ASSERT_TRUE(drawer_.page_control_add(1, &box, LayoutFlag::NewRow));
  // Neither an index without a folder nor a null control is accepted. Both calls leave the box
  // where the line above put it, on page two.
  EXPECT_FALSE(drawer_.page_control_add(7, &box, LayoutFlag::None));
  EXPECT_FALSE(drawer_.page_control_add(0, nullptr, LayoutFlag::None));
  drawer_.display_set(true);
  place(900);
  EXPECT_TRUE(box.is_hidden());
  const Rect& tab = drawer_.folder_at(1)->tab_rect;
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>((tab.top + tab.bottom) / 2) << 16) |
                                      static_cast<uint32_t>((tab.left + tab.right) / 2));
  window_.button_message(0, true, MK_LBUTTON, lparam, 1000);
  window_.button_message(0, false, 0, lparam, 1010);
  EXPECT_EQ(drawer_.current(), 1);
  EXPECT_FALSE(box.is_hidden()) << "the page's control shows with its folder";
  drawer_.focus_request();
  // The digits count from one, so Ctrl+3 selects index 2. The drawer has the focus at this point.
  EXPECT_TRUE(window_.key_route('3', kKeyFlagCtrl));
  EXPECT_EQ(drawer_.current(), 2);
  EXPECT_TRUE(box.is_hidden());
  window_.key_route('5', kKeyFlagCtrl);
  EXPECT_EQ(drawer_.current(), 2) << "Ctrl+5 with three folders does nothing";
  box.window_detach();
}

TEST_F(DrawerTest, ABarDrawerScrollsWhenNarrowAndKeepsTheCurrentBarInView) {
  // A separate drawer in the same window; the fixture's own has no folders in this test. Being a
  // local, it must be detached before the test ends.
  BarDrawer bars;
  bars.window_set(&window_);
  for (int i = 0; i < 8; ++i) {
    std::u16string name = u"Section " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    bars.folder_add_wide(name.c_str(), u"", nullptr);
  }
  // Eight bars fit into 1600 pixels but not into the 300 used below, which is what switches
  // scrolling on.
  bars.rect_set(Rect(0, 0, 1599, 199));
  ASSERT_TRUE(bars.calcs());
  EXPECT_FALSE(bars.is_scrollable()) << "wide enough: no scroll areas";
  EXPECT_EQ(bars.rows_get(), 1);

  bars.rect_set(Rect(0, 0, 299, 199));
  ASSERT_TRUE(bars.calcs());
  ASSERT_TRUE(bars.is_scrollable());
  EXPECT_EQ(bars.scroll_offset(), 0);
  // A bar counts as visible when it lies strictly between the two scroll areas; one that is partly
  // under an area does not.
  auto in_view = [&](int index) {
    const Rect& t = bars.folder_at(index)->tab_rect;
    return t.left > bars.left_area().right && t.right < bars.right_area().left;
  };
  EXPECT_TRUE(in_view(0));
  ASSERT_TRUE(bars.select(7, DrawerSelectFlag::None));
  EXPECT_TRUE(in_view(7)) << "the current bar stays visible";
  // Bringing the last bar into view takes the offset to its maximum. That is why the next step
  // forward returns false and a step back returns true.
  EXPECT_EQ(bars.scroll_offset(), bars.scroll_maximum());
  EXPECT_FALSE(bars.scroll_step(1)) << "at the end";
  EXPECT_TRUE(bars.scroll_step(-1));
  EXPECT_LT(bars.scroll_offset(), bars.scroll_maximum());
  // A press on the left scroll area through the window scrolls back.
  bars.display_set(true);
  // One step back from the maximum still has to leave something to scroll, otherwise the press
  // below could not lower the offset.
  const int before = bars.scroll_offset();
  ASSERT_GT(before, 0);
  const Rect& area = bars.left_area();
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>((area.top + area.bottom) / 2) << 16) |
                                      static_cast<uint32_t>((area.left + area.right) / 2));
  window_.button_message(0, true, MK_LBUTTON, lparam, 2000);
  window_.button_message(0, false, 0, lparam, 2010);
  EXPECT_LT(bars.scroll_offset(), before);
  EXPECT_EQ(bars.current(), 7) << "scrolling selects nothing";
  bars.window_detach();
}

TEST_F(DrawerTest, ADraggedBarLandsBetweenBars) {
  BarDrawer bars;
  bars.window_set(&window_);
  for (const char16_t* name : {u"Zero", u"One", u"Two", u"Three", u"Four"}) bars.folder_add_wide(name, u"", nullptr);
  bars.rect_set(Rect(0, 0, 1599, 199));
  ASSERT_TRUE(bars.calcs());
  // A copy is needed, because after the first drop folder_at(3) is a different bar and the old
  // rectangle is still used as a position.
  const Rect three = bars.folder_at(3)->tab_rect;
  const int y = (three.top + three.bottom) / 2;
  // The expected index is a gap, not a bar. Five bars have the gaps 0 to 5, gap 0 before the first
  // and gap 5 after the last; the left half of bar 3 gives gap 3 and its right half gap 4.
  struct Case {
    int x;
    int index;
  } cases[] = {{three.right - 1, 4}, {three.left + 1, 3}, {-5, 0}, {bars.folder_at(4)->tab_rect.right + 50, 5}};
  for (const Case& c : cases) EXPECT_EQ(bars.drop_index_at(Point(c.x, y)), c.index) << c.x;
  // Bar 1 dropped on the right half of bar 3 goes to index 3; back to the
  // left of bar 0 it is first again.
  DrawerFolder* one = bars.folder_at(1);
  // The target is gap 4, but taking bar 1 out shifts the later bars down by one, so the bar ends
  // at index 3: Zero, Two, Three, One, Four. A drop also makes the bar current.
  ASSERT_TRUE(bars.bar_drop(1, bars.drop_index_at(Point(three.right - 1, y))));
  EXPECT_EQ(bars.folder_at(3), one);
  EXPECT_EQ(bars.current(), 3);
  ASSERT_TRUE(bars.bar_drop(3, bars.drop_index_at(Point(-5, y))));
  EXPECT_EQ(bars.folder_at(0), one);
  // There is no bar 9, and with five bars gap 5 is the last one, so 6 is refused too.
  EXPECT_FALSE(bars.bar_drop(9, 0));
  EXPECT_FALSE(bars.bar_drop(0, 6));
  bars.window_detach();
}

TEST_F(DrawerTest, TheTabsOutlineIsTheHitTestAtTheSlantedSides) {
  folders_add(3);
  place(900);
  const DrawerFolder* middle = drawer_.folder_at(1);
  const Rect t = middle->tab_rect;
  const int slant = drawer_.slant_width();
  // The corner points below lie one pixel in from the tab's edges. The side has to slant by more
  // than that for them to fall outside the outline.
  ASSERT_GT(slant, 2);
  // The index is what tab_at() should answer, with -1 for no tab. Inclusive edges make t.right and
  // t.bottom part of the tab, while t.bottom + 1 is already the page.
  struct Case {
    Point point;
    int index;
  } cases[] = {
      {Point((t.left + t.right) / 2, (t.top + t.bottom) / 2), 1},
      {Point(t.left + slant + 1, t.top), 1},    // just inside the rising side at the top
      {Point(t.left + 1, t.top + 1), -1},        // the corner the slant leaves out
      {Point(t.right - 1, t.top + 1), -1},       // the same on the right
      {Point(t.left + 1, t.bottom), 1},          // the foot of the side belongs to the tab
      {Point(t.right, t.bottom), 1},
      {Point(t.left - 1, t.bottom), 0},          // the neighbour's foot
      {Point((t.left + t.right) / 2, t.bottom + 1), -1},  // the page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x - t.left) + "," + std::to_string(c.point.y - t.top));
    EXPECT_EQ(drawer_.tab_at(c.point), c.index);
    // The outline and the hit test have to agree: the middle tab's shape contains exactly those
    // points for which tab_at() is expected to answer 1.
    EXPECT_EQ(DrawerControl::shape_contains(middle->shape, c.point), c.index == 1);
  }
  // A click in the left-out corner selects nothing.
  drawer_.display_set(true);
  window_.button_message(0, true, MK_LBUTTON, point_param(Point(t.left + 1, t.top + 1)), 1000);
  window_.button_message(0, false, 0, point_param(Point(t.left + 1, t.top + 1)), 1010);
  // Folder 0 was current before the click, so a hit test by the plain rectangle would show here as
  // a change to 1.
  EXPECT_EQ(drawer_.current(), 0);
}

TEST_F(DrawerTest, TheWindowMayRefuseAChangeAndHearsEveryChange) {
  folders_add(4);
  place(900);
  window_.refuse = true;
  EXPECT_FALSE(drawer_.select(2, DrawerSelectFlag::None));
  EXPECT_EQ(drawer_.current(), 0);
  EXPECT_FALSE(drawer_.folder_at(0)->page.is_hidden()) << "the old page stays";
  EXPECT_TRUE(drawer_.folder_at(2)->page.is_hidden());
  // A single entry shows that a refused change stops after the question and sends no "changed"
  // notice.
  EXPECT_EQ(window_.events, (std::vector<std::string>{"changing 2"}));

  window_.events.clear();
  // The window still refuses at this point, so success proves that Quiet does not ask it at all.
  EXPECT_TRUE(drawer_.select(3, DrawerSelectFlag::Quiet)) << "no veto and no notices";
  EXPECT_TRUE(window_.events.empty());

  window_.refuse = false;
  EXPECT_TRUE(drawer_.select(1, DrawerSelectFlag::None));
  EXPECT_TRUE(drawer_.select(1, DrawerSelectFlag::None)) << "the current one: true, unheard";
  EXPECT_TRUE(drawer_.folder_move(1, 2));
  // Folder 3 is the old one because of the quiet selection above. Selecting folder 1 a second time
  // adds nothing, and a move is reported without a "changing" question before it.
  EXPECT_EQ(window_.events, (std::vector<std::string>{"changing 1", "changed from 3", "moved from 1"}));
}

TEST_F(DrawerTest, FolderKeysAndCtrlTabStepTheFoldersWrapping) {
  folders_add(4);
  drawer_.display_set(true);
  place(900);
  // With four folders, Left and Up step back and Right and Down step forward, both wrapping: Left
  // from 0 gives 3 and Right from 3 gives 0. Shift turns Ctrl+Tab round.
  struct Case {
    int32_t key;
    int32_t flags;
    int from, to;
  } cases[] = {
      {kKeyEnd, 0, 0, 3},   {kKeyHome, 0, 3, 0},  {kKeyLeft, 0, 0, 3}, {kKeyUp, 0, 1, 0},
      {kKeyRight, 0, 3, 0}, {kKeyDown, 0, 2, 3},  {kKeyTab, kKeyFlagCtrl, 3, 0},
      {kKeyTab, kKeyFlagCtrl | kKeyFlagShift, 0, 3}, {kKeyTab, kKeyFlagCtrl, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.flags) + " from " + std::to_string(c.from));
    ASSERT_TRUE(drawer_.select(c.from, DrawerSelectFlag::KeepFocus));
    // The folder keys go to the focused drawer; Ctrl+Tab works from anywhere.
    if (c.key == kKeyTab) {
      // With no control focused, Ctrl+Tab has to reach the drawer through the window rather than
      // through the focus.
      window_.focus_clear(false);
    } else {
      drawer_.focus_request();
    }
    EXPECT_TRUE(window_.key_route(c.key, c.flags));
    EXPECT_EQ(drawer_.current(), c.to);
  }
}

TEST_F(DrawerTest, HotTrackingATipADragOverATabAndTheFocusIntoAnotherPage) {
  CheckboxControl box;
  box.text_set("On page three");
  drawer_.folder_add_wide(u"Folder A", u"", nullptr);
  drawer_.folder_add_wide(u"Folder B", u"The second folder's settings.", nullptr);
  drawer_.folder_add_wide(u"Folder C", u"", nullptr);
  drawer_.drawer_flags.add(DrawerFlag::HotTracking);
  ASSERT_TRUE(drawer_.page_control_add(2, &box, LayoutFlag::NewRow));
  drawer_.display_set(true);
  place(900);
  const Rect second = drawer_.folder_at(1)->tab_rect;
  const Point middle((second.left + second.right) / 2, (second.top + second.bottom) / 2);
  // The layout comes first, as the point is taken from a finished tab rectangle. The move enters
  // through the window's dispatch, which both marks the tab as hot and asks for its tip.
  WindowTestAccess::mouse_move_dispatch(&window_, middle, 0);
  EXPECT_EQ(drawer_.hot_folder(), 1);
  EXPECT_EQ(drawer_.cursor_get(), ControlCursor::Hand) << "the hand over a tab that is not current";
  EXPECT_EQ(balloon_control_get(), &drawer_) << "the folder's tip is asked for";
  EXPECT_EQ(balloon_requester_get(), &window_);
  // The text dump lists the tips, one a line.
  Streng dump;
  drawer_.text_write(dump);
  // Each folder contributes one line ending in CR LF, an empty one if it has no tip: A gives a
  // bare line end, B its sentence, C another bare line end.
  EXPECT_EQ(std::string(dump.buffer.c_str(), static_cast<size_t>(dump.buffer.length)), "\r\nThe second folder's settings.\r\n\r\n");
  // Forty pixels under the tab is the page, where no tab is hit, so the hot folder goes back to
  // -1.
  WindowTestAccess::mouse_move_dispatch(&window_, Point(middle.x, second.bottom + 40), 0);
  EXPECT_EQ(drawer_.hot_folder(), -1);

  // Something dragged over the second tab opens its folder, and is not taken.
  Point screen = middle;
  window_.point_client_to_screen(screen);
  DropEvent drag;
  drag.x = screen.x;
  drag.y = screen.y;
  // The event holds screen coordinates, hence the conversion above. False says the drawer does not
  // accept the drop, yet folder 1 is opened on the way, so the drag can go on into its page.
  EXPECT_FALSE(window_.control_drag_over(drag));
  EXPECT_EQ(drawer_.current(), 1);

  // A control on the third page focused through the drawer opens its page.
  EXPECT_TRUE(drawer_.focus_into(&box));
  EXPECT_EQ(drawer_.current(), 2);
  EXPECT_EQ(window_.focused_control(), &box);
  box.window_detach();
}

TEST_F(DrawerTest, BarDrawerIconsSitRightOfTheBarsAndTheWheelScrolls) {
  BarDrawer bars;
  bars.window_set(&window_);
  for (int i = 0; i < 8; ++i) {
    std::u16string name = u"Section " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    bars.folder_add_wide(name.c_str(), u"", nullptr);
  }
  // Icons are laid out from the right end inwards in the order they are added, so the second one
  // lies left of the first. The scrolling bars get what remains.
  ButtonControl* help = bars.icon_add(11001, 41, "Help on these sections.");
  ButtonControl* close = bars.icon_add(11002, 69, "Close the sections.");
  bars.display_set(true);
  bars.rect_set(Rect(0, 0, 399, 199));
  ASSERT_TRUE(bars.calcs());
  ASSERT_TRUE(bars.is_scrollable());
  EXPECT_EQ(help->rect_get().right, bars.bar_area().right) << "the first icon at the right end";
  EXPECT_LT(close->rect_get().right, help->rect_get().left);
  EXPECT_LT(bars.right_area().right, close->rect_get().left) << "the bars stop left of the icons";
  EXPECT_TRUE(help->is_shown());

  const Rect bar = bars.folder_at(0)->tab_rect;
  // Halfway between the scroll areas, so the wheel turns over the bars themselves. WM_MOUSEWHEEL
  // carries screen coordinates, unlike the button messages, and so the point is converted.
  Point over((bars.right_area().left + bars.left_area().right) / 2, (bar.top + bar.bottom) / 2);
  window_.point_client_to_screen(over);
  // A negative delta scrolls forward. Two notches are -240, as WHEEL_DELTA is 120, and the result
  // 1 shows that the message was handled.
  EXPECT_EQ(SendMessageW(window_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -2 * WHEEL_DELTA), MAKELPARAM(over.x, over.y)),
            1);
  const int after_two = bars.scroll_offset();
  EXPECT_GT(after_two, 0);
  EXPECT_EQ(SendMessageW(window_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(over.x, over.y)), 1);
  EXPECT_LT(bars.scroll_offset(), after_two);
  EXPECT_GT(bars.scroll_offset(), 0) << "two notches forward, one back";
  bars.window_detach();
}

// Puts the tests on a clock that they advance themselves, so pauses and repeats are checked
// without real waiting. g_tick is the present time, used both for stamping messages and for
// measuring.
class BarDrawerClockTest : public DrawerTest {
 protected:
  void SetUp() override {
    DrawerTest::SetUp();
    g_tick = 10000;
    tick_count_source_set(fake_tick);
  }
  void TearDown() override {
    // The normal tick source returns before the window is closed by the base fixture.
    tick_count_source_set(nullptr);
    DrawerTest::TearDown();
  }
  // Takes a point in time, not a duration, so callers add to g_tick or to a tick they have kept.
  void run_until(uint32_t when) { clock_run_until(when); }
};

TEST_F(BarDrawerClockTest, AHeldScrollAreaRepeatsAfterAPauseAndStopsOnRelease) {
  BarDrawer bars;
  bars.window_set(&window_);
  for (int i = 0; i < 30; ++i) {
    std::u16string name = u"Part " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    bars.folder_add_wide(name.c_str(), u"", nullptr);
  }
  bars.display_set(true);
  bars.rect_set(Rect(0, 0, 299, 199));
  ASSERT_TRUE(bars.is_scrollable());
  ASSERT_EQ(bars.scroll_offset(), 0);
  const Rect area = bars.right_area();
  const LPARAM at = point_param(Point((area.left + area.right) / 2, (area.top + area.bottom) / 2));
  window_.button_message(0, true, MK_LBUTTON, at, g_tick);
  // The first step's size becomes the unit for counting the repeats below. It has to be above
  // zero, as it is a divisor.
  const int one = bars.scroll_offset();
  ASSERT_GT(one, 0) << "a step at once";
  EXPECT_EQ(bars.scroll_state(), BarScrollState::ForwardPressed);
  const uint32_t pressed = g_tick;
  run_until(pressed + 250);
  EXPECT_EQ(bars.scroll_offset(), one) << "nothing before 260 ms";
  run_until(pressed + 1000);
  // One at 260 ms, then one every 70 ms as far as the window's timer ticks
  // (every 75 ms): between 9 and 11 repeats in the 740 ms after the pause.
  const int steps = bars.scroll_offset() / one;
  // The 1 is the step made at once by the press; the rest are repeats. The offset therefore has to
  // be 10 to 12 steps in total.
  EXPECT_GE(steps, 1 + 9);
  EXPECT_LE(steps, 1 + 11);
  // At the maximum the offset would stand still by itself, which would spoil the count and make
  // the check after the release meaningless.
  ASSERT_LT(bars.scroll_offset(), bars.scroll_maximum());
  window_.button_message(0, false, 0, at, g_tick);
  // The button goes up over the same area, so the state falls back to hovered rather than to idle.
  EXPECT_EQ(bars.scroll_state(), BarScrollState::ForwardHovered);
  const int released = bars.scroll_offset();
  run_until(g_tick + 500);
  EXPECT_EQ(bars.scroll_offset(), released) << "released: no more";
  bars.window_detach();
}

class DrawerSlideTest : public BarDrawerClockTest {
 protected:
  // Stores the slide switch with flags that ask for neither a write nor a broadcast. Of the modes
  // tried below, BySetting alone depends on it.
  void slide_setting(bool on) {
    Var value;
    value.set_bool(on);
    setting_store(kSettingSlideAnimation, value, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  }
  // Press and release carry the same tick, so the click takes no time on the test clock and a
  // slide it starts can be measured from that tick.
  void tab_click(int folder) {
    const Rect& tab = drawer_.folder_at(folder)->tab_rect;
    const LPARAM at = point_param(Point((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
    window_.button_message(0, true, MK_LBUTTON, at, g_tick);
    window_.button_message(0, false, 0, at, g_tick);
  }
};

TEST_F(DrawerSlideTest, TheOldPageSlidesOutAndTheNewOneInByTheModeAndComesToRest) {
  CheckboxControl boxes[3];
  folders_add(3);
  for (int i = 0; i < 3; ++i) {
    boxes[i].text_set("On this page");
    ASSERT_TRUE(drawer_.page_control_add(i, &boxes[i], LayoutFlag::NewRow));
  }
  drawer_.display_set(true);
  place(900);
  Rect resting[3];
  // Each page is visited to record where its box rests, which works at once because the fixture's
  // mode is still Never. Going from 2 down to 0 leaves folder 0 current, where the cases start.
  for (int i = 2; i >= 0; --i) {
    tab_click(i);
    resting[i] = boxes[i].rect_get();
  }
  ASSERT_EQ(drawer_.current(), 0);
  // The cases are a chain, each starting where the one before ended: 0, 2, 0, 2, 1, 0, 2. Their
  // order therefore matters. Never ignores a setting that is on, and Always ignores one that is
  // off.
  struct Case {
    SlideMode mode;
    bool setting;
    int to;
    bool slides;
  } cases[] = {{SlideMode::Never, true, 2, false},   {SlideMode::BySetting, false, 0, false},
               {SlideMode::BySetting, true, 2, true}, {SlideMode::Always, false, 1, true},
               {SlideMode::Always, false, 0, true},   {SlideMode::Always, false, 2, true}};
  for (const Case& c : cases) {
    const int from = drawer_.current();
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.setting) + " to " +
                 std::to_string(c.to));
    drawer_.slide_mode = c.mode;
    slide_setting(c.setting);
    tab_click(c.to);
    ASSERT_EQ(drawer_.current(), c.to);
    EXPECT_EQ(drawer_.slide_running(), c.slides);
    if (c.slides) {
      // A larger index comes in from the right and pushes the old page out
      // to the left; a smaller one the other way.
      const bool from_right = c.to > from;
      EXPECT_EQ(drawer_.slide_direction(),
                from_right ? DrawerSlideDirection::FromRight : DrawerSlideDirection::FromLeft);
      // At the start the new page is a whole width away, the old in place;
      // on the way (the window's timer steps it) both are off to one side.
      const int sign = from_right ? 1 : -1;
      EXPECT_GE(sign * (boxes[c.to].rect_get().left - resting[c.to].left), drawer_.inner_rect_get().width() / 2);
      EXPECT_EQ(boxes[from].rect_get(), resting[from]);
      bool seen_on_the_way = false;
      const uint32_t started = g_tick;
      // The second condition ends the loop after 1000 ms of test time if a slide does not finish.
      while (drawer_.slide_running() && g_tick < started + 1000) {
        run_until(g_tick + 10);
        // The step just made may have ended the slide, and then the old page is hidden and back in
        // its place, so the checks for a page on its way no longer apply.
        if (!drawer_.slide_running()) break;
        EXPECT_FALSE(boxes[from].is_hidden()) << "the old page shows while it leaves";
        const int old_moved = sign * (boxes[from].rect_get().left - resting[from].left);
        const int new_moved = sign * (boxes[c.to].rect_get().left - resting[c.to].left);
        if (old_moved < 0 && new_moved > 0) seen_on_the_way = true;
      }
      EXPECT_TRUE(seen_on_the_way);
      // The slack of 80 ms leaves room for the window's timer, which ticks every 75 ms, and for
      // the loop's own steps of 10 ms.
      EXPECT_LE(g_tick - started, DrawerControl::kSlideMilliseconds + 80) << "over in about 100 ms";
      // Time goes on after the end, so a late timer tick that still moved a page would be caught
      // by the checks below.
      run_until(g_tick + DrawerControl::kSlideMilliseconds + 60);
    }
    EXPECT_FALSE(drawer_.slide_running());
    EXPECT_TRUE(boxes[from].is_hidden());
    EXPECT_FALSE(boxes[c.to].is_hidden());
    EXPECT_EQ(boxes[c.to].rect_get(), resting[c.to]) << "at rest in its place";
    EXPECT_EQ(boxes[from].rect_get(), resting[from]) << "the old page back in its place, hidden";
  }
  // A change asked for without the slide, and a new change during a slide.
  drawer_.slide_mode = SlideMode::Always;
  ASSERT_TRUE(drawer_.select(2, DrawerSelectFlag::NoSlide));
  EXPECT_FALSE(drawer_.slide_running());
  tab_click(1);
  ASSERT_TRUE(drawer_.slide_running());
  // Clicked while page 1 is still coming in. After 200 ms the interrupted slide must have left
  // nothing behind: the three boxes are in their resting places and just the first one is visible.
  tab_click(0);
  run_until(g_tick + 200);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].rect_get(), resting[i]);
    EXPECT_EQ(boxes[i].is_hidden(), i != 0);
  }
  for (CheckboxControl& box : boxes) box.window_detach();
}

TEST_F(DrawerTest, TheWindowKnowsWhatTheTabsAndThePageCover) {
  folders_add(12);
  drawer_.display_set(true);
  place(300);
  ASSERT_GT(drawer_.rows_get(), 1);
  // The region is built anew on every call, so the answer follows the drawer's present layout. A
  // window that yields no region counts as covering nothing.
  auto covered = [&](Point p) {
    Region region;
    window_.covered_region_build(region);
    return region.get() && PtInRegion(region.get(), p.x, p.y);
  };
  const DrawerFolder* first = drawer_.folder_at(0);
  const Rect t = first->tab_rect;
  const Point middle((t.left + t.right) / 2, (t.top + t.bottom) / 2);
  const Rect& page = drawer_.inner_rect_get();
  struct Case {
    const char* what;
    Point point;
    bool covered;
  } cases[] = {{"a tab's middle", middle, true},
               {"above a tab's slanted side", Point(t.left + 1, t.top + 1), false},
               {"the page", Point((page.left + page.right) / 2, (page.top + page.bottom) / 2), true},
               {"outside the drawer", Point(drawer_.rect_get().right + 5, middle.y), false}};
  for (const Case& c : cases) EXPECT_EQ(covered(c.point), c.covered) << c.what;
  // Another row brought to the page: the outline follows the tabs.
  const int far = drawer_.folder_count() - 1;
  // The far folder has to be in another row, otherwise selecting it would not rearrange the rows
  // and the first tab would stay where it was.
  ASSERT_NE(drawer_.folder_at(far)->row, first->row);
  ASSERT_TRUE(drawer_.select(far, DrawerSelectFlag::None));
  const Rect moved = drawer_.folder_at(0)->tab_rect;
  ASSERT_NE(moved.top, t.top);
  EXPECT_TRUE(covered(Point((moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2)));
  drawer_.hidden_set(true);
  EXPECT_FALSE(covered(middle)) << "a hidden drawer covers nothing";
}

TEST_F(DrawerTest, BarsLieInTheStripLessTheInnerMarginAtTheFontsHeight) {
  Canvas* canvas = static_cast<ControlHost&>(window_).host_canvas();
  ASSERT_NE(canvas, nullptr);
  FontData* font = canvas->control_font_push();
  ASSERT_NE(font, nullptr);
  // One and a half times the font size, turned from points into pixels and cut to a whole number:
  // 10 points at 96 dpi give 1.5 * 10 * 96 / 72 = 20. The font is pushed just to read its size and
  // popped again to keep the canvas's stack balanced.
  const int font_height = static_cast<int>(1.5 * font->descriptor.size * canvas->dpi_y_get() / 72.0);
  canvas->font_pop();
  const int window_margin = static_cast<ControlHost&>(window_).host_control_margin();
  // A margin of zero would make the first two cases the same and hide the effect of NoInnerMargin.
  ASSERT_GT(window_margin, 0);
  struct Case {
    FlagWord<DrawerFlag> flags;
    int margin;
    int folders;  // many folders scroll
  } cases[] = {{DrawerFlag::None, window_margin, 3},
               {DrawerFlag::NoInnerMargin, 0, 3},
               {DrawerFlag::None, window_margin, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags.word()) + " " + std::to_string(c.folders));
    BarDrawer bars;
    // The flag is set before the drawer is attached and laid out, so the layout already takes it
    // into account.
    bars.drawer_flags.set(DrawerFlag::NoInnerMargin, c.flags.has(DrawerFlag::NoInnerMargin));
    bars.window_set(&window_);
    for (int i = 0; i < c.folders; ++i) bars.folder_add("Part", "", nullptr);
    bars.icon_add(11001, 1, "Close");
    bars.display_set(true);
    bars.rect_set(Rect(20, 30, 419, 229));
    EXPECT_EQ(bars.tab_row_height(), 2 * c.margin + font_height);
    const Rect area = bars.bar_area();
    // With a margin of 4 and a font height of 20 the strip is 28 high, so the area runs from 34 to
    // 30 + 28 - 1 - 4 = 53, which is 20 pixels counting both edges.
    EXPECT_EQ(area, Rect(20 + c.margin, 30 + c.margin, 419 - c.margin, 30 + bars.tab_row_height() - 1 - c.margin));
    EXPECT_EQ(bars.inner_rect_get().top, 30 + bars.tab_row_height()) << "the page below the strip";
    EXPECT_EQ(bars.folder_at(0)->tab_rect.top, area.top);
    EXPECT_EQ(bars.folder_at(0)->tab_rect.bottom, area.bottom);
    EXPECT_EQ(bars.icons()[0].button->rect_get().right, area.right) << "the icon at the area's right end";
    // Three bars fit beside the icon in the 400 pixels, thirty do not.
    EXPECT_EQ(bars.is_scrollable(), c.folders > 3);
    if (bars.is_scrollable()) {
      EXPECT_EQ(bars.left_area().left, area.left);
      EXPECT_EQ(bars.left_area().top, area.top);
      // When scrolling, the right area ends at the bars' limit rather than at the area's right
      // end, since the icon takes up that end.
      EXPECT_EQ(bars.right_area().right, bars.bars_right_limit());
    } else {
      EXPECT_EQ(bars.folder_at(0)->tab_rect.left, area.left);
    }
    bars.window_detach();
  }
}

TEST_F(DrawerTest, PagesTakeTheirOptionsAndTheMarginsOfTheirTime) {
  // Turns the margins into a vector in the order left, top, right, bottom, so they can be compared
  // in one expectation.
  auto sides = [](const Margins& m) { return std::vector<double>{m.left, m.top, m.right, m.bottom}; };
  const std::vector<double> ones{1.0, 1.0, 1.0, 1.0};
  drawer_.folder_add("Contents", "", nullptr);
  EXPECT_EQ(sides(drawer_.folder_at(0)->page.inner_margins), ones);
  const FlagWord<ArrangeFlag> packed = ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps;
  EXPECT_TRUE(drawer_.folder_at(0)->page.arrangement == FlagWord<ArrangeFlag>(ArrangeFlag::NoLastGap))
      << "the options by default";
  // The result is the folder whose page was changed, or null for an index without a folder. With
  // one folder, 1 is already outside.
  EXPECT_EQ(drawer_.page_options_set(0, packed), drawer_.folder_at(0));
  EXPECT_TRUE(drawer_.folder_at(0)->page.arrangement == packed);
  for (int outside : {-1, 1, 50}) EXPECT_EQ(drawer_.page_options_set(outside, ArrangeFlag::None), nullptr);
  EXPECT_TRUE(drawer_.folder_at(0)->page.arrangement == packed) << "nothing changed from outside the folders";
  // A folder added after the defaults are set again takes them; one added
  // before keeps its own.
  drawer_.folder_at(0)->page.inner_margins = Margins{2.0, 2.0, 2.0, 2.0};
  drawer_.page_margins_default();
  drawer_.folder_add("Index", "", nullptr);
  EXPECT_EQ(sides(drawer_.folder_at(1)->page.inner_margins), ones);
  // Margins are copied into a page when its folder is added, so resetting the defaults does not
  // reach folder 0, which keeps the 2.0 set by hand.
  EXPECT_EQ(sides(drawer_.folder_at(0)->page.inner_margins), (std::vector<double>{2.0, 2.0, 2.0, 2.0}));
}

// Keeps the tools installed for the length of each test, so the layout text is parsed with them in
// place. They are removed before the base fixture is torn down.
class DrawerFormTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tools_install();
  }
  void TearDown() override {
    tools_uninstall();
    WindowTest::TearDown();
  }
};

TEST_F(DrawerFormTest, ALayoutTextWithTwoFoldersBuildsADrawerHoldingTheirControls) {
  FormBuilder form;
  // Items after a "folder-start" go into that folder until the next one begins or "bar-stop"
  // closes the drawer. "General" thus gets two controls and "Upload" one.
  ASSERT_TRUE(form.layout_parse(
      "bar-start;folder-start { text='General' };edit { name='site' };checkbox { name='minify'; text='Minify' };"
      "folder-start { text='Upload' };edit { name='host' };bar-stop;text { text='After' }",
      nullptr, nullptr));
  DrawerControl* drawer = nullptr;
  for (Control* c : form.controls) {
    if (auto* d = dynamic_cast<DrawerControl*>(c)) drawer = d;
  }
  ASSERT_NE(drawer, nullptr);
  ASSERT_EQ(drawer->folder_count(), 2);
  EXPECT_EQ(std::u16string(drawer->folder_at(0)->name.w_str(), drawer->folder_at(0)->name.length_wide()), u"General");
  EXPECT_EQ(std::u16string(drawer->folder_at(1)->name.w_str(), drawer->folder_at(1)->name.length_wide()), u"Upload");
  ASSERT_EQ(drawer->folder_at(0)->page.items.size(), 2u);
  // A count of one also shows that the text after "bar-stop" did not end up in the last folder.
  ASSERT_EQ(drawer->folder_at(1)->page.items.size(), 1u);
  // Compared as pointers: the pages refer to the same control objects that the form finds by name,
  // not to copies.
  EXPECT_EQ(drawer->folder_at(0)->page.items[0].control, form.control_find("site"));
  EXPECT_EQ(drawer->folder_at(0)->page.items[1].control, form.control_find("minify"));
  EXPECT_EQ(drawer->folder_at(1)->page.items[0].control, form.control_find("host"));
}

}  // namespace
