// The port editbox: the numeric field of a server's TCP port, an editbox
// with a drop-down list that the window holding it fills with the usual
// ports of its server kind.
#pragma once

#include "controls/editbox/tw_combobox.h"

constexpr int kPortEditboxMaximum = 65535;
constexpr int kPortEditboxLength = 5;  // characters

class PortEditbox : public Combobox {
 public:
  PortEditbox();
  PortEditbox(const PortEditbox& other) = default;

  Combobox* clone() const override;

  // The port the field holds (0 when it holds none).
  int port_get() const;
  // True for a port of 1 to 65535. Otherwise "The port is not valid." is
  // shown at the control, when it is in a window, and the answer is false.
  bool validate();
};
