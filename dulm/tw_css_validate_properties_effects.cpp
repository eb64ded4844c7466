// CSS property checkers for painting and effects: opacity and fill, clip,
// cursor, filters, masks, strokes, text decoration lines, transforms and
// transitions, backgrounds, borders and shadows. They share the reading
// helpers and value kinds of tw_css_validate_properties.cpp; the property
// table there refers to them.
#include "dulm/tw_css_validate.h"

#include "core/tw_list.h"
#include "dulm/tw_css.h"
#include "dulm/tw_css_validate_internal.h"

namespace css_check {

// ---- Other properties ----

bool fill_opacity(Streng& s) {
  // A Mark keeps the reading position it was made at. Unless it is told that the match holds, it
  // puts s back there, so an early "return false" lets the caller try another reading of the same
  // text.
  Mark m(s);
  double v;
  if (!number_read(s, &v, true) || v < 0) return false;
  blanks(s);
  // The "%" is consumed here if present and picks the upper limit: "50%" is tested against 100 and
  // passes, while a bare "50" is tested against 1 and fails.
  if (ch(s, '%') ? v > 100 : v > 1) return false;
  return m.pass(end(s));
}

bool opacity(Streng& s) {
  Mark m(s);
  double v;
  // Percentages are not taken, unlike in fill_opacity: "50%" already fails the range test, and
  // "1%" fails because the "%" is left over at the end.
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
  // Exactly four lengths are needed, with a comma before each but the first, as in "rect(1px, 2px,
  // 3px, 4px)". A missing one fails at the comma test.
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
  // At most two parts are read, a box keyword and a shape in either order. A second part of the
  // same kind matches neither branch and fails. Empty text skips the loop and is refused by the
  // final test.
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
  // Each round takes one image, an optional hotspot and a comma. In "url(a.cur) 4 8, pointer" one
  // round is kept, the next finds no image and stops, and "pointer" is left for the keyword test,
  // which has to match the rest.
  for (;;) {
    Mark entry(s);
    if (!css_image(s)) break;
    Mark hotspot(s);
    if (blanks(s) > 0 && css_numbers(s, 2))
      hotspot.ok();
    else
      hotspot.back();
    // Without a comma, entry is not kept and s returns to before the image. The keyword test then
    // meets the image and fails, so a list of images without a closing keyword is refused.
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
  // any() gives the place of the matching text in this list, counted from 1, and 0 for no match.
  // The tests on f below depend on this order, so a new name shifts every number after it.
  int f = any(s, {"blur(", "brightness(", "contrast(", "grayscale(", "invert(", "opacity(", "saturate(", "sepia(",
                  "drop-shadow(", "hue-rotate(", "url(", "alpha("});
  if (!f) return false;
  // This returns before the shared test for ")" at the end, so the url reader has to take the
  // closing parenthesis itself.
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
    // css_integer checks the form and moves s, then the same characters are read again for their
    // value. Setting start after blanks() keeps the gap out: "opacity= 50" hands on the two
    // characters "50". If an earlier test fails, && stops before start is used.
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
    // The number of blanks is ignored, so functions may follow each other directly, as in
    // "blur(1px)sepia(1)". transform() does insist on a gap.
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
      // If no "/" follows, this mark gives back the blanks, which the next round needs as its
      // separator. A "/" without a valid size refuses the whole layer.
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
    // Text that is no known part ends the layer without failing it. The blanks before it are given
    // back, and mask() decides whether what remains is a comma, the end or an error.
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
    // If "none" does not follow the reference, the blanks are given back and the reference is
    // accepted alone.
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
    // The gap is remembered because blanks alone can separate two values. In "5,3 2" the comma
    // separates 5 from 3, and the gap of 1 separates 3 from 2. With no comma, no end and a gap of
    // 0 the list is refused; "5," fails when the next value is read.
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
  // On failure s stays where reading stopped, so the caller needs a Mark of its own. The closing
  // parenthesis is also left to the caller.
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
  // A comma without a valid second item is given back, yet the result is still true. In
  // "scale(2,)" the caller then finds "," where it wants ")" and refuses the function.
  Mark second(s);
  if (bch(s, ',')) {
    blanks(s);
    if (item(s)) return second.ok();
  }
  return true;
}

bool transform_function(Streng& s) {
  Mark m(s);
  // As in filter_function, f is the place in this list counted from 1, and the case numbers below
  // have to follow its order. The "(" in each name keeps "scale(" from matching the start of
  // "scaleX(".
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
    // The first two arguments may be percentages, but the third has to be a length, so it is read
    // apart from comma_args.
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
  // Every accepted form here has to reach the end of the text. transition_item therefore cuts out
  // one part and checks it by itself.
  if (any_whole(s, {"ease", "ease-in", "ease-out", "ease-in-out", "linear", "step-start", "step-end"})) return true;
  Mark m(s);
  if (lit(s, "cubic-bezier(")) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0 && !bch(s, ',')) return false;
      blanks(s);
      double v;
      if (!number_read(s, &v, true)) return false;
      // Values 0 and 2 are the horizontal coordinates of the two control points and have to lie
      // from 0 to 1. The vertical ones are not limited: "cubic-bezier(0.3, 1.5, 0.7, 2)" passes,
      // but a first value of 1.5 does not.
      if (i % 2 == 0 && (v < 0 || v > 1)) return false;
    }
    return m.pass(bch(s, ')') && end(s));
  }
  if (lit(s, "steps(")) {
    blanks(s);
    int start = s.pos;
    if (!css_integer(s, kCssNoSign)) return false;
    // css_integer gives no value, so the digits just passed are read again to refuse a count below
    // 1, such as "steps(0)".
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
    // Nothing is left for this item. The part mark returns any blanks, and the "," stays for
    // comma_separated.
    if (end(s) || peek(s) == ',') break;
    int start = s.pos;
    // A part runs to the next blank or "," outside parentheses.
    int depth = 0, stop = start;
    // Counting parentheses keeps "cubic-bezier(0.1, 0.7, 1, 1)" in one piece despite its commas
    // and blanks. A stray ")" does not take depth below 0.
    for (; stop < s.buffer.length; ++stop) {
      char c = s.buffer.data[stop];
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      if (depth == 0 && (is_blank(c) || c == ',')) break;
    }
    const char* p = s.buffer.data + start;
    int n = stop - start;
    // The timing test comes before the property test, since a word like "ease" could also be read
    // as a property name. In "ease ease" the first is the timing function and the second falls
    // through to the property.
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
    // The checks ran on a separate Streng made from the cut text, so s has not moved yet and is
    // set past the part by hand.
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

bool background_layer(Streng& s) {
  Mark m(s);
  // One bit for each kind that may appear once: 1 position with size, 2 image, 4 attachment, 8
  // repeat, 16 colour. Box keywords may appear twice and are counted in boxes.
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
      // A repeated kind also ends up here. For "red blue" the colour bit is already set, the layer
      // ends after "red", and background() refuses the text because " blue" is left.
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
  // The first character decides between a number and a keyword, and the other form is not tried
  // afterwards.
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
  // least and most limit the single run of lengths: 2 to 4 for box_shadow, 2 to 3 for text_shadow.
  // The colour and, where allowed, "inset" may stand before or after the run, each once.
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
      // The first length is already counted, so this adds up to most - 1 more. A failed try leaves
      // the loop before the count rises and gives its blanks back, so in "1px 2px red" lengths is
      // 2 and the colour still finds its separator.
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
  // The lengths are the one part that is required: "red" alone is a readable part, but it leaves
  // lengths at 0 and is refused.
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

}  // namespace css_check
