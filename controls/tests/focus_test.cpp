// Keyboard focus on a real (headless) window: Tab stepping over controls
// that cannot take the focus, the order of the notices around a focus
// change, dependent subcontrols, notices that destroy the control, the
// focus kept across deactivation, and the switches that take the focus
// away (disabling, forbidding focus) or bring it (a checked box).
#include <memory>
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tw_keys.h"

namespace {

// A control that notes its focus changes and its subcontrols' in one log;
// it looks hot under the pointer.
class FocusProbe : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  // The hot look as the window last switched it.
  bool hot_now = false;

 protected:
  void hot_set(bool on) override {
    RecordingControl::hot_set(on);
    hot_now = on;
  }
  int32_t hot_mode_get() const override { return 2; }
  void focus_changed(bool gained) override { note(gained ? "gained" : "lost"); }
  void subcontrol_focus_notice(Control* control, bool gained) override {
    note("hears " + log_name(control) + (gained ? " gained" : " lost"));
  }
};

// A window that notes the notices it hears; `on_changing` runs once at the
// next "changing" notice.
class FocusLogWindow : public PaintLogWindow {
 public:
  Log log;
  std::function<void(Control*)> on_changing;
  void control_focus_changing(Control* c, bool gaining) override {
    log.push_back("window changing " + log_name(c) + (gaining ? " gain" : " lose"));
    if (on_changing) {
      auto run = std::move(on_changing);
      on_changing = nullptr;
      run(c);
    }
  }
  void control_focus_changed(Control* c, bool gaining) override {
    log.push_back("window changed " + log_name(c) + (gaining ? " gain" : " lose"));
  }
};

class FocusTest : public WindowTest {
 protected:
  // The window goes before the framework stops (its paints would keep the
  // queue busy).
  std::unique_ptr<FocusLogWindow> window = std::make_unique<FocusLogWindow>();
  FocusLogWindow& w = *window;
  int top = 2;

  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(w.create(kControlsTestStyle));
    controls_pump();
  }
  void TearDown() override {
    window.reset();
    WindowTest::TearDown();
  }
  // Attaches, places and displays a control in a column.
  void place(Control* c) {
    c->window_set(&w);
    c->rect_set(Rect(2, top, 120, top + 15));
    c->display_set(true);
    top += 18;
  }
  std::string focused_name() const { return log_name(w.focused_control()); }
};

TEST_F(FocusTest, TabAndShiftTabPassOverHiddenDisabledAndScrollbarControls) {
  FocusProbe a(&w.log, "a");
  FocusProbe hidden(&w.log, "hidden");
  FocusProbe disabled(&w.log, "disabled");
  Scrollbar bar;
  bar.name_set("bar");
  FocusProbe e(&w.log, "e");
  Editbox edit;
  edit.name_set("edit");
  for (Control* c : std::initializer_list<Control*>{&a, &hidden, &disabled, &bar, &e, &edit}) place(c);
  hidden.hidden_set(true);
  disabled.enable(false);
  // The editbox's own scrollbars are parts of it: never focusable either.
  EXPECT_TRUE(edit.focusable_set(false));
  EXPECT_TRUE(edit.focusable_set(true));
  EXPECT_TRUE(edit.vertical_bar.state_has(ControlState::NotFocusable));
  ASSERT_TRUE(a.focus_request());

  std::vector<std::string> forward;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(w.key_route(kKeyTab, 0));
    forward.push_back(focused_name());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"e", "edit", "a"}));
  std::vector<std::string> backward;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(w.key_route(kKeyTab, kKeyFlagShift));
    backward.push_back(focused_name());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"edit", "e", "a"}));
  // The window commands step the same way.
  w.command_send(command_value(CommandId::FocusNext), 0);
  EXPECT_EQ(focused_name(), "e");
  w.command_send(command_value(CommandId::FocusPrevious), 0);
  EXPECT_EQ(focused_name(), "a");
  // A scrollbar, a hidden and a disabled control are refused outright.
  for (Control* c : std::initializer_list<Control*>{&bar, &hidden, &disabled}) EXPECT_FALSE(c->focus_request());
  EXPECT_EQ(focused_name(), "a");
  // Tab with a single candidate focuses it again.
  e.enable(false);
  edit.hidden_set(true);
  ASSERT_TRUE(w.key_route(kKeyTab, 0));
  EXPECT_EQ(focused_name(), "a");
}

TEST_F(FocusTest, TheNoticesOfAFocusChangeComeInOneOrder) {
  FocusProbe a(&w.log, "a");
  FocusProbe b(&w.log, "b");
  FocusProbe owner(&w.log, "owner");
  FocusProbe part(&w.log, "part");
  for (Control* c : std::initializer_list<Control*>{&a, &b, &owner, &part}) place(c);
  owner.subcontrol_add(&part);

  ASSERT_TRUE(a.focus_request());
  w.log.clear();
  ASSERT_TRUE(b.focus_request());
  EXPECT_EQ(w.log, (Log{"window changing a lose", "a lost", "window changed a lose", "window changing b gain",
                        "b gained", "window changed b gain"}));
  // Focusing the focused control changes nothing and tells nobody.
  w.log.clear();
  EXPECT_TRUE(b.focus_request());
  EXPECT_TRUE(w.log.empty());

  // A dependent subcontrol: its owner takes the window's focus, the part
  // holds the focus inside it.
  ASSERT_TRUE(part.focus_request());
  EXPECT_EQ(w.log, (Log{"window changing b lose", "b lost", "window changed b lose", "window changing owner gain",
                        "owner gained", "window changed owner gain", "window changing part gain",
                        "owner hears part gained", "window changed part gain", "part gained"}));
  EXPECT_EQ(w.focused_control(), &owner);
  EXPECT_EQ(owner.inner_focus_get(), &part);
  EXPECT_TRUE(owner.has_focus());
  EXPECT_TRUE(part.has_focus());
  // Leaving the owner takes the part's focus with it.
  w.log.clear();
  ASSERT_TRUE(a.focus_request());
  EXPECT_FALSE(part.has_focus());
  EXPECT_EQ(owner.inner_focus_get(), nullptr);
  EXPECT_EQ(w.log.front(), "window changing owner lose");
}

TEST_F(FocusTest, ANoticeThatDestroysTheControlEndsTheChange) {
  auto* doomed = new FocusProbe(&w.log, "doomed");
  FocusProbe other(&w.log, "other");
  place(doomed);
  place(&other);
  w.on_changing = [](Control* c) { delete c; };
  EXPECT_FALSE(doomed->focus_request());
  EXPECT_EQ(w.focused_control(), nullptr);
  ASSERT_TRUE(other.focus_request());
  // Losing the focus can destroy it too: the next control still gets it.
  auto* leaving = new FocusProbe(&w.log, "leaving");
  place(leaving);
  ASSERT_TRUE(leaving->focus_request());
  w.on_changing = [](Control* c) { delete c; };
  EXPECT_TRUE(other.focus_request());
  EXPECT_EQ(w.focused_control(), &other);
}

TEST_F(FocusTest, DeactivationKeepsTheFocusForTheReactivationWhileTheControlLivesAndShows) {
  FocusProbe a(&w.log, "a");
  FocusProbe b(&w.log, "b");
  place(&a);
  place(&b);
  ASSERT_TRUE(a.focus_request());
  pointer_over(w, b);
  ASSERT_TRUE(b.hot_now);
  user_input_window_activated(w.hwnd(), false);
  controls_pump();
  EXPECT_EQ(w.focused_control(), nullptr);
  EXPECT_FALSE(a.has_focus());
  EXPECT_EQ(w.focus_remembered(), &a);
  EXPECT_FALSE(b.hot_now);
  user_input_window_activated(w.hwnd(), true);
  controls_pump();
  EXPECT_EQ(w.focused_control(), &a);

  // Hidden while the window was inactive: nobody gets the focus back.
  user_input_window_activated(w.hwnd(), false);
  controls_pump();
  a.hidden_set(true);
  user_input_window_activated(w.hwnd(), true);
  controls_pump();
  EXPECT_EQ(w.focused_control(), nullptr);

  // Destroyed while inactive: the same.
  auto* gone = new FocusProbe(&w.log, "gone");
  place(gone);
  ASSERT_TRUE(gone->focus_request());
  user_input_window_activated(w.hwnd(), false);
  controls_pump();
  delete gone;
  user_input_window_activated(w.hwnd(), true);
  controls_pump();
  EXPECT_EQ(w.focused_control(), nullptr);
  EXPECT_EQ(w.focus_remembered(), nullptr);
}

TEST_F(FocusTest, DisablingAndForbiddingTakeTheFocusAwayFirst) {
  FocusProbe a(&w.log, "a");
  FocusProbe part(&w.log, "part");
  place(&a);
  place(&part);
  a.subcontrol_add(&part);
  part.options_set(ControlOption::IndependentlyFocusable, true);
  ASSERT_TRUE(a.focus_request());
  // Without separate focus elements the focused control looks hot under
  // the pointer too.
  Var joined;
  joined.set_bool(false);
  setting_store(kSettingSeparateFocus, joined, kSettingStoreNoBroadcast);
  pointer_over(w, a);
  ASSERT_TRUE(a.hot_now);
  w.log.clear();
  EXPECT_TRUE(a.enable(false));
  EXPECT_EQ(w.log.front(), "window changing a lose");
  EXPECT_EQ(w.focused_control(), nullptr);
  EXPECT_FALSE(a.hot_now);
  // Enabling an enabled control does nothing: the focus child stays.
  EXPECT_TRUE(a.enable(true));
  a.focus_child_set(&part);
  EXPECT_FALSE(a.enable(true));
  EXPECT_EQ(a.focus_child_get(), &part);

  ASSERT_TRUE(a.focus_request());
  EXPECT_TRUE(a.focusable_set(false));
  EXPECT_EQ(w.focused_control(), nullptr);
  EXPECT_TRUE(part.state_has(ControlState::NotFocusable));
  // Forbidding again leaves the subcontrols as they are.
  part.focusable_set(true);
  EXPECT_FALSE(a.focusable_set(false));
  EXPECT_FALSE(part.state_has(ControlState::NotFocusable));
}

TEST_F(FocusTest, ACheckedBoxPassesTheFocusOnOrKeepsItAway) {
  CheckboxControl box;
  box.name_set("box");
  FocusProbe skipped(&w.log, "skipped");
  FocusProbe next(&w.log, "next");
  place(&box);
  place(&skipped);
  place(&next);
  skipped.focusable_set(false);
  box.check_flags.add(CheckFlag::FocusNextWhenChecked);
  box.checked_set(true);
  box.focus_after_check();
  EXPECT_EQ(w.focused_control(), &next);
  // Unchecked, the box takes the focus itself, unless it keeps it away.
  box.checked_set(false);
  box.focus_after_check();
  EXPECT_EQ(w.focused_control(), &box);
  ASSERT_TRUE(next.focus_request());
  box.check_flags.add(CheckFlag::KeepFocusAway);
  box.focus_after_check();
  EXPECT_EQ(w.focused_control(), &next);
  // A follow-up control wins over the options.
  box.follow_up = &skipped;
  skipped.focusable_set(true);
  box.checked_set(true);
  box.focus_after_check();
  EXPECT_EQ(w.focused_control(), &skipped);
}

// The focus arriving from the keyboard (Tab, a checked box passing it on)
// selects an editbox's text, unless something is selected already or the
// editbox does not select on focus; a pick-only combobox opens its list.
TEST_F(FocusTest, TheFocusArrivingByKeyboardSelectsTheTextOrOpensAPickOnlyList) {
  FocusProbe start(&w.log, "start");
  Editbox plain;
  Editbox kept;
  Editbox quiet;
  Combobox editable;
  Combobox pick_only;
  place(&start);
  for (Editbox* e : std::initializer_list<Editbox*>{&plain, &kept, &quiet, &editable, &pick_only}) {
    place(e);
    e->text_set("hello");
  }
  kept.selection_set(1, 3);
  quiet.edit_options.remove(EditOption::SelectOnFocus);
  pick_only.editable_set(false);
  pick_only.list.entries_add_args({"hello", "world"}, ListAddFlag::None);
  editable.list.entries_add_args({"hello"}, ListAddFlag::None);
  ASSERT_TRUE(start.focus_request());

  auto range = [](Editbox& e) {
    int32_t low = -1, high = -1;
    if (!e.selection_range_ordered(low, high)) return std::string("none");
    return std::to_string(low) + ".." + std::to_string(high) + " caret " + std::to_string(e.caret);
  };
  ASSERT_TRUE(w.key_route(kKeyTab, 0));
  ASSERT_EQ(w.focused_control(), &plain);
  EXPECT_EQ(range(plain), "0..5 caret 0");
  ASSERT_TRUE(w.key_route(kKeyTab, 0));
  ASSERT_EQ(w.focused_control(), &kept);
  EXPECT_EQ(range(kept), "1..3 caret 3");
  ASSERT_TRUE(w.key_route(kKeyTab, 0));
  ASSERT_EQ(w.focused_control(), &quiet);
  EXPECT_FALSE(quiet.selection_exists() && !quiet.selection_empty());
  ASSERT_TRUE(w.key_route(kKeyTab, 0));
  ASSERT_EQ(w.focused_control(), &editable);
  EXPECT_EQ(range(editable), "0..5 caret 0");
  EXPECT_FALSE(editable.drop_is_open());
  ASSERT_TRUE(w.key_route(kKeyTab, 0));
  ASSERT_EQ(w.focused_control(), &pick_only);
  EXPECT_TRUE(pick_only.drop_is_open());
  pick_only.drop_cancel();

  // A checked box passes the focus on: the next editbox selects its text.
  CheckboxControl box;
  Editbox after;
  place(&box);
  place(&after);
  after.text_set("world");
  box.check_flags.add(CheckFlag::FocusNextWhenChecked);
  box.checked_set(true);
  box.focus_after_check();
  ASSERT_EQ(w.focused_control(), &after);
  EXPECT_EQ(range(after), "0..5 caret 0");
  for (Control* c : std::initializer_list<Control*>{&start, &plain, &kept, &quiet, &editable, &pick_only, &box, &after})
    c->window_set(nullptr);
}

}  // namespace
