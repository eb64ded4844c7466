// TableControl: rows of cells under typed columns. The table is put
// together by concern, the way Control is, each concern in a header of its
// own (controls/README.md maps them to their source files):
// - its services, one class for each source file's concern, inherited
//   public: the cells as places (TableCellServices), their text
//   (TableCellText), typed values (TableCellValues), states
//   (TableCellStates) and looks (TableCellLooks); the columns
//   (TableColumnServices) and their widths (TableWidths); the rows
//   (TableRowServices), inserted rows (TableRowInsert) and removal
//   (TableRemoval); the focused cell (TableFocus), navigation
//   (TableNavigation) and the selection (TableSelectionServices); the
//   layout's geometry (TableGeometry) and scrolling (TableReveal); the
//   in-place editor (TableEditing); the feature buttons
//   (TableFeatureButtons); painting (TablePaintServices), sorting
//   (TableSorting) and menus (TableMenus); and the reports to owners and
//   window (TableReports);
// - its plain fields (TableFields, public) and its own state (TableState,
//   private);
// - the hooks it declares for the classes built on it, inherited
//   protected: editing a cell (TableEditHooks), the column menu, tools and
//   CSV export (TableCommandHooks), dragging rows and columns
//   (TableDragHooks), files dropped as rows (TableFileDropHooks), painting
//   (TablePaintHooks), and the sort and the selection's follow-up
//   (TableSortHooks). A class built on the table overrides them among its
//   protected members and reaches the table's answer as
//   TableControl::cell_style(...).
// The service and hook classes reach the table they belong to as its
// friends. This header holds what is left: the model's counts and
// records, the services whose concern is the table as a whole (values,
// settings, embedded controls, row counts and refresh, the search), the
// virtual services classes refine, and the table's overrides of Control's
// hooks (protected).
//
// The concerns that stand apart are classes of their own, each in its own
// header, that the table owns and that work on it through its services:
// the comma-separated text (TableCsvText), the exports (TableExport), the
// import (TableImport), the column tools (TableColumnTools), the statistics
// (TableStatistics), the rows on the clipboard (TableClipboardRows), the
// column search (TableColumnSearch), the drag of rows (TableRowDrag) and
// files dropped as rows (TableFileRows). The table keeps a forwarding service
// under the old name where callers outside name one.
//
// Indexes of rows and columns are 0-based; -1 stands for none. A row has an
// index (its place in the row store) and a display position, its line; the
// row order (TableRowOrder) converts between them. The columns have one
// order: moving a column moves its cells.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_command_ids.h"
#include "controls/control/tw_control.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table_cell_looks.h"
#include "controls/table/tw_table_cell_services.h"
#include "controls/table/tw_table_cell_states.h"
#include "controls/table/tw_table_cell_text.h"
#include "controls/table/tw_table_cell_values.h"
#include "controls/table/tw_table_cells.h"
#include "controls/table/tw_table_clipboard_rows.h"
#include "controls/table/tw_table_column_search.h"
#include "controls/table/tw_table_column_services.h"
#include "controls/table/tw_table_column_tools.h"
#include "controls/table/tw_table_columns.h"
#include "controls/table/tw_table_command_hooks.h"
#include "controls/table/tw_table_csv.h"
#include "controls/table/tw_table_drag.h"
#include "controls/table/tw_table_drag_hooks.h"
#include "controls/table/tw_table_edit_hooks.h"
#include "controls/table/tw_table_editing.h"
#include "controls/table/tw_table_exchange.h"
#include "controls/table/tw_table_export.h"
#include "controls/table/tw_table_feature_buttons.h"
#include "controls/table/tw_table_fields.h"
#include "controls/table/tw_table_file_drop_hooks.h"
#include "controls/table/tw_table_file_rows.h"
#include "controls/table/tw_table_flags.h"
#include "controls/table/tw_table_focus.h"
#include "controls/table/tw_table_geometry.h"
#include "controls/table/tw_table_import.h"
#include "controls/table/tw_table_menus.h"
#include "controls/table/tw_table_navigation.h"
#include "controls/table/tw_table_paint_hooks.h"
#include "controls/table/tw_table_paint_services.h"
#include "controls/table/tw_table_removal.h"
#include "controls/table/tw_table_reports.h"
#include "controls/table/tw_table_reveal.h"
#include "controls/table/tw_table_row_insert.h"
#include "controls/table/tw_table_row_services.h"
#include "controls/table/tw_table_rows.h"
#include "controls/table/tw_table_selection.h"
#include "controls/table/tw_table_sort_hooks.h"
#include "controls/table/tw_table_sorting.h"
#include "controls/table/tw_table_state.h"
#include "controls/table/tw_table_statistics.h"
#include "controls/table/tw_table_view_flags.h"
#include "controls/table/tw_table_widths.h"
#include "core/tw_datetime.h"

class OutputStream;
class ByteStream;

// The registered clipboard format of a row move within the program.
uint32_t row_move_format();
// The registered format of a column dragged by its heading ("Tarnwick
// Table Drag Column"); only the table the column comes from takes it.
uint32_t column_drag_format();

class TableControl : public Control,
                     public TableCellServices,
                     public TableCellText,
                     public TableCellValues,
                     public TableCellStates,
                     public TableCellLooks,
                     public TableColumnServices,
                     public TableWidths,
                     public TableRowServices,
                     public TableRowInsert,
                     public TableRemoval,
                     public TableFocus,
                     public TableNavigation,
                     public TableSelectionServices,
                     public TableGeometry,
                     public TableReveal,
                     public TableEditing,
                     public TableFeatureButtons,
                     public TablePaintServices,
                     public TableSorting,
                     public TableMenus,
                     public TableReports,
                     public TableFields,
                     private TableState,
                     protected TableEditHooks,
                     protected TableCommandHooks,
                     protected TableDragHooks,
                     protected TableFileDropHooks,
                     protected TablePaintHooks,
                     protected TableSortHooks {
 public:
  Scrollbar vertical_bar;
  Scrollbar horizontal_bar;

  TableControl();
  // A detached copy: the columns with copies of their headers and
  // choices, the rows with their cells (embedded controls cloned), no
  // feature buttons.
  TableControl(const TableControl& other);

 protected:
  void subcontrols_register() override;

 public:
  // ======== The model's counts and records (the services over them are
  // the classes above) ========
  int32_t column_count() const { return static_cast<int32_t>(columns_.size()); }
  // A column's least width; classes may refine it (table_widths.cpp).
  virtual int32_t column_min_width(int32_t column, FlagWord<ColumnWidthFlag> flags);
  int32_t row_count() const { return static_cast<int32_t>(rows_.size()); }
  bool row_index_invalid(int32_t row) const { return row < 0 || row >= row_count(); }
  TableRow* row_record_at_position(int32_t position) const { return row_record(row_at_position(position)); }
  const TableRowOrder& row_order() const { return order_; }
  TableRowOrder& row_order() { return order_; }
  // A row's display position and the row at a position; -1 out of range.
  int32_t row_position(int32_t row) const { return order_.line_of(row); }
  int32_t row_at_position(int32_t position) const { return order_.row_at(position); }
  int32_t visible_row_count_get() const { return shown_rows_; }
  int32_t row_add() { return row_insert(-1); }
  // After rows were loaded: the refresh over every row.
  virtual void rows_loaded();

  // ---- Dragging rows (TableRowDrag, table/table_drag.cpp) ----
  // Whether rows may be dragged (a drag format is set).
  bool rows_draggable() const { return drag_format != kTableNoDrag; }
  TableRowDrag& row_drag() { return row_drag_; }
  bool drag_select_running() const { return row_drag_.drag_select_running(); }
 protected:
  bool accepts_drop() const override;
  bool drag_start(Point press, int32_t button) override;
  bool drag_over(DropEvent& event) override;
  bool drop(DropEvent& event) override;
  bool text_drop(DropEvent& event, const String& text, const String& wide) override;
  void drag_finished(const DragData& data) override;
  void drag_left() override;

 public:
  // ======== The focused cell (table/table_focus.cpp) ========
  int32_t focus_row() const { return focus_row_; }
  int32_t focus_column() const { return focus_column_; }
  // Whether an editor is open on a cell (the editors come with cell
  // editing; none is ever open before).
  bool cell_editor_is_open() const { return cell_editor != nullptr || cell_chooser != nullptr; }
  int32_t hot_row() const { return hot_row_; }
  int32_t hot_column() const { return hot_column_; }

  // ======== Selection (table/table_selection.cpp) ========
  TableSelection selection_mode_get() const { return selection_; }
  void selection_mode_set(TableSelection mode) { selection_ = mode; }
  int32_t top_row_get() const { return first_line_; }

  // ======== Feature buttons and the row button (table/table_feature_buttons.cpp) ========
  ButtonControl* row_button_get() const { return row_button_.get(); }
  const std::vector<ButtonControl*>& feature_buttons_get() const { return feature_buttons_; }

 protected:
  // ======== Metrics (table/table_metrics.cpp) ========
  // 80 without a window; the rows' heights come with the table's layout.
  int do_natural_height_get(int width) override;
  // The table's rectangle but the band of feature buttons, which the
  // window behind paints between the buttons.
  void covered_region_add(Region& region) override;
 public:

  // ======== Value and saved state (table/table_values.cpp, table/table_csv.cpp) ========
  TableValueKind value_kind_get() const { return value_kind_; }
  // The comma-separated kind also saves its value escaped (its line
  // breaks survive an INI file).
  void value_kind_set(TableValueKind kind);

 protected:
  void do_value_get(Var& out) const override;
  bool do_value_is_default() const override;
  bool do_value_set(const Var& value) override;
  bool do_options_exchange(VarStore& store) override;
  bool do_value_exchange(VarStore& store) override;
 public:
  using Control::value_exchange;
  // The table as comma-separated text, written and read (TableCsvText).
  void csv_write(String& out) const { csv_text_.csv_write(out); }
  bool csv_read(const String& bytes) { return csv_text_.csv_read(bytes); }

 protected:
  // ======== The layout, cell editing, embedded controls, clearing and the
  // mouse (table/table_layout.cpp, table/table_editing.cpp,
  // table/table_embedded.cpp, table/table_row_insert.cpp,
  // table/table_mouse.cpp) ========
  // ---- Layout (table/table_layout.cpp) ----
  // The rows area below the headings becomes the inner rectangle; the row
  // height, the lines that fit and the embedded controls follow.
  void do_relayout() override;

 public:
  // ---- Cell editing (table/table_editing.cpp) ----
  // A key reaching an editor of the table: the table hears it first (its
  // subcontrol_key); true when the table took it.
  bool editor_key_offer(Control* editor, const KeyEvent& event) { return subcontrol_key(editor, event); }
  // Whether the last commit was refused by the window.
  bool cell_commit_refused() const { return commit_refused_; }

  // ---- Headings, embedded controls and teardown (table/table_embedded.cpp) ----
  void embedded_display_set(bool on);
  void embedded_place();
  // The row button in the top left corner and the feature buttons in a
  // row along the bottom band (table/table_feature_buttons.cpp).
  void buttons_place();
  // A row's own controls (subcontrols of the table, placed after the last
  // column on the row's line, left to right): added (null for a row out of
  // range), taken out and destroyed (false when the row has no such
  // control), and listed.
  Control* row_control_add(int32_t row, std::unique_ptr<Control> control);
  bool row_control_remove(int32_t row, Control* control);
  std::vector<Control*> row_controls_get(int32_t row) const;
  bool row_has_controls(int32_t row) const;
 protected:
  // Teardown commits an open editor first, then lets the rows, the columns
  // with their headings and the row button go; the destructor runs it.
  void teardown() override;
 public:
  ~TableControl() override;

 protected:
  // Empties the table: the editor closed (storing), every row gone
  // without vetoes or notices, the view back at the top. reset also lets
  // every column go (before a table is filled anew).
  void do_clear() override;
 public:
  void reset();

  // ---- Rows on the clipboard (TableClipboardRows) ----
  TableClipboardRows& clipboard_rows() { return clipboard_rows_; }

  // ---- Mouse (table/table_mouse.cpp) ----
  bool column_resizing() const { return resize_column_ >= 0; }
  void column_resize_end();
  // Alt+click marks cells: one, or the rectangle from the last one marked.
  void cell_mark(int32_t row, int32_t column);
  void cell_range_mark(int32_t anchor_row, int32_t anchor_column, int32_t row, int32_t column);
  void cell_marks_clear();
  // ======== Settings (table/table_settings.cpp) ========
  // -- The settings keys under the table's name: "Sort", "Widths", "Hide"
  // (options_exchange).
  // -- "AltRows", "Grid", "TabThru" (unless NoTabThroughItem) and
  // "DualSort" (with DualSortingItem) are exchanged too.
  // The row dividers' mode (0 off, 1 as the setting says, 2 on): the rows
  // laid out again and the focus row kept in view; nothing when unchanged.
  void dividers_set(int32_t mode);
  // -- The exchanges with files and people, the column tools and the
  // statistics: classes of their own that the table owns; callers reach
  // their services through these.
  TableExport& exports() { return exports_; }
  TableImport& imports() { return imports_; }
  TableColumnTools& column_tools() { return column_tools_; }
  TableStatistics& stats() { return stats_; }
  // The statistics report's text and its window (a class may give its own).
  virtual void statistics_text(String& wide_out) { stats_.report_text(wide_out); }
  virtual void statistics() { stats_.report_show(); }
  // The file commands and the report; false for any other id
  // (table_commands.cpp).
  bool exchange_command(int32_t id);
 protected:
  // ======== Painting, sorting, keys and menus (table_paint.cpp, table_sort.cpp, table_keys.cpp,
  // table_menus.cpp) ========
  // -- Painting --
  void paint(Canvas& canvas, const LookState& look) override;

 public:
 protected:
  void context_menu_keyboard() override;

 public:
  // The cell editor's side of the key map: the editor (once cell editing
  // builds it) hands Enter and Escape here. Escape closes without storing,
  // Enter closes and stores; false while the table has no editor to close.
  virtual bool cell_editor_key_close(bool store);

  // ======== Search (table/table_search.cpp) ========
  // Searches the cells of the text columns for the program's table search
  // text, case-insensitively, cell after cell in the rows' display order
  // from the focused cell (in row mode from the focused row), wrapping
  // round once. Asked for (the prompt "Search Table") when `ask` is set or
  // no text is kept yet; a new text searches forwards. A hit focuses its
  // cell (row mode: selects its row); none is said in the box "Search",
  // whose Revise button asks again. Cancelling the prompt ends with true;
  // false when nothing was found.
  bool search(bool ask, FlagWord<TableSearchFlag> flags);

  // ======== Column search (TableColumnSearch) ========
  TableColumnSearch& column_searcher() { return column_search_; }
  int32_t column_search(int32_t column, bool again) { return column_search_.column_search(column, again); }
  int32_t column_search_column() const { return column_search_.column_search_column(); }

  // ======== Row count, changes and refresh (table/table_row_count.cpp) ========
  // The rows made exactly count: fewer are removed, new ones take their
  // columns' defaults. Unless Quiet and with a reason, the window may veto
  // (true then) and hears the old count. False when the count is as it is.
  bool row_count_set(int32_t count, FlagWord<RowCountFlag> flags, int32_t reason);
  // n rows appended without vetoes; the first new row, -1 for n <= 0.
  int32_t rows_add(int32_t n, FlagWord<RowCountFlag> flags);
  // Rows added until there are count; true when rows were added.
  bool row_count_at_least(int32_t count, FlagWord<RowCountFlag> flags);
  // Rows from a row on were changed: the row numbers, the sort, the
  // modified mark, a refresh, and the window told.
  virtual void rows_changed_from(int32_t row);
  // After a change: the layout, the scroll state, the hot cell from the
  // pointer and a redraw, each unless its flag leaves it out.
  virtual void refresh(FlagWord<TableRefreshFlag> flags);
  int32_t cell_control_changed_row(int32_t column) const;
  // Every row's cells enabled or disabled by its row switch (see
  // SwitchEnablesWhenChecked), then one redraw; nothing without a switch.
  void checks_from_row_switch();
  // Whether a column carries the id; false for 0.
  bool column_id_used(int32_t id) const;
  // The index of the column that carries the id (wherever it was moved);
  // -1 for 0 or an id no column carries.
  int32_t column_by_id(int32_t id) const;

  // Files dropped on a table that accepts files become rows
  // (TableFileRows, table/table_file_rows.cpp).
  TableFileRows& file_rows() { return file_rows_; }
 protected:
  bool files_drop_event(DropEvent& event, const std::vector<String>& wide_paths) override;

 protected:
  // ---- The hooks of cell editing and the mouse (table/table_editing.cpp,
  // table/table_embedded.cpp, table/table_mouse.cpp) ----
  // Losing the focus stores an open editor's text; gaining it passes it on
  // to the editor.
  void focus_changed(bool gained) override;
  // Enter and Escape aimed at the editor, with the table's option.
  bool subcontrol_key(Control* sub, const KeyEvent& event) override;
  // Before the table stops being displayed the focused cell is left (an
  // open editor commits).
  void displayed_before(bool on) override;
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool left_click(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  void mouse_leave() override;
  bool cursor_for_point(Point point) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  bool right_press(const MouseEvent& event) override;
  bool right_click(const MouseEvent& event) override;
  // An embedded cell control that takes the focus focuses its cell.
  void subcontrol_focus_notice(Control* control, bool gained) override;

  // Lays an embedded control's number (its place among the cells).
  void cell_controls_number();

 private:
  // The concerns that stand apart, each in a class of its own; they work on
  // the table through its services and its hooks.
  friend class TableClipboardRows;
  friend class TableColumnSearch;
  friend class TableCsvText;
  friend class TableFileRows;
  friend class TableRowDrag;
  friend class TableExport;
  friend class TableImport;
  friend class TableColumnTools;
  friend class TableStatistics;
  // The rows' display order, before the root's order_ of the same name.
  using TableState::order_;
  // The service classes and the hook classes work on the table they belong
  // to.
  friend class TableCellLooks;
  friend class TableCellServices;
  friend class TableCellStates;
  friend class TableCellText;
  friend class TableCellValues;
  friend class TableColumnServices;
  friend class TableEditing;
  friend class TableFeatureButtons;
  friend class TableFocus;
  friend class TableGeometry;
  friend class TableMenus;
  friend class TableNavigation;
  friend class TablePaintServices;
  friend class TableRemoval;
  friend class TableReports;
  friend class TableReveal;
  friend class TableRowInsert;
  friend class TableRowServices;
  friend class TableSelectionServices;
  friend class TableSorting;
  friend class TableWidths;
  friend class TableDragHooks;
  friend class TableEditHooks;
  friend class TableFileDropHooks;
  friend class TablePaintHooks;
  friend class TableSortHooks;

  void editor_destroy();

  // -- Painting, sorting --
  // The rows' pitch and the visible lines while no layout wrote them.
  void paint_metrics_update(Canvas& canvas);
  void cell_paint(Canvas& canvas, const Rect& rect, int32_t row, int32_t column, int32_t extra_right);
  // The text of a text or integer cell, in the face already chosen.
  void cell_text_paint(Canvas& canvas, Rect text_rect, const TableCell& cell, const TableColumn& column, int flags);
  // The display order by the sort columns (no refresh).
  void sort_order_compute();
  void sort_changed_tell();
  void model_copy(const TableControl& other);
  void column_attach(TableColumn& column, const char* name);
  void headers_renumber();
  // Every kept column index through the mapping of a column change.
  void column_indexes_remap(const std::function<int32_t(int32_t)>& map, bool header_second);
  bool rows_remove_core(int32_t first, int32_t last, FlagWord<RowRemoveFlag> flags, int32_t reason);
  // The column drag: the press on a heading that arms it (true when it
  // did), the drag, over its table, the landing place shown (-1 hidden),
  // the drop, and the sideways scrolling on the tick.
  bool column_drag_arm(Point press, int32_t button);
  bool column_drag_start(Point press, int32_t button);
  bool column_drag_over(DropEvent& event);
  void column_drop_target_show(int32_t target);
  bool column_drop(DropEvent& event);
  void column_drag_tick(uint32_t now);
  // Text dragged over the rows (table/table_text_drag.cpp): the editable
  // text cell under the pointer opens its editor (null: no such cell),
  // which answers the drag and takes the drop; the rows scroll on the tick
  // while the pointer is at their top or bottom line.
  Editbox* text_drag_editor(Point point);
  bool text_drag_over(DropEvent& event);
  void text_drag_tick(uint32_t now);
  // The scrolling under a drag over the rows (table/table_drag.cpp), for the
  // drag selection, the drop row and dragged text alike: a step, one row,
  // more than 110 ms after the drag began or the last step, while the
  // pointer is inside the table at or above the first visible row (up) or
  // at or below the last whole one (down). drag_step_begin times the first
  // step from now unless such a drag is already under way; drag_scroll_step
  // answers whether the rows moved.
  void drag_step_begin();
  bool drag_scroll_step(uint32_t now, Point point);
  // After the rows moved under the pointer: the drag selection, the drop
  // row and the hover follow the row now under it.
  void drag_marks_follow(Point point);
  // The search's walk over the cells and what a hit shows.
  bool search_walk(const String& wide_text, bool reverse);
  void search_hit_show(int32_t row, int32_t column, bool select_row);
  bool row_move_step(int32_t from, int32_t to);
  void focus_cell_set(int32_t row, int32_t column) {
    focus_row_ = row;
    focus_column_ = column;
  }

 protected:
  // Control's hooks this class answers.
  int window_attach_after(ControlHost* host) override;
  // ======== Commands (table/table_commands.cpp) ========
  bool command_dispatch(int32_t id) override;
  // The root switches the scrollbars on with the control; they stay off
  // until the control's own layout shows them.
  void displayed_after(bool on) override;
  // The scrollbars move the rows and the columns.
  void notice_scrollbar_changed(Scrollbar* bar) override;
  // A heading's click sorts by its column.
  bool notice_button_clicked(Control* button) override;
  // -- Keys --
  bool key_down(const KeyEvent& event) override;
  // -- Menus --
  bool context_menu_build(Control* origin, int x, int y) override;

 protected:
  // Control's hooks this class answers.
  // An embedded check box or radio of a cell reports here.
  void check_changed_notice(Control* source, bool checked) override;
  // While a drop target or a drag selection is shown: the rows scroll when
  // the pointer is near the top or the bottom of the rows.
  void tick(uint32_t now) override;
};
