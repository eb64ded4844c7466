// ProjectWindow: new, open, close, the project path and caption, the bound
// controls, the recent-project history and the window's first idle moment.
#include <string>

#include "controls/control/tw_control.h"
#include "core/tw_parse.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "storage/tw_backup.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "system/tw_com.h"
#include "system/tw_error_text.h"
#include "system/tw_shell.h"
#include "system/tw_person_paths.h"
#include "system/tw_sound.h"
#include "tools/project/project_caption_drop.h"
#include "tools/project/tw_project_messages.h"
#include "tools/project/tw_project_window.h"
#include "window/tw_error_box.h"
#include "window/tw_keys.h"

namespace {

// Turns a UTF-16 literal into the String that project_error takes.
String project_wide_of(const char16_t* text) {
  String out;
  out.assign_wide(text);
  return out;
}

}  // namespace

ProjectWindow::ProjectWindow() {
  menu_client_set(&project_menu_client_);
  caption_base.assign_wide(u"Pravix");
  file_filter.assign_wide(u"Pravix Project Files (*.dulm)");
  // Kept without its dot: project_open_path puts the dot in front, and project_path_prompt builds
  // "*." around it.
  file_extension.assign_wide(u"dulm");
}

ProjectWindow::~ProjectWindow() = default;

// ---- New, open, close ----

bool ProjectWindow::project_new() {
  // A refusal leaves the current project as it was. On success that project is already closed,
  // which is why the fresh values are set below and not before.
  if (!project_may_close()) return false;
  project_creation_date = DateTime();
  last_open_project.free();
  project_no_upgrade = false;
  project_reset_derived();
  if (hwnd()) invalidate();
  // project_close resets the controls as well, but it returns at once when nothing is loaded, so
  // the first project of a window depends on this call.
  bound_controls_reset();
  // An empty path with loaded true is the untitled project. project_path_set then leaves
  // project_dir as it is, so the next file dialog still starts in the folder used last.
  project_path_set(String(), true);
  path_to_wide(product_version, &project_version_original);
  caption_update();
  return true;
}

// More than a test: a true answer means the project has been closed here. Do not call it just to
// ask, and expect an empty project_path and loaded false afterwards.
bool ProjectWindow::project_may_close() {
  if (!project_save_ask()) return false;
  project_close(ProjectCloseFlag::None);
  return true;
}

// Completes the path before loading: made full first, then given the default extension, then
// canonicalized. With the default settings "Plan" gets ".dulm" added, while a path that has an
// extension keeps it.
int ProjectWindow::project_open_path(const String& path, FlagWord<ProjectFlag> flags) {
  if (path_is_blank_w(path.w_str())) return kProjectOpenEmptyPath;
  // Goes straight to project_close, so the save question of project_may_close is not asked at this
  // point.
  if (flags.has(ProjectFlag::CloseFirst)) project_close(ProjectCloseFlag::None);
  String full = path;
  path_from_current_folder_w(&full);
  if (path_extension_find_w(full) < 0 && !file_extension.is_empty()) {
    full.append_wchar(u'.');
    full.append_string(file_extension);
  }
  path_canonicalize_w(&full);
  // document_transfer loads or saves depending on the Save flag, so the flag is taken out to make
  // this a load whatever the caller passed.
  if (!document_transfer(full, flags.without(ProjectFlag::Save))) return kProjectOpenFailed;
  loaded_state_changed(true);
  // Comes after the load because the controls know only then whether their stored secret could be
  // read.
  unreadable_secrets_tell(full, flags);
  return kProjectOpened;
}

void ProjectWindow::unreadable_secrets_tell(const String& path, FlagWord<ProjectFlag> flags) {
  if (flags.has(ProjectFlag::Quiet) || (project_options & kProjectWindowBatch)) return;
  bool unreadable = false;
  // Stops at the first hit, since one message covers the project. Controls without a name are
  // passed over: the name is the key that key_bind gives.
  for (Control* c = first_control(); c && !unreadable; c = c->next()) {
    unreadable = !c->name().is_empty() && c->stored_secret_unreadable();
  }
  if (!unreadable) return;
  String text;
  text.assign_wide(u"The password stored in \"");
  text.append_string(path_for_person(path));
  text.append_wide(
      u"\" cannot be read here: it was saved with another user's key.\r\n\r\nThe password field is empty.  The "
      u"project keeps the stored password until a new one is typed.");
  message_box_wide(text.w_str(), u"Stored Password", MessageFlag::Notice);
}

int ProjectWindow::project_open_prompt() {
  if (!hwnd()) return kProjectOpenFailed;
  // Repeats only after the choice of the project that is already open. Cancelling, or any other
  // path, leaves the function, and each round starts again from project_dir.
  for (;;) {
    String chosen = project_dir;
    if (!project_path_prompt(false, u"Open Project", &chosen) || path_is_blank_w(chosen.w_str()))
      return kProjectOpenCancelled;
    if (loaded && !project_path.is_empty() && paths_equal_w(chosen.w_str(), project_path.w_str())) {
      project_error(project_wide_of(u"That project is already open."));
      continue;
    }
    return project_open_path(chosen, ProjectFlag::None);
  }
}

// Returns 0 when nothing was loaded and 1 after a close. The order matters: before_close still
// sees the whole project, the history needs project_path before it is emptied, and project_closed
// runs when everything is cleared.
int ProjectWindow::project_close(FlagWord<ProjectCloseFlag> flags) {
  if (!loaded) return 0;
  before_close(flags);
  // KeepLoaded holds back this notification and nothing else; loaded still becomes false below.
  // store_load passes it for a refused record, where loaded_state_changed(true) was never sent.
  if (!flags.has(ProjectCloseFlag::KeepLoaded)) loaded_state_changed(false);
  if (!flags.has(ProjectCloseFlag::NoHistory) && record_file_history) history_add(project_path);
  store_close();
  if (hwnd()) invalidate();
  bound_controls_reset();
  information_clear();
  // The empty path does not touch last_open_project, so the project closed here can be reopened at
  // the next start.
  project_path_set(String(), false);
  project_closed(flags);
  return 1;
}

void ProjectWindow::project_ensure() {
  if (!loaded) project_new();
}

// Sets path, loaded flag and caption together so that they agree. A path that is not empty also
// updates project_dir and last_open_project, both of which are written to the globals.
void ProjectWindow::project_path_set(const String& path, bool now_loaded) {
  project_path = path;
  if (!path.is_empty()) {
    String folder;
    String name;
    path_split_w(path, &folder, &name);
    project_dir = folder;
    last_open_project = path;
  }
  loaded = now_loaded;
  caption_update();
}

// True when the project forbids upgrading and the running product is newer than the version stored
// in it. Equal versions, an older product or a project without a version answer false.
bool ProjectWindow::project_upgrade_refused() const {
  if (!project_no_upgrade || project_version.is_empty()) return false;
  String stored;
  path_from_wide(project_version, &stored);
  return version_compare(product_version.c_str(), stored.c_str()) > 0;
}

// Empty means no information text, each named control at its default, and the derived window's
// agreement. With nothing loaded the answer is false, so a caller that cares must test loaded as
// well.
bool ProjectWindow::project_is_empty_test() {
  if (!loaded) return false;
  for (const String* text : {&project_title, &project_description, &project_author, &project_manager, &project_notes})
    if (!text->is_empty()) return false;
  for (Control* c = first_control(); c; c = c->next()) {
    if (!c->name().is_empty() && !c->value_is_default()) return false;
  }
  return project_is_empty_derived();
}

bool ProjectWindow::project_backup(const String& path, bool no_fallback, FlagWord<ProjectFlag> flags) {
  // No file yet, as on a first save, means there is nothing to back up, which counts as success.
  if (!file_exists_w(path.w_str())) return true;
  String folder_error;
  if (!backups_folder.is_empty()) {
    if (backup_make(path.w_str(), backups_folder.w_str())) return true;
    // Taken right after the failure, because the file calls that follow can replace the last
    // error.
    folder_error = last_error_text_w();
  }
  if (no_fallback) return false;
  String bak = path;
  // The fallback stands beside the project under the same name: "Plan.dulm" is copied to
  // "Plan.BAK".
  path_extension_replace_w(&bak, u"BAK");
  // The copy takes the project file's permissions: it holds the same data.
  const bool copied = file_copy_w(path.w_str(), bak, kFileCopySecurity);
  // A backups folder that cannot be used is told once, so that the user
  // knows where the backups go (a batch and a quiet save say nothing).
  if (!backups_folder.is_empty() && !backup_fallback_told_ && !flags.has(ProjectFlag::Quiet) &&
      !(project_options & kProjectWindowBatch)) {
    backup_fallback_told_ = true;
    String text;
    text.assign_wide(u"The project backups folder cannot be used:\r\n");
    text.append_string(path_for_person(backups_folder));
    text.append_wide(u"\r\n\r\n");
    text.append_string(folder_error);
    if (copied) {
      text.append_wide(u"\r\n\r\nThe backup copy was written beside the project instead:\r\n");
      text.append_string(path_for_person(bak));
    } else {
      text.append_wide(u"\r\n\r\nNo backup copy could be written beside the project either.");
    }
    message_box_wide(text.w_str(), u"Project Backup", MessageFlag::Notice);
  }
  return copied;
}

// ---- Bound controls ----

void ProjectWindow::key_bind(Control* control, const char* key) {
  if (!control) return;
  control->name_set(key);
  if (control->window() != this) control->window_set(this);
}

void ProjectWindow::key_bind_default(Control* control, const char* key, const Var& value) {
  if (!control) return;
  key_bind(control, key);
  // The default has to be in place before the reset, which puts the control back to it.
  control->default_value_set(value);
  control->value_reset();
}

void ProjectWindow::bound_controls_reset() {
  // An empty store exchanged into the controls puts every one back at its
  // default.
  NameValueList empty;
  empty.writing = false;
  controls_restore(empty, kUnsetInt);
}

// Clears the texts that describe a project. The creation date is not among them; project_new sets
// that itself.
void ProjectWindow::information_clear() {
  for (String* text : {&project_author, &project_notes, &project_title, &project_manager, &project_description,
                       &project_version, &project_version_original})
    text->free();
}

// ---- The recent-project history ----

void ProjectWindow::history_add(const String& path) {
  // The window's recent-files list: an entry already there moves to the
  // front; paths compare exactly, so projects whose names differ only in
  // case stay two entries.
  recent_file_add(path, RecentFileFlag::None);
}

void ProjectWindow::history_clear() { recent_files_clear(); }

// ---- Caption ----

void ProjectWindow::caption_update() {
  // An override that answers true has dealt with the title, and nothing here changes it.
  if (caption_override(project_path)) return;
  String caption = caption_base;
  // An untitled project shows the base caption alone. A named one adds " - " and the file's name,
  // or the full path when full_path_on_caption is set.
  if (loaded && !project_path.is_empty()) {
    caption.append_wide(u" - ");
    if (full_path_on_caption) {
      caption.append_string(path_for_person(project_path));
    } else {
      String name;
      path_name_w(project_path, &name);
      caption.append_string(path_for_person(name));
    }
  }
  title_set_wide(caption.w_str());
}

// ---- Defaults of the overridable steps ----

String ProjectWindow::globals_file_path() {
  String path = globals_path;
  // Empty is handed back unresolved, because globals_transfer takes an empty path to mean that
  // there is no globals file.
  if (path.is_empty()) return path;
  path_from_program_folder_w(&path);
  return path;
}

String ProjectWindow::default_project_folder() {
  String documents;
  documents_folder_get(&documents);
  String wide;
  path_to_wide(documents, &wide);
  path_append_w(&wide, u"Vostrelin");
  return wide;
}

bool ProjectWindow::project_path_prompt(bool save, const char16_t* title, String* path) {
  FlagWord<FileDialogFlag> flags = save ? FileDialogFlag::Save | FileDialogFlag::Create : FileDialogFlag::MustExist;
  // The dialog takes a filter list: the file type's name, then its
  // patterns (those its name shows in parentheses, else the extension's),
  // each ended by a zero, and a zero after the last.
  std::u16string name = file_filter.length ? std::u16string(file_filter.w_str()) : u"";
  std::u16string patterns;
  // Searches from the end, so a type name may hold earlier parentheses. "Pravix Project Files
  // (*.dulm)" yields the pattern "*.dulm".
  size_t open = name.rfind(u'('), close = name.rfind(u')');
  if (open != std::u16string::npos && close != std::u16string::npos && close > open) {
    patterns = name.substr(open + 1, close - open - 1);
  } else if (file_extension.length) {
    patterns = u"*." + std::u16string(file_extension.w_str());
  }
  // The zeros are added as single characters because a literal with a zero inside would be cut
  // there. Without a name or a pattern the list is just the closing zero.
  std::u16string list = name.empty() || patterns.empty() ? std::u16string() : name + u'\0' + patterns + u'\0';
  list.push_back(u'\0');
  return file_dialog(hwnd(), flags, path, list.c_str(), file_extension.w_str(), title) && !path->is_empty();
}

// ---- Window ----

bool ProjectWindow::may_close(FlagWord<CloseFlag> flags) { return project_may_close(); }

// True here means an objection to ending the session. The base is asked first, and if it objects
// the project is neither asked about nor closed.
bool ProjectWindow::query_end_session() { return WindowBase::query_end_session() || !project_may_close(); }

void ProjectWindow::command(int id) {
  switch (id) {
    case kCommandProjectFirstIdle:
      first_idle();
      return;
    case kCommandAutoOpenProject:
    case kCommandAutoSaveProject:
    case kCommandAutoBackup:
    case kCommandLockProject:
      // The menu's check item has toggled its value already.
      window_refresh();
      return;
    case kCommandRecordFileHistory:
      if (!record_file_history) history_clear();
      return;
    case kCommandFullPathOnCaption:
      caption_update();
      return;
    case kCommandProjectNew:
      project_new();
      return;
    case kCommandProjectOpen:
      project_open_prompt();
      return;
    case kCommandProjectSave:
      if (!loaded) {
        system_sound_hand_play();
        return;
      }
      project_save(ProjectFlag::None);
      return;
    case kCommandProjectSaveAs:
      project_save_as();
      return;
    case kCommandProjectClose:
      // With Shift the window is left without a project; otherwise a new untitled one takes the
      // closed one's place.
      if (key_flags_now() & kKeyFlagShift) {
        // Closed for good: nothing is reopened at the next start.
        last_open_project.free();
        // Cleared again because project_path_set records any named path it is given, and the save
        // question can lead to one.
        if (project_may_close()) last_open_project.free();
      } else {
        project_new();
      }
      return;
    case kCommandProjectProperties:
      properties_show();
      return;
    case kCommandProjectBackupRestore:
      backup_restore();
      return;
    case kCommandDocumentState: {
      int32_t state;
      if (loaded) {
        // Starts from 15 and takes off 8 without a window and 6 for an empty project: an empty
        // project in a window gives 15 - 6 = 9, without a window 15 - 8 - 6 = 1. With nothing
        // loaded the result is 12 or 4.
        state = 15;
        if (!hwnd()) state -= 8;
        if (project_is_empty_test()) state -= 6;
      } else {
        state = hwnd() ? 12 : 4;
      }
      command_state().result = state;
      return;
    }
    default:
      break;
  }
  Window::command(id);
}

void ProjectWindow::after_create_complete() {
  Window::after_create_complete();
  if (!hwnd()) return;
  // Project files dropped on the caption open; another instance may hand
  // over a project path.
  if (!caption_drop_) caption_drop_ = std::make_unique<CaptionDropTarget>(this);
  // Registers a plain pointer; caption_drop_ stays the owner and must outlive the registration,
  // which closing() revokes.
  drag_drop_register(hwnd(), caption_drop_.get());
  project_string_messages_install();
}

void ProjectWindow::closing() {
  // Must come before the base class's closing, while the window handle is still there to revoke.
  if (hwnd() && caption_drop_) drag_drop_revoke(hwnd());
  Window::closing();
}

void ProjectWindow::first_idle() {
  if (hwnd()) invalidate();
  // A project with content that was loaded before the first idle moment stays. An empty one gives
  // way to the last project or a new one.
  if (loaded && !project_is_empty_test()) return;
  if (auto_open_project && !(project_options & kProjectWindowBatch) && !path_is_blank_w(last_open_project.w_str())) {
    // Quiet keeps a project that has been moved or deleted from greeting the user with an error.
    // Its path is then dropped and an untitled project opened instead.
    if (project_open_path(last_open_project, ProjectFlag::Quiet) == kProjectOpened) return;
    last_open_project.free();
  }
  project_new();
}

void ProjectWindow::project_error(const String& text_wide, const char16_t* title) {
  error_box_show_wide(this, nullptr, text_wide.w_str(), title ? title : u"Error");
}
