// The dialog layout engine. Windows do not place their controls by
// coordinates: a window (or a group box, or a check box heading a group)
// hands the engine a list of entries, each a control with its layout flags,
// and a rectangle. The engine breaks the list into rows, gives every
// control a width from its natural and maximum widths, its width group and
// the free width of its row, gives every row the height of its tallest
// column at those widths, shares the leftover height among the rows that
// may grow, and then places, shows and hides the controls. It answers the
// height the rows need (gaps below them included).
//
// Controls are measured through three virtual operations of Control:
// natural_width_get (the narrowest width at which the control is whole),
// width_max_get (INT32_MAX: no limit) and natural_height_get(width). With
// ArrangeFlag::MeasureOnly the engine computes the same height without
// moving, showing or hiding anything; group boxes and check boxes that head
// a group measure their members that way, so the engine recurses through
// them.
//
// How a window describes its controls: fill Window::layout (an ArrangeList)
// with the controls in reading order and their LayoutFlags (NewRow starts a
// row, FixedWidth keeps the natural width, FillsRowHeight lets a row grow,
// width groups make members equally wide, ...) and set Window::layout_flags;
// the window's arrange-before-sizing step runs Window::controls_arrange_fit
// on it whenever the window lays itself out. See controls/layout/README.md.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "controls/layout/tw_layout_flags.h"
#include "core/tw_geometry.h"

class Control;
class ControlHost;

// One entry: a control and its layout flags.
struct ControlPosition {
  Control* control = nullptr;
  FlagWord<LayoutFlag> flags;

  ControlPosition() = default;
  ControlPosition(Control* c, LayoutFlag f) : control(c), flags(f) {}
  ControlPosition(Control* c, FlagWord<LayoutFlag> f) : control(c), flags(f) {}
};

// A list of entries in reading order.
class ArrangeList {
 public:
  ArrangeList() = default;
  ArrangeList(std::initializer_list<ControlPosition> entries) { entries_add(entries); }

  // Appends the entry; nothing for a null control.
  void entry_add(Control* control, FlagWord<LayoutFlag> flags);
  // Appends the entries up to the first null control.
  void entries_add(std::initializer_list<ControlPosition> entries);
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  std::span<const ControlPosition> block_get() const { return entries_; }
  std::vector<ControlPosition>& entries() { return entries_; }

 private:
  std::vector<ControlPosition> entries_;
};

// The engine: arranges the entries in the rectangle (canvas coordinates of
// the window) and answers the total height of the rows with the gaps below
// them. -1 when the window is null, cannot be laid out now (no native
// window, or closing), the entries are empty or the rectangle is narrower
// than one pixel.
int arrange_controls(ControlHost* window, FlagWord<ArrangeFlag> flags, std::span<const ControlPosition> entries,
                     const Rect& rect);

// Lays the shown controls out as one row of buttons in the rectangle: the
// buttons that keep their own width (Control::width_is_own) take their
// natural width, the others share the widest natural width plus 2 interface
// units, neighbours one gap apart, each keeping its top and bottom. The row
// starts at the left ('a': centred, 'b': at the right end); when it is not
// narrower than the rectangle nothing moves.
void button_row_arrange(char alignment, const Rect& rect, ControlHost* window, const std::vector<Control*>& controls);
