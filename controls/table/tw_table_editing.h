// TableEditing: the table's services over the in-place editor: whether a
// cell may be edited or is open, opening the editor on a cell (an open
// one commits first), its place over the cell, the commit and the close
// (a commit the window refuses keeps the editor with its text), and the
// focused cell's mark released (table_editing.cpp). TableControl inherits
// them public, as Control inherits ControlAttributes; they work on the
// table they belong to. The editors themselves are the table's fields, and
// how one opens and what a column gets are its hooks (TableEditHooks).
#pragma once

#include <cstdint>

class TableControl;

class TableEditing {
 public:
  bool cell_edit_allowed(int32_t row, int32_t column) const;
  bool cell_edit_is_open(int32_t row, int32_t column) const;
  // Opens the in-place editor on a cell of a text, glyph or integer
  // column: an open editor commits first (a refused commit keeps it and
  // answers false), the focused cell moves with the window's vetoes.
  bool cell_edit_open(int32_t row, int32_t column);
  bool focus_cell_edit_open();
  void cell_editor_place();
  // The open editor's text to the focused cell; false when nothing
  // changed, nothing is open or the window refused.
  bool cell_edit_commit();
  // Closes the open editor: committing (cancel false) or not. A commit the
  // window refuses keeps the editor open with its text: false then, and
  // false when no editor is open.
  bool cell_edit_close(bool cancel);
  void focus_mark_release();

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
