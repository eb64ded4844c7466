// The "Choose Folder" window over a server's folders: the prompt, the tree,
// Create Folder, Delete Folder and Refresh, OK and Cancel.
#include "tools/remote/tw_remote_folder_picker.h"

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_format.h"
#include "draw/tw_picture_globals.h"
#include "net/tw_ftp.h"
#include "system/tw_message_pump.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Null while no hook is set; before_loop then lets the user answer, or cancels a headless run.
RemoteFolderPickerHook g_picker_hook = nullptr;

// Decimal with "," every three digits.
String remote_count_text(int64_t value) {
  String digits;
  digits.set_int64_wide(value < 0 ? 0 : value);
  String out;
  const int n = digits.length_wide();
  for (int i = 0; i < n; ++i) {
    // A comma goes before digit i when the digits from i to the end are a multiple of three:
    // 1234567 has n = 7, so commas fall at i = 1 and i = 4, giving 1,234,567. Without i > 0,
    // 123456 would begin with a comma.
    if (i > 0 && (n - i) % 3 == 0) out.append_wchar(u',');
    out.append_wchar(digits.w_str()[i]);
  }
  return out;
}

// The delete's progress: "Examining folder..." first, then each path with
// the fraction done; Cancel stops it.
bool remote_delete_progress(int64_t done, int64_t total, const char16_t* text, void* data) {
  auto* window = static_cast<ProgressWindow*>(data);
  if (!window) return false;
  if (text) {
    String line;
    line.assign_wide(text);
    window->text_set_wide(line);
  }
  // The delete calls this from inside folder_tree_delete, so messages are handled only here.
  // Pumping before progress_report lets a click on Cancel count in this call's answer.
  message_queue_pump();
  // A total of zero or less is passed as 1, so the fraction never has a zero denominator.
  return window->progress_report(static_cast<uint64_t>(done), static_cast<uint64_t>(total > 0 ? total : 1));
}

}  // namespace

String remote_folder_delete_question(const String& path, int64_t files, int64_t folders, int64_t bytes) {
  String text;
  text.assign_wide(u"Do you wish to permanently delete the folder \"");
  text.append_string(path);
  text.append_wide(u"\" and everything it contains?\r\n\r\nFiles: ");
  text.append_string(remote_count_text(files));
  text.append_wide(u"\r\nFolders: ");
  text.append_string(remote_count_text(folders));
  text.append_wide(u"\r\nTotal bytes: ");
  // The 64-bit count travels as an unsigned low half and a signed high half: 5,000,000,000 bytes
  // go as low 705,032,704 and high 1.
  const String size = byte_size_to_string(static_cast<uint32_t>(bytes & 0xFFFFFFFF),
                                          static_cast<int32_t>(bytes >> 32));
  String wide_size;
  wide_size.assign_wide(u"");
  // The size text is held in single bytes, so each is widened to one UTF-16 unit. The cast to
  // unsigned char keeps a byte above 127 from being sign-extended.
  for (int i = 0; i < size.length; ++i) wide_size.append_wchar(static_cast<unsigned char>(size.data[i]));
  text.append_string(wide_size);
  return text;
}

RemoteFolderPickerHook remote_folder_picker_hook_set(RemoteFolderPickerHook hook) {
  RemoteFolderPickerHook previous = g_picker_hook;
  g_picker_hook = hook;
  return previous;
}

// Builds the controls only; the first FTP step comes in run. The tree keeps a reference to the
// client, so the client must outlive the picker.
RemoteFolderPicker::RemoteFolderPicker(FTP_ClientBase& ftp) {
  title_set("Choose Folder");
  icon_set(&g_picture_browse);
  settings_section = "FTP_DirectoryPicker";
  settings_parts = ToolSettingsPart::Position;
  arrange_flags = ArrangeFlag::None;
  window_placement().size_request.kind = 2;
  window_placement().size_request.factor_x = 0.5;
  window_placement().size_request.factor_y = 0.85;

  prompt = form.text_add_large("");
  tree = new RemoteFolderTree(ftp);
  form.add(tree, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  form.focus_control = tree;

  create_button = form.button_add_picture(LayoutFlag::NewRow, "Create Folder", &g_picture_folder_new);
  // button_pressed hands this id to command for the three folder buttons, which is how they work
  // without ending the window.
  create_button->commands.main = kCommandRemoteFolderCreate;
  delete_button = form.button_add_picture(LayoutFlag::None, "Delete Folder", &g_picture_delete);
  delete_button->commands.main = kCommandRemoteFolderDelete;
  refresh_button = form.button_add_picture(LayoutFlag::None, "Refresh", &g_picture_refresh);
  refresh_button->commands.main = kCommandRemoteFolderRefresh;

  ok = form.button_add_picture(LayoutFlag::NewRow | LayoutFlag::CentreRow, "OK", &g_picture_ok);
  ok->commands.main = kCommandOk;
  ok->font_choice_edit().scale = 1.175;
  ButtonControl* cancel = form.button_add_picture(LayoutFlag::None, "Cancel", &g_picture_cancel);
  cancel->commands.main = kCommandCancel;
  cancel->font_choice_edit().scale = 1.175;
  state_words().flags2 |= kState2EscCloses;
  focus_default_set(ok);
}

RemoteFolderPicker::~RemoteFolderPicker() { dialog_clear(); }

void RemoteFolderPicker::prompt_set(const char16_t* text) {
  if (prompt) prompt->text_set_wide(text);
}

void RemoteFolderPicker::selected_path_get(String& out) const {
  // Without a focused branch this gives the account's root, since remote_path takes null as the
  // root; the result is empty only without a tree.
  out = tree ? tree->remote_path(tree->focus_get()) : String();
}

void RemoteFolderPicker::control_states_update() {
  const bool focused = tree && tree->focus_get() != nullptr;
  if (delete_button) delete_button->enable(focused && tree->may_change(tree->remote_path(tree->focus_get())));
  if (ok) ok->enable(focused);
}

bool RemoteFolderPicker::focused_folder_delete() {
  TreeControlBranch* branch = tree ? tree->focus_get() : nullptr;
  if (!branch) return false;
  // The path is taken once, before the question, so the folder deleted is the one the question
  // named even if the focus moves meanwhile.
  const String path = tree->remote_path(branch);
  // Tested here as well as in control_states_update, because the command can arrive without the
  // button.
  if (!tree->may_change(path)) return false;
  FTP_ClientBase* ftp = tree->client();
  String log;
  bool again = false;
  wait_cursor_begin();
  int32_t code = ftp->reconnect(&log, &again);
  int32_t files = 0, folders = 0;
  int64_t bytes = 0;
  if (code == kFtpSuccess) code = ftp->folder_count(path, &files, &folders, &bytes);
  // Ended before any report or question, so neither opens under the wait cursor.
  wait_cursor_end();
  if (code != kFtpSuccess) {
    String wide;
    // reconnect fills a narrow log, which is widened here; folder_tree_delete below gives a wide
    // one that needs no conversion.
    multibyte_to_wide(log.c_str() ? log.c_str() : "", log.length, &wide, 1252);
    tree->ftp_error_report(code, wide);
    return false;
  }
  // The folder itself is not among its contents.
  const String question = remote_folder_delete_question(path, files, folders, bytes);
  if (!confirm(question.w_str(), u"Delete Folder", MessageFlag::None, &g_picture_delete)) return false;
  // The progress callback pumps messages, so the tree may be destroyed during the delete; this
  // reference tells afterwards.
  ControlRef self(tree);
  log.free();
  // The question can stay open for long enough for the server to drop an idle connection, so it is
  // ensured a second time. The log was emptied first, so a failure reports this attempt alone.
  code = ftp->reconnect(&log, &again);
  if (code != kFtpSuccess) {
    String wide;
    multibyte_to_wide(log.c_str() ? log.c_str() : "", log.length, &wide, 1252);
    tree->ftp_error_report(code, wide);
    return false;
  }
  ProgressWindow* progress =
      progress_window_create_wide(this, u"Delete Folder", u"Deleting folder...", &g_picture_delete, ProgressFlag::None);
  String wide_log;
  code = ftp->folder_tree_delete(path, &wide_log, remote_delete_progress, progress);
  // Removed before the checks below, so no return leaves the progress window open and the error
  // report does not share the screen with it.
  if (progress) progress_window_delete(progress);
  if (!self.alive()) return false;
  // After a failure the branch stays, since the folder may still exist on the server with part of
  // its contents gone.
  if (code != kFtpSuccess) {
    tree->ftp_error_report(code, wide_log);
    control_states_update();
    return false;
  }
  // The branch may have gone while the progress window ran.
  if (tree->contains(branch)) tree->branch_remove(branch);
  control_states_update();
  return true;
}

void RemoteFolderPicker::command(int id) {
  switch (id) {
    case kCommandRemoteFolderCreate:
      if (tree) tree->folder_create_begin();
      control_states_update();
      return;
    case kCommandRemoteFolderDelete:
      focused_folder_delete();
      return;
    case kCommandRemoteFolderRefresh:
      if (tree) tree->refresh();
      control_states_update();
      return;
    default:
      ToolDialog::command(id);
  }
}

bool RemoteFolderPicker::button_pressed(ButtonControl* button) {
  // The null test comes first because a null button would otherwise equal a button member that is
  // still null.
  if (button && (button == create_button || button == delete_button || button == refresh_button)) {
    command(button->commands.main);
    return true;
  }
  return ToolDialog::button_pressed(button);
}

void RemoteFolderPicker::before_loop() {
  if (!g_picker_hook) {
    // Nobody can answer a window headless: cancelled at once.
    if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
    return;
  }
  const int32_t code = g_picker_hook(*this);
  // The hook may have closed or destroyed the picker, so is_alive is tested before any member is
  // used. Every answer but kExitOk counts as a cancel.
  if (WindowBase::is_alive(this) && hwnd() && !is_closing()) command(code == kExitOk ? kCommandOk : kCommandCancel);
}

bool RemoteFolderPicker::run(WindowBase* owner_window, const String& initial_path) {
  owner_link_set(owner_window ? owner_window->root_owner() : nullptr);
  if (!create(state_words().style)) return false;
  display();
  // Lets the window paint before the listing blocks this thread, without yet taking keys or clicks
  // for a tree that is still empty.
  message_queue_pump_without_input();
  // The tree has already reported the failure, so the window closes without another message.
  if (!tree->branch_populate(nullptr)) {
    close(CloseFlag::Forced);
    return false;
  }
  // A path that no longer exists in full is no failure: the focus lands on the deepest folder
  // found and the picker still opens.
  if (initial_path.length_wide() > 0) tree->path_open(initial_path);
  // The keys go to the tree from the start.
  tree->focus_request();
  control_states_update();
  return modal_loop() == kExitOk;
}
