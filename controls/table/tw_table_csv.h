// TableCsvText: the table's value as comma-separated text, written and read
// back. The table owns one (TableControl::csv_text) and keeps csv_write and
// csv_read as its services; it holds no state of its own.
#pragma once

#include "core/tw_string.h"

class TableControl;

class TableCsvText {
 public:
  explicit TableCsvText(TableControl& table) : table_(table) {}
  TableCsvText(const TableCsvText&) = delete;
  TableCsvText& operator=(const TableCsvText&) = delete;

  // The table as comma-separated text: the titles of the columns that
  // leave the table, then one line per row.
  void csv_write(String& out) const;
  // Reads such a text: the header's titles name the columns (unknown ones
  // are skipped), every further line is a row. The whole text is checked
  // before the table changes: a line that cannot be read or whose field
  // count differs from the header's refuses it all (false, the table as
  // it was).
  bool csv_read(const String& bytes);

 private:
  TableControl& table_;
};
