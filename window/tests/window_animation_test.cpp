// Window animations on the test clock: the registry's timer (started at
// min(interval, 50) ms by the first stepping animation, stopped with the
// last), the steps at each animation's own interval, the paint, and a click
// on an animation sending its command through the window's mouse route;
// the animations painted over the window's own content, each kept inside
// its rectangle.
#include <string>
#include <vector>

#include "draw/tw_canvas.h"
#include "platform/presenter.h"
#include "platform/user_test.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_window_animation.h"

namespace {

constexpr WindowStyle kAnimationPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;

DWORD g_animation_now = 300000;
DWORD animation_test_clock() { return g_animation_now; }

void animation_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Notes its ticks, steps (with the milliseconds given) and paints.
class NotingAnimation : public WindowAnimation {
 public:
  explicit NotingAnimation(int32_t every) { interval = every; }
  int ticks = 0;
  std::vector<uint32_t> steps;
  int draws = 0;
  void tick(uint32_t now) override {
    ++ticks;
    WindowAnimation::tick(now);
  }
  void step(uint32_t elapsed_ms) override { steps.push_back(elapsed_ms); }
  void draw(uint32_t, Canvas&, const Rect&) override { ++draws; }
};

class WindowAnimationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_animation_now = 300000;
    user_clock_set(animation_test_clock);
  }
  void TearDown() override {
    user_clock_set(nullptr);
    WindowTest::TearDown();
  }
  void advance(DWORD ms) {
    g_animation_now += ms;
    animation_pump();
  }
};

TEST_F(WindowAnimationTest, OneTimerStepsEachAnimationAtItsOwnInterval) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kAnimationPlain));
  animation_pump();
  NotingAnimation slow(120), fast(30), still(0);
  slow.start(&w);
  fast.start(&w);
  still.start(&w);
  EXPECT_EQ(slow.id(), 1);
  EXPECT_EQ(fast.id(), 2);
  EXPECT_EQ(WindowTestAccess::animation_get(&w, 2), &fast);
  EXPECT_EQ(WindowTestAccess::animation_registry(&w).stepping, 2);

  // The timer runs at min(120, 50): the second registration left it so.
  advance(49);
  EXPECT_EQ(slow.ticks, 0);
  advance(1);
  ASSERT_EQ(slow.ticks, 1);
  // The first tick steps at once, with 0 elapsed.
  EXPECT_EQ(slow.steps, std::vector<uint32_t>{0});
  EXPECT_EQ(fast.steps, std::vector<uint32_t>{0});
  EXPECT_TRUE(still.steps.size() == 1u);  // ticked along with the others, it steps once
  // 50 and 100 ms later: the fast one steps each time, the slow one waits
  // for its 120 ms.
  advance(50);
  advance(50);
  EXPECT_EQ(fast.steps, (std::vector<uint32_t>{0, 50, 50}));
  EXPECT_EQ(slow.steps, std::vector<uint32_t>{0});
  advance(50);
  EXPECT_EQ(slow.steps, (std::vector<uint32_t>{0, 150}));

  // The last stepping animation out stops the timer.
  slow.stop();
  fast.stop();
  EXPECT_EQ(slow.id(), 0);
  EXPECT_EQ(WindowTestAccess::animation_get(&w, 2), nullptr);
  EXPECT_EQ(WindowTestAccess::animation_registry(&w).stepping, 0);
  int still_ticks = still.ticks;
  advance(200);
  EXPECT_EQ(still.ticks, still_ticks);

  // An animation that never steps never starts the timer.
  still.stop();
  NotingAnimation idle(0);
  idle.start(&w);
  advance(200);
  EXPECT_EQ(idle.ticks, 0);
  // The default paint draws the window's animations.
  w.invalidate();
  w.update();
  EXPECT_GE(idle.draws, 1);
  w.close(CloseFlag::Forced);
}

// Fills its whole client area with one colour, then lets the default
// paint draw the animations.
class ContentWindow : public ProbeWindow {
 public:
  static constexpr COLORREF kContent = 0x00336699;
  void paint(Canvas* canvas, const Rect& rect) override {
    canvas->rect_fill(Rect{0, 0, 399, 299}, Color::from_word(kContent));
    WindowBase::paint(canvas, rect);
  }
};

// Paints far beyond its rectangle.
class SpillingAnimation : public WindowAnimation {
 public:
  static constexpr COLORREF kPaint = 0x000000FF;
  void draw(uint32_t, Canvas& canvas, const Rect&) override {
    canvas.rect_fill(Rect{0, 0, 399, 299}, Color::from_word(kPaint));
  }
};

TEST_F(WindowAnimationTest, AnimationsPaintOverTheContentInsideTheirRectangles) {
  ContentWindow w;
  ASSERT_TRUE(w.create(kAnimationPlain));
  w.client_size_set(Size(200, 150));
  animation_pump();
  SpillingAnimation spill;
  spill.rect_set(Rect(40, 30, 59, 49));
  spill.start(&w);
  w.update();
  EXPECT_EQ(user_test_pixel(w.hwnd(), 40, 30), SpillingAnimation::kPaint);
  EXPECT_EQ(user_test_pixel(w.hwnd(), 59, 49), SpillingAnimation::kPaint);
  // Only its rectangle: the content stays around it.
  for (POINT p : {POINT{39, 30}, POINT{60, 49}, POINT{40, 29}, POINT{59, 50}, POINT{5, 5}}) {
    EXPECT_EQ(user_test_pixel(w.hwnd(), p.x, p.y), ContentWindow::kContent) << p.x << "," << p.y;
  }
  // Stopped, the rectangle is repainted without it.
  spill.stop();
  w.update();
  EXPECT_EQ(user_test_pixel(w.hwnd(), 50, 40), ContentWindow::kContent);
  w.close(CloseFlag::Forced);
}

TEST_F(WindowAnimationTest, AClickOnAnAnimationSendsItsCommand) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kAnimationPlain));
  animation_pump();
  NotingAnimation button(0), plain(0);
  button.rect_set(Rect(10, 10, 40, 30));
  button.command = 4242;
  button.value = 7;
  plain.rect_set(Rect(50, 10, 80, 30));
  button.start(&w);
  plain.start(&w);
  EXPECT_EQ(WindowTestAccess::animation_at(&w, Point{20, 20}), &button);
  EXPECT_EQ(WindowTestAccess::animation_at(&w, Point{45, 20}), nullptr);
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  struct Case {
    int x, y;
    std::vector<int> commands;
  } cases[] = {
      {20, 20, {4242}},  // the animation with a command
      {60, 20, {}},      // one without
      {45, 50, {}},      // none there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    w.commands.clear();
    user_input_mouse_button(0, true, origin.x + c.x, origin.y + c.y);
    advance(20);
    user_input_mouse_button(0, false, origin.x + c.x, origin.y + c.y);
    advance(20);
    EXPECT_EQ(w.commands, c.commands);
    if (!c.commands.empty()) {
      EXPECT_EQ(w.command_state().argument, 7);
    }
    advance(1500);  // no double click with the next case
  }
  w.close(CloseFlag::Forced);
}

TEST_F(WindowAnimationTest, AnAnimationOutlivesItsWindowObject) {
  NotingAnimation a(40);
  {
    ProbeWindow w;
    ASSERT_TRUE(w.create(kAnimationPlain));
    a.start(&w);
    EXPECT_EQ(a.window(), &w);
  }
  EXPECT_EQ(a.window(), nullptr);
  EXPECT_EQ(a.id(), 0);
  a.stop();
}

}  // namespace
