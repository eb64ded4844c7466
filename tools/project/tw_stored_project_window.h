// StoredProjectWindow: the project window whose document is a typed
// key/value store file (GlobFile, storage/tw_glob_file.h) and whose global
// settings ("globals") live in a second store file.
//
// Files hold the user's data (the FTP password among the keys, encrypted
// with the user's own key by the control that holds it): every project
// file, temporary copy, ".BAK" copy and globals file is created private to
// the user (0600), and the numbered backups live in a private folder.
//
// A save writes a new temporary file in the project's folder, flushes it to
// the disk and renames it over the project file, so a failed save leaves
// the old file whole and nothing behind. Locking the project (LockProject)
// keeps the store open with the file's advisory lock while the project is
// open; other processes of the program then open it shared.
#pragma once

#include <cstdint>
#include <memory>

#include "storage/tw_glob_file.h"
#include "tools/project/tw_project_window.h"

// Flags of globals_transfer.
constexpr uint32_t kGlobalsNoPosition = 0x2;  // not the main window's position

class StoredProjectWindow : public ProjectWindow {
 public:
  // The project store: open while the project file is locked.
  GlobFile project_store;
  // The store's last error text (UTF-16).
  String store_error;

  StoredProjectWindow();
  ~StoredProjectWindow() override;

  bool globals_transfer(bool load, uint32_t globals_flags);
  // The globals' last error (UTF-16), for the report of a failed save.
  String globals_error;

  // ---- The stored document ----
  bool document_transfer(const String& path, FlagWord<ProjectFlag> flags) override;
  bool changed_test(const String& path) override;
  void store_close() override;
  bool store_reopen() override;
  int64_t project_file_size() override;
  DateTime project_file_date() override;

  // What the window does when it closes, without the native window (the
  // batch modes call it themselves): the project closes, the globals are
  // saved (once more after a short wait when that fails). False when the
  // globals could not be saved.
  bool window_end();

 protected:
  // Creation and the end of the window: the globals are loaded when the
  // controls exist and saved when the window closes.
  void after_create_complete() override;
  void closing() override;

  // Opens the store file (see document_transfer). True when opened.
  bool store_open(GlobFile& store, const String& path, bool keep_open, FlagWord<ProjectFlag> flags);
  // Creates a store file at the target path, private to the user.
  bool store_create_private(GlobFile& store, const String& target);
  bool store_load(GlobFile& store, const String& path, FlagWord<ProjectFlag> flags, bool keep_open);
  bool store_save(GlobFile& store, const String& path, FlagWord<ProjectFlag> flags, bool keep_open);
  void globals_keys_exchange(VarStore& store, uint32_t globals_flags);
  // A blank ProjectDir becomes the default project folder (created).
  void project_dir_default_ensure();
};
