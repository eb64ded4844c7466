// CSS value checkers for images and geometry: image functions and
// gradients, basic shapes and offset paths, positions, border radii, and
// the comma-separated lists of background and mask layers. Image functions
// can nest, so they count their depth like the math functions do.
#include "dulm/tw_css_validate.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "dulm/tw_css.h"
#include "dulm/tw_css_validate_internal.h"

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

// On failure no input is consumed, so image_body and css_image can call this in the middle of a
// list of alternatives.
bool element_function(Streng& s) {
  Mark m(s);
  return (lit(s, "element(") || lit(s, "-moz-element(")) && element_body(s) && m.ok();
}

// The image() body after its "(".
bool image_body(Streng& s) {
  // Accepts an optional direction, then a source, a source with a fallback colour, or a colour
  // alone. "ltr url(a.png), red)" takes every step; "red)" goes straight to the colour at the end.
  Mark m(s);
  blanks(s);
  {
    // The direction counts only when a blank follows it. The enclosing block ends this mark early,
    // so a word that is not a direction is given back before the source is tried.
    Mark dir(s);
    if (any(s, {"ltr", "rtl"}) && blanks(s) > 0) dir.ok();
  }
  if (css_url(s) || css_string(s) || element_function(s)) {
    // After a source the body may close at once. A comma instead commits to a colour, so
    // "url(a.png),)" is refused.
    blanks(s);
    if (ch(s, ')')) return m.ok();
    if (!ch(s, ',')) return false;
    blanks(s);
  }
  if (!css_color(s)) return false;
  blanks(s);
  return ch(s, ')') && m.ok();
}

// Reads comma-separated candidates. Each is an image() or a string followed by at least one
// blank-separated extra, either type("...") or a resolution: "a.png" 1x, "b.png" 2x).
bool image_set_body(Streng& s) {
  Mark m(s);
  for (;;) {
    blanks(s);
    int at = s.pos;
    // A failed image_body returns only to just after "image(", so the position is reset by hand to
    // the candidate's start before the string is tried.
    bool ok = (lit(s, "image(") && image_body(s)) || (s.pos = at, css_string(s));
    if (!ok) return false;
    int extras = 0;
    for (;;) {
      // Each extra has its own mark. A break gives back the blanks, and any half-read extra, that
      // did not lead to a complete one.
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

// The percentage may stand on either side of the first image: "url(a) 30%, red)" and "30% url(a),
// red)" both pass. The second argument is a colour or another image, and takes no percentage.
// css_image calls this and is called back from here, which is how images come to nest.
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
  // Points into the scanner's buffer and is not a copy, so it can be used only while that buffer
  // lives. The text has no terminator; n is its length.
  const char* p;
  int n;
};

// Counts parentheses so that commas inside nested functions do not split: "red, rgb(1,2,3))" gives
// "red" and "rgb(1,2,3)". Empty arguments are kept with length 0, so success means at least one
// entry. Without the closing parenthesis it returns false and leaves the position alone, though
// args may already hold entries.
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

// Looks at no more than two characters, with 0 standing in for missing ones, so short and empty
// arguments are never read past their end. "-.5turn" and "45deg" qualify; "-moz" does not.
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
  // Only zero may go without a unit: "0" passes by the second test, while "45" fails both.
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
  // Two positions are read at most, so in "red 10% 20% 30%" the last one is left over and the stop
  // is refused.
  return end(s);
}

// The arguments from index first on must be at least two stops. With first 1, for a leading
// direction or angle, the gradient therefore needs three arguments.
bool color_stops(const std::vector<Argument>& args, size_t first) {
  if (args.size() < first + 2) return false;
  for (size_t i = first; i < args.size(); ++i)
    if (!on_text(args[i].p, args[i].n, color_stop)) return false;
  return true;
}

// Decides whether the first argument is a direction or angle, which is then left out of the stops,
// or already a colour stop. Vendor-prefixed forms name the side directly ("left"); the others need
// "to " before it ("to left"). This keeps no mark of its own; css_gradient restores the position
// on failure.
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
  // A first argument that starts like a number has to be an angle. "10%" in this place is refused
  // and not tried as a stop.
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

// Sorts the blank-separated words of the first argument. Numeric words are checked but do not
// decide its role. "circle at 50% 50%" has only keywords besides numbers, so it is skipped as the
// shape; "red 10%" has another word, so it stays a stop. A mix of both kinds is refused.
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

// Reads the older syntax: a kind, two points, then one or more stops, as in "linear, left top,
// right bottom, from(red), to(blue))". For "radial", kind 1, each point is also followed by a
// comma and a radius.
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
  // Unlike the other gradient forms, this one also demands that nothing follows its closing
  // parenthesis.
  return bch(s, ')') && end(s) && m.ok();
}

}  // namespace

// The order of the names matters: the first two are the unprefixed forms, and kind > 2 tells
// linear_gradient to expect bare directions. A new name has to go on the right side of that
// boundary.
bool css_gradient(Streng& s) {
  Mark m(s);
  int kind = any(s, {"linear-gradient(", "repeating-linear-gradient(", "-webkit-linear-gradient(",
                     "-o-linear-gradient(", "-ms-linear-gradient(", "-moz-linear-gradient("});
  if (kind) return linear_gradient(s, kind > 2) && m.ok();
  if (any(s, {"radial-gradient(", "repeating-radial-gradient("})) return radial_gradient(s) && m.ok();
  if (lit(s, "-webkit-gradient(")) return webkit_gradient(s) && m.ok();
  return false;
}

// The guard comes first so that every nested image, such as a cross-fade( within a cross-fade(,
// counts towards the depth; past the limit the value is refused. Once a function name has matched,
// its body decides the result and no later alternative is tried.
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
  // True means absent or valid: without "at" the skipped blanks are given back and the caller goes
  // on. Once "at" has been read, a blank and a position are required.
  Mark m(s);
  blanks(s);
  if (!lit(s, "at")) return true;
  if (blanks(s) == 0 || !css_position(s)) return false;
  return m.ok();
}

// Reads one to most values and stops quietly at the first that does not fit, giving back the
// blanks before it. Text left over is for the caller to judge.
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

// Each branch reads the arguments only; the closing parenthesis is checked once at the end for all
// of them.
bool css_basic_shape(Streng& s) {
  Mark m(s);
  if (lit(s, "circle(")) {
    blanks(s);
    if (shape_radius(s)) blanks(s);
    if (!at_position(s)) return false;
  } else if (lit(s, "ellipse(")) {
    blanks(s);
    if (shape_radius(s)) {
      // A first radius makes the second compulsory: "ellipse(10px 20px)" passes, "ellipse(10px)"
      // does not, and "ellipse()" does.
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
    // A fill rule is optional, but when present it must be followed by a comma before the first
    // point.
    if (css_fill_rule(s) && !bch(s, ',')) return false;
    int points = 0;
    do {
      blanks(s);
      if (!css_length_percentage(s) || blanks(s) == 0 || !css_length_percentage(s)) return false;
      ++points;
    } while (bch(s, ','));
    // A point is a pair of values, so a polygon needs at least six values in three comma-separated
    // pairs.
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

// Takes the components in any order, each at most once, since a flag already set shuts its branch
// and a repeat falls through to the failure. The angle and the size are required, "contain" is
// optional: "ray(45deg closest-side)" passes.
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

// A shape and a box keyword may come in either order and the second is optional. If it does not
// fit, only the first is consumed and the result is still true.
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
  // other_axis is the axis already taken, or 0 for none; keywords of that axis are refused. A
  // keyword may carry an offset, so "left 10px" is one component. A plain length-percentage takes
  // no offset and returns at once.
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
  // A leading length-percentage counts as horizontal, so it bars "left" and "right" next, while
  // "center" bars nothing. "left 10px top 5px" is read as two components. For "10px left" the
  // result is true with only "10px" consumed, and css_position_whole then refuses the rest.
  if (blanks(s) > 0 && position_component(s, first == 4 ? 1 : first == 3 ? 0 : first)) m.ok();
  return true;
}

bool css_position_whole(Streng& s) { return whole(s, css_position); }

namespace {

// Items of a comma-separated list.
bool comma_list(Streng& s, bool (*item)(Streng&)) {
  // Needs at least one item, and an item after each comma, so an empty list and a trailing comma
  // both fail. Blanks after the last item are given back, as they belong to the caller.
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
  // Covers the blanks as well as the slash: with no "/" they are given back, and with one, a
  // second group of one to four values must follow, as in "10px 5px / 20px".
  Mark slash(s);
  blanks(s);
  if (ch(s, '/')) {
    blanks(s);
    if (!length_percentages(s, 4)) return false;
    slash.ok();
  }
  return m.ok();
}

// ---- Background and mask lists ----

namespace {

// "cover" and "contain" stand alone, so they return before a second value is looked for; "auto
// 50%" takes the two-value path.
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
  // The single-axis forms return here because they take no second keyword; the others may be
  // paired, as in "repeat space".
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
// Takes a single keyword, not a list, and does not accept the "match-source" that mode_item
// allows.
bool css_mask_type(Streng& s) { return any(s, {"alpha", "luminance"}) != 0; }
