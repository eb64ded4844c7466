// StoredProjectWindow: the window's global settings ("globals") in a store
// file of their own, read when the window is created and written when it
// closes (through a private temporary file that replaces the old one).
#include "core/tw_varstore.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "system/tw_error_text.h"
#include "tools/project/tw_stored_project_window.h"

namespace {

String globals_path_narrow(const String& wide) {
  String out;
  path_from_wide(wide, &out, -1);
  return out;
}

}  // namespace

bool StoredProjectWindow::globals_transfer(bool load, uint32_t globals_flags) {
  const String path = globals_file_path();
  if (path.is_empty()) {
    // Still a success: with no file to use, a false answer would send window_end into its retry
    // loop. The text is there for whoever looks at globals_error.
    globals_error.assign_wide(u"invalid name");
    return true;
  }
  GlobFile store;
  String temp;
  if (load) {
    if (store.open(globals_path_narrow(path), true) != kGlobFileOpened || !store.record_read(0)) {
      // The error text is fetched before the store is closed.
      globals_error = store.error_text_w();
      store.close();
      // A missing or unreadable globals file is a first start: the
      // defaults stand (HasRun stays false).
      project_dir_default_ensure();
      return false;
    }
    store.writing = false;
  } else {
    folder_create_for_file_w(path.w_str());
    String folder;
    String name;
    path_split_w(path, &folder, &name);
    // The temporary file is made in the globals file's own folder and nowhere else, so the
    // replacement at the end stays within one folder.
    if (!temp_file_name_w(&temp, folder.w_str(), nullptr, kTempNameNoOtherFolder) ||
        !store.create(globals_path_narrow(temp))) {
      // An empty temp tells that no temporary name was made, so the system's error applies;
      // otherwise the store failed. It is read before the delete, which could change the last
      // error.
      globals_error = temp.is_empty() ? last_error_text_w() : store.error_text_w();
      if (!temp.is_empty()) file_delete_w(temp.w_str(), kFileDeleteMissingOk);
      return false;
    }
    store.writing = true;
    if (!store.record_write_begin(0)) {
      globals_error = store.error_text_w();
      store.close();
      file_delete_w(temp.w_str(), kFileDeleteMissingOk);
      return false;
    }
  }
  // The same call serves both directions, with store.writing deciding which, so each key is listed
  // once.
  globals_keys_exchange(store, globals_flags);
  if (!store.writing) project_dir_default_ensure();
  if (load) {
    store.close();
    return true;
  }
  bool ok = store.record_write_end() && store.flush();
  if (!ok) globals_error = store.error_text_w();
  // close() stands first so that it runs even after a failed write; the other order would skip it
  // and leave the file open for the delete below.
  ok = store.close() && ok;
  String message;
  // The old globals file is untouched up to here and is replaced only when each write, the flush
  // and the close succeeded.
  if (ok && file_replace_w(path.w_str(), temp.w_str(), &message, kFileReplaceRetrySharing)) return true;
  // Empty when the replacement was not tried, in which case the store's own error text stays.
  if (!message.is_empty()) globals_error = message;
  file_delete_w(temp.w_str(), kFileDeleteMissingOk);
  return false;
}

void StoredProjectWindow::project_dir_default_ensure() {
  // A folder already chosen is kept; only a blank one gets the default, which is also created.
  if (!path_is_blank_w(project_dir.w_str())) return;
  project_dir = default_project_folder();
  folder_create_w(project_dir.w_str());
  project_dir.ensure_suffix_wide(u"\\");
}

void StoredProjectWindow::globals_keys_exchange(VarStore& store, uint32_t globals_flags) {
  if (!globals_exchange_allowed()) return;
  // Set on writing, so a start that reads a written globals file finds HasRun true.
  if (store.writing) has_run = true;
  // Reading a position needs a window to place; writing is done without that condition.
  if (!(globals_flags & kGlobalsNoPosition) && (store.writing || hwnd()))
    position_exchange(store, "MainWindowPosition");
  options_exchange(store);
  store.bool_exchange("HasRun", &has_run);
  // The stored value is the writing product's; a read one replaces it.
  globals_version = product_version;
  store.value_exchange("GlobalsVersion", &globals_version);
  store.bool_exchange("AutoOpenProject", &auto_open_project);
  store.bool_exchange("AutoSaveProject", &auto_save_project);
  store.bool_exchange("AutoBackup", &auto_backup);
  store.bool_exchange("LockProject", &lock_project);
  store.wide_string_exchange("ProjectDir", &project_dir);
  store.wide_string_exchange("LastOpenProject", &last_open_project);
  store.bool_exchange("RecordFileHistory", &record_file_history);
  store.bool_exchange("FullPathOnCaption", &full_path_on_caption);
  // Tests the value exchanged just above, so on reading the stored setting decides whether the
  // list is read at all.
  if (record_file_history) {
    int count = static_cast<int>(command_state().recent_entries.size());
    store.int_exchange("RecentProjectCount", &count);
    if (!store.writing) {
      command_state().recent_entries.clear();
      // A count read from the file is not relied on: -3 becomes 0, and a large one is cut to
      // kProjectHistoryMax. On writing it is the list's own size, which keeps the index below in
      // range.
      if (count < 0) count = 0;
      if (count > kProjectHistoryMax) count = kProjectHistoryMax;
    }
    for (int i = 0; i < count; ++i) {
      String key("RecentProject");
      key.append_int(i);
      String entry = store.writing ? command_state().recent_entries[static_cast<size_t>(i)] : String();
      // Keys run from "RecentProject0" upwards. A missing or empty entry is skipped on reading, so
      // the list can end up shorter than the count but keeps its order.
      if (store.wide_string_exchange(key.c_str(), &entry) && !store.writing && !entry.is_empty())
        command_state().recent_entries.push_back(entry);
    }
  }
  globals_exchange_derived(store);
  controls_state_exchange(store);
}
