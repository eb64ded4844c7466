// Push buttons through their window's routes: a click needs a short press,
// double clicks pair up by their timing, a modifier the button ignores
// neither presses nor runs it, the hot look fades in and out, and a button
// held by the keyboard repeats its command.
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/tests/input_test_support.h"

namespace {

class ButtonInputTest : public InputTest {};

TEST_F(ButtonInputTest, ClickNeedsAShortPressAndDoubleClicksPairUp) {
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
  probe.state_set(ControlState::WantsDoubleClicks, true);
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

TEST_F(ButtonInputTest, TheHotLookFadesInUnderThePointerAndOutWhenItLeaves) {
  ButtonControl b;
  b.name_set("b");
  b.hot_mode = 2;
  place(&b, 20);
  const Point off(300, 500);
  pointer_to(off);
  // 200 ms in, 400 ms out.
  pointer_to(centre_of(b));
  EXPECT_EQ(b.glow, ButtonControl::Glow::FadingIn);
  EXPECT_TRUE(b.tick_reasons_get() & kButtonTickAnimation);
  advance(100);
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 0.5);
  advance(150);
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 1.0);
  EXPECT_EQ(b.glow, ButtonControl::Glow::Hot);
  EXPECT_DOUBLE_EQ(b.hot_brightness(), 1.14);
  pointer_to(off);
  EXPECT_EQ(b.glow, ButtonControl::Glow::FadingOut);
  advance(200);
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 0.5);
  advance(250);
  EXPECT_DOUBLE_EQ(b.hot_fraction(), 0.0);
  EXPECT_EQ(b.glow, ButtonControl::Glow::None);
  EXPECT_DOUBLE_EQ(b.hot_brightness(), 1.0);
  // Without the animation the look jumps; without hot tracking nothing.
  b.no_hot_animation = true;
  pointer_to(centre_of(b));
  EXPECT_EQ(b.glow, ButtonControl::Glow::Hot);
  pointer_to(off);
  EXPECT_EQ(b.glow, ButtonControl::Glow::None);
  b.hot_mode = 0;
  pointer_to(centre_of(b));
  EXPECT_EQ(b.glow, ButtonControl::Glow::None);
}

TEST_F(ButtonInputTest, HeldByTheKeyboardItRepeatsAfterTheDelayThenEveryInterval) {
  ButtonControl b;
  b.name_set("rep");
  b.commands.main = 105;
  b.repeat_interval = 100;
  b.repeat_delay = 300;
  place(&b, 20);
  ASSERT_TRUE(b.focus_request());
  keys({{' ', 0}});
  EXPECT_EQ(count_of("command 105 from rep"), 1u);
  // The window's ticks run the repeats: the first once the delay passed,
  // then one an interval later each.
  size_t runs = 1;
  std::vector<DWORD> times = times_of_changes(700, [&] {
    size_t now = count_of("command 105 from rep");
    bool ran = now > runs;
    runs = now;
    return ran;
  });
  EXPECT_EQ(times.size(), 3u);
  expect_tick_times(times, 300, 100);
  // Disabled, the button lets go without another run.
  const size_t before = count_of("command 105 from rep");
  b.enable(false);
  advance(300);
  EXPECT_EQ(count_of("command 105 from rep"), before);
  EXPECT_FALSE(b.button_flags.has(ButtonFlag::Pressed));
  EXPECT_FALSE(b.tick_reasons_get() & kButtonTickRepeat);
}

}  // namespace
