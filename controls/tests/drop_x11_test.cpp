// Files pasted into a real window's editbox on an X server (Xvfb, started
// here): another program (xclip) owns the clipboard with a text/uri-list,
// Ctrl+V in the editbox puts the files' names in, and a screenshot of the
// window is written beside the tests for a look. Skipped (with the reason)
// only when Xvfb or xclip cannot run here.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "system/tw_clipboard.h"
#include "window/tests/x11_window_test_support.h"

extern char** environ;

namespace {

class DropX11Test : public X11WindowTest {};

// Runs a program to its end (xclip's first process ends once its
// background copy owns the selection); its exit status, -1 when it could
// not start.
int drop_x11_run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DropX11Test, FilesCopiedInAnotherProgramArePastedIntoAnEditbox) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  char templ[] = "/tmp/pravix-paste-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string root = templ;
  for (const char* name : {"a.txt", "b \xC3\xA9.txt", "c\nd.txt"}) std::ofstream(root + "/" + name) << "x";
  const std::string list_file = root + "/list.uri";
  std::ofstream(list_file) << "file://" << root << "/c%0Ad.txt\r\nfile://" << root << "/a.txt\r\nfile://" << root
                           << "/b%20%C3%A9.txt\r\n";

  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  PaintLogWindow w;
  w.title_set("Pravix paste");
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.client_size_set(Size(420, 60));
  Editbox e;
  e.wide_mode_set();
  e.window_set(&w);
  e.rect_set(Rect(10, 15, 410, 40));
  e.display_set(true);
  e.files_accept_set(true);
  e.drop_mode = DropMode::NamesAtEnd;
  e.text_set_wide(u"files: ");
  w.invalidate();
  x11_messages_pump();
  XObserver::Id xid = x.find("Pravix paste", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump));

  int copied = drop_x11_run({"xclip", "-selection", "clipboard", "-t", "text/uri-list", "-i", list_file});
  if (copied != 0) {
    std::filesystem::remove_all(root);
    e.window_set(nullptr);
    GTEST_SKIP() << "xclip could not run here";
  }
  ASSERT_TRUE(x11_wait_until([] { return clipboard_has_files(); }, kX11WaitMs, x11_messages_pump))
      << "the files on the clipboard are not seen";
  e.focus_request();
  w.key_route('V', kKeyFlagCtrl);
  x11_messages_pump();
  String wide;
  e.text_get_wide(wide);
  EXPECT_EQ(std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide())),
            u"files: a.txt;b \u00E9.txt;c\uF00Ad.txt");

  w.invalidate();
  w.update();
  x11_messages_pump();
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(x.geometry(xid, &wx, &wy, &ww, &wh));
  EXPECT_TRUE(x.png_write(std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/editbox_paste_x11.png", wx, wy, ww, wh));

  // Taking the clipboard back ends xclip's copy.
  String text;
  text.assign_cstr("done");
  clipboard_text_set(text, 0, 0);
  e.window_set(nullptr);
  std::filesystem::remove_all(root);
}

}  // namespace
