// Reading helpers shared by the CSS value checkers and the property
// checkers. Not for use outside the validator.
#pragma once

#include <initializer_list>

#include "core/tw_stream.h"

namespace css_check {

// Puts the scanner back to where it stood at construction unless ok() was
// called (which returns true, so a checker can end with `return m.ok();`).
// back() puts it back at once and spends the mark: whatever is read after
// it stays read, unless a later pass(false) arms the mark again.
class Mark {
 public:
  explicit Mark(Streng& s) : s_(s), at_(s.pos) {}
  ~Mark() {
    if (!keep_) s_.pos = at_;
  }
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;
  bool ok() {
    keep_ = true;
    return true;
  }
  // Keeps the position when r is true, goes back when false; returns r.
  bool pass(bool r) {
    keep_ = r;
    return r;
  }
  // Goes back now, and leaves the position alone when the mark goes.
  void back() {
    s_.pos = at_;
    keep_ = true;
  }

 private:
  Streng& s_;
  int at_;
  bool keep_ = false;
};

// Limits how deeply the checkers that can contain themselves may nest.
extern thread_local int nesting_depth;
constexpr int kMaxNesting = 16;
struct Guard {
  bool ok;
  Guard() : ok(++nesting_depth <= kMaxNesting) {}
  ~Guard() { --nesting_depth; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

bool is_blank(char c);
bool is_digit(char c);
bool is_letter(char c);
// A letter, a digit or "_".
bool is_word_char(char c);

// Skips blanks; returns how many.
int blanks(Streng& s);
bool end(Streng& s);
// Only blanks remain (they are consumed on success).
bool end_after_blanks(Streng& s);
// The byte ahead of the position, 0 outside the text.
char peek(Streng& s, int ahead = 0);
// An exact prefix.
bool lit(Streng& s, const char* text);
// A prefix in any letter case (text in lower case).
bool lit_nocase(Streng& s, const char* text);
bool ch(Streng& s, char c);
// Optional blanks, then c.
bool bch(Streng& s, char c);
// The first word that is a prefix of the rest: its index from 1, or 0.
int any(Streng& s, std::initializer_list<const char*> words);
// The first word that is the whole rest.
int any_whole(Streng& s, std::initializer_list<const char*> words);
// The first word followed by a blank or the end.
int any_alone(Streng& s, std::initializer_list<const char*> words);
// The first word not followed by a letter, digit or "_".
int any_word(Streng& s, std::initializer_list<const char*> words);
// check, and then the end of the input.
bool whole(Streng& s, bool (*check)(Streng&));
// check over a separate text, which it must use up.
bool on_text(const char* p, int n, bool (*check)(Streng&));
// A length unit (with kCssAllowFr also "fr").
bool length_unit(Streng& s, unsigned flags);
// A number; *value (may be null) gets its value.
bool number_read(Streng& s, double* value, bool sign_allowed);

// ---- Shared by the property checker files ----

using Checker = bool (*)(Streng&);

// Reading helpers and value kinds the property checkers build on.
String rest_of(Streng& s);
bool take_rest(Streng& s);
bool components(Streng& s, std::initializer_list<Checker> checkers, bool once = true, int most = 0);
bool blank_separated(Streng& s, Checker item, int most);
bool comma_separated(Streng& s, Checker item);
bool length(Streng& s);
bool length_percentage(Streng& s);
bool number_unit(Streng& s);
bool number_percent_unit(Streng& s);
bool integer(Streng& s);
bool angle(Streng& s);
bool auto_or_length_percentage(Streng& s);
bool auto_or_number_unit(Streng& s);
bool auto_or_number_percent_unit(Streng& s);
bool line_style(Streng& s);
bool line_width(Streng& s);
bool image_or_none(Streng& s);
bool border_side_style(Streng& s);
bool position(Streng& s);
bool auto_number_percent_unit(Streng& s);
bool number(Streng& s);
bool none_or_image(Streng& s);
bool border_image_slice(Streng& s);
bool outline_color(Streng& s);
bool text_decoration_thickness(Streng& s);
bool time_signed(Streng& s);
bool color(Streng& s);

// Property checkers in tw_css_validate_properties_effects.cpp.
bool fill_opacity(Streng& s);
bool opacity(Streng& s);
bool fill_rule(Streng& s);
bool clip(Streng& s);
bool clip_path(Streng& s);
bool cursor(Streng& s);
bool filter_function(Streng& s);
bool filter(Streng& s);
bool font_variant(Streng& s);
bool font_variant_alternates(Streng& s);
bool mask_layer(Streng& s);
bool mask(Streng& s);
bool stroke(Streng& s);
bool stroke_dasharray(Streng& s);
bool text_decoration(Streng& s);
bool comma_args(Streng& s, Checker item, int n);
bool comma_args_1or2(Streng& s, Checker item);
bool transform_function(Streng& s);
bool transform(Streng& s);
bool animation_timing_function(Streng& s);
bool transition_timing_function(Streng& s);
bool animation(Streng& s);
bool transition_item(Streng& s);
bool transition(Streng& s);
bool transition_property(Streng& s);
bool background_position_part(Streng& s);
bool background_layer(Streng& s);
bool background(Streng& s);
bool background_position_entry(Streng& s);
bool background_position(Streng& s);
bool background_position_axis(Streng& s);
bool background_repeat(Streng& s);
bool background_size(Streng& s);
bool border(Streng& s);
bool border_color(Streng& s);
bool border_image(Streng& s);
bool border_style(Streng& s);
bool border_width(Streng& s);
bool shadow(Streng& s, bool inset_allowed, int least, int most);
bool box_shadow(Streng& s);
bool text_shadow(Streng& s);

// Property checkers in tw_css_validate_properties_layout_text.cpp.
bool columns(Streng& s);
bool contain(Streng& s);
bool content(Streng& s);
bool counters(Streng& s);
bool direction(Streng& s);
bool empty_cells(Streng& s);
bool scrollbar_width(Streng& s);
bool flex(Streng& s);
bool flex_flow(Streng& s);
bool font_feature_settings(Streng& s);
bool font_synthesis(Streng& s);
bool grid_lines(Streng& s, int n);
bool grid_area(Streng& s);
bool grid_column(Streng& s);
bool grid_auto_tracks(Streng& s);
bool grid_auto_flow(Streng& s);
bool grid_template(Streng& s);
bool grid_template_areas(Streng& s);
bool auto_lp_1to2(Streng& s);
bool auto_lp_1to4(Streng& s);
bool length_1to2(Streng& s);
bool length_1to4(Streng& s);
bool lp_1to2(Streng& s);
bool lp_1to4(Streng& s);
bool initial_letter(Streng& s);
bool safe_then(Streng& s, std::initializer_list<const char*> words);
bool justify_content(Streng& s);
bool justify_self(Streng& s);
bool justify_items(Streng& s);
bool list_style(Streng& s);
bool mask_border_outset(Streng& s);
bool mask_border_repeat(Streng& s);
bool mask_border_slice(Streng& s);
bool mask_border_source(Streng& s);
bool mask_border_width(Streng& s);
bool mask_image(Streng& s);
bool offset(Streng& s);
bool outline(Streng& s);
bool outline_style(Streng& s);
bool overscroll_behavior(Streng& s);
bool paint_order(Streng& s);
bool place(Streng& s, Checker first, Checker second);
bool place_content(Streng& s);
bool place_items(Streng& s);
bool place_self(Streng& s);
bool quotes(Streng& s);
bool aspect_ratio(Streng& s);
bool scale(Streng& s);
bool scroll_snap_align(Streng& s);
bool scroll_snap_type(Streng& s);
bool scrollbar_color(Streng& s);
bool text_decoration_skip(Streng& s);
bool text_combine_upright(Streng& s);
bool text_emphasis(Streng& s);
bool text_emphasis_position(Streng& s);
bool text_overflow(Streng& s);
bool text_underline_position(Streng& s);
bool touch_action(Streng& s);
bool transform_origin(Streng& s);
bool will_change(Streng& s);

}  // namespace css_check

// The validator's own files name its primitives and checkers unqualified.
using css_check::Checker;
using css_check::Guard;
using css_check::Mark;
using css_check::angle;
using css_check::animation;
using css_check::animation_timing_function;
using css_check::any;
using css_check::any_alone;
using css_check::any_whole;
using css_check::any_word;
using css_check::aspect_ratio;
using css_check::auto_lp_1to2;
using css_check::auto_lp_1to4;
using css_check::auto_number_percent_unit;
using css_check::auto_or_length_percentage;
using css_check::auto_or_number_percent_unit;
using css_check::auto_or_number_unit;
using css_check::background;
using css_check::background_position;
using css_check::background_position_axis;
using css_check::background_repeat;
using css_check::background_size;
using css_check::bch;
using css_check::blank_separated;
using css_check::blanks;
using css_check::border;
using css_check::border_color;
using css_check::border_image;
using css_check::border_image_slice;
using css_check::border_side_style;
using css_check::border_style;
using css_check::border_width;
using css_check::box_shadow;
using css_check::ch;
using css_check::clip;
using css_check::clip_path;
using css_check::color;
using css_check::columns;
using css_check::comma_separated;
using css_check::components;
using css_check::contain;
using css_check::content;
using css_check::counters;
using css_check::cursor;
using css_check::direction;
using css_check::empty_cells;
using css_check::end;
using css_check::end_after_blanks;
using css_check::fill_opacity;
using css_check::fill_rule;
using css_check::filter;
using css_check::flex;
using css_check::flex_flow;
using css_check::font_feature_settings;
using css_check::font_synthesis;
using css_check::font_variant;
using css_check::font_variant_alternates;
using css_check::grid_area;
using css_check::grid_auto_flow;
using css_check::grid_auto_tracks;
using css_check::grid_column;
using css_check::grid_template;
using css_check::grid_template_areas;
using css_check::image_or_none;
using css_check::initial_letter;
using css_check::integer;
using css_check::is_blank;
using css_check::is_digit;
using css_check::is_letter;
using css_check::is_word_char;
using css_check::justify_content;
using css_check::justify_items;
using css_check::justify_self;
using css_check::length;
using css_check::length_1to2;
using css_check::length_1to4;
using css_check::length_percentage;
using css_check::length_unit;
using css_check::line_style;
using css_check::line_width;
using css_check::list_style;
using css_check::lit;
using css_check::lit_nocase;
using css_check::lp_1to2;
using css_check::lp_1to4;
using css_check::mask;
using css_check::mask_border_outset;
using css_check::mask_border_repeat;
using css_check::mask_border_slice;
using css_check::mask_border_source;
using css_check::mask_border_width;
using css_check::mask_image;
using css_check::none_or_image;
using css_check::number;
using css_check::number_percent_unit;
using css_check::number_read;
using css_check::number_unit;
using css_check::offset;
using css_check::on_text;
using css_check::opacity;
using css_check::outline;
using css_check::outline_color;
using css_check::outline_style;
using css_check::overscroll_behavior;
using css_check::paint_order;
using css_check::peek;
using css_check::place_content;
using css_check::place_items;
using css_check::place_self;
using css_check::position;
using css_check::quotes;
using css_check::rest_of;
using css_check::scale;
using css_check::scroll_snap_align;
using css_check::scroll_snap_type;
using css_check::scrollbar_color;
using css_check::scrollbar_width;
using css_check::stroke;
using css_check::stroke_dasharray;
using css_check::take_rest;
using css_check::text_combine_upright;
using css_check::text_decoration;
using css_check::text_decoration_skip;
using css_check::text_decoration_thickness;
using css_check::text_emphasis;
using css_check::text_emphasis_position;
using css_check::text_overflow;
using css_check::text_shadow;
using css_check::text_underline_position;
using css_check::time_signed;
using css_check::touch_action;
using css_check::transform;
using css_check::transform_origin;
using css_check::transition;
using css_check::transition_property;
using css_check::transition_timing_function;
using css_check::whole;
using css_check::will_change;
