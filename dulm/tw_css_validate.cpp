// CSS value checkers. Each one reads from the scanner's buffer at its
// position and, on failure, puts the position back where it started.
// Checkers that can nest (math functions, images) count their depth, so a
// hostile value cannot exhaust the stack; each level reads its input once,
// so a bounded depth keeps the work linear in the value's length.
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

thread_local int nesting_depth = 0;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

int blanks(Streng& s) {
  int n = 0;
  while (s.pos < s.buffer.length && is_blank(s.buffer.data[s.pos])) ++s.pos, ++n;
  return n;
}

bool end(Streng& s) { return s.pos >= s.buffer.length; }

bool end_after_blanks(Streng& s) {
  Mark m(s);
  blanks(s);
  return end(s) && m.ok();
}

char peek(Streng& s, int ahead) {
  int i = s.pos + ahead;
  return i >= 0 && i < s.buffer.length ? s.buffer.data[i] : 0;
}

bool lit(Streng& s, const char* text) {
  size_t n = std::strlen(text);
  if (static_cast<size_t>(s.buffer.length - s.pos) < n) return false;
  if (std::memcmp(s.buffer.data + s.pos, text, n) != 0) return false;
  s.pos += static_cast<int>(n);
  return true;
}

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

bool bch(Streng& s, char c) {
  Mark m(s);
  blanks(s);
  return ch(s, c) && m.ok();
}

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
    Mark m(s);
    if (lit(s, w) && end(s)) return m.ok(), i;
    ++i;
  }
  return 0;
}

int any_alone(Streng& s, std::initializer_list<const char*> words) {
  int i = 1;
  for (const char* w : words) {
    Mark m(s);
    if (lit(s, w) && (end(s) || is_blank(peek(s)))) return m.ok(), i;
    ++i;
  }
  return 0;
}

int any_word(Streng& s, std::initializer_list<const char*> words) {
  int i = 1;
  for (const char* w : words) {
    Mark m(s);
    if (lit(s, w) && !is_word_char(peek(s))) return m.ok(), i;
    ++i;
  }
  return 0;
}

bool whole(Streng& s, bool (*check)(Streng&)) {
  Mark m(s);
  return check(s) && end(s) && m.ok();
}

bool on_text(const char* p, int n, bool (*check)(Streng&)) {
  Streng sub;
  if (n > 0) sub.buffer.assign(p, n);
  return check(sub) && end(sub);
}

bool number_read(Streng& s, double* value, bool sign_allowed) {
  const char* p = s.buffer.data;
  int n = s.buffer.length, i = s.pos;
  if (i < n && (p[i] == '+' || p[i] == '-')) {
    if (!sign_allowed) return false;
    ++i;
  }
  int digits = i;
  while (i < n && is_digit(p[i])) ++i;
  bool integer_part = i > digits;
  if (i + 1 < n && p[i] == '.' && is_digit(p[i + 1])) {
    i += 2;
    while (i < n && is_digit(p[i])) ++i;
  } else if (!integer_part) {
    return false;
  }
  if (value) {
    bool zero = true;
    for (int k = digits; k < i && zero; ++k) zero = p[k] == '0' || p[k] == '.';
    double v = 0;
    auto result = std::from_chars(p + digits, p + i, v);
    if (zero) {
      v = 0;
    } else if (result.ec != std::errc()) {
      // Out of range: a long integer part is huge, otherwise it is tiny.
      int int_digits = 0;
      for (int k = digits; k < i && is_digit(p[k]); ++k) int_digits += p[k] != '0' || int_digits > 0;
      v = int_digits > 0 ? HUGE_VAL : 1e-300;
    }
    *value = p[s.pos] == '-' ? -v : v;
  }
  s.pos = i;
  return true;
}

}  // namespace css_check

using css_check::Guard;
using css_check::Mark;
using css_check::any;
using css_check::any_alone;
using css_check::any_whole;
using css_check::any_word;
using css_check::bch;
using css_check::blanks;
using css_check::ch;
using css_check::end;
using css_check::end_after_blanks;
using css_check::is_blank;
using css_check::is_digit;
using css_check::is_letter;
using css_check::is_word_char;
using css_check::length_unit;
using css_check::lit;
using css_check::lit_nocase;
using css_check::number_read;
using css_check::on_text;
using css_check::peek;
using css_check::whole;

bool css_check::length_unit(Streng& s, unsigned flags) {
  if (any(s, {"px", "em", "pt", "pc", "in", "cm", "mm", "rem", "ex", "ch", "vw", "vh", "vmin", "vmax", "Q"}))
    return true;
  return (flags & kCssAllowFr) && lit(s, "fr");
}

namespace {

using NumericKind = bool (*)(Streng&, unsigned);

bool math_value(Streng& s, NumericKind kind, unsigned flags) {
  Mark m(s);
  blanks(s);
  if (!kind(s, flags)) return false;
  blanks(s);
  return m.ok();
}

// calc(), env(), abs(), min(), max() and clamp() over a numeric kind.
bool css_math(Streng& s, NumericKind kind, unsigned flags) {
  if (peek(s) != 'c' && peek(s) != 'e' && peek(s) != 'a' && peek(s) != 'm') return false;
  Guard depth;
  if (!depth.ok) return false;
  Mark m(s);
  if (lit(s, "calc(")) {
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
      if (!css_length(s)) return false;
      blanks(s);
    }
    return ch(s, ')') && end(s) && m.ok();
  }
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

template <bool (*Check)(Streng&, unsigned)>
bool whole_of(Streng& s, unsigned flags) {
  Mark m(s);
  return Check(s, flags) && end(s) && m.ok();
}

bool number_kind(Streng& s, unsigned) { return number_read(s, nullptr, true); }

bool percentage_kind(Streng& s, unsigned) {
  Mark m(s);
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
  ch(s, '%');
  return true;
}

bool css_number_or_percentage_whole(Streng& s) { return whole(s, css_number_or_percentage); }

bool css_length(Streng& s, unsigned flags) {
  if (css_math(s, css_length, flags)) return true;
  Mark m(s);
  double v;
  if (!number_read(s, &v, true)) return false;
  return (length_unit(s, flags) || v == 0) && m.ok();
}

bool css_length_whole(Streng& s, unsigned flags) { return whole_of<css_length>(s, flags); }

bool css_length_percentage(Streng& s, unsigned flags) {
  if (css_math(s, css_length_percentage, flags)) return true;
  Mark m(s);
  double v;
  if (!number_read(s, &v, true)) return false;
  return (ch(s, '%') || length_unit(s, flags) || v == 0) && m.ok();
}

bool css_length_percentage_whole(Streng& s, unsigned flags) { return whole_of<css_length_percentage>(s, flags); }

bool css_number_unit(Streng& s, unsigned flags) {
  if (css_math(s, css_number_unit, flags)) return true;
  if (!number_read(s, nullptr, true)) return false;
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
    if (flags & kCssNoSign) return false;
    ++s.pos;
  }
  if (!is_digit(peek(s))) return false;
  while (is_digit(peek(s))) ++s.pos;
  return m.ok();
}

bool css_integer_whole(Streng& s, unsigned flags) { return whole_of<css_integer>(s, flags); }

bool css_angle(Streng& s, unsigned flags) {
  Mark m(s);
  double v;
  if (!number_read(s, &v, true)) return false;
  if (!any(s, {"deg", "rad", "turn", "grad"}) && v != 0 && !(flags & kCssUnitlessAngle)) return false;
  if ((flags & kCssAngleToEnd) && !end_after_blanks(s)) return false;
  return m.ok();
}

bool css_time(Streng& s, unsigned flags) {
  Mark m(s);
  double v;
  if (!number_read(s, &v, (flags & kCssTimeSign) != 0)) return false;
  if (any_whole(s, {"s", "ms"}) || v == 0) return m.ok();
  return false;
}

bool css_resolution(Streng& s) {
  Mark m(s);
  return number_read(s, nullptr, false) && any(s, {"dpi", "dpcm", "dppx", "x"}) && m.ok();
}

bool css_numbers(Streng& s, int n) {
  Mark m(s);
  for (int i = 0; i < n; ++i) {
    if (i > 0 && blanks(s) == 0) return false;
    if (!number_read(s, nullptr, true)) return false;
  }
  return m.ok();
}

bool css_number_or_percentage_1to4(Streng& s) {
  if (!css_number_or_percentage(s)) return false;
  for (int i = 1; i < 4; ++i) {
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
  const char* name;
  uint32_t rgb;
};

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
  static const HashTable<unsigned, String> table = [] {
    HashTable<unsigned, String> t;
    t.reset_buckets(208);
    for (const NamedColor& c : kNamedColors) {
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
  if (ch(s, '%') ? v > 100 : v > 255) return false;
  blanks(s);
  return m.ok();
}

// The hue of hsl(): any number or angle; a hue wraps around the circle.
bool hue_component(Streng& s) {
  Mark m(s);
  blanks(s);
  if (!number_read(s, nullptr, true)) return false;
  any(s, {"deg", "rad", "turn", "grad"});
  blanks(s);
  return m.ok();
}

bool alpha_component(Streng& s) {
  Mark m(s);
  blanks(s);
  double v;
  if (!number_read(s, &v, false) || v > 1) return false;
  blanks(s);
  return m.ok();
}

bool color_function(Streng& s) {
  Mark m(s);
  int kind = any(s, {"rgb(", "hsl(", "rgba(", "hsla("});
  if (!kind) return false;
  bool hsl = kind == 2 || kind == 4;
  if (!(hsl ? hue_component(s) : color_component(s))) return false;
  if (!ch(s, ',') || !color_component(s) || !ch(s, ',') || !color_component(s)) return false;
  if (kind >= 3 && (!ch(s, ',') || !alpha_component(s))) return false;
  return ch(s, ')') && m.ok();
}

bool hwb_function(Streng& s) {
  Mark m(s);
  if (!lit(s, "hwb(")) return false;
  blanks(s);
  if (!css_angle(s, kCssUnitlessAngle)) return false;
  blanks(s);
  if (!css_percentage(s)) return false;
  blanks(s);
  if (!css_percentage(s)) return false;
  blanks(s);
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
  return named_colors().get(lower) != nullptr;
}

bool css_color(Streng& s) {
  if (lit_nocase(s, "currentcolor") || lit_nocase(s, "transparent") || lit_nocase(s, "-webkit-focus-ring-color"))
    return true;
  Mark m(s);
  if (ch(s, '#')) {
    int n = 0;
    while (std::isxdigit(static_cast<unsigned char>(peek(s)))) ++s.pos, ++n;
    return (n == 3 || n == 4 || n == 6 || n == 8) && m.ok();
  }
  if (color_function(s) || hwb_function(s)) return m.ok();
  char c = peek(s);
  if (!is_letter(c) && c != '_') return false;
  int start = s.pos;
  while (is_word_char(peek(s))) ++s.pos;
  return css_named_color_is(s.buffer.data + start, s.pos - start) && m.ok();
}

bool css_color_whole(Streng& s) { return whole(s, css_color); }

bool css_transparent_or_color(Streng& s) { return lit(s, "transparent") || css_color(s); }

bool css_paint(Streng& s) {
  if (any_whole(s, {"none", "context-fill", "context-stroke"})) return true;
  Mark m(s);
  if (lit(s, "url(")) {
    if (!css_url_body(s)) return false;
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

bool css_url_body(Streng& s) {
  Mark m(s);
  blanks(s);
  String text;
  int start = s.pos;
  if (css_string(s)) {
    text.assign(s.buffer.data + start + 1, s.pos - start - 2);
    blanks(s);
    if (!ch(s, ')')) return false;
  } else {
    const char* p = s.buffer.data;
    int close = s.pos;
    while (close < s.buffer.length && p[close] != ')') ++close;
    if (close >= s.buffer.length) return false;
    int e = close;
    while (e > start && is_blank(p[e - 1])) --e;
    text.assign(p + start, e - start);
    s.pos = close + 1;
  }
  if (text.length == 0 || !url_is_valid(text, kUrlRelative | kUrlDataImage)) return false;
  return m.ok();
}

bool css_url_body_whole(Streng& s) { return whole(s, css_url_body); }

bool css_url(Streng& s) {
  Mark m(s);
  return lit(s, "url(") && css_url_body(s) && m.ok();
}

// ---- Images ----

namespace {

// The element() body after its "(": "#" and a name, then ")".
bool element_body(Streng& s) {
  Mark m(s);
  blanks(s);
  if (!ch(s, '#') || !css_name_read(s, nullptr)) return false;
  blanks(s);
  return ch(s, ')') && m.ok();
}

bool element_function(Streng& s) {
  Mark m(s);
  return (lit(s, "element(") || lit(s, "-moz-element(")) && element_body(s) && m.ok();
}

// The image() body after its "(".
bool image_body(Streng& s) {
  Mark m(s);
  blanks(s);
  {
    Mark dir(s);
    if (any(s, {"ltr", "rtl"}) && blanks(s) > 0) dir.ok();
  }
  if (css_url(s) || css_string(s) || element_function(s)) {
    blanks(s);
    if (ch(s, ')')) return m.ok();
    if (!ch(s, ',')) return false;
    blanks(s);
  }
  if (!css_color(s)) return false;
  blanks(s);
  return ch(s, ')') && m.ok();
}

bool image_set_body(Streng& s) {
  Mark m(s);
  for (;;) {
    blanks(s);
    int at = s.pos;
    bool ok = (lit(s, "image(") && image_body(s)) || (s.pos = at, css_string(s));
    if (!ok) return false;
    int extras = 0;
    for (;;) {
      Mark e(s);
      if (blanks(s) == 0) break;
      if (lit(s, "type(")) {
        blanks(s);
        if (!css_string(s)) break;
        if (!bch(s, ')')) break;
      } else if (!css_resolution(s)) {
        break;
      }
      e.ok();
      ++extras;
    }
    if (extras == 0) return false;
    blanks(s);
    if (ch(s, ')')) return m.ok();
    if (!ch(s, ',')) return false;
  }
}

bool cross_fade_body(Streng& s) {
  Mark m(s);
  blanks(s);
  if (css_image(s)) {
    Mark p(s);
    if (blanks(s) > 0 && css_percentage(s)) p.ok();
  } else {
    if (!css_percentage(s)) return false;
    blanks(s);
    if (!css_image(s)) return false;
  }
  blanks(s);
  if (!ch(s, ',')) return false;
  blanks(s);
  if (!css_color(s) && !css_image(s)) return false;
  blanks(s);
  return ch(s, ')') && m.ok();
}

// Splits the arguments of a function whose "(" has been read, at top-level
// commas, up to its closing parenthesis; each argument trimmed.
struct Argument {
  const char* p;
  int n;
};

bool arguments_split(Streng& s, std::vector<Argument>* args) {
  const char* p = s.buffer.data;
  int n = s.buffer.length;
  int depth = 0, start = s.pos;
  for (int i = s.pos; i < n; ++i) {
    char c = p[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if ((c == ',' || c == ')') && depth == 0) {
      int b = start, e = i;
      while (b < e && is_blank(p[b])) ++b;
      while (e > b && is_blank(p[e - 1])) --e;
      args->push_back({p + b, e - b});
      start = i + 1;
      if (c == ')') {
        s.pos = i + 1;
        return true;
      }
    }
  }
  return false;
}

bool starts_like_number(const Argument& a) {
  char c = a.n > 0 ? a.p[0] : 0;
  char d = a.n > 1 ? a.p[1] : 0;
  return is_digit(c) || (c == '.' && is_digit(d)) || ((c == '+' || c == '-') && (is_digit(d) || d == '.'));
}

bool text_is(const Argument& a, const char* word) {
  return static_cast<size_t>(a.n) == std::strlen(word) && std::memcmp(a.p, word, static_cast<size_t>(a.n)) == 0;
}

bool gradient_angle(Streng& s) {
  Mark m(s);
  double v;
  if (!number_read(s, &v, true)) return false;
  return (any(s, {"deg", "rad", "turn", "grad"}) || v == 0) && m.ok();
}

// A colour stop: an optional colour, then up to two length-percentages.
// An empty stop is refused.
bool color_stop(Streng& s) {
  if (end(s)) return false;
  if (css_color(s)) blanks(s);
  for (int i = 0; i < 2 && !end(s); ++i) {
    if (!css_length_percentage(s)) return false;
    blanks(s);
  }
  return end(s);
}

bool color_stops(const std::vector<Argument>& args, size_t first) {
  if (args.size() < first + 2) return false;
  for (size_t i = first; i < args.size(); ++i)
    if (!on_text(args[i].p, args[i].n, color_stop)) return false;
  return true;
}

bool linear_gradient(Streng& s, bool prefixed) {
  std::vector<Argument> args;
  if (!arguments_split(s, &args) || args.empty()) return false;
  static const char* const kDirections[] = {"left",        "right",       "top",          "bottom",
                                            "top left",    "left top",    "top right",    "right top",
                                            "bottom left", "left bottom", "bottom right", "right bottom"};
  const Argument& a = args[0];
  bool drop = false;
  for (const char* d : kDirections) {
    if (prefixed ? text_is(a, d)
                 : (a.n > 3 && std::memcmp(a.p, "to ", 3) == 0 && text_is(Argument{a.p + 3, a.n - 3}, d)))
      drop = true;
  }
  if (!drop && starts_like_number(a)) {
    if (!on_text(a.p, a.n, gradient_angle)) return false;
    drop = true;
  }
  return color_stops(args, drop ? 1 : 0);
}

bool radial_number_word(Streng& s) {
  if (!number_read(s, nullptr, true)) return false;
  if (!end(s)) ch(s, '%') || lit(s, "px");
  return true;
}

bool radial_gradient(Streng& s) {
  std::vector<Argument> args;
  if (!arguments_split(s, &args) || args.empty()) return false;
  const Argument& a = args[0];
  bool keyword = false, other = false;
  for (int i = 0; i < a.n;) {
    while (i < a.n && is_blank(a.p[i])) ++i;
    int b = i;
    while (i < a.n && !is_blank(a.p[i])) ++i;
    if (i == b) break;
    Argument w{a.p + b, i - b};
    char c = w.p[0];
    if (is_digit(c) || c == '-' || c == '.') {
      if (!on_text(w.p, w.n, radial_number_word)) return false;
      continue;
    }
    bool is_keyword = false;
    for (const char* k : {"circle", "ellipse", "at", "closest-side", "closest-corner", "farthest-side",
                          "farthest-corner", "top", "bottom", "center"})
      is_keyword = is_keyword || text_is(w, k);
    (is_keyword ? keyword : other) = true;
  }
  if (keyword && other) return false;
  return color_stops(args, keyword ? 1 : 0);
}

bool webkit_stop(Streng& s) {
  Mark m(s);
  if (lit(s, "from(") || lit(s, "to(")) {
    blanks(s);
  } else if (lit(s, "color-stop(")) {
    blanks(s);
    if (!css_number_or_percentage(s) || !bch(s, ',')) return false;
    blanks(s);
  } else {
    return false;
  }
  if (!css_color(s)) return false;
  return bch(s, ')') && m.ok();
}

bool webkit_gradient(Streng& s) {
  Mark m(s);
  blanks(s);
  int kind = any(s, {"radial", "linear"});
  if (!kind) return false;
  for (int point = 0; point < 2; ++point) {
    if (!bch(s, ',')) return false;
    blanks(s);
    if (!css_position(s)) return false;
    if (kind == 1) {
      if (!bch(s, ',')) return false;
      blanks(s);
      if (!css_length_percentage(s)) return false;
    }
  }
  int stops = 0;
  while (bch(s, ',')) {
    blanks(s);
    if (!webkit_stop(s)) return false;
    ++stops;
  }
  if (stops == 0) return false;
  return bch(s, ')') && end(s) && m.ok();
}

}  // namespace

bool css_gradient(Streng& s) {
  Mark m(s);
  int kind = any(s, {"linear-gradient(", "repeating-linear-gradient(", "-webkit-linear-gradient(",
                     "-o-linear-gradient(", "-ms-linear-gradient(", "-moz-linear-gradient("});
  if (kind) return linear_gradient(s, kind > 2) && m.ok();
  if (any(s, {"radial-gradient(", "repeating-radial-gradient("})) return radial_gradient(s) && m.ok();
  if (lit(s, "-webkit-gradient(")) return webkit_gradient(s) && m.ok();
  return false;
}

bool css_image(Streng& s) {
  Guard depth;
  if (!depth.ok) return false;
  Mark m(s);
  if (lit(s, "url(")) return css_url_body(s) && m.ok();
  if (lit(s, "image(")) return image_body(s) && m.ok();
  if (lit(s, "image-set(")) return image_set_body(s) && m.ok();
  if (element_function(s)) return m.ok();
  if (lit(s, "cross-fade(")) return cross_fade_body(s) && m.ok();
  return m.pass(css_gradient(s));
}

bool css_image_whole(Streng& s) { return whole(s, css_image); }

// ---- Shapes ----

namespace {

bool shape_radius(Streng& s) { return any(s, {"closest-side", "farthest-side"}) || css_length_percentage(s); }

// Optionally blanks, "at" and a position.
bool at_position(Streng& s) {
  Mark m(s);
  blanks(s);
  if (!lit(s, "at")) return true;
  if (blanks(s) == 0 || !css_position(s)) return false;
  return m.ok();
}

bool length_percentages(Streng& s, int most) {
  if (!css_length_percentage(s)) return false;
  for (int i = 1; i < most; ++i) {
    Mark m(s);
    if (blanks(s) == 0 || !css_length_percentage(s)) break;
    m.ok();
  }
  return true;
}

}  // namespace

bool css_fill_rule(Streng& s) { return any(s, {"nonzero", "evenodd"}) != 0; }

bool css_basic_shape(Streng& s) {
  Mark m(s);
  if (lit(s, "circle(")) {
    blanks(s);
    if (shape_radius(s)) blanks(s);
    if (!at_position(s)) return false;
  } else if (lit(s, "ellipse(")) {
    blanks(s);
    if (shape_radius(s)) {
      if (blanks(s) == 0 || !shape_radius(s)) return false;
    }
    if (!at_position(s)) return false;
  } else if (lit(s, "inset(")) {
    blanks(s);
    if (!length_percentages(s, 4)) return false;
    Mark r(s);
    if (blanks(s) > 0 && lit(s, "round")) {
      if (blanks(s) == 0 || !css_border_radius(s)) return false;
      r.ok();
    }
  } else if (lit(s, "polygon(")) {
    blanks(s);
    if (css_fill_rule(s) && !bch(s, ',')) return false;
    int points = 0;
    do {
      blanks(s);
      if (!css_length_percentage(s) || blanks(s) == 0 || !css_length_percentage(s)) return false;
      ++points;
    } while (bch(s, ','));
    if (points < 3) return false;
  } else if (lit(s, "path(")) {
    blanks(s);
    if (css_fill_rule(s)) {
      if (!bch(s, ',')) return false;
      blanks(s);
    }
    if (!css_string(s)) return false;
  } else {
    return false;
  }
  return bch(s, ')') && m.ok();
}

bool css_ray(Streng& s) {
  Mark m(s);
  if (!lit(s, "ray(")) return false;
  bool angle = false, size = false, contain = false;
  for (;;) {
    blanks(s);
    if (ch(s, ')')) break;
    if (!angle && css_angle(s)) {
      angle = true;
    } else if (!size && any(s, {"closest-side", "farthest-side", "closest-corner", "farthest-corner"})) {
      size = true;
    } else if (!size && length_percentages(s, 2)) {
      size = true;
    } else if (!contain && any_word(s, {"contain"})) {
      contain = true;
    } else {
      return false;
    }
  }
  return angle && size && m.ok();
}

bool css_box_keyword(Streng& s) {
  return any(s, {"margin-box", "border-box", "padding-box", "content-box", "fill-box", "stroke-box", "view-box"}) != 0;
}

bool css_offset_path(Streng& s) {
  if (lit(s, "none") || css_ray(s) || css_url(s)) return true;
  Mark m(s);
  if (css_basic_shape(s)) {
    Mark b(s);
    if (blanks(s) > 0 && css_box_keyword(s)) b.ok();
    return m.ok();
  }
  if (css_box_keyword(s)) {
    Mark b(s);
    if (blanks(s) > 0 && css_basic_shape(s)) b.ok();
    return m.ok();
  }
  return false;
}

bool css_offset_rotate(Streng& s) {
  Mark m(s);
  if (any(s, {"auto", "reverse"})) {
    Mark a(s);
    if (blanks(s) > 0 && css_angle(s)) a.ok();
    return m.ok();
  }
  if (!css_angle(s)) return false;
  Mark a(s);
  if (blanks(s) > 0 && any(s, {"auto", "reverse"})) a.ok();
  return m.ok();
}

// ---- Position ----

namespace {

// 1 horizontal, 2 vertical, 3 center, 4 a length-percentage.
int position_component(Streng& s, int other_axis) {
  Mark m(s);
  int axis = 0;
  if (other_axis != 1 && any(s, {"left", "right"})) {
    axis = 1;
  } else if (lit(s, "center")) {
    axis = 3;
  } else if (other_axis != 2 && any(s, {"top", "bottom"})) {
    axis = 2;
  } else if (css_length_percentage(s)) {
    m.ok();
    return 4;
  } else {
    return 0;
  }
  Mark offset(s);
  if (blanks(s) > 0 && css_length_percentage(s)) offset.ok();
  m.ok();
  return axis;
}

}  // namespace

bool css_position(Streng& s) {
  int first = position_component(s, 0);
  if (!first) return false;
  Mark m(s);
  if (blanks(s) > 0 && position_component(s, first == 4 ? 1 : first == 3 ? 0 : first)) m.ok();
  return true;
}

bool css_position_whole(Streng& s) { return whole(s, css_position); }

namespace {

// Items of a comma-separated list.
bool comma_list(Streng& s, bool (*item)(Streng&)) {
  Mark m(s);
  for (;;) {
    if (!item(s)) return false;
    Mark next(s);
    blanks(s);
    if (!ch(s, ',')) {
      next.back();
      return m.ok();
    }
    blanks(s);
    next.ok();
  }
}

}  // namespace

bool css_position_list(Streng& s) { return comma_list(s, css_position); }

bool css_border_radius(Streng& s) {
  Mark m(s);
  if (!length_percentages(s, 4)) return false;
  Mark slash(s);
  blanks(s);
  if (ch(s, '/')) {
    blanks(s);
    if (!length_percentages(s, 4)) return false;
    slash.ok();
  }
  return m.ok();
}

// ---- Grid ----

bool css_line_names(Streng& s) {
  Mark m(s);
  if (!ch(s, '[')) return false;
  blanks(s);
  while (css_name_read(s, nullptr)) blanks(s);
  return ch(s, ']') && m.ok();
}

namespace {

bool fr_length_percentage(Streng& s) { return css_length_percentage(s, kCssAllowFr); }
bool plain_length_percentage(Streng& s) { return css_length_percentage(s, 0); }

bool track_breadth(Streng& s) { return any(s, {"auto", "max-content", "min-content"}) || fr_length_percentage(s); }
bool inflexible_breadth(Streng& s) {
  return any(s, {"auto", "max-content", "min-content"}) || plain_length_percentage(s);
}

bool minmax(Streng& s, bool (*first)(Streng&), bool (*second)(Streng&)) {
  Mark m(s);
  if (!lit(s, "minmax(")) return false;
  blanks(s);
  if (!first(s) || !bch(s, ',')) return false;
  blanks(s);
  if (!second(s)) return false;
  return bch(s, ')') && m.ok();
}

bool fit_content_function(Streng& s) {
  Mark m(s);
  if (!lit(s, "fit-content(")) return false;
  blanks(s);
  return css_length_percentage(s) && bch(s, ')') && m.ok();
}

// A fixed size: a length-percentage, or minmax() with a fixed side.
bool fixed_size(Streng& s) {
  return plain_length_percentage(s) || minmax(s, plain_length_percentage, track_breadth) ||
         minmax(s, inflexible_breadth, plain_length_percentage);
}

// Optional blanks and line names; always true.
void line_names_optional(Streng& s) {
  Mark m(s);
  blanks(s);
  if (css_line_names(s)) m.ok();
}

// "repeat(" head "," then one or more [line names] size, optional trailing
// names, ")".
bool repeat_tail(Streng& s, bool (*size)(Streng&)) {
  Mark m(s);
  if (!bch(s, ',')) return false;
  int sizes = 0;
  for (;;) {
    line_names_optional(s);
    Mark item(s);
    blanks(s);
    if (!size(s)) {
      item.back();
      break;
    }
    item.ok();
    ++sizes;
  }
  return sizes > 0 && bch(s, ')') && m.ok();
}

bool track_repeat(Streng& s, bool (*size)(Streng&)) {
  Mark m(s);
  if (!lit(s, "repeat(")) return false;
  blanks(s);
  return css_integer(s, kCssNoSign) && repeat_tail(s, size) && m.ok();
}

bool auto_repeat(Streng& s) {
  Mark m(s);
  if (!lit(s, "repeat(")) return false;
  blanks(s);
  return any(s, {"auto-fill", "auto-fit"}) && repeat_tail(s, fixed_size) && m.ok();
}

bool fixed_repeat(Streng& s) { return track_repeat(s, fixed_size); }
bool flexible_repeat(Streng& s) { return track_repeat(s, css_track_size); }

// Items separated by blanks, each followed by optional line names; at
// least one.
int track_items(Streng& s, bool (*item)(Streng&)) {
  int count = 0;
  for (;;) {
    Mark m(s);
    if (count > 0 && blanks(s) == 0 && peek(s, -1) != ']') return count;
    blanks(s);
    if (!item(s)) return count;
    m.ok();
    line_names_optional(s);
    ++count;
  }
}

bool fixed_item(Streng& s) { return fixed_repeat(s) || fixed_size(s); }
bool track_item(Streng& s) { return flexible_repeat(s) || css_track_size(s); }

bool auto_track_list(Streng& s) {
  Mark m(s);
  if (css_line_names(s)) blanks(s);
  track_items(s, fixed_item);
  blanks(s);
  if (!auto_repeat(s)) return false;
  line_names_optional(s);
  Mark rest(s);
  if (blanks(s) > 0 && track_items(s, fixed_item) > 0)
    rest.ok();
  else
    rest.back();
  return m.ok();
}

bool name_repeat(Streng& s) {
  Mark m(s);
  if (!lit(s, "repeat(")) return false;
  blanks(s);
  if (!lit(s, "auto-fill")) {
    double v;
    int start = s.pos;
    if (!css_integer(s, kCssNoSign)) return false;
    Streng n;
    n.buffer.assign(s.buffer.data + start, s.pos - start);
    if (!number_read(n, &v, false) || v < 1) return false;
  }
  if (!bch(s, ',')) return false;
  int names = 0;
  for (;;) {
    Mark item(s);
    blanks(s);
    if (!css_line_names(s)) {
      item.back();
      break;
    }
    item.ok();
    ++names;
  }
  return names > 0 && bch(s, ')') && m.ok();
}

bool subgrid_name_list(Streng& s) {
  int count = 0;
  for (;;) {
    Mark m(s);
    if (count > 0 && blanks(s) == 0) break;
    blanks(s);
    if (!css_line_names(s) && !name_repeat(s)) break;
    m.ok();
    ++count;
  }
  return count > 0;
}

}  // namespace

bool css_track_size(Streng& s) {
  return fit_content_function(s) || minmax(s, inflexible_breadth, track_breadth) || track_breadth(s);
}

bool css_track_list(Streng& s) {
  Mark m(s);
  if (css_line_names(s)) blanks(s);
  return track_items(s, track_item) > 0 && m.ok();
}

bool css_template_rows_columns(Streng& s) {
  if (any_word(s, {"none", "masonry"})) return true;
  Mark m(s);
  if (lit(s, "subgrid")) {
    Mark names(s);
    if (blanks(s) > 0 && subgrid_name_list(s)) names.ok();
    return m.ok();
  }
  if (whole(s, auto_track_list)) return m.ok();
  return m.pass(css_track_list(s));
}

bool css_grid_line(Streng& s) {
  if (any_word(s, {"auto"})) return true;
  Mark m(s);
  bool span = false, name = false, number = false;
  for (int i = 0; i < 3; ++i) {
    Mark item(s);
    if (i > 0 && blanks(s) == 0) break;
    if (!span && any_word(s, {"span"})) {
      span = true;
    } else if (!number && css_integer(s)) {
      number = true;
    } else if (!name && css_name_read(s, nullptr)) {
      name = true;
    } else {
      item.back();
      break;
    }
    item.ok();
  }
  return (name || number) && m.ok();
}

bool css_width_keywords(Streng& s) {
  return fit_content_function(s) ||
         any_alone(s,
                   {"auto", "max-content", "min-content", "fit-content", "-webkit-max-content", "-moz-max-content"}) ||
         css_length_percentage(s);
}

bool css_width_keywords_whole(Streng& s) { return whole(s, css_width_keywords); }

// ---- Alignment ----

namespace {

bool baseline_position(Streng& s) {
  Mark m(s);
  if (any(s, {"first", "last"})) {
    if (blanks(s) == 0 || !lit(s, "baseline")) return false;
    return m.ok();
  }
  return m.pass(lit(s, "baseline"));
}

bool overflow_position(Streng& s, std::initializer_list<const char*> words) {
  Mark m(s);
  if (any(s, {"unsafe", "safe"}) && blanks(s) == 0) return false;
  for (const char* w : words) {
    if (lit(s, w)) return m.ok();
  }
  return false;
}

}  // namespace

bool css_content_alignment(Streng& s) {
  return any(s, {"normal", "space-between", "space-around", "space-evenly", "stretch"}) || baseline_position(s) ||
         overflow_position(s, {"center", "start", "end", "flex-start", "flex-end"});
}

bool css_self_alignment(Streng& s) {
  return any(s, {"normal", "stretch"}) || baseline_position(s) ||
         overflow_position(s, {"center", "start", "end", "self-start", "self-end", "flex-start", "flex-end"});
}

bool css_items_alignment(Streng& s) { return lit(s, "auto") || css_self_alignment(s); }

// ---- Fonts ----

bool css_font_family_list(Streng& s) {
  Mark m(s);
  for (;;) {
    blanks(s);
    if (!css_string(s)) {
      int start = s.pos;
      while (!end(s) && peek(s) != ',' && (is_letter(peek(s)) || is_digit(peek(s)) || peek(s) == '-' || peek(s) == ' '))
        ++s.pos;
      bool letters = false;
      for (int i = start; i < s.pos; ++i) letters = letters || s.buffer.data[i] != ' ';
      if (!letters) return false;
    }
    blanks(s);
    if (!ch(s, ',')) break;
  }
  return end(s) && m.ok();
}

namespace {

// A set of keyword groups: each keyword followed by a blank or the end, at
// most one keyword of each group, at least one, and the value used up.
bool keyword_groups(Streng& s, std::initializer_list<std::initializer_list<const char*>> groups) {
  Mark m(s);
  unsigned used = 0;
  int count = 0;
  for (;;) {
    blanks(s);
    if (end(s)) break;
    unsigned bit = 1;
    bool found = false;
    for (auto group : groups) {
      if (!(used & bit) && any_alone(s, group)) {
        used |= bit;
        found = true;
        break;
      }
      bit <<= 1;
    }
    if (!found) return false;
    ++count;
  }
  return count > 0 && m.ok();
}

// One of the words standing alone, then only blanks up to the end; the
// position is left alone when that is not so.
bool font_keyword_to_end(Streng& s, std::initializer_list<const char*> words) {
  Mark m(s);
  return any_alone(s, words) && end_after_blanks(s) && m.ok();
}

}  // namespace

bool css_font_caps(Streng& s) {
  Mark m(s);
  return any_alone(s, {"normal", "small-caps", "all-small-caps", "petite-caps", "all-petite-caps", "unicase",
                       "titling-caps"}) &&
         end_after_blanks(s) && m.ok();
}

bool css_font_east_asian(Streng& s) {
  return font_keyword_to_end(s, {"normal"}) ||
         keyword_groups(s, {{"ruby"},
                            {"jis78", "jis83", "jis90", "jis04", "simplified", "traditional"},
                            {"full-width", "proportional-width"}});
}

bool css_font_ligatures(Streng& s) {
  return font_keyword_to_end(s, {"normal", "none"}) ||
         keyword_groups(s, {{"common-ligatures", "no-common-ligatures"},
                            {"discretionary-ligatures", "no-discretionary-ligatures"},
                            {"historical-ligatures", "no-historical-ligatures"},
                            {"contextual", "no-contextual"}});
}

bool css_font_numeric(Streng& s) {
  return font_keyword_to_end(s, {"normal"}) || keyword_groups(s, {{"lining-nums", "oldstyle-nums"},
                                                                  {"proportional-nums", "tabular-nums"},
                                                                  {"diagonal-fractions", "stacked-fractions"},
                                                                  {"ordinal"},
                                                                  {"slashed-zero"}});
}

namespace {

// An alternates function: "name(" identifiers ")", one identifier or a
// comma list of them.
bool alternates_function(Streng& s, bool list) {
  Mark m(s);
  do {
    blanks(s);
    if (!css_identifier_read(s, nullptr)) return false;
    blanks(s);
  } while (list && ch(s, ','));
  return ch(s, ')') && (end(s) || is_blank(peek(s))) && m.ok();
}

}  // namespace

bool css_font_alternates(Streng& s) {
  if (font_keyword_to_end(s, {"normal"})) return true;
  Mark m(s);
  unsigned used = 0;
  int count = 0;
  for (;;) {
    blanks(s);
    if (end(s)) break;
    unsigned bit;
    if (!(used & 1) && any_alone(s, {"historical-forms"})) {
      bit = 1;
    } else {
      int f = any(s, {"stylistic(", "styleset(", "character-variant(", "swash(", "ornaments(", "annotation("});
      if (!f) return false;
      bit = 2u << f;
      if ((used & bit) || !alternates_function(s, f == 2 || f == 3)) return false;
    }
    used |= bit;
    ++count;
  }
  return count > 0 && m.ok();
}

bool css_font_variant(Streng& s) {
  if (font_keyword_to_end(s, {"normal", "none"})) return true;
  Mark m(s);
  // The keyword groups of the caps, East Asian, ligatures and numeric sets,
  // and the alternates; each group at most once.
  static const std::initializer_list<const char*> kGroups[] = {
      {"small-caps", "all-small-caps", "petite-caps", "all-petite-caps", "unicase", "titling-caps"},
      {"ruby"},
      {"jis78", "jis83", "jis90", "jis04", "simplified", "traditional"},
      {"full-width", "proportional-width"},
      {"common-ligatures", "no-common-ligatures"},
      {"discretionary-ligatures", "no-discretionary-ligatures"},
      {"historical-ligatures", "no-historical-ligatures"},
      {"contextual", "no-contextual"},
      {"lining-nums", "oldstyle-nums"},
      {"proportional-nums", "tabular-nums"},
      {"diagonal-fractions", "stacked-fractions"},
      {"ordinal"},
      {"slashed-zero"},
      {"historical-forms"},
  };
  uint32_t used = 0;
  int count = 0;
  for (;;) {
    blanks(s);
    if (end(s)) break;
    bool found = false;
    uint32_t bit = 1;
    for (const auto& group : kGroups) {
      if (!(used & bit) && any_alone(s, group)) {
        used |= bit;
        found = true;
        break;
      }
      bit <<= 1;
    }
    if (!found) {
      int f = any(s, {"stylistic(", "styleset(", "character-variant(", "swash(", "ornaments(", "annotation("});
      bit = 0x10000u << f;
      if (!f || (used & bit) || !alternates_function(s, f == 2 || f == 3)) return false;
      used |= bit;
    }
    ++count;
  }
  return m.pass(count > 0);
}

// ---- Counters and generated text ----

namespace {

bool counter_style(Streng& s) { return css_symbols(s) || css_identifier_read(s, nullptr); }

}  // namespace

bool css_counter(Streng& s) {
  Mark m(s);
  int kind = any(s, {"counter(", "counters("});
  if (!kind) return false;
  blanks(s);
  if (!css_identifier_read(s, nullptr)) return false;
  if (kind == 2) {
    if (!bch(s, ',')) return false;
    blanks(s);
    if (!css_string(s)) return false;
  }
  if (bch(s, ',')) {
    blanks(s);
    if (!counter_style(s)) return false;
  }
  return bch(s, ')') && m.ok();
}

bool css_symbols(Streng& s) {
  Mark m(s);
  if (!lit(s, "symbols(")) return false;
  blanks(s);
  if (!any_word(s, {"cyclic", "numeric", "alphabetic", "symbolic", "fixed"})) return false;
  for (;;) {
    blanks(s);
    if (ch(s, ')')) return m.ok();
    if (!css_string(s) && !css_image(s)) return false;
  }
}

bool css_symbol_or_string(Streng& s) { return css_symbols(s) || css_string(s) || css_name_read(s, nullptr); }

bool css_leader(Streng& s) {
  Mark m(s);
  if (!lit(s, "leader(")) return false;
  if (!any(s, {"dotted", "solid", "space"}) && !css_string(s)) return false;
  return ch(s, ')') && m.ok();
}

bool css_attr(Streng& s) {
  Mark m(s);
  if (!lit(s, "attr(")) return false;
  blanks(s);
  return css_name_read(s, nullptr) && bch(s, ')') && m.ok();
}

bool css_emphasis_style(Streng& s) {
  Mark m(s);
  if (lit(s, "none") || css_string(s)) return end_after_blanks(s) && m.ok();
  bool fill = false, shape = false;
  for (int i = 0; i < 2; ++i) {
    Mark item(s);
    if (i > 0 && blanks(s) == 0) break;
    if (!fill && any(s, {"filled", "open"})) {
      fill = true;
    } else if (!shape && any(s, {"dot", "circle", "double-circle", "triangle", "sesame"})) {
      shape = true;
    } else {
      item.back();
      break;
    }
    item.ok();
  }
  return (fill || shape) && end_after_blanks(s) && m.ok();
}

// ---- Background and mask lists ----

namespace {

bool size_item(Streng& s) {
  if (any(s, {"cover", "contain"})) return true;
  Mark m(s);
  auto one = [](Streng& t) { return lit(t, "auto") || css_length_percentage(t); };
  if (!one(s)) return false;
  Mark second(s);
  if (blanks(s) > 0 && one(s)) second.ok();
  return m.ok();
}

bool repeat_item(Streng& s) {
  if (any_word(s, {"repeat-x", "repeat-y"})) return true;
  if (!any_word(s, {"repeat", "space", "round", "no-repeat"})) return false;
  Mark second(s);
  if (blanks(s) > 0 && any_word(s, {"repeat", "space", "round", "no-repeat"})) second.ok();
  return true;
}

bool clip_item(Streng& s) { return lit(s, "no-clip") || css_box_keyword(s); }
bool composite_item(Streng& s) { return any(s, {"add", "subtract", "intersect", "exclude"}) != 0; }
bool mode_item(Streng& s) { return any(s, {"alpha", "luminance", "match-source"}) != 0; }

}  // namespace

bool css_size(Streng& s) { return size_item(s); }
bool css_repeat_style(Streng& s) { return repeat_item(s); }
bool css_size_list(Streng& s) { return comma_list(s, size_item); }
bool css_repeat_list(Streng& s) { return comma_list(s, repeat_item); }
bool css_box_list(Streng& s) { return comma_list(s, css_box_keyword); }
bool css_clip_list(Streng& s) { return comma_list(s, clip_item); }
bool css_composite_list(Streng& s) { return comma_list(s, composite_item); }
bool css_mode_list(Streng& s) { return comma_list(s, mode_item); }
bool css_mask_type(Streng& s) { return any(s, {"alpha", "luminance"}) != 0; }

// ---- Animation ----

bool css_timing_function(Streng& s) {
  if (any_whole(s, {"linear", "ease", "ease-in", "ease-out", "ease-in-out", "step-start", "step-end"})) return true;
  Mark m(s);
  if (lit(s, "steps(")) {
    blanks(s);
    if (!css_integer(s)) return false;
    if (bch(s, ',')) {
      blanks(s);
      if (!any(s, {"start", "end"})) return false;
    }
    blanks(s);
    return ch(s, ')') && end(s) && m.ok();
  }
  if (lit(s, "cubic-bezier(")) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0 && !ch(s, ',')) return false;
      blanks(s);
      if (!number_read(s, nullptr, true)) return false;
      blanks(s);
    }
    return ch(s, ')') && m.ok();
  }
  return false;
}

bool css_animation_item(Streng& s) {
  Mark m(s);
  if (css_timing_function(s)) return m.ok();
  if (any_whole(s, {"forwards", "backwards", "both", "infinite", "paused", "running"})) return m.ok();
  if (whole(s, [](Streng& t) { return css_time(t, kCssTimeSign); })) return m.ok();
  if (number_read(s, nullptr, true) && end_after_blanks(s)) return m.ok();
  m.back();
  return m.pass(css_name_read_whole(s, nullptr));
}
