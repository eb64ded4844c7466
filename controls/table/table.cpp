// The table's look, scrollbars and reports.
#include "controls/table/tw_table.h"

#include "controls/control/tw_control_notices.h"

namespace {

constexpr int32_t kTableHorizontalRange = 10000;

}  // namespace

TableControl::TableControl() {
  type_set(ControlType::Table);
  state.add(ControlState::FocusToChild | ControlState::KeysToHostControl | ControlState::WantsDoubleClicks |
            ControlState::FillsRowHeight);
  options.add(ControlOption::RectFromOwner | ControlOption::NoFocusBrightness | ControlOption::NoFocusLook);
  focus_rank = 0;
  skin.normal_background = 52;  // TableBackground
  skin.normal_text = 53;        // TableText
  vertical_bar.style = 1;
  horizontal_bar.vertical_set(false);
  horizontal_bar.minimum = 0;
  horizontal_bar.maximum = kTableHorizontalRange;
  for (Scrollbar* bar : {&vertical_bar, &horizontal_bar}) {
    bar->state.add(ControlState::NeverDisabled);
    bar->options2.add(ControlOption2::PartOfOwner);
    bar->options.add(ControlOption::DisplayManual);  // displayed by the table
  }
  subcontrols_register();
}

TableControl::TableControl(const TableControl& other)
    : Control(other), vertical_bar(other.vertical_bar), horizontal_bar(other.horizontal_bar) {
  subcontrols_register();
}

void TableControl::subcontrols_register() {
  subcontrol_add(&vertical_bar);
  subcontrol_add(&horizontal_bar);
}

int TableControl::window_attach_after(ControlHost* host) {
  vertical_bar.window_set(host);
  horizontal_bar.window_set(host);
  return 1;
}

bool TableControl::command_dispatch(int32_t id) {
  if (command_is_live(id, CommandFamily::Table)) return true;
  return Control::command_dispatch(id);
}

bool TableControl::cell_button_clicked(int32_t row, int32_t column) {
  return notice_offer(
      this, [&](Control* o) { return o->notice_cell_button(this, row, column); },
      [&](ControlHost* w) { return w->table_cell_button_clicked(this, row, column); });
}

bool TableControl::cell_value_notice(int32_t row, int32_t column, Control* source) {
  options.add(ControlOption::Modified);
  return notice_offer(
      this, [&](Control* o) { return o->notice_cell_value(this, row, column, source); },
      [&](ControlHost* w) { return w->table_cell_value(this, row, column, source); });
}

bool TableControl::cell_focus_veto(int32_t row, int32_t column, bool entering) {
  if (row < 0 || column < 0) return true;  // an invalid cell counts as vetoed
  return notice_veto(
      this, false, [&](Control* o) { return o->veto_cell_focus(this, row, column, entering); },
      [&](ControlHost* w) { return w->table_cell_focus_veto(this, row, column, entering); });
}

void TableControl::cell_focus_notify(int32_t row, int32_t column, bool entering) {
  if (row < 0 || column < 0) return;
  notice_owners_first(
      this, [&](Control* o) { o->notice_cell_focus(this, row, column, entering); },
      [&](ControlHost* w) { w->table_cell_focus(this, row, column, entering); });
}

bool TableControl::selection_notice(int32_t row, int32_t column, int32_t state) {
  return notice_offer(
      this, [&](Control* o) { return o->notice_table_selection(this, row, column, state); },
      [&](ControlHost* w) { return w->table_selection(this, row, column, state); });
}
