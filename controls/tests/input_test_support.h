// What the input tests of the controls share: a real (headless) window that
// notes the commands its controls run and the balloon requests it gets, a
// control that notes the input reaching it, and a fixture that reaches the
// controls only through the window's routes: the pointer, its buttons, the
// wheel and the keys of the platform's input, WindowBase::button_message
// (clicks at given times) and WindowBase::key_route. Timers and the
// controls' clock run on the fixture's clock, which only advance() moves.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "system/tw_thread.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_menu_window.h"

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

 protected:
  void host_balloon_window_left() override { log.push_back("balloon window left"); }
};

// A control that notes its clicks, wheel turns, entering and leaving (and,
// with notes_moves, its moves); hot_mode 2 gives it the hot look under the
// pointer.
class MouseProbe : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  bool notes_moves = false;
  int32_t hot_mode = 0;
  // The hot look as the window last switched it.
  bool hot_now = false;

 protected:
  void hot_set(bool on) override {
    RecordingControl::hot_set(on);
    hot_now = on;
  }
  bool left_click(const MouseEvent&) override {
    note("click");
    return true;
  }
  bool left_double_click(const MouseEvent&) override {
    note("double click");
    return true;
  }
  bool left_press(const MouseEvent&) override {
    note("press");
    return false;
  }
  bool vwheel(const MouseEvent&, double amount) override {
    note("wheel " + std::to_string(amount));
    return true;
  }
  void mouse_enter(const MouseEvent&) override { note("enter"); }
  void mouse_leave() override { note("leave"); }
  bool mouse_moved(const MouseEvent&) override {
    if (notes_moves) note("move");
    return false;
  }
  int32_t hot_mode_get() const override { return hot_mode; }
};

// Atomic: a test's user thread may move it on while the window's thread runs
// a drag loop and reads it.
inline std::atomic<DWORD>& input_test_now() {
  static std::atomic<DWORD> now{0};
  return now;
}
inline DWORD input_test_clock() { return input_test_now(); }

class InputTest : public WindowTest {
 protected:
  std::unique_ptr<InputWindow> window = std::make_unique<InputWindow>();
  InputWindow& w = *window;
  int top = 2;

  void SetUp() override {
    WindowTest::SetUp();
    input_test_now() = 1000000;
    user_clock_set(input_test_clock);
    tick_count_source_set(input_test_clock);
    ASSERT_TRUE(w.create(kControlsTestStyle));
    w.frame_rect_set(Rect(100, 100, 499, 699), 1);
    w.activate_window();
    controls_pump();
  }
  void TearDown() override {
    window.reset();
    WindowTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }
  // The clock moved on; what fell due (timers, ticks) has run.
  void advance(DWORD ms) {
    input_test_now() += ms;
    controls_pump();
  }
  // The clock set to a time (never backward).
  void advance_to(DWORD time) {
    if (time > input_test_now()) advance(time - input_test_now());
  }
  // Runs the clock on in 5 ms steps to `until` after now; the times (since
  // now) after which `changed` answered true.
  template <class Changed>
  std::vector<DWORD> times_of_changes(DWORD until, Changed changed) {
    const DWORD start = input_test_now();
    std::vector<DWORD> times;
    while (input_test_now() < start + until) {
      advance(5);
      if (changed()) times.push_back(input_test_now() - start);
    }
    return times;
  }
  // What the window's ticks run: first once `first` passed, then every
  // `every`, each at the first tick that finds it due.
  static void expect_tick_times(const std::vector<DWORD>& times, DWORD first, DWORD every) {
    ASSERT_GE(times.size(), 2u);
    EXPECT_GE(times[0], first);
    EXPECT_LT(times[0], first + kControlTickPeriodMs);
    for (size_t i = 1; i < times.size(); ++i) {
      EXPECT_GE(times[i] - times[i - 1], every) << i;
      EXPECT_LT(times[i] - times[i - 1], every + kControlTickPeriodMs) << i;
    }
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
  // A press and a release at a point, soon after each other.
  void click(Point p, uint32_t time, int32_t mk = 0) {
    button(true, p, time, mk);
    button(false, p, time + 50, mk);
  }
  Point screen_of(Point canvas) const {
    w.point_client_to_screen(canvas);
    return canvas;
  }
  // The pointer moved to a canvas point (anywhere, also off the window).
  void pointer_to(Point p) {
    Point s = screen_of(p);
    user_input_mouse_move(s.x, s.y);
    controls_pump();
  }
  // A move message at a canvas point (also off the window, where only a
  // capture brings it) with the buttons and keys held (MK_ bits).
  void move_message(Point p, WPARAM mk) {
    LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(p.y & 0xFFFF) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
    SendMessageW(w.hwnd(), WM_MOUSEMOVE, mk, lparam);
  }
  // The primary button pressed or released where the pointer is.
  void pointer_button(bool down, Point p) {
    Point s = screen_of(p);
    user_input_mouse_button(0, down, s.x, s.y);
    controls_pump();
  }
  // Vertical wheel notches at a canvas point, positive toward the user.
  void wheel(Point p, int notches) {
    Point s = screen_of(p);
    user_input_mouse_wheel(s.x, s.y, -120 * notches, false);
    controls_pump();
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

inline Point centre_of(const Control& c) {
  const Rect& r = c.rect_get();
  return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A popup menu answered as a user would pick from it, for
// menu_popup_test_hook_set: the texts of its items are noted ("-" for a
// separator) and the item whose text is the choice is chosen; without one
// (or with an empty choice) the menu closes unchosen.
struct MenuTestAnswer {
  std::string choice;
  std::vector<std::string> items;
};
inline MenuTestAnswer& menu_test_answer() {
  static MenuTestAnswer answer;
  return answer;
}
inline void menu_test_answer_give(MenuWindow* window) {
  MenuTestAnswer& answer = menu_test_answer();
  answer.items.clear();
  MenuOption* chosen = nullptr;
  for (int i = 0; i < window->menu->count(); ++i) {
    MenuOption* o = window->menu->at(i);
    answer.items.push_back(o->is_separator() ? "-" : o->text_get());
    if (!chosen && !o->is_separator() && !answer.choice.empty() && answer.choice == o->text_get()) chosen = o;
  }
  if (chosen) {
    window->choose(chosen);
  } else {
    menu_popup_close_current();
  }
}

// A control of the class that notes, with the tick's time, the value
// `watched` reads from it whenever a tick changed it (the steps a drag
// scrolls it by). The window's thread notes while a test's user thread may
// read: both go through the lock.
template <class Base>
class TickSteps : public Base {
 public:
  using Step = std::pair<uint32_t, int32_t>;  // (time, value)
  explicit TickSteps(std::function<int32_t(const Base&)> watched) : watched_(std::move(watched)) {}
  std::vector<Step> steps() {
    std::lock_guard<std::mutex> hold(lock_);
    return steps_;
  }

 protected:
  void tick(uint32_t now) override {
    const int32_t before = watched_(*this);
    Base::tick(now);
    const int32_t after = watched_(*this);
    if (after == before) return;
    std::lock_guard<std::mutex> hold(lock_);
    steps_.emplace_back(now, after);
  }

 private:
  std::function<int32_t(const Base&)> watched_;
  std::mutex lock_;
  std::vector<Step> steps_;
};
