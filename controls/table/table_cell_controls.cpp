// A cell's own side of its embedded control: holding and letting it go, its
// number among the table's controls, a value passed on with a redraw, and
// the check a cell answers whether a check box or the cell keeps it.
#include "controls/button/tw_checkbox.h"
#include "controls/table/tw_table_cells.h"

namespace {

CheckboxControl* held_checkbox(Control* c) {
  if (!c || (c->type() != ControlType::Checkbox && c->type() != ControlType::Radio)) return nullptr;
  return static_cast<CheckboxControl*>(c);
}

}  // namespace

void delete_control(Control* control) { delete control; }

void TableCell::control_set(std::unique_ptr<Control> value) {
  control_release();
  flags.set(CellFlag::Control, value != nullptr);
  control = std::move(value);
}

void TableCell::control_release() {
  delete_control(control.release());
  flags.remove(CellFlag::Control);
}

void TableCell::control_order_set(int32_t n) {
  if (Control* c = control_get()) c->order_set(n);
}

bool TableCell::control_redraw(const Var& value) {
  Control* c = control_get();
  if (!c) return false;
  c->value_set(value);
  c->invalidate();
  return true;
}

bool TableCell::check_get() const {
  Control* c = control_get();
  if (!c) return flags.has(CellFlag::Checked);
  const CheckboxControl* box = held_checkbox(c);
  return box && box->checked_get();
}

uint32_t TableCell::check_set(bool on) {
  const uint32_t old = flags.word();
  Control* c = control_get();
  if (!c) {
    flags.set(CellFlag::Checked, on);
  } else if (CheckboxControl* box = held_checkbox(c)) {
    box->check_set(on, CheckSetFlag::None);
  }
  return old;
}
