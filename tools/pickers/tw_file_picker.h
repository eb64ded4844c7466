// The framework's own file chooser ("Choose File" / "Choose Files"): the
// folder tree beside a table of the focused folder's files (name, type,
// size, date), a path field and OK and Cancel. It answers one file, several
// files (one per line), or, when the caller allows it, the focused folder
// or every file under it. The system's open and save dialogs reach it where
// the desktop has no chooser. Settings: section "FilePicker" of
// "globals.ini" (position, window options, the splitter and the table's
// columns, "UTC").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/table/tw_table.h"
#include "core/tw_flag_word.h"
#include "storage/tw_folder_list.h"
#include "tools/frame/tw_tool_window.h"
#include "system/tw_shell.h"
#include "tools/pickers/tw_folder_tree.h"
#include "tools/named/tw_named_text_list.h"  // kCommandSplitterMinimize, shared by the splitters
#include "tools/pickers/tw_path_bar.h"

class ButtonControl;
class Editbox;
class SplitterBar;
class TextControl;

enum class FilePickerFlag : uint32_t {
  None = 0,
  Multiple = 0x01,      // several files: the table selects several rows; "Choose Files"
  FillPending = 0x02,   // (running) a table fill has been posted
  NoNetwork = 0x04,     // no "Network" button (also set after a search)
  AlwaysUtc = 0x08,     // times always in UTC: no "Universal time" entry, no "UTC" key
  Wide = 0x10,          // the caller's path is UTF-16 (else a path String)
  FolderAllowed = 0x20, // OK without a selected file: the focused folder answers
  OwnFilesOnly = 0x40,  // with FolderAllowed: the folder's own files, not its subfolders'
  FolderItself = 0x80,  // with FolderAllowed: the answer is the folder's path
  Save = 0x100,         // a file to write: a name typed into the path field is the answer
  MustExist = 0x200,    // a typed file must exist (an open)
};
template <>
struct FlagEnumTraits<FilePickerFlag> {
  static constexpr bool enabled = true;
};

// The picker's commands besides OK, Cancel and Help.
constexpr int32_t kCommandFileTableFill = 11332;
constexpr int32_t kCommandFileListCopy = 11216;
constexpr int32_t kCommandFilesSelectAll = 11212;
constexpr int32_t kCommandFilesDeselectAll = 11152;
constexpr int32_t kCommandUniversalTime = 11443;
// The path bar chose a folder (posted: the bar is rebuilt after it).
constexpr int32_t kCommandPathBarFolder = 11333;

// The table's columns, in the order the picker opens with (a person may
// drag them elsewhere: FilePicker::column_of finds each).
constexpr int32_t kFileColumnName = 0;
constexpr int32_t kFileColumnType = 1;
constexpr int32_t kFileColumnSize = 2;
constexpr int32_t kFileColumnDate = 3;

// "1,234,567": thousands grouped from five digits up ("1234" stays).
std::u16string file_table_size_text(int64_t size);
// Whether a name matches one of the patterns ("*.dulm"; exact case; none:
// every name).
bool file_patterns_match(const std::vector<std::u16string>& patterns, const std::u16string& name);
// The patterns of a filter list's first entry (name, zero, patterns
// separated by ";", zero ...); empty for none or "*.*".
std::vector<std::u16string> file_filter_patterns(const char16_t* filter);

class FilePicker;

// The file picker's path bar: the focused folder's names from the root,
// each arrow offering the subfolders of the folder before it; a choice
// opens that folder in the tree.
class FolderPathBar : public PathBarControl {
 public:
  explicit FolderPathBar(FilePicker& picker) : picker_(picker) {}
  // Shows the folder (the program's form) with the choices of every arrow.
  void folder_show(const String& wide_folder);
  void path_set(const String& wide_path) override;
  // An arrow stands before the folder it offers the siblings of: a choice
  // takes that folder's place (the folders before it, then the choice).
  void choice_take(int entry) override;

 private:
  FilePicker& picker_;
};

class FilePicker : public ToolDialog {
 public:
  FilePicker();
  ~FilePicker() override;

  // Before create: the caller's path (UTF-16 with Wide, else a path
  // String; replaced on OK), the flags, the patterns of the files shown.
  void request_set(String* result, FlagWord<FilePickerFlag> flags, const std::vector<std::u16string>& patterns);
  FlagWord<FilePickerFlag> flags_get() const { return flags_; }
  bool universal_time() const { return universal_time_ || flags_.has(FilePickerFlag::AlwaysUtc); }
  const std::vector<FileInfo>& files_get() const { return files_; }

  // The table's column of a kFileColumn* kind, wherever it is now.
  int32_t column_of(int32_t kind) const;
  // The rows chosen (in row order).
  std::vector<int32_t> rows_selected() const;
  // The path field from the focused folder and the chosen rows.
  void path_field_update();
  // Lists the focused folder and posts one fill of the table.
  void table_refresh();
  // The table's rows from the listing (command 11332).
  void table_fill();
  // OK's state.
  void states_refresh();
  // The answer of OK (see the file comment); false when there is none.
  bool answer_build(String& answer);
  // Opens the tree at the caller's path and remembers the file's name.
  void start_path_open();

  // Opens a folder chosen on the path bar ("\" and the names below the
  // drive's root), once the bar's click has ended.
  void path_bar_folder_open(const String& wide_path);
  // Opens a folder typed into the path field (program form): the tree goes
  // there and the field shows it again. False when it does not exist or
  // the tree cannot reach it.
  bool folder_open(const String& wide_folder);

  FolderPathBar* path_bar = nullptr;
  FolderTree* tree = nullptr;
  SplitterBar* splitter = nullptr;
  TableControl* table = nullptr;
  TextControl* path_label = nullptr;
  Editbox* path_field = nullptr;
  ButtonControl* ok = nullptr;
  ButtonControl* cancel = nullptr;

 protected:
  void own_settings_exchange(VarStore& store) override;
  void command(int id) override;
  void tree_focus_changed(TreeControl* changed, TreeControlBranch* old_branch, int32_t reason) override;
  void table_cell_focus(TableControl* focused, int32_t row, int32_t column, bool entering) override;
  bool table_selection(TableControl* changed, int32_t row, int32_t column, int32_t state) override;
  bool table_cell_double_click(TableControl* clicked, int32_t row, int32_t column) override;
  void control_edit_ends(Control* control) override;
  void control_menu_extend(Control* control, Menu& menu) override;
  void window_menu_extend(Menu* menu) override;
  void before_loop() override;
  void activate(bool active) override;

 private:
  void controls_make();
  void columns_spread();
  void accept();
  void file_list_copy();
  void universal_time_toggle();
  void splitter_minimize();

  String* result_ = nullptr;
  FlagWord<FilePickerFlag> flags_;
  std::vector<std::u16string> patterns_;
  bool universal_time_ = false;
  String pending_name_;   // UTF-16: selected after the next fill
  String proposed_name_;  // UTF-16: a save's name in the path field while no row is chosen
  String path_bar_target_;  // UTF-16: the folder the path bar chose
  std::vector<FileInfo> files_;
  bool updating_ = false;
};

// Runs the picker over the owner: true, and *path replaced by the answer,
// when it closed with OK. The title (null: "Choose File" or "Choose
// Files"). Headless without a hook nobody can answer: false at once.
bool file_picker_run(WindowBase* owner, String* path, const char* title, FlagWord<FilePickerFlag> flags,
                     const std::vector<std::u16string>& patterns = {});
bool file_picker_run_wide(WindowBase* owner, String* path, const char16_t* title, FlagWord<FilePickerFlag> flags,
                          const std::vector<std::u16string>& patterns = {});

// What the system's file and folder dialogs ask where the desktop has no
// chooser: the directory picker for a folder, else the file picker (UTF-16
// paths in the program's form).
bool framework_picker_ask(const PathPromptRequest& request, String* path);

// Test hooks, as the directory picker's: the answer hook answers in place
// of the window (true with the path set), the window hook drives the open
// picker before it waits. Each returns the previous hook.
using FilePickAnswerHook = bool (*)(WindowBase* owner, String& path, FlagWord<FilePickerFlag> flags);
using FilePickerWindowHook = void (*)(FilePicker& picker);
FilePickAnswerHook file_pick_answer_hook_set(FilePickAnswerHook hook);
FilePickerWindowHook file_picker_window_hook_set(FilePickerWindowHook hook);
