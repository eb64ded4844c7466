// Whole rows through the clipboard as comma-separated UTF-16 text: copied
// with a line of the shown columns' titles (a password column never leaves
// the table), pasted as new rows whose fields find their columns by those
// titles, so that a hidden or reordered column takes its own field or its
// default; and new rows of one column from the lines of a text.
#include <string>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "core/tw_csv.h"
#include "core/tw_stream.h"
#include "window/tw_error_box.h"

namespace {

const char16_t kRowsLineEnd[] = u"\r\n";

// A String of UTF-16 text from bytes laid out as UTF-16.
String rows_wide_of_bytes(const String& bytes) {
  String wide;
  // The length counts bytes, two to a UTF-16 unit; an odd last byte is dropped.
  wide.assign_wide(reinterpret_cast<const char16_t*>(bytes.data), bytes.length / 2);
  return wide;
}

bool rows_char_is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

// Takes the marked rows in display order, or the focused row when the table does not select
// multiple rows. In a multiple-row table with nothing marked it fails and does not fall back to
// the focus. wide_out is written only on success.
bool TableClipboardRows::rows_copy_text(String& wide_out) {
  std::vector<int32_t> rows;
  if (table_.selection_mode_get() == TableSelection::MultipleRows) {
    for (int32_t line = 0; line < table_.row_count(); ++line) {
      const int32_t row = table_.row_at_position(line);
      if (table_.row_record(row)->marked) rows.push_back(row);
    }
  }
  if (rows.empty() && table_.row_record(table_.focus_row()) && table_.selection_mode_get() != TableSelection::MultipleRows)
    rows.push_back(table_.focus_row());
  if (rows.empty()) return false;
  ControlRef self(&table_);
  // An open edit is closed before any cell is read. That may end the table, hence the check after
  // it.
  table_.cell_edit_finish();
  if (!self.alive()) return false;
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < table_.column_count(); ++c) {
    if (table_.column_get(c)->is_shown() && table_.column_leaves_table(c)) columns.push_back(c);
  }
  Streng stream;
  PointerVector<String> fields;
  // The captions form the first record, by which rows_paste_text finds the columns again.
  for (int32_t c : columns) fields.add(table_.column_get(c)->header.caption);
  csv_record_write(&stream, kCsvEncodingUtf16Le, 0, fields, ',', kRowsLineEnd);
  for (int32_t row : rows) {
    fields.clear();
    for (int32_t c : columns) {
      String wide;
      table_.cell_to_text(row, c, wide);
      fields.add(wide);
    }
    csv_record_write(&stream, kCsvEncodingUtf16Le, 0, fields, ',', kRowsLineEnd);
  }
  wide_out = rows_wide_of_bytes(stream.buffer);
  return true;
}

bool TableClipboardRows::rows_copy() {
  String text;
  if (!rows_copy_text(text)) {
    // The copy also fails when the table is gone; the message is only for a living table with no
    // row to copy.
    if (Control::is_alive(&table_)) {
      error_box_show(table_.window() ? table_.window()->dialog_owner() : nullptr, nullptr,
                     "Please select a row in the table.", "Error");
    }
    return false;
  }
  ControlHost* w = table_.window();
  return w && w->host_clipboard_text_set(text);
}

bool TableClipboardRows::rows_paste_text(const String& wide_text) {
  Streng stream;
  // The UTF-16 little-endian byte order mark, put in front so that the encoding can be told from
  // the stream; the position then goes back to the start for that.
  stream.write("\xFF\xFE", 2);
  stream.write(wide_text.data, wide_text.length);
  stream.pos = 0;
  const int encoding = csv_encoding_of_stream(&stream);
  String record;
  if (!csv_record_read(&stream, &record, encoding, 0, ",", nullptr)) return false;
  PointerVector<String> titles;
  csv_record_split(&record, &titles, ",", encoding, 0);
  std::vector<int32_t> targets;
  bool any = false;
  for (int i = 0; i < titles.count; ++i) {
    // One target for each title, in the order of the fields; a negative one marks a title without
    // a column, whose fields are skipped later. One matching title is enough to go on.
    targets.push_back(table_.column_find_wide(titles.at(i)->w_str(), false));
    any = any || targets.back() >= 0;
  }
  if (!any) return false;
  // The whole text is read before the table changes: a line whose fields
  // do not match the titles refuses it all.
  std::vector<std::vector<String>> rows;
  while (csv_record_read(&stream, &record, encoding, 0, ",", nullptr)) {
    // Empty records, such as a blank line at the end, are passed over before the field count is
    // compared.
    if (record.length == 0) continue;
    PointerVector<String> values;
    csv_record_split(&record, &values, ",", encoding, 0);
    if (values.count != titles.count) return false;
    std::vector<String> row;
    for (int i = 0; i < values.count; ++i) row.push_back(*values.at(i));
    rows.push_back(std::move(row));
  }
  // Titles without any record below them add nothing.
  if (rows.empty()) return false;
  ControlRef self(&table_);
  // The new rows go at the end as one block: if `first` is 10, three records fill rows 10, 11 and
  // 12.
  const int32_t first = table_.rows_insert(table_.row_count(), static_cast<int32_t>(rows.size()),
                                           RowInsertFlag::NoRenumber, kRowsAddedByPaste);
  if (!self.alive() || first < 0) return false;
  const bool redraw = table_.auto_redraw;
  // Held off while the cells are filled, then put back to the value found before, which may itself
  // have been false.
  table_.auto_redraw = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t i = 0; i < targets.size(); ++i) {
      if (targets[i] >= 0) table_.cell_from_text(first + static_cast<int32_t>(r), targets[i], rows[r][i]);
      // Filling a cell may end the table, so this is checked before the table is touched again.
      if (!self.alive()) return false;
    }
  }
  table_.auto_redraw = redraw;
  // One report covers the whole block, once its cells are filled.
  table_.rows_changed(first, table_.row_count() - 1);
  // The rows were already filled, so losing the table here still counts as success.
  if (!self.alive()) return true;
  if (table_.is_displayed()) table_.relayout();
  return true;
}

bool TableClipboardRows::rows_paste() {
  String text;
  ControlHost* w = table_.window();
  // Without a window or clipboard text the chain stops before the table is changed.
  return w && w->host_clipboard_text_get(text) && rows_paste_text(text);
}

// Each line with something other than spaces and tabs becomes one new row, trimmed at both ends,
// with its text in this column. There is no title line and no splitting at commas.
bool TableClipboardRows::column_rows_paste_text(int32_t column, const String& wide_text) {
  if (!table_.column_get(column)) return false;
  std::vector<std::u16string> lines;
  const char16_t* text = wide_text.w_str();
  const int n = wide_text.length_wide();
  int start = 0;
  // Runs one past the last character, so that the end of the text closes a last line that has no
  // line end.
  for (int i = 0; i <= n; ++i) {
    if (i < n && text[i] != u'\r' && text[i] != u'\n') continue;
    int a = start;
    int b = i;
    while (a < b && rows_char_is_blank(text[a])) ++a;
    while (b > a && rows_char_is_blank(text[b - 1])) --b;
    // Dropping empty pieces also makes "\r\n" act as one break, as the piece between its two
    // characters is empty. " ab \r\n\r\nc" gives the two lines "ab" and "c".
    if (b > a) lines.emplace_back(text + a, text + b);
    start = i + 1;
  }
  if (lines.empty()) return false;
  ControlRef self(&table_);
  // Nothing is inserted until all lines are collected, since the row count must be known here.
  const int32_t first = table_.rows_insert(table_.row_count(), static_cast<int32_t>(lines.size()),
                                           RowInsertFlag::NoRenumber, kRowsAddedByPaste);
  if (!self.alive() || first < 0) return false;
  for (size_t k = 0; k < lines.size(); ++k) {
    String line;
    line.assign_wide(lines[k].data(), static_cast<int>(lines[k].size()));
    table_.cell_from_text(first + static_cast<int32_t>(k), column, line);
    // The rows inserted so far are not taken back; the table they were in is gone.
    if (!self.alive()) return false;
  }
  table_.rows_changed(first, table_.row_count() - 1);
  if (!self.alive()) return true;
  if (table_.is_displayed()) table_.relayout();
  return true;
}

bool TableClipboardRows::column_rows_paste(int32_t column) {
  String text;
  ControlHost* w = table_.window();
  // The column is checked in column_rows_paste_text, after the clipboard has been read.
  return w && w->host_clipboard_text_get(text) && column_rows_paste_text(column, text);
}
