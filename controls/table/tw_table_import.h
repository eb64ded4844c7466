// TableImport: a CSV file read into the table, as new rows or as new
// columns, with the window's hooks at each step; it keeps the import's
// settings (the mode, the type of added columns) and where the bytes being
// read came from. The table owns one (TableControl::imports) and forwards
// csv_import_path and csv_import_bytes to it.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_exchange.h"
#include "core/tw_string.h"

class TableControl;

class TableImport {
 public:
  // Where an import's bytes came from, for the window's hook.
  static constexpr int32_t kSourceBytes = 0;
  static constexpr int32_t kSourceFile = 3;

  explicit TableImport(TableControl& table) : table_(table) {}
  TableImport(const TableImport&) = delete;
  TableImport& operator=(const TableImport&) = delete;

  // 2 imports as new columns, 1 asks, else as rows.
  int32_t mode() const { return mode_; }
  void mode_set(int32_t mode) { mode_ = mode; }
  // The type of the columns an import adds (a TableColumnType); -1 text
  // columns named in UTF-16.
  int32_t column_type() const { return column_type_; }
  void column_type_set(int32_t type) { column_type_ = type; }
  // "Import from CSV file": the open picker, then csv_import_path.
  bool csv_import_choose(FlagWord<CsvImportFlag> flags);
  bool csv_import_path(const String& wide_path, FlagWord<CsvImportFlag> flags);
  // The import proper over the bytes of a file; code_page 0 is the
  // control's, delimiter 0 detects it. Records whose field count differs
  // from the titles' are skipped and counted (skipped_out, may be null) and
  // reported unless quiet.
  bool csv_import_bytes(const String& bytes, FlagWord<CsvImportFlag> flags, int32_t code_page, char delimiter,
                        int32_t* skipped_out);
  // The cells of every locked row made read-only (after an import).
  void rows_lock_apply();

 private:
  TableControl& table_;
  int32_t mode_ = 0;
  int32_t column_type_ = -1;
  int32_t source_ = kSourceBytes;
};
