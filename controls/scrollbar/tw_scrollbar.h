// Scrollbar: a control of its own and a part of the controls that scroll
// (editboxes, lists, tables, trees, group boxes). This file holds its
// members and the reports it makes to its owner and window; its page and
// thumb geometry, range, notches and input come with the scrollbar
// concerns (controls/README.md).
#pragma once

#include "controls/control/tw_control.h"

enum class ScrollbarFlag : uint32_t {
  None = 0,
  NotchMode = 0x1,
  NotchModeSet = 0x2,
  ThumbHighlighted = 0x4,  // the thumb is drawn highlighted
  Horizontal = 0x8,
  SmallArrows = 0x20,
  NoArrows = 0x40,
  Standard = 0x100,  // set on every scrollbar at construction
};
template <>
struct FlagEnumTraits<ScrollbarFlag> {
  static constexpr bool enabled = true;
};

class Scrollbar : public Control {
 public:
  int32_t position = 0;
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t line_step = 1;
  int32_t page = 10;
  FlagWord<ScrollbarFlag> flags = ScrollbarFlag::Standard;
  float track_factor = 1.0f;
  float arrow_factor = 1.0f;
  // Its thickness in interface units; 0: the standard thickness.
  float thickness_units = 0.0f;
  int32_t style = 2;
  Rect thumb_rect;
  Rect low_arrow_rect;
  Rect high_arrow_rect;
  int32_t notch_count = 0;

  Scrollbar();
  Scrollbar(const Scrollbar& other);

  bool is_horizontal() const { return flags.has(ScrollbarFlag::Horizontal); }
  bool is_vertical() const { return !is_horizontal(); }
  void vertical_set(bool vertical) { flags.set(ScrollbarFlag::Horizontal, !vertical); }

  // Asks the owner to take a step (2 line up, 3 line down, others by the
  // caller); true when the owner did it.
  bool action_query(int32_t action);
  // The position changed: the owner, then the window hear of it.
  void changed_notice();

  // Position 0, range 0 to 0, no thumb; redrawn.
  void clear() override;

  // ---- Value (scrollbar/scrollbar_values.cpp) ----
  // The position as an integer; setting it clamps to the range and tells
  // the owner and window.
  void value_get(Var& out) const override;
  bool value_is_default() const override;
  bool value_set(const Var& value) override;
  void paint(Canvas& canvas, const LookState& look) override;

  // ======== Metrics and layout (scrollbar/scrollbar_layout.cpp) ========
  // The part between the arrows.
  Rect track_rect;
  // Its thickness: thickness_units in pixels when set, else the standard
  // thickness.
  int thickness_get();
  int natural_width_get() override;
  int natural_height_get(int width) override;
  int width_max_get() override;
  // The arrows at both ends (never overlapping) and the track between.
  void relayout() override;
  // The skin elements of its three parts: the highlight, disabled or
  // focused pair's background when that look applies, else the part's own
  // element for the orientation.
  virtual int32_t arrow_element();
  virtual int32_t interior_element();
  virtual int32_t thumb_element();
};
