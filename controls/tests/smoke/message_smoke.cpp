// A framework program for the message-box tests under X: it shows a
// Yes/No/Cancel question and reports "ready left top right bottom presenter"
// (the message text's rectangle on the screen) once the box shows, then
// "answer <n>" with the question's answer (1 Yes, 0 No, -1 Cancel or
// closed). A timer closes the box after the milliseconds given as its
// argument, so the program never hangs.
#include <cstdio>
#include <cstdlib>

#include "controls/messages/tw_message_window.h"
#include "window/tw_framework.h"

namespace {

int g_hold_ms = 10000;

class SmokeQuestion : public MessageWindow {
 public:
  void timer(uint32_t id) override {
    if (id == 1) {
      end(-3);
      return;
    }
    MessageWindow::timer(id);
  }
};

int message_smoke_main() {
  if (!framework_startup(0)) return 2;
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
  int32_t result = box.run_modal();
  int answer = result == 0 ? 1 : result == 1 ? 0 : -1;
  if (result == -3) answer = -3;  // nobody answered in time
  std::printf("answer %d\n", answer);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(message_smoke_main, SW_SHOWNORMAL);
  return code;
}
