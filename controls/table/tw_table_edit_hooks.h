// TableEditHooks: the hooks of editing a cell that a table class may
// answer: how the editor opens on a cell (the table's own opens its
// in-place editor, table_editing.cpp), what happens to an open editor
// before the rows or the columns change under it, which editor a column
// gets and what is done to it once made, and a change reported by an
// embedded cell control. TableControl inherits
// them protected; a class built on the table overrides them among its
// protected hooks and reaches the table's answer as
// TableControl::cell_editor_open(...). The defaults live in
// table/table_editing.cpp and table/table_row_count.cpp and work on the
// table they belong to.
#pragma once

#include <cstdint>
#include <memory>

class Control;
class Editbox;
class TableControl;

class TableEditHooks {
 public:
  virtual ~TableEditHooks() = default;

 protected:
  // The editor-open routine of cell_edit: cell_edit_open.
  virtual bool cell_editor_open(int32_t row, int32_t column);
  // Commits and closes an open editor before the rows or columns change;
  // the focused cell stays. Refused by the window, the editor still goes.
  virtual void cell_edit_finish();
  // The cell editor of a column: a file path box for a browse column, a
  // copy of the column's editor prototype, else a plain editbox.
  virtual std::unique_ptr<Editbox> cell_editor_create(int32_t column);
  // The editor was made and filled, before it is shown.
  virtual void cell_editor_created(int32_t row, int32_t column, Editbox* editor) {}
  // An embedded cell control changed: its row kept as its column's last
  // changed row, the table marked modified, the window told
  // (table_row_count.cpp).
  virtual void cell_control_changed(Control* sub);

 private:
  // The table these hooks belong to.
  TableControl& table();
};
