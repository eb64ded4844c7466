// A framework program for the menu tests under X: a window of controls
// with a menu bar (File: Open, Save, Exit; Edit: Copy) and an "Input
// Folder" editbox. Once painted it reports where things are on the screen:
// "ready x y width height presenter", then "file x y" (the middle of the
// File title) and "box x y" (the middle of the editbox). It prints "menu
// left top right bottom x y" when a popup menu is shown (its frame on the
// screen and a point of its background), "menu_closed" when one closed, and "command <id>" for each menu
// command it runs. The key q closes it ("done <exit code>"); so does the
// time given as its argument, in milliseconds.
#include <cstdio>
#include <cstdlib>

#include "controls/editbox/tw_editbox.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "window/tests/window_test_access.h"
#include "window/tw_framework.h"

namespace {

constexpr uint32_t kCloseTimer = 1;

void say(const char* format, int a = 0, int b = 0, int c = 0, int d = 0) {
  std::printf(format, a, b, c, d);
  std::printf("\n");
  std::fflush(stdout);
}

class MenuSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix menu test";
  Editbox input_folder;
  bool reported = false;

  MenuSmokeWindow() {
    menu_client_set(&client_);
    background().set_solid_color(Color::from_word(kSmokeBackground));
    auto* bar = new MenuBar();
    Menu* file = bar->menu_add("&File");
    file->option_add("&Open", 17101);
    file->option_add("&Save", 17102);
    file->separator_add();
    file->option_add("E&xit", 17103);
    bar->menu_add("&Edit")->option_add("&Copy", 17201);
    menu_bar_set(bar);
    input_folder.name_set("Input Folder");
    input_folder.text = "/home/ann/site";
    input_folder.options_set(ControlOption::OffersLoadDefault, true);
  }

  void after_create_complete() override {
    Window::after_create_complete();
    input_folder.window_set(this);
    input_folder.rect_set(Rect(20, 30, 260, 55));
    input_folder.display_set(true);
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    Rect client;
    client_rect_get(&client);
    Point origin = client_origin_screen_get();
    std::printf("ready %d %d %d %d %s\n", origin.x, origin.y, client.width(), client.height(),
                is_x11() ? "x11" : "headless");
    WindowTestAccess::nc_paint(this);  // the menu bar's titles are laid out as they are painted
    Menu* file = WindowTestAccess::menu_bar_menu_get(this, 0);
    Rect title = file ? file->rectangle : Rect();
    WindowTestAccess::rect_window_to_screen(this, title);
    say("file %d %d", (title.left + title.right) / 2, (title.top + title.bottom) / 2);
    Rect box = input_folder.rect_screen_get();
    say("box %d %d", (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    SetTimer(hwnd(), kCloseTimer, static_cast<UINT>(g_smoke_hold_ms), nullptr);
  }

  static bool is_x11() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
  }

  void command(int id) override {
    if (id >= 17000 && id < 18000) {
      say("command %d", id);
      return;
    }
    Window::command(id);
  }

  bool key(int32_t key, int32_t flags) override {
    if (key == 'q') close(CloseFlag::None);
    return true;
  }

  void timer(uint32_t id) override {
    if (id == kCloseTimer) {
      close(CloseFlag::None);
      return;
    }
    Window::timer(id);
  }

 private:
  // Reports the popups: where each opens, and that it closed.
  class Client : public WindowMenuClient {
   public:
    explicit Client(MenuSmokeWindow* window) : WindowMenuClient(window) {}

    void menu_popup_opened(MenuWindow* window, Menu* menu) override {
      WindowMenuClient::menu_popup_opened(window, menu);
      // The frame it slides into, and a point of its background: in the
      // margin above its bottom border, in the middle (its rows are not laid
      // out yet when it opens).
      const Rect& f = window->frame;
      std::printf("menu %d %d %d %d %d %d\n", f.left, f.top, f.right, f.bottom, (f.left + f.right) / 2, f.bottom - 5);
      std::fflush(stdout);
    }

    bool menu_choice(Menu* menu, MenuOption* option, FlagWord<PopupFlag> flags, Control* control) override {
      say("menu_closed");
      return WindowMenuClient::menu_choice(menu, option, flags, control);
    }
  };
  Client client_{this};
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<MenuSmokeWindow>(argc, argv); }
