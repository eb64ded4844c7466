// The editbox text model: the whole-text filter, the input kinds and the
// number tools.
#include <algorithm>
#include <cmath>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_edit_numbers.h"
#include "controls/editbox/tw_edit_text.h"
#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_datetime.h"

namespace {

// ASCII digits only: the number tools below rely on this, so digits of other scripts never start
// or extend a number.
bool filters_is_digit(int32_t c) { return c >= '0' && c <= '9'; }

// The character classes of the input kinds. 8-bit units are code page
// 1252 bytes; typed characters and UTF-16 units are Unicode.
bool filters_is_letter(int32_t c, bool latin_byte) {
  if (latin_byte) return char_is_alpha_latin(c);
  // Characters beyond 16 bits are turned away before the lookup, so they never count as letters.
  return c < 0x10000 && wchar_is_alpha(c);
}

bool filters_accepts(InputKind kind, int32_t c, bool latin_byte) {
  switch (kind) {
    case InputKind::Free: return true;
    case InputKind::Digits: return filters_is_digit(c);
    case InputKind::Letters: return filters_is_letter(c, latin_byte);
    case InputKind::LettersDigits: return filters_is_digit(c) || filters_is_letter(c, latin_byte);
    // The letter o passes as hex because filters_keep_kind turns it into a zero. A caller that
    // only asks through input_kind_accepts gets true for it and no replacement.
    case InputKind::Hex: return char_is_hex_digit(c) || c == 'o' || c == 'O';
    case InputKind::DigitsPoint: return filters_is_digit(c) || c == '.';
    case InputKind::DigitsMinus: return filters_is_digit(c) || c == '-';
    case InputKind::DigitsMinusPoint: return filters_is_digit(c) || c == '-' || c == '.';
    case InputKind::Nothing: return false;
  }
  return true;
}

// Rebuilds the text from the units its kind accepts and swaps the result in; refused units are
// dropped, the rest keep their order.
template <class U>
void filters_keep_kind(String& units, InputKind kind) {
  String out;
  out.reserve(units.length);
  UnitView<U> v = unit_view<U>(units);
  for (int32_t i = 0; i < v.n; ++i) {
    int32_t c = edit_units::value(v[i]);
    // The replacement comes before the test, so "1O" becomes "10" under Hex.
    if (kind == InputKind::Hex && (c == 'o' || c == 'O')) c = '0';
    if (!filters_accepts(kind, c, sizeof(U) == 1)) continue;
    U unit = static_cast<U>(c);
    units_append(out, &unit, 1);
  }
  String::swap(units, out);
}

}  // namespace

// Judges one typed character as Unicode even when the text is 8-bit, hence the fixed false.
bool EditText::input_kind_accepts(InputKind kind, int32_t character) {
  return filters_accepts(kind, character, false);
}

// The steps run in a fixed order: line breaks, then case, then the input kind, so the kind is
// tested on units already joined and case-changed. Upper case wins when both case rules are set.
void EditText::text_filter_units(String& units, TextWidth width) {
  EditRules r = edit_rules();
  bool wide = width == TextWidth::Wide;
  if (!r.multi_line) {
    wide ? units.join_lines_wide() : units.join_lines();
  } else if (!r.crlf_kept) {
    wide ? units.normalize_lf_wide() : units.normalize_lf();
  }
  if (r.force_upper) {
    wide ? units.to_upper_wide() : units.to_upper_latin();
  } else if (r.force_lower) {
    wide ? units.to_lower_wide() : units.to_lower_latin();
  }
  int kind = static_cast<int>(r.input_kind);
  // The kind is picked by its enum number: values outside 1 to 6 leave the units as they are, so
  // renumbering InputKind changes which kinds are filtered here.
  if (kind >= 1 && kind <= 6) {
    wide ? filters_keep_kind<char16_t>(units, r.input_kind) : filters_keep_kind<char>(units, r.input_kind);
  }
}

// ---- Numbers ----

double edit_number_at(const String& units, TextWidth width, int32_t position) {
  return edit_units_apply_to(units, width, [&](auto p, int32_t n) -> double {
    if (n == 0) return 0;
    int32_t at = std::clamp(position, 0, n - 1);
    int32_t c = edit_units::value(p[at]);
    // A position just behind a number still finds it: in "12 kg" position 2 holds a blank, but the
    // digit before it leads back to 0. A sign at the position is not taken as the end of the
    // number before it, so reading starts at the sign.
    bool digit_around = filters_is_digit(c) || (c != '+' && c != '-' && at > 0 && filters_is_digit(edit_units::value(p[at - 1])));
    if (digit_around) {
      auto in_run = [](int32_t u) { return filters_is_digit(u) || u == '.' || u == ','; };
      while (at > 0 && in_run(edit_units::value(p[at - 1]))) --at;
    }
    return width == TextWidth::Wide ? units.double_at_wide(at) : units.double_at(at);
  });
}

int32_t edit_integer_get(const String& units, TextWidth width, int32_t start) {
  if (units.length == 0) return 0;
  return width == TextWidth::Wide ? units.int_at_wide(start) : units.int_at(start);
}

namespace {

// The digits after the first "." of a text.
template <class U>
int32_t filters_decimals(const U* p, int32_t n) {
  // Counts digits up to the first non-digit: "3.50 kg" gives 2, a text without a point gives 0.
  int32_t i = 0;
  while (i < n && edit_units::value(p[i]) != '.') ++i;
  if (i >= n) return 0;
  int32_t count = 0;
  for (++i; i < n && filters_is_digit(edit_units::value(p[i])); ++i) ++count;
  return count;
}

// The run of non-digit characters at the end of a text.
template <class U>
int32_t filters_suffix_start(const U* p, int32_t n) {
  // Walks back from the end to the last digit: "12 pt" gives 2. A text without digits gives 0,
  // which filters_step_number takes as no suffix.
  int32_t i = n;
  while (i > 0 && !filters_is_digit(edit_units::value(p[i - 1]))) --i;
  return i;
}

// Brings freshly written narrow text to the width of the edited text; a failed conversion leaves
// out empty.
void filters_to_width(const String& narrow, TextWidth width, String& out) {
  if (width == TextWidth::Wide) {
    if (!string_to_wide(narrow, &out, 1252)) out.free();
  } else {
    out = narrow;
  }
}

bool filters_step_number(String& units, TextWidth width, const ValueStep& how) {
  bool wide = width == TextWidth::Wide;
  int32_t old_decimals = 0, suffix_start = 0;
  // Decimals and suffix are measured on the old text first, because the new number is written
  // without them.
  int32_t n = edit_units_apply_to(units, width, [&](auto p, int32_t count) {
    old_decimals = filters_decimals(p, count);
    suffix_start = filters_suffix_start(p, count);
    return count;
  });
  double value = (wide ? units.double_at_wide(0) : units.double_at(0)) + how.step;
  // The limits apply after the step, so a value that began outside them is pulled in as well.
  // minimum must not exceed maximum, or std::clamp is undefined.
  value = std::clamp(value, how.minimum, how.maximum);
  String out;
  out.set_double(value, -6);
  int32_t point = out.find_char('.', 0);
  int32_t decimals = point < 0 ? 0 : out.length - point - 1;
  // Keeps at least the old number of decimals: if "1.50" steps to a value written as "2", the
  // point and two zeros make it "2.00".
  if (old_decimals > decimals) {
    if (point < 0) out.append_char('.');
    for (int32_t k = decimals; k < old_decimals; ++k) out.append_char('0');
  }
  String result;
  filters_to_width(out, width, result);
  // The suffix is copied from the old units in their own width, with offsets scaled to bytes: wide
  // "12 pt" copies 6 bytes from byte 4. This has to happen before the swap below.
  if (how.keep_suffix && suffix_start < n && suffix_start > 0) {
    int unit = wide ? 2 : 1;
    result.append(units.data + suffix_start * unit, (n - suffix_start) * unit);
  }
  String::swap(units, result);
  return true;
}

bool filters_step_date(String& units, TextWidth width, const ValueStep& how) {
  String narrow;
  if (width == TextWidth::Wide) {
    if (!wide_string_to_multibyte(units, &narrow, 1252, "x", 0)) return false;
  } else {
    narrow = units;
  }
  narrow.trim_left_whitespace();
  narrow.trim_right_whitespace();
  DateTime when;
  // A text that is no valid date returns false with units untouched.
  if (!when.parse_date(narrow.c_str(), false) || when.date_is_invalid()) return false;
  DateTime with_time;
  // The second parse decides whether the text also carries a time. If it does, that time is kept
  // and written back; otherwise only the date is.
  bool has_time = with_time.parse(narrow.c_str(), false) && !with_time.date_is_invalid() &&
                  !with_time.time_is_invalid() && with_time.hour >= 0;
  if (has_time) when = with_time;
  // Whole days only: lround takes a step of 1.5 to 2 days. The minimum and maximum of the step are
  // not consulted for dates.
  when.add_days(static_cast<int>(std::lround(how.step)));
  String out;
  when.format(out, has_time ? "mm/dd/yy HH:ii:ss" : "mm/dd/yy");
  filters_to_width(out, width, units);
  return true;
}

}  // namespace

// Changes the text in place by the kind of step. The limits and keep_suffix matter to Number
// alone; None returns false and changes nothing.
bool edit_value_step_text(String& units, TextWidth width, const ValueStep& how) {
  switch (how.kind) {
    case ValueStepKind::Number: return filters_step_number(units, width, how);
    case ValueStepKind::TrailingNumber: {
      int delta = static_cast<int>(std::lround(how.step));
      if (width == TextWidth::Wide) {
        units.increment_trailing_number_wide(delta, 1, false);
      } else {
        units.increment_trailing_number(delta, 1, false);
      }
      return true;
    }
    case ValueStepKind::Date: return filters_step_date(units, width, how);
    case ValueStepKind::None: break;
  }
  return false;
}

// Finds the integer touching the search position, adds delta and writes it back in place. In
// "a-12b" with search 3 the start walks back to the minus at 1, the end goes on to 4, and a delta
// of 1 gives "a-11b".
bool edit_integer_step_text(String& units, TextWidth width, int32_t search, int32_t delta, int32_t* number_start) {
  int32_t start = 0, end = 0;
  bool any_digit = edit_units_apply_to(units, width, [&](auto p, int32_t n) {
    search = std::clamp(search, 0, n);
    start = search;
    while (start > 0 && filters_is_digit(edit_units::value(p[start - 1]))) --start;
    if (start > 0 && edit_units::value(p[start - 1]) == '-') --start;
    end = search;
    // When the search stands right before a minus, the sign is stepped over so that the digits
    // behind it are reached.
    if (end < n && edit_units::value(p[end]) == '-' && end == start) ++end;
    while (end < n && filters_is_digit(edit_units::value(p[end]))) ++end;
    // A lone minus is no number, so at least one digit is required.
    for (int32_t i = start; i < end; ++i) {
      if (filters_is_digit(edit_units::value(p[i]))) return true;
    }
    return false;
  });
  if (!any_digit) return false;
  int unit = width == TextWidth::Wide ? 2 : 1;
  String number(units.data + start * unit, (end - start) * unit);
  // The sum is taken in 64 bits, so 2147483647 plus 1 gives 2147483648 instead of overflowing.
  int64_t value = (width == TextWidth::Wide ? number.int64_at_wide(0) : number.int64_at(0)) + delta;
  String narrow = String::init_int64(value);
  String replacement;
  filters_to_width(narrow, width, replacement);
  units.replace_range(start * unit, (end - start) * unit, replacement.data, replacement.length);
  // The start stays valid even when the number changes length, as from "9" to "10". It is written
  // only on success, and the pointer may be null.
  if (number_start) *number_start = start;
  return true;
}

int edit_normalize_spaces(String& units, TextWidth width) {
  return width == TextWidth::Wide ? units.normalize_sentence_spacing_wide() : units.normalize_sentence_spacing();
}

String normalize_spaces_report(int changes) {
  if (changes <= 0) return String("No changes were made.");
  return String::init_format("%d changes were made.", changes);
}
