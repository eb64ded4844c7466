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
  void selection_change_ends(Control* control, int32_t reason) override;
  void control_dependencies_apply() override;
  void before_loop() override;
};

// Test hook: runs with the dialog open, before it waits (a dialog it
// leaves open is cancelled when headless). Returns the previous hook.
using UnitConverterHook = void (*)(UnitConverterDialog& dialog);
UnitConverterHook unit_converter_hook_set(UnitConverterHook hook);
