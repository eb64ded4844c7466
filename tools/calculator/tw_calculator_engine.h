// The calculator's arithmetic: infix expressions with operator precedence
// and parentheses, evaluated as they are typed, the pending operations on a
// stack, and the display as a number of at most 15 integer digits and ten
// decimal places. The window (tw_calculator.h) sends its commands here and
// shows what the engine displays; tests drive the engine by the same
// commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The calculator's command ids (buttons, menu items and keys).
enum CalculatorCommand : int32_t {
  kCalcAdd = 1001,
  kCalcSubtract = 1002,
  kCalcMultiply = 1003,
  kCalcDivide = 1004,
  kCalcPower = 1005,
  kCalcSquareRoot = 1006,
  kCalcNaturalLog = 1007,
  kCalcSquare = 1008,
  kCalcFactorial = 1009,
  kCalcParenOpen = 1010,
  kCalcParenClose = 1011,
  kCalcEquals = 1012,
  kCalcLog10 = 1013,
  kCalcInverse = 1014,
  kCalcStore = 1015,
  kCalcBackspace = 1016,
  kCalcClearAll = 1017,
  kCalcClearEntry = 1018,
  kCalcToggleSign = 1019,
  kCalcDigit1 = 1020,  // to "9" at 1028
  kCalcDigit0 = 1029,
  kCalcPoint = 1030,
  kCalcConstantPi = 1031,
  kCalcConstantE = 1032,
  kCalcConstantEuler = 1033,
  kCalcConstantGolden = 1034,
  kCalcConstantSqrt2 = 1035,
  kCalcConvertUnits = 1037,
};

// The most integer digits and decimal places the display holds.
constexpr int kCalculatorIntegerDigits = 15;
constexpr int kCalculatorDecimals = 10;

struct CalculatorEntry {
  int32_t operation = 0;  // a binary operator, or kCalcParenOpen
  double operand = 0;     // its left operand
};

// Binding strength of an operation: add and subtract 1, multiply and
// divide 2, power 3, an open parenthesis 0, anything else -1.
int calculator_precedence_get(int32_t operation);

// A number as the display shows it: the integer digits grouped by ","
// every three, a ".", then the decimal places without trailing zeros
// ("1,234.5", "7.", "-0.25"). "Error" for a value the display cannot hold
// (not finite, or more than 15 integer digits).
std::string calculator_display_text(double value);

class CalculatorEngine {
 public:
  CalculatorEngine() { start(0); }

  // A new start on a value: the stack emptied, the value shown, and the
  // first digit typed replaces it.
  void start(double value);
  // One command (digits, the point, operators, parentheses, unary
  // operations, constants, clearing). False for a command that is not the
  // engine's (Store, Convert units and the window's own).
  bool command(int32_t id);
  // A character typed into the display: digits, the point and the operator
  // keys; false for any other.
  bool character(char16_t c);

  // The display's value (0 while it shows "Error").
  double value_get() const;
  // Shows a value as a computed result (a value the display cannot hold
  // shows "Error" and drops the pending operations).
  void value_set(double value);
  // What the display shows: a typed number as typed ("12.30" keeps its
  // zeros), a computed one as calculator_display_text.
  std::string display_text() const;
  // The value as copied: no commas and no trailing point ("-12.5", "7").
  std::string value_text() const;
  bool error() const { return error_; }
  bool negative() const { return negative_; }

  // The operator pending on top of the stack that its button shows
  // pressed (0: none).
  int32_t pressed_operator() const { return pressed_; }
  bool paren_open_enabled() const { return !entering_ || fresh_; }
  bool paren_close_enabled() const { return open_count_ > 0; }
  const std::vector<CalculatorEntry>& pending() const { return pending_; }
  int32_t open_count() const { return open_count_; }
  bool entering() const { return entering_; }
  bool fresh() const { return fresh_; }
  // How often the engine asked for the system's "hand" sound (a division by
  // zero, the inverse of zero, a ")" with nothing to close).
  int32_t refusals() const { return refusals_; }

  // Before a character is typed into the display: a fresh start or an
  // "Error" clears the entry; true when the character starts a new number
  // (after an operator or on a computed value: the sign is cleared and the
  // display's number is to be replaced).
  bool typing_begin();
  // The number the user edited in the display (typed, deleted, undone):
  // digits with an optional "." (no sign, no commas) and the sign. It is
  // the typed entry from now on.
  void entry_edited(const std::string& digits, bool negative);

  // Multiplies the display value by a ratio through the engine's own
  // operations (multiply, the ratio shown as a constant, reduce), so that
  // earlier pending operations stay in place.
  void ratio_apply(double ratio);

 private:
  void digit_type(char c);
  void backspace();
  void operator_press(int32_t op);
  bool top_reduce();
  void result_compute();
  void parenthesis_open();
  void parenthesis_close();
  void entry_clear(bool all);
  void error_set();
  void refuse() { ++refusals_; }

  std::vector<CalculatorEntry> pending_;
  int32_t open_count_ = 0;
  bool fresh_ = true;
  bool entering_ = false;
  // The display: digits with an optional "." (no sign, no commas) and the
  // sign; typed_ while the user types it, so that it shows as typed.
  std::string digits_ = "0";
  bool negative_ = false;
  bool typed_ = false;
  bool error_ = false;
  int32_t pressed_ = 0;
  int32_t refusals_ = 0;
};
