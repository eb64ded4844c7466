// HostNotices: what a window hears of its controls. ControlHost inherits
// them protected: the reporting control calls them through its host's
// interface object (host->host_notices().control_...), and a concrete
// window overrides the ones it cares about among its hooks. Every receiver
// does nothing and answers false (no veto, not taken) here.
// Any of them may destroy the control or the window: the callers ask
// is_alive afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/control/tw_input_events.h"
#include "controls/table/tw_table_exchange.h"
#include "controls/tree/tw_tree_flags.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"

class ButtonControl;
class Control;
class Editbox;
class Menu;
class Scrollbar;
class TableControl;
class TableExportWindow;
class TreeControl;
enum class TableMenuStep : int32_t;
struct TreeControlBranch;

class HostNotices {
 public:
  virtual ~HostNotices() = default;

  // ---- Links and commands ----
  // A control's command before the control sees it; true takes it.
  virtual bool control_command(Control* source, int32_t id) { return false; }
  virtual void control_added(Control* control) {}
  virtual void control_attached(Control* control) {}
  virtual void control_focus_changing(Control* control, bool gaining) {}
  virtual void control_focus_changed(Control* control, bool gaining) {}
  // Enables and disables controls by their dependencies.
  virtual void control_dependencies_apply() {}
  // A button among the host's controls was pressed and neither its command
  // nor its owners took it; true when handled.
  virtual bool button_pressed(ButtonControl* button) { return false; }
  // A button went down and came up under the mouse (before its command).
  virtual void button_pressed_notice(Control* button) {}
  virtual void button_released_notice(Control* button) {}
  // A double click on a splitter bar; true takes it.
  virtual bool splitter_double_click_hook(Control* splitter, const MouseEvent& event) { return false; }
  // A click reported on a control from the keyboard (Space on a clickable
  // text); the point is (-1, -1).
  virtual void control_clicked(Control* control, Point point) {}

  // ---- Reports about a control's value ----
  // The window's error report about a control's value and the setting it
  // belongs to (empty: none); a window that reports such errors overrides
  // it (the default shows nothing). The formatted variant builds the
  // message first; control_message_show reports without a setting.
  virtual void control_error_show(const char* setting, Control* control, const char* message) {}
  void control_error_format(const char* setting, Control* control, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  virtual void control_message_show(Control* control, const char* message) {}

  // ---- Context menus ----
  // Before a control's menu is assembled: true takes the popup over (no
  // menu is shown).
  virtual bool control_menu_take(Control* control, Menu& menu, int32_t trigger, Point point) { return false; }
  // After the control and its owners added their items.
  virtual void control_menu_extend(Control* control, Menu& menu) {}
  // A key item chosen in a control's menu, offered to the window first;
  // true when taken.
  virtual bool control_key(Control* control, const KeyEvent& event) { return false; }

  // ---- Notices of the controls ----
  virtual bool table_cell_button_clicked(TableControl* table, int32_t row, int32_t column) { return false; }
  virtual bool tree_branch_added(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual bool tree_branch_data(TreeControl* tree, TreeControlBranch* branch) { return false; }
  // Trees: a focus change about to be made (false refuses; the flags may be
  // changed), asked (true refuses) and made (the branch it left); a branch
  // about to be removed (true refuses) and removed (its path, leading
  // separator); a rename started, its new name (true refuses) and the name
  // it had; a paste about to be read under a branch (true refuses) and read
  // (the path of the pasted branch); a middle click (the branch under it or
  // null; true when taken).
  virtual bool tree_focus_setting(TreeControl* tree, TreeControlBranch* branch, TreeFocusFlags& flags) { return true; }
  virtual bool tree_focus_veto(TreeControl* tree, TreeControlBranch* branch, int32_t reason) { return false; }
  virtual void tree_focus_changed(TreeControl* tree, TreeControlBranch* old_branch, int32_t reason) {}
  virtual bool tree_branch_removing(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual void tree_branch_removed(TreeControl* tree, const String& path) {}
  // A branch about to be dragged out of a tree (true vetoes); a dragged
  // branch about to land under the target as the path given (true
  // refuses), and landed there. The tree's owners were asked first.
  virtual bool tree_drag_veto(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual bool tree_drop_veto(TreeControl* tree, TreeControlBranch* target, const String& path) { return false; }
  virtual void tree_dropped(TreeControl* tree, TreeControlBranch* target, const String& path) {}
  virtual void tree_rename_started(TreeControl* tree, TreeControlBranch* branch) {}
  virtual bool tree_rename_veto(TreeControl* tree, TreeControlBranch* branch, const String& name_wide) {
    return false;
  }
  virtual void tree_branch_renamed(TreeControl* tree, TreeControlBranch* branch, const String& old_name_wide) {}
  virtual bool tree_paste_veto(TreeControl* tree, TreeControlBranch* parent) { return false; }
  virtual void tree_pasted(TreeControl* tree, TreeControlBranch* parent, const String& path_wide,
                           FlagWord<TreePasteFlag> flags) {}
  // A middle click on the tree (the branch under it or null); true when taken.
  virtual bool tree_middle_click(TreeControl* tree, const MouseEvent& event, TreeControlBranch* branch) {
    return false;
  }
  virtual bool table_cell_value(TableControl* table, int32_t row, int32_t column, Control* source) { return false; }
  virtual bool table_cell_focus_veto(TableControl* table, int32_t row, int32_t column, bool entering) {
    return false;
  }
  virtual void table_cell_focus(TableControl* table, int32_t row, int32_t column, bool entering) {}
  virtual bool table_selection(TableControl* table, int32_t row, int32_t column, int32_t state) { return false; }
  // A Shift+click's range of rows (display positions first..last): true
  // refuses it; then, once picked, the window hears it.
  virtual bool table_range_select_veto(TableControl* table, int32_t first, int32_t last) { return false; }
  virtual void table_range_selected(TableControl* table, int32_t first, int32_t last) {}
  // Rows of a table: each veto answers true to refuse. The count notices
  // come with a reason (1 removed by the command, 4 all deleted, 5 moved
  // out by a drag).
  virtual bool table_rows_removing(TableControl* table, int32_t first, int32_t last) { return false; }
  virtual bool table_rows_count_changing(TableControl* table, int32_t old_count, int32_t reason) { return false; }
  virtual void table_rows_removed(TableControl* table, int32_t first, int32_t last) {}
  virtual void table_rows_count_changed(TableControl* table, int32_t old_count, int32_t reason) {}
  // One step of a column or row move (to = from +- 1).
  virtual bool table_column_move_veto(TableControl* table, int32_t from, int32_t to) { return false; }
  virtual void table_column_moved(TableControl* table, int32_t from, int32_t to) {}
  virtual bool table_row_move_veto(TableControl* table, int32_t from, int32_t to) { return false; }
  virtual void table_row_moved(TableControl* table, int32_t from, int32_t to) {}
  // A cell's committed change: the new text (UTF-16) may be refused; the
  // old text follows the change. Flags: CellChangeFlag's bits.
  virtual bool table_cell_change_veto(TableControl* table, int32_t row, int32_t column, const String& text,
                                      uint32_t flags) {
    return false;
  }
  virtual void table_cell_changed(TableControl* table, int32_t row, int32_t column, const String& old_text,
                                  uint32_t flags) {}
  virtual void table_cell_mark_changed(TableControl* table, int32_t row, int32_t column, bool marked) {}
  // A cell of a column that asks for it changed: the window brings itself
  // up to date.
  virtual void table_update(TableControl* table) {}
  // An embedded cell control changed (its cell given).
  virtual void table_cell_control_changed(TableControl* table, Control* control, int32_t row, int32_t column) {}
  // The CSV export of a table: the options window before it runs and after
  // it closed (accepted or not), and the export itself, which the window
  // may carry out (true: done). The field separator and the line end (UTF-16
  // text, written in the file's encoding) may be changed for the table's
  // own writing.
  virtual void table_export_dialog_prepare(TableControl* table, TableExportWindow& dialog) {}
  virtual void table_export_dialog_done(TableControl* table, TableExportWindow& dialog, bool accepted) {}
  virtual bool table_export_csv(TableControl* table, FlagWord<CsvExportFlag> flags, int32_t encoding, bool mark,
                                char& separator, String& line_end, const String& wide_path) {
    return false;
  }
  // The CSV import of a table. Each "before" hook answers true to refuse
  // (the import ends without a message); table_import_choose true: the
  // window chose the file itself. table_import_file may change the code
  // page (0 the control's), the flags and the delimiter (0 detects it).
  virtual bool table_import_choose(TableControl* table) { return false; }
  virtual bool table_import_file(TableControl* table, const String& wide_path, int64_t size, int32_t& code_page,
                                 FlagWord<CsvImportFlag>& flags, char& delimiter) {
    return false;
  }
  virtual bool table_import_new_columns(TableControl* table, const std::vector<String>& wide_names) { return false; }
  virtual bool table_import_rows(TableControl* table, FlagWord<CsvImportFlag> flags) { return false; }
  virtual bool table_import_begin(TableControl* table) { return false; }
  // After the records (the row count before; the source: 3 a file, 0
  // bytes handed over), after the redraw, and at the end by the kind.
  virtual void table_import_read(TableControl* table, int32_t rows_before, int32_t source) {}
  virtual void table_import_done(TableControl* table) {}
  virtual void table_import_columns_added(TableControl* table, const std::vector<String>& wide_names) {}
  virtual void table_import_rows_added(TableControl* table, FlagWord<CsvImportFlag> flags, int32_t imported) {}
  // A tree's context menu: the window may build the whole of it (true),
  // and adds its own items for the focused branch after the controls'.
  virtual bool tree_menu_begin(TreeControl* tree) { return false; }
  virtual void branch_menu_add(TreeControl* tree, TreeControlBranch* branch, Menu& menu) {}
  // Its submenus: "Branch options" and "Branch tools" of the focused
  // branch, "Tree options" and "Tree tools", each after the tree's own
  // items; at the end the window may claim the menu (true: the tree's
  // building ends there).
  virtual void branch_options_add(TreeControl* tree, Menu& menu) {}
  virtual void branch_tools_add(TreeControl* tree, TreeControlBranch* branch, Menu& menu) {}
  virtual void tree_options_add(TreeControl* tree, Menu& menu) {}
  virtual void tree_tools_add(TreeControl* tree, Menu& menu) {}
  virtual bool tree_menu_end(TreeControl* tree) { return false; }
  // A table's context menu at each of its steps (before the column menu,
  // before the cell items, before the options, at the end), after the
  // table and its owners.
  virtual void table_menu_step(TableControl* table, TableMenuStep step, Menu& menu) {}
  // Every column's width is about to change and has changed (the command
  // id says how: 11064 default, 11145 minimize, 11456 fit).
  virtual void table_widths_changing(TableControl* table, int32_t command) {}
  virtual void table_widths_changed(TableControl* table, int32_t command) {}
  // A row-move drop: the window may take it over itself (true), or refuse
  // it (the veto, true).
  virtual bool table_drop_take(TableControl* table, int32_t dragged, int32_t target) { return false; }
  virtual bool table_drop_veto(TableControl* table, int32_t dragged, int32_t target) { return false; }
  // ---- Tables: cell editing, inserted and duplicated rows, cell clicks ----
  // An editor about to open on a cell (true refuses), opened, and closed
  // without storing.
  virtual bool table_edit_veto(TableControl* table, int32_t row, int32_t column, int32_t reason) { return false; }
  virtual void table_edit_started(TableControl* table, int32_t row, int32_t column, int32_t reason) {}
  virtual void table_edit_cancelled(TableControl* table, int32_t row, int32_t column) {}
  // Rows about to be inserted at an index (true refuses) and inserted; a
  // row about to be duplicated (true refuses) and its copy made.
  virtual bool table_rows_insert_veto(TableControl* table, int32_t index, int32_t count, int32_t reason) {
    return false;
  }
  virtual void table_rows_inserted(TableControl* table, int32_t index, int32_t count, int32_t reason) {}
  virtual bool table_row_duplicate_veto(TableControl* table, int32_t source) { return false; }
  virtual void table_row_duplicated(TableControl* table, int32_t source, int32_t copy) {}
  // A click or a double click on a cell; true takes it.
  virtual bool table_cell_click(TableControl* table, int32_t row, int32_t column, Point point) { return false; }
  virtual bool table_cell_double_click(TableControl* table, int32_t row, int32_t column) { return false; }
  // The table's sort changed (column, direction, or cleared).
  virtual void table_sort_changed(TableControl* table) {}
  virtual void control_drop_down(Control* control, bool opened) {}
  virtual void control_edit_begins(Control* control) {}
  virtual void control_edit_ends(Control* control) {}
  // True keeps the entry.
  virtual bool list_entry_removing(Control* list, int32_t index) { return false; }
  virtual bool list_entry_removed(Control* list, int32_t index) { return false; }
  virtual void selection_change_begins(Control* control, int32_t reason) {}
  virtual void selection_change_ends(Control* control, int32_t reason) {}
  virtual void list_event_notice(Control* control, int32_t event) {}
  virtual bool list_event_query(Control* control, int32_t event) { return false; }
  // True refuses the item event (the detail: a number the event carries,
  // Control::item_event_query).
  virtual bool item_event_veto(Control* control, int32_t event, void* item, int32_t detail) { return false; }
  virtual bool item_event_notice(Control* control, int32_t event, void* item, int32_t detail) { return false; }
  virtual void control_selection_changed(Control* control) {}
  virtual void scrollbar_changed(Scrollbar* scrollbar) {}
  // Lists: an entry was inserted; true refuses a new entry for editing or
  // a move of an entry by key; an entry was moved; the list scrolled.
  virtual void list_entry_inserted(Control* list, int32_t index) {}
  virtual bool list_entry_create_veto(Control* list, int32_t index) { return false; }
  virtual bool list_entry_move_veto(Control* list, int32_t from, int32_t to) { return false; }
  virtual void list_entry_moved(Control* list, int32_t from, int32_t to) {}
  virtual void list_scrolled(Control* list) {}
  // In-place rename of a list entry (controls/rename/): true refuses the
  // start; the rename started; at its end the text (UTF-16 when wide) may
  // be changed or cancel set, and true refuses the end (the editor stays
  // open); the rename ended, cancelled or not.
  virtual bool listbox_rename_starting(Control* list, int32_t index) { return false; }
  virtual void listbox_rename_started(Control* list, int32_t index) {}
  virtual bool listbox_rename_ending(Control* list, int32_t index, String& text, bool wide, bool& cancel) {
    return false;
  }
  virtual void listbox_rename_ended(Control* list, int32_t index, bool cancel) {}
  // Buttons: a check box or a radio changed (a button's click ends at
  // button_pressed above).
  virtual void checkbox_changed(Control* control, bool checked) {}
  virtual void radio_changed(Control* control, bool checked) {}
  // Comboboxes: the drop-down list opened.
  virtual void control_drop_down_opened(Control* control) {}

  // ---- Editboxes (the editbox text model) ----
  // A caret is about to move (true vetoes; the position may be changed
  // instead), it moved, the first shown line changed.
  virtual bool editbox_caret_moving(Editbox* editbox, int32_t& position) { return false; }
  virtual void editbox_caret_moved(Editbox* editbox) {}
  virtual void editbox_scrolled(Editbox* editbox) {}
  // An editbox's text is about to change its width (undo, the Unicode
  // switch, a paste): true refuses.
  virtual bool editbox_width_veto(Editbox* editbox, int32_t width) { return false; }
  // A control's font changed (fixed pitch switched).
  virtual void control_font_changed(Control* control) {}
};
