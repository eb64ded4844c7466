#include <new>

#include "controls/host/tw_control_host.h"
#include "tools/servers/tw_port_editbox.h"

PortEditbox::PortEditbox() {
  numeric_set(0, kPortEditboxMaximum);
  input_kind_set(InputKind::Digits);
  length_limit = kPortEditboxLength;
}

Combobox* PortEditbox::clone() const { return new (std::nothrow) PortEditbox(*this); }

int PortEditbox::port_get() const {
  // Only digits make a port: a text with anything else (set by a program,
  // or pasted around the input rules) is no port at all.
  String wide;
  value_text_get(wide);
  const char16_t* p = wide.w_str();
  int n = wide.length_wide();
  if (n == 0 || n > kPortEditboxLength) return 0;
  int port = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < u'0' || p[i] > u'9') return 0;
    port = port * 10 + (p[i] - u'0');
  }
  return port;
}

bool PortEditbox::validate() {
  int port = port_get();
  if (port >= 1 && port <= kPortEditboxMaximum) return true;
  if (ControlHost* host = window()) host->host_notices().control_message_show(this, "The port is not valid.");
  return false;
}
