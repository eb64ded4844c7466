// Mouse input given to the window manager reaches a framework window as the
// framework's own down, up, click and double-click calls, de-duplicated
// moves, hover tracking and wheel turns.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "system/tw_gdi.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"

namespace {

constexpr WindowStyle kMousePlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;

// The tests advance this tick count by hand, so click timing depends on the scripted waits and not
// on how fast the machine runs.
DWORD g_mouse_now = 100000;
DWORD mouse_test_clock() { return g_mouse_now; }

// Records the handler calls as text in the order they arrive, so a test can compare a whole
// sequence at once. The two switches choose what the hook and the wheel handlers answer.
class MouseWindow : public ProbeWindow {
 public:
  std::vector<std::string> calls;
  bool hook_takes = false;
  bool takes_wheel = true;
  // Flags are written in hex without a prefix, so "left_up 10,10 60" means flags 0x60. The cast
  // gives %x the unsigned argument it requires.
  void note(const char* what, int x, int y, int32_t flags) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%s %d,%d %x", what, x, y, static_cast<unsigned>(flags));
    calls.push_back(buffer);
  }
  // Leaves no entry in calls, so the tests see only what gets past the hook.
  bool mouse_button_hook(int x, int y, int32_t flags) override { return hook_takes; }
  void left_down(int x, int y, int32_t f) override { note("left_down", x, y, f); }
  void left_up(int x, int y, int32_t f) override { note("left_up", x, y, f); }
  void left_click(int x, int y, int32_t f) override { note("left_click", x, y, f); }
  void left_double_click(int x, int y, int32_t f) override { note("left_double", x, y, f); }
  void right_down(int x, int y, int32_t f) override { note("right_down", x, y, f); }
  void right_up(int x, int y, int32_t f) override { note("right_up", x, y, f); }
  void right_click(int x, int y, int32_t f) override { note("right_click", x, y, f); }
  void middle_down(int x, int y, int32_t f) override { note("middle_down", x, y, f); }
  void middle_up(int x, int y, int32_t f) override { note("middle_up", x, y, f); }
  void middle_click(int x, int y, int32_t f) override { note("middle_click", x, y, f); }
  void mouse_move(int x, int y, int32_t f) override { note("move", x, y, f); }
  // Only the notches are recorded; %g drops trailing zeros, so 1.0 reads "wheel 1". Returning
  // false lets the turn go on to the owner.
  bool wheel_vertical(int x, int y, double notches) override {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "wheel %g", notches);
    calls.push_back(buffer);
    return takes_wheel;
  }
  bool wheel_horizontal(Point point, double notches, int32_t flags) override {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "hwheel %g", notches);
    calls.push_back(buffer);
    return takes_wheel;
  }
};

// Runs until the queue is empty and then returns, where GetMessage would block. The null window
// handle takes messages for every window of this thread, so an owner and its owned window are both
// served.
void mouse_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The input calls take screen coordinates while the handlers report client ones, so tests add this
// origin to their client points. The window must already be created.
Point client_origin(const WindowBase& w) {
  POINT p{0, 0};
  ClientToScreen(w.hwnd(), &p);
  return Point{p.x, p.y};
}

class MouseInputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The tick count is a global that outlives a test, so it is reset here to give each test the
    // same start.
    g_mouse_now = 100000;
    user_clock_set(mouse_test_clock);
  }
  void TearDown() override {
    // The test clock is removed before the base class tears down, the reverse of the order in
    // SetUp.
    user_clock_set(nullptr);
    WindowTest::TearDown();
  }
};

// One step: after `wait` ms, button `button` pressed or released at the
// client point.
struct Step {
  // Added to the clock before the event, so it counts from the previous step and not from the
  // start of the case.
  DWORD wait;
  // 0 is left, 1 is right and 2 is middle.
  int button;
  bool down;
  int x, y;
};

TEST_F(MouseInputTest, PressesAndReleasesBecomeClicksAndDoubleClicks) {
  // Taken from the current tolerance, so the release lands 3 pixels beyond it whatever the DPI of
  // the machine.
  const int far = click_tolerance_get() + 3;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
  };
  // In the expected flags, 20 marks a release, 40 a click and 80 a double click, so 60 is a click
  // and e0 a double click. The right button adds 10 (70) and the middle one 100 (160). A second
  // press that may double carries 400, hence 408. The up call comes before the click call, and a
  // double click replaces the click call.
  const Case cases[] = {
      {"a quick press and release at one place is a click",
       {{0, 0, true, 10, 10}, {100, 0, false, 10, 10}},
       {"left_down 10,10 8", "left_up 10,10 60", "left_click 10,10 60"}},
      {"a release 600 ms after the press is no click",
       {{0, 0, true, 10, 10}, {600, 0, false, 10, 10}},
       {"left_down 10,10 8", "left_up 10,10 20"}},
      {"a release beyond the tolerance is no click",
       {{0, 0, true, 10, 10}, {50, 0, false, 10 + far, 10}},
       {"left_down 10,10 8", "left_up " + std::to_string(10 + far) + ",10 20"}},
      {"two quick clicks: a click, then a double click; a third is a click again",
       {{0, 0, true, 10, 10},
        {50, 0, false, 10, 10},
        {100, 0, true, 11, 10},
        {50, 0, false, 11, 10},
        {100, 0, true, 10, 10},
        {50, 0, false, 10, 10}},
       {"left_down 10,10 8", "left_up 10,10 60", "left_click 10,10 60", "left_down 11,10 408", "left_up 11,10 e0",
        "left_double 11,10 e0", "left_down 10,10 8", "left_up 10,10 60", "left_click 10,10 60"}},
      {"the secondary and middle buttons carry their own flags",
       {{0, 1, true, 5, 6}, {50, 1, false, 5, 6}, {2000, 2, true, 7, 8}, {50, 2, false, 7, 8}},
       {"right_down 5,6 10", "right_up 5,6 70", "right_click 5,6 70", "middle_down 7,8 100", "middle_up 7,8 160",
        "middle_click 7,8 160"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseWindow w;
    ASSERT_TRUE(w.create(kMousePlain));
    Point o = client_origin(w);
    for (const Step& s : c.steps) {
      // The clock moves first and then stands still until the pump has run, so queueing and
      // handling see the same time.
      g_mouse_now += s.wait;
      user_input_mouse_button(s.button, s.down, o.x + s.x, o.y + s.y);
      mouse_pump();
    }
    // Moves may arrive along with the button events, so calls starting with "move" are left out
    // before comparing.
    std::vector<std::string> buttons;
    for (const std::string& call : w.calls)
      if (call.rfind("move", 0) != 0) buttons.push_back(call);
    EXPECT_EQ(buttons, c.expected);
    // Without this gap, the first press of the next case, often at the same point, could count as
    // the second half of a double click.
    g_mouse_now += 5000;
  }
}

TEST_F(MouseInputTest, MovesAreDeduplicatedRecordedAndStartHoverTracking) {
  MouseWindow w;
  ASSERT_TRUE(w.create(kMousePlain));
  Point o = client_origin(w);
  EXPECT_FALSE(w.state_words().flags & kStateHoverTracking);
  user_input_mouse_move(o.x + 20, o.y + 30);
  mouse_pump();
  g_mouse_now += 10;
  user_input_mouse_move(o.x + 20, o.y + 30);  // the same point again
  mouse_pump();
  g_mouse_now += 10;
  user_input_mouse_move(o.x + 60, o.y + 30);
  mouse_pump();
  // Three moves give two calls, because the repeated point is dropped.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"move 20,30 0", "move 60,30 0"}));
  EXPECT_TRUE(w.state_words().flags & kStateHoverTracking);
  EXPECT_EQ(WindowTestAccess::input_state(&w).last_client_mouse, (Point{60, 30}));
  EXPECT_EQ(last_mouse_move_time_get(), g_mouse_now);
}

TEST_F(MouseInputTest, TheInputLockDropsButtonsAndMovesButKeepsTheHistory) {
  MouseWindow w;
  ASSERT_TRUE(w.create(kMousePlain));
  Point o = client_origin(w);
  // The lock is held through the pump, since the queued messages are dispatched there.
  ASSERT_TRUE(input_lock_acquire());
  user_input_mouse_move(o.x + 5, o.y + 5);
  user_input_mouse_button(0, true, o.x + 5, o.y + 5);
  user_input_mouse_button(0, false, o.x + 5, o.y + 5);
  mouse_pump();
  input_lock_release();
  EXPECT_TRUE(w.calls.empty());
  // The position is still updated although no handler was called.
  EXPECT_EQ(WindowTestAccess::input_state(&w).last_client_mouse, (Point{5, 5}));
  EXPECT_EQ(last_mouse_move_time_get(), g_mouse_now);
}

TEST_F(MouseInputTest, TheButtonHookTakesEventsFirst) {
  MouseWindow w;
  ASSERT_TRUE(w.create(kMousePlain));
  w.hook_takes = true;
  Point o = client_origin(w);
  user_input_mouse_button(0, true, o.x + 5, o.y + 5);
  user_input_mouse_button(0, false, o.x + 5, o.y + 5);
  mouse_pump();
  // The prefix covers left_down, left_up and left_click together; moves are allowed, as the hook
  // only concerns buttons.
  for (const std::string& call : w.calls) EXPECT_EQ(call.rfind("left", 0), std::string::npos) << call;
}

TEST_F(MouseInputTest, AWindowDeletedByItsButtonHandlerEndsTheDispatch) {
  // Deletes itself in the up handler, so the window has to come from new. The press and release
  // share one point and time, which makes them a click, so a left_click call would normally come
  // next.
  struct Doomed : MouseWindow {
    void left_up(int, int, int32_t) override { delete this; }
  };
  auto* w = new Doomed;
  ASSERT_TRUE(w->create(kMousePlain));
  Point o = client_origin(*w);
  user_input_mouse_button(0, true, o.x + 5, o.y + 5);
  user_input_mouse_button(0, false, o.x + 5, o.y + 5);
  mouse_pump();  // the click that would follow left_up must not reach freed memory
  // The pointer dangles by now, so only its value is passed on and nothing is called through it.
  EXPECT_FALSE(WindowBase::is_alive(w));
}

TEST_F(MouseInputTest, MovesOutsideTheClientAreaCountOnlyWithTheCapture) {
  MouseWindow w;
  ASSERT_TRUE(w.create(kMousePlain));
  // Calls the dispatcher directly, without the message queue. The same point is sent again under
  // the capture and is delivered, so a rejected move does not turn the next one into a duplicate.
  WindowTestAccess::mouse_move_dispatch(&w, Point{-5, -5}, 0);
  EXPECT_TRUE(w.calls.empty());
  WindowTestAccess::capture_set(&w);
  EXPECT_TRUE(WindowTestAccess::has_capture(&w));
  WindowTestAccess::mouse_move_dispatch(&w, Point{-5, -5}, 0);
  EXPECT_EQ(w.calls, std::vector<std::string>{"move -5,-5 0"});
  WindowTestAccess::capture_release(&w);
  EXPECT_FALSE(WindowTestAccess::has_capture(&w));
}

TEST_F(MouseInputTest, WheelTurnsGoToOwnedWindowsUnderThePointerFirst) {
  MouseWindow owner;
  ASSERT_TRUE(owner.create(kMousePlain));
  MouseWindow tool;
  tool.owner_link_set(&owner);
  ASSERT_TRUE(tool.create(kMousePlain));
  RECT r;
  ASSERT_TRUE(GetWindowRect(tool.hwnd(), &r));
  // With the focus on the owner, a turn that reaches the tool window must have been routed by the
  // pointer position.
  SetFocus(owner.hwnd());
  int inside_x = (r.left + r.right) / 2, inside_y = (r.top + r.bottom) / 2;

  // Vertical turns change sign on the way: a delta of -120 arrives as 1 notch and 240 as -2. The
  // horizontal turn further down keeps its sign.
  user_input_mouse_wheel(inside_x, inside_y, -WHEEL_DELTA, false);
  mouse_pump();
  EXPECT_EQ(tool.calls, std::vector<std::string>{"wheel 1"});
  EXPECT_TRUE(owner.calls.empty());

  // Outside the owned window, or when it does not take the turn: the owner.
  tool.calls.clear();
  // A refused turn is recorded twice, first by the tool window that was asked and then by the
  // owner.
  tool.takes_wheel = false;
  user_input_mouse_wheel(inside_x, inside_y, 2 * WHEEL_DELTA, false);
  mouse_pump();
  EXPECT_EQ(tool.calls, std::vector<std::string>{"wheel -2"});
  EXPECT_EQ(owner.calls, std::vector<std::string>{"wheel -2"});
  tool.calls.clear();
  owner.calls.clear();
  user_input_mouse_wheel(r.right + 50, r.bottom + 50, WHEEL_DELTA, true);
  mouse_pump();
  EXPECT_TRUE(tool.calls.empty());
  EXPECT_EQ(owner.calls, std::vector<std::string>{"hwheel 1"});

  // A window with a modal child ignores the wheel.
  owner.calls.clear();
  owner.window_links().modal_child = &tool;
  // Sent directly so that the result can be checked: the message returns 1 even though no wheel
  // handler runs.
  EXPECT_EQ(SendMessageW(owner.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(inside_x, inside_y)), 1);
  EXPECT_TRUE(owner.calls.empty());
  // Locals are destroyed in reverse order, the tool window first, so the owner would otherwise be
  // left pointing at a destroyed window.
  owner.window_links().modal_child = nullptr;
}

}  // namespace
