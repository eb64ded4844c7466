// Scrollbar: a control of its own and a part of the controls that scroll
// (editboxes, lists, tables, trees, group boxes). This file holds its
// members and the reports it makes to its owner and window; its page and
// thumb geometry, range, notches and input come with the scrollbar
// concerns (controls/README.md).
#pragma once

#include <vector>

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
  NarrowThumb = 0x100,  // the same bit: the thumb is drawn narrower than the bar
  NoThumbGlyph = 0x200,
  InvertedWheel = 0x80,  // a wheel turn toward the user steps back
  NoBackground = 0x400,
  PageJumps = 0x2,    // the same bit as NotchModeSet: a click in a page area jumps there
  PressHeld = 0x10,   // a part is held down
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
  int32_t page = 10;      // the amount shown at once
  int32_t page_step = 9;  // the amount one page step moves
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

  // Asks the owner to take a step (2 line up, 3 line down, others by the
  // caller); true when the owner did it.
  bool action_query(int32_t action);
  // The position changed: the owner, then the window hear of it.
  void changed_notice();

 protected:
  // Position 0, range 0 to 0, no thumb; redrawn.
  void do_clear() override;

  // ---- Value (scrollbar/scrollbar_values.cpp) ----
  // The position as an integer; setting it clamps to the range and tells
  // the owner and window.
  void do_value_get(Var& out) const override;
  bool do_value_is_default() const override;
  bool do_value_set(const Var& value) override;
 public:

  // ======== Range, position, notches and steps (scrollbar/scrollbar_range.cpp) ========
  // Nothing when unchanged; otherwise the orientation (a vertical bar fills
  // its row's height) and a redraw.
  void vertical_set(bool vertical);
  // A reversed range becomes the maximum alone; the page is lowered to the
  // range's size; redrawn. Nothing when unchanged.
  void range_set(int32_t minimum, int32_t maximum);
  // Range, page and position at once: the maximum raised to the minimum,
  // the page clamped to 1 .. the range's size, the position to minimum ..
  // maximum - page + 1. False when nothing changed; a change of position
  // sends the changed notice.
  using Control::state_set;
  bool state_set(int32_t minimum, int32_t maximum, int32_t page, int32_t position);
  // The position clamped (position_clamp); false when unchanged. Otherwise
  // stored, balloon help hidden, redrawn, and with notify the owner and the
  // window hear of it.
  bool position_set(int32_t value, bool notify);
  // Clamps to the range (to minimum .. maximum - page + 1 when a page is
  // shown, to the minimum when the page is the whole range) and, in notch
  // mode, to the nearest notch.
  void position_clamp(int32_t& value) const;
  // The current position clamped to [low, high], set with notification.
  bool position_within(int32_t low, int32_t high);
  // The stored position clamped again, set without notification.
  int32_t position_reclamp();
  // The highest position at which the thumb still fits.
  int32_t thumb_last() const { return page > 0 ? maximum - page + 1 : maximum; }
  // The position under a point of the track (a vertical bar counts up from
  // its lower end), clamped to the range; the current position for a track
  // of negative length. position_to_point sets it with notification.
  int32_t position_at_point(int x, int y) const;
  bool position_to_point(int x, int y);
  // The track between the arrows (the whole bar without arrows), and its
  // parts before and after the thumb.
  Rect track_get() const;
  void zone_before_thumb(Rect& out) const;
  void zone_after_thumb(Rect& out) const;
  // What lies under a point (canvas coordinates; key flags 1 Shift, 2 Ctrl):
  // 1 thumb, 2 / 3 first / second arrow (4 / 5 with Shift, 8 / 9 with
  // Ctrl), 4 / 5 the track before / after the thumb (6 / 7 with Shift),
  // 0 nothing.
  int part_at_point(Point point, int32_t key_flags) const;
  // Page and line steps from the range and the page: page step = page - 1
  // (a tenth of the range without a page), line step a tenth of that, both
  // at least 1. In notch mode the steps go from notch to notch.
  void steps_recompute();
  // Page steps (one or five pages), each first offered to the owner as
  // action 4, 5, 6 or 7; true when the owner did it.
  bool page_up();
  bool page_down();
  bool pages_up();
  bool pages_down();
  // Line steps (actions 2 and 3), from notch to notch in notch mode.
  bool line_up();
  bool line_down();
  // Notches: a count above 0 makes a notched slider whose steps go from
  // notch to notch; 0 or less a plain scrollbar again. A notched bar (or one
  // whose track is narrowed) paints as transparent.
  void notches_set(int32_t count);
  int32_t notch_of(int32_t value) const;
  int32_t position_of_notch(int32_t notch) const;
  int32_t notch_current() const { return notch_of(position); }
  bool notch_go(int32_t notch);
  bool notch_step(int32_t delta);
  // The outline of the track: the rectangle, with a V-shaped mark at every
  // notch (the middle one twice as deep for an odd count).
  void notch_region_build(Region& region, const Rect& r) const;
  // The outline's points, clockwise from the top-left corner.
  std::vector<Point> notch_outline(const Rect& r) const;

  // ---- The thumb (scrollbar/scrollbar_range.cpp) ----
  // The thumb's length in bar thicknesses while the page shows nothing (0).
  float thumb_factor = 1.0f;
  // The thumb's length and (with offset) its offset from the track's start:
  // as long as the page is of the range (at least 0.8 interface units), at
  // the track's end from the highest position on; 0 and 0 for a range wider
  // than 32 bits or reversed.
  void thumb_geometry(const Rect& track, int* length, int* offset) const;
  // The thumb's rectangle within the track.
  Rect thumb_rect_get(const Rect& track) const;

  // ======== Page request and press (scrollbar/scrollbar_press.cpp) ========
  // The page a caller asks for is `page` (the amount shown; 0 or less:
  // automatic). A request of 0 or more is clamped to 1 .. the range's
  // size; on a change it is stored, with recompute the steps follow, and
  // the bar is redrawn.
  void page_request_set(int32_t request, bool recompute);
  // The page step (a tenth of the range with an automatic request, else
  // the request less one, at least 1) and the line step (a tenth of it, at
  // least 1), stored; the page step is answered.
  int32_t page_get();
  int32_t largest_position() const { return page <= 0 ? maximum : maximum - page + 1; }
  // Something to scroll: enabled, a range, and a page shorter than it.
  bool is_scrollable() const;
  // The thumb on the bar's own track.
  Rect thumb_rect_own_get() const { return thumb_rect_get(track_get()); }
  // A press on the bar (canvas point): the part under it is held (the
  // window's tick repeats its step), the thumb remembers where it was
  // taken, and with ScrollbarFlag::PageJumps a page area jumps to the
  // point. False when nothing was pressed.
  bool press(Point point);
  // Lets go of a held part: the tick and the capture end and the window
  // hears that the content changed (command 11512). False when nothing was
  // held.
  bool release();
  // The step of a part: 2 / 3 a line back / forward, 4 / 5 a page, 6 / 7
  // five pages, 8 / 9 to the start / end. False when nothing moved.
  bool part_step(int32_t part);
  // Where the thumb was taken, from its start (pixels along the bar).
  int32_t drag_offset = 0;

  // ======== Painting (scrollbar/scrollbar_paint.cpp) ========
  // The part held down by the mouse (2 first arrow, 3 second arrow, 1 the
  // thumb; 0 none) and how far the hot look has faded in (0 .. 1).
  int32_t pressed_part = 0;
  float hot_fraction = 1.0f;
 protected:
  void paint(Canvas& canvas, const LookState& look) override;

 public:
  // ======== Input (scrollbar/scrollbar_input.cpp) ========
  // How a wheel notch scales: 0 the raw amount, 1 x wheel lines, 2 x line
  // step, 3 x line step x wheel lines, 4 x page, 5 x page x wheel lines.
  int32_t wheel_mode = 3;
  Point press_point;
  uint32_t press_time = 0;
  uint32_t last_repeat = 0;    // when the held part last stepped
  uint32_t blink_time = 0;     // when the thumb's blink last toggled
  int32_t grab_offset = 0;     // the pointer's offset into the thumb being dragged
  bool act_on_release = false;  // the held part acts when released at its press point
  // Ends a press: the tick, the held part and the capture; redrawn.
  void press_end();
 protected:
  bool cursor_for_point(Point point) override;
 public:
  // The hot look: 0 off, 1 fully hot, 2 fading in (180 ms), 3 fading out
  // (250 ms) since hot_start; it follows the SeparateHot setting.
  int32_t hot_state = 0;
  uint32_t hot_start = 0;
 protected:
  bool hot_get() const override { return hot_state != 0; }
  void hot_set(bool on) override;
  int32_t hot_mode_get() const override { return 1; }
 public:
  // The fade's fraction now (kept in hot_fraction for painting); a fade
  // that has run its course settles and leaves the tick list.
  double hot_fraction_now();

  // ======== Metrics and layout (scrollbar/scrollbar_layout.cpp) ========
  // The part between the arrows.
  Rect track_rect;
  // Its thickness: thickness_units in pixels when set, else the standard
  // thickness.
  int thickness_get();
 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  int do_width_max_get() override;
  // The arrows at both ends (never overlapping) and the track between.
  void do_relayout() override;
 public:
  // The skin elements of its three parts: the highlight, disabled or
  // focused pair's background when that look applies, else the part's own
  // element for the orientation.
  virtual int32_t arrow_element();
  virtual int32_t interior_element();
  virtual int32_t thumb_element();

 protected:
  // Control's hooks this class answers.
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  bool hwheel(const MouseEvent& event, double amount) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  bool key_down(const KeyEvent& event) override;
  void tick(uint32_t now) override;
  void focus_changed(bool gained) override;
};
