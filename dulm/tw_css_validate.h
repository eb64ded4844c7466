// CSS value validator: recursive-descent recognisers, one per kind of CSS
// value, and the table of CSS properties whose checkers are built from them.
//
// Every checker reads from a scanner positioned in a property value and
// answers whether a valid value of its kind starts there; the *_whole forms
// also demand that the value ends the input. On success the position stands
// after the value (trailing blanks are not consumed); on failure it is put
// back where the checker started, so a caller can try another alternative.
//
// Keywords and function names are matched as exact, case-sensitive bytes;
// only the colour keywords and the named colours ignore case. Blanks (space,
// tab, CR, LF) may stand between components. A number is an optional sign,
// then digits with an optional fraction, or "." and digits; no exponent.
#pragma once

#include <cstdint>

#include "core/tw_stream.h"
#include "core/tw_string.h"

// Flags of the numeric checkers.
constexpr unsigned kCssAllowFr = 0x1;        // lengths: the unit "fr" too
constexpr unsigned kCssNoSign = 0x2;         // integers: no sign
constexpr unsigned kCssUnitlessAngle = 0x4;  // angles: a bare number
constexpr unsigned kCssAngleToEnd = 0x8;     // angles: only blanks may follow
constexpr unsigned kCssTimeSign = 0x10;      // times: a sign is allowed

// ---- Numbers and dimensions ----
bool css_number(Streng& s);
bool css_number_whole(Streng& s);
bool css_percentage(Streng& s);
bool css_percentage_whole(Streng& s);
bool css_number_or_percentage(Streng& s);
bool css_number_or_percentage_whole(Streng& s);
bool css_length(Streng& s, unsigned flags = 0);
bool css_length_whole(Streng& s, unsigned flags = 0);
bool css_length_percentage(Streng& s, unsigned flags = 0);
bool css_length_percentage_whole(Streng& s, unsigned flags = 0);
// A number, optionally followed by a length unit.
bool css_number_unit(Streng& s, unsigned flags = 0);
bool css_number_unit_whole(Streng& s, unsigned flags = 0);
// A number, optionally followed by "%" or a length unit.
bool css_number_percent_unit(Streng& s, unsigned flags = 0);
bool css_number_percent_unit_whole(Streng& s, unsigned flags = 0);
bool css_integer(Streng& s, unsigned flags = 0);
bool css_integer_whole(Streng& s, unsigned flags = 0);
bool css_angle(Streng& s, unsigned flags = 0);
bool css_time(Streng& s, unsigned flags = 0);
bool css_resolution(Streng& s);
// n numbers separated by blanks.
bool css_numbers(Streng& s, int n);
// One to four number-or-percentages separated by blanks.
bool css_number_or_percentage_1to4(Streng& s);

// ---- Colours, strings, URLs, images ----
bool css_color(Streng& s);
bool css_color_whole(Streng& s);
bool css_transparent_or_color(Streng& s);
// "none", "context-fill", "context-stroke", a url with an optional fallback,
// or a colour.
bool css_paint(Streng& s);
// Whether a name (any letter case) is one of the named colours.
bool css_named_color_is(const char* name, int length);
bool css_string(Streng& s);
// The body of url( (after the parenthesis) up to and including ")".
bool css_url_body(Streng& s);
bool css_url_body_whole(Streng& s);
bool css_url(Streng& s);
bool css_image(Streng& s);
bool css_image_whole(Streng& s);
bool css_gradient(Streng& s);

// ---- Shapes and positions ----
bool css_basic_shape(Streng& s);
bool css_ray(Streng& s);
bool css_box_keyword(Streng& s);
bool css_offset_path(Streng& s);
bool css_offset_rotate(Streng& s);
bool css_fill_rule(Streng& s);
bool css_position(Streng& s);
bool css_position_whole(Streng& s);
bool css_position_list(Streng& s);
bool css_border_radius(Streng& s);

// ---- Grid ----
bool css_line_names(Streng& s);
bool css_track_size(Streng& s);
bool css_track_list(Streng& s);
bool css_template_rows_columns(Streng& s);
bool css_grid_line(Streng& s);
// "fit-content(...)", the sizing keywords, or a length-percentage.
bool css_width_keywords(Streng& s);
bool css_width_keywords_whole(Streng& s);

// ---- Alignment ----
bool css_content_alignment(Streng& s);
bool css_self_alignment(Streng& s);
bool css_items_alignment(Streng& s);

// ---- Fonts ----
bool css_font_family_list(Streng& s);
bool css_font_caps(Streng& s);
bool css_font_east_asian(Streng& s);
bool css_font_ligatures(Streng& s);
bool css_font_numeric(Streng& s);
bool css_font_alternates(Streng& s);
// The font-variant shorthand: the keywords of the sets above and the
// alternates, each group at most once, in any order, to the end.
bool css_font_variant(Streng& s);

// ---- Counters and generated text ----
bool css_counter(Streng& s);
bool css_symbols(Streng& s);
bool css_symbol_or_string(Streng& s);
bool css_leader(Streng& s);
bool css_attr(Streng& s);
bool css_emphasis_style(Streng& s);

// ---- Background and mask lists (comma-separated) ----
// One size: "cover", "contain", or one or two of "auto" / length-percentage.
bool css_size(Streng& s);
// One repeat style: "repeat-x", "repeat-y", or one or two of "repeat",
// "space", "round", "no-repeat".
bool css_repeat_style(Streng& s);
bool css_size_list(Streng& s);
bool css_repeat_list(Streng& s);
bool css_box_list(Streng& s);
bool css_clip_list(Streng& s);
bool css_composite_list(Streng& s);
bool css_mode_list(Streng& s);
bool css_mask_type(Streng& s);

// ---- Animation ----
bool css_timing_function(Streng& s);
bool css_animation_item(Streng& s);

// ---- Properties ----

// Flag bits of the property table's rows.
constexpr uint32_t kCssPropMozilla = 0x1;
constexpr uint32_t kCssPropWebkit = 0x2;
constexpr uint32_t kCssPropMicrosoft = 0x8;
constexpr uint32_t kCssPropNewModule = 0x20;
constexpr uint32_t kCssPropObsolete = 0x40;
constexpr uint32_t kCssPropNonStandard = 0x80;
constexpr uint32_t kCssPropOverflowStyle = 0x100;
constexpr uint32_t kCssPropViewport = 0x200;
constexpr uint32_t kCssPropSvg = 0x400;
constexpr uint32_t kCssPropSvgAttribute = 0x800;

// One row of the property table. checker is null for a property without a
// rule; it is handed a scanner over the value with the surrounding blanks
// already removed.
struct CssProperty {
  const char* name;
  uint32_t flags;
  bool (*checker)(Streng& value);
};

// The property table, in its fixed order, ended by a row whose name is null.
extern const CssProperty kCssProperties[];

// The row of a property (the name exactly as written in lower case), or null.
const CssProperty* css_property_find(const char* name, int length);

enum class CssCheck {
  kValid,            // the value is valid (or a CSS-wide keyword)
  kInvalid,          // the property's rule rejects the value
  kUnknownProperty,  // no such property in the table
  kNoRule,           // the property is known but has no rule
};

// Checks a declaration's value for a property (the name in any ASCII
// letter case): the value is trimmed, the
// CSS-wide keywords ("inherit", "initial", "unset", "revert",
// "revert-layer") pass for every known property, and anything else goes to
// the property's checker.
CssCheck css_property_check(const char* name, int name_length, const String& value);
