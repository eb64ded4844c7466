// The remote folder picker against vsftpd on loopback: the tree opened three
// levels deep by the keyboard through the window's key route (each level
// listed when it is opened), a folder created by Create Folder and a name
// typed in place, then deleted by Delete Folder after the question with its
// counts; the server's folders match at each step. Also: the question's
// counts are grouped, and nothing can be created or deleted outside the
// account's root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "net/tests/ftp_servers.h"
#include "net/tw_ftp.h"
#include "tools/remote/tw_remote_folder_picker.h"
#include "tools/tests/path_box_test_support.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"

namespace {

namespace fs = std::filesystem;

// The folders under the root, as "a/b" paths, sorted.
std::vector<std::string> folders_under(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_directory()) out.push_back(fs::relative(e.path(), root).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

LPARAM picker_lparam(const Rect& r) {
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  return static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}

void picker_click(RemoteFolderPicker& p, ButtonControl* button) {
  const Rect r = button->rect_get();
  p.button_message(0, true, MK_LBUTTON, picker_lparam(r), 1000);
  if (WindowBase::is_alive(&p) && p.hwnd()) p.button_message(0, false, 0, picker_lparam(r), 1050);
}

// What the hook saw and did, for the test body.
struct PickerRun {
  std::string root;
  std::vector<std::string> after_create;
  std::vector<std::string> after_delete;
  std::vector<std::u16string> focused_paths;
  std::u16string question;
  bool ok_enabled_without_focus = true;
  std::string report;                    // the report written (UTF-8)
  std::vector<std::u16string> branches;  // the tree's main level
};
PickerRun& picker_run() {
  static PickerRun r;
  return r;
}

std::u16string focused_path(RemoteFolderPicker& p) {
  String path;
  p.selected_path_get(path);
  return pb_units(path);
}

int32_t picker_drive(RemoteFolderPicker& p) {
  PickerRun& run = picker_run();
  run.ok_enabled_without_focus = p.ok->is_enabled();
  // Down three times: each folder is listed (and opened) as it takes the
  // focus, so the next line is its first subfolder.
  for (int i = 0; i < 3; ++i) {
    p.key_route(kKeyDown, 0);
    run.focused_paths.push_back(focused_path(p));
  }
  // A new folder under the third level, named in place.
  picker_click(p, p.create_button);
  Control* editor = p.tree->rename_editor_get();
  if (!editor) return Dialog::kExitCancel;
  static_cast<Editbox*>(editor)->text_set("new one");
  p.key_route(kKeyEnter, 0);
  run.after_create = folders_under(run.root);
  run.focused_paths.push_back(focused_path(p));
  // Deleted again, with the question answered yes.
  boxes_seen().clear();
  picker_click(p, p.delete_button);
  if (!boxes_seen().empty()) run.question = boxes_seen().back().text;
  run.after_delete = folders_under(run.root);
  run.focused_paths.push_back(focused_path(p));
  return Dialog::kExitOk;
}

// Create Folder with a name the server refuses: the report says that the
// server refused and why (headless it is written to standard output), and
// no branch is left behind.
int32_t picker_refused_create(RemoteFolderPicker& p) {
  PickerRun& run = picker_run();
  picker_click(p, p.create_button);
  Control* editor = p.tree->rename_editor_get();
  if (!editor) return Dialog::kExitCancel;
  static_cast<Editbox*>(editor)->text_set("refused one");
  testing::internal::CaptureStdout();
  p.key_route(kKeyEnter, 0);
  run.report = testing::internal::GetCapturedStdout();
  run.after_create = folders_under(run.root);
  for (const TreeBranchTable::Entry* e = p.tree->main_branches().oldest; e; e = e->next)
    run.branches.push_back(pb_units(e->value.name));
  return Dialog::kExitCancel;
}

class RemotePickerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (test_servers::Vsftpd::program().empty()) {
      if (test_servers::server_required()) FAIL() << "vsftpd is not installed";
      GTEST_SKIP() << "vsftpd is not installed";
    }
    server_ = std::make_unique<test_servers::Vsftpd>("", "", test_servers::ServerTls::kTls13, "{*refused*}");
    ASSERT_NE(server_->port, 0);
    ftp_.login_set("127.0.0.1", "anonymous", "");
    ftp_.control.remote_port = server_->port;
    previous_ = remote_folder_picker_hook_set(picker_drive);
  }
  void TearDown() override {
    remote_folder_picker_hook_set(previous_);
    ftp_.disconnect();
    server_.reset();
    WindowTest::TearDown();
  }
  std::unique_ptr<test_servers::Vsftpd> server_;
  FTP_Client ftp_;
  RemoteFolderPickerHook previous_ = nullptr;
};

TEST_F(RemotePickerTest, ThreeLevelsOpenedAFolderCreatedAndDeletedTheServerMatches) {
  const std::string root = server_->root;
  fs::create_directories(root + "/alpha/beta/gamma");
  std::ofstream(root + "/alpha/beta/gamma/page.html") << "<p>x</p>";
  std::ofstream(root + "/alpha/top.txt") << "top";
  picker_run() = PickerRun();
  picker_run().root = root;
  const std::u16string base = pb_u16(root);

  RemoteFolderPicker picker(ftp_);
  picker.prompt_set(u"Choose the website's root folder, where the files will be uploaded to.");
  String none;
  const bool chosen_ok = picker.run(nullptr, none);
  ASSERT_TRUE(chosen_ok);
  // The account's root is where the anonymous login starts.
  EXPECT_EQ(pb_units(picker.tree->root()), base);
  EXPECT_FALSE(picker_run().ok_enabled_without_focus);
  const std::vector<std::u16string> expected_paths = {
      base + u"/alpha", base + u"/alpha/beta", base + u"/alpha/beta/gamma",
      base + u"/alpha/beta/gamma/new one",
      // After the delete the focus moved off the deleted folder.
      base + u"/alpha/beta/gamma",
  };
  EXPECT_EQ(picker_run().focused_paths, expected_paths);
  EXPECT_EQ(picker_run().after_create,
            (std::vector<std::string>{"alpha", "alpha/beta", "alpha/beta/gamma", "alpha/beta/gamma/new one"}));
  EXPECT_EQ(picker_run().after_delete, (std::vector<std::string>{"alpha", "alpha/beta", "alpha/beta/gamma"}));
  EXPECT_NE(picker_run().question.find(u"\" and everything it contains?\r\n\r\nFiles: 0\r\nFolders: 0"),
            std::u16string::npos);
  String chosen;
  picker.selected_path_get(chosen);
  EXPECT_EQ(pb_units(chosen), base + u"/alpha/beta/gamma");
}

TEST_F(RemotePickerTest, AFolderTheServerRefusesIsReportedAsRefusedWithItsReason) {
  const std::string root = server_->root;
  fs::create_directories(root + "/site");
  picker_run() = PickerRun();
  picker_run().root = root;
  remote_folder_picker_hook_set(picker_refused_create);
  RemoteFolderPicker picker(ftp_);
  String none;
  EXPECT_FALSE(picker.run(nullptr, none));
  EXPECT_EQ(picker_run().after_create, (std::vector<std::string>{"site"}));
  EXPECT_EQ(picker_run().branches, (std::vector<std::u16string>{u"site"})) << "the refused folder's branch stayed";
  const std::string expected = "Error\nAn FTP error occurred.\r\nThe server refused to create the folder \"" + root +
                               "/refused one\": 550 Permission denied.\r\n\r\nError code 17: Folder doesn't exist\r\n\r\n"
                               ">MKD " + root + "/refused one\r\n550 Permission denied.\r\n";
  EXPECT_EQ(picker_run().report.substr(0, expected.size()), expected) << picker_run().report;
}

TEST_F(RemotePickerTest, AnInitialPathOpensAsFarAsItExistsAndTheRootIsNeverChanged) {
  const std::string root = server_->root;
  fs::create_directories(root + "/site/www");
  RemoteFolderTree tree(ftp_);
  ASSERT_TRUE(tree.branch_populate(nullptr));
  const String base = tree.root();
  struct Case {
    std::u16string path;
    std::u16string focused;
  } cases[] = {
      {pb_units(base) + u"/site/www", pb_units(base) + u"/site/www"},
      {u"site/www/missing/deeper", pb_units(base) + u"/site/www"},
      {u"/elsewhere/site", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pb_wide(c.path).length);
    tree.focus_clear();
    tree.path_open(pb_wide(c.path));
    EXPECT_EQ(tree.focus_get() ? pb_units(tree.remote_path(tree.focus_get())) : u"", c.focused);
  }
  struct Change {
    std::u16string path;
    bool allowed;
  } changes[] = {
      {pb_units(base), false},
      {pb_units(base) + u"/", false},
      {pb_units(base) + u"/site", true},
      {pb_units(base) + u"/site/../..", false},
      {pb_units(base) + u"x/site", false},
      {u"/", false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(pb_wide(c.path).length);
    EXPECT_EQ(tree.may_change(pb_wide(c.path)), c.allowed);
  }
}

TEST(RemotePickerQuestion, CountsAreGroupedByThousands) {
  String path;
  path.assign_wide(u"/site");
  String q = remote_folder_delete_question(path, 1234, 5, 2048);
  EXPECT_EQ(pb_units(q),
            u"Do you wish to permanently delete the folder \"/site\" and everything it contains?\r\n\r\n"
            u"Files: 1,234\r\nFolders: 5\r\nTotal bytes: 2 KB");
}

}  // namespace
