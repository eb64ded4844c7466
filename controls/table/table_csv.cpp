// The table as comma-separated text, its value: an optional byte-order
// mark (0 none, 1 UTF-8, 2 UTF-16), a line of column titles, then a line
// per row. Columns that are read-only, kept from export or password
// columns are not written: a password never leaves the table in clear.
// Reading checks the whole text before the table changes.
#include <vector>

#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_csv.h"

namespace {

const char kLineEnd[] = "\r\n";
const char16_t kLineEndWide[] = u"\r\n";

// A column that the value writes.
bool column_in_value(const TableControl& table, int32_t column) {
  const TableColumn* col = table.column_get(column);
  return col && !col->is_read_only() && table.column_leaves_table(column);
}

// A UTF-16 text in the value's encoding (UTF-8 bytes for 1, UTF-16 for 2).
String field_of_wide(const String& wide, int32_t encoding) {
  if (encoding == kCsvEncodingUtf16Le) return wide;
  String out;
  wide_string_to_multibyte(wide, &out, encoding == kCsvEncodingUtf8 ? 65001 : 1252, nullptr, 0);
  return out;
}

// The number of double quotes in a record is even once it was read whole.
bool record_quotes_closed(const String& record, bool wide) {
  int quotes = 0;
  if (wide) {
    for (int i = 0; i < record.length_wide(); ++i) quotes += record.w_str()[i] == u'"';
  } else {
    for (int i = 0; i < record.length; ++i) quotes += record.c_str()[i] == '"';
  }
  return quotes % 2 == 0;
}

}  // namespace

void TableCsvText::csv_write(String& out) const {
  out.free();
  const int32_t encoding = table_.text_encoding == 1   ? kCsvEncodingUtf8
                           : table_.text_encoding == 2 ? kCsvEncodingUtf16Le
                                                       : kCsvEncodingAnsi;
  Streng stream;
  if (encoding == kCsvEncodingUtf8) stream.write("\xEF\xBB\xBF", 3);
  if (encoding == kCsvEncodingUtf16Le) stream.write("\xFF\xFE", 2);
  const void* line_end = encoding == kCsvEncodingUtf16Le ? static_cast<const void*>(kLineEndWide) : kLineEnd;
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < table_.column_count(); ++c) {
    if (column_in_value(table_, c)) columns.push_back(c);
  }
  PointerVector<String> fields;
  for (int32_t c : columns) {
    const TableColumn* col = table_.column_get(c);
    fields.add(encoding == kCsvEncodingAnsi ? table_.column_name_get(c) : field_of_wide(col->header.caption, encoding));
  }
  csv_record_write(&stream, encoding, 0, fields, ',', line_end);
  for (int32_t r = 0; r < table_.row_count(); ++r) {
    fields.clear();
    for (int32_t c : columns) {
      if (encoding == kCsvEncodingAnsi) {
        Var v;
        table_.cell_to_var(r, c, v);
        String text;
        v.format_into(&text);
        fields.add(text);
      } else {
        String wide;
        table_.cell_to_text(r, c, wide);
        fields.add(field_of_wide(wide, encoding));
      }
    }
    csv_record_write(&stream, encoding, 0, fields, ',', line_end);
  }
  out = std::move(stream.buffer);
}

bool TableCsvText::csv_read(const String& bytes) {
  Streng stream;
  stream.buffer = bytes;
  const int encoding = csv_encoding_of_stream(&stream);
  const bool wide = csv_encoding_is_wide(encoding);
  // The fields of UTF-8 and UTF-16 records come as UTF-16.
  auto to_wide = [&](const String& field) {
    String w;
    if (encoding != kCsvEncodingAnsi) {
      w = field;
    } else {
      string_to_wide(field, &w, table_.code_page_get());
    }
    return w;
  };
  // The header: each title names a column (-1: unknown, skipped).
  String record;
  std::vector<int32_t> targets;
  std::vector<std::vector<String>> rows;
  if (csv_record_read(&stream, &record, encoding, 0, ",\t", nullptr)) {
    if (!record_quotes_closed(record, wide)) return false;
    PointerVector<String> titles;
    csv_record_split(&record, &titles, ",\t", encoding, 0);
    for (int i = 0; i < titles.count; ++i) {
      String title = to_wide(*titles.at(i));
      targets.push_back(table_.column_find_wide(title.w_str(), false));
    }
    // Every line must be read whole and hold a field per title.
    while (csv_record_read(&stream, &record, encoding, 0, ",\t", nullptr)) {
      if (!record_quotes_closed(record, wide)) return false;
      PointerVector<String> fields;
      csv_record_split(&record, &fields, ",\t", encoding, 0);
      if (fields.count != static_cast<int>(targets.size())) return false;
      std::vector<String> row;
      row.reserve(fields.count);
      for (int i = 0; i < fields.count; ++i) row.push_back(*fields.at(i));
      rows.push_back(std::move(row));
    }
  }
  ControlRef self(&table_);
  table_.cell_edit_finish();
  if (!self.alive()) return false;
  table_.rows_remove(0, table_.row_count() - 1,
                     RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices | RowRemoveFlag::NoRefresh, 0);
  if (!self.alive()) return false;
  const bool redraw = table_.auto_redraw;
  table_.auto_redraw = false;
  for (const std::vector<String>& fields : rows) {
    const int32_t row = table_.row_insert_quiet(table_.row_count());
    for (size_t i = 0; i < fields.size(); ++i) {
      const int32_t column = targets[i];
      if (column < 0) continue;
      if (encoding == kCsvEncodingAnsi) {
        Var v;
        v.set_string(fields[i]);
        table_.cell_from_var(row, column, v);
      } else {
        table_.cell_from_text(row, column, to_wide(fields[i]));
      }
      if (!self.alive()) return false;
    }
  }
  table_.auto_redraw = redraw;
  table_.rows_loaded();
  return true;
}
