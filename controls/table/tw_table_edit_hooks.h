// TableEditHooks: the hooks of editing a cell in place that a table class
// may answer: how the editor opens on a cell (the table's own opens its
// in-place editor, table_editing.cpp) and what happens to an open editor
// before the rows or the columns change under it. TableControl inherits
// them protected; a class built on the table overrides them among its
// protected hooks and reaches the table's answer as
// TableControl::cell_editor_open(...). The defaults live in
// table/table_editing.cpp and work on the table they belong to.
#pragma once

#include <cstdint>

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

 private:
  // The table these hooks belong to.
  TableControl& table();
};
