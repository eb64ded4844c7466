// Balloon help, headless, on a test clock: the pointer resting on a control
// shows the one tooltip window with the control's text after the timer's
// step; leaving, a key, a click on it, and the control or its window going
// away hide it; the tooltip never takes the focus or activation; the
// request rules (switched off, empty text, same request, flag 0x80, kind 3).
#include <memory>
#include <string>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_thread.h"
#include "window/tests/window_test_access.h"
#include "window/tw_caption.h"

namespace {

DWORD g_balloon_test_now = 0;
DWORD balloon_test_clock() { return g_balloon_test_now; }

std::string balloon_text_utf8() {
  BalloonWindow* b = balloon_window_get();
  if (!b) return "";
  String wide;
  b->text_control.text_get_wide(wide);
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out.push_back(static_cast<char>(wide.w_str()[i]));
  return out;
}

class BalloonHelpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_balloon_test_now = 1000000;
    user_clock_set(balloon_test_clock);
    tick_count_source_set(balloon_test_clock);
  }
  void TearDown() override {
    control_.reset();
    window_.reset();
    WindowTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }

  // A shown, active window with one control that describes itself, old
  // enough for balloons.
  void window_make() {
    window_ = std::make_unique<PaintLogWindow>();
    ASSERT_TRUE(window_->create(kControlsTestStyle));
    window_->frame_rect_set(Rect(100, 100, 499, 399), 1);
    window_->activate_window();
    control_ = std::make_unique<RecordingControl>(nullptr, "save");
    control_->balloon_help_set("Save", "Saves the file.", "Ctrl+S");
    control_->window_set(window_.get());
    control_->rect_set(Rect(10, 10, 89, 39));
    control_->display_set(true);
    controls_pump();
    advance(kBalloonYoungWindowMs + 100);
  }

  // A screen point at a client point of the window.
  Point screen_at(int x, int y) {
    Point p(x, y);
    window_->point_client_to_screen(p);
    return p;
  }
  void pointer_to(int x, int y) {
    Point p = screen_at(x, y);
    user_input_mouse_move(p.x, p.y);
    controls_pump();
  }
  void advance(DWORD ms) {
    g_balloon_test_now += ms;
    controls_pump();
  }
  // Rests on the control until the balloon's step has run. Each rest is at
  // another point: a balloon that went waits until the pointer has moved
  // from where it was then.
  void rest_on_control() {
    ++rests_;
    pointer_to(20 + 5 * (rests_ % 10), 20);
    advance(kBalloonTimerPeriodMs + 50);
  }
  HWND balloon_hwnd() {
    BalloonWindow* b = balloon_window_get();
    return b ? b->hwnd() : nullptr;
  }

  std::unique_ptr<PaintLogWindow> window_;
  std::unique_ptr<RecordingControl> control_;
  int rests_ = 0;
};

TEST_F(BalloonHelpTest, RestingOnAControlShowsItsTextInTheTooltipWindowAfterTheTimersStep) {
  window_make();
  pointer_to(30, 20);
  // Requested, not shown yet: the timer decides.
  EXPECT_TRUE(balloon_timer_running());
  EXPECT_FALSE(balloon_is_shown());
  advance(kBalloonTimerPeriodMs - 50);
  EXPECT_FALSE(balloon_is_shown());
  advance(100);
  ASSERT_TRUE(balloon_is_shown());
  BalloonWindow* b = balloon_window_get();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->window_identity().kind, kWindowKindBalloon);
  EXPECT_STREQ(b->window_identity().class_name.c_str(), "Tarnwick Balloon Help");
  char cls[64] = {};
  GetClassNameA(b->hwnd(), cls, sizeof cls);
  EXPECT_STREQ(cls, "Tarnwick Balloon Help");
  EXPECT_TRUE(IsWindowVisible(b->hwnd()));
  EXPECT_EQ(balloon_text_utf8(), "Saves the file.");
  ASSERT_NE(b->title_part, nullptr);
  ASSERT_NE(b->hotkey_part, nullptr);
  EXPECT_EQ(balloon_control_get(), control_.get());
  EXPECT_EQ(balloon_requester_get(), window_.get());
  // Never activated, never focused: the window that asked keeps both.
  EXPECT_EQ(GetActiveWindow(), window_->hwnd());
  EXPECT_NE(GetFocus(), b->hwnd());
  // Placed beside the control, outside it, and big enough for its text.
  Rect frame;
  ASSERT_TRUE(b->screen_rect_get(&frame));
  Rect control_screen = control_->rect_screen_get();
  EXPECT_FALSE(frame.overlaps(control_screen));
  EXPECT_GT(frame.width(), 10);
  EXPECT_GT(frame.height(), 10);
}

// With "Show Balloon Help on Captions" on, resting on a caption button of
// the framework's frame shows what it does ("Exit", "Maximize" ...) until the
// pointer leaves it; with the setting off, nothing.
TEST_F(BalloonHelpTest, CaptionButtonsSayWhatTheyDoWhenTheSettingAsks) {
  window_ = std::make_unique<PaintLogWindow>();
  ASSERT_TRUE(window_->create(kControlsTestStyle | WindowStyle::MaximizeBox | WindowStyle::MinimizeBox |
                              WindowStyle::Sizable));
  window_->frame_rect_set(Rect(100, 100, 499, 399), 1);
  window_->activate_window();
  controls_pump();
  advance(kBalloonYoungWindowMs + 100);
  auto captions_setting = [](bool on) {
    Var v;
    v.set_bool(on);
    setting_store(kSettingBalloonHelpCaptions, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  };
  // The screen point in the middle of a caption button.
  auto button_point = [&](int hit) {
    FrameHitInput frame = WindowTestAccess::frame_hit_input_get(window_.get());
    Rect r;
    EXPECT_TRUE(window_->screen_rect_get(&r));
    for (int i = 0; i < kCaptionButtonCount; ++i) {
      if (kCaptionButtonHit[i] != hit) continue;
      const Rect& b = frame.buttons[i];
      return Point((b.left + b.right) / 2 + r.left, (b.top + b.bottom) / 2 + r.top);
    }
    ADD_FAILURE() << "no button " << hit;
    return Point(0, 0);
  };
  struct Case {
    int hit;
    const char* text;
  } cases[] = {{kHitClose, "Exit"}, {kHitMaximize, "Maximize"}, {kHitMinimize, "Minimize"}};
  captions_setting(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Point p = button_point(c.hit);
    user_input_mouse_move(p.x, p.y);
    controls_pump();
    advance(kBalloonTimerPeriodMs + 50);
    ASSERT_TRUE(balloon_is_shown());
    EXPECT_EQ(balloon_text_utf8(), c.text);
    EXPECT_EQ(balloon_requester_get(), window_.get());
    // Off the button, into the client area: it goes.
    pointer_to(150, 150);
    advance(kBalloonTimerPeriodMs + 50);
    EXPECT_FALSE(balloon_is_shown());
  }
  captions_setting(false);
  Point p = button_point(kHitClose);
  user_input_mouse_move(p.x, p.y);
  controls_pump();
  advance(kBalloonTimerPeriodMs + 50);
  EXPECT_FALSE(balloon_is_shown());
}

TEST_F(BalloonHelpTest, TheBalloonGoesWhenThePointerLeavesOnAKeyAndOnAClickWithoutActivatingIt) {
  window_make();
  rest_on_control();
  ASSERT_TRUE(balloon_is_shown());
  // Leaving the control for a blank part of the window: gone at the next step.
  pointer_to(300, 200);
  advance(kBalloonTimerPeriodMs + 10);
  EXPECT_FALSE(balloon_is_shown());
  EXPECT_EQ(balloon_hwnd(), nullptr);
  EXPECT_FALSE(balloon_timer_running());

  // Back on the control, then a key.
  rest_on_control();
  ASSERT_TRUE(balloon_is_shown());
  user_input_key('A', true, 0);
  user_input_key('A', false, 0);
  controls_pump();
  EXPECT_FALSE(balloon_is_shown());

  // Again, then a click on the balloon itself: it goes, and the window
  // that asked stays the active one.
  pointer_to(300, 200);
  rest_on_control();
  ASSERT_TRUE(balloon_is_shown());
  Rect frame;
  ASSERT_TRUE(balloon_window_get()->screen_rect_get(&frame));
  int x = (frame.left + frame.right) / 2, y = (frame.top + frame.bottom) / 2;
  user_input_mouse_move(x, y);
  EXPECT_EQ(WindowFromPoint(POINT{x, y}), balloon_hwnd());
  user_input_mouse_button(0, true, x, y);
  user_input_mouse_button(0, false, x, y);
  controls_pump();
  EXPECT_FALSE(balloon_is_shown());
  EXPECT_EQ(GetActiveWindow(), window_->hwnd());
}

TEST_F(BalloonHelpTest, TheBalloonGoesWithItsControlAndWithItsWindow) {
  window_make();
  rest_on_control();
  ASSERT_TRUE(balloon_is_shown());
  control_.reset();
  EXPECT_FALSE(balloon_is_shown());
  EXPECT_EQ(balloon_hwnd(), nullptr);
  EXPECT_EQ(balloon_control_get(), nullptr);
  advance(kBalloonTimerPeriodMs * 2);
  EXPECT_FALSE(balloon_is_shown());

  // A pending request dies with its window: nothing shows for it later.
  window_make();
  pointer_to(30, 20);
  ASSERT_TRUE(balloon_timer_running());
  control_.reset();
  window_.reset();
  advance(kBalloonTimerPeriodMs * 3);
  EXPECT_FALSE(balloon_is_shown());
  EXPECT_EQ(balloon_requester_get(), nullptr);

  // A shown balloon goes when its window closes.
  window_make();
  rest_on_control();
  ASSERT_TRUE(balloon_is_shown());
  window_->close(CloseFlag::Forced);
  EXPECT_FALSE(balloon_is_shown());
  EXPECT_EQ(balloon_hwnd(), nullptr);
}

TEST_F(BalloonHelpTest, RequestRules) {
  window_make();
  BalloonRequest r;
  r.text = "Direct";
  r.window = window_.get();
  r.anchor = Rect(10, 10, 89, 39);
  r.flags = BalloonFlag::NoWait;
  EXPECT_EQ(r.kind, 3);

  // Switched off by the setting: only a forced request shows.
  Var off;
  off.set_bool(false);
  setting_store(kSettingBalloonHelpEnabled, off, 0);
  EXPECT_FALSE(balloon_help_show(r));
  r.force = true;
  EXPECT_TRUE(balloon_help_show(r));
  pointer_to(30, 20);
  advance(kBalloonTimerPeriodMs + 10);
  ASSERT_TRUE(balloon_is_shown());
  // Kind 3 is shown as kind 1.
  EXPECT_EQ(balloon_window_get()->kind, 1);

  // The same text for the same window again: the shown balloon stays.
  HWND shown = balloon_hwnd();
  EXPECT_TRUE(balloon_help_show(r));
  EXPECT_TRUE(balloon_is_shown());
  EXPECT_EQ(balloon_hwnd(), shown);

  // Another text: the old balloon goes at once, the new one waits.
  r.text = "Other";
  EXPECT_TRUE(balloon_help_show(r));
  EXPECT_FALSE(balloon_is_shown());
  advance(kBalloonTimerPeriodMs + 10);
  EXPECT_TRUE(balloon_is_shown());
  EXPECT_EQ(balloon_text_utf8(), "Other");

  // An empty text hides and shows nothing.
  r.text = "";
  EXPECT_FALSE(balloon_help_show(r));
  EXPECT_FALSE(balloon_is_shown());
  EXPECT_FALSE(balloon_timer_running());

  // No window: no balloon.
  r.text = "Lost";
  r.window = nullptr;
  EXPECT_FALSE(balloon_help_show(r));
}

TEST_F(BalloonHelpTest, ABalloonThatNeedNotStayInItsAnchorGoesOnlyByTimeoutOrHide) {
  window_make();
  Var on;
  on.set_bool(true);
  setting_store(kSettingUseBalloonTimeout, on, 0);
  Var seconds;
  seconds.set_int(2);
  setting_store(kSettingBalloonTimeout, seconds, 0);
  BalloonRequest r;
  r.text = "Stays";
  r.window = window_.get();
  r.anchor = Rect(10, 10, 89, 39);
  r.flags = BalloonFlag::NoWait | BalloonFlag::OutsideAnchor;
  ASSERT_TRUE(balloon_help_show(r));
  advance(kBalloonTimerPeriodMs + 10);
  ASSERT_TRUE(balloon_is_shown());
  pointer_to(300, 200);
  advance(kBalloonTimerPeriodMs * 3);
  EXPECT_TRUE(balloon_is_shown());
  advance(2000);
  EXPECT_FALSE(balloon_is_shown());
}

}  // namespace
