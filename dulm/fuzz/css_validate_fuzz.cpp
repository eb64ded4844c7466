// Fuzz target: the CSS property validators and the value checkers. The text
// before the first ":" is taken as a property name and the rest as its
// value; the first byte also picks a row of the property table whose checker
// runs on the same value, so every checker is reached. A checker must leave
// the position inside the value, and back where it started when it fails.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dulm/tw_css_validate.h"

namespace {

using Checker = bool (*)(Streng&);

void run_checker(Checker check, const String& value) {
  Streng s;
  s.buffer = value;
  bool ok = check(s);
  if (s.pos < 0 || s.pos > s.buffer.length) __builtin_trap();
  if (!ok && s.pos != 0) __builtin_trap();
}

bool fuzz_length(Streng& s) { return css_length(s); }
bool fuzz_length_percentage(Streng& s) { return css_length_percentage(s); }
bool fuzz_angle(Streng& s) { return css_angle(s, kCssUnitlessAngle); }

const Checker kValueCheckers[] = {
    css_color,
    css_image,
    css_position,
    css_basic_shape,
    css_ray,
    css_offset_path,
    css_template_rows_columns,
    css_grid_line,
    css_width_keywords,
    css_content_alignment,
    css_self_alignment,
    css_font_family_list,
    css_font_variant,
    css_font_alternates,
    css_counter,
    css_symbols,
    css_emphasis_style,
    css_size_list,
    css_repeat_list,
    css_border_radius,
    css_timing_function,
    css_animation_item,
    css_url,
    css_string,
    fuzz_length,
    fuzz_length_percentage,
    fuzz_angle,
    css_number_or_percentage_1to4,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 16384) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  int n = static_cast<int>(size);
  const char* colon = static_cast<const char*>(std::memchr(text, ':', size));
  int name_length = colon ? static_cast<int>(colon - text) : 0;
  String value = colon ? String(colon + 1, n - name_length - 1) : String(text, n);
  css_property_check(text, name_length, value);

  int rows = 0;
  while (kCssProperties[rows].name) ++rows;
  const CssProperty& row = kCssProperties[data[0] % rows];
  css_property_check(row.name, static_cast<int>(std::strlen(row.name)), value);
  if (row.checker) run_checker(row.checker, value);
  run_checker(kValueCheckers[data[0] % (sizeof(kValueCheckers) / sizeof(kValueCheckers[0]))], value);
  return 0;
}
