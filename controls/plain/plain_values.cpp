// The plain controls' text and values: the group box's caption, and the
// splitter bar's position as its value and its saved option.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/plain/tw_plain.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"

// ---- Group box ----

bool Groupbox::do_text_set(const char* text) {
  String wide;
  if (!multibyte_to_wide(text ? text : "", INT_MAX, &wide, 1252)) return false;
  return text_set_wide(wide.w_str());
}

bool Groupbox::do_text_set_wide(const char16_t* text) {
  bool had_caption = !title.is_empty();
  title.assign_wide(text ? text : u"");
  if (!had_caption && !title.is_empty() && window()) {
    ControlRef self(this);
    window()->controls_mark_dirty();
    window()->host_relayout_request();
    if (!self.alive()) return true;
  }
  invalidate();
  return true;
}

// ---- Splitter bar ----

bool SplitterBar::do_value_is_default() const { return fraction == default_value().to_double(); }

bool SplitterBar::do_value_reset() {
  fraction_set(default_value().to_double());
  return true;
}

bool SplitterBar::do_options_exchange(VarStore& store) {
  if (name().is_empty()) return false;
  Var position;
  if (store.writing) {
    position.set_double(fraction);
    store.exchange(name().c_str(), position);
  } else if (store.exchange(name().c_str(), position)) {
    double value = position.to_double();
    // A position outside the bar's range takes the default position.
    if (value < fraction_minimum || value > fraction_maximum) value = default_value().to_double();
    fraction_set(value);
  }
  return Control::do_options_exchange(store);
}
