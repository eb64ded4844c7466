// TableExport: the table written to a CSV or an HTML file, and the CSV
// encoding last chosen for the next export. The table owns one
// (TableControl::exports) and forwards csv_export, html_export_file and
// html_write to it. Password columns and columns kept from export never
// leave the table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/table/tw_table_columns.h"
#include "controls/table/tw_table_exchange.h"
#include "core/tw_string.h"

class TableControl;

class TableExport {
 public:
  explicit TableExport(TableControl& table) : table_(table) {}
  TableExport(const TableExport&) = delete;
  TableExport& operator=(const TableExport&) = delete;

  // The CSV encodings: 0 the control's code page, 1 UTF-8, 2 UTF-16
  // little-endian, 3 UTF-16 big-endian; a byte-order mark unless `mark` is
  // false. The last choice, offered by the next export.
  int32_t csv_encoding() const { return csv_encoding_; }
  void csv_encoding_set(int32_t encoding) { csv_encoding_ = encoding; }
  // "Export to CSV file": the save picker, then csv_export.
  bool csv_export_choose(FlagWord<CsvExportFlag> flags);
  // The options window (unless NoDialog; the window hears before and after
  // it), then the file: the window, then the table's csv_export_take, may
  // write it instead, or change the separator (',') and the line end
  // (UTF-16 "\r\n") the table then writes with. True when written.
  bool csv_export(const String& wide_path, FlagWord<CsvExportFlag> flags);
  // The file itself: the columns given, all rows or only the selected ones,
  // fields parted by the separator, each record ended by the line end
  // (UTF-16, written in the encoding); the rows written, -1 when the file
  // could not be written (reported).
  int64_t csv_export_write(const String& wide_path, const std::vector<int32_t>& columns, bool selected_only,
                           int32_t encoding, bool mark, bool header, char separator, const String& line_end);
  // "Export to HTML file": the save picker, then html_export_file.
  bool html_export_choose(FlagWord<HtmlExportFlag> flags);
  // A column is left out when excluded_a meets its flags or excluded_b (with
  // the password flag added) its layout flags. A font size of 0 and an
  // empty family write no style.
  bool html_export_file(const String& wide_path, FlagWord<ColumnFlag> excluded_a,
                        FlagWord<ColumnLayoutFlag> excluded_b, double font_size, const char* font_family,
                        FlagWord<HtmlExportFlag> flags, int32_t cell_padding, int32_t border);
  // The HTML text of the table (what html_export_file writes).
  void html_write(String& out, FlagWord<ColumnFlag> excluded_a, FlagWord<ColumnLayoutFlag> excluded_b,
                  double font_size, const char* font_family, FlagWord<HtmlExportFlag> flags, int32_t cell_padding,
                  int32_t border) const;

 private:
  // The HTML text in parts: flush takes (and may empty) what gathered
  // whenever it holds the flush threshold, and the rest at the end; once
  // it answers false nothing more is written (false).
  bool html_emit(FlagWord<ColumnFlag> excluded_a, FlagWord<ColumnLayoutFlag> excluded_b, double font_size,
                 const char* font_family, FlagWord<HtmlExportFlag> flags, int32_t cell_padding, int32_t border,
                 const std::function<bool(std::string&)>& flush) const;

  TableControl& table_;
  int32_t csv_encoding_ = 0;
};
