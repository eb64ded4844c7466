// Filtered editboxes through their window's key route: a date layout built
// as a window's edit mask and a calculator display built item by item,
// typed into, deleted from and signed; texts laid into the layouts; the
// item rules and the blank test of the filter itself.
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "window/tw_edit_mask.h"

namespace {

// "##/##/####" as a window builds it.
EditboxFilter date_mask() {
  EditMask mask;
  // Eight digit positions with a slash put in before the third and the fifth. That makes ten
  // items: digits at 0-1, 3-4 and 6-9, fixed slashes at 2 and 5.
  for (int i = 0; i < 8; ++i) {
    if (i == 2 || i == 4) mask.plain_add('/', 0);
    mask.counted_add('#', 0);
  }
  return EditboxFilter::from_mask(mask);
}

// The calculator's display: a sign, fifteen soft digits with a soft ','
// after every third, the split with '.', ten soft decimals.
EditboxFilter calculator_filter() {
  EditboxFilter f;
  f.sign_add('-');
  // The comma follows digits 3, 6, 9 and 12. The bound i < 15 keeps one from standing right before
  // the point. Sign, digits and commas take 1 + 15 + 4 = 20 items, at positions 0 to 19.
  for (int i = 1; i <= 15; ++i) {
    f.input_add('#', true);
    if (i % 3 == 0 && i < 15) f.literal_add(',', true);
  }
  // The split must be marked before the point is added, so that it falls on position 20, where the
  // point itself stands. Digits to its left fill from the right, decimals to its right fill from
  // the left.
  f.split_here();
  f.literal_add('.', false);
  for (int i = 0; i < 10; ++i) f.input_add('0', true);
  return f;
}

// Two letters, a fixed '-', two digits.
EditboxFilter code_filter() {
  // An empty letter position shows as "?" and an empty digit position as "#", so after one letter
  // the display reads "a?-##".
  EditboxFilter f;
  f.input_add('a', false);
  f.input_add('a', false);
  f.literal_add('-', false);
  f.input_add('#', false);
  f.input_add('#', false);
  return f;
}

// The calculator's display keeps its full length, with blanks where soft digits, soft commas or
// the sign are not shown. Taking them out leaves the number as a person reads it, so a case can
// say "1,234." instead of counting padding.
std::string without_blanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// Each unit is cut to one char, so this serves ASCII text only, such as the layouts and the
// failure messages here.
std::string narrow_of(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class EditboxFilterTest : public InputTest {};

enum class Layout { Date, DateWide, Calculator, Code };

TEST_F(EditboxFilterTest, TypingAndDeletingInFilteredFields) {
  struct Case {
    const char* name;
    Layout layout;
    const char* typed;
    // Keys sent after the typed text, each a key code with its modifier flags.
    std::vector<std::pair<int32_t, int32_t>> then;
    const char* text;  // the calculator's without its blanks
  };
  // Two cases show how literals steer the text. Typing "1/5" puts 1 at position 0, then the slash
  // moves the caret past the literal at 2 and 5 lands at 3: "1#/5#/####". Deleting the 1 of
  // "12/34" pulls the 2 to the front, but the 3 does not cross the fixed slash, so the gap opens
  // at position 1: "2#/34/####".
  const Case cases[] = {
      {"date digits fill the layout", Layout::Date, "12252026", {}, "12/25/2026"},
      {"16-bit date field", Layout::DateWide, "0131", {}, "01/31/####"},
      {"a letter is refused in a digit position", Layout::Date, "1x2", {}, "12/##/####"},
      {"a typed literal jumps past it", Layout::Date, "1/5", {}, "1#/5#/####"},
      {"a full field refuses more", Layout::Date, "1225202677", {}, "12/25/2026"},
      {"backspace empties the last digit", Layout::Date, "123", {{kKeyBackspace, 0}, {'9', 0}}, "12/9#/####"},
      {"delete pulls up to a fixed literal", Layout::Date, "1234", {{kKeyHome, 0}, {kKeyDelete, 0}}, "2#/34/####"},
      {"typing inside pushes along", Layout::Date, "134", {{kKeyHome, 0}, {kKeyRight, 0}, {'2', 0}}, "12/34/####"},
      {"selection typed over", Layout::Date, "1234",
       {{kKeyHome, 0}, {kKeyRight, kKeyFlagShift}, {kKeyRight, kKeyFlagShift}, {'9', 0}}, "9#/34/####"},
      {"select all then type", Layout::Date, "1225", {{'A', kKeyFlagCtrl}, {'3', 0}}, "3#/##/####"},
      {"letters and digits in their places", Layout::Code, "ab12", {}, "ab-12"},
      {"a digit in a letter position is refused", Layout::Code, "1a", {}, "a?-##"},
      {"calculator fills from the right", Layout::Calculator, "1234", {}, "1,234."},
      {"commas only between digits", Layout::Calculator, "1234567", {}, "1,234,567."},
      {"the point moves to the decimals", Layout::Calculator, "12.5", {}, "12.5"},
      {"plus shows the minus sign", Layout::Calculator, "12+", {}, "-12."},
      {"plus again hides it", Layout::Calculator, "12++", {}, "12."},
      {"the keypad's minus toggles the sign", Layout::Calculator, "7", {{kKeyPadMinus, 0}}, "-7."},
      {"backspace pulls the digits right", Layout::Calculator, "1234", {{kKeyBackspace, 0}}, "123."},
      {"backspace after the point takes the decimal", Layout::Calculator, "3.25", {{kKeyBackspace, 0}}, "3.2"},
      {"a letter is refused by the calculator", Layout::Calculator, "4x", {}, "4."},
      {"undo takes the last digit back", Layout::Calculator, "56", {{'Z', kKeyFlagCtrl}}, "5."},
      {"select all then type in the calculator", Layout::Calculator, "1234.5", {{'A', kKeyFlagCtrl}, {'7', 0}}, "7."},
  };
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("field");
    // The same date mask over 16-bit text; the mode is chosen before the filter is set and
    // anything is typed.
    if (c.layout == Layout::DateWide) e.wide_mode_set();
    top = 2;
    place(&e, 20);
    if (c.layout == Layout::Date || c.layout == Layout::DateWide) e.filter_set(date_mask());
    if (c.layout == Layout::Calculator) e.filter_set(calculator_filter());
    if (c.layout == Layout::Code) e.filter_set(code_filter());
    ASSERT_TRUE(e.focus_request()) << c.name;
    // Typing over a selection replaces it, as the select-all cases show, so any selection left by
    // taking the focus is dropped before the first character.
    e.selection_cancel();
    type(c.typed);
    for (const auto& k : c.then) w.key_route(k.first, k.second);
    // What is laid out and painted follows the text.
    EXPECT_TRUE(e.text_box.text.equals(e.text)) << c.name;
    std::string text = text_of(e);
    // The length is checked before the blanks go: 20 items left of the point, the point and ten
    // decimals are 31, however few digits were typed.
    if (c.layout == Layout::Calculator) {
      EXPECT_EQ(text.size(), 31u) << c.name;
      text = without_blanks(text);
    }
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST_F(EditboxFilterTest, OvertypingReplacesInPlace) {
  Editbox e;
  e.name_set("date");
  place(&e, 20);
  e.filter_set(date_mask());
  ASSERT_TRUE(e.focus_request());
  type("1234");
  // Home puts the caret on the first digit and Insert turns overtyping on. With "12/34/####" in
  // the field, 9 and 8 then replace 1 and 2 and push nothing along.
  keys({{kKeyHome, 0}, {kKeyInsert, 0}});
  ASSERT_FALSE(Editbox::insert_mode_get());
  type("98");
  EXPECT_EQ(text_of(e), "98/34/####");
  // Overtyping goes past the fixed literal to the next input.
  type("7");
  EXPECT_EQ(text_of(e), "98/74/####");
  // The insert mode belongs to the Editbox class, not to this one editbox, so it is switched back
  // here; otherwise later tests would overtype.
  keys({{kKeyInsert, 0}});
  EXPECT_TRUE(Editbox::insert_mode_get());
}

TEST_F(EditboxFilterTest, TextsSetAreLaidIntoTheLayout) {
  struct Case {
    const char* name;
    bool calculator;
    const char* set;
    const char* text;
  };
  // A text set as a whole is taken whole or not at all. Typing "1x2" drops only the letter, but
  // setting "12/2x/2026" leaves the empty layout, and so does a ninth digit, as the date has room
  // for eight. Literals may be left out: "1225" still becomes "12/25/####".
  const Case cases[] = {
      {"a date in its places", false, "12/25/2026", "12/25/2026"},
      {"a date without its literals", false, "12252026", "12/25/2026"},
      {"a short date keeps the placeholders", false, "1225", "12/25/####"},
      {"a date with a letter becomes the empty layout", false, "12/2x/2026", "##/##/####"},
      {"too long a date becomes the empty layout", false, "12/25/20261", "##/##/####"},
      {"a number keeps its places at the point", true, "1234.5", "1,234.5"},
      {"a signed number", true, "-12.25", "-12.25"},
      {"a number with its separators", true, "1,234", "1,234."},
      {"not a number", true, "12a", "."},
  };
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("field");
    place(&e, 20);
    if (c.calculator) {
      e.filter_set(calculator_filter());
    } else {
      e.filter_set(date_mask());
    }
    // The filter is already in place here, so the text is laid into its positions rather than
    // stored as given.
    e.text_set(c.set);
    std::string text = text_of(e);
    if (c.calculator) text = without_blanks(text);
    EXPECT_EQ(text, c.text) << c.name;
    // Whether a position takes the caret depends on the text shown as well as on the items, so
    // both are passed. This must also hold after a refused text has left the layout empty.
    EXPECT_TRUE(e.filter.caret_allowed(e.caret, e.filter_text_get())) << c.name;
  }
}

TEST_F(EditboxFilterTest, AnInsertedPieceIsTypedIntoTheLayout) {
  Editbox e;
  e.name_set("date");
  place(&e, 20);
  e.filter_set(date_mask());
  e.selection_cancel();
  // As if typed: the digits go to their places, the rest is refused.
  EXPECT_TRUE(e.text_insert(String("07-04"), InsertFlag::None, InsertSelect::CaretAfter));
  // 0 and 7 fill positions 0 and 1, the dash is refused, and 0 and 4 go on to positions 3 and 4
  // behind the slash. One refused character does not fail the insertion; it returns false when
  // nothing is accepted, as with "xy" below.
  EXPECT_EQ(text_of(e), "07/04/####");
  EXPECT_FALSE(e.text_insert(String("xy"), InsertFlag::None, InsertSelect::CaretAfter));
  EXPECT_EQ(text_of(e), "07/04/####");
  String empty;
  // The template is the layout with no input in it, whatever the field holds at the moment.
  e.filter_template(empty);
  EXPECT_STREQ(empty.c_str(), "##/##/####");
}

TEST_F(EditboxFilterTest, CaretStandsOnlyWhereTheFilterAllows) {
  // "(##)": the caret stands on the digits and just after them, never on
  // the brackets' outer sides.
  EditboxFilter brackets;
  // The items stand at 0 to 3, so the allowed caret positions are 1, 2 and 3: before each digit
  // and after the last one.
  brackets.literal_add('(', false);
  brackets.input_add('#', false);
  brackets.input_add('#', false);
  brackets.literal_add(')', false);
  Editbox e;
  e.name_set("code");
  place(&e, 20);
  e.filter_set(brackets);
  ASSERT_TRUE(e.focus_request());
  e.selection_cancel();
  EXPECT_EQ(e.caret, 1);
  EXPECT_EQ(e.filter_first_position(), 1);
  EXPECT_EQ(e.filter_last_position(), 3);
  std::vector<int32_t> seen;
  // From 1, Right gives 2 and 3 and then stays at 3; Left gives 2 and 1 and then stays at 1. End
  // and Home go to the same two limits, not to the ends of the text.
  for (int32_t key : {kKeyRight, kKeyRight, kKeyRight, kKeyLeft, kKeyLeft, kKeyLeft, kKeyEnd, kKeyHome}) {
    keys({{key, 0}});
    seen.push_back(e.caret);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 3, 2, 1, 1, 3, 1}));

  Editbox calc;
  calc.name_set("calc");
  place(&calc, 20);
  calc.filter_set(calculator_filter());
  ASSERT_TRUE(calc.focus_request());
  // Empty soft digits take no caret: it starts at the point.
  EXPECT_EQ(calc.caret, 20);
  // Position 20 is the split. With no digits typed nothing to its left can hold the caret, so
  // neither Left nor Home moves it.
  keys({{kKeyLeft, 0}});
  EXPECT_EQ(calc.caret, 20);
  keys({{kKeyHome, 0}});
  EXPECT_EQ(calc.caret, 20);
}

TEST(EditboxFilterRules, ItemsTemplateAndBlankText) {
  EditboxFilter f;
  f.input_add('#', false);
  f.input_add('#', false);
  f.literal_add('/', false);
  f.input_add('a', false);
  f.input_add('0', false);
  f.literal_add(',', true);
  f.sign_add('-');
  // Fixed literals show themselves and empty inputs their placeholder, while the soft comma and
  // the sign show as blanks until needed. Hence the two blanks at the end.
  EXPECT_EQ(narrow_of(f.empty_layout()), "##/?0  ");
  EXPECT_FALSE(f.items[0].accepts('x'));
  EXPECT_TRUE(f.items[3].accepts('x'));
  EXPECT_FALSE(f.items[3].accepts('5'));
  EXPECT_TRUE(f.items[4].accepts('5'));
  EXPECT_TRUE(f.items[2].accepts('/'));
  EXPECT_FALSE(f.items[2].matches_display('/'));
  EXPECT_TRUE(f.items[3].matches_display('?'));

  struct Case {
    std::u16string text;
    bool blank;
  };
  // A text counts as blank when it is empty or agrees with the empty layout as far as it goes, so
  // the cut-off "##/" is blank too. One real digit, or a character past the seventh item, makes it
  // not blank.
  const Case cases[] = {
      {u"", true},
      {u"##/?0  ", true},
      {u"##/", true},
      {u"#1/?0  ", false},
      {u"##/?0  x", false},  // longer than the layout
  };
  for (const Case& c : cases) EXPECT_EQ(f.is_blank(c.text), c.blank) << narrow_of(c.text);
}

TEST(EditboxFilterRules, MaskKindsBecomeItems) {
  EditMask mask;
  edit_mask_numeric_build(&mask);
  EditboxFilter f = EditboxFilter::from_mask(mask);
  // The numeric mask must give the same arrangement as the calculator filter built by hand above:
  // sign at 0, first soft comma at 4 after three digits, point at 20.
  ASSERT_EQ(f.size(), 31);
  EXPECT_EQ(f.split, 20);
  EXPECT_EQ(f.sign_position, 0);
  EXPECT_EQ(f.sign_char, '-');
  EXPECT_EQ(f.items[0].kind, FilterItemKind::Sign);
  EXPECT_EQ(f.items[4].kind, FilterItemKind::SoftLiteral);
  EXPECT_EQ(f.items[20].kind, FilterItemKind::Literal);
  EditboxFilter plain = date_mask();
  // -1 means that the layout has no split or no sign.
  EXPECT_EQ(plain.split, -1);
  EXPECT_EQ(plain.sign_position, -1);
}

}  // namespace
