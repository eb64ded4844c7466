// A framework program for the tree test under X: a window with a tree of
// three levels (Docs with Notes and its child Old, and Plans; Mail with
// Inbox; Zip), every branch furled but Notes, the tree holding the focus.
// Once painted it reports "ready x y width height presenter" and "furler x
// y" (the middle of Docs' furl box on the screen). Every focus change
// prints "focus <path>"; Escape (which the tree leaves to the window) or the
// time given as its argument, in milliseconds, close it, after "lines
// <the displayed lines, indented by two blanks a level>" and "done <exit
// code>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/tests/smoke/smoke_window.h"
#include "controls/tree/tw_tree.h"
#include "controls/window/tw_window.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"

namespace {

constexpr uint32_t kTreeCloseTimer = 1;

std::string tree_smoke_ascii(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out += static_cast<char>(wide.w_str()[i]);
  return out;
}

String tree_smoke_wide(const char* ascii) {
  String out;
  for (const char* p = ascii; *p; ++p) out.append_wchar(static_cast<char16_t>(*p));
  return out;
}

class TreeSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix tree test";
  TreeControl tree;
  bool reported = false;

  TreeSmokeWindow() {
    background().set_solid_color(Color::from_word(0x00336699));
    tree.name_set("Folders");
    tree.collapsable_set(true);
    for (const char* path : {"Docs\\Notes\\Old", "Docs\\Plans", "Mail\\Inbox", "Zip"}) {
      tree.branch_create(tree_smoke_wide(path), nullptr, BranchAddFlag::Path | BranchAddFlag::FromRoot, nullptr);
    }
    tree.all_furl_set(true);
    tree.furl_command(tree.path_find(u"Docs\\Notes", TreePathFlag::None), FurlCommand::Toggle);
  }

  void after_create_complete() override {
    Window::after_create_complete();
    tree.window_set(this);
    tree.rect_set(Rect(20, 20, 280, 220));
    tree.display_set(true);
    // Not from inside a paint: what the focus change asks to be painted
    // would be lost with the paint's region.
    tree.focus_request();
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported) return;
    reported = true;
    smoke_ready_print(*this);
    const Rect box = tree.furl_box_rect_get(tree.path_find(u"Docs", TreePathFlag::None));
    const Rect on_screen = tree.rect_screen_get();
    const Rect& own = tree.rect_get();
    std::printf("furler %d %d\n", on_screen.left + (box.left + box.right) / 2 - own.left,
                on_screen.top + (box.top + box.bottom) / 2 - own.top);
    std::fflush(stdout);
    SetTimer(hwnd(), kTreeCloseTimer, static_cast<UINT>(g_smoke_hold_ms), nullptr);
  }

  void tree_focus_changed(TreeControl* changed, TreeControlBranch*, int32_t) override {
    std::printf("focus %s\n", tree_smoke_ascii(changed->branch_path_get(0)).c_str());
    std::fflush(stdout);
  }

  bool window_key(const KeyEvent& event) override {
    if (event.key != kKeyEsc) return false;
    finish();
    return true;
  }

  void timer(uint32_t id) override {
    if (id == kTreeCloseTimer) {
      finish();
      return;
    }
    Window::timer(id);
  }

  void finish() {
    std::string lines;
    for (TreeControlBranch* b = tree.first_line(); b; b = b->next_line) {
      if (!lines.empty()) lines += ",";
      lines += std::string(static_cast<size_t>(2 * b->depth), ' ') + tree_smoke_ascii(b->name);
    }
    std::printf("lines %s\n", lines.c_str());
    std::fflush(stdout);
    close(CloseFlag::None);
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TreeSmokeWindow>(argc, argv); }
