// The CSS value checkers, through their whole-value forms: one table of
// valid and invalid values per kind.
#include <gtest/gtest.h>

#include "dulm/tw_css.h"
#include "dulm/tw_css_validate.h"

namespace {

using Checker = bool (*)(Streng&);

// One row of the table in the Kinds test, where each value goes through a checker that reads from
// a Streng and moves its position. accepts_whole wraps the value in a fresh Streng and asks for
// both success and a position at the end, which turns a checker for the start of a text into one
// for the whole. The kind is used only in failure messages, since a function pointer prints
// nothing readable. The later tests look at the position itself, at very deep nesting and at the
// lookup of colour names.
struct ValueCase {
  const char* kind;
  Checker check;
  const char* value;
  bool valid;
};

// The checker over the whole value: it must accept and use the input up.
bool accepts_whole(Checker check, const char* value) {
  // Each call starts with a new Streng, so the position begins at the start of the text and
  // nothing is carried over from the row before.
  Streng s;
  s.buffer = String(value);
  // The order matters: check() moves s.pos, so the comparison has to come after it. For "red blue"
  // css_color succeeds but stops at 3 of 8 characters, so the whole value is refused.
  return check(s) && s.pos == s.buffer.length;
}

// A Checker takes the Streng and nothing else. Functions like this one give the call that form,
// leaving the other settings of the css_ function at their defaults.
bool length(Streng& s) { return css_length(s); }
// Adds percentages to what length() takes: "5%" passes here and fails there. A bare "5" fails in
// both, as only 0 may go without a unit.
bool length_percentage(Streng& s) { return css_length_percentage(s); }
// Wants a unit except for 0, so "45" fails. The hue in hsl() is looser and takes a bare number
// such as 300.
bool angle(Streng& s) { return css_angle(s); }
// With the default settings a negative time is refused. Callers that allow one need another way
// in, as css_animation_item does when it accepts "-1.5s" as a delay.
bool time(Streng& s) { return css_time(s); }
bool integer(Streng& s) { return css_integer(s); }
// kCssNoSign rules out the sign itself, not just negative numbers, so "+1" fails although its
// value is positive.
bool unsigned_integer(Streng& s) { return css_integer(s, kCssNoSign); }

// Tests the checkers directly, without a property name in between, so a failure here points to the
// kind of value, while one in the property tests may also lie in the rule that combines several
// kinds.
TEST(CssValueValidator, Kinds) {
  // The refused rows mark the edges of each grammar. "calc(1px 2px)" has no operator between its
  // operands, clamp() needs three arguments where "clamp(1px, 2em)" has two, and min() needs at
  // least two. "1e3px" shows that exponents aren't read, and "5.px" that a point needs a digit
  // behind it, though ".5rem" needs none in front. For fonts, "jis78 simplified" takes two words
  // from one group, while "ruby jis78 full-width" takes one from each of three.
  const ValueCase cases[] = {
      // Hex colours: 3, 4, 6 or 8 digits.
      {"color", css_color, "#abc", true},
      {"color", css_color, "#abcd", true},
      {"color", css_color, "#aabbcc", true},
      {"color", css_color, "#aabbccdd", true},
      {"color", css_color, "#ab", false},
      {"color", css_color, "#abcde", false},
      {"color", css_color, "#aabbccd", false},
      {"color", css_color, "#ggg", false},
      // Functions: components up to 255, or up to 100 with "%"; alpha 0..1.
      {"color", css_color, "rgb(255,0,0)", true},
      {"color", css_color, "rgb( 100% , 0% , 0% )", true},
      {"color", css_color, "rgb(256,0,0)", false},
      {"color", css_color, "rgb(-1,0,0)", false},
      {"color", css_color, "rgb(101%,0,0)", false},
      {"color", css_color, "rgb(1,2)", false},
      {"color", css_color, "rgba(0,0,0,0.5)", true},
      {"color", css_color, "rgba(0,0,0,1.5)", false},
      {"color", css_color, "rgba(0,0,0,50%)", false},
      // The hue is an angle: any number, with or without a unit, wraps.
      {"color", css_color, "hsl(300,50%,50%)", true},
      {"color", css_color, "hsl(360,100%,50%)", true},
      {"color", css_color, "hsl(-120,50%,50%)", true},
      {"color", css_color, "hsl(725,50%,50%)", true},
      {"color", css_color, "hsl(0.5turn,50%,50%)", true},
      {"color", css_color, "hsla(120deg,50%,50%,0.3)", true},
      {"color", css_color, "hsl(120,50%,150%)", false},
      {"color", css_color, "hwb(90 10% 20%)", true},
      {"color", css_color, "hwb(90deg 10% 20% / 0.5)", true},
      {"color", css_color, "hwb(90 10 20%)", false},
      // Keywords and named colours ignore case; nothing else does.
      {"color", css_color, "RED", true},
      {"color", css_color, "Red", true},
      {"color", css_color, "rebeccapurple", true},
      {"color", css_color, "grey", true},
      {"color", css_color, "Transparent", true},
      {"color", css_color, "CurrentColor", true},
      {"color", css_color, "notacolor", false},
      {"color", css_color, "", false},
      {"color", css_color, "RGB(1,2,3)", false},
      // Lengths: a unit (case-sensitive), or 0 alone.
      {"length", length, "0", true},
      {"length", length, "5", false},
      {"length", length, "5px", true},
      {"length", length, "-1.5em", true},
      {"length", length, ".5rem", true},
      {"length", length, "5PX", false},
      {"length", length, "5%", false},
      {"length", length, "2Q", true},
      {"length", length, "1fr", false},
      {"length", length, "1e3px", false},
      {"length", length, "5.px", false},
      {"length", length, "calc(1px + 2em)", true},
      {"length", length, "calc( 1px*2px )", true},
      {"length", length, "calc(1px 2px)", false},
      {"length", length, "calc(1px", false},
      {"length", length, "clamp(1px, 2em, 3rem)", true},
      {"length", length, "clamp(1px, 2em)", false},
      {"length", length, "min(1px)", false},
      {"length", length, "min(1px, 2px)", true},
      {"length", length, "abs(-1px)", true},
      {"length", length, "env(safe-area-inset-top)", true},
      {"length", length, "env(safe-area-inset-top, 10px)", true},
      {"length", length, "env(unknown-name)", false},
      {"length-percentage", length_percentage, "5%", true},
      {"length-percentage", length_percentage, "0", true},
      {"length-percentage", length_percentage, "5", false},
      {"length-percentage", length_percentage, "calc(100% - 2px)", true},
      // Angles, times, resolutions, integers.
      {"angle", angle, "45deg", true},
      {"angle", angle, "-1.5rad", true},
      {"angle", angle, "0", true},
      {"angle", angle, "45", false},
      {"angle", angle, "45DEG", false},
      {"time", time, "1s", true},
      {"time", time, "250ms", true},
      {"time", time, "0", true},
      {"time", time, "-1s", false},
      {"time", time, "1", false},
      {"resolution", css_resolution, "96dpi", true},
      {"resolution", css_resolution, "2x", true},
      {"resolution", css_resolution, "-2x", false},
      {"integer", integer, "-12", true},
      {"integer", integer, "1.5", false},
      {"unsigned integer", unsigned_integer, "+1", false},
      // Strings and URLs.
      {"string", css_string, "'a\\'b'", true},
      {"string", css_string, "\"abc", false},
      {"url", css_url, "url(images/a.png)", true},
      {"url", css_url, "url( 'images/a b.png' )", true},
      {"url", css_url, "url(http://example.com/a.png)", true},
      {"url", css_url, "url(data:image/png;base64,iVBORw0KGgo=)", true},
      {"url", css_url, "url()", false},
      {"url", css_url, "url(a.png", false},
      // Images and gradients.
      {"image", css_image, "linear-gradient(to right, red, blue)", true},
      {"image", css_image, "linear-gradient(45deg, red 0%, blue 50% 100%)", true},
      {"image", css_image, "linear-gradient(red)", false},
      {"image", css_image, "linear-gradient(45, red, blue)", false},
      {"image", css_image, "linear-gradient(red,,blue)", false},
      {"image", css_image, "-webkit-linear-gradient(left, red, blue)", true},
      {"image", css_image, "-webkit-linear-gradient(to left, red, blue)", false},
      {"image", css_image, "radial-gradient(circle at center, red, blue)", true},
      {"image", css_image, "radial-gradient(circle 10px, red, blue)", true},
      {"image", css_image, "radial-gradient(circle foo, red, blue)", false},
      {"image", css_image, "radial-gradient(10em, red, blue)", false},
      {"image", css_image, "-webkit-gradient(linear, left top, left bottom, from(red), to(blue))", true},
      {"image", css_image,
       "-webkit-gradient(radial, center center, 0, center center, 50px, color-stop(0.5, red), to(blue))", true},
      {"image", css_image, "-webkit-gradient(linear, left top, left bottom)", false},
      {"image", css_image, "image(ltr 'a.png', red)", true},
      {"image", css_image, "image(red)", true},
      {"image", css_image, "image-set('a.png' 1x, 'b.png' 2x)", true},
      {"image", css_image, "image-set('a.png')", false},
      {"image", css_image, "image-set(image('a.png') type('image/png'), 'b.png' 2x)", true},
      {"image", css_image, "cross-fade(url(a.png) 50%, red)", true},
      {"image", css_image, "element(#main)", true},
      {"image", css_image, "element(main)", false},
      // Shapes and positions.
      {"position", css_position, "left 10px top", true},
      {"position", css_position, "center", true},
      {"position", css_position, "50% 50%", true},
      {"position", css_position, "left right", false},
      {"position", css_position, "top bottom", false},
      {"basic shape", css_basic_shape, "circle(50% at left top)", true},
      {"basic shape", css_basic_shape, "circle()", true},
      {"basic shape", css_basic_shape, "ellipse(10px 20px)", true},
      {"basic shape", css_basic_shape, "inset(1px 2px round 5px)", true},
      {"basic shape", css_basic_shape, "polygon(0 0, 100% 0, 50% 100%)", true},
      {"basic shape", css_basic_shape, "polygon(evenodd, 0 0, 100% 0)", false},
      {"basic shape", css_basic_shape, "path('M0 0 L10 10')", true},
      {"ray", css_ray, "ray(45deg farthest-corner)", true},
      {"ray", css_ray, "ray(contain 10px 0.5turn)", true},
      {"ray", css_ray, "ray(45deg)", false},
      // Grid.
      {"template", css_template_rows_columns, "repeat(2, 1fr) [end]", true},
      {"template", css_template_rows_columns, "[a] 100px [b c] minmax(10px, 1fr)", true},
      {"template", css_template_rows_columns, "repeat(auto-fill, minmax(100px, 1fr))", true},
      {"template", css_template_rows_columns, "subgrid [a] repeat(2, [b])", true},
      {"template", css_template_rows_columns, "repeat(-1, 1fr)", false},
      {"grid line", css_grid_line, "span 2", true},
      {"grid line", css_grid_line, "main 2", true},
      {"grid line", css_grid_line, "span", false},
      // Alignment and fonts.
      {"content alignment", css_content_alignment, "safe center", true},
      {"content alignment", css_content_alignment, "first baseline", true},
      {"content alignment", css_content_alignment, "safe left", false},
      {"self alignment", css_self_alignment, "unsafe self-end", true},
      {"items alignment", css_items_alignment, "auto", true},
      {"font family", css_font_family_list, "\"Times New Roman\", Georgia, serif", true},
      {"font family", css_font_family_list, "Arial,", false},
      {"font family", css_font_family_list, "Ari;al", false},
      {"ligatures", css_font_ligatures, "common-ligatures no-contextual", true},
      {"ligatures", css_font_ligatures, "common-ligatures no-common-ligatures", false},
      {"numeric", css_font_numeric, "ordinal slashed-zero tabular-nums", true},
      {"east asian", css_font_east_asian, "ruby jis78 full-width", true},
      {"east asian", css_font_east_asian, "jis78 simplified", false},
      {"caps", css_font_caps, "small-caps", true},
      {"caps", css_font_caps, "small-capsx", false},
      {"alternates", css_font_alternates, "historical-forms styleset(a, b) swash(fancy)", true},
      {"alternates", css_font_alternates, "normal", true},
      {"alternates", css_font_alternates, "swash(a, b)", false},
      {"alternates", css_font_alternates, "swash(a) swash(b)", false},
      // Counters and text.
      {"counter", css_counter, "counter(item, upper-roman)", true},
      {"counter", css_counter, "counters(item, '.')", true},
      {"counter", css_counter, "counters(item)", false},
      {"symbols", css_symbols, "symbols(cyclic '*' '+')", true},
      {"leader", css_leader, "leader(dotted)", true},
      {"emphasis", css_emphasis_style, "open sesame", true},
      {"emphasis", css_emphasis_style, "sesame filled", true},
      {"emphasis", css_emphasis_style, "open open", false},
      // Lists.
      {"size list", css_size_list, "cover, auto 50%", true},
      {"repeat list", css_repeat_list, "repeat no-repeat, repeat-x", true},
      {"repeat list", css_repeat_list, "repeat-x repeat", false},
      {"border radius", css_border_radius, "1px 2px / 3px", true},
      // Timing functions and animation items.
      {"timing", css_timing_function, "cubic-bezier(0.1, 0.7, 1.0, 0.1)", true},
      {"timing", css_timing_function, "steps(4, end)", true},
      {"timing", css_timing_function, "steps(4, middle)", false},
      {"animation item", css_animation_item, "slide-in", true},
      {"animation item", css_animation_item, "-1.5s", true},
      {"animation item", css_animation_item, "3", true},
      {"animation item", css_animation_item, "1x", false},
  };
  // The comparison works both ways, so a value wrongly accepted is reported just like one wrongly
  // refused. The loop goes on after a mismatch and lists every failing row in one run.
  for (const ValueCase& c : cases)
    EXPECT_EQ(accepts_whole(c.check, c.value), c.valid) << c.kind << ": \"" << c.value << '"';
}

// A checker that fails leaves the position where it was, so a caller can
// try the next alternative; one that succeeds stops behind its value.
TEST(CssValueValidator, PositionOnSuccessAndFailure) {
  // Holds the position expected after the call in place of a yes or no: 0 for a checker that must
  // fail, and the number of characters used for one that succeeds.
  struct Step {
    Checker check;
    const char* value;
    int position;
  };
  // "left 10px x" ends at 9: four characters for left, one blank and four for 10px. The blank
  // before x is not used, so the position is right behind the value. In "rgb(1,2,300) x" the fault
  // comes late, in the third component, and the checker must still go back to 0. The font rows go
  // back as well although their first word is valid: these checkers read a whole list, and a word
  // they can't use fails all of it.
  const Step steps[] = {
      {css_color, "rgb(1,2,300) x", 0},
      {css_color, "red blue", 3},
      {length, "1px solid", 3},
      {css_image, "url(a.png", 0},
      {css_position, "left 10px x", 9},
      {css_string, "'abc", 0},
      {css_gradient, "linear-gradient(red) x", 0},
      {css_font_variant, "small-caps bogus", 0},
      {css_font_alternates, "swash(x) bogus", 0},
      {css_font_east_asian, "ruby ruby", 0},
  };
  // The message prints the value because the steps share a single EXPECT_EQ, and the value is what
  // tells them apart.
  for (const Step& st : steps) {
    Streng s;
    s.buffer = String(st.value);
    // The result is dropped on purpose, since the position is what is tested here. A checker that
    // returned false but left the position moved would pass the Kinds table and fail here.
    st.check(s);
    EXPECT_EQ(s.pos, st.position) << st.value;
  }
}

// Deeply nested values are refused, not followed down the stack.
TEST(CssValueValidator, DeepNestingIsRefused) {
  // Builds 20000 calls around "1px" with just as many closing brackets, 120003 characters in all.
  // As the brackets balance, the depth is what is left to refuse.
  std::string calc;
  for (int i = 0; i < 20000; ++i) calc += "calc(";
  calc += "1px";
  for (int i = 0; i < 20000; ++i) calc += ")";
  // A checker that called itself for each bracket without a limit could use up the stack here and
  // end the test program instead of returning false.
  EXPECT_FALSE(accepts_whole(length, calc.c_str()));
  // Repeats the trial for images, which nest through their own functions. These calls are left
  // open, so the text is invalid at any depth; what counts is that the checker comes back with an
  // answer after meeting 20000 of them.
  std::string fade;
  for (int i = 0; i < 20000; ++i) fade += "cross-fade(";
  EXPECT_FALSE(accepts_whole(css_image, fade.c_str()));
  // The counterpart to the refusals: two levels of calc() must pass, so a depth limit can't be met
  // by turning down nesting altogether.
  EXPECT_TRUE(accepts_whole(length, "calc(calc(1px + 2px) * calc(3px))"));
}

// Calls the name lookup itself, apart from css_color, which also takes hex values, functions and
// keywords. The length is passed along with the text, so it has to match the name: 20 for
// "LightGoldenRodYellow".
TEST(CssValueValidator, NamedColorsIgnoreCase) {
  EXPECT_TRUE(css_named_color_is("LightGoldenRodYellow", 20));
  EXPECT_TRUE(css_named_color_is("black", 5));
  // "blac" is the start of "black". A lookup that compared only the characters given would accept
  // it, so the lengths have to agree as well.
  EXPECT_FALSE(css_named_color_is("blac", 4));
  // An empty name is the shortest such prefix: it agrees with every colour over zero characters
  // and must still be refused.
  EXPECT_FALSE(css_named_color_is("", 0));
}

}  // namespace
