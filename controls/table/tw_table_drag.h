// TableRowDrag: rows dragged by the mouse. It keeps the row a press armed
// the window's drag start from and the selection dragged out from a row
// that was not selected (its anchor and the row it reaches), and gathers
// the selected rows' texts a drag carries. The table owns one
// (TableControl::row_drag); its drag hooks (drag_start, drag_over, drop,
// tick...) stay with the table and use it.
#pragma once

#include <cstdint>

class DragData;
class TableControl;

class TableRowDrag {
 public:
  explicit TableRowDrag(TableControl& table) : table_(table) {}
  TableRowDrag(const TableRowDrag&) = delete;
  TableRowDrag& operator=(const TableRowDrag&) = delete;

  // A press on a row (in the drag column when one is set) arming the
  // window's drag start with the button (0 primary, 1 secondary).
  void row_drag_arm(int32_t row, int32_t column, int32_t button);
  // The row the last press armed; the arming is used up.
  int32_t armed_row_take();
  // The selection dragged out from a row that was not selected: the
  // anchor, the range following the pointer's row, the end.
  void drag_select_begin(int32_t anchor, int32_t row);
  void drag_select_to(int32_t row);
  void drag_select_end();
  bool drag_select_running() const { return select_row_ >= 0; }
  int32_t drag_select_anchor() const { return anchor_row_; }
  // The selected rows' texts (one a line, or a list of names) in the drag
  // format; false when none was gathered.
  bool drag_text_get(DragData& data) const;

 private:
  TableControl& table_;
  int32_t armed_row_ = -1;   // the row a press armed a drag from
  int32_t anchor_row_ = -1;  // the drag selection's anchor
  int32_t select_row_ = -1;  // the row the drag selection reaches
};
