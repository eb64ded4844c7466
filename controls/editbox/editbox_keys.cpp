// The key map of the editbox family: keystroke macros, Alt keys, vertical
// keys of multi-line editboxes, the caret and selection keys, the command
// keys, editing, numeric steps and typing; and the read-only text
// control's keys. Most keys run the control command of the same operation.
// A password field takes no macros and refuses statistics, copying and
// speech from the keyboard as from its menu.
// Tests: controls/tests/editbox_keys_test.cpp
#include "controls/editbox/macros.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tw_keys.h"

namespace {

using EditModifiers = FlagWord<KeyModifier>;

// Most keys in both key maps end here. The key counts as taken whatever the command does, so a
// command with no effect still keeps the key from going further.
bool edit_key_command(Editbox& e, CommandId id) {
  e.command_run(command_value(id), CommandRunFlag::None, 0);
  return true;
}

// A navigation key's move: taken, or refused with a beep, except that a
// table around a cell editor gets the keys its editor does not take.
bool edit_move_answer(Editbox& e, bool took) {
  // Three outcomes: a move that worked takes the key, a table gets a refused key by the false
  // answer, and elsewhere the refusal's own result is returned.
  if (took) return true;
  if (e.in_table()) return false;
  return input_refused();
}

}  // namespace

// Starts a new line: with auto-indent as one insertion of the break and its tabs, otherwise by
// typing a line feed. A single-line editbox answers false silently, so the key can serve someone
// else; a refused insertion beeps first and then answers false.
bool Editbox::enter_key() {
  if (!is_multi_line()) return false;
  if (setting_int_get(kSettingAutoIndent) == 1 && edit_rules().writable) {
    // The new line opens with the tabs that open the caret's line, less
    // those that follow the caret.
    // The caret's line of the text (not a wrapped line of the layout).
    int32_t start = caret;
    while (start > 0 && unit_at(start - 1) != '\n' && unit_at(start - 1) != '\r') --start;
    // Counts from the start of the line without regard to the caret, so tabs to the right of the
    // caret are included.
    int32_t opening = 0;
    while (start + opening < text_units() && unit_at(start + opening) == '\t') ++opening;
    int32_t after = 0;
    while (caret + after < text_units() && unit_at(caret + after) == '\t') ++after;
    // Tabs behind the caret move down with the text and must not be added twice. With two opening
    // tabs and the caret at the line's end, 2 - 0 gives two tabs. With the caret between them, 2 -
    // 1 adds one, which joins the one that moves down. At the line's start 2 - 2 adds none, and
    // the plain break below is typed.
    int32_t remaining = opening - after;
    if (remaining > 0) {
      // This path writes the break itself, so it has to pick the form that the text keeps.
      String insert(crlf_kept() ? "\r\n" : "\n");
      for (int32_t i = 0; i < remaining; ++i) insert.append_char('\t');
      if (text_insert(std::move(insert), InsertFlag::None, InsertSelect::CaretAfter)) return true;
      input_refused();
      return false;
    }
  }
  if (char_type('\n')) return true;
  input_refused();
  return false;
}

void Editbox::tick(uint32_t now) {
  constexpr uint32_t kEditTickDrag = 0x1;
  constexpr uint32_t kEditTickPulse = 0x2;
  // Both reasons can be set in the same tick; the drag step does not replace the pulse step.
  if (tick_reasons_get() & kEditTickDrag) drag_tick();
  if (!(tick_reasons_get() & kEditTickPulse)) return;
  // Once the marked selection is gone, the pulse returns to its resting phase and forgets its last
  // toggle.
  if (!selection_marked()) {
    selection_pulse_toggled = 0;
    selection_pulse_set(false);
    return;
  }
  // A toggle from before this flash began does not count.
  uint32_t start = static_cast<uint32_t>(selection_pulse_start);
  // Zero means no toggle yet. The signed difference keeps the order right when the 32-bit clock
  // wraps: a toggle at 0x10 after a start at 0xFFFFFFF0 gives +32 and counts as later.
  bool toggled = selection_pulse_toggled != 0 && static_cast<int32_t>(selection_pulse_toggled - start) > 0;
  uint32_t since = toggled ? selection_pulse_toggled : start;
  // The first toggle comes 200 after the start, the following ones 400 apart. The unsigned
  // subtraction below also survives a wrap of the clock.
  uint32_t wait = toggled ? 400 : 200;
  if (now - since < wait) return;
  // Zero is reserved for "no toggle yet", so a toggle at time 0 is stored as 1.
  selection_pulse_toggled = now == 0 ? 1 : now;
  selection_pulse_phase_set(!edit_options2.has(EditOption2::SelectionPulsePhase));
  invalidate();
}

void Editbox::focus_changed(bool gained) {
  // Buttons that need the focus follow it.
  ControlRef self(this);
  feature_buttons_enable();
  // Enabling the buttons may end the control, so nothing of it is used before this test.
  if (!self.alive()) return;
  ControlHost* host = window();
  if (!host || !is_displayed()) return;
  if (gained) {
    caret_refresh();
  } else {
    caret_hide();
  }
}

void Editbox::select_on_focus() {
  if (!edit_options.has(EditOption::SelectOnFocus) || edit_options.has(EditOption::SelectionBlocked)) return;
  // A selection that already holds text is kept, and an empty text has nothing to select.
  if (!is_usable() || text_units() == 0 || (selection_exists() && !selection_empty())) return;
  const int32_t first = filter_first_position(), last = filter_last_position();
  // The filter leaves no stretch to select. The caret then moves only if the first position lies
  // at or behind the end of the text.
  if (first >= last) {
    if (first >= text_units()) caret_set(first);
    return;
  }
  select_all(caret == last);
}

// The numbered sections run in order and the first one that handles the key returns. True means
// the key is used up, false leaves it to the caller. The order carries meaning: macros see a key
// before any command does, Enter commands come before a new line, and everything that edits comes
// after the read-only test.
bool Editbox::key_down(const KeyEvent& event) {
  const int32_t key = event.key;
  const EditModifiers modifiers = event.modifiers;
  const bool shift = modifiers.has(KeyModifier::Shift);
  const bool ctrl = modifiers.has(KeyModifier::Ctrl);
  const bool alt = modifiers.has(KeyModifier::Alt);
  const bool password = is_password();

  // 1. Keystroke macros (none in a password field): Ctrl+Shift+R and P
  // the quick macro, Shift+Alt+digit and Alt+digit macros 1 to 10 (0 for
  // 10); any other key is recorded while a recording runs.
  if (!password) {
    // Returns before the recording step below, so the keys that start and play the quick macro do
    // not end up in the macro. The same goes for the digit keys.
    if (modifiers == (KeyModifier::Ctrl | KeyModifier::Shift) && (key == 'R' || key == 'P')) {
      return edit_key_command(*this, key == 'R' ? CommandId::MacroRecord : CommandId::MacroPlay);
    }
    if (alt && !ctrl && key >= '0' && key <= '9') {
      const int n = key == '0' ? 10 : key - '0';
      if (shift) {
        macro_record(n);
      } else {
        macro_play(n);
      }
      return true;
    }
    // The manager's key ends a recording (the manager saves it first)
    // instead of becoming part of it.
    const bool manager_key =
        modifiers == (KeyModifier::Ctrl | KeyModifier::Shift) && key == 'M' && !macro_manager_disabled();
    // No return here: the key is recorded and then goes on to do its work. It is recorded before
    // its effect is known, so a key that is refused later is in the macro as well.
    if (macro_recording() && !manager_key) macro_keystroke_add(key, static_cast<int>(modifiers.word()));
  }

  // 2. Alt combinations.
  if (alt) {
    if (modifiers == (KeyModifier::Alt | KeyModifier::Shift) && key == 'S') {
      // Refused with a beep, since speaking would reveal the password; an editbox that merely has
      // speech switched off leaves the key to the caller.
      if (password) return input_refused();
      if (edit_options2.has(EditOption2::NoSpeech)) return false;
      return edit_key_command(*this, CommandId::Speak);
    }
    if (modifiers == (KeyModifier::Ctrl | KeyModifier::Alt) && (key == kKeyPadPlus || key == kKeyPadMinus)) {
      if (integer_step_disabled()) return false;
      return edit_key_command(*this, key == kKeyPadPlus ? CommandId::IntegerIncrement : CommandId::IntegerDecrement);
    }
    if (modifiers == KeyModifier::Alt && key == kKeyBackspace) return edit_key_command(*this, CommandId::Undo);
    if (modifiers == KeyModifier::Alt && key == kKeyEnter) {
      if (is_read_only()) return false;
      dictation_run();
      return true;
    }
    // kKeyF1 + 2 is F3, here and below.
    if (modifiers == KeyModifier::Alt && key == kKeyF1 + 2) {
      if (edit_options2.has(EditOption2::NoSearch)) return false;
      return edit_key_command(*this, CommandId::SearchReplace);
    }
    // Ends every remaining Alt combination, so none of them can reach the caret, editing or typing
    // sections.
    return false;
  }

  // 3. Enter with an Enter command.
  if (key == kKeyEnter && !ctrl) {
    // Shift+Enter without a command of its own falls through to the plain Enter command. As this
    // stands above the read-only test, both commands also work in a read-only editbox, and in a
    // multi-line one they take the place of the new line.
    if (shift && shift_enter_command > 0) {
      command_run_second();
      return true;
    }
    if (enter_command > 0) {
      command_run_first();
      return true;
    }
  }

  // 4. Vertical keys of a multi-line editbox with a caret.
  if (is_multi_line() && !edit_options.has(EditOption::NoCaret) &&
      (key == kKeyUp || key == kKeyDown || key == kKeyPageUp || key == kKeyPageDown)) {
    if (alt) return false;
    bool took = key == kKeyUp     ? caret_line_up(modifiers)
                : key == kKeyDown ? caret_line_down(modifiers)
                : key == kKeyPageUp ? caret_page_up(modifiers)
                                    : caret_page_down(modifiers);
    // Returns for a refused move as well, so a vertical key goes no further than this section.
    return edit_move_answer(*this, took);
  }

  // 5. Letter and other keys.
  if (ctrl) {
    // Both tests compare the modifiers exactly. A case whose test fails breaks out and goes on to
    // the sections below: Ctrl+Shift+A matches nothing there either and ends as false.
    bool none_else = modifiers == KeyModifier::Ctrl;
    bool with_shift = modifiers == (KeyModifier::Ctrl | KeyModifier::Shift);
    switch (key) {
      case 'A':
        if (none_else) return edit_key_command(*this, CommandId::SelectAll);
        break;
      case 'B':
        if (none_else) return edit_key_command(*this, CommandId::BookmarkReturn);
        if (with_shift) return edit_key_command(*this, CommandId::BookmarkSet);
        break;
      case 'C':
        if (none_else) {
          if (password) return input_refused();
          return edit_key_command(*this, CommandId::CopyText);
        }
        break;
      case 'D':
        if (none_else) return edit_key_command(*this, CommandId::Calendar);
        if (with_shift) return edit_key_command(*this, CommandId::InsertDateTime);
        break;
      case 'E':
        if (none_else && !edit_options2.has(EditOption2::NoSpellCheck)) return edit_key_command(*this, CommandId::SpellCheck);
        break;
      case 'F':
      case 'R':
        if (none_else && !edit_options2.has(EditOption2::NoSearch)) {
          return edit_key_command(*this, key == 'F' ? CommandId::Search : CommandId::SearchReplace);
        }
        break;
      case 'H':
        if (none_else) return edit_key_command(*this, CommandId::VisitHyperlink);
        break;
      case 'I':
        if (none_else && !edit_options3.has(EditOption3::NoLineDuplicate) &&
            !edit_options3.has(EditOption3::NoLineDuplicateKey)) {
          // The line is duplicated by a direct call, not through a command, so the permission to
          // write is tested here.
          if (!edit_rules().writable) return input_refused();
          line_duplicate();
          return true;
        }
        break;
      case 'J':
        if (none_else) return edit_key_command(*this, CommandId::JumpToLine);
        if (with_shift) return edit_key_command(*this, CommandId::JumpToOffset);
        break;
      case 'L':
        if (none_else && !edit_options2.has(EditOption2::NoCalculator)) return edit_key_command(*this, CommandId::Calculator);
        if (with_shift && !edit_options.has(EditOption::NoCaseConversion)) return edit_key_command(*this, CommandId::LowerCase);
        break;
      case 'M':
        if (none_else && !edit_options.has(EditOption::NoCharacterMap)) return edit_key_command(*this, CommandId::CharacterMap);
        if (with_shift && !macro_manager_disabled()) return edit_key_command(*this, CommandId::MacroManager);
        break;
      case 'Q':
        if (none_else && is_multi_line()) return edit_key_command(*this, CommandId::DeleteLine);
        break;
      case 'P':
        // A multi-line editbox prints (a password field its mask).
        if (none_else && is_multi_line()) return edit_key_command(*this, CommandId::Print);
        break;
      case 'S':
        // The report lists the text's characters: never for a password.
        if (none_else) {
          if (password) return input_refused();
          if (!edit_options2.has(EditOption2::NoStatistics)) return edit_key_command(*this, CommandId::Statistics);
        }
        break;
      case 'U':
        if (with_shift && !edit_options.has(EditOption::NoCaseConversion)) return edit_key_command(*this, CommandId::UpperCase);
        break;
      case 'Y':
      case 'Z':
        if (none_else) return edit_key_command(*this, key == 'Y' ? CommandId::Redo : CommandId::Undo);
        break;
      default:
        break;
    }
    if (key == kKeyInsert && none_else) {
      // In a password field the key is taken without copying anything and, unlike Ctrl+C, without
      // a beep.
      if (!password) copy_to_clipboard();
      return true;
    }
  }
  if (key == kKeyF1 + 2 && !edit_options2.has(EditOption2::NoSearch)) {
    if (modifiers == KeyModifier::None) return edit_key_command(*this, CommandId::SearchContinue);
    // Shift+F3 continues backwards: the command has no direction.
    if (modifiers == KeyModifier::Shift) {
      search_again(true);
      return true;
    }
    if (modifiers == KeyModifier::Ctrl) return edit_key_command(*this, CommandId::Search);
  }
  if (key == kKeyInsert && modifiers == KeyModifier::None) {
    // An editbox that never overwrites refuses the key, so its mode cannot be flipped from the
    // keyboard.
    if (overwrite_never()) return input_refused();
    insert_mode_flip();
    caret_refresh();
    return true;
  }
  if (key == kKeyInsert && modifiers == KeyModifier::Shift) {
    // Shift+Insert stands above the general read-only test and therefore makes its own.
    if (is_read_only()) return false;
    return edit_key_command(*this, CommandId::Paste);
  }
  if (key == kKeyHome || key == kKeyEnd || key == kKeyLeft || key == kKeyRight) {
    // Without a caret these keys are handed back, not refused with a beep.
    if (edit_options.has(EditOption::NoCaret) || alt) return false;
    bool took = false;
    switch (key) {
      case kKeyHome: took = caret_line_home(modifiers); break;
      case kKeyEnd: took = caret_line_end(modifiers); break;
      // Ctrl turns Left and Right into word moves here; Home and End get it through the modifiers
      // they are given.
      case kKeyLeft: took = ctrl ? caret_word_left(modifiers) : caret_left(modifiers); break;
      default: took = ctrl ? caret_word_right(modifiers) : caret_right(modifiers); break;
    }
    return edit_move_answer(*this, took);
  }

  // 6. Editing keys (not in a read-only editbox).
  if (is_read_only()) return false;
  if (key == kKeyBackspace) {
    if (shift) return false;
    // With a selection, Ctrl+Backspace acts like plain Backspace and goes to char_delete.
    if (ctrl && !selection_exists()) {
      int32_t start = word_start_previous(caret);
      // range_delete includes its last unit, hence caret - 1: from caret 6 with a word start at 4,
      // units 4 and 5 go. When nothing stands before the caret, the first test stops the call,
      // which would otherwise get a range that ends before it starts.
      if (start == caret || !range_delete(start, caret - 1, true)) input_refused();
      return true;
    }
    if (!char_delete(true)) input_refused();
    return true;
  }
  if (key == kKeyDelete) {
    if (modifiers == KeyModifier::Shift) {
      if (password) return input_refused();
      return edit_key_command(*this, CommandId::Cut);
    }
    if (ctrl && !selection_exists()) {
      int32_t end = word_start_next(caret);
      // The mirror of Ctrl+Backspace: from caret 4 with the next word at 9, units 4 to 8 go and
      // the caret's own unit is included.
      if (end == caret || !range_delete(caret, end - 1, true)) input_refused();
      return true;
    }
    if (!char_delete(false)) input_refused();
    return true;
  }
  if (key == kKeyTab && edit_options.has(EditOption::Tabs)) {
    // Where Tab types a tab character, Ctrl+Tab takes over the step to the next control.
    if (modifiers == KeyModifier::Ctrl) {
      if (ControlHost* host = window()) host->focus_step(!shift);
      return true;
    }
    if (modifiers == KeyModifier::None) {
      if (!char_type('\t')) input_refused();
      return true;
    }
  }
  // The Enter commands have had their turn above, so this is a new line or, in a single-line
  // editbox, a key for the caller.
  if (key == kKeyEnter && !ctrl) return enter_key();
  if (ctrl && key == ' ' && modifiers == KeyModifier::Ctrl) {
    quick_text_insert();
    return true;
  }
  if (ctrl && modifiers == KeyModifier::Ctrl && (key == 'V' || key == 'X')) {
    // A password field accepts a paste but refuses the cut, which would put its text on the
    // clipboard.
    if (key == 'X' && password) return input_refused();
    return edit_key_command(*this, key == 'V' ? CommandId::Paste : CommandId::Cut);
  }

  // 7. Numeric editboxes: '+' and '-' step the value.
  if (edit_options2.has(EditOption2::NumericStep) && modifiers == KeyModifier::None && (key == '+' || key == '-')) {
    if (key == '+') return edit_key_command(*this, CommandId::StepUp);
    // A minus at the very start may open a negative number: with a minimum of -10 and the caret at
    // 0 it falls through and is typed. With a minimum of 0, or with the caret further on, it steps
    // the value down.
    if (caret != 0 || value_minimum >= 0) return edit_key_command(*this, CommandId::StepDown);
  }

  // 8. Nothing else with Ctrl; Escape stops dictation into this editbox.
  if (ctrl) return false;
  if (key == kKeyEsc) {
    // Escape is used only while dictation goes into this editbox; otherwise the caller gets it.
    if (!dictation_target_is()) return false;
    dictation_run();
    return true;
  }

  // 9. Typing; a filter's sign key switches the sign.
  if (filter_active() && (modifiers == KeyModifier::None || modifiers == KeyModifier::Shift) && filter_sign_key(key)) {
    return true;
  }
  // Values below 32 are control characters, and from kKeySpecial up they are not characters to
  // type.
  if (key < 32 || key >= kKeySpecial) return false;
  int32_t character = key;
  if (!is_wide() && character > 127) {
    // An 8-bit editbox takes the character only as one byte of its code
    // page.
    char16_t unit = static_cast<char16_t>(character);
    String narrow;
    // The size test comes first because a character of 65536 or more does not fit the single unit
    // made above. The length test turns away characters that need two bytes in a double-byte code
    // page.
    if (character >= 65536 || !wide_to_multibyte(&unit, 1, &narrow, code_page_get(), nullptr, 0) ||
        narrow.length != 1) {
      return false;
    }
    // The unsigned cast keeps the value positive: in code page 1252 the euro sign U+20AC is byte
    // 0x80 and must become 128, not -128.
    character = static_cast<uint8_t>(narrow.c_str()[0]);
  }
  // In a wide editbox a character of 65536 or more would need two units, and typing handles one.
  if (character >= (is_wide() ? 65536 : 256)) return false;
  // A refused character still counts as a used key. after_typing runs only when the character has
  // really gone in, and gets the converted value.
  if (!char_type(character)) {
    input_refused();
    return true;
  }
  after_typing(character);
  return true;
}

bool TextControl::key_down(const KeyEvent& event) {
  // A writable text control uses the full key map; the shorter one below serves the read-only
  // state.
  if (!is_read_only()) return Editbox::key_down(event);
  const int32_t key = event.key;
  const EditModifiers modifiers = event.modifiers;
  bool navigation = key == kKeyHome || key == kKeyEnd || key == kKeyLeft || key == kKeyRight;
  // With a caret, the horizontal keys and Ctrl+H behave as in any editbox. Without one they match
  // nothing below and end as false.
  if (!edit_options.has(EditOption::NoCaret) && (navigation || (key == 'H' && modifiers == KeyModifier::Ctrl))) {
    return Editbox::key_down(event);
  }
  if (modifiers.has(KeyModifier::Alt)) return false;
  if (modifiers == KeyModifier::None && key == ' ') {
    // Space acts as a click on the control. The point (-1, -1) lies outside it, as no mouse
    // position belongs to a key.
    if (ControlHost* host = window()) host->host_notices().control_clicked(this, Point(-1, -1));
    return true;
  }
  // Needs both a command and the 0x4 bit; if either is absent, Enter is left to the caller.
  if (modifiers == KeyModifier::None && key == kKeyEnter && enter_command > 0 && (text_options & 0x4)) {
    command_run_first();
    return true;
  }
  if (modifiers == KeyModifier::Ctrl) {
    switch (key) {
      case 'C': return edit_key_command(*this, CommandId::CopyText);
      case 'F': return edit_key_command(*this, CommandId::Search);
      case 'J': return edit_key_command(*this, CommandId::JumpToLine);
      case 'M': return edit_key_command(*this, CommandId::CharacterMap);
      case 'P':
        if (!is_multi_line()) break;
        return edit_key_command(*this, CommandId::Print);
      case 'S': return edit_key_command(*this, CommandId::Statistics);
      default: break;
    }
    if (key == kKeyInsert) return edit_key_command(*this, CommandId::CopyText);
    if (key == kKeyF1 + 2) return edit_key_command(*this, CommandId::Search);
  }
  if (modifiers == (KeyModifier::Ctrl | KeyModifier::Shift) && key == 'J') return edit_key_command(*this, CommandId::JumpToOffset);
  // These keys scroll the view through the scroll bar and leave the caret alone. A bar that cannot
  // move further beeps, yet the key stays taken.
  if (key == kKeyUp || key == kKeyDown || key == kKeyPageUp || key == kKeyPageDown) {
    bool up = key == kKeyUp || key == kKeyPageUp;
    bool moved = key == kKeyUp ? vertical_bar.line_up()
                 : key == kKeyDown ? vertical_bar.line_down()
                 : up ? vertical_bar.page_up()
                      : vertical_bar.page_down();
    if (!moved) input_refused();
    return true;
  }
  if (key == kKeyF1 + 2 && modifiers == KeyModifier::None) return edit_key_command(*this, CommandId::SearchContinue);
  if (key == kKeyF1 + 2 && modifiers == KeyModifier::Shift) {
    search_again(true);
    return true;
  }
  return false;
}
