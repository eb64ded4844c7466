// CSS property validators: one checker per property (or group of properties
// that share a grammar) and the property table. A checker reads the value
// from the start; css_property_check demands that it uses the value up, so
// the few checkers that only look at how a value begins consume the rest.
#include <string_view>

#include "core/tw_hashtable.h"
#include "core/tw_list.h"
#include "dulm/tw_css.h"
#include "dulm/tw_css_validate.h"
#include "dulm/tw_css_validate_internal.h"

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
using css_check::length_unit;
using css_check::lit;
using css_check::lit_nocase;
using css_check::number_read;
using css_check::on_text;
using css_check::peek;

namespace {

using Checker = bool (*)(Streng&);

// Keyword properties: one of the keywords as the whole value.
#define CSS_KEYWORDS(fn, ...) \
  bool fn(Streng& s) { return any_whole(s, {__VA_ARGS__}) != 0; }
// A keyword as the whole value, or a value.
#define CSS_KEYWORDS_OR(fn, value, ...)           \
  bool fn(Streng& s) {                            \
    if (any_whole(s, {__VA_ARGS__})) return true; \
    return value;                                 \
  }

// The rest of the value, from the position, as a separate text.
String rest_of(Streng& s) { return String(s.buffer.data + s.pos, s.buffer.length - s.pos); }

// Consumes the rest of the value (for checkers that only test its start).
bool take_rest(Streng& s) {
  s.pos = s.buffer.length;
  return true;
}

// Splits the rest of the value into components (outside quotes and
// parentheses, at blanks and commas) and has each component accepted whole
// by one of the checkers; with once, each checker accepts one component at
// most. At most 32 checkers.
bool components(Streng& s, std::initializer_list<Checker> checkers, bool once = true, int most = 0) {
  List<String> items;
  if (!css_value_split(rest_of(s), items, 0)) return false;
  if (most > 0 && items.count > most) return false;
  uint32_t used = 0;
  for (auto* n = items.head; n; n = n->next) {
    String& item = n->value;
    int len = item.length;
    if (len > 0 && item.data[len - 1] == ',') --len;
    bool found = false;
    uint32_t bit = 1;
    for (Checker c : checkers) {
      if (!(once && (used & bit)) && on_text(item.data, len, c)) {
        used |= bit;
        found = true;
        break;
      }
      bit <<= 1;
    }
    if (!found) return false;
  }
  return take_rest(s);
}

// One to most items separated by blanks.
bool blank_separated(Streng& s, Checker item, int most) {
  Mark m(s);
  if (!item(s)) return false;
  for (int i = 1; i < most; ++i) {
    Mark next(s);
    if (blanks(s) == 0 || !item(s)) break;
    next.ok();
  }
  return m.ok();
}

// Items separated by ",", at least one.
bool comma_separated(Streng& s, Checker item) {
  Mark m(s);
  do {
    blanks(s);
    if (!item(s)) return false;
    blanks(s);
  } while (ch(s, ','));
  return m.ok();
}

// Value kinds as plain checkers.
bool length(Streng& s) { return css_length(s); }
bool length_percentage(Streng& s) { return css_length_percentage(s); }
bool number_unit(Streng& s) { return css_number_unit(s); }
bool number_percent_unit(Streng& s) { return css_number_percent_unit(s); }
bool integer(Streng& s) { return css_integer(s); }
bool angle(Streng& s) { return css_angle(s); }
bool auto_or_length_percentage(Streng& s) { return lit(s, "auto") || css_length_percentage(s); }
bool auto_or_number_unit(Streng& s) { return lit(s, "auto") || css_number_unit(s); }
bool auto_or_number_percent_unit(Streng& s) { return lit(s, "auto") || css_number_percent_unit(s); }

bool line_style(Streng& s) {
  return any_word(s, {"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset"}) !=
         0;
}
bool line_width(Streng& s) { return any_word(s, {"thin", "medium", "thick"}) || css_length_percentage(s); }
bool image_or_none(Streng& s) { return lit(s, "none") || css_image(s); }

// ---- Keyword properties ----

CSS_KEYWORDS(alignment_baseline, "auto", "baseline", "before-edge", "text-before-edge", "middle", "central",
             "after-edge", "text-after-edge", "ideographic", "alphabetic", "hanging", "mathematical", "top", "center",
             "bottom")
CSS_KEYWORDS(blend_mode, "normal", "multiply", "screen", "overlay", "darken", "lighten", "color-dodge", "color-burn",
             "hard-light", "soft-light", "difference", "exclusion", "hue", "saturation", "color", "luminosity")
CSS_KEYWORDS(clip_rule, "evenodd", "nonzero")
CSS_KEYWORDS(color_interpolation, "auto", "sRGB", "linearRGB")
CSS_KEYWORDS(color_rendering, "auto", "optimizeSpeed", "optimizeQuality")
CSS_KEYWORDS(dominant_baseline, "auto", "text-bottom", "alphabetic", "ideographic", "middle", "central", "mathematical",
             "hanging", "text-top")
CSS_KEYWORDS(font_style, "normal", "italic", "oblique")
CSS_KEYWORDS(image_rendering, "pixelated", "auto", "crisp-edges", "-webkit-optimize-contrast", "smooth", "high-quality",
             "optimizeSpeed", "optimizeQuality")
CSS_KEYWORDS(overflow, "visible", "hidden", "scroll", "auto", "clip")
CSS_KEYWORDS(pointer_events, "auto", "none", "all", "stroke", "visible", "painted", "fill", "visibleStroke",
             "visibleFill", "visiblePainted", "bounding-box")
CSS_KEYWORDS(shape_rendering, "auto", "optimizeSpeed", "crispEdges", "geometricPrecision")
CSS_KEYWORDS(stroke_linecap, "butt", "round", "square")
CSS_KEYWORDS(stroke_linejoin, "arcs", "bevel", "miter", "miter-clip", "round")
CSS_KEYWORDS(text_anchor, "start", "middle", "end")
CSS_KEYWORDS(text_rendering, "auto", "optimizeSpeed", "optimizeLegibility", "geometricPrecision")
CSS_KEYWORDS(unicode_bidi, "normal", "embed", "isolate", "bidi-override", "isolate-override", "plaintext")
CSS_KEYWORDS(vector_effect, "none", "non-scaling-stroke", "non-scaling-size", "non-rotation", "fixed-position")
CSS_KEYWORDS(visibility, "visible", "hidden", "collapse")
CSS_KEYWORDS(writing_mode, "horizontal-tb", "vertical-rl", "vertical-lr", "sideways-rl", "sideways-lr", "lr", "rl",
             "tb", "lr-tb", "tb-lr", "tb-rl")
CSS_KEYWORDS(animation_direction, "normal", "reverse", "alternate-reverse", "alternate")
CSS_KEYWORDS(animation_fill_mode, "none", "forwards", "backwards", "both")
CSS_KEYWORDS(animation_play_state, "paused", "running")
CSS_KEYWORDS(appearance, "none", "auto", "textfield", "menulist-button", "searchfield", "textarea", "push-button",
             "slider-horizontal", "checkbox", "radio", "square-button", "menulist", "listbox", "meter", "progress-bar",
             "button", "scrollbarbutton-up", "scrollbarbutton-down", "attachment", "borderless-attachment",
             "button-bevel", "caps-lock-indicator", "caret", "checkbox-container", "checkbox-label", "checkmenuitem",
             "color-well", "continuous-capacity-level-indicator", "default-button", "discrete-capacity-level-indicator",
             "inner-spin-button", "image-controls-button", "list-button", "listitem", "media-enter-fullscreen-button",
             "media-exit-fullscreen-button", "media-fullscreen-volume-slider", "media-fullscreen-volume-slider-thumb",
             "media-mute-button", "media-play-button", "media-overlay-play-button", "media-return-to-realtime-button",
             "media-rewind-button", "media-seek-back-button", "media-seek-forward-button",
             "media-toggle-closed-captions-button", "media-slider", "media-sliderthumb",
             "media-volume-slider-container", "media-volume-slider-mute-button", "media-volume-slider",
             "media-volume-sliderthumb", "media-controls-background", "media-controls-dark-bar-background",
             "media-controls-fullscreen-background", "media-controls-light-bar-background",
             "media-current-time-display", "media-time-remaining-display", "menulist-text", "menulist-textfield",
             "meterbar", "number-input", "progress-bar-value", "progressbar", "progressbar-vertical", "range",
             "range-thumb", "rating-level-indicator", "relevancy-level-indicator", "scale-horizontal", "scalethumbend",
             "scalethumb-horizontal", "scalethumbstart", "scalethumbtick", "scalethumb-vertical", "scale-vertical",
             "scrollbarthumb-horizontal", "scrollbarthumb-vertical", "scrollbartrack-horizontal",
             "scrollbartrack-vertical", "searchfield-decoration", "searchfield-results-decoration",
             "searchfield-results-button", "searchfield-cancel-button", "snapshotted-plugin-overlay", "sheet",
             "slider-vertical", "sliderthumb-horizontal", "sliderthumb-vertical", "textfield-multiline",
             "-apple-pay-button")
CSS_KEYWORDS(auto_none, "auto", "none")
CSS_KEYWORDS(backface_visibility, "visible", "hidden")
CSS_KEYWORDS(background_attachment, "scroll", "fixed", "local")
CSS_KEYWORDS(background_clip, "border-box", "padding-box", "content-box")
CSS_KEYWORDS(background_origin, "padding-box", "border-box", "content-box")
CSS_KEYWORDS(border_collapse, "separate", "collapse")
CSS_KEYWORDS(border_image_repeat, "repeat", "stretch", "round")
CSS_KEYWORDS(border_side_style, "none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset",
             "outset")
CSS_KEYWORDS(box_decoration_break, "clone", "slice")
CSS_KEYWORDS(box_sizing, "content-box", "border-box")
CSS_KEYWORDS(break_after, "auto", "all", "always", "avoid", "avoid-column", "avoid-page", "avoid-region", "column",
             "left", "page", "recto", "region", "right", "verso")
CSS_KEYWORDS(break_inside, "auto", "avoid", "avoid-column", "avoid-page", "avoid-region")
CSS_KEYWORDS(caption_side, "top", "bottom")
CSS_KEYWORDS(clear, "none", "left", "right", "both")
CSS_KEYWORDS(color_adjust, "economy", "exact")
CSS_KEYWORDS(column_fill, "balance", "auto")
CSS_KEYWORDS(column_span, "none", "all")
CSS_KEYWORDS(content_visibility, "visible", "hidden", "auto")
CSS_KEYWORDS(flex_direction, "row", "row-reverse", "column", "column-reverse")
CSS_KEYWORDS(flex_wrap, "wrap-reverse", "wrap", "nowrap")
CSS_KEYWORDS(float_, "none", "left", "right")
CSS_KEYWORDS(font_kerning, "auto", "normal", "none")
CSS_KEYWORDS(font_variant_position, "normal", "sub", "super")
CSS_KEYWORDS(hanging_punctuation, "none", "first", "last", "allow-end", "force-end")
CSS_KEYWORDS(hyphens, "none", "manual", "auto")
CSS_KEYWORDS(isolation, "isolate", "auto")
CSS_KEYWORDS(line_break, "normal", "auto", "loose", "strict", "anywhere")
CSS_KEYWORDS(list_style_position, "inside", "outside")
CSS_KEYWORDS(object_fit, "fill", "contain", "cover", "scale-down", "none")
CSS_KEYWORDS(overflow_wrap, "normal", "break-word", "anywhere")
CSS_KEYWORDS(overscroll_behavior_axis, "contain", "none", "auto")
CSS_KEYWORDS(page_break_after, "auto", "always", "avoid", "left", "right")
CSS_KEYWORDS(page_break_inside, "auto", "avoid")
CSS_KEYWORDS(position, "static", "absolute", "fixed", "relative", "sticky", "-webkit-sticky", "-moz-sticky",
             "-ms-sticky", "-o-sticky")
CSS_KEYWORDS(resize, "none", "both", "horizontal", "vertical")
CSS_KEYWORDS(scroll_behavior, "auto", "smooth")
CSS_KEYWORDS(scroll_snap_stop, "normal", "always")
CSS_KEYWORDS(speak, "auto", "never", "always")
CSS_KEYWORDS(speak_as, "normal", "spell-out", "digits", "literal-punctuation", "no-punctuation")
CSS_KEYWORDS(table_layout, "auto", "fixed")
CSS_KEYWORDS(text_align, "left", "right", "center", "justify")
CSS_KEYWORDS(text_align_last, "left", "right", "center", "justify", "auto", "start", "end")
CSS_KEYWORDS(text_decoration_line, "none", "underline", "overline", "line-through")
CSS_KEYWORDS(text_decoration_skip_ink, "none", "auto", "all")
CSS_KEYWORDS(text_decoration_style, "solid", "double", "dotted", "dashed", "wavy")
CSS_KEYWORDS(text_justify, "auto", "inter-character", "inter-word", "none")
CSS_KEYWORDS(text_orientation, "mixed", "upright", "sideways", "sideways-right", "use-glyph-orientation")
CSS_KEYWORDS(text_transform, "none", "capitalize", "uppercase", "lowercase", "full-width", "full-size-kana")
CSS_KEYWORDS(transform_box, "content-box", "border-box", "fill-box", "stroke-box", "view-box")
CSS_KEYWORDS(transform_style, "flat", "preserve-3d")
CSS_KEYWORDS(user_select, "auto", "text", "none", "contain", "all")
CSS_KEYWORDS(white_space, "normal", "pre", "nowrap", "pre-wrap", "pre-line", "break-spaces")
CSS_KEYWORDS(word_break, "normal", "break-all", "keep-all", "break-word")
CSS_KEYWORDS(all, "unset")
CSS_KEYWORDS(alpha_luminance, "alpha", "luminance")

// ---- Keyword-or-value properties ----

bool fit_content_or_length_percentage(Streng& s) {
  Mark m(s);
  if (lit(s, "fit-content(")) {
    blanks(s);
    return m.pass(css_length_percentage(s) && bch(s, ')'));
  }
  return css_length_percentage(s);
}

CSS_KEYWORDS_OR(font_size, css_length_percentage(s), "medium", "xx-small", "x-small", "small", "large", "x-large",
                "xx-large", "smaller", "larger")
CSS_KEYWORDS_OR(font_size_adjust, css_number(s), "none")
CSS_KEYWORDS_OR(font_stretch, css_percentage(s), "ultra-condensed", "extra-condensed", "condensed", "semi-condensed",
                "normal", "semi-expanded", "expanded", "extra-expanded", "ultra-expanded")
CSS_KEYWORDS_OR(font_weight, css_number(s), "normal", "bold", "bolder", "lighter")
CSS_KEYWORDS_OR(auto_number_percent_unit, css_number_percent_unit(s), "auto")
CSS_KEYWORDS_OR(normal_length, css_length(s), "normal")
CSS_KEYWORDS_OR(stop_color, css_color(s), "currentcolor")
bool number_or_percentage(Streng& s) { return css_number_or_percentage(s); }
bool number(Streng& s) { return css_number(s); }
CSS_KEYWORDS_OR(infinite_or_integer, css_integer(s), "infinite")
CSS_KEYWORDS_OR(animation_name, css_name_read_whole(s, nullptr), "none")
CSS_KEYWORDS_OR(none_or_image, css_image(s), "none")
CSS_KEYWORDS_OR(baseline_shift, css_length_percentage(s), "auto", "baseline", "super", "sub")
CSS_KEYWORDS_OR(border_image_slice, css_number_or_percentage(s), "fill")
CSS_KEYWORDS_OR(side_width, css_length_percentage(s), "thin", "medium", "thick")
CSS_KEYWORDS_OR(caret_color, css_color(s), "auto")
CSS_KEYWORDS_OR(outline_color, css_color(s), "invert")
CSS_KEYWORDS_OR(auto_or_number, css_number(s), "auto")
CSS_KEYWORDS_OR(normal_length_percentage, css_length_percentage(s), "normal")
CSS_KEYWORDS_OR(auto_or_length, css_length(s), "auto")
CSS_KEYWORDS_OR(flex_basis, css_width_keywords(s), "content")
CSS_KEYWORDS_OR(font_language_override, css_string(s), "normal")
CSS_KEYWORDS_OR(auto_length_percentage, css_length_percentage(s), "auto")
CSS_KEYWORDS_OR(line_height, css_number_percent_unit(s), "normal")
CSS_KEYWORDS_OR(none_length_percentage, css_length_percentage(s), "none")
CSS_KEYWORDS_OR(max_size, fit_content_or_length_percentage(s), "none", "max-content", "min-content", "fit-content")
CSS_KEYWORDS_OR(min_size, fit_content_or_length_percentage(s), "auto", "max-content", "min-content")
CSS_KEYWORDS_OR(text_decoration_thickness, css_length_percentage(s), "auto", "from-font")
CSS_KEYWORDS_OR(text_size_adjust, css_percentage(s), "none", "auto")
CSS_KEYWORDS_OR(vertical_align, css_length_percentage(s), "baseline", "sub", "super", "text-top", "text-bottom",
                "middle", "top", "bottom")
CSS_KEYWORDS_OR(z_index, css_integer(s), "auto")
CSS_KEYWORDS_OR(glyph_orientation_vertical, css_angle(s), "auto")
CSS_KEYWORDS_OR(auto_or_position, css_position(s), "auto")

bool font_variation_settings(Streng& s) {
  if (any_whole(s, {"normal"})) return true;
  Mark m(s);
  return m.pass(css_string(s) && blanks(s) > 0 && css_number(s));
}
bool time_unsigned(Streng& s) { return css_time(s); }
bool time_signed(Streng& s) { return css_time(s, kCssTimeSign); }
bool width_value(Streng& s) { return css_width_keywords(s); }

// ---- Properties built on one value kind ----

bool content_alignment(Streng& s) { return css_content_alignment(s); }
bool self_alignment(Streng& s) { return css_self_alignment(s); }
bool items_alignment(Streng& s) { return css_items_alignment(s); }
bool color(Streng& s) { return css_color(s); }
bool paint(Streng& s) { return css_paint(s); }
bool font_family(Streng& s) { return css_font_family_list(s); }
bool grid_line(Streng& s) { return css_grid_line(s); }
bool template_rows_columns(Streng& s) { return css_template_rows_columns(s); }
bool position_list(Streng& s) { return css_position_list(s); }
bool offset_path(Streng& s) { return css_offset_path(s); }
bool offset_rotate(Streng& s) { return css_offset_rotate(s); }
bool emphasis_style(Streng& s) { return css_emphasis_style(s); }
bool border_radius(Streng& s) { return css_border_radius(s); }
bool list_style_type(Streng& s) {
  Mark m(s);
  return m.pass(css_symbol_or_string(s) && end_after_blanks(s));
}

// ---- Other properties ----

bool fill_opacity(Streng& s) {
  Mark m(s);
  double v;
  if (!number_read(s, &v, true) || v < 0) return false;
  blanks(s);
  if (ch(s, '%') ? v > 100 : v > 1) return false;
  return m.pass(end(s));
}

bool opacity(Streng& s) {
  Mark m(s);
  double v;
  if (!number_read(s, &v, true) || v < 0 || v > 1) return false;
  return m.pass(end_after_blanks(s));
}

bool fill_rule(Streng& s) {
  Mark m(s);
  return m.pass(css_fill_rule(s) && end_after_blanks(s));
}

bool clip(Streng& s) {
  if (any_whole(s, {"auto"})) return true;
  Mark m(s);
  if (!lit(s, "rect(")) return false;
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !bch(s, ',')) return false;
    blanks(s);
    if (!css_length(s)) return false;
  }
  return m.pass(bch(s, ')') && end(s));
}

bool clip_path(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  if (lit(s, "url(")) return m.pass(css_url_body_whole(s));
  bool box = false, shape = false;
  for (int i = 0; i < 2 && !end(s); ++i) {
    if (i > 0 && blanks(s) == 0) return false;
    if (!box && css_box_keyword(s)) {
      box = true;
    } else if (!shape && css_basic_shape(s)) {
      shape = true;
    } else {
      return false;
    }
  }
  return m.pass((box || shape) && end(s));
}

bool cursor(Streng& s) {
  Mark m(s);
  for (;;) {
    Mark entry(s);
    if (!css_image(s)) break;
    Mark hotspot(s);
    if (blanks(s) > 0 && css_numbers(s, 2))
      hotspot.ok();
    else
      hotspot.back();
    if (!bch(s, ',')) break;
    blanks(s);
    entry.ok();
  }
  return m.pass(any_whole(s, {"alias",     "all-scroll",    "auto",        "cell",     "context-menu", "col-resize",
                              "copy",      "crosshair",     "default",     "e-resize", "ew-resize",    "grab",
                              "grabbing",  "help",          "move",        "n-resize", "ne-resize",    "nesw-resize",
                              "ns-resize", "nw-resize",     "nwse-resize", "no-drop",  "none",         "not-allowed",
                              "pointer",   "progress",      "row-resize",  "s-resize", "se-resize",    "sw-resize",
                              "text",      "vertical-text", "w-resize",    "wait",     "zoom-in",      "zoom-out"}) !=
                0);
}

bool filter_function(Streng& s) {
  Mark m(s);
  int f = any(s, {"blur(", "brightness(", "contrast(", "grayscale(", "invert(", "opacity(", "saturate(", "sepia(",
                  "drop-shadow(", "hue-rotate(", "url(", "alpha("});
  if (!f) return false;
  if (f == 11) return m.pass(css_url_body(s));
  blanks(s);
  bool ok;
  if (f == 1) {
    ok = css_length(s);
  } else if (f <= 8) {
    ok = css_number_or_percentage(s);
  } else if (f == 9) {
    ok = css_length(s) && blanks(s) > 0 && css_length(s);
    if (ok) {
      Mark third(s);
      if (blanks(s) > 0 && css_length(s)) third.ok();
      Mark colour(s);
      if (blanks(s) > 0 && css_color(s)) colour.ok();
    }
  } else if (f == 10) {
    ok = css_angle(s);
  } else {
    int start;
    ok = lit_nocase(s, "opacity") && bch(s, '=') && (blanks(s), start = s.pos, css_integer(s)) &&
         on_text(s.buffer.data + start, s.pos - start, [](Streng& t) {
           double x;
           return number_read(t, &x, true) && x <= 100;
         });
  }
  return m.pass(ok && bch(s, ')'));
}

bool filter(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  int count = 0;
  while (!end(s)) {
    if (count > 0) blanks(s);
    if (!filter_function(s)) return false;
    ++count;
  }
  return m.pass(count > 0);
}

bool font_variant(Streng& s) { return css_font_variant(s); }

bool font_variant_alternates(Streng& s) { return css_font_alternates(s); }

// One layer of mask: its parts separated by blanks.
bool mask_layer(Streng& s) {
  Mark m(s);
  int count = 0;
  for (;;) {
    Mark part(s);
    if (count > 0 && blanks(s) == 0) break;
    bool ok = false;
    if (css_position(s)) {
      ok = true;
      Mark size(s);
      blanks(s);
      if (ch(s, '/')) {
        blanks(s);
        if (!css_size(s)) return false;
        size.ok();
      }
    } else {
      ok = any_word(s, {"no-clip", "add", "subtract", "intersect", "exclude", "alpha", "luminance", "match-source",
                        "none"}) ||
           css_box_keyword(s) || css_image(s) ||
           any_word(s, {"repeat-x", "repeat-y", "repeat", "space", "round", "no-repeat"});
    }
    if (!ok) break;
    part.ok();
    ++count;
  }
  return m.pass(count > 0);
}

bool mask(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  return m.pass(comma_separated(s, mask_layer) && end(s));
}

bool stroke(Streng& s) {
  if (any_whole(s, {"none", "context-fill", "context-stroke"})) return true;
  Mark m(s);
  if (css_url(s)) {
    Mark none(s);
    if (blanks(s) > 0 && lit(s, "none")) none.ok();
    return m.ok();
  }
  return css_color(s);
}

bool stroke_dasharray(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  for (;;) {
    if (!css_number_percent_unit(s)) return false;
    int gap = blanks(s);
    if (ch(s, ',')) {
      blanks(s);
    } else if (end(s)) {
      return m.ok();
    } else if (gap == 0) {
      return false;
    }
  }
}

bool text_decoration(Streng& s) {
  return components(s, {[](Streng& t) {
                          return any_word(t, {"none", "underline", "overline", "line-through"}) != 0;
                        },
                        [](Streng& t) {
                          return any_word(t, {"solid", "double", "dotted", "dashed", "wavy"}) != 0;
                        },
                        color, text_decoration_thickness});
}

// Numbers (or another kind) separated by ",", exactly n of them.
bool comma_args(Streng& s, Checker item, int n) {
  for (int i = 0; i < n; ++i) {
    if (i > 0 && !bch(s, ',')) return false;
    blanks(s);
    if (!item(s)) return false;
  }
  return true;
}

// One or two items separated by ",".
bool comma_args_1or2(Streng& s, Checker item) {
  blanks(s);
  if (!item(s)) return false;
  Mark second(s);
  if (bch(s, ',')) {
    blanks(s);
    if (item(s)) return second.ok();
  }
  return true;
}

bool transform_function(Streng& s) {
  Mark m(s);
  int f = any(s, {"matrix(",  "matrix3d(", "translate(", "translateX(", "translateY(",  "translateZ(", "scale(",
                  "scaleX(",  "scaleY(",   "scaleZ(",    "scale3d(",    "rotate(",      "skewX(",      "skewY(",
                  "rotateX(", "rotateY(",  "rotateZ(",   "skew(",       "translate3d(", "rotate3d(",   "perspective("});
  bool ok = false;
  switch (f) {
    case 1: ok = comma_args(s, number, 6); break;
    case 2: ok = comma_args(s, number, 16); break;
    case 3: ok = comma_args_1or2(s, length_percentage); break;
    case 4:
    case 5: ok = comma_args(s, length_percentage, 1); break;
    case 6: ok = comma_args(s, length, 1); break;
    case 7: ok = comma_args_1or2(s, number); break;
    case 8:
    case 9:
    case 10: ok = comma_args(s, number, 1); break;
    case 11: ok = comma_args(s, number, 3); break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: ok = comma_args(s, angle, 1); break;
    case 18: ok = comma_args_1or2(s, angle); break;
    case 19: ok = comma_args(s, length_percentage, 2) && bch(s, ',') && (blanks(s), css_length(s)); break;
    case 20: ok = comma_args(s, number, 3) && bch(s, ',') && (blanks(s), css_angle(s)); break;
    case 21: ok = comma_args(s, length, 1); break;
    default: return false;
  }
  return m.pass(ok && bch(s, ')'));
}

bool transform(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  for (int count = 0; !end(s); ++count) {
    if (count > 0 && blanks(s) == 0) return false;
    if (!transform_function(s)) return false;
  }
  return m.ok();
}

bool animation_timing_function(Streng& s) { return css_timing_function(s); }

bool transition_timing_function(Streng& s) {
  if (any_whole(s, {"ease", "ease-in", "ease-out", "ease-in-out", "linear", "step-start", "step-end"})) return true;
  Mark m(s);
  if (lit(s, "cubic-bezier(")) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0 && !bch(s, ',')) return false;
      blanks(s);
      double v;
      if (!number_read(s, &v, true)) return false;
      if (i % 2 == 0 && (v < 0 || v > 1)) return false;
    }
    return m.pass(bch(s, ')') && end(s));
  }
  if (lit(s, "steps(")) {
    blanks(s);
    int start = s.pos;
    if (!css_integer(s, kCssNoSign)) return false;
    if (!on_text(s.buffer.data + start, s.pos - start, [](Streng& t) {
          double v;
          return number_read(t, &v, false) && v >= 1;
        }))
      return false;
    if (bch(s, ',')) {
      blanks(s);
      if (!any(s, {"jump-start", "jump-end", "jump-none", "jump-both", "start", "end"})) return false;
    }
    return m.pass(bch(s, ')') && end(s));
  }
  return false;
}

bool animation(Streng& s) { return components(s, {css_animation_item}, false); }

// One transition: a timing function (once), up to two times, a property
// word (once, after an optional "-"), in any order.
bool transition_item(Streng& s) {
  Mark m(s);
  bool timing = false, property = false;
  int times = 0, count = 0;
  for (;;) {
    Mark part(s);
    if (count > 0 && blanks(s) == 0) break;
    blanks(s);
    if (end(s) || peek(s) == ',') break;
    int start = s.pos;
    // A part runs to the next blank or "," outside parentheses.
    int depth = 0, stop = start;
    for (; stop < s.buffer.length; ++stop) {
      char c = s.buffer.data[stop];
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      if (depth == 0 && (is_blank(c) || c == ',')) break;
    }
    const char* p = s.buffer.data + start;
    int n = stop - start;
    if (!timing && on_text(p, n, transition_timing_function)) {
      timing = true;
    } else if (times < 2 && on_text(p, n, time_signed)) {
      ++times;
    } else if (!property && on_text(p, n, [](Streng& t) {
                 ch(t, '-');
                 return css_word_read(t, nullptr);
               })) {
      property = true;
    } else {
      return false;
    }
    s.pos = stop;
    part.ok();
    ++count;
  }
  return m.pass(count > 0);
}

bool transition(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  return m.pass(comma_separated(s, transition_item) && end(s));
}

bool transition_property(Streng& s) {
  Mark m(s);
  return m.pass(comma_separated(s, [](Streng& t) { return css_word_read(t, nullptr); }) && end(s));
}

// A background position component: a number with "%" or a length unit, or
// a keyword.
bool background_position_part(Streng& s) {
  if (any_word(s, {"left", "right", "top", "bottom", "center"})) return true;
  Mark m(s);
  if (!number_read(s, nullptr, true)) return false;
  return m.pass(ch(s, '%') || length_unit(s, 0));
}

}  // namespace

namespace {

bool background_layer(Streng& s) {
  Mark m(s);
  unsigned used = 0;
  int boxes = 0, count = 0;
  for (;;) {
    Mark part(s);
    if (count > 0 && blanks(s) == 0) break;
    if (!(used & 1) && background_position_part(s)) {
      Mark second(s);
      if (blanks(s) > 0 && background_position_part(s))
        second.ok();
      else
        second.back();
      Mark size(s);
      blanks(s);
      if (ch(s, '/')) {
        blanks(s);
        if (!css_size(s)) return false;
        size.ok();
      }
      used |= 1;
    } else if (!(used & 2) && image_or_none(s)) {
      used |= 2;
    } else if (!(used & 4) && any_word(s, {"scroll", "fixed", "local"})) {
      used |= 4;
    } else if (!(used & 8) && css_repeat_style(s)) {
      used |= 8;
    } else if (boxes < 2 && css_box_keyword(s)) {
      ++boxes;
    } else if (!(used & 16) && css_color(s)) {
      used |= 16;
    } else {
      break;
    }
    part.ok();
    ++count;
  }
  return m.pass(count > 0);
}

bool background(Streng& s) {
  Mark m(s);
  return m.pass(comma_separated(s, background_layer) && end(s));
}

bool background_position_entry(Streng& s) {
  if (!background_position_part(s)) return false;
  Mark second(s);
  if (blanks(s) > 0 && background_position_part(s)) second.ok();
  return true;
}

bool background_position(Streng& s) { return comma_separated(s, background_position_entry); }

bool background_position_axis(Streng& s) {
  char c = peek(s);
  if (is_digit(c) || c == '-' || c == '.') return css_length_percentage(s);
  return any_whole(s, {"left", "right", "top", "bottom", "center"}) != 0;
}

bool background_repeat(Streng& s) { return css_repeat_list(s); }
bool background_size(Streng& s) { return css_size_list(s); }

bool border(Streng& s) {
  if (any_whole(s, {"0"})) return true;
  return components(s, {line_style, line_width, color});
}

bool border_color(Streng& s) { return blank_separated(s, color, 4); }

bool border_image(Streng& s) {
  return components(s, {none_or_image, border_image_slice, auto_number_percent_unit, number_unit, [](Streng& t) {
                          return any_word(t, {"repeat", "stretch", "round", "space"}) != 0;
                        }});
}

bool border_style(Streng& s) { return components(s, {line_style}, false, 4); }
bool border_width(Streng& s) { return blank_separated(s, line_width, 4); }

bool shadow(Streng& s, bool inset_allowed, int least, int most) {
  Mark m(s);
  bool inset = false, colour = false;
  int lengths = 0, count = 0;
  for (;;) {
    Mark part(s);
    if (count > 0 && blanks(s) == 0) break;
    if (inset_allowed && !inset && any_word(s, {"inset"})) {
      inset = true;
    } else if (lengths == 0 && css_length(s)) {
      ++lengths;
      for (; lengths < most; ++lengths) {
        Mark more(s);
        if (blanks(s) == 0 || !css_length(s)) break;
        more.ok();
      }
      if (lengths < least) return false;
    } else if (!colour && css_color(s)) {
      colour = true;
    } else {
      break;
    }
    part.ok();
    ++count;
  }
  return m.pass(lengths > 0);
}

bool box_shadow(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  return m.pass(comma_separated(s, [](Streng& t) { return shadow(t, true, 2, 4); }) && end(s));
}

bool text_shadow(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  return m.pass(comma_separated(s, [](Streng& t) { return shadow(t, false, 2, 3); }) && end(s));
}

bool columns(Streng& s) {
  Mark m(s);
  bool len = false, num = false;
  for (int i = 0; i < 2 && !end(s); ++i) {
    if (i > 0 && blanks(s) == 0) return false;
    if (!len && css_length(s) && (end(s) || is_blank(peek(s)))) {
      len = true;
    } else if (!num && css_number(s)) {
      num = true;
    } else {
      return false;
    }
  }
  return m.pass(len || num);
}

bool contain(Streng& s) {
  if (any_whole(s, {"strict", "content", "none"})) return true;
  return blank_separated(
      s,
      [](Streng& t) {
        return any_word(t, {"size", "layout", "style", "paint"}) != 0;
      },
      4);
}

bool content(Streng& s) {
  if (any_whole(s, {"normal", "none"})) return true;
  Mark m(s);
  int count = 0;
  for (;;) {
    Mark part(s);
    if (count > 0) blanks(s);
    if (end(s) || peek(s) == '/') {
      part.back();
      break;
    }
    if (!(css_string(s) || any_alone(s, {"open-quote", "close-quote", "no-open-quote", "no-close-quote"}) ||
          css_image(s) || css_counter(s) || css_leader(s) || css_attr(s)))
      return false;
    part.ok();
    ++count;
  }
  if (count == 0) return false;
  blanks(s);
  if (ch(s, '/')) {
    blanks(s);
    if (!css_string(s)) return false;
  }
  return m.pass(end(s));
}

bool counters(Streng& s) {
  return blank_separated(
      s,
      [](Streng& t) {
        if (!css_name_read(t, nullptr)) return false;
        Mark n(t);
        if (blanks(t) > 0 && css_number(t)) n.ok();
        return true;
      },
      1 << 30);
}

bool direction(Streng& s) { return any(s, {"ltr", "rtl"}) && take_rest(s); }
bool empty_cells(Streng& s) { return any(s, {"show", "hide"}) && take_rest(s); }
bool scrollbar_width(Streng& s) { return any(s, {"auto", "thin", "none"}) && take_rest(s); }

bool flex(Streng& s) {
  if (any_whole(s, {"auto", "none", "fill", "content", "max-content", "min-content", "fit-content"})) return true;
  Mark m(s);
  if (!css_number_percent_unit(s)) return false;
  if (end(s)) return m.ok();
  if (blanks(s) == 0) return false;
  Mark shrink(s);
  if (css_number(s) && blanks(s) > 0)
    shrink.ok();
  else
    shrink.back();
  return m.pass(css_width_keywords_whole(s));
}

bool flex_flow(Streng& s) {
  return blank_separated(
      s,
      [](Streng& t) {
        return any_word(t, {"row-reverse", "row", "column-reverse", "column", "wrap-reverse", "wrap", "nowrap"}) != 0;
      },
      1 << 30);
}

bool font_feature_settings(Streng& s) {
  if (any_whole(s, {"normal"})) return true;
  Mark m(s);
  return m.pass(comma_separated(s,
                                [](Streng& t) {
                                  int start = t.pos;
                                  if (!css_string(t) || t.pos - start != 6) return false;
                                  Mark v(t);
                                  if (blanks(t) > 0 && (any_word(t, {"on", "off"}) || css_number(t))) v.ok();
                                  return true;
                                }) &&
                end(s));
}

bool font_synthesis(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  int count = 0;
  while (!end(s)) {
    if (!any_alone(s, {"weight", "style", "small-caps"})) return false;
    blanks(s);
    ++count;
  }
  return m.pass(count > 0);
}

// Grid lines separated by "/": at most n of them.
bool grid_lines(Streng& s, int n) {
  Mark m(s);
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      Mark slash(s);
      if (!bch(s, '/')) break;
      blanks(s);
      slash.ok();
    }
    if (!css_grid_line(s)) return false;
  }
  return m.ok();
}

bool grid_area(Streng& s) { return grid_lines(s, 4); }
bool grid_column(Streng& s) { return grid_lines(s, 2); }
bool grid_auto_tracks(Streng& s) { return blank_separated(s, css_track_size, 1 << 30); }

bool grid_auto_flow(Streng& s) {
  Mark m(s);
  if (any_word(s, {"row", "column"})) {
    Mark d(s);
    if (blanks(s) > 0 && any_word(s, {"dense"})) d.ok();
    return m.ok();
  }
  if (!any_word(s, {"dense"})) return false;
  Mark d(s);
  if (blanks(s) > 0 && any_word(s, {"row", "column"})) d.ok();
  return m.ok();
}

bool grid_template(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  {
    Mark m(s);
    if (css_template_rows_columns(s) && bch(s, '/')) {
      blanks(s);
      if (css_template_rows_columns(s) && end(s)) return m.ok();
    }
  }
  Mark m(s);
  int rows = 0;
  for (;;) {
    Mark row(s);
    if (rows > 0 && blanks(s) == 0) break;
    if (css_line_names(s)) blanks(s);
    if (!css_string(s)) break;
    Mark size(s);
    if (blanks(s) > 0 && css_track_size(s))
      size.ok();
    else
      size.back();
    Mark names(s);
    if (blanks(s) > 0 && css_line_names(s))
      names.ok();
    else
      names.back();
    row.ok();
    ++rows;
  }
  if (rows == 0) return false;
  Mark columns(s);
  if (bch(s, '/')) {
    blanks(s);
    if (!css_track_list(s)) return false;
    columns.ok();
  }
  return m.ok();
}

bool grid_template_areas(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  return blank_separated(s, css_string, 1 << 30);
}

bool auto_lp_1to2(Streng& s) { return blank_separated(s, auto_or_length_percentage, 2); }
bool auto_lp_1to4(Streng& s) { return blank_separated(s, auto_or_length_percentage, 4); }
bool length_1to2(Streng& s) { return blank_separated(s, length, 2); }
bool length_1to4(Streng& s) { return blank_separated(s, length, 4); }
bool lp_1to2(Streng& s) { return blank_separated(s, length_percentage, 2); }
bool lp_1to4(Streng& s) { return blank_separated(s, length_percentage, 4); }

bool initial_letter(Streng& s) {
  if (any_whole(s, {"normal"})) return true;
  Mark m(s);
  if (!css_number(s)) return false;
  Mark i(s);
  if (blanks(s) > 0 && css_integer(s)) i.ok();
  return m.ok();
}

bool safe_then(Streng& s, std::initializer_list<const char*> words) {
  Mark m(s);
  if (any(s, {"unsafe", "safe"}) && blanks(s) == 0) return false;
  return m.pass(any_word(s, words) != 0);
}

bool justify_content(Streng& s) {
  if (any_whole(s, {"normal", "space-between", "space-around", "space-evenly", "stretch"})) return true;
  return safe_then(s, {"flex-start", "flex-end", "center", "start", "end", "left", "right"});
}

bool justify_self(Streng& s) {
  if (any_word(s, {"auto", "normal", "stretch"})) return true;
  Mark m(s);
  if (any_word(s, {"first", "last"}) && blanks(s) == 0) return false;
  if (any_word(s, {"baseline"})) return m.ok();
  m.back();
  return safe_then(s, {"left", "right", "center", "start", "end", "self-start", "self-end", "flex-start", "flex-end"});
}

bool justify_items(Streng& s) {
  Mark m(s);
  if (any_word(s, {"legacy"})) {
    Mark side(s);
    if (blanks(s) > 0 && any_word(s, {"left", "right", "center"})) side.ok();
    return m.ok();
  }
  if (any_word(s, {"left", "right", "center"})) {
    Mark legacy(s);
    if (blanks(s) > 0 && any_word(s, {"legacy"}) && end(s)) return legacy.ok() && m.ok();
  }
  m.back();
  return justify_self(s);
}

bool list_style(Streng& s) {
  Mark m(s);
  if (any_alone(s, {"none",
                    "disc",
                    "circle",
                    "square",
                    "decimal",
                    "decimal-leading-zero",
                    "lower-roman",
                    "upper-roman",
                    "lower-greek",
                    "lower-alpha",
                    "lower-latin",
                    "upper-alpha",
                    "upper-latin",
                    "arabic-indic",
                    "-moz-arabic-indic",
                    "armenian",
                    "bengali",
                    "-moz-bengali",
                    "cambodian",
                    "khmer",
                    "cjk-earthly-branch",
                    "-moz-cjk-earthly-branch",
                    "cjk-decimal",
                    "cjk-heavenly-stem",
                    "-moz-cjk-heavenly-stem",
                    "cjk-ideographic",
                    "devanagari",
                    "-moz-devanagari",
                    "ethiopic-numeric",
                    "georgian",
                    "gujarati",
                    "-moz-gujarati",
                    "gurmukhi",
                    "-moz-gurmukhi",
                    "hebrew",
                    "hiragana",
                    "hiragana-iroha",
                    "japanese-formal",
                    "japanese-informal",
                    "kannada",
                    "-moz-kannada",
                    "katakana",
                    "katakana-iroha",
                    "korean-hangul-formal",
                    "korean-hanja-formal",
                    "korean-hanja-informal",
                    "lao",
                    "-moz-lao",
                    "lower-armenian",
                    "malayalam",
                    "-moz-malayalam",
                    "mongolian",
                    "myanmar",
                    "-moz-myanmar",
                    "oriya",
                    "-moz-oriya",
                    "persian",
                    "-moz-persian",
                    "simp-chinese-formal",
                    "simp-chinese-informal",
                    "tamil",
                    "-moz-tamil",
                    "telugu",
                    "-moz-telugu",
                    "thai",
                    "-moz-thai",
                    "tibetan",
                    "trad-chinese-formal",
                    "trad-chinese-informal",
                    "upper-armenian",
                    "disclosure-open",
                    "disclosure-closed"}))
    blanks(s);
  if (any_alone(s, {"inside", "outside"})) blanks(s);
  if (end(s) || any_whole(s, {"none"}) || css_url(s)) return m.ok();
  return false;
}

bool mask_border_outset(Streng& s) { return blank_separated(s, auto_or_number_unit, 4); }
bool mask_border_repeat(Streng& s) {
  return blank_separated(
      s,
      [](Streng& t) {
        return any_word(t, {"repeat", "stretch", "round", "space"}) != 0;
      },
      2);
}
bool mask_border_slice(Streng& s) {
  Mark m(s);
  if (!css_number_or_percentage_1to4(s)) return false;
  Mark fill(s);
  if (blanks(s) > 0 && any_word(s, {"fill"})) fill.ok();
  return m.ok();
}
bool mask_border_source(Streng& s) { return image_or_none(s); }
bool mask_border_width(Streng& s) { return blank_separated(s, auto_or_number_percent_unit, 4); }
bool mask_image(Streng& s) { return comma_separated(s, image_or_none); }

bool offset(Streng& s) {
  Mark m(s);
  bool position = false, path = false;
  if (any_word(s, {"auto"}) || css_position(s)) {
    position = true;
    Mark gap(s);
    if (blanks(s) == 0 || end(s))
      gap.back();
    else
      gap.ok();
  }
  if (css_offset_path(s)) {
    path = true;
    bool distance = false, rotate = false;
    for (;;) {
      Mark part(s);
      if (blanks(s) == 0) break;
      if (!distance && css_length_percentage(s)) {
        distance = true;
      } else if (!rotate && css_offset_rotate(s)) {
        rotate = true;
      } else {
        break;
      }
      part.ok();
    }
  }
  if (!position && !path) return false;
  Mark anchor(s);
  if (bch(s, '/')) {
    blanks(s);
    if (!(any_word(s, {"auto"}) || css_position(s))) return false;
    anchor.ok();
  }
  return m.ok();
}

bool outline(Streng& s) {
  if (any_whole(s, {"0"})) return true;
  return components(s, {line_width, outline_color, [](Streng& t) { return any_word(t, {"auto"}) || line_style(t); }},
                    true, 4);
}

bool outline_style(Streng& s) { return any_whole(s, {"auto"}) || border_side_style(s); }

bool overscroll_behavior(Streng& s) {
  return blank_separated(
      s,
      [](Streng& t) {
        return any_word(t, {"contain", "none", "auto"}) != 0;
      },
      2);
}

bool paint_order(Streng& s) {
  if (any_whole(s, {"normal"})) return true;
  Mark m(s);
  unsigned used = 0;
  while (!end(s)) {
    int k = any_alone(s, {"fill", "stroke", "markers"});
    if (!k || (used & (1u << k))) return false;
    used |= 1u << k;
    blanks(s);
  }
  return m.pass(used != 0);
}

bool place(Streng& s, Checker first, Checker second) {
  Mark m(s);
  if (!first(s)) return false;
  Mark more(s);
  if (blanks(s) > 0 && second(s)) more.ok();
  return m.ok();
}

bool place_content(Streng& s) { return place(s, css_content_alignment, justify_content); }
bool place_items(Streng& s) { return place(s, css_self_alignment, justify_items); }
bool place_self(Streng& s) { return place(s, css_items_alignment, justify_self); }

bool quotes(Streng& s) {
  if (any_whole(s, {"auto", "none"})) return true;
  Mark m(s);
  int count = 0;
  while (!end(s)) {
    if (count > 0 && blanks(s) == 0) return false;
    if (!css_string(s)) return false;
    ++count;
  }
  return m.pass(count > 0 && count % 2 == 0);
}

bool aspect_ratio(Streng& s) {
  if (any_whole(s, {"auto"})) return true;
  Mark m(s);
  if (!css_number(s)) return false;
  if (bch(s, '/')) {
    blanks(s);
    if (!css_number_whole(s)) return false;
  }
  return m.ok();
}

bool scale(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  return blank_separated(s, number, 3);
}

bool scroll_snap_align(Streng& s) {
  return blank_separated(
      s,
      [](Streng& t) {
        return any_word(t, {"none", "start", "end", "center"}) != 0;
      },
      2);
}

bool scroll_snap_type(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  if (!any_word(s, {"x", "y", "block", "inline", "both"})) return false;
  if (end(s)) return m.ok();
  if (blanks(s) == 0) return false;
  return m.pass(any_whole(s, {"mandatory", "proximity"}) != 0);
}

bool scrollbar_color(Streng& s) {
  if (any_whole(s, {"auto"})) return true;
  return blank_separated(s, color, 2);
}

bool text_decoration_skip(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  Mark m(s);
  int count = 0;
  while (!end(s)) {
    if (!any_alone(s, {"objects", "edges", "box-decoration", "spaces", "leading-spaces", "trailing-spaces"}))
      return false;
    blanks(s);
    ++count;
  }
  return m.pass(count > 0);
}

bool text_combine_upright(Streng& s) {
  if (any_whole(s, {"none", "all"})) return true;
  Mark m(s);
  if (!any_word(s, {"digits"})) return false;
  Mark n(s);
  if (blanks(s) > 0 && css_number(s)) n.ok();
  return m.ok();
}

bool text_emphasis(Streng& s) {
  Mark m(s);
  if (css_color(s)) {
    Mark style(s);
    if (blanks(s) > 0 && css_emphasis_style(s)) style.ok();
    return m.ok();
  }
  if (css_emphasis_style(s)) return m.ok();
  // The style before a colour: the colour is the last word.
  const char* p = s.buffer.data + s.pos;
  int n = s.buffer.length - s.pos;
  int cut = n;
  while (cut > 0 && !is_blank(p[cut - 1])) --cut;
  int style_end = cut;
  while (style_end > 0 && is_blank(p[style_end - 1])) --style_end;
  if (style_end == 0 || !on_text(p, style_end, css_emphasis_style) || !on_text(p + cut, n - cut, css_color))
    return false;
  return m.pass(take_rest(s));
}

bool text_emphasis_position(Streng& s) {
  Mark m(s);
  if (any_word(s, {"over", "under"})) {
    if (blanks(s) == 0) return false;
    return m.pass(any_whole(s, {"left", "right"}) != 0);
  }
  if (!any_word(s, {"left", "right"}) || blanks(s) == 0) return false;
  return m.pass(any_whole(s, {"over", "under"}) != 0);
}

bool text_overflow(Streng& s) {
  if (any_whole(s, {"clip", "ellipsis"})) return true;
  Mark m(s);
  if (!css_string(s)) return false;
  Mark second(s);
  if (blanks(s) > 0 && css_string(s)) second.ok();
  return m.ok();
}

bool text_underline_position(Streng& s) {
  if (any_whole(s, {"auto", "from-font"})) return true;
  Mark m(s);
  if (any_word(s, {"under"})) {
    Mark side(s);
    if (blanks(s) > 0 && any_word(s, {"left", "right"})) side.ok();
    return m.ok();
  }
  if (!any_word(s, {"left", "right"})) return false;
  Mark under(s);
  if (blanks(s) > 0 && any_word(s, {"under"})) under.ok();
  return m.ok();
}

bool touch_action(Streng& s) {
  if (any_whole(s, {"auto", "none", "manipulation"})) return true;
  Mark m(s);
  unsigned used = 0;
  int count = 0;
  while (!end(s)) {
    if (count > 0 && blanks(s) == 0) return false;
    unsigned bit;
    if (any_word(s, {"pan-left", "pan-right", "pan-x"})) {
      bit = 1;
    } else if (any_word(s, {"pan-up", "pan-down", "pan-y"})) {
      bit = 2;
    } else if (any_word(s, {"pinch-zoom"})) {
      bit = 4;
    } else {
      return false;
    }
    if (used & bit) return false;
    used |= bit;
    ++count;
  }
  return m.pass(count > 0);
}

bool transform_origin(Streng& s) {
  Mark m(s);
  if (!css_position(s)) return false;
  Mark z(s);
  if (blanks(s) > 0 && css_length(s)) z.ok();
  return m.ok();
}

bool will_change(Streng& s) {
  Mark m(s);
  for (;;) {
    blanks(s);
    // An entry runs to the next ",".
    int stop = s.pos;
    while (stop < s.buffer.length && s.buffer.data[stop] != ',') ++stop;
    int e = stop;
    while (e > s.pos && is_blank(s.buffer.data[e - 1])) --e;
    const char* p = s.buffer.data + s.pos;
    if (!on_text(p, e - s.pos,
                 [](Streng& t) {
                   return any_whole(t, {"auto", "scroll-position", "contents"}) != 0;
                 }) &&
        !on_text(p, e - s.pos, [](Streng& t) { return css_identifier_read(t, nullptr); }))
      return false;
    s.pos = stop;
    if (!ch(s, ',')) break;
  }
  return m.ok();
}

}  // namespace

namespace {

constexpr bool name_in(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

constexpr bool name_has(std::string_view name, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts)
    if (name.find(p) != std::string_view::npos) return true;
  return false;
}

// The flag bits of a row. The newer-module and non-standard sets are
// families of names rather than closed lists.
constexpr uint32_t row_flags(std::string_view name) {
  uint32_t f = 0;
  bool mozilla = name_in(name, {"-moz-osx-font-smoothing", "-moz-user-disabled", "-moz-user-focus", "-moz-user-input",
                                "-moz-border-radius-topleft", "-moz-border-radius-topright",
                                "-moz-border-radius-bottomleft", "-moz-border-radius-bottomright"});
  bool webkit = name.substr(0, 8) == "-webkit-";
  if (mozilla) f |= kCssPropMozilla;
  if (webkit) f |= kCssPropWebkit;
  if (name.substr(0, 4) == "-ms-") f |= kCssPropMicrosoft;
  if (name.substr(0, 1) != "-" && (name_has(name, {"-block",
                                                   "-inline",
                                                   "block-size",
                                                   "inline-size",
                                                   "-start-",
                                                   "-end-",
                                                   "grid",
                                                   "offset",
                                                   "overscroll",
                                                   "scroll-snap",
                                                   "scroll-margin",
                                                   "scroll-padding",
                                                   "place-",
                                                   "inset",
                                                   "gap",
                                                   "aspect-ratio",
                                                   "backdrop-filter",
                                                   "appearance",
                                                   "contain",
                                                   "content-visibility",
                                                   "masonry",
                                                   "-tracks",
                                                   "font-optical-sizing",
                                                   "forced-color-adjust",
                                                   "print-color-adjust"})))
    f |= kCssPropNewModule;
  if (name_in(name, {"box-direction",
                     "box-flex",
                     "box-lines",
                     "box-ordinal-group",
                     "color-profile",
                     "flex-align",
                     "flex-item-align",
                     "flex-line-pack",
                     "flex-negative",
                     "flex-order",
                     "flex-pack",
                     "flex-preferred-size",
                     "flex-positive",
                     "glyph-orientation-horizontal",
                     "glyph-orientation-vertical",
                     "grid-column-align",
                     "grid-column-gap",
                     "grid-gap",
                     "grid-row",
                     "grid-row-align",
                     "grid-row-gap",
                     "image-orientation",
                     "scroll-snap-points-x",
                     "scroll-snap-points-y",
                     "scroll-snap-type-x",
                     "scroll-snap-type-y",
                     "word-wrap",
                     "zoom",
                     "-moz-user-input"}))
    f |= kCssPropObsolete;
  if (mozilla || webkit || name.substr(0, 11) == "mask-border" ||
      name_in(name, {"align-tracks", "justify-tracks", "masonry-auto-flow", "math-style", "ruby-align", "ruby-position",
                     "scrollbar-gutter", "text-decoration-skip", "user-drag", "zoom"}))
    f |= kCssPropNonStandard;
  if (name == "overflow-style") f |= kCssPropOverflowStyle;
  if (name_in(name, {"max-zoom", "min-zoom", "orientation"})) f |= kCssPropViewport;
  if (name_in(name, {"alignment-baseline",
                     "baseline-shift",
                     "clip",
                     "clip-path",
                     "clip-rule",
                     "color-interpolation",
                     "color-interpolation-filters",
                     "color-rendering",
                     "d",
                     "dominant-baseline",
                     "enable-background",
                     "fill",
                     "fill-opacity",
                     "fill-rule",
                     "filter",
                     "flood-color",
                     "flood-opacity",
                     "glyph-orientation-horizontal",
                     "glyph-orientation-vertical",
                     "image-rendering",
                     "lighting-color",
                     "marker",
                     "marker-end",
                     "marker-mid",
                     "marker-start",
                     "mask",
                     "paint-order",
                     "shape-rendering",
                     "stop-color",
                     "stop-opacity",
                     "stroke",
                     "stroke-dasharray",
                     "stroke-dashoffset",
                     "stroke-linecap",
                     "stroke-linejoin",
                     "stroke-miterlimit",
                     "stroke-opacity",
                     "stroke-width",
                     "text-anchor",
                     "text-rendering",
                     "vector-effect"}))
    f |= kCssPropSvg;
  if (name_in(name, {"color",       "cursor",       "direction",      "display",          "font",
                     "font-family", "font-kerning", "font-size",      "font-size-adjust", "font-stretch",
                     "font-style",  "font-variant", "font-weight",    "letter-spacing",   "line-height",
                     "opacity",     "overflow",     "pointer-events", "text-decoration",  "unicode-bidi",
                     "visibility",  "white-space",  "word-spacing",   "writing-mode"}))
    f |= kCssPropSvgAttribute;
  return f;
}

}  // namespace

// Filled when the program starts (not at compile time: working out 483 rows'
// flags is beyond some compilers' limits on constant evaluation).
const CssProperty kCssProperties[] = {
    {"align-content", row_flags("align-content"), content_alignment},
    {"align-items", row_flags("align-items"), self_alignment},
    {"align-self", row_flags("align-self"), items_alignment},
    {"align-tracks", row_flags("align-tracks"), nullptr},
    {"alignment-baseline", row_flags("alignment-baseline"), alignment_baseline},
    {"all", row_flags("all"), all},
    {"animation", row_flags("animation"), animation},
    {"animation-delay", row_flags("animation-delay"), time_signed},
    {"animation-direction", row_flags("animation-direction"), animation_direction},
    {"animation-duration", row_flags("animation-duration"), time_unsigned},
    {"animation-fill-mode", row_flags("animation-fill-mode"), animation_fill_mode},
    {"animation-iteration-count", row_flags("animation-iteration-count"), infinite_or_integer},
    {"animation-name", row_flags("animation-name"), animation_name},
    {"animation-play-state", row_flags("animation-play-state"), animation_play_state},
    {"animation-timing-function", row_flags("animation-timing-function"), animation_timing_function},
    {"appearance", row_flags("appearance"), appearance},
    {"aspect-ratio", row_flags("aspect-ratio"), aspect_ratio},
    {"backdrop-filter", row_flags("backdrop-filter"), filter},
    {"backface-visibility", row_flags("backface-visibility"), backface_visibility},
    {"background", row_flags("background"), background},
    {"background-attachment", row_flags("background-attachment"), background_attachment},
    {"background-blend-mode", row_flags("background-blend-mode"), blend_mode},
    {"background-clip", row_flags("background-clip"), background_clip},
    {"background-color", row_flags("background-color"), color},
    {"background-image", row_flags("background-image"), none_or_image},
    {"background-origin", row_flags("background-origin"), background_origin},
    {"background-position", row_flags("background-position"), background_position},
    {"background-position-x", row_flags("background-position-x"), background_position_axis},
    {"background-position-y", row_flags("background-position-y"), background_position_axis},
    {"background-repeat", row_flags("background-repeat"), background_repeat},
    {"background-size", row_flags("background-size"), background_size},
    {"baseline-shift", row_flags("baseline-shift"), baseline_shift},
    {"block-size", row_flags("block-size"), width_value},
    {"border", row_flags("border"), border},
    {"border-block", row_flags("border-block"), border},
    {"border-block-color", row_flags("border-block-color"), color},
    {"border-block-end", row_flags("border-block-end"), border},
    {"border-block-end-color", row_flags("border-block-end-color"), color},
    {"border-block-end-style", row_flags("border-block-end-style"), border_style},
    {"border-block-end-width", row_flags("border-block-end-width"), border_width},
    {"border-block-start", row_flags("border-block-start"), border},
    {"border-block-start-color", row_flags("border-block-start-color"), color},
    {"border-block-start-style", row_flags("border-block-start-style"), border_style},
    {"border-block-start-width", row_flags("border-block-start-width"), border_width},
    {"border-block-style", row_flags("border-block-style"), border_style},
    {"border-block-width", row_flags("border-block-width"), border_width},
    {"border-bottom", row_flags("border-bottom"), border},
    {"border-bottom-color", row_flags("border-bottom-color"), color},
    {"border-bottom-left-radius", row_flags("border-bottom-left-radius"), length_percentage},
    {"border-bottom-right-radius", row_flags("border-bottom-right-radius"), length_percentage},
    {"border-bottom-style", row_flags("border-bottom-style"), border_side_style},
    {"border-bottom-width", row_flags("border-bottom-width"), side_width},
    {"border-collapse", row_flags("border-collapse"), border_collapse},
    {"border-color", row_flags("border-color"), border_color},
    {"border-end-end-radius", row_flags("border-end-end-radius"), lp_1to2},
    {"border-end-start-radius", row_flags("border-end-start-radius"), lp_1to2},
    {"border-image", row_flags("border-image"), border_image},
    {"border-image-outset", row_flags("border-image-outset"), number_unit},
    {"border-image-repeat", row_flags("border-image-repeat"), border_image_repeat},
    {"border-image-slice", row_flags("border-image-slice"), border_image_slice},
    {"border-image-source", row_flags("border-image-source"), none_or_image},
    {"border-image-width", row_flags("border-image-width"), auto_number_percent_unit},
    {"border-inline", row_flags("border-inline"), border},
    {"border-inline-color", row_flags("border-inline-color"), color},
    {"border-inline-end", row_flags("border-inline-end"), border},
    {"border-inline-end-color", row_flags("border-inline-end-color"), color},
    {"border-inline-end-style", row_flags("border-inline-end-style"), border_style},
    {"border-inline-end-width", row_flags("border-inline-end-width"), border_width},
    {"border-inline-start", row_flags("border-inline-start"), border},
    {"border-inline-start-color", row_flags("border-inline-start-color"), color},
    {"border-inline-start-style", row_flags("border-inline-start-style"), border_style},
    {"border-inline-start-width", row_flags("border-inline-start-width"), border_width},
    {"border-inline-style", row_flags("border-inline-style"), border_style},
    {"border-inline-width", row_flags("border-inline-width"), border_width},
    {"border-left", row_flags("border-left"), border},
    {"border-left-color", row_flags("border-left-color"), color},
    {"border-left-style", row_flags("border-left-style"), border_side_style},
    {"border-left-width", row_flags("border-left-width"), side_width},
    {"border-radius", row_flags("border-radius"), border_radius},
    {"border-right", row_flags("border-right"), border},
    {"border-right-color", row_flags("border-right-color"), color},
    {"border-right-style", row_flags("border-right-style"), border_side_style},
    {"border-right-width", row_flags("border-right-width"), side_width},
    {"border-spacing", row_flags("border-spacing"), length_1to2},
    {"border-start-end-radius", row_flags("border-start-end-radius"), lp_1to2},
    {"border-start-start-radius", row_flags("border-start-start-radius"), lp_1to2},
    {"border-style", row_flags("border-style"), border_style},
    {"border-top", row_flags("border-top"), border},
    {"border-top-color", row_flags("border-top-color"), color},
    {"border-top-left-radius", row_flags("border-top-left-radius"), length_percentage},
    {"border-top-right-radius", row_flags("border-top-right-radius"), length_percentage},
    {"border-top-style", row_flags("border-top-style"), border_side_style},
    {"border-top-width", row_flags("border-top-width"), side_width},
    {"border-width", row_flags("border-width"), border_width},
    {"bottom", row_flags("bottom"), auto_length_percentage},
    {"box-align", row_flags("box-align"), nullptr},
    {"box-decoration-break", row_flags("box-decoration-break"), box_decoration_break},
    {"box-direction", row_flags("box-direction"), nullptr},
    {"box-flex", row_flags("box-flex"), nullptr},
    {"box-lines", row_flags("box-lines"), nullptr},
    {"box-ordinal-group", row_flags("box-ordinal-group"), nullptr},
    {"box-orient", row_flags("box-orient"), nullptr},
    {"box-pack", row_flags("box-pack"), nullptr},
    {"box-shadow", row_flags("box-shadow"), box_shadow},
    {"box-sizing", row_flags("box-sizing"), box_sizing},
    {"break-after", row_flags("break-after"), break_after},
    {"break-before", row_flags("break-before"), break_after},
    {"break-inside", row_flags("break-inside"), break_inside},
    {"caption-side", row_flags("caption-side"), caption_side},
    {"caret-color", row_flags("caret-color"), caret_color},
    {"clear", row_flags("clear"), clear},
    {"clip", row_flags("clip"), clip},
    {"clip-path", row_flags("clip-path"), clip_path},
    {"clip-rule", row_flags("clip-rule"), clip_rule},
    {"color", row_flags("color"), color},
    {"color-adjust", row_flags("color-adjust"), color_adjust},
    {"color-interpolation", row_flags("color-interpolation"), color_interpolation},
    {"color-interpolation-filters", row_flags("color-interpolation-filters"), color_interpolation},
    {"color-profile", row_flags("color-profile"), nullptr},
    {"color-rendering", row_flags("color-rendering"), color_rendering},
    {"column-count", row_flags("column-count"), auto_or_number},
    {"column-fill", row_flags("column-fill"), column_fill},
    {"column-gap", row_flags("column-gap"), normal_length_percentage},
    {"column-rule", row_flags("column-rule"), border},
    {"column-rule-color", row_flags("column-rule-color"), color},
    {"column-rule-style", row_flags("column-rule-style"), border_side_style},
    {"column-rule-width", row_flags("column-rule-width"), side_width},
    {"column-span", row_flags("column-span"), column_span},
    {"column-width", row_flags("column-width"), auto_or_length},
    {"columns", row_flags("columns"), columns},
    {"contain", row_flags("contain"), contain},
    {"content", row_flags("content"), content},
    {"content-visibility", row_flags("content-visibility"), content_visibility},
    {"counter-increment", row_flags("counter-increment"), counters},
    {"counter-reset", row_flags("counter-reset"), counters},
    {"counter-set", row_flags("counter-set"), counters},
    {"cursor", row_flags("cursor"), cursor},
    {"d", row_flags("d"), nullptr},
    {"direction", row_flags("direction"), direction},
    {"display", row_flags("display"), nullptr},
    {"dominant-baseline", row_flags("dominant-baseline"), dominant_baseline},
    {"empty-cells", row_flags("empty-cells"), empty_cells},
    {"enable-background", row_flags("enable-background"), nullptr},
    {"fill", row_flags("fill"), paint},
    {"fill-opacity", row_flags("fill-opacity"), fill_opacity},
    {"fill-rule", row_flags("fill-rule"), fill_rule},
    {"filter", row_flags("filter"), filter},
    {"flex", row_flags("flex"), flex},
    {"flex-align", row_flags("flex-align"), nullptr},
    {"flex-basis", row_flags("flex-basis"), flex_basis},
    {"flex-direction", row_flags("flex-direction"), flex_direction},
    {"flex-flow", row_flags("flex-flow"), flex_flow},
    {"flex-grow", row_flags("flex-grow"), number},
    {"flex-item-align", row_flags("flex-item-align"), nullptr},
    {"flex-line-pack", row_flags("flex-line-pack"), nullptr},
    {"flex-negative", row_flags("flex-negative"), nullptr},
    {"flex-order", row_flags("flex-order"), nullptr},
    {"flex-pack", row_flags("flex-pack"), nullptr},
    {"flex-preferred-size", row_flags("flex-preferred-size"), nullptr},
    {"flex-positive", row_flags("flex-positive"), nullptr},
    {"flex-shrink", row_flags("flex-shrink"), number},
    {"flex-wrap", row_flags("flex-wrap"), flex_wrap},
    {"float", row_flags("float"), float_},
    {"flood-color", row_flags("flood-color"), color},
    {"flood-opacity", row_flags("flood-opacity"), fill_opacity},
    {"font", row_flags("font"), nullptr},
    {"font-family", row_flags("font-family"), font_family},
    {"font-feature-settings", row_flags("font-feature-settings"), font_feature_settings},
    {"font-kerning", row_flags("font-kerning"), font_kerning},
    {"font-language-override", row_flags("font-language-override"), font_language_override},
    {"font-optical-sizing", row_flags("font-optical-sizing"), auto_none},
    {"font-size", row_flags("font-size"), font_size},
    {"font-size-adjust", row_flags("font-size-adjust"), font_size_adjust},
    {"font-smooth", row_flags("font-smooth"), nullptr},
    {"font-stretch", row_flags("font-stretch"), font_stretch},
    {"font-style", row_flags("font-style"), font_style},
    {"font-synthesis", row_flags("font-synthesis"), font_synthesis},
    {"font-variant", row_flags("font-variant"), font_variant},
    {"font-variant-alternates", row_flags("font-variant-alternates"), font_variant_alternates},
    {"font-variant-caps", row_flags("font-variant-caps"), css_font_caps},
    {"font-variant-east-asian", row_flags("font-variant-east-asian"), css_font_east_asian},
    {"font-variant-ligatures", row_flags("font-variant-ligatures"), css_font_ligatures},
    {"font-variant-numeric", row_flags("font-variant-numeric"), css_font_numeric},
    {"font-variant-position", row_flags("font-variant-position"), font_variant_position},
    {"font-variation-settings", row_flags("font-variation-settings"), font_variation_settings},
    {"font-weight", row_flags("font-weight"), font_weight},
    {"forced-color-adjust", row_flags("forced-color-adjust"), auto_none},
    {"gap", row_flags("gap"), lp_1to2},
    {"glyph-orientation-horizontal", row_flags("glyph-orientation-horizontal"), angle},
    {"glyph-orientation-vertical", row_flags("glyph-orientation-vertical"), glyph_orientation_vertical},
    {"grid-area", row_flags("grid-area"), grid_area},
    {"grid-auto-columns", row_flags("grid-auto-columns"), grid_auto_tracks},
    {"grid-auto-flow", row_flags("grid-auto-flow"), grid_auto_flow},
    {"grid-auto-rows", row_flags("grid-auto-rows"), grid_auto_tracks},
    {"grid-column", row_flags("grid-column"), grid_column},
    {"grid-column-align", row_flags("grid-column-align"), justify_self},
    {"grid-column-gap", row_flags("grid-column-gap"), normal_length_percentage},
    {"grid-column-end", row_flags("grid-column-end"), grid_line},
    {"grid-column-start", row_flags("grid-column-start"), grid_line},
    {"grid-columns", row_flags("grid-columns"), template_rows_columns},
    {"grid-gap", row_flags("grid-gap"), lp_1to2},
    {"grid-row", row_flags("grid-row"), grid_column},
    {"grid-row-align", row_flags("grid-row-align"), items_alignment},
    {"grid-row-end", row_flags("grid-row-end"), grid_line},
    {"grid-rows", row_flags("grid-rows"), template_rows_columns},
    {"grid-row-gap", row_flags("grid-row-gap"), normal_length_percentage},
    {"grid-row-start", row_flags("grid-row-start"), grid_line},
    {"grid-template", row_flags("grid-template"), grid_template},
    {"grid-template-areas", row_flags("grid-template-areas"), grid_template_areas},
    {"grid-template-columns", row_flags("grid-template-columns"), template_rows_columns},
    {"grid-template-rows", row_flags("grid-template-rows"), template_rows_columns},
    {"hanging-punctuation", row_flags("hanging-punctuation"), hanging_punctuation},
    {"height", row_flags("height"), width_value},
    {"hyphens", row_flags("hyphens"), hyphens},
    {"image-orientation", row_flags("image-orientation"), nullptr},
    {"image-rendering", row_flags("image-rendering"), image_rendering},
    {"image-resolution", row_flags("image-resolution"), nullptr},
    {"initial-letter", row_flags("initial-letter"), initial_letter},
    {"initial-letter-align", row_flags("initial-letter-align"), nullptr},
    {"inline-size", row_flags("inline-size"), width_value},
    {"inset", row_flags("inset"), auto_lp_1to4},
    {"inset-block", row_flags("inset-block"), auto_lp_1to2},
    {"inset-block-end", row_flags("inset-block-end"), auto_length_percentage},
    {"inset-block-start", row_flags("inset-block-start"), auto_length_percentage},
    {"inset-inline", row_flags("inset-inline"), auto_lp_1to2},
    {"inset-inline-end", row_flags("inset-inline-end"), auto_length_percentage},
    {"inset-inline-start", row_flags("inset-inline-start"), auto_length_percentage},
    {"isolation", row_flags("isolation"), isolation},
    {"justify-content", row_flags("justify-content"), justify_content},
    {"justify-items", row_flags("justify-items"), justify_items},
    {"justify-self", row_flags("justify-self"), justify_self},
    {"justify-tracks", row_flags("justify-tracks"), nullptr},
    {"kerning", row_flags("kerning"), auto_number_percent_unit},
    {"left", row_flags("left"), auto_length_percentage},
    {"letter-spacing", row_flags("letter-spacing"), normal_length},
    {"lighting-color", row_flags("lighting-color"), color},
    {"line-break", row_flags("line-break"), line_break},
    {"line-height", row_flags("line-height"), line_height},
    {"line-height-step", row_flags("line-height-step"), length},
    {"list-style", row_flags("list-style"), list_style},
    {"list-style-image", row_flags("list-style-image"), none_or_image},
    {"list-style-position", row_flags("list-style-position"), list_style_position},
    {"list-style-type", row_flags("list-style-type"), list_style_type},
    {"margin", row_flags("margin"), auto_lp_1to4},
    {"margin-block-end", row_flags("margin-block-end"), auto_length_percentage},
    {"margin-block-start", row_flags("margin-block-start"), auto_length_percentage},
    {"margin-bottom", row_flags("margin-bottom"), auto_length_percentage},
    {"margin-inline", row_flags("margin-inline"), auto_lp_1to2},
    {"margin-inline-end", row_flags("margin-inline-end"), auto_length_percentage},
    {"margin-inline-start", row_flags("margin-inline-start"), auto_length_percentage},
    {"margin-left", row_flags("margin-left"), auto_length_percentage},
    {"margin-right", row_flags("margin-right"), auto_length_percentage},
    {"margin-top", row_flags("margin-top"), auto_length_percentage},
    {"marker", row_flags("marker"), nullptr},
    {"marker-end", row_flags("marker-end"), nullptr},
    {"marker-mid", row_flags("marker-mid"), nullptr},
    {"marker-start", row_flags("marker-start"), nullptr},
    {"mask", row_flags("mask"), mask},
    {"mask-border", row_flags("mask-border"), nullptr},
    {"mask-border-mode", row_flags("mask-border-mode"), alpha_luminance},
    {"mask-border-outset", row_flags("mask-border-outset"), mask_border_outset},
    {"mask-border-repeat", row_flags("mask-border-repeat"), mask_border_repeat},
    {"mask-border-slice", row_flags("mask-border-slice"), mask_border_slice},
    {"mask-border-source", row_flags("mask-border-source"), mask_border_source},
    {"mask-border-width", row_flags("mask-border-width"), mask_border_width},
    {"mask-clip", row_flags("mask-clip"), css_clip_list},
    {"mask-composite", row_flags("mask-composite"), css_composite_list},
    {"mask-image", row_flags("mask-image"), mask_image},
    {"mask-mode", row_flags("mask-mode"), css_mode_list},
    {"mask-origin", row_flags("mask-origin"), css_box_list},
    {"mask-position", row_flags("mask-position"), position_list},
    {"mask-repeat", row_flags("mask-repeat"), css_repeat_list},
    {"mask-size", row_flags("mask-size"), css_size_list},
    {"mask-type", row_flags("mask-type"), alpha_luminance},
    {"masonry-auto-flow", row_flags("masonry-auto-flow"), nullptr},
    {"math-style", row_flags("math-style"), nullptr},
    {"max-block-size", row_flags("max-block-size"), max_size},
    {"max-inline-size", row_flags("max-inline-size"), max_size},
    {"max-height", row_flags("max-height"), none_length_percentage},
    {"max-width", row_flags("max-width"), max_size},
    {"max-zoom", row_flags("max-zoom"), nullptr},
    {"min-block-size", row_flags("min-block-size"), min_size},
    {"min-height", row_flags("min-height"), length_percentage},
    {"min-inline-size", row_flags("min-inline-size"), min_size},
    {"min-width", row_flags("min-width"), min_size},
    {"min-zoom", row_flags("min-zoom"), nullptr},
    {"mix-blend-mode", row_flags("mix-blend-mode"), blend_mode},
    {"object-fit", row_flags("object-fit"), object_fit},
    {"object-position", row_flags("object-position"), css_position},
    {"offset", row_flags("offset"), offset},
    {"offset-anchor", row_flags("offset-anchor"), auto_or_position},
    {"offset-distance", row_flags("offset-distance"), length_percentage},
    {"offset-path", row_flags("offset-path"), offset_path},
    {"offset-position", row_flags("offset-position"), auto_or_position},
    {"offset-rotate", row_flags("offset-rotate"), offset_rotate},
    {"opacity", row_flags("opacity"), opacity},
    {"order", row_flags("order"), number},
    {"orientation", row_flags("orientation"), nullptr},
    {"orphans", row_flags("orphans"), integer},
    {"outline", row_flags("outline"), outline},
    {"outline-color", row_flags("outline-color"), outline_color},
    {"outline-offset", row_flags("outline-offset"), length},
    {"outline-style", row_flags("outline-style"), outline_style},
    {"outline-width", row_flags("outline-width"), side_width},
    {"overflow", row_flags("overflow"), overflow},
    {"overflow-anchor", row_flags("overflow-anchor"), auto_none},
    {"overflow-block", row_flags("overflow-block"), overflow},
    {"overflow-inline", row_flags("overflow-inline"), overflow},
    {"overflow-style", row_flags("overflow-style"), nullptr},
    {"overflow-wrap", row_flags("overflow-wrap"), overflow_wrap},
    {"overflow-x", row_flags("overflow-x"), overflow},
    {"overflow-y", row_flags("overflow-y"), overflow},
    {"overscroll-behavior", row_flags("overscroll-behavior"), overscroll_behavior},
    {"overscroll-behavior-block", row_flags("overscroll-behavior-block"), overscroll_behavior_axis},
    {"overscroll-behavior-inline", row_flags("overscroll-behavior-inline"), overscroll_behavior_axis},
    {"overscroll-behavior-x", row_flags("overscroll-behavior-x"), overscroll_behavior_axis},
    {"overscroll-behavior-y", row_flags("overscroll-behavior-y"), overscroll_behavior_axis},
    {"padding", row_flags("padding"), lp_1to4},
    {"padding-block", row_flags("padding-block"), lp_1to2},
    {"padding-block-end", row_flags("padding-block-end"), length_percentage},
    {"padding-block-start", row_flags("padding-block-start"), length_percentage},
    {"padding-bottom", row_flags("padding-bottom"), length_percentage},
    {"padding-inline", row_flags("padding-inline"), lp_1to2},
    {"padding-inline-end", row_flags("padding-inline-end"), length_percentage},
    {"padding-inline-start", row_flags("padding-inline-start"), length_percentage},
    {"padding-left", row_flags("padding-left"), length_percentage},
    {"padding-right", row_flags("padding-right"), length_percentage},
    {"padding-top", row_flags("padding-top"), length_percentage},
    {"page-break-after", row_flags("page-break-after"), page_break_after},
    {"page-break-before", row_flags("page-break-before"), page_break_after},
    {"page-break-inside", row_flags("page-break-inside"), page_break_inside},
    {"paint-order", row_flags("paint-order"), paint_order},
    {"perspective", row_flags("perspective"), length},
    {"perspective-origin", row_flags("perspective-origin"), css_position},
    {"place-content", row_flags("place-content"), place_content},
    {"place-items", row_flags("place-items"), place_items},
    {"place-self", row_flags("place-self"), place_self},
    {"pointer-events", row_flags("pointer-events"), pointer_events},
    {"position", row_flags("position"), position},
    {"print-color-adjust", row_flags("print-color-adjust"), color_adjust},
    {"quotes", row_flags("quotes"), quotes},
    {"resize", row_flags("resize"), resize},
    {"right", row_flags("right"), auto_length_percentage},
    {"rotate", row_flags("rotate"), angle},
    {"row-gap", row_flags("row-gap"), normal_length_percentage},
    {"ruby-align", row_flags("ruby-align"), nullptr},
    {"ruby-position", row_flags("ruby-position"), nullptr},
    {"scale", row_flags("scale"), scale},
    {"scroll-behavior", row_flags("scroll-behavior"), scroll_behavior},
    {"scroll-margin", row_flags("scroll-margin"), length_1to4},
    {"scroll-margin-block", row_flags("scroll-margin-block"), length_1to2},
    {"scroll-margin-block-end", row_flags("scroll-margin-block-end"), length},
    {"scroll-margin-block-start", row_flags("scroll-margin-block-start"), length},
    {"scroll-margin-bottom", row_flags("scroll-margin-bottom"), length},
    {"scroll-margin-inline", row_flags("scroll-margin-inline"), length_1to2},
    {"scroll-margin-inline-end", row_flags("scroll-margin-inline-end"), length},
    {"scroll-margin-inline-start", row_flags("scroll-margin-inline-start"), length},
    {"scroll-margin-left", row_flags("scroll-margin-left"), length},
    {"scroll-margin-right", row_flags("scroll-margin-right"), length},
    {"scroll-margin-top", row_flags("scroll-margin-top"), length},
    {"scroll-padding", row_flags("scroll-padding"), auto_lp_1to4},
    {"scroll-padding-block", row_flags("scroll-padding-block"), auto_lp_1to2},
    {"scroll-padding-block-end", row_flags("scroll-padding-block-end"), auto_length_percentage},
    {"scroll-padding-block-start", row_flags("scroll-padding-block-start"), auto_length_percentage},
    {"scroll-padding-bottom", row_flags("scroll-padding-bottom"), auto_length_percentage},
    {"scroll-padding-inline", row_flags("scroll-padding-inline"), auto_lp_1to2},
    {"scroll-padding-inline-end", row_flags("scroll-padding-inline-end"), auto_length_percentage},
    {"scroll-padding-inline-start", row_flags("scroll-padding-inline-start"), auto_length_percentage},
    {"scroll-padding-left", row_flags("scroll-padding-left"), auto_length_percentage},
    {"scroll-padding-right", row_flags("scroll-padding-right"), auto_length_percentage},
    {"scroll-padding-top", row_flags("scroll-padding-top"), auto_length_percentage},
    {"scroll-snap-align", row_flags("scroll-snap-align"), scroll_snap_align},
    {"scroll-snap-points-x", row_flags("scroll-snap-points-x"), nullptr},
    {"scroll-snap-points-y", row_flags("scroll-snap-points-y"), nullptr},
    {"scroll-snap-stop", row_flags("scroll-snap-stop"), scroll_snap_stop},
    {"scroll-snap-type", row_flags("scroll-snap-type"), scroll_snap_type},
    {"scroll-snap-type-x", row_flags("scroll-snap-type-x"), nullptr},
    {"scroll-snap-type-y", row_flags("scroll-snap-type-y"), nullptr},
    {"scrollbar-color", row_flags("scrollbar-color"), scrollbar_color},
    {"scrollbar-gutter", row_flags("scrollbar-gutter"), nullptr},
    {"scrollbar-width", row_flags("scrollbar-width"), scrollbar_width},
    {"shape-image-threshold", row_flags("shape-image-threshold"), number_or_percentage},
    {"shape-margin", row_flags("shape-margin"), length_percentage},
    {"shape-outside", row_flags("shape-outside"), nullptr},
    {"shape-rendering", row_flags("shape-rendering"), shape_rendering},
    {"speak", row_flags("speak"), speak},
    {"speak-as", row_flags("speak-as"), speak_as},
    {"stop-color", row_flags("stop-color"), stop_color},
    {"stop-opacity", row_flags("stop-opacity"), number_or_percentage},
    {"stroke", row_flags("stroke"), stroke},
    {"stroke-dasharray", row_flags("stroke-dasharray"), stroke_dasharray},
    {"stroke-dashoffset", row_flags("stroke-dashoffset"), number_percent_unit},
    {"stroke-linecap", row_flags("stroke-linecap"), stroke_linecap},
    {"stroke-linejoin", row_flags("stroke-linejoin"), stroke_linejoin},
    {"stroke-miterlimit", row_flags("stroke-miterlimit"), number},
    {"stroke-opacity", row_flags("stroke-opacity"), number_or_percentage},
    {"stroke-width", row_flags("stroke-width"), number_percent_unit},
    {"tab-size", row_flags("tab-size"), number_unit},
    {"table-layout", row_flags("table-layout"), table_layout},
    {"text-align", row_flags("text-align"), text_align},
    {"text-align-last", row_flags("text-align-last"), text_align_last},
    {"text-anchor", row_flags("text-anchor"), text_anchor},
    {"text-combine-upright", row_flags("text-combine-upright"), text_combine_upright},
    {"text-decoration", row_flags("text-decoration"), text_decoration},
    {"text-decoration-color", row_flags("text-decoration-color"), color},
    {"text-decoration-line", row_flags("text-decoration-line"), text_decoration_line},
    {"text-decoration-skip", row_flags("text-decoration-skip"), text_decoration_skip},
    {"text-decoration-skip-ink", row_flags("text-decoration-skip-ink"), text_decoration_skip_ink},
    {"text-decoration-style", row_flags("text-decoration-style"), text_decoration_style},
    {"text-decoration-thickness", row_flags("text-decoration-thickness"), text_decoration_thickness},
    {"text-emphasis", row_flags("text-emphasis"), text_emphasis},
    {"text-emphasis-color", row_flags("text-emphasis-color"), color},
    {"text-emphasis-position", row_flags("text-emphasis-position"), text_emphasis_position},
    {"text-emphasis-style", row_flags("text-emphasis-style"), emphasis_style},
    {"text-indent", row_flags("text-indent"), length_percentage},
    {"text-justify", row_flags("text-justify"), text_justify},
    {"text-orientation", row_flags("text-orientation"), text_orientation},
    {"text-overflow", row_flags("text-overflow"), text_overflow},
    {"text-rendering", row_flags("text-rendering"), text_rendering},
    {"text-shadow", row_flags("text-shadow"), text_shadow},
    {"text-size-adjust", row_flags("text-size-adjust"), text_size_adjust},
    {"text-transform", row_flags("text-transform"), text_transform},
    {"text-underline-offset", row_flags("text-underline-offset"), nullptr},
    {"text-underline-position", row_flags("text-underline-position"), text_underline_position},
    {"top", row_flags("top"), auto_length_percentage},
    {"touch-action", row_flags("touch-action"), touch_action},
    {"transform", row_flags("transform"), transform},
    {"transform-box", row_flags("transform-box"), transform_box},
    {"transform-origin", row_flags("transform-origin"), transform_origin},
    {"transform-style", row_flags("transform-style"), transform_style},
    {"transition", row_flags("transition"), transition},
    {"transition-delay", row_flags("transition-delay"), time_signed},
    {"transition-duration", row_flags("transition-duration"), time_unsigned},
    {"transition-property", row_flags("transition-property"), transition_property},
    {"transition-timing-function", row_flags("transition-timing-function"), transition_timing_function},
    {"unicode-bidi", row_flags("unicode-bidi"), unicode_bidi},
    {"user-drag", row_flags("user-drag"), nullptr},
    {"user-select", row_flags("user-select"), user_select},
    {"vector-effect", row_flags("vector-effect"), vector_effect},
    {"vertical-align", row_flags("vertical-align"), vertical_align},
    {"visibility", row_flags("visibility"), visibility},
    {"white-space", row_flags("white-space"), white_space},
    {"widows", row_flags("widows"), integer},
    {"width", row_flags("width"), width_value},
    {"will-change", row_flags("will-change"), will_change},
    {"word-break", row_flags("word-break"), word_break},
    {"word-spacing", row_flags("word-spacing"), normal_length_percentage},
    {"word-wrap", row_flags("word-wrap"), overflow_wrap},
    {"writing-mode", row_flags("writing-mode"), writing_mode},
    {"z-index", row_flags("z-index"), z_index},
    {"zoom", row_flags("zoom"), nullptr},
    {"-ms-filter", row_flags("-ms-filter"), nullptr},
    {"-ms-grid-column", row_flags("-ms-grid-column"), grid_line},
    {"-ms-grid-columns", row_flags("-ms-grid-columns"), template_rows_columns},
    {"-ms-grid-row", row_flags("-ms-grid-row"), grid_line},
    {"-ms-grid-rows", row_flags("-ms-grid-rows"), template_rows_columns},
    {"-ms-grid-row-align", row_flags("-ms-grid-row-align"), items_alignment},
    {"-ms-grid-column-align", row_flags("-ms-grid-column-align"), justify_self},
    {"-ms-interpolation-mode", row_flags("-ms-interpolation-mode"), nullptr},
    {"-webkit-overflow-scrolling", row_flags("-webkit-overflow-scrolling"), nullptr},
    {"-webkit-margin-before", row_flags("-webkit-margin-before"), nullptr},
    {"-webkit-margin-after", row_flags("-webkit-margin-after"), nullptr},
    {"-webkit-margin-start", row_flags("-webkit-margin-start"), nullptr},
    {"-webkit-margin-end", row_flags("-webkit-margin-end"), nullptr},
    {"-webkit-line-clamp", row_flags("-webkit-line-clamp"), nullptr},
    {"-webkit-text-stroke-color", row_flags("-webkit-text-stroke-color"), nullptr},
    {"-webkit-text-stroke-width", row_flags("-webkit-text-stroke-width"), nullptr},
    {"-webkit-text-fill-color", row_flags("-webkit-text-fill-color"), nullptr},
    {"-webkit-tap-highlight-color", row_flags("-webkit-tap-highlight-color"), nullptr},
    {"-webkit-font-smoothing", row_flags("-webkit-font-smoothing"), nullptr},
    {"-moz-osx-font-smoothing", row_flags("-moz-osx-font-smoothing"), nullptr},
    {"-webkit-touch-callout", row_flags("-webkit-touch-callout"), nullptr},
    {"-moz-user-disabled", row_flags("-moz-user-disabled"), nullptr},
    {"-moz-user-focus", row_flags("-moz-user-focus"), nullptr},
    {"-moz-user-input", row_flags("-moz-user-input"), nullptr},
    {"-moz-border-radius-topleft", row_flags("-moz-border-radius-topleft"), nullptr},
    {"-moz-border-radius-topright", row_flags("-moz-border-radius-topright"), nullptr},
    {"-moz-border-radius-bottomleft", row_flags("-moz-border-radius-bottomleft"), nullptr},
    {"-moz-border-radius-bottomright", row_flags("-moz-border-radius-bottomright"), nullptr},
    {"-webkit-top-left-radius", row_flags("-webkit-top-left-radius"), nullptr},
    {"-webkit-top-right-radius", row_flags("-webkit-top-right-radius"), nullptr},
    {"-webkit-bottom-left-radius", row_flags("-webkit-bottom-left-radius"), nullptr},
    {"-webkit-bottom-right-radius", row_flags("-webkit-bottom-right-radius"), nullptr},
    {nullptr, 0, nullptr},
};

const CssProperty* css_property_find(const char* name, int length) {
  if (!name || length <= 0) return nullptr;
  // The table keeps its fixed order; an index by name is built on first use.
  static const HashTable<int, String> index = [] {
    HashTable<int, String> t;
    t.reset_for(static_cast<int>(sizeof(kCssProperties) / sizeof(kCssProperties[0])));
    for (int i = 0; kCssProperties[i].name; ++i) t.set(String(kCssProperties[i].name), i);
    return t;
  }();
  const int* row = index.get(String(name, length));
  return row ? &kCssProperties[*row] : nullptr;
}

CssCheck css_property_check(const char* name, int name_length, const String& value) {
  // Property names ignore ASCII case; the table holds them in lower case.
  String lower(name, name_length > 0 ? name_length : 0);
  for (int i = 0; i < lower.length; ++i)
    if (lower.data[i] >= 'A' && lower.data[i] <= 'Z') lower.data[i] = static_cast<char>(lower.data[i] + 32);
  const CssProperty* row = css_property_find(lower.c_str(), lower.length);
  if (!row) return CssCheck::kUnknownProperty;
  Streng s;
  const char* p = value.c_str();
  int b = 0, e = value.length;
  while (b < e && is_blank(p[b])) ++b;
  while (e > b && is_blank(p[e - 1])) --e;
  if (e > b) s.buffer.assign(p + b, e - b);
  if (any_whole(s, {"inherit", "initial", "unset", "revert", "revert-layer"})) return CssCheck::kValid;
  if (!row->checker) return CssCheck::kNoRule;
  return row->checker(s) && end(s) ? CssCheck::kValid : CssCheck::kInvalid;
}

#undef CSS_KEYWORDS
#undef CSS_KEYWORDS_OR
