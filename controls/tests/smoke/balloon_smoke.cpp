// A framework program for the balloon test under X: a window with a "Dulm"
// button that describes itself and a narrow list whose first entry it cuts
// off. Once painted it reports "ready ... x11", "button x y" (the button's
// middle on the screen) and "entry x y" (a point on the list's first
// entry). While the window runs it watches for the balloon; when it shows
// it reports "balloon <active> <focused> x y width height <class>": whether
// the window with the button is still the active one and holds the focus
// (1 or 0), the balloon's rectangle on the screen and its window class;
// then "balloon text <text>" (UTF-8). The time given as its argument, in
// milliseconds, closes it.
#include <cstdio>
#include <cstdlib>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/button/tw_button.h"
#include "controls/list/tw_listbox.h"
#include "core/tw_codepage_convert.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "window/tw_framework.h"

namespace {

constexpr uint32_t kBalloonSmokeClose = 1;
constexpr uint32_t kBalloonSmokeWatch = 2;

class BalloonSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix balloon test";
  ButtonControl dulm;
  Listbox pages;
  bool reported = false;
  bool balloon_reported = false;

  BalloonSmokeWindow() {
    background().set_solid_color(Color::from_word(kSmokeBackground));
    dulm.name_set("Dulm");
    dulm.text_set("Dulm");
    dulm.balloon_help_set(nullptr, "Dulms every page of the site.", nullptr);
    pages.name_set("Pages");
    pages.entries_add_args({"about/the-history-of-the-company-and-its-founders.html", "index.html"},
                           ListAddFlag::None);
  }

  void after_create_complete() override {
    Window::after_create_complete();
    dulm.window_set(this);
    dulm.rect_set(Rect(20, 20, 140, 50));
    dulm.display_set(true);
    pages.window_set(this);
    pages.rect_set(Rect(20, 70, 140, 150));
    pages.display_set(true);
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    const char* display = std::getenv("DISPLAY");
    std::printf("ready %s\n", display && *display ? "x11" : "headless");
    Rect r = dulm.rect_screen_get();
    std::printf("button %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The first entry's row on the screen: the list's offset from its
    // canvas rectangle to the screen.
    Rect entry = pages.entry_rect(0);
    const Rect screen = pages.rect_screen_get();
    entry.offset(screen.left - pages.rect_get().left, screen.top - pages.rect_get().top);
    std::printf("entry %d %d\n", entry.left + 10, (entry.top + entry.bottom) / 2);
    std::fflush(stdout);
    // Balloons show for the active window.
    activate_window();
    SetTimer(hwnd(), kBalloonSmokeClose, static_cast<UINT>(g_smoke_hold_ms), nullptr);
    SetTimer(hwnd(), kBalloonSmokeWatch, 50, nullptr);
  }

  void timer(uint32_t id) override {
    if (id == kBalloonSmokeClose) {
      close(CloseFlag::None);
      return;
    }
    if (id == kBalloonSmokeWatch) {
      BalloonWindow* b = balloon_window_get();
      if (!balloon_reported && balloon_is_shown() && b && b->hwnd()) {
        balloon_reported = true;
        char cls[64] = {};
        GetClassNameA(b->hwnd(), cls, sizeof cls);
        Rect r;
        b->screen_rect_get(&r);
        std::printf("balloon %d %d %d %d %d %d %s\n", GetActiveWindow() == hwnd() ? 1 : 0, GetFocus() == hwnd() ? 1 : 0,
                    r.left, r.top, r.width(), r.height(), cls);
        String wide;
        b->text_control.text_get_wide(wide);
        String utf8;
        wide_string_to_multibyte(wide, &utf8, 65001, nullptr, 0);
        std::printf("balloon text %s\n", utf8.c_str());
        std::fflush(stdout);
        // The test looks at the balloon on the screen meanwhile; then the
        // window closes, long before the hold time (a limit for a loaded
        // machine) is up.
        SetTimer(hwnd(), kBalloonSmokeClose, 10000, nullptr);
      }
      return;
    }
    Window::timer(id);
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<BalloonSmokeWindow>(argc, argv); }
