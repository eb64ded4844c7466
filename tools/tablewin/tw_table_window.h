// TableWindow: a window around one table: an optional description above
// it, an optional check box and a row of buttons below it, its settings in
// an INI file and section the caller names, and a modal run that ends with
// the command of the button pressed (or 1 for OK, 0 for Cancel).
// CsvImportWindow ("Import From CSV File") is built on it: the table's CSV
// import asks it which table column each column of the file goes to.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/services/tw_control_services.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class CheckboxControl;
class Groupbox;
class Picture;
class TableControl;
class TextControl;

// No default command.
constexpr int32_t kTableWindowNoCommand = INT32_MIN;

// How TableWindow::run starts.
enum class TableWindowRunFlag : uint32_t {
  None = 0,
  RestoreFocusCell = 0x8,  // the focus cell the table had when the window last closed is focused again
};
template <>
struct FlagEnumTraits<TableWindowRunFlag> {
  static constexpr bool enabled = true;
};

// Who fills the table's rows: the window when it runs, or its owner, who
// filled them already and whose rows the run leaves alone.
enum class TableFill : uint32_t { ByWindow, ByOwner };

class TableWindow : public ToolDialog {
 public:
  TableControl* table = nullptr;
  String settings_file;     // 8-bit path; empty: no settings
  int32_t default_command = kTableWindowNoCommand;  // what a chosen row ends the window with
  int32_t chosen_row = -1;
  bool buttons_end_window = false;  // any button of the list ends the window with its command
  TableFill table_fill = TableFill::ByWindow;

  TableWindow();
  ~TableWindow() override;

  ButtonControl* button_add(const char* text, int32_t command, const char* tooltip, Picture* picture);
  // Replaces an earlier check box.
  CheckboxControl* check_box_add(const char* text, bool checked);
  CheckboxControl* check_box() const { return check_box_; }
  void check_box_remove();
  // 8-bit text in code page 1252.
  void description_set(const char* text);
  TextControl* description() const { return description_; }
  // Mode 1 puts the buttons into a group box; any other mode places them
  // directly.
  void button_row_set(int32_t mode) { button_row_mode_ = mode; }
  // The INI file and section of the window's settings; the table is "Table"
  // there.
  void settings_bind(const String& file, const String& section);
  const std::vector<ButtonControl*>& buttons() const { return buttons_; }

  // Owned by the owner's root, titled when a title is given, created.
  bool open(WindowBase* owner, const char* title);
  // -1 without a native window; else the table is filled (unless its
  // owner fills it) and focused (on its first row given, or with
  // RestoreFocusCell on the cell it had when the window last closed) and
  // the loop runs; the exit code (1 OK, 0 Cancel, a button's command in
  // button-command mode, the default command for a chosen row).
  int32_t run(int32_t first_row, FlagWord<TableWindowRunFlag> flags = TableWindowRunFlag::None);
  int32_t result() const { return result_; }

  // OK's check: true takes OK over (the window stays open).
  virtual bool ok_check() { return false; }
  // Extra controls of a subclass before and after the table.
  virtual void extras_before_table() {}
  virtual void extras_after_table() {}

 protected:
  void command(int id) override;
  bool control_command(Control* source, int32_t id) override;
  bool table_cell_double_click(TableControl* source, int32_t row, int32_t column) override;
  bool settings_load_save(bool load, int reason) override;
  // Keeps the table's focus cell for a later run's RestoreFocusCell.
  void closing() override;

  // A subclass's own table (owned by the window from here on).
  explicit TableWindow(TableControl* own_table);
  void end(int32_t code);

 private:
  void controls_arrange();

  std::vector<ButtonControl*> buttons_;
  CheckboxControl* check_box_ = nullptr;
  TextControl* description_ = nullptr;
  String description_text_;  // UTF-16
  String check_text_;
  bool check_checked_ = false;
  bool check_wanted_ = false;
  int32_t button_row_mode_ = 0;
  bool arranged_ = false;
  bool settings_loaded_ = false;
  int32_t result_ = -1;
  int32_t kept_row_ = -1;  // the table's focus cell when the window last closed
  int32_t kept_column_ = -1;
  struct PendingButton {
    String text;
    int32_t command;
    String tooltip;
    Picture* picture;
  };
  std::vector<PendingButton> pending_;
};

// The CSV import's column mapping.
class CsvImportWindow : public TableWindow {
 public:
  CsvImportWindow();

  // The Table Column choices: the table's columns (an empty name: a hidden
  // column, left out), each entry's data its column index.
  void table_columns_set(const std::vector<String>& wide_names);
  // One row per field of the file's first line (UTF-16); a field named like
  // a choice (as the choice list compares) is preset to it, unless
  // `preset` holds a choice for its row already.
  void import_rows_fill(const std::vector<String>& wide_fields, const std::vector<int32_t>& preset);
  // No "Reset table contents" (an import as new columns).
  void reset_hide() { check_box_remove(); }
  // For every import row its table column's index (-1: none chosen).
  std::vector<int32_t> mapping() const;

 protected:
  void before_loop() override;
};

// The controls' CSV mapping service: runs the window over the owner; false
// when the user cancelled.
bool csv_import_map_ask(WindowBase* owner, const std::vector<String>& file_columns,
                        const std::vector<String>& table_columns, bool replace_offered, std::vector<int32_t>& mapping,
                        bool& replace);

// Test hook: runs with the mapping window open, before it waits (a window
// it leaves open is cancelled when headless). Returns the previous hook.
using CsvImportWindowHook = void (*)(CsvImportWindow& window);
CsvImportWindowHook csv_import_window_hook_set(CsvImportWindowHook hook);

// A control's statistics report as a table of statistics and values (the
// editbox family's and the table's, through the control services).
class StatisticsTableWindow : public TableWindow {
 public:
  explicit StatisticsTableWindow(StatisticsTableKind kind);
  // One row a report line that holds a tab (UTF-16 report).
  void report_set(const String& wide_report);
  const String& report() const { return report_; }

 protected:
  void before_loop() override;

 private:
  StatisticsTableKind kind_;
  String report_;
};

// The service: the report in its window over the owner, run modally;
// `copied` when Copy put the report on the clipboard. Not available where
// nobody can answer a window (unless a test hook answers).
ServiceResult statistics_table_show(WindowBase* owner, const StatisticsTableRequest& request, bool& copied);

// Test hook: runs with the statistics window open, before it waits (a
// window it leaves open is closed when headless). Returns the previous hook.
using StatisticsTableHook = void (*)(StatisticsTableWindow& window);
StatisticsTableHook statistics_table_hook_set(StatisticsTableHook hook);
