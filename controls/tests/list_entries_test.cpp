// The listbox's entries, focus, insertion, selection and top entry on a
// host that is no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "window/tw_keys.h"

namespace {

// Reads the narrow text of the entries in list order. An entry whose text has no buffer yields "",
// because building a std::string from a null pointer is undefined.
std::vector<std::string> list_texts(const Listbox& list) {
  std::vector<std::string> out;
  for (const ListboxEntry& e : list.entries) out.emplace_back(e.text.c_str() ? e.text.c_str() : "");
  return out;
}

// The values come back in list order, so they pair index by index with what list_texts returns.
std::vector<int32_t> list_values(const Listbox& list) {
  std::vector<int32_t> out;
  for (const ListboxEntry& e : list.entries) out.push_back(e.data);
  return out;
}

// Goes through entry_add with value 0, no data text and no flags, so the list's own text rule and
// comparison settings still apply. Texts are appended to what the list already holds, which some
// tests use to refill a list.
void list_fill(Listbox& list, std::initializer_list<const char*> texts) {
  for (const char* t : texts) list.entry_add(t, 0, nullptr, ListAddFlag::None);
}

// A host whose window vetoes the removal of one entry and may destroy the
// list while it hears of a removal.
class VetoHost : public RecordingHost {
 public:
  // Compared with the index at the moment the list asks, not with a fixed entry: once an earlier
  // entry has gone, the same number means another text. The default -1 matches no entry.
  int32_t veto_index = -1;
  // Points at the caller's own pointer variable, so that the hook can delete the list and also
  // clear the variable the test looks at afterwards.
  Listbox** destroy_on_removed = nullptr;
  bool list_entry_removing(Control* list, int32_t index) override { return index == veto_index; }
  bool list_entry_removed(Control* list, int32_t index) override {
    // Clearing the caller's pointer after the delete makes this fire once. A later notice finds
    // null and deletes nothing.
    if (destroy_on_removed && *destroy_on_removed) {
      delete *destroy_on_removed;
      *destroy_on_removed = nullptr;
    }
    return false;
  }
};

}  // namespace

// One fresh list per row: the texts in `before` go in, then `text` is added under the given rule
// and flags, and both the result and the whole list are compared.
TEST(ListEntries, SingleAddsFollowTheTextRulesAndTheFlags) {
  struct Case {
    const char* name;
    std::vector<const char*> before;
    const char* text;
    FlagWord<ListAddFlag> flags;
    int32_t rule;
    // Whether a new entry came back. It is false for the row that moves an existing entry to the
    // top, although the list's order does change there, so `after` has to be checked too.
    bool added;
    std::vector<std::string> after;
  };
  // For the unique rows the trailing number is raised until the text is free: "x" tries past "x1"
  // to "x2", "v09" becomes "v10" with two digits kept, and "t-05" counts from -5 to -4, again with
  // two digits.
  const std::vector<Case> cases = {
      {"double commas join", {}, "a,,b", ListAddFlag::None, 2, true, {"a,b"}},
      {"double commas kept", {}, "a,,b", ListAddFlag::KeepCommas, 2, true, {"a,,b"}},
      {"four commas give two", {}, "a,,,,b", ListAddFlag::None, 2, true, {"a,,b"}},
      {"trimmed both ends", {}, " \t x \r\n", ListAddFlag::TrimLeading | ListAddFlag::TrimTrailing, 2, true, {"x"}},
      {"blank refused by rule 0", {}, " \t", ListAddFlag::None, 0, false, {}},
      {"empty refused by rule 1", {}, "", ListAddFlag::None, 1, false, {}},
      {"blank taken by rule 1", {}, " ", ListAddFlag::None, 1, true, {" "}},
      {"same text ignoring case skipped", {"apple"}, "Apple", ListAddFlag::SkipSameText, 2, false, {"apple"}},
      {"same text moves to the top",
       {"pear", "apple"},
       "APPLE",
       ListAddFlag::SkipSameText | ListAddFlag::First,
       2,
       false,
       {"apple", "pear"}},
      {"put first", {"b"}, "a", ListAddFlag::First, 2, true, {"a", "b"}},
      {"made unique", {"x", "x1"}, "x", ListAddFlag::Unique, 2, true, {"x", "x1", "x2"}},
      {"unique keeps the digit count", {"v09"}, "v09", ListAddFlag::Unique, 2, true, {"v09", "v10"}},
      {"unique counts a negative up", {"t-05"}, "t-05", ListAddFlag::Unique, 2, true, {"t-05", "t-04"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listbox list;
    list_fill(list, {});
    for (const char* t : c.before) list.entry_add(t, 0, nullptr, ListAddFlag::None);
    // Set only after the `before` texts are in, so the rule under test judges the one added text
    // and cannot refuse the starting entries.
    list.text_rule = c.rule;
    ListboxEntry* e = list.entry_add(c.text, 7, nullptr, c.flags);
    EXPECT_EQ(e != nullptr, c.added);
    EXPECT_EQ(list_texts(list), c.after);
  }
}

TEST(ListEntries, ExactComparisonAndUtf16TextsAndTheCheckHook) {
  Listbox list;
  list.list_flags.add(ListFlag::CompareExact);
  list.entry_add("apple", 0, nullptr, ListAddFlag::None);
  // With exact comparison "Apple" is not the same text as "apple", so SkipSameText lets it in. The
  // lookup below obeys the same flag and matches neither of the two.
  EXPECT_NE(list.entry_add("Apple", 0, nullptr, ListAddFlag::SkipSameText), nullptr);
  EXPECT_EQ(list.index_of_text("APPLE"), -1);

  // A UTF-16 text keeps its own text and a narrowed one ('?' for what the
  // code page lacks); a UTF-8 text arrives the same way.
  Listbox wide;
  ListboxEntry* e = wide.entry_add_wide(u"Caf\u00e9 \u4e2d", 3, nullptr, ListAddFlag::None);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->text_wide.equals_wide(u"Caf\u00e9 \u4e2d"));
  // The accented letter fits the code page as the single byte E9, while the Chinese character has
  // no place there and turns into '?'. The UTF-16 text checked above loses nothing.
  EXPECT_STREQ(e->text.c_str(), "Caf\xe9 ?");
  // The lookup passes an upper-case accented letter, so ignoring case has to work beyond ASCII for
  // wide texts.
  EXPECT_EQ(wide.index_of_text_wide(u"CAF\u00c9 \u4e2d"), 0);
  // The bytes C3 BC and C3 9F are the UTF-8 forms of U+00FC and U+00DF, the two characters
  // expected in the display text below.
  ASSERT_NE(wide.entry_add("gr\xc3\xbc\xc3\x9f", 0, nullptr, ListAddFlag::Utf8), nullptr);
  EXPECT_TRUE(wide.display_text_get(1).equals_wide(u"gr\u00fc\u00df"));

  // The hook sees 8-bit texts only and may refuse them.
  Listbox hooked;
  // Returning true accepts the text. The wide "#wide" further down gets in although it starts with
  // '#', since the hook is not asked about it.
  hooked.text_check = [](String& t) { return !t.starts_with("#"); };
  EXPECT_EQ(hooked.entry_add("#comment", 0, nullptr, ListAddFlag::None), nullptr);
  EXPECT_NE(hooked.entry_add("plain", 0, nullptr, ListAddFlag::None), nullptr);
  EXPECT_NE(hooked.entry_add_wide(u"#wide", 0, nullptr, ListAddFlag::None), nullptr);
}

// Here the list derives the values itself, from a bracketed number or from a running count, so
// texts and values are compared side by side.
TEST(ListEntries, BulkAddsSplitValuesDataTextsAndDuplicates) {
  struct Case {
    const char* name;
    std::vector<const char*> before;
    std::vector<const char*> texts;
    FlagWord<ListAddFlag> flags;
    std::vector<std::string> texts_after;
    std::vector<int32_t> values_after;
  };
  // A running value is the number of entries at the time of the add. With "One" already there,
  // "one" is skipped, "two" takes 1, "TWO" is skipped and "three" takes 2, which leaves no hole in
  // the numbering.
  const std::vector<Case> cases = {
      {"bracketed values", {}, {"x[5]", "y", "z[9]"}, ListAddFlag::ValueInBrackets, {"x", "y", "z"}, {5, 0, 9}},
      {"running values from the count", {"a"}, {"b", "c"}, ListAddFlag::None, {"a", "b", "c"}, {0, 1, 2}},
      {"a text without a bracket takes 0",
       {},
       {"p[10]", "q", "r[-2]"},
       ListAddFlag::ValueInBrackets,
       {"p", "q", "r"},
       {10, 0, -2}},
      // A skipped text takes no running number.
      {"duplicates skipped",
       {"One"},
       {"one", "two", "TWO", "three"},
       ListAddFlag::SkipSameText,
       {"One", "two", "three"},
       {0, 1, 2}},
      {"duplicates among the texts",
       {},
       {"Apple", "apple", "Pear", "APPLE"},
       ListAddFlag::SkipSameText,
       {"Apple", "Pear"},
       {0, 1}},
      {"first lines only", {}, {"head\r\ntail", "solo"}, ListAddFlag::FirstLine, {"head", "solo"}, {0, 1}},
      {"cleared first", {"old"}, {"new"}, ListAddFlag::ClearFirst, {"new"}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listbox list;
    for (const char* t : c.before) list.entry_add(t, 0, nullptr, ListAddFlag::None);
    // entries_add takes an array of untyped pointers, so the const char* elements are copied into
    // one of const void*. The characters themselves stay in the string literals.
    std::vector<const void*> texts(c.texts.begin(), c.texts.end());
    list.entries_add(texts.data(), static_cast<int32_t>(texts.size()), c.flags);
    EXPECT_EQ(list_texts(list), c.texts_after);
    EXPECT_EQ(list_values(list), c.values_after);
  }

  Listbox braces;
  const void* red[] = {"Red {r}", "Plain"};
  braces.entries_add(red, 2, ListAddFlag::DataInBraces);
  EXPECT_EQ(list_texts(braces), (std::vector<std::string>{"Red", "Plain"}));
  // "Red {r}" is split into the text "Red", without the blank before the brace, and the data text
  // "r".
  EXPECT_STREQ(braces.data_text_get(0).c_str(), "r");
  EXPECT_EQ(braces.index_of_data_text("R"), 0);
  // "Plain" has no data text, yet an empty search text must not match it.
  EXPECT_EQ(braces.index_of_data_text(""), -1);
}

TEST(ListEntries, DelimitedAndBlockSources) {
  Listbox lines;
  // Both "\r\n" and "\n\r" count as one line break. "\r\r" is two breaks with nothing between,
  // which gives the empty entry, and the final "\n" adds no further one.
  lines.entries_add_delimited(String("a\r\nb\n\rc\r\rd\n"), ListAddFlag::None);
  EXPECT_EQ(list_texts(lines), (std::vector<std::string>{"a", "b", "c", "", "d"}));

  Listbox csv;
  // A comma inside quotes belongs to the text, and a doubled quote inside a quoted text stands for
  // one quote character.
  csv.entries_add_delimited(String("one,\"two, three\",\"say \"\"hi\"\"\""), ListAddFlag::CommaLine);
  EXPECT_EQ(list_texts(csv), (std::vector<std::string>{"one", "two, three", "say \"hi\""}));

  Listbox block;
  // The block is a run of null-terminated texts ended by an empty one, so no length is passed. The
  // same layout in 16-bit units needs the Wide flag.
  block.entries_add_multistring("first\0second\0\0", ListAddFlag::None);
  EXPECT_EQ(list_texts(block), (std::vector<std::string>{"first", "second"}));
  Listbox wide_block;
  wide_block.entries_add_multistring(u"x\0y\0\0", ListAddFlag::Wide);
  EXPECT_TRUE(wide_block.display_text_get(1).equals_wide(u"y"));
}

TEST(ListEntries, LookupsAnswerEveryIndexSafely) {
  Listbox list;
  list.entry_add("10", 100, "ten", ListAddFlag::None);
  list.entry_add("-3", 200, "minus", ListAddFlag::None);
  list.entry_add("x", 300, nullptr, ListAddFlag::None);
  // The entry's text is matched as a number, not its value: "-3" is at index 1 while its value is
  // 200. The sign counts, so 3 finds nothing.
  EXPECT_EQ(list.index_of_number(-3), 1);
  EXPECT_EQ(list.index_of_number(3), -1);
  EXPECT_EQ(list.value_of_text("X"), 300);
  // A failed lookup by text answers the smallest 32-bit integer, whereas value_at answers -1 for a
  // bad index. Callers must test for the right one of the two.
  EXPECT_EQ(list.value_of_text("nope"), static_cast<int32_t>(0x80000000u));
  // Entry 0 does hold "10", so the index passed as second argument is itself left out of the
  // search.
  EXPECT_EQ(list.index_of_text("10", 0), -1);
  EXPECT_STREQ(list.text_of_value(200).c_str(), "-3");
  EXPECT_STREQ(list.text_of_data_text("TEN").c_str(), "10");
  // The list holds three entries, so 3 is the first index past the end. The two extremes would
  // expose arithmetic on the index done before the range check.
  for (int32_t bad : {-1, 3, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(list.entry_at(bad), nullptr);
    EXPECT_EQ(list.value_at(bad), -1);
    EXPECT_TRUE(list.text_get(bad).is_empty());
    EXPECT_FALSE(list.entry_remove(bad, ListRemoveFlag::None));
    EXPECT_FALSE(list.entry_move(bad, 0));
  }
  list.list_flags.add(ListFlag::MultipleSelection);
  // The flags are set directly on the entries, so the focus and the selection methods play no part
  // in what the searches below find.
  list.entries[0].flags.add(ListEntryFlag::Selected);
  list.entries[2].flags.add(ListEntryFlag::Selected);
  // A start before the list finds the first selected entry, and 99 below finds the last. From a
  // valid index the search leaves out that index itself: from 0 it answers 2.
  EXPECT_EQ(list.next_selected(-5), 0);
  EXPECT_EQ(list.next_selected(0), 2);
  EXPECT_EQ(list.previous_selected(99), 2);
  EXPECT_EQ(list.previous_selected(2), 0);
  EXPECT_EQ(list.selected_count(), 2);
}

TEST(ListEntries, RemovalMovesTheFocusAndAVetoLeavesTheListAsItWas) {
  Log log;
  // Declared before the list, so the host is destroyed after it.
  VetoHost host;
  Listbox list;
  list.window_set(&host);
  list_fill(list, {"a", "b", "c"});
  list.focus_set(2, 0, ListFocusFlag::None);
  ASSERT_EQ(list.focus_index, 2);
  EXPECT_TRUE(list.entry_remove(2, ListRemoveFlag::None));
  EXPECT_EQ(list.focus_index, 1);  // the new last entry
  // This is a single-selection list, so the selection moves together with the focus to "b".
  EXPECT_TRUE(list.entries[1].flags.has(ListEntryFlag::Selected));

  host.veto_index = 0;
  EXPECT_FALSE(list.entry_remove(0, ListRemoveFlag::None));
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.focus_index, 1);
  // Quiet removal asks nobody.
  EXPECT_TRUE(list.entry_remove(0, ListRemoveFlag::Quiet));
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"b"}));
  // The focus was on "b" at index 1. With "a" gone from in front of it the index drops to 0 and
  // the same entry stays focused.
  EXPECT_EQ(list.focus_index, 0);

  // Removing all leaves the vetoed entry.
  list_fill(list, {"c", "d"});
  // The list is now b, c, d, and the expected result depends on removal running from the end: "d"
  // at 2 goes, "c" at 1 is refused, "b" at 0 goes. Run from the front, "c" would have slid to 0
  // and "d" would be the one kept.
  host.veto_index = 1;
  EXPECT_EQ(list.entries_remove_all(), 2);
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"c"}));
  list.window_set(nullptr);
}

// Later entries with a text an earlier one has go, quietly (the window
// hears of no removal); texts compare as the list compares them.
TEST(ListEntries, DuplicatesGoTheFirstOfEachTextStaysAndTheFocusFollowsItsEntry) {
  VetoHost host;
  host.veto_index = 0;  // a veto would stop a removal that asks
  struct Case {
    const char* what;
    ListTextMode mode;
    bool exact;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"8-bit, ignoring case", ListTextMode::Narrow, false, {"a", "b", "c"}},
      {"8-bit, exact", ListTextMode::Narrow, true, {"a", "b", "A", "c"}},
      {"UTF-16, ignoring case", ListTextMode::Wide, false, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Listbox list;
    list.window_set(&host);
    list.text_mode = c.mode;
    list.list_flags.set(ListFlag::CompareExact, c.exact);
    // Ignoring case, "A" at 2 and the second "b" at 4 go, so the call answers 5 - 3 = 2. With
    // exact comparison only the last "b" goes and it answers 1.
    list_fill(list, {"a", "b", "A", "c", "b"});
    // Focus starts on "c" at index 3. Ignoring case, one entry before it disappears and the index
    // must become 2; with exact comparison it stays 3.
    list.focus_set(3, 0, ListFocusFlag::None);
    EXPECT_EQ(list.duplicates_remove(), static_cast<int32_t>(5 - c.left.size()));
    EXPECT_EQ(list_texts(list), c.left);
    EXPECT_STREQ(list.entries[list.focus_index].text.c_str(), "c");
    // A second pass finds nothing left to remove.
    EXPECT_EQ(list.duplicates_remove(), 0);
    list.window_set(nullptr);
  }
  // A focused duplicate leaves no entry focused.
  Listbox list;
  list_fill(list, {"x", "x"});
  list.focus_set(1, 0, ListFocusFlag::None);
  EXPECT_EQ(list.duplicates_remove(), 1);
  EXPECT_EQ(list.focus_index, -1);
}

// An entry's change asks the window to redraw that entry's row and no
// more; an entry out of view, or a list whose whole redraw is pending, asks
// nothing.
TEST(ListEntries, AnEntrysChangeRedrawsItsRowOnly) {
  RecordingHost host;
  Listbox list;
  list.window_set(&host);
  list_fill(list, {"a", "b", "c", "d", "e", "f"});
  // The row count, line height, rectangle and display state together give the rows a place.
  // Entries 0 to 2 are in view and 3 to 5 are not.
  list.rows_visible = 3;
  list.line_height_set(10);
  list.rect_set(Rect(0, 0, 99, 99));
  list.display_set(true);
  // The setup may leave a whole redraw pending, which would swallow the single-row requests
  // checked below, so both the pending mark and the host's record are cleared first.
  list.redraw_pending_clear();
  host.invalidated.clear();

  const Rect second = list.entry_rect(1);
  ASSERT_FALSE(second.is_empty());
  EXPECT_TRUE(list.text_set(1, "B"));
  EXPECT_EQ(host.invalidated, std::vector<Rect>{second});

  host.invalidated.clear();
  list.hover_set(2);
  list.hover_set(0);
  // The first call draws row 2 as the new hover row. The second draws row 2 again to take the
  // hover off and then row 0, hence three rectangles in this order.
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{list.entry_rect(2), list.entry_rect(2), list.entry_rect(0)}));

  host.invalidated.clear();
  EXPECT_FALSE(list.entry_invalidate(5));  // below the three rows in view
  // With six entries, 6 is one past the last index.
  EXPECT_FALSE(list.entry_invalidate(6));
  // The result tells that the text was changed, not that a redraw was asked for: it is true even
  // for a row out of view.
  EXPECT_TRUE(list.text_set(5, "F"));
  EXPECT_TRUE(host.invalidated.empty());

  list.invalidate();
  host.invalidated.clear();
  // True although the host hears nothing, because the pending redraw of the whole list already
  // covers this row. A row out of view answers false instead.
  EXPECT_TRUE(list.entry_invalidate(0));
  EXPECT_TRUE(host.invalidated.empty());
  list.window_set(nullptr);
}

TEST(ListEntries, RemovingTheSelectedAndAListDestroyedByItsNotice) {
  VetoHost host;
  Listbox single;
  single.window_set(&host);
  list_fill(single, {"a", "b", "c"});
  // Focusing "b" also selects it in a single-selection list, which gives the removal below its
  // target.
  single.focus_set(1, 0, ListFocusFlag::None);
  EXPECT_EQ(single.entries_remove_selected(), 1);
  EXPECT_EQ(list_texts(single), (std::vector<std::string>{"a", "c"}));
  // "c" slid into the freed index and takes the focus.
  EXPECT_EQ(single.focus_index, 1);
  single.window_set(nullptr);

  Listbox multiple;
  multiple.window_set(&host);
  multiple.list_flags.add(ListFlag::MultipleSelection);
  list_fill(multiple, {"a", "b", "c", "d"});
  multiple.entries[0].flags.add(ListEntryFlag::Selected);
  multiple.entries[2].flags.add(ListEntryFlag::Selected);
  // Entries 0 and 2 are selected. Removal from the end asks about "c" while it is still at 2, so
  // the veto hits it, and then "a" goes. Starting with "a" would move "c" to 1, past the veto.
  host.veto_index = 2;
  EXPECT_EQ(multiple.entries_remove_selected(), 1);
  EXPECT_EQ(list_texts(multiple), (std::vector<std::string>{"b", "c", "d"}));
  multiple.window_set(nullptr);

  // The window destroys the list while it hears of the removal.
  auto* doomed = new Listbox;
  host.veto_index = -1;
  host.destroy_on_removed = &doomed;
  doomed->window_set(&host);
  list_fill(*doomed, {"a", "b"});
  // The notice sets `doomed` to null during the call, so the call is made through a separate copy
  // of the pointer. That copy dangles afterwards and must not be used again.
  Listbox* raw = doomed;
  // The list is deleted inside its own method, so entry_remove must still answer true without
  // touching a member after the notice.
  EXPECT_TRUE(raw->entry_remove(0, ListRemoveFlag::None));
  EXPECT_EQ(doomed, nullptr);
}

TEST(ListFocus, FocusClampsAndTheSelectionFollowsByTheListsKind) {
  Listbox list;
  list_fill(list, {"a", "b", "c"});
  // An index past the end is taken as the last entry, here 2. An empty list has nothing to clamp
  // to and refuses.
  EXPECT_TRUE(list.focus_set(99, 0, ListFocusFlag::None));
  EXPECT_EQ(list.focus_index, 2);
  EXPECT_FALSE(list.focus_set(5, 0, ListFocusFlag::None));  // already there after clamping
  EXPECT_TRUE(list.entry_is_selected(2));
  Listbox empty;
  EXPECT_FALSE(empty.focus_set(0, 0, ListFocusFlag::None));

  // Multiple selection with key moves carrying a single selection along.
  Listbox multi;
  multi.list_flags.add(ListFlag::MultipleSelection | ListFlag::KeyMovesSingle);
  list_fill(multi, {"a", "b", "c", "d"});
  // Written directly rather than through focus_set, so the starting state is exactly one selected
  // entry with the focus on it.
  multi.focus_index = 0;
  multi.entries[0].flags.add(ListEntryFlag::Selected);
  // Only entry 0 is selected, so a focus move by key takes that selection along to entry 1.
  multi.focus_set(1, Listbox::kReasonKey, ListFocusFlag::None);
  EXPECT_FALSE(multi.entries[0].flags.has(ListEntryFlag::Selected));
  EXPECT_TRUE(multi.entries[1].flags.has(ListEntryFlag::Selected));
  // With 1 and 3 both selected there is no single selection to carry. The next key move then
  // changes only the focus: 1 stays selected and 2 does not become so.
  multi.entries[3].flags.add(ListEntryFlag::Selected);
  multi.focus_set(2, Listbox::kReasonKey, ListFocusFlag::None);
  EXPECT_TRUE(multi.entries[1].flags.has(ListEntryFlag::Selected));
  EXPECT_FALSE(multi.entries[2].flags.has(ListEntryFlag::Selected));
  // No key reason is given here, and SelectToo alone makes the newly focused entry selected.
  multi.focus_set(0, 0, ListFocusFlag::SelectToo);
  EXPECT_TRUE(multi.entries[0].flags.has(ListEntryFlag::Selected));
}

TEST(ListFocus, InsertionKeepsTheFocusedEntryAndSortedListsIgnoreThePlace) {
  Listbox list;
  list_fill(list, {"a", "b", "c"});
  list.focus_set(1, 0, ListFocusFlag::None);
  // The texts go in front of the focused "b" in their given order, and the blank one is kept. The
  // focus index has to grow from 1 to 4 to stay on "b".
  list.texts_insert_at_focus({String("x"), String(" "), String("y")});
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"a", "x", " ", "y", "b", "c"}));
  EXPECT_STREQ(list.focused_entry()->text.c_str(), "b");
  // A place outside the list is refused, not clamped as focus_set does.
  EXPECT_FALSE(list.text_insert("z", 99, 0, nullptr));
  EXPECT_FALSE(list.text_insert("z", -1, 0, nullptr));

  Listbox sorted;
  sorted.sorted_set(true);
  list_fill(sorted, {"pear", "apple"});
  sorted.entries_changed();
  // Place 0 is asked for, but "mango" lands at 1, where the sort order puts it.
  EXPECT_TRUE(sorted.text_insert("mango", 0, 4, nullptr));
  EXPECT_EQ(list_texts(sorted), (std::vector<std::string>{"apple", "mango", "pear"}));
}

TEST(ListFocus, AltArrowsMoveTheFocusedEntry) {
  struct Case {
    int32_t focus;
    int32_t key;
    FlagWord<KeyModifier> modifiers;
    bool moved;
    std::vector<std::string> after;
    int32_t focus_after;
  };
  const KeyModifier alt = KeyModifier::Alt;
  // Alt is what turns a key into a move. Adding Shift to Down goes to the end, and adding Ctrl to
  // Page Up goes to the top. The focus index travels with the moved entry, so "b" moved from 1 to
  // the end gives 3.
  const std::vector<Case> cases = {
      {0, kKeyUp, alt, false, {"a", "b", "c", "d"}, 0},
      {0, kKeyDown, alt, true, {"b", "a", "c", "d"}, 1},
      {1, kKeyDown, alt | KeyModifier::Shift, true, {"a", "c", "d", "b"}, 3},
      {2, kKeyPageUp, alt | KeyModifier::Ctrl, true, {"c", "a", "b", "d"}, 0},
      {1, kKeyDown, KeyModifier::None, false, {"a", "b", "c", "d"}, 1},
      {1, kKeyLeft, alt, false, {"a", "b", "c", "d"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Listbox list;
    // Without this flag the list refuses such moves, as the `fixed` list at the end shows with Alt
    // and Down on its first entry.
    list.list_flags.add(ListFlag::UserMoves);
    list_fill(list, {"a", "b", "c", "d"});
    list.focus_set(c.focus, 0, ListFocusFlag::None);
    EXPECT_EQ(list.focused_entry_move_by_key(c.key, c.modifiers), c.moved);
    EXPECT_EQ(list_texts(list), c.after);
    EXPECT_EQ(list.focus_index, c.focus_after);
  }
  Listbox fixed;
  list_fill(fixed, {"a", "b"});
  fixed.focus_set(0, 0, ListFocusFlag::None);
  EXPECT_FALSE(fixed.focused_entry_move_by_key(kKeyDown, KeyModifier::Alt));
}

TEST(ListSelection, SelectAllNoneRangesAndTheCount) {
  Listbox list;
  list.list_flags.add(ListFlag::MultipleSelection);
  list_fill(list, {"a", "b", "c", "d", "e", "f"});
  EXPECT_TRUE(list.all_selected() == false);
  list.select_all(ListSelectAllFlag::None);
  EXPECT_TRUE(list.all_selected());
  list.select_all(ListSelectAllFlag::ClearWhenAll);  // everything selected: the toggle clears
  EXPECT_EQ(list.selected_count(), 0);
  // A range whose first index lies above its last is refused as a whole, not swapped.
  EXPECT_FALSE(list.range_select(5, 2, true));
  EXPECT_EQ(list.selected_count(), 0);
  // The start -3 is clamped to 0, so entries 0 and 1 become selected.
  EXPECT_TRUE(list.range_select(-3, 1, true));
  EXPECT_EQ(list.selected_count(), 2);
  EXPECT_TRUE(list.select_none(ListSelectAllFlag::None));
  EXPECT_EQ(list.selected_count(), 0);

  Listbox single;
  list_fill(single, {"a", "b"});
  single.select_all(ListSelectAllFlag::None);  // single selection: nothing
  EXPECT_EQ(single.selected_count(), 0);
  // Selecting in a single-selection list moves the focus as well, and selecting "a" by text
  // afterwards brings it back to 0.
  single.entry_select(1, true, ListSelectFlag::None);
  EXPECT_EQ(single.focus_index, 1);
  EXPECT_EQ(single.selected_count(), 1);
  EXPECT_TRUE(single.entry_select_by_text("A", true));
  EXPECT_EQ(single.focus_index, 0);
  EXPECT_FALSE(single.entry_select(7, true, ListSelectFlag::None));
}

TEST(ListSelection, TypeAheadAndBestPrefix) {
  struct Case {
    const char* name;
    bool sorted;
    std::vector<const char*> texts;
    int32_t letter;
    bool found;
    int32_t focus;
  };
  // In a sorted list a letter without entries falls forward: 'm' reaches "nut" at 1, while 'z' has
  // nothing after it. A failed jump leaves the new list without a focus, -1.
  const std::vector<Case> cases = {
      {"sorted: the next letter after", true, {"apple", "nut", "pear"}, 'm', true, 1},
      {"sorted: the letter itself", true, {"apple", "nut", "pear"}, 'P', true, 2},
      {"unsorted: only the letter itself", false, {"pear", "apple", "nut"}, 'm', false, -1},
      {"unsorted: first with the letter", false, {"pear", "nut", "Nine"}, 'n', true, 1},
      {"not a letter", true, {"1st", "2nd"}, '2', false, -1},
      {"sorted: nothing after", true, {"apple", "nut"}, 'z', false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listbox list;
    for (const char* t : c.texts) list.entry_add(t, 0, nullptr, ListAddFlag::None);
    if (c.sorted) list.sorted_set(true);
    EXPECT_EQ(list.letter_jump(c.letter), c.found);
    EXPECT_EQ(list.focus_index, c.focus);
  }
  Listbox prefix;
  list_fill(prefix, {"alpha", "alphabet", "beta"});
  // Both "alpha" and "alphabet" agree with the start of the typed text, but only "alphabet" covers
  // all six letters. Case is ignored.
  EXPECT_TRUE(prefix.best_prefix_select("ALPHAB"));
  EXPECT_EQ(prefix.focus_index, 1);
  EXPECT_FALSE(prefix.best_prefix_select("zeta"));
}

TEST(ListSelection, SortingKeepsTheFocusedEntryAndTheTopIndexIsBounded) {
  Listbox list;
  list_fill(list, {"pear", "Apple", "nut"});
  list.focus_set(0, 0, ListFocusFlag::None);
  // Sorting moves "pear" from index 0 to 2, and the focus has to follow the entry, not the index.
  list.sorted_set(true);
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"Apple", "nut", "pear"}));
  EXPECT_STREQ(list.focused_entry()->text.c_str(), "pear");

  Listbox many;
  many.rows_visible = 10;
  for (int i = 0; i < 30; ++i) many.entry_add(std::to_string(i).c_str(), i, nullptr, ListAddFlag::None);
  many.top_index_set(1000);
  // The limit is 30 - 10 + 1 = 21, one more than a completely filled view needs: entries 21 to 29
  // fill nine of the ten rows.
  EXPECT_EQ(many.top_index, 21);
  many.top_index_set(-4);
  EXPECT_EQ(many.top_index, 0);
  Listbox empty;
  empty.top_index_set(3);
  EXPECT_EQ(empty.top_index, 0);
}

// The value text is the shortest way to name the selection. Five of eight selected is more than
// half, so the three cleared entries are listed behind a "!", while two of eight are listed as
// they are.
TEST(ListValues, CheckListTextsForTheSelection) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"more than half: the cleared ones", {0, 1, 2, 3, 4}, "!F;G;H"},
      {"none", {}, ""},
      {"all", {0, 1, 2, 3, 4, 5, 6, 7}, "*"},
      {"few: the selected ones", {1, 6}, "B;G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listbox list;
    list.init_check_list();
    list_fill(list, {"A", "B", "C", "D", "E", "F", "G", "H"});
    // In a check list a selection adds to the earlier ones, so the loop builds up the whole set.
    for (int i : c.selected) list.entry_select(i, true, ListSelectFlag::None);
    Var v;
    list.value_get(v);
    String text;
    v.format_into(&text);
    // With nothing selected the formatted text may have no buffer, so null is compared as "".
    EXPECT_STREQ(text.c_str() ? text.c_str() : "", c.value);
  }
}
