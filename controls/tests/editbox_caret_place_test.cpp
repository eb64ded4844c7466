// The editbox's caret as its window shows it (width from the setting,
// overtyping over a wide character, hidden without the focus), the
// selection's colours, the calculator and calendar commands through the
// keys (with the pickers answered by a service of the test), and the
// helpers: copying from another editbox, the width switch, sorting lines
// and the compact style.
#include <algorithm>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"

namespace {

// Plays the user behind the calculator and calendar pickers: it keeps the start value the editbox
// passed in and hands back an answer the test prepared. A refusal still writes the answer and
// returns Done, so only the accepted flag tells the editbox to leave its text alone.
class PickerAnswers : public ControlServices {
 public:
  // Differs from the 12 the test expects, so a calculator that never opened cannot pass that
  // check.
  double calculator_start = -1;
  bool calculator_editable = false;
  double calculator_answer = 0;
  DateTime calendar_start;
  std::u16string calendar_answer;
  bool accept = true;
  ServiceResult calculator_open(Control*, const Rect&, double start, bool editable, double& result,
                                bool& accepted) override {
    calculator_start = start;
    calculator_editable = editable;
    result = calculator_answer;
    accepted = accept;
    return ServiceResult::Done;
  }
  ServiceResult calendar_open(Control*, const Rect&, const DateTime& start, bool, String& date_text,
                              bool& accepted) override {
    calendar_start = start;
    date_text.assign_wide(calendar_answer.c_str());
    accepted = accept;
    return ServiceResult::Done;
  }
};

class EditboxCaretPlaceTest : public InputTest {
 protected:
  // The service pointer goes first because it refers to a local of the test body, which is already
  // destroyed here. The width setting and the insert mode are not held by one editbox and would
  // carry over into later tests. The mode can only be flipped, hence the check before it.
  void TearDown() override {
    control_services_set(nullptr);
    Var width;
    width.set_double(0.115);
    setting_store(kSettingCaretWidth2, width, 0);
    if (!Editbox::insert_mode_get()) Editbox::insert_mode_flip();
    InputTest::TearDown();
  }
  static void caret_width_setting(double units) {
    Var width;
    width.set_double(units);
    setting_store(kSettingCaretWidth2, width, 0);
  }
};

TEST_F(EditboxCaretPlaceTest, CaretWidthFollowsTheSettingAndCoversAnOvertypedCharacter) {
  Editbox e;
  e.name_set("field");
  place(&e, 20);
  e.text_set("iW");
  struct Case {
    const char* name;
    double units;
    int width;
  };
  const Case cases[] = {{"below a pixel", 0.0001, 1}, {"above 99 pixels", 40.0, 99}};
  ASSERT_TRUE(e.focus_request());
  for (const Case& c : cases) {
    caret_width_setting(c.units);
    // Storing the setting is followed by an explicit refresh, so the check does not rely on the
    // new value reaching the editbox by itself.
    e.caret_refresh();
    EXPECT_TRUE(e.state_has(ControlState::ShowsCaret)) << c.name;
    EXPECT_EQ(WindowTestAccess::input_state(&w).caret_size.width, c.width) << c.name;
    // As tall as a line, within the text area.
    EXPECT_EQ(WindowTestAccess::input_state(&w).caret_size.height,
              std::min(e.text_box.line_height_get(), e.text_area_get().height()))
        << c.name;
  }
  // Overtyping (Insert flips the mode) over the 'W': the caret is as wide
  // as the character.
  caret_width_setting(0.0001);
  // Home and Right leave the caret at index 1, between 'i' and 'W'. With the setting at its
  // one-pixel end, any larger width must come from the character.
  keys({{kKeyHome, 0}, {kKeyRight, 0}, {kKeyInsert, 0}});
  ASSERT_FALSE(Editbox::insert_mode_get());
  // The x after the 'W' less the x before it. The assertion that follows keeps the result
  // distinguishable from the one-pixel caret.
  int w_width = e.text_box.index_x_get(2, 0) - e.text_box.index_x_get(1, 0);
  ASSERT_GT(w_width, 1);
  EXPECT_EQ(WindowTestAccess::input_state(&w).caret_size.width, w_width);
  // It stands at the character's x in the window.
  Point at(e.text_box.index_x_get(1, 0), 0);
  // Converts the point in place, so at.x below is a window coordinate.
  e.text_to_client(at);
  EXPECT_EQ(WindowTestAccess::input_state(&w).caret_position.x, at.x);
  keys({{kKeyInsert, 0}});
  EXPECT_EQ(WindowTestAccess::input_state(&w).caret_size.width, 1);
}

TEST_F(EditboxCaretPlaceTest, NoCaretWithoutTheFocusAndDimmedSelectionColours) {
  Editbox a;
  a.name_set("a");
  Editbox b;
  b.name_set("b");
  place(&a, 20);
  place(&b, 20);
  a.text_set("selected");
  a.select_all(true);
  ASSERT_TRUE(a.focus_request());
  a.selection_colors_update();
  // A copy taken while the focus is still here, since later updates overwrite the editbox's own
  // colour.
  Color focused = a.text_box.selection_background_color;
  keys({{kKeyTab, 0}});
  EXPECT_TRUE(b.has_focus());
  a.caret_refresh();
  EXPECT_FALSE(a.state_has(ControlState::ShowsCaret));
  a.selection_colors_update();
  EXPECT_EQ(a.text_box.selection_background_color.word(), focused.brightness_adjusted(-0.15).word());
  // Guards the check above: a colour that the adjustment cannot change would pass it without any
  // dimming.
  EXPECT_NE(a.text_box.selection_background_color.word(), focused.word());
  // While the selection flashes, its phase decides.
  a.selection_pulse_set(true);
  // The editbox still lacks the focus, yet this phase yields the undimmed colour.
  a.selection_pulse_phase_set(false);
  a.selection_colors_update();
  EXPECT_EQ(a.text_box.selection_background_color.word(), focused.word());
}

TEST_F(EditboxCaretPlaceTest, CalculatorAndCalendarFillTheEditbox) {
  PickerAnswers pickers;
  control_services_set(&pickers);
  Editbox single;
  single.name_set("single");
  place(&single, 20);
  single.text_set("total 12 units");
  ASSERT_TRUE(single.focus_request());
  single.selection_cancel();
  // Index 7 lies between the '1' and the '2', and the calculator must still open on the whole
  // number 12.
  single.caret_set(7, true);
  pickers.calculator_answer = 3.5;
  keys({{'L', kKeyFlagCtrl}});
  EXPECT_EQ(pickers.calculator_start, 12);
  EXPECT_TRUE(pickers.calculator_editable);
  // In a single-line editbox the answer replaces the whole text, not just the number at the caret.
  EXPECT_EQ(text_of(single), "3.5");
  EXPECT_EQ(single.caret, 0);
  // Undo brings the text back.
  keys({{'Z', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(single), "total 12 units");

  // Multi-line differs: the answer goes in at the caret and keeps the text before it, with a third
  // written to six decimals.
  Editbox multi;
  multi.name_set("multi");
  multi.edit_options.add(EditOption::MultiLine);
  place(&multi, 60);
  multi.text_set("x = ");
  ASSERT_TRUE(multi.focus_request());
  multi.caret_to_end();
  pickers.calculator_answer = 1.0 / 3.0;
  keys({{'L', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(multi), "x = 0.333333");
  pickers.accept = false;
  keys({{'L', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(multi), "x = 0.333333");
  pickers.accept = true;

  // The calendar opens on the date of the text, or today.
  single.text_set("3/4/2025");
  // The multi-line editbox took the focus, and the keys go to whichever control has it.
  single.focus_request();
  single.caret_to_end();
  // Unlike the calculator's answer, this one is added at the caret even in a single-line editbox,
  // and its leading space is kept.
  pickers.calendar_answer = u" 2026-01-02";
  keys({{'D', kKeyFlagCtrl}});
  EXPECT_EQ(pickers.calendar_start.year, 2025);
  EXPECT_EQ(pickers.calendar_start.month, 3);
  EXPECT_EQ(pickers.calendar_start.day, 4);
  EXPECT_EQ(text_of(single), "3/4/2025 2026-01-02");
  single.text_set("no date here");
  keys({{'D', kKeyFlagCtrl}});
  DateTime today;
  today.set_today();
  EXPECT_EQ(pickers.calendar_start.year, today.year);
  EXPECT_EQ(pickers.calendar_start.month, today.month);
  EXPECT_EQ(pickers.calendar_start.day, today.day);
}

TEST_F(EditboxCaretPlaceTest, HelpersCopyFromSwitchWidthSortAndCompact) {
  Editbox source;
  source.name_set("source");
  source.wide_mode_set();
  place(&source, 20);
  source.text_set_wide(u"caf\u00e9 \U0001F600");
  source.selection_set(1, 4);
  Editbox copy;
  copy.name_set("copy");
  place(&copy, 20);
  copy.copy_from(source);
  EXPECT_TRUE(copy.is_wide());
  EXPECT_TRUE(copy.text.equals(source.text));
  EXPECT_EQ(copy.anchor_get(), 1);
  EXPECT_EQ(copy.caret, 4);
  // Nothing leaves a password field.
  Editbox secret;
  secret.name_set("secret");
  place(&secret, 20);
  secret.password_set();
  secret.text_set("hidden");
  copy.copy_from(secret);
  EXPECT_TRUE(copy.text.equals(source.text));

  // To 8-bit: what the code page lacks becomes "?"; the history is gone.
  copy.text_width_set(TextWidth::Narrow);
  EXPECT_FALSE(copy.is_wide());
  // The accented letter has a byte of its own, while both units of the surrogate pair collapse
  // into one "?".
  EXPECT_EQ(text_of(copy), "caf\xe9 ?");
  EXPECT_FALSE(copy.undo_possible());
  copy.text_width_set(TextWidth::Wide);
  EXPECT_TRUE(copy.is_wide());
  // Widening does not bring the lost character back: the text had 7 units and now has 6.
  EXPECT_EQ(copy.text_units(), 6);

  Editbox lines;
  lines.name_set("lines");
  lines.edit_options.add(EditOption::MultiLine);
  place(&lines, 60);
  // The last line has no break, and after sorting the new last line must have none either.
  lines.text_set("pear\napple\nfig");
  EXPECT_TRUE(lines.lines_sort(false));
  EXPECT_EQ(text_of(lines), "apple\nfig\npear");
  EXPECT_TRUE(lines.lines_sort(true));
  EXPECT_EQ(text_of(lines), "pear\nfig\napple");
  // One undo takes back only the descending sort, so each sort is its own step.
  lines.undo();
  EXPECT_EQ(text_of(lines), "apple\nfig\npear");

  Editbox compact;
  compact.name_set("compact");
  place(&compact, 20);
  compact.compact_style_set();
  EXPECT_TRUE(compact.edit_options3.has(EditOption3::CompactStyle));
  EXPECT_EQ(compact.inner_margins.left, 0.35);
  EXPECT_EQ(compact.inner_margins.top, 0.25);
}

}  // namespace
