// Drags out of the program into another program's window on an X server
// (Xvfb, started here), driven by xdotool as a user would: editbox text (a
// drag of the secondary button) and
// a listbox's file names dragged onto a second X client that takes XDND
// drops (platform/tests/x11_test_dnd_target.h). The other program reads
// what the drag offers, and the action it took comes back to the control
// that started the drag: a move takes the text out of the editbox, a
// refusal leaves everything as it was. A screenshot of the drag over the
// other program is written beside the tests for a look. Skipped (with the
// reason) only when Xvfb or xdotool cannot run here.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/x11_drag_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/temp_tree.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/x11_test_dnd_target.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_drag_drop.h"

namespace {

class DragOutX11Test : public X11WindowTest {
 protected:
  void display_clients_stop() override { target_.reset(); }

  // Waits for our window (by its title) on the screen, then starts the
  // other program's window to the right of it.
  bool target_start(WindowBase& w, const char* title, bool framed) {
    XObserver x(xvfb_.display);
    XObserver::Id xid = x.find(title, x11_messages_pump);
    if (!xid || !x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump)) return false;
    RECT r{};
    GetWindowRect(w.hwnd(), &r);
    target_ = std::make_unique<XTestDropTarget>(xvfb_.display, r.right + 60, 40, 260, 200, framed);
    if (!target_->start()) return false;
    return x11_wait_until([&] { return target_->viewable(); }, kX11WaitMs, x11_messages_pump);
  }

  // Presses the button (xdotool's number) at the point, waits for the armed drag,
  // goes out to the other program's window in steps, waits for its answer
  // there, takes a screenshot (when named) and lets go; returns once the
  // drag loop has ended.
  void drag_out(WindowBase& w, int button, Point press, Point over, const std::string& shot) {
    const int answers = target_->positions();
    std::vector<Point> steps;
    for (int step = 1; step <= 4; ++step)
      steps.emplace_back(press.x + (over.x - press.x) * step / 4, press.y + (over.y - press.y) * step / 4);
    ASSERT_TRUE(x11_xdotool_drag(xvfb_.display, w, button, press, steps, 60, [&] {
      // The other program has heard where the pointer is.
      for (int i = 0; i < 3000 && target_->positions() <= answers; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (!shot.empty()) {
        XObserver x(xvfb_.display);
        x.png_write(std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + shot, 0, 0, 800, 300);
      }
    })) << "the press armed no drag";
  }

  std::unique_ptr<XTestDropTarget> target_;
};

std::string editbox_text(Editbox& e) {
  String text;
  e.text_get(text);
  return std::string(text.c_str(), text.length);
}

TEST_F(DragOutX11Test, EditboxTextGoesToAnotherProgramWhichDecidesCopyMoveOrNothing) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  // The text is dragged as a move where the target takes it so.
  Var move;
  move.set_int(2);
  setting_store(kSettingEditboxTextDragable, move, 0);
  struct Case {
    XTestDropTarget::Answer answer;
    bool framed;  // the target's window inside a frame, as a window manager puts it
    const char* source_after;
    bool dropped;
    const char* shot;
  } cases[] = {
      {XTestDropTarget::Answer::kCopy, false, "drag this word", true, "editbox_drag_out_x11.png"},
      {XTestDropTarget::Answer::kMove, true, "drag this ", true, ""},
      {XTestDropTarget::Answer::kRefuse, false, "drag this word", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source_after);
    PaintLogWindow w;
    w.title_set("Pravix drag out");
    ASSERT_TRUE(w.create(kControlsTestStyle));
    w.client_size_set(Size(420, 80));
    Editbox source;
    source.window_set(&w);
    source.display_set(true);
    source.rect_set(Rect(10, 15, 410, 40));
    source.text_set("drag this word");
    source.focus_request();
    source.selection_set(10, 14);
    w.invalidate();
    x11_messages_pump();
    ASSERT_TRUE(target_start(w, "Pravix drag out", c.framed));
    target_->answer_set(c.answer);

    Point press(source.text_origin().x + source.text_box.index_x_get(12, 0) + 1,
                source.text_origin().y + source.text_box.line_height_get() / 2);
    w.point_to_screen(press);
    RECT r{};
    GetWindowRect(w.hwnd(), &r);
    drag_out(w, 3, press, Point(r.right + 60 + 130, 140), c.shot);

    EXPECT_EQ(editbox_text(source), c.source_after);
    EXPECT_GE(target_->entered(), 1);
    const std::vector<XTestDropTarget::Drop> drops = target_->drops();
    if (c.dropped) {
      ASSERT_EQ(drops.size(), 1u);
      EXPECT_EQ(drops[0].type, "UTF8_STRING");
      EXPECT_EQ(drops[0].data, "word");
      // A drag of the secondary button asks the other program to offer the
      // choices of our drop menu.
      EXPECT_EQ(drops[0].asked, "XdndActionAsk");
      EXPECT_EQ(drops[0].actions, (std::vector<std::string>{"XdndActionCopy", "XdndActionMove"}));
      EXPECT_EQ(drops[0].descriptions, (std::vector<std::string>{"Copy here", "Move here"}));
      const std::vector<std::string> offered{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};
      EXPECT_EQ(drops[0].types, offered);
    } else {
      EXPECT_TRUE(drops.empty());
      // The other program reads the news in its own time.
      x11_wait_until([&] { return target_->left() >= 1; }, kX11WaitMs, x11_messages_pump);
      EXPECT_GE(target_->left(), 1) << "the refusing target was not told the drag left";
    }
    source.window_set(nullptr);
    target_.reset();
  }
}

// A listbox of file names whose drags offer copy and link: the other
// program reads them as a text/uri-list, and when it makes links (a file
// manager's shortcuts), the link comes back as the drag's effect.
class FileListbox : public Listbox {
 public:
  DWORD performed = DROPEFFECT_NONE;
  int finished = 0;
 protected:
  void drag_finished(const DragData& data) override {
    performed = data.performed;
    ++finished;
    Listbox::drag_finished(data);
  }
};

TEST_F(DragOutX11Test, FileNamesGoAsAUriListAndALinkComesBackToTheSource) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char made[] = "/tmp/pravix-drag-out-XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::filesystem::path folder = made;
  const std::string names[] = {"plain.txt", "a name with blanks #1.txt", "ünïcode.txt"};
  for (const std::string& n : names) std::ofstream(folder / n) << n;

  PaintLogWindow w;
  w.title_set("Pravix drag out files");
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.client_size_set(Size(420, 120));
  FileListbox list;
  list.window_set(&w);
  list.display_set(true);
  list.rect_set(Rect(10, 10, 410, 110));
  list.text_mode = ListTextMode::Wide;
  list.list_flags.add(ListFlag::MultipleSelection);
  list.drag_mode = kDragFormatFiles;
  list.drag_effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  for (const std::string& n : names) {
    const std::u16string windows = linux_path_to_windows((folder / n).string());
    list.entry_add_wide(windows.c_str(), 0, nullptr, ListAddFlag::None);
  }
  for (int i = 0; i < 3; ++i) list.entry_select(i, true, ListSelectFlag::None);
  w.invalidate();
  x11_messages_pump();
  ASSERT_TRUE(target_start(w, "Pravix drag out files", false));
  target_->answer_set(XTestDropTarget::Answer::kLink);

  const Rect row = list.entry_rect(1);
  Point press((row.left + row.right) / 2, (row.top + row.bottom) / 2);
  w.point_to_screen(press);
  RECT r{};
  GetWindowRect(w.hwnd(), &r);
  drag_out(w, 1, press, Point(r.right + 60 + 130, 140), "");

  const std::vector<XTestDropTarget::Drop> drops = target_->drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].types, std::vector<std::string>{"text/uri-list"});
  EXPECT_EQ(drops[0].type, "text/uri-list");
  EXPECT_EQ(drops[0].asked, "XdndActionCopy");
  EXPECT_EQ(drops[0].actions, (std::vector<std::string>{"XdndActionCopy", "XdndActionLink"}));
  EXPECT_EQ(drops[0].descriptions, (std::vector<std::string>{"Copy here", "Create shortcut"}));
  const std::string base = "file://" + folder.string() + "/";
  EXPECT_EQ(drops[0].data, base + "plain.txt\r\n" + base + "a%20name%20with%20blanks%20%231.txt\r\n" + base +
                               "%C3%BCn%C3%AFcode.txt\r\n");
  EXPECT_EQ(list.finished, 1);
  EXPECT_EQ(list.performed, DROPEFFECT_LINK);
  EXPECT_EQ(list.entries.size(), 3u) << "a link takes nothing from the source";
  list.window_set(nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
