// Test support of the caption, frame and maximize tests: a window whose
// client area leaves room for the frame and caption the framework draws,
// and a clock the caption buttons' press-to-release limit reads.
#pragma once

#include <string>
#include <vector>

#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_caption.h"
#include "window/tw_window_maximize.h"

// Caption, system menu, maximize and minimize boxes, sizable, shown.
constexpr WindowStyle kFramedStyle = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                     WindowStyle::MinimizeBox | WindowStyle::Sizable | WindowStyle::Show;

inline DWORD& test_clock_value() {
  static DWORD now = 100000;
  return now;
}
inline DWORD test_clock() { return test_clock_value(); }
inline void test_clock_advance(DWORD ms) { test_clock_value() += ms; }

inline Point center_of(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class FramedWindow : public WindowBase {
 public:
  std::vector<std::string> events;
  WindowBase* during_minimize = nullptr;  // asked to maximize while a minimize runs
  bool maximize_answer = true;

  void zoom_changed(bool maximized, int mode) override {
    events.push_back(std::string(maximized ? "zoom " : "unzoom ") + std::to_string(mode));
  }
  void minimized_changed(bool minimized, int flags) override {
    events.push_back(minimized ? "minimized" : "restored");
    if (minimized && during_minimize) maximize_answer = during_minimize->maximize(true, kMaximizeByUser);
  }

  Rect screen_rect() {
    RECT r{};
    GetWindowRect(hwnd(), &r);
    return Rect{r.left, r.top, r.right - 1, r.bottom - 1};
  }
  // The screen point in the middle of the place of a hit code.
  Point screen_point_of_hit(int code) {
    FrameHitInput in = WindowTestAccess::frame_hit_input_get(this);
    Point p{0, 0};
    for (int i = 0; i < kCaptionButtonCount; ++i) {
      if (kCaptionButtonHit[i] == code) p = center_of(in.buttons[i]);
    }
    Rect r = screen_rect();
    return Point{r.left + p.x, r.top + p.y};
  }
};

class CaptionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    caption_clock_set(test_clock);
  }
  void TearDown() override {
    caption_clock_set(nullptr);
    WindowTest::TearDown();
  }
};
