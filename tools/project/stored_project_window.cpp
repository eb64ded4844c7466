// StoredProjectWindow: the document in a store file (load, save through a
// private temporary file, the change test) and the window's start and end.
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "core/tw_format.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "tools/project/tw_stored_project_window.h"
#include "system/tw_error_text.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"

namespace {

// The path String (8-bit, or "|" and UTF-8) of a UTF-16 path, which the
// store file takes.
String stored_path_narrow(const String& wide) {
  String out;
  path_from_wide(wide, &out, -1);
  return out;
}

String stored_folder_of(const String& path) {
  String folder;
  String name;
  path_split_w(path, &folder, &name);
  return folder;
}

// A message about a project file: the path (shown as a person reads it)
// between the texts.
String stored_text(const char16_t* a, const String& path, const char16_t* c, const String& d) {
  String text;
  text.assign_wide(a);
  text.append_string(path_for_person(path));
  text.append_wide(c);
  text.append_string(d);
  return text;
}

}  // namespace

StoredProjectWindow::StoredProjectWindow() = default;

StoredProjectWindow::~StoredProjectWindow() { project_store.close(); }

// ---- Opening and creating store files ----

bool StoredProjectWindow::store_open(GlobFile& store, const String& path, bool keep_open, FlagWord<ProjectFlag> flags) {
  String narrow = stored_path_narrow(path);
  // Kept open, the file is opened with its lock; when another process
  // holds it, shared.
  int result = store.open(narrow, !keep_open);
  if (keep_open && result == kGlobFileCannotOpen) result = store.open(narrow, true);
  if (result == kGlobFileOpened) return true;
  store_error = store.error_text_w();
  if (!flags.has(ProjectFlag::Quiet)) {
    if (result == kGlobFileCannotOpen) {
      project_error(stored_text(u"Unable to open project file:\r\n", path, u"\r\n\r\n", store_error));
    } else {
      project_error(stored_text(u"The file \"", path,
                                u"\" is not a valid project file.  Either this file is not a project file or the "
                                u"contents have been corrupted.",
                                String()));
    }
  }
  return false;
}

bool StoredProjectWindow::store_create_private(GlobFile& store, const String& target) {
  if (!file_exists_w(target.w_str())) {
    // A new file is made private first (a temporary name is created 0600)
    // and then moved to its name, so the project never exists readable by
    // others, not even empty.
    String fresh;
    if (!temp_file_name_w(&fresh, stored_folder_of(target).w_str(), nullptr, kTempNameNoOtherFolder)) return false;
    if (!file_move_w(fresh.w_str(), target, kFileMoveNoReplace)) {
      file_delete_w(fresh.w_str(), kFileDeleteMissingOk);
      return false;
    }
  }
  if (store.create(stored_path_narrow(target))) return true;
  store_error = store.error_text_w();
  return false;
}

void StoredProjectWindow::store_close() { project_store.close(); }

bool StoredProjectWindow::store_reopen() {
  if (project_path.is_empty()) return false;
  project_store.close();
  return store_open(project_store, project_path, true, ProjectFlag::Quiet);
}

int64_t StoredProjectWindow::project_file_size() {
  if (!loaded) return -1;
  if (project_store.is_open()) return project_store.size64();
  return project_path.is_empty() ? -1 : file_size_w(project_path.w_str());
}

DateTime StoredProjectWindow::project_file_date() {
  if (!loaded || project_path.is_empty()) return DateTime::none();
  DateTime when;
  if (project_store.is_open() && project_store.modified_get_datetime(&when)) return when;
  return file_modified_datetime_w(project_path.w_str(), false);
}

// ---- The document ----

bool StoredProjectWindow::document_transfer(const String& path, FlagWord<ProjectFlag> flags) {
  if (path_is_blank_w(path.w_str())) return false;
  std::unique_ptr<GlobFile> separate;
  GlobFile* store = &project_store;
  if (flags.has(ProjectFlag::SeparateStore)) {
    separate = std::make_unique<GlobFile>();
    store = separate.get();
  }
  store_error.free();
  bool keep_open = !flags.has(ProjectFlag::SeparateStore) && (lock_project || flags.has(ProjectFlag::KeepOpen));
  if (!flags.has(ProjectFlag::Save)) return store_load(*store, path, flags, keep_open);
  if (!loaded) return false;
  bool ok = store_save(*store, path, flags, keep_open);
  save_result(path, ok);
  return ok;
}

bool StoredProjectWindow::store_load(GlobFile& store, const String& path, FlagWord<ProjectFlag> flags, bool keep_open) {
  if (!project_may_close() || before_load_veto(path)) return false;
  if (!store_open(store, path, keep_open, flags)) {
    load_result(path, false);
    return false;
  }
  const String not_valid = stored_text(u"The file \"", path,
                                       u"\" is not a valid project file.  Either this file is not a project file or "
                                       u"the contents have been corrupted.",
                                       String());
  // The project record is read whole before the window takes the file as
  // its project: a file that cannot be read never becomes the open project,
  // so nothing that runs meanwhile (the report's own message loop, a close,
  // the end of a batch) can ask to save over it or save over it.
  store.writing = false;
  if (!store.record_read(0)) {
    store.close();
    load_result(path, false);
    if (!flags.has(ProjectFlag::Quiet)) project_error(not_valid);
    return false;
  }
  project_path_set(path, true);
  if (!flags.has(ProjectFlag::NoHistory) && record_file_history) history_add(path);
  if (project_keys_exchange(store, flags)) {
    after_load(path, store);
    if (!keep_open) store.close();
    load_result(path, true);
    return true;
  }
  // A project record the window refused is reported like any other file
  // that holds no project, once the project is closed again.
  project_close(ProjectCloseFlag::KeepLoaded);
  after_load(path, store);
  store.close();
  if (!flags.has(ProjectFlag::Quiet)) project_error(not_valid);
  return false;
}

bool StoredProjectWindow::store_save(GlobFile& store, const String& path, FlagWord<ProjectFlag> flags, bool keep_open) {
  const bool quiet = flags.has(ProjectFlag::Quiet);
  if (before_save_veto(path, flags)) return false;
  if (file_exists_w(path.w_str()) && file_is_read_only_w(path.w_str())) {
    bool clear = flags.has(ProjectFlag::ClearReadOnly);
    if (!clear && !quiet) {
      String text = stored_text(u"The file \"", path,
                                u"\" has the read-only attribute set.  Click 'OK' to reset the read-only attribute, "
                                u"or 'Cancel' to abort the Save Project operation.",
                                String());
      clear = confirm(text.w_str(), u"Reset read-only attribute?");
    }
    if (!clear || !file_read_only_set_w(path.w_str(), false)) return false;
  }
  if (!flags.has(ProjectFlag::NoBackup) && auto_backup) {
    store_close();
    project_backup(path, false, flags);
  }
  // The target: the file itself, or a new private temporary file beside it
  // that replaces it once complete.
  const bool direct = flags.has(ProjectFlag::Direct);
  String target;
  if (direct) {
    target = path;
  } else if (!temp_file_name_w(&target, stored_folder_of(path).w_str(), nullptr, kTempNameNoOtherFolder)) {
    target.free();
    // A folder that takes no new file (a shared project in a folder the
    // user may not write): the new content is made in the private
    // temporary folder and written into the project file itself.
    if (file_exists_w(path.w_str()) && !temp_file_name_w(&target, nullptr, nullptr, 0)) target.free();
  }
  if (!target.is_empty() && file_exists_w(target.w_str()) && file_is_read_only_w(target.w_str()))
    file_read_only_set_w(target.w_str(), false);
  // The bytes go out through a store of their own, whose error text tells
  // of every write that failed on the way; the given store is closed and,
  // when it stays open, opened again on the new file.
  store.close();
  // A failed save keeps the lock on the old file.
  auto failed = [&]() {
    if (keep_open && file_exists_w(path.w_str())) store_open(store, path, true, ProjectFlag::Quiet);
    return false;
  };
  GlobFile writer;
  if (target.is_empty() || !store_create_private(writer, target)) {
    if (target.is_empty()) store_error = last_error_text_w();
    if (!quiet) {
      project_error(stored_text(u"Failed to create project file:\r\n", target.is_empty() ? path : target,
                                u"\r\n\r\n", store_error));
    }
    if (!direct && !target.is_empty()) file_delete_w(target.w_str(), kFileDeleteMissingOk);
    return failed();
  }
  writer.writing = true;
  bool ok = writer.record_write_begin(0) && project_keys_exchange(writer, flags);
  // The record's end reports every write that failed on the way (a full
  // disk), even where the entry that hit it was not reported.
  ok = writer.record_write_end() && ok;
  writer.writing = false;
  if (ok) after_save(path, writer);
  // The bytes reach the disk before the file takes the project's name.
  ok = ok && writer.flush();
  if (!ok) store_error = writer.error_text_w();
  bool closed = writer.close();
  ok = ok && closed;
  if (!ok) {
    if (!quiet) project_error(stored_text(u"Failed to create project file:\r\n", target, u"\r\n\r\n", store_error));
    if (!direct) file_delete_w(target.w_str(), kFileDeleteMissingOk);
    return failed();
  }
  if (!direct) {
    // The project keeps its permissions, owner and group (a new project
    // stays private): where a new file could not carry them, its new
    // content is written into it in place.
    String message;
    if (!file_replace_w(path.w_str(), target.w_str(), &message, kFileReplaceKeepSecurity)) {
      store_error = message;
      if (!quiet) project_error(stored_text(u"Failed to replace project file: ", path, u"\r\n\r\n", message));
      file_delete_w(target.w_str(), kFileDeleteMissingOk);
      return failed();
    }
  }
  if (keep_open) store_open(store, path, true, ProjectFlag::Quiet);
  return true;
}

bool StoredProjectWindow::changed_test(const String& path) {
  if (!file_exists_w(path.w_str()) && !project_store.is_open()) return true;
  String temp;
  // Beside the project when its folder takes a new file, else in the
  // private temporary folder.
  if (!temp_file_name_w(&temp, stored_folder_of(path).w_str(), nullptr, 0)) return true;
  bool changed = true;
  if (document_transfer(temp, kProjectChangeTestFlags)) {
    if (project_store.is_open()) {
      // The locked file is read through the store that holds it.
      File copy;
      changed = copy.open_w(temp, kFileModeRead) != kFileSuccess || !copy.contents_equal(&project_store);
    } else {
      changed = !file_compare_w(temp.w_str(), path.w_str());
    }
  }
  if (!lock_project) store_close();
  file_delete_w(temp.w_str(), kFileDeleteMissingOk);
  return changed;
}

// ---- Start and end of the window ----

void StoredProjectWindow::after_create_complete() {
  ProjectWindow::after_create_complete();
  globals_transfer(true, 0);
  caption_update();
  if (hwnd()) PostMessageW(hwnd(), WM_COMMAND, kCommandProjectFirstIdle, 0);
}

void StoredProjectWindow::closing() {
  window_end();
  ProjectWindow::closing();
}

bool StoredProjectWindow::window_end() {
  if (loaded) project_close(ProjectCloseFlag::None);
  if (globals_transfer(false, 0)) return true;
  globals_error.free();
  std::mt19937 random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 180));
  for (;;) {
    if (globals_transfer(false, 0)) return true;
    if (framework_is_shutting_down()) return false;
    if (hwnd()) restore_and_activate();
    String text;
    text.assign_wide(u"Failed to save the global settings for ");
    text.append_string(caption_base);
    text.append_wide(u".\r\n\r\nGlobal settings are stored in:\r\n");
    text.append_string(path_for_person(globals_file_path()));
    text.append_wide(u"\r\n\r\n");
    text.append_string(globals_error);
    if (!retry_box(text.w_str(), u"Error")) return false;
  }
}
