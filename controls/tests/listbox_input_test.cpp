// The listbox's mouse, keys and commands through its window's routes:
// clicks with Shift and Ctrl, drag selection, the focus following a held
// button, double and right clicks, the wheel, the key map with type-ahead,
// and the list's commands as one table of id -> effect.
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_command_ids.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/input_test_support.h"

namespace {

// Drives one list through the window `w`: a test fills and places the list, sends mouse or key
// messages to the window, and then reads the selection, focus and texts back as short strings.
// Expected values in the tables are written in the form that selected() and texts() produce.
class ListboxInputTest : public InputTest {
 protected:
  Listbox list;
  // Time stamp of the last click, counting upwards. Steps of 2000 keep clicks apart, while a
  // second click 150 later counts as a double click.
  uint32_t time = 10000;

  // Entries "apple", "banana", ... in a list tall enough for `rows` rows.
  void list_make(FlagWord<ListFlag> flags, int count = 6, int height = 120) {
    // The twelve names start with different letters, so a typed letter names one entry. From index
    // 12 on they repeat with the index added: 12 is "apple12", 29 is "fig29".
    static const char* const kNames[] = {"apple", "banana", "cherry", "damson", "elder", "fig",
                                         "grape", "hazel", "ivy",    "jujube", "kiwi",  "lime"};
    list.name_set("list");
    list.list_flags = flags;
    for (int i = 0; i < count; ++i) {
      std::string text = kNames[i % 12];
      if (i >= 12) text += std::to_string(i);
      list.entry_add(text.c_str(), i, nullptr, ListAddFlag::None);
    }
    place(&list, height);
    controls_pump();
  }
  // A point in the middle of the row's height, 20 in from its left edge. The rectangle depends on
  // the list's layout and scrolling, so it is asked for at each use.
  Point entry_point(int32_t index) {
    const Rect r = list.entry_rect(index);
    return Point(r.left + 20, (r.top + r.bottom) / 2);
  }
  // A click on an entry, far enough from the last one not to be a double click.
  void click_entry(int32_t index, int32_t mk = 0) {
    time += 2000;
    advance_to(time);
    click(entry_point(index), time, mk);
  }
  // The selected indices in ascending order with nothing between them: 1 and 3 give "13". "10" is
  // still clear, as 0 and 1 together would give "01".
  std::string selected() {
    std::string out;
    for (int32_t i = 0; i < static_cast<int32_t>(list.entries.size()); ++i) {
      if (list.entry_is_selected(i)) out += std::to_string(i);
    }
    return out;
  }
  // The entries' texts joined by commas. A new entry without text at the end leaves a trailing
  // comma, as in "c,a,d,b,", which the command table uses.
  std::string texts() {
    std::string out;
    for (const ListboxEntry& e : list.entries) {
      if (!out.empty()) out += ",";
      out += e.text.c_str() ? e.text.c_str() : "";
    }
    return out;
  }
};

// ---- Clicks ----

TEST_F(ListboxInputTest, ClicksWithShiftAndCtrlSelectByTheModifierRules) {
  struct Click {
    int32_t index;
    // Modifier keys held during the click, as MK_ bits; 0 for none.
    int32_t mk;
  };
  struct Case {
    const char* name;
    FlagWord<ListFlag> flags;
    std::vector<Click> clicks;
    std::string selected;
    // Focus after the last click. A Shift click leaves it on the entry the range starts from: 1,
    // then Shift on 4, selects 1 to 4 with the focus still on 1.
    int32_t focus;
  };
  const FlagWord<ListFlag> multiple = ListFlag::MultipleSelection;
  const Case cases[] = {
      {"a plain click selects only its entry", multiple, {{1, 0}, {3, 0}}, "3", 3},
      {"Ctrl adds an entry", multiple, {{1, 0}, {3, MK_CONTROL}}, "13", 3},
      {"Ctrl on a selected entry takes it out", multiple, {{1, 0}, {3, MK_CONTROL}, {1, MK_CONTROL}}, "3", 1},
      {"Shift selects from the selected entry before", multiple, {{1, 0}, {4, MK_SHIFT}}, "1234", 1},
      {"Shift selects up to the selected entry after", multiple, {{4, 0}, {1, MK_SHIFT}}, "1234", 4},
      {"a check list's click toggles and keeps the rest", ListFlag::MultipleSelection | ListFlag::CheckListClick,
       {{1, 0}, {3, 0}, {1, 0}}, "3", 1},
      {"a single-selection list selects the clicked entry", ListFlag::None, {{2, 0}, {5, MK_CONTROL}}, "5", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the entries with their selection, so that a row starts with nothing selected.
    list.clear();
    list.list_flags = c.flags;
    for (const char* t : {"a", "b", "c", "d", "e", "f"}) list.entry_add(t, 0, nullptr, ListAddFlag::None);
    // The first row places the list and later rows find it in the window already; the clicks need
    // a placed list to have row rectangles.
    if (!list.window()) place(&list, 120);
    for (const Click& k : c.clicks) click_entry(k.index, k.mk);
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(list.focus_get(), c.focus);
    EXPECT_EQ(w.focused_control(), &list);
  }
}

TEST_F(ListboxInputTest, DraggingFromAnUnselectedEntrySelectsTheRangeUnderThePointer) {
  list_make(ListFlag::MultipleSelection);
  time += 2000;
  advance_to(time);
  // The button stays down on entry 1, which becomes the fixed end of the range.
  button(true, entry_point(1), time);
  // Too soon after the press the pointer only moves.
  move_message(entry_point(3), MK_LBUTTON);
  EXPECT_FALSE(list.drag_selecting());
  // Lets enough time pass since the press for the next move to count as a drag.
  advance(250);
  move_message(entry_point(4), MK_LBUTTON);
  EXPECT_TRUE(list.drag_selecting());
  // From the pressed entry 1 to the pointer on 4, including entry 3 that the early move passed
  // over without effect.
  EXPECT_EQ(selected(), "1234");
  EXPECT_EQ(list.focus_get(), 4);
  // Back over the range: what lies beyond the pointer is given up.
  move_message(entry_point(2), MK_LBUTTON);
  // The range is taken anew from 1 to the pointer on 2, so 3 and 4 drop out.
  EXPECT_EQ(selected(), "12");
  // The release ends it and its click selects nothing more.
  button(false, entry_point(2), input_test_now());
  EXPECT_FALSE(list.drag_selecting());
  // A plain click on 2 would have left "2" alone; "12" shows that the release was not taken as
  // one.
  EXPECT_EQ(selected(), "12");

  // With Shift the selection made before stays.
  time = input_test_now() + 2000;
  advance_to(time);
  button(true, entry_point(5), time, MK_SHIFT);
  advance(250);
  move_message(entry_point(4), MK_LBUTTON | MK_SHIFT);
  button(false, entry_point(4), input_test_now(), MK_SHIFT);
  // 1 and 2 from the first drag, and 5 back to 4 from this one: a drag upwards selects as well.
  EXPECT_EQ(selected(), "1245");
}

TEST_F(ListboxInputTest, InASingleSelectionListTheFocusFollowsTheHeldButtonAndTheReleaseChooses) {
  list_make(ListFlag::None);
  click_entry(0);
  time += 2000;
  advance_to(time);
  button(true, entry_point(0), time);
  // The button is still down from the press on 0; moving on to 2 and then 3 takes the focus along.
  move_message(entry_point(2), MK_LBUTTON);
  move_message(entry_point(3), MK_LBUTTON);
  EXPECT_EQ(list.focus_get(), 3);
  // The selection is looked at after the release, which makes entry 3 the choice.
  button(false, entry_point(3), time + 400);
  EXPECT_EQ(selected(), "3");
}

TEST_F(ListboxInputTest, DoubleAndRightClicks) {
  list_make(ListFlag::MultipleSelection);
  // A number to recognise in the window's log, where count_of finds the runs. Its counts add up
  // over the whole test: 0, then 1, then 2.
  list.list_command = 11990;
  // A double click on an unselected entry only selects it...
  time += 2000;
  advance_to(time);
  click(entry_point(2), time);
  // Soon enough after the first click to make a double click, but on entry 3 while 2 is the
  // selected one.
  click(entry_point(3), time + 150);
  EXPECT_EQ(count_of("command 11990 from list"), 0u);
  // ... and on a selected one runs the list's command.
  time += 2000;
  advance_to(time);
  // Entry 3 is still selected from the step above, so this double click falls on a selected entry.
  click(entry_point(3), time);
  click(entry_point(3), time + 150);
  EXPECT_EQ(selected(), "3");
  EXPECT_EQ(count_of("command 11990 from list"), 1u);
  // With DoubleClickSelects the selecting double click goes on.
  list.list_flags.add(ListFlag::DoubleClickSelects);
  time += 2000;
  click(entry_point(1), time);
  click(entry_point(1), time + 150);
  EXPECT_EQ(count_of("command 11990 from list"), 2u);

  // A right click on a selected entry keeps the selection for the menu; on
  // another entry it selects that one alone.
  click_entry(4, MK_CONTROL);
  ASSERT_EQ(selected(), "14");
  auto right_click = [&](int32_t index) {
    time += 2000;
    advance_to(time);
    const Point p = entry_point(index);
    // Packs the point the way a mouse message carries it, y in the high 16 bits and x in the low:
    // x 30 and y 50 give 50 * 65536 + 30 = 3276830.
    const LPARAM lp = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x));
    w.button_message(1, true, MK_RBUTTON, lp, time);
    w.button_message(1, false, 0, lp, time + 50);
  };
  right_click(4);
  EXPECT_EQ(selected(), "14");
  right_click(0);
  EXPECT_EQ(selected(), "0");
  // With this flag even a right click on an unselected entry leaves the selection alone, so "0"
  // stays after the click on 5.
  list.list_flags.add(ListFlag::RightClickKeeps);
  right_click(5);
  EXPECT_EQ(selected(), "0");
}

TEST_F(ListboxInputTest, DoubleClickRenamesInAListThatRenames) {
  list_make(ListFlag::DoubleClickRenames);
  time += 2000;
  advance_to(time);
  click(entry_point(2), time);
  click(entry_point(2), time + 150);
  // Stops here if no editor opened, because the Esc below is meant for the editor.
  ASSERT_TRUE(list.is_renaming());
  // Esc gives up the renaming, and the texts stay as they were.
  keys({{kKeyEsc, 0}});
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(texts(), "apple,banana,cherry,damson,elder,fig");
}

TEST_F(ListboxInputTest, TheWheelScrollsAListThatCanScroll) {
  list_make(ListFlag::WheelByLines, 30, 60);
  // The list must have more entries than rows, or there would be nothing to scroll.
  ASSERT_LT(list.visible_rows_get(), 30);
  // Three lines a notch (the system's wheel setting).
  const struct {
    int notches;
    // The first row shown after the turn. The turns build on one another: 0 + 3 = 3, 3 + 6 = 9, 9
    // - 3 = 6.
    int32_t top;
  } turns[] = {{1, 3}, {2, 9}, {-1, 6}};
  for (const auto& t : turns) {
    advance(1000);
    wheel(centre_of(list), t.notches);
    EXPECT_EQ(list.top_index, t.top) << t.notches;
  }
  // Through the scrollbar it scrolls too.
  list.list_flags.remove(ListFlag::WheelByLines);
  advance(1000);
  // Five notches back from row 6 stop at the first row instead of going below 0.
  wheel(centre_of(list), -5);
  EXPECT_EQ(list.top_index, 0);
  advance(1000);
  wheel(centre_of(list), 1);
  // How far a notch goes by this route is left open; it must just move down.
  EXPECT_GT(list.top_index, 0);
}

// ---- Keys ----

TEST_F(ListboxInputTest, KeysMoveTheFocusAndTheSelection) {
  struct Case {
    const char* name;
    FlagWord<ListFlag> flags;
    int32_t start;  // focused (and selected) before the keys
    std::vector<std::pair<int32_t, int32_t>> keys;
    // Focus after the keys. -2 stands for one page down, worked out at run time, and -1 would
    // leave the focus unchecked.
    int32_t focus;
    std::string selected;
    std::string texts;
  };
  const FlagWord<ListFlag> multiple = ListFlag::MultipleSelection;
  const std::string kAll = "apple,banana,cherry,damson,elder,fig,grape,hazel,ivy,jujube,kiwi,lime";
  // Some rows traced: Down, Down, Up from 3 ends on 4. Delete on 1 removes "banana", so "cherry"
  // moves up into index 1 and is focused and selected there. 'K' finds "kiwi" at 10 although its
  // case differs.
  const Case cases[] = {
      {"End, then Home", ListFlag::None, 3, {{kKeyEnd, 0}}, 11, "11", kAll},
      {"Home", ListFlag::None, 3, {{kKeyHome, 0}}, 0, "0", kAll},
      {"Down and Up", ListFlag::None, 3, {{kKeyDown, 0}, {kKeyDown, 0}, {kKeyUp, 0}}, 4, "4", kAll},
      {"Ctrl+Down goes to the last", ListFlag::None, 3, {{kKeyDown, kKeyFlagCtrl}}, 11, "11", kAll},
      {"Page Down from the top", ListFlag::None, 0, {{kKeyPageDown, 0}}, -2, "", kAll},
      {"Page Up stops at the first", ListFlag::None, 1, {{kKeyPageUp, 0}}, 0, "0", kAll},
      {"Shift+Page Down goes to the last", ListFlag::None, 2, {{kKeyPageDown, kKeyFlagShift}}, 11, "11", kAll},
      {"a letter goes to its entry", ListFlag::None, 0, {{'h', 0}}, 7, "7", kAll},
      {"an upper-case letter too", ListFlag::None, 0, {{'K', 0}}, 10, "10", kAll},
      {"a letter no entry starts with stays", ListFlag::None, 2, {{'z', 0}}, 2, "2", kAll},
      {"Shift+Down extends a multiple selection", multiple, 2, {{kKeyDown, kKeyFlagShift}, {kKeyDown, kKeyFlagShift}},
       4, "234", kAll},
      {"Ctrl+A selects all", multiple, 2, {{'A', kKeyFlagCtrl}}, 2, "01234567891011", kAll},
      {"Ctrl+A is off with its flag", ListFlag::MultipleSelection | ListFlag::NoSelectAllKey, 2, {{'A', kKeyFlagCtrl}},
       2, "2", kAll},
      {"Ctrl+D clears", multiple, 2, {{'A', kKeyFlagCtrl}, {'d', kKeyFlagCtrl}}, 2, "", kAll},
      {"Space toggles", multiple, 2, {{' ', 0}}, 2, "", kAll},
      {"Delete removes the selection (the next entry is focused)", ListFlag::DeleteKey, 1, {{kKeyDelete, 0}}, 1, "1",
       "apple,cherry,damson,elder,fig,grape,hazel,ivy,jujube,kiwi,lime"},
      {"Delete does nothing without its flag", ListFlag::None, 1, {{kKeyDelete, 0}}, 1, "1", kAll},
      {"Alt+Down moves the entry", ListFlag::UserMoves, 0, {{kKeyDown, kKeyFlagAlt}}, 1, "1",
       "banana,apple,cherry,damson,elder,fig,grape,hazel,ivy,jujube,kiwi,lime"},
      {"Alt+Up does nothing in a list the user may not order", ListFlag::None, 1, {{kKeyUp, kKeyFlagAlt}}, 1, "1", kAll},
  };
  // Places the list and fixes its height, from which the page is measured. The loop replaces these
  // entries.
  list_make(ListFlag::None, 12, 60);
  // A page is one row less than what is visible: with 4 visible rows, Page Down from 0 would go to
  // 3.
  const int32_t page = list.visible_rows_get() - 1;
  // With a page of 0 the Page Down row would expect no movement at all.
  ASSERT_GT(page, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Delete and Alt+Down rows change the list, so it is refilled before the keys of each row.
    list.clear();
    list.list_flags = c.flags;
    for (const char* t : {"apple", "banana", "cherry", "damson", "elder", "fig", "grape", "hazel", "ivy",
                                 "jujube", "kiwi", "lime"}) {
      list.entry_add(t, 0, nullptr, ListAddFlag::None);
    }
    list.focus_set(c.start, Listbox::kReasonKey, ListFocusFlag::SelectToo);
    // The keys enter through the window, so the list needs the keyboard focus to receive them.
    list.focus_request();
    for (const auto& [key, flags] : c.keys) w.key_route(key, flags);
    // -2: one page down from the first entry.
    const int32_t focus = c.focus == -2 ? page : c.focus;
    if (c.focus != -1) {
      EXPECT_EQ(list.focus_get(), focus);
    }
    EXPECT_EQ(selected(), c.focus == -2 ? std::to_string(page) : c.selected);
    EXPECT_EQ(texts(), c.texts);
  }
}

TEST_F(ListboxInputTest, EnterGoesToTheDefaultButtonUnlessTheListRenames) {
  ButtonControl ok;
  ok.name_set("ok");
  ok.text_set("OK");
  // The log shows this number with the button's name, so a press by way of Enter can be told from
  // a command of the list's own.
  ok.commands.main = 11993;
  ok.default_set(true);
  list_make(ListFlag::None);
  place(&ok);
  // Focuses "banana" without selecting it; the focused entry is the one renamed further down.
  list.focus_set(1, Listbox::kReasonKey, ListFocusFlag::None);
  list.focus_request();
  keys({{kKeyEnter, 0}});
  EXPECT_EQ(count_of("command 11993 from ok"), 1u);
  list.list_flags.add(ListFlag::RenameOnEnter);
  keys({{kKeyEnter, 0}});
  EXPECT_TRUE(list.is_renaming());
  // Still 1: the list used this Enter to open its editor, and it did not go on to the default
  // button.
  EXPECT_EQ(count_of("command 11993 from ok"), 1u);
  // The editor takes the keys; Enter commits.
  keys({{kKeyEnd, 0}});
  type("s");
  keys({{kKeyEnter, 0}});
  EXPECT_FALSE(list.is_renaming());
  EXPECT_EQ(list.entries[1].text.c_str(), std::string("bananas"));
  // The default button also answers the list's command 11195.
  list.command_run(command_value(CommandId::DefaultButtonPress), CommandRunFlag::ToWindow, 0);
  // One press from the first Enter and one from this command. The Enter that committed the name
  // therefore did not press the button as well.
  EXPECT_EQ(count_of("command 11993 from ok"), 2u);
}

// ---- Commands ----

TEST_F(ListboxInputTest, TheListsCommandsTakeEffect) {
  struct Case {
    CommandId id;
    FlagWord<ListFlag> flags;
    std::string texts;     // the entries afterwards
    std::string selected;  // afterwards
    // -1 means no focus, as after deleting all entries; -2 means the focus is not looked at.
    int32_t focus;         // afterwards
    const char* clipboard; // afterwards, or null: not looked at
    // Whether the command opens the editor. Such a row goes on to commit a name before the texts
    // are compared.
    bool renaming = false;
  };
  const FlagWord<ListFlag> multiple = ListFlag::MultipleSelection;
  // Before each: "c,a,d,b" with "a" and "d" selected (multiple) and "d"
  // focused; the clipboard holds "-".
  const Case cases[] = {
      {CommandId::EntryMoveUp, ListFlag::UserMoves, "c,d,a,b", "1", 1, nullptr},
      {CommandId::EntryMoveDown, ListFlag::UserMoves, "c,a,b,d", "3", 3, nullptr},
      {CommandId::CopyList, multiple, "c,a,d,b", "12", 2, "c\r\na\r\nd\r\nb\r\n"},
      {CommandId::CopyText, multiple, "c,a,d,b", "12", 2, "d"},
      {CommandId::DeleteAllEntries, multiple, "", "", -1, nullptr},
      {CommandId::UncheckAll, multiple, "c,a,d,b", "", 2, nullptr},
      {CommandId::CheckAll, multiple, "c,a,d,b", "0123", 2, nullptr},
      {CommandId::ListTop, ListFlag::None, "c,a,d,b", "0", 0, nullptr},
      {CommandId::ListBottom, ListFlag::None, "c,a,d,b", "3", 3, nullptr},
      {CommandId::DeleteSelection, multiple, "c,b", "", -2, nullptr},
      {CommandId::AlphabetizeList, ListFlag::None, "a,b,c,d", "3", 3, nullptr},
      {CommandId::AlphabetizeList, ListFlag::Sorted, "c,a,d,b", "2", 2, nullptr},
      {CommandId::EntryAdd, ListFlag::None, "c,a,d,b,", "4", 4, nullptr, true},
      {CommandId::EntryCreate, ListFlag::InsertKey, "c,a,d,b,", "4", 4, nullptr, true},
      {CommandId::EntryCreate, ListFlag::None, "c,a,d,b", "2", 2, nullptr},
      {CommandId::EntryRename, ListFlag::None, "c,a,d,b", "2", 2, nullptr, true},
  };
  // Places an empty list; the loop fills it.
  list_make(ListFlag::None, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(command_value(c.id));
    // A row that failed may have left its editor open, and that would disturb the next one.
    if (list.is_renaming()) keys({{kKeyEsc, 0}});
    list.clear();
    list.list_flags = c.flags;
    for (const char* t : {"c", "a", "d", "b"}) list.entry_add(t, 0, nullptr, ListAddFlag::None);
    // In a multiple selection list the second call below adds to this one, giving "12". A single
    // selection list skips this step and starts with "2".
    if (c.flags.has(ListFlag::MultipleSelection)) list.focus_set(1, Listbox::kReasonKey, ListFocusFlag::SelectToo);
    list.focus_set(2, Listbox::kReasonKey, ListFocusFlag::SelectToo);
    list.focus_request();
    String dash;
    dash.assign_wide(u"-");
    // Resets the clipboard, so that text copied by an earlier row cannot pass for this row's
    // result.
    ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_text_set(dash));
    // True is expected of the rows that change nothing as well, such as alphabetizing a sorted
    // list or creating an entry without InsertKey.
    EXPECT_TRUE(list.command_run(command_value(c.id), CommandRunFlag::ToWindow, 0));
    EXPECT_EQ(list.is_renaming(), c.renaming);
    if (c.renaming) {
      // Committing a name keeps the entry; the texts are looked at then.
      if (list.entries[static_cast<size_t>(list.focus_get())].text.length == 0) type("e");
      keys({{kKeyEnter, 0}});
      std::string expected = c.texts;
      // A trailing comma marks the new entry, so "c,a,d,b," is compared as "c,a,d,b,e".
      if (!expected.empty() && expected.back() == ',') expected += "e";
      EXPECT_EQ(texts(), expected);
    } else {
      EXPECT_EQ(texts(), c.texts);
    }
    EXPECT_EQ(selected(), c.selected);
    if (c.focus != -2) {
      EXPECT_EQ(list.focus_get(), c.focus);
    }
    if (c.clipboard) {
      String got;
      ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_text_get(got));
      std::string narrow;
      // Keeping the low byte is enough here, as the copied texts are plain ASCII.
      for (int i = 0; i < got.length_wide(); ++i) narrow += static_cast<char>(got.w_str()[i]);
      EXPECT_EQ(narrow, c.clipboard);
    }
  }
}

}  // namespace
