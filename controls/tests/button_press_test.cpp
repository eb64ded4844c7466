// Buttons fired and repeated, check boxes and radio groups checked, and
// the scrollbar's page request and pressed parts, on a host that is no
// window (its clock is the test's).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"

namespace {

// A host that notes what buttons and boxes tell the window.
class PressHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  // Answer of button_pressed below. True tells the button that the window dealt with the click, so
  // no command reaches window_commands.
  bool take_button = false;
  // Filled in call order, so a test can check which notice came first as well as which ones came.
  std::vector<std::string> heard;
  bool button_pressed(ButtonControl* b) override {
    heard.push_back("clicked " + log_name(b));
    return take_button;
  }
  void checkbox_changed(Control* c, bool on) override { heard.push_back(log_name(c) + (on ? " on" : " off")); }
  void radio_changed(Control* c, bool on) override { heard.push_back(log_name(c) + (on ? " on" : " off")); }
};

void press_show(Control& c) {
  c.rect_set(Rect(0, 0, 50, 20));
  c.display_set(true);
}

}  // namespace

TEST(ButtonFire, TheCommandFollowsTheModifierAndTheRoadEndsAtTheWindow) {
  struct Case {
    int32_t modifiers;
    int32_t command;
  };
  // The modifier value picks the command in the order ButtonCommands is filled: 0 takes the first,
  // 1 the second, 2 the third and 4 the fourth, so modifier 2 gives 11103. None of these cases may
  // send the fifth, 11000.
  for (const Case& c : std::vector<Case>{{0, 11101}, {1, 11102}, {2, 11103}, {4, 11104}}) {
    SCOPED_TRACE(c.modifiers);
    Log log;
    // A new host for each case starts with empty lists, so the expected count of one command holds
    // for each modifier.
    PressHost host(&log);
    ButtonControl button;
    button.name_set("go");
    button.commands = ButtonCommands{11101, 11102, 11103, 11104, 11000};
    button.window_set(&host);
    button.fire(c.modifiers);
    ASSERT_EQ(host.window_commands.size(), 1u);
    EXPECT_EQ(host.window_commands[0], c.command);
    EXPECT_EQ(host.heard, std::vector<std::string>{"clicked go"});
    button.window_set(nullptr);
  }

  // The fire hook and the window's click hook each end it.
  PressHost host;
  ButtonControl button;
  button.window_set(&host);
  button.commands.main = 11101;
  int hooked = 0;
  // The hook counts its calls and returns true from the first one on, which ends the fire before a
  // command is sent.
  button.fire_hook = [&](ButtonControl*, int32_t) { return ++hooked > 0; };
  button.fire(0);
  EXPECT_EQ(hooked, 1);
  EXPECT_TRUE(host.window_commands.empty());
  // With the hook gone the next fire gets as far as button_pressed, whose true answer now stops it
  // instead.
  button.fire_hook = nullptr;
  host.take_button = true;
  button.fire(0);
  EXPECT_TRUE(host.window_commands.empty());
  button.window_set(nullptr);

  ButtonControl alone;
  alone.commands.main = 11101;
  alone.fire(0);  // no window: nothing, no crash
}

// The tick a window's timer gives the controls of its tick list, called
// here at chosen times of the host's clock.
struct TickedButton : ButtonControl {
  using ButtonControl::tick;
};
struct TickedScrollbar : Scrollbar {
  using Scrollbar::tick;
};

TEST(ButtonRepeat, FiresOnPressThenAfterTheDelayAndEveryIntervalOnTheHostsClock) {
  PressHost host;
  TickedButton button;
  button.window_set(&host);
  press_show(button);
  button.commands.main = 11101;
  button.repeat_interval = 100;
  // The clock is set before the press, because pressed_set is given no time and the wait for the
  // first repeat is measured from the host's clock.
  host.now = 5000;
  button.pressed_set(true, 0);
  EXPECT_EQ(host.window_commands.size(), 1u);  // at once
  EXPECT_TRUE(button.tick_reasons_get() & 1);
  struct Step {
    uint32_t at;
    size_t fired;
  };
  // Pressed at 5000 with the delay left at its default, the button fires again at 5400 but not at
  // 5399, then 100 ms later at 5500. The tick at 9000 comes many intervals late and still adds
  // only one run: missed repeats are not made up.
  for (const Step& s : std::vector<Step>{{5100, 1}, {5399, 1}, {5400, 2}, {5450, 2}, {5500, 3}, {9000, 4}}) {
    SCOPED_TRACE(s.at);
    host.now = s.at;
    button.tick(s.at);
    EXPECT_EQ(host.window_commands.size(), s.fired);
  }
  button.pressed_set(false, 0);
  // The repeat's tick reason goes with the release, and a tick that still arrives much later fires
  // nothing.
  EXPECT_FALSE(button.tick_reasons_get() & 1);
  button.tick(20000);
  EXPECT_EQ(host.window_commands.size(), 4u);
  button.window_set(nullptr);
}

TEST(ButtonClick, HotkeysComeFromTheFirstMarkedCaptionCharacter) {
  struct Case {
    const char16_t* caption;
    int32_t hotkey;
  };
  // Only the first mark counts, and the character after it must be a letter or digit; letters are
  // stored in upper case. In "`!x `Y" the first mark stands before '!', so the result is 0 and the
  // later Y is not tried.
  const std::vector<Case> cases = {
      {u"`Save", 'S'}, {u"Sa`ve", 'V'}, {u"`1st", '1'}, {u"` blank", 0}, {u"`!x `Y", 0}, {u"no mark", 0},
  };
  for (const Case& c : cases) {
    ButtonControl button;
    button.text_set_wide(c.caption);
    EXPECT_EQ(button.hotkey_char, c.hotkey);
    CheckboxControl box;
    box.text_set_wide(c.caption);
    EXPECT_EQ(box.hotkey_char, c.hotkey);
  }
  PressHost host;
  ButtonControl button;
  button.window_set(&host);
  press_show(button);
  button.commands.main = 11101;
  button.text_set("`Go");
  // The window offers Ctrl and a letter to its controls' hotkeys.
  auto hotkey = [&host](int32_t key) {
    KeyEvent event;
    event.key = key;
    event.modifiers = KeyModifier::Ctrl;
    return host.control_hotkey(event);
  };
  EXPECT_FALSE(hotkey('X'));
  // The lower case key matches the stored 'G'. The command runs at once and the button is not left
  // pressed.
  EXPECT_TRUE(hotkey('g'));
  EXPECT_EQ(host.window_commands, std::vector<int32_t>{11101});
  EXPECT_FALSE(button.is_pressed());
  button.enable(false);
  EXPECT_FALSE(hotkey('G'));
  button.window_set(nullptr);
}

TEST(CheckboxCheck, ChangesReachTheWindowAndRefusalsChangeNothing) {
  PressHost host;
  CheckboxControl box;
  box.name_set("box");
  box.window_set(&host);
  press_show(box);
  box.message_id = 11777;
  EXPECT_TRUE(box.check_set(true, CheckSetFlag::None));
  EXPECT_TRUE(box.check_set(true, CheckSetFlag::None));  // unchanged: nothing more
  EXPECT_EQ(host.heard, std::vector<std::string>{"box on"});
  EXPECT_EQ(host.window_commands, std::vector<int32_t>{11777});
  // A quiet change still takes effect; only the notice to the window is left out.
  box.check_set(false, CheckSetFlag::Quiet);
  EXPECT_EQ(host.heard.size(), 1u);
  EXPECT_FALSE(box.checked_get());

  box.enable(false);
  // The result is true although the box stays unchecked, so callers can't read it as "the check
  // changed".
  EXPECT_TRUE(box.check_set(true, CheckSetFlag::RefuseDisabled));
  EXPECT_FALSE(box.checked_get());
  // This flag alters only how a disabled box looks: shown_checked turns true while checked_get
  // remains false, and enabling the box ends it.
  box.check_flags.add(CheckFlag::DisabledChecked);
  EXPECT_TRUE(box.shown_checked());
  box.enable(true);
  EXPECT_FALSE(box.shown_checked());

  // Clicking a box that stays checked leaves it checked.
  box.check_set(true, CheckSetFlag::None);
  box.check_flags.add(CheckFlag::StaysChecked);
  EXPECT_TRUE(box.toggle(CheckSetFlag::None));
  EXPECT_TRUE(box.checked_get());
  box.window_set(nullptr);
}

TEST(CheckboxCheck, TheStateTextFollowsTheCheck) {
  CheckboxControl box;
  box.text_set("Caption");
  box.state_text = String("ON");
  box.check_flags.add(CheckFlag::CaptionRefresh | CheckFlag::CaptionJoined);
  struct Case {
    bool checked;
    int32_t order;
    const char16_t* shown;
  };
  // Order 0 puts the state text before the caption, order 1 after it. Unchecked, spaces of the
  // same width take its place: two for "ON" plus the separator make three, so the caption doesn't
  // shift when the check changes.
  for (const Case& c : std::vector<Case>{
           {true, 0, u"ON Caption"}, {false, 0, u"   Caption"}, {true, 1, u"Caption ON"}, {false, 1, u"Caption   "}}) {
    box.state_order = c.order;
    // The flag is written directly, without check_set, so the caption has to be rebuilt by the
    // explicit call that follows.
    box.check_flags.set(CheckFlag::Checked, c.checked);
    box.caption_refresh();
    String text;
    text.assign_wide(c.shown);
    EXPECT_TRUE(box.caption_box.text.equals(text)) << c.checked << c.order;
  }
}

TEST(RadioGroups, CheckingOneClearsOnlyItsOwnGroupAcrossOwners) {
  PressHost host;
  std::vector<std::unique_ptr<RadioControl>> radios;
  struct Made {
    const char* name;
    int32_t group;
  };
  // The order here fixes the indexes used below: radios[2] is b1 of the other group, and radios[3]
  // is a3.
  for (const Made& m : std::vector<Made>{{"a1", 1}, {"a2", 1}, {"b1", 2}, {"a3", 1}}) {
    auto r = std::make_unique<RadioControl>();
    r->name_set(m.name);
    r->group = m.group;
    r->window_set(&host);
    press_show(*r);
    radios.push_back(std::move(r));
  }
  // a3 sits in a group box of its own: the group still reaches it.
  Groupbox owner;
  owner.window_set(&host);
  owner.subcontrol_add(radios[3].get());

  radios[3]->check_set(true, CheckSetFlag::None);
  radios[2]->check_set(true, CheckSetFlag::None);
  host.heard.clear();
  radios[0]->check_set(true, CheckSetFlag::None);
  EXPECT_TRUE(radios[0]->checked_get());
  EXPECT_FALSE(radios[1]->checked_get());
  EXPECT_FALSE(radios[3]->checked_get());
  EXPECT_TRUE(radios[2]->checked_get());  // another group
  // The radio losing its check reports before the one gaining it. a2 was already off and reports
  // nothing.
  EXPECT_EQ(host.heard, (std::vector<std::string>{"a3 off", "a1 on"}));
  EXPECT_TRUE(radios[0]->toggle(CheckSetFlag::None));  // a checked radio stays checked
  EXPECT_TRUE(radios[0]->checked_get());
  // The vector owns a3 and the group box only refers to it, so the box lets go of it before either
  // is destroyed.
  owner.subcontrols_release();
  for (auto& r : radios) r->window_set(nullptr);
  owner.window_set(nullptr);
}

TEST(ScrollbarPage, RequestsGiveThePageAndTheLineStep) {
  struct Case {
    int32_t minimum, maximum, request;
    int32_t stored, page, line;
  };
  // A request of -1 is kept and gives about a tenth of the range. Others are held between 1 and
  // the number of positions, so 500 on 0 to 100 is stored as 101. The page is one less than the
  // stored value but at least 1: 25 gives 24. The line step is a tenth of the page, again at least
  // 1: 24 gives 2.
  const std::vector<Case> cases = {
      {0, 100, -1, -1, 10, 1},  {0, 9, -1, -1, 1, 1},   {0, 100, 25, 25, 24, 2},
      {0, 100, 500, 101, 100, 10}, {0, 100, 0, 1, 1, 1}, {0, 1000, -1, -1, 100, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Scrollbar bar;
    bar.range_set(c.minimum, c.maximum);
    bar.page_request_set(c.request, true);
    EXPECT_EQ(bar.page, c.stored);
    EXPECT_EQ(bar.page_get(), c.page);
    EXPECT_EQ(bar.line_step, c.line);
  }
  Scrollbar bar;
  bar.page_request_set(-1, true);
  EXPECT_TRUE(bar.is_scrollable());
  bar.page_request_set(200, true);
  EXPECT_FALSE(bar.is_scrollable());  // the page shows it all
  bar.range_set(5, 5);
  EXPECT_FALSE(bar.is_scrollable());
  EXPECT_EQ(bar.largest_position(), 5);
}

TEST(ScrollbarPage, ThumbAtTheEndFromTheLargestPositionAndNoneForAReversedRange) {
  Scrollbar bar;
  bar.flags.add(ScrollbarFlag::Horizontal);
  bar.range_set(0, 100);
  bar.page_request_set(21, true);
  const Rect track(0, 0, 200, 15);
  int length = 0, offset = 0;
  // The largest position depends on range and page, so both are set before it is read.
  bar.position = bar.largest_position();
  bar.thumb_geometry(track, &length, &offset);
  EXPECT_EQ(offset + length, 201);
  bar.position = 0;
  bar.thumb_geometry(track, &length, &offset);
  EXPECT_EQ(offset, 0);
  // Writing the fields directly hands thumb_geometry a reversed range without going through
  // range_set; a length of 0 means no thumb.
  bar.minimum = 10;
  bar.maximum = 5;
  bar.thumb_geometry(track, &length, &offset);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(offset, 0);
}

TEST(ScrollbarPress, AHeldArrowStepsOnTheTickAndReleaseTellsTheWindow) {
  PressHost host;
  TickedScrollbar bar;
  bar.window_set(&host);
  bar.vertical_set(true);
  bar.rect_set(Rect(0, 0, 15, 200));
  bar.display_set(true);
  // The layout must be done before the arrow's rectangle is read for the press point below.
  bar.relayout();
  bar.range_set(0, 100);
  bar.page_request_set(10, true);
  host.now = 1000;
  const Point arrow(bar.high_arrow_rect.left + 1, bar.high_arrow_rect.top + 1);
  ASSERT_TRUE(bar.press(arrow));
  EXPECT_EQ(bar.pressed_part, 3);
  // The held part steps every 200 ms on the window's clock.
  bar.tick(1100);
  // Unlike a repeating button, the arrow does nothing at the press itself; the first step waits
  // for the first interval to pass.
  EXPECT_EQ(bar.position, 0);
  bar.tick(1201);
  EXPECT_EQ(bar.position, 1);
  bar.tick(1300);
  EXPECT_EQ(bar.position, 1);
  bar.tick(1402);
  EXPECT_EQ(bar.position, 2);
  EXPECT_TRUE(bar.release());
  // The steps sent no command of their own; the single one comes from the release. A second
  // release finds nothing held and returns false.
  EXPECT_EQ(host.window_commands, std::vector<int32_t>{11512});
  EXPECT_FALSE(bar.release());
  bar.tick(3000);
  EXPECT_EQ(bar.position, 2);
  // The parts' steps.
  EXPECT_TRUE(bar.part_step(9));
  EXPECT_EQ(bar.position, bar.largest_position());
  EXPECT_TRUE(bar.part_step(8));
  EXPECT_EQ(bar.position, 0);
  // A part without a step of its own returns false, unlike 8 and 9, which jump to the start and
  // the end.
  EXPECT_FALSE(bar.part_step(1));
  bar.enable(false);
  EXPECT_FALSE(bar.press(arrow));
  bar.window_set(nullptr);
}
