// The "Calculator" tool window: a display, thirty buttons in six rows of
// five, a menu bar and keyboard operation over the calculator's engine
// (tw_calculator_engine.h). The framework command 11155 opens it
// free-standing; an editbox's Calculator command opens it on the editbox's
// number and takes the value back when the user leaves with Store.
// Settings: section "Calculator" of "globals.ini" (the window options and
// "Measurement", the converter's last measurement).
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "tools/calculator/tw_calculator_engine.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class Editbox;

enum class CalculatorOption : uint32_t {
  None = 0,
  Storing = 0x1,    // Store is enabled and the menu offers "Store and exit"
  NoCaption = 0x2,  // a window without caption
  NotOwned = 0x4,   // a free-standing window, not owned by the caller
};
template <>
struct FlagEnumTraits<CalculatorOption> {
  static constexpr bool enabled = true;
};

constexpr int kCalculatorButtonCount = 30;

class Calculator : public ToolDialog {
 public:
  Calculator();
  ~Calculator() override;

  // Stores the options, makes the owner's root the owner (none with
  // NotOwned), creates the window and shows the start value.
  bool open(WindowBase* owner, FlagWord<CalculatorOption> options, double start, const char* title);
  // Runs the window until it closes.
  void run();

  double value_get() const { return engine_.value_get(); }
  void value_set(double value);
  // What the display shows ("7.", "16.404199475", "Error").
  String display_text_get() const;
  const CalculatorEngine& engine() const { return engine_; }
  bool stored() const { return stored_; }
  int32_t measurement_get() const { return measurement_; }
  FlagWord<CalculatorOption> options_get() const { return options_; }

  // The converter (command 1037): runs "Convert Units" on the display's
  // value and multiplies it by the chosen ratio.
  void units_convert();
  // Applies a conversion chosen for a measurement: nothing for a ratio of
  // 0 or 1; otherwise the measurement is kept and the display multiplied.
  void conversion_apply(int32_t measurement, double ratio);

  Editbox* display = nullptr;
  ButtonControl* buttons[kCalculatorButtonCount] = {};

 protected:
  void command(int id) override;
  bool control_key_route(const KeyEvent& event) override;
  bool control_command(Control* source, int32_t id) override;
  void control_dependencies_apply() override;
  // The user's edits of the display (typing, deleting, undo) become the
  // entry the engine computes with.
  void control_edit_ends(Control* control) override;
  void own_settings_exchange(VarStore& store) override;
  void before_loop() override;

 private:
  static bool owns_command(int32_t id) { return id >= kCalcAdd && id <= kCalcConvertUnits; }
  void controls_make();
  void menu_make();
  // The engine's number into the display (with_text), the pressed look of
  // the operator buttons and the command states.
  void display_refresh(bool with_text = true);
  void engine_command(int32_t id);
  // A digit or the point typed at the display's caret (a new number
  // replaces the display's).
  void character_type(char16_t c);
  // The display's number to the engine.
  void display_take();
  // The caret after the last character shown (on the point when that is
  // the last), no selection.
  void display_caret_to_end();
  void display_copy();
  void display_paste();

  CalculatorEngine engine_;
  FlagWord<CalculatorOption> options_;
  bool refreshing_ = false;  // the display is being set from the engine
  int32_t measurement_ = 0;
  bool stored_ = false;
};

// Opens a calculator over the window on a start value and runs it until it
// closes: the display's value then, however it was closed; `stored` (when
// given) tells whether the user left with Store.
double calculator_run(WindowBase* window, FlagWord<CalculatorOption> options, double start, bool* stored = nullptr);
// The free-standing calculator of command 11155.
bool calculator_tool_open(WindowBase* owner, int command);

// Test hook: runs with the calculator open, before it waits, and may drive
// it through its routes (a calculator it leaves open is closed when
// headless). Returns the previous hook.
using CalculatorWindowHook = void (*)(Calculator& calculator);
CalculatorWindowHook calculator_window_hook_set(CalculatorWindowHook hook);
