// The table written to a CSV or an HTML file. The CSV export asks for the
// columns, the rows and the encoding in the export options window; the
// HTML export writes every column its caller does not exclude. Password
// columns and columns kept from export never leave the table: the options
// window does not list them and the HTML writer always excludes them.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "controls/control/tw_command_ids.h"
#include "controls/button/tw_checkbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_csv.h"
#include "core/tw_format.h"
#include "core/tw_html_escape.h"
#include "dulm/tw_text_html.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

constexpr char kExportSection[] = "Table";
// The two exports remember their paths under separate keys, so choosing a place for an HTML file
// leaves the CSV path as it was.
constexpr char kCsvPathKey[] = "ExportFP";
constexpr char kHtmlPathKey[] = "ExportHTMLFP";
constexpr char kCsvTitle[] = "Export To CSV File";
constexpr char16_t kCsvTitleWide[] = u"Export To CSV File";
constexpr char16_t kHtmlTitleWide[] = u"Export To HTML File";
// The window entry of each encoding's first (marked) form.
constexpr int kEncodingEntry[] = {0, 1, 3, 5};
// Output goes to the file whenever this much is waiting, from a buffer of
// this size.
constexpr int kFlushThreshold = 25000;
// Larger than the flush threshold because the size is checked after a whole row: a piece of 24,999
// bytes still takes another row, and the 7,768 bytes above the threshold usually hold it without
// the string growing.
constexpr size_t kHtmlBufferBytes = 32 * 1024;

// Lets the window's due timers and its repaint through between two writes
// of the HTML export, so that the busy dots over it move; the user's input
// waits until the export is done.
void html_export_frames_pump(HWND window) {
  // At most eight messages of a kind are handled in one call, so a timer that keeps coming due
  // cannot hold up the export. Timers go first, so a repaint they ask for can be served by the
  // loop below.
  for (int i = 0; i < 8 && message_queue_pump_one_of(window, WM_TIMER); ++i) {
  }
  for (int i = 0; i < 8 && message_queue_pump_one_of(window, WM_PAINT); ++i) {
  }
}

WindowBase* export_owner(const Control* control) {
  return control->window() ? control->window()->dialog_owner() : nullptr;
}

// A UTF-16 text as a field of the encoding.
String field_encode(const String& wide, int32_t encoding, int32_t code_page) {
  // Both UTF-16 orders get the text back unchanged; the encoding travels on to csv_record_write
  // together with the fields.
  if (encoding == kCsvEncodingUtf16Le || encoding == kCsvEncodingUtf16Be) return wide;
  String out;
  // 65001 is the Windows number for the UTF-8 code page. The remaining encoding uses the code page
  // the caller took from the table.
  wide_string_to_multibyte(wide, &out, encoding == kCsvEncodingUtf8 ? 65001 : code_page, "?", 0);
  return out;
}

// A number with up to `decimals` decimals, trailing zeros dropped.
std::string number_trimmed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s(text);
  // Trimming needs a decimal point, or whole numbers would lose digits: 100 with no decimals would
  // become 1. With two decimals, 10.5 is printed as 10.50 and trimmed to 10.5, while 12 goes from
  // 12.00 over "12." to 12.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// The save picker of an export, starting at the path remembered under the
// key (Table section), which then remembers the path chosen. False when
// there is no window or the user cancelled.
bool export_path_pick(WindowBase* owner, const char* key, const char16_t* title, const char16_t* filter,
                      String& path) {
  if (!owner) return false;
  // With nothing remembered the path is emptied, so the picker does not start from whatever the
  // caller's string held.
  if (!global_path_get(kExportSection, key, &path)) path.free();
  String title_wide, filters;
  title_wide.assign_wide(title);
  filters.assign_wide(filter);
  // An empty path counts as a cancel even when the service reports Done, so callers get a path
  // with text in it whenever this returns true.
  if (control_services().file_save_pick(owner, title_wide, filters, path) != ServiceResult::Done || path.is_empty()) {
    return false;
  }
  // Stored before a byte is written: the choice is remembered even if the export then fails or is
  // cancelled in the options window.
  global_path_set(kExportSection, key, path);
  return true;
}

}  // namespace

// ---- CSV ----

bool TableExport::csv_export_choose(FlagWord<CsvExportFlag> flags) {
  String path;
  return export_path_pick(export_owner(&table_), kCsvPathKey, kCsvTitleWide, u"CSV Files (*.csv)", path) &&
         csv_export(path, flags);
}

// Settles the options first, from the flags or from the options window, then offers the job to the
// window and the table's class, and writes the file itself if neither takes it. True means that
// one of the three did the work; false covers a cancel, a failed write and a table destroyed on
// the way.
bool TableExport::csv_export(const String& wide_path, FlagWord<CsvExportFlag> flags) {
  // Notices and the modal dialog run code that may destroy the table. After such a call self must
  // be checked before table_ is used again.
  ControlRef self(&table_);
  // Text still being typed is committed first so that the file contains it. If the commit is
  // refused the editor closes all the same, and the cell goes out with its stored value.
  table_.cell_edit_finish();
  if (!self.alive()) return false;
  std::vector<int32_t> offered;
  for (int32_t c = 0; c < table_.column_count(); ++c) {
    if (table_.column_leaves_table(c)) offered.push_back(c);
  }
  // These defaults stand when the dialog is skipped: the offered columns, selected or not selected
  // rows alike, the encoding used last and a byte order mark.
  std::vector<int32_t> columns = offered;
  bool selected_only = false;
  bool header = !flags.has(CsvExportFlag::NoHeader);
  int32_t encoding = csv_encoding_;
  bool mark = true;
  if (!flags.has(CsvExportFlag::NoDialog)) {
    TableExportWindow dialog;
    std::vector<String> titles;
    // Titles are added in the order of offered, because the dialog answers with positions in this
    // list and not with column numbers.
    for (int32_t c : offered) titles.push_back(table_.column_get(c)->header.caption);
    dialog.columns_set(titles);
    dialog.selected_rows->enable(table_.selection_mode_get() == TableSelection::MultipleRows && table_.any_selected());
    // The mask keeps the index within the table's four entries; encoding 2, for instance, selects
    // entry 3.
    dialog.encoding->entry_select(kEncodingEntry[csv_encoding_ & 3]);
    CheckboxControl* header_box = nullptr;
    // The pointer stays null when the choice is not offered, and the header then follows the
    // NoHeader flag alone.
    if (flags.has(CsvExportFlag::OfferHeader)) {
      header_box = dialog.form.checkbox_add(LayoutFlag::NewRow, "Export column names on first line");
      header_box->checked_set(!flags.has(CsvExportFlag::HeaderUnchecked));
      // Its row goes under "Export only selected rows", above the encoding.
      std::vector<ControlPosition>& rows = dialog.form.arrange.entries();
      // checkbox_add has put the new row last. It is copied, taken off the end and inserted behind
      // the selected-rows entry: A, selected, B, header becomes A, selected, header, B.
      const ControlPosition moved = rows.back();
      rows.pop_back();
      for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].control == dialog.selected_rows) {
          rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i) + 1, moved);
          break;
        }
      }
    }
    // The question above the columns.
    dialog.form.text_add(LayoutFlag::NewRow, "Choose which columns will be exported.");
    std::vector<ControlPosition>& entries = dialog.form.arrange.entries();
    // Brings the text just added from the last place to the first and keeps the order of the rest:
    // A, B, C, text becomes text, A, B, C.
    std::rotate(entries.begin(), entries.end() - 1, entries.end());
    dialog.action->text_set("Export");
    if (ControlHost* w = table_.window()) w->host_notices().table_export_dialog_prepare(&table_, dialog);
    if (!self.alive()) return false;
    const bool accepted = dialog.run(export_owner(&table_), kCsvTitle) == TableExportWindow::kCommandExport;
    if (!self.alive()) return false;
    // The window hears the outcome after a cancel too, so this call has to come before the return
    // below.
    if (ControlHost* w = table_.window()) w->host_notices().table_export_dialog_done(&table_, dialog, accepted);
    if (!self.alive() || !accepted) return false;
    columns.clear();
    // Turns list positions back into column numbers: with columns 0, 2 and 3 offered and positions
    // 1 and 2 checked, columns 2 and 3 are exported.
    for (int32_t i : dialog.columns_checked()) columns.push_back(offered[i]);
    selected_only = dialog.selected_rows->is_enabled() && dialog.selected_rows->checked_get();
    encoding = dialog.encoding_get() < 0 ? 0 : dialog.encoding_get();
    mark = dialog.byte_order_mark_get();
    // Kept for the next export once the dialog is accepted, whether or not the writing succeeds.
    csv_encoding_ = encoding;
    if (header_box) header = header_box->checked_get();
  }
  // The window, then the table's class, may write the file themselves.
  FlagWord<CsvExportFlag> chosen = flags;
  // The hooks below read the header choice from this copy, which now reflects the checkbox; flags
  // keeps what the caller passed.
  chosen.set(CsvExportFlag::NoHeader, !header);
  char separator = ',';
  String line_end;
  line_end.assign_wide(u"\r\n");
  if (ControlHost* w = table_.window();
      w && w->host_notices().table_export_csv(&table_, chosen, encoding, mark, separator, line_end, wide_path)) {
    return true;
  }
  if (!self.alive()) return false;
  if (table_.csv_export_take(chosen, encoding, mark, separator, line_end, wide_path)) return true;
  if (!self.alive()) return false;
  const int64_t rows = csv_export_write(wide_path, columns, selected_only, encoding, mark, header, separator, line_end);
  // A negative count means that csv_export_write has already shown its error box, so nothing more
  // is reported here.
  if (rows < 0) return false;
  if (!flags.has(CsvExportFlag::NoReport) && self.alive()) {
    control_services().export_result_report(export_owner(&table_), wide_path, kCsvTitleWide, rows);
  }
  return true;
}

// Returns the number of table rows written, not counting the header line, or -1 after showing an
// error. Records collect in memory and go to the file in pieces.
int64_t TableExport::csv_export_write(const String& wide_path, const std::vector<int32_t>& columns, bool selected_only,
                                      int32_t encoding, bool mark, bool header, char separator,
                                      const String& line_end) {
  message_queue_pump_without_input();
  wait_cursor_begin();
  File file;
  const FileResult opened = file.open_w(wide_path, kFileModeWrite);
  if (opened != kFileSuccess) {
    // The wait cursor ends before the message box opens, as the user has to answer it.
    wait_cursor_end();
    String path8;
    wide_string_to_multibyte(path_for_person(wide_path), &path8, 65001, "?", 0);
    String message =
        String::init_format("Failed to create export file \"%s\".\r\n%s", path8.c_str(), file_result_text(opened));
    error_box_show(export_owner(&table_), nullptr, message.c_str(), kCsvTitle);
    return -1;
  }
  Streng memory;
  // The mark must be the first bytes of the file, ahead of the header. The code page encoding has
  // no such mark, so nothing is written for it.
  if (mark) {
    if (encoding == kCsvEncodingUtf8) memory.write("\xEF\xBB\xBF", 3);
    if (encoding == kCsvEncodingUtf16Le) memory.write("\xFF\xFE", 2);
    if (encoding == kCsvEncodingUtf16Be) memory.write("\xFE\xFF", 2);
  }
  const bool wide = csv_encoding_is_wide(encoding);
  const int32_t code_page = table_.code_page_get();
  // The line end in the file's encoding, ended by a NUL as the writer reads it.
  const String line_end_encoded = field_encode(line_end, encoding, code_page);
  // line_text points into one of these two strings, so both have to live, unchanged, until the
  // last record is written.
  std::u16string line_end_wide;
  std::string line_end_narrow;
  if (line_end_encoded.length > 0 && wide)
    line_end_wide.assign(line_end_encoded.wdata(), line_end_encoded.length_wide());
  if (line_end_encoded.length > 0 && !wide) line_end_narrow.assign(line_end_encoded.data, line_end_encoded.length);
  const void* line_text = wide ? static_cast<const void*>(line_end_wide.c_str()) : line_end_narrow.c_str();
  bool written = true;
  PointerVector<String> fields;
  if (header) {
    for (int32_t c : columns) fields.add(field_encode(table_.column_get(c)->header.caption, encoding, code_page));
    written = csv_record_write(&memory, encoding, 0, fields, separator, line_text);
  }
  int64_t rows = 0;
  for (int32_t line = 0; line < table_.row_count() && written; ++line) {
    // line counts positions in the table's current order and row is the record found there, so the
    // file follows the order of the positions. Hidden rows are left out even when they are
    // selected.
    const int32_t row = table_.row_at_position(line);
    if (table_.row_hidden(row) || (selected_only && !table_.row_selected(row))) continue;
    fields.clear();
    for (int32_t c : columns) fields.add(field_encode(table_.cell_display_text_get(row, c), encoding, code_page));
    written = csv_record_write(&memory, encoding, 0, fields, separator, line_text) &&
              file.write_buffer_when_full(memory, kFlushThreshold);
    ++rows;
  }
  // Writes what stayed below the threshold; for a small table this is the whole file.
  written = written && file.write(memory.buffer.data, memory.buffer.length);
  // Closing happens after a failed write as well, and a failed close makes the export fail, since
  // data may reach the disk only then.
  const bool closed = file.close();
  wait_cursor_end();
  if (!written || !closed) {
    String message = String::init_format("Failed to create export file.\r\n%s", file_result_text(kFileWriteFailed));
    error_box_show(export_owner(&table_), nullptr, message.c_str(), kCsvTitle);
    return -1;
  }
  return rows;
}

// ---- HTML ----

bool TableExport::html_export_choose(FlagWord<HtmlExportFlag> flags) {
  String path;
  return export_path_pick(export_owner(&table_), kHtmlPathKey, kHtmlTitleWide, u"HTML Files (*.htm;*.html)", path) &&
         html_export_file(path, ColumnFlag::NotExported, ColumnLayoutFlag::None, 0, nullptr, flags, 2, 2);
}

// Builds the HTML row by row and hands it to flush in pieces: after a row that brings the text to
// the threshold, and once at the end. When flush returns false the work stops and false is
// returned.
bool TableExport::html_emit(FlagWord<ColumnFlag> excluded_a, FlagWord<ColumnLayoutFlag> excluded_b, double font_size,
                            const char* font_family, FlagWord<HtmlExportFlag> flags, int32_t cell_padding,
                            int32_t border, const std::function<bool(std::string&)>& flush) const {
  // A password column is always left out.
  excluded_b.add(ColumnLayoutFlag::Password);
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < table_.column_count(); ++c) {
    const TableColumn* col = table_.column_get(c);
    // One shared bit in either flag word is enough to leave the column out.
    if ((col->flags.word() & excluded_a.word()) != 0 || (col->layout_flags.word() & excluded_b.word()) != 0) continue;
    columns.push_back(c);
  }
  std::string html;
  html.reserve(kHtmlBufferBytes);
  // Without the Document flag the result is just the table element, fit to be placed inside
  // another page.
  if (flags.has(HtmlExportFlag::Document)) {
    html += "<!DOCTYPE HTML>\r\n\r\n<html>\r\n<head>\r\n<title></title>\r\n"
            "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n</head>\r\n<body>\r\n";
  }
  const bool rows_rule = flags.has(HtmlExportFlag::RulesRows);
  const bool cols_rule = flags.has(HtmlExportFlag::RulesColumns);
  const char* rules = rows_rule && cols_rule ? "all" : rows_rule ? "rows" : cols_rule ? "cols" : "none";
  html += "<table width=\"100%\" cellpadding=" + std::to_string(cell_padding) + " cellspacing=0 rules=" + rules +
          " border=" + std::to_string(border) + " align=center";
  std::string style;
  if (font_size > 0) style += "font-size: " + number_trimmed(font_size, 2) + "pt; ";
  String family(font_family ? font_family : "");
  family.trim_left_whitespace();
  family.trim_right_whitespace();
  if (family.length > 0) {
    std::string name(family.c_str());
    // A name with a space, such as Courier New, gets quotes. A list such as Arial, sans-serif has
    // a comma and stays as it is, because quotes would turn it into one family name.
    const bool quote = name.find(' ') != std::string::npos && name.find_first_of(",'\"") == std::string::npos;
    style += "font-family: " + (quote ? "'" + name + "'" : name) + "; ";
  }
  // Each part of the style ends in "; ", so the last two characters are cut. Size 10.5 with Times
  // New Roman gives font-size: 10.5pt; font-family: 'Times New Roman'.
  if (!style.empty()) html += " style=\"" + style.substr(0, style.size() - 2) + "\"";
  html += ">\r\n";
  // The star makes the widths relative in HTML 4: columns of 100 and 300 pixels share the full
  // table width as one to three.
  for (int32_t c : columns) html += "<col width=\"" + std::to_string(table_.column_width_get(c)) + "*\">\r\n";
  html += "<thead style=\"font-weight: bold; font-size: ";
  if (font_size > 0) {
    char size[48];
    // The heading is a tenth larger than the cells: size 10 gives 11.0pt. Without a given size,
    // 1.1em has the same effect relative to the surrounding text.
    std::snprintf(size, sizeof size, "%.1fpt", font_size * 1.1);
    html += size;
  } else {
    html += "1.1em";
  }
  // With column rules on, the HeaderBorder flag has no effect.
  if (flags.has(HtmlExportFlag::HeaderBorder) && !cols_rule) html += "; border-bottom: solid black 1px";
  html += "\"><tr>\r\n";
  for (int32_t c : columns) {
    // A copy, since html_escape_wide rewrites the string in place and the column's own caption
    // must not change.
    String title = table_.column_get(c)->header.caption;
    html_escape_wide(&title, 0);
    html += "<td>" + std::string(title.c_str(), title.length) + "</td>\r\n";
  }
  html += "</tr></thead>\r\n";
  for (int32_t line = 0; line < table_.row_count(); ++line) {
    const int32_t row = table_.row_at_position(line);
    if (table_.row_hidden(row)) continue;
    html += "<tr>\r\n";
    for (int32_t c : columns) {
      String cell = table_.cell_display_text_get(row, c);
      text_to_html(cell, kTextHtmlNoWebLinks | kTextHtmlNoEmailLinks | kTextHtmlNoBody | kTextHtmlNoHtml |
                             kTextHtmlUtf16,
                   nullptr);
      html += "<td>" + std::string(cell.c_str(), cell.length) + "</td>\r\n";
    }
    html += "</tr>\r\n";
    // The table is not touched again once flush says to stop: it may be
    // gone.
    if (html.size() >= static_cast<size_t>(kFlushThreshold)) {
      if (!flush(html)) return false;
      // The text has been handed over, so the string starts again empty for the next rows; without
      // this they would be written twice.
      html.clear();
    }
  }
  html += "</table>\r\n";
  if (flags.has(HtmlExportFlag::Document)) html += "</body>\r\n</html>\r\n";
  return flush(html);
}

void TableExport::html_write(String& out, FlagWord<ColumnFlag> excluded_a, FlagWord<ColumnLayoutFlag> excluded_b,
                             double font_size, const char* font_family, FlagWord<HtmlExportFlag> flags,
                             int32_t cell_padding, int32_t border) const {
  std::string html;
  // This flush gathers the pieces in one string and accepts each of them, so html_emit runs to its
  // end and its result needs no check.
  html_emit(excluded_a, excluded_b, font_size, font_family, flags, cell_padding, border, [&html](std::string& part) {
    html += part;
    return true;
  });
  out.assign(html.data(), static_cast<int>(html.size()));
}



bool TableExport::html_export_file(const String& wide_path, FlagWord<ColumnFlag> excluded_a,
                                   FlagWord<ColumnLayoutFlag> excluded_b, double font_size, const char* font_family,
                                   FlagWord<HtmlExportFlag> flags, int32_t cell_padding, int32_t border) {
  ControlRef self(&table_);
  table_.cell_edit_finish();
  if (!self.alive()) return false;
  // The busy dots over the table's window while the file is written,
  // unless the caller asked for none or the window shows no progress.
  WindowBase* busy_window = flags.has(HtmlExportFlag::NoProgress) ? nullptr : export_owner(&table_);
  if (busy_window && (!busy_window->hwnd() || busy_window->window_switches().progress_suppressed)) {
    busy_window = nullptr;
  }
  // If the overlay did not start, the pointer is cleared, so the end call below is not made for it
  // and no messages are pumped during the writing.
  if (busy_window && control_services().busy_overlay_begin(busy_window) != ServiceResult::Done) busy_window = nullptr;
  const HWND busy_hwnd = busy_window ? busy_window->hwnd() : nullptr;
  wait_cursor_begin();
  // Tells a destroyed table from a failed write, as the lambda stops html_emit with false in both
  // cases. Only the failed write may lead to an error box, which needs table_.
  bool table_gone = false;
  File file;
  FileResult result = file.open_w(wide_path, kFileModeWrite);
  if (result == kFileSuccess) {
    html_emit(excluded_a, excluded_b, font_size, font_family, flags, cell_padding, border, [&](std::string& part) {
      if (!part.empty() && !file.write(part.data(), static_cast<int>(part.size()))) {
        result = kFileWriteFailed;
        return false;
      }
      if (busy_hwnd) {
        // Pumping runs the window's own handlers, which may destroy the table; the check has to
        // follow at once, before html_emit reads another row.
        html_export_frames_pump(busy_hwnd);
        if (!self.alive()) {
          table_gone = true;
          return false;
        }
      }
      return true;
    });
    // The file is closed after an early stop too. A failed close replaces success only, so an
    // earlier error keeps its place.
    if (!file.close() && result == kFileSuccess) result = kFileWriteFailed;
  }
  wait_cursor_end();
  if (busy_window) control_services().busy_overlay_end(busy_window);
  if (table_gone) return false;
  if (result != kFileSuccess) {
    if (!flags.has(HtmlExportFlag::NoErrorBox)) {
      String message = String::init_format("Failed to create file.\r\n\r\n%s", file_result_text(result));
      error_box_show(export_owner(&table_), nullptr, message.c_str(), "Error");
    }
    return false;
  }
  if (!flags.has(HtmlExportFlag::NoReport)) {
    // Rows are not counted here, so -1 goes where the CSV export passes its row count.
    control_services().export_result_report(export_owner(&table_), wide_path, u"Export Table To HTML", -1);
  }
  return true;
}
