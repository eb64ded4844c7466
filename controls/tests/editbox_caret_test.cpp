// The editbox's caret movement through its window's key route: the caret
// keys with and without Shift over multi-line text with CR LF pairs and
// surrogate pairs, the remembered x of vertical moves, the page keys, the
// bookmark, Delete Line, the jump prompts (through a number prompt service),
// the switch to single-line, the line spacing setting and the text limit.
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

class EditboxCaretTest : public InputTest {
 protected:
  void TearDown() override {
    control_services_set(nullptr);
    InputTest::TearDown();
  }
  static std::string utf8_of(const String& wide) {
    String utf8;
    wide_string_to_multibyte(wide, &utf8, 65001, nullptr, 0);
    return std::string(utf8.c_str(), utf8.length);
  }
  static std::string selected_of(Editbox& e) {
    String wide;
    e.selected_text_get_wide(wide);
    return utf8_of(wide);
  }
  static std::string all_of(Editbox& e) {
    String wide;
    e.text_get_wide(wide);
    return utf8_of(wide);
  }
};

// A number prompt that records what it was asked and answers a value.
class PromptAnswer : public ControlServices {
 public:
  NumberPromptRequest asked;
  int64_t initial = -1;
  int64_t answer = 0;
  bool accept = true;
  ServiceResult number_prompt(WindowBase*, const NumberPromptRequest& request, int64_t& value,
                              bool& accepted) override {
    asked = request;
    initial = value;
    value = answer;
    accepted = accept;
    return ServiceResult::Done;
  }
};

TEST_F(EditboxCaretTest, CaretKeysWithAndWithoutShiftKeepPairsWhole) {
  constexpr int32_t S = kKeyFlagShift;
  constexpr int32_t C = kKeyFlagCtrl;
  struct Case {
    const char* name;
    const char16_t* text;
    int32_t caret;
    std::vector<std::pair<int32_t, int32_t>> keys;
    int32_t caret_after;
    const char* selected;
  };
  // Multi-line, CR LF kept; U+1F600 is a surrogate pair (two units).
  const Case cases[] = {
      {"left after a CR LF lands before the CR", u"ab\r\ncd", 4, {{kKeyLeft, 0}}, 2, ""},
      {"right before a CR LF passes the pair", u"ab\r\ncd", 2, {{kKeyRight, 0}}, 4, ""},
      {"right over a pair moves two units", u"a\U0001F600b", 1, {{kKeyRight, 0}}, 3, ""},
      {"left over a pair moves two units", u"a\U0001F600b", 3, {{kKeyLeft, 0}}, 1, ""},
      {"shift right selects the pair whole", u"a\U0001F600b", 1, {{kKeyRight, S}}, 3, "\xF0\x9F\x98\x80"},
      {"shift left over a CR LF selects the break", u"ab\r\ncd", 4, {{kKeyLeft, S}, {kKeyLeft, S}}, 1, "b\r\n"},
      {"left with a selection goes to its start", u"abcdef", 1, {{kKeyRight, S}, {kKeyRight, S}, {kKeyLeft, 0}}, 1, ""},
      {"right with a selection goes to its end", u"abcdef", 3, {{kKeyLeft, S}, {kKeyLeft, S}, {kKeyRight, 0}}, 3, ""},
      {"shift end selects to the line end", u"one two\r\nthree", 4, {{kKeyEnd, S}}, 7, "two"},
      {"end again cancels without moving", u"one two\r\nthree", 4, {{kKeyEnd, S}, {kKeyEnd, 0}}, 7, ""},
      {"shift home selects to the line start", u"one\r\ntwo three", 9, {{kKeyHome, S}}, 5, "two "},
      {"ctrl right goes to the next word", u"one two", 0, {{kKeyRight, C}}, 4, ""},
      {"ctrl shift left selects the word before", u"one two", 7, {{kKeyLeft, C | S}}, 4, "two"},
      {"ctrl end and ctrl home", u"ab\r\ncd", 1, {{kKeyEnd, C}, {kKeyHome, C | S}}, 0, "ab\r\ncd"},
      {"down keeps the x over a shorter line", u"abcdef\r\nab\r\nabcdef", 5, {{kKeyDown, 0}, {kKeyDown, 0}}, 17, ""},
      {"shift down selects across the break", u"abc\r\nabc", 1, {{kKeyDown, S}}, 6, "bc\r\na"},
      {"up on the first line stays", u"abc\r\nabc", 1, {{kKeyUp, 0}}, 1, ""},
  };
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("lines");
    e.wide_mode_set();
    e.edit_options.add(EditOption::MultiLine);
    e.edit_options2.add(EditOption2::CrLfBreaks);
    top = 2;
    place(&e, 80);
    e.text_set_wide(c.text);
    ASSERT_TRUE(e.focus_request()) << c.name;
    e.selection_cancel();
    e.caret_set(c.caret);
    for (const auto& k : c.keys) w.key_route(k.first, k.second);
    EXPECT_EQ(e.caret, c.caret_after) << c.name;
    EXPECT_EQ(selected_of(e), c.selected) << c.name;
  }
}

TEST_F(EditboxCaretTest, PageKeysTextEndsAndTheLimitRule) {
  Editbox e;
  e.name_set("page");
  e.edit_options.add(EditOption::MultiLine);
  place(&e, 120);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\n";
  e.text_set(text.c_str());
  ASSERT_TRUE(e.focus_request());
  int32_t visible = e.text_box.visible_lines_get();
  ASSERT_GT(visible, 2);
  e.caret_set(e.line_start(3));
  w.key_route(kKeyPageDown, 0);
  EXPECT_EQ(e.caret_line(), 3 + visible - 1);
  w.key_route(kKeyPageUp, 0);
  EXPECT_EQ(e.caret_line(), 3);
  w.key_route(kKeyPageDown, kKeyFlagCtrl);
  EXPECT_EQ(e.caret_line(), e.line_count() - 1);
  // At the start Ctrl+Home moves nothing and answers false (after the view
  // went back to the first line); a Shift move with nothing selected at a
  // limit is taken, one without Shift and without a selection is not.
  e.caret_set(0);
  e.first_line_set(5, true);
  EXPECT_FALSE(e.caret_text_home(KeyModifier::Ctrl));
  EXPECT_EQ(e.text_box.first_visible_line, 0);
  EXPECT_TRUE(e.caret_left(KeyModifier::Shift));
  EXPECT_FALSE(e.caret_left(KeyModifier::None));
  e.selection_set(2, 0);
  EXPECT_TRUE(e.caret_left(KeyModifier::None));
  EXPECT_FALSE(e.selection_exists());
}

TEST_F(EditboxCaretTest, BookmarkDeleteLineAndSingleLine) {
  Editbox e;
  e.name_set("marks");
  e.edit_options.add(EditOption::MultiLine);
  place(&e, 80);
  e.text_set("one\ntwo\nthree");
  ASSERT_TRUE(e.focus_request());
  // No bookmark yet: Ctrl+B changes nothing.
  e.caret_set(5);
  w.key_route('B', kKeyFlagCtrl);
  EXPECT_EQ(e.caret, 5);
  w.key_route('B', kKeyFlagCtrl | kKeyFlagShift);
  w.key_route(kKeyEnd, kKeyFlagCtrl);
  EXPECT_EQ(e.caret, 13);
  w.key_route('B', kKeyFlagCtrl);
  EXPECT_EQ(e.caret, 5);
  // Ctrl+Q deletes the caret's line with its break; on the last line the
  // break before it goes.
  w.key_route('Q', kKeyFlagCtrl);
  EXPECT_EQ(all_of(e), "one\nthree");
  EXPECT_EQ(e.caret, 4);
  w.key_route(kKeyEnd, kKeyFlagCtrl);
  w.key_route('Q', kKeyFlagCtrl);
  EXPECT_EQ(all_of(e), "one");
  // Back to one line: the caret goes to the start.
  e.text_set("alpha\nbeta");
  e.caret_set(8);
  e.multiline_set(false);
  EXPECT_FALSE(e.is_multi_line());
  EXPECT_EQ(e.caret, 0);
}

TEST_F(EditboxCaretTest, TheLineSpacingSettingSpacesMultiLineEditboxesOnly) {
  // The gap from one line to the next against the font's height.
  auto store = [](double value) {
    Var v;
    v.set_double(value);
    setting_store(kSettingLineSpacing, v, 0);
    controls_pump();
  };
  auto spacing_of = [](Editbox& e) {
    return static_cast<double>(e.text_box.line_top_get(1) - e.text_box.line_top_get(0)) / e.text_box.font_height_get();
  };
  Editbox multi;
  multi.name_set("multi");
  multi.edit_options.add(EditOption::MultiLine);
  place(&multi, 80);
  Editbox single;
  single.name_set("single");
  place(&single);
  TextControl label;
  label.name_set("label");
  place(&label, 80);
  for (Editbox* e : {&multi, &single, static_cast<Editbox*>(&label)}) e->text_set("one\ntwo\nthree");
  // The declared default, 1.1, spaces the multi-line editbox as soon as it
  // joins its window; the single-line box and the text keep 1.
  EXPECT_NEAR(spacing_of(multi), 1.1, 0.1);
  EXPECT_DOUBLE_EQ(single.text_box.line_spacing, 1.0);
  EXPECT_DOUBLE_EQ(label.text_box.line_spacing, 1.0);
  // A new value reaches the window as the settings broadcast, as the
  // interface editor stores it; a value out of reason is kept within reach.
  struct Case {
    double stored;
    double spacing;
  } cases[] = {{2.0, 2.0}, {0.0, 1.0}, {-3.0, 1.0}, {1000.0, 25.0}, {1.5, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store(c.stored);
    EXPECT_DOUBLE_EQ(multi.text_box.line_spacing, c.spacing);
    EXPECT_DOUBLE_EQ(single.text_box.line_spacing, 1.0);
    EXPECT_DOUBLE_EQ(label.text_box.line_spacing, 1.0);
  }
  EXPECT_NEAR(spacing_of(multi), 1.5, 0.1);
  // The spacing follows the mode: one line has no gap, multi-line takes the
  // setting again.
  multi.multiline_set(false);
  EXPECT_DOUBLE_EQ(multi.text_box.line_spacing, 1.0);
  multi.multiline_set(true);
  EXPECT_DOUBLE_EQ(multi.text_box.line_spacing, 1.5);
  // A text's own style stays whatever the setting.
  label.medium_set();
  store(2.0);
  EXPECT_DOUBLE_EQ(label.text_box.line_spacing, label.line_spacing_factor);
  EXPECT_DOUBLE_EQ(multi.text_box.line_spacing, 2.0);
}

TEST_F(EditboxCaretTest, ALimitCutsALongerTextAtACharacterBoundary) {
  Editbox e;
  e.name_set("limited");
  place(&e);
  e.text_set("abcdef");
  e.caret_set(6);
  e.selection_set(1, 5);
  e.limit_set(3);
  EXPECT_EQ(all_of(e), "abc");
  EXPECT_EQ(e.caret, 3);
  EXPECT_LE(e.selection_end(), 3);
  // Typing past the limit adds nothing; a higher limit cuts nothing.
  ASSERT_TRUE(e.focus_request());
  e.selection_cancel();
  type("x");
  EXPECT_EQ(all_of(e), "abc");
  e.limit_set(100);
  EXPECT_EQ(all_of(e), "abc");
  type("x");
  EXPECT_EQ(all_of(e), "abcx");
  // A cut that would split a surrogate pair goes before the pair.
  e.text_set_wide(u"a\U0001F600b");
  e.limit_set(2);
  EXPECT_EQ(all_of(e), "a");
  e.text_set_wide(u"a\U0001F600b");
  e.limit_set(3);
  EXPECT_EQ(all_of(e), "a\U0001F600");
}

TEST_F(EditboxCaretTest, JumpPromptsAskForANumberAndMoveTheCaret) {
  Editbox e;
  e.name_set("jump");
  e.edit_options.add(EditOption::MultiLine);
  place(&e, 80);
  e.text_set("one\ntwo\nthree");
  ASSERT_TRUE(e.focus_request());
  e.caret_set(0);
  // Without a prompt service the key is refused and nothing moves.
  w.key_route('J', kKeyFlagCtrl);
  EXPECT_EQ(e.caret, 0);

  PromptAnswer prompt;
  control_services_set(&prompt);
  prompt.answer = 3;
  w.key_route('J', kKeyFlagCtrl);
  EXPECT_EQ(utf8_of(prompt.asked.title), "Jump To Line");
  EXPECT_EQ(utf8_of(prompt.asked.prompt), "Enter the line number (1-3) to jump to.");
  EXPECT_EQ(utf8_of(prompt.asked.label), "Line:");
  EXPECT_EQ(utf8_of(prompt.asked.range_error), "The line number must be between 1 and 3.");
  EXPECT_EQ(prompt.asked.minimum, 1);
  EXPECT_EQ(prompt.asked.maximum, 3);
  EXPECT_EQ(prompt.initial, 1);
  EXPECT_EQ(e.caret_line(), 2);
  EXPECT_EQ(e.caret, 8);

  prompt.answer = 6;
  w.key_route('J', kKeyFlagCtrl | kKeyFlagShift);
  EXPECT_EQ(utf8_of(prompt.asked.title), "Jump To Offset");
  EXPECT_EQ(utf8_of(prompt.asked.prompt), "Enter the character offset (1-13) to jump to.");
  EXPECT_EQ(utf8_of(prompt.asked.range_error), "The offset must be between 1 and 13.");
  EXPECT_EQ(prompt.initial, 9);
  EXPECT_EQ(e.caret, 5);

  // Cancelled: the caret stays.
  prompt.accept = false;
  prompt.answer = 1;
  w.key_route('J', kKeyFlagCtrl);
  EXPECT_EQ(e.caret, 5);
}

}  // namespace
