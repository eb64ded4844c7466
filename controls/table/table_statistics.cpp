// The table's column sums and its statistics report: the rows, what is
// hidden, focused, selected and in view, then per shown column the checked
// cells, the total, average, minimum and maximum of number and byte-size
// columns, the earliest and latest dates and the empty cells. A password
// column is never quoted. The report shows in the report window (with Copy).
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "controls/control/tw_command_ids.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_statistics_window.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_format.h"
#include "system/tw_datetime_locale.h"
#include "system/tw_locale.h"
#include "window/tw_window.h"

namespace {

// The sort methods that say what a column holds.
constexpr int32_t kKindNumber = 1;
constexpr int32_t kKindDate = 2;
constexpr int32_t kKindNumberBlanksLow = 3;
constexpr int32_t kKindByteSize = 5;

// A count with a comma every three digits.
std::string stats_grouped(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right, so an insertion does not shift the places still to come: 1234567 gets
  // its commas at 4 and then at 1, giving 1,234,567.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return value < 0 ? "-" + digits : digits;
}

// A figure with up to `decimals` decimals (trailing zeros and a bare point
// dropped, unless `fixed`); the whole part is grouped once it has five
// digits or more, so that 1234.5 stays as it is and 12345.5 is 12,345.5.
std::string stats_figure(double value, int decimals, bool fixed) {
  // The largest double has 309 digits before the point, so with a sign, the point and the six
  // decimals used at most here, the text fits.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
  // Only a text with a point may lose zeros; otherwise 100 would become 1.
  if (!fixed && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  const size_t start = text[0] == '-' ? 1 : 0;
  size_t point = text.find('.');
  if (point == std::string::npos) point = text.size();
  if (point - start >= 5) {
    // The bound keeps a comma from landing right after the sign: -123456 gets one at 4 and stops,
    // giving -123,456.
    for (size_t i = point; i > start + 3; i -= 3) text.insert(i - 3, ",");
  }
  return text;
}

std::string stats_byte_size(double bytes) {
  // Negative sizes are turned positive first, since converting a negative double to an unsigned
  // integer is undefined once it is -1 or less.
  if (bytes < 0) return "-" + stats_byte_size(-bytes);
  // The cap lies just below 2^64, because converting a larger double would be undefined. The value
  // is then passed as a low and a high half: 5368709120 becomes low 1073741824 and high 1.
  const uint64_t whole = bytes >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
  const String text = byte_size_to_string(static_cast<uint32_t>(whole), static_cast<int32_t>(whole >> 32));
  return std::string(text.c_str(), text.length);
}

// A column's title in the report (UTF-8, tabs as spaces).
std::string stats_title(const String& wide) {
  String out;
  wide_string_to_multibyte(wide, &out, 65001, "?", 0);
  std::string text(out.c_str(), out.length);
  // A tab separates label and value in the report, so one inside a title would split the line in
  // the wrong place.
  for (char& c : text) c = c == '\t' ? ' ' : c;
  return text;
}

}  // namespace

// ---- Sums ----

double TableStatistics::column_sum_double(int32_t column, double& min, double& max) const {
  // The bounds start crossed, min above max. They stay so when no row is counted or the column
  // does not exist, which lets a caller tell that there is nothing to show.
  min = 1.7e308;
  max = -1.7e308;
  double sum = 0;
  if (!table_.column_get(column)) return 0;
  for (int32_t row = 0; row < table_.row_count(); ++row) {
    if (table_.row_hidden(row) || row == summary_row_) continue;
    const double value = table_.cell_double_get(row, column, 0);
    sum += value;
    min = std::min(min, value);
    max = std::max(max, value);
  }
  return sum;
}

double TableStatistics::column_sum_size(int32_t column, double& min, double& max) const {
  min = 1.7e308;
  max = -1.7e308;
  double sum = 0;
  if (!table_.column_get(column)) return 0;
  for (int32_t row = 0; row < table_.row_count(); ++row) {
    if (table_.row_hidden(row) || row == summary_row_) continue;
    const double value = table_.cell_text_get(row, column).parse_byte_size();
    // This value marks a text that holds no size. Counting it would swamp the sum and the minimum,
    // so the row is passed over; if no row has a size, the bounds stay crossed.
    if (value == -1.7e308) continue;
    sum += value;
    min = std::min(min, value);
    max = std::max(max, value);
  }
  return sum;
}

int64_t TableStatistics::column_sum_int(int32_t column, int32_t& min, int32_t& max) const {
  min = INT_MAX;
  max = INT_MIN;
  // 64 bits cannot overflow here: even 2^31 rows of -2^31 add up to only -2^62.
  int64_t sum = 0;
  if (!table_.column_get(column)) return 0;
  for (int32_t row = 0; row < table_.row_count(); ++row) {
    if (table_.row_hidden(row) || row == summary_row_) continue;
    const int32_t value = table_.cell_int_get(row, column);
    sum += value;
    min = std::min(min, value);
    max = std::max(max, value);
  }
  return sum;
}

// The outputs are set from the first date found and stay untouched when the answer is false, so
// the caller must check it before using them.
bool TableStatistics::column_date_range(int32_t column, DateTime& earliest, DateTime& latest) const {
  bool found = false;
  if (!table_.column_get(column)) return false;
  for (int32_t row = 0; row < table_.row_count(); ++row) {
    if (table_.row_hidden(row)) continue;
    DateTime when = table_.cell_date_get(row, column);
    if (when.date_is_invalid()) {
      // A date without a time.
      const String text = table_.cell_text_get(row, column);
      when = DateTime::none();
      if (text.is_empty() || !when.parse_date(text.c_str(), locale_day_first()) || when.date_is_invalid()) continue;
    }
    // A date without a time counts as midnight, so it comes before 08:00 on the same day.
    if (when.time_is_invalid()) when.hour = when.minute = when.second = 0;
    if (!found || when.compare(earliest) < 0) earliest = when;
    if (!found || when.compare(latest) > 0) latest = when;
    found = true;
  }
  return found;
}

// ---- The report ----

void TableStatistics::report_text(String& wide_out) {
  ControlRef self(&table_);
  // Commits an open edit first, so that the figures include what was typed. If that takes the
  // table away, wide_out is left as it was.
  table_.cell_edit_finish();
  if (!self.alive()) return;
  std::string text = "Number of rows:\t" + stats_grouped(table_.row_count()) + "\r\n";
  const int32_t shown = table_.visible_row_count_get();
  if (shown != table_.row_count()) {
    text += "Number of visible/hidden rows:\t" + stats_grouped(shown) + " / " +
            stats_grouped(table_.row_count() - shown) + "\r\n";
  }
  if (table_.focus_row_valid()) {
    text += "Input focus on row/column (1-based):\t" + stats_grouped(table_.focus_row_position() + 1) + " / " +
            stats_grouped(table_.focus_column() + 1) + "\r\n";
  }
  const int32_t selected = table_.selected_count(nullptr);
  if (selected > 1) text += "Number of selected rows:\t" + std::to_string(selected) + "\r\n";
  // With 100 shown rows and 10 lines, a top row of 95 leaves 5 below, so 5 complete and 0 partial;
  // a top row of 50 leaves 50, so 10 complete and 1 partial. The partial count is 1 whenever
  // another row follows the complete ones.
  const int32_t below_top = std::max(0, shown - table_.top_row_get());
  const int32_t complete = std::min(table_.lines_visible, below_top);
  const int32_t partial = below_top > complete && table_.lines_visible > 0 ? 1 : 0;
  text += "Completely visible rows:\t" + std::to_string(complete) + "\r\n";
  text += "Partially visible rows:\t" + std::to_string(partial) + "\r\n";

  // Both passes below use only this list, so a password column gives neither figures nor a count
  // of empty cells.
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < table_.column_count(); ++c) {
    if (table_.column_shown(c) && !table_.column_is_password(c)) columns.push_back(c);
  }
  // This also guards the averages, which divide by the number of shown rows.
  if (shown > 0) {
    for (int32_t c : columns) {
      const std::string name = stats_title(table_.column_get(c)->header.caption);
      const int32_t kind = table_.column_sort_method_get(c);
      if (table_.column_is_check(c)) {
        int64_t checked = 0;
        for (int32_t row = 0; row < table_.row_count(); ++row)
          checked += !table_.row_hidden(row) && table_.cell_checked(row, c);
        // The unchecked count is the rest of the shown rows, which works because hidden rows were
        // left out of the checked count too.
        text += "Column \"" + name + "\" checked/unchecked:\t" + stats_grouped(checked) + " / " + stats_grouped(shown - checked) +
                "\r\n";
      } else if (kind == kKindNumber || kind == kKindNumberBlanksLow ||
                 table_.column_get(c)->type == TableColumnType::Integer) {
        double low = 0, high = 0;
        const double total = column_sum_double(c, low, high);
        // The average keeps two decimals while the other figures drop trailing zeros: a total of
        // 10 over 4 rows shows 2.50, but a minimum of 2.5 shows 2.5.
        text += "Column \"" + name + "\" total/avg/min/max:\t" + stats_figure(total, 6, false) + " / " +
                stats_figure(total / shown, 2, true) + " / " + stats_figure(low, 2, false) + " / " + stats_figure(high, 2, false) +
                "\r\n";
      } else if (kind == kKindDate) {
        DateTime earliest = DateTime::none(), latest = DateTime::none();
        if (column_date_range(c, earliest, latest)) {
          String first, last;
          format_locale(earliest, first, nullptr, nullptr, 0);
          format_locale(latest, last, nullptr, nullptr, 0);
          text += "Column \"" + name + "\" earliest date:\t" + std::string(first.c_str(), first.length) + "\r\n";
          text += "Column \"" + name + "\" latest date:\t" + std::string(last.c_str(), last.length) + "\r\n";
        }
      } else if (kind == kKindByteSize) {
        double low = 0, high = 0;
        const double total = column_sum_size(c, low, high);
        // Crossed bounds mean that no cell held a size. The line is then left out, as it would
        // show the starting values as minimum and maximum.
        if (low <= high) {
          text += "Column \"" + name + "\" total/avg/min/max:\t" + stats_byte_size(total) + " / " +
                  stats_byte_size(std::floor(total) / shown) + " / " + stats_byte_size(low) + " / " +
                  stats_byte_size(high) + "\r\n";
        }
      }
    }
    // A second pass, so that the empty counts of the columns come together after all the figures.
    // Check columns were already counted as checked or unchecked.
    for (int32_t c : columns) {
      if (table_.column_is_check(c)) continue;
      int64_t empty = 0;
      for (int32_t row = 0; row < table_.row_count(); ++row)
        empty += !table_.row_hidden(row) && table_.cell_is_empty(row, c);
      if (empty > 0) {
        text += "Column \"" + stats_title(table_.column_get(c)->header.caption) + "\" empty cells:\t" +
                stats_grouped(empty) + "\r\n";
      }
    }
  }
  wide_out.assign_wide(u"");
  multibyte_to_wide(text.data(), static_cast<int>(text.size()), &wide_out, 65001);
}

void TableStatistics::report_show() {
  if (!table_.is_displayed()) return;
  ControlRef self(&table_);
  String text;
  table_.statistics_text(text);
  // Building the text can end with the table gone, so self is asked before table_ is used again.
  // An empty text opens no window.
  if (!self.alive() || text.length == 0) return;
  // A table without a host window passes a null owner.
  WindowBase* owner = table_.window() ? table_.window()->dialog_owner() : nullptr;
  statistics_window_show(owner, "Table Statistics", text,
                         StatisticsWindowLook{.copy_button = true, .width_units = 85, .height_units = 31,
                                              .as_table = true, .table_kind = StatisticsTableKind::Table});
}
