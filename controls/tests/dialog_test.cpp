// The form builder and the dialog: containers and the arrange list, the
// standard button row, reading controls back, forms built from text and
// from code, and the ways a running dialog ends.
#include <functional>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/tests/controls_test_support.h"
#include "window/tests/window_test_access.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// A dialog whose test script runs just before its message loop.
class ScriptedDialog : public Dialog {
 public:
  // Runs from before_loop(), so the window already exists and posted messages wait until the loop
  // starts. It may stay empty, in which case the dialog simply runs.
  std::function<void(ScriptedDialog&)> script;
  // Handed back by ok_veto(): true keeps the dialog open on OK, so a script that sets it must end
  // the dialog in another way.
  bool refuse_ok = false;
  int before_loop_runs = 0;

 protected:
  // The hook is counted before the script is called, so a run is counted even without a script.
  void before_loop() override {
    ++before_loop_runs;
    // Calling an empty std::function throws, hence the test first.
    if (script) script(*this);
  }
  bool ok_veto() override { return refuse_ok; }
};

// Fixture of the tests that run a dialog. The FormBuilder tests use plain TEST because they only
// build forms.
class DialogTest : public WindowTest {};

TEST(FormBuilder, ContainersDecideWhereAControlGoes) {
  FormBuilder form;
  Editbox* loose = form.editbox_add(LayoutFlag::NewRow);
  // The group box opens itself as a container: what is added until container_close() goes into its
  // own items and not into the form's arrange list.
  Groupbox* group = form.groupbox_add(LayoutFlag::NewRow | LayoutFlag::NaturalWidth, "Group", nullptr, nullptr);
  Editbox* member = form.editbox_add(LayoutFlag::None);
  form.container_close();
  Editbox* after = form.editbox_add(LayoutFlag::NewRow);
  // NotArranged keeps the control out of the arrange list, but it still takes a place in
  // form.controls and so counts in the indexes.
  Editbox* hidden = form.editbox_add(LayoutFlag::NotArranged);
  EXPECT_EQ(form.checkbox_container_open(), nullptr);  // the last control is no check box
  CheckboxControl* box = form.checkbox_add(LayoutFlag::NewRow, "Box");
  EXPECT_EQ(form.checkbox_container_open(), box);
  Editbox* dependant = form.editbox_add(LayoutFlag::None);
  form.container_close();
  // A refused folder answers -1 and adds no control, which the count of seven below confirms.
  EXPECT_EQ(form.folder_add(u"Folder"), -1);  // no drawer open

  // In order of adding: loose 0, group 1, member 2, after 3, hidden 4, box 5, dependant 6. The
  // arrange list holds just loose, group, after and box, since the member and the dependant belong
  // to their containers and hidden is not arranged.
  ASSERT_EQ(form.controls.size(), 7u);
  ASSERT_EQ(form.arrange.size(), 4u);
  const ControlPosition* entries = form.arrange.block_get().data();
  EXPECT_EQ(entries[0].control, loose);
  EXPECT_EQ(entries[1].control, group);
  // The builder adds FixedWidth to the two flags the caller gave.
  EXPECT_EQ(entries[1].flags.word(), flag_bits(LayoutFlag::NewRow | LayoutFlag::NaturalWidth | LayoutFlag::FixedWidth));
  EXPECT_EQ(entries[2].control, after);
  EXPECT_EQ(entries[3].control, box);
  ASSERT_EQ(group->items.size(), 1u);
  EXPECT_EQ(group->items[0].control, member);
  EXPECT_FALSE(group->state_has(ControlState::FillsRowHeight));
  ASSERT_EQ(box->dependents.size(), 1u);
  EXPECT_EQ(box->dependents[0].control, dependant);
  EXPECT_EQ(form.control_index(hidden), 4);
  EXPECT_EQ(form.control_at(4), hidden);
  // Index 7 is one past the last control. Indexes outside the list answer null, on both sides.
  EXPECT_EQ(form.control_at(7), nullptr);
  EXPECT_EQ(form.control_at(-1), nullptr);
}

TEST(FormBuilder, TheButtonRowFollowsItsFlags) {
  struct Case {
    FlagWord<ButtonRowFlag> flags;
    std::vector<ControlType> types;  // the form's controls in order
    // True where the row is wrapped in a group box, which then holds the buttons in place of the
    // arrange list.
    bool in_group;
  } cases[] = {
      {ButtonRowFlag::None, {ControlType::Button, ControlType::Button}, false},
      {ButtonRowFlag::SpacerBefore, {ControlType::Spacer, ControlType::Button, ControlType::Button}, false},
      {ButtonRowFlag::InGroup | ButtonRowFlag::SpacerBefore,
       {ControlType::Groupbox, ControlType::Button, ControlType::Button},
       true},
      {ButtonRowFlag::NoCancel | ButtonRowFlag::HelpButton, {ControlType::Button, ControlType::Button}, false},
      {ButtonRowFlag::DividerBefore, {ControlType::Divider, ControlType::Button, ControlType::Button}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.word());
    FormBuilder form;
    // The answer is the OK button, wherever a spacer, divider or group box has put it in the list.
    ButtonControl* ok = form.button_row_add(c.flags);
    // Fatal on a mismatch, because the loop below indexes both lists by the same count.
    ASSERT_EQ(form.controls.size(), c.types.size());
    for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(form.controls[i]->type(), c.types[i]);
    EXPECT_EQ(ok->commands.main, kCommandOk);
    // With InGroup the group box stands where the spacer would: the third case asks for both and
    // gets no Spacer control.
    EXPECT_EQ(form.button_group != nullptr, c.in_group);
    // The row closes any group it opened, so a control added later does not land among the
    // buttons.
    EXPECT_TRUE(form.containers.empty());
    if (!c.in_group) {
      // Using a control index on the arrange list works only because nothing here sits in a
      // container, so both lists run in step. With a spacer or divider before it, OK is at 1 in
      // both.
      EXPECT_EQ(form.arrange.block_get()[form.control_index(ok)].flags.word(), flag_bits(kOkButtonPlace));
    } else {
      EXPECT_EQ(form.button_group->items.size(), 2u);
    }
    if (c.flags.has(ButtonRowFlag::HelpButton)) {
      // No Cancel; the last button is Help.
      auto* help = static_cast<ButtonControl*>(form.controls.back());
      // Captions are compared as UTF-16 with their explicit length.
      EXPECT_EQ(std::u16string(help->caption.w_str(), help->caption.length_wide()), u"Help");
      EXPECT_TRUE(help->button_flags.has(ButtonFlag::HelpButton));
    }
  }
  FormBuilder form;
  ButtonControl* ok = form.button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::OkReadsBegin);
  EXPECT_TRUE(ok->is_default());
  EXPECT_EQ(std::u16string(ok->caption.w_str(), ok->caption.length_wide()), u"Begin");
  EXPECT_EQ(static_cast<ButtonControl*>(form.controls[1])->commands.main, kCommandCancel);
}

TEST(FormBuilder, MarkedDividersMakeLargeButtonsAndClearKeepsTheMark) {
  FormBuilder form;
  ButtonControl* before = form.button_add(LayoutFlag::None, "A");
  // The mark sets large_buttons, which affects buttons added from here on. The one added before it
  // keeps scale 1.0.
  form.divider_add_marked(LayoutFlag::NewRow);
  ButtonControl* after = form.button_add(LayoutFlag::None, "`B");
  EXPECT_DOUBLE_EQ(before->font_choice().scale, 1.0);
  EXPECT_DOUBLE_EQ(after->font_choice().scale, kFormScaleBig);
  // The backquote that starts the caption does not reach the balloon's title.
  EXPECT_STREQ(after->balloon().title.c_str(), "B");
  // Clearing empties the controls and the arrange list but leaves large_buttons set, so a form
  // built next starts with large buttons.
  form.clear();
  EXPECT_TRUE(form.controls.empty());
  EXPECT_TRUE(form.arrange.empty());
  EXPECT_TRUE(form.large_buttons);
  ASSERT_TRUE(form.layout_parse("button { text='C'; huge }", nullptr, nullptr));
  // The button's own "huge" wins over the large size the mark would give it.
  EXPECT_DOUBLE_EQ(form.controls[0]->font_choice().scale, kFormScaleHuge);
}

TEST(FormBuilder, IntegersAreReadFromTextsAndPickLists) {
  FormBuilder form;
  Editbox* words = form.editbox_add(LayoutFlag::None);
  // Reading skips the word and the spaces, takes 42 and stops there; the later 7 plays no part.
  words->text_set("word  42 then 7");
  Combobox* pick = form.drop_list_add(LayoutFlag::None);
  for (const char* t : {"zero", "one", "two"}) {
    ListboxEntry e;
    e.text = t;
    // Every entry carries the same data, so the 2 expected below can only be the chosen entry's
    // index and not its data.
    e.data = 100;
    pick->list.entries.push_back(std::move(e));
  }
  pick->kind = ComboKind::Index;
  pick->entry_choose(2);
  EXPECT_EQ(form.control_int_get(0), 42);
  EXPECT_EQ(form.control_int_get(1), 2);
  // There is no control 2. The answer is then the lowest 32-bit integer, which a caller has to
  // tell apart from a number that was read.
  EXPECT_EQ(form.control_int_get(2), static_cast<int32_t>(0x80000000u));
}

// The same form from a layout text and from code.
TEST(FormBuilder, AFormFromTextEqualsTheSameFormFromCode) {
  FormBuilder text;
  ASSERT_TRUE(text.layout_parse(
      "'Size:';checkbox { text='Keep'; checked };edit { samerow; widthgroup=2; limit=9 };"
      "group-start { text='More' };radio { text='A'; group=4 };group-stop;divider;"
      "button { text='OK'; brab }",
      nullptr, nullptr));
  FormBuilder code;
  // A quoted string standing alone in the layout text becomes a text control with these two flags.
  code.text_add_wide(LayoutFlag::NewRow | LayoutFlag::FixedWidth, u"Size:");
  code.checkbox_add(LayoutFlag::NewRow, "Keep")->checked_set(true);
  // "samerow" shows here as the missing NewRow, leaving just the width group.
  code.editbox_add(layout_width_group(2))->length_limit = 9;
  code.groupbox_add(LayoutFlag::NewRow, "More", nullptr, nullptr);
  code.radio_add(LayoutFlag::NewRow, "A")->group = 4;
  code.container_close();
  code.divider_add(LayoutFlag::NewRow);
  // "brab" is matched by adding ButtonRow to the usual NewRow.
  code.button_add(LayoutFlag::NewRow | LayoutFlag::ButtonRow, "OK");

  // The two forms must have equally many controls before the loop may index both.
  ASSERT_EQ(text.controls.size(), code.controls.size());
  for (size_t i = 0; i < code.controls.size(); ++i) {
    SCOPED_TRACE(i);
    Control* a = text.controls[i];
    Control* b = code.controls[i];
    EXPECT_EQ(a->type(), b->type());
    String ta, tb;
    a->value_text_get(ta);
    b->value_text_get(tb);
    EXPECT_TRUE(ta.equals(tb));
    Var va, vb;
    a->value_get(va);
    b->value_get(vb);
    EXPECT_EQ(va.to_int(), vb.to_int());
    // The owners are different objects in the two forms, so their places are compared, with -1 for
    // a control without an owner. The radio button, for example, should give 3 in both, the group
    // box's index.
    EXPECT_EQ(a->owner_get() ? text.control_index(a->owner_get()) : -1,
              b->owner_get() ? code.control_index(b->owner_get()) : -1);
  }
  ASSERT_EQ(text.arrange.size(), code.arrange.size());
  for (size_t i = 0; i < code.arrange.size(); ++i) {
    EXPECT_EQ(text.control_index(text.arrange.block_get()[i].control),
              code.control_index(code.arrange.block_get()[i].control));
    EXPECT_EQ(text.arrange.block_get()[i].flags.word(), code.arrange.block_get()[i].flags.word());
  }
  // The length limit and the radio group are not covered by the comparisons above, so they are
  // read directly from the controls.
  EXPECT_EQ(static_cast<Editbox*>(text.controls[2])->length_limit, 9);
  EXPECT_EQ(static_cast<RadioControl*>(text.controls[4])->group, 4);
}

// A click of the primary button at a point of the dialog.
void dialog_click_at(Dialog& d, Point p, uint32_t time) {
  // The point travels packed as in a mouse message: x in the low word, y in the high word.
  LPARAM lparam = MAKELPARAM(p.x, p.y);
  // The time is passed in and not read from a clock, so the caller decides how far apart two
  // clicks are. The release follows 10 after the press, with no button left in the key state.
  d.button_message(0, true, MK_LBUTTON, lparam, time);
  d.button_message(0, false, 0, lparam, time + 10);
}

// A click of the primary button in the middle of a control.
void dialog_click(Dialog& d, Control* c, uint32_t time) {
  const Rect r = c->rect_get();
  dialog_click_at(d, Point((r.left + r.right) / 2, (r.top + r.bottom) / 2), time);
}

// Two quick clicks on an entry of a list.
void dialog_double_click_entry(Dialog& d, Control* list, int32_t index, uint32_t time) {
  // Guards the cast below. A failure here leaves only this helper; the calling script goes on.
  ASSERT_EQ(list->type(), ControlType::Listbox);
  const Rect r = static_cast<Listbox*>(list)->entry_rect(index);
  const Point p(r.left + 5, (r.top + r.bottom) / 2);
  dialog_click_at(d, p, time);
  // The same point again 150 later, near enough in time and place to count as a double click.
  dialog_click_at(d, p, time + 150);
}

// What ends a running dialog and the code it answers.
TEST_F(DialogTest, RunAnswersTheExitCodeOfWhatEndedIt) {
  struct Case {
    const char* name;
    std::function<void(ScriptedDialog&)> script;
    // Without a named code, an ending control answers its index plus one: the button at 1 gives 2,
    // the list at 2 gives 3.
    int32_t exit_code;
  } cases[] = {
      {"OK", [](ScriptedDialog& d) { PostMessageW(d.hwnd(), WM_COMMAND, kCommandOk, 0); }, Dialog::kExitOk},
      {"Cancel", [](ScriptedDialog& d) { PostMessageW(d.hwnd(), WM_COMMAND, kCommandCancel, 0); }, Dialog::kExitCancel},
      {"OK button",
       [](ScriptedDialog& d) { d.button_press(d.form.control_at(d.form.control_index(d.form.control_last()) - 1)); },
       Dialog::kExitOk},
      {"Escape",
       [](ScriptedDialog& d) {
         d.state_words().flags2 |= kState2EscCloses;
         PostMessageW(d.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
       },
       Dialog::kExitEscape},
      {"Other button", [](ScriptedDialog& d) { d.button_press(d.form.control_at(1)); }, 2},
      {"Command button",
       [](ScriptedDialog& d) {
         // With this set, a button answers its main command, here 105, in place of its index plus
         // one.
         d.buttons_return_command = true;
         static_cast<ButtonControl*>(d.form.control_at(1))->commands.main = 105;
         d.button_press(d.form.control_at(1));
       },
       105},
      {"Button without command",
       [](ScriptedDialog& d) {
         // The button has no command of its own here, so the answer falls back to index plus one,
         // 2.
         d.buttons_return_command = true;
         d.button_press(d.form.control_at(1));
       },
       2},
      {"List double click", [](ScriptedDialog& d) { dialog_double_click_entry(d, d.form.control_at(2), 1, 2000); },
       3},
      {"Double click on a list that does not end the dialog, then Cancel",
       [](ScriptedDialog& d) {
         // Takes back what "dclick" in the layout set, so the same double click now leaves the
         // dialog open.
         static_cast<Listbox*>(d.form.control_at(2))->list_flags.remove(ListFlag::DoubleClickEnds);
         dialog_double_click_entry(d, d.form.control_at(2), 1, 2000);
         EXPECT_FALSE(d.is_closing());
         EXPECT_NE(d.hwnd(), nullptr);
         // Something still has to end the loop, or run() would not return.
         PostMessageW(d.hwnd(), WM_COMMAND, kCommandCancel, 0);
       },
       Dialog::kExitCancel},
      {"Refused OK, then Cancel",
       [](ScriptedDialog& d) {
         d.refuse_ok = true;
         // Sent and not posted, so the refusal has already happened when the next line looks at
         // the dialog.
         d.command_send(kCommandOk, 0);
         EXPECT_FALSE(d.is_closing());
         EXPECT_NE(d.hwnd(), nullptr);
         PostMessageW(d.hwnd(), WM_COMMAND, kCommandCancel, 0);
       },
       Dialog::kExitCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDialog d;
    // Indexes the scripts rely on: text 0, "Other" 1, list 2, then OK 3 and Cancel 4 from the
    // button row. The "OK button" case finds OK as the one before the last control.
    ASSERT_TRUE(d.layout_parse("'Pick one:';button { text='Other' };list { entries='a,b'; dclick }", nullptr, nullptr));
    d.button_row_add(ButtonRowFlag::OkDefault);
    d.script = c.script;
    EXPECT_EQ(d.run(nullptr, "Test"), c.exit_code);
    EXPECT_EQ(d.before_loop_runs, 1);
    // The window is gone once run() returns, unlike with quit_on_end.
    EXPECT_EQ(d.hwnd(), nullptr);
  }
}

// A dialog opens at the centre of its owner's work area, at the size its
// content fits, whatever the size its request started from (a dialog of
// buttons only, as the About box is, one with a text and a list).
TEST_F(DialogTest, ADialogOpensCentredInItsOwnersWorkArea) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  // Placed off the screen's centre, so that the work area used for centring is taken from a window
  // with a known position.
  owner.frame_rect_set(Rect(100, 80, 599, 479), 1);
  const Rect work = owner.work_area_get();
  const char* forms[] = {"", "'Pick one:';list { entries='a,b,c' }"};
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    ScriptedDialog d;
    d.no_state_exchange = true;
    if (*form) {
      ASSERT_TRUE(d.layout_parse(form, nullptr, nullptr));
    }
    d.button_row_add(ButtonRowFlag::OkDefault);
    Rect placed;
    // Capturing by reference is sound because run() returns before `placed` goes out of scope. The
    // rectangle has to be read here, while the window still exists.
    d.script = [&](ScriptedDialog& shown) {
      shown.screen_rect_get(&placed);
      PostMessageW(shown.hwnd(), WM_COMMAND, kCommandCancel, 0);
    };
    EXPECT_EQ(d.run(&owner, "Placed"), Dialog::kExitCancel);
    // Still empty if the script never ran, in which case the comparisons below would mean nothing.
    ASSERT_FALSE(placed.is_empty());
    // Two pixels of slack cover the halves lost in the integer divisions.
    EXPECT_NEAR((placed.left + placed.right) / 2, (work.left + work.right) / 2, 2);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (work.top + work.bottom) / 2, 2);
    EXPECT_TRUE(work.contains_rect(placed));
  }
  owner.close(CloseFlag::None);
}

TEST_F(DialogTest, AnEndingButtonLeavesItsResultAndTheValuesReadBack) {
  ScriptedDialog d;
  d.no_state_exchange = true;
  ASSERT_TRUE(d.layout_parse(
      "checkbox { text='Keep'; checked; name='keep' };edit { text='site'; name='where' };edit { password; "
      "text='secret' };button { text='Go' }",
      nullptr, nullptr));
  d.button_row_add(ButtonRowFlag::None);
  d.script = [](ScriptedDialog& dialog) {
    // Reads the controls into form.results, one entry per control index.
    dialog.values_collect();
    // "Go" is control 3, so the run answers 4. The lookup by name guards the press: if "where"
    // were not found, no button would be given.
    dialog.button_press(dialog.form.control_find("where") ? dialog.form.control_at(3) : nullptr);
  };
  EXPECT_EQ(d.run(nullptr, nullptr), 4);
  EXPECT_STREQ(d.form.results[0].c_str(), "X");
  EXPECT_STREQ(d.form.results[1].c_str(), "site");
  EXPECT_STREQ(d.form.results[2].c_str(), "");  // a password stays in its field
  // The button that ended the dialog is marked with "X", as a checked box is.
  EXPECT_STREQ(d.form.results[3].c_str(), "X");
  EXPECT_TRUE(static_cast<CheckboxControl*>(d.form.control_find("keep"))->checked_get());
  // The dialog builds another form after it was cleared.
  d.dialog_clear();
  EXPECT_TRUE(d.form.controls.empty());
  ASSERT_TRUE(d.layout_parse("edit", nullptr, nullptr));
  // The command arrives before the message loop begins, and the run still ends with the OK code,
  // although this form has no button row.
  d.script = [](ScriptedDialog& dialog) { dialog.command_send(kCommandOk, 0); };
  EXPECT_EQ(d.run(nullptr, nullptr), Dialog::kExitOk);
}

TEST_F(DialogTest, QuitOnEndLeavesTheWindowOpen) {
  ScriptedDialog d;
  ASSERT_TRUE(d.layout_parse("button { text='A' };button { text='B' }", nullptr, nullptr));
  // Ending then only leaves the loop: the result and the exit code are set as usual, but the
  // window stays.
  d.quit_on_end = true;
  d.script = [](ScriptedDialog& dialog) { dialog.button_press(dialog.form.control_at(1)); };
  EXPECT_EQ(d.run(nullptr, nullptr), 2);
  EXPECT_NE(d.hwnd(), nullptr);
  EXPECT_STREQ(d.form.results[1].c_str(), "X");
}

TEST_F(DialogTest, TheButtonRowDisablesClosingAndArrangesTheForm) {
  ScriptedDialog d;
  ASSERT_TRUE(d.layout_parse("edit { focus }", nullptr, nullptr));
  d.button_row_add(ButtonRowFlag::OkFocused);
  // Already in force before a window is created, as adding the row is enough.
  EXPECT_TRUE(WindowTestAccess::close_disabled_get(&d));
  // Two wishes compete: OkFocused makes OK the default focus here, yet once the dialog is shown
  // the edit marked "focus" has it, as the script checks.
  EXPECT_EQ(d.focus_default_get(), d.form.control_at(1));
  d.script = [](ScriptedDialog& dialog) {
    // Shown and arranged: the edit above the row of buttons.
    Control* edit = dialog.form.control_at(0);
    Control* ok = dialog.form.control_at(1);
    Control* cancel = dialog.form.control_at(2);
    EXPECT_TRUE(edit->is_shown());
    EXPECT_TRUE(ok->is_shown());
    EXPECT_LT(edit->rect_get().bottom, ok->rect_get().top);
    EXPECT_EQ(ok->rect_get().top, cancel->rect_get().top);
    EXPECT_LT(ok->rect_get().right, cancel->rect_get().left);
    EXPECT_EQ(ok->rect_get().width(), cancel->rect_get().width());
    EXPECT_TRUE(edit->has_focus());
    dialog.command_send(kCommandCancel, 0);
  };
  EXPECT_EQ(d.run(nullptr, "Arranged"), Dialog::kExitCancel);
}

TEST_F(DialogTest, TheControlsThatFollowOthersChangeWithTheUsersInput) {
  ScriptedDialog d;
  d.no_state_exchange = true;
  // Each depend_ word with 1 ties its edit to the control just before it: 1 follows the check box
  // 0, 3 follows the edit 2, and 6 follows the radio button 5.
  ASSERT_TRUE(d.layout_parse(
      "checkbox { text='Keep' };edit { depend_cb=1 };"
      "edit { name='host' };edit { depend_eb=1 };"
      "radio { text='One'; checked };radio { text='Two' };edit { depend_rb=1 }",
      nullptr, nullptr));
  d.button_row_add(ButtonRowFlag::None);
  d.script = [](ScriptedDialog& dialog) {
    Control* keep = dialog.form.control_at(0);
    Control* on_keep = dialog.form.control_at(1);
    Control* host = dialog.form.control_at(2);
    Control* on_host = dialog.form.control_at(3);
    Control* two = dialog.form.control_at(5);
    Control* on_two = dialog.form.control_at(6);
    // All three start disabled: the box is unchecked, the host edit is empty and "One" is the
    // chosen radio button.
    EXPECT_FALSE(on_keep->is_enabled());
    EXPECT_FALSE(on_host->is_enabled());
    EXPECT_FALSE(on_two->is_enabled());

    dialog_click(dialog, keep, 2000);
    EXPECT_TRUE(on_keep->is_enabled());
    // A full 1000 after the first click, so it is meant as a second single click that unchecks the
    // box.
    dialog_click(dialog, keep, 3000);
    EXPECT_FALSE(on_keep->is_enabled());

    // Keys are routed to the control with the focus, so the edit needs it before any typing.
    host->focus_request();
    EXPECT_TRUE(host->has_focus());
    dialog.key_route('x', 0);
    EXPECT_TRUE(on_host->is_enabled());
    // Removes the only character; the dependant follows whether the edit has text, and not whether
    // it was ever touched.
    dialog.key_route(VK_BACK, 0);
    EXPECT_FALSE(on_host->is_enabled());

    dialog_click(dialog, two, 5000);
    EXPECT_TRUE(on_two->is_enabled());

    dialog.command_send(kCommandCancel, 0);
  };
  EXPECT_EQ(d.run(nullptr, "Follows"), Dialog::kExitCancel);
}

TEST_F(DialogTest, InfoDialogEndsOnEscape) {
  InfoDialog d;
  d.message_set("All done.");
  ASSERT_NE(d.message, nullptr);
  // The message is the single arranged control; no button row is added.
  EXPECT_EQ(d.form.arrange.size(), 1u);
  EXPECT_TRUE(WindowTestAccess::escape_closes_get(&d));
  // Created and looped by hand in place of run(), which gives the test a window to post the key to
  // before the loop starts.
  ASSERT_TRUE(d.create(d.state_words().style.with(WindowStyle::KeepSize)));
  PostMessageW(d.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(d.modal_loop(), Dialog::kExitEscape);
}

}  // namespace
