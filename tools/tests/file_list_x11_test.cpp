// The file list box's waits under Xvfb: "Preview list" shows its progress
// window "Examining files..." while the list is built, the user clicks its
// Abort on the screen (xdotool) and the walk stops with no report; "Copy
// files" shows its busy window "Building file list..." once the walk has
// taken a second. Both are photographed (file_list_examining_under_x.png,
// file_list_building_under_x.png in the build tree).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "tools/copy/tw_copy_files_dialog.h"
#include "tools/paths/tw_file_list_editbox.h"
#include "tools/tests/path_box_test_support.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_window_commands.h"

namespace {

bool flx_text_drawn(XObserver& desktop, const Rect& r) {
  return desktop.text_drawn(r.left, r.top, r.width(), r.height());
}

bool flx_photograph(XObserver& desktop, WindowBase& window, const char* name) {
  RECT r;
  GetWindowRect(window.hwnd(), &r);
  return desktop.png_write(std::string(PRAVIX_TOOLS_BINARY_DIR) + "/" + name, r.left, r.top, r.right - r.left,
                           r.bottom - r.top);
}

// A list box that, as its walk starts, waits for the window the user sees
// meanwhile: the progress window's Abort drawn (photographed, then clicked
// by the user), or the busy window shown (photographed).
class WaitedListBox : public FileListEditbox {
 public:
  std::string display;
  bool photographed = false;
  bool abort_clicked = false;
  bool reported = false;
  size_t listed = 0;

 protected:
  void list_flags_adjust(uint32_t& flags) override {
    FileListEditbox::list_flags_adjust(flags);
    XObserver desktop(display);
    if (ProgressWindow* p = progress_global()) {
      if (!x11_wait_until([&] { return flx_text_drawn(desktop, p->abort_button.rect_screen_get()); }, kX11WaitMs,
                          [] { x11_messages_pump(); }))
        return;
      photographed = flx_photograph(desktop, *p, "file_list_examining_under_x.png");
      const Rect b = p->abort_button.rect_screen_get();
      const std::string click = "DISPLAY=" + display + " timeout 60 xdotool mousemove " +
                                std::to_string((b.left + b.right) / 2) + " " + std::to_string((b.top + b.bottom) / 2) +
                                " click 1";
      if (std::system(click.c_str()) != 0) return;
      abort_clicked = x11_wait_until([&] { return p->cancelled(); }, kX11WaitMs, [] { x11_messages_pump(); });
      return;
    }
    if (BusyWindow* busy = busy_global()) {
      // Shown once the walk has taken a second.
      if (!x11_wait_until([&] { return IsWindowVisible(busy->hwnd()) && flx_text_drawn(desktop, busy->text.rect_screen_get()); },
                          kX11WaitMs, [] { x11_messages_pump(); }))
        return;
      photographed = flx_photograph(desktop, *busy, "file_list_building_under_x.png");
    }
  }
  void files_listed(std::vector<String>& list, int32_t) override { listed = list.size(); }
  void report_adjust(String&) override { reported = true; }
};

class FileListWaitsUnderX : public X11WindowTest {
 protected:
  void SetUp() override {
    X11WindowTest::SetUp();
    if (!started_) return;
    tools_install();
    folder_ = root_ + "/site";
    std::filesystem::create_directories(folder_ + "/sub");
    for (const char* name : {"a.txt", "b.txt", "sub/c.txt"}) std::ofstream(folder_ + "/" + name) << name << "\n";
    owner_.title_set("Pravix");
    ASSERT_TRUE(owner_.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    owner_.client_size_set(Size(500, 200));
    box_.display = xvfb_.display;
    box_.base_folder_set_wide(pb_drive(folder_).c_str());
    box_.window_set(&owner_);
    box_.rect_set(Rect(10, 10, 480, 180));
    box_.display_set(true);
    box_.text_set("*.txt /s");
    x11_messages_pump();
  }
  void TearDown() override {
    if (started_) {
      copy_files_dialog_hook_set(nullptr);
      box_.window_set(nullptr);
      owner_.close(CloseFlag::None);
      tools_uninstall();
    }
    X11WindowTest::TearDown();
  }
  std::string folder_;
  Window owner_;
  WaitedListBox box_;
};

TEST_F(FileListWaitsUnderX, AbortClickedInTheExaminingWindowStopsThePreview) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  EXPECT_TRUE(box_.command_run(kCommandListPreview, CommandRunFlag::None, 0));
  EXPECT_TRUE(box_.photographed);
  EXPECT_TRUE(box_.abort_clicked);
  EXPECT_EQ(box_.listed, 0u);
  EXPECT_FALSE(box_.reported);
  EXPECT_EQ(progress_global(), nullptr);
}

TEST_F(FileListWaitsUnderX, CopyFilesShowsItsBusyWindowWhileTheWalkTakesLong) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  CairoDisplayCacheLeakPass cairo_display_cache;
  static bool busy_at_dialog;
  busy_at_dialog = true;
  copy_files_dialog_hook_set([](CopyFilesDialog& d) {
    busy_at_dialog = busy_global() != nullptr;
    d.command_message(kCommandCancel, 0);
  });
  EXPECT_FALSE(box_.files_copy(nullptr));
  EXPECT_TRUE(box_.photographed);
  EXPECT_EQ(box_.listed, 3u);
  EXPECT_FALSE(busy_at_dialog);
  EXPECT_EQ(busy_global(), nullptr);
}

}  // namespace
