// Gaps a control measures with.
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

int Control::half_gap() const {
  ControlHost* host = window();
  if (!host) return 1;
  return (host->host_gap_get() + 1) / 2;
}
