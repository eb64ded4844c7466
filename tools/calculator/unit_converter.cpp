// The "Convert Units" dialog and the calculator's conversion.
#include "tools/calculator/tw_unit_converter.h"

#include <cstdlib>

#include "controls/button/tw_button.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_picture_globals.h"
#include "tools/calculator/tw_calculator.h"
#include "tools/calculator/tw_unit_tables.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Lets the user pick a measurement and two of its units, and turns that choice into a ratio for
// the calculator. Calculator::units_convert opens the dialog on the calculator's current
// measurement, and units_fill loads From and To from the matching unit table. List events refill
// the units when the measurement changes and then refresh OK. Once the modal loop has ended with
// OK, the selections are read back from the lists and handed to conversion_apply, so the dialog
// object has to outlive its loop.
UnitConverterHook g_converter_hook = nullptr;
// The lists show this many units; the longer tables scroll.
constexpr int kConverterRows = 12;

int32_t converter_selected_index(const Listbox* list) {
  if (!list) return -1;
  return list->next_selected(-1);
}

}  // namespace

UnitConverterDialog::UnitConverterDialog(int32_t measurement_data) {
  title_set("Convert Units");
  icon_set(&g_picture_calculator);
  size_set(104, 31);
  form.text_add(LayoutFlag::NewRow | layout_width_group(1), "Measurement");
  form.text_add(layout_width_group(1), "From");
  form.text_add(layout_width_group(1), "To");
  measurement = form.listbox_add(LayoutFlag::NewRow | layout_width_group(1));
  from = form.listbox_add(layout_width_group(1));
  to = form.listbox_add(layout_width_group(1));
  for (Listbox* list : {measurement, from, to}) list->rows_visible = kConverterRows;
  size_t count = 0;
  const UnitTable* tables = unit_tables(&count);
  for (size_t i = 0; i < count; ++i)
    measurement->entry_add(tables[i].measurement, tables[i].data, nullptr, ListAddFlag::None);
  int32_t index = measurement->index_of_data(measurement_data);
  if (index < 0) index = 0;
  measurement->focus_set(index, 0, ListFocusFlag::None);
  measurement->entry_select(index, true, ListSelectFlag::None);
  // Needs the measurement selected first, because it reads the choice from the list. OK does not
  // exist yet at this point, so control_dependencies_apply has to accept a null ok.
  units_fill();
  ok = button_row_add(ButtonRowFlag::OkFocused);
  form.focus_control = measurement;
}

UnitConverterDialog::~UnitConverterDialog() { dialog_clear(); }

int32_t UnitConverterDialog::measurement_chosen() const {
  const int32_t index = converter_selected_index(measurement);
  return index < 0 ? -1 : measurement->value_at(index);
}

double UnitConverterDialog::ratio_chosen() const {
  const UnitTable* table = unit_table_find(measurement_chosen());
  const int32_t f = converter_selected_index(from);
  const int32_t t = converter_selected_index(to);
  if (!table || f < 0 || t < 0) return 0;
  // The units are found again by the text of the selected entries, so the lists must show the
  // table's names unchanged. Pounds to Ounces (US/imperial) gives 35.27396195 / 2.204622622, about
  // 16.
  return unit_ratio(*table, from->text_get(f).c_str(), to->text_get(t).c_str());
}

void UnitConverterDialog::units_fill() {
  from->entries_remove_all();
  to->entries_remove_all();
  units_shown_ = measurement_chosen();
  const UnitTable* table = unit_table_find(units_shown_);
  if (!table) return;
  for (size_t i = 0; i < table->count; ++i) {
    from->entry_add(table->rows[i].name, static_cast<int32_t>(i), table->rows[i].factor, ListAddFlag::None);
    to->entry_add(table->rows[i].name, static_cast<int32_t>(i), table->rows[i].factor, ListAddFlag::None);
  }
  // Both lists start with no unit selected, so OK stays disabled until the user has picked one in
  // each.
  from->selection_set_all(false, ListSelectAllFlag::None);
  to->selection_set_all(false, ListSelectAllFlag::None);
}

bool UnitConverterDialog::list_event_query(Control* control, int32_t event) {
  // The refill comes before the OK check because it clears both unit selections; in the other
  // order OK would be judged on the old units.
  if (control == measurement && measurement_chosen() != units_shown_) units_fill();
  control_dependencies_apply();
  return Dialog::list_event_query(control, event);
}

void UnitConverterDialog::control_dependencies_apply() {
  Dialog::control_dependencies_apply();
  if (ok) ok->enable(converter_selected_index(measurement) >= 0 && converter_selected_index(from) >= 0 && converter_selected_index(to) >= 0);
}

void UnitConverterDialog::before_loop() {
  if (g_converter_hook) g_converter_hook(*this);
  // The hook may have closed or destroyed the dialog, so is_alive is tested before the window's
  // own state is asked.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

UnitConverterHook unit_converter_hook_set(UnitConverterHook hook) {
  UnitConverterHook previous = g_converter_hook;
  g_converter_hook = hook;
  return previous;
}

void Calculator::units_convert() {
  if (value_get() == 0) {
    message_box("You should first enter the value that you want to convert.", "Convert Units", MessageFlag::None,
                &g_picture_information);
    return;
  }
  UnitConverterDialog dialog(measurement_get());
  // Owned by the calculator itself (not the calculator's owner), so that
  // closing it gives the calculator back the front.
  dialog.owner_link_set(this);
  if (!dialog.create(dialog.state_words().style.with(WindowStyle::KeepSize))) return;
  // Leaving the dialog in another way than OK returns before conversion_apply.
  if (dialog.modal_loop() != Dialog::kExitOk) return;
  conversion_apply(dialog.measurement_chosen(), dialog.ratio_chosen());
}
