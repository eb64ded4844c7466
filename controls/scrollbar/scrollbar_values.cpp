// The scrollbar's value: its position.
#include <algorithm>

#include "controls/scrollbar/tw_scrollbar.h"

void Scrollbar::do_value_get(Var& out) const { out.set_int(position); }

bool Scrollbar::do_value_is_default() const { return position == default_value().to_int(); }

bool Scrollbar::do_value_set(const Var& value) {
  // Ordering the limits keeps std::clamp valid for a reversed range. Neither the page nor the
  // notches limit the value here, unlike in position_set.
  int32_t wanted = std::clamp(value.to_int(), std::min(minimum, maximum), std::max(minimum, maximum));
  if (wanted != position) {
    position = wanted;
    invalidate();
    changed_notice();
  }
  return true;
}
