// The editbox's text tools: each tool on the selection or the whole text,
// 8-bit and UTF-16, as one undo step; the tools that have nothing to do;
// the transfer encodings there and back; block selections with long lines;
// the engine's flags; and the keys that run them.
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_text_tools.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_random.h"
#include "window/tw_keys.h"

namespace {

std::u16string tools_shown(Editbox& box) {
  String wide;
  box.text_get_wide(wide);
  return std::u16string(wide.length ? wide.w_str() : u"", static_cast<size_t>(wide.length_wide()));
}

void tools_set(Editbox& box, bool wide, const std::u16string& text) {
  box.text_clear();
  box.undo_clear();
  if (wide) {
    box.wide_mode_set();
    box.text_set_wide(text.c_str());
  } else {
    box.text_width = TextWidth::Narrow;
    String narrow;
    for (char16_t c : text) narrow.append_char(static_cast<char>(c));
    box.text_set(narrow.c_str());
  }
  box.undo_clear();
}

bool tools_run(Editbox& box, CommandId id) { return box.command_run(command_value(id), CommandRunFlag::None, 0); }

class TextToolsTest : public WindowTest {
 protected:
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();
  PaintLogWindow& w = *window;
  Editbox box;

  void SetUp() override {
    WindowTest::SetUp();
    box.name_set("text");
    box.window_set(&w);
  }
  void TearDown() override {
    box.window_set(nullptr);
    window.reset();
    WindowTest::TearDown();
  }
};

TEST_F(TextToolsTest, EachToolChangesTheSelectionOrTheWholeTextAsOneUndoStep) {
  struct Case {
    const char* name;
    CommandId command;
    bool wide;
    bool multi_line;
    std::u16string text;
    int32_t anchor;  // -1: no selection
    int32_t caret;
    std::u16string expected;
    int32_t expected_anchor;  // -1: none (caret at the start)
    int32_t expected_caret;
  };
  const Case cases[] = {
      {"lower, whole", CommandId::LowerCase, false, false, u"Hello World", -1, 3, u"hello world", -1, 0},
      {"upper, selection", CommandId::UpperCase, false, false, u"abc def", 4, 7, u"abc DEF", 4, 7},
      {"upper, UTF-16", CommandId::UpperCase, true, false, u"stra\u00DFe \u00E9t\u00E9", -1, 0,
       u"STRA\u00DFE \u00C9T\u00C9", -1, 0},
      {"sentence, UTF-16", CommandId::SentenceCase, true, false, u"hello. WORLD", -1, 0, u"Hello. World", -1, 0},
      {"title", CommandId::TitleCase, false, false, u"the cat's hat", -1, 0, u"The Cat's Hat", -1, 0},
      {"toggle, backwards selection", CommandId::ToggleCase, false, false, u"xaBcx", 4, 1, u"xAbCx", 4, 1},
      {"indent with space, one line", CommandId::IndentSpace, false, true, u"a\nb\nc", 2, 3, u"a\n b\nc", 2, 4},
      {"unindent", CommandId::Unindent, true, true, u"\ta\n b\nc", -1, 0, u"a\nb\nc", -1, 0},
      {"reverse characters", CommandId::ReverseCharacters, false, false, u"abc", -1, 0, u"cba", -1, 0},
      {"reverse characters, a pair", CommandId::ReverseCharacters, true, false, u"a\U0001F600b", -1, 0,
       u"b\U0001F600a", -1, 0},
      {"reverse characters, an accent stays on its letter", CommandId::ReverseCharacters, true, false,
       u"xe\u0301y", -1, 0, u"ye\u0301x", -1, 0},
      {"reverse paragraphs", CommandId::ReverseParagraphs, false, true, u"a\nb\nc", -1, 0, u"c\nb\na", -1, 0},
      {"alphabetize, UTF-16", CommandId::Alphabetize, true, true, u"b\nc\na", -1, 0, u"a\nb\nc", -1, 0},
      {"alphabetize, selection mid-line", CommandId::Alphabetize, false, true, u"x z\ny", 2, 5, u"x \ny\nz", 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.edit_options.set(EditOption::MultiLine, c.multi_line);
    tools_set(box, c.wide, c.text);
    box.selection_cancel();
    if (c.anchor >= 0) {
      box.selection_set(c.anchor, c.caret);
    } else {
      box.caret_set(c.caret);
    }
    EXPECT_TRUE(tools_run(box, c.command));
    EXPECT_EQ(tools_shown(box), c.expected);
    if (c.expected_anchor >= 0) {
      EXPECT_EQ(box.anchor_get(), c.expected_anchor);
      EXPECT_EQ(box.caret, c.expected_caret);
    } else {
      EXPECT_FALSE(box.selection_exists());
      EXPECT_EQ(box.caret, 0);
    }
    EXPECT_TRUE(box.undo());
    EXPECT_EQ(tools_shown(box), c.text);
    EXPECT_FALSE(box.undo());  // it was one step
  }
}

TEST_F(TextToolsTest, ToolsWithNothingToDoChangeNothing) {
  box.edit_options.add(EditOption::MultiLine | EditOption::Tabs);
  // An empty editbox: every tool answers false and shows nothing.
  for (CommandId id : {CommandId::LowerCase, CommandId::IndentTab, CommandId::TrimTrailingSpaces, CommandId::EncodeBase64,
                       CommandId::DecodeUtf8, CommandId::ShuffleParagraphs}) {
    EXPECT_TRUE(tools_run(box, id));
  }
  EXPECT_FALSE(box.lower_case_convert());
  EXPECT_FALSE(box.trailing_spaces_trim());
  EXPECT_TRUE(box.text_is_empty());
  EXPECT_TRUE(boxes_seen().empty());
  // Upper case on upper case: nothing to undo afterwards.
  tools_set(box, false, u"ABC");
  EXPECT_FALSE(box.upper_case_convert());
  EXPECT_FALSE(box.undo_possible());
  // Indenting with a tab wants tabs; a single-line editbox takes no line tools.
  box.edit_options.remove(EditOption::Tabs);
  EXPECT_FALSE(box.indent_with_tab());
  box.edit_options.remove(EditOption::MultiLine);
  EXPECT_FALSE(box.indent_with_space());
  // A read-only editbox is never changed.
  box.edit_options.add(EditOption::ReadOnly);
  tools_set(box, false, u"abc");
  EXPECT_FALSE(box.upper_case_convert());
  EXPECT_EQ(tools_shown(box), u"abc");
}

// 8-bit text of a code page other than 1252: a code page of one byte a
// character is worked on a character at a time, and a letter whose other case
// the page lacks (micro in 1250 and 1251, a-macron in 936) stays as it is; a
// code page of two bytes a character goes through UTF-16 as a whole, so the
// second byte of a character is never taken for a letter; text with bytes
// that are no character of the page is left alone.
TEST_F(TextToolsTest, CaseToolsKeepTheCodePagesCharacters) {
  struct Case {
    const char* name;
    int32_t charset;
    int32_t code_page;
    CommandId command;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"upper, micro stays", 238, 1250, CommandId::UpperCase, "\xB5m \x9Cwiat", "\xB5M \x8CWIAT"},
      {"lower", 238, 1250, CommandId::LowerCase, "\xA3\xD3" "D\xAF \xB5", "\xB3\xF3" "d\xBF \xB5"},
      {"title, micro starts a word", 238, 1250, CommandId::TitleCase, "\xB5m \x9Cwiat", "\xB5m \x8Cwiat"},
      {"toggle", 238, 1250, CommandId::ToggleCase, "\xB5" "A\x9C", "\xB5" "a\x8C"},
      {"sentence, Cyrillic", 204, 1251, CommandId::SentenceCase, "\xEF\xF0\xE8. \xCC\xC8\xD0 \xB5",
       "\xCF\xF0\xE8. \xCC\xE8\xF0 \xB5"},
      {"upper, double-byte: a-macron stays", 134, 936, CommandId::UpperCase, "\xA8\xA1x", "\xA8\xA1X"},
      {"upper, double-byte: full-width letters", 134, 936, CommandId::UpperCase, "\xA3\xE1", "\xA3\xC1"},
      {"upper, double-byte: a second byte 'a' is no letter", 134, 936, CommandId::UpperCase, "\x81" "ax",
       "\x81" "aX"},
      {"lower, Shift-JIS", 128, 932, CommandId::LowerCase, "\x82\x60" "B", "\x82\x81" "b"},
      {"upper, a byte that is no character", 134, 936, CommandId::UpperCase, "\xFFx", "\xFFx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.charset_override_set(c.charset);
    box.font_refresh();
    ASSERT_EQ(box.code_page_get(), c.code_page);
    box.text_clear();
    box.text_width = TextWidth::Narrow;
    box.text_set(c.text.c_str());
    box.undo_clear();
    EXPECT_TRUE(tools_run(box, c.command));
    EXPECT_EQ(std::string(box.text.c_str(), static_cast<size_t>(box.text.length)), c.expected);
    EXPECT_EQ(box.undo_possible(), c.text != c.expected);
  }
}

TEST_F(TextToolsTest, TrimmingReportsWhatItDeleted) {
  box.edit_options.add(EditOption::MultiLine);
  tools_set(box, false, u"a\nb");
  EXPECT_TRUE(tools_run(box, CommandId::TrimTrailingSpaces));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen().back().text, u"No changes were made.");
  EXPECT_EQ(boxes_seen().back().caption, u"Trim Trailing Spaces");
  EXPECT_TRUE(box.trailing_spaces_trim());
  for (bool wide : {false, true}) {
    tools_set(box, wide, u"a  \nb\t");
    EXPECT_TRUE(box.trailing_spaces_trim());
    EXPECT_EQ(tools_shown(box), u"a\nb");
    EXPECT_EQ(boxes_seen().back().text, u"3 whitespace characters were deleted.");
  }
}

TEST_F(TextToolsTest, EncodingsGoThereAndBack) {
  struct Case {
    const char* name;
    CommandId encode;
    CommandId decode;
    bool wide;
    std::u16string text;
    std::u16string encoded;  // empty: not compared
  };
  const Case cases[] = {
      {"base64", CommandId::EncodeBase64, CommandId::DecodeBase64, false, u"hello", u"aGVsbG8="},
      {"base64, UTF-16", CommandId::EncodeBase64, CommandId::DecodeBase64, true, u"caf\u00E9", u"Y2Fm6Q=="},
      {"hex", CommandId::EncodeHex, CommandId::DecodeHex, false, u"AB", u"4142"},
      {"hex, UTF-16", CommandId::EncodeHex, CommandId::DecodeHex, true, u"A\u20AC", u"004120AC"},
      {"quoted-printable", CommandId::EncodeQuotedPrintable, CommandId::DecodeQuotedPrintable, false, u"a=b \u00E9",
       u""},
      {"uuencode", CommandId::EncodeUuencode, CommandId::DecodeUuencode, false, u"some text", u""},
      {"HTML", CommandId::EncodeHtml, CommandId::DecodeHtml, false, u"<a & b>", u"&lt;a &amp; b&gt;"},
      {"HTML, UTF-16", CommandId::EncodeHtml, CommandId::DecodeHtml, true, u"x\u2603", u""},
      {"URL", CommandId::EncodeUrl, CommandId::DecodeUrl, false, u"a b&c", u""},
      {"UTF-7, UTF-16", CommandId::EncodeUtf7, CommandId::DecodeUtf7, true, u"\u00E9t\u00E9", u""},
      {"UTF-8", CommandId::EncodeUtf8, CommandId::DecodeUtf8, false, u"\u00E9", u"\u00C3\u00A9"},
      {"UTF-8, UTF-16", CommandId::EncodeUtf8, CommandId::DecodeUtf8, true, u"\u2603", u"\u00E2\u02DC\u0192"},
      {"MIME header", CommandId::EncodeMimeHeader, CommandId::DecodeMimeHeader, true, u"\u00E9t\u00E9",
       u"=?utf-8?B?w6l0w6k=?="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools_set(box, c.wide, c.text);
    EXPECT_TRUE(tools_run(box, c.encode));
    if (!c.encoded.empty()) {
      EXPECT_EQ(tools_shown(box), c.encoded);
    }
    EXPECT_NE(tools_shown(box), c.text);
    EXPECT_TRUE(tools_run(box, c.decode));
    EXPECT_EQ(tools_shown(box), c.text);
  }
}

TEST_F(TextToolsTest, HexDecodingTakesPairsAndRefusesHalfOnes) {
  tools_set(box, false, u"41 42");
  EXPECT_TRUE(box.encoding_convert(true, TextEncoding::Hex));
  EXPECT_EQ(tools_shown(box), u"AB");
  tools_set(box, false, u"414");
  EXPECT_FALSE(box.encoding_convert(true, TextEncoding::Hex));
  EXPECT_EQ(tools_shown(box), u"414");
  EXPECT_FALSE(box.undo_possible());
  // Three bytes cannot be UTF-16 text.
  tools_set(box, true, u"414243");
  EXPECT_FALSE(box.encoding_convert(true, TextEncoding::Hex));
  EXPECT_EQ(tools_shown(box), u"414243");
  // A uuencoded line that goes on past its count leaves the text too.
  tools_set(box, false, u"!abcdX");
  EXPECT_FALSE(box.encoding_convert(true, TextEncoding::Uuencode));
  EXPECT_EQ(tools_shown(box), u"!abcdX");
}

TEST_F(TextToolsTest, Base64OfASelectionReplacesOnlyItWithItsLineBreaks) {
  box.edit_options.add(EditOption::MultiLine);
  std::u16string long_text(60, u'x');
  tools_set(box, false, u"[" + long_text + u"]");
  box.selection_set(1, 61);
  EXPECT_TRUE(box.encoding_convert(false, TextEncoding::Base64));
  std::u16string shown = tools_shown(box);
  ASSERT_GE(shown.size(), 80u);
  EXPECT_EQ(shown.front(), u'[');
  EXPECT_EQ(shown.back(), u']');
  EXPECT_EQ(shown.substr(73, 2), u"\r\n");  // 72 characters, then a line break
  EXPECT_EQ(box.anchor_get(), 1);
  EXPECT_EQ(box.caret, static_cast<int32_t>(shown.size()) - 1);
}

TEST_F(TextToolsTest, ShuffleKeepsTheLinesOfTheSelection) {
  box.edit_options.add(EditOption::MultiLine);
  uint64_t previous = random_seed(77);
  bool moved = false;
  for (int round = 0; round < 20 && !moved; ++round) {
    tools_set(box, false, u"head\none\ntwo\nthree\ntail");
    box.selection_set(5, 18);  // "one\ntwo\nthree"
    if (!box.lines_shuffle()) continue;
    std::u16string shown = tools_shown(box);
    EXPECT_EQ(shown.substr(0, 5), u"head\n");
    EXPECT_EQ(shown.substr(shown.size() - 5), u"\ntail");
    EXPECT_EQ(shown.size(), std::u16string(u"head\none\ntwo\nthree\ntail").size());
    moved = shown != u"head\none\ntwo\nthree\ntail";
  }
  random_seed(previous);
  EXPECT_TRUE(moved);
}

// A block (column) selection: each row's piece is replaced by its line of
// the result, however long that line is.
TEST(TextToolsBlock, LongResultLinesGoBackWhole) {
  RecordingHost host;
  Editbox box;
  box.window_set(&host);
  box.edit_options.add(EditOption::MultiLine);
  std::string row(200, 'a');
  box.text_set(("<" + row + ">\n<" + row + ">").c_str());
  box.selection_mode = SelectionMode::Block;
  box.block_start = Point(1, 0);
  box.block_end = Point(201, 1);
  EXPECT_TRUE(box.upper_case_convert());
  std::string upper(200, 'A');
  EXPECT_STREQ(box.text.c_str(), ("<" + upper + ">\n<" + upper + ">").c_str());
  EXPECT_EQ(box.selection_mode, SelectionMode::Block);  // the block stays
  EXPECT_TRUE(box.undo());
  EXPECT_STREQ(box.text.c_str(), ("<" + row + ">\n<" + row + ">").c_str());
  box.window_set(nullptr);
}

TEST(TextToolsBlock, TheNextLineOfAResultRunsToItsEnd) {
  String result;
  std::string first(300, 'x');
  result.assign_cstr((first + "\r\nshort\n\rlast").c_str());
  int32_t position = 0;
  EXPECT_EQ(tool_result_next_line(result, false, position).length, 300);
  EXPECT_EQ(position, 302);
  EXPECT_STREQ(tool_result_next_line(result, false, position).c_str(), "short");
  EXPECT_STREQ(tool_result_next_line(result, false, position).c_str(), "last");
  EXPECT_EQ(tool_result_next_line(result, false, position).length, 0);  // past the end: nothing
  String wide = wide_of(u"\U0001F600a");
  text_reverse_characters_wide(wide);
  EXPECT_TRUE(wide.equals(wide_of(u"a\U0001F600")));
}

TEST_F(TextToolsTest, TheEngineFollowsItsFlags) {
  box.edit_options.add(EditOption::MultiLine);
  // The tool sees the selection without its final line break when asked.
  String seen;
  EditTool look = [&](String& s, bool&) -> int32_t {
    seen = s;
    s.to_upper();
    return 7;
  };
  tools_set(box, false, u"ab\ncd\nef");
  box.selection_set(3, 6);  // "cd\n"
  int32_t answer = 0;
  EXPECT_TRUE(box.text_tool_apply(look, ToolRun::FinalBreakLeftOut | ToolRun::NoBreakAdded, &answer));
  EXPECT_EQ(answer, 7);
  EXPECT_STREQ(seen.c_str(), "cd");
  EXPECT_EQ(tools_shown(box), u"ab\nCD\nef");
  // A result that must begin a line gets a line break before it, outside
  // the new selection.
  tools_set(box, false, u"ab cd");
  box.selection_set(3, 5);
  EXPECT_TRUE(box.text_tool_apply(look, ToolRun::StartsOnNewLine));
  EXPECT_EQ(tools_shown(box), u"ab \nCD");
  EXPECT_EQ(box.anchor_get(), 4);
  EXPECT_EQ(box.caret, 6);
  // A tool that fails leaves the text; one that needs a selection waits
  // for one.
  EditTool fail = [](String&, bool&) -> int32_t { return -1; };
  EXPECT_FALSE(box.text_tool_apply(fail, ToolRun::None));
  box.selection_cancel();
  EXPECT_FALSE(box.text_tool_apply(look, ToolRun::NeedsSelection));
  // The whole text even with a selection; the caret keeps its place.
  tools_set(box, false, u"abc");
  box.selection_set(0, 1);
  EXPECT_TRUE(box.text_tool_apply(look, ToolRun::WholeText | ToolRun::CaretKept));
  EXPECT_EQ(tools_shown(box), u"ABC");
  EXPECT_EQ(box.caret, 1);
}

TEST_F(TextToolsTest, TheKeysRunTheCaseTools) {
  ASSERT_TRUE(w.create(kControlsTestStyle));
  box.rect_set(Rect(2, 2, 200, 22));
  box.display_set(true);
  ASSERT_TRUE(box.focus_request());
  tools_set(box, false, u"Mixed Case");
  box.selection_cancel();
  w.key_route('U', kKeyFlagCtrl | kKeyFlagShift);
  EXPECT_EQ(tools_shown(box), u"MIXED CASE");
  w.key_route('L', kKeyFlagCtrl | kKeyFlagShift);
  EXPECT_EQ(tools_shown(box), u"mixed case");
}

}  // namespace
