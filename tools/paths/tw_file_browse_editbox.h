// FileBrowseEditbox: the one-line box for a file path. An editable combobox
// with the pickers' history, a "Browse" feature button that asks the
// system's file dialog, a base folder that relative paths are resolved
// against, a default extension, a remembered last folder, drops and pastes
// of files, a check of its path before the window uses it, and the file
// actions of its context menu (edit, open, preview, copy, delete, explore).
// FilepathEditbox: a read-only box that shows a path, with Copy and
// Explore buttons.
//
// Like the folder box, the box shows paths as a person reads them (Linux
// paths) and gives the program's Windows form (system/tw_person_paths.h).
#pragma once

#include <cstdint>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "system/tw_shell.h"
#include "tools/prompts/tw_file_prompts.h"
#include "window/tw_window_flags.h"

class Picture;
class WindowBase;

// Commands of the file path boxes.
constexpr int32_t kCommandFileExplore = 11102;
constexpr int32_t kCommandFileEdit = 11263;
constexpr int32_t kCommandFileViewLog = 11275;
constexpr int32_t kCommandFileCopy = 11329;
constexpr int32_t kCommandFileBrowse = 11350;
constexpr int32_t kCommandFilePreview = 11383;
constexpr int32_t kCommandFileDelete = 11387;
constexpr int32_t kCommandFileOpen = 11410;
constexpr int32_t kCommandPathCopy = 11219;

// The box's options.
enum class FileBoxOption : uint32_t {
  None = 0,
  DeleteOffered = 0x1,
  EditOffered = 0x2,
  OpenOffered = 0x4,
  NoCopy = 0x10,
  PreviewOffered = 0x20,
  FolderRemembered = 0x40,  // the last folder is saved as the control's name + "Dir"
  EditCreates = 0x80,       // "Edit file" on a missing file creates it
  SeveralFiles = 0x400,     // dropped files are joined with ";"; opening resolves wildcards
  FolderAllowed = 0x800,    // a folder may be dropped or pasted as the path
};
template <>
struct FlagEnumTraits<FileBoxOption> {
  static constexpr bool enabled = true;
};

// What path_validate demands.
enum class FileCheck : uint32_t {
  None = 0,
  StarAllowed = 0x1,  // with QuestionAllowed: existence is tested by a search
  QuestionAllowed = 0x2,
  BlanksIgnored = 0x4,
  ExtensionRequired = 0x10,
  Complete = 0x20,  // a drive and folder (or an absolute Linux path), or "\\"
  TrailingBackslash = 0x80,
  BlankAllowed = 0x100,
  FolderAccepted = 0x200,
  MustExist = 0x400,
  SeveralPaths = 0x1000,  // ";" separates several paths
};
template <>
struct FlagEnumTraits<FileCheck> {
  static constexpr bool enabled = true;
};

// The flags of browse.
enum class FileBrowseFlag : uint32_t {
  None = 0,
  WhenDisabled = 0x1,  // run even when the box is disabled
};
template <>
struct FlagEnumTraits<FileBrowseFlag> {
  static constexpr bool enabled = true;
};

// The texts of the box.
inline constexpr char16_t kFileOnlyOne[] = u"Only a single file is allowed.";
inline constexpr char16_t kFileNotFolder[] = u"You can specify a file here, but not a folder.";
inline constexpr char kFileErrorBlank[] = "The filepath cannot be left blank.";
inline constexpr char kFileErrorSyntax[] = "The filepath is not legal syntax.";
inline constexpr char kFileErrorIncomplete[] = "The filepath must specify a complete drive and folder.";
inline constexpr char kFileErrorFolder[] = "You must specify a file, not a folder.";
inline constexpr char kFileErrorMissing[] = "The file does not exist.";

class FileBrowseEditbox : public PickerCombobox {
 public:
  FlagWord<FileBoxOption> options;
  FlagWord<FileDialogFlag> dialog_flags = FileDialogFlag::NotRecent;  // the file dialog's flags
  FlagWord<MatchFlag> wildcard_flags = MatchFlag::QuestionAsStar;  // file_match_choose's flags when opening
  String title;                  // 8-bit
  String title_wide;
  String last_folder;  // 8-bit; where browsing starts when the box names no folder
  String last_folder_wide;
  // The dialog's filter list (pairs of a display text and patterns, each
  // ended by a NUL, the list by a second NUL); not owned. The UTF-16 one
  // wins; with neither, a "|"-separated file_filter (as layout texts set
  // it) serves, else "All Files".
  const char* filter_list = nullptr;
  const char16_t* filter_list_wide = nullptr;
  String extension;  // 8-bit default extension, without the dot
  String extension_wide;
  String base_folder;  // 8-bit; relative paths are resolved against it
  String base_folder_wide;
  // 2 the system file dialog; 3 the framework's file chooser, which asks
  // the same dialog until it exists.
  int32_t browse_mode = 2;
  int32_t command_after_browse = kCommandNone;
  bool make_relative = false;    // a chosen file inside the base folder is entered relative to it
  bool strip_extension = false;  // the default extension is cut from a chosen name
  ButtonControl browse_button;

  FileBrowseEditbox();
  FileBrowseEditbox(const FileBrowseEditbox& other);
  Combobox* clone() const override;

  // ---- Settings ----
  void title_set(const char* text);
  void folder_set(const char* folder);
  void folder_set_wide(const char16_t* folder);
  void default_extension_set(const char* extension);
  void filter_set(const char* list);
  void dialog_flags_set(FlagWord<FileDialogFlag> flags) { dialog_flags = flags; }
  // The three setters, then the dialog flags: the file must exist / a save
  // dialog (not added to the recent documents either way).
  void open_setup(const char* filter, const char* extension, const char* folder);
  void save_setup(const char* filter, const char* extension, const char* folder);
  void base_folder_set_wide(const char16_t* folder);

  // ---- The path ----
  // The text as an absolute UTF-16 path in the program's form: trimmed,
  // %NAME% expanded, the default extension added to a name without one,
  // made absolute against the base.
  String* path_resolve(String* out, const String& base) const;
  String* path_get_wide(String* out) const;
  // The resolved path as an 8-bit path ("|" and UTF-8 when needed).
  String* path_get(String* out) const;
  // Replaces the text (trimmed) in the box's width, shown as a person reads
  // it; selection cancelled, caret at the start.
  void path_set(const String& path);
  // Switching the box to UTF-16 converts its text in place.
  void text_width_set(TextWidth width);

  // ---- Browse and validate ----
  // Lets the user choose a file; false when the box is read-only, disabled
  // (without FileBrowseFlag::WhenDisabled) or the choice was cancelled.
  bool browse(FlagWord<FileBrowseFlag> flags);
  // Where browsing starts (UTF-16): the box's folder, else the last folder,
  // else the base folder.
  String browse_start() const;
  // Takes a chosen file (UTF-16, the program's form) as browsing does: the
  // last folder, relative to the base, the extension stripped, the text
  // replaced with one undo step, the focus and the command after browse.
  void browse_take(const String& chosen);
  // Checks the text as a file path; each failure is reported by the window
  // about this box, and only the first. False for a box without a window.
  bool path_validate(FlagWord<FileCheck> flags, Picture* picture);

  // ---- Drops and pastes ----
  // Dropped (or pasted) paths, UTF-16 in the program's form. Always true.
  bool files_dropped(const std::vector<String>& wide_paths, const char16_t* title, Picture* picture);
  bool files_dropped_hook(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags) override;
  bool paste_text_hook(String& wide) override;
  // Files on the clipboard paste as paths, so they count as well as text.
  bool paste_available() const override;
  bool value_leading_bar_drop() const override { return true; }
 protected:
  void do_default_value_set(const Var& value) override;
  bool do_options_exchange(VarStore& store) override;
 public:

  // ---- File actions (tools/paths/file_actions.cpp) ----
  bool file_explore();
  bool file_edit();
  bool file_open(const char16_t* title, Picture* picture);
  virtual void file_preview();
  virtual bool file_copy();
  bool file_delete();
  virtual void file_menu_begin();
  virtual void file_menu_end() {}

 private:
  void browse_button_setup();
  // The window the box's messages belong to (null without one).
  WindowBase* report_window() const;
  // The text replaced by a UTF-16 path (shown as a person reads it) in the
  // box's width, with one undo step and the caret at the end.
  void text_take(const String& wide_path, bool with_undo);

 protected:
  // Control's hooks this class answers.
  // ---- Control operations ----
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;
  bool key_down(const KeyEvent& event) override;
  int window_attach_after(ControlHost* host) override;
};

class FilepathEditbox : public Editbox {
 public:
  FilepathEditbox();
  // Opens the folder of the path shown in the file manager.
  bool folder_explore();

 protected:
  // Control's hooks this class answers.
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;
};
