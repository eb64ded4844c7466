// A framework program for the tree page and drawer test under X: a window
// with a tree page control (three branches, each with a page of
// controls, and a second tree with a page), a drawer of nine folders in
// rows (each page holding a control, sliding) and a bar drawer of ten bars
// with a header icon. Once drawn it reports "ready l t w h" (the client
// area on the screen), "branch x y" (the middle of the "Upload" branch)
// "tab x y" (the middle of a tab in a row away from the page) and "bars
// x1 y x2 i" (the middle of the current bar, and the left edge of bar i to
// drag it onto), on the screen. A page shown prints "page <title>", a
// folder made current "folder <index>", a bar moved "bar moved to <index>". Escape or the time given as its argument
// (milliseconds) close it, after "done <exit code>".
#include <cstdio>
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/smoke/smoke_window.h"
#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "tools/drawers/tw_drawer.h"
#include "tools/treepage/tw_tree_page.h"
#include "window/tw_keys.h"

namespace {

constexpr uint32_t kTreePageCloseTimer = 1;

void smoke_say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Reports each page it shows.
class SmokeTreePage : public TreePageControl {
 protected:
  void notice_tree_focus(TreeControl* source, TreeControlBranch* old_branch, int32_t reason) override {
    TreePageControl::notice_tree_focus(source, old_branch, reason);
    const TreePage* page = shown_branch() ? page_get(shown_branch()) : nullptr;
    String title;
    if (page) wide_string_to_multibyte(page->title, &title, 65001, "?", 0);
    if (page) smoke_say("page " + std::string(title.c_str(), static_cast<size_t>(title.length)));
  }
};

class TreePageSmokeWindow : public Window {
 public:
  static constexpr const char* kTitle = "Pravix tree page test";
  SmokeTreePage pages;
  CheckboxControl minify, keep, passive, mirror, folder_note[9];
  Editbox host, port;
  DrawerControl drawer;
  BarDrawer bars;
  bool reported = false;

  TreePageSmokeWindow() {
    minify.text_set("Minify the pages");
    keep.text_set("Keep the old files");
    passive.text_set("Passive mode");
    host.text_set("ftp.example.org");
    port.text_set("21");
  }

  void after_create_complete() override {
    Window::after_create_complete();
    client_size_set(Size(760, 460));
    pages.window_set(this);
    TreeControlBranch* general = pages.branch_add(nullptr, "General", "General settings", BranchAddFlag::None, nullptr);
    TreeControlBranch* upload = pages.branch_add(nullptr, "Upload", "Upload settings", BranchAddFlag::None, nullptr);
    TreeControlBranch* server = pages.branch_add(upload, "Server", "The server", BranchAddFlag::None, nullptr);
    pages.page_control_add(general, &minify, LayoutFlag::NewRow);
    pages.page_control_add(upload, &keep, LayoutFlag::NewRow);
    pages.page_control_add(upload, &passive, LayoutFlag::NewRow);
    pages.page_control_add(server, &host, LayoutFlag::NewRow);
    pages.page_control_add(server, &port, LayoutFlag::NewRow);
    // A second tree under the first, with a page of its own.
    auto* remote_tree = new TreeControl;
    pages.second_tree_set(remote_tree, true);
    String remote_name;
    remote_name.assign_wide(u"Mirrors");
    pages.page_control_add(remote_tree->branch_create(remote_name, nullptr, BranchAddFlag::None, nullptr), &mirror,
                           LayoutFlag::NewRow);
    mirror.text_set("Mirror the site");
    pages.display_set(true);
    pages.rect_set(Rect(10, 10, 749, 230));
    pages.path_select(u"General", TreePathFlag::None, kTreeReasonClick);

    for (const char16_t* name : {u"General", u"Upload", u"Servers", u"Filters", u"Schedule", u"Reports", u"Advanced",
                                 u"Logging", u"Proxy"}) {
      const int index = drawer.folder_add_wide(name, u"", nullptr);
      // Every page holds a control, so that a change of folder slides.
      folder_note[index].text_set_wide(name);
      drawer.page_control_add(index, &folder_note[index], LayoutFlag::NewRow);
    }
    drawer.slide_mode = SlideMode::Always;
    drawer.window_set(this);
    drawer.display_set(true);
    drawer.rect_set(Rect(10, 240, 369, 449));
    drawer.select(1, DrawerSelectFlag::None);

    for (const char16_t* name : {u"Latin", u"Greek", u"Cyrillic", u"Hebrew", u"Arabic", u"Thai", u"Hangul", u"Kana",
                                 u"Symbols", u"Arrows"}) {
      bars.folder_add_wide(name, u"", nullptr);
    }
    bars.icon_add(11001, 41, "Help on the character sets.");
    bars.folder_at(4)->flags = DrawerFolderFlag::Dimmed;
    bars.drawer_flags.add(DrawerFlag::Draggable);
    bars.window_set(this);
    bars.display_set(true);
    bars.rect_set(Rect(380, 240, 749, 449));
    bars.select(6, DrawerSelectFlag::None);
    SetTimer(hwnd(), kTreePageCloseTimer, static_cast<UINT>(g_smoke_hold_ms), nullptr);
  }

  void paint(Canvas* canvas, const Rect& rect) override {
    Window::paint(canvas, rect);
    if (reported || !pages.tree.layout_ensure()) return;
    TreeControlBranch* upload = pages.tree.child_find_narrow("Upload", nullptr);
    const Rect line = pages.tree.branch_line_rect_get(upload);
    if (line.is_empty() || drawer.rows_get() < 2) return;
    reported = true;
    Point origin(0, 0);
    point_client_to_screen(origin);
    smoke_say("ready " + std::to_string(origin.x) + " " + std::to_string(origin.y) + " 760 460");
    Point branch(std::min(line.right, pages.tree.rect_get().right) - 8, (line.top + line.bottom) / 2);
    point_client_to_screen(branch);
    smoke_say("branch " + std::to_string(branch.x) + " " + std::to_string(branch.y));
    // A tab in the row farthest from the page.
    const DrawerFolder* far = nullptr;
    for (int i = 0; i < drawer.folder_count(); ++i) {
      const DrawerFolder* f = drawer.folder_at(i);
      if (!far || f->tab_rect.top < far->tab_rect.top) far = f;
    }
    Point tab((far->tab_rect.left + far->tab_rect.right) / 2, (far->tab_rect.top + far->tab_rect.bottom) / 2);
    point_client_to_screen(tab);
    smoke_say("tab " + std::to_string(tab.x) + " " + std::to_string(tab.y));
    // The current bar and the first bar left of it in full view.
    const Rect& current = bars.folder_at(bars.current())->tab_rect;
    int onto = -1;
    for (int i = bars.current() - 1; i >= 0 && onto < 0; --i) {
      if (bars.folder_at(i)->tab_rect.left > bars.left_area().right) onto = i;
    }
    if (onto < 0) return;
    Point from((current.left + current.right) / 2, (current.top + current.bottom) / 2);
    Point to(bars.folder_at(onto)->tab_rect.left + 3, from.y);
    point_client_to_screen(from);
    point_client_to_screen(to);
    smoke_say("bars " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
              std::to_string(onto));
  }

  bool item_event_notice(Control* control, int32_t event, void* item, int32_t detail) override {
    if (control == &drawer && event == kDrawerEventFolderChanged) smoke_say("folder " + std::to_string(drawer.current()));
    if (control == &bars && event == kDrawerEventFolderMoved) smoke_say("bar moved to " + std::to_string(bars.current()));
    return Window::item_event_notice(control, event, item, detail);
  }

  bool window_key(const KeyEvent& event) override {
    if (event.key != kKeyEsc) return false;
    close(CloseFlag::None);
    return true;
  }

  void timer(uint32_t id) override {
    if (id == kTreePageCloseTimer) {
      close(CloseFlag::None);
      return;
    }
    Window::timer(id);
  }

  ~TreePageSmokeWindow() override {
    for (Control* c : {static_cast<Control*>(&minify), static_cast<Control*>(&keep), static_cast<Control*>(&passive),
                       static_cast<Control*>(&host), static_cast<Control*>(&port)}) {
      c->window_detach();
    }
  }
};

}  // namespace

int main(int argc, char** argv) { return smoke_window_program<TreePageSmokeWindow>(argc, argv); }
