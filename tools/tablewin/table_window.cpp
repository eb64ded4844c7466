// The table window: its parts laid out in order, the buttons' commands, a
// chosen row, and its settings in the caller's INI file.
#include "tools/tablewin/tw_table_window.h"

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_ini.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Builds a modal dialog around one table and reports how it ended as a number. The parts are
// collected first; open lays them out once and creates the native window, and run shows it and
// loops until end stores a code and closes. Pressed buttons, OK, Cancel and a double-clicked row
// can all lead to end. The flag arranged_ tells the layout, the destructor and the check box's
// removal whether the form has the controls yet.
constexpr double kTableWindowButtonScale = 1.175;
constexpr double kTableWindowCheckScale = 0.7;
// The window's own texts (the description) are small print.
constexpr double kTableWindowFontScale = 0.65;

}  // namespace

TableWindow::TableWindow() : TableWindow(new TableControl()) {}

TableWindow::TableWindow(TableControl* own_table) {
  settings_parts = ToolSettingsPart::None;
  table = own_table;
  table->name_set("Table");
}

TableWindow::~TableWindow() {
  // Before controls_arrange the form does not know the table, so it is deleted here; after that it
  // is left to the form.
  if (!arranged_) delete table;
  dialog_clear();
}

// Only collects the button: controls_arrange puts it into the form, so buttons must be added
// before the first open. The order of the calls is their order on the row. The picture is borrowed
// and has to outlive its use by the button.
ButtonControl* TableWindow::button_add(const char* text, int32_t command, const char* tooltip, Picture* picture) {
  auto* button = new ButtonControl();
  button->text_set(text);
  button->commands.main = command;
  if (tooltip) button->balloon_help_set("", tooltip, nullptr);
  if (picture) button->picture.set_borrowed(picture);
  button->font_choice_edit().scale = kTableWindowButtonScale;
  buttons_.push_back(button);
  return button;
}

// A second call changes the text and state of the same control, so a pointer returned earlier
// still holds.
CheckboxControl* TableWindow::check_box_add(const char* text, bool checked) {
  if (!check_box_) check_box_ = new CheckboxControl();
  check_box_->text_set(text);
  check_box_->checked_set(checked);
  check_box_->font_choice_edit().scale = kTableWindowCheckScale;
  return check_box_;
}

void TableWindow::check_box_remove() {
  if (!check_box_) return;
  // Once the form has the control it is only hidden and disabled, not deleted. Either way the
  // pointer is cleared, which also ends its part in the settings.
  if (arranged_) {
    check_box_->display_set(false);
    check_box_->enable(false);
  } else {
    delete check_box_;
  }
  check_box_ = nullptr;
}

void TableWindow::description_set(const char* text) {
  String wide;
  multibyte_to_wide(text ? text : "", INT_MAX, &wide, 1252);
  if (!description_) {
    description_ = new TextControl();
    description_->font_choice_edit().scale = kTableWindowFontScale;
  }
  description_->text_set_wide(wide.length_wide() ? wide.w_str() : u"");
}

void TableWindow::settings_bind(const String& file, const String& section) {
  settings_file = file;
  settings_section = section;
  table->name_set("Table");
}

void TableWindow::controls_arrange() {
  // A window opened again must not add the same controls to the form twice.
  if (arranged_) return;
  arranged_ = true;
  if (description_) form.add(description_, LayoutFlag::NewRow);
  extras_before_table();
  form.add(table, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  form.focus_control = table;
  extras_after_table();
  if (check_box_) form.add(check_box_, LayoutFlag::NewRow);
  if (button_row_mode_ == 1) form.groupbox_add(LayoutFlag::NewRow, nullptr, nullptr, nullptr);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    FlagWord<LayoutFlag> flags = LayoutFlag::None;
    // The first button starts a centred row and the others join it: of three buttons, number 0
    // gets the flags and 1 and 2 get none.
    if (i == 0) flags.add(LayoutFlag::NewRow | LayoutFlag::CentreRow);
    form.add(buttons_[i], flags);
  }
  if (button_row_mode_ == 1) form.container_close();
}

bool TableWindow::open(WindowBase* owner_window, const char* title) {
  owner_link_set(owner_window ? owner_window->root_owner() : nullptr);
  if (title) title_set(title);
  controls_arrange();
  result_ = -1;
  // An existing native window is kept. After a failed create, another open only tries the creation
  // again.
  if (!hwnd() && !create(state_words().style)) return false;
  return true;
}

int32_t TableWindow::run(int32_t first_row, FlagWord<TableWindowRunFlag> flags) {
  if (!hwnd()) return -1;
  result_ = -1;
  display();
  // Showing the window can run code that closes or destroys it, so is_alive comes before hwnd,
  // which reads the object.
  if (!WindowBase::is_alive(this) || !hwnd()) return -1;
  if (table_fill == TableFill::ByWindow) table->rows_loaded();
  // The kept cell wins over first_row. With 5 rows a kept row 5 is out of range and first_row is
  // tried; if that is out of range too, as 0 is in an empty table, no cell is focused here.
  if (flags.has(TableWindowRunFlag::RestoreFocusCell) && kept_row_ >= 0 && kept_row_ < table->row_count()) {
    table->cell_edit(kept_row_, kept_column_, CellEditFlag::FocusOnly | CellEditFlag::ClampColumn);
  } else if (first_row >= 0 && first_row < table->row_count()) {
    table->row_cell_focus(first_row);
  }
  table->focus_request();
  modal_loop();
  return result_;
}

void TableWindow::closing() {
  int32_t row = -1, column = -1;
  if (table->cell_focus_get(row, column)) {
    kept_row_ = row;
    kept_column_ = column;
  }
  ToolDialog::closing();
}

void TableWindow::end(int32_t code) {
  // Stored before closing, because run returns it once the loop is over; a loop that ends without
  // this call gives -1.
  result_ = code;
  close(CloseFlag::None);
}

void TableWindow::command(int id) {
  // In this mode a listed button's own command is the result, even for OK and Cancel, and ok_check
  // is not asked. Otherwise OK gives 1 and Cancel 0.
  if (buttons_end_window) {
    for (ButtonControl* button : buttons_) {
      if (button->commands.main == id && id != kCommandNone) {
        end(id);
        return;
      }
    }
  }
  if (id == kCommandOk) {
    if (ok_check()) return;
    end(1);
    return;
  }
  if (id == kCommandCancel) {
    end(0);
    return;
  }
  ToolDialog::command(id);
}

bool TableWindow::control_command(Control* source, int32_t id) {
  for (ButtonControl* button : buttons_) {
    if (button == source) {
      command(id);
      return true;
    }
  }
  return ToolDialog::control_command(source, id);
}

bool TableWindow::table_cell_double_click(TableControl* source, int32_t row, int32_t column) {
  if (source != table || default_command == kTableWindowNoCommand) return false;
  // Not reset by run, so it belongs to the latest run only when that returned default_command.
  chosen_row = row;
  end(default_command);
  return true;
}

bool TableWindow::settings_load_save(bool load, int reason) {
  if (settings_file.is_empty() || settings_section.is_empty()) return false;
  // Nothing is saved before a load has succeeded, so a window that never read its settings cannot
  // overwrite the stored ones.
  if (!load && (!settings_loaded_ || !hwnd())) return false;
  IniStore store;
  store.file_set(settings_file);
  if (!store.section_set(settings_section.c_str())) return false;
  store.writing = !load;
  if (load) table->column_widths_default(ColumnWidthFlag::None);
  options_exchange(store);
  table->options_exchange_as(store, "Table");
  position_exchange(store, "WindowPosition");
  if (check_box_) {
    bool checked = check_box_->checked_get();
    if (store.bool_exchange("CheckBox", &checked) && load) check_box_->checked_set(checked);
  }
  if (load) settings_loaded_ = true;
  return true;
}
