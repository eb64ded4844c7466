// The editbox's paragraph tools: discarding duplicate paragraphs with its
// report, discarding by a text test or by length, the "Discard Paragraphs
// Containing" dialog answered through its window's routes (its checks, its
// remembered settings, the Undo of its report), and the Encode/Decode
// submenu.
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/messages/tw_message_window.h"
#include "controls/tests/controls_test_support.h"
#include "storage/tw_config.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

// Each test runs a paragraph command on the fixture's Editbox and compares the text left behind,
// reading any report from boxes_seen(), where message boxes leave their caption and text. The
// dialog test is scripted: it fills discard_answers(), sets discard_asked() to 0 and installs
// discard_hook, which takes the next answer whenever the dialog comes up. The count of answers
// used therefore also tells how often one command showed the dialog. The saved settings carry over
// from one run of the command to the next, so the order of the runs in that test matters.
std::string paragraphs_shown(const Editbox& box) { return std::string(box.text.c_str(), box.text.length); }

class ParagraphToolsTest : public WindowTest {
 protected:
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();
  // Bound to the object that window owns, so it must be declared after window and is valid only
  // until TearDown resets it.
  PaintLogWindow& w = *window;
  Editbox box;

  void SetUp() override {
    WindowTest::SetUp();
    box.window_set(&w);
    box.edit_options.add(EditOption::MultiLine);
  }
  void TearDown() override {
    tool_dialog_test_hook_set(nullptr);
    // The box is a member and outlives the window, so it is detached before the window is
    // destroyed.
    box.window_set(nullptr);
    window.reset();
    WindowTest::TearDown();
  }
  void text(const char* t) {
    box.text_set(t);
    // Empties the undo history, so a later undo() can only take back what ran after this call.
    box.undo_clear();
  }
};

TEST_F(ParagraphToolsTest, DuplicateParagraphsGoAndTheCountIsReported) {
  // Empty lines are not duplicates. In the CR LF row only the later x and y go, which makes 2, and
  // the second empty line stays. When the last paragraph goes, the break before it goes too:
  // "a\nb\na" ends as "a\nb".
  struct Case {
    const char* text;
    const char* expected;
    const char16_t* report;
  } cases[] = {
      {"a\n\na\nb", "a\n\nb", u"1 duplicate paragraph was discarded."},
      {"x\r\n\r\ny\r\n\r\nx\r\ny", "x\r\n\r\ny\r\n", u"2 duplicate paragraphs were discarded."},
      {"a\nb\na", "a\nb", u"1 duplicate paragraph was discarded."},  // a last line without a break
      {"A\na", "A\na", u"No duplicate paragraphs were found."},      // case counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box.edit_options2.set(EditOption2::CrLfBreaks, std::string(c.text).find('\r') != std::string::npos);
    text(c.text);
    box.command_run(command_value(CommandId::DiscardDuplicateParagraphs), CommandRunFlag::None, 0);
    EXPECT_EQ(paragraphs_shown(box), c.expected);
    // Stops here if no box came up, since back() on an empty list is undefined.
    ASSERT_FALSE(boxes_seen().empty());
    EXPECT_EQ(boxes_seen().back().text, c.report);
    EXPECT_EQ(boxes_seen().back().caption, u"Discard Duplicate Paragraphs");
  }
  // The rows above left their reports here; without clearing them the check that an empty text
  // reports nothing would fail.
  boxes_seen().clear();
  text("");
  EXPECT_FALSE(box.duplicate_paragraphs_discard());
  EXPECT_TRUE(boxes_seen().empty());
}

TEST_F(ParagraphToolsTest, ParagraphsGoByTheirTextOrLength) {
  struct Case {
    const char* name;
    bool wide;
    const char* text;
    const char* search;
    ParagraphTextFlag flags;
    ParagraphTest method;
    // The expected return value; 0 also skips the undo check.
    int discarded;
    const char* expected;
  } cases[] = {
      {"contains", false, "one cat\ntwo dogs\ncatalog", "cat", ParagraphTextFlag::None, ParagraphTest::Contains, 2, "two dogs\n"},
      {"contains, whole word", false, "one cat\ntwo dogs\ncatalog", "cat", ParagraphTextFlag::WholeWord, ParagraphTest::Contains, 1,
       "two dogs\ncatalog"},
      {"contains, case", true, "Cat\ncat", "CAT", ParagraphTextFlag::None, ParagraphTest::Contains, 0, "Cat\ncat"},
      {"contains, ignoring case", true, "Cat\ncat\ndog", "CAT", ParagraphTextFlag::IgnoreCase, ParagraphTest::Contains, 2, "dog"},
      {"does not contain", false, "a1\nb\na2", "a", ParagraphTextFlag::None, ParagraphTest::DoesNotContain, 1, "a1\na2"},
      {"prefix", false, "ab\nba\nab", "ab", ParagraphTextFlag::None, ParagraphTest::HasPrefix, 2, "ba\n"},
      {"suffix before CR LF", false, "the end\r\nno\r\nend it", "end", ParagraphTextFlag::None, ParagraphTest::HasSuffix, 1,
       "no\r\nend it"},
      {"member", true, "xyz\nabc\n123", "z3", ParagraphTextFlag::None, ParagraphTest::ContainsMember, 2, "abc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.text_width = c.wide ? TextWidth::Wide : TextWidth::Narrow;
    box.edit_options2.set(EditOption2::CrLfBreaks, std::string(c.text).find('\r') != std::string::npos);
    text(c.text);
    EXPECT_EQ(box.paragraphs_discard_by_text(c.search, c.flags, static_cast<int>(c.method)), c.discarded);
    // Read through text_get instead of box.text, so one narrow comparison serves both text widths.
    String narrow;
    box.text_get(narrow);
    EXPECT_STREQ(narrow.c_str(), c.expected);
    if (c.discarded > 0) {
      // A single undo brings back the whole text, even where two paragraphs were discarded.
      EXPECT_TRUE(box.undo());
      box.text_get(narrow);
      EXPECT_STREQ(narrow.c_str(), c.text);
    }
  }
  // The last row left the box wide, and paragraphs_shown reads box.text as narrow characters.
  box.text_width = TextWidth::Narrow;
  text("abc\n\nx\nxy\nlonger one\n");
  // The first argument picks the test, 5 for shorter and 6 for longer than the limit in the
  // second. Both are strict: "abc" has exactly 3 characters and survives both calls.
  EXPECT_EQ(box.paragraphs_discard_by_length(5, 3), 3);  // 0, 1 and 2 characters, the empty line too
  EXPECT_EQ(paragraphs_shown(box), "abc\nlonger one\n");
  EXPECT_EQ(box.paragraphs_discard_by_length(6, 3), 1);
  EXPECT_EQ(paragraphs_shown(box), "abc\n");
  EXPECT_EQ(box.paragraphs_discard_by_text("", ParagraphTextFlag::None, 0), 0);
}

// The dialog's answer, given by the hook through the window's routes.
struct DiscardAnswer {
  int radio = 0;  // 0 text, 1 longer, 2 shorter, -1 none
  const char16_t* search = u"";
  int32_t method = 0;
  // Null leaves the limit fields alone; otherwise it goes to the "longer" field for radio 1 and to
  // the "shorter" field for the rest.
  const char* limit = nullptr;
  bool press_ok = true;
};
std::vector<DiscardAnswer>& discard_answers() {
  static std::vector<DiscardAnswer> answers;
  return answers;
}
// Both the number of answers used and the index of the next one, so it must go back to 0 whenever
// a new list is assigned.
int& discard_asked() {
  static int n = 0;
  return n;
}

void discard_click(Dialog& d, Control* c) {
  Rect r = c->rect_get();
  // Packed as in a mouse message: y in the high word, x in the low word, here the centre of the
  // control.
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                      static_cast<uint32_t>((r.left + r.right) / 2));
  d.button_message(0, true, MK_LBUTTON, lparam, 1000 + 10 * discard_asked());
  d.button_message(0, false, 0, lparam, 1005 + 10 * discard_asked());
}

void discard_hook(Dialog& dialog) {
  auto* d = dynamic_cast<DiscardParagraphsDialog*>(&dialog);
  ASSERT_NE(d, nullptr);
  // Checked before indexing, so a dialog shown more often than scripted fails the test instead of
  // reading past the list.
  ASSERT_LT(static_cast<size_t>(discard_asked()), discard_answers().size());
  const DiscardAnswer& a = discard_answers()[discard_asked()++];
  if (a.radio < 0) {
    // Unchecked directly, because a click on a radio button would choose it.
    for (RadioControl* r : {d->text_radio, d->longer_radio, d->shorter_radio}) r->checked_set(false);
  } else {
    RadioControl* r = a.radio == 0 ? d->text_radio : a.radio == 1 ? d->longer_radio : d->shorter_radio;
    discard_click(*d, r);
    EXPECT_TRUE(r->checked_get());
  }
  d->method_set(a.method);
  d->search_text->focus_request();
  // With everything selected, the first typed character replaces a remembered search text; an
  // empty answer types nothing and needs the text_clear below.
  d->search_text->select_all(true);
  for (const char16_t* p = a.search; *p; ++p) d->key_route(*p, 0);
  if (!*a.search) d->search_text->text_clear();
  if (a.limit) (a.radio == 1 ? d->longer_limit : d->shorter_limit)->text_set(a.limit);
  ButtonControl* ok = nullptr;
  for (Control* c : d->form.controls) {
    // The OK button is recognised by its main command among the form's controls.
    if (c->type() == ControlType::Button && static_cast<ButtonControl*>(c)->commands.main == kCommandOk) {
      ok = static_cast<ButtonControl*>(c);
    }
  }
  ASSERT_NE(ok, nullptr);
  if (a.press_ok) {
    discard_click(*d, ok);
  } else {
    d->key_route(kKeyEsc, 0);
  }
}

TEST_F(ParagraphToolsTest, TheDialogChecksItsAnswersAndRemembersThem) {
  ASSERT_TRUE(w.create(kControlsTestStyle));
  text("keep\ndrop me\nkeep too\n");
  discard_asked() = 0;
  // One command uses all four answers: each of the first three is refused with a message and the
  // dialog asks again.
  discard_answers() = {
      {-1, u"", 0, nullptr, true},                                          // nothing chosen
      {0, u"", 0, nullptr, true},                                           // no search text
      {1, u"", 0, "0", true},                                               // a limit below 1
      {0, u"drop", static_cast<int32_t>(ParagraphTest::Contains), nullptr, true},
  };
  tool_dialog_test_hook_set(discard_hook);
  box.command_run(command_value(CommandId::DiscardParagraphs), CommandRunFlag::None, 0);
  EXPECT_EQ(discard_asked(), 4);
  EXPECT_EQ(paragraphs_shown(box), "keep\nkeep too\n");
  std::vector<std::u16string> texts;
  for (const BoxSeen& b : boxes_seen()) texts.push_back(b.text);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], u"You have not specified any requirements.");
  EXPECT_EQ(texts[1], u"A search string must be entered.");
  EXPECT_EQ(texts[2], u"The length limit must be entered.");
  EXPECT_EQ(texts[3], u"1 paragraph was discarded.");
  EXPECT_EQ(boxes_seen().back().caption, u"Discard Paragraphs Containing");
  // The default of -1 tells a setting that was never saved from a saved 0.
  EXPECT_EQ(global_int_get("Editbox", "DPC_Mode", -1), 0);
  EXPECT_EQ(global_int_get("Editbox", "DPC_LenMax", -1), 0);

  // The next run starts from what was remembered, and its report's Undo
  // brings the paragraphs back.
  discard_asked() = 0;
  // Shorter than 5: "keep" has 4 characters and goes, "keep too" has 8 and stays.
  discard_answers() = {{2, u"", 0, "5", true}};
  boxes_seen().clear();
  user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& t, UINT type) {
    // This handler has to record the box itself, as the checks below read boxes_seen().
    boxes_seen().push_back({caption, t, type});
    return kMessageAnswerButton + 1;  // Undo
  });
  box.command_run(command_value(CommandId::DiscardParagraphs), CommandRunFlag::None, 0);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"1 paragraph was discarded.");
  EXPECT_EQ(paragraphs_shown(box), "keep\nkeep too\n");  // "keep" was discarded, then undone
  EXPECT_EQ(global_int_get("Editbox", "DPC_Mode", -1), 2);
  // The limit stays remembered although the discard itself was undone.
  EXPECT_EQ(global_int_get("Editbox", "DPC_LenMin", -1), 5);

  // Cancelled: nothing happens.
  discard_asked() = 0;
  discard_answers() = {{0, u"keep", 0, nullptr, false}};
  box.command_run(command_value(CommandId::DiscardParagraphs), CommandRunFlag::None, 0);
  EXPECT_EQ(paragraphs_shown(box), "keep\nkeep too\n");
}

TEST_F(ParagraphToolsTest, TheEncodeDecodeMenuListsBothGroups) {
  Menu menu;
  Editbox::encode_decode_menu_build(&menu);
  // The positions are part of the check: decoding commands come first and encoding ones run to
  // index 18, so an item added or moved shifts those after it.
  ASSERT_EQ(menu.count(), 19);
  EXPECT_EQ(menu.at(0)->command, command_value(CommandId::DecodeBase64));
  EXPECT_EQ(menu.at(8)->command, command_value(CommandId::DecodeUuencode));
  EXPECT_EQ(menu.at(11)->command, command_value(CommandId::EncodeHex));
  EXPECT_EQ(menu.at(12)->command, command_value(CommandId::EncodeMimeHeader));
  EXPECT_EQ(menu.at(13)->command, command_value(CommandId::EncodeHtml));
  EXPECT_EQ(menu.at(18)->command, command_value(CommandId::EncodeUuencode));
}

}  // namespace
