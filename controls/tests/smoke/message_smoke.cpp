// A framework program for the message-box tests under X: it shows a
// Yes/No/Cancel question and reports "ready left top right bottom presenter"
// (the message text's rectangle on the screen) once the box shows, then
// "answer <n>" with the question's answer (1 Yes, 0 No, -1 Cancel or
// closed). A timer closes the box after the milliseconds given as its
// argument, so the program never hangs. With "busy" after the number
// ("15000 busy") the box is shown in a busy time (the wait cursor on): every change
// of the cursor while it waits is reported as "cursor <shape>" (32512 the
// arrow, 32514 the hourglass), and the cursor after it closed as "after
// <shape>". With an argument that begins with "text" (then the
// milliseconds) it shows a text window of one line with its Copy and Exit
// buttons instead, reports "ready" with the Exit button's rectangle on the
// screen and "window" with the window's, then "exit <n>" with the window's
// exit code.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/messages/tw_message_window.h"
#include "controls/messages/tw_text_window.h"
#include "system/tw_message_pump.h"
#include "window/tw_window_flags.h"
#include "window/tw_framework.h"

namespace {

int g_hold_ms = 10000;
bool g_text_window = false;
bool g_busy = false;

int smoke_cursor_shape() { return static_cast<int>(reinterpret_cast<uintptr_t>(GetCursor()) & 0xFFFF); }

class SmokeQuestion : public MessageWindow {
 public:
  void timer(uint32_t id) override {
    if (id == 1) {
      end(-3);
      return;
    }
    if (id == 2) {
      const int shape = smoke_cursor_shape();
      if (shape != reported_) {
        reported_ = shape;
        std::printf("cursor %d\n", shape);
        std::fflush(stdout);
      }
      return;
    }
    MessageWindow::timer(id);
  }

 private:
  int reported_ = -1;
};

class SmokeText : public TextWindow {
 public:
  void timer(uint32_t id) override {
    if (id == 1) {
      window_identity().exit_code = -3;
      close(CloseFlag::Forced);
      return;
    }
    TextWindow::timer(id);
  }
};

int text_smoke_main() {
  SmokeText text;
  text.prepare(nullptr, "Dulm Log", "One line of the log.", TextWindowFlag::CopyButton | TextWindowFlag::ExitButton);
  if (!text.hwnd()) return 3;
  Rect exit_rect{0, 0, -1, -1};
  for (ButtonControl* b : text.buttons) {
    if (b->commands.main == kCommandExit) exit_rect = b->rect_screen_get();
  }
  // Where the window stands on the screen, frame included.
  Rect window;
  text.frame_rect_get(&window);
  const char* display = std::getenv("DISPLAY");
  std::printf("ready %d %d %d %d %s\n", exit_rect.left, exit_rect.top, exit_rect.right, exit_rect.bottom,
              display && *display ? "x11" : "headless");
  std::printf("window %d %d %d %d\n", window.left, window.top, window.right, window.bottom);
  std::fflush(stdout);
  text.timer_set(static_cast<uint32_t>(g_hold_ms), 1);
  const int32_t code = text.run_loop();
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  return 0;
}

int message_smoke_main() {
  if (!framework_startup(0)) return 2;
  if (g_text_window) return text_smoke_main();
  WaitCursor wait;
  if (!g_busy) wait.end();
  SmokeQuestion box;
  box.yes_button_add(1);
  box.no_button_add(1);
  box.cancel_button_add(1);
  box.prepare(nullptr, MessageFlag::DefaultFirst | MessageFlag::IconQuestion | MessageFlag::NoSound, nullptr);
  box.display_wide(u"Pravix", u"Save the changes to the project before it closes?");
  if (!box.hwnd()) return 3;
  Rect text = box.message.rect_screen_get();
  const char* display = std::getenv("DISPLAY");
  std::printf("ready %d %d %d %d %s\n", text.left, text.top, text.right, text.bottom,
              display && *display ? "x11" : "headless");
  std::fflush(stdout);
  box.timer_set(static_cast<uint32_t>(g_hold_ms), 1);
  if (g_busy) box.timer_set(50, 2);
  int32_t result = box.run_modal();
  int answer = result == 0 ? 1 : result == 1 ? 0 : -1;
  if (result == -3) answer = -3;  // nobody answered in time
  std::printf("answer %d\n", answer);
  if (g_busy) std::printf("after %d\n", smoke_cursor_shape());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    g_text_window = std::strncmp(argv[1], "text", 4) == 0;
    g_hold_ms = std::atoi(argv[1] + (g_text_window ? 4 : 0));
    g_busy = std::strstr(argv[1], "busy") != nullptr;
  }
  int code = framework_program_run(message_smoke_main, SW_SHOWNORMAL);
  return code;
}
