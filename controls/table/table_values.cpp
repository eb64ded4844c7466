// The table's value and saved state. A table of the comma-separated kind
// gives and takes the whole table as that text (table_csv.cpp) and saves it
// under its name, escaped; any other table has no value (reading leaves the
// Var alone, setting is accepted, it is at its default while it has no
// rows) and saves nothing.
// The layout keys are in table_settings.cpp.
#include "controls/table/tw_table.h"

void TableControl::value_kind_set(TableValueKind kind) {
  value_kind_ = kind;
  if (kind == TableValueKind::Csv) options_set(ControlOption::ValueEscaped, true);
}

void TableControl::do_value_get(Var& out) const {
  if (value_kind_ != TableValueKind::Csv) return;
  // Reading the value commits an open editor first.
  const_cast<TableControl*>(this)->cell_edit_finish();
  String text;
  csv_write(text);
  out.string_take(text);
}

bool TableControl::do_value_is_default() const {
  if (value_kind_ != TableValueKind::Csv) return row_count() == 0;
  if (default_value().type == kVarNull && row_count() == 0) return true;
  return Control::do_value_is_default();
}

bool TableControl::do_value_set(const Var& value) {
  if (value_kind_ != TableValueKind::Csv) return true;
  String bytes;
  if (value.storage == kVarStorageString && value.type == kVarString) {
    bytes = value.text;
  } else {
    value.format_into(&bytes);
  }
  ControlRef self(this);
  if (!csv_read(bytes)) return false;
  if (!self.alive()) return true;
  layout_request();
  if (self.alive()) invalidate();
  return true;
}

bool TableControl::do_value_exchange(VarStore& store) {
  if (value_kind_ == TableValueKind::Csv) return Control::do_value_exchange(store);
  return !name().is_empty();
}
