// CheckboxControl and RadioControl: check boxes and radio buttons. This
// file holds their members, copies and the radio groups of a window;
// toggling, captions with hotkeys and dependent controls come with the
// button concerns (controls/README.md).
#pragma once

#include <initializer_list>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/layout/tw_arrange.h"
#include "draw/tw_text_box.h"

enum class CheckFlag : uint32_t {
  None = 0,
  Checked = 0x1,
  NoMark = 0x2,
  RoundMark = 0x4,
  DisabledUnchecked = 0x8,  // shown unchecked while disabled
  DisabledChecked = 0x10,   // shown checked while disabled
  CaptionRefresh = 0x20,    // the caption shows the state text for the check state
  CaptionJoined = 0x40,     // with CaptionRefresh: the state text joined to the caption
  StaysChecked = 0x80,  // a checked box stays checked when clicked
  FocusNextWhenChecked = 0x100,  // checking moves the focus to the next focusable control
  WideCaption = 0x200,  // the caption came as UTF-16
  KeepFocusAway = 0x400,  // a check change does not bring the focus to the box
  DependentsOpenWhenChecked = 0x800,
  TableCellRelayout = 0x800,  // the same bit inside a table cell: a check change lays the box out again
};
template <>
struct FlagEnumTraits<CheckFlag> {
  static constexpr bool enabled = true;
};

// How a check change is carried out (check_set, toggle).
enum class CheckSetFlag : uint32_t {
  None = 0,
  Quiet = 0x1,  // no notices
  NoRedraw = 0x2,
  MoveFocus = 0x4,       // the focus moves as the check flags say
  RefuseDisabled = 0x8,  // a disabled box keeps its state
};
template <>
struct FlagEnumTraits<CheckSetFlag> {
  static constexpr bool enabled = true;
};

class CheckboxControl : public Control {
 public:
  String caption;  // UTF-16
  TextBox caption_box;
  std::vector<int32_t> values;
  FlagWord<CheckFlag> check_flags;
  int32_t dependent_index = -1;
  int32_t caption_hit = 0;
  double mark_size_units = kUnsetLow;  // interface units; unset: the standard size
  double mark_gap_units = 0.2;
  double mark_gap_factor = kUnsetLow;  // the mark's gap in gap units; unset: the standard 0.5

  CheckboxControl();
  CheckboxControl(const CheckboxControl& other);
  CheckboxControl(CheckboxControl&& other) noexcept;
  void assign(const CheckboxControl& other);

  bool checked_get() const { return check_flags.has(CheckFlag::Checked); }
  // Checks or clears the box; on a change it is redrawn and the box and
  // its owners hear check_changed_notice. True when it changed.
  bool checked_set(bool on);

 protected:
  void do_value_text_get(String& out) const override { out = caption; }
  LookState look_state_get() const override;

 public:
  // ======== Checking (button/checkbox_check.cpp) ========
  // Checks or clears: on a change of a displayed box the box, its owners
  // and the window hear of it (check_changed_notice, checkbox_changed, and
  // the window command message_id), the caption follows the state, the box
  // is redrawn and the focus may move. The answer is `on`.
  virtual bool check_set(bool on, FlagWord<CheckSetFlag> flags);
  // A checked box that stays checked answers true; otherwise the check
  // flips.
  bool toggle(FlagWord<CheckSetFlag> flags);
  // What the box shows: disabled, DisabledChecked / DisabledUnchecked
  // decide before the check mark.
  bool shown_checked() const;
  // -1: the BorderlessCheckboxes / BorderlessRadios setting decides.
  int32_t appearance = -1;
  bool table_cell = false;
  // 0 the boxed look, else borderless; 2 also transparent (a table's).
  int32_t appearance_get() const;
 protected:
  void do_border_update() override;
 public:
  // The skin elements of the mark's background and of the mark.
  int32_t mark_background_element() const;
  int32_t mark_element() const;
  // Sent to the window on every check change (0: none).
  int32_t message_id = 0;
  // Shown for the check state with CheckFlag::CaptionRefresh (8-bit), and
  // with CaptionJoined before (order 0) or after (order 1) the caption.
  String state_text;
  int32_t state_order = 0;
  void caption_refresh();
  // The caption's hotkey taken and the caption box filled (text setters).
  void checkbox_caption_apply();
  int32_t hotkey_char = 0;
 protected:
  void hotkey_set(int32_t character) override { hotkey_char = character; }
  // The key is the hotkey of a usable box: it toggles, moving the focus.
  bool hotkey_test(int32_t character) override;
 public:

 protected:
  // ---- Text and value (button/button_text.cpp, button/button_values.cpp) ----
  // The caption from 8-bit text (code page 1252) or UTF-16.
  bool do_text_set(const char* text) override;
  bool do_text_set_wide(const char16_t* text) override;
  // The check mark as a boolean.
  void do_value_get(Var& out) const override;
  bool do_value_is_default() const override;
  bool do_value_reset() override;
  bool do_value_set(const Var& value) override;
 public:
  // The label's text box takes the control's font.
  void label_font_apply();
  // The room left for the label inside the inner rectangle.
  void label_size_get(int32_t& width, int32_t& height);

  // ======== Painting (button/checkbox_paint.cpp) ========
  // Where the box stands against the caption.
  enum class BoxPlace : int32_t { Left = 0, Right = 1, Centred = 2, Above = 3, Below = 4 };
  BoxPlace box_place = BoxPlace::Left;
  bool caption_only = false;    // no box and no background: the caption alone
  bool has_background = false;  // paints its skin background
  // Where the last paint put the box and the caption (for hit testing).
  Rect box_rect;
  Rect caption_text_rect;
  // The box's side in pixels on the canvas: mark_size_units interface units, or
  // the font's height less a fifth.
  int box_side_get(Canvas& canvas) const;
  // The box's fill and mark colours (darkened when disabled).
  virtual Color box_fill_get(const LookState& look) const;
  virtual Color box_mark_get(const LookState& look) const;
 protected:
  void paint(Canvas& canvas, const LookState& look) override;
  // Without a background of its own it covers nothing of the window's.
  void covered_region_add(Region& region) override;
 public:

  // ======== Metrics, layout and dependants (button/checkbox_metrics.cpp) ========
  // The look of the box: 0 normal, 1 the mark centred, 2 no box.
  int32_t box_style = 0;
  // 2 or 4: the caption under or over the mark; 0: beside it.
  int32_t caption_arrangement = 0;
  // The controls laid out below the caption (a check box heading a group,
  // the layout keywords cb-start and cb-stop) and the height they took when
  // the box was last measured.
  std::vector<ControlPosition> dependents;
  int32_t dependents_height = 0;
  // The control that takes the focus after the user checks the box (null:
  // by the options).
  Control* follow_up = nullptr;

  // ---- The mark's metrics in pixels (a table's check cells measure with
  // them) ----
  // 0 with CheckFlag::NoMark, else the line height.
  int mark_size() const;
  // The mark less an even number of pixels: size - 2 * floor(size * 0.2 / 2).
  int mark_inner_size() const;
  // The gap before the mark: the gap factor (0.5 unless set) in gap units; 0
  // for a table's look.
  int mark_gap() const;
  // The gap after the mark: 0.2 gap units.
  int caption_gap() const;
  // The mark and both gaps.
  int mark_width_total() const;
  // One line for a table cell's box, else the control's height.
  int mark_box_height() const;
  // The control's rectangle; a table cell's box is one line high and,
  // unless it has no box, only as wide as its caption, mark, margins and
  // gaps (the normal box also indented by a quarter line and two gaps).
  Rect cell_rect_get();

  // The box's line thickness: 0 without a box, 2 without a window, else
  // from the ControlBoxThickness setting.
  int box_line();
  // The window's gap (1 without a window).
  int gap();
  // With the centred mark, (mark size - box line) / 2; else 0.
  int mark_offset();
  // The mark and its gaps.
  int mark_block();
  // The area below the caption line (nothing without dependants).
  void group_area(Rect& out);
  // The group area less the box line and the gap at the sides, the gap at
  // the top and the box line at the bottom: where the dependants stand.
  void group_inner_rect(Rect& out);
  // The dependants are shown: false without any; with
  // CheckFlag::DependentsOpenWhenChecked only while checked.
  bool group_open() const;
  // Appends the dependants (pairs until a null control): each is attached
  // to the box's window, becomes its subcontrol and takes the window focus
  // by itself; the box then lays them out again.
  void dependents_add(std::initializer_list<ControlPosition> pairs);
  // After a user's check change: the follow-up control (or the next
  // focusable one, by the options) or the box itself takes the focus.
  void focus_after_check();

 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  // The caption's wrap width and the dependants' arrangement.
  void do_relayout() override;
  void font_apply(bool from_fit) override;

  bool do_hit_test(Point point, int32_t mode) override;
 public:
  // The point lies on the caption (with the caption-hit option).
  bool caption_hit_test(Point point) const;

 private:
  void members_copy(const CheckboxControl& other);

 protected:
  // Control's hooks this class answers.
  // ======== Input (button/checkbox_input.cpp) ========
  bool left_click(const MouseEvent& event) override;
  bool key_down(const KeyEvent& event) override;
  void focus_changed(bool gained) override;
};

class RadioControl : public CheckboxControl {
 public:
  // Radios of one window with the same group exclude each other.
  int32_t group = 0;
  // What the group's value is while this radio is checked.
  int32_t radio_value = 0;

  RadioControl();
  RadioControl(const RadioControl& other);

  // Checking clears every other radio of the window with the same group
  // first; the owners and the window hear radio_changed.
  bool check_set(bool on, FlagWord<CheckSetFlag> flags) override;

  // Among the window's usable radios of the group, in window order, the
  // next (or previous, wrapping) after `from` is checked and focused; a
  // group of one checks it again.
  static void group_step(RadioControl* from, bool forward);
  static RadioControl* group_checked_get(ControlHost* window, int32_t group);
  // The checked radio's value; kUnsetInt when none is checked.
  static int32_t group_value_get(ControlHost* window, int32_t group);
  // Checks the radio of that value (clearing the others of the group); null
  // when none has the value.
  static RadioControl* group_check(ControlHost* window, int32_t value, int32_t group, FlagWord<CheckSetFlag> flags);

  // ======== Painting (button/checkbox_paint.cpp) ========
  Color box_fill_get(const LookState& look) const override;
  Color box_mark_get(const LookState& look) const override;

 protected:
  // Control's hooks this class answers.
  // ======== Input (button/checkbox_input.cpp) ========
  // Arrows step through the group.
  bool key_down(const KeyEvent& event) override;
};
