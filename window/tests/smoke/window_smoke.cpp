// A whole framework program for the smoke tests: it starts the framework,
// opens a window painted in one colour, reports where the window's client
// area lies once it is painted ("ready x y width height presenter"), keeps it
// open for the milliseconds given as its argument, closes it and lets its
// message loop end the program ("done <exit code>"). A settings broadcast
// from another process closes it early ("broadcast <code>").
#include <cstdio>
#include <cstdlib>

#include "platform/presenter.h"
#include "system/tw_user.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"

namespace {

int g_hold_ms = 0;
constexpr COLORREF kPaintColour = 0x00336699;  // red 0x99, green 0x66, blue 0x33
constexpr uint32_t kCloseTimer = 1;

class SmokeWindow : public WindowBase {
 public:
  bool reported = false;

  void paint(Canvas* canvas, const Rect& rect) override {
    RECT r{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    HBRUSH brush = CreateSolidBrush(kPaintColour);
    FillRect(canvas->hdc_get(), &r, brush);
    DeleteObject(brush);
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

  void timer(uint32_t id) override {
    if (id == kCloseTimer) close(CloseFlag::None);
  }

  // A settings broadcast of another process ends the wait early.
  void broadcast(uint32_t code, int32_t argument) override {
    std::printf("broadcast %x\n", code);
    std::fflush(stdout);
    close(CloseFlag::None);
  }
};

int smoke_main() {
  if (!framework_startup(0)) return 2;
  SmokeWindow window;
  window.window_identity().exit_code = 5;
  window.title_set("Pravix smoke test");
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  InvalidateRect(window.hwnd(), nullptr, FALSE);
  return window.message_loop_run();
}

}  // namespace

int main(int argc, char** argv) {
  g_hold_ms = argc > 1 ? std::atoi(argv[1]) : 0;
  int code = framework_program_run(smoke_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
