// ProjectWindow: the framework's window that holds one project document (a
// set of controls bound to project keys, the project information texts and
// whatever a derived window adds), with new, open, save, save as, close, the
// change test, backups and the recent-project history. StoredProjectWindow
// (tw_stored_project_window.h) keeps the document in a typed key/value store
// file and the window's global settings in a second one.
//
// A project has no "modified" flag: a project counts as changed when its
// document, serialised again, differs from its file. Serialisation is
// therefore deterministic: the keys go out in one fixed order, numbers and
// dates in fixed forms, and nothing time-dependent is written beyond the
// creation date the project carries.
//
// Everything runs on the GUI thread. The document operations need no native
// window, so the batch modes load and save projects without showing one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/window/tw_window.h"
#include "core/tw_datetime.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class Control;
class Menu;
class MenuBar;
class MenuWindow;
class Var;
class VarStore;

// ---- Load and save flags (one word, shared by the product's callers) ----
enum class ProjectFlag : uint32_t {
  None = 0,
  Save = 0x1,    // save (else load)
  Direct = 0x2,  // write the file itself, not a temporary file
  NoBackup = 0x4,
  SeparateStore = 0x8,   // a store object of its own, not the window's
  KeepOpen = 0x10,       // the store stays open afterwards
  NoVerify = 0x20,       // save: no check that the file now matches
  ClearReadOnly = 0x40,  // save: clear a read-only file without asking
  NoSaveAs = 0x80,       // save: no Save As for a project without a path
  KeepVersion = 0x100,   // save: ProjectVersion is not set
  IfChanged = 0x200,     // save: only when the document changed
  Quiet = 0x400,         // no message boxes
  CloseFirst = 0x1000,   // load: close the current project first
  NoHistory = 0x2000,    // load: not added to the recent-project history
  ChangeTest = 0x4000,   // serialising for the change test
};
template <>
struct FlagEnumTraits<ProjectFlag> {
  static constexpr bool enabled = true;
};
// The change test's save: direct, no backup, separate store, no
// verification, read-only cleared silently, quiet.
constexpr ProjectFlag kProjectChangeTestFlags = ProjectFlag::Save | ProjectFlag::Direct | ProjectFlag::NoBackup |
                                                ProjectFlag::SeparateStore | ProjectFlag::NoVerify |
                                                ProjectFlag::ClearReadOnly | ProjectFlag::KeepVersion |
                                                ProjectFlag::Quiet | ProjectFlag::ChangeTest;

// Flags of project_close.
enum class ProjectCloseFlag : uint32_t {
  None = 0,
  NoHistory = 0x1,   // the path does not go to the history
  KeepLoaded = 0x2,  // no loaded-state change is reported
};
template <>
struct FlagEnumTraits<ProjectCloseFlag> {
  static constexpr bool enabled = true;
};

// Results of project_open_path and project_open_prompt.
constexpr int kProjectOpened = 0;
constexpr int kProjectOpenFailed = 1;
constexpr int kProjectOpenEmptyPath = 2;
constexpr int kProjectOpenCancelled = 17;

// ProjectWindow options.
// A batch window: no project is opened automatically, and closing a project
// never asks to save it nor saves it.
constexpr uint32_t kProjectWindowBatch = 0x20;

// The command posted when the window first becomes idle after creation.
constexpr int kCommandProjectFirstIdle = 11178;

constexpr int kProjectHistoryMax = 30;

// How ProjectWindow::file_menu_add builds the File menu.
enum class ProjectFileMenuFlag : uint32_t {
  None = 0,
  ShortTexts = 0x1,        // short texts and no hot keys
  ClosingSeparator = 0x2,  // a separator after "Close project"
  NoProperties = 0x4,      // no "Project properties"
  NoBackupRestore = 0x8,   // no "Restore project backup"
};
template <>
struct FlagEnumTraits<ProjectFileMenuFlag> {
  static constexpr bool enabled = true;
};

// ---- Menus and commands of the project window ----
constexpr int kMenuIdProjectFile = 11062;
constexpr int kCommandProjectNew = 11373;
constexpr int kCommandProjectOpen = 11374;
constexpr int kCommandProjectSave = 11375;
constexpr int kCommandProjectSaveAs = 11158;
constexpr int kCommandProjectClose = 11376;
constexpr int kCommandProjectProperties = 11323;
constexpr int kCommandProjectBackupRestore = 11464;
constexpr int kCommandAutoOpenProject = 11124;
constexpr int kCommandAutoSaveProject = 11125;
constexpr int kCommandAutoBackup = 11131;
constexpr int kCommandLockProject = 11141;
constexpr int kCommandRecordFileHistory = 11168;
constexpr int kCommandFullPathOnCaption = 11169;
// Answers the document-state bits (command_result).
constexpr int kCommandDocumentState = 11535;
// String commands from another instance: is this path the open project?
// (answers 1 or 0) and open this path (answers project_open_path's result).
constexpr int kStringProjectIsOpen = 11063;
constexpr int kStringProjectOpen = 11592;

class ProjectWindow : public Window {
 public:
  uint32_t project_options = 0;
  String caption_base;       // UTF-16: first part of the caption
  String project_path;       // UTF-16; empty for an unsaved project
  String project_dir;        // UTF-16: folder offered by the file prompts, trailing "\"
  String last_open_project;  // UTF-16: reopened at start
  bool loaded = false;
  bool auto_save_project = false;
  bool auto_open_project = true;
  bool auto_backup = true;
  bool lock_project = false;
  bool full_path_on_caption = true;
  bool record_file_history = true;
  bool has_run = false;
  bool project_no_upgrade = false;
  bool show_welcome = true;
  int save_key_modifiers = 3;
  String file_filter;      // UTF-16, "Pravix Project Files (*.dulm)"
  String file_extension;   // UTF-16, without the dot
  String globals_path;     // UTF-16: absolute, or relative to the program's folder
  String globals_version;  // 8-bit: the product version that wrote the globals
  // The product's version, written as ProjectVersion and GlobalsVersion.
  String product_version{"2.0"};
  // UTF-16: the folder of the numbered project backups; empty: a ".BAK"
  // copy beside the file.
  String backups_folder;
  DateTime project_creation_date = DateTime::none();
  // UTF-16 each.
  String project_author, project_notes, project_title, project_manager, project_description, project_version,
      project_version_original;

  ProjectWindow();
  ~ProjectWindow() override;

  // ---- The document ----
  bool project_new();
  int project_open_path(const String& path, FlagWord<ProjectFlag> flags);
  int project_open_prompt();
  bool project_save(FlagWord<ProjectFlag> flags);
  bool project_save_as();
  bool project_save_to(const String& path, FlagWord<ProjectFlag> flags);
  int project_close(FlagWord<ProjectCloseFlag> flags);
  // False when the user cancelled.
  bool project_save_ask();
  // The window's may-close step for the document: ask to save, then close
  // the project. False when the user cancelled.
  bool project_may_close();
  bool project_changed();
  void project_ensure();
  void project_path_set(const String& path, bool now_loaded);
  // A newer product may not save a project marked ProjectNoUpgrade.
  bool project_upgrade_refused() const;
  bool project_is_empty_test();
  // Backs the file up into the backups folder (or as ".BAK" beside it
  // unless no_fallback); a missing file needs none. A ".BAK" written
  // because the backups folder could not be used is told once (not with
  // ProjectFlag::Quiet, nor in a batch window).
  bool project_backup(const String& path, bool no_fallback, FlagWord<ProjectFlag> flags = ProjectFlag::None);

  // ---- Controls bound to project keys ----
  // The control is attached to the window and named by the key; its value
  // is then part of the document. key_bind_default also sets its default.
  void key_bind(Control* control, const char* key);
  void key_bind_default(Control* control, const char* key, const Var& value);

  // ---- The recent-project history (recent_entries of the window) ----
  void history_add(const String& path);
  void history_clear();

  // ---- Caption ----
  virtual void caption_update();

  // ---- Overridable steps (the product's window overrides the hooks) ----
  virtual bool document_transfer(const String& path, FlagWord<ProjectFlag> flags) = 0;
  virtual bool changed_test(const String& path) = 0;
  virtual void store_close() = 0;
  virtual bool store_reopen() = 0;
  virtual int64_t project_file_size() = 0;
  virtual DateTime project_file_date() = 0;
  // The globals file's path, made absolute against the program's folder.
  virtual String globals_file_path();
  virtual void before_close(FlagWord<ProjectCloseFlag> flags) {}
  virtual void project_closed(FlagWord<ProjectCloseFlag> flags) {}
  virtual void loaded_state_changed(bool now_loaded) {}
  virtual bool project_exchange_allowed() { return true; }
  // Every control named by a project key exchanges its value under that
  // name (a load puts the others back at their defaults). A document that
  // writes its keys in an order of its own writes them in its
  // document_exchange instead.
  virtual void bound_controls_exchange(VarStore& store);
  virtual bool document_exchange(VarStore& store) { return true; }
  virtual bool information_exchange_allowed() { return true; }
  virtual void information_exchange_hook(VarStore& store) {}
  virtual bool globals_exchange_allowed() { return true; }
  virtual void globals_exchange_derived(VarStore& store) {}
  virtual void project_reset_derived() {}
  virtual bool before_load_veto(const String& path) { return false; }
  virtual void after_load(const String& path, VarStore& store) {}
  virtual void load_result(const String& path, bool ok) {}
  virtual bool caption_override(const String& path) { return false; }
  virtual bool project_is_empty_derived() { return true; }
  virtual bool before_save_veto(const String& path, FlagWord<ProjectFlag> flags) { return false; }
  virtual void after_save(const String& path, VarStore& store) {}
  virtual void save_result(const String& path, bool ok) {}
  virtual String default_project_folder();
  // The file prompt of Open Project and Save Project: the chosen path
  // (UTF-16) in path; false when the user cancelled. The system's file
  // dialog by default.
  virtual bool project_path_prompt(bool save, const char16_t* title, String* path);

  // ---- Menus and the Project Properties dialog ----
  // Appends the "&File" menu to the bar and answers it.
  Menu* file_menu_add(MenuBar* bar, FlagWord<ProjectFileMenuFlag> flags);
  // Appends the "&Options" menu (check items bound to the globals).
  Menu* options_menu_add(MenuBar* bar);
  void properties_show();

  // The File menu's options that need a project follow whether one is
  // loaded (the menu is about to open).
  void file_menu_prepare(Menu* menu);
  // Opens the previous (delta -1) or next (delta 1) project file of the
  // project's folder (else of LastOpenProject's), wrapping around; false
  // when nothing was opened.
  bool project_step(int delta);
  // Files dropped on the caption: one project file opens; anything else is
  // explained.
  void caption_files_dropped(const std::vector<String>& wide_paths);
  // The drop target of the native window (made when the window is created).
  class CaptionDropTarget;

 protected:
  // ---- Window ----
  bool may_close(FlagWord<CloseFlag> flags) override;
  // The end of the session asks to save first; Cancel vetoes it.
  bool query_end_session() override;
  void command(int id) override;
  // A recent project was chosen (the path).
  void string_command(const String& path) override;
  bool key_down_hook(int32_t key, int32_t flags) override;
  // Another instance asks (kStringProjectIsOpen, kStringProjectOpen).
  LRESULT string_message_wide(WPARAM id, const String& text) override;
  void after_create_complete() override;
  void closing() override;

  // The project keys exchanged in the store's direction: the information
  // keys, the bound controls, then the derived document.
  bool project_keys_exchange(VarStore& store, FlagWord<ProjectFlag> flags);
  // Every bound control back to its default.
  void bound_controls_reset();
  void information_clear();
  // Error and question boxes of the document, owned by the window.
  void project_error(const String& text_wide, const char16_t* title = nullptr);
  // The first idle moment after creation: reopen the last project or start
  // a new one.
  void first_idle();
  // Restore project backup: ask to save and close, choose a backup of a
  // project file, open what was restored.
  void backup_restore();
  // After an opening: a password that the project holds but that cannot be
  // read with this user's key is told (not with ProjectFlag::Quiet, nor in
  // a batch window); the project keeps it as it stands.
  void unreadable_secrets_tell(const String& path, FlagWord<ProjectFlag> flags);

 private:
  // The window's menu client: the File menu is brought up to date as it
  // opens.
  class ProjectMenuClient : public WindowMenuClient {
   public:
    explicit ProjectMenuClient(ProjectWindow* project) : WindowMenuClient(project), project_(project) {}
    bool menu_popup_shown(MenuWindow* window, Menu* menu) override;

   private:
    ProjectWindow* project_;
  };

  ProjectMenuClient project_menu_client_{this};
  // The ".BAK" written in place of an unusable backups folder was told.
  bool backup_fallback_told_ = false;
  std::unique_ptr<CaptionDropTarget> caption_drop_;
};
