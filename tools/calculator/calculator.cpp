// The calculator window: its display, buttons and menus, the keys, copy and
// paste of the display, and running it.
#include "tools/calculator/tw_calculator.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_picture_globals.h"
#include "core/tw_varstore.h"
#include "system/tw_clipboard.h"
#include "system/tw_sound.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Turns buttons, menu entries and keys into command numbers and carries them out on a calculating
// engine and an edit box that shows its number. Digits and the point are typed into the display,
// whose text is then handed to the engine; operators go to the engine first, and the display is
// redrawn from it. The flag refreshing_ keeps text written by the calculator itself from coming
// back as an entry. The window must be opened before its modal loop is run, since opening sets the
// options, builds the menu and gives the engine its start value.
constexpr int32_t kCommandDisplayCopy = 11219;
constexpr int32_t kCommandDisplayPaste = 11196;
constexpr int32_t kCommandDisplayUndo = 11222;

// Process-wide; called with the calculator just before its modal loop starts.
CalculatorWindowHook g_calculator_hook = nullptr;

// One button: its caption (or a stock glyph), tooltip and command.
struct CalculatorButton {
  // Null for a button that shows a glyph; such a button gets an empty caption.
  const char* caption;
  int32_t glyph;
  const char* tooltip;
  int32_t command;
};

// Row by row, five to a row.
constexpr CalculatorButton kButtons[kCalculatorButtonCount] = {
    {"Store", 0, "Store the result and close", kCalcStore},
    {"C", 0, "Reset the calculator's state", kCalcClearAll},
    {"CE", 0, "Clear sub-expression", kCalcClearEntry},
    {"x!", 0, "Factorial", kCalcFactorial},
    {"1/x", 0, "Inverse", kCalcInverse},
    {"7", 0, nullptr, kCalcDigit1 + 6},
    {"8", 0, nullptr, kCalcDigit1 + 7},
    {"9", 0, nullptr, kCalcDigit1 + 8},
    {nullptr, 2, "Add", kCalcAdd},
    {nullptr, 75, "Square root", kCalcSquareRoot},
    {"4", 0, nullptr, kCalcDigit1 + 3},
    {"5", 0, nullptr, kCalcDigit1 + 4},
    {"6", 0, nullptr, kCalcDigit1 + 5},
    {nullptr, 3, "Subtract", kCalcSubtract},
    {"x\\F2", 0, "Square", kCalcSquare},
    {"1", 0, nullptr, kCalcDigit1},
    {"2", 0, nullptr, kCalcDigit1 + 1},
    {"3", 0, nullptr, kCalcDigit1 + 2},
    {nullptr, 1, "Multiply", kCalcMultiply},
    {"x\\Fy", 0, "Exponential", kCalcPower},
    {"0", 0, nullptr, kCalcDigit0},
    {".", 0, "Decimal point", kCalcPoint},
    {"=", 0, "Calculate result", kCalcEquals},
    {nullptr, 65, "Divide", kCalcDivide},
    {"log x", 0, "Logarithm (base 10)", kCalcLog10},
    {"+/-", 0, "Toggle sign", kCalcToggleSign},
    {"(", 0, "Begin sub-expression", kCalcParenOpen},
    {")", 0, "End sub-expression", kCalcParenClose},
    {nullptr, 33, "Backspace", kCalcBackspace},
    {"ln x", 0, "Natural logarithm", kCalcNaturalLog},
};

// Relies on the operator numbers from kCalcAdd to kCalcPower standing together, with no other
// command between them.
bool is_binary_operator(int32_t id) { return id >= kCalcAdd && id <= kCalcPower; }

// The display's layout: a sign, fifteen digits grouped by "," every three
// (shown only where digits stand), the point, ten decimal places.
EditboxFilter calculator_display_filter() {
  EditboxFilter filter;
  filter.sign_add('-');
  for (int i = 1; i <= kCalculatorIntegerDigits; ++i) {
    filter.input_add('#', true);
    // With fifteen digits the commas follow the 3rd, 6th, 9th and 12th; the second test keeps one
    // from following the 15th, right before the point.
    if (i % 3 == 0 && i < kCalculatorIntegerDigits) filter.literal_add(',', true);
  }
  filter.split_here();
  filter.literal_add('.', false);
  for (int i = 0; i < kCalculatorDecimals; ++i) filter.input_add('0', true);
  return filter;
}

// The display's text as 8-bit characters.
std::string display_chars(Editbox& display) {
  String text;
  display.text_get(text);
  // A negative length would become a huge size_t, so it is raised to 0 first.
  return std::string(text.c_str(), static_cast<size_t>(std::max(0, text.length)));
}

}  // namespace

Calculator::Calculator() {
  title_set("Calculator");
  settings_section = "Calculator";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;
  help_file_set("tarnwick.kpxc");
  help_topic_set("calculator");
  icon_set(&g_picture_calculator);
  // Escape closes it, as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  help_hotkey_add();
  controls_make();
}

Calculator::~Calculator() { dialog_clear(); }

void Calculator::controls_make() {
  display = form.editbox_add(LayoutFlag::NewRow);
  display->edit_options.add(EditOption::SelectionAlwaysShown);
  display->edit_options2.add(EditOption2::NoCalculator);
  display->identifier_set("Display");
  display->filter_set(calculator_display_filter());
  for (int i = 0; i < kCalculatorButtonCount; ++i) {
    const CalculatorButton& b = kButtons[i];
    FlagWord<LayoutFlag> flags = layout_width_group(1);
    // The first of every five starts a row: buttons 0, 5, 10, 15, 20 and 25, six rows for the
    // thirty in the table.
    if (i % 5 == 0) flags.add(LayoutFlag::NewRow);
    ButtonControl* button = form.button_add(flags, b.caption ? b.caption : "");
    if (b.glyph) button->icon_set(b.glyph);
    button->commands.main = b.command;
    if (b.tooltip) button->balloon_help_set(b.tooltip, "", nullptr);
    // A click on a button must not take the focus from the display, or the next keys would no
    // longer be typed there.
    button->focusable_set(false);
    buttons[i] = button;
  }
  form.focus_control = display;
}

void Calculator::menu_make() {
  auto* bar = new MenuBar();
  Menu* edit = bar->menu_add("&Edit");
  edit->option_add("Copy\tCtrl+C", kCommandDisplayCopy);
  edit->option_add("Paste\tCtrl+V", kCommandDisplayPaste);
  edit->option_add("Undo\tCtrl+Z", kCommandDisplayUndo);
  edit->separator_add();
  edit->option_add("Clear\tF4", kCalcClearAll);
  edit->option_add("Clear sub-expression\tF5", kCalcClearEntry);
  edit->option_add("Begin sub-expression\tF6", kCalcParenOpen);
  edit->option_add("End sub-expression\tF7", kCalcParenClose);
  edit->separator_add();
  edit->option_add("Convert units\tF8", kCalcConvertUnits, &g_picture_calculator);
  edit->separator_add();
  // Reads options_, so the options must be stored before the menu is made.
  if (options_.has(CalculatorOption::Storing)) edit->option_add("Store and exit", kCalcStore);
  edit->option_add("Exit\tCtrl+F4", kCommandCancel);
  Menu* operation = bar->menu_add("&Operation");
  operation->option_add("Add", kCalcAdd);
  operation->option_add("Divide", kCalcDivide);
  operation->option_add("Subtract", kCalcSubtract);
  operation->option_add("Multiply", kCalcMultiply);
  operation->separator_add();
  operation->option_add("Exponential", kCalcPower);
  operation->option_add("Square", kCalcSquare);
  operation->option_add("Square root", kCalcSquareRoot);
  operation->separator_add();
  operation->option_add("Factorial", kCalcFactorial);
  operation->option_add("Inverse", kCalcInverse);
  operation->option_add("Logarithm (base 10)", kCalcLog10);
  operation->option_add("Natural logarithm", kCalcNaturalLog);
  Menu* constants = bar->menu_add("&Constants");
  constants->option_add("e", kCalcConstantE);
  constants->option_add("Euler's", kCalcConstantEuler);
  constants->option_add("Golden ratio", kCalcConstantGolden);
  constants->option_add("PI", kCalcConstantPi);
  constants->option_add("sqrt(2)", kCalcConstantSqrt2);
  bar->window_menu_add();
  menu_bar_set(bar);
}

bool Calculator::open(WindowBase* owner_window, FlagWord<CalculatorOption> options, double start, const char* title) {
  // Stored first because the menu, the styles and the Store button all depend on it.
  options_ = options;
  if (!menu_strip().bar) menu_make();
  title_set(title && *title ? title : "Calculator");
  // Owned (modal to the owner's root) unless free-standing; without a
  // caption only sizable.
  state_words().style.remove(WindowStyle::MaximizeBox);
  if (options_.has(CalculatorOption::NoCaption)) {
    state_words().style.remove(WindowStyle::Caption);
    state_words().style.remove(WindowStyle::SystemMenu);
    state_words().style.remove(WindowStyle::MinimizeBox);
  }
  if (options_.has(CalculatorOption::NotOwned)) state_words().style.remove(WindowStyle::Modal);
  owner_link_set(options_.has(CalculatorOption::NotOwned) || !owner_window ? nullptr : owner_window->root_owner());
  // An existing window is used again. The styles and the owner are settled above because the
  // window is created with them.
  if (!hwnd() && !create(state_words().style.with(WindowStyle::KeepSize))) return false;
  // Done only once the window exists; when creation fails, the engine is not started.
  engine_.start(start);
  display_refresh();
  // Nothing before the start value to go back to.
  display->undo_clear();
  return true;
}

void Calculator::run() { modal_loop(); }

void Calculator::before_loop() {
  // The hook runs before the headless test, so it can work the calculator even where no user can.
  // It may also close or destroy the window, which is why the window's state is tested after it.
  if (g_calculator_hook) g_calculator_hook(*this);
  // Headless nobody can press a button: a calculator still open closes.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

void Calculator::value_set(double value) {
  engine_.value_set(value);
  display_refresh();
}

String Calculator::display_text_get() const { return String(engine_.display_text().c_str()); }

// The display shows the engine's number; the operator pending on top of
// the stack shows its button pressed.
void Calculator::display_refresh(bool with_text) {
  // Without the text, only the buttons are brought up to date. That is used after typing, where
  // the display is already right and writing it again would move the user's caret.
  if (display && with_text) {
    // Set around every change to the display here, because control_edit_ends ignores the display
    // while it is on.
    refreshing_ = true;
    // "Error" is no number: the layout is left off while it shows.
    if (engine_.error()) {
      display->filter_set(EditboxFilter());
    } else if (!display->filter.active()) {
      display->filter_set(calculator_display_filter());
    }
    // A new number in the display is one step of its undo.
    const std::string shown = engine_.display_text();
    std::string now = display_chars(*display);
    // The layout pads unused places with blanks, which are left out of the comparison; otherwise
    // the same number could look changed and leave an undo step that does nothing.
    now.erase(std::remove(now.begin(), now.end(), ' '), now.end());
    if (now != shown) display->undo_snapshot();
    display->text_set(shown.c_str());
    // While a number is being entered the caret stays behind it, so the next digit continues it.
    if (engine_.entering() || engine_.error()) {
      display_caret_to_end();
    } else {
      // After an operator the whole number is selected, the caret at its
      // start: the next number replaces it.
      display->selection_set(display->text_units(), 0);
    }
    refreshing_ = false;
  }
  for (ButtonControl* button : buttons) {
    if (!button || !is_binary_operator(button->commands.main)) continue;
    const bool pressed = button->commands.main == engine_.pressed_operator();
    // Only buttons whose state differs are touched. At most the one matching the engine's pending
    // operator ends up pressed.
    if (pressed != button->is_pressed()) button->pressed_set(pressed, 0);
  }
  control_dependencies_apply();
}

void Calculator::control_dependencies_apply() {
  ToolDialog::control_dependencies_apply();
  for (ButtonControl* button : buttons) {
    if (!button) continue;
    switch (button->commands.main) {
      case kCalcParenOpen:
        // The engine decides whether a parenthesis may be opened or closed at this point, so this
        // must run again after each change to it; display_refresh ends with this call.
        button->enable(engine_.paren_open_enabled());
        break;
      case kCalcParenClose:
        button->enable(engine_.paren_close_enabled());
        break;
      case kCalcStore:
        button->enable(options_.has(CalculatorOption::Storing));
        break;
      default:
        break;
    }
  }
}

void Calculator::engine_command(int32_t id) {
  // The engine reports a refused command only by its counter. It is read before and after: going
  // from 4 to 5, for example, plays the sound.
  const int32_t refusals = engine_.refusals();
  engine_.command(id);
  if (engine_.refusals() != refusals) system_sound_hand_play();
  display_refresh();
}

void Calculator::display_caret_to_end() {
  const std::string shown = display_chars(*display);
  const size_t last = shown.find_last_not_of(' ');
  int32_t caret = 0;
  // A trailing point has no decimals behind it, so the caret goes before it and further digits
  // extend the whole part. With "  12." the point is at 4 and the caret goes to 4; with "  12.5"
  // the last character is at 5 and the caret goes to 6. An all-blank display gives 0.
  if (last != std::string::npos) caret = static_cast<int32_t>(shown[last] == '.' ? last : last + 1);
  display->caret_set(caret, true);
}

void Calculator::character_type(char16_t c) {
  bool typed = false;
  // True when this character starts a new number instead of continuing the one shown.
  if (engine_.typing_begin()) {
    // A new number: the display starts from its empty layout with the
    // caret at the point; going back is one undo step to the number it
    // replaced.
    refreshing_ = true;
    display->undo_snapshot();
    // The snapshot above is the only undo step wanted: clearing the text and typing the first
    // character are kept out of the list until undo_resume, which must follow on this path.
    display->undo_suppress();
    // The layout is off while "Error" shows and has to be back before a character can be typed
    // through it.
    if (!display->filter.active()) display->filter_set(calculator_display_filter());
    display->text_set("");
    display->caret_set(std::max(0, display->filter.split), true);
    refreshing_ = false;
    typed = display->filter_char_type(c, false);
    display->undo_resume();
  } else {
    typed = display->filter_char_type(c, false);
  }
  // The layout refused the character, such as a second point. The display is still read below, so
  // the engine and the text agree either way.
  if (!typed) system_sound_hand_play();
  display_take();
  display_refresh(false);
}

void Calculator::display_take() {
  // Without its layout the display holds "Error", which must not be read as digits.
  if (!display->filter.active()) return;
  const std::string shown = display_chars(*display);
  const int32_t sign = display->filter.sign_position;
  // The position is tested against both ends before it is used, since a layout may have no sign
  // place and the text may be shorter than it.
  const bool negative =
      sign >= 0 && sign < static_cast<int32_t>(shown.size()) && shown[static_cast<size_t>(sign)] == '-';
  std::string digits;
  for (char c : shown) {
    // Commas, blanks and the sign drop out here: "-1,234.5" is passed on as "1234.5" with negative
    // true.
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  engine_.entry_edited(digits, negative);
}

void Calculator::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  if (control != display || refreshing_ || !WindowBase::is_alive(this)) return;
  // An edit made in the box itself reaches the engine here; the text is left as the user wrote it
  // and only the buttons follow.
  display_take();
  display_refresh(false);
}

void Calculator::command(int id) {
  switch (id) {
    case kCalcStore:
      // The command can arrive without the button or menu entry, so the option is tested here too.
      if (!options_.has(CalculatorOption::Storing)) return;
      // Set before closing, so that calculator_run can tell storing from a plain exit.
      stored_ = true;
      close(CloseFlag::None);
      return;
    case kCalcConvertUnits:
      units_convert();
      return;
    case kCommandDisplayCopy:
      display_copy();
      return;
    case kCommandDisplayPaste:
      display_paste();
      return;
    case kCommandDisplayUndo:
      // The display's own undo; what it shows again is the entry.
      if (display->filter.active() && display->undo()) {
        display_take();
        display_refresh(false);
      }
      return;
    case kCalcBackspace:
      // With an error or no layout there is no digit to remove in the display, so the command goes
      // on to the general handling below.
      if (engine_.error() || !display->filter.active()) break;
      display->filter_char_delete(true);
      display_take();
      display_refresh(false);
      return;
    default:
      if (id >= kCalcDigit1 && id <= kCalcPoint) {
        // The nine digits from 1 are consecutive: kCalcDigit1 + 6 gives '1' + 6, which is '7'.
        // Zero and the point have numbers of their own and are picked out first.
        character_type(id == kCalcPoint    ? u'.'
                       : id == kCalcDigit0 ? u'0'
                                           : static_cast<char16_t>(u'1' + (id - kCalcDigit1)));
        return;
      }
      break;
  }
  // What is left in this range belongs to the engine; anything else, such as closing, goes to the
  // base dialog.
  if (id >= kCalcAdd && id <= kCalcConstantSqrt2) {
    engine_command(id);
    return;
  }
  ToolDialog::command(id);
}

// Keys typed while the display has the focus: digits and the point are
// typed at the display's caret, the operator characters, Enter, Backspace
// and the function keys are the calculator's; Ctrl+C, V and Z are the
// display's copy, paste and undo; other keys (the arrows, Delete) are the
// display's own.
// The buttons' commands come to the window first: they are the window's.
bool Calculator::control_command(Control* source, int32_t id) {
  if (owns_command(id)) {
    // Answering true ends the handling, so the base dialog does not carry out the same command
    // again.
    command(id);
    return true;
  }
  return ToolDialog::control_command(source, id);
}

bool Calculator::control_key_route(const KeyEvent& event) {
  const bool ctrl = event.modifiers.has(KeyModifier::Ctrl);
  const bool alt = event.modifiers.has(KeyModifier::Alt);
  // Ctrl together with Alt is left alone by both branches, because AltGr arrives as that pair on
  // many keyboards.
  if (ctrl && !alt) {
    switch (event.key) {
      case 'c':
      case 'C':
        command(kCommandDisplayCopy);
        return true;
      case 'v':
      case 'V':
        command(kCommandDisplayPaste);
        return true;
      case 'z':
      case 'Z':
        command(kCommandDisplayUndo);
        return true;
      default:
        break;
    }
  }
  if (!ctrl && !alt) {
    // 0 means that the key is not the calculator's and goes on to the base dialog.
    int32_t id = 0;
    switch (event.key) {
      case kKeyF4: id = kCalcClearAll; break;
      case kKeyF5: id = kCalcClearEntry; break;
      case kKeyF6: id = kCalcParenOpen; break;
      case kKeyF7: id = kCalcParenClose; break;
      // F8, counted from F1.
      case kKeyF1 + 7: id = kCalcConvertUnits; break;
      case kKeyEnter: id = kCalcEquals; break;
      case kKeyBackspace: id = kCalcBackspace; break;
      case kKeyPadPlus: id = kCalcAdd; break;
      case kKeyPadMinus: id = kCalcSubtract; break;
      case kKeyPadMultiply: id = kCalcMultiply; break;
      case kKeyPadDivide: id = kCalcDivide; break;
      case kKeyPadDecimal: id = kCalcPoint; break;
      default:
        if (event.key >= kKeyPad0 && event.key <= kKeyPad9) {
          // Keypad 7 gives kCalcDigit1 + 6, the same command as the button; 0 is separate because
          // its number does not precede that of 1.
          id = event.key == kKeyPad0 ? kCalcDigit0 : kCalcDigit1 + (event.key - kKeyPad0 - 1);
        } else if (event.key > 0 && event.key < 0x80 && event.key != '\r') {
          // Only the characters the engine knows.
          if (event.key >= '0' && event.key <= '9') {
            id = event.key == '0' ? kCalcDigit0 : kCalcDigit1 + (event.key - '1');
          } else {
            switch (event.key) {
              case '.': id = kCalcPoint; break;
              case '+': id = kCalcAdd; break;
              case '-': id = kCalcSubtract; break;
              case '*': id = kCalcMultiply; break;
              case '/': id = kCalcDivide; break;
              case '^': id = kCalcPower; break;
              case '(': id = kCalcParenOpen; break;
              case ')': id = kCalcParenClose; break;
              case '=': id = kCalcEquals; break;
              default: break;
            }
          }
        }
        break;
    }
    if (id) {
      // Keys go through the same commands as buttons and menus, so all three behave alike.
      command(id);
      return true;
    }
  }
  return ToolDialog::control_key_route(event);
}

// Copy: the display's selection when it has one (its blank places left
// out; a selection of a negative number's digits takes the sign), else the
// whole value without commas and trailing point.
void Calculator::display_copy() {
  // The fallback: used unless a part of the number is selected.
  std::string text = engine_.value_text();
  const std::string shown = display_chars(*display);
  const int32_t size = static_cast<int32_t>(shown.size());
  // Held within the text, since the positions index it below.
  const auto first = static_cast<size_t>(std::clamp(display->selection_start(), 0, size));
  const auto last = static_cast<size_t>(std::clamp(display->selection_end(), 0, size));
  // A selection of every character shown is the whole value.
  const size_t shown_first = shown.find_first_not_of(' ');
  // The end of the selection is exclusive, so it must lie beyond the last visible character.
  // Blanks around the number do not matter.
  const bool whole = shown_first == std::string::npos ||
                     (first <= shown_first && last > shown.find_last_not_of(' '));
  if (display->selection_marked() && !engine_.error() && !whole) {
    std::string selected;
    for (size_t i = first; i < last; ++i) {
      // The sign is left out here and put back below only when the selected digits are the whole
      // number.
      if (shown[i] != ' ' && shown[i] != '-') selected += shown[i];
    }
    std::string number;
    for (char c : selected) {
      if (c != ',') number += c;
    }
    // With "-1,234.5" shown, selecting "1,234.5" gives 1234.5, which equals the value negated, so
    // "-1,234.5" is copied. Selecting only "234" does not match and is copied without a sign.
    if (engine_.negative() && !number.empty() && std::strtod(number.c_str(), nullptr) == -engine_.value_get()) {
      if (selected.back() == '.') selected.pop_back();
      selected.insert(0, "-");
    }
    text = selected;
  }
  // With nothing to copy the clipboard keeps what it has.
  if (text.empty()) return;
  clipboard_text_set(String(text.c_str()), 0, 0);
}

// Paste: the clipboard's text without commas, read as a number.
void Calculator::display_paste() {
  String text;
  clipboard_utf8_text_get(&text);
  std::string number;
  for (const char* p = text.c_str(); *p; ++p) {
    if (*p != ',') number += *p;
  }
  char* end = nullptr;
  // strtod reads as far as the text is a number and ignores the rest: "1,234.50 m" gives 1234.5.
  const double value = std::strtod(number.c_str(), &end);
  // Nothing was read as a number, so the display and the engine stay as they are.
  if (end == number.c_str()) return;
  value_set(value);
}

// Keeps the last measurement used in a conversion with the tool's settings.
void Calculator::own_settings_exchange(VarStore& store) { store.int_exchange("Measurement", &measurement_); }

void Calculator::conversion_apply(int32_t measurement, double ratio) {
  // These ratios change nothing, and the measurement remembered so far is kept as well.
  if (ratio == 0 || ratio == 1) return;
  measurement_ = measurement;
  engine_.ratio_apply(ratio);
  display_refresh();
}

// ---- Running it ----

double calculator_run(WindowBase* window, FlagWord<CalculatorOption> options, double start, bool* stored) {
  Calculator calculator;
  // Cleared before opening, so the caller has a defined answer even when the window cannot be
  // created; the start value is then returned.
  if (stored) *stored = false;
  if (!calculator.open(window, options, start, "Calculator")) return start;
  calculator.run();
  if (stored) *stored = calculator.stored();
  // The value is returned however the window was closed. A caller that must not take over an
  // abandoned calculation has to look at *stored.
  return calculator.value_get();
}

bool calculator_tool_open(WindowBase* owner, int command) {
  // Returns only after the calculator has closed; its value is not used here.
  calculator_run(owner, CalculatorOption::NotOwned, 0);
  return true;
}

CalculatorWindowHook calculator_window_hook_set(CalculatorWindowHook hook) {
  // Handed back so that the caller can put the earlier hook in place again; null means there was
  // none.
  CalculatorWindowHook previous = g_calculator_hook;
  g_calculator_hook = hook;
  return previous;
}
