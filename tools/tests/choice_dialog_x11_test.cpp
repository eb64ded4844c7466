// The choice window's dialog under Xvfb, answered through its window's
// routes: a check list whose entry is unchecked by a click and confirmed
// by a click on OK, its close box answering Cancel, an extra button that
// runs its command and leaves the window open, OK with nothing checked
// refused with "Nothing is selected.", the single choice's double click, a
// click enabling OK where no entry was focused, and the keys (arrows move, Space checks, Enter is OK in both forms);
// the option choice's radio buttons and the prompts' editbox (OK only with
// a value, the number prompt's range check keeping it open); the prompt's
// optional parts (picture, group box, second text, check box, third
// button) shown, photographed (prompt_parts_under_x.png) and answered.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "tools/waiting/tw_choice_dialog.h"
#include "tools/waiting/tw_prompt_forms.h"
#include "tools/waiting/tw_choice_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/xwd_image.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// What the test does with the dialog once it waits; each step is a click
// (entry index, or -1 for OK, -2 for the extra button), a key (its code) or
// a close request.
enum class ChoiceStep { ClickEntry, DoubleClickEntry, ClickOk, ClickExtra, CloseBox, ClickCancel, Key };
// The link between a test and the dialog's hook. The test writes steps before it opens the dialog;
// choice_steps fills the other fields before it plays the first step, so they tell how the dialog
// opened, not how it ended. The number in a step is an entry index for the entry clicks, a button
// index for ClickExtra, a key code for Key, and unused for the rest.
struct ChoicePlan {
  std::vector<std::pair<ChoiceStep, int32_t>> steps;
  std::vector<std::string> seen;  // the entries the dialog listed, "+" checked
  bool ok_enabled = false;
  size_t extra_buttons = 0;
};

// choice_act is a plain function that receives only the dialog, so the plan lives in a static
// which both it and the tests can reach.
ChoicePlan& choice_plan() {
  static ChoicePlan plan;
  return plan;
}

// What a test does with an option or prompt window once it waits.
std::function<void(Dialog&)>& form_act() {
  // Empty means that choice_act plays the ChoicePlan; a function set here takes its place.
  static std::function<void(Dialog&)> act;
  return act;
}

// Cuts each 16-bit unit down to one char, which is exact for the ASCII texts these tests compare;
// it does no UTF-8 encoding.
std::string choice_utf8(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out += static_cast<char>(wide.w_str()[i]);
  return out;
}

// Packs a point as mouse messages carry it, y in the high word and x in the low one: (5, 2)
// becomes 0x00020005. The mask keeps the sign bits of a negative x out of y's half.
LPARAM choice_lparam(Point p) {
  return static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
}

Point choice_centre(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// Presses and releases the left button at p, in the dialog's client coordinates. The caller's
// clock moves on by 2000 ms first, so two calls in a row on one entry stay two single clicks
// instead of pairing into a double click.
void choice_click(Dialog& d, Point p, uint32_t& time) {
  time += 2000;
  d.button_message(0, true, MK_LBUTTON, choice_lparam(p), time);
  // The press alone may end the dialog. is_alive takes only the pointer and has to come first,
  // because hwnd() reads the object itself.
  if (WindowBase::is_alive(&d) && d.hwnd()) d.button_message(0, false, 0, choice_lparam(p), time + 50);
}

// A window the steps left open is cancelled, so that no test waits.
bool& choice_left_open() {
  // Raised by choice_end_if_open, cleared in SetUp and checked in TearDown, where it fails the
  // test.
  static bool open = false;
  return open;
}

// Does nothing for a dialog that is gone, has no window or is already closing, since that one has
// its answer. Otherwise it notes the leftover and cancels, which lets the test's modal call
// return.
void choice_end_if_open(Dialog& dialog) {
  if (!WindowBase::is_alive(&dialog) || !dialog.hwnd() || dialog.is_closing()) return;
  choice_left_open() = true;
  dialog.command_send(kCommandCancel, 0);
}

void choice_steps(Dialog& dialog);

// The hook SetUp installs. It runs while the test is still inside its list_edit, choose, run or
// ask call, so the answer has to be given from in here.
void choice_act(Dialog& dialog) {
  if (form_act()) {
    form_act()(dialog);
  } else {
    choice_steps(dialog);
  }
  // Also covers a form_act that returned early, for instance because a part it needs is absent.
  choice_end_if_open(dialog);
}

// Records the dialog's opening state, then plays the plan step by step. The cast to a reference
// throws for any other kind of dialog, so tests of option and prompt forms must set form_act.
void choice_steps(Dialog& dialog) {
  auto& d = dynamic_cast<ChoiceDialog&>(dialog);
  ChoicePlan& plan = choice_plan();
  // One plan may serve several dialogs, as in the loop over the two cancelling endings, so the
  // entries of the dialog before are dropped.
  plan.seen.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(d.list->entries.size()); ++i) {
    // A checked "a.html" is noted as "+a.html", an unchecked one as "a.html". In the single choice
    // the plus marks the chosen entry.
    plan.seen.push_back((d.list->entry_is_selected(i) ? "+" : "") + choice_utf8(d.list->display_text_get(i)));
  }
  plan.ok_enabled = d.ok->is_enabled();
  plan.extra_buttons = d.extra.size();
  uint32_t time = 100000;
  for (const auto& [step, index] : plan.steps) {
    // An earlier step may have ended the dialog; the steps left over are then skipped, and a test
    // notices by the results they would have produced.
    if (!WindowBase::is_alive(&dialog) || !dialog.hwnd() || dialog.is_closing()) return;
    switch (step) {
      case ChoiceStep::ClickEntry:
        choice_click(d, choice_centre(d.list->entry_rect(index)), time);
        break;
      case ChoiceStep::DoubleClickEntry: {
        const Point p = choice_centre(d.list->entry_rect(index));
        choice_click(d, p, time);
        // With the clock at 100000, the first press comes at 102000 and its release at 102050; the
        // second press follows at 102100, only 100 ms after the first and on the same point, which
        // makes the pair a double click.
        time += 100;
        d.button_message(0, true, MK_LBUTTON, choice_lparam(p), time);
        if (WindowBase::is_alive(&dialog) && dialog.hwnd()) d.button_message(0, false, 0, choice_lparam(p), time + 50);
        break;
      }
      case ChoiceStep::ClickOk:
        choice_click(d, choice_centre(d.ok->rect_get()), time);
        break;
      case ChoiceStep::ClickExtra:
        // at() throws when the dialog has fewer extra buttons than the plan expects.
        choice_click(d, choice_centre(d.extra.at(static_cast<size_t>(index))->rect_get()), time);
        break;
      case ChoiceStep::ClickCancel:
        // Cancel goes in as its command, with no mouse click on a button.
        d.command_message(kCommandCancel, 0);
        break;
      // SendMessageW returns only after the close request is handled, so the check before the next
      // step already sees its effect.
      case ChoiceStep::CloseBox: SendMessageW(d.hwnd(), WM_CLOSE, 0, 0); break;
      case ChoiceStep::Key:
        d.key_route(index, 0);
        break;
    }
    // Handles what the step left in the queue before the next step looks at the dialog.
    x11_messages_pump();
  }
}

// Gives each test an owner window and routes every choice dialog to choice_act, with the shared
// statics reset so that nothing carries over from the test before.
class ChoiceDialogUnderX : public X11WindowTest {
 protected:
  void SetUp() override {
    X11WindowTest::SetUp();
    // Without a display no window is made and no hook is set; the tests skip on the same flag, and
    // TearDown undoes only what was done.
    if (!started_) return;
    choice_plan() = ChoicePlan();
    form_act() = nullptr;
    choice_left_open() = false;
    previous_ = choice_dialog_hook_set(choice_act);
    owner.title_set("Pravix");
    ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  }
  void TearDown() override {
    if (started_) {
      choice_dialog_hook_set(previous_);
      form_act() = nullptr;
      // Reported here because choice_end_if_open runs inside the dialog and only leaves the flag.
      EXPECT_FALSE(choice_left_open()) << "the steps left the window open";
      if (WindowBase::is_alive(&owner) && owner.hwnd()) owner.close(CloseFlag::None);
    }
    X11WindowTest::TearDown();
  }
  static std::vector<String> texts(std::initializer_list<const char16_t*> list) {
    std::vector<String> out;
    for (const char16_t* t : list) {
      String s;
      s.assign_wide(t);
      out.push_back(s);
    }
    return out;
  }
  static std::vector<std::string> narrow(const std::vector<String>& list) {
    std::vector<std::string> out;
    for (const String& s : list) out.push_back(choice_utf8(s));
    return out;
  }

  Window owner;
  ChoiceDialogHook previous_ = nullptr;
};

// All three entries open checked, so the click on entry 1 unchecks it, and RemoveUnchecked drops
// "b.html" from the caller's list on OK.
TEST_F(ChoiceDialogUnderX, ACheckListEntryUncheckedByAClickIsLeftOutOnOk) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  choice_plan().steps = {{ChoiceStep::ClickEntry, 1}, {ChoiceStep::ClickOk, 0}};
  std::vector<String> list = texts({u"a.html", u"b.html", u"c.html"});
  ChoiceWindow window(true);
  EXPECT_TRUE(window.list_edit(
      &owner, u"Upload", u"Files:", &list,
      ChoiceFlag::AllChecked | ChoiceFlag::RemoveUnchecked | ChoiceFlag::Wide | ChoiceFlag::KeepClose));
  EXPECT_EQ(choice_plan().seen, (std::vector<std::string>{"+a.html", "+b.html", "+c.html"}));
  EXPECT_TRUE(choice_plan().ok_enabled);
  EXPECT_EQ(narrow(list), (std::vector<std::string>{"a.html", "c.html"}));
  // The window still counts entries as they were opened: 1 is "b.html" here, although list[1] is
  // "c.html" by now.
  EXPECT_FALSE(window.is_checked(1));
}

TEST_F(ChoiceDialogUnderX, TheCloseBoxAndCancelAnswerCancelAndLeaveTheListAlone) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  for (ChoiceStep ending : {ChoiceStep::CloseBox, ChoiceStep::ClickCancel}) {
    // Entry 0 is unchecked first, so a cancelled dialog that wrote its state back would show as a
    // missing "a.html".
    choice_plan().steps = {{ChoiceStep::ClickEntry, 0}, {ending, 0}};
    std::vector<String> list = texts({u"a.html", u"b.html"});
    ChoiceWindow window(true);
    EXPECT_FALSE(window.list_edit(
        &owner, u"Upload", u"Files:", &list,
        ChoiceFlag::AllChecked | ChoiceFlag::RemoveUnchecked | ChoiceFlag::Wide | ChoiceFlag::KeepClose));
    EXPECT_EQ(narrow(list), (std::vector<std::string>{"a.html", "b.html"}));
  }
}

TEST_F(ChoiceDialogUnderX, AnExtraButtonRunsItsCommandAndTheWindowStaysOpen) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  choice_plan().steps = {{ChoiceStep::ClickExtra, 0}, {ChoiceStep::ClickOk, 0}};
  // Static so that the handler reaches it without a capture, and cleared because it outlives the
  // test.
  static std::vector<int32_t> commands;
  commands.clear();
  ChoiceWindow window(true);
  ChoiceWindow::Button b;
  b.caption.assign_wide(u"View Dulm Log");
  b.command = 116;
  window.buttons.push_back(b);
  window.command_handler = [](int32_t id) { commands.push_back(id); };
  window.open(&owner, u"Replicate", u"Files:", texts({u"a.html"}),
              ChoiceFlag::Wide | ChoiceFlag::AllChecked | ChoiceFlag::KeepClose);
  // True needs the ClickOk step to be played, and choice_steps plays it only if the extra button
  // left the dialog open.
  EXPECT_TRUE(window.run());
  EXPECT_EQ(choice_plan().extra_buttons, 1u);
  EXPECT_EQ(commands, (std::vector<int32_t>{116}));
}

TEST_F(ChoiceDialogUnderX, OkWithNothingCheckedIsRefusedWhereOkIsAlwaysOffered) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  // Unchecking the only entry, OK (refused with the error), checking it
  // again, OK.
  choice_plan().steps = {{ChoiceStep::ClickEntry, 0}, {ChoiceStep::ClickOk, 0}, {ChoiceStep::ClickEntry, 0},
                         {ChoiceStep::ClickOk, 0}};
  std::vector<String> list = texts({u"one"});
  ChoiceWindow window(true);
  EXPECT_TRUE(window.list_edit(&owner, u"Export", u"Settings:", &list,
                               ChoiceFlag::AllChecked | ChoiceFlag::OkAlways | ChoiceFlag::Wide));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"Nothing is selected.");
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  // Two clicks on the entry bring it back to checked, so the refused OK between them did not end
  // the dialog.
  EXPECT_TRUE(window.is_checked(0));
}

TEST_F(ChoiceDialogUnderX, ADoubleClickChoosesInTheSingleChoice) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  // No OK step follows: the double click must itself choose the entry and close the dialog, or the
  // leftover flag fails the test.
  choice_plan().steps = {{ChoiceStep::DoubleClickEntry, 2}};
  ChoiceWindow window;
  int index = 0;
  EXPECT_TRUE(window.choose(&owner, u"Choose", u"Which one?", texts({u"x", u"y", u"z"}), &index, ChoiceFlag::Wide));
  EXPECT_EQ(choice_plan().seen, (std::vector<std::string>{"+x", "y", "z"}));
  EXPECT_EQ(index, 2);
}

// Opened with no entry focused, OK waits for one: a click on an entry
// focuses it and enables OK, which then chooses it, in both forms.
TEST_F(ChoiceDialogUnderX, AClickOnAnEntryEnablesOkWhereNoEntryWasFocused) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  static std::vector<bool> ok_states;
  form_act() = [](Dialog& dialog) {
    auto& d = dynamic_cast<ChoiceDialog&>(dialog);
    uint32_t time = 100000;
    // Taken before any click; the second state follows the click on entry 1, hence the expected
    // false, then true.
    ok_states = {d.ok->is_enabled()};
    choice_click(d, choice_centre(d.list->entry_rect(1)), time);
    ok_states.push_back(d.ok->is_enabled());
    choice_click(d, choice_centre(d.ok->rect_get()), time);
  };
  for (bool check_list : {false, true}) {
    SCOPED_TRACE(check_list ? "check list" : "single choice");
    ChoiceWindow window(check_list);
    window.open(&owner, u"Choose", u"Which one?", texts({u"x", u"y", u"z"}), ChoiceFlag::Wide);
    // Has to stand between open, which sets up the choice, and run, which shows it.
    window.focused = -1;
    EXPECT_TRUE(window.run());
    EXPECT_EQ(ok_states, (std::vector<bool>{false, true}));
    EXPECT_EQ(window.focused, 1);
    // Without AllChecked the check list's click checks entry 1; in the single choice the chosen
    // entry counts as checked.
    EXPECT_TRUE(window.is_checked(1));
  }
}

TEST_F(ChoiceDialogUnderX, ArrowsMoveSpaceChecksAndEnterIsOkInBothForms) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  const auto key = [](int32_t code) { return std::pair<ChoiceStep, int32_t>(ChoiceStep::Key, code); };
  // The check list: the second entry unchecked by keys, Enter confirms.
  choice_plan().steps = {key(kKeyDown), key(' '), key(kKeyEnter)};
  // The focus starts on entry 0, so Down reaches "b.html", Space unchecks it and Enter confirms,
  // leaving the first and third names.
  std::vector<String> list = texts({u"a.html", u"b.html", u"c.html"});
  ChoiceWindow checks(true);
  EXPECT_TRUE(checks.list_edit(&owner, u"Replicate", u"Files:", &list,
                               ChoiceFlag::AllChecked | ChoiceFlag::RemoveUnchecked | ChoiceFlag::Wide));
  EXPECT_EQ(narrow(list), (std::vector<std::string>{"a.html", "c.html"}));
  // The single choice: Enter chooses the entry the arrows reached.
  choice_plan().steps = {key(kKeyDown), key(kKeyDown), key(kKeyEnter)};
  ChoiceWindow single;
  int index = 0;
  EXPECT_TRUE(single.choose(&owner, u"Choose", u"Which one?", texts({u"x", u"y", u"z"}), &index, ChoiceFlag::Wide));
  // From index 0, two Downs reach entry 2.
  EXPECT_EQ(index, 2);
}

TEST_F(ChoiceDialogUnderX, TheOptionChoiceAnswersTheRadioClicked) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  static std::vector<bool> enabled;
  form_act() = [](Dialog& dialog) {
    auto& d = dynamic_cast<OptionForm&>(dialog);
    enabled.clear();
    for (RadioControl* r : d.options) enabled.push_back(r->is_enabled());
    uint32_t time = 100000;
    choice_click(d, choice_centre(d.options[1]->rect_get()), time);
    // A disabled option cannot be chosen.
    choice_click(d, choice_centre(d.options[2]->rect_get()), time);
    choice_click(d, choice_centre(d.ok->rect_get()), time);
  };
  OptionChoiceWindow window;
  int index = 0;
  EXPECT_TRUE(window.choose(&owner, u"Import From CSV File", u"Import as?",
                            texts({u"Import as new rows", u"Import as new columns~!~Each line a column.",
                                   u"Neither~~D"}),
                            &index, PromptFlag::KeepClose));
  // The third text, ending in "~~D", gives the disabled radio button.
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false}));
  // The click on the disabled third radio came after the one on the second, yet the second stays
  // chosen.
  EXPECT_EQ(index, 1);
}

TEST_F(ChoiceDialogUnderX, APromptTakesTheTypedValueAndTheNumberPromptKeepsItsRange) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  static std::vector<bool> ok_states;
  form_act() = [](Dialog& dialog) {
    auto& d = dynamic_cast<PromptForm&>(dialog);
    uint32_t time = 100000;
    ok_states.clear();
    // The value emptied: OK is off; typed again: on.
    d.value->focus_request();
    // Ctrl+A and Delete clear the 3 the prompt opened with, whatever the caret's position.
    d.key_route('A', kKeyFlagCtrl);
    d.key_route(kKeyDelete, 0);
    ok_states.push_back(d.ok->is_enabled());
    for (char c : std::string("12")) d.key_route(c, 0);
    ok_states.push_back(d.ok->is_enabled());

    choice_click(d, choice_centre(d.ok->rect_get()), time);
    // Out of range (at most 10) the window stays open, the value focused.
    ok_states.push_back(WindowBase::is_alive(&d) && d.hwnd() && !d.is_closing());
    // If OK closed the dialog after all, d may no longer exist, so nothing below may touch it; the
    // test then fails on the recorded false.
    if (!ok_states.back()) return;
    // Takes the 2 off "12". The 1 that remains lies within 1 to 10, so the next OK is accepted and
    // line becomes 1. This relies on the refusal having left the focus in the value.
    d.key_route(kKeyBackspace, 0);
    choice_click(d, choice_centre(d.ok->rect_get()), time);
  };
  NumberPromptDialog jump;
  jump.minimum = 1;
  jump.maximum = 10;
  int line = 3;
  EXPECT_TRUE(jump.ask_number(&owner, u"Jump To Line", u"Line:", &line, 10, PromptFlag::KeepClose));
  EXPECT_EQ(ok_states, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(line, 1);
  // Exactly one box: 12 was refused, 1 was not.
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"The value must be no greater than 10.");

  // The plain prompt: Cancel leaves the text alone.
  form_act() = [](Dialog& dialog) { dialog.command_send(kCommandCancel, 0); };
  String text;
  text.assign_wide(u"keep");
  EXPECT_FALSE(prompt_ask(&owner, u"New Folder", u"Name:", &text, 100, PromptFlag::Wide, nullptr));
  EXPECT_EQ(choice_utf8(text), "keep");
}

TEST_F(ChoiceDialogUnderX, APromptsOptionalPartsShowAndTheThirdButtonAndCheckBoxAnswer) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  struct Seen {
    bool parts = false;         // picture, group, second text, check box, third button all there
    bool picture_left = false;  // the picture left of the prompt, in its row
    bool in_group = false;      // the value inside the group box
    bool photographed = false;
  };
  static Seen seen;
  static bool press_third = false;
  static std::string shot_dir;
  shot_dir = root_;
  form_act() = [](Dialog& dialog) {
    auto& d = dynamic_cast<PromptForm&>(dialog);
    // Both cases share this static, so results of the first must not pass for those of the second.
    seen = Seen();
    seen.parts = d.picture && d.group && d.second && !d.second->rect_get().is_empty() && d.checkbox && d.third;
    // The rectangles below need these parts; choice_end_if_open cancels the dialog after this
    // return.
    if (!seen.parts) return;
    const Rect pic = d.picture->rect_get(), text = d.prompt->rect_get(), val = d.value->rect_get();
    const Rect grp = d.group->rect_get();
    // Same row means that the vertical spans overlap: each of the two begins above the other's
    // bottom.
    seen.picture_left = pic.right < text.left && pic.top < text.bottom && text.top < pic.bottom;
    // The group's top is held against the picture and its bottom against the value, so the box has
    // to span both rows.
    seen.in_group = grp.left <= val.left && val.right <= grp.right && grp.top <= pic.top && val.bottom <= grp.bottom;
    uint32_t time = 100000;
    d.value->focus_request();
    // Moves the caret behind the initial "backup-", so the typed "x2" is appended and the value
    // reads "backup-x2".
    d.key_route(kKeyEnd, 0);
    for (char c : std::string("x2")) d.key_route(c, 0);
    choice_click(d, choice_centre(d.checkbox->rect_get()), time);
    x11_messages_pump();
    // One picture is enough, so only the OK case takes it, before the click that closes the
    // dialog.
    if (!press_third && program_on_path("xwd")) {
      const std::string file = shot_dir + "/prompt.xwd";
      const std::string command = "xwd -root -silent -display " + std::string(getenv("DISPLAY")) + " > '" + file + "'";
      if (std::system(command.c_str()) == 0) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        RECT r;
        // xwd captures the whole root window, so the dialog's screen rectangle is what cuts it out
        // of the shot.
        GetWindowRect(d.hwnd(), &r);
        xwd_png_write(data.str(), static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                      static_cast<int>(r.bottom), std::string(PRAVIX_TOOLS_BINARY_DIR) + "/prompt_parts_under_x.png");
        seen.photographed = true;
      }
    }
    choice_click(d, choice_centre((press_third ? d.third : d.ok)->rect_get()), time);
  };
  struct Case {
    bool third;
    bool result;
  } cases[] = {{false, true}, {true, false}};
  // The third button makes ask return false as Cancel does; third_pressed tells the two apart. The
  // checks on checkbox_checked and value hold for both cases, so the third button must hand over
  // the input too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.third ? "third button" : "OK");
    press_third = c.third;
    PromptDialog dialog;
    dialog.picture_set(2010);
    dialog.groupbox_new();
    dialog.second_text.assign_wide(u"The backup replaces the files of the folder.");
    dialog.checkbox_caption.assign_wide(u"Keep a copy");
    dialog.third_caption.assign_wide(u"Later");
    String initial;
    initial.assign_wide(u"backup-");
    EXPECT_EQ(dialog.ask(&owner, u"Restore", u"Name of the backup:", 100, PromptFlag::Wide, initial), c.result);
    EXPECT_TRUE(seen.parts);
    EXPECT_TRUE(seen.picture_left);
    EXPECT_TRUE(seen.in_group);
    EXPECT_EQ(dialog.third_pressed, c.third);
    EXPECT_TRUE(dialog.checkbox_checked);
    EXPECT_EQ(choice_utf8(dialog.value), "backup-x2");
    if (!c.third) {
      // A missing xwd is no failure, but where it is installed the picture must have been taken.
      EXPECT_TRUE(seen.photographed || !program_on_path("xwd"));
    }
  }

  // Without them the prompt has none of the parts.
  form_act() = [](Dialog& dialog) {
    auto& d = dynamic_cast<PromptForm&>(dialog);
    // Here the flag means that any one of the parts exists. It is still true from the last case,
    // so a false afterwards also proves that this function ran.
    seen.parts = d.picture || d.group || d.second || d.checkbox || d.third;
    dialog.command_send(kCommandCancel, 0);
  };
  PromptDialog plain;
  EXPECT_FALSE(plain.ask(&owner, u"New Folder", u"Name:", 100, PromptFlag::Wide, String()));
  EXPECT_FALSE(seen.parts);
}

}  // namespace
