// The two flag words of the dialog layout engine (arrange_controls): the
// engine's own flags, passed down to the group boxes it measures, and the
// layout flags of one entry (a control in a window's or a group's list).
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// The engine's flags.
enum class ArrangeFlag : uint32_t {
  None = 0,
  NoDisplay = 0x1,        // the controls are not switched to displayed
  HideAll = 0x2,          // every control is hidden
  NoHorizontalGaps = 0x4, // no gaps between controls at the start; the window leaves out its side gaps too
  NoVerticalGaps = 0x8,   // no gaps below rows at the start; the window leaves out its top and bottom gap
  NeverBreak = 0x40,      // a row that overflows is not broken
  WindowGrows = 0x200,    // window level: grow when the content is taller than the client area
  WindowFits = 0x400,     // window level: the client height becomes the content height
  NoRowGrows = 0x800,     // no row grows in height
  HiddenStateKept = 0x1000,  // the controls' hidden state is left as it is
  SpreadRows = 0x2000,    // leftover height goes evenly above, between and below the rows
  NoLastGap = 0x80000,    // no vertical gap after the last row
  MeasureOnly = 0x200000, // the height is computed; nothing moves, shows or hides
};
template <>
struct FlagEnumTraits<ArrangeFlag> {
  static constexpr bool enabled = true;
};

// The flags of one entry.
enum class LayoutFlag : uint32_t {
  None = 0,
  Hide = 0x2,
  NoHorizontalGap = 0x4,   // from here on no gaps between controls (until HorizontalGapAgain)
  NoVerticalGap = 0x8,     // from here on no gaps below rows (until VerticalGapAgain)
  HorizontalGapAgain = 0x10,
  VerticalGapAgain = 0x20,
  NoBreak = 0x40,          // no automatic row break before this control
  CentreRow = 0x80,        // the row's spare width is split in half before this control
  CentreVertically = 0x100,
  HiddenStateKept = 0x1000,
  BreakPoint = 0x4000,     // an overflowing row is broken here
  NotArranged = 0x8000,    // a form's control that is never put into its arrange list
  WidthGroupMask = 0x70000,  // width group n (1 to 7) as n x 0x10000
  NaturalWidth = 0x100000, // the natural width and no share of the leftover width (a form's group box keeps it)
  NewRow = 0x400000,
  NotAdded = 0x800000,     // the control is left out
  FixedWidth = 0x1000000,  // the natural width, never stretched
  RowKeepsHeight = 0x2000000,   // the row holding it does not grow
  FillsRowHeight = 0x4000000,   // it fills its row's height and the row may grow
  Indent = 0x8000000,      // indented by 4 % of the width
  Stacked = 0x10000000,    // under the previous control, in its column
  BreakDropsNatural = 0x20000000,  // loses NaturalWidth when a break point takes the row back
  RowAlwaysGrows = 0x40000000,
  ButtonRow = 0x80000000,  // the buttons placed from here on are laid out again as one button row
};
template <>
struct FlagEnumTraits<LayoutFlag> {
  static constexpr bool enabled = true;
};

// The flag of width group n (1 to 7); no flag for other numbers.
constexpr LayoutFlag layout_width_group(int n) {
  return n >= 1 && n <= 7 ? static_cast<LayoutFlag>(static_cast<uint32_t>(n) << 16) : LayoutFlag::None;
}
// The width group of a flag word (1 to 7), 0 for none.
constexpr int layout_width_group_of(FlagWord<LayoutFlag> flags) {
  return static_cast<int>((flags.word() & flag_bits(LayoutFlag::WidthGroupMask)) >> 16);
}
