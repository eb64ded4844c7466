// Sorting the table's rows: the display order follows a primary column and,
// with dual sorting, a secondary one that breaks its ties; the rows stay
// where they are in the store. Each column's sort type turns its cells into
// keys (text with or without case, numbers with blanks as 0 or lowest,
// dates in the locale's order, memory sizes, the stored integer), one
// comparator table picks how two rows compare, and the sort is stable with
// the rows' stored numbers and then their indexes as the last keys, so
// equal rows keep their store order (the reverse when descending) unless
// the program numbered them otherwise. Trailing rows stay last, the designated last
// row just before them. The header glyphs, the click on a heading and the
// saved "Sort" / "Sort2" forms live here too.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_datetime.h"
#include "core/tw_stable_sort.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_locale.h"

namespace {

// Its negative is the key of blanks under NumericBlanksLow and of texts without a number under
// Memory; its positive is the numeric key of trailing rows. It is finite, so it compares like any
// other number.
constexpr double kTableSortHighest = 1.7e308;

struct TableSortTypeEntry {
  SortType type;
  CommandId command;
  const char* label;
};

// The order here is the index order that table_sort_type_get walks. SortType::StoredNumber has no
// entry, so a caller listing the types by index does not meet it, though sort_order_compute
// handles it.
constexpr TableSortTypeEntry kTableSortTypes[] = {
    {SortType::TextCaseless, CommandId::SortMethodText, "Text (case insensitive)"},
    {SortType::TextExact, CommandId::SortMethodTextCase, "Text (case sensitive)"},
    {SortType::Numeric, CommandId::SortMethodNumeric, "Numeric (blanks=0)"},
    {SortType::NumericBlanksLow, CommandId::SortMethodNumericBlanksLow, "Numeric (blanks=-9999)"},
    {SortType::DateTime, CommandId::SortMethodDate, "Date/time"},
    {SortType::Memory, CommandId::SortMethodMemory, "Memory (e.g. 3.1 KB)"},
};

// One row's keys.
struct TableControlSortObject {
  // The row's index in the store. The sort moves these objects and not the rows, so this is what
  // leads back to the row afterwards.
  int32_t row = 0;
  // The sort type decides whether the text or the number is filled; the other keeps its default,
  // and the comparator chosen for that type does not look at it.
  String text;
  double number = 0;
  String text2;
  double number2 = 0;
};

bool table_sort_type_is_text(SortType type) { return type == SortType::TextCaseless || type == SortType::TextExact; }

// The first number of the text (commas between digits ignored); false
// when it holds none.
bool table_sort_first_number(const String& wide, double& out) {
  const char16_t* p = wide.w_str();
  const int n = wide.length_wide();
  for (int i = 0; i < n; ++i) {
    const bool digit = p[i] >= u'0' && p[i] <= u'9';
    // A point begins a number only when a digit follows: ".5" gives 0.5, while the point in "No.
    // 5" is passed over and 5 is found.
    const bool point_digit = p[i] == u'.' && i + 1 < n && p[i + 1] >= u'0' && p[i + 1] <= u'9';
    if (!digit && !point_digit) continue;
    std::string number;
    // The minus counts only directly before the number, so "-1,234.5 MB" collects "-1234.5" but "-
    // 5" gives 5.
    if (i > 0 && p[i - 1] == u'-') number.push_back('-');
    bool point = false;
    for (; i < n; ++i) {
      const char16_t c = p[i];
      if (c >= u'0' && c <= u'9') {
        number.push_back(static_cast<char>(c));
      } else if (c == u',' && !point && i + 1 < n && p[i + 1] >= u'0' && p[i + 1] <= u'9' && !number.empty() &&
                 number.back() != '-') {
        // A comma is dropped without checking for groups of three: "1,234" gives 1234 and "1,2"
        // gives 12. It ends the number after a point or when no digit follows, so "1, 2" gives 1.
        continue;
      } else if (c == u'.' && !point) {
        point = true;
        number.push_back('.');
      } else {
        // A second point ends the number as well: "1.2.3" gives 1.2.
        break;
      }
    }
    out = std::strtod(number.c_str(), nullptr);
    return true;
  }
  return false;
}

// A size with an optional unit ("3.1 KB"); the lowest key without a number.
double table_sort_memory_key(const String& wide) {
  double value = 0;
  if (!table_sort_first_number(wide, value)) return -kTableSortHighest;
  std::string lower;
  for (int i = 0; i < wide.length_wide(); ++i) {
    const char16_t c = wide.w_str()[i];
    // std::tolower is defined only for unsigned char values and EOF, so characters beyond ASCII
    // become spaces instead of being passed to it.
    lower.push_back(c < 0x80 ? static_cast<char>(std::tolower(c)) : ' ');
  }
  static const char* const kUnits[] = {"kb", "mb", "gb", "tb"};
  double factor = 1;
  for (const char* unit : kUnits) {
    factor *= 1024;
    // The factor grows by 1024 with each unit tried, so "3.1 KB" gives 3.1 * 1024 = 3174.4. The
    // unit may stand anywhere in the text, and if several occur, the first in kUnits decides.
    // Without one the number counts as it is.
    if (lower.find(unit) != std::string::npos) return value * factor;
  }
  return value;
}

double table_sort_date_key(const String& wide, bool day_first) {
  // An empty text and one that cannot be read as a date share the key 0, so they come first when
  // ascending.
  if (wide.length_wide() == 0) return 0;
  // A date and time, or a date alone.
  DateTime when = DateTime::none();
  if (!when.parse_wide(wide.w_str(), day_first)) {
    // Start again from an empty value, so that nothing the failed attempt may have set reaches the
    // second one.
    when = DateTime::none();
    if (!when.parse_date_wide(wide.w_str(), day_first)) return 0;
  }
  const bool dated = when.year != INT32_MIN && when.month >= 1 && when.day >= 1;
  const double day = dated ? std::max(0, day_number_from_date(when.year, when.month, when.day)) : 0;
  const int hour = when.hour < 0 ? 0 : when.hour;
  // The key is in seconds, with missing parts counted as 0. A time without a date falls on day 0:
  // 01:02:03 gives 3600 + 120 + 3 = 3725, which sorts before dated values from day 1 on.
  return day * 86400 + hour * 3600 + std::max(0, when.minute) * 60 + std::max(0, when.second);
}

// Compares instead of subtracting, because a difference turned into an int would lose fractions:
// 1.5 and 1.2 would count as equal.
int table_sort_three_way(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// Returns null for an index outside the table, so a caller can count up from 0 until null. Either
// output pointer may be null when its value is not wanted.
const char* table_sort_type_get(int32_t index, int32_t* command, SortType* type) {
  if (index < 0 || index >= static_cast<int32_t>(std::size(kTableSortTypes))) return nullptr;
  if (command) *command = command_value(kTableSortTypes[index].command);
  if (type) *type = kTableSortTypes[index].type;
  return kTableSortTypes[index].label;
}

// ---- The state ----

TableControl& TableSorting::table() { return static_cast<TableControl&>(*this); }

// The cast holds only while the object is the base part of a TableControl; on a TableSorting
// standing alone it would be undefined.
const TableControl& TableSorting::table() const { return static_cast<const TableControl&>(*this); }

// False means only that the column cannot be sorted. A column already sorted in that direction
// answers true without a new sort or a notice, and with sort_now false the glyphs change but the
// rows keep their order for now.
bool TableSorting::sort_set(int32_t column, bool ascending, bool sort_now) {
  if (!table().column_sortable(column)) return false;
  if (table().sort_columns[0] == column && table().sort_ascending == ascending) return true;
  table().sort_columns[0] = column;
  table().sort_ascending = ascending;
  sort_header_update();
  if (!sort_now) return true;
  // Sorting can run handlers that take the table away, so the notice goes out only if the table is
  // still there. The answer is true either way.
  ControlRef self(&table());
  sort();
  if (self.alive()) table().sort_changed_tell();
  return true;
}

void TableSorting::sort_clear(FlagWord<SortClearFlag> flags) {
  if (!table().column_get(table().sort_columns[0])) {
    table().sort_columns[0] = -1;
  } else if (table().dual_sort && flags.has(SortClearFlag::SecondaryPromoted)) {
    table().sort_columns[0] = table().sort_columns[1];
    // Undoes what sort_header_click did when it made this column the secondary: a descending
    // column got the flag true there and becomes descending again here, an ascending one got false
    // and becomes ascending.
    table().sort_ascending = !table().sort_secondary_flag;
  } else if (!(table().dual_sort && flags.has(SortClearFlag::KeepPrimary))) {
    table().sort_columns[0] = -1;
    table().sort_ascending = true;
  }
  if (table().dual_sort) {
    table().sort_columns[1] = -1;
    table().sort_secondary_flag = false;
  }
  sort_header_update();
  // The calls from here on can run handlers, so self is asked again before the table is touched
  // after the sort and after the layout request.
  ControlRef self(&table());
  if (!flags.has(SortClearFlag::NoSort)) sort();
  if (!self.alive()) return;
  if (!flags.has(SortClearFlag::NoRelayout)) table().layout_request();
  if (self.alive() && !flags.has(SortClearFlag::NoWindowNotice)) table().sort_changed_tell();
}

void TableControl::sort_changed_tell() {
  if (ControlHost* host = window()) host->host_notices().table_sort_changed(this);
}

// The 1 is added so that column 0 can carry a sign: descending it gives -1, ascending 1, and 0
// stays free for no sort. A primary column that no longer exists also gives 0.
int32_t TableSorting::sort_state_get() const {
  if (!table().column_get(table().sort_columns[0])) return 0;
  return table().sort_ascending ? table().sort_columns[0] + 1 : -(table().sort_columns[0] + 1);
}

// The sign carries sort_secondary_flag, which is relative to the primary's direction, and not a
// direction of its own. Column 2 with the flag false gives -3, and sort_state_set reads that back
// as false.
int32_t TableSorting::sort2_state_get() const {
  if (!table().column_get(table().sort_columns[0]) || !table().column_get(table().sort_columns[1])) return 0;
  return table().sort_secondary_flag ? table().sort_columns[1] + 1 : -(table().sort_columns[1] + 1);
}

// Takes the forms that sort_state_get and sort2_state_get return: -3 and 5 make column 2 the
// descending primary and column 4 the secondary with its flag true. It sorts, but unlike sort_set
// it does not call sort_changed_tell.
void TableSorting::sort_state_set(int32_t state, int32_t state2) {
  const int32_t primary = std::abs(state) - 1;
  const int32_t secondary = std::abs(state2) - 1;
  if (state == 0 || !table().column_sortable(primary)) {
    table().sort_columns[0] = -1;
    table().sort_ascending = true;
    table().sort_columns[1] = -1;
    table().sort_secondary_flag = false;
  } else {
    table().sort_columns[0] = primary;
    table().sort_ascending = state > 0;
    // The secondary is stored whether or not dual_sort is on; sort_order_compute uses it only when
    // it is. One that repeats the primary or cannot be sorted is dropped, while the primary stays.
    const bool second = state2 != 0 && secondary != primary && table().column_sortable(secondary);
    table().sort_columns[1] = second ? secondary : -1;
    table().sort_secondary_flag = second && state2 > 0;
  }
  sort_header_update();
  sort();
}

void TableSorting::sort_header_update() {
  const int primary = setting_int_get(table().sort_ascending ? kSettingBA_SortAscending : kSettingBA_SortDescending);
  // The flag says that the secondary runs opposite to the primary. With an ascending primary,
  // false means up and true down; with a descending one it is the reverse. sort_order_compute uses
  // the same rule.
  const bool secondary_up = table().sort_secondary_flag != table().sort_ascending;
  const int secondary = setting_int_get(secondary_up ? kSettingBA_SortAscending2 : kSettingBA_SortDescending2);
  for (int32_t c = 0; c < table().column_count(); ++c) {
    // Columns outside the sort get 0, which removes a glyph left from an earlier state. So this
    // must run after each change of the sort columns or directions.
    int glyph = 0;
    if (c == table().sort_columns[0]) {
      glyph = primary;
    } else if (table().dual_sort && c == table().sort_columns[1]) {
      glyph = secondary;
    }
    table().column_get(c)->header.icon_set(glyph);
  }
}

// Repeated clicks on one heading go from ascending to descending to cleared, where with dual
// sorting the secondary takes over. False means that the column cannot be sorted or that clearing
// the sort took the table away.
bool TableSorting::sort_header_click(int32_t column) {
  if (!table().column_sortable(column)) return false;
  ControlRef self(&table());
  if (column == table().sort_columns[0]) {
    if (table().sort_ascending) return sort_set(column, false, true);
    sort_clear(SortClearFlag::SecondaryPromoted);
    return self.alive();
  }
  // A click on the secondary's heading turns only its direction; the primary stays.
  if (table().dual_sort && column == table().sort_columns[1]) {
    table().sort_secondary_flag = !table().sort_secondary_flag;
    sort_header_update();
    sort();
    if (self.alive()) table().sort_changed_tell();
    return true;
  }
  if (table().dual_sort && table().column_get(table().sort_columns[0])) {
    table().sort_columns[1] = table().sort_columns[0];
    // Keeps the old primary's direction, since the new primary starts ascending: a descending
    // column gets true, the opposite of ascending. If the new primary is later turned, the
    // secondary turns with it.
    table().sort_secondary_flag = !table().sort_ascending;
  }
  // The clicked column becomes the ascending primary (sort_set answers at
  // once when it already is, so the state is set here).
  table().sort_columns[0] = -1;
  return sort_set(column, true, true);
}

// ---- The sort ----

bool TableSorting::sort() {
  // Read before the refresh, because the table may be gone after it.
  const bool has_rows = table().row_count() > 0;
  table().rows_changed(0, table().row_count() - 1);  // the refresh runs the sort hook
  return has_rows;
}

TableControl& TableSortHooks::table() { return static_cast<TableControl&>(*this); }

void TableSortHooks::rows_sort() {
  table().sort_order_compute();
  table().invalidate();
}

// Makes one set of keys per row, sorts the keys, and stores in order_ which store row stands at
// each display position. A sort column that no longer exists counts as unsorted.
void TableControl::sort_order_compute() {
  const int32_t count = row_count();
  const int32_t primary = column_get(sort_columns[0]) ? sort_columns[0] : -1;
  // Unsorted and no last row: the store's order, at no cost per row.
  if (count == 0 || (primary < 0 && (last_row < 0 || last_row >= count))) {
    order_.reset_identity();
    return;
  }
  ControlRef self(this);
  // An open edit must be committed before the keys are made, or the sort would use the cell's old
  // content.
  cell_edit_finish();
  // The commit's handlers may have taken the table away, or changed the
  // rows (their refresh sorts again).
  if (!self.alive() || count != row_count()) return;

  int32_t secondary = -1;
  if (dual_sort) {
    secondary = sort_columns[1];
    // A secondary equal to the primary could not break a tie, so the third entry takes its place,
    // unless that is the same column too.
    if (secondary == primary) secondary = sort_columns[2] == primary ? -1 : sort_columns[2];
    if (!column_get(secondary)) secondary = -1;
  }
  auto type_of = [&](int32_t column) {
    return column >= 0 ? static_cast<SortType>(column_get(column)->sort_method) : SortType::TextCaseless;
  };
  const SortType type1 = type_of(primary), type2 = type_of(secondary);
  const bool day_first = locale_day_first();
  const int code_page = code_page_get();

  // Fills either the text or the number, as the type asks. A row without a cell in the column
  // keeps the defaults, an empty text and 0.
  auto keys_make = [&](int32_t row, int32_t column, SortType type, String& text, double& number) {
    const TableCell* cell = cell_get(row, column);
    if (column < 0 || !cell) return;
    const TableColumn* col = column_get(column);
    String wide;
    if (type == SortType::StoredNumber) {
      number = cell->slot;
      return;
    }
    if (Control* control = cell->control_get()) {
      control->value_text_get(wide);
    } else if (col->is_checkbox()) {
      // Checked cells get the smaller key, so they come first when ascending, as text and as a
      // number.
      wide.assign_wide(cell_checked(row, column) ? u"0" : u"1");
    } else if (col->type == TableColumnType::Integer) {
      const bool none = cell->flags.has(CellFlag::Empty);
      if (type == SortType::Numeric) {
        number = none ? 0 : cell->slot;
        return;
      }
      if (type == SortType::NumericBlanksLow) {
        number = none ? INT32_MIN : cell->slot;
        return;
      }
      // The remaining types go through the decimal text. An empty cell becomes "-2147483648" here,
      // not an empty text.
      const std::string decimal = std::to_string(none ? INT32_MIN : cell->slot);
      multibyte_to_wide(decimal.c_str(), static_cast<int>(decimal.size()), &wide, code_page);
    } else if (cell->is_wide()) {
      wide = cell->text;
    } else {
      multibyte_to_wide(cell->text.c_str(), cell->text.length, &wide, code_page);
    }
    switch (type) {
      case SortType::Numeric:
        if (!table_sort_first_number(wide, number)) number = 0;
        break;
      case SortType::NumericBlanksLow:
        // Only an empty text gets the lowest key; a text without a number, such as "n/a", counts
        // as 0. Under Numeric both count as 0.
        if (wide.length_wide() == 0) {
          number = -kTableSortHighest;
        } else if (!table_sort_first_number(wide, number)) {
          number = 0;
        }
        break;
      case SortType::DateTime: number = table_sort_date_key(wide, day_first); break;
      case SortType::Memory: number = table_sort_memory_key(wide); break;
      default: text = wide; break;
    }
  };

  std::vector<TableControlSortObject> keys(static_cast<size_t>(count));
  for (int32_t r = 0; r < count; ++r) {
    TableControlSortObject& k = keys[static_cast<size_t>(r)];
    k.row = r;
    // Without a primary no keys are needed, but the row indexes are, because the last row still
    // has to be moved.
    if (primary < 0) continue;
    // Trailing rows share one key and their cells are not read, so stored numbers and indexes
    // order them among themselves. Their place at the end comes from the split after the sort,
    // which also holds when descending.
    if (row_record(r)->trailing) {
      if (table_sort_type_is_text(type1)) {
        k.text.assign_wide(u"~");
      } else {
        k.number = kTableSortHighest;
      }
      continue;
    }
    keys_make(r, primary, type1, k.text, k.number);
    if (secondary >= 0) keys_make(r, secondary, type2, k.text2, k.number2);
  }

  // The comparators, one per key kind; the row index breaks the last tie.
  using KeyCompare = int (*)(const String&, double, const String&, double);
  // The lambdas capture nothing and share one signature, so they convert to plain function
  // pointers. The type is thus looked at once per sort and not at each comparison.
  auto key_compare_of = [](SortType type) -> KeyCompare {
    switch (type) {
      case SortType::TextCaseless:
        return [](const String& a, double, const String& b, double) { return a.compare_string_wide_case(b, false); };
      case SortType::TextExact:
        return [](const String& a, double, const String& b, double) { return a.compare_string_wide_case(b, true); };
      default: return [](const String&, double a, const String&, double b) { return table_sort_three_way(a, b); };
    }
  };
  const KeyCompare first_compare = key_compare_of(type1);
  const KeyCompare second_compare = secondary >= 0 ? key_compare_of(type2) : nullptr;
  const bool descending = !sort_ascending;
  // The flag is relative to the primary: with a descending primary and the flag false, both are
  // false and the secondary is descending too.
  const bool second_descending = sort_secondary_flag == sort_ascending;
  // Ties follow the direction of the last key in use: with a descending secondary, rows 4 and 7
  // with equal keys and stored numbers come out as 7, 4.
  const bool index_descending = secondary >= 0 ? second_descending : descending;
  if (primary >= 0) {
    stable_sort_by(keys.begin(), keys.end(), [&](const TableControlSortObject& a, const TableControlSortObject& b) {
      int result = first_compare(a.text, a.number, b.text, b.number);
      if (descending) result = -result;
      if (result == 0 && second_compare) {
        result = second_compare(a.text2, a.number2, b.text2, b.number2);
        if (second_descending) result = -result;
      }
      if (result == 0) {
        // The numbers the program stored with the rows, then the rows'
        // places in the store.
        const int32_t na = rows_[a.row]->stored_number, nb = rows_[b.row]->stored_number;
        // Two different rows never compare equal here, because their indexes differ, so the order
        // is fully determined.
        result = na != nb ? (na < nb ? -1 : 1) : (a.row < b.row ? -1 : 1);
        if (index_descending) result = -result;
      }
      return result < 0;
    });
  }

  // Trailing rows last (keeping their order), the last row just before them.
  std::vector<int32_t> rows;
  rows.reserve(static_cast<size_t>(count));
  std::vector<int32_t> trailing;
  for (const TableControlSortObject& k : keys) {
    // The designated last row is held back and added once the others are placed. With rows 0 to 4,
    // no sort column, last row 1 and row 4 trailing, the order becomes 0, 2, 3, 1, 4.
    if (k.row == last_row) continue;
    (row_record(k.row)->trailing ? trailing : rows).push_back(k.row);
  }
  if (last_row >= 0 && last_row < count) {
    (row_record(last_row)->trailing ? trailing : rows).push_back(last_row);
  }
  rows.insert(rows.end(), trailing.begin(), trailing.end());
  // If the result equals the store's order, the list is dropped for the identity form, as for an
  // unsorted table.
  bool identity = true;
  for (int32_t p = 0; p < count && identity; ++p) identity = rows[static_cast<size_t>(p)] == p;
  if (identity) {
    order_.reset_identity();
  } else {
    order_.assign(rows);
  }
}

bool TableControl::notice_button_clicked(Control* button) {
  for (int32_t c = 0; c < column_count(); ++c) {
    if (&column_get(c)->header == button) {
      sort_header_click(c);
      // Returns at once, because the sort may have taken the table away. The click counts as
      // handled even when the column cannot be sorted.
      return true;
    }
  }
  return Control::notice_button_clicked(button);
}
