// Members of the classes that the spine already needs: radio groups, the
// remembering combobox, selecting a list entry by its text, group box
// membership and clearing.
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"

namespace {

// Four displayed radios in one host: a, b and c form group 7 with the values 1, 2 and 3, and the
// fourth is in group 8. The host is declared first and so is destroyed last, after the radios that
// point to it.
struct Radios {
  RecordingHost host;
  RadioControl a;
  RadioControl b;
  RadioControl c;
  RadioControl other_group;
  Radios() {
    int value = 1;
    for (RadioControl* r : {&a, &b, &c}) {
      r->group = 7;
      r->radio_value = value++;
    }
    other_group.group = 8;
    // The radio of the other group enters the window between a and b, so walking group 7 has to
    // pass over a stranger.
    for (RadioControl* r : {&a, &other_group, &b, &c}) {
      r->window_set(&host);
      r->display_set(true);
    }
  }
};

TEST(RadioGroups, CheckingOneClearsTheOthersOfItsGroupOnly) {
  Radios r;
  EXPECT_EQ(RadioControl::group_value_get(&r.host, 7), kUnsetInt);
  EXPECT_EQ(RadioControl::group_check(&r.host, 2, 7, CheckSetFlag::None), &r.b);
  r.other_group.checked_set(true);
  EXPECT_EQ(RadioControl::group_check(&r.host, 3, 7, CheckSetFlag::None), &r.c);
  EXPECT_FALSE(r.b.checked_get());
  EXPECT_TRUE(r.other_group.checked_get());
  EXPECT_EQ(RadioControl::group_checked_get(&r.host, 7), &r.c);
  EXPECT_EQ(RadioControl::group_value_get(&r.host, 7), 3);
  // No radio of group 7 has the value 9. The answer is null and the earlier choice stays, so the
  // group's value is still 3 rather than unset.
  EXPECT_EQ(RadioControl::group_check(&r.host, 9, 7, CheckSetFlag::None), nullptr);
  EXPECT_EQ(RadioControl::group_value_get(&r.host, 7), 3);
}

TEST(RadioGroups, SteppingWrapsRoundTheUsableRadiosOfTheGroup) {
  Radios r;
  // With b disabled only a and c are usable, so a step in either direction leads from one to the
  // other. The step checks the radio it reaches and gives it the focus.
  r.b.enable(false);
  RadioControl::group_step(&r.c, true);
  EXPECT_TRUE(r.a.checked_get());
  EXPECT_EQ(r.host.focused_control(), &r.a);
  RadioControl::group_step(&r.a, false);
  EXPECT_TRUE(r.c.checked_get());
  EXPECT_FALSE(r.a.checked_get());
  RadioControl alone;
  alone.group = 9;
  alone.window_set(&r.host);
  alone.display_set(true);
  // In a group of one the step comes back to the radio it started from and checks it.
  RadioControl::group_step(&alone, true);
  EXPECT_TRUE(alone.checked_get());
}

TEST(ComboboxHistory, ATextWithALetterIsRememberedOnceAtTheTop) {
  Combobox combo;
  combo.remembers = true;
  // The blank text is dropped, and the second "first" moves the old entry up instead of adding
  // another. Five texts thus leave three entries: "first", "second", "  x  ". The spaces round the
  // x are kept.
  for (const char* text : {"first", "  x  ", " \t\r\n", "second", "first"}) {
    combo.text = text;
    combo.history_add();
  }
  ASSERT_EQ(combo.list.entries.size(), 3u);
  EXPECT_TRUE(combo.list.entries[0].text.equals_cstr("first"));
  EXPECT_TRUE(combo.list.entries[1].text.equals_cstr("second"));
  EXPECT_TRUE(combo.list.entries[2].text.equals_cstr("  x  "));
  EXPECT_TRUE(combo.list.entries[0].text_wide.equals_wide(u"first"));

  Combobox forgetful;
  forgetful.text = "kept?";
  forgetful.history_add();
  EXPECT_TRUE(forgetful.list.entries.empty());

  PickerCombobox picker;  // remembers, in sorted order
  for (const char* text : {"beta", "Alpha", "gamma", "beta"}) {
    picker.text = text;
    picker.history_add();
  }
  ASSERT_EQ(picker.list.entries.size(), 3u);
  EXPECT_TRUE(picker.list.entries[0].text.equals_cstr("Alpha"));
  EXPECT_TRUE(picker.list.entries[1].text.equals_cstr("beta"));
  EXPECT_TRUE(picker.list.entries[2].text.equals_cstr("gamma"));

  RecordingHost host;
  combo.window_set(&host);
  combo.text = "third";
  // The host passes the call on to the comboboxes in its window, so "third" is remembered without
  // calling the combobox itself.
  host.histories_add();
  EXPECT_TRUE(combo.list.entries[0].text.equals_cstr("third"));
}

TEST(ListboxText, SettingTheTextSelectsTheEntryThatHasIt) {
  Listbox list;
  for (const char* text : {"one", "Two", "three"}) {
    ListboxEntry entry;
    entry.text = text;
    list.entries.push_back(entry);
  }
  list.list_flags.add(ListFlag::CompareExact);
  // With exact comparison the case counts, so "two" finds nothing and the call reports false,
  // while "Two" focuses index 1.
  EXPECT_FALSE(list.text_set("two"));
  EXPECT_TRUE(list.text_set("Two"));
  EXPECT_EQ(list.focus_index, 1);
  String value;
  list.value_text_get(value);
  EXPECT_TRUE(value.equals_wide(u"Two"));
  list.list_flags.remove(ListFlag::CompareExact);
  list.list_flags.add(ListFlag::MultipleSelection);
  // Without exact comparison "THREE" matches "three". In a list with multiple selection the entry
  // is marked as selected and the focus stays at index 1.
  EXPECT_TRUE(list.text_set("THREE"));
  EXPECT_TRUE(list.entries[2].flags.has(ListEntryFlag::Selected));
  EXPECT_EQ(list.focus_index, 1);
}

TEST(GroupboxMembers, MembersAreSubcontrolsInTheGroupsWindowAndClearLetsThemGo) {
  RecordingHost host;
  Groupbox group;
  group.window_set(&host);
  RecordingControl a(nullptr, "a");
  RecordingControl b(nullptr, "b");
  RecordingControl skipped(nullptr, "skipped");
  // The group is hidden before its members arrive, so they must take the hidden state over on
  // being added.
  group.hidden_set(true);
  // A null control ends the list: the entry after it is not added, which leaves two items. The
  // single call below adds nothing either, because of its NotAdded flag.
  group.controls_add(
      {{&a, LayoutFlag::NewRow}, {&b, LayoutFlag::None}, {nullptr, LayoutFlag::None}, {&skipped, LayoutFlag::None}});
  group.control_add(&skipped, LayoutFlag::NotAdded);
  EXPECT_EQ(group.items.size(), 2u);
  EXPECT_EQ(a.owner_get(), &group);
  EXPECT_EQ(a.window(), &host);
  EXPECT_TRUE(a.is_hidden());
  EXPECT_TRUE(a.options_has(ControlOption::FocusLookStaysHere | ControlOption::IndependentlyFocusable));
  EXPECT_EQ(skipped.owner_get(), nullptr);
  // The group remembers where the walk stands: member_first starts it, and each member_next goes
  // one further until null marks the end.
  EXPECT_EQ(group.member_first(), &a);
  EXPECT_EQ(group.member_next(), &b);
  EXPECT_EQ(group.member_next(), nullptr);
  EXPECT_EQ(group.layout_flags_get().word(), flag_bits(ArrangeFlag::NoDisplay | ArrangeFlag::HideAll));
  // Clearing releases the members without deleting them; they are locals of this test.
  group.clear();
  EXPECT_TRUE(group.items.empty());
  EXPECT_EQ(a.owner_get(), nullptr);
  EXPECT_EQ(group.subcontrols().size(), 1u);  // its own inner scrollbar again
}

TEST(ScrollbarClear, PositionAndRangeGoBackToNothing) {
  Scrollbar bar;
  bar.position = 40;
  bar.maximum = 90;
  bar.clear();
  EXPECT_EQ(bar.position, 0);
  EXPECT_EQ(bar.minimum, 0);
  EXPECT_EQ(bar.maximum, 0);
  EXPECT_TRUE(bar.thumb_rect.is_empty());
}

}  // namespace
