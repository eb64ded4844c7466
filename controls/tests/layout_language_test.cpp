// The dialog-layout language: its error reports (position and text) as one
// table, what each statement builds, the properties every control takes,
// containers and the bounds on outside text.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/forms/tw_layout_language.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"

namespace {

// Feeds short layout texts to FormBuilder::layout_parse and compares what comes out: a failed text
// with its position, its report and the controls built before it, a good text with the form's
// controls, arrange entries and links. Each parse starts from a fresh FormBuilder, so indexes
// count the statements of that one text. form.controls holds the controls in the order of their
// statements, however deep they are nested, while form.arrange holds just those that stand
// directly in the window. The helpers here read a control's value as 1252 text and an arrange
// entry's raw flag word.
std::string layout_test_text(const Control* c) {
  String wide;
  c->value_text_get(wide);
  String narrow;
  wide_string_to_multibyte(wide, &narrow, 1252, "?", 0);
  return narrow.c_str();
}

// The index counts entries of the arrange list, not of form.controls. The two agree only while no
// container takes a control, so callers use this on flat forms.
uint32_t layout_test_flags(const FormBuilder& form, size_t index) { return form.arrange.block_get()[index].flags.word(); }

// One failing text. The position is a zero-based byte offset into the text, and built counts the
// controls of the statements read before the error.
struct LayoutErrorCase {
  const char* text;
  int32_t position;
  const char* message;  // the report's first line
  size_t built;         // controls left in the form
};

// Runs every failing text through the same three checks: the position, the whole report and the
// controls that remain.
TEST(LayoutLanguage, ErrorsStopAtTheirPositionWithTheirText) {
  // Blanks are skipped before a position is taken: in "text { a= }" the value is missed at 10, the
  // brace, not at 9. An unclosed quote is reported at its opening tick, 9 in "text { a='open }". A
  // number ends at its last digit, so "limit=12abc" fails at 15, the letter a, and "a=1.x" at 10,
  // the point. A text of blanks alone is an error at its end, though an empty one parses.
  const LayoutErrorCase cases[] = {
      {"check;", 0, "Invalid type: check", 0},
      {"text;check;", 5, "Invalid type: check", 1},
      {"edit { limit=12abc }", 15, "Expected a semi-colon or closing brace.", 0},
      {"   ", 3, "Control type name expected", 0},
      {"text; ;", 6, "Control type name expected", 1},
      {"'Hello' { bold }", 8, "Expected a semi-colon.", 1},
      {"combo { sorted=yes }", 15, "Expected a property value inside tick marks.", 0},
      {"text {", 6, "Property name expected", 0},
      {"text { 9 }", 7, "Property name expected", 0},
      {"text { a= }", 10, "Expected a property value inside tick marks.", 0},
      {"text { a='open }", 9, "Expected a property value inside tick marks.", 0},
      {"text x", 5, "'{' or ';' expected after control type name.", 0},
      {"text { a b }", 9, "Expected a semi-colon or closing brace.", 0},
      {"text { a=1.x }", 10, "Expected a semi-colon or closing brace.", 0},
      {"text; 'x' 'y'", 10, "Expected a semi-colon.", 2},
      {"'open", 0, "Control type name expected", 0},
      {"Text;", 0, "Invalid type: Text", 0},
  };
  for (const LayoutErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    FormBuilder form;
    // Starts at a value no report gives, so that a parse which left the output alone could not
    // pass for an error at 0.
    int32_t position = -1;
    String message;
    EXPECT_FALSE(form.layout_parse(c.text, &position, &message));
    EXPECT_EQ(position, c.position);
    // The report is rebuilt from the case: the message, an empty line, then the whole text with
    // the marker put in at the position. "text;check;" at 5 ends in "text; <!ERROR!> check;".
    std::string expected = std::string(c.message) + "\r\n\r\n" + std::string(c.text, c.position) + " <!ERROR!> " +
                           std::string(c.text + c.position);
    EXPECT_EQ(std::string(message.c_str()), expected);
    // Statements finished before the error keep their controls. "text x" leaves none, since its
    // statement never ended, but "'Hello' { bold }" leaves one: the label is already built when
    // the brace is met.
    EXPECT_EQ(form.controls.size(), c.built);
  }
}

// Spells one report out in full, so that the format is pinned by a literal and not just by the
// string the table test puts together.
TEST(LayoutLanguage, TheReportOfAnUnknownTypeMarksItsStart) {
  FormBuilder form;
  int32_t position = -1;
  String message;
  EXPECT_FALSE(form.layout_parse("check;", &position, &message));
  EXPECT_EQ(position, 0);
  EXPECT_STREQ(message.c_str(), "Invalid type: check\r\n\r\n <!ERROR!> check;");
  // The outputs are optional.
  EXPECT_FALSE(form.layout_parse("check;", nullptr, nullptr));
}

// Covers the short forms: no text builds nothing, a type name alone builds an empty label, and a
// quoted string stands for a text statement with that caption.
TEST(LayoutLanguage, EmptyTextsAndQuotedStatementsBuildLabels) {
  struct Case {
    const char* text;
    // The captions in order, one per control, so the size of this list is also the number of
    // controls expected.
    std::vector<std::string> labels;
  } cases[] = {
      {"", {}},
      {"text", {""}},
      {"text;", {""}},
      {"'Hello'", {"Hello"}},
      {"'It''s' ; ''''", {"It's", "'"}},
      {"'two\r\nlines';text{text='b'}", {"two\r\nlines", "b"}},
      {"text { text='a'; text='b' }", {"b"}},
      {"text { }", {""}},
      {"text { bold; }", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormBuilder form;
    ASSERT_TRUE(form.layout_parse(c.text, nullptr, nullptr));
    // Stops the case here on a wrong count, as the loop below indexes the controls and the arrange
    // list by the labels.
    ASSERT_EQ(form.controls.size(), c.labels.size());
    for (size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_EQ(form.controls[i]->type(), ControlType::Text);
      // Inside ticks a doubled tick stands for one: '''' gives a single tick. When a property is
      // given twice the later value holds, so text='a'; text='b' ends as b.
      EXPECT_EQ(layout_test_text(form.controls[i]), c.labels[i]);
      // The labels get FixedWidth without asking for it, whether they come from a quoted string or
      // from a text statement.
      EXPECT_TRUE(form.arrange.block_get()[i].flags.has(LayoutFlag::FixedWidth));
    }
  }
}

// Compares whole flag words, so a bit too many fails as surely as a missing one.
TEST(LayoutLanguage, LayoutFlagsFollowRowsIndentsGroupsAndButtons) {
  struct Case {
    const char* text;
    // A control carries 0x400000 unless samerow takes it away. A width group of 3 goes into the
    // bits from 16 up: 0x400000 + 0x30000 = 0x430000. The groups 0 and 8 set no group bits but
    // 0x1000000 instead. A spacer keeps its plain word whatever samerow, indent and widthgroup
    // say.
    uint32_t flags;
  } cases[] = {
      {"edit", 0x400000},
      {"edit { samerow }", 0},
      {"edit { indent }", 0x8400000},
      {"edit { widthgroup=3 }", 0x430000},
      {"edit { widthgroup=8 }", 0x1400000},
      {"edit { widthgroup=0; samerow }", 0x1000000},
      {"spacer { samerow; indent; widthgroup=2 }", 0x400000},
      {"button { text='`Go'; default; center }", 0x400000 | 0x1100080},
      {"button { brab; samerow }", 0x80000000},
      {"checkbox { Samerow }", 0x400000},  // names compare with case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormBuilder form;
    ASSERT_TRUE(form.layout_parse(c.text, nullptr, nullptr));
    // Every text in the table is a single statement, so entry 0 is the control under test.
    ASSERT_EQ(form.arrange.size(), 1u);
    EXPECT_EQ(layout_test_flags(form, 0), c.flags);
  }
}

// Parses one complete form and follows it from types, flags and captions to focus, alignment and
// pictures.
TEST(LayoutLanguage, TheDebugMenuFormBuildsItsControlsInOrder) {
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse(
      "'Enter the new size of the window:';text { text='Width:'; right; widthgroup=1 };edit { samerow; focus };"
      "text { text='Height:'; right; widthgroup=1 };edit { samerow };spacer;button { text='Proceed'; default; "
      "icon=-1 };button { text='Cancel'; samerow; icon=-3 };",
      nullptr, nullptr));
  // One row per control. A null text means that the caption is not compared, as for the spacer.
  struct Expected {
    ControlType type;
    uint32_t flags;
    const char* text;
  } expected[] = {
      {ControlType::Text, 0x1400000, "Enter the new size of the window:"},
      {ControlType::Text, 0x1410000, "Width:"},
      {ControlType::Editbox, 0, ""},
      {ControlType::Text, 0x1410000, "Height:"},
      {ControlType::Editbox, 0, ""},
      {ControlType::Spacer, 0x400000, nullptr},
      {ControlType::Button, 0x400000, "Proceed"},
      {ControlType::Button, 0, "Cancel"},
  };
  // No container is opened, so the same index serves form.controls and the arrange list in the
  // loop.
  ASSERT_EQ(form.controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(form.controls[i]->type(), expected[i].type);
    EXPECT_EQ(layout_test_flags(form, i), expected[i].flags);
    if (expected[i].text) {
      EXPECT_EQ(layout_test_text(form.controls[i]), expected[i].text);
    }
  }
  // The focus property sits on the first edit, which is the third control because both labels
  // before it count.
  EXPECT_EQ(form.focus_control, form.controls[2]);
  EXPECT_EQ(static_cast<TextControl*>(form.controls[1])->text_box.alignment, TextBox::kAlignRight);
  // The spacer statement gives no size, so this is the size a spacer has by default.
  EXPECT_DOUBLE_EQ(static_cast<SpacerControl*>(form.controls[5])->size_units, 0.33);
  auto* proceed = static_cast<ButtonControl*>(form.controls[6]);
  EXPECT_TRUE(proceed->is_default());
  // Pictures are compared by address: icon=-1 and icon=-3 must point at the shared global
  // pictures, not at copies of them.
  EXPECT_EQ(proceed->picture.get(), &g_picture_ok);
  EXPECT_EQ(static_cast<ButtonControl*>(form.controls[7])->picture.get(), &g_picture_cancel);
}

// Each edit statement sets one group of properties, so a failing check points to one statement.
TEST(LayoutLanguage, EditStatementsSetLinesLimitsLabelsAndPasswords) {
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse(
      "edit { multiline=5 }; edit { multiline }; edit { limit=12; label='Name:'; text='Ann' };"
      "edit { password }; edit { incdec='1, 10, 0.5' }; edit { wide; text='x' }",
      nullptr, nullptr));
  ASSERT_EQ(form.controls.size(), 6u);
  auto* five = static_cast<Editbox*>(form.controls[0]);
  EXPECT_TRUE(five->is_multi_line());
  EXPECT_EQ(five->height_lines, 5);
  // A line count fixes the height, so a box with multiline=5 no longer grows with its row.
  EXPECT_FALSE(five->state_has(ControlState::FillsRowHeight));
  auto* any = static_cast<Editbox*>(form.controls[1]);
  EXPECT_TRUE(any->is_multi_line());
  // Without a number multiline must leave this state as it was. It is compared with a fresh
  // Editbox, so the test holds whichever default the class has.
  EXPECT_EQ(any->state_has(ControlState::FillsRowHeight), Editbox().state_has(ControlState::FillsRowHeight));
  auto* named = static_cast<Editbox*>(form.controls[2]);
  EXPECT_EQ(named->length_limit, 12);
  // The label is kept as wide text, so its length is asked for in wide characters and not in
  // bytes.
  EXPECT_EQ(std::u16string(named->label.w_str(), named->label.length_wide()), u"Name:");
  EXPECT_EQ(layout_test_text(named), "Ann");
  EXPECT_TRUE(static_cast<Editbox*>(form.controls[3])->is_password());
  // A password is only ever saved in the settings' encrypted form.
  EXPECT_TRUE(form.controls[3]->value_encrypted());
  // The three numbers of incdec are the minimum, the maximum and the step, in that order; the
  // blanks after the commas do no harm.
  auto* numbers = static_cast<Editbox*>(form.controls[4]);
  EXPECT_DOUBLE_EQ(numbers->value_minimum, 1);
  EXPECT_DOUBLE_EQ(numbers->value_maximum, 10);
  EXPECT_DOUBLE_EQ(numbers->value_step, 0.5);
  EXPECT_TRUE(static_cast<Editbox*>(form.controls[5])->is_wide());
}

// In each text the first control is the possible master and the second the dependent one. The
// kind, the link and the inversion are checked apart, since a kind can be set without a master
// being found.
TEST(LayoutLanguage, DependenciesLinkToThePreviousControlOfTheirKind) {
  struct Case {
    const char* text;
    // The kind follows the property: 2 for depend_cb, 3 for depend_rb, 4 for depend_eb, 6 for
    // depend_combo and 35 for a master given by name. 0 means no dependency, which is what
    // depend_cb=0 and an empty depend give.
    int32_t kind;
    bool linked;
    bool inverted;
  } cases[] = {
      {"checkbox; edit { depend_cb=0 }", 0, false, false},
      {"checkbox; edit { depend_cb=1 }", 2, true, false},
      {"checkbox; edit { depend_cb=2 }", 2, true, true},
      {"edit; text { depend_cb=1 }", 2, false, false},
      {"edit; text { depend_eb=1 }", 4, true, false},
      {"radio; text { depend_rb }", 3, true, false},
      {"combo; text { depend_combo=-3 }", 6, true, true},
      {"edit; text { depend_combo=3 }", 6, false, false},
      {"edit; text { depend='~other' }", 35, false, true},
      {"edit; text { depend='' }", 0, false, false},
      {"checkbox; text { depend_cb=1; depend_eb=1 }", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormBuilder form;
    ASSERT_TRUE(form.layout_parse(c.text, nullptr, nullptr));
    Control* dependent = form.controls[1];
    EXPECT_EQ(dependent->dependency().kind, c.kind);
    // Unlinked means that the master is not the first control. "edit; text { depend_cb=1 }" has no
    // checkbox to find, so it keeps its kind of 2 without a link. When depend_cb and depend_eb are
    // both given, the checkbox stays the master.
    EXPECT_EQ(dependent->dependency_master_get() == form.controls[0], c.linked);
    // A value of 2 inverts a checkbox dependency, a negative number one on a combo box, and a
    // leading tilde one by name.
    EXPECT_EQ(dependent->options_has(ControlOption::InvertedDependency), c.inverted);
  }
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse("combo; text { depend_combo=-3; depend_ignore }; text { depend='~m' }", nullptr, nullptr));
  // The sign of -3 has gone into the inverted option, so the number kept is 3. In the same way the
  // name below is kept without its tilde.
  EXPECT_EQ(form.controls[1]->dependency().data, 3);
  EXPECT_TRUE(form.controls[1]->options_has(ControlOption::NeverDependencyMaster));
  EXPECT_STREQ(form.controls[2]->dependency().target.c_str(), "m");
}

// Three controls of different types take the same properties, which shows that these do not depend
// on the type.
TEST(LayoutLanguage, CommonPropertiesSetFontsTipsHelpAndNames) {
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse(
      "checkbox { text=' Name: '; help='~*~'; bold; underline; huge; name='who' };"
      "button { text='Go'; Bold; big; tips='Starts it.'; title='Go' };"
      "edit { help='Topic \xE9'; small; title='alone' }",
      nullptr, nullptr));
  Control* box = form.controls[0];
  // The pattern ~*~ is replaced by the control's own text without its outer blanks and its colon:
  // " Name: " becomes "Name".
  EXPECT_STREQ(box->help().topic.c_str(), "Name");
  // The mask 5 is 1 + 4, the bits for bold and underline; both must be set.
  EXPECT_EQ(box->font_choice().style_bits & 5u, 5u);
  EXPECT_DOUBLE_EQ(box->font_choice().scale, kFormScaleHuge);
  EXPECT_EQ(form.control_find("who"), box);
  // Names are found by their exact case, and an empty name finds nothing, although the other two
  // controls have no name.
  EXPECT_EQ(form.control_find("Who"), nullptr);
  EXPECT_EQ(form.control_find(""), nullptr);
  Control* button = form.controls[1];
  EXPECT_EQ(button->font_choice().style_bits & 1u, 0u);  // Bold is not bold
  EXPECT_DOUBLE_EQ(button->font_choice().scale, kFormScaleBig);
  // The balloon's text is UTF-16 in a byte string, so its length is halved to count characters.
  // "Starts it." has 10 characters and a byte order mark in front: 11 units, 22 bytes.
  std::u16string tip(reinterpret_cast<const char16_t*>(button->balloon().text.c_str()),
                     button->balloon().text.length / 2);
  EXPECT_EQ(tip, u"\uFEFFStarts it.");
  std::u16string title(reinterpret_cast<const char16_t*>(button->balloon().title.c_str()),
                       button->balloon().title.length / 2);
  EXPECT_EQ(title, u"\uFEFFGo");
  Control* edit = form.controls[2];
  EXPECT_STREQ(edit->help().topic.c_str(), "Topic \xE9");
  EXPECT_EQ(edit->balloon().title.length, 0);  // a title only goes with tips
  EXPECT_DOUBLE_EQ(edit->font_choice().scale, kFormScaleSmall);
}

// One text builds five controls, so the indexes below follow the order of its statements.
TEST(LayoutLanguage, CombosListsAndScrollbarsTakeTheirProperties) {
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse(
      "combo { entries='b,a,,c, ,'; sorted='yes'; storage='INDEX'; text='1' };"
      "combo { editable='no'; entries='x' };combo { storage='text'; wide; text='free' };"
      "list { entries='one,two'; storage='id'; dclick };"
      "scroll { vertical; min=10; max=20; bsize=50; value=11 }",
      nullptr, nullptr));
  auto* sorted = static_cast<Combobox*>(form.controls[0]);
  // A doubled comma stands for a comma within an entry, and blank or empty entries are dropped:
  // 'b,a,,c, ,' gives "b" and "a,c", which sorting turns round.
  ASSERT_EQ(sorted->list.entries.size(), 2u);
  EXPECT_STREQ(sorted->list.entries[0].text.c_str(), "a,c");
  EXPECT_STREQ(sorted->list.entries[1].text.c_str(), "b");
  EXPECT_TRUE(sorted->is_pick_only());
  // Storage names are read without regard to case, unlike property names. With index storage the
  // text is an entry number, so '1' focuses entry 1 and is not shown as text.
  EXPECT_EQ(sorted->kind, ComboKind::Index);
  EXPECT_EQ(sorted->entry_focused(), 1);
  EXPECT_TRUE(static_cast<Combobox*>(form.controls[1])->is_pick_only());
  auto* free_text = static_cast<Combobox*>(form.controls[2]);
  EXPECT_FALSE(free_text->is_pick_only());
  EXPECT_EQ(layout_test_text(free_text), "free");
  auto* list = static_cast<Listbox*>(form.controls[3]);
  EXPECT_EQ(list->entries.size(), 2u);
  EXPECT_EQ(list->value_kind, ListValueKind::FocusedData);
  EXPECT_TRUE(list->list_flags.has(ListFlag::DoubleClickEnds));
  auto* bar = static_cast<Scrollbar*>(form.controls[4]);
  EXPECT_TRUE(bar->is_vertical());
  EXPECT_EQ(bar->minimum, 10);
  EXPECT_EQ(bar->maximum, 20);
  // A page of 50 is cut to the range, 20 - 10 = 10.
  EXPECT_EQ(bar->page, 10);
  EXPECT_EQ(bar->position, 11);  // the thumb of 10 ends at the maximum
}

// Entries carry their ids in brackets at their ends ("Borderless[1]");
// an entry without one takes the id after the entry before it. A list
// storing ids shows and answers them.
TEST(LayoutLanguage, EntriesTakeTheirIdsFromBrackets) {
  // One entry for each way an id is written or left out, with a number inside brackets that does
  // not count as one.
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse("combo { storage='id'; entries='Bordered[0],Plain,Odd[ 7],Far[-3],Wide [9]' }",
                                nullptr, nullptr));
  auto* combo = static_cast<Combobox*>(form.controls[0]);
  struct Entry {
    const char* text;
    int32_t id;
  };
  // Plain follows 0 and gets 1. The blank in "[ 7]" keeps it from being an id, so the brackets
  // stay in the text and the entry gets 2. A negative id is taken, and the blank before "[9]" goes
  // with the bracket.
  const Entry expected[] = {{"Bordered", 0}, {"Plain", 1}, {"Odd[ 7]", 2}, {"Far", -3}, {"Wide", 9}};
  ASSERT_EQ(combo->list.entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(combo->list.entries[i].text.c_str(), expected[i].text) << i;
    EXPECT_EQ(combo->list.entries[i].data, expected[i].id) << i;
  }
  Var id;
  // With five entries 9 cannot be a position, so the value is found only if it is looked up by id.
  id.set_int(9);
  EXPECT_TRUE(combo->value_set(id));
  Var back;
  combo->value_get(back);
  EXPECT_EQ(back.to_int(), 9);
}

// Checks properties that make further controls: feature buttons on lists and step buttons on an
// edit box.
TEST(LayoutLanguage, ListButtonsStepButtonsAndLeapingScrollbarsComeFromTheirProperties) {
  FormBuilder form;
  int32_t at = -1;
  String why;
  ASSERT_TRUE(form.layout_parse(
      "list { fb='add,delete,move,rename' }; list { fb='Add,moves,, delete' };"
      "scroll { leaptoclick }; scroll { leaptoclick='no' }; edit { incdec='3,50' }",
      &at, &why)) << at << " " << why.c_str();
  ASSERT_EQ(form.controls.size(), 5u);
  std::vector<int32_t> commands;
  for (ButtonControl* b : static_cast<Listbox*>(form.controls[0])->feature_buttons) commands.push_back(b->commands.main);
  // Four names give five buttons, and their order is checked along with their commands.
  EXPECT_EQ(commands, (std::vector<int32_t>{11325, 11327, 11018, 11019, 11345}));
  // Each name is compared exactly: none of these is one.
  EXPECT_TRUE(static_cast<Listbox*>(form.controls[1])->feature_buttons.empty());
  EXPECT_TRUE(static_cast<Scrollbar*>(form.controls[2])->flags.has(ScrollbarFlag::PageJumps));
  EXPECT_FALSE(static_cast<Scrollbar*>(form.controls[3])->flags.has(ScrollbarFlag::PageJumps));
  auto* size = static_cast<Editbox*>(form.controls[4]);
  // Two numbers in incdec set the minimum and the maximum and still bring both step buttons, the
  // one that steps up first.
  ASSERT_EQ(size->feature_buttons.size(), 2u);
  EXPECT_EQ(size->feature_buttons[0]->commands.main, command_value(CommandId::StepUp));
  EXPECT_EQ(size->feature_buttons[1]->commands.main, command_value(CommandId::StepDown));
  EXPECT_EQ(size->step_mode, 1);
  EXPECT_DOUBLE_EQ(size->value_minimum, 3);
  EXPECT_DOUBLE_EQ(size->value_maximum, 50);
}

// Follows where each control goes while containers are open: into the group box, under the
// checkbox, or into the window's arrange list.
TEST(LayoutLanguage, ContainersTakeTheControlsUntilTheyClose) {
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse(
      "folder-start { text='lost' };group-start { text='Box' };edit;checkbox;cb-start;edit;cb-stop;group-stop;"
      "edit;cb-start;text",
      nullptr, nullptr));
  // The folder-start opens nothing here and builds no control, so its text is dropped. The six are
  // the group box, the edit and checkbox in it, the checkbox's own edit, and the edit and text
  // after the group.
  ASSERT_EQ(form.controls.size(), 6u);
  auto* group = static_cast<Groupbox*>(form.controls[0]);
  EXPECT_EQ(group->type(), ControlType::Groupbox);
  EXPECT_EQ(std::u16string(group->title.w_str(), group->title.length_wide()), u"Box");
  ASSERT_EQ(group->items.size(), 2u);  // the edit and the checkbox; the checkbox took the next edit
  auto* box = static_cast<CheckboxControl*>(form.controls[2]);
  ASSERT_EQ(box->dependents.size(), 1u);
  EXPECT_EQ(box->dependents[0].control, form.controls[3]);
  // In the arrange list: the group box, then the edit after it, then the
  // text (cb-start after an edit opens nothing).
  ASSERT_EQ(form.arrange.size(), 3u);
  EXPECT_EQ(form.arrange.block_get()[0].control, group);
  EXPECT_EQ(form.arrange.block_get()[1].control, form.controls[4]);
  EXPECT_EQ(form.arrange.block_get()[2].control, form.controls[5]);
  // No container is left open, although the last cb-start has no cb-stop: it followed an edit and
  // so was never put on the stack.
  EXPECT_TRUE(form.containers.empty());
}

// Each block goes one step past a limit and checks that the parse stops there.
TEST(LayoutLanguage, OutsideTextIsBounded) {
  {
    std::string deep;
    // The loop runs one time more than the limit. Each "group-start;" is 12 characters long, so
    // the first one too many begins at the limit times 12.
    for (int i = 0; i <= kLayoutNestingLimit; ++i) deep += "group-start;";
    FormBuilder form;
    int32_t position = -1;
    String message;
    EXPECT_FALSE(form.layout_parse(deep.c_str(), &position, &message));
    EXPECT_EQ(position, kLayoutNestingLimit * 12);
    // Finding the message at offset 0 means that the report starts with it; the marked text after
    // it is not compared.
    EXPECT_EQ(std::string(message.c_str()).rfind(kLayoutErrorTooDeep, 0), 0u);
    // A failed parse leaves the groups it opened on the stack, exactly as many as the limit
    // allows.
    EXPECT_EQ(form.containers.size(), static_cast<size_t>(kLayoutNestingLimit));
  }
  {
    std::string many;
    for (int i = 0; i <= kLayoutControlLimit; ++i) many += "divider;";
    FormBuilder form;
    int32_t position = -1;
    EXPECT_FALSE(form.layout_parse(many.c_str(), &position, nullptr));
    // Each "divider;" is 8 characters long, and the controls up to the limit stay in the form.
    EXPECT_EQ(position, kLayoutControlLimit * 8);
    EXPECT_EQ(form.controls.size(), static_cast<size_t>(kLayoutControlLimit));
  }
  {
    // Blanks alone would be reported as a missing type name, so getting this message shows that
    // the length is checked first.
    std::string huge(kLayoutTextLimit + 1, ' ');
    FormBuilder form;
    String message;
    EXPECT_FALSE(form.layout_parse(huge.c_str(), nullptr, &message));
    // The whole report is the bare message: a text that is too long is not quoted back with a
    // marker.
    EXPECT_STREQ(message.c_str(), kLayoutErrorTooLong);
  }
}

}  // namespace
