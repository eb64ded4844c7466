// CSS property checkers for layout and text: columns, contain, content and
// counters, flex, font features, grid, alignment, list style, mask borders,
// offset, outline, scrolling, quotes, text emphasis and decoration skips,
// touch action and will-change. The property table in
// tw_css_validate_properties.cpp refers to them.
#include "dulm/tw_css_validate.h"

#include "core/tw_list.h"
#include "dulm/tw_css.h"
#include "dulm/tw_css_validate_internal.h"

namespace css_check {

// The width and the count may come in either order, since each flag lets its kind be taken once.
// At least one is needed, so an empty value fails, and text after the second value is left unread.
bool columns(Streng& s) {
  Mark m(s);
  bool len = false, num = false;
  for (int i = 0; i < 2 && !end(s); ++i) {
    if (i > 0 && blanks(s) == 0) return false;
    // The length must stop at a blank or at the end, so that only a complete word counts as the
    // width.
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
  // These words are values by themselves and cannot join the list below, whose limit of four
  // matches its four words.
  if (any_whole(s, {"strict", "content", "none"})) return true;
  return blank_separated(
      s,
      [](Streng& t) {
        return any_word(t, {"size", "layout", "style", "paint"}) != 0;
      },
      4);
}

// Reads items until the end or a "/", then an optional "/" with one string after it. Nothing may
// follow that string, as the last test asks for the end.
bool content(Streng& s) {
  if (any_whole(s, {"normal", "none"})) return true;
  Mark m(s);
  int count = 0;
  for (;;) {
    // The mark is set before the blanks, so that on reaching the end or a "/" they are given back;
    // the blanks call after the loop reads them again.
    Mark part(s);
    // The result is not tested, so two items may touch, as two strings written side by side do.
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
  // Without this a value that starts with "/" would pass with no item before it.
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
        // The number after a name is optional. In "a 2 b" the first entry takes "a 2"; for "b" no
        // number follows, so the mark is not accepted and the blanks stay outside the entry, where
        // the separator is looked for.
        Mark n(t);
        if (blanks(t) > 0 && css_number(t)) n.ok();
        return true;
      },
      1 << 30);
}

bool direction(Streng& s) { return any(s, {"ltr", "rtl"}) && take_rest(s); }
bool empty_cells(Streng& s) { return any(s, {"show", "hide"}) && take_rest(s); }
bool scrollbar_width(Streng& s) { return any(s, {"auto", "thin", "none"}) && take_rest(s); }

// One value alone is complete here. After it the text must hold a blank and end in something
// css_width_keywords_whole takes, with an optional number between the two.
bool flex(Streng& s) {
  if (any_whole(s, {"auto", "none", "fill", "content", "max-content", "min-content", "fit-content"})) return true;
  Mark m(s);
  if (!css_number_percent_unit(s)) return false;
  if (end(s)) return m.ok();
  if (blanks(s) == 0) return false;
  Mark shrink(s);
  // A number counts as the middle value only if a blank follows it. In "2 1 auto" the 1 is taken
  // here; in "2 30px" no blank follows the digits, so the reader goes back and "30px" is read as
  // the last part.
  if (css_number(s) && blanks(s) > 0)
    shrink.ok();
  else
    shrink.back();
  return m.pass(css_width_keywords_whole(s));
}

// The limit of 1 << 30 is in effect no limit on the number of words; the other open-ended lists in
// these checkers use the same value.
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
                                  // The length counts the quotes: a tag has four characters, so
                                  // "liga" takes 1 + 4 + 1 = 6. A shorter or longer string fails
                                  // the entry.
                                  if (!css_string(t) || t.pos - start != 6) return false;
                                  // The value after the tag may be left out. When the word after
                                  // the blanks is neither on, off nor a number, the mark is not
                                  // accepted and the entry ends at the tag.
                                  Mark v(t);
                                  if (blanks(t) > 0 && (any_word(t, {"on", "off"}) || css_number(t))) v.ok();
                                  // Success here covers the tag alone; anything odd after it is
                                  // caught by the end test that follows the list.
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
  // The loop does not run on an empty value, so the count is what makes it fail.
  return m.pass(count > 0);
}

// Grid lines separated by "/": at most n of them.
bool grid_lines(Streng& s, int n) {
  Mark m(s);
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      Mark slash(s);
      // No slash ends the list with success. Once a slash has been taken a line must follow, so "1
      // /" fails as a whole.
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

// The direction and "dense" may come in either order and either may stand alone; each branch tries
// the other word as an optional second.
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

// Tries three forms in turn: the keyword, rows "/" columns, and rows of area strings with an
// optional column list after them.
bool grid_template(Streng& s) {
  if (any_whole(s, {"none"})) return true;
  {
    // This mark has its own block, so that a failed try is undone before the string form starts
    // again from the same place.
    Mark m(s);
    if (css_template_rows_columns(s) && bch(s, '/')) {
      blanks(s);
      // The end is required here, as a value that only begins like rows "/" columns must still get
      // its chance as the string form.
      if (css_template_rows_columns(s) && end(s)) return m.ok();
    }
  }
  Mark m(s);
  int rows = 0;
  for (;;) {
    // One row is line names, a string, a track size and line names, of which only the string is
    // required, as in [a] "x y" 40px [b]. The mark is accepted after all of it, so a failed row
    // gives back its blanks and leading names.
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
    // Names between two strings are taken here, as the end of the upper row. The next row then
    // starts at its string, or at a second group of names.
    if (blanks(s) > 0 && css_line_names(s))
      names.ok();
    else
      names.back();
    row.ok();
    ++rows;
  }
  if (rows == 0) return false;
  Mark columns(s);
  // The column list is optional, but a "/" with no valid list after it fails the whole value.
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

// The second value is an optional integer; if it does not fit, the reader stays after the first
// number.
bool initial_letter(Streng& s) {
  if (any_whole(s, {"normal"})) return true;
  Mark m(s);
  if (!css_number(s)) return false;
  Mark i(s);
  if (blanks(s) > 0 && css_integer(s)) i.ok();
  return m.ok();
}

// Reads one of the words with an optional "safe" or "unsafe" before it. The prefix needs a blank
// after it, so "safe" alone fails instead of being looked up among the words.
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
  // The prefix belongs to "baseline" alone, and a blank must follow it.
  if (any_word(s, {"first", "last"}) && blanks(s) == 0) return false;
  if (any_word(s, {"baseline"})) return m.ok();
  // Goes back over a prefix that was not followed by "baseline". Without this "first center" would
  // reach safe_then as "center" and pass.
  m.back();
  return safe_then(s, {"left", "right", "center", "start", "end", "self-start", "self-end", "flex-start", "flex-end"});
}

// "legacy" may stand before or after the side word, or alone. Everything else is left to
// justify_self.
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
  // A side word without "legacy" has been read by now. Going back lets justify_self see "left"
  // from its start and accept it as a plain value.
  m.back();
  return justify_self(s);
}

// The parts are read in a fixed order: marker type, position, then an image or "none". Each may be
// absent, so "square inside" ends at the end test below.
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
  // "fill" is taken only after the numbers, and its absence leaves the reader right behind them.
  if (blanks(s) > 0 && any_word(s, {"fill"})) fill.ok();
  return m.ok();
}
bool mask_border_source(Streng& s) { return image_or_none(s); }
bool mask_border_width(Streng& s) { return blank_separated(s, auto_or_number_percent_unit, 4); }
bool mask_image(Streng& s) { return comma_separated(s, image_or_none); }

// Reads an optional position, an optional path with its distance and rotation, and an optional
// anchor after "/". A position or a path must be there; an anchor alone is refused.
bool offset(Streng& s) {
  Mark m(s);
  bool position = false, path = false;
  if (any_word(s, {"auto"}) || css_position(s)) {
    position = true;
    Mark gap(s);
    // A blank is kept only if more text follows it; otherwise the reader returns to the end of the
    // position.
    if (blanks(s) == 0 || end(s))
      gap.back();
    else
      gap.ok();
  }
  if (css_offset_path(s)) {
    path = true;
    bool distance = false, rotate = false;
    // Distance and rotation may come in either order, each at most once. A second distance fits
    // neither branch, so the loop ends and gives back the blank before it.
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
  // The third checker adds "auto" to the line styles, as outline_style below does for the single
  // property.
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
    // Zero means that no word matched. The bit for k marks a word as used, so "fill stroke" passes
    // and "fill fill" fails.
    if (!k || (used & (1u << k))) return false;
    used |= 1u << k;
    blanks(s);
  }
  return m.pass(used != 0);
}

// Shared by the shorthands that take one value or two. If the second checker refuses the text, the
// first value still counts and the rest stays unread.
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
  // Strings come as pairs of an opening and a closing mark: two or four pass, while one or three
  // fail.
  return m.pass(count > 0 && count % 2 == 0);
}

bool aspect_ratio(Streng& s) {
  if (any_whole(s, {"auto"})) return true;
  Mark m(s);
  if (!css_number(s)) return false;
  // The second number is optional, as in "16 / 9" against "1.5", but a "/" must have one after it.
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
  // The axis is enough by itself. Anything after it must be a blank and then exactly one of the
  // two strictness words.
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
  // The number after "digits" may be left out.
  Mark n(s);
  if (blanks(s) > 0 && css_number(s)) n.ok();
  return m.ok();
}

// Tries a colour with an optional style, then a style by itself, and last a style followed by a
// colour, which has to be split from the back.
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
  // For "filled dot red" the length is 14, so cut stops at 11, where "red" starts, and style_end
  // steps back over the blank to 10, the length of "filled dot".
  int style_end = cut;
  while (style_end > 0 && is_blank(p[style_end - 1])) --style_end;
  // A style_end of zero means that there is no word before the last one, so the value cannot be a
  // style and a colour.
  if (style_end == 0 || !on_text(p, style_end, css_emphasis_style) || !on_text(p + cut, n - cut, css_color))
    return false;
  // on_text worked on the characters directly and s has not moved, so the accepted text must still
  // be consumed.
  return m.pass(take_rest(s));
}

// Both words are required, one from each axis, in either order.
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
  // The second string is optional, so one string alone passes.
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

// Each pan axis and the zoom has one bit, and a bit may be used once. "pan-x pan-down pinch-zoom"
// gives 1 + 2 + 4 = 7, while "pan-left pan-right" is refused because both words use bit 1.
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
  // A third value, a length for the depth, may follow the position.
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
    // Blanks before the comma are not part of the entry. For "contents , top" stop is 9 and e is
    // 8, so "contents" is checked without its blank.
    int e = stop;
    while (e > s.pos && is_blank(s.buffer.data[e - 1])) --e;
    const char* p = s.buffer.data + s.pos;
    if (!on_text(p, e - s.pos,
                 [](Streng& t) {
                   return any_whole(t, {"auto", "scroll-position", "contents"}) != 0;
                 }) &&
        !on_text(p, e - s.pos, [](Streng& t) { return css_identifier_read(t, nullptr); }))
      return false;
    // The entry was checked as a separate span, so the position is moved by hand. After the last
    // entry it is the end of the text, where no comma is found and the loop ends.
    s.pos = stop;
    if (!ch(s, ',')) break;
  }
  return m.ok();
}

}  // namespace css_check
