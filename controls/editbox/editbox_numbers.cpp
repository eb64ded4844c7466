// Editbox: numeric editboxes, stepping the value shown and the integer at
// the caret, "Normalize Spaces", inserting the date and time, and the
// input kinds.
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_datetime.h"
#include "window/tw_window.h"

namespace {

// The text a tool works on: the selection, or the whole text without one;
// false for a block selection.
bool numbers_tool_text_get(Editbox& box, String& units, bool& selected) {
  // A block takes a piece out of each of several lines, which the single start and count used to
  // store a result cannot describe.
  if (box.selection_mode == SelectionMode::Block) return false;
  selected = box.selection_marked();
  if (selected) {
    box.selected_text_get(units);
  } else {
    units = box.text;
  }
  return true;
}

// The tool's result put back as one undoable change: over the selection
// (which then holds the result), or as the whole text.
void numbers_tool_text_store(Editbox& box, String&& units, bool selected) {
  box.change_begin(true);
  if (selected) {
    int32_t start = box.selection_start();
    int32_t count = box.selection_end() - start;
    int32_t before = box.text_units();
    if (box.is_wide()) {
      box.range_replace_wide(units, start, count, false);
    } else {
      box.range_replace(units, start, count, false);
    }
    // The new end comes from how much the text grew or shrank, not from the result's length. With
    // 4 to 10 selected in 50 units and 48 units afterwards, the selection becomes 4 to 8.
    box.selection_set(start, start + count + (box.text_units() - before));
  } else {
    box.text_replace_whole(std::move(units), box.text_width);
    // The new text may be shorter than the old one and leave the caret past its end.
    box.caret_clamp();
  }
  box.change_end();
}

}  // namespace

// The limits are used at the next step; the value already shown is not checked against them here.
void Editbox::value_range_set(double minimum, double maximum) {
  value_minimum = minimum;
  value_maximum = maximum;
}

void Editbox::numeric_set(double minimum, double maximum) {
  value_range_set(minimum, maximum);
  edit_options.add(EditOption::NoEncodingConversion | EditOption::NoCharacterMap | EditOption::NoCaseConversion);
  edit_options2.add(EditOption2::Standard | EditOption2::PasteTrimmed | EditOption2::NoSpellCheck |
                    EditOption2::NumericStep | EditOption2::NumericField);
  value_step_kind = ValueStepKind::Number;
}

void Editbox::numeric_with_buttons_set(double minimum, double maximum) {
  numeric_set(minimum, maximum);
  step_buttons_add(1);
}

bool Editbox::value_step_apply(double step) {
  ValueStep how;
  how.kind = value_step_kind;
  how.step = step;
  how.minimum = value_minimum;
  how.maximum = value_maximum;
  how.keep_suffix = edit_options2.has(EditOption2::KeepUnitSuffix);
  String units = text;
  // Works on a copy, so when there is nothing to step the text stays as it is and no undoable
  // change is opened.
  if (!edit_value_step_text(units, text_width, how)) return false;
  change_begin(true);
  // Cancelled before the text goes, as its ends are positions in the old text.
  selection_cancel();
  text_replace_whole(std::move(units), text_width);
  caret_set(text_units(), true);
  change_end();
  return true;
}

void Editbox::integer_step(int32_t delta) {
  if (is_read_only()) return;
  String units;
  bool selected = false;
  if (!numbers_tool_text_get(*this, units, selected)) return;
  // The units hold only the selection when there is one, so the search starts at their beginning;
  // otherwise they are the whole text and the caret's position fits.
  int32_t search = selected ? 0 : caret;
  int32_t start = 0;
  if (!edit_integer_step_text(units, text_width, search, delta, &start)) return;
  numbers_tool_text_store(*this, std::move(units), selected);
  // The start counts from the beginning of the units, so it is a caret position only when they are
  // the whole text. With a selection, the store has already selected the result.
  if (!selected) caret_set(start, true);
}

// Returns -1 when it refuses (not writable, or a block selection), otherwise the number of
// changes, which may be 0.
int Editbox::normalize_spaces() {
  if (!edit_rules().writable) return -1;
  String units;
  bool selected = false;
  if (!numbers_tool_text_get(*this, units, selected)) return -1;
  int changes = edit_normalize_spaces(units, text_width);
  ControlRef self(this);
  // With no changes nothing is stored, so no empty undo step appears; the report is shown all the
  // same.
  if (changes > 0) numbers_tool_text_store(*this, std::move(units), selected);
  if (!self.alive()) return changes;
  if (WindowBase* owner = window() ? window()->dialog_owner() : nullptr) {
    owner->message_box(normalize_spaces_report(changes).c_str(), kNormalizeSpacesTitle, MessageFlag::None);
  }
  return changes;
}

void Editbox::date_time_insert() {
  if (is_read_only()) return;
  DateTime now;
  String format;
  // An unavailable service, a cancelled choice and an empty format all end here with the text
  // untouched.
  if (control_services().date_time_format_choose(this, format) != ServiceResult::Done || format.is_empty()) return;
  String out;
  now.format(out, format.c_str());
  text_insert(std::move(out), InsertFlag::None, InsertSelect::CaretAfter);
}

void Editbox::input_kind_set(InputKind kind) {
  input_kind = kind;
  // Free adds no options of its own; those already set stay.
  if (kind == InputKind::Free) return;
  edit_options2.remove(EditOption2::Calendar);
  edit_options.add(EditOption::NoEncodingConversion | EditOption::NoCharacterMap);
  if (kind == InputKind::Digits || kind == InputKind::DigitsPoint) edit_options.add(EditOption::NoCaseConversion);
  // Letters and hexadecimal text are not decimal numbers, so the calculator and the integer steps
  // are turned off for them.
  if (kind == InputKind::Letters || kind == InputKind::Hex) {
    edit_options2.add(EditOption2::NoCalculator | EditOption2::NoIntegerSteps);
  }
  if (kind == InputKind::Digits || kind == InputKind::Hex || kind == InputKind::DigitsPoint) {
    edit_options2.add(EditOption2::NoSpellCheck);
  }
}
