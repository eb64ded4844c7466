// The window that holds controls: the background left out under opaque
// controls, a window holding one control of every class (painted, cloned,
// destroyed), the list walks and operations, the tick list, the unclipped
// helper window and the long operation.
#include <memory>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/factory/tw_control_factory.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tree/tw_tree.h"
#include "controls/window/tw_unclipped_window.h"
#include "draw/tw_surface_objects.h"

namespace {

// Both colours are words that user_test_pixel returns unchanged, so reading one pixel tells which
// background painting last reached it.
constexpr uint32_t kFirstBackground = 0x00336699;
constexpr uint32_t kSecondBackground = 0x0099CC33;

class HostWindowTest : public WindowTest {};

TEST_F(HostWindowTest, TheBackgroundIsPaintedOnlyWhereNoOpaqueControlCoversIt) {
  PaintLogWindow w;
  w.background().set_solid_color(Color::from_word(kFirstBackground));
  ASSERT_TRUE(w.create(kControlsTestStyle));
  controls_pump();
  // Proves the first colour really was painted at a point both controls will cover. Without it,
  // the later checks that covered pixels keep that colour would mean little.
  ASSERT_EQ(user_test_pixel(w.hwnd(), 30, 30), kFirstBackground);

  // Two overlapping controls that paint nothing: what lies under them
  // keeps the first background, the rest takes the second.
  RecordingControl a(nullptr, "a");
  RecordingControl b(nullptr, "b");
  for (RecordingControl* c : {&a, &b}) c->window_set(&w);
  a.rect_set(Rect(10, 10, 39, 39));
  b.rect_set(Rect(30, 30, 59, 59));
  a.display_set(true);
  b.display_set(true);
  // Only the colour changes between the two paints, so a pixel that still shows the first one was
  // left out of the second.
  w.background().set_solid_color(Color::from_word(kSecondBackground));
  w.invalidate();
  controls_pump();
  struct Probe {
    int x;
    int y;
    uint32_t expected;
  };
  // The controls span 10 to 39 and 30 to 59 on both axes. (35, 35) lies in their overlap, while
  // (50, 15) and (15, 50) lie inside the box around the pair but in neither control, so a covered
  // region built as one bounding box would fail there.
  const Probe probes[] = {
      {5, 5, kSecondBackground},   {20, 20, kFirstBackground}, {35, 35, kFirstBackground},
      {50, 50, kFirstBackground},  {50, 15, kSecondBackground}, {15, 50, kSecondBackground},
      {65, 65, kSecondBackground},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(user_test_pixel(w.hwnd(), p.x, p.y), p.expected);
  }
  // A transparent control lets the background through.
  b.transparent_set(true);
  w.invalidate();
  controls_pump();
  // (50, 50) lies in b alone and now takes the second colour; (20, 20) lies in a alone, which is
  // still opaque, and keeps the first.
  EXPECT_EQ(user_test_pixel(w.hwnd(), 50, 50), kSecondBackground);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 20, 20), kFirstBackground);
}

TEST(CoveredRegion, ARoundEndedControlCoversItsMiddleAndAClippedOneNothing) {
  RecordingHost host;
  RecordingControl round(nullptr, "round");
  round.window_set(&host);
  round.rect_set(Rect(0, 0, 99, 19));
  round.display_set(true);
  round.border_update();
  int border = round.border_px();
  round.options_set(ControlOption::RoundEnded, true);
  Region region;
  host.covered_region_build(region);
  Region expected;
  // The same inset is taken off the left and right ends while the full height stays covered. With
  // a border of 1 it would be 5, so the expected region would run from x 5 to x 94.
  int narrow = border + 14 - 10;
  expected.create_rect(Rect(narrow, 0, 99 - narrow, 19));
  // Two regions are equal when neither has anything left after the other is subtracted, so the
  // difference is taken both ways. One direction alone would accept a region that is too small or
  // one that is too large.
  Region difference;
  difference.copy_from(region.get());
  difference.subtract(expected.get());
  Region rest;
  rest.copy_from(expected.get());
  rest.subtract(region.get());
  ASSERT_NE(region.get(), nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(difference.get(), &box), NULLREGION);
  EXPECT_EQ(GetRgnBox(rest.get(), &box), NULLREGION);

  // A second host keeps the round control's coverage out of this result.
  RecordingHost other_host;
  RecordingControl clipped(nullptr, "clipped");
  clipped.window_set(&other_host);
  clipped.rect_set(Rect(200, 200, 220, 220));
  clipped.display_set(true);
  int key = 0;
  clipped.region_rect_set(Rect(0, 0, 50, 50), &key);
  Region none;
  other_host.covered_region_build(none);
  // With nothing covered, no region object is made at all; callers get null here, not an empty
  // region.
  EXPECT_EQ(none.get(), nullptr);
}

// A window with one control of every class.
struct EveryClass {
  ButtonControl button;
  CheckboxControl checkbox;
  RadioControl radio;
  Editbox editbox;
  TextControl text;
  Listbox listbox;
  Combobox combobox;
  GlyphCombobox glyphs;
  PickerCombobox picker;
  Scrollbar scrollbar;
  TableControl table;
  TreeControl tree;
  PlainControl plain;
  Groupbox group;
  DividerControl divider;
  SplitterBar splitter;
  SpacerControl spacer;

  // The pointers lead into this struct and are valid only while it lives. A class added as a
  // member must be added here too, or the test below neither places nor checks it.
  std::vector<Control*> all() {
    return {&button, &checkbox, &radio, &editbox, &text, &listbox, &combobox, &glyphs, &picker,
            &scrollbar, &table, &tree, &plain, &group, &divider, &splitter, &spacer};
  }
};

TEST_F(HostWindowTest, AWindowWithEveryClassPaintsClonesAndDestroysThemAll) {
  // Taken before the window or any control exists and compared after the block closes, so a clone,
  // an adopted control or a subcontrol that is never deleted shows up as a higher count.
  size_t live_before = control_live::count();
  {
    auto w = std::make_unique<PaintLogWindow>();
    ASSERT_TRUE(w->create(kControlsTestStyle));
    auto every = std::make_unique<EveryClass>();
    int top = 2;
    for (Control* c : every->all()) {
      c->window_set(w.get());
      // Each control is placed 9 below the one before and reaches from top to top + 7, so none
      // overlaps its neighbour. The button comes first and spans 2 to 9, which is why the pixel at
      // (40, 5) belongs to it.
      c->rect_set(Rect(2, top, 80, top + 7));
      c->display_set(true);
      top += 9;
    }
    controls_pump();
    ASSERT_FALSE(w->paints.empty());
    // The button is drawn where it stands, over the window's background.
    EXPECT_EQ(user_test_pixel(w->hwnd(), 40, 5), 0x00E1E1E1u);  // ButtonBackground
    for (Control* c : every->all()) {
      SCOPED_TRACE(c->type_code());
      EXPECT_EQ(c->redraw_pending_get(), RedrawPending::None);
      // A null clone is accepted and skipped. A clone that is made starts without a window, even
      // though its source is attached, and is deleted at the end of each round.
      std::unique_ptr<Control> clone(clone_control_by_type(c));
      if (clone) {
        EXPECT_EQ(clone->type(), c->type());
        EXPECT_EQ(clone->window(), nullptr);
      }
    }
    // Adopted controls are the window's to delete.
    for (int type : {1, 4, 6, 9}) w->control_adopt(create_control_by_type(type));
    // Only a lower bound is checked, because some classes bring subcontrols that attach as well,
    // as the editbox does with its scrollbars.
    EXPECT_GT(w->control_count(), static_cast<int>(every->all().size()));
    // The window goes first: its controls are let go (and the adopted ones
    // deleted) before its native window.
    w.reset();
    // The controls outlive the window here, so each must have had its window pointer cleared;
    // otherwise its own destruction would reach for a window that is gone.
    for (Control* c : every->all()) EXPECT_EQ(c->window(), nullptr);
  }
  EXPECT_EQ(control_live::count(), live_before);
}

TEST_F(HostWindowTest, ControlsDestroyedBeforeTheirWindowLeaveItsList) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  auto* a = new ButtonControl;
  auto* b = new Editbox;
  a->window_set(&w);
  b->window_set(&w);
  a->display_set(true);
  ASSERT_TRUE(a->focus_request());
  // Deletes the control while it holds the focus and heads the list, so the window has to drop
  // both pointers and move on to b.
  delete a;
  EXPECT_EQ(w.focused_control(), nullptr);
  EXPECT_EQ(w.first_control(), b);
  delete b;
  EXPECT_EQ(w.first_control(), nullptr);
  // Zero also shows that the editbox's scrollbars left the list together with it.
  EXPECT_EQ(w.control_count(), 0);
}

TEST(ControlList, WalksFindTheirKindAndAttachingTwiceChangesNothing) {
  RecordingHost host;
  ButtonControl button;
  Editbox editbox;
  RadioControl radio;
  EXPECT_EQ(host.radio_first(), nullptr);
  for (Control* c : std::initializer_list<Control*>{&button, &editbox, &radio}) c->window_set(&host);
  // The editbox's scrollbars attach with it.
  EXPECT_EQ(host.control_count(), 5);
  EXPECT_EQ(host.radio_first(), &radio);
  // radio_next takes no argument: it goes on from where radio_first stopped, so the two calls
  // belong together and in this order.
  EXPECT_EQ(host.radio_next(), nullptr);
  EXPECT_EQ(host.button_first(), &button);
  EXPECT_EQ(host.editbox_first(), &editbox);
  EXPECT_EQ(button.window_set(&host), 0);
  radio.display_set(true);
  // The radio is last in the list but the only one displayed, so the walk must pass over the two
  // attached before it.
  EXPECT_EQ(host.control_first_displayed(), &radio);
  EXPECT_EQ(host.control_first_usable(), &radio);
  radio.enable(false);
  EXPECT_EQ(host.control_first_usable(), nullptr);
  radio.identifier_set("choice");
  EXPECT_EQ(host.control_find_by_identifier("choice"), &radio);
  EXPECT_EQ(host.control_find_by_identifier(""), nullptr);
  button.window_detach();
  button.window_detach();  // nothing more without a window
  EXPECT_FALSE(host.control_contains(&button));
  EXPECT_EQ(host.first_control(), &editbox);
}

TEST(ControlList, DisplayingAllLeavesManualControlsAndHotkeysNeedTheWindowsModifiers) {
  struct Hotkeyed : RecordingControl {
    using RecordingControl::RecordingControl;
    std::vector<int32_t> offered;
   protected:
    // Notes every character it is asked about, taken or not, so the test can tell a hotkey that
    // was refused from one that was never offered.
    bool hotkey_test(int32_t c) override {
      offered.push_back(c);
      return c == 'A';
    }
  };
  RecordingHost host;
  Hotkeyed a(nullptr, "a");
  RecordingControl manual(nullptr, "manual");
  manual.options_set(ControlOption::DisplayManual, true);
  a.window_set(&host);
  manual.window_set(&host);
  Editbox editbox;
  editbox.window_set(&host);
  host.controls_display_set(true);
  EXPECT_TRUE(a.is_displayed());
  EXPECT_FALSE(manual.is_displayed());
  // The editbox's scrollbars are its to display.
  EXPECT_TRUE(editbox.is_displayed());
  EXPECT_FALSE(editbox.vertical_bar.is_displayed());
  EXPECT_FALSE(editbox.horizontal_bar.is_displayed());
  EXPECT_TRUE(host.control_hotkey(KeyEvent::from_word('a', kKeyFlagCtrl)));
  EXPECT_EQ(a.offered, std::vector<int32_t>{'A'});
  // With Ctrl, 'a' reached the control as 'A'. With Alt the host turns the key down before asking,
  // so the list of offered characters still has one entry.
  EXPECT_FALSE(host.control_hotkey(KeyEvent::from_word('a', kKeyFlagAlt)));
  EXPECT_EQ(a.offered.size(), 1u);
}

TEST(ControlList, TheTickListHoldsEachControlOnceAndRunsItsTimerWhileNotEmpty) {
  struct Ticking : RecordingControl {
    using RecordingControl::RecordingControl;
    std::vector<uint32_t> ticks;
    void tick(uint32_t now) override { ticks.push_back(now); }
  };
  // The list's own doors, which controls reach through their tick reasons.
  struct TickHost : RecordingHost {
    using ControlHost::tick_control_add;
    using ControlHost::tick_control_remove;
  };
  TickHost host;
  Ticking a(nullptr, "a");
  Ticking b(nullptr, "b");
  a.window_set(&host);
  b.window_set(&host);
  a.tick_reasons_add(1);
  EXPECT_TRUE(host.tick_controls().empty());  // not displayed: it waits
  a.display_set(true);
  b.display_set(true);
  // Being listed takes both a reason and being displayed: a has both, while b is displayed but has
  // no reason yet.
  EXPECT_EQ(host.tick_controls().size(), 1u);
  a.tick_reasons_add(2);
  b.tick_reasons_add(1);
  host.tick_control_add(&a);
  // The second reason and the direct add leave a listed once, and b joins on its first reason,
  // which makes two. The timer started with the first entry and is not started again.
  EXPECT_EQ(host.tick_controls().size(), 2u);
  EXPECT_EQ(host.tick_timer_starts, 1);
  host.now = 1075;
  host.tick_all();
  EXPECT_EQ(a.ticks, std::vector<uint32_t>{1075});
  a.tick_reasons_remove(1);
  EXPECT_EQ(host.tick_controls().size(), 2u);  // reason 2 remains
  a.tick_reasons_remove(2);
  // Dropping the last reason already took a off the list, so there is nothing to remove. The timer
  // keeps running because b is still listed.
  EXPECT_FALSE(host.tick_control_remove(&a));
  EXPECT_EQ(host.tick_timer_stops, 0);
  // Hiding b takes it off the list although its reason was never removed, and the emptied list
  // stops the timer.
  b.display_set(false);
  EXPECT_EQ(host.tick_timer_stops, 1);
  EXPECT_FALSE(b.state_has(ControlState::Ticking));
}

TEST_F(HostWindowTest, TheTickTimerTicksTheControlsOnTheTestClock) {
  // Static, so that the lambda can read it without a capture and still serve as a plain function
  // pointer.
  static DWORD now = 100000;
  user_clock_set([]() -> DWORD { return now; });
  struct Ticking : RecordingControl {
    using RecordingControl::RecordingControl;
    int ticks = 0;
    void tick(uint32_t) override { ++ticks; }
  };
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Ticking c(nullptr, "c");
  c.window_set(&w);
  c.display_set(true);
  c.tick_reasons_add(1);
  // The clock stands still unless the test moves it. Each step of one period followed by a pump
  // yields one tick, so two rounds give exactly 2.
  now += kControlTickPeriodMs;
  controls_pump();
  now += kControlTickPeriodMs;
  controls_pump();
  EXPECT_EQ(c.ticks, 2);
  c.tick_reasons_remove(1);
  now += kControlTickPeriodMs;
  controls_pump();
  EXPECT_EQ(c.ticks, 2);
  user_clock_set(nullptr);
}

TEST_F(HostWindowTest, AnUnclippedControlHasOneHelperWindowWhichPaintsIt) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  RecordingControl c(nullptr, "c");
  c.window_set(&w);
  c.rect_set(Rect(10, 10, 59, 39));
  c.display_set(true);
  c.unclipped_set(false);  // nothing to switch off
  EXPECT_EQ(c.unclipped_window_get(), nullptr);
  // Counted before switching on, so the later checks show one extra window however often the
  // switch is repeated, and none once it is off.
  int windows = user_window_count();
  c.unclipped_set(true);
  ControlHost* helper = c.unclipped_window_get();
  ASSERT_NE(helper, nullptr);
  c.unclipped_set(true);
  EXPECT_EQ(c.unclipped_window_get(), helper);
  EXPECT_EQ(user_window_count(), windows + 1);
  EXPECT_EQ(w.unclipped_control(), &c);
  EXPECT_TRUE(c.in_unclipped());
  // The cast holds because unclipped_set made this host as the control's helper window.
  auto* helper_window = static_cast<UnclippedControlWindow*>(helper);
  EXPECT_EQ(helper_window->window_identity().kind, 2);
  // The control is the helper's root: its redraw is the helper's, and the
  // window under it does not paint for it.
  controls_pump();
  // The pump above drains the paints caused by creating the helper. Clearing both records
  // afterwards leaves only what the invalidate below brings about.
  c.paints = 0;
  w.paints.clear();
  c.invalidate();
  controls_pump();
  EXPECT_GE(c.paints, 1);
  EXPECT_TRUE(w.paints.empty());
  c.unclipped_set(false);
  EXPECT_EQ(c.unclipped_window_get(), nullptr);
  EXPECT_EQ(w.unclipped_control(), nullptr);
  EXPECT_EQ(user_window_count(), windows);
  // Leaving the window takes the helper window with it.
  c.unclipped_set(true);
  EXPECT_EQ(user_window_count(), windows + 1);
  c.window_set(nullptr);
  EXPECT_EQ(c.unclipped_window_get(), nullptr);
  EXPECT_EQ(user_window_count(), windows);
}

TEST_F(HostWindowTest, OneOperationAtATimeAndItsEndDropsTheInputThatWaited) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  EXPECT_TRUE(w.operation_begin(108, 0));
  EXPECT_FALSE(w.operation_begin(100, 0));
  // Posted rather than sent, so all three messages wait in the queue while the operation runs.
  PostMessageW(w.hwnd(), WM_KEYDOWN, 'A', 0);
  PostMessageW(w.hwnd(), WM_LBUTTONDOWN, 0, 0);
  PostMessageW(w.hwnd(), WM_COMMAND, 1, 0);
  EXPECT_EQ(w.operation_end(100), 0);  // not the running one: nothing changes
  EXPECT_EQ(w.current_operation(), 108);
  w.operation_end(108);
  EXPECT_EQ(w.current_operation(), kCommandNone);
  // Forgets commands noted up to now, so that the pump shows only what was still queued after the
  // operation ended.
  w.commands.clear();
  controls_pump();
  EXPECT_EQ(w.commands, std::vector<int>{1});  // only the command was left
}

TEST_F(HostWindowTest, AClickReachesTheControlUnderThePointer) {
  // The controls under the point are asked in list order until one takes
  // the press.
  struct Clicked : RecordingControl {
    using RecordingControl::RecordingControl;
    std::vector<Point> presses;
    bool takes = true;
    bool left_press(const MouseEvent& event) override {
      presses.push_back(event.point);
      return takes;
    }
  };
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Clicked under(nullptr, "under");
  Clicked over(nullptr, "over");
  under.window_set(&w);
  over.window_set(&w);
  under.rect_set(Rect(0, 0, 99, 99));
  over.rect_set(Rect(50, 50, 79, 79));
  under.display_set(true);
  over.display_set(true);
  under.takes = false;
  uint32_t time = 1000;
  auto press = [&](int x, int y) {
    // Packs the point as a mouse message does, y in the high word and x in the low one: (60, 60)
    // becomes 60 * 65536 + 60 = 3932220. Coordinates must not be negative here.
    LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
    w.button_message(0, true, MK_LBUTTON, at, time);
    w.button_message(0, false, 0, at, time + 50);
    // Presses come 2000 apart, at 1000, 3000, 5000 and 7000, so each stands as a click of its own.
    time += 2000;
  };
  press(60, 60);
  press(10, 10);
  press(150, 150);
  // The control attached first is asked first: it notes (60, 60), refuses, and the press goes on
  // to the other. (10, 10) lies in the larger control only, and (150, 150) in neither.
  EXPECT_EQ(over.presses, std::vector<Point>{Point(60, 60)});
  EXPECT_EQ(under.presses, (std::vector<Point>{Point(60, 60), Point(10, 10)}));
  under.takes = true;
  press(60, 60);
  // Now the first control takes the press, so the second is not asked and still has its single
  // entry.
  EXPECT_EQ(over.presses, std::vector<Point>{Point(60, 60)});
  EXPECT_EQ(under.presses, (std::vector<Point>{Point(60, 60), Point(10, 10), Point(60, 60)}));
}

}  // namespace
