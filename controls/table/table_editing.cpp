// Editing a cell in place: the editor (an editbox, a copy of the column's
// choices, a file path box or the glyph chooser) laid over the focused
// cell, filled from it, and its text committed back when the edit ends.
// The order is fixed: an open editor commits before another cell opens;
// a commit the window refuses keeps the editor open with its text; the
// window hears the veto before an editor opens, the start after it, and a
// cancel instead of a change. Losing the keyboard focus commits.
#include <algorithm>

#include "controls/editbox/tw_combobox.h"
#include "controls/factory/tw_control_factory.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_shell.h"
#include "window/tw_window.h"
#include "window/tw_keys.h"

namespace {

// The editors offer their keys to the table before they take them, as the
// owner of a subcontrol hears its keys first.
template <class Base>
class TableCellEditor : public Base {
 public:
  TableCellEditor() = default;
  explicit TableCellEditor(const Base& prototype) : Base(prototype) {}
  bool key_down(const KeyEvent& event) override {
    auto* table = dynamic_cast<TableControl*>(this->owner_get());
    if (table && table->editor_key_offer(this, event)) return true;
    return Base::key_down(event);
  }
};

// A file cell's editor: its "Browse" button asks the desktop's file
// chooser for a file, starting at the path typed, and takes the path given.
class TableFileCellEditor : public TableCellEditor<Editbox> {
 public:
  bool command_dispatch(int32_t id) override {
    if (id != kTableFileBrowseCommand) return TableCellEditor<Editbox>::command_dispatch(id);
    String path;
    text_get_wide(path);
    WindowBase* top = window() ? window()->dialog_owner() : nullptr;
    ControlRef self(this);
    if (!file_dialog(top ? top->hwnd() : nullptr, FileDialogFlag::MustExist, &path, nullptr, nullptr, nullptr))
      return true;
    if (!self.alive()) return true;
    text_set_wide(std::u16string(path.length_wide() > 0 ? path.w_str() : u"", path.length_wide()).c_str());
    return true;
  }
};

bool column_type_edits(TableColumnType type) {
  return type == TableColumnType::Text || type == TableColumnType::Glyph || type == TableColumnType::Integer;
}

}  // namespace

TableControl& TableEditing::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableEditing::table() const { return static_cast<const TableControl&>(*this); }

bool TableEditing::cell_edit_allowed(int32_t row, int32_t column) const {
  const TableColumn* col = table().column_get(column);
  return col && table().cell_editable(row, column) && !col->is_read_only();
}

bool TableEditing::cell_edit_is_open(int32_t row, int32_t column) const {
  return table().cell_editor_is_open() && row == table().focus_row_ && column == table().focus_column_;
}

bool TableEditing::focus_cell_edit_open() { return cell_edit_open(table().focus_row_, table().focus_column_); }

void TableEditing::focus_mark_release() {
  if (!table().table_flags.has(TableFlag::FocusMarkReleases)) return;
  const int32_t row = table().focus_mark_row_;
  const int32_t column = table().focus_mark_column_;
  table().focus_mark_row_ = -1;
  table().focus_mark_column_ = -1;
  if (table().cell_valid(row, column)) table().cell_mark_set(row, column, false, CellMarkFlag::None);
}

std::unique_ptr<Editbox> TableEditHooks::cell_editor_create(int32_t column) {
  const TableColumn* col = table().column_get(column);
  if (!col) return nullptr;
  // A password column edits in a password field, never in a list of
  // choices.
  if (col->is_password()) {
    auto editor = std::make_unique<TableCellEditor<Editbox>>();
    editor->password_set();
    return editor;
  }
  if (col->layout_flags.has(ColumnLayoutFlag::FileBrowse)) return std::make_unique<TableFileCellEditor>();
  if (const auto* choices = dynamic_cast<const Combobox*>(col->template_control)) {
    return std::make_unique<TableCellEditor<Combobox>>(*choices);
  }
  if (col->template_control) {
    if (Control* copy = clone_control_by_type(col->template_control)) {
      if (auto* editbox = dynamic_cast<Editbox*>(copy)) return std::unique_ptr<Editbox>(editbox);
      delete copy;
    }
  }
  return std::make_unique<TableCellEditor<Editbox>>();
}

bool TableEditing::cell_edit_open(int32_t row, int32_t column) {
  if (!table().is_displayed() || table().state_has(ControlState::NotFocusable)) return false;
  if (cell_edit_is_open(row, column)) return true;
  const TableColumn* col = table().column_get(column);
  const TableCell* cell = table().cell_get(row, column);
  if (table().row_hidden(row) || !col || !cell || !column_type_edits(col->type) || col->is_read_only() ||
      col->inline_edit_off() || cell->flags.has(CellFlag::Disabled)) {
    return false;
  }
  ControlRef self(&table());
  // The new cell is asked first: a refused move keeps everything as it was.
  if (table().cell_focus_veto(row, column, true) || !self.alive()) return false;
  // An open editor commits and closes; refused, it stays open.
  if (table().cell_editor_is_open()) {
    if (!cell_edit_close(false) || !self.alive()) return false;
  }
  if (row != table().focus_row_ || column != table().focus_column_) {
    table().cell_editor_close(EditorCloseFlag::NoButtonsRefresh);
    if (!self.alive() || table().cell_focus_valid()) return false;
  }
  if (ControlHost* w = table().window(); w && w->host_notices().table_edit_veto(&table(), row, column, 1)) return false;
  if (!self.alive() || !table().cell_get(row, column)) return false;
  focus_mark_release();
  table().focus_cell_set(row, column);
  table().cell_reveal(row, column, TableRevealFlag::None);
  if (!self.alive()) return false;

  if (!table().table_flags.has(TableFlag::FocusWithoutEditor) && table().is_enabled()) {
    table().focus_request();
    if (!self.alive()) return false;
    const TableCell& c = *table().cell_get(row, column);
    if (col->type == TableColumnType::Glyph) {
      auto chooser = std::make_unique<TableCellEditor<GlyphCombobox>>();
      GlyphCombobox* box = chooser.get();
      table().cell_chooser = std::move(chooser);
      table().subcontrol_add(box);
      box->window_set(table().window());
      box->font_copy_from(&table());
      box->entry_select_by_data(c.text.to_int());
      cell_editor_place();
      box->region_rect_set(table().inner_rect_get(), &table());
      if (table().is_hidden()) box->hidden_set(true);
      box->display_set(true);
      if (!self.alive()) return false;
      box->focus_request();
    } else {
      std::unique_ptr<Editbox> made = table().cell_editor_create(column);
      if (!made) return false;
      Editbox* editor = made.get();
      table().cell_editor = std::move(made);
      table().subcontrol_add(editor);
      editor->font_copy_from(&table());
      editor->window_set(table().window());
      if (!table().table_options.has(TableOption::EditorSelectsAll))
        editor->edit_options.remove(EditOption::SelectOnFocus);
      if (col->multiline_cells()) editor->multiline_set(true);
      if (col->layout_flags.has(ColumnLayoutFlag::FileBrowse) && editor->feature_buttons_owned.empty()) {
        editor->feature_button_add("Browse", kTableFileBrowseCommand, nullptr, FeatureOption::None, nullptr, nullptr);
      }
      if (col->type == TableColumnType::Integer) {
        editor->text_set(table_integer_text(c).c_str());
        editor->input_kind_set(InputKind::DigitsMinus);
      } else if (c.is_wide()) {
        editor->text_set_wide(c.text.w_str());
      } else {
        editor->text_set(c.text.c_str());
      }
      // The text stands where the cell's text stood: the cell's indent,
      // no room above or below it.
      editor->inner_margins.left = table().cell_indent_get(column);
      editor->inner_margins.top = 0;
      editor->inner_margins.bottom = 0;
      cell_editor_place();
      editor->region_rect_set(table().inner_rect_get(), &table());
      if (!col->multiline_cells() && editor->line_count() > 1) editor->multiline_set(true);
      table().cell_editor_created(row, column, editor);
      if (!self.alive() || table().cell_editor.get() != editor) return false;
      if (table().is_hidden()) editor->hidden_set(true);
      editor->display_set(true);
      if (!self.alive() || table().cell_editor.get() != editor) return false;
      editor->focus_request();
      if (!self.alive() || table().cell_editor.get() != editor) return false;
      if (table().table_options.has(TableOption::EditorSelectsAll)) {
        editor->select_all(false);
      } else {
        editor->caret_to_end();
      }
    }
    if (!self.alive()) return false;
  }
  table().invalidate();
  table().focus_column_highlight_update();
  table().feature_buttons_enable();
  if (!self.alive()) return false;
  if (ControlHost* w = table().window()) w->host_notices().table_edit_started(&table(), row, column, 1);
  if (!self.alive()) return true;
  table().cell_focus_notify(row, column, true);
  return true;
}

void TableEditing::cell_editor_place() {
  Control* editor = table().cell_editor ? static_cast<Control*>(table().cell_editor.get()) : table().cell_chooser.get();
  if (!editor) return;
  Rect r = table().cell_rect_get(table().focus_row_, table().focus_column_);
  if (r.is_empty()) {
    editor->rect_set(Rect(-1, -1, -2, -2));
    return;
  }
  if (!setting_bool_get(kSettingShowColumnDividers)) r.right += table().divider_width_get();
  const TableColumn* col = table().column_get(table().focus_column_);
  if (col && col->multiline_cells()) {
    if (table().cell_editor) {
      const int32_t height =
          3 * std::max(1, table().cell_editor->line_height_get()) + 2 * table().cell_editor->border_px();
      const int32_t middle = (r.top + r.bottom) / 2;
      r.top = middle - height / 2;
      r.bottom = r.top + height - 1;
    } else {
      r.bottom += table().row_gap;
    }
    const Rect& inner = table().inner_rect_get();
    r.top = std::max(r.top, inner.top);
    r.bottom = std::min(r.bottom, inner.bottom);
  } else {
    const int32_t padding = setting_int_get(kSettingTablePaddingY);
    r.top += padding / 2;
    r.bottom -= (padding + 1) / 2;
  }
  editor->rect_set(r);
}

bool TableEditing::cell_edit_commit() {
  table().commit_refused_ = false;
  if (!table().cell_focus_valid()) return false;
  const int32_t row = table().focus_row_;
  const int32_t column = table().focus_column_;
  if (table().cell_editor) {
    String text;
    table().cell_editor->value_text_get(text);
    return table().cell_commit(row, column, text);
  }
  if (!table().cell_chooser) return false;
  Var value;
  table().cell_chooser->value_get(value);
  String number;
  number.init_int(value.to_int());
  TableCell* cell = table().cell_get(row, column);
  if (!cell || cell->text.equals(number)) return false;
  const String old_text = cell->text;
  cell->text = number;
  cell->flags.add(CellFlag::Modified);
  table().options_set(ControlOption::Modified, true);
  table().cell_redraw(row, column);
  if (ControlHost* w = table().window()) w->host_notices().table_cell_changed(&table(), row, column, old_text, 0);
  return true;
}

bool TableEditing::cell_edit_close(bool cancel) {
  if (!table().cell_editor_is_open() || table().closing_editor_) return false;
  const int32_t row = table().focus_row_;
  const int32_t column = table().focus_column_;
  ControlRef self(&table());
  table().table_flags.set(TableFlag::LastCloseCommitted, !cancel);
  if (cancel) {
    if (ControlHost* w = table().window()) w->host_notices().table_edit_cancelled(&table(), row, column);
    if (!self.alive()) return false;
  } else {
    cell_edit_commit();
    if (!self.alive()) return false;
    // Refused: the editor stays with the text the user typed.
    if (table().commit_refused_) return false;
  }
  if (!table().cell_editor_is_open()) return true;
  table().row_redraw(row);
  table().scrollbars_sync();
  if (!self.alive()) return false;
  table().editor_destroy();
  if (!self.alive()) return false;
  table().feature_buttons_enable();
  return true;
}

void TableControl::editor_destroy() {
  closing_editor_ = true;
  ControlRef self(this);
  std::unique_ptr<Control> gone;
  if (cell_editor) {
    gone = std::move(cell_editor);
  } else {
    gone = std::move(cell_chooser);
  }
  const bool had_focus = gone->has_focus();
  gone->mouse_capture_end();
  gone->focus_release(false);
  gone->display_set(false);
  gone->owner_unlink();
  gone->window_detach();
  gone.reset();
  if (!self.alive()) return;
  closing_editor_ = false;
  if (focus_child_get() && !Control::is_alive(focus_child_get())) focus_child_set(nullptr);
  // The keys come back to the table while it keeps the focus.
  if (had_focus && has_focus()) inner_focus_release(false);
}

// The hooks of the focused cell (table_focus.cpp) open and close the
// editors built here.
TableControl& TableEditHooks::table() { return static_cast<TableControl&>(*this); }

bool TableEditHooks::cell_editor_open(int32_t row, int32_t column) { return table().cell_edit_open(row, column); }

void TableEditHooks::cell_edit_finish() {
  // The rows or columns are about to change under the editor: its text is
  // offered once, and the editor goes whether the window took it or not.
  TableControl& t = table();
  ControlRef self(&t);
  t.cell_edit_close(false);
  if (self.alive() && t.cell_editor_is_open()) t.editor_destroy();
}

void TableControl::focus_changed(bool gained) {
  if (gained) {
    cell_editor_focus();
    return;
  }
  // The focus went elsewhere (another control, another window): the edit
  // is stored; refused, the editor keeps its text for when the user comes
  // back.
  if (cell_editor_is_open()) {
    cell_edit_close(false);
  }
}

bool TableControl::subcontrol_key(Control* sub, const KeyEvent& event) {
  if (!table_options.has(TableOption::EnterEscapeCloseEditor) || event.modifiers != KeyModifier::None) return false;
  if (event.key != kKeyEnter && event.key != kKeyEsc) return false;
  const bool to_editor = sub == cell_editor.get() || sub == cell_chooser.get() || sub == this;
  if (!to_editor || !cell_editor_is_open()) return false;
  ControlRef self(this);
  const bool cancel = event.key == kKeyEsc;
  if (cell_edit_close(cancel) && self.alive()) focus_request();
  return true;
}
