// The calculator headless: key sequences through the engine as one table
// (the precedence, the parentheses, the display's ten places, the "Error"
// cases and the stack after them), the unit tables and conversions, and the
// window driven through its key route and commands: opened by command
// 11155 and by an editbox's Ctrl+L, the converter's dialog, Store.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "system/tw_clipboard.h"
#include "tools/calculator/tw_calculator.h"
#include "tools/calculator/tw_unit_converter.h"
#include "tools/calculator/tw_unit_tables.h"
#include "tools/tw_tools.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Keys of the table: digits, ".", the operator characters and "=" as
// typed; letters for the other commands.
int32_t command_of(char c) {
  switch (c) {
    case 'C': return kCalcClearAll;
    case 'E': return kCalcClearEntry;
    case '!': return kCalcFactorial;
    case 'r': return kCalcSquareRoot;
    case 'l': return kCalcNaturalLog;
    case 'g': return kCalcLog10;
    case 's': return kCalcSquare;
    case 'i': return kCalcInverse;
    case 'n': return kCalcToggleSign;
    case 'b': return kCalcBackspace;
    case 'p': return kCalcConstantPi;
    default: return 0;
  }
}

void run_keys(CalculatorEngine& engine, const std::string& keys) {
  for (char c : keys) {
    if (int32_t id = command_of(c)) {
      engine.command(id);
    } else {
      ASSERT_TRUE(engine.character(static_cast<char16_t>(c))) << c;
    }
  }
}

TEST(CalculatorEngineTest, KeySequencesShowTheirResults) {
  struct Case {
    const char* keys;
    const char* display;
    size_t pending;  // entries left on the stack
    int32_t refusals;
  };
  const Case cases[] = {
      {"1+2*3=", "7.", 0, 0},
      {"2^3^2=", "64.", 0, 0},  // power groups from the left
      {"2*(3+4)", "14.", 0, 0},
      {"2*(3+4)=", "14.", 0, 0},
      {"(1+2)*3=", "9.", 0, 0},
      {"((1+2)*3)", "9.", 0, 0},
      {"10-(2*(1+1))=", "6.", 0, 0},
      {"5+-3=", "2.", 0, 0},  // the second operator replaces the first
      {"7/0=", "0.", 0, 1},
      {"3.7!", "6.", 0, 0},
      {"2n!", "1.", 0, 0},
      {"17!", "355,687,428,096,000.", 0, 0},
      {"1/3=", "0.3333333333", 0, 0},
      {"5/2=", "2.5", 0, 0},
      {"2.50", "2.50", 0, 0},  // a typed number shows as typed
      {"1/8=", "0.125", 0, 0},
      {"1234567*1000=", "1,234,567,000.", 0, 0},
      {"4r", "2.", 0, 0},
      {"3s", "9.", 0, 0},
      {"100g", "2.", 0, 0},
      {"4i", "0.25", 0, 0},
      {"0i", "0.", 0, 1},
      {"12b", "1.", 0, 0},
      {"9bb", "0.", 0, 0},
      {"5n", "-5.", 0, 0},
      {"5n+2=", "-3.", 0, 0},
      {"1..5", "1.5", 0, 0},
      {"1234567890123456", "123,456,789,012,345.", 0, 0},  // 15 integer digits
      {"0.123456789012", "0.1234567890", 0, 0},               // ten places
      {"2+3*", "3.", 2, 0},
      {"2+3C", "0.", 0, 0},
      {"2+3E", "0.", 1, 0},
      {"p", "3.141592654", 0, 0},
      {")", "0.", 0, 1},
      // What the display cannot hold shows "Error" and drops the pending
      // operations; the next number starts clean.
      {"1nr", "Error", 0, 0},
      {"0l", "Error", 0, 0},
      {"1ng", "Error", 0, 0},
      {"10^400=", "Error", 0, 0},
      {"2+999999999999999*10=", "Error", 0, 0},
      {"21!", "Error", 0, 0},
      {"18!", "Error", 0, 0},  // 16 integer digits
      {"3*(1nr", "Error", 0, 0},
      {"1nr2+3=", "5.", 0, 0},
      {"1nr+4=", "4.", 0, 0},
  };
  for (const Case& c : cases) {
    CalculatorEngine engine;
    run_keys(engine, c.keys);
    EXPECT_EQ(engine.display_text(), c.display) << c.keys;
    EXPECT_EQ(engine.pending().size(), c.pending) << c.keys;
    EXPECT_EQ(engine.refusals(), c.refusals) << c.keys;
  }
}

TEST(CalculatorEngineTest, StackParenthesesAndPressedOperator) {
  CalculatorEngine engine;
  run_keys(engine, "1+2*");
  ASSERT_EQ(engine.pending().size(), 2u);
  EXPECT_EQ(engine.pending()[0].operation, kCalcAdd);
  EXPECT_EQ(engine.pending()[1].operation, kCalcMultiply);
  EXPECT_EQ(engine.pending()[1].operand, 2);
  EXPECT_EQ(engine.pressed_operator(), kCalcMultiply);
  run_keys(engine, "3=");
  EXPECT_EQ(engine.pressed_operator(), 0);
  EXPECT_EQ(engine.value_text(), "7");

  // "(" only where a number does not stand half typed; ")" only with one
  // open. C after "(" leaves ")" disabled.
  CalculatorEngine parens;
  EXPECT_TRUE(parens.paren_open_enabled());
  run_keys(parens, "2*(");
  EXPECT_EQ(parens.open_count(), 1);
  EXPECT_TRUE(parens.paren_close_enabled());
  run_keys(parens, "C");
  EXPECT_FALSE(parens.paren_close_enabled());
  EXPECT_TRUE(parens.pending().empty());
  run_keys(parens, "5(");
  EXPECT_EQ(parens.refusals(), 1);
  EXPECT_EQ(parens.display_text(), "5.");
  // An operator right after "(" keeps the parenthesis open.
  CalculatorEngine after_open;
  run_keys(after_open, "2*(-3)=");
  EXPECT_EQ(after_open.display_text(), "-6.");
  EXPECT_EQ(after_open.open_count(), 0);

  // A start value shows until the first digit replaces it; a constant
  // does not clear the stack.
  CalculatorEngine start;
  start.start(-12.5);
  EXPECT_EQ(start.display_text(), "-12.5");
  EXPECT_EQ(start.value_text(), "-12.5");
  EXPECT_TRUE(start.fresh());
  run_keys(start, "3");
  EXPECT_EQ(start.display_text(), "3.");
  run_keys(start, "+p");
  EXPECT_EQ(start.pending().size(), 1u);
  run_keys(start, "=");
  EXPECT_EQ(start.display_text(), "6.141592654");
}

TEST(CalculatorDisplayText, NumbersAndValuesItCannotHold) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0."},
      {7, "7."},
      {-0.25, "-0.25"},
      {2.5, "2.5"},
      {1234.5, "1,234.5"},
      {999999999999999.0, "999,999,999,999,999."},
      {1e15, "Error"},
      {-1e15, "Error"},
      {1e-11, "0."},
      {-1e-11, "0."},
      {INFINITY, "Error"},
      {NAN, "Error"},
  };
  for (const Case& c : cases) EXPECT_EQ(calculator_display_text(c.value), c.text) << c.value;
}

TEST(UnitTablesTest, EveryTableStartsAtItsBaseAndConverts) {
  size_t count = 0;
  const UnitTable* tables = unit_tables(&count);
  ASSERT_EQ(count, 5u);
  const char* names[] = {"Area", "Distance", "Mass", "Velocity", "Volume"};
  for (size_t i = 0; i < count; ++i) {
    EXPECT_STREQ(tables[i].measurement, names[i]);
    EXPECT_EQ(tables[i].data, static_cast<int32_t>(i));
    EXPECT_STREQ(tables[i].rows[0].factor, "1");
    for (size_t r = 0; r < tables[i].count; ++r) {
      EXPECT_GT(std::strtod(tables[i].rows[r].factor, nullptr), 0) << tables[i].rows[r].name;
      EXPECT_EQ(unit_ratio(tables[i], tables[i].rows[r].name, tables[i].rows[r].name), 1);
    }
  }
  struct Case {
    int32_t measurement;
    const char* value;
    const char* from;
    const char* to;
    const char* display;
  };
  const Case cases[] = {
      {1, "5", "Meters", "Feet", "16.404199475"},
      {1, "1", "Kilometers", "Meters", "1,000."},
      {0, "1", "Square Kilometers", "Hectares", "100."},
      {0, "2", "Acres", "Square Miles", "0.003125"},
      {2, "1", "Kilograms", "Grams", "1,000."},
      {2, "10", "Pounds", "Kilograms", "4.5359237"},
      {3, "10", "Meters per second", "Kilometers per hour", "36."},
      {4, "1", "Cubic Meters", "Liters", "1,000."},
      {4, "3", "Teaspoons", "Tablespoons", "0.9999999999"},
  };
  // The ratio goes through the display as a constant, at its ten places.
  for (const Case& c : cases) {
    const UnitTable* table = unit_table_find(c.measurement);
    ASSERT_NE(table, nullptr);
    CalculatorEngine engine;
    run_keys(engine, c.value);
    engine.ratio_apply(unit_ratio(*table, c.from, c.to));
    EXPECT_EQ(engine.display_text(), c.display) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(unit_ratio(*unit_table_find(1), "Meters", "Acres"), 0);
  EXPECT_EQ(unit_table_find(5), nullptr);
  // A pending "2 +" stays: 1 kilometer in meters, then = gives 1002.
  CalculatorEngine pending;
  run_keys(pending, "2+1");
  pending.ratio_apply(unit_ratio(*unit_table_find(1), "Kilometers", "Meters"));
  EXPECT_EQ(pending.display_text(), "1,000.");
  run_keys(pending, "=");
  EXPECT_EQ(pending.display_text(), "1,002.");
}

// ---- The window ----

std::function<void(Calculator&)>& calculator_act() {
  static std::function<void(Calculator&)> act;
  return act;
}
std::function<void(UnitConverterDialog&)>& converter_act() {
  static std::function<void(UnitConverterDialog&)> act;
  return act;
}

class CalculatorWindowTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    calculator_act() = nullptr;
    converter_act() = nullptr;
    calculator_window_hook_set([](Calculator& c) {
      if (calculator_act()) calculator_act()(c);
    });
    unit_converter_hook_set([](UnitConverterDialog& d) {
      if (converter_act()) converter_act()(d);
    });
  }
  void TearDown() override {
    calculator_window_hook_set(nullptr);
    unit_converter_hook_set(nullptr);
    calculator_act() = nullptr;
    converter_act() = nullptr;
    tools_uninstall();
    InputTest::TearDown();
  }
  static void type_keys(Calculator& c, const char* text) {
    for (const char* p = text; *p; ++p) c.key_route(static_cast<uint8_t>(*p), 0);
  }
  // The display's text without its blank places.
  static std::string shown(Calculator& c) {
    String text;
    c.display->text_get(text);
    std::string out;
    for (const char* p = text.c_str(); *p; ++p) {
      if (*p != ' ') out += *p;
    }
    return out;
  }
  // A click on an entry of one of the converter's lists (a second apart,
  // so that no two make a double click).
  static void choose(UnitConverterDialog& d, Listbox* list, int32_t index) {
    ASSERT_GE(index, 0);
    static uint32_t time = 500000;
    time += 1000;
    const Rect r = list->entry_rect(index);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    d.button_message(0, true, MK_LBUTTON, at, time);
    d.button_message(0, false, 0, at, time + 50);
  }
  // The texts of a list's entries and the one selected ("" for none).
  static std::vector<std::string> texts_of(Listbox* list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < static_cast<int32_t>(list->entries.size()); ++i) out.push_back(list->text_get(i).c_str());
    return out;
  }
  static std::string selected_of(Listbox* list) {
    const int32_t index = list->next_selected(-1);
    return index < 0 ? "" : list->text_get(index).c_str();
  }
  static ButtonControl* button(Calculator& c, int32_t command) {
    for (ButtonControl* b : c.buttons) {
      if (b->commands.main == command) return b;
    }
    return nullptr;
  }
};

TEST_F(CalculatorWindowTest, TheFrameworkCommandOpensAFreeStandingCalculator) {
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  // Not installed: the command says so.
  owner.command_send(kCommandCalculator, 0);
  EXPECT_EQ(boxes_seen().size(), 1u);
  boxes_seen().clear();
  tools_install();
  bool opened = false, store_enabled = true, paren_close_enabled = true, pressed = false;
  std::string after_keys, after_paren, after_f4;
  calculator_act() = [&](Calculator& c) {
    opened = true;
    store_enabled = button(c, kCalcStore)->is_enabled();
    paren_close_enabled = button(c, kCalcParenClose)->is_enabled();
    type_keys(c, "1+2*");
    pressed = button(c, kCalcMultiply)->is_pressed() && !button(c, kCalcAdd)->is_pressed();
    type_keys(c, "3=");
    after_keys = shown(c);
    type_keys(c, "2*(3+4)");
    after_paren = shown(c);
    c.key_route(kKeyF4, 0);
    after_f4 = shown(c);
    c.command_message(kCommandCancel, 0);
  };
  owner.command_send(kCommandCalculator, 0);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(store_enabled);
  EXPECT_FALSE(paren_close_enabled);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(after_keys, "7.");
  EXPECT_EQ(after_paren, "14.");
  EXPECT_EQ(after_f4, "0.");
  EXPECT_TRUE(boxes_seen().empty());
  owner.close(CloseFlag::Forced);
}

TEST_F(CalculatorWindowTest, ButtonsMenusCopyPasteAndUndo) {
  bool stored = true;
  std::string copied, after_paste, after_undo, after_button;
  calculator_act() = [&](Calculator& c) {
    // The buttons' commands reach the window as the buttons run them.
    for (int32_t id : {int32_t{kCalcDigit1 + 8}, int32_t{kCalcSquare}}) {
      button(c, id)->command_run(id, FlagWord<CommandRunFlag>(), 0);
    }
    after_button = shown(c);
    c.key_route('C', kKeyFlagCtrl);
    String text;
    clipboard_utf8_text_get(&text);
    copied = text.c_str();
    clipboard_text_set(String("1,234.5"), 0, 0);
    c.key_route('V', kKeyFlagCtrl);
    after_paste = shown(c);
    c.key_route('Z', kKeyFlagCtrl);
    after_undo = shown(c);
    c.command_message(kCommandCancel, 0);
  };
  const double value = calculator_run(nullptr, CalculatorOption::None, 0, &stored);
  EXPECT_EQ(after_button, "81.");
  EXPECT_EQ(copied, "81");
  EXPECT_EQ(after_paste, "1,234.5");
  EXPECT_EQ(after_undo, "81.");
  EXPECT_FALSE(stored);
  // The value at closing, however it closed.
  EXPECT_EQ(value, 81);
}

// The display is a calculator field: digits fill in from the point, a
// digit goes in at the caret, the selection is what Copy takes, and each
// typed character is its own undo step; the engine computes with what the
// display shows.
TEST_F(CalculatorWindowTest, TheDisplayTypesAtItsCaretCopiesItsSelectionAndUndoesStepByStep) {
  struct Seen {
    std::vector<std::string> shown;
    std::vector<double> values;
    std::vector<std::string> copied;
  } seen;
  calculator_act() = [&seen](Calculator& c) {
    auto note = [&](Calculator& calc) {
      seen.shown.push_back(shown(calc));
      seen.values.push_back(calc.value_get());
    };
    auto copy = [&](Calculator& calc) {
      calc.key_route('C', kKeyFlagCtrl);
      String text;
      clipboard_utf8_text_get(&text);
      seen.copied.push_back(text.c_str());
    };
    type_keys(c, "1234");
    note(c);  // digits fill in from the point, grouped
    type_keys(c, ".5");
    note(c);
    // One place left, before the 5: the 7 goes in at the caret.
    c.key_route(kKeyLeft, 0);
    type_keys(c, "7");
    note(c);
    // Undo takes one typed character back at a time.
    c.key_route('Z', kKeyFlagCtrl);
    note(c);
    c.key_route('Z', kKeyFlagCtrl);
    note(c);
    // The whole value, then a selection of the display.
    copy(c);
    const std::string raw = [&] {
      String text;
      c.display->text_get(text);
      return std::string(text.c_str());
    }();
    const size_t one = raw.find('1');
    c.display->selection_set(static_cast<int32_t>(one), static_cast<int32_t>(one + 5));  // "1,234"
    copy(c);
    // A negative number's digits selected whole take the sign.
    c.key_route(kKeyF4, 0);
    type_keys(c, "25");
    c.command_message(kCalcToggleSign, 0);
    note(c);
    String text;
    c.display->text_get(text);
    const std::string negative(text.c_str());
    const size_t two = negative.find('2');
    c.display->selection_set(static_cast<int32_t>(two), static_cast<int32_t>(negative.find('.') + 1));
    copy(c);
    // The edited entry is what the operators compute with.
    c.key_route(kKeyF4, 0);
    type_keys(c, "12.5");
    c.key_route(kKeyBackspace, 0);
    type_keys(c, "*2=");
    note(c);
    // After "=" the whole number is selected: Copy takes the value.
    copy(c);
    c.command_message(kCommandCancel, 0);
  };
  calculator_run(nullptr, CalculatorOption::None, 0, nullptr);
  EXPECT_EQ(seen.shown, (std::vector<std::string>{"1,234.", "1,234.5", "1,234.75", "1,234.5", "1,234.", "-25.",
                                                  "24."}));
  EXPECT_EQ(seen.values, (std::vector<double>{1234, 1234.5, 1234.75, 1234.5, 1234, -25, 24}));
  EXPECT_EQ(seen.copied, (std::vector<std::string>{"1234", "1,234", "-25", "24"}));
}

TEST_F(CalculatorWindowTest, ConvertUnitsThroughItsDialog) {
  int32_t measurement_after = -1;
  std::string converted, same_unit, zero;
  bool ok_before_units = true;
  size_t boxes_at_zero = 0;
  calculator_act() = [&](Calculator& c) {
    // A zero value asks for one first.
    c.key_route(kKeyF1 + 7, 0);
    boxes_at_zero = boxes_seen().size();
    type_keys(c, "5");
    converter_act() = [&](UnitConverterDialog& d) {
      ok_before_units = d.ok->is_enabled();
      choose(d, d.measurement, 1);
      choose(d, d.from, d.from->index_of_text("Meters"));
      EXPECT_FALSE(d.ok->is_enabled());
      choose(d, d.to, d.to->index_of_text("Feet"));
      EXPECT_TRUE(d.ok->is_enabled());
      d.command_message(kCommandOk, 0);
    };
    c.key_route(kKeyF1 + 7, 0);
    converted = shown(c);
    measurement_after = c.measurement_get();
    // The same unit on both sides changes nothing, nor the measurement.
    converter_act() = [&](UnitConverterDialog& d) {
      EXPECT_EQ(d.measurement->focus_get(), 1);  // the one chosen last
      choose(d, d.measurement, 4);
      choose(d, d.from, 0);
      choose(d, d.to, 0);
      d.command_message(kCommandOk, 0);
    };
    c.command_message(kCalcConvertUnits, 0);
    same_unit = shown(c);
    c.command_message(kCommandCancel, 0);
  };
  calculator_run(nullptr, CalculatorOption::None, 0);
  EXPECT_EQ(boxes_at_zero, 1u);
  EXPECT_FALSE(ok_before_units);
  EXPECT_EQ(converted, "16.404199475");
  EXPECT_EQ(measurement_after, 1);
  EXPECT_EQ(same_unit, "16.404199475");
}

// Clicks in the measurement list refill From and To with its units; a
// click on the measurement already shown keeps the units chosen; a key
// that moves the measurement list on refills them as a click does.
TEST_F(CalculatorWindowTest, TheMeasurementListRefillsTheUnitListsOnlyWhenItChanges) {
  std::vector<std::string> length_units, mass_units, speed_units;
  std::string from_kept, to_kept;
  bool ok_kept = false, ok_after_change = true;
  calculator_act() = [&](Calculator& c) {
    type_keys(c, "5");
    converter_act() = [&](UnitConverterDialog& d) {
      choose(d, d.measurement, 1);
      length_units = texts_of(d.from);
      choose(d, d.from, 1);
      choose(d, d.to, 0);
      choose(d, d.measurement, 1);
      from_kept = selected_of(d.from);
      to_kept = selected_of(d.to);
      ok_kept = d.ok->is_enabled();
      choose(d, d.measurement, 2);
      mass_units = texts_of(d.to);
      ok_after_change = d.ok->is_enabled();
      d.key_route(kKeyDown, 0);
      speed_units = texts_of(d.from);
      d.command_message(kCommandCancel, 0);
    };
    c.command_message(kCalcConvertUnits, 0);
    c.command_message(kCommandCancel, 0);
  };
  calculator_run(nullptr, CalculatorOption::None, 0);
  ASSERT_GE(length_units.size(), 2u);
  EXPECT_EQ(length_units[0], "Meters");
  EXPECT_EQ(from_kept, "Feet");
  EXPECT_EQ(to_kept, "Meters");
  EXPECT_TRUE(ok_kept);
  ASSERT_FALSE(mass_units.empty());
  EXPECT_EQ(mass_units[0], "Kilograms");
  EXPECT_FALSE(ok_after_change);
  ASSERT_FALSE(speed_units.empty());
  EXPECT_EQ(speed_units[0], "Meters per second");
}

// Ctrl+L in an editbox opens the calculator on the editbox's number; Store
// writes the result back.
TEST_F(CalculatorWindowTest, AnEditboxOpensItAndStoreWritesTheValueBack) {
  tools_install();
  Editbox field;
  field.name_set("field");
  place(&field, 20);
  field.text_set("12");
  ASSERT_TRUE(field.focus_request());
  std::string start;
  bool store_enabled = false;
  calculator_act() = [&](Calculator& c) {
    start = shown(c);
    store_enabled = button(c, kCalcStore)->is_enabled();
    type_keys(c, "1+2*3=");
    c.command_message(kCalcStore, 0);
  };
  keys({{'L', kKeyFlagCtrl}});
  EXPECT_EQ(start, "12.");
  EXPECT_TRUE(store_enabled);
  EXPECT_EQ(text_of(field), "7");
  // Closed without Store, the text stays.
  calculator_act() = [&](Calculator& c) {
    type_keys(c, "99");
    c.command_message(kCommandCancel, 0);
  };
  keys({{'L', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(field), "7");
}

}  // namespace
