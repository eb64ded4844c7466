// CSS value checkers. Each one reads from the scanner's buffer at its
// position and, on failure, puts the position back where it started.
// Checkers that can nest (math functions, images) count their depth, so a
// hostile value cannot exhaust the stack; each level reads its input once,
// so a bounded depth keeps the work linear in the value's length.
// This file holds the reading helpers and the checkers for numbers and
// dimensions, colours, strings and URLs; images and geometry, and layout and
// text, have files of their own.
#include "dulm/tw_css_validate.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/tw_hashtable.h"
#include "dulm/tw_css.h"
#include "dulm/tw_css_validate_internal.h"
#include "dulm/tw_url.h"

namespace css_check {

// Checks the text of CSS property values by reading it piece by piece from a stream. Small
// matchers such as lit, ch and any move the position on a match; checkers made of several steps
// open a Mark and call ok() once all steps have passed. The length checkers first offer the text
// to css_math, handing over themselves as the kind of its arguments, so math functions can nest.
// Colours build on the number checkers, and addresses end in url_is_valid. Most checkers accept a
// prefix and leave the rest to the caller, while the whole variants require the end of the input.
thread_local int nesting_depth = 0;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// Returns the number of blanks passed, so a caller can insist on a separator by testing for 0.
int blanks(Streng& s) {
  int n = 0;
  while (s.pos < s.buffer.length && is_blank(s.buffer.data[s.pos])) ++s.pos, ++n;
  return n;
}

bool end(Streng& s) { return s.pos >= s.buffer.length; }

bool end_after_blanks(Streng& s) {
  // If other text follows the blanks, ok() is not reached and the blanks are given back.
  Mark m(s);
  blanks(s);
  return end(s) && m.ok();
}

// Gives 0 outside the buffer, so comparing with a letter, sign or digit fails at the end without a
// test of its own. A zero byte in the text looks the same as the end.
char peek(Streng& s, int ahead) {
  int i = s.pos + ahead;
  return i >= 0 && i < s.buffer.length ? s.buffer.data[i] : 0;
}

bool lit(Streng& s, const char* text) {
  size_t n = std::strlen(text);
  // The length is compared first, so memcmp stays inside the buffer.
  if (static_cast<size_t>(s.buffer.length - s.pos) < n) return false;
  if (std::memcmp(s.buffer.data + s.pos, text, n) != 0) return false;
  s.pos += static_cast<int>(n);
  return true;
}

// Folds the letters of the buffer alone, so text must be given in lower case.
bool lit_nocase(Streng& s, const char* text) {
  size_t n = std::strlen(text);
  if (static_cast<size_t>(s.buffer.length - s.pos) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = s.buffer.data[s.pos + static_cast<int>(i)];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != text[i]) return false;
  }
  s.pos += static_cast<int>(n);
  return true;
}

bool ch(Streng& s, char c) {
  if (s.pos >= s.buffer.length || s.buffer.data[s.pos] != c) return false;
  ++s.pos;
  return true;
}

// Blanks may stand before c, and they are given back when c does not follow.
bool bch(Streng& s, char c) {
  Mark m(s);
  blanks(s);
  return ch(s, c) && m.ok();
}

// Returns the place of the matching word counted from 1, or 0 for none. The first match wins, so a
// word that begins another one in the list would have to come after it.
int any(Streng& s, std::initializer_list<const char*> words) {
  int i = 1;
  for (const char* w : words) {
    if (lit(s, w)) return i;
    ++i;
  }
  return 0;
}

int any_whole(Streng& s, std::initializer_list<const char*> words) {
  int i = 1;
  for (const char* w : words) {
    // A Mark for each word undoes a match that fails the end test, so the next word starts from
    // the same place. Words that begin alike can therefore stand in any order.
    Mark m(s);
    // The comma operator first commits the position and then yields the index.
    if (lit(s, w) && end(s)) return m.ok(), i;
    ++i;
  }
  return 0;
}

int any_alone(Streng& s, std::initializer_list<const char*> words) {
  int i = 1;
  for (const char* w : words) {
    Mark m(s);
    // The blank behind the word is tested but not consumed.
    if (lit(s, w) && (end(s) || is_blank(peek(s)))) return m.ok(), i;
    ++i;
  }
  return 0;
}

int any_word(Streng& s, std::initializer_list<const char*> words) {
  int i = 1;
  for (const char* w : words) {
    Mark m(s);
    // A letter, digit or underscore behind the word refuses the match; the end of the input
    // passes, because peek gives 0 there.
    if (lit(s, w) && !is_word_char(peek(s))) return m.ok(), i;
    ++i;
  }
  return 0;
}

// The input must end right behind what check has read; even trailing blanks make it fail.
bool whole(Streng& s, bool (*check)(Streng&)) {
  Mark m(s);
  return check(s) && end(s) && m.ok();
}

bool on_text(const char* p, int n, bool (*check)(Streng&)) {
  // The check runs on a stream of its own, so no position of the caller is touched. With n at 0 or
  // below it sees an empty input.
  Streng sub;
  if (n > 0) sub.buffer.assign(p, n);
  return check(sub) && end(sub);
}

bool number_read(Streng& s, double* value, bool sign_allowed) {
  const char* p = s.buffer.data;
  int n = s.buffer.length, i = s.pos;
  if (i < n && (p[i] == '+' || p[i] == '-')) {
    // Even a plus sign is refused when signs are not allowed.
    if (!sign_allowed) return false;
    ++i;
  }
  int digits = i;
  while (i < n && is_digit(p[i])) ++i;
  bool integer_part = i > digits;
  // The dot belongs to the number when a digit follows: ".5" is read whole, "1." ends before the
  // dot. Exponents are not read, so the "e" of "1em" is left for the unit.
  if (i + 1 < n && p[i] == '.' && is_digit(p[i + 1])) {
    i += 2;
    while (i < n && is_digit(p[i])) ++i;
  } else if (!integer_part) {
    return false;
  }
  if (value) {
    bool zero = true;
    // Zero is decided from the digits, not from the converted value. Callers let a zero stand
    // without a unit, and a tiny number that underflows must not pass as one.
    for (int k = digits; k < i && zero; ++k) zero = p[k] == '0' || p[k] == '.';
    double v = 0;
    // The sign is left out because from_chars does not accept a plus; it is applied at the end.
    auto result = std::from_chars(p + digits, p + i, v);
    if (zero) {
      v = 0;
    } else if (result.ec != std::errc()) {
      // Out of range: a long integer part is huge, otherwise it is tiny.
      int int_digits = 0;
      // Counts the digits of the integer part from the first one that is not 0, so leading zeros
      // do not make a tiny number look huge.
      for (int k = digits; k < i && is_digit(p[k]); ++k) int_digits += p[k] != '0' || int_digits > 0;
      // HUGE_VAL fails any upper limit a caller compares with, and 1e-300 is small but still not
      // zero.
      v = int_digits > 0 ? HUGE_VAL : 1e-300;
    }
    *value = p[s.pos] == '-' ? -v : v;
  }
  // The position moves here for the first time, so the failures above need no Mark.
  s.pos = i;
  return true;
}

}  // namespace css_check

bool css_check::length_unit(Streng& s, unsigned flags) {
  // Units are matched in lower case, except "Q", and what follows them is not looked at. In "1pxx"
  // the last "x" is left for the caller to refuse.
  if (any(s, {"px", "em", "pt", "pc", "in", "cm", "mm", "rem", "ex", "ch", "vw", "vh", "vmin", "vmax", "Q"}))
    return true;
  return (flags & kCssAllowFr) && lit(s, "fr");
}

namespace {

using NumericKind = bool (*)(Streng&, unsigned);

// Reads one argument with blanks allowed on both sides. kind may be a checker that calls css_math
// again, which is how nested functions are read.
bool math_value(Streng& s, NumericKind kind, unsigned flags) {
  Mark m(s);
  blanks(s);
  if (!kind(s, flags)) return false;
  blanks(s);
  return m.ok();
}

// calc(), env(), abs(), min(), max() and clamp() over a numeric kind.
bool css_math(Streng& s, NumericKind kind, unsigned flags) {
  // A look at the first letter turns plain numbers away before a nesting level is taken.
  if (peek(s) != 'c' && peek(s) != 'e' && peek(s) != 'a' && peek(s) != 'm') return false;
  Guard depth;
  // When no further level is granted the value is refused, which bounds the recursion through
  // kind.
  if (!depth.ok) return false;
  Mark m(s);
  if (lit(s, "calc(")) {
    // Alternates operand and operator until ")", as in "calc(1px + 2em)". An operand is required
    // first, so "calc()" fails, and each operand must pass kind by itself.
    for (;;) {
      if (!math_value(s, kind, flags)) return false;
      if (ch(s, ')')) return m.ok();
      if (!any(s, {"+", "-", "*", "/"})) return false;
    }
  }
  if (lit(s, "env(")) {
    blanks(s);
    int name_start = s.pos;
    if (!css_name_read(s, nullptr)) return false;
    // The name gets a stream of its own so that any_whole can demand that it matches to its last
    // character.
    Streng name;
    name.buffer.assign(s.buffer.data + name_start, s.pos - name_start);
    if (!any_whole(name, {"safe-area-inset-top", "safe-area-inset-right", "safe-area-inset-bottom",
                          "safe-area-inset-left", "titlebar-area-x", "titlebar-area-y", "titlebar-area-width",
                          "titlebar-area-height", "keyboard-inset-top", "keyboard-inset-right", "keyboard-inset-bottom",
                          "keyboard-inset-left", "keyboard-inset-width", "keyboard-inset-height"}))
      return false;
    blanks(s);
    if (ch(s, ',')) {
      blanks(s);
      // The fallback is checked as a length, whatever kind the caller asked for.
      if (!css_length(s)) return false;
      blanks(s);
    }
    // Unlike the other functions, env() must be the last thing in the input.
    return ch(s, ')') && end(s) && m.ok();
  }
  // The exact number of arguments: min() and max() with one or three are refused.
  int count = 0;
  if (lit(s, "abs(")) {
    count = 1;
  } else if (lit(s, "min(") || lit(s, "max(")) {
    count = 2;
  } else if (lit(s, "clamp(")) {
    count = 3;
  } else {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !ch(s, ',')) return false;
    if (!math_value(s, kind, flags)) return false;
  }
  return ch(s, ')') && m.ok();
}

// Turns a checker with flags into one that must use up the input, as whole does for checkers
// without flags.
template <bool (*Check)(Streng&, unsigned)>
bool whole_of(Streng& s, unsigned flags) {
  Mark m(s);
  return Check(s, flags) && end(s) && m.ok();
}

// Gives number_read the signature that whole_of expects; the flags are not used.
bool number_kind(Streng& s, unsigned) { return number_read(s, nullptr, true); }

bool percentage_kind(Streng& s, unsigned) {
  Mark m(s);
  // The "%" must follow the digits directly.
  return number_read(s, nullptr, true) && ch(s, '%') && m.ok();
}

}  // namespace

// ---- Numbers and dimensions ----

bool css_number(Streng& s) { return number_read(s, nullptr, true); }
bool css_number_whole(Streng& s) { return whole_of<number_kind>(s, 0); }
bool css_percentage(Streng& s) { return percentage_kind(s, 0); }
bool css_percentage_whole(Streng& s) { return whole_of<percentage_kind>(s, 0); }

bool css_number_or_percentage(Streng& s) {
  if (!number_read(s, nullptr, true)) return false;
  // The result is ignored because the sign is optional.
  ch(s, '%');
  return true;
}

bool css_number_or_percentage_whole(Streng& s) { return whole(s, css_number_or_percentage); }

bool css_length(Streng& s, unsigned flags) {
  // Passes itself on as the kind, so each argument of a math function may be a length or another
  // math function.
  if (css_math(s, css_length, flags)) return true;
  Mark m(s);
  double v;
  if (!number_read(s, &v, true)) return false;
  // The unit is tried before the test for zero, so "0px" is consumed whole. "0" passes without a
  // unit, "5" does not.
  return (length_unit(s, flags) || v == 0) && m.ok();
}

bool css_length_whole(Streng& s, unsigned flags) { return whole_of<css_length>(s, flags); }

bool css_length_percentage(Streng& s, unsigned flags) {
  if (css_math(s, css_length_percentage, flags)) return true;
  Mark m(s);
  double v;
  if (!number_read(s, &v, true)) return false;
  // As in css_length, zero is tested last so that the "%" of "0%" is consumed.
  return (ch(s, '%') || length_unit(s, flags) || v == 0) && m.ok();
}

bool css_length_percentage_whole(Streng& s, unsigned flags) { return whole_of<css_length_percentage>(s, flags); }

bool css_number_unit(Streng& s, unsigned flags) {
  if (css_math(s, css_number_unit, flags)) return true;
  if (!number_read(s, nullptr, true)) return false;
  // The unit may be missing, so the result is not looked at.
  length_unit(s, flags);
  return true;
}

bool css_number_unit_whole(Streng& s, unsigned flags) { return whole_of<css_number_unit>(s, flags); }

bool css_number_percent_unit(Streng& s, unsigned flags) {
  if (css_math(s, css_number_percent_unit, flags)) return true;
  if (!number_read(s, nullptr, true)) return false;
  if (!ch(s, '%')) length_unit(s, flags);
  return true;
}

bool css_number_percent_unit_whole(Streng& s, unsigned flags) { return whole_of<css_number_percent_unit>(s, flags); }

bool css_integer(Streng& s, unsigned flags) {
  Mark m(s);
  if (peek(s) == '+' || peek(s) == '-') {
    // With kCssNoSign a plus is refused as well as a minus.
    if (flags & kCssNoSign) return false;
    ++s.pos;
  }
  // At least one digit is needed, so a sign alone fails. "1.5" is read up to the dot, which
  // css_integer_whole then refuses.
  if (!is_digit(peek(s))) return false;
  while (is_digit(peek(s))) ++s.pos;
  return m.ok();
}

bool css_integer_whole(Streng& s, unsigned flags) { return whole_of<css_integer>(s, flags); }

bool css_angle(Streng& s, unsigned flags) {
  Mark m(s);
  double v;
  if (!number_read(s, &v, true)) return false;
  // The unit is read first; without one the angle passes if it is 0 or kCssUnitlessAngle is set.
  if (!any(s, {"deg", "rad", "turn", "grad"}) && v != 0 && !(flags & kCssUnitlessAngle)) return false;
  // With kCssAngleToEnd nothing but blanks may follow, and they are consumed.
  if ((flags & kCssAngleToEnd) && !end_after_blanks(s)) return false;
  return m.ok();
}

bool css_time(Streng& s, unsigned flags) {
  Mark m(s);
  double v;
  if (!number_read(s, &v, (flags & kCssTimeSign) != 0)) return false;
  // A unit must end the input. A zero without a unit passes too, and what follows it is left to
  // the caller.
  if (any_whole(s, {"s", "ms"}) || v == 0) return m.ok();
  return false;
}

bool css_resolution(Streng& s) {
  Mark m(s);
  // The unit is required even for 0, and a sign is refused.
  return number_read(s, nullptr, false) && any(s, {"dpi", "dpcm", "dppx", "x"}) && m.ok();
}

bool css_numbers(Streng& s, int n) {
  Mark m(s);
  for (int i = 0; i < n; ++i) {
    // At least one blank must separate two numbers. None is skipped before the first, so the
    // caller must stand right on it.
    if (i > 0 && blanks(s) == 0) return false;
    if (!number_read(s, nullptr, true)) return false;
  }
  return m.ok();
}

bool css_number_or_percentage_1to4(Streng& s) {
  if (!css_number_or_percentage(s)) return false;
  for (int i = 1; i < 4; ++i) {
    // A new Mark for each further value: when blanks are not followed by a number, they are given
    // back and the values read so far still count. "1 2% 3 x" is read up to the "3".
    Mark m(s);
    if (blanks(s) == 0 || !css_number_or_percentage(s)) break;
    m.ok();
  }
  return true;
}

// ---- Colours ----

namespace {

// The named colours with their values as 0xRRGGBB.
struct NamedColor {
  // In lower case, since css_named_color_is folds its text before the lookup.
  const char* name;
  uint32_t rgb;
};

// Names that appear twice carry the same value both times, so it does not matter which entry the
// table keeps. A change to one of them must be made in both places.
const NamedColor kNamedColors[] = {
    // The basic names first; they reappear in the alphabetical run.
    {"black", 0x000000},
    {"silver", 0xc0c0c0},
    {"gray", 0x808080},
    {"white", 0xffffff},
    {"maroon", 0x800000},
    {"red", 0xff0000},
    {"purple", 0x800080},
    {"fuchsia", 0xff00ff},
    {"green", 0x008000},
    {"lime", 0x00ff00},
    {"olive", 0x808000},
    {"yellow", 0xffff00},
    {"navy", 0x000080},
    {"blue", 0x0000ff},
    {"teal", 0x008080},
    {"aqua", 0x00ffff},
    {"orange", 0xffa500},
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// Name -> 0x00BBGGRR, built on first use.
const HashTable<unsigned, String>& named_colors() {
  // A local static is initialised once, even when several threads arrive together, and is const
  // afterwards.
  static const HashTable<unsigned, String> table = [] {
    HashTable<unsigned, String> t;
    t.reset_buckets(208);
    for (const NamedColor& c : kNamedColors) {
      // Swaps the red and blue bytes and leaves green in place: orange 0xffa500 becomes 0x00a5ff.
      uint32_t bgr = ((c.rgb & 0xff) << 16) | (c.rgb & 0xff00) | ((c.rgb >> 16) & 0xff);
      t.set(String(c.name), bgr);
    }
    return t;
  }();
  return table;
}

// A colour component of rgb() and hsl(): an unsigned number, at most 255, or
// at most 100 with "%".
bool color_component(Streng& s) {
  Mark m(s);
  blanks(s);
  double v;
  if (!number_read(s, &v, false)) return false;
  // Consuming the "%" also chooses the limit: "100%" and "255" pass, "101%" and "256" do not. A
  // number too large to convert arrives as HUGE_VAL and fails here too.
  if (ch(s, '%') ? v > 100 : v > 255) return false;
  blanks(s);
  return m.ok();
}

// The hue of hsl(): any number or angle; a hue wraps around the circle.
bool hue_component(Streng& s) {
  Mark m(s);
  blanks(s);
  if (!number_read(s, nullptr, true)) return false;
  // The unit is optional, so the result is ignored.
  any(s, {"deg", "rad", "turn", "grad"});
  blanks(s);
  return m.ok();
}

bool alpha_component(Streng& s) {
  Mark m(s);
  blanks(s);
  double v;
  // Accepts 0 to 1 without a sign. A percentage does not pass: the "%" is left over, and
  // color_function expects ")" there.
  if (!number_read(s, &v, false) || v > 1) return false;
  blanks(s);
  return m.ok();
}

bool color_function(Streng& s) {
  Mark m(s);
  // The order of the list carries meaning: 2 and 4 are the hsl forms, and from 3 on an alpha value
  // is required.
  int kind = any(s, {"rgb(", "hsl(", "rgba(", "hsla("});
  if (!kind) return false;
  bool hsl = kind == 2 || kind == 4;
  if (!(hsl ? hue_component(s) : color_component(s))) return false;
  if (!ch(s, ',') || !color_component(s) || !ch(s, ',') || !color_component(s)) return false;
  // The forms without "a" skip this test and then meet a comma instead of ")", so a fourth
  // component is refused there.
  if (kind >= 3 && (!ch(s, ',') || !alpha_component(s))) return false;
  return ch(s, ')') && m.ok();
}

bool hwb_function(Streng& s) {
  Mark m(s);
  if (!lit(s, "hwb(")) return false;
  blanks(s);
  // The hue may be a plain number, as in "hwb(120 30% 40% / 0.5)".
  if (!css_angle(s, kCssUnitlessAngle)) return false;
  blanks(s);
  if (!css_percentage(s)) return false;
  blanks(s);
  if (!css_percentage(s)) return false;
  blanks(s);
  // The alpha part is optional, but after a "/" a value must follow.
  if (ch(s, '/')) {
    blanks(s);
    if (!css_number_or_percentage(s)) return false;
    blanks(s);
  }
  return ch(s, ')') && m.ok();
}

}  // namespace

bool css_named_color_is(const char* name, int length) {
  if (length <= 0) return false;
  String lower(name, length);
  for (int i = 0; i < lower.length; ++i)
    if (lower.data[i] >= 'A' && lower.data[i] <= 'Z') lower.data[i] = static_cast<char>(lower.data[i] + 32);
  // Whether the name is present is all that counts; the stored colour is not used here.
  return named_colors().get(lower) != nullptr;
}

bool css_color(Streng& s) {
  // These keywords are matched as prefixes in any letter case; what follows them is for the caller
  // to judge.
  if (lit_nocase(s, "currentcolor") || lit_nocase(s, "transparent") || lit_nocase(s, "-webkit-focus-ring-color"))
    return true;
  Mark m(s);
  if (ch(s, '#')) {
    int n = 0;
    while (std::isxdigit(static_cast<unsigned char>(peek(s)))) ++s.pos, ++n;
    // All hex digits are counted before the length is judged, so "#12345" is refused instead of
    // being read as a shorter colour with text behind it.
    return (n == 3 || n == 4 || n == 6 || n == 8) && m.ok();
  }
  // Functions are tried before names, because the word scan below would take "rgb" for a colour
  // name and refuse it.
  if (color_function(s) || hwb_function(s)) return m.ok();
  char c = peek(s);
  if (!is_letter(c) && c != '_') return false;
  int start = s.pos;
  while (is_word_char(peek(s))) ++s.pos;
  // The lookup gets the whole word, so "redder" does not pass as "red".
  return css_named_color_is(s.buffer.data + start, s.pos - start) && m.ok();
}

bool css_color_whole(Streng& s) { return whole(s, css_color); }

bool css_transparent_or_color(Streng& s) { return lit(s, "transparent") || css_color(s); }

bool css_paint(Streng& s) {
  // These keywords must be the whole value, while an address may have a fallback behind it.
  if (any_whole(s, {"none", "context-fill", "context-stroke"})) return true;
  Mark m(s);
  if (lit(s, "url(")) {
    if (!css_url_body(s)) return false;
    // A second Mark covers just the fallback. When neither "none" nor a colour follows, the blanks
    // are given back and the address still passes.
    Mark fallback(s);
    blanks(s);
    if (lit(s, "none") || css_color(s)) fallback.ok();
    return m.ok();
  }
  return m.pass(css_color(s));
}

// ---- Strings and URLs ----

bool css_string(Streng& s) {
  char q = peek(s);
  if (q != '\'' && q != '"') return false;
  // The position stays at the opening quote until the closing one is found, so failing needs no
  // Mark. Line breaks inside the string do not end it.
  for (int i = s.pos + 1; i < s.buffer.length; ++i) {
    char c = s.buffer.data[i];
    if (c == '\\') {
      ++i;
    } else if (c == q) {
      s.pos = i + 1;
      return true;
    }
  }
  return false;
}

// Expects "url(" to be consumed already and reads up to and including the ")".
bool css_url_body(Streng& s) {
  Mark m(s);
  blanks(s);
  String text;
  int start = s.pos;
  if (css_string(s)) {
    // Takes the text between the quotes: 'a.png' with its quotes from 4 to 11 gives 11 - 4 - 2 = 5
    // characters.
    text.assign(s.buffer.data + start + 1, s.pos - start - 2);
    blanks(s);
    if (!ch(s, ')')) return false;
  } else {
    const char* p = s.buffer.data;
    int close = s.pos;
    while (close < s.buffer.length && p[close] != ')') ++close;
    // Without quotes the address runs to the first ")", so a parenthesis in an address needs the
    // quoted form.
    if (close >= s.buffer.length) return false;
    int e = close;
    while (e > start && is_blank(p[e - 1])) --e;
    text.assign(p + start, e - start);
    s.pos = close + 1;
  }
  // An empty address is refused before url_is_valid is asked.
  if (text.length == 0 || !url_is_valid(text, kUrlRelative | kUrlDataImage)) return false;
  return m.ok();
}

bool css_url_body_whole(Streng& s) { return whole(s, css_url_body); }

bool css_url(Streng& s) {
  Mark m(s);
  return lit(s, "url(") && css_url_body(s) && m.ok();
}
