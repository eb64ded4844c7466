// The frame of a smoke program with one window of controls: the framework
// started, the window created with its title and shown, its message loop
// run. The program's first argument, when given, is how long the window
// stays (milliseconds); the program exits 0 when the window ended with exit
// code 5 (closed by its own timer or by what drove it) and prints
// "done <code>" last. Most of these windows are a SmokeClosingWindow: one
// that reports once painted and ends by its close key or its hold timer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "controls/control/tw_control.h"
#include "controls/services/tw_control_services.h"
#include "controls/window/tw_window.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"

// How long the window stays before its timer closes it.
inline int g_smoke_hold_ms = 10000;

// The command of a smoke window's own close key. F12 (like F11, Ctrl+F11
// and Ctrl+F12) is one of the framework's keys for every window (it
// shrinks the interface), which the window's key handler never hears; a
// key the window binds as its own hotkey comes before those, so a window
// closed by F12 binds it to this command.
constexpr int kSmokeCloseCommand = 17990;

// Binds F12 to kSmokeCloseCommand in the window.
template <class SmokeWindow>
void smoke_close_key_bind(SmokeWindow& window) {
  window.hotkey_add(static_cast<uint32_t>(kKeyF12), KeyModifier::None, kSmokeCloseCommand);
}

// Prints "ready <left> <top> <width> <height> x11|headless": where the
// window's client area stands on the screen, and whether an X server shows
// it.
inline void smoke_ready_print(WindowBase& window) {
  Rect client;
  window.client_rect_get(&client);
  Point origin = window.client_origin_screen_get();
  const char* display = std::getenv("DISPLAY");
  std::printf("ready %d %d %d %d %s\n", origin.x, origin.y, client.width(), client.height(),
              display && *display ? "x11" : "headless");
}

// Prints "<what> x y": the middle of a rectangle given in the control's own
// coordinates (those of its rect_get()) as it stands on the screen.
inline void smoke_middle_print(const char* what, const Control& control, const Rect& r) {
  const Rect screen = control.rect_screen_get();
  const Rect& own = control.rect_get();
  std::printf("%s %d %d\n", what, screen.left + (r.left + r.right) / 2 - own.left,
              screen.top + (r.top + r.bottom) / 2 - own.top);
}

// The smoke programs' background, a colour word (0x00BBGGRR: red
// 0x99, green 0x66, blue 0x33: 0x996633 on the X screen), which their X
// tests look for.
inline constexpr uint32_t kSmokeBackground = 0x00336699;

// The key that closes a smoke window before its time is up.
enum class SmokeCloseKey {
  F12,     // bound as the window's hotkey; "closed by key" is printed first
  Escape,  // the key its controls leave to the window
};

// A smoke window, on the smoke programs' brown background (kSmokeBackground), that ends by its
// close key or by its hold timer, both through finish(): what finish_print() says, then the window closes. Once
// first painted it prints the "ready" line, then what report() says, then
// starts the hold timer.
class SmokeClosingWindow : public Window {
 public:
  explicit SmokeClosingWindow(SmokeCloseKey close_key) : close_key_(close_key) {
    background().set_solid_color(Color::from_word(kSmokeBackground));
  }

  void after_create_complete() override {
    Window::after_create_complete();
    if (close_key_ == SmokeCloseKey::F12) smoke_close_key_bind(*this);
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported_) return;
    reported_ = true;
    smoke_ready_print(*this);
    report();
    std::fflush(stdout);
    SetTimer(hwnd(), kHoldTimer, static_cast<UINT>(g_smoke_hold_ms), nullptr);
  }

  void command(int id) override {
    if (close_key_ != SmokeCloseKey::F12 || id != kSmokeCloseCommand) {
      Window::command(id);
      return;
    }
    std::printf("closed by key\n");
    finish();
  }

  bool window_key(const KeyEvent& event) override {
    if (close_key_ != SmokeCloseKey::Escape || event.key != kKeyEsc) return Window::window_key(event);
    finish();
    return true;
  }

  void timer(uint32_t id) override {
    if (id == kHoldTimer) {
      finish();
      return;
    }
    Window::timer(id);
  }

 protected:
  // The timer that ends the window's hold time; a window's other timers
  // take other ids.
  static constexpr uint32_t kHoldTimer = 1;

  // What the window says once first painted, after the "ready" line.
  virtual void report() {}
  // What the window says as it closes.
  virtual void finish_print() {}

 private:
  void finish() {
    finish_print();
    std::fflush(stdout);
    close(CloseFlag::None);
  }

  SmokeCloseKey close_key_;
  bool reported_ = false;
};

// The controls' services with a text prompt that answers at once, as a
// person typing the answer and pressing OK.
class SmokePromptAnswer : public ControlServices {
 public:
  explicit SmokePromptAnswer(const char16_t* answer) : answer_(answer) {}
  ServiceResult text_prompt(WindowBase*, const char16_t*, const char16_t*, String& value, int,
                            bool& accepted) override {
    value.assign_wide(answer_);
    accepted = true;
    return ServiceResult::Done;
  }

 private:
  const char16_t* answer_;
};

template <class SmokeWindow>
int smoke_window_main() {
  if (!framework_startup(0)) return 2;
  SmokeWindow window;
  window.window_identity().exit_code = 5;
  window.title_set(SmokeWindow::kTitle);
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.invalidate();
  return window.message_loop_run();
}

template <class SmokeWindow>
int smoke_window_program(int argc, char** argv) {
  if (argc > 1) g_smoke_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(smoke_window_main<SmokeWindow>, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
