// The CSV import's column mapping window and the service the table's
// import asks through.
#include <memory>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/table/tw_table.h"
#include "draw/tw_picture_globals.h"
#include "tools/tablewin/tw_table_window.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Asks the user which table column each column of a CSV file should go to. csv_import_map_ask
// builds the window, loads the table's column names into the drop-down, adds a row for each file
// column with a preset or matching choice, runs the window and reads the rows back. The names must
// be loaded before the rows, because the matching searches the drop-down. In the mapping, the
// position is the file column and the value the table column's index, or -1 for one left out.
CsvImportWindowHook g_csv_import_hook = nullptr;

constexpr int32_t kImportColumn = 0;
constexpr int32_t kTableColumn = 1;
constexpr double kCsvImportWidth = 98.8;
constexpr double kCsvImportHeight = 26.4;

// The mapping's table: the Table Column cell's editor has a clear button
// that leaves its import column out.
class CsvMappingTable : public TableControl {
 public:
  void cell_editor_created(int32_t row, int32_t column, Editbox* editor) override {
    // Editors of the import column, and those that are not comboboxes, get no button. The button
    // sends the selection-clear command; a cell left without text is what mapping() later reports
    // as -1.
    if (column != kTableColumn || !dynamic_cast<Combobox*>(editor)) return;
    editor->feature_button_add("", command_value(CommandId::SelectionClear),
                               "Clear the selection so that the column is not imported.",
                               FeatureOption::NotKeyFocusable | FeatureOption::NoMargins, &g_picture_delete, nullptr);
  }
};

}  // namespace

CsvImportWindow::CsvImportWindow() : TableWindow(new CsvMappingTable()) {
  title_set("Import From CSV File");
  icon_set(&g_picture_import);
  size_set(kCsvImportWidth, kCsvImportHeight);
  table->column_add("Import Column", ColumnFlag::ReadOnly | ColumnFlag::WideCells, ColumnLayoutFlag::None, 1.0);
  // This combobox is handed to the column below and fetched again through column_choices_get when
  // the names are known.
  auto choices = std::make_unique<Combobox>();
  choices->kind_set(ComboKind::Data);
  table->column_insert_with_choices(kTableColumn, "Table Column",
                                    ColumnFlag::ChoicesButton | ColumnFlag::ChoicesPickOnly | ColumnFlag::WideCells,
                                    ColumnLayoutFlag::None, 1.0, std::move(choices));
  const char* tips[2] = {
      "Each column in the import source appears here.  These cannot be edited.",
      "For each cell in this column, select a table column from the drop down list.  The column from the import "
      "file will be imported into this table column.",
  };
  for (int32_t c = 0; c < 2; ++c) {
    if (ButtonControl* header = table->column_header_get(c)) header->balloon_help_set(nullptr, tips[c], nullptr);
  }
  description_set("Choose which column in the table that each column in the import file will map to.");
  check_box_add("Reset table contents", false)
      ->balloon_help_set("Reset Table Contents",
                         "If checked, all existing rows will be discarded from the table before the new rows are "
                         "imported.",
                         nullptr);
  button_add("Import", kCommandOk, "Proceed with the import.", &g_picture_ok)->default_set(true);
  button_add("Cancel", kCommandCancel, "Abort the import.", &g_picture_cancel);
}

void CsvImportWindow::table_columns_set(const std::vector<String>& wide_names) {
  Combobox* choices = table->column_choices_get(kTableColumn);
  if (!choices) return;
  choices->list_clear();
  for (size_t i = 0; i < wide_names.size(); ++i) {
    // Blank names get no entry, but i still counts them, so the data stays the true column index:
    // "Id", "", "Name" give two entries with data 0 and 2.
    if (wide_names[i].length_wide() == 0) continue;
    choices->entry_add_wide(wide_names[i].w_str(), static_cast<int32_t>(i), nullptr, ListAddFlag::None);
  }
}

void CsvImportWindow::import_rows_fill(const std::vector<String>& wide_fields, const std::vector<int32_t>& preset) {
  Combobox* choices = table->column_choices_get(kTableColumn);
  // Rows are appended in file order and mapping() reads them in that order, so this should run
  // once on an empty table.
  for (size_t i = 0; i < wide_fields.size(); ++i) {
    const int32_t row = table->row_add();
    table->cell_text_set_wide(row, kImportColumn, wide_fields[i]);
    // A preset of 0 or more wins. A negative one, or a preset list shorter than the fields, leaves
    // the choice to the name match below.
    int32_t chosen = i < preset.size() ? preset[i] : -1;
    if (chosen < 0 && choices && wide_fields[i].length_wide() > 0) {
      const int32_t entry = choices->list.index_of_text_wide(wide_fields[i].w_str());
      // The search gives a position in the list, which differs from the column index once blank
      // names were skipped. With "Id", "", "Name", the text "Name" is found at position 1 but
      // carries data 2.
      if (entry >= 0) chosen = choices->list.entries[static_cast<size_t>(entry)].data;
    }
    // A new row may start with a choice of its own: an unmatched one is cleared.
    if (chosen < 0 || !table->cell_choice_set(row, kTableColumn, chosen)) table->cell_text_set(row, kTableColumn, "");
  }
  table->columns_fit(ColumnWidthFlag::None);
}

void CsvImportWindow::before_loop() {
  if (g_csv_import_hook) g_csv_import_hook(*this);
  // The hook runs first and may have closed or destroyed the window, hence the checks before it is
  // used again. Without a display nobody can press a button, so the window is cancelled rather
  // than left waiting.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

std::vector<int32_t> CsvImportWindow::mapping() const {
  std::vector<int32_t> out;
  for (int32_t row = 0; row < table->row_count(); ++row) {
    // A cleared cell shows no text: that column is not imported.
    const bool chosen = table->cell_display_text_get(row, kTableColumn).length_wide() > 0;
    // Excluded columns still add an entry, which keeps positions in the result equal to row
    // numbers.
    out.push_back(chosen ? table->cell_choice_get(row, kTableColumn) : -1);
  }
  return out;
}

// The mapping is both input and output: it supplies the presets and receives the user's choices.
// On a false return neither mapping nor replace has been changed.
bool csv_import_map_ask(WindowBase* owner, const std::vector<String>& file_columns,
                        const std::vector<String>& table_columns, bool replace_offered, std::vector<int32_t>& mapping,
                        bool& replace) {
  CsvImportWindow window;
  window.table_columns_set(table_columns);
  if (window.check_box()) window.check_box()->enable(replace_offered);
  window.import_rows_fill(file_columns, mapping);
  if (!window.open(owner, nullptr)) return false;
  window.run(0);
  // Any result other than 1 counts as a refusal.
  if (window.result() != 1) return false;
  mapping = window.mapping();
  // When replacing was not offered the answer is false, whatever the disabled box shows.
  replace = replace_offered && window.check_box() && window.check_box()->checked_get();
  return true;
}

// Returns the previous hook so that a caller can put it back afterwards; null removes the hook.
CsvImportWindowHook csv_import_window_hook_set(CsvImportWindowHook hook) {
  CsvImportWindowHook previous = g_csv_import_hook;
  g_csv_import_hook = hook;
  return previous;
}
