// The root's value exchange with a Var: the value is the control's 8-bit
// text; a control is at its default while the text forms of its value and
// of its default value are equal byte for byte.
#include "controls/control/tw_control.h"

void Control::do_value_get(Var& out) const {
  String narrow;
  const_cast<Control*>(this)->text_get(narrow);
  out.string_take(narrow);
}

bool Control::do_value_is_default() const {
  Var current;
  value_get(current);
  String mine, theirs;
  current.format_into(&mine);
  default_value_.format_into(&theirs);
  return mine.equals(theirs);
}

bool Control::do_value_reset() { return value_set(default_value_); }

bool Control::do_value_set(const Var& value) {
  String text;
  value.format_into(&text);
  return text_set(text.c_str());
}

bool Control::value_exchange(Var& value, bool store) {
  if (store) return value_set(value);
  value_get(value);
  return true;
}
