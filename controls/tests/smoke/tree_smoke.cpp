// A framework program for the tree test under X: a window with a tree of
// three levels (Docs with Notes and its child Old, and Plans; Mail with
// Inbox; Zip), every branch furled but Notes, the tree holding the focus
// and taking branches to and from the clipboard (Ctrl+C, Ctrl+X, Ctrl+V).
// Once painted it reports "ready x y width height presenter" and "furler x
// y" (the middle of Docs' furl box on the screen). Every focus change
// prints "focus <path>", every paste "pasted <path of the pasted branch>";
// Escape (which the tree leaves to the window) or the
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

namespace {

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

class TreeSmokeWindow : public SmokeClosingWindow {
 public:
  static constexpr const char* kTitle = "Pravix tree test";
  TreeControl tree;

  TreeSmokeWindow() : SmokeClosingWindow(SmokeCloseKey::Escape) {
    tree.name_set("Folders");
    tree.collapsable_set(true);
    tree.tree_options.add(TreeOption::Clipboard);
    for (const char* path : {"Docs\\Notes\\Old", "Docs\\Plans", "Mail\\Inbox", "Zip"}) {
      tree.branch_create(tree_smoke_wide(path), nullptr, BranchAddFlag::Path | BranchAddFlag::FromRoot, nullptr);
    }
    tree.all_furl_set(true);
    tree.furl_command(tree.path_find(u"Docs\\Notes", TreePathFlag::None), FurlCommand::Toggle);
  }

  void after_create_complete() override {
    SmokeClosingWindow::after_create_complete();
    tree.window_set(this);
    tree.rect_set(Rect(20, 20, 280, 220));
    tree.display_set(true);
    // Not from inside a paint: what the focus change asks to be painted
    // would be lost with the paint's region.
    tree.focus_request();
  }

  void report() override {
    smoke_middle_print("furler", tree, tree.furl_box_rect_get(tree.path_find(u"Docs", TreePathFlag::None)));
  }

  void tree_focus_changed(TreeControl* changed, TreeControlBranch*, int32_t) override {
    std::printf("focus %s\n", tree_smoke_ascii(changed->branch_path_get(0)).c_str());
    std::fflush(stdout);
  }

  void tree_pasted(TreeControl*, TreeControlBranch*, const String& path, FlagWord<TreePasteFlag>) override {
    std::printf("pasted %s\n", tree_smoke_ascii(path).c_str());
    std::fflush(stdout);
  }

  void finish_print() override {
    std::string lines;
    for (TreeControlBranch* b = tree.first_line(); b; b = b->next_line) {
      if (!lines.empty()) lines += ",";
      lines += std::string(static_cast<size_t>(2 * b->depth), ' ') + tree_smoke_ascii(b->name);
    }
    std::printf("lines %s\n", lines.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TreeSmokeWindow>(argc, argv); }
