// The number tools of the editbox text, free of any control: reading the
// number at a position, stepping the value a text shows (a number, a text
// that ends in a number, a date), stepping the integer at a position, and
// normalising spaces. Each works on units of either width (8-bit or
// UTF-16) and answers the new text; the editbox puts it in as one undoable
// change.
#pragma once

#include <cstdint>

#include "controls/editbox/tw_edit_text.h"
#include "core/tw_string.h"

// What stepping the value of an editbox changes.
enum class ValueStepKind : int32_t {
  None = 0,
  Number = 1,          // the number the text starts with
  TrailingNumber = 2,  // the number the text ends with ("img009")
  Date = 3,            // the date (and time) the text holds, by days
};

// The number at a position: from the start of a run of digits, points and
// commas that holds the position (unless a sign stands there), else from
// the position itself. 0 for an empty text.
double edit_number_at(const String& units, TextWidth width, int32_t position);
// The first integer at or after a position; 0 for an empty text.
int32_t edit_integer_get(const String& units, TextWidth width, int32_t start);

struct ValueStep {
  ValueStepKind kind = ValueStepKind::None;
  double step = 1.0;
  double minimum = -1.7e308;
  double maximum = 1.7e308;
  bool keep_suffix = false;  // a number keeps the text after its last digit
};
// The text stepped; false (text unchanged) for kind None and for a date
// that cannot be read.
bool edit_value_step_text(String& units, TextWidth width, const ValueStep& how);

// Adds delta to the integer at (or just before) the search position: a run
// of digits with a "-" directly before it. False when no digit is there.
// number_start receives where the number begins.
bool edit_integer_step_text(String& units, TextWidth width, int32_t search, int32_t delta, int32_t* number_start);

// "Normalize Spaces": two spaces after a full stop, one space for every
// other run of spaces; the number of spaces inserted plus removed.
int edit_normalize_spaces(String& units, TextWidth width);
// The report of Normalize Spaces for a count of changes.
String normalize_spaces_report(int changes);
constexpr char kNormalizeSpacesTitle[] = "Normalize Spaces";
