// TableDragHooks: the hooks of dragging rows and columns out of a table
// that a table class may answer: a veto before a drag runs and the images
// shown under the pointer (table_drag.cpp, table_column_drag.cpp).
// TableControl inherits them protected; a class built on the table
// overrides them among its protected hooks. The images' defaults live in
// table/table_column_drag.cpp and work on the table they belong to.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"

class DragData;
class TableControl;

class TableDragHooks {
 public:
  virtual ~TableDragHooks() = default;

 protected:
  // A row or column drag may be refused by a class before it runs.
  virtual bool drag_veto(const DragData& data) { return false; }
  // The images under the pointer: a column's is its heading's picture held
  // where the heading was pressed (the program's drag picture without a
  // window); rows show the table's picture.
  virtual void column_drag_image_make(DragData& data, int32_t column, Point press);
  virtual void row_drag_image_make(DragData& data);

 private:
  // The table these hooks belong to.
  TableControl& table();
};
