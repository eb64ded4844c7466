// The window's routing of keys and the mouse to its controls, through its
// routes only: Tab between fields and Enter for the default button, wheel
// turns to the control under the pointer else the focused one, hovering
// (entering, moving, leaving, balloon requests, a control hidden or
// disabled under the pointer), the owners' click hooks and the right
// click's focus, a hidden control passed over for the one shown in its
// place, a key repeated by the system, and handlers that destroy their
// control.
#include <memory>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/input_test_support.h"

namespace {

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
  wheel(centre_of(bar), 1);
  EXPECT_EQ(bar.position, 10 + 2 * 3);
  bar.flags.add(ScrollbarFlag::InvertedWheel);
  wheel(centre_of(bar), 1);
  EXPECT_EQ(bar.position, 10);
  // Nowhere near a control: the focused one takes the turn.
  wheel(Point(190, 500), -1);
  EXPECT_EQ(count_of("focused wheel -1.000000"), 1u);
}

TEST_F(InputTest, HoverEntersLeavesAndAsksForBalloonHelp) {
  MouseProbe a(&w.log, "a");
  MouseProbe b(&w.log, "b");
  place(&a, 20);
  place(&b, 20);
  pointer_to(centre_of(a));
  EXPECT_TRUE(a.state_has(ControlState::Hovered));
  EXPECT_EQ(w.log, (Log{"balloon entered a", "a enter", "balloon pending a"}));
  w.log.clear();
  // Moving inside enters nothing again; moving to b leaves a.
  pointer_to(Point(centre_of(a).x + 1, centre_of(a).y));
  pointer_to(centre_of(b));
  EXPECT_EQ(w.log, (Log{"a leave", "balloon entered b", "b enter", "balloon pending b"}));
  w.log.clear();
  // A control shown under the resting pointer is entered by the move the
  // window makes up when a drop-down list closed: no balloon for it.
  MouseProbe c(&w.log, "c");
  pointer_to(Point(100, 300));
  w.log.clear();
  c.window_set(&w);
  c.rect_set(Rect(2, 290, 200, 310));
  c.display_set(true);
  SendMessageW(w.hwnd(), WM_COMMAND, command_value(CommandId::DropListClosed), 0);
  EXPECT_EQ(w.log, (Log{"balloon entered c", "c enter"}));
  w.log.clear();
  // The pointer leaves the window: the hovered control leaves too.
  pointer_to(Point(-50, -50));
  advance(300);
  EXPECT_FALSE(c.state_has(ControlState::Hovered));
  EXPECT_EQ(w.log, (Log{"c leave", "balloon window left"}));
  // A control that ignores the mouse never becomes hovered.
  b.options_set(ControlOption::MouseSkipsOwnHandlers, true);
  pointer_to(centre_of(b));
  EXPECT_FALSE(b.state_has(ControlState::Hovered));
}

TEST_F(InputTest, OwnersHearClicksFirstAndARightClickFocusesAndOpensTheMenu) {
  struct Owner : RecordingControl {
    using RecordingControl::RecordingControl;
    bool subcontrol_click(Control* sub, const MouseEvent&) override {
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

// Two pages' controls in one place, one page hidden: the press and the
// click go to the control shown, whichever comes first in the window.
TEST_F(InputTest, AHiddenControlTakesNoPressMeantForTheOneShownInItsPlace) {
  MouseProbe hidden(&w.log, "hidden");
  MouseProbe shown(&w.log, "shown");
  for (MouseProbe* c : {&hidden, &shown}) {
    c->window_set(&w);
    c->rect_set(Rect(10, 10, 99, 29));
    c->display_set(true);
  }
  hidden.hidden_set(true);
  button(true, Point(50, 20), 1000);
  button(false, Point(50, 20), 1050);
  EXPECT_EQ(count_of("hidden press") + count_of("hidden click"), 0u);
  EXPECT_EQ(count_of("shown press"), 1u);
  EXPECT_EQ(count_of("shown click"), 1u);
}

TEST_F(InputTest, TheMoveGoesToTheControlUnderThePointer) {
  MouseProbe a(&w.log, "a");
  MouseProbe b(&w.log, "b");
  for (MouseProbe* c : {&a, &b}) {
    c->notes_moves = true;
    c->window_set(&w);
    c->display_set(true);
  }
  a.rect_set(Rect(10, 10, 49, 29));
  b.rect_set(Rect(60, 10, 99, 29));
  pointer_to(Point(20, 20));
  pointer_to(Point(21, 20));
  pointer_to(Point(70, 20));
  pointer_to(Point(150, 150));
  Log heard;
  for (const std::string& entry : w.log) {
    if (entry.rfind("balloon", 0) != 0) heard.push_back(entry);
  }
  EXPECT_EQ(heard, (Log{"a enter", "a move", "a move", "a leave", "b enter", "b move", "b leave"}));
  EXPECT_FALSE(a.state_has(ControlState::Hovered));
  EXPECT_FALSE(b.state_has(ControlState::Hovered));
}

TEST_F(InputTest, AHoveredControlHiddenOrDisabledLeavesAndLosesItsHotLook) {
  struct Case {
    const char* name;
    void (*take_away)(Control&);
  } cases[] = {
      {"hidden", [](Control& c) { c.hidden_set(true); }},
      {"disabled", [](Control& c) { c.enable(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseProbe probe(&w.log, "probe");
    probe.hot_mode = 2;
    ButtonControl button;
    button.name_set("button");
    button.hot_mode = 2;
    button.hover_look = true;
    button.no_hot_animation = true;
    top = 2;
    place(&probe, 20);
    place(&button, 20);
    auto looks_hot = [&](const Control* c) {
      return c == &probe ? probe.hot_now : button.glow != ButtonControl::Glow::None;
    };
    for (Control* under : std::initializer_list<Control*>{&probe, &button}) {
      pointer_to(centre_of(*under));
      ASSERT_TRUE(under->state_has(ControlState::Hovered));
      ASSERT_TRUE(looks_hot(under));
      if (under == &button) {
        ASSERT_TRUE(button.tick_reasons_get() & kButtonTickFocusMarch);
      }
      w.log.clear();
      c.take_away(*under);
      EXPECT_FALSE(under->state_has(ControlState::Hovered));
      EXPECT_FALSE(looks_hot(under));
      EXPECT_FALSE(w.hover_list_contains(under));
      if (under == &probe) {
        EXPECT_EQ(w.log, Log{"probe leave"});
      }
    }
    // The button's leave ended its marching outline.
    EXPECT_FALSE(button.tick_reasons_get() & kButtonTickFocusMarch);
    pointer_to(Point(300, 500));
  }
}

TEST_F(InputTest, AKeyTheSystemRepeatsArrivesMarkedAsARepeat) {
  struct KeyProbe : RecordingControl {
    using RecordingControl::RecordingControl;
    bool key_down(const KeyEvent& event) override {
      note(std::to_string(event.key) + (event.repeat ? " repeated" : " pressed"));
      return true;
    }
  };
  KeyProbe probe(&w.log, "probe");
  place(&probe, 20);
  ASSERT_TRUE(probe.focus_request());
  // A character key (its character comes as a character message) and a
  // key translated from its key press.
  struct Case {
    int virtual_key;
    char16_t text;
    int32_t key;
  } cases[] = {{'A', u'a', 'a'}, {VK_DOWN, 0, kKeyDown}};
  for (const Case& c : cases) {
    w.log.clear();
    user_input_key(c.virtual_key, true, c.text);
    user_input_key(c.virtual_key, true, c.text);
    user_input_key(c.virtual_key, false, 0);
    user_input_key(c.virtual_key, true, c.text);
    user_input_key(c.virtual_key, false, 0);
    controls_pump();
    const std::string key = std::to_string(c.key);
    EXPECT_EQ(w.log, (Log{"probe " + key + " pressed", "probe " + key + " repeated", "probe " + key + " pressed"}));
  }
}

}  // namespace
