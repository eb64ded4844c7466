// The editbox text model on its own: character steps over line-break pairs
// and surrogate pairs, the caret rules, selections (stream and block),
// typing, deleting, inserting, the bounded undo history and the filters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/editbox/tw_edit_text.h"
#include "controls/tests/controls_test_support.h"

namespace {

// Counts in UTF-16 units, so a surrogate pair takes two places. Use it on wide models only.
std::u16string wide_text(const EditText& m) {
  return std::u16string(m.text.w_str(), static_cast<size_t>(m.text.length_wide()));
}

// Passes the length along, so a zero byte inside the text does not end the comparison early, and
// stands in an empty literal when the data pointer is null.
std::string narrow_text(const EditText& m) { return std::string(m.text.data ? m.text.data : "", m.text.length); }

// A model holding a text of either width.
PlainEditText model_of(const std::u16string& s, bool wide, bool multi_line = true) {
  PlainEditText m;
  m.rules.multi_line = multi_line;
  if (wide) {
    m.text_replace_whole(wide_of(s), TextWidth::Wide);
  } else {
    // Each unit is cut to its low byte with no conversion: U+1F600, the units D83D DE00, is
    // appended as the bytes 3D and 00. Narrow cases that care about the characters therefore keep
    // to units up to 0xFF.
    String narrow;
    for (char16_t c : s) narrow.append_char(static_cast<char>(c));
    m.text_replace_whole(std::move(narrow), TextWidth::Narrow);
  }
  return m;
}

// ---- Character steps ----

TEST(EditTextTest, StepsTakeLineBreakPairsAndSurrogatePairsWhole) {
  struct Case {
    std::u16string text;
    bool wide;
    std::vector<int> forward;  // positions reached from 0, one step at a time
  };
  // Pairs are formed from the left. In "\n\r\n" the first two units are one break and the last LF
  // stands alone, giving 2 and 3; in "\r\r\n" the first CR stands alone, giving 1 and 3.
  const Case cases[] = {
      {u"a\r\nb", false, {1, 3, 4}},
      {u"a\n\rb", false, {1, 3, 4}},
      {u"\r\n\r\n", false, {2, 4}},
      {u"\n\r\n", false, {2, 3}},
      {u"\r\r\n", false, {1, 3}},
      {u"x\U0001F600y", true, {1, 3, 4}},
      {u"\U0001F600\r\n\U0001D11E", true, {2, 4, 6}},
      // A lone half is a character of its own.
      {u"a\xD83D" u"b", true, {1, 2, 3}},
      {u"a\xDE00" u"b", true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    PlainEditText m = model_of(c.text, c.wide);
    std::vector<int> forward;
    // The loop has no other way out than char_next moving ahead, so a step that stayed in place
    // would hang the test.
    for (int at = 0; at < m.text_units();) {
      at = m.char_next(at);
      forward.push_back(at);
    }
    EXPECT_EQ(forward, c.forward);
    // Stepping back visits the same places in reverse.
    std::vector<int> back;
    // Going back must find the pairs that going forward found. From the end of "\n\r\n" the step
    // has to stop at 2; pairing the last two units instead would stop at 1. Each position is noted
    // before the step, so 0 is left out and the end is included, as in the forward list.
    for (int at = m.text_units(); at > 0;) {
      back.insert(back.begin(), at);
      at = m.char_previous(at);
    }
    EXPECT_EQ(back, c.forward);
  }
}

TEST(EditTextTest, TheCaretNeverSplitsASurrogatePairAndKeepsToItsBounds) {
  PlainEditText m = model_of(u"a\U0001F600b", true);
  // Position 2 lies between the halves, which stand at 1 and 2, so the caret is pushed on to 3.
  // surrogate_step with false leaves the pair on its other side, at 1.
  EXPECT_TRUE(m.caret_set(2));
  EXPECT_EQ(m.caret, 3);  // after the pair
  int32_t position = 2;
  EXPECT_TRUE(m.surrogate_step(position, false));
  EXPECT_EQ(position, 1);

  PlainEditText empty = model_of(u"", false);
  // 5 is held to the only position an empty text has. The caret was there already, and the call
  // reports false.
  EXPECT_FALSE(empty.caret_set(5));
  EXPECT_EQ(empty.caret, 0);

  PlainEditText guarded = model_of(u"prefix", false);
  // caret_minimum is a floor for the caret: asking for 0 puts it at 3.
  guarded.caret_minimum = 3;
  guarded.caret_set(0);
  EXPECT_EQ(guarded.caret, 3);
}

// ---- Selection ----

TEST(EditTextTest, SelectionLengthIsTheDistanceAndWholeTextMayLeaveOutAFinalBreak) {
  PlainEditText m = model_of(u"abc\r\n", false);
  // The first argument is the anchor and the second the caret. Length and selected text must come
  // out the same whichever of them is lower.
  m.selection_set(1, 3);
  EXPECT_EQ(m.selection_length(), 2);
  m.selection_set(3, 1);
  EXPECT_EQ(m.selection_length(), 2);
  String forward, backward;
  m.selection_set(0, 5);
  m.selected_text_get(forward);
  m.selection_set(5, 0);
  m.selected_text_get(backward);
  EXPECT_TRUE(forward.equals(backward));

  struct Case {
    std::u16string text;
    int anchor, caret;
    bool whole;
  };
  // Leaving out a final break still counts as the whole text, so 0..3 of "abc\r\n" passes in both
  // directions. 0..4 cuts the break pair and fails. In "abcde" 0..3 also leaves two units out, but
  // they are no break, so a check by length alone would be wrong.
  const Case cases[] = {
      {u"abc\r\n", 0, 5, true},  {u"abc\r\n", 0, 3, true},  {u"abc\r\n", 3, 0, true},
      {u"abc\r\n", 0, 4, false}, {u"abcde", 0, 3, false},   {u"abcde", 0, 5, true},
      {u"abc\n", 0, 3, true},    {u"abc\n", 1, 4, false},   {u"abcd", 0, 2, false},
  };
  for (const Case& c : cases) {
    PlainEditText t = model_of(c.text, false);
    t.selection_set(c.anchor, c.caret);
    EXPECT_EQ(t.selection_is_whole_text(), c.whole) << c.anchor << ".." << c.caret;
  }
}

TEST(EditTextTest, SelectAllAndCancel) {
  PlainEditText empty = model_of(u"", false);
  EXPECT_FALSE(empty.select_all(true));
  EXPECT_FALSE(empty.selection_active());

  PlainEditText m = model_of(u"hello", false);
  // The argument picks the end that gets the caret: false leaves it at 0 with the anchor at 5.
  EXPECT_TRUE(m.select_all(false));
  EXPECT_EQ(m.caret, 0);
  EXPECT_EQ(m.anchor, 5);
  EXPECT_TRUE(m.selection_is_whole_text());
  m.selection_cancel();
  EXPECT_FALSE(m.selection_active());

  PlainEditText blocked = model_of(u"hello", false);
  // With selections blocked, select_all refuses, but selection_set still moves the caret to its
  // second argument and merely selects nothing.
  blocked.rules.selection_blocked = true;
  EXPECT_FALSE(blocked.select_all(true));
  blocked.selection_set(0, 3);
  EXPECT_FALSE(blocked.selection_exists());
  EXPECT_EQ(blocked.caret, 3);
}

TEST(EditTextTest, BlockSelectionsTakeTheColumnsOfEachLine) {
  PlainEditText m = model_of(u"abcd\nef\nghij", false);
  m.selection_mode = SelectionMode::Block;
  m.block_start = Point(1, 0);
  m.block_end = Point(3, 2);
  String selected;
  m.selected_text_get(selected);
  EXPECT_EQ(std::string(selected.c_str()), "bc\r\nf\r\nhi\r\n");
  EXPECT_EQ(m.selection_line_count(), 3);
  EXPECT_TRUE(m.selection_delete());
  EXPECT_EQ(narrow_text(m), "ad\ne\ngj");
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(narrow_text(m), "abcd\nef\nghij");

  // Right of every line's end: nothing to delete.
  PlainEditText right = model_of(u"ab\ncd", false);
  right.selection_mode = SelectionMode::Block;
  right.block_start = Point(5, 0);
  right.block_end = Point(8, 1);
  EXPECT_FALSE(right.selection_delete());
  EXPECT_EQ(narrow_text(right), "ab\ncd");

  // One line typed into a block goes on every row.
  PlainEditText typed = model_of(u"abcd\nefgh", false);
  typed.selection_mode = SelectionMode::Block;
  // The block covers column 1 on both rows, so the X replaces the b in one and the f in the other.
  typed.block_start = Point(1, 0);
  typed.block_end = Point(2, 1);
  EXPECT_TRUE(typed.text_insert(String("X"), InsertFlag::None, InsertSelect::CaretAfter));
  EXPECT_EQ(narrow_text(typed), "aXcd\neXgh");
}

TEST(EditTextTest, CaretAndSelectionHelpersKeepToLinesAndEdges) {
  PlainEditText m = model_of(u"ab\r\ncdef", false);
  m.caret_set(5);
  EXPECT_EQ(m.caret_line(), 1);
  EXPECT_EQ(m.caret_column(), 1);
  EXPECT_TRUE(m.caret_move_in_line(3));
  EXPECT_EQ(m.caret, 8);
  EXPECT_FALSE(m.caret_move_in_line(1));  // past the line's end
  EXPECT_FALSE(m.caret_move_in_line(-5));  // before its start
  EXPECT_FALSE(m.caret_set_on_line(2, 0, true));
  EXPECT_TRUE(m.caret_set_on_line(0, 9, true));
  EXPECT_EQ(m.caret, 2);  // before the line break, never after it

  // The selection is half open: it runs from 1 up to 6, so 5 is inside and 6 is not.
  m.selection_set(1, 6);
  EXPECT_EQ(m.selection_line_count(), 2);
  EXPECT_EQ(m.anchor_line_get(), 0);
  EXPECT_TRUE(m.selection_contains(5));
  EXPECT_FALSE(m.selection_contains(6));
  // Going to an edge also ends the selection, which is why the second call has nothing to go to
  // and returns false.
  EXPECT_TRUE(m.caret_to_selection_edge(false));
  EXPECT_EQ(m.caret, 1);
  EXPECT_FALSE(m.selection_active());
  EXPECT_FALSE(m.caret_to_selection_edge(true));

  // Under drag_select an empty selection can stay active, so it has to be dropped by its own call;
  // checking its length alone would not show that it is still there.
  m.rules.drag_select = true;
  m.selection_set(3, 3);
  EXPECT_TRUE(m.selection_empty());
  m.empty_selection_drop();
  EXPECT_FALSE(m.selection_active());

  m.caret_set(8);
  // The cut is made by units and may split a break pair, leaving the lone CR here. The caret stood
  // at 8, past the new end, and is brought back to 3.
  m.text_truncate(3);
  EXPECT_EQ(narrow_text(m), "ab\r");
  EXPECT_EQ(m.caret, 3);
}

// ---- Typing and deleting ----

TEST(EditTextTest, TypingFollowsTheRules) {
  PlainEditText hex = model_of(u"", false);
  hex.rules.input_kind = InputKind::Hex;
  // A typed o is taken as the digit 0 in hex input, the same replacement the whole-text filter
  // makes.
  EXPECT_TRUE(hex.char_insert('o'));
  EXPECT_TRUE(hex.char_insert('F'));
  EXPECT_FALSE(hex.char_insert('g'));
  EXPECT_EQ(narrow_text(hex), "0F");

  // The third argument turns multi_line off, and that is what makes the line break and the tab
  // unacceptable. The refused characters must leave "ab" untouched, as the final comparison shows.
  PlainEditText single = model_of(u"ab", false, false);
  EXPECT_FALSE(single.char_insert('\n'));
  EXPECT_FALSE(single.char_insert('\t'));
  EXPECT_FALSE(single.char_insert(0x263A));  // beyond 8-bit
  single.rules.force_upper = true;
  single.caret_set(2);
  EXPECT_TRUE(single.char_insert(0xE9));
  EXPECT_EQ(narrow_text(single), "ab\xC9");

  PlainEditText crlf = model_of(u"ab", false);
  crlf.rules.crlf_kept = true;
  // One typed LF puts in both units of the break, so the caret moves from 1 to 3.
  crlf.caret_set(1);
  EXPECT_TRUE(crlf.char_insert('\n'));
  EXPECT_EQ(narrow_text(crlf), "a\r\nb");
  EXPECT_EQ(crlf.caret, 3);

  // At the limit typing is refused; over a selection it replaces.
  PlainEditText full = model_of(u"abc", false);
  full.rules.limit = 3;
  full.caret_set(3);
  EXPECT_FALSE(full.char_insert('d'));
  full.selection_set(0, 1);
  EXPECT_TRUE(full.char_insert('z'));
  EXPECT_EQ(narrow_text(full), "zbc");
}

TEST(EditTextTest, BackspaceAndDeleteTakeWholeCharacters) {
  struct Case {
    std::u16string text;
    bool wide;
    int caret;
    bool backward;
    std::u16string after;
    int caret_after;
  };
  const Case cases[] = {
      {u"a\r\nb", false, 3, true, u"ab", 1},
      {u"a\n\rb", false, 3, true, u"ab", 1},
      {u"a\r\nb", false, 1, false, u"ab", 1},
      {u"x\U0001F600y", true, 3, true, u"xy", 1},
      {u"x\U0001F600y", true, 1, false, u"xy", 1},
      {u"xy", true, 2, true, u"x", 1},
  };
  for (const Case& c : cases) {
    PlainEditText m = model_of(c.text, c.wide);
    m.caret_set(c.caret);
    EXPECT_TRUE(m.char_delete(c.backward));
    EXPECT_EQ(m.caret, c.caret_after);
    // Built with the same width as the model under test, since the two String objects are compared
    // directly and not their decoded characters.
    PlainEditText expected = model_of(c.after, c.wide);
    EXPECT_TRUE(m.text.equals(expected.text));
  }
  PlainEditText start = model_of(u"ab", false);
  // The caret of a new model is at 0, so there is nothing to take backwards; at 2, the end, there
  // is nothing to take forwards.
  EXPECT_FALSE(start.char_delete(true));
  start.caret_set(2);
  EXPECT_FALSE(start.char_delete(false));
  EXPECT_TRUE(start.undo_list.empty());  // refused deletions leave no record
}

TEST(EditTextTest, OvertypeReplacesOneCharacter) {
  PlainEditText m = model_of(u"abc", false);
  m.caret_set(1);
  EXPECT_TRUE(m.char_overtype(0xE9));
  EXPECT_EQ(narrow_text(m), "a\xE9" "c");
  EXPECT_EQ(m.caret, 2);
  EXPECT_FALSE(m.char_overtype(0x4E2D));
  // The pair is one character to overtype: four units become three, and no lone half may stay
  // behind.
  PlainEditText wide = model_of(u"a\U0001F600c", true);
  wide.caret_set(1);
  EXPECT_TRUE(wide.char_overtype('b'));
  EXPECT_EQ(wide_text(wide), u"abc");
  PlainEditText digits = model_of(u"123", false);
  digits.rules.input_kind = InputKind::Digits;
  EXPECT_FALSE(digits.char_overtype('x'));
}

TEST(EditTextTest, InsertingFiltersSelectsAndKeepsTheLimit) {
  PlainEditText single = model_of(u"", false, false);
  EXPECT_TRUE(single.text_insert(String("\r\none\r\ntwo\n"), InsertFlag::None, InsertSelect::CaretAfter));
  EXPECT_EQ(narrow_text(single), "one two");

  PlainEditText hex = model_of(u"", false);
  hex.rules.input_kind = InputKind::Hex;
  hex.text_insert(String("0o1F"), InsertFlag::None, InsertSelect::CaretAfter);
  EXPECT_EQ(narrow_text(hex), "001F");

  // The three units go in at 1, so the selection runs from 1 to 4. Once selections are blocked,
  // the same SelectIfSetting request only leaves the caret behind the inserted Q, going from 4 to
  // 5.
  PlainEditText pasted = model_of(u"ab", false);
  pasted.rules.select_on_paste = true;
  pasted.caret_set(1);
  pasted.text_insert(String("XYZ"), InsertFlag::None, InsertSelect::SelectIfSetting);
  EXPECT_EQ(pasted.selection_start(), 1);
  EXPECT_EQ(pasted.selection_end(), 4);
  pasted.rules.selection_blocked = true;
  pasted.selection_cancel();
  pasted.text_insert(String("Q"), InsertFlag::None, InsertSelect::SelectIfSetting);
  EXPECT_FALSE(pasted.selection_exists());
  EXPECT_EQ(pasted.caret, 5);

  // The limit cuts what is inserted, never the text already there, and
  // never inside a pair.
  PlainEditText limited = model_of(u"ab", true);
  // Two of the four units are taken, so there is room for one pair of two units. The second pair
  // is dropped, and the b behind the caret stays.
  limited.rules.limit = 4;
  limited.caret_set(1);
  limited.text_insert(wide_of(u"\U0001F600\U0001F600"), InsertFlag::Wide, InsertSelect::CaretAfter);
  EXPECT_EQ(wide_text(limited), u"a\U0001F600b");

  // Text of the other width is converted.
  PlainEditText narrow = model_of(u"", false);
  // U+00E9 fits in one byte and is kept; U+4E2D has no 8-bit form here and becomes a question
  // mark.
  narrow.text_insert(wide_of(u"\u00E9\u4E2D"), InsertFlag::Wide, InsertSelect::CaretAfter);
  EXPECT_EQ(narrow_text(narrow), "\xE9?");
}

TEST(EditTextTest, LineDuplicateCopiesTheCaretsLineOrTheSelection) {
  PlainEditText m = model_of(u"x\nabc", false);
  // Position 3 is inside "abc". The last line has no break of its own, so the copy must bring one
  // to stand on a new line.
  m.caret_set(3);
  m.line_duplicate();
  EXPECT_EQ(narrow_text(m), "x\nabc\nabc");
  PlainEditText first = model_of(u"x\nabc", false);
  first.caret_set(0);
  first.line_duplicate();
  EXPECT_EQ(narrow_text(first), "x\nx\nabc");
  PlainEditText selected = model_of(u"abc", false);
  // With a selection the copy goes right behind it on the same line and no break is added: "ab"
  // twice, then "c".
  selected.selection_set(0, 2);
  selected.line_duplicate();
  EXPECT_EQ(narrow_text(selected), "ababc");
  PlainEditText read_only = model_of(u"abc", false);
  read_only.rules.writable = false;
  read_only.line_duplicate();
  EXPECT_EQ(narrow_text(read_only), "abc");
}

// ---- Undo ----

// Each step changes the model; undoing them all gives the first text back,
// byte for byte, and redoing them all gives the last one.
TEST(EditTextTest, EditsUndoToTheStartAndRedoToTheEnd) {
  using Step = void (*)(PlainEditText&);
  // The steps run in this order on one model and lean on each other: the insert with
  // InsertSelect::Select leaves its text selected, and the next step deletes that selection.
  // Moving or removing a step changes what the later ones do.
  const Step steps[] = {
      [](PlainEditText& m) { m.char_insert('x'); },
      [](PlainEditText& m) { m.char_insert('\n'); },
      [](PlainEditText& m) { m.char_insert(0xD83D); m.char_insert(0xDE00); },
      [](PlainEditText& m) { m.char_delete(true); },
      [](PlainEditText& m) { m.caret_set(0); m.char_delete(false); },
      [](PlainEditText& m) { m.select_all(true); m.text_insert(wide_of(u"\u00E9\r\nz"), InsertFlag::Wide, InsertSelect::Select); },
      [](PlainEditText& m) { m.selection_delete(); },
      [](PlainEditText& m) { m.text_insert(wide_of(u"tail"), InsertFlag::Wide, InsertSelect::CaretAfter); },
      [](PlainEditText& m) { m.width_toggle(); },
      [](PlainEditText& m) { m.caret_set(2); m.line_duplicate(); },
  };
  for (bool wide : {false, true}) {
    PlainEditText m = model_of(u"a\r\nb\U0001F600", wide);
    String first = m.text;
    TextWidth first_width = m.text_width;
    // The first steps type and delete at the caret, so it starts at the end of the text in either
    // width.
    m.caret_set(m.text_units());
    std::vector<String> texts{m.text};
    for (Step step : steps) {
      step(m);
      texts.push_back(m.text);
    }
    String last = m.text;
    TextWidth last_width = m.text_width;
    int undone = 0;
    while (m.undo()) ++undone;
    EXPECT_TRUE(m.text.equals(first)) << "wide " << wide << " after " << undone << " undos";
    // width_toggle is among the steps, so a history that restored the text but not its width would
    // fail here.
    EXPECT_EQ(m.text_width, first_width);
    while (m.redo()) {
    }
    EXPECT_TRUE(m.text.equals(last));
    EXPECT_EQ(m.text_width, last_width);
  }
}

TEST(EditTextTest, UndoRightAfterAChangeLeavesARedo) {
  PlainEditText m = model_of(u"ab", false);
  m.caret_set(2);
  m.char_insert('c');
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(narrow_text(m), "ab");
  // One change was made, so one undo uses up the history, and a further call must report false
  // without touching the text.
  EXPECT_FALSE(m.undo());
  EXPECT_TRUE(m.redo());
  EXPECT_EQ(narrow_text(m), "abc");
  EXPECT_FALSE(m.redo());
  EXPECT_TRUE(m.undo());
  m.char_insert('z');  // a new change drops the redo side
  EXPECT_FALSE(m.redo());
  EXPECT_EQ(narrow_text(m), "abz");
}

TEST(EditTextTest, TheHistoryKeepsAtMostAHundredRecordsAndItsByteBound) {
  PlainEditText m = model_of(u"", false);
  // Each typed character gets a record of its own; typing is not merged. The hundred characters
  // fill the list exactly, and the next one has to push out the oldest record.
  for (int i = 0; i < 100; ++i) m.char_insert('a');
  ASSERT_EQ(m.undo_list.size(), 100u);
  String oldest = m.undo_list.front().text;
  m.char_insert('b');
  EXPECT_EQ(m.undo_list.size(), 100u);
  EXPECT_FALSE(m.undo_list.front().text.equals(oldest));
  // The last index of a full list: dropping the front record must move the index along with the
  // records.
  EXPECT_EQ(m.undo_index, 99);

  // Large texts: the records' bytes stay within the bound, yet at least 11
  // records are kept.
  PlainEditText big = model_of(u"", false);
  String block;
  block.set_length(200000);
  block.fill('q');
  // The caret stays behind each insert, so the text grows by 200,000 bytes a time. For texts this
  // large the 14 changes leave just the guaranteed minimum of records.
  for (int i = 0; i < 14; ++i) big.text_insert(String(block), InsertFlag::None, InsertSelect::CaretAfter);
  int64_t total = 0;
  for (const EditboxUndo& r : big.undo_list) total += r.text.length;
  EXPECT_EQ(big.undo_list.size(), static_cast<size_t>(kUndoRecordsKept));

  PlainEditText medium = model_of(u"", false);
  block.set_length(100000);
  block.fill('q');
  for (int i = 0; i < 30; ++i) {
    // Replacing everything keeps the text at 100,000 bytes, unlike the growing text above. Twenty
    // such records hold 2,000,000 bytes. That count lies between the minimum and the hundred, so
    // here it is the byte bound that decides how many stay.
    medium.select_all(true);
    medium.text_insert(String(block), InsertFlag::None, InsertSelect::CaretAfter);
  }
  total = 0;
  for (const EditboxUndo& r : medium.undo_list) total += r.text.length;
  EXPECT_LE(total, kUndoByteLimit);
  EXPECT_EQ(medium.undo_list.size(), 20u);
}

TEST(EditTextTest, SuppressedChangesLeaveNoRecord) {
  PlainEditText m = model_of(u"", false);
  // Suppression is a count, raised and lowered by paired calls. The extra resume must stop at 0,
  // or the count would no longer match the calls that follow. Only the b typed afterwards gets a
  // record.
  m.undo_suppress();
  m.char_insert('a');
  EXPECT_TRUE(m.undo_list.empty());
  m.undo_resume();
  m.undo_resume();  // never below 0
  EXPECT_EQ(m.undo_suppression, 0);
  m.char_insert('b');
  EXPECT_EQ(m.undo_list.size(), 1u);
}

// ---- Appending ----

TEST(EditTextTest, AppendingAddsALineBreakWhenAsked) {
  PlainEditText m = model_of(u"one", true);
  // The narrow "two" is converted to the model's wide text, and the break put before it is a plain
  // LF because crlf_kept is not set.
  EXPECT_TRUE(m.text_append(String("two"), AppendFlag::LineBreakFirst));
  EXPECT_EQ(wide_text(m), u"one\ntwo");
  EXPECT_FALSE(m.text_append(String(""), AppendFlag::None));
  // Typed so that the history holds a record; without it the empty list after Reset would prove
  // nothing.
  m.char_insert('x');
  EXPECT_TRUE(m.text_append(String("!"), AppendFlag::Reset));
  EXPECT_TRUE(m.undo_list.empty());
  EXPECT_EQ(m.caret, 0);
}

}  // namespace
