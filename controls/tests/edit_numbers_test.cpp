// The number tools of the editbox text: reading the number at a position,
// stepping a value, stepping the integer at a position, normalising spaces,
// and the whole-text filter.
#include <gtest/gtest.h>

#include <string>

#include "controls/editbox/tw_edit_numbers.h"
#include "controls/editbox/tw_edit_text.h"

namespace {

// Widens byte by byte through unsigned char, so \xE9 becomes the unit 0x00E9 and not a
// sign-extended value. That lets one table of 8-bit cases drive both the narrow and the wide path
// of each tool.
String numbers_wide_of(const char* s) {
  String out;
  for (const char* p = s; *p; ++p) out.append_wchar(static_cast<unsigned char>(*p));
  return out;
}

// Cuts each unit to its low byte, which gives the text back unchanged only while the units stay
// within 0xFF, as they do for the case texts here. A unit above that would lose its high byte and
// could match an expected text by accident.
std::string narrow_of_wide(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_wide(); ++i) out.push_back(static_cast<char>(w.w_str()[i]));
  return out;
}

// A position inside the digits, on their first digit or on the minus sign gives the whole number:
// in "abc 42 def" positions 4 and 5 both read 42. Position 99 lies past the end of "price 3.25"
// and still reads 3.25, while an empty text gives 0.
TEST(EditNumbersTest, TheNumberAtAPositionStartsAtItsRun) {
  struct Case {
    const char* text;
    int position;
    double value;
  };
  // Position 7 of the first case is the 3 after the comma, yet the run is read from its start at
  // 12. Its expected value is taken from double_at on the same run, so the case pins that both
  // readers agree about the comma, not a particular number.
  const Case cases[] = {
      {"x=12.5,3", 7, String("12.5,3").double_at(0)},
      {"abc 42 def", 5, 42},
      {"abc 42 def", 4, 42},
      {"a -7", 2, -7},
      {"", 0, 0},
      {"price 3.25", 99, 3.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(edit_number_at(String(c.text), TextWidth::Narrow, c.position), c.value);
    EXPECT_DOUBLE_EQ(edit_number_at(numbers_wide_of(c.text), TextWidth::Wide, c.position), c.value);
  }
}

TEST(EditNumbersTest, ValueStepsKeepDecimalsDigitsAndBounds) {
  struct Case {
    ValueStepKind kind;
    double step;
    const char* before;
    const char* after;
    double maximum;
    bool keep_suffix;
  };
  // The decimals written in the text survive the step (1.50 to 1.60, 3.000 to 2.000), and a finer
  // step adds its own (7 to 7.1). TrailingNumber keeps the zero padding, so img009 becomes img010,
  // and a name without a number gets a 1. Dates roll over months and years, come out padded, and
  // keep a time of day that follows them.
  const Case cases[] = {
      {ValueStepKind::Number, 0.1, "1.50", "1.60", 1e9, false},
      {ValueStepKind::Number, 0.1, "7", "7.1", 1e9, false},
      {ValueStepKind::Number, 1, "10", "10", 10, false},
      {ValueStepKind::Number, -1, "3.000", "2.000", 1e9, false},
      {ValueStepKind::Number, 1, "12px", "13px", 1e9, true},
      {ValueStepKind::Number, 1, "12px", "13", 1e9, false},
      {ValueStepKind::TrailingNumber, 1, "img009", "img010", 1e9, false},
      {ValueStepKind::TrailingNumber, 1, "name", "name1", 1e9, false},
      {ValueStepKind::Date, 1, "01/31/2024", "02/01/2024", 1e9, false},
      {ValueStepKind::Date, -1, "3/1/2023", "02/28/2023", 1e9, false},
      {ValueStepKind::Date, 1, "12/31/2023 10:20:30", "01/01/2024 10:20:30", 1e9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    ValueStep how;
    how.kind = c.kind;
    how.step = c.step;
    how.maximum = c.maximum;
    how.keep_suffix = c.keep_suffix;
    String narrow(c.before);
    // True does not mean that the text changed: the case "10" with maximum 10 stays "10" and still
    // expects true.
    EXPECT_TRUE(edit_value_step_text(narrow, TextWidth::Narrow, how));
    EXPECT_EQ(std::string(narrow.c_str()), c.after);
    String wide = numbers_wide_of(c.before);
    EXPECT_TRUE(edit_value_step_text(wide, TextWidth::Wide, how));
    EXPECT_EQ(narrow_of_wide(wide), c.after);
  }
  ValueStep date;
  date.kind = ValueStepKind::Date;
  // Without a date in the text the step reports false and must leave the text as it was.
  String bad("no date here");
  EXPECT_FALSE(edit_value_step_text(bad, TextWidth::Narrow, date));
  EXPECT_EQ(std::string(bad.c_str()), "no date here");
}

TEST(EditNumbersTest, TheIntegerAtTheSearchPositionIsStepped) {
  struct Case {
    const char* text;
    int search;
    int delta;
    const char* after;
    int start;
  };
  // In "a 41 b" the search may stand on the last digit (3) or just behind it (4). A minus belongs
  // to the number, so "x-5" starts at 1, and stepping by 10 gives "x5" with the sign gone and the
  // start unchanged.
  const Case cases[] = {
      {"a 41 b", 3, 1, "a 42 b", 2},
      {"a 41 b", 4, 1, "a 42 b", 2},
      {"x-5", 3, 1, "x-4", 1},
      {"x-5", 1, 10, "x5", 1},
      {"v9", 2, 1, "v10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    String s(c.text);
    // No case expects -1, so a start that the call never wrote would fail the comparison below.
    int32_t start = -1;
    EXPECT_TRUE(edit_integer_step_text(s, TextWidth::Narrow, c.search, c.delta, &start));
    EXPECT_EQ(std::string(s.c_str()), c.after);
    EXPECT_EQ(start, c.start);
  }
  String none("abc");
  EXPECT_FALSE(edit_integer_step_text(none, TextWidth::Narrow, 1, 1, nullptr));
}

TEST(EditNumbersTest, NormalizeSpacesCountsAndReports) {
  struct Case {
    const char* before;
    const char* after;
    int changes;
    const char* report;
  };
  // Each space removed or added counts as one change: three spaces cut to one make 2. A full stop
  // is followed by two spaces, so "a. b" gains one and "a.  b" is left alone. The report says "1
  // changes" for a single one, and callers see exactly that wording.
  const Case cases[] = {
      {"x   y", "x y", 2, "2 changes were made."},
      {"a.  b", "a.  b", 0, "No changes were made."},
      {"a. b", "a.  b", 1, "1 changes were made."},
      {"end  ", "end ", 1, "1 changes were made."},
  };
  for (const Case& c : cases) {
    String s(c.before);
    int changes = edit_normalize_spaces(s, TextWidth::Narrow);
    EXPECT_EQ(changes, c.changes) << c.before;
    EXPECT_EQ(std::string(s.c_str()), c.after);
    EXPECT_EQ(std::string(normalize_spaces_report(changes).c_str()), c.report);
    String w = numbers_wide_of(c.before);
    EXPECT_EQ(edit_normalize_spaces(w, TextWidth::Wide), c.changes);
    EXPECT_EQ(narrow_of_wide(w), c.after);
  }
}

TEST(EditNumbersTest, TheTextFilterAppliesLinesCaseAndInputKind) {
  struct Case {
    bool multi_line;
    bool crlf;
    bool upper;
    InputKind kind;
    const char* before;
    const char* after;
  };
  // On a single line, breaks at either end vanish and one between words becomes a space. With
  // several lines, a CR, a CRLF or an LFCR each turn into one LF unless crlf_kept is set. The
  // input kinds drop characters one by one and do not parse a number, so "1.5e3" under DigitsPoint
  // gives "1.53"; Hex also turns the letter o into 0.
  const Case cases[] = {
      {false, false, false, InputKind::Free, "\r\nfirst\r\nsecond\n\n", "first second"},
      {true, false, false, InputKind::Free, "a\r\nb\rc\n\rd", "a\nb\nc\nd"},
      {true, true, false, InputKind::Free, "a\r\nb", "a\r\nb"},
      {false, false, true, InputKind::Free, "mixed Case \xe9", "MIXED CASE \xc9"},
      {false, false, false, InputKind::Hex, "0o1Fzz", "001F"},
      {false, false, false, InputKind::Digits, "a1b2", "12"},
      {false, false, false, InputKind::DigitsPoint, "1.5e3", "1.53"},
      {false, false, false, InputKind::DigitsMinus, "-4.2", "-42"},
      {false, false, false, InputKind::Letters, "ab1\xe9", "ab\xe9"},
      {false, false, false, InputKind::DigitsMinusPoint, "x-1.5", "x-1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    PlainEditText m;
    m.rules.multi_line = c.multi_line;
    m.rules.crlf_kept = c.crlf;
    m.rules.force_upper = c.upper;
    m.rules.input_kind = c.kind;
    String narrow(c.before);
    m.text_filter_units(narrow, TextWidth::Narrow);
    EXPECT_EQ(std::string(narrow.c_str()), c.after);
    String wide = numbers_wide_of(c.before);
    m.text_filter_units(wide, TextWidth::Wide);
    EXPECT_EQ(narrow_of_wide(wide), c.after);
  }
}

}  // namespace
