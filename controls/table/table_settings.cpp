// The table's saved options, each under the table's name followed by its
// key: "Sort" and "Sort2" (the sort columns + 1, negative for descending,
// 0 none),
// "Widths" (the column widths, comma-separated), when the table keeps
// them, "Hide" (1 for each hidden column, else 0), and "AltRows", "Grid",
// "TabThru" and "DualSort". A value that cannot be read leaves the table as
// it is.
#include <climits>
#include <cstdlib>
#include <string>

#include "controls/table/tw_table.h"
#include "core/tw_varstore.h"

namespace {

String settings_key(const String& name, const char* suffix) { return name.concat_cstr(suffix); }

}  // namespace

bool TableControl::do_options_exchange(VarStore& store) {
  if (!Control::do_options_exchange(store)) return false;
  const String& table_name = name();
  // The sort: "Sort" and "Sort2" in their saved forms (column index + 1,
  // negative when descending, 0 none).
  int sort = sort_state_get(), sort2 = sort2_state_get();
  const bool read = store.int_exchange(settings_key(table_name, "Sort").c_str(), &sort);
  store.int_exchange(settings_key(table_name, "Sort2").c_str(), &sort2);
  // A column the table does not have leaves the sort as it is.
  const bool known = sort == 0 || (sort != INT_MIN && std::abs(sort) <= column_count());
  if (!store.writing && read && known) sort_state_set(sort, sort2);
  // The widths, only for a table with columns.
  if (column_count() > 0) {
    String widths;
    if (store.writing) {
      std::string text;
      for (int32_t c = 0; c < column_count(); ++c) {
        if (c > 0) text += ',';
        text += std::to_string(column_width_get(c));
      }
      widths.assign(text.data(), static_cast<int>(text.size()));
      store.value_exchange(settings_key(table_name, "Widths").c_str(), &widths);
    } else if (store.value_exchange(settings_key(table_name, "Widths").c_str(), &widths) && widths.length > 0) {
      widths_restored = column_widths_from_text(widths.c_str());
    }
  }
  // The hidden columns, when the table keeps them.
  if (hidden_columns_saved && column_count() > 0) {
    String hide;
    if (store.writing) {
      std::string text;
      for (int32_t c = 0; c < column_count(); ++c) {
        if (c > 0) text += ',';
        text += column_hidden(c) ? '1' : '0';
      }
      hide.assign(text.data(), static_cast<int>(text.size()));
      store.value_exchange(settings_key(table_name, "Hide").c_str(), &hide);
    } else if (store.value_exchange(settings_key(table_name, "Hide").c_str(), &hide)) {
      // Number by number, one per column in order, until the text runs out.
      const char* p = hide.c_str();
      for (int32_t c = 0; c < column_count() && *p; ++c) {
        while (*p == ' ' || *p == ',') ++p;
        if (*p < '0' || *p > '9') break;
        column_hidden_set(c, *p != '0');
        while (*p >= '0' && *p <= '9') ++p;
      }
    }
  }
  // The looks and the keys: "AltRows" and "Grid" (0 off, 1 as the
  // settings say, 2 on), "TabThru" unless the table keeps Tab to itself,
  // "DualSort" when the table offers dual sorting.
  int alternating = alternating_rows_mode;
  if (store.int_exchange(settings_key(table_name, "AltRows").c_str(), &alternating) && !store.writing) {
    if (alternating != alternating_rows_mode) {
      alternating_rows_mode = alternating;
      invalidate();
    }
  }
  int grid = row_dividers_mode;
  if (store.int_exchange(settings_key(table_name, "Grid").c_str(), &grid) && !store.writing) dividers_set(grid);
  if (!menu_options.has(TableMenuOption::NoTabThroughItem)) {
    store.bool_exchange(settings_key(table_name, "TabThru").c_str(), &tab_through_cells);
  }
  if (menu_options.has(TableMenuOption::DualSortingItem)) {
    bool dual = dual_sort;
    if (store.bool_exchange(settings_key(table_name, "DualSort").c_str(), &dual) && !store.writing && dual != dual_sort) {
      dual_sort = dual;
      if (!dual_sort) sort_clear(SortClearFlag::KeepPrimary);
    }
  }
  return true;
}

void TableControl::dividers_set(int32_t mode) {
  if (mode == row_dividers_mode) return;
  row_dividers_mode = mode;
  if (!is_displayed()) return;
  ControlRef self(this);
  relayout();
  if (!self.alive()) return;
  focus_row_reveal(TableRevealFlag::None);
  if (!self.alive()) return;
  invalidate();
}
