// The CSS property validators: one table of valid and invalid values per
// property, run through css_property_check, and the property table itself.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dulm/tw_css_validate.h"

namespace {

// Checks css_property_check against expected results, and the rows of kCssProperties against
// css_property_find. Each PropertyCase holds a property name, a value and whether that value is
// valid; two tests walk tables of them, pass each row through check() and compare the result with
// kValid or kInvalid. The other tests cover what a plain yes or no can't show: unknown names,
// properties without a rule, letter case, keywords shared by all properties, and row flags. The
// last one walks the table up to its null name and looks each row up again.
struct PropertyCase {
  const char* property;
  const char* value;
  bool valid;
};

// Turns two C strings into the arguments css_property_check takes: the name with its length,
// without the terminating null, and the value as a String. Both must be non-null, since strlen
// reads the name up to its terminator. It returns the CssCheck unchanged, so tests can tell
// kInvalid from kUnknownProperty and kNoRule.
CssCheck check(const char* property, const char* value) {
  return css_property_check(property, static_cast<int>(std::strlen(property)), String(value));
}

// Valid and refused values stand side by side so that a rule that is too loose fails as visibly as
// one that is too strict. When a rule changes, add a row for each side of the new limit, as the
// opacity rows do with 0.5 accepted and both 1.5 and -0.1 refused.
TEST(CssPropertyValidator, Values) {
  // Many refused rows differ from an accepted one in a single respect. "border: 1px solid red"
  // passes, but "1px 2px solid" gives the width twice. "transition: opacity 1s 2s 3s" has one time
  // too many, since a duration and a delay use up two. "quotes: 'a' 'b' 'c'" leaves an opening
  // mark without its partner, and "cursor: url(hand.cur)" lacks the keyword that must end the
  // list. "font-size: 12" lacks a unit, while "font-weight: 700" is a plain number by nature.
  const PropertyCase cases[] = {
      // Keyword properties: exact, case-sensitive, whole.
      {"visibility", "hidden", true},
      {"visibility", "Hidden", false},
      {"visibility", "hidden x", false},
      {"color-interpolation", "linearRGB", true},
      {"position", "-webkit-sticky", true},
      {"all", "unset", true},
      {"all", "none", false},
      // Keyword or value.
      {"font-size", "x-large", true},
      {"font-size", "12px", true},
      {"font-size", "12", false},
      {"font-weight", "700", true},
      {"z-index", "-3", true},
      {"z-index", "1.5", false},
      {"animation-duration", "2s", true},
      {"animation-duration", "-2s", false},
      {"animation-delay", "-2s", true},
      {"width", "fit-content", true},
      {"width", "calc(100% - 10px)", true},
      {"max-width", "fit-content(20em)", true},
      {"min-width", "none", false},
      {"stop-color", "currentcolor", true},
      {"animation-iteration-count", "infinite", true},
      {"font-variation-settings", "'wght' 400", true},
      // Colours and value kinds.
      {"color", "#abcd", true},
      {"color", "red blue", false},
      {"background-color", "rgba(0, 0, 0, 0.5)", true},
      {"fill", "url(#grad) none", true},
      {"fill", "url() red", false},
      {"fill", "url(a.svg#g) red", true},
      {"fill", "context-stroke", true},
      {"font-family", "'Helvetica Neue', Arial, sans-serif", true},
      {"align-self", "safe flex-end", true},
      {"grid-row-start", "span 3", true},
      {"grid-template-columns", "repeat(3, 1fr)", true},
      {"grid-template-columns", "repeat(3 1fr)", false},
      {"list-style-type", "upper-roman", true},
      {"list-style-type", "symbols(cyclic '*')", true},
      {"mask-type", "alpha", true},
      // Other properties.
      {"opacity", "0.5", true},
      {"opacity", "1.5", false},
      {"opacity", "-0.1", false},
      {"fill-opacity", "50%", true},
      {"fill-opacity", "150%", false},
      {"clip", "rect(1px, 2px, 3px, 4px)", true},
      {"clip", "rect(1px, 2px, 3px)", false},
      {"clip-path", "circle(50%) border-box", true},
      {"clip-path", "border-box border-box", false},
      {"clip-path", "url(#clip)", true},
      {"clip-path", "url(#clip) border-box", false},
      {"clip-path", "url(shapes.svg#clip)", true},
      {"cursor", "url(hand.cur) 4 4, pointer", true},
      {"cursor", "url(hand.cur)", false},
      {"cursor", "Pointer", false},
      {"filter", "blur(2px) drop-shadow(1px 2px 3px red) hue-rotate(90deg)", true},
      {"filter", "alpha(opacity=50)", true},
      {"filter", "alpha(opacity=150)", false},
      {"filter", "brightness(50%", false},
      {"font-variant", "small-caps oldstyle-nums", true},
      {"font-variant", "small-caps small-caps", false},
      {"font-variant", "historical-forms swash(x) ruby", true},
      {"font-variant-alternates", "stylistic(fancy) historical-forms", true},
      {"font-variant-alternates", "unknown", false},
      {"mask", "url(mask.png) no-repeat center / contain", true},
      {"mask", "none", true},
      {"stroke", "url(p.svg#paint) none", true},
      {"stroke-dasharray", "5, 10 15", true},
      {"stroke-dasharray", "5,,10", false},
      {"text-decoration", "underline dotted red", true},
      {"text-decoration", "underline overline", false},
      {"transform", "translate(10px, 20%) rotate(45deg) scale(1.5)", true},
      {"transform", "matrix(1, 0, 0, 1, 0, 0)", true},
      {"transform", "matrix(1, 0, 0, 1, 0)", false},
      {"transform", "rotate(45)", false},
      {"animation-timing-function", "cubic-bezier(0.25, 0.1, 0.25, 1.0)", true},
      {"animation-timing-function", "steps(4)", true},
      {"transition-timing-function", "cubic-bezier(0.25, 2, 0.25, 1)", true},
      {"transition-timing-function", "cubic-bezier(1.5, 0, 0.25, 1)", false},
      {"transition-timing-function", "steps(0, jump-start)", false},
      {"transition-timing-function", "steps(3, jump-both)", true},
      {"animation", "slide 3s ease-in 1s infinite reverse both running", true},
      {"animation", "slide 3s 1x", false},
      {"transition", "opacity 0.3s ease-in-out 0.1s, transform 1s", true},
      {"transition", "opacity 1s 2s 3s", false},
      {"transition", "opacity transform", false},
      {"transition-property", "opacity, transform", true},
      {"background", "url(bg.png) no-repeat left top / cover, #fff", true},
      {"background", "red blue", false},
      {"background-position", "left 10px, 50% 25%", true},
      {"background-position-x", "10px", true},
      {"background-position-x", "middle", false},
      {"background-repeat", "repeat-x, no-repeat", true},
      {"background-size", "50% auto, cover", true},
      {"border", "0", true},
      {"border", "1px solid red", true},
      {"border", "solid 1px", true},
      {"border", "1px 2px solid", false},
      {"border-color", "red green blue black", true},
      {"border-color", "red green blue black white", false},
      {"border-style", "solid dashed", true},
      {"border-style", "solid dashed dotted double groove", false},
      {"border-width", "thin 2px", true},
      {"border-image", "url(b.png) 30 round", true},
      {"box-shadow", "inset 0 1px 2px rgba(0,0,0,0.2), 0 0 4px red", true},
      {"box-shadow", "1px red", false},
      {"columns", "12em 3", true},
      {"columns", "3 12em", true},
      {"contain", "size layout paint", true},
      {"contain", "size strict", false},
      {"content", "open-quote counter(chapter) '. ' attr(title)", true},
      {"content", "'\\25B6' / 'play'", true},
      {"content", "unknown", false},
      {"counter-reset", "chapter 1 section", true},
      {"direction", "rtl", true},
      {"direction", "rtlx", true},
      {"flex", "1 1 auto", true},
      {"flex", "2", true},
      {"flex", "none", true},
      {"flex", "1 x", false},
      {"flex-flow", "row wrap", true},
      {"font-feature-settings", "'liga' 1, 'smcp' on", true},
      {"font-feature-settings", "'lig' 1", false},
      {"font-synthesis", "weight style", true},
      {"grid-area", "1 / 2 / span 3 / 4", true},
      {"grid-area", "1 / 2 / 3 / 4 / 5", false},
      {"grid-column", "1 / -1", true},
      {"grid-auto-flow", "dense column", true},
      {"grid-template", "\"a a\" 40px \"b c\" 1fr / 1fr 2fr", true},
      {"grid-template", "100px 1fr / 50px 1fr", true},
      {"grid-template-areas", "\"a b\" \"c d\"", true},
      {"margin", "0 auto", true},
      {"margin", "1px 2px 3px 4px 5px", false},
      {"padding", "auto", false},
      {"inset-block", "auto 10%", true},
      {"scroll-margin", "10px 5%", false},
      {"gap", "10px 5%", true},
      {"initial-letter", "3 2", true},
      {"justify-content", "safe center", true},
      {"justify-content", "safe", false},
      {"justify-items", "legacy left", true},
      {"justify-items", "right legacy", true},
      {"justify-self", "last baseline", true},
      {"list-style", "square inside", true},
      {"list-style", "inside url(dot.png)", true},
      {"list-style", "square bogus", false},
      {"mask-border-slice", "30 40% fill", true},
      {"mask-image", "url(a.png), linear-gradient(red, blue)", true},
      {"offset", "left top path('M0 0') 10px 30deg / center", true},
      {"offset", "10px", true},
      {"outline", "0", true},
      {"outline", "2px invert auto", true},
      {"outline", "2px 3px", false},
      {"overscroll-behavior", "contain auto", true},
      {"paint-order", "stroke fill", true},
      {"paint-order", "fill fill", false},
      {"place-content", "center space-between", true},
      {"place-items", "center legacy left", true},
      {"place-items", "center center center", false},
      {"quotes", "'\"' '\"' \"'\" \"'\"", true},
      {"quotes", "'a' 'b' 'c'", false},
      {"quotes", "auto", true},
      {"aspect-ratio", "16 / 9", true},
      {"aspect-ratio", "16 / x", false},
      {"scale", "1 2 3", true},
      {"scale", "1 2 3 4", false},
      {"scroll-snap-type", "x mandatory", true},
      {"scroll-snap-type", "mandatory x", false},
      {"scrollbar-color", "red blue", true},
      {"text-combine-upright", "digits 2", true},
      {"text-emphasis", "filled circle red", true},
      {"text-emphasis", "red open", true},
      {"text-emphasis", "red blue", false},
      {"text-emphasis-position", "under right", true},
      {"text-emphasis-position", "under", false},
      {"text-overflow", "'…' '>'", true},
      {"text-shadow", "1px 1px 2px black, red 0 0 1em", true},
      {"text-shadow", "1px", false},
      {"text-underline-position", "left under", true},
      {"touch-action", "pan-x pan-down pinch-zoom", true},
      {"touch-action", "pan-x pan-left", false},
      {"transform-origin", "left top 10px", true},
      {"will-change", "transform, opacity", true},
      {"will-change", "scroll-position, 1x", false},
      // Blanks around the value are no part of it.
      {"color", "  red\t\r\n", true},
      {"border-color", "", false},
  };
  // A row marked invalid must give exactly kInvalid. A misspelt property name would give
  // kUnknownProperty and a property without a rule kNoRule, so neither can pass for a refused
  // value. EXPECT_EQ lets the loop go on after a mismatch, and the message names the property and
  // value, as the line number is the same for all rows.
  for (const PropertyCase& c : cases)
    EXPECT_EQ(check(c.property, c.value), c.valid ? CssCheck::kValid : CssCheck::kInvalid)
        << c.property << ": \"" << c.value << '"';
}

// Values the property rules name as valid, one per alternative of the
// rules that read ahead and go back (an optional second part, a hotspot, a
// size after "/"): what such a rule read after going back must stay read.
TEST(CssPropertyValidator, ValuesTheRulesNameAreValid) {
  // The optional parts are given, left out and put in either order. In "flex: 1 30px" the middle
  // number is missing, so a rule that looks for it after the 1 must leave 30px to be read as the
  // size. In "background: url(a.png) no-repeat center / cover red" the size after the slash may
  // have one or two parts, and red must still be there for the colour once cover has been taken
  // alone. "justify-items" takes legacy before or after center, but refuses "center center".
  const PropertyCase cases[] = {
      {"justify-self", "center", true},
      {"justify-self", "safe center", true},
      {"justify-self", "unsafe flex-end", true},
      {"justify-self", "self-start", true},
      {"justify-self", "left", true},
      {"justify-self", "baseline", true},
      {"justify-self", "first baseline", true},
      {"justify-self", "auto", true},
      {"grid-column-align", "end", true},
      {"-ms-grid-column-align", "start", true},
      {"justify-items", "center", true},
      {"justify-items", "safe start", true},
      {"justify-items", "legacy", true},
      {"justify-items", "legacy center", true},
      {"justify-items", "center legacy", true},
      {"justify-items", "stretch", true},
      {"place-items", "center start", true},
      {"place-items", "center", true},
      {"place-items", "baseline safe end", true},
      {"place-items", "start legacy", true},
      {"place-self", "auto center", true},
      {"place-self", "end", true},
      {"place-content", "space-between safe center", true},
      {"background", "center / cover", true},
      {"background", "url(a.png) no-repeat center / cover red", true},
      {"background", "left top / 50% auto", true},
      {"background", "10px 20px", true},
      {"background", "red", true},
      {"background", "none, url(a.png) repeat-x bottom", true},
      {"background", "fixed padding-box content-box #fff", true},
      {"cursor", "url(a.cur), pointer", true},
      {"cursor", "url(a.cur) 2 3, url(b.png), auto", true},
      {"cursor", "pointer", true},
      {"flex", "1 auto", true},
      {"flex", "1 0 auto", true},
      {"flex", "2 2 10%", true},
      {"flex", "1 30px", true},
      {"flex", "10em", true},
      {"flex", "auto", true},
      {"grid-template", "'a a' [y]", true},
      {"grid-template", "[x] 'a a' 40px [y]", true},
      {"grid-template", "'a b' 'c d'", true},
      {"grid-template", "'a' 1fr / auto", true},
      {"grid-template", "none", true},
      {"grid-template", "auto 1fr / repeat(2, 50px)", true},
      {"offset", "auto path('M0 0')", true},
      {"offset", "10px 30px", true},
      {"font-variant", "normal", true},
      {"font-variant", "ruby jis78 full-width", true},
      {"font-variant-east-asian", "ruby traditional", true},
      {"font-variant-ligatures", "none", true},
      {"font-variant-ligatures", "common-ligatures no-contextual", true},
      {"font-variant-numeric", "ordinal slashed-zero", true},
      {"animation", "2s slide", true},
      {"border", "0", true},
      {"outline", "0", true},
      {"all", "unset", true},
      {"animation-timing-function", "cubic-bezier(0.1, 0.7, 1.0, 0.1)", true},
      {"quotes", "'a' 'b' 'c' 'd'", true},
      // What comes after the optional part must still be used up.
      {"justify-self", "center x", false},
      {"justify-items", "center center", false},
      {"place-items", "center start end", false},
      {"background", "center / cover x", false},
      {"cursor", "url(a.cur), pointer x", false},
      {"flex", "1 auto x", false},
      {"grid-template", "'a a' [y] x", false},
  };
  // The closing rows of the table depend on the value being used up: in "flex: 1 auto x" the part
  // "1 auto" is valid by itself, and the x left behind it must turn the result into kInvalid.
  for (const PropertyCase& c : cases)
    EXPECT_EQ(check(c.property, c.value), c.valid ? CssCheck::kValid : CssCheck::kInvalid)
        << c.property << ": \"" << c.value << '"';
}

// Goes through the results in the order in which a caller can meet them: name not in the table,
// name found with a value to judge, and name found without a rule to judge it by.
TEST(CssPropertyValidator, LookupAndCssWideKeywords) {
  EXPECT_EQ(check("colour", "red"), CssCheck::kUnknownProperty);
  // The name matches whatever its letter case, unlike keyword values such as "Hidden" in the table
  // of the first test.
  EXPECT_EQ(check("Color", "red"), CssCheck::kValid);
  // kInvalid rather than kUnknownProperty shows that the upper-case name was found and that the
  // value was refused, here for the capital in "Solid", as "1px solid" is the accepted form.
  EXPECT_EQ(check("BORDER-TOP", "1px Solid"), CssCheck::kInvalid);
  // A property can be known and yet have no rule for its values. That result is kept apart from
  // kInvalid, so a caller can decide for itself what to do with a value nobody has judged.
  EXPECT_EQ(check("display", "block"), CssCheck::kNoRule);
  // The shared keywords are accepted even where the property has no rule, so they must be tried
  // before kNoRule is returned.
  EXPECT_EQ(check("display", "inherit"), CssCheck::kValid);
  // Blanks around the value are dropped before the shared keywords are compared too, not only
  // before a property's own rule is run.
  EXPECT_EQ(check("opacity", " revert-layer "), CssCheck::kValid);
  // The shared keywords are case-sensitive: "Inherit" is no match, falls to the opacity rule and
  // is refused there.
  EXPECT_EQ(check("opacity", "Inherit"), CssCheck::kInvalid);
  // An empty name may come with a null pointer. The lookup has to answer null without reading from
  // it.
  EXPECT_EQ(css_property_find(nullptr, 0), nullptr);
  // The length is passed by hand and must match the name: "-webkit-" has 8 characters and
  // "line-clamp" 10, which makes 18.
  const CssProperty* row = css_property_find("-webkit-line-clamp", 18);
  // ASSERT_NE ends the test here if the row is missing, because the next lines read through the
  // pointer.
  ASSERT_NE(row, nullptr);
  // A row may have a null checker, so code that takes a checker from the table must test it before
  // calling it.
  EXPECT_EQ(row->checker, nullptr);
  // The flags are bits that can be combined. Testing with & keeps this true if the row is given
  // further flags, where a comparison with == would fail.
  EXPECT_TRUE(row->flags & kCssPropWebkit);
  EXPECT_TRUE(css_property_find("stroke", 6)->flags & kCssPropSvg);
  EXPECT_TRUE(css_property_find("zoom", 4)->flags & kCssPropObsolete);
}

// Every row is found by its own name; names are lower case and unique.
TEST(CssPropertyValidator, TableRowsAreFoundByName) {
  // Holds the names met so far, both to catch duplicates and for the check after the loop.
  std::set<std::string> seen;
  // The table has no count; a row with a null name ends it. Without that row this loop, and any
  // other written like it, would run past the array.
  for (const CssProperty* row = kCssProperties; row->name; ++row) {
    std::string name = row->name;
    // insert() returns false in second when the name is already in the set, so the second of two
    // rows with the same name is the one reported.
    EXPECT_TRUE(seen.insert(name).second) << name;
    // Only the letters A to Z are refused, so hyphens, such as the one that starts a vendor
    // prefix, pass.
    for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
    // Compares addresses, not names: the lookup must come back to this very row. That also fails
    // when a row is in the table but the search can't reach it, or when it stops at another row
    // with the same name.
    EXPECT_EQ(css_property_find(row->name, static_cast<int>(name.size())), row) << name;
  }
  // A null name placed too early would end the loop quietly with the rows behind it unchecked.
  // Asking for two names that must have been seen guards against a table that is empty or cut
  // short in front of either.
  EXPECT_TRUE(seen.count("align-content") && seen.count("-webkit-bottom-right-radius"));
}

}  // namespace
