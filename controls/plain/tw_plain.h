// The plain controls: PlainControl (the base of the controls that draw a
// surface or hold others), Groupbox, DividerControl, SplitterBar and
// SpacerControl. Their arrangement, captions and dragging come with the
// layout concerns (controls/README.md).
#pragma once

#include <initializer_list>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/layout/tw_arrange.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "draw/tw_margins.h"

class PlainControl : public Control {
 public:
  int32_t plain_word = kUnsetInt;

  PlainControl();
  PlainControl(const PlainControl& other) = default;

 protected:
  // ---- Value (plain/plain_values.cpp) ----
  bool do_value_is_default() const override { return true; }

  // Control's hooks this class answers.
  // ---- Input (plain/plain_input.cpp) ----
  // plain_word is the click command (kUnsetInt: none).
  bool left_click(const MouseEvent& event) override;
};

// A member of a group box with its layout flags.
struct GroupboxItem {
  Control* control = nullptr;
  FlagWord<LayoutFlag> flags;
};

// Flags of Groupbox::slide.
enum class GroupSlideFlag : uint32_t {
  None = 0,
  IntoPlace = 0x1,  // the members slide into their place from the other side
};
template <>
struct FlagEnumTraits<GroupSlideFlag> {
  static constexpr bool enabled = true;
};

class Groupbox : public PlainControl {
 public:
  String title;  // UTF-16
  std::vector<GroupboxItem> items;
  Margins inner_margins;
  Margins frame_margins;
  Scrollbar inner_bar;  // kept hidden
  // The engine's flags the group arranges its members with.
  FlagWord<ArrangeFlag> layout_word;
  // The group's options: NoLastGap lets the flow count one more row (no gap
  // after the last).
  FlagWord<ArrangeFlag> arrangement = ArrangeFlag::NoLastGap;
  int32_t caption_alignment = 96;
  int32_t maximum_height = INT32_MAX;
  int32_t fixed_width = kUnsetInt;
  int32_t fixed_height = kUnsetInt;

  Groupbox();
  Groupbox(const Groupbox& other);

  // The layout word with NoDisplay when the group is not displayed and
  // HideAll when it is hidden.
  FlagWord<ArrangeFlag> layout_flags_get() const;
  // Makes the control a member (a subcontrol attached to the group box's
  // window); nothing for LayoutFlag::NotAdded or a control that is not alive.
  void control_add(Control* control, FlagWord<LayoutFlag> flags);
  // Pairs of control and flags until a null control.
  void controls_add(std::initializer_list<GroupboxItem> pairs);
 protected:
  // Lets the focus child go, empties the members and registers the
  // built-in parts again.
  void do_clear() override;
 public:
  // The members, in order, and the shown ones.
  Control* member_first();
  Control* member_next();
  Control* member_first_shown();
  Control* member_next_shown();

 protected:
  void do_border_update() override;
  void subcontrols_register() override;
  // "Padding:" (the inner margins) and "Margin:" (the frame margins), in
  // pixels and then in their units.
  void debug_lines_append(String& out) override;

 public:
  // ======== Metrics and layout (plain/groupbox_layout.cpp) ========
  // How the members are arranged, as the natural width counts them.
  enum class MemberArrangement : int32_t {
    Other = 0,   // natural width 0
    Column = 1,  // the widest member
    Fixed = 2,   // fixed_width interface units
    Rows = 3,    // the widest row (rows start at members with LayoutFlag::NewRow)
  };
  MemberArrangement member_arrangement = MemberArrangement::Rows;
  // The members flow into as many rows as the area's height holds
  // (items_flow) before each arrangement.
  bool flow = false;
  // When the group shows its scrollbar.
  enum class ScrollMode : int32_t { Never = 0, WhenNeeded = 1, Always = 2 };
  ScrollMode scroll_mode = ScrollMode::Never;
  double inner_factors[2] = {1.0, 1.0};

  // The insets from the rectangle to the members' area: the border, the
  // inner margins (font units) and the frame margins (gap units); the top
  // inset holds the caption band.
  int inset_left();
  int inset_right();
  int inset_top();
  int inset_bottom();
  int insets_vertical() { return inset_top() + inset_bottom(); }
  // The caption's line height + 2 with a caption, else the border; plus the
  // inner top margin.
  int caption_band();
  // Arranges the members in the rectangle with the engine; the height they
  // take (0 without a window or members). In flow mode the members flow into
  // rows first (with ArrangeFlag::MeasureOnly they lose their row flags
  // instead).
  int items_arrange(const Rect& rect, FlagWord<ArrangeFlag> flags);
  // Arranges the members in the inner rectangle with the group's own flags
  // and redraws the group.
  void items_relayout();
  // Gives the members row flags so that they fill as many rows as the
  // area's height holds, the earlier rows taking the larger share.
  void items_flow(const Rect& area);
  // The plain look: borderless, no longer filling its row's height, inner
  // factors 0.7 and 0.
  void plain_style_set();
  // Borderless and no inner margins.
  void margins_clear();
  // The background colour of its members' area.
  virtual Color background_colour_get() const;

 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  void do_relayout() override;
  void font_apply(bool from_fit) override;

  // ---- Text (plain/plain_values.cpp) ----
  // The caption, from code page 1252 or UTF-16; a caption that appears
  // makes the window lay out again.
  bool do_text_set(const char* text) override;
  bool do_text_set_wide(const char16_t* text) override;
 public:

  // ======== Painting (plain/plain_paint.cpp) ========
  bool square_frame = false;   // a square frame of four strips (the plain look) instead of a rounded one
  bool fancy_caption = false;  // the caption drawn as a box in the highlight colours
  Picture* caption_icon = nullptr;  // not owned; drawn before the caption
  double caption_gap_units = 0.25;  // between the frame and the caption
  Rect caption_rect;  // where the last paint put the caption
 protected:
  void paint(Canvas& canvas, const LookState& look) override;

 public:
  // ======== Scrolling (plain/groupbox_scroll.cpp) ========
  // Scrolls the members' area (through the group's scrollbar) the least
  // that shows the range of the area (a range taller than the view shows
  // its top); true when it scrolled.
  bool range_reveal(int top, int bottom);
  // The same for a member (or a control inside one), or that member at the
  // top.
  bool member_reveal(Control* member, bool to_top);
  // Moves the members together by the group's height or width (direction 1
  // up, 2 right, 3 down, 4 left) over the milliseconds, away from their
  // place or (GroupSlideFlag::IntoPlace) into it from the other side,
  // redrawing each frame (and the other control when given).
  void slide(int direction, int milliseconds, FlagWord<GroupSlideFlag> flags, Control* also_refresh);
  // How far the members are scrolled up (pixels); they follow the
  // scrollbar.
  int32_t members_offset_get() const { return scroll_offset_; }

 protected:
  // ---- Input (plain/plain_input.cpp) ----
  // A right click never hits; one that ignores mouse buttons is hit only on
  // its caption band. A scrolling group passes wheel turns to its bar.
  bool hit_test_flags(const MouseEvent& event, int32_t mode) override;
 public:
  // A member that gains the focus is scrolled into view (auto-reveal).
  bool auto_reveal = true;

 private:
  void members_move(int dx, int dy);
  size_t member_cursor_ = 0;
  int32_t scroll_offset_ = 0;  // the members' area scrolled by the scrollbar

  // The entries of the members still alive.
  std::vector<ControlPosition> item_entries() const;
  // Shows the scrollbar at the right edge when the members need it (and
  // the group may scroll), narrowing the inner rectangle; hides it else.
  void scrollbar_place(const Rect& inner);

 protected:
  // Control's hooks this class answers.
  int window_attach_after(ControlHost* host) override;
  void displayed_after(bool on) override;
  void notice_scrollbar_changed(Scrollbar* scrollbar) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  void subcontrol_focus_notice(Control* control, bool gained) override;
};

class DividerControl : public PlainControl {
 public:
  int32_t divider_word = 0;
  int32_t thickness = 4;
  int32_t divider_index = -1;
  bool vertical = false;
  bool draws_line = true;
  Margins margins;

  DividerControl();
  DividerControl(const DividerControl& other) = default;
  // The line's thickness, never below 0 (plain/divider_thickness.cpp).
  void thickness_set(int32_t value);

  // ======== Painting (plain/plain_paint.cpp) =
  // divider_word holds the style.
  enum Style : int32_t { kEtched = 0, kGradient = 1, kSolid = 2, kFramed = 3 };
  Color own_color = Color::none();  // a colour of its own instead of its skin element's
  bool edge_suppressed = false;     // no black edge even with the setting
  // The bar itself: the line the layout places (line_rect).
  Rect bar_rect_get();
 protected:
  void paint(Canvas& canvas, const LookState& look) override;
  // It covers its bar only.
  void covered_region_add(Region& region) override;
 public:

  // ======== Metrics and layout (plain/divider_layout.cpp) ========
  // Vertical: no margins; horizontal: 0.4 gap units above and below.
  void margins_default();
  // The rectangle of the drawn line inside the control: across the line it
  // sits where the margins' ratio puts it (centred with equal margins),
  // along it the margins are left out.
  Rect& line_rect(Rect& out);
 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  int do_width_max_get() override;
  // The inner rectangle is the whole rectangle.
  void do_relayout() override;
};

class SplitterBar : public DividerControl {
 public:
  double fraction = 0.5;
  double fraction_minimum = 0.05;
  double fraction_maximum = 0.95;
  bool draggable = true;
  int32_t drag_command = 11000;

  SplitterBar();
  SplitterBar(const SplitterBar& other) = default;

  // Clamps to the bar's range; when it changed and the bar is shown, the
  // window re-lays out. True when it changed.
  bool fraction_set(double value);

  // ======== Metrics and layout (plain/divider_layout.cpp) ========
  // The length of the arranged area across which the bar moves (the row's
  // width for a vertical bar, the rectangle's height for a horizontal one).
  int32_t length = 0;
  // The orientation, with the default margins of that orientation.
  void vertical_set(bool on);
  // The same, and the bar's pointer becomes the sizing cursor across it
  // (left and right for a vertical bar, up and down for a horizontal one).
  void orientation_set(bool vertical_bar);

 protected:
  // ---- Value and saved position (plain/plain_values.cpp) ----
  bool do_value_is_default() const override;
  bool do_value_reset() override;
  bool do_options_exchange(VarStore& store) override;
 public:

  // ---- Input (plain/plain_input.cpp) ----
  Point press_screen_point;   // where the drag began, on the screen
  double press_fraction = 0.0;  // the position when it began
  bool dragging = false;

 protected:
  // Control's hooks this class answers.
  bool left_press(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  void tick(uint32_t now) override;
  // A bar that cannot be dragged leaves the pointer to the window.
  bool cursor_for_point(Point point) override;
};

class SpacerControl : public PlainControl {
 public:
  double size_units = 0.0;  // interface units

  SpacerControl();
  SpacerControl(const SpacerControl& other) = default;

 protected:
  int do_natural_height_get(int width) override;

  // ======== Metrics and layout (plain/divider_layout.cpp) ========
  // The inner rectangle is the whole rectangle.
  void do_relayout() override;
};
