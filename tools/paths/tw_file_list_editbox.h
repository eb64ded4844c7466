// FileListEditbox: a multi-line box whose lines name files, folders or
// wildcard patterns (typed, dropped, pasted or added with its Browse
// button), expanded on demand into a list of existing files by the file
// layer's list builder (storage/tw_file_spec_expand.h). Its actions on that
// list: copy the files into a folder, open them in a text editor, and a
// "Preview list" report of sizes, line counts and totals.
//
// Lines are shown and typed as a person reads paths (Linux paths); they are
// turned into the program's form, piece by piece, before the list is built.
// Derived boxes change the actions through the hooks.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "storage/tw_file_spec_expand.h"

// Commands of the file list box.
constexpr int32_t kCommandListPreview = 11008;
constexpr int32_t kCommandListEdit = 11263;
constexpr int32_t kCommandListCopy = 11329;
constexpr int32_t kCommandListBrowse = 11350;

enum class FileListOption : uint32_t {
  None = 0,
  EditOffered = 0x2,
  PreviewOffered = 0x8,
  NoCopy = 0x10,
  CreateOffered = 0x100,   // "Edit files" on one missing file offers to create it
  RelativeToBase = 0x200,  // paths inside the base folder are entered relative to it
};
template <>
struct FlagEnumTraits<FileListOption> {
  static constexpr bool enabled = true;
};

// Flags of FileListEditbox::browse.
enum class FileListBrowseFlag : uint32_t {
  None = 0,
  WhenDisabled = 0x1,  // run even when the box is disabled
  Replace = 0x2,       // the chosen files replace the whole text
};
template <>
struct FlagEnumTraits<FileListBrowseFlag> {
  static constexpr bool enabled = true;
};

// Results of FileListEditbox::list_build (those of the list builder).
constexpr int kListBuildDone = 0;
constexpr int kListBuildFailed = 1;
constexpr int kListBuildCancelled = 2;
constexpr int kListBuildProblems = 3;

class ProgressWindow;

inline constexpr char16_t kListNoFiles[] = u"No files have been specified.";

class FileListEditbox : public Editbox {
 public:
  FlagWord<FileListOption> options;
  uint32_t list_flags = kSpecSkipCommentLines | kListSortByName;  // the list builder's flags
  String title;                   // 8-bit; empty: "Choose File"
  String title_wide;
  String base_folder;  // 8-bit; where browsing starts, what relative lines are resolved against
  String base_folder_wide;
  bool count_lines = false;  // the preview counts each file's lines
  // 3 the framework's file chooser (which asks the system's dialog until it
  // exists); anything else the system's file dialog.
  int32_t browse_mode = 2;
  const char* filter_list = nullptr;  // as FileBrowseEditbox's; not owned
  const char16_t* filter_list_wide = nullptr;
  String folder_pattern;  // UTF-16: appended to a line that names an existing folder
  ButtonControl* browse_button = nullptr;

  FileListEditbox();
  FileListEditbox(const FileListEditbox& other);

  void title_set(const char* text);
  void base_folder_set_wide(const char16_t* folder);
  // The Browse button as a captioned button (the layout builder's finish).
  void browse_caption_set();

  // Lets the user choose files and adds them (flags above); false when
  // nothing changed.
  bool browse(FlagWord<FileListBrowseFlag> flags);
  // Takes chosen files (UTF-16 lines in the program's form, CR LF between)
  // as browsing does.
  bool browse_take(const String& lines, FlagWord<FileListBrowseFlag> flags);
  // Expands the lines into full paths (UTF-16, the program's form) with the
  // problems found (one line each); base null: the box's base folder. The
  // list is emptied first unless the flags hold kListAppend. With a
  // progress window the walk keeps the window alive and stops
  // (kListBuildCancelled, the list left empty) once its Abort was pressed.
  int list_build(std::vector<String>& out, const String* base, String* problems, int32_t tag, uint32_t flags,
                 ProgressWindow* progress = nullptr);
  // The box's text with each piece turned into the program's form.
  String spec_text() const;

  // "Copy files": the list is built under the busy window "Building file
  // list..." (shown only when the walk takes a while), then the Copy Files
  // dialog copies it.
  bool files_copy(const String* destination);
  bool files_edit();
  // "Preview list": the list is built and examined under the progress
  // window "Examining files...", whose Abort stops either step without a
  // report.
  bool list_preview();
  // The preview's report (UTF-16) on a built list. With a progress window
  // it advances after each file, and an Abort pressed meanwhile sets
  // *cancelled and ends the report there.
  String list_report(const std::vector<String>& files, const String& problems, ProgressWindow* progress = nullptr,
                     bool* cancelled = nullptr) const;

  bool files_dropped_hook(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags) override;

 protected:
  // Hooks of derived boxes; true stops (or replaces) the step.
  virtual bool browse_before(String& start) { return false; }
  virtual bool browse_after(String& chosen) { return false; }
  virtual bool copy_before() { return false; }
  virtual bool copy_list(std::vector<String>& list) { return false; }
  // Lets the window set the box up (PathBoxWindowHooks::file_list_before).
  virtual void prepare();
  virtual bool edit_before() { return false; }
  virtual bool edit_list(std::vector<String>& list) { return false; }
  virtual void list_flags_adjust(uint32_t& flags) { prepare(); }
  virtual void files_listed(std::vector<String>& list, int32_t tag) {}
  virtual bool preview_before() { return false; }
  virtual bool preview_list(std::vector<String>& list) { return false; }
  virtual void report_adjust(String& report) {}

 private:
  void browse_button_setup();
  // The path with the base folder cut off when it lies inside it.
  String relative_to_base(const String& path);
  bool dropping_ = false;

 protected:
  // Control's hooks this class answers.
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;
  bool key_down(const KeyEvent& event) override;
};
