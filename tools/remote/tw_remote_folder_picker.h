// The remote folder picker: a tree of an FTP server's folders on a client
// the caller lends (the main window's), listed one level at a time as the
// user opens a folder; folders are created and deleted only below the
// account's root (the folder the login starts in); the chosen folder's path
// is the answer. Every FTP step first makes sure of the connection (a lost
// one is opened again, once) and reports a failure with the session's log,
// which never holds the password.
#pragma once

#include <cstdint>

#include "controls/tree/tw_tree.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class FTP_ClientBase;
class TextControl;

constexpr int32_t kCommandRemoteFolderCreate = 11096;
constexpr int32_t kCommandRemoteFolderDelete = 11095;
constexpr int32_t kCommandRemoteFolderRefresh = 11137;

class RemoteFolderTree : public TreeControl {
 public:
  explicit RemoteFolderTree(FTP_ClientBase& ftp);

  // The account's root (UTF-16, no trailing "/" but for "/" itself), learnt
  // from the server at the first listing.
  const String& root() const { return root_; }
  FTP_ClientBase* client() { return &ftp_; }
  // The branch's remote path: the root, then the names joined by "/" (the
  // root for null).
  String remote_path(const TreeControlBranch* branch) const;
  // Lists the branch's folders (the root's for null) once per fill of the
  // tree; false after the failure was reported.
  bool branch_populate(TreeControlBranch* branch);
  // Focuses the branch of the path (absolute, or relative to the root),
  // listing the branches on the way; as far as the folders exist.
  void path_open(const String& path);
  // Lists the root again and focuses the same path as far as it exists.
  bool refresh();
  // A new branch under the focused one (the main level without one) whose
  // name the user types in place; the folder is created when the name is
  // committed, and the branch goes if that fails.
  bool folder_create_begin();
  // Whether folders may be created in / deleted at the path: only below
  // the root.
  bool may_change(const String& path) const;
  // Whether the branch is (still) one of the tree's.
  bool contains(const TreeControlBranch* branch);
  // The last FTP step's result (kFtpSuccess after a success).
  int32_t last_result() const { return last_result_; }
  // The report of a failed step: "An FTP error occurred.", then the line
  // given (what the server refused, and its reason), and under it the
  // result's text and the log.
  void ftp_error_report(int32_t code, const String& log, const String& refusal = String());

 protected:
  void focus_changed_hook(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) override;
  void rename_closed() override;

 private:
  // Makes sure of the connection; false after the report.
  bool connection_ensure();
  FTP_ClientBase& ftp_;
  String root_;
  bool root_listed_ = false;
  bool busy_ = false;
  int32_t last_result_ = 0;
  TreeControlBranch* creating_ = nullptr;  // the new branch being named
};

class RemoteFolderPicker : public ToolDialog {
 public:
  explicit RemoteFolderPicker(FTP_ClientBase& ftp);
  ~RemoteFolderPicker() override;

  void prompt_set(const char16_t* text);
  // Opens over the owner at the initial path; true when the user chose a
  // folder (OK), which selected_path_get then gives.
  bool run(WindowBase* owner, const String& initial_path);
  void selected_path_get(String& out) const;
  // Deletes the focused folder and everything in it after the question
  // with its counts; false when nothing was deleted.
  bool focused_folder_delete();
  // Delete Folder and OK follow whether a folder is focused.
  void control_states_update();

  RemoteFolderTree* tree = nullptr;
  TextControl* prompt = nullptr;
  ButtonControl* create_button = nullptr;
  ButtonControl* delete_button = nullptr;
  ButtonControl* refresh_button = nullptr;
  ButtonControl* ok = nullptr;

 protected:
  void command(int id) override;
  // Create Folder, Delete Folder and Refresh run their commands; the other
  // buttons end the window as a dialog's do.
  bool button_pressed(ButtonControl* button) override;
  using ToolDialog::button_pressed;

  void before_loop() override;

 private:
  String initial_path_;
};

// What a test or a headless run answers in place of the user: called when
// the picker's window is up and its root listed; it may drive the picker
// and answers the exit code (Dialog::kExitOk or kExitCancel).
using RemoteFolderPickerHook = int32_t (*)(RemoteFolderPicker& picker);
RemoteFolderPickerHook remote_folder_picker_hook_set(RemoteFolderPickerHook hook);

// The delete question's text for the path and the counts.
String remote_folder_delete_question(const String& path, int64_t files, int64_t folders, int64_t bytes);
