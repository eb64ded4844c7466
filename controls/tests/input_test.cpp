// Keys and the mouse reaching the controls of a real (headless) window:
// typing and deleting in an editbox, Tab between fields, Space and Enter on
// buttons and check boxes, arrows on radios, click and double-click timing,
// a thumb drag that leaves the window, wheel routing, hovering with its
// balloon requests, and handlers that destroy their control.
#include <memory>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tw_keys.h"

namespace {

// A window that notes the commands its controls run and the balloon
// requests it gets.
class InputWindow : public PaintLogWindow {
 public:
  Log log;
  std::function<void(Control*)> on_pressed;
  bool control_command(Control* source, int32_t id) override {
    log.push_back("command " + std::to_string(id) + " from " + log_name(source));
    return false;
  }
  void button_pressed_notice(Control* button) override {
    if (on_pressed) on_pressed(button);
  }
  void host_balloon_entered(Control* c) override { log.push_back("balloon entered " + log_name(c)); }
  bool host_balloon_pending(Control* c, Point) override {
    log.push_back("balloon pending " + log_name(c));
    return true;
  }
  void host_balloon_window_left() override { log.push_back("balloon window left"); }
};

// A control that notes its clicks and wheel turns.
class MouseProbe : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  bool left_click(Point, int32_t) override {
    note("click");
    return true;
  }
  bool left_double_click(Point, int32_t) override {
    note("double click");
    return true;
  }
  bool left_press(Point, int32_t) override {
    note("press");
    return false;
  }
  bool vwheel(Point, double amount, int32_t) override {
    note("wheel " + std::to_string(amount));
    return true;
  }
  void mouse_enter(Point, int32_t) override { note("enter"); }
  void mouse_leave() override { note("leave"); }
};

class InputTest : public WindowTest {
 protected:
  std::unique_ptr<InputWindow> window = std::make_unique<InputWindow>();
  InputWindow& w = *window;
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
  void place(Control* c, int height = 15) {
    c->window_set(&w);
    c->rect_set(Rect(2, top, 200, top + height));
    c->display_set(true);
    top += height + 3;
  }
  // A press or release of the primary button at a canvas point and time.
  void button(bool down, Point p, uint32_t time, int32_t mk = 0) {
    LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
    w.button_message(0, down, mk | (down ? MK_LBUTTON : 0), lparam, time);
  }
  void keys(std::initializer_list<std::pair<int32_t, int32_t>> strokes) {
    for (const auto& k : strokes) w.key_route(k.first, k.second);
  }
  void type(const char* text) {
    for (const char* p = text; *p; ++p) w.key_route(static_cast<uint8_t>(*p), 0);
  }
  static std::string text_of(Control& c) {
    String out;
    c.text_get(out);
    return std::string(out.c_str(), out.length);
  }
  size_t count_of(const std::string& entry) const { return std::count(w.log.begin(), w.log.end(), entry); }
};

Point centre_of(const Control& c) {
  const Rect& r = c.rect_get();
  return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}


TEST_F(InputTest, EditboxTypingAndDeletionKeys) {
  struct Case {
    const char* name;
    const char* typed;
    std::vector<std::pair<int32_t, int32_t>> then;
    const char* text;
  };
  const Case cases[] = {
      {"typing", "abc", {}, "abc"},
      {"backspace", "abc", {{kKeyBackspace, 0}}, "ab"},
      {"left then delete", "abc", {{kKeyLeft, 0}, {kKeyDelete, 0}}, "ab"},
      {"home then delete", "abc", {{kKeyHome, 0}, {kKeyDelete, 0}}, "bc"},
      {"shift selection replaced", "abc", {{kKeyLeft, kKeyFlagShift}, {kKeyLeft, kKeyFlagShift}, {'z', 0}}, "az"},
      {"select all then type", "abc", {{'A', kKeyFlagCtrl}, {'q', 0}}, "q"},
      {"ctrl backspace takes the word", "one two", {{kKeyBackspace, kKeyFlagCtrl}}, "one "},
      {"ctrl delete takes the next word", "one two", {{kKeyHome, 0}, {kKeyDelete, kKeyFlagCtrl}}, "two"},
      {"undo", "ab", {{'Z', kKeyFlagCtrl}}, "a"},
  };
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("field");
    top = 2;
    place(&e, 20);
    ASSERT_TRUE(e.focus_request()) << c.name;
    type(c.typed);
    for (const auto& k : c.then) w.key_route(k.first, k.second);
    EXPECT_EQ(text_of(e), c.text) << c.name;
  }
}

TEST_F(InputTest, ReadOnlyEditboxTakesNoTypingAndPasswordRefusesStatistics) {
  Editbox plain;
  plain.name_set("plain");
  Editbox secret;
  secret.name_set("secret");
  place(&plain, 20);
  place(&secret, 20);
  secret.password_set();
  secret.focus_request();
  type("pw");
  keys({{'S', kKeyFlagCtrl}, {'C', kKeyFlagCtrl}});
  EXPECT_EQ(count_of("command 11380 from secret"), 0u);
  EXPECT_EQ(count_of("command 11219 from secret"), 0u);
  plain.focus_request();
  type("x");
  keys({{'S', kKeyFlagCtrl}});
  EXPECT_EQ(count_of("command 11380 from plain"), 1u);
  plain.edit_options.add(EditOption::ReadOnly);
  type("y");
  EXPECT_EQ(text_of(plain), "x");
}

TEST_F(InputTest, MultiLineEditboxLinesAndAutoIndent) {
  struct Case {
    const char* name;
    int auto_indent;
    const char* typed;
    std::vector<std::pair<int32_t, int32_t>> then;
    const char* text;
  };
  const Case cases[] = {
      {"enter breaks the line", 0, "ab", {{kKeyLeft, 0}, {kKeyEnter, 0}}, "a\nb"},
      {"up keeps the column", 0, "abc", {{kKeyEnter, 0}, {'x', 0}, {kKeyUp, 0}, {'y', 0}}, "aybc\nx"},
      {"down from the last line is refused", 0, "ab", {{kKeyDown, 0}, {'z', 0}}, "abz"},
      {"shift up selects to the line above", 0, "ab", {{kKeyEnter, 0}, {'c', 0}, {kKeyUp, kKeyFlagShift}, {'q', 0}}, "aq"},
      {"auto-indent repeats the opening tabs", 1, "\t\tx", {{kKeyEnter, 0}, {'y', 0}}, "\t\tx\n\t\ty"},
      {"tabs after the caret count", 1, "\t\tx", {{kKeyHome, kKeyFlagCtrl}, {kKeyRight, 0}, {kKeyEnter, 0}}, "\t\n\t\tx"},
      {"no indent without the setting", 0, "\tx", {{kKeyEnter, 0}, {'y', 0}}, "\tx\ny"},
  };
  for (const Case& c : cases) {
    Var indent;
    indent.set_int(c.auto_indent);
    setting_store(kSettingAutoIndent, indent, 0);
    ASSERT_EQ(setting_int_get(kSettingAutoIndent), c.auto_indent) << c.name;
    Editbox e;
    e.name_set("notes");
    e.edit_options.add(EditOption::MultiLine | EditOption::Tabs);
    top = 2;
    place(&e, 60);
    ASSERT_TRUE(e.focus_request()) << c.name;
    type(c.typed);
    for (const auto& k : c.then) w.key_route(k.first, k.second);
    EXPECT_EQ(text_of(e), c.text) << c.name;
  }
  Var off;
  off.set_int(0);
  setting_store(kSettingAutoIndent, off, 0);
}

TEST_F(InputTest, TheFocusShowsAndHidesTheEditboxCaret) {
  Editbox a;
  a.name_set("a");
  Editbox b;
  b.name_set("b");
  place(&a, 20);
  place(&b, 20);
  a.focus_request();
  EXPECT_TRUE(a.state.has(ControlState::ShowsCaret));
  keys({{kKeyTab, 0}});
  EXPECT_FALSE(a.state.has(ControlState::ShowsCaret));
  EXPECT_TRUE(b.state.has(ControlState::ShowsCaret));
}

TEST_F(InputTest, TabStepsFieldsAndSpaceAndEnterPressButtonsAndBoxes) {
  Editbox first;
  first.name_set("first");
  CheckboxControl box;
  box.name_set("box");
  ButtonControl ok;
  ok.name_set("ok");
  ok.commands.main = 105;
  ok.default_set(true);
  place(&first, 20);
  place(&box);
  place(&ok, 20);
  first.focus_request();
  keys({{kKeyTab, 0}});
  EXPECT_EQ(log_name(w.focused_control()), "box");
  keys({{' ', 0}});
  EXPECT_TRUE(box.checked_get());
  keys({{' ', 0}});
  EXPECT_FALSE(box.checked_get());
  keys({{kKeyTab, 0}});
  EXPECT_EQ(log_name(w.focused_control()), "ok");
  keys({{' ', 0}});
  EXPECT_EQ(count_of("command 105 from ok"), 1u);
  keys({{kKeyTab, kKeyFlagShift}, {kKeyTab, kKeyFlagShift}});
  EXPECT_EQ(log_name(w.focused_control()), "first");
  // Enter in a single-line field presses the default button.
  keys({{kKeyEnter, 0}});
  EXPECT_EQ(count_of("command 105 from ok"), 2u);
  EXPECT_FALSE(ok.button_flags.has(ButtonFlag::Pressed));
  // A disabled button takes no key command.
  ok.enable(false);
  keys({{kKeyEnter, 0}});
  EXPECT_EQ(count_of("command 105 from ok"), 2u);
}

TEST_F(InputTest, ArrowsStepThroughARadioGroup) {
  RadioControl a, b, c;
  a.name_set("a");
  b.name_set("b");
  c.name_set("c");
  int32_t value = 0;
  for (RadioControl* r : {&a, &b, &c}) {
    r->group = 1;
    r->radio_value = ++value;
    place(r);
  }
  a.checked_set(true);
  a.focus_request();
  keys({{kKeyDown, 0}});
  EXPECT_TRUE(b.checked_get());
  EXPECT_FALSE(a.checked_get());
  keys({{kKeyDown, 0}, {kKeyDown, 0}});
  EXPECT_TRUE(a.checked_get());
  keys({{kKeyUp, 0}});
  EXPECT_TRUE(c.checked_get());
}

TEST_F(InputTest, ClickNeedsAShortPressAndDoubleClicksPairUp) {
  ButtonControl ok;
  ok.name_set("ok");
  ok.commands.main = 105;
  place(&ok, 20);
  Point p = centre_of(ok);
  // Held 500 ms: a release without a click runs nothing.
  button(true, p, 1000);
  EXPECT_TRUE(ok.button_flags.has(ButtonFlag::Pressed));
  button(false, p, 1500);
  EXPECT_FALSE(ok.button_flags.has(ButtonFlag::Pressed));
  EXPECT_EQ(count_of("command 105 from ok"), 0u);
  button(true, p, 3000);
  button(false, p, 3499);
  EXPECT_EQ(count_of("command 105 from ok"), 1u);
  // A press with an ignored modifier neither presses nor runs.
  ok.ignored_modifiers = 1;
  button(true, p, 6000, MK_SHIFT);
  EXPECT_FALSE(ok.button_flags.has(ButtonFlag::Pressed));
  button(false, p, 6050, MK_SHIFT);
  EXPECT_EQ(count_of("command 105 from ok"), 1u);

  MouseProbe probe(&w.log, "probe");
  place(&probe, 20);
  probe.state.add(ControlState::WantsDoubleClicks);
  Point q = centre_of(probe);
  struct Step {
    uint32_t press, release;
    const char* heard;
  };
  // Releases 999 ms apart pair up; the third click is single again; 1000
  // ms apart do not pair.
  const Step steps[] = {{10000, 10050, "probe click"},        {10900, 11049, "probe double click"},
                        {11100, 11150, "probe click"},        {20000, 20050, "probe click"},
                        {20900, 21050, "probe click"}};
  for (const Step& s : steps) {
    w.log.clear();
    button(true, q, s.press);
    button(false, q, s.release);
    EXPECT_EQ(count_of(s.heard), 1u) << s.press;
  }
}

TEST_F(InputTest, ClickOnCheckBoxTogglesAndModifierClickIsRefused) {
  CheckboxControl box;
  box.name_set("box");
  place(&box);
  Point p = centre_of(box);
  button(true, p, 1000);
  button(false, p, 1050);
  EXPECT_TRUE(box.checked_get());
  button(true, p, 3000, MK_CONTROL);
  button(false, p, 3050, MK_CONTROL);
  EXPECT_TRUE(box.checked_get());
  box.check_flags.add(CheckFlag::StaysChecked);
  button(true, p, 5000);
  button(false, p, 5050);
  EXPECT_TRUE(box.checked_get());
}

TEST_F(InputTest, ThumbDragKeepsTheCaptureOutsideTheWindow) {
  Scrollbar bar;
  bar.name_set("bar");
  bar.vertical_set(false);
  place(&bar, 15);
  bar.state_set(0, 100, 10, 0);
  bar.relayout();
  Rect thumb = bar.thumb_rect_get(bar.track_get());
  ASSERT_FALSE(thumb.is_empty());
  Point grab((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  button(true, grab, 1000);
  EXPECT_EQ(w.capture_control(), &bar);
  // Dragged far past the window's right edge: the last thumb position.
  w.mouse_move_route(Point(5000, grab.y), static_cast<int32_t>(MouseFlag::Left));
  EXPECT_EQ(bar.position, 91);
  w.mouse_move_route(Point(-5000, grab.y + 400), static_cast<int32_t>(MouseFlag::Left));
  EXPECT_EQ(bar.position, 0);
  // A move without the button ends the drag.
  w.mouse_move_route(Point(5000, grab.y), 0);
  EXPECT_EQ(w.capture_control(), nullptr);
  EXPECT_EQ(bar.position, 0);
}

TEST_F(InputTest, WheelGoesToTheControlUnderThePointerElseToTheFocusedOne) {
  MouseProbe focused(&w.log, "focused");
  Scrollbar bar;
  bar.name_set("bar");
  place(&focused, 20);
  place(&bar, 60);
  bar.state_set(0, 100, 10, 10);
  bar.line_step = 2;
  bar.wheel_mode = 3;
  focused.focus_request();
  ASSERT_EQ(w.focused_control(), &focused);
  EXPECT_TRUE(w.vwheel_route(centre_of(bar), 1.0, 0));
  EXPECT_EQ(bar.position, 10 + 2 * 3);
  bar.flags.add(ScrollbarFlag::InvertedWheel);
  EXPECT_TRUE(w.vwheel_route(centre_of(bar), 1.0, 0));
  EXPECT_EQ(bar.position, 10);
  // Nowhere near a control: the focused one takes the turn.
  EXPECT_TRUE(w.vwheel_route(Point(190, 500), -1.0, 0));
  EXPECT_EQ(count_of("focused wheel -1.000000"), 1u);
}

TEST_F(InputTest, HoverEntersLeavesAndAsksForBalloonHelp) {
  MouseProbe a(&w.log, "a");
  MouseProbe b(&w.log, "b");
  place(&a, 20);
  place(&b, 20);
  w.mouse_move_route(centre_of(a), 0);
  EXPECT_TRUE(a.state.has(ControlState::Hovered));
  EXPECT_EQ(w.log, (Log{"balloon entered a", "a enter", "balloon pending a"}));
  w.log.clear();
  // Moving inside enters nothing again; moving to b leaves a.
  w.mouse_move_route(centre_of(a), 0);
  w.mouse_move_route(centre_of(b), 0);
  EXPECT_EQ(w.log, (Log{"a leave", "balloon entered b", "b enter", "balloon pending b"}));
  w.log.clear();
  // A synthetic move starts no balloon.
  w.mouse_move_route(centre_of(a), static_cast<int32_t>(MouseFlag::SyntheticMove));
  EXPECT_EQ(count_of("balloon pending a"), 0u);
  w.log.clear();
  w.mouse_leave_route();
  EXPECT_FALSE(a.state.has(ControlState::Hovered));
  EXPECT_EQ(w.log, (Log{"a leave", "balloon window left"}));
  // A control that ignores the mouse never becomes hovered.
  b.options.add(ControlOption::MouseSkipsOwnHandlers);
  w.mouse_move_route(centre_of(b), 0);
  EXPECT_FALSE(b.state.has(ControlState::Hovered));
}

TEST_F(InputTest, OwnersHearClicksFirstAndARightClickFocusesAndOpensTheMenu) {
  struct Owner : RecordingControl {
    using RecordingControl::RecordingControl;
    bool subcontrol_click(Control* sub, Point, int32_t) override {
      note("takes the click of " + log_name(sub));
      return take;
    }
  };
  Owner owner(&w.log, "owner");
  MouseProbe part(&w.log, "part");
  place(&owner, 40);
  part.window_set(&w);
  part.rect_set(Rect(10, 10, 60, 30));
  part.display_set(true);
  owner.subcontrol_add(&part);
  owner.take = true;
  button(true, Point(20, 20), 1000);
  button(false, Point(20, 20), 1050);
  EXPECT_EQ(count_of("owner takes the click of part"), 1u);
  EXPECT_EQ(count_of("part click"), 0u);
  owner.take = false;
  button(true, Point(20, 20), 3000);
  button(false, Point(20, 20), 3050);
  EXPECT_EQ(count_of("part click"), 1u);

  // An editbox takes no right click of its own: it gains the focus (and
  // its menu opens, which nobody answers headless).
  Editbox field;
  field.name_set("field");
  place(&field, 20);
  CheckboxControl other;
  other.name_set("other");
  place(&other);
  other.focus_request();
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(centre_of(field).y) << 16) | centre_of(field).x);
  w.button_message(1, true, MK_RBUTTON, lparam, 5000);
  w.button_message(1, false, 0, lparam, 5050);
  EXPECT_EQ(w.focused_control(), &field);
}

TEST_F(InputTest, AHandlerThatDestroysItsButtonEndsTheRouting) {
  auto* doomed = new ButtonControl;
  doomed->name_set("doomed");
  w.control_adopt(doomed);
  doomed->rect_set(Rect(2, 2, 200, 22));
  doomed->display_set(true);
  MouseProbe below(&w.log, "below");
  below.window_set(&w);
  below.rect_set(Rect(2, 2, 200, 22));
  below.display_set(true);
  w.on_pressed = [&](Control* c) { delete c; };
  button(true, Point(50, 10), 1000);
  EXPECT_EQ(count_of("below press"), 0u);
  w.on_pressed = nullptr;
  button(false, Point(50, 10), 1050);
  EXPECT_EQ(count_of("below click"), 1u);
}

TEST(ButtonHotLook, FadesAndBrightens) {
  Log log;
  RecordingHost host(&log);
  ButtonControl b;
  b.window_set(&host);
  b.hot_mode = 2;
  host.now = 1000;
  b.hot_set(true);
  EXPECT_EQ(b.glow, ButtonControl::Glow::FadingIn);
  EXPECT_TRUE(b.tick_reasons_get() & kButtonTickAnimation);
  host.now = 1100;
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 0.5);
  host.now = 1250;
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 1.0);
  EXPECT_EQ(b.glow, ButtonControl::Glow::Hot);
  EXPECT_DOUBLE_EQ(b.hot_brightness(), 1.14);
  b.hot_set(false);
  EXPECT_EQ(b.glow, ButtonControl::Glow::FadingOut);
  host.now = 1450;
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 0.5);
  host.now = 1700;
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 0.0);
  EXPECT_EQ(b.glow, ButtonControl::Glow::None);
  EXPECT_DOUBLE_EQ(b.hot_brightness(), 1.0);
  // Without the animation the look jumps; without hot tracking nothing.
  b.no_hot_animation = true;
  b.hot_set(true);
  EXPECT_EQ(b.glow, ButtonControl::Glow::Hot);
  b.hot_set(false);
  EXPECT_EQ(b.glow, ButtonControl::Glow::None);
  b.hot_mode = 0;
  b.hot_set(true);
  EXPECT_EQ(b.glow, ButtonControl::Glow::None);
  b.window_set(nullptr);
}

TEST(ButtonRepeat, RepeatsAfterTheDelayThenEveryIntervalWhileHeldByKey) {
  Log log;
  RecordingHost host(&log);
  ButtonControl b;
  b.name_set("rep");
  b.window_set(&host);
  b.rect_set(Rect(0, 0, 50, 20));
  b.display_set(true);
  b.commands.main = 105;
  b.repeat_interval = 100;
  b.repeat_delay = 300;
  host.now = 1000;
  EXPECT_TRUE(b.key_down(' ', 0));
  EXPECT_EQ(std::count(log.begin(), log.end(), "window control-command 105"), 1);
  for (uint32_t t = 1050; t <= 1700; t += 50) {
    host.now = t;
    b.tick(t);
  }
  // Runs at 1000 (the press), then at 1300 after the delay and every 100
  // ms up to 1700.
  EXPECT_EQ(std::count(log.begin(), log.end(), "window control-command 105"), 1 + 5);
  b.enable(false);
  host.now = 2000;
  b.tick(2000);
  EXPECT_FALSE(b.button_flags.has(ButtonFlag::Pressed));
  EXPECT_FALSE(b.tick_reasons_get() & kButtonTickRepeat);
  b.window_set(nullptr);
}

TEST(ScrollbarHotLook, FadesInOver180MsAndOutOver250Ms) {
  RecordingHost host;
  Scrollbar bar;
  bar.window_set(&host);
  struct Step {
    uint32_t at;
    int on;  // 1 switch on, 0 switch off, -1 only read
    double fraction;
    int32_t state;
  };
  const Step steps[] = {{1000, 1, 0.0, 2}, {1090, -1, 0.5, 2}, {1180, -1, 1.0, 1}, {1300, -1, 1.0, 1},
                        {2000, 0, 1.0, 3}, {2125, -1, 0.5, 3}, {2250, -1, 0.0, 0}};
  for (const Step& s : steps) {
    host.now = s.at;
    if (s.on >= 0) bar.hot_set(s.on == 1);
    EXPECT_NEAR(bar.hot_fraction_now(), s.fraction, 1e-9) << s.at;
    EXPECT_EQ(bar.hot_state, s.state) << s.at;
    EXPECT_EQ((bar.tick_reasons_get() & 0x4) != 0, s.state == 2 || s.state == 3) << s.at;
  }
  bar.window_set(nullptr);
}

TEST(EditboxSelectionFlash, TogglesAfter200MsThenEvery400MsUntilNothingIsMarked) {
  RecordingHost host;
  Editbox e;
  e.window_set(&host);
  e.text_set("flash");
  e.select_all(true);
  host.now = 1000;
  e.selection_pulse_set(true);
  struct Step {
    uint32_t at;
    bool phase;
  };
  const Step steps[] = {{1100, false}, {1200, true}, {1500, true}, {1600, false}, {2000, true}};
  for (const Step& s : steps) {
    host.now = s.at;
    e.tick(s.at);
    EXPECT_EQ(e.edit_options2.has(EditOption2::SelectionPulsePhase), s.phase) << s.at;
  }
  e.selection_cancel();
  e.tick(2100);
  EXPECT_FALSE(e.edit_options2.has(EditOption2::SelectionPulse));
  EXPECT_EQ(e.tick_reasons_get() & 0x2, 0u);
  e.window_set(nullptr);
}

}  // namespace
