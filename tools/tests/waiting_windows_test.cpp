// The progress window fed from a worker thread on a test clock, its
// throttle, estimate, Abort and console display, its progress on the
// launcher's button; the busy window headless,
// the abort prompt and the busy dots' figure-eight.
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "controls/tests/controls_test_support.h"
#include "dulm/tw_dulm_run.h"
#include "platform/tests/launcher_watch.h"
#include "platform/tests/private_bus.h"
#include "system/tw_message_pump.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_overlay_animation.h"
#include "tools/waiting/tw_progress_window.h"
#include "tools/waiting/tw_speech_window.h"
#include "system/tw_speech.h"

namespace {

std::atomic<uint32_t> g_waiting_now{1000};

std::u16string waiting_text(Control& c) {
  String wide;
  c.text_get_wide(wide);
  return std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide()));
}

// A console display that notes what reaches it.
class RecordingConsole : public DulmProgress {
 public:
  std::vector<std::u16string> texts;
  std::vector<double> fractions;
  bool stop = false;
  void text_set(const String& text) override {
    texts.emplace_back(text.w_str(), static_cast<size_t>(text.length_wide()));
  }
  bool fraction_set(double fraction) override {
    fractions.push_back(fraction);
    return stop;
  }
  bool cancelled() const override { return stop; }
};

class WaitingWindows : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_waiting_now = 1000;
    progress_clock_set([] { return g_waiting_now.load(); });
  }
  void TearDown() override {
    progress_close();
    busy_close();
    progress_clock_set(nullptr);
    progress_console_set(nullptr);
    button_message_hook_set(nullptr);
    WindowTest::TearDown();
  }
};

TEST_F(WaitingWindows, AWorkerPostsTenThousandFractionsThrottledAndAbortStopsIt) {
  ProgressWindow* w = progress_open(nullptr, "Copying", "Copying files", nullptr, ProgressFlag::LargeHeading);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->hwnd(), nullptr);
  EXPECT_EQ(waiting_text(w->heading), u"Copying files");
  const uint32_t start = g_waiting_now;
  std::atomic<int> last_sent{0};
  std::atomic<bool> stopped{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 1; i <= 10000; ++i) {
      if (w->fraction_set(i / 10000.0)) {
        stopped = true;
        break;
      }
      last_sent = i;
      if (i == 10) w->text_set("first.txt");
      // A worker that does some work between its reports.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    done = true;
  });
  // The GUI thread handles what the worker posts; every message handled
  // moves the test clock on by 3 ms. Abort is pressed after 500 of them.
  int handled = 0;
  while (!done || message_queue_pump_one(nullptr)) {
    if (message_queue_pump_one(nullptr)) {
      g_waiting_now += 3;
      if (++handled == 500) w->command_message(kCommandAbort, 0);
    }
  }
  worker.join();
  while (message_queue_pump_one(nullptr)) {
  }
  const uint32_t elapsed = g_waiting_now - start;
  EXPECT_GE(w->redraw_count, 2);
  // At most one redraw per 200 ms of the clock, the first one included,
  // and the full bar, which is drawn at once.
  EXPECT_LE(w->redraw_count, static_cast<int>(elapsed / kProgressRedrawMs) + 2);
  EXPECT_TRUE(stopped);
  EXPECT_LT(last_sent.load(), 10000);
  EXPECT_TRUE(progress_is_cancelled());
  EXPECT_EQ(waiting_text(w->text_line), u"first.txt");
  EXPECT_EQ(waiting_text(w->elapsed_line).rfind(u"Elapsed time: ", 0), 0u);
  // Cleared again, the operation may go on.
  progress_cancelled_set(false);
  EXPECT_FALSE(progress_is_cancelled());
}

TEST_F(WaitingWindows, AFractionFromAnotherThreadArrivesAsSent) {
  ProgressWindow* w = progress_open(nullptr, "T", "H", nullptr, ProgressFlag::None);
  std::thread([&] { w->fraction_set(0.75); }).join();
  while (message_queue_pump_one(nullptr)) {
  }
  EXPECT_NEAR(w->bar.fraction, 0.75, 1e-9);
}

TEST_F(WaitingWindows, TheThrottleDrawsAFullBarAtOnceButOnlyOnce) {
  ProgressWindow* w = progress_open(nullptr, "T", "H", nullptr, ProgressFlag::None);
  struct Step {
    uint32_t advance;
    double fraction;
    int redraws;  // the count afterwards
  };
  const Step steps[] = {{0, 0.2, 1}, {50, 0.3, 1}, {150, 0.4, 2}, {10, 1.0, 3}, {10, 1.0, 3}, {300, 1.0, 4}};
  for (const Step& s : steps) {
    g_waiting_now += s.advance;
    w->fraction_set(s.fraction);
    EXPECT_EQ(w->redraw_count, s.redraws) << s.fraction;
  }
}

TEST_F(WaitingWindows, TheEstimateOnlyFallsOrJumpsByTenSeconds) {
  ProgressWindow* w = progress_open(nullptr, "T", "H", nullptr, ProgressFlag::None);
  const uint32_t start = w->start_tick;
  struct Step {
    uint32_t elapsed;
    double fraction;
    std::u16string remaining;
  };
  const Step steps[] = {
      {500, 0.0, u""},
      {1000, 0.04, u""},                       // below 0.05: no first estimate
      {3334, 0.1, u"Remaining: 30 seconds"},   // 33,340 in all
      {35000, 0.5, u"Remaining: 30 seconds"},  // 35 s is not 10 s more
      {41000, 0.5, u"Remaining: 41 seconds"},
      {42000, 0.75, u"Remaining: 14 seconds"},
      {50000, 0.0, u""},
  };
  for (const Step& s : steps) {
    g_waiting_now = start + s.elapsed;
    w->fraction_set(s.fraction);
    EXPECT_EQ(waiting_text(w->remaining_line), s.remaining) << s.elapsed;
  }
  EXPECT_EQ(std::string(progress_seconds_text(150).c_str()), "2 minutes, 30 seconds");
}

TEST_F(WaitingWindows, AbortWithConfirmationAsksAndResumeGoesOn) {
  static std::vector<ButtonMessage> asked;
  static int answer = 0;
  asked.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    asked.push_back(m);
    return answer;
  });
  ProgressWindow* w = progress_open(nullptr, "T", "H", nullptr, ProgressFlag::ConfirmAbort);
  answer = 0;  // Resume
  w->command_message(kCommandAbort, 0);
  EXPECT_FALSE(progress_is_cancelled());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(std::u16string(asked[0].title.w_str()), u"Abort?");
  EXPECT_EQ(std::u16string(asked[0].text.w_str()), u"Abort the operation?");
  answer = 1;  // Abort
  // A close request is an abort request too; the window stays.
  EXPECT_FALSE(w->close(CloseFlag::None));
  EXPECT_TRUE(progress_is_cancelled());
  EXPECT_NE(w->hwnd(), nullptr);
  // progress_step asks when Abort was pressed just now.
  progress_cancelled_set(false);
  answer = 0;
  w->cancelled_set(true);
  EXPECT_TRUE(progress_step(0.5, "Abort the operation?"));
}

TEST_F(WaitingWindows, WithoutAWindowTheGlobalFunctionsDoNothing) {
  EXPECT_EQ(progress_close(), 0u);
  EXPECT_FALSE(progress_is_cancelled());
  EXPECT_FALSE(progress_fraction_set(0.5));
  EXPECT_FALSE(progress_report(1, 2));
  progress_text_set("nothing");
  progress_cancelled_set(true);
  EXPECT_FALSE(progress_is_cancelled());
  // A window whose native window was never made is never cancelled.
  ProgressWindow never;
  never.cancelled_set(true);
  EXPECT_TRUE(never.cancelled());
  EXPECT_EQ(never.hwnd(), nullptr);
  // A second window replaces the first.
  ProgressWindow* first = progress_open(nullptr, "T", "first", nullptr, ProgressFlag::None);
  ProgressWindow* second = progress_open(nullptr, "T", "second", nullptr, ProgressFlag::None);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(progress_global(), second);
}

TEST_F(WaitingWindows, HeadlessTheConsoleShowsTheProgressAndItsCancelCounts) {
  RecordingConsole console;
  progress_console_set(&console);
  ProgressWindow* w = progress_open(nullptr, "Replicate", "Uploading", nullptr, ProgressFlag::None);
  g_waiting_now += 300;
  w->text_set("index.html");
  EXPECT_FALSE(w->fraction_set(0.5));
  ASSERT_FALSE(console.texts.empty());
  EXPECT_EQ(console.texts.back(), u"Uploading: index.html");
  EXPECT_EQ(console.fractions, std::vector<double>{0.5});
  console.stop = true;  // Ctrl+C
  g_waiting_now += 300;
  EXPECT_TRUE(w->fraction_set(0.6));
  EXPECT_TRUE(progress_is_cancelled());
  progress_close();
  progress_console_set(nullptr);
}

// Once the desktop made the main window's button ("TaskbarButtonCreated",
// sent to it as the desktop's window system does), each fraction the
// progress window draws is the button's progress in the desktop's launcher
// (watched on a session bus of the test's own), and closing the window
// hides it again.
TEST_F(WaitingWindows, FractionsShowOnTheLaunchersButtonUntilTheWindowCloses) {
  TestBus bus("DBUS_SESSION_BUS_ADDRESS");
  if (bus.unavailable()) GTEST_SKIP() << "dbus-daemon is not installed";
  LauncherWatch launcher;
  ASSERT_TRUE(launcher.start(bus.address()));
  Window main;
  main.title_set("Pravix");
  ASSERT_TRUE(main.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  ASSERT_EQ(main_window_handle_get(), main.hwnd());
  SendMessageW(main.hwnd(), RegisterWindowMessageW(u"TaskbarButtonCreated"), 0, 0);
  ProgressWindow* w = progress_open(&main, "Copying", "Copying files", nullptr, ProgressFlag::LargeHeading);
  ASSERT_NE(w, nullptr);
  g_waiting_now += 300;
  w->fraction_set(0.25);
  g_waiting_now += 300;
  w->fraction_set(0.5);
  auto shown = [](double progress) {
    return [progress](const LauncherWatch::Update& u) {
      return u.progress_visible == 1 && std::fabs(u.progress - progress) < 1e-9;
    };
  };
  EXPECT_FALSE(launcher.updates_when(shown(0.25)).empty());
  std::vector<LauncherWatch::Update> seen = launcher.updates_when(shown(0.5));
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(shown(0.5)(seen.back()));
  progress_close();
  seen = launcher.updates_when([](const LauncherWatch::Update& u) { return u.progress_visible == 0; });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().progress_visible, 0) << "the button still shows the progress of a closed window";
  main.close(CloseFlag::Forced);
}

TEST_F(WaitingWindows, HeadlessABusyWindowShowsNothingAndTheAbortPromptResumes) {
  BusyWindow* busy = busy_open(nullptr, "Connecting", "Connecting...", BusyFlag::AbortButton, nullptr);
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->hwnd(), nullptr);
  EXPECT_EQ(std::u16string(busy->text_get().w_str()), u"Connecting...");
  busy->text_set("Listing...");
  EXPECT_EQ(std::u16string(busy->text_get().w_str()), u"Listing...");
  busy_close();
  EXPECT_EQ(busy_global(), nullptr);
  // Nobody answers: Resume.
  EXPECT_FALSE(abort_prompt_show(nullptr, nullptr));
  // Abort at once, without the prompt.
  BusyWindow quick;
  bool aborted = false;
  quick.aborted_out = &aborted;
  quick.busy_flags = BusyFlag::AbortAtOnce;
  quick.command_message(17000, 0);
  EXPECT_TRUE(aborted);
  EXPECT_TRUE(quick.aborted());
}

// Takes the voice's samples as fast as they come.
class WaitingSpeechSink : public SpeechSink {
 public:
  std::atomic<size_t> samples{0};
  bool open(uint32_t) override { return true; }
  bool write(const int16_t*, size_t count) override {
    samples += count;
    return true;
  }
  void close(bool) override {}
};

TEST_F(WaitingWindows, HeadlessATextIsSpokenToItsEnd) {
  WaitingSpeechSink sink;
  speech_sink_set(&sink);
  EXPECT_TRUE(text_speak(nullptr, u"Pravix is ready. The site was replicated."));
  EXPECT_GT(sink.samples.load(), 1000u);
  EXPECT_FALSE(speech_is_active());
  speech_sink_set(nullptr);
}

TEST(BusyDots, TheDotsRunAlongTheFigureEight) {
  BusyDots dots;
  dots.rect_set(Rect(0, 0, 99, 99));
  // Phase 0: the first dot at the right end of the figure-eight.
  const double first = 0.09 * 100;
  const double half = (100 - std::ceil(first) + 1) / 2;
  Point p = dots.dot_center(0);
  EXPECT_EQ(p.x, static_cast<int>(50 + half));
  EXPECT_EQ(p.y, 50);
  EXPECT_NEAR(dots.dot_diameter(1), first * 0.9, 1e-9);
  // 1000 ms advance the phase by half a lap: the first dot at the left end.
  dots.total += 1000 * 0.0005;
  EXPECT_NEAR(dots.total, 0.5, 1e-12);
  p = dots.dot_center(0);
  EXPECT_NEAR(p.x, 50 - half, 1.0);
  EXPECT_NEAR(p.y, 50, 1.0);
  EXPECT_EQ(kBusyDotColors[0], 0xF80808u);
  EXPECT_EQ(kBusyDotColors[9], 0xF808B1u);
}

}  // namespace
