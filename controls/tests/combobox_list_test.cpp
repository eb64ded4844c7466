// The combobox's entries and value, its ready-made lists, its drop-down list
// placed within a configured work area, and its history, on a host that is
// no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"

namespace {

// A host with a work area of its own and an answer to "Clear List".
class WorkAreaHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  // Edges are inclusive, so this is an area 800 wide and 600 high.
  Rect work{0, 0, 799, 599};
  bool confirm_answer = true;
  std::vector<std::string> asked;
  // Gives the same area for whichever rectangle is asked about. A test sets the space for the list
  // by writing `work` before it opens the drop.
  bool host_work_area_get(const Rect&, Rect& out) override {
    out = work;
    return true;
  }
  // The question is noted before the answer is given, so `asked` also counts the prompts that were
  // refused.
  bool host_confirm(const char* title, const char* text) override {
    asked.push_back(std::string(title) + ": " + text);
    return confirm_answer;
  }
};

std::vector<std::string> combo_texts(const Combobox& box) {
  std::vector<std::string> out;
  // An entry whose text has no buffer is listed as "", because building a std::string from a null
  // pointer is undefined.
  for (const ListboxEntry& e : box.list.entries) out.emplace_back(e.text.c_str() ? e.text.c_str() : "");
  return out;
}

// A store in memory.
class MemoryStore : public VarStore {
 public:
  std::vector<std::pair<std::string, Var>> values;
  // `writing` decides the direction. Writing overwrites the value held under the name or appends a
  // new one. Reading copies the held value out, and for an unknown name returns false and leaves
  // the caller's `value` as it was.
  bool exchange(const char* name, Var& value) override {
    for (auto& [key, held] : values) {
      if (key != name) continue;
      if (writing) {
        held = value;
      } else {
        value = held;
      }
      return true;
    }
    if (!writing) return false;
    values.emplace_back(name, value);
    return true;
  }
};

}  // namespace

TEST(ComboboxEntries, TheEncryptionChoicesExchangeTheirValuesWithVar) {
  Combobox box;
  box.editable_set(false);
  for (const char* t : {"Disabled", "Optional", "Required", "Certified"}) {
    // The value is the entry count before the add, so the four texts get 0 to 3. Value and index
    // are then the same number, which lets kNames be indexed by value below.
    box.entry_add(t, static_cast<int32_t>(box.list.entries.size()), nullptr, ListAddFlag::None);
  }
  EXPECT_EQ(box.kind, ComboKind::Data);
  EXPECT_TRUE(box.is_pick_only());
  EXPECT_EQ(box.entry_focused(), 0);  // the first entry became the current one
  // Each value differs from the one before it, and the first differs from the current entry 0, so
  // every value_set has to move the focus to pass.
  for (int32_t value : {3, 1, 0, 2}) {
    SCOPED_TRACE(value);
    Var in;
    in.set_int(value);
    EXPECT_TRUE(box.value_set(in));
    Var out;
    box.value_get(out);
    EXPECT_EQ(out.to_int(), value);
    static const char* const kNames[] = {"Disabled", "Optional", "Required", "Certified"};
    EXPECT_STREQ(box.list.focused_entry()->text.c_str(), kNames[value]);
  }
  // Twice pick-only changes nothing more.
  box.editable_set(false);
  EXPECT_EQ(box.cursor_get(), ControlCursor::Hand);
  box.editable_set(true);
  EXPECT_EQ(box.kind, ComboKind::Text);
  EXPECT_EQ(box.cursor_get(), ControlCursor::IBeam);
}

TEST(ComboboxEntries, ACheckListGivesTheCheckedValues) {
  Combobox box;
  box.list.init_check_list();
  box.kind = ComboKind::Data;
  for (int i = 0; i < 14; ++i) box.entry_add(("e" + std::to_string(i)).c_str(), i, nullptr, ListAddFlag::None);
  // The checks are set straight on the entries, past the combobox, so the shown text is not asked
  // for until choice_take has run below.
  for (int i : {3, 7, 12}) box.list.entries[i].flags.add(ListEntryFlag::Selected);
  Var out;
  // A check list answers with the values of all its checked entries instead of the focused one.
  // They are joined by a bare comma, while the shown text further down uses a comma and a space.
  box.value_get(out);
  String text;
  out.format_into(&text);
  EXPECT_STREQ(text.c_str(), "3,7,12");
  box.choice_take(false);
  String shown;
  box.text_get(shown);
  EXPECT_STREQ(shown.c_str(), "e3, e7, e12");
}

TEST(ComboboxFill, EncodingsColoursAndCharsets) {
  struct Case {
    EncodingListFlag flags;
    std::vector<std::string> first;
    std::vector<int32_t> first_values;
  };
  const std::vector<Case> cases = {
      {EncodingListFlag::None, {"UTF-8 (8-bit Unicode)", "UTF-7 (7-bit Unicode)"}, {65001, 65000}},
      {EncodingListFlag::NoUtf8 | EncodingListFlag::NoUtf7, {}, {}},
      {EncodingListFlag::SystemDefault | EncodingListFlag::Utf16 | EncodingListFlag::NoUtf8,
       {"System Default", "UTF-16 (16-bit Unicode, little endian)", "UTF-16 (16-bit Unicode, big endian)",
        "UTF-7 (7-bit Unicode)"},
       {0, 1200, 1201, 65000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(flag_bits(c.flags));
    Combobox box;
    box.encodings_fill(c.flags);
    // An ASSERT, because the loop below indexes the entries. It also demands more than ten named
    // pages after the expected first ones.
    ASSERT_GT(box.list.entries.size(), c.first.size() + 10);
    for (size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_STREQ(box.list.entries[i].text.c_str(), c.first[i].c_str());
      EXPECT_EQ(box.list.entries[i].data, c.first_values[i]);
    }
    // The named pages follow, never the Unicode ones again; 1252 is there.
    const size_t named = c.first.size();
    EXPECT_NE(box.list.entries[named].data, 65001);
    EXPECT_GE(box.list.index_of_data(1252), static_cast<int32_t>(named));
    // With NoUtf7 `named` is 0, so this passes only if the index is negative, that is, if 65000 is
    // absent. In the other two cases UTF-7 stands at 1 of 2 and at 3 of 4, just before the named
    // pages.
    EXPECT_EQ(box.list.index_of_data(65000) < static_cast<int32_t>(named), true);
  }

  Combobox colours;
  // Sorting is switched on before the fill, so the checks below show that colours_fill keeps the
  // flag and leaves the entries in order.
  colours.list.sorted_set(true);
  colours.colours_fill();
  ASSERT_EQ(colours.list.entries.size(), static_cast<size_t>(kNamedColorCount));
  EXPECT_TRUE(colours.list.list_flags.has(ListFlag::Sorted));
  for (size_t i = 1; i < colours.list.entries.size(); ++i) {
    EXPECT_LE(colours.list.entries_compare(colours.list.entries[i - 1], colours.list.entries[i]), 0);
  }
  // Only the low 24 bits of the swatch are compared with the entry's value; its top byte is masked
  // off.
  for (const ListboxEntry& e : colours.list.entries) EXPECT_EQ(static_cast<int32_t>(e.swatch.word() & 0xFFFFFF), e.data);

  Combobox charsets;
  charsets.charsets_fill();
  EXPECT_FALSE(charsets.list.entries.empty());
}

TEST(ComboboxDrop, PlacedBelowTheFieldOrAboveWhenTheWorkAreaEndsBelow) {
  struct Case {
    const char* name;
    Rect field;
    int height;
    Rect placed;
  };
  const Rect work(0, 0, 799, 599);
  // Edges are inclusive. A field ending at 569 leaves 30 rows below it and 550 above, so a list of
  // 100 goes to 450..549. A field at 200..219 has 380 rows below and 200 above; 500 fits neither,
  // so the larger side is taken and the list is cut to 220..599. A field starting at 900 lies
  // right of the work area, and the result is an empty rectangle.
  const std::vector<Case> cases = {
      {"room below", Rect(10, 100, 209, 119), 100, Rect(10, 120, 209, 219)},
      {"more room above", Rect(10, 550, 209, 569), 100, Rect(10, 450, 209, 549)},
      {"cut to the work area below", Rect(10, 200, 209, 219), 500, Rect(10, 220, 209, 599)},
      {"cut on the right", Rect(700, 100, 899, 119), 50, Rect(700, 120, 799, 169)},
      {"nothing fits", Rect(900, 100, 999, 119), 50, Rect(0, 0, -1, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Combobox::drop_rect_compute(c.field, c.height, work), c.placed);
  }
}

TEST(ComboboxDrop, OpeningOnAHostPlacesTheListAndCancelGivesTheFocusBack) {
  Log log;
  WorkAreaHost host(&log);
  // The work area ends just below the field: no room for the list there.
  host.work = Rect(0, 0, 799, 291);
  Combobox box;
  box.name_set("combo");
  box.window_set(&host);
  // The field ends at 289 and the work area at 291, which leaves two rows below and 270 above.
  box.rect_set(Rect(10, 270, 209, 289));
  box.display_set(true);
  box.drop_open();  // empty: the notice only
  EXPECT_FALSE(box.drop_is_open());
  EXPECT_NE(std::find(log.begin(), log.end(), "window drop combo"), log.end());
  for (const char* t : {"one", "two", "three"}) box.entry_add(t, 0, nullptr, ListAddFlag::None);
  // This makes 1 the focus that drop_open notes in focus_at_open. Moving to 2 in the open list and
  // then cancelling must bring it back.
  box.entry_select(1);
  box.drop_open();
  ASSERT_TRUE(box.drop_is_open());
  EXPECT_LT(box.list.rect_get().bottom, 270);  // above the field
  EXPECT_EQ(box.focus_at_open, 1);
  box.list.focus_set(2, 0, ListFocusFlag::None);
  box.drop_cancel();
  EXPECT_FALSE(box.drop_is_open());
  EXPECT_EQ(box.list.focus_index, 1);
  EXPECT_NE(std::find(host.window_commands.begin(), host.window_commands.end(), 11550), host.window_commands.end());
  // Opening and closing again works; the toggle opens and cancels.
  box.drop_toggle();
  EXPECT_TRUE(box.drop_is_open());
  // modes_cancel reports whether it ended something. The first call closes the open list, and the
  // second finds nothing to close.
  EXPECT_TRUE(box.modes_cancel());
  EXPECT_FALSE(box.modes_cancel());
  box.window_set(nullptr);
}

TEST(ComboboxDrop, ChoosingAnEntryCopiesItsTextUnlessTheComboboxKeepsIt) {
  Combobox box;
  for (const char* t : {"alpha", "beta"}) box.entry_add(t, 0, nullptr, ListAddFlag::None);
  EXPECT_TRUE(box.entry_select(1));
  String shown;
  box.text_get(shown);
  EXPECT_STREQ(shown.c_str(), "beta");
  box.combo_flags.add(ComboFlag::KeepEditText);
  // With KeepEditText the choice still succeeds and moves the list's focus to 0, but the field
  // goes on showing "beta".
  EXPECT_TRUE(box.entry_select(0));
  box.text_get(shown);
  EXPECT_STREQ(shown.c_str(), "beta");
  EXPECT_EQ(box.list.focus_index, 0);
  // There are two entries, so index 5 is refused.
  EXPECT_FALSE(box.entry_select(5));
  box.combo_flags.remove(ComboFlag::KeepEditText);
  // The match ignores case: "ALPHA" finds "alpha".
  box.text_set("ALPHA");
  EXPECT_EQ(box.entry_matching_text(), 0);
  // With this kind the field's text is compared with the entries' values: "42" finds entry 1,
  // whose text is "beta".
  box.match_kind = 1;
  box.list.entries[1].data = 42;
  box.text_set("42");
  EXPECT_EQ(box.entry_matching_text(), 1);
}

TEST(ComboboxHistory, SavingKeepsTheLimitLoadingDropsDuplicatesAndClearListEmpties) {
  WorkAreaHost host;
  Combobox box;
  box.name_set("recent");
  box.remembers = true;
  box.window_set(&host);
  // The 3 is the number of entries kept. The current text goes first, so "new", "a", "b" stay and
  // "c" drops off the end.
  combobox_limits_set(box, 100, 3);
  for (const char* t : {"a", "b", "c"}) box.list.entry_add(t, 0, nullptr, ListAddFlag::None);
  box.text_set("new");
  MemoryStore store;
  store.writing = true;
  // Saving also rewrites the box's own list, which is why the entries are checked on `box` and not
  // in the store.
  EXPECT_TRUE(box.list_state_save_restore(store));
  EXPECT_EQ(combo_texts(box), (std::vector<std::string>{"new", "a", "b"}));

  Combobox loaded;
  loaded.name_set("recent");
  loaded.remembers = true;
  MemoryStore dup;
  dup.writing = true;
  Var v;
  // The history is held as one string with a line for each entry. "X" repeats "x" in another case,
  // so it counts as a duplicate and the earlier entry stays.
  String saved("x\r\ny\r\nX\r\nz");
  v.string_take(saved);
  // The key is the combobox's name followed by "List"; under another key the load would find
  // nothing.
  dup.exchange("recentList", v);
  dup.writing = false;
  EXPECT_TRUE(loaded.list_state_save_restore(dup));
  EXPECT_EQ(combo_texts(loaded), (std::vector<std::string>{"x", "y", "z"}));
  // Loading a second time replaces the list: there are four entries afterwards, not the three from
  // before plus four.
  loaded.keep_duplicates = true;
  EXPECT_TRUE(loaded.list_state_save_restore(dup));
  EXPECT_EQ(combo_texts(loaded), (std::vector<std::string>{"x", "y", "X", "z"}));

  host.confirm_answer = false;
  EXPECT_FALSE(box.list_clear_prompt());
  EXPECT_EQ(box.list.entries.size(), 3u);
  host.confirm_answer = true;
  EXPECT_TRUE(box.list_clear_prompt());
  EXPECT_TRUE(box.list.entries.empty());
  EXPECT_EQ(host.asked.back(), "Clear List: This will delete all entries in the drop-down list.");
  EXPECT_FALSE(box.list_clear_prompt());  // nothing to clear: not asked
  // The two questions are the one refused and the one agreed to.
  EXPECT_EQ(host.asked.size(), 2u);
  box.window_set(nullptr);
}

TEST(ComboboxEntries, ABlockOfTextsReplacesTheListUnsortedAndACopyTakesTheEntries) {
  Combobox box;
  box.list.sorted_set(true);
  box.list.entries_add_args({"old"}, ListAddFlag::None);
  // Each text ends with a null and an empty text ends the block. The block replaces "old" and
  // switches sorting off, otherwise "alpha" would come first.
  box.entries_set_multistring("zeta\0alpha\0\0");
  EXPECT_EQ(combo_texts(box), (std::vector<std::string>{"zeta", "alpha"}));
  EXPECT_FALSE(box.list.list_flags.has(ListFlag::Sorted));
  EXPECT_TRUE(box.list.list_flags.has(ListFlag::FromBlock));
  Combobox copy;
  copy.entries_copy_from(box);
  EXPECT_EQ(combo_texts(copy), combo_texts(box));

  // The list saved under a name of the caller's and read back.
  MemoryStore store;
  store.writing = true;
  // The caller gives the key here, so neither combobox needs a name or `remembers`, unlike with
  // list_state_save_restore.
  EXPECT_TRUE(box.list_state_exchange(store, "Servers"));
  Combobox loaded;
  store.writing = false;
  EXPECT_TRUE(loaded.list_state_exchange(store, "Servers"));
  EXPECT_EQ(combo_texts(loaded), combo_texts(box));
}
