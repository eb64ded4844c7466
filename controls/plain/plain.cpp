// The plain controls' members, copies and group box membership.
#include "controls/plain/tw_plain.h"

#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas_units.h"

// Sets up the plain controls' types, states and skin defaults and keeps the group box's member
// list. A member is recorded twice, as a subcontrol and as an entry in items, and control_add and
// do_clear change both together. The entries are bare pointers, so walks over them test whether
// each control is still alive. The splitter's fraction goes through fraction_set, which keeps it
// in range and asks the window for a new layout.
PlainControl::PlainControl() {
  type_set(ControlType::Plain);
  state_set(ControlState::NotFocusable, true);
  unread_edit().focus_rank = 0;
}

// ---- Group box ----

Groupbox::Groupbox() {
  type_set(ControlType::Groupbox);
  title.assign_wide(u"");
  inner_bar.state_set(ControlState::Hidden, true);
  inner_bar.options2_set(ControlOption2::PartOfOwner, true);
  inner_bar.options_set(ControlOption::DisplayManual, true);
  state_set(ControlState::Transparent | ControlState::FillsRowHeight, true);
  options_set(ControlOption::SwallowsWheel | ControlOption::FontLocked, true);
  font_choice_edit().scale = 1.05;
  unread_edit().keep_2 = true;
  skin_edit().normal_background = 59;
  skin_edit().normal_text = 20;  // ControlBox
  // In a constructor this virtual call runs Groupbox's own version, even when a derived class is
  // being built.
  subcontrols_register();
}

// Only what the initializer list names is carried over; other fields, such as the member cursor
// and scroll offset, take their in-class defaults. A new field that copies should keep must be
// added to the list. The copy registers its own inner_bar, not the source's.
Groupbox::Groupbox(const Groupbox& other)
    : PlainControl(other),
      title(other.title),
      inner_margins(other.inner_margins),
      frame_margins(other.frame_margins),
      inner_bar(other.inner_bar),
      layout_word(other.layout_word),
      arrangement(other.arrangement),
      caption_alignment(other.caption_alignment),
      maximum_height(other.maximum_height),
      fixed_width(other.fixed_width),
      fixed_height(other.fixed_height),
      member_arrangement(other.member_arrangement),
      flow(other.flow),
      scroll_mode(other.scroll_mode),
      inner_factors{other.inner_factors[0], other.inner_factors[1]} {
  // The members belong to the source's window; a copy starts empty.
  subcontrols_register();
}

FlagWord<ArrangeFlag> Groupbox::layout_flags_get() const {
  FlagWord<ArrangeFlag> flags = layout_word;
  if (!is_displayed()) flags.add(ArrangeFlag::NoDisplay);
  if (is_hidden()) flags.add(ArrangeFlag::HideAll);
  return flags;
}

// Add a control once: each call appends an entry, and members_move shifts a control once per
// entry. A hidden group hides the new member, but a shown group leaves the member's own hidden
// state as it is.
void Groupbox::control_add(Control* control, FlagWord<LayoutFlag> flags) {
  if (flags.has(LayoutFlag::NotAdded) || !Control::is_alive(control)) return;
  subcontrol_add(control);
  control->window_set(window());
  control->options_set(ControlOption::FocusLookStaysHere | ControlOption::IndependentlyFocusable, true);
  if (is_hidden()) control->hidden_set(true);
  items.push_back(GroupboxItem{control, flags});
}

void Groupbox::controls_add(std::initializer_list<GroupboxItem> pairs) {
  for (const GroupboxItem& item : pairs) {
    if (!item.control) break;
    control_add(item.control, item.flags);
  }
}

void Groupbox::do_clear() {
  // The focus is let go first, while the child is still a member; the window is told before the
  // group forgets the child.
  if (Control* child = focus_child_get()) {
    if (window()) window()->focus_release(child, true);
    focus_child_set(nullptr);
  }
  items.clear();
  subcontrols_release();
  subcontrols_register();
}

Control* Groupbox::member_first() {
  member_cursor_ = 0;
  return member_next();
}

// Skips dead members and returns null at the end. The group has one cursor, shared with the
// shown-only walk, so starting a second walk inside a running one resets the first.
Control* Groupbox::member_next() {
  while (member_cursor_ < items.size()) {
    Control* c = items[member_cursor_++].control;
    if (Control::is_alive(c)) return c;
  }
  return nullptr;
}

Control* Groupbox::member_first_shown() {
  member_cursor_ = 0;
  return member_next_shown();
}

Control* Groupbox::member_next_shown() {
  while (Control* c = member_next()) {
    if (c->is_shown()) return c;
  }
  return nullptr;
}

void Groupbox::do_border_update() {
  if (state_has(ControlState::Borderless)) {
    border_px_set(0);
  } else {
    border_px_set(window() ? window()->host_control_border_width() : 2);
  }
}

void Groupbox::subcontrols_register() { subcontrol_add(&inner_bar); }

int Groupbox::window_attach_after(ControlHost* host) {
  // The bar is built together with the group, before there is a window, so it gets its host here.
  inner_bar.window_set(host);
  return 1;
}

// ---- Divider and splitter ----

DividerControl::DividerControl() {
  type_set(ControlType::Divider);
  margins_default();
  options_set(ControlOption::FontLocked, true);
  skin_edit().normal_background = 19;  // Divider
}

SplitterBar::SplitterBar() {
  type_set(ControlType::Splitter);
  Var half;
  half.set_double(0.5);
  default_value_set(half);
  divider_word = 1;
  skin_edit().normal_background = 77;  // Splitter
  // Its position is saved with its options; the window's restore of values
  // leaves it where the options put it.
  options_set(ControlOption::NoValueRestore, true);
  // vertical is still its default false here, so a new bar starts horizontal; orientation_set also
  // replaces the margins set by the divider's constructor.
  orientation_set(vertical);
}

bool SplitterBar::fraction_set(double value) {
  // With the default range, 0.99 becomes 0.95. A bar already at 0.95 then returns false and no
  // layout is requested, which keeps a drag held past the end from causing repeated layouts.
  value = std::clamp(value, fraction_minimum, fraction_maximum);
  if (value == fraction) return false;
  fraction = value;
  if (is_shown() && window()) window()->host_relayout_request();
  return true;
}

// ---- Spacer ----

SpacerControl::SpacerControl() {
  type_set(ControlType::Spacer);
  state_set(ControlState::Transparent, true);
  options_set(ControlOption::FontLocked, true);
}

int SpacerControl::do_natural_height_get(int width) {
  return font_units_to_pixels(size_units, window() ? window()->host_canvas() : nullptr);
}
