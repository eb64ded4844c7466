// The calculator's arithmetic: the display's number, the operator stack and
// the commands.
#include "tools/calculator/tw_calculator_engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// "1234567" -> "1,234,567".
std::string digits_grouped(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in wherever the digits still to come make up whole groups of three. "1234567"
    // (n = 7) gets one before i = 1, with six left, and before i = 4, with three left. The i > 0
    // test keeps "123" from becoming ",123".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The plain digits of |value| ("1234.5", "7"), or empty when the display
// cannot hold it.
std::string value_digits(double value) {
  if (!std::isfinite(value)) return {};
  // The largest double has 309 integer digits, so even that fits with its point and ten decimals.
  // The length can therefore be judged on the finished, rounded text.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", kCalculatorDecimals, std::fabs(value));
  std::string text = buffer;
  const size_t point = text.find('.');
  // The index of the point equals the number of integer digits: 999999999999999 gives 15 and
  // passes, 1000000000000000 gives 16 and is turned down.
  if (point == std::string::npos || point > static_cast<size_t>(kCalculatorIntegerDigits)) return {};
  while (text.back() == '0') text.pop_back();
  // The point stops the stripping of zeros, so 100 goes from "100.0000000000" to "100." and then
  // "100", and its integer zeros survive.
  if (text.back() == '.') text.pop_back();
  return text;
}

// Sign, grouped integer digits, ".", decimals.
std::string digits_display(const std::string& digits, bool negative) {
  // Without a point, substr(0, npos) takes the whole text, so "7" comes out as "7." and "1234.50"
  // as "1,234.50".
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string decimals = point == std::string::npos ? std::string() : digits.substr(point + 1);
  if (whole.empty()) whole = "0";
  return (negative ? "-" : "") + digits_grouped(whole) + "." + decimals;
}

}  // namespace

int calculator_precedence_get(int32_t operation) {
  switch (operation) {
    case kCalcAdd:
    case kCalcSubtract:
      return 1;
    case kCalcMultiply:
    case kCalcDivide:
      return 2;
    case kCalcPower:
      return 3;
    // Lower than any operator, so the reducing loop in operator_press stops here and what was
    // pending outside the parenthesis waits.
    case kCalcParenOpen:
      return 0;
    default:
      return -1;
  }
}

std::string calculator_display_text(double value) {
  std::string digits = value_digits(value);
  if (digits.empty()) return "Error";
  // The sign is dropped when the digits round to zero: -0.00000000001 shows "0.", not "-0.".
  return digits_display(digits, value < 0 && digits != "0");
}

void CalculatorEngine::start(double value) {
  entry_clear(true);
  value_set(value);
  // Both flags must be set after value_set, which raises entering_. While fresh_ holds, "(" is
  // accepted and the first character typed discards the start value.
  fresh_ = true;
  entering_ = false;
}

double CalculatorEngine::value_get() const {
  if (error_) return 0;
  // The number is read back from the display's digits, so calculations go on with the rounded
  // value: 1 / 3 is held as 0.3333333333, and times 3 that gives 0.9999999999.
  const double v = std::strtod(digits_.c_str(), nullptr);
  return negative_ ? -v : v;
}

void CalculatorEngine::value_set(double value) {
  std::string digits = value_digits(value);
  if (digits.empty()) {
    error_set();
    return;
  }
  error_ = false;
  digits_ = digits;
  negative_ = value < 0 && digits != "0";
  typed_ = false;
  // With entering_ true and typed_ false the value serves as an operand for the next operator, but
  // a digit typed now replaces it instead of extending it.
  entering_ = true;
}

// A value the display cannot hold: "Error", and the expression it belonged
// to is dropped so that what follows starts clean.
void CalculatorEngine::error_set() {
  pending_.clear();
  open_count_ = 0;
  pressed_ = 0;
  digits_ = "0";
  negative_ = false;
  typed_ = false;
  entering_ = false;
  error_ = true;
}

std::string CalculatorEngine::display_text() const {
  if (error_) return "Error";
  return digits_display(digits_, negative_);
}

std::string CalculatorEngine::value_text() const {
  if (error_) return "0";
  std::string text = digits_;
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty()) text = "0";
  return (negative_ && text != "0" ? "-" : "") + text;
}

bool CalculatorEngine::typing_begin() {
  // Only the entry is cleared, so operators already pending survive. fresh_ is lowered here
  // because entry_clear leaves it alone; otherwise each further digit would wipe the one before.
  if (fresh_) {
    fresh_ = false;
    entry_clear(false);
  }
  if (error_) entry_clear(false);
  // After an operator, or on a computed value, the character starts a new
  // number.
  if (entering_ && typed_) return false;
  negative_ = false;
  digits_ = "0";
  return true;
}

void CalculatorEngine::entry_edited(const std::string& digits, bool negative) {
  fresh_ = false;
  error_ = false;
  // Keeps digits_ a number that starts with a digit: an emptied display or a lone "." becomes "0",
  // and ".5" becomes "0.5".
  digits_ = digits.empty() || digits == "." ? "0" : digits;
  if (digits_.front() == '.') digits_.insert(0, "0");
  negative_ = negative;
  typed_ = true;
  entering_ = true;
}

void CalculatorEngine::digit_type(char c) {
  // The "0" left by typing_begin is removed so that a point typed first yields "0." through the
  // empty case below.
  if (typing_begin()) digits_.clear();
  const size_t point = digits_.find('.');
  if (c == '.') {
    if (point != std::string::npos) return;
    digits_ += digits_.empty() ? "0." : ".";
  } else if (point == std::string::npos) {
    // A lone zero gives way to the next digit, so "0" then "5" is "5" and repeated zeros stay "0".
    // Digits beyond the integer or decimal limit are ignored without an error.
    if (digits_ == "0") digits_.clear();
    if (digits_.size() < static_cast<size_t>(kCalculatorIntegerDigits)) digits_ += c;
  } else if (digits_.size() - point - 1 < static_cast<size_t>(kCalculatorDecimals)) {
    digits_ += c;
  }
  if (digits_.empty()) digits_ = "0";
  entering_ = true;
  typed_ = true;
}

void CalculatorEngine::backspace() {
  fresh_ = false;
  if (error_) {
    entry_clear(false);
    return;
  }
  // Only a number being typed can be shortened; a result or a constant stays whole.
  if (!entering_ || !typed_) return;
  if (!digits_.empty()) digits_.pop_back();
  if (digits_.empty()) {
    digits_ = "0";
    negative_ = false;
  }
}

// Runs what is already decided, then stacks the operator with its left operand. In 2 + 3 * 4 the
// "*" binds tighter, so {+, 2} waits below {*, 3}; in 2 * 3 + 4 the "+" first reduces to 6 and
// stacks {+, 6}. 2 ^ 3 ^ 2 gives 64.
void CalculatorEngine::operator_press(int32_t op) {
  const int precedence = calculator_precedence_get(op);
  if (precedence < 0) return;
  if (entering_) {
    // Equal precedence reduces first: every operator groups from the left.
    while (!pending_.empty() && calculator_precedence_get(pending_.back().operation) >= precedence) {
      top_reduce();
      // error_set has emptied the stack by now; going on would push the operator with 0 as its
      // operand.
      if (error_) return;
    }
    pending_.push_back({op, value_get()});
  } else if (!pending_.empty() && pending_.back().operation != kCalcParenOpen) {
    // Operators pressed one after another: the last one counts.
    pending_.back().operation = op;
  } else {
    // Right after "(" the parenthesis stays open; the operator takes the
    // display's value as its left operand.
    pending_.push_back({op, value_get()});
  }
  pressed_ = op;
  entering_ = false;
  typed_ = false;
}

// Pops one entry and applies it with the stored operand on the left and the display on the right.
// The result goes to the display, where the next reduction picks it up as its right side.
bool CalculatorEngine::top_reduce() {
  if (pending_.empty()) return false;
  const CalculatorEntry entry = pending_.back();
  pending_.pop_back();
  const double a = entry.operand;
  const double v = value_get();
  switch (entry.operation) {
    case kCalcAdd:
      value_set(a + v);
      break;
    case kCalcSubtract:
      value_set(a - v);
      break;
    case kCalcMultiply:
      value_set(a * v);
      break;
    case kCalcDivide:
      // The entry is already popped, so a division by zero drops the operation, leaves 0 on the
      // display and counts a refusal without raising "Error".
      if (v == 0) {
        refuse();
      } else {
        value_set(a / v);
      }
      break;
    case kCalcPower:
      // A power with no real result, such as -8 ^ 0.5, is NaN, which value_set turns into "Error".
      value_set(std::pow(a, v));
      break;
    default:
      break;
  }
  entering_ = false;
  typed_ = false;
  return true;
}

void CalculatorEngine::result_compute() {
  // Works from the top down to the nearest open parenthesis: for 2 + 3 * 4 it makes 12, then 14.
  // An open parenthesis and everything below it stay on the stack.
  while (!pending_.empty() && pending_.back().operation != kCalcParenOpen) {
    top_reduce();
    if (error_) break;
  }
  pressed_ = 0;
  entering_ = false;
  typed_ = false;
}

void CalculatorEngine::parenthesis_open() {
  if (!paren_open_enabled()) {
    refuse();
    return;
  }
  pending_.push_back({kCalcParenOpen, value_get()});
  ++open_count_;
  entry_clear(false);
  pressed_ = 0;
}

void CalculatorEngine::parenthesis_close() {
  bool has_open = false;
  for (const CalculatorEntry& entry : pending_) has_open = has_open || entry.operation == kCalcParenOpen;
  if (open_count_ <= 0 || !has_open) {
    refuse();
    return;
  }
  // Traced for 2 * (3 + 4): the stack holds {*, 2}, "(" and {+, 3}. This call leaves 7 on the
  // display, the "(" is then popped, and the waiting "*" makes 14.
  result_compute();
  if (error_) return;
  if (!pending_.empty() && pending_.back().operation == kCalcParenOpen) {
    pending_.pop_back();
    --open_count_;
  }
  // The operation pending right before the "(" applies at once; an outer
  // parenthesis stays open.
  if (!pending_.empty() && pending_.back().operation != kCalcParenOpen) top_reduce();
}

// Without `all` only the number and the error go, while pending operators and open parentheses
// remain for the next entry.
void CalculatorEngine::entry_clear(bool all) {
  if (all) {
    pending_.clear();
    open_count_ = 0;
    pressed_ = 0;
  }
  digits_ = "0";
  negative_ = false;
  typed_ = false;
  entering_ = false;
  error_ = false;
}

void CalculatorEngine::ratio_apply(double ratio) {
  // With 2 + 3 on the way and a ratio of 10, this stacks {*, 3} above {+, 2}; the reduction below
  // pops only the "*" and shows 30, with the addition still pending.
  operator_press(kCalcMultiply);
  if (error_) return;
  value_set(ratio);
  // If the ratio itself does not fit the display, value_set has emptied the stack and this call
  // returns at once.
  top_reduce();
}

bool CalculatorEngine::character(char16_t c) {
  // Zero needs its own case because its id comes after that of "9"; '7' maps to 1020 + 6 = 1026.
  if (c >= u'0' && c <= u'9') return command(c == u'0' ? kCalcDigit0 : kCalcDigit1 + (c - u'1'));
  switch (c) {
    case u'.':
      return command(kCalcPoint);
    case u'+':
      return command(kCalcAdd);
    case u'-':
      return command(kCalcSubtract);
    case u'*':
      return command(kCalcMultiply);
    case u'/':
      return command(kCalcDivide);
    case u'^':
      return command(kCalcPower);
    case u'(':
      return command(kCalcParenOpen);
    case u')':
      return command(kCalcParenClose);
    case u'=':
    case u'\r':
      return command(kCalcEquals);
    default:
      return false;
  }
}

bool CalculatorEngine::command(int32_t id) {
  // Read before any case changes the display. During "Error" it is 0, so squaring then shows 0 and
  // ends the error.
  const double v = value_get();
  switch (id) {
    case kCalcAdd:
    case kCalcSubtract:
    case kCalcMultiply:
    case kCalcDivide:
    case kCalcPower:
      operator_press(id);
      return true;
    case kCalcSquareRoot:
      value_set(std::sqrt(v));
      // Roots of negative numbers and logarithms of zero or less are not finite, so these cases
      // need no check of their own: value_set shows "Error".
      return true;
    case kCalcNaturalLog:
      value_set(std::log(v));
      return true;
    case kCalcLog10:
      value_set(std::log10(v));
      return true;
    case kCalcSquare:
      value_set(v * v);
      return true;
    case kCalcFactorial: {
      // Truncated toward zero; above 20 the product no longer fits 64 bits
      // (and the display's 15 digits end before that).
      const double t = std::trunc(v);
      if (t > 20) {
        error_set();
        return true;
      }
      // 0 and 1 both give 1, and 5.9 counts as 5 and gives 120. The largest result shown is 17! =
      // 355687428096000; 18! has 16 digits and ends as "Error" in value_set.
      const int64_t n = t < 2 ? 1 : static_cast<int64_t>(t);
      int64_t product = 1;
      for (int64_t i = 2; i <= n; ++i) product *= i;
      value_set(static_cast<double>(product));
      return true;
    }
    case kCalcInverse:
      if (v == 0) {
        refuse();
      } else {
        value_set(1 / v);
      }
      return true;
    case kCalcToggleSign:
      // Zero is left alone so that it gets no minus sign. typed_ is not touched, so a number being
      // typed can go on: "12", sign, "3" gives -123. Raising entering_ makes a negated result
      // count as a new operand.
      if (!error_ && v != 0) {
        negative_ = !negative_;
        entering_ = true;
      }
      return true;
    case kCalcParenOpen:
      parenthesis_open();
      return true;
    case kCalcParenClose:
      parenthesis_close();
      return true;
    case kCalcEquals:
      result_compute();
      return true;
    case kCalcBackspace:
      backspace();
      return true;
    case kCalcClearAll:
      entry_clear(true);
      return true;
    case kCalcClearEntry:
      entry_clear(false);
      return true;
    case kCalcDigit0:
      digit_type('0');
      return true;
    case kCalcPoint:
      digit_type('.');
      return true;
    case kCalcConstantPi:
      value_set(3.141592654);
      return true;
    case kCalcConstantE:
      // Like any value set, a constant is cut to ten decimals: this one is held as 2.7182818285.
      value_set(2.718281828459045);
      return true;
    case kCalcConstantEuler:
      value_set(0.5772156649015329);
      return true;
    case kCalcConstantGolden:
      value_set(1.618033988749895);
      return true;
    case kCalcConstantSqrt2:
      value_set(1.4142135623730951);
      return true;
    default:
      if (id >= kCalcDigit1 && id <= kCalcDigit1 + 8) {
        digit_type(static_cast<char>('1' + (id - kCalcDigit1)));
        return true;
      }
      return false;
  }
}
