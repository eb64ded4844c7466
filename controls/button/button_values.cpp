// The value of check boxes and radio buttons: the check mark as a boolean.
#include "controls/button/tw_checkbox.h"

void CheckboxControl::do_value_get(Var& out) const { out.set_bool(checked_get()); }

bool CheckboxControl::do_value_is_default() const { return checked_get() == default_value().to_bool(); }

bool CheckboxControl::do_value_reset() {
  checked_set(default_value().to_bool());
  return true;
}

bool CheckboxControl::do_value_set(const Var& value) {
  // Set quietly: no notices, no redraw.
  check_flags.set(CheckFlag::Checked, value.to_bool());
  return true;
}
