// Editbox: the spell check. It walks the text from the caret (from the
// start of the word it stands in), wraps round to where it began, stops at
// each unknown word, selects it and asks in the spell-check window what to
// do, and reports the counts at the end. A password field or a read-only
// text is never checked.
#include <algorithm>

#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_speller.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_format.h"
#include "window/tw_error_box.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

// The run flags of the spell check.
constexpr int32_t kSpellNoReport = 0x2;
constexpr int32_t kSpellNoWrap = 0x4;
constexpr int32_t kSpellKeepCounts = 0x8;

int32_t spell_code(SpellAnswer answer) { return static_cast<int32_t>(answer); }

WindowBase* spell_owner(Control* control) { return control->window() ? control->window()->dialog_owner() : nullptr; }

// "%d misspelled word%s fixed." and the like: " was" for one, "s were" else.
void spell_line(String& report, int count, const char* what, const char* after) {
  if (count <= 0) return;
  report.append("\r\n", 2);
  report.append(std::to_string(count).c_str());
  report.append(what);
  report.append(count == 1 ? " was" : "s were");
  report.append(after);
}

// The words checked, with thousands separators from five digits on.
String spell_words_count(int32_t count) {
  String narrow;
  if (count < 10000) {
    narrow.assign_cstr(std::to_string(count).c_str());
    return narrow;
  }
  String wide = int_to_string_grouped_wide(count);
  wide_string_to_multibyte(wide, &narrow, kCodePageAnsi, "?", 0);
  return narrow;
}

}  // namespace

bool Editbox::spell_check_disabled() const { return edit_options2.has(EditOption2::NoSpellCheck); }

int32_t Editbox::spell_check(int32_t run_flags) {
  if (is_password() || is_read_only()) return spell_code(SpellAnswer::NotRun);
  bool shown = edit_options.has(EditOption::SelectionAlwaysShown);
  selection_always_show_set(true);
  ControlRef self(this);
  int32_t result = spell_check_run(run_flags);
  if (self.alive()) selection_always_show_set(shown);
  return result;
}

int32_t Editbox::spell_check_run(int32_t run_flags) {
  ControlRef self(this);
  if (!speller_open(spell_owner(this), -1) || !self.alive()) return spell_code(SpellAnswer::NotRun);
  SpellerLibrary& library = speller_library();

  // Where the check starts: the caret, or the start of the word it is in.
  int32_t begin = std::clamp(caret, 0, text_units());
  if (begin > 0 && begin < text_units() && speller_word_char(unit_at(begin)) && speller_word_char(unit_at(begin - 1))) {
    while (begin > 0 && speller_word_char(unit_at(begin - 1))) --begin;
  }
  // From the start there is nothing to come back to; otherwise a second
  // pass runs from the start up to where the check began.
  bool wrapped = begin == 0;
  bool second_pass = false;
  const bool library_wide = library.takes_wide();
  if (!(run_flags & kSpellKeepCounts)) speller_counters_reset();

  int32_t ignored = 0, added = 0;
  bool any_found = false;
  int32_t result = spell_code(SpellAnswer::Completed);
  int32_t position = begin;
  bool changed = true;
  String search;  // the text the library searches: this text, or it in the code page
  bool search_wide = false;
  for (;;) {
    if (changed) {
      search_wide = is_wide() && library_wide;
      if (is_wide() && !library_wide) {
        wide_string_to_multibyte(text, &search, code_page_get(), "?", 0);
      } else {
        search = text;
      }
      changed = false;
    }
    int32_t length = search_wide ? search.length_wide() : search.length;
    int32_t end = second_pass ? begin : length;
    int32_t from = position;
    int found = search_wide ? speller_find_wide(search, end, &position) : speller_find(search, end, &position);
    if (found <= 0) {
      if (position < end) {
        if (position <= from) position = from + 1;
        continue;
      }
      if (!wrapped && !(run_flags & kSpellNoWrap)) {
        position = 0;
        wrapped = second_pass = true;
        continue;
      }
      break;
    }

    // An unknown word: shown selected and flashing beside the window.
    any_found = true;
    selection_set(position, position + found);
    caret_reveal();
    selection_pulse_set(true);
    String word;
    if (search_wide) {
      word.assign(search.data + position * 2, found * 2);
    } else {
      String piece(search.data + position, found);
      string_to_wide(piece, &word, code_page_get());
    }
    std::vector<String> suggestions;
    speller_suggestions_get(word, suggestions);
    SpellAnswer answer;
    String edited;
    {
      SpellCheckWindow window;
      window.word_set(word, suggestions);
      Rect shown;
      if (selection_rect_screen_get(shown)) {
        int grow = Control::window() ? Control::window()->host_border_thickness() : 1;
        window.placement = Rect(shown.left - grow, shown.top - grow, shown.right + grow, shown.bottom + grow);
      }
      answer = window.ask(spell_owner(this));
      edited = window.word_get();
    }
    if (!self.alive()) return spell_code(SpellAnswer::Stop);
    selection_pulse_set(false);

    switch (answer) {
      case SpellAnswer::Add:
        if (!speller_word_is_misspelled(edited)) {
          String message;
          message.assign_wide(u"The word \"");
          message.append_string(edited);
          message.append_wide(u"\" is already in the dictionary.");
          error_box_show_wide(spell_owner(this), nullptr, message.w_str(), u"Error");
          if (!self.alive()) return spell_code(SpellAnswer::Stop);
          break;  // the same word is found again
        }
        if (speller_word_add(edited)) ++added;
        position += found;
        break;
      case SpellAnswer::IgnoreAll: speller_word_ignore(word); [[fallthrough]];
      case SpellAnswer::Ignore:
        position += found;
        ++ignored;
        ++speller_counters().ignored;
        break;
      case SpellAnswer::Change: {
        // The edited word in the editbox's width replaces the found one.
        String units;
        if (is_wide()) {
          units = edited;
        } else {
          wide_string_to_multibyte(edited, &units, code_page_get(), "?", 0);
        }
        change_begin(true);
        if (!self.alive()) return spell_code(SpellAnswer::Stop);
        is_wide() ? range_replace_wide(units, position, found, false) : range_replace(units, position, found, false);
        int32_t after = std::min(position + (is_wide() ? units.length_wide() : units.length), text_units());
        selection_set(position, after);
        change_end();
        if (!self.alive()) return spell_code(SpellAnswer::Stop);
        if (second_pass) begin += after - position - found;
        position = after;
        changed = true;
        ++speller_counters().fixed;
        break;
      }
      case SpellAnswer::Stop:
        ++ignored;
        result = spell_code(SpellAnswer::Stop);
        break;
      default: break;
    }
    if (result == spell_code(SpellAnswer::Stop)) break;
  }

  if (!(run_flags & kSpellNoReport)) {
    String report("Spell check completed on ");
    report.append_string(spell_words_count(speller_counters().checked));
    report.append(" words.");
    if (any_found) {
      spell_line(report, speller_counters().fixed, " misspelled word", " fixed.");
      spell_line(report, ignored, " misspelled word", " ignored.");
      spell_line(report, added, " word", " added to the word list.");
    } else {
      report.append("\r\nNo misspelled words found.");
    }
    if (WindowBase* owner = spell_owner(this)) {
      owner->message_box(report.c_str(), "Spell Check", MessageFlag::IconInformation);
    }
  }
  return result;
}

bool Editbox::command_speller(int32_t id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::SpellCheck:
      if (!spell_check_disabled()) spell_check(0);
      return true;
    case CommandId::Speak: speak(); return true;
    default: return false;
  }
}
