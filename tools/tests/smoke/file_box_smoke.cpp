// A framework program for the file path box under X: a window with one
// file box (several files, relative to the base folder given in
// PRAVIX_FILE_SMOKE_FOLDER, a Linux path) that holds the focus, and a file
// list box under it, with the tools installed (so that a desktop without a
// file chooser asks through the typed-path prompt). Once painted it reports
// "ready x y width height presenter", then "file x y" (the middle of the
// file box on the screen) once the box has the focus. When a browse
// changed the box it reports "chosen <text>" and closes a second later;
// Escape or the time given as its argument, in milliseconds, close it after
// "text <text>". "done <exit code>" comes last.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "system/tw_person_paths.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/paths/tw_file_list_editbox.h"
#include "tools/tw_tools.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"

namespace {

constexpr uint32_t kFileSmokeCloseTimer = 1;
constexpr uint32_t kFileSmokeFocusTimer = 2;
constexpr uint32_t kFileSmokeChosenTimer = 3;
constexpr int32_t kFileSmokeChosen = 11600;

int g_hold_ms = 10000;

class FileSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix file box test";
  FileBrowseEditbox file;
  FileListEditbox list;
  bool reported = false;

  FileSmokeWindow() {
    background().set_solid_color(Color::from_word(0x00336699));
    const char* folder = std::getenv("PRAVIX_FILE_SMOKE_FOLDER");
    String wide;
    multibyte_to_wide(folder ? folder : "/", INT_MAX, &wide, 65001);
    String base = path_from_person(wide);
    file.base_folder_set_wide(base.w_str());
    file.options = FileBoxOption::SeveralFiles;
    file.make_relative = true;
    file.command_after_browse = kFileSmokeChosen;
    list.base_folder_set_wide(base.w_str());
    list.browse_caption_set();
  }

  void after_create_complete() override {
    Window::after_create_complete();
    file.window_set(this);
    file.rect_set(Rect(20, 20, 420, 48));
    file.display_set(true);
    list.window_set(this);
    list.rect_set(Rect(20, 70, 420, 170));
    list.display_set(true);
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    Rect client;
    client_rect_get(&client);
    Point origin = client_origin_screen_get();
    const char* display = std::getenv("DISPLAY");
    std::printf("ready %d %d %d %d %s\n", origin.x, origin.y, client.width(), client.height(),
                display && *display ? "x11" : "headless");
    std::fflush(stdout);
    SetTimer(hwnd(), kFileSmokeFocusTimer, 10, nullptr);
    SetTimer(hwnd(), kFileSmokeCloseTimer, static_cast<UINT>(g_hold_ms), nullptr);
  }

  std::string shown() {
    String text;
    file.text_get_wide(text);
    String utf8;
    wide_string_to_multibyte(text, &utf8, 65001, "?", 0);
    return utf8.c_str();
  }

  void command(int id) override {
    if (id != kFileSmokeChosen) {
      Window::command(id);
      return;
    }
    std::printf("chosen %s\n", shown().c_str());
    std::fflush(stdout);
    SetTimer(hwnd(), kFileSmokeChosenTimer, 1000, nullptr);
  }

  bool window_key(const KeyEvent& event) override {
    if (event.key != kKeyEsc) return false;
    finish();
    return true;
  }

  void timer(uint32_t id) override {
    if (id == kFileSmokeFocusTimer) {
      KillTimer(hwnd(), kFileSmokeFocusTimer);
      file.focus_request();
      Rect r = file.rect_screen_get();
      std::printf("file %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      std::fflush(stdout);
      return;
    }
    if (id == kFileSmokeCloseTimer || id == kFileSmokeChosenTimer) {
      finish();
      return;
    }
    Window::timer(id);
  }

  void finish() {
    std::printf("text %s\n", shown().c_str());
    std::fflush(stdout);
    close(CloseFlag::None);
  }
};

int file_smoke_main() {
  if (!framework_startup(0)) return 2;
  tools_install();
  FileSmokeWindow window;
  window.window_identity().exit_code = 5;
  window.title_set(FileSmokeWindow::kTitle);
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.invalidate();
  int code = window.message_loop_run();
  tools_uninstall();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(file_smoke_main, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
