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
