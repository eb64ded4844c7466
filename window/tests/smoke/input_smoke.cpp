// A framework program for the input test under X: one window that reports
// where its client area lies once painted ("ready x y width height
// presenter") and then prints every keystroke and click the framework
// hands it ("key <code>/<modifiers>", "left_click x,y", "left_double x,y",
// "right_click x,y"), every loss of its activation ("inactive"), and
// presses on the framework-drawn frame with their hit code ("frame_press
// <code>"). The key q closes it ("done <exit code>"); so does the time given
// as its argument, in milliseconds.
#include <cstdio>
#include <cstdlib>

#include "platform/presenter.h"
#include "system/tw_user.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"

namespace {

int g_hold_ms = 10000;
constexpr uint32_t kCloseTimer = 1;

class InputWindow : public WindowBase {
 public:
  bool reported = false;

  InputWindow() { background().set_solid_color(Color::from_word(0x00336699)); }

  void paint(Canvas* canvas, const Rect& rect) override {
    if (reported) return;
    reported = true;
    Rect client;
    Point origin;
    ::client_rect_get(hwnd(), &client);
    client_origin_to_screen(hwnd(), &origin);
    std::printf("ready %d %d %d %d %s\n", origin.x, origin.y, client.width(), client.height(),
                user_presenter()->name());
    std::fflush(stdout);
    SetTimer(hwnd(), kCloseTimer, static_cast<UINT>(g_hold_ms), nullptr);
  }

  bool key(int32_t key, int32_t flags) override {
    std::printf("key %x/%x\n", static_cast<unsigned>(key), static_cast<unsigned>(flags & 7));
    std::fflush(stdout);
    if (key == 'q') close(CloseFlag::None);
    return true;
  }

  void note(const char* what, int x, int y) {
    std::printf("%s %d,%d\n", what, x, y);
    std::fflush(stdout);
  }
  void left_click(int x, int y, int32_t) override { note("left_click", x, y); }
  void left_double_click(int x, int y, int32_t) override { note("left_double", x, y); }
  void right_click(int x, int y, int32_t) override { note("right_click", x, y); }

  bool nc_left_down(int x, int y) override {
    std::printf("frame_press %d\n", hit_test_screen(x, y));
    std::fflush(stdout);
    return WindowBase::nc_left_down(x, y);
  }

  // The desktop's move of the window, started by the caption press.
  void size_move_entered() override {
    std::printf("size_move 1\n");
    std::fflush(stdout);
    WindowBase::size_move_entered();
  }
  void size_move_left() override {
    std::printf("size_move 0\n");
    std::fflush(stdout);
    WindowBase::size_move_left();
  }

  // Nothing else on the screen takes the focus: a window that loses its
  // activation for a moment drops keys typed meanwhile.
  void activate(bool active) override {
    if (!active) {
      std::printf("inactive\n");
      std::fflush(stdout);
    }
    WindowBase::activate(active);
  }

  void timer(uint32_t id) override {
    if (id == kCloseTimer) close(CloseFlag::None);
  }
};

int input_main() {
  if (!framework_startup(0)) return 2;
  InputWindow window;
  window.window_identity().exit_code = 5;
  window.title_set("Pravix input test");
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  InvalidateRect(window.hwnd(), nullptr, FALSE);
  return window.message_loop_run();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(input_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
