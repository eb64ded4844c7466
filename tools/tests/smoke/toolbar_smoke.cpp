// A framework program for the toolbar test under X: a window whose toolbar
// holds a toggle button (command 201), a button that repeats while held
// (command 202, every 100 ms after 400 ms) and a plain button (203). Once
// the toolbar has drawn its items it reports "toggle x y" and "repeat x y"
// (the middles of the two on the screen); each command that reaches the
// window prints "command <id>", a toggle also "checked <0|1>". Escape or
// the time given as its argument (milliseconds) close it, after "done
// <exit code>". A drawer of seven folders sits below the toolbar.
#include <cstdio>

#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "tools/drawers/tw_drawer.h"
#include "tools/toolbar/tw_toolbar.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

constexpr uint32_t kToolbarCloseTimer = 1;

void toolbar_say(const char* format, int a = 0, int b = 0) {
  std::printf(format, a, b);
  std::printf("\n");
  std::fflush(stdout);
}

// Reports where its items are once it has drawn them.
class SmokeToolbar : public Toolbar {
 public:
  bool reported = false;

  void paint(Canvas* canvas, const Rect& rect) override {
    Toolbar::paint(canvas, rect);
    ToolbarCore& c = core();
    if (reported || c.paint_state_get() != 2 || !c.item_at(0)->has_place()) return;
    reported = true;
    const char* names[2] = {"toggle %d %d", "repeat %d %d"};
    for (int i = 0; i < 2; ++i) {
      const Rect& r = c.item_at(i)->rect;
      Point middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      point_client_to_screen(middle);
      toolbar_say(names[i], middle.x, middle.y);
    }
  }
};

class ToolbarSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix toolbar test";
  SmokeToolbar toolbar;
  DrawerControl drawer;  // below the toolbar, for the eye

  ToolbarSmokeWindow() {
    background().set_solid_color(Color::from_word(kSmokeBackground));
    ToolbarCore& c = toolbar.core();
    c.glyph_button_add(41, 201, kToolGroupToggle, "Show the page numbers.", "Numbers", ToolItemFlag::None);
    ToolItem* repeat = c.glyph_button_add(73, 202, kToolGroupPlain, "Show the previous page.", "Previous",
                                          ToolItemFlag::None, nullptr, "Page Up");
    repeat->repeat_interval = 100;
    c.separator_after_last();
    c.glyph_button_add(69, 203, kToolGroupPlain, "Show the next page.", "Next", ToolItemFlag::None);
  }

  void after_create_complete() override {
    Window::after_create_complete();
    client_size_set(Size(420, 160));
    toolbar.create(this, 0);
    toolbar.show();
    toolbar.fit_to_owner(client_width_get());
    for (const char16_t* name : {u"General", u"Upload", u"Servers", u"Filters", u"Schedule", u"Reports", u"Advanced"}) {
      drawer.folder_add_wide(name, u"", nullptr);
    }
    drawer.window_set(this);
    drawer.rect_set(Rect(10, toolbar.core().toolbar_height() + 10, 300, 150));
    drawer.display_set(true);
    drawer.select(2, DrawerSelectFlag::None);
    SetTimer(hwnd(), kToolbarCloseTimer, static_cast<UINT>(g_smoke_hold_ms), nullptr);
  }

  void command(int id) override {
    if (id == kCommandClientSizeHook) {
      toolbar.fit_to_owner(client_width_get());
      return;
    }
    if (id >= 201 && id <= 203) {
      toolbar_say("command %d", id);
      if (id == 201) toolbar_say("checked %d", toolbar.core().item_at(0)->is_checked() ? 1 : 0);
      return;
    }
    Window::command(id);
  }

  bool window_key(const KeyEvent& event) override {
    if (event.key != kKeyEsc) return false;
    close(CloseFlag::None);
    return true;
  }

  void timer(uint32_t id) override {
    if (id == kToolbarCloseTimer) {
      close(CloseFlag::None);
      return;
    }
    Window::timer(id);
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<ToolbarSmokeWindow>(argc, argv); }
