// Editbox: the picker commands that fill it from the calculator and the
// calendar tool windows (reached through the control services).
#include <cstdio>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_datetime.h"
#include "window/tw_window.h"

namespace {

// A number with at most six decimals, its trailing zeros (and a bare
// point) removed.
std::string pickers_number_text(double value) {
  char buffer[64];
  // Six decimals are printed first and the surplus is cut afterwards: 2.5 gives "2.500000" and
  // ends as "2.5", 3 gives "3.000000" and ends as "3".
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.0000001 prints as "-0.000000", which the trimming leaves as "-0".
  if (text == "-0") text = "0";
  return text;
}

// Says nothing when the editbox has no window or the window no owner; the commands that call it
// still count as handled.
void pickers_not_available(Editbox& editbox, const char* title) {
  if (ControlHost* host = editbox.window()) {
    if (WindowBase* w = host->dialog_owner()) w->error_show(kServiceNotAvailableText, title);
  }
}

}  // namespace

// False means the command was not taken (editbox unusable or calculator switched off). Every later
// exit returns true, even when the user cancels or the service is missing.
bool Editbox::calculator_command() {
  if (!is_usable() || edit_options2.has(EditOption2::NoCalculator)) return false;
  double start = number_at_caret();
  bool editable = !is_read_only() && is_enabled();
  double result = 0;
  bool accepted = false;
  // The editbox can be destroyed while the calculator is open, so self is tested before any member
  // is touched again.
  ControlRef self(this);
  ServiceResult shown = control_services().calculator_open(this, rect_screen_get(), start, editable, result, accepted);
  if (!self.alive()) return true;
  if (shown == ServiceResult::NotAvailable) {
    pickers_not_available(*this, "Calculator");
    return true;
  }
  // The calculator also opens for a text that can't be edited, starting from its number, but the
  // result is then dropped.
  if (shown != ServiceResult::Done || !accepted || !editable) return true;
  String number(pickers_number_text(result).c_str());
  // A multi-line text receives the number as an insertion; a single-line text is replaced whole,
  // then loses its selection and has the caret put at the first place its filter allows.
  if (is_multi_line()) {
    text_insert(std::move(number), InsertFlag::None, InsertSelect::CaretAfter);
  } else {
    text_set_undoable(number.c_str(), true);
    selection_cancel();
    caret_set(filter_first_position(), true);
  }
  focus_request();
  return true;
}

bool Editbox::calendar_command() {
  if (!is_usable()) return false;
  DateTime start;
  String wide;
  // The date parser takes wide text, so the whole text is converted whatever width the editbox
  // keeps.
  units_to_wide(0, text_units(), wide);
  // The date in the text ("/", "." or "-" between its parts); today when
  // there is none.
  if (wide.length_wide() == 0 || !start.parse_date_wide(wide.w_str(), false)) start.set_today();
  String chosen;
  bool accepted = false;
  ControlRef self(this);
  ServiceResult shown = control_services().calendar_open(this, rect_screen_get(), start, is_read_only(), chosen, accepted);
  if (!self.alive()) return true;
  if (shown == ServiceResult::NotAvailable) {
    pickers_not_available(*this, "Calendar");
    return true;
  }
  // Read-only is asked again here, after the calendar has closed, so a change made meanwhile
  // counts.
  if (shown != ServiceResult::Done || !accepted || is_read_only() || chosen.length_wide() == 0) return true;
  text_insert(std::move(chosen), InsertFlag::Wide, InsertSelect::CaretAfter);
  return true;
}

bool Editbox::character_map_command() {
  if (!is_usable() || !edit_rules().writable || edit_options.has(EditOption::NoCharacterMap)) return false;
  CharacterMapRequest request;
  request.unicode = is_wide();
  request.charset = charset_get();
  request.screen_rect = rect_screen_get();
  // At the start of the text there is no previous character, before is not less than caret, and
  // request.start keeps its default.
  const int32_t before = char_previous(caret);
  if (before < caret) {
    int32_t code = unit_at(before);
    // A surrogate pair before the caret is one character.
    if (is_wide() && caret - before == 2 && code >= 0xD800 && code <= 0xDBFF) {
      // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (unit_at(before + 1) - 0xDC00);
    }
    request.start = code;
  }
  String chosen;
  ControlRef self(this);
  ServiceResult shown = control_services().character_map_open(this, request, chosen);
  if (!self.alive()) return true;
  if (shown == ServiceResult::NotAvailable) {
    pickers_not_available(*this, "Character Map");
    return true;
  }
  // An empty choice leaves the text as it is.
  if (shown == ServiceResult::Done && chosen.length_wide() > 0 && !is_read_only()) {
    text_insert(std::move(chosen), InsertFlag::Wide, InsertSelect::CaretAfter);
  }
  return true;
}
