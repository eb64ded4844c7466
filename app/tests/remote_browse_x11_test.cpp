// Browse of the main window's Remote path under Xvfb, against vsftpd on
// loopback: the command of the field's Browse button opens the remote folder
// picker over the window's FTP settings; it shows the server's folders
// (photographed into remote_browse_under_x.png beside the program), Down
// opens the first one and OK puts its path into the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "core/tw_codepage_convert.h"
#include "net/tests/ftp_servers.h"
#include "platform/tests/xwd_image.h"
#include "system/tw_message_pump.h"
#include "tools/remote/tw_remote_folder_picker.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"

namespace {

struct BrowseRun {
  std::string shot_command;
  std::string shot_file;
  std::string image;
  Rect window_rect;
  std::vector<std::string> names;  // the tree's top level as shown
};
BrowseRun& browse_run() {
  static BrowseRun r;
  return r;
}

std::string browse_utf8(const String& wide) {
  String narrow;
  wide_string_to_multibyte(wide, &narrow, 65001, "?", 0);
  return narrow.c_str() ? narrow.c_str() : "";
}

int32_t browse_drive(RemoteFolderPicker& p) {
  BrowseRun& run = browse_run();
  for (const TreeBranchTable::Entry* e = p.tree->main_branches().oldest; e; e = e->next) {
    run.names.push_back(browse_utf8(e->value.name));
  }
  // The picture is for looking at: the window paints first.
  p.key_route(kKeyDown, 0);
  message_queue_pump_for(700);
  RECT wr;
  GetWindowRect(p.hwnd(), &wr);
  run.window_rect = Rect(wr.left, wr.top, wr.right - 1, wr.bottom - 1);
  if (std::system(run.shot_command.c_str()) == 0) {
    std::ifstream in(run.shot_file, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    run.image = data.str();
  }
  return Dialog::kExitOk;
}

class RemoteBrowseUnderX : public X11WindowTest {};

TEST_F(RemoteBrowseUnderX, BrowseOfTheRemotePathShowsTheServersFoldersAndTakesTheChosenOne) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (test_servers::Vsftpd::program().empty()) {
    if (test_servers::server_required()) FAIL() << "vsftpd is not installed";
    GTEST_SKIP() << "vsftpd is not installed";
  }
  test_servers::Vsftpd server;
  ASSERT_NE(server.port, 0);
  for (const char* folder : {"/public_html/images", "/logs", "/backup"}) {
    std::filesystem::create_directories(server.root + folder);
  }
  std::ofstream(server.root + "/readme.txt") << "not a folder";

  BrowseRun& run = browse_run();
  run = BrowseRun();
  run.shot_file = root_ + "/browse.xwd";
  run.shot_command = "xwd -root -silent -display " + xvfb_.display + " > '" + run.shot_file + "' 2>/dev/null";
  RemoteFolderPickerHook previous = remote_folder_picker_hook_set(browse_drive);

  MainWindow w;
  ASSERT_TRUE(w.window_show(false));
  ASSERT_TRUE(w.project_new());
  w.server.text_set_wide(u"127.0.0.1");
  String port;
  port.set_int(server.port);
  w.port.text_set(port.c_str());
  w.user.text_set_wide(u"anonymous");
  w.password.text_set_wide(u"guest");
  w.remote_path.text_set_wide(u"");
  w.command_send(kCommandRemoteFolderBrowse, 0);
  remote_folder_picker_hook_set(previous);

  std::vector<std::string> names = run.names;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"backup", "logs", "public_html"}));
  String chosen;
  w.remote_path.text_get_wide(chosen);
  EXPECT_EQ(browse_utf8(chosen), server.root + "/" + run.names.front());
  if (!run.image.empty()) {
    xwd_png_write(run.image, run.window_rect.left, run.window_rect.top, run.window_rect.right, run.window_rect.bottom,
                  (std::filesystem::path(PRAVIX_PROGRAM).parent_path() / "remote_browse_under_x.png").string());
  }
  w.project_close(ProjectCloseFlag::NoHistory);
}

}  // namespace
