// TableFileDropHooks: the hooks of files dropped on a table that takes
// them as rows (TableFileRows, table_file_rows.cpp) that a table class may
// answer: a veto over the dropped paths and the filling of one row from a
// path. TableControl inherits them protected; a class built on the table
// overrides them among its protected hooks. The filling's default lives in
// table/table_file_rows.cpp and works on the table it belongs to.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"

class TableControl;

class TableFileDropHooks {
 public:
  virtual ~TableFileDropHooks() = default;

 protected:
  // The dropped paths (folders expanded) before any row is made; true
  // refuses the drop.
  virtual bool files_drop_veto(const std::vector<String>& wide_paths) { return false; }
  // One path into the row `row` (the counter moves past the rows used);
  // true when the filling is done. The base skips "desktop.ini" and
  // "thumbs.db" and puts the path (or its name) into the file column.
  virtual bool file_row_add(int32_t& row, const String& wide_path);

 private:
  // The table these hooks belong to.
  TableControl& table();
};
