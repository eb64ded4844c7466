// The tree of a server's folders: listed one level at a time, new folders
// named in place, every FTP step after making sure of the connection.
#include <cstring>
#include <new>

#include "core/tw_codepage_convert.h"
#include "core/tw_format.h"
#include "net/tw_ftp.h"
#include "system/tw_message_pump.h"
#include "tools/remote/tw_remote_folder_picker.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// The wait cursor for the length of a step.
struct RemoteWait {
  RemoteWait() { wait_cursor_begin(); }
  // Runs on every way out of the scope, so an early return cannot leave the wait cursor on.
  ~RemoteWait() { wait_cursor_end(); }
  // A copy would end the wait cursor a second time for a single begin.
  RemoteWait(const RemoteWait&) = delete;
  RemoteWait& operator=(const RemoteWait&) = delete;
};

// Joins a folder and a name with one "/".
String remote_join(const String& folder, const String& name) {
  String out = folder;
  // "/" and "pub" give "/pub", "/home" and "pub" give "/home/pub", and an empty folder also gives
  // "/pub".
  if (out.length_wide() == 0 || out.w_str()[out.length_wide() - 1] != u'/') out.append_wchar(u'/');
  out.append_string(name);
  return out;
}

// What the server refused, in a line: "The server refused to <what>
// "<path>": <its reply>"; empty when the last change was no refusal (a
// 5xx reply), as when the connection failed.
String remote_refusal(const char16_t* what, const String& path, const FTP_ClientBase& ftp) {
  String line;
  // Reads the reply the client kept from its last change, so this must be called before another
  // change replaces it. A 550 goes on to build the line; a 425 returns it empty.
  if (ftp.change_reply < 500 || ftp.change_reply > 599) return line;
  String reason;
  if (ftp.wire_code_page() == CP_UTF8)
    ftp_utf8_to_wide(ftp.change_reply_line, &reason);
  else if (!ftp.change_reply_line.is_empty())
    multibyte_to_wide(ftp.change_reply_line.c_str(), ftp.change_reply_line.length, &reason, ftp.wire_code_page());
  // Also turns a reply of nothing but white space into an empty one, so the line then ends with a
  // full stop.
  reason.trim_right_whitespace_wide();
  line.assign_wide(u"The server refused to ");
  line.append_wide(what);
  line.append_wide(u" \"");
  line.append_string(path);
  line.append_wide(u"\"");
  if (!reason.is_empty()) {
    line.append_wide(u": ");
    line.append_string(reason);
  } else {
    line.append_wide(u".");
  }
  return line;
}

}  // namespace

RemoteFolderTree::RemoteFolderTree(FTP_ClientBase& ftp) : ftp_(ftp) {
  name_set("Tree");
  separator = u'/';
  lazy_children = true;
  // Server names differ by case; a name never holds a separator. Branches
  // are neither inserted, renamed nor deleted by the tree's own keys: only
  // Create Folder and Delete Folder change the server.
  tree_options.add(TreeOption::CaseSensitive | TreeOption::NoBranchOptions);
  forbidden_chars = "/\\";
  // A folder not listed yet shows its fold box: it may hold folders.
  collapsable_set(true);
  // Holds until connection_ensure learns the login's folder. The root is never empty, which
  // may_change relies on when it reads r[n - 1].
  root_.assign_wide(u"/");
}

String RemoteFolderTree::remote_path(const TreeControlBranch* branch) const {
  if (!branch) return root_;
  return remote_join(root_, branch_path_build(branch, 0));
}

bool RemoteFolderTree::may_change(const String& path) const {
  // Strictly below the root: the root's own path and a "/" after it.
  const int n = root_.length_wide();
  const int m = path.length_wide();
  const char16_t* p = path.w_str();
  const char16_t* r = root_.w_str();
  if (m <= n || !p) return false;
  for (int i = 0; i < n; ++i) {
    if (p[i] != r[i]) return false;
  }
  // Equal beginnings are not enough: with the root "/home/a", the path "/home/ab" matches all n
  // characters, but p[n] is "b" and not "/", so it lies outside.
  if (n > 0 && r[n - 1] != u'/' && p[n] != u'/') return false;
  // No empty, "." or ".." part below the root.
  int start = (r[n - 1] == u'/') ? n : n + 1;
  // With the root "/home", the path "/home/a/../b" starts at 6, passes "a", then fails at "..".
  // Such a part could lead the server back out of the root.
  while (start < m) {
    int end = start;
    while (end < m && p[end] != u'/') ++end;
    const int len = end - start;
    if (len == 0 || (len == 1 && p[start] == u'.') || (len == 2 && p[start] == u'.' && p[start + 1] == u'.')) {
      return false;
    }
    start = end + 1;
  }
  // The loop never sees an empty part after a final "/": for "/home/a/" it stops with start equal
  // to m, so that case is refused here.
  return p[m - 1] != u'/';
}

void RemoteFolderTree::ftp_error_report(int32_t code, const String& log, const String& refusal) {
  last_result_ = code;
  String detail;
  detail.format_wide(u"Error code %d: ", code);
  const char* text = ftp_error_text(code);
  String wide_text;
  // A code without a text is reported by its number alone.
  if (text) multibyte_to_wide(text, static_cast<int>(strlen(text)), &wide_text, 1252);
  detail.append_string(wide_text);
  detail.append_wide(u"\r\n\r\n");
  detail.append_string(log);
  String body;
  body.assign_wide(u"An FTP error occurred.");
  if (!refusal.is_empty()) {
    body.append_wide(u"\r\n");
    body.append_string(refusal);
  }
  ControlHost* host = window();
  WindowBase* owner = host ? host->dialog_owner() : nullptr;
  String title;
  title.assign_wide(u"Error");
  // The report carries the icon of the window it reports for.
  Picture* picture = WindowBase::is_alive(owner) ? owner->caption_state().icon_picture : nullptr;
  report_box_show_wide(owner, picture, title, body, detail);
}

bool RemoteFolderTree::connection_ensure() {
  String log;
  bool again = false;
  const int32_t code = ftp_.reconnect(&log, &again);
  if (code != kFtpSuccess) {
    String wide;
    multibyte_to_wide(log.c_str() ? log.c_str() : "", log.length, &wide, 1252);
    ftp_error_report(code, wide);
    return false;
  }
  // The root is learnt only while nothing is listed, because every branch's path is built on it
  // and would change with it. refresh empties the tree before it allows this again.
  if (!root_listed_) {
    // The account's root: where the login starts.
    String folder;
    // A working folder that is empty, cannot be converted or is not absolute leaves root_ as it
    // was.
    if (ftp_.working_folder.length > 0 &&
        multibyte_to_wide(ftp_.working_folder.c_str(), ftp_.working_folder.length, &folder, ftp_.wire_code_page()) &&
        folder.length_wide() > 0 && folder.w_str()[0] == u'/') {
      while (folder.length_wide() > 1 && folder.w_str()[folder.length_wide() - 1] == u'/') {
        // set_length counts bytes, two for each UTF-16 unit. "/home//" is cut to "/home", while
        // "/" stays because the loop needs more than one character.
        folder.set_length((folder.length_wide() - 1) * 2);
      }
      root_ = folder;
    }
  }
  return true;
}

bool RemoteFolderTree::branch_populate(TreeControlBranch* branch) {
  // Messages or focus changes during a listing can lead back here; the nested call answers true
  // without listing anything, so no folder is added twice.
  if (busy_) return true;
  if (branch) {
    // A branch without a name is one still being named: it has no path to list yet.
    if (!branch->flags.has(BranchFlag::ChildrenUnknown) || branch->name.is_empty()) return true;
  } else if (root_listed_) {
    return true;
  }
  ControlRef self(this);
  RemoteWait wait;
  busy_ = true;
  bool done = connection_ensure();
  if (done && self.alive()) {
    // Built after connection_ensure, which may just have replaced root_.
    const String path = remote_path(branch);
    FTP_EntryList entries;
    String log;
    const int32_t code = ftp_.folder_entries(path, &entries, &log);
    if (code != kFtpSuccess) {
      ftp_error_report(code, log);
      done = false;
    } else {
      last_result_ = kFtpSuccess;
      for (int i = 0; i < entries.count; ++i) {
        const FTP_DirectoryEntry* e = entries.at(i);
        if (!e || e->kind != kFtpKindFolder) continue;
        TreeControlBranch* child = branch_create(e->name, branch, BranchAddFlag::None, nullptr);
        // Marks the child as not listed, so its own folders are fetched only when it is opened.
        if (child) child->flags.add(BranchFlag::ChildrenUnknown);
      }
      // Only a successful listing marks the level as known, so a failed one is tried again the
      // next time.
      if (branch) {
        branch->flags.remove(BranchFlag::ChildrenUnknown);
      } else {
        root_listed_ = true;
      }
      layout_invalidate();
      invalidate();
    }
  }
  // The error report or the server step may have outlived the tree, so the member is written only
  // if it is still alive.
  if (self.alive()) busy_ = false;
  return done;
}

bool RemoteFolderTree::contains(const TreeControlBranch* branch) {
  // Compares addresses and never reads through the branch given, so a pointer to a branch already
  // removed may be passed.
  for (TreeControlBranch* b = branch_next_any(nullptr); b; b = branch_next_any(b)) {
    if (b == branch) return true;
  }
  return false;
}

void RemoteFolderTree::path_open(const String& path) {
  // The names below the root.
  String rest = path;
  const int n = root_.length_wide();
  const bool root_is_slash = n == 1 && root_.w_str()[0] == u'/';
  if (rest.length_wide() > 0 && rest.w_str()[0] == u'/') {
    // With the root "/home", "/home" and "/home/a" pass, but "/homework" does not, since its
    // character at n is "w". A path outside the root leaves the focus alone.
    const bool under_root = root_is_slash || (rest.length_wide() >= n && rest.starts_with_wide(root_.w_str()) &&
                                              (rest.length_wide() == n || rest.w_str()[n] == u'/'));
    if (!under_root) return;
    String cut;
    // Under "/" nothing is cut; the leading "/" only makes an empty part, which the loop skips.
    const int from = root_is_slash ? 0 : n;
    cut.assign_wide(rest.w_str() + from, rest.length_wide() - from);
    rest = cut;
  }
  ControlRef self(this);
  TreeControlBranch* at = nullptr;
  const char16_t* p = rest.w_str();
  const int m = rest.length_wide();
  int start = 0;
  while (start < m && self.alive()) {
    int end = start;
    while (end < m && p[end] != u'/') ++end;
    if (end > start) {
      String name;
      name.assign_wide(p + start, end - start);
      // Children are unknown until their parent is listed, so child_find would miss a folder that
      // exists without this step. A failed listing returns with the focus unchanged.
      if (!branch_populate(at) || !self.alive()) return;
      TreeControlBranch* child = child_find(name, at);
      // A missing name ends the walk but keeps the deepest folder found: for "a/b/c" without "b",
      // the focus goes to "a".
      if (!child) break;
      at = child;
    }
    start = end + 1;
  }
  if (at && self.alive()) {
    if (at->parent) unfurl_path(at->parent);
    focus_branch_set(at, TreeFocusFlag::None, 0);
  }
}

bool RemoteFolderTree::refresh() {
  // Read before clear, which takes away the branches the path is built from.
  const String path = remote_path(focus_get());
  const bool had_focus = focus_get() != nullptr;
  clear();
  // Must come before branch_populate, which otherwise returns at once for a root already listed.
  root_listed_ = false;
  creating_ = nullptr;
  if (!branch_populate(nullptr)) return false;
  if (had_focus) path_open(path);
  return true;
}

bool RemoteFolderTree::folder_create_begin() {
  if (busy_ || is_renaming()) return false;
  TreeControlBranch* parent = focus_get();
  String probe;
  // Stands in for the name not typed yet. The root itself fails may_change, but a child of it
  // passes: "/" is refused, "/x" is not.
  probe.assign_wide(u"x");
  if (!may_change(remote_join(remote_path(parent), probe))) return false;
  if (parent) {
    // Listed before the new branch is added; a listing after the folder exists on the server would
    // add it a second time.
    if (!branch_populate(parent)) return false;
    parent->flags.set(BranchFlag::Unfurled, true);
    layout_invalidate();
  }
  if (!branch_new_and_rename(parent, nullptr, BranchAddFlag::None)) return false;
  // Only remembers the branch: the server is asked later, in rename_closed, once the name is
  // final.
  creating_ = is_renaming() ? focus_get() : nullptr;
  return creating_ != nullptr;
}

void RemoteFolderTree::rename_closed() {
  TreeControl::rename_closed();
  TreeControlBranch* made = creating_;
  // Cleared before any server step, so a nested call finds nothing to create. An ordinary rename
  // has no creating_ and ends at the next test.
  creating_ = nullptr;
  // A cancelled naming may have removed the branch, so contains is asked before its name is read.
  if (!made || !contains(made) || made->name.is_empty()) return;
  ControlRef self(this);
  RemoteWait wait;
  const String path = remote_path(made);
  // Stays false for a forbidden name such as "..", a lost connection or a refusal; in each case
  // the branch is taken out again below.
  bool created = false;
  if (may_change(path) && connection_ensure() && self.alive()) {
    String log;
    const int32_t code = ftp_.folder_create(path, &log);
    if (code == kFtpSuccess) {
      created = true;
      last_result_ = kFtpSuccess;
    } else {
      ftp_error_report(code, log, remote_refusal(u"create the folder", path, ftp_));
    }
  }
  if (!self.alive()) return;
  if (!created && contains(made)) {
    branch_remove(made);
  } else if (created) {
    // A new folder is empty: nothing to list.
    made->flags.remove(BranchFlag::ChildrenUnknown);
  }
  if (auto* picker = dynamic_cast<RemoteFolderPicker*>(window())) picker->control_states_update();
}

void RemoteFolderTree::focus_changed_hook(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) {
  TreeControlBranch* branch = focus_get();
  ControlRef self(this);
  // The name test also covers the moment inside branch_new_and_rename, when the new branch may
  // have the focus but creating_ is not set yet.
  if (branch && branch != creating_ && branch->flags.has(BranchFlag::ChildrenUnknown) && !branch->name.is_empty()) {
    // Opening a folder lists it: one level at a time.
    if (branch_populate(branch) && self.alive() && branch->children_get().count > 0 && !branch->is_unfurled()) {
      // Toggling would fold an open branch, hence the is_unfurled test; a folder without
      // subfolders is left as it is.
      furl_toggle(branch);
    }
  }
  if (!self.alive()) return;
  if (auto* picker = dynamic_cast<RemoteFolderPicker*>(window())) picker->control_states_update();
}
