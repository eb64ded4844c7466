// A control's tick reasons: while any is set and the control is displayed,
// it is in its window's tick list and ticked by the window's timer.
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

void Control::tick_reasons_add(uint32_t reasons) {
  uint32_t before = tick_reasons_;
  tick_reasons_ |= reasons;
  if (tick_reasons_ != before) tick_join();
}

void Control::tick_reasons_remove(uint32_t reasons) {
  tick_reasons_ &= ~reasons;
  if (tick_reasons_ == 0) tick_leave();
}

void Control::tick_join() {
  if (state_has(ControlState::Ticking) || !window_ || !is_displayed()) return;
  window_->tick_control_add(this);
  state_set(ControlState::Ticking, true);
}

void Control::tick_leave() {
  if (!state_has(ControlState::Ticking) || !window_) return;
  window_->tick_control_remove(this);
  state_set(ControlState::Ticking, false);
}
