// Making, copying and destroying controls: every type code through the
// factory, the copy rules of the classes (owned against borrowed pictures,
// pens never shared, copies detached) and the live registry.
#include <memory>
#include <typeinfo>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/factory/tw_control_factory.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tree/tw_tree.h"

namespace {

// One row of the factory table: a raw type code and what the factory must answer for it. The code
// is a plain integer, so the table can also hold codes that belong to no control, such as -1. The
// cursor and the two colours are read only when a class is given; in the other rows they are
// filler.
struct FactoryCase {
  int32_t type;
  const std::type_info* made;  // null: no control for the code
  ControlCursor cursor;
  int32_t normal_background;
  int32_t normal_text;
};

// The class is matched exactly, not by its base. Codes 6 and 23 expect the same cursor and
// colours, so only the class tells a Combobox from a GlyphCombobox. A new type code needs its row
// here, or the loop below never tries it.
const FactoryCase kFactoryCases[] = {
    {0, nullptr, ControlCursor::None, 0, 0},
    {1, &typeid(ButtonControl), ControlCursor::Hand, 23, 24},
    {2, &typeid(CheckboxControl), ControlCursor::Hand, 40, 41},
    {3, &typeid(RadioControl), ControlCursor::Hand, 42, 43},
    {4, &typeid(Editbox), ControlCursor::IBeam, 54, 55},
    {5, &typeid(Listbox), ControlCursor::Arrow, 32, 33},
    {6, &typeid(Combobox), ControlCursor::IBeam, 54, 55},
    {7, &typeid(Scrollbar), ControlCursor::Arrow, 54, 49},
    {8, &typeid(TextControl), ControlCursor::None, 54, 1},
    {9, &typeid(TableControl), ControlCursor::Arrow, 52, 53},
    {10, nullptr, ControlCursor::None, 0, 0},
    {11, nullptr, ControlCursor::None, 0, 0},
    {12, nullptr, ControlCursor::None, 0, 0},
    {15, nullptr, ControlCursor::None, 0, 0},
    {17, nullptr, ControlCursor::None, 0, 0},
    {23, &typeid(GlyphCombobox), ControlCursor::IBeam, 54, 55},
    {36, nullptr, ControlCursor::None, 0, 0},
    {40, nullptr, ControlCursor::None, 0, 0},
    {-1, nullptr, ControlCursor::None, 0, 0},
};

// What every copy carries over from its source, and what it never does.
void expect_root_copy(const Control& copy, const Control& source) {
  EXPECT_EQ(copy.type(), source.type());
  EXPECT_TRUE(copy.name().equals(source.name()));
  // Of the default value only the type and the integer are compared, so a difference in any other
  // part of it would pass here.
  EXPECT_EQ(copy.default_value().type, source.default_value().type);
  EXPECT_EQ(copy.default_value().integer, source.default_value().integer);
  EXPECT_EQ(copy.state_word().word(), source.state_word().word());
  EXPECT_EQ(copy.options_word().word(), source.options_word().word());
  EXPECT_EQ(copy.options2_word().word(), source.options2_word().word());
  EXPECT_EQ(copy.rect_get(), source.rect_get());
  EXPECT_EQ(copy.skin(), source.skin());
  EXPECT_EQ(copy.cursor_get(), source.cursor_get());
  EXPECT_EQ(copy.unread().focus_rank, source.unread().focus_rank);
  EXPECT_EQ(copy.order(), source.order());
  EXPECT_TRUE(copy.balloon().text.equals(source.balloon().text));
  EXPECT_EQ(copy.context_menu().items().count(), source.context_menu().items().count());
  // From here on the copy must differ from its source. A shared serial would make two live
  // controls look like one, and a copied window, neighbour or owner would tie the copy to places
  // that never took it in.
  EXPECT_NE(copy.serial(), source.serial());
  EXPECT_EQ(copy.window(), nullptr);
  EXPECT_EQ(copy.next(), nullptr);
  EXPECT_EQ(copy.previous(), nullptr);
  EXPECT_EQ(copy.owner_get(), nullptr);
}

TEST(ControlFactory, EveryTypeCodeMakesItsClassOrNothingAndClonesEqualTheirSource) {
  // The count is compared with this starting value rather than with zero, so controls alive
  // elsewhere do not disturb it. Both smart pointers end with each round of the loop, so a control
  // left over by the factory, by cloning or by a built-in part shows as a difference at the end.
  size_t live_before = control_live::count();
  for (const FactoryCase& c : kFactoryCases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<Control> made(create_control_by_type(c.type));
    if (!c.made) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    // Applied to a reference to a polymorphic class, typeid gives the class of the object itself,
    // not Control. A derived class standing in for the expected one therefore fails.
    const Control& made_ref = *made;
    EXPECT_EQ(typeid(made_ref), *c.made);
    EXPECT_EQ(made->type_code(), c.type);
    EXPECT_EQ(made->cursor_get(), c.cursor);
    EXPECT_EQ(made->skin().normal_background, c.normal_background);
    EXPECT_EQ(made->skin().normal_text, c.normal_text);
    EXPECT_TRUE(Control::is_alive(made.get()));
    EXPECT_FALSE(made->is_displayed());

    // The name, rectangle and balloon text are set before cloning. Left at their defaults, they
    // would compare equal even if the copy forgot to carry them over.
    made->storage_init("Field", Var());
    made->rect_set(Rect(1, 2, 30, 40));
    made->balloon_edit().text = "Tip";
    std::unique_ptr<Control> clone(clone_control_by_type(made.get()));
    ASSERT_NE(clone, nullptr);
    const Control& clone_ref = *clone;
    EXPECT_EQ(typeid(clone_ref), *c.made);
    expect_root_copy(*clone, *made);
    // The built-in parts come with the copy, as parts of the copy.
    ASSERT_EQ(clone->subcontrols().size(), made->subcontrols().size());
    // The sizes were asserted equal just before, so one index serves both lists. Each part must
    // name the clone as its owner and be an object of its own; a shared part would be left
    // dangling when either control goes.
    for (size_t i = 0; i < clone->subcontrols().size(); ++i) {
      EXPECT_EQ(clone->subcontrols()[i]->owner_get(), clone.get());
      EXPECT_NE(clone->subcontrols()[i], made->subcontrols()[i]);
    }
  }
  EXPECT_EQ(control_live::count(), live_before);
  EXPECT_EQ(clone_control_by_type(nullptr), nullptr);
}

TEST(ControlFactory, ConstructorDefaultsOfTheClassesTheFactoryDoesNotMake) {
  PlainControl plain;
  EXPECT_EQ(plain.type(), ControlType::Plain);
  EXPECT_TRUE(plain.state_has(ControlState::NotFocusable));
  EXPECT_EQ(plain.unread().focus_rank, 0);
  Groupbox group;
  EXPECT_EQ(group.type(), ControlType::Groupbox);
  EXPECT_TRUE(group.is_transparent());
  EXPECT_TRUE(group.options_has(ControlOption::FontLocked));
  EXPECT_DOUBLE_EQ(group.font_choice().scale, 1.05);
  SplitterBar splitter;
  EXPECT_EQ(splitter.type(), ControlType::Splitter);
  EXPECT_DOUBLE_EQ(splitter.default_value().to_double(), 0.5);
  // The fraction has an upper bound of 0.95: 2.0 is stored as 0.95 and answered with true. The
  // later 0.99 lies over the same bound, so the fraction is already where it would end up, and the
  // answer is false.
  EXPECT_TRUE(splitter.fraction_set(2.0));
  EXPECT_DOUBLE_EQ(splitter.fraction, 0.95);
  EXPECT_FALSE(splitter.fraction_set(0.99));
  SpacerControl spacer;
  EXPECT_TRUE(spacer.is_transparent());
  TreeControl tree;
  EXPECT_EQ(tree.skin().highlight_background, 69);
  EXPECT_TRUE(tree.horizontal_bar.is_horizontal());
  DividerControl divider;
  EXPECT_EQ(divider.skin().normal_background, 19);
  Scrollbar bar;
  EXPECT_TRUE(bar.is_vertical());
  EXPECT_TRUE(bar.state_has(ControlState::Borderless | ControlState::NotFocusable));
}

TEST(ControlCopy, AnOwnedPictureIsCopiedABorrowedOneShared) {
  Picture stock;
  ButtonControl borrowing;
  // The picture lives on the stack and stays with the test. A copy that took it for its own would
  // try to free it, so both the pointer and the cleared owned mark matter.
  borrowing.picture.set_borrowed(&stock);
  ButtonControl borrowed_copy(borrowing);
  EXPECT_EQ(borrowed_copy.picture.pointer, &stock);
  EXPECT_FALSE(borrowed_copy.picture.owned);

  auto owning = std::make_unique<ButtonControl>();
  // Even without a picture to copy from, this leaves the button with one it owns, which the copy
  // constructor then has to duplicate.
  owning->picture.set_copy(nullptr);
  Picture* own = owning->picture.pointer;
  ButtonControl owned_copy(*owning);
  ASSERT_NE(owned_copy.picture.pointer, nullptr);
  EXPECT_NE(owned_copy.picture.pointer, own);
  EXPECT_TRUE(owned_copy.picture.owned);
  Picture* kept = owned_copy.picture.pointer;
  // Destroying the source first is the real trial: had the two buttons shared one picture, the
  // reads below would touch freed memory.
  owning.reset();
  EXPECT_EQ(owned_copy.picture.pointer, kept);
  EXPECT_EQ(kept->rendition_limit, 5);  // still its own (the sanitizer would see a freed one)
}

TEST(ControlCopy, AnEditboxCopyDrawsWithAPenOfItsOwn) {
  auto source = std::make_unique<Editbox>();
  ASSERT_NE(source->pen.create_solid(Color::from_rgb(10, 20, 30), 2), nullptr);
  Editbox copy(*source);
  ASSERT_NE(copy.pen.get(), nullptr);
  EXPECT_NE(copy.pen.get(), source->pen.get());
  EXPECT_EQ(copy.pen.width, 2);
  source.reset();
  EXPECT_NE(copy.pen.get(), nullptr);
  // An editbox without a pen gives a copy without one; copying does not create a pen where there
  // was none.
  Editbox without;
  Editbox copy_without(without);
  EXPECT_EQ(copy_without.pen.get(), nullptr);
}

TEST(ControlCopy, AMoveTakesTheTextsAndCopiesTheRest) {
  ButtonControl source;
  source.caption.assign_wide(u"Dulm");
  source.caption_box.text_set_wide(u"Dulm");
  source.commands.main = 100;
  ButtonControl moved(std::move(source));
  EXPECT_TRUE(moved.caption.equals_wide(u"Dulm"));
  // The source is read after the move on purpose. Its strings must be empty, not merely
  // unspecified, while a plain number such as the command 100 is copied and stays in both.
  EXPECT_TRUE(source.caption.is_empty());
  EXPECT_TRUE(source.caption_box.text.is_empty());
  EXPECT_EQ(moved.caption_box.text.length_wide(), 4);
  EXPECT_EQ(moved.commands.main, 100);
  EXPECT_EQ(source.commands.main, 100);

  ListboxEntry entry;
  entry.text = "one";
  entry.data = 7;
  ListboxEntry taken(std::move(entry));
  EXPECT_TRUE(taken.text.equals_cstr("one"));
  EXPECT_TRUE(entry.text.is_empty());
  EXPECT_EQ(entry.data, 7);
}

TEST(ControlCopy, ARadioKeepsItsGroupAndAComboboxCloneIsAComboboxOfTheSameSettings) {
  RadioControl radio;
  radio.group = 4;
  radio.radio_value = 2;
  std::unique_ptr<Control> clone(clone_control_by_type(&radio));
  auto* radio_clone = dynamic_cast<RadioControl*>(clone.get());
  ASSERT_NE(radio_clone, nullptr);
  EXPECT_EQ(radio_clone->group, 4);
  EXPECT_EQ(radio_clone->radio_value, 2);
  EXPECT_TRUE(radio_clone->check_flags.has(CheckFlag::RoundMark | CheckFlag::StaysChecked));

  PickerCombobox picker;
  picker.rows_visible = 7;
  // Cloning a picker yields a plain Combobox, not another PickerCombobox, yet the seven visible
  // rows and the History flag come along.
  std::unique_ptr<Combobox> picked(picker.clone());
  ASSERT_NE(picked, nullptr);
  const Combobox& picked_ref = *picked;
  EXPECT_EQ(typeid(picked_ref), typeid(Combobox));
  EXPECT_EQ(picked->rows_visible, 7);
  EXPECT_TRUE(picked->combo_flags.has(ComboFlag::History));
  // The inner list points back at the combobox it sits in. These pointers must be set anew for the
  // copy; taken over as they are, they would lead to the picker.
  EXPECT_EQ(picked->list.host_control_get(), picked.get());
  EXPECT_EQ(picked->list.owner_get(), picked.get());
}

TEST(ControlCopy, AssignTearsTheTargetDownAndKeepsItsSerial) {
  RecordingHost host;
  ButtonControl target;
  // The target is put into a window and displayed first, so that assigning has something to undo.
  // Afterwards it has left the host on both sides: its own window is null and the host no longer
  // contains it.
  target.window_set(&host);
  target.display_set(true);
  uint64_t serial = target.serial();
  ButtonControl source;
  source.caption.assign_wide(u"OK");
  source.rect_set(Rect(5, 5, 50, 20));
  target.assign(source);
  EXPECT_EQ(target.serial(), serial);
  EXPECT_EQ(target.window(), nullptr);
  EXPECT_FALSE(host.control_contains(&target));
  EXPECT_FALSE(target.is_displayed());
  EXPECT_TRUE(target.caption.equals_wide(u"OK"));
  EXPECT_EQ(target.rect_get(), Rect(5, 5, 50, 20));
}

TEST(ControlLife, IsAliveFailsForNullAndForADestroyedControlEvenWhenANewOneTakesItsPlace) {
  EXPECT_FALSE(Control::is_alive(nullptr));
  auto* c = new Scrollbar;
  ControlRef ref(c);
  EXPECT_TRUE(ref.alive());
  delete c;
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(ref.get(), nullptr);
  // Whatever is built next, possibly at the same address, is another control.
  auto* next = new Scrollbar;
  // The new scrollbar may get the freed address, so a reference that compared addresses alone
  // would come alive again here.
  EXPECT_FALSE(ref.alive());
  delete next;
}

TEST(ControlLife, DestroyingAnOwnerReleasesItsSubcontrolsAndASubcontrolLeavesItsOwner) {
  auto* owner = new Groupbox;
  auto* member = new ButtonControl;
  owner->subcontrol_add(member);
  EXPECT_EQ(member->owner_get(), owner);
  delete member;
  // The deleted member's pointer is only compared, never followed. The list need not be empty,
  // since a group box has a part of its own.
  for (Control* part : owner->subcontrols()) EXPECT_NE(part, member);
  auto* second = new ButtonControl;
  owner->subcontrol_add(second);
  // An owner lets its subcontrols go without deleting them. The second button must outlive it, or
  // the delete that follows would free it twice.
  delete owner;
  EXPECT_EQ(second->owner_get(), nullptr);
  delete second;
}

}  // namespace
