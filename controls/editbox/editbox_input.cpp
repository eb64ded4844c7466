// The editbox's mouse input: the middle click that pastes the primary
// selection.
#include "controls/control/tw_control_live.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"

// Pastes the primary selection at the clicked point, reading it before the focus moves. Taking the
// focus may end the control, hence the check; a click without a position keeps the caret where it
// is.
bool Editbox::middle_click(const MouseEvent& event) {
  ControlHost* host = window();
  if (!host || is_read_only() || !is_usable()) return false;
  String wide;
  if (!host->host_primary_text_get(&wide) || wide.is_empty()) return false;
  ControlRef self(this);
  focus_request();
  if (!self.alive()) return true;
  int32_t position = position_at_point(event.point, nullptr, true);
  selection_cancel();
  if (position >= 0) caret_set(position);
  paste_text_wide(std::move(wide));
  return true;
}
