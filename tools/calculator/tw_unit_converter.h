// The "Convert Units" dialog the calculator runs on its display value: a
// measurement and two of its units in three lists; OK only while all three
// have a selected entry.
#pragma once

#include <cstdint>

#include "controls/forms/tw_dialog.h"

class Listbox;
class ButtonControl;

class UnitConverterDialog : public Dialog {
 public:
  // Builds the lists and selects the measurement whose data is the value
  // (the first when none is).
  explicit UnitConverterDialog(int32_t measurement);
  ~UnitConverterDialog() override;

  Listbox* measurement = nullptr;
  Listbox* from = nullptr;
  Listbox* to = nullptr;
  ButtonControl* ok = nullptr;

  // The chosen measurement's data (-1: none) and the ratio of the chosen
  // units (To's factor over From's; 0 when a unit is missing or a factor
  // is 0).
  int32_t measurement_chosen() const;
  double ratio_chosen() const;
  // Empties From and To and fills them with the chosen measurement's units.
  void units_fill();

 protected:
  // A measurement chosen in its list (by a click or a key) refills From
  // and To; any change in the lists enables or disables OK.
  bool list_event_query(Control* control, int32_t event) override;
  void control_dependencies_apply() override;
  void before_loop() override;

 private:
  // The measurement whose units From and To show (-1: none), so that a
  // list event that leaves it chosen keeps the units chosen.
  int32_t units_shown_ = -1;
};

// Test hook: runs with the dialog open, before it waits (a dialog it
// leaves open is cancelled when headless). Returns the previous hook.
using UnitConverterHook = void (*)(UnitConverterDialog& dialog);
UnitConverterHook unit_converter_hook_set(UnitConverterHook hook);
