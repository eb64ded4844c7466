/*
 * Checks the message pumps, the wait cursor and the taskbar progress calls by their visible
 * effects. In the pump tests a window records what its procedure receives, which tells a
 * dispatched message from one that was dropped or is still queued. Time comes from a fake clock
 * that the substitute sleep moves forward, so timed pumps end without real waiting. The cursor
 * tests read the current cursor back, and the progress tests compare the signals arriving on a
 * private session bus. Pump settings and cursor counts outlive a single test, so the fixtures
 * reset them.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/tests/launcher_watch.h"
#include "platform/tests/private_bus.h"
#include "platform/user.h"
#include "platform/user_test.h"
#include "system/tests/fake_ticks.h"
#include "system/tw_message_pump.h"

namespace {

// A window that counts what is dispatched to it.
struct Counter {
  // Message numbers in the order of dispatch, so a test can compare the whole sequence and not
  // just its length.
  std::vector<UINT> seen;
};

// The window procedure is a plain function without access to the fixture, so the record is a
// static shared by the tests; SetUp empties it.
Counter& counter() {
  static Counter c;
  return c;
}

// Records messages from WM_USER up plus three kinds of input, and passes the rest on, so that
// creation and painting don't disturb the counts. Numbers such as 0xC102 lie above WM_USER too: a
// key message that slipped through a pump would show up here.
LRESULT counting_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_USER || message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_NCMOUSEMOVE) {
    counter().seen.push_back(message);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class PumpTest : public FakeTicks {
 protected:
  HWND window = nullptr;

  void SetUp() override {
    FakeTicks::SetUp();
    g_tick = 5000;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = counting_procedure;
    wc.lpszClassName = u"Pump Test";
    // The class is not unregistered between tests, so its name is registered again each time. The
    // result is ignored; the window created next is what gets asserted.
    RegisterClassExW(&wc);
    window = CreateWindowExW(0, u"Pump Test", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Creating the window may leave messages behind. They are drained before the records are
    // cleared, so a test starts with an empty queue and zero counts.
    drain();
    counter().seen.clear();
    sleeps().clear();
  }

  void TearDown() override {
    // Draining after the destruction also removes what the test left queued or the destruction
    // posted, which the next test would otherwise count.
    DestroyWindow(window);
    drain();
    // These settings belong to the process, not to the fixture, and are put back here even when an
    // expectation failed midway.
    framework_shutting_down_set(false);
    message_pump_sleep_set(nullptr);
    key_messages_set(0, 0);
    FakeTicks::TearDown();
  }

  // Removes messages without dispatching them, so nothing drained reaches the counting procedure.
  static void drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  static std::vector<uint32_t>& sleeps() {
    static std::vector<uint32_t> s;
    return s;
  }

  // The pumps' sleep, moving the fake clock instead of waiting.
  static void fake_sleep(uint32_t ms) {
    sleeps().push_back(ms);
    // Without this step the timed pump would never see its time run out, since nothing else moves
    // the clock during a test.
    g_tick += ms;
  }

  void post(UINT message, int n) {
    for (int i = 0; i < n; ++i) PostMessageW(window, message, 0, 0);
  }
};

TEST_F(PumpTest, ABatchDispatchesAtMostOneHundredMessages) {
  post(WM_USER, 150);
  EXPECT_EQ(message_queue_pump(), 100);
  EXPECT_EQ(counter().seen.size(), 100u);
  EXPECT_EQ(message_queue_pump(), 50);
  EXPECT_EQ(message_queue_pump(), 0);
}

TEST_F(PumpTest, TimedPumpSleepsInGrowingStepsAndZeroRunsOneBatch) {
  message_pump_sleep_set(fake_sleep);
  post(WM_USER, 3);
  EXPECT_EQ(message_queue_pump_for(0), 3);
  EXPECT_TRUE(sleeps().empty());

  // The steps grow by 2 and the last one is not cut to the time left: 25 + 27 = 52 is short of 60,
  // so a full 29 follows and the pump ends at 81.
  EXPECT_EQ(message_queue_pump_for(60), 0);
  EXPECT_EQ(sleeps(), (std::vector<uint32_t>{25, 27, 29}));

  // A batch that dispatched something starts the steps again at 25.
  sleeps().clear();
  post(WM_USER, 1);
  // The one message goes out in the first batch, then 25 is short of 30 and 27 more brings the
  // clock to 52.
  EXPECT_EQ(message_queue_pump_for(30), 1);
  EXPECT_EQ(sleeps(), (std::vector<uint32_t>{25, 27}));
}

TEST_F(PumpTest, ShutdownStopsBatchesAndLeavesTheQueue) {
  message_pump_sleep_set(fake_sleep);
  post(WM_USER, 2);
  framework_shutting_down_set(true);
  EXPECT_EQ(message_queue_pump(), 0);
  uint32_t start = g_tick;
  // The timed pump still uses up its whole time during shutdown, although it dispatches nothing.
  // The tick difference is unsigned and so stays right across a wrap of the clock.
  EXPECT_EQ(message_queue_pump_for(100), 0);
  EXPECT_GE(g_tick - start, 100u);
  framework_shutting_down_set(false);
  EXPECT_EQ(message_queue_pump(), 2);
}

TEST_F(PumpTest, PumpsWithoutInputDropKeysAndClicks) {
  // Makes two further message numbers count as key input; the second one is posted below and must
  // vanish along with the keys and clicks.
  key_messages_set(0xC101, 0xC102);
  post(WM_KEYDOWN, 2);
  post(WM_LBUTTONDOWN, 2);
  post(0xC102, 1);
  // Dropped messages are not part of the result: five are posted, none is dispatched, and the pump
  // answers 0.
  EXPECT_EQ(message_queue_pump_without_input(), 0);
  EXPECT_TRUE(counter().seen.empty());
  EXPECT_EQ(message_queue_pump(), 0);  // nothing left

  post(WM_KEYDOWN, 1);
  post(WM_USER + 1, 1);
  post(WM_LBUTTONDOWN, 1);
  EXPECT_EQ(message_queue_pump_without_input(), 1);
  EXPECT_EQ(counter().seen, std::vector<UINT>{WM_USER + 1});
}

TEST_F(PumpTest, UserInputMessages) {
  struct Case {
    uint32_t message;
    bool input;
  };
  // The first number is left at 0, meaning none is set; the case of message 0 below checks that
  // this does not turn message 0 into input.
  key_messages_set(0, 0xC222);
  // The cases sit on the edges of the ranges: 0x20E, 0x109 and 0xAD are the last input numbers,
  // and the number after each is not input.
  for (Case c : {Case{0x200, true}, Case{0x20E, true}, Case{0x20F, false}, Case{0x100, true}, Case{0x109, true},
                 Case{0x10A, false}, Case{0xA0, true}, Case{0xAD, true}, Case{0xAE, false}, Case{0xC222, true},
                 Case{0, false}, Case{WM_PAINT, false}}) {
    EXPECT_EQ(message_is_user_input(c.message), c.input) << std::hex << c.message;
  }
}

TEST_F(PumpTest, DiscardingInputLeavesOtherMessagesAndTheXButtonsOfTheFrame) {
  key_messages_set(0xC301, 0xC302);
  post(WM_KEYDOWN, 2);
  post(0xC301, 1);
  post(WM_LBUTTONDOWN, 1);
  post(WM_NCMOUSEMOVE, 1);
  post(0xAB, 1);  // WM_NCXBUTTONDOWN stays
  post(WM_USER, 1);
  // Two keys, the 0xC301 message, the click and the frame's mouse move make 5.
  EXPECT_EQ(user_input_discard(), 5);
  // Taken out by its own number, which proves it was still queued and leaves only WM_USER for the
  // pump below.
  EXPECT_EQ(message_queue_remove(nullptr, 0xAB, 0xAB), 1);
  EXPECT_EQ(message_queue_pump(), 1);
  EXPECT_EQ(counter().seen, std::vector<UINT>{WM_USER});
}

TEST_F(PumpTest, APumpLeavesTheQuitMessageToTheLoopThatWaitsForIt) {
  post(WM_USER, 1);
  PostQuitMessage(4);
  EXPECT_EQ(message_queue_pump(), 1);
  EXPECT_EQ(message_queue_pump_without_input(), 0);
  MSG msg{};
  // GetMessageW answers 0 only for WM_QUIT, whose wParam carries the exit code given to
  // PostQuitMessage. Both pumps ran before this, so neither may swallow it.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(PumpTest, OneMessageOfANumber) {
  post(WM_USER, 1);
  post(WM_USER + 2, 1);
  // Reaches past the WM_USER queued ahead of it. That one stays until the unfiltered call below
  // picks it up.
  EXPECT_TRUE(message_queue_pump_one_of(window, WM_USER + 2));
  EXPECT_FALSE(message_queue_pump_one_of(window, WM_USER + 2));
  EXPECT_EQ(counter().seen, std::vector<UINT>{WM_USER + 2});
  EXPECT_TRUE(message_queue_pump_one(nullptr));
  EXPECT_FALSE(message_queue_pump_one(nullptr));
}

// ---- Wait cursor ----

class WaitCursorTest : public ::testing::Test {
 protected:
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  HCURSOR hourglass = LoadCursorW(nullptr, IDC_WAIT);

  void SetUp() override {
    while (wait_cursor_is_active()) wait_cursor_end();
    while (wait_cursor_is_suppressed()) wait_cursor_unsuppress();
    // This is the cursor that comes back when the last wait ends.
    cursor_remembered_set(arrow);
    cursor_set(nullptr);
  }
};

TEST_F(WaitCursorTest, NestingShowsTheHourglassUntilTheLastEnd) {
  wait_cursor_begin();
  wait_cursor_begin();
  EXPECT_EQ(GetCursor(), hourglass);
  wait_cursor_end();
  EXPECT_EQ(GetCursor(), hourglass);
  wait_cursor_end();
  EXPECT_EQ(GetCursor(), arrow);
  // Set behind the wait cursor's back: if the unmatched end restored anything, the remembered
  // arrow would replace the cross.
  SetCursor(cross);
  wait_cursor_end();  // unmatched: nothing changes
  EXPECT_EQ(GetCursor(), cross);
  EXPECT_FALSE(wait_cursor_is_active());
}

TEST_F(WaitCursorTest, TheHourglassWinsOverCursorsSetMeanwhileUnlessSuppressed) {
  {
    WaitCursor wait;
    wait.begin();  // counts once per object
    // While the wait shows, the cross is only remembered; suppressing the wait brings it out.
    cursor_set(cross);
    EXPECT_EQ(GetCursor(), hourglass);
    wait_cursor_suppress();
    EXPECT_EQ(GetCursor(), cross);
    wait_cursor_unsuppress();
    EXPECT_EQ(GetCursor(), hourglass);  // the wait shows again
    // A null cursor does not displace the remembered cross, which is back once the wait object is
    // gone.
    cursor_set(nullptr);
    EXPECT_EQ(GetCursor(), hourglass);
    // An unsuppress too many neither counts below zero nor hides the wait.
    wait_cursor_unsuppress();
    EXPECT_FALSE(wait_cursor_is_suppressed());
    wait_cursor_suppress();
    EXPECT_TRUE(wait_cursor_is_suppressed());
    wait_cursor_unsuppress();
  }
  EXPECT_FALSE(wait_cursor_is_active());
  EXPECT_EQ(GetCursor(), cross);
  {
    BusyIndicator busy(true);  // taskbar only
    EXPECT_FALSE(wait_cursor_is_active());
  }
}

TEST(TaskbarProgress, FractionsBecomeThousandths) {
  struct Case {
    double fraction;
    int32_t value;
  };
  // Values are held to 0 through 1000 and cut, not rounded: 0.4567 gives 456.7 and so 456.
  for (Case c : {Case{1.5, 1000}, Case{-0.2, 0}, Case{0.4567, 456}, Case{1.0, 1000}, Case{0.0, 0}}) {
    EXPECT_EQ(taskbar_progress_fraction_to_value(c.fraction), c.value) << c.fraction;
  }
  // Without a session bus there is no launcher to tell: every call answers
  // false.
  EnvironmentOverride environment;
  environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  EXPECT_FALSE(taskbar_list_create());
  EXPECT_FALSE(taskbar_progress_fraction_set(0.5));
  EXPECT_FALSE(taskbar_progress_busy_show());
  taskbar_list_release();
}

// The taskbar button's states and values reach the desktop's launcher as
// its Update signal (watched on a session bus of the test's own): a value
// shows the bar, the moving bar is an empty one, the error state marks the
// button urgent, no progress hides it, and releasing the list leaves
// nothing shown.
TEST(TaskbarProgress, StatesAndValuesReachTheLauncher) {
  TestBus bus("DBUS_SESSION_BUS_ADDRESS");
  if (bus.unavailable()) GTEST_SKIP() << "dbus-daemon is not installed";
  LauncherWatch launcher;
  ASSERT_TRUE(launcher.start(bus.address()));
  ASSERT_TRUE(taskbar_list_create());
  struct Step {
    std::function<bool()> call;
    double progress;
    int visible, urgent;
  };
  // The order matters, because each update carries over what earlier steps set: the error state
  // keeps 0.456, and clearing hides the bar but keeps 0.75. The last step shows it again with 3 of
  // 4, also 0.75.
  const std::vector<Step> steps = {
      {[] { return taskbar_progress_busy_show(); }, 0.0, 1, 0},
      {[] { return taskbar_progress_fraction_set(0.4567); }, 0.456, 1, 0},
      {[] { return taskbar_progress_state_set(kTaskbarError); }, 0.456, 1, 1},
      {[] { return taskbar_progress_fraction_set(0.75); }, 0.75, 1, 1},
      {[] { return taskbar_progress_state_set(kTaskbarNormal); }, 0.75, 1, 0},
      {[] { return taskbar_progress_clear(); }, 0.75, 0, 0},
      {[] { return taskbar_progress_value_set(3, 4); }, 0.75, 1, 0},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(steps[i].call()) << "step " << i;
    // Counted on the snapshot itself: a signal arriving after it must not
    // pass the wait with the snapshot one short.
    std::vector<LauncherWatch::Update> seen = launcher.updates_counted(i + 1);
    ASSERT_GT(seen.size(), i) << "step " << i << " sent nothing";
    const LauncherWatch::Update& u = seen[i];
    // The program's desktop file, as the launcher knows it.
    EXPECT_EQ(u.app.rfind("application://", 0), 0u) << u.app;
    // The suffix is 8 characters long, so this holds only if the name ends with it.
    EXPECT_EQ(u.app.size() - u.app.rfind(".desktop"), 8u) << u.app;
    EXPECT_NEAR(u.progress, steps[i].progress, 1e-9) << "step " << i;
    EXPECT_EQ(u.progress_visible, steps[i].visible) << "step " << i;
    EXPECT_EQ(u.urgent, steps[i].urgent) << "step " << i;
  }
  taskbar_list_release();
  // Releasing sends one update of its own, after the one from each step.
  std::vector<LauncherWatch::Update> seen = launcher.updates_counted(steps.size() + 1);
  ASSERT_EQ(seen.size(), steps.size() + 1);
  EXPECT_EQ(seen.back().progress_visible, 0);
  EXPECT_EQ(seen.back().urgent, 0);
  EXPECT_FALSE(taskbar_progress_fraction_set(0.5));
}

}  // namespace
