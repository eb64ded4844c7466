// Liveness of controls: every constructed control is entered in a registry
// of live objects with a serial number of its own, and leaves it when its
// destructor runs. Code that keeps a control pointer across something that
// may destroy the control (a notice, a menu, a timer, a message) holds a
// ControlRef and asks it afterwards; the test looks the pointer up and
// never reads the memory of a freed control. A new control built at the
// address of a dead one has another serial, so the reference still fails.
#pragma once

#include <cstddef>
#include <cstdint>

class Control;

namespace control_live {

// Enters a control under a new serial and returns the serial (never 0).
uint64_t enter(const Control* control);
void leave(const Control* control);
// The serial a live control was entered with; 0 for any other pointer.
uint64_t serial_of(const Control* control);
// The number of live controls (tests check that nothing is left behind).
size_t count();

}  // namespace control_live

// A control pointer with the serial it had when taken.
class ControlRef {
 public:
  ControlRef() = default;
  explicit ControlRef(Control* control)
      : control_(control), serial_(control_live::serial_of(control)) {}

  // True while the same control lives.
  bool alive() const { return serial_ != 0 && control_live::serial_of(control_) == serial_; }
  // The control while it lives, else null.
  Control* get() const { return alive() ? control_ : nullptr; }

 private:
  Control* control_ = nullptr;
  uint64_t serial_ = 0;
};
