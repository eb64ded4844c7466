// CSS property validators: one checker per property (or group of properties
// that share a grammar) and the property table. A checker reads the value
// from the start; css_property_check demands that it uses the value up, so
// the few checkers that only look at how a value begins consume the rest.
// The checkers for the other properties live in the effects and
// layout-and-text files beside this one.
#include <string_view>

#include "core/tw_hashtable.h"
#include "core/tw_list.h"
#include "dulm/tw_css.h"
#include "dulm/tw_css_validate.h"
#include "dulm/tw_css_validate_internal.h"

namespace css_check {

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
  // Jumping to the end makes the later end(s) test in css_property_check succeed whatever text was
  // left, so a caller has to finish its own checking first. The constant true lets a checker end
  // with "return take_rest(s)", as components does.
  s.pos = s.buffer.length;
  return true;
}

// Splits the rest of the value into components (outside quotes and
// parentheses, at blanks and commas) and has each component accepted whole
// by one of the checkers; with once, each checker accepts one component at
// most. At most 32 checkers.
bool components(Streng& s, std::initializer_list<Checker> checkers, bool once, int most) {
  // The pieces are cut from the copy that rest_of makes, so s itself stays where it was until the
  // final take_rest. The false returns in between therefore leave the caller's position unmoved,
  // and no Mark is needed here.
  List<String> items;
  // A text that cannot be split counts as a bad value, just like a component that no checker
  // takes.
  if (!css_value_split(rest_of(s), items, 0)) return false;
  // Zero or a negative most turns the limit off. The count is tested before a checker runs, so
  // with most = 2 a value of three components is refused even if each of them would pass alone.
  if (most > 0 && items.count > most) return false;
  // One bit per checker, in the order of the list: the first checker owns 1, the second 2, the
  // third 4. The 32 bits of this word are the reason for the limit on checkers; past it the
  // shifted bit becomes 0 and once would no longer hold for the extra ones.
  uint32_t used = 0;
  // An empty list of items skips this loop and goes straight to take_rest, so a caller that must
  // refuse an empty value has to see to that itself or rely on css_value_split failing.
  for (auto* n = items.head; n; n = n->next) {
    String& item = n->value;
    int len = item.length;
    // The splitter leaves a separating comma at the end of the item before it, and the checkers
    // know nothing of it. Shortening len hides it without changing the item: "1px," has length 4
    // and is checked as the three characters "1px". An item that is just a comma is checked as
    // empty text.
    if (len > 0 && item.data[len - 1] == ',') --len;
    // Set when a checker takes the item. The inner loop can also end by running out of checkers,
    // and this is what tells the two cases apart afterwards.
    bool found = false;
    uint32_t bit = 1;
    // The first checker in the list that accepts an item gets it, with no going back later. With
    // once this makes the order matter: if an item fits two checkers and takes the first, a later
    // item that fits just that first one is refused. Put the narrower checkers ahead of the
    // broader ones.
    for (Checker c : checkers) {
      // The used bit is tested before the text is read, so a spent checker is passed over and the
      // next one gets its chance. With once and the list {line_width, line_style}, "1px solid"
      // sets bits 1 and 2, giving used = 3; in "1px 2px" the second item finds bit 1 taken,
      // line_style refuses it, and the value fails.
      if (!(once && (used & bit)) && on_text(item.data, len, c)) {
        // Recorded even when once is off; the bits are then simply not consulted.
        used |= bit;
        found = true;
        break;
      }
      // Runs for skipped and failed checkers alike, so that bit stays in step with the position of
      // c in the list. A continue added above this line would make the next checker share a bit
      // with this one.
      bit <<= 1;
    }
    // A single component that fits nowhere sinks the whole value; there is no partial success.
    if (!found) return false;
  }
  // The checkers worked on separate texts, so s has not moved yet. Without this step a good value
  // would still fail the end(s) test of css_property_check.
  return take_rest(s);
}

// One to most items separated by blanks.
bool blank_separated(Streng& s, Checker item, int most) {
  // Covers the whole run, so that a failed first item gives back whatever it had read. The items
  // that follow have a mark of their own.
  Mark m(s);
  if (!item(s)) return false;
  // Starts at 1 because the first item has already been read; a most of 1 or less thus means
  // exactly one item. Reaching the limit is no failure in itself: with most = 2, "1px 2px 3px"
  // returns true and leaves " 3px" unread, and it is the end(s) test in css_property_check that
  // refuses the value.
  for (int i = 1; i < most; ++i) {
    // Needed because blanks may be consumed before it turns out that no item follows. If the loop
    // breaks, this mark has not been confirmed and the blanks go back, so a caller can go on to
    // read something else after them, such as a slash or another kind of value.
    Mark next(s);
    // At least one blank must stand between two items, and it is looked for first: items that
    // touch each other are not read as two. A missing blank and an unfit item both just end the
    // run, keeping the items read so far.
    if (blanks(s) == 0 || !item(s)) break;
    // Confirms the blank and the item together. From here on the position is past this item, even
    // if the next round fails.
    next.ok();
  }
  // Reached with at least one item read, which is all that success requires. It keeps the position
  // after the last good item.
  return m.ok();
}

// Items separated by ",", at least one.
bool comma_separated(Streng& s, Checker item) {
  // Unlike blank_separated this needs just one mark, because an unfit item anywhere in the list
  // fails the list as a whole and the position returns to its start.
  Mark m(s);
  // The body runs before a comma is looked for, so an empty text fails at its first item instead
  // of passing as an empty list.
  do {
    // The result is ignored because blanks around a comma are optional: "a,b" and "a , b" read the
    // same.
    blanks(s);
    // After a comma an item is compulsory. In "a," the comma starts a second round, the item fails
    // on the empty rest, and the whole list is refused, not just its tail.
    if (!item(s)) return false;
    // These blanks have to go before ch looks for the comma. They are also consumed after the last
    // item, so on success the position stands past trailing blanks, where blank_separated would
    // leave them unread.
    blanks(s);
  } while (ch(s, ','));
  // Arriving here means that no comma followed the last item. Other leftover text is not looked
  // at; that is for the caller to accept or refuse.
  return m.ok();
}

// Value kinds as plain checkers.
bool length(Streng& s) { return css_length(s); }
// A wrapper like this takes the Streng and nothing else, so its name can stand wherever a Checker
// is asked for: in a table row, in the list given to components, or as the item of blank_separated
// and comma_separated. It reads one value and leaves what comes after it, which the whole-value
// keyword checkers do not allow.
bool length_percentage(Streng& s) { return css_length_percentage(s); }
// For lengths that may also be plain numbers. The table uses it for border-image-outset and
// tab-size, while the next one, which adds percentages, serves stroke-width and stroke-dashoffset.
bool number_unit(Streng& s) { return css_number_unit(s); }
bool number_percent_unit(Streng& s) { return css_number_percent_unit(s); }
// Used for the line counts orphans and widows. Note that order and the two flex factors go through
// number instead, so tightening this one does not affect them.
bool integer(Streng& s) { return css_integer(s); }
// The whole grammar of rotate and glyph-orientation-horizontal; glyph_orientation_vertical adds
// the word auto to the same css_angle.
bool angle(Streng& s) { return css_angle(s); }
// The word is tried first and the value only if it is absent. Because lit does not ask for the end
// of the text, this can serve as one item of a list such as "auto 10px". The similar
// auto_length_percentage further down takes auto just as the whole value and so cannot be used
// that way.
bool auto_or_length_percentage(Streng& s) { return lit(s, "auto") || css_length_percentage(s); }
// The same pattern as above for unit numbers: an item checker that may be followed by more text.
bool auto_or_number_unit(Streng& s) { return lit(s, "auto") || css_number_unit(s); }
// Compare auto_number_percent_unit, which has the same alternatives but demands that auto be the
// whole value. Pick this one for lists and that one for a property with a single value.
bool auto_or_number_percent_unit(Streng& s) { return lit(s, "auto") || css_number_percent_unit(s); }

// Reads one style word and leaves the rest, so it can be combined with a width and a color in a
// shorthand. The ten words are the same as in border_side_style, which wants the word to be the
// whole value; a style added to one list has to be added to the other as well.
bool line_style(Streng& s) {
  return any_word(s, {"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset"}) !=
         0;
}
// The three named widths come first, then a measured one, percentages included. side_width has the
// same choices for a property that holds a single width.
bool line_width(Streng& s) { return any_word(s, {"thin", "medium", "thick"}) || css_length_percentage(s); }
// An item checker: after none or an image more text may follow. none_or_image is its counterpart
// for whole values, and the two are easy to mix up.
bool image_or_none(Streng& s) { return lit(s, "none") || css_image(s); }

// For properties that style a single side, such as border-top-style or column-rule-style. The
// table gives border-style and the logical sides to border_style instead. Since the word must be
// the whole value, "solid dashed" is refused here by any_whole itself.
CSS_KEYWORDS(border_side_style, "none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset",
             "outset")
CSS_KEYWORDS(position, "static", "absolute", "fixed", "relative", "sticky", "-webkit-sticky", "-moz-sticky",
             "-ms-sticky", "-o-sticky")
CSS_KEYWORDS_OR(auto_number_percent_unit, css_number_percent_unit(s), "auto")
bool number(Streng& s) { return css_number(s); }
// In checkers made by CSS_KEYWORDS_OR the keyword has to fill the whole value, but the value
// branch may stop early and relies on the end(s) test of css_property_check. The value is read
// from the same Streng right after any_whole has failed, so any_whole must not have moved the
// position.
CSS_KEYWORDS_OR(none_or_image, css_image(s), "none")
CSS_KEYWORDS_OR(border_image_slice, css_number_or_percentage(s), "fill")
CSS_KEYWORDS_OR(outline_color, css_color(s), "invert")
CSS_KEYWORDS_OR(text_decoration_thickness, css_length_percentage(s), "auto", "from-font")
bool time_signed(Streng& s) { return css_time(s, kCssTimeSign); }
// Shared by a long row of color properties, from background-color to text-emphasis-color.
// Properties that allow one more word, such as caret-color with auto or outline-color with invert,
// have a checker of their own, so that the word is not let in everywhere.
bool color(Streng& s) { return css_color(s); }

}  // namespace css_check

namespace {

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
  // Guards the function form, where the opening text has been consumed before it is known whether
  // a fitting argument and a closing parenthesis follow.
  Mark m(s);
  // The parenthesis is part of the literal, so the bare word fit-content does not enter this
  // branch. max_size lists that bare word among its keywords and tests those first; min_size does
  // not list it.
  if (lit(s, "fit-content(")) {
    // Blanks inside the parentheses are optional, hence no test of the result.
    blanks(s);
    // Once "fit-content(" has matched, the outcome is settled here and the plain length below is
    // not tried. "fit-content(20%)" reads the 20% and then the parenthesis; "fit-content(20%"
    // reads the value, misses the parenthesis, and pass(false) returns false with the position
    // restored.
    return m.pass(css_length_percentage(s) && bch(s, ')'));
  }
  // Nothing has been consumed when control gets here, because lit did not match, so the length is
  // read from the original position.
  return css_length_percentage(s);
}

// The keywords are matched against the whole value, so their order does not matter: small cannot
// cut off smaller, nor large the word larger. What is no keyword goes to css_length_percentage,
// which handles values such as "12px" or "80%".
CSS_KEYWORDS_OR(font_size, css_length_percentage(s), "medium", "xx-small", "x-small", "small", "large", "x-large",
                "xx-large", "smaller", "larger")
CSS_KEYWORDS_OR(font_size_adjust, css_number(s), "none")
CSS_KEYWORDS_OR(font_stretch, css_percentage(s), "ultra-condensed", "extra-condensed", "condensed", "semi-condensed",
                "normal", "semi-expanded", "expanded", "extra-expanded", "ultra-expanded")
CSS_KEYWORDS_OR(font_weight, css_number(s), "normal", "bold", "bolder", "lighter")
CSS_KEYWORDS_OR(normal_length, css_length(s), "normal")
CSS_KEYWORDS_OR(stop_color, css_color(s), "currentcolor")
bool number_or_percentage(Streng& s) { return css_number_or_percentage(s); }
// For animation-iteration-count. "infinite" is settled by the keyword test, while "3" fails it and
// is then read by css_integer from the same position.
CSS_KEYWORDS_OR(infinite_or_integer, css_integer(s), "infinite")
CSS_KEYWORDS_OR(animation_name, css_name_read_whole(s, nullptr), "none")
CSS_KEYWORDS_OR(baseline_shift, css_length_percentage(s), "auto", "baseline", "super", "sub")
CSS_KEYWORDS_OR(side_width, css_length_percentage(s), "thin", "medium", "thick")
CSS_KEYWORDS_OR(caret_color, css_color(s), "auto")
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
CSS_KEYWORDS_OR(text_size_adjust, css_percentage(s), "none", "auto")
CSS_KEYWORDS_OR(vertical_align, css_length_percentage(s), "baseline", "sub", "super", "text-top", "text-bottom",
                "middle", "top", "bottom")
CSS_KEYWORDS_OR(z_index, css_integer(s), "auto")
CSS_KEYWORDS_OR(glyph_orientation_vertical, css_angle(s), "auto")
CSS_KEYWORDS_OR(auto_or_position, css_position(s), "auto")

bool font_variation_settings(Streng& s) {
  // The word must stand alone, which is why it is tested before the mark is set: on success
  // nothing needs undoing, and on failure the pair below starts from the same place.
  if (any_whole(s, {"normal"})) return true;
  // The string and the blank may have been read by the time the number turns out to be missing;
  // the mark undoes both.
  Mark m(s);
  // The three parts must come in this order, with at least one blank in the middle: a quoted
  // string, then a number, as in "'wght' 400". The && chain stops at the first part that is
  // missing, and pass turns that into a restored position and false.
  return m.pass(css_string(s) && blanks(s) > 0 && css_number(s));
}
// Calls css_time without the kCssTimeSign option that time_signed passes. The table gives this one
// to the two duration properties and time_signed to the two delays, so the choice of row decides
// which form of time a property accepts.
bool time_unsigned(Streng& s) { return css_time(s); }
// One grammar for width and height and for their logical forms block-size and inline-size.
// flex_basis builds on the same css_width_keywords and adds the word content, so a change in that
// function reaches all five properties.
bool width_value(Streng& s) { return css_width_keywords(s); }

// ---- Properties built on one value kind ----

bool content_alignment(Streng& s) { return css_content_alignment(s); }
// The names in this group live in an unnamed namespace, so they are visible to the table below but
// not to other source files. Each hands its Streng on unchanged and adds no test of its own;
// whether text is left over is found out by css_property_check.
bool self_alignment(Streng& s) { return css_self_alignment(s); }
bool items_alignment(Streng& s) { return css_items_alignment(s); }
// The table uses this for fill, while stroke has a separate checker. A change to css_paint itself
// can still reach further than the one row.
bool paint(Streng& s) { return css_paint(s); }
// The list is read inside css_font_family_list, so there is no comma_separated here; wrapping it
// in one would add a second level of splitting.
bool font_family(Streng& s) { return css_font_family_list(s); }
// One line of a grid. It serves the start and end properties of rows and columns and the -ms-
// forms of grid-row and grid-column; the unprefixed grid-row and grid-column go through
// grid_column.
bool grid_line(Streng& s) { return css_grid_line(s); }
// Shared by six rows: grid-columns, grid-rows, the two grid-template- properties for columns and
// rows, and the two -ms- forms. Anything newly accepted here is accepted by the prefixed and the
// older names too.
bool template_rows_columns(Streng& s) { return css_template_rows_columns(s); }
// Used by mask-position. The other properties that hold a position, such as object-position, use
// css_position directly or auto_or_position, which do not go through the list function.
bool position_list(Streng& s) { return css_position_list(s); }
// Covers the path on its own; the offset shorthand has its own row and its own checker.
bool offset_path(Streng& s) { return css_offset_path(s); }
bool offset_rotate(Streng& s) { return css_offset_rotate(s); }
// Covers text-emphasis-style alone, while the text-emphasis shorthand has a separate row and
// checker.
bool emphasis_style(Streng& s) { return css_emphasis_style(s); }
// For the border-radius shorthand. The single corners do not use it: the four physical ones, such
// as border-top-left-radius, take one length or percentage, and the four logical ones, such as
// border-start-end-radius, use lp_1to2.
bool border_radius(Streng& s) { return css_border_radius(s); }
// Stricter than its neighbours, because it looks for the end of the text itself instead of leaving
// that to the caller.
bool list_style_type(Streng& s) {
  // Lets a value with trailing text be given back in full, although its first part was read
  // without trouble.
  Mark m(s);
  // A symbol or string followed by anything but blanks fails, so "disc inside" is already refused
  // here. Called from css_property_check the text has been trimmed, and the allowance for blanks
  // has nothing to skip.
  return m.pass(css_symbol_or_string(s) && end_after_blanks(s));
}

}  // namespace

namespace {

// Exact match against a closed list. It has to be constexpr because row_flags is consteval and can
// call nothing that is not usable at compile time. The search is linear, which costs nothing when
// the program runs. Comparing string_views compares the characters, not the addresses of the
// literals.
constexpr bool name_in(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (n == name) return true;
  // Also the answer for an empty list, since the loop then has nothing to look at.
  return false;
}

// Matches a part anywhere in the name, so "gap" finds "gap", "row-gap" and "column-gap" alike. The
// comparison with npos is essential: find returns 0 for a match at the very start, as for "gap" in
// "gap", and 0 would read as false if it were tested directly.
constexpr bool name_has(std::string_view name, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts)
    if (name.find(p) != std::string_view::npos) return true;
  // No part occurs in the name. The order of the parts has no influence on the result, as one hit
  // is as good as another.
  return false;
}

// The flag bits of a row. The newer-module and non-standard sets are
// families of names rather than closed lists. Worked out by the compiler,
// row by row: the table is constant data, built by no code at start.
consteval uint32_t row_flags(std::string_view name) {
  // The sets below overlap, so each test adds its bit with |= and none of them ends the function.
  // "-moz-user-input" collects three: kCssPropMozilla, kCssPropObsolete and kCssPropNonStandard.
  uint32_t f = 0;
  // A list of full names, not a test of the -moz- prefix. A new -moz- row in the table gets
  // neither this flag nor the non-standard one until its name is added here. The result is kept in
  // a variable because it is needed twice.
  bool mozilla = name_in(name, {"-moz-osx-font-smoothing", "-moz-user-disabled", "-moz-user-focus", "-moz-user-input",
                                "-moz-border-radius-topleft", "-moz-border-radius-topright",
                                "-moz-border-radius-bottomleft", "-moz-border-radius-bottomright"});
  // substr shortens the count when the name is shorter than eight characters, so even "d" can be
  // tested: it yields "d", which differs from the prefix. Unlike the set above this is a true
  // prefix test, and new -webkit- rows are caught by themselves.
  bool webkit = name.substr(0, 8) == "-webkit-";
  // The three prefix flags exclude one another, as a name begins in just one way.
  if (mozilla) f |= kCssPropMozilla;
  if (webkit) f |= kCssPropWebkit;
  // Needed once, hence no variable. Names with this prefix do not enter the non-standard condition
  // further down, which asks about the other two prefixes.
  if (name.substr(0, 4) == "-ms-") f |= kCssPropMicrosoft;
  // The leading hyphen is tested first to keep prefixed names out: "-ms-grid-row" contains "grid"
  // but does not get this flag. The rest are parts found anywhere in a name. "block-size" needs
  // its own entry, since "-block" is not contained in it, though it is in "max-block-size". Before
  // adding a short part, look for other rows that happen to contain it, because they would be
  // flagged as well.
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
  // Full names, so a property and its close relatives can differ: "word-wrap" is in the set while
  // "overflow-wrap", which shares its checker in the table, is not. The flag has no effect on
  // css_property_check, which does not read the flags; it is there for callers that look at the
  // row.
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
  // A prefixed name from either of the two variables belongs here without being listed. The substr
  // test compares 11 characters, the length of "mask-border", and so takes in that name and its
  // longhands such as "mask-border-slice". The remaining names are matched in full; "zoom" is also
  // in the obsolete set and ends up with both bits.
  if (mozilla || webkit || name.substr(0, 11) == "mask-border" ||
      name_in(name, {"align-tracks", "justify-tracks", "masonry-auto-flow", "math-style", "ruby-align", "ruby-position",
                     "scrollbar-gutter", "text-decoration-skip", "user-drag", "zoom"}))
    f |= kCssPropNonStandard;
  // A bit that belongs to a single name, so a caller can ask about the flag instead of comparing
  // names.
  if (name == "overflow-style") f |= kCssPropOverflowStyle;
  // Matched in full on purpose: the similar names "zoom", "text-orientation" and
  // "image-orientation" are properties in the same table and must not get this bit.
  if (name_in(name, {"max-zoom", "min-zoom", "orientation"})) f |= kCssPropViewport;
  // This set must be matched by full names. It contains "d", which as a part would be found in a
  // great many rows, and "fill", which also occurs in "animation-fill-mode". Membership does not
  // rule out other flags: "glyph-orientation-vertical" carries this bit and the obsolete one.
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
  // A bit apart from kCssPropSvg, with no name in both lists, so a caller interested in either
  // kind has to test both bits. The match is in full here too: "overflow" is flagged, "overflow-x"
  // is not.
  if (name_in(name, {"color",       "cursor",       "direction",      "display",          "font",
                     "font-family", "font-kerning", "font-size",      "font-size-adjust", "font-stretch",
                     "font-style",  "font-variant", "font-weight",    "letter-spacing",   "line-height",
                     "opacity",     "overflow",     "pointer-events", "text-decoration",  "unicode-bidi",
                     "visibility",  "white-space",  "word-spacing",   "writing-mode"}))
    f |= kCssPropSvgAttribute;
  // Zero is a normal result, for instance for "width", which is in none of the sets. As another
  // example, "-webkit-line-clamp" leaves with kCssPropWebkit and kCssPropNonStandard and nothing
  // else.
  return f;
}

}  // namespace

// Each row's flags are a constant of their own (working out all 483 rows in
// one constant evaluation is beyond some compilers' limits).
constinit const CssProperty kCssProperties[] = {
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

// Finds a row by its exact name. The keys are the names as written in the table, so the caller has
// to bring the name into lower case first, as css_property_check does. The pointer returned leads
// into the constant table: it stays valid while the program runs and must not be freed. A row that
// is found may still have a null checker.
const CssProperty* css_property_find(const char* name, int length) {
  // Sorts out a null or empty name before a String is made from it. A null result means the same
  // as for a name that is not in the table.
  if (!name || length <= 0) return nullptr;
  // The table keeps its fixed order; an index by name is built on first use.
  static const HashTable<int, String> index = [] {
    // This runs once, on the first call that gets past the test above. The language guarantees
    // that other threads arriving meanwhile wait until the index is complete; afterwards it is
    // const and is just read.
    HashTable<int, String> t;
    // The element count includes the closing row of nulls, so it is one more than the number of
    // names set below. The cast is there because sizeof yields an unsigned size, while the index
    // counts in int.
    t.reset_for(static_cast<int>(sizeof(kCssProperties) / sizeof(kCssProperties[0])));
    // The null name of the last row ends the loop, so that row must stay last: a property placed
    // after it would not be found. What is stored is the row number, which ties the index to the
    // order of the table as compiled.
    for (int i = 0; kCssProperties[i].name; ++i) t.set(String(kCssProperties[i].name), i);
    return t;
  }();
  // Makes a String of exactly length characters, so name may be a piece of a longer text without a
  // terminator of its own.
  const int* row = index.get(String(name, length));
  // The pointer is tested, not the number it leads to. Row 0, "align-content", is a proper hit,
  // and a test of the number would report it as missing.
  return row ? &kCssProperties[*row] : nullptr;
}

// Checks one declaration in a fixed order: the name, then the keywords that suit any property,
// then whether the row has a checker, and last the checker itself. The first step that can decide
// gives the result, so an unknown name with the value "inherit" is reported as kUnknownProperty.
// Names are looked up as they stand, without taking off a prefix: "-webkit-transform" has no row
// and is unknown too.
CssCheck css_property_check(const char* name, int name_length, const String& value) {
  // Property names ignore ASCII case; the table holds them in lower case.
  String lower(name, name_length > 0 ? name_length : 0);
  // Changes the local copy, so the caller's name stays as it was. The distance between the cases
  // in ASCII is 32: 'A' is 65 and becomes 97, 'a'. Bytes outside A to Z, including those of
  // multi-byte characters, pass through untouched, and the result does not depend on the locale.
  for (int i = 0; i < lower.length; ++i)
    if (lower.data[i] >= 'A' && lower.data[i] <= 'Z') lower.data[i] = static_cast<char>(lower.data[i] + 32);
  // The lookup must come after the loop above, since the index knows the lower-case spelling
  // alone; "Color" would otherwise not be found.
  const CssProperty* row = css_property_find(lower.c_str(), lower.length);
  // Decided before the value is looked at, so even an empty or malformed value gives this result
  // when the name has no row.
  if (!row) return CssCheck::kUnknownProperty;
  // Holds the text for the rest of the function. The keyword test and the checker both work on it,
  // one after the other, so the checker starts where the failed keyword test left the position.
  Streng s;
  const char* p = value.c_str();
  // b and e bound the text as a half-open range, with e one past the last character. For "  red "
  // the length is 6; b moves up to 2 and e down to 5, which leaves the three characters "red". If
  // the value is all blanks, b runs up to e, the second loop stops at once, and the range is
  // empty.
  int b = 0, e = value.length;
  while (b < e && is_blank(p[b])) ++b;
  while (e > b && is_blank(p[e - 1])) --e;
  // With an empty range the buffer stays as it was constructed. The checker is still called then
  // and decides what an empty value means for its property. Trimming matters because the checkers
  // read from the first character and do not all skip blanks there.
  if (e > b) s.buffer.assign(p + b, e - b);
  // This comes before the test for a missing checker, so a property without one still gets an
  // answer for these words: "inherit" for display is kValid, while "block" is kNoRule. The word
  // must be the whole value; "inherit 1px" goes on to the checker. It also means the row for all
  // needs just "unset" in its own list and still accepts the other words.
  if (any_whole(s, {"inherit", "initial", "unset", "revert", "revert-layer"})) return CssCheck::kValid;
  // The property is known but has no checker in the table, which is reported apart from kInvalid
  // so that a caller does not take an unchecked value for a wrong one. It also keeps the null
  // pointer from being called below.
  if (!row->checker) return CssCheck::kNoRule;
  // The checker must run first, since end(s) asks about the position it leaves behind. For
  // padding-top, "1px 2px" gets true from length_percentage after the first three characters, but
  // " 2px" is left over and the result is kInvalid. The && binds more tightly than the
  // conditional, so both conditions have to hold for kValid.
  return row->checker(s) && end(s) ? CssCheck::kValid : CssCheck::kInvalid;
}

#undef CSS_KEYWORDS
#undef CSS_KEYWORDS_OR
