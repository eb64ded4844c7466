// TableCell: one cell of a table row, held by value in the row's cell array
// (one cell per column, in column order). It keeps its flags, its text
// (8-bit in the table's code page, or UTF-16 with CellFlag::Wide) and its
// slot: the integer of an integer column, the colour of a colour column, a
// stock glyph number or a free item value; beside it a picture shown
// before the text, a fraction drawn as a bar, and the embedded control it
// owns.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/control/tw_control.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "draw/tw_color.h"

class Picture;

enum class CellFlag : uint32_t {
  None = 0,
  Marked = 0x1,    // in the cell selection
  Disabled = 0x2,  // not editable, drawn disabled
  Checked = 0x4,   // a check cell without an embedded control
  Empty = 0x8,     // an integer cell without a number
  Fraction = 0x10, // the cell shows its fraction as a bar
  Number = 0x20,   // the slot holds a number shown before the text (a stock glyph); excludes Picture
  Wide = 0x40,     // the text is UTF-16
  Control = 0x80,  // the cell owns an embedded control
  Picture = 0x100, // a picture is shown before the text; excludes Number
  Modified = 0x200,
  Bold = 0x400,    // the text is drawn in the bold face of the table's font
};
template <>
struct FlagEnumTraits<CellFlag> {
  static constexpr bool enabled = true;
};

struct TableCell {
  FlagWord<CellFlag> flags;
  String text;
  int32_t slot = 0;
  double fraction = 0.0;
  Picture* picture = nullptr;        // borrowed
  Color color = Color::none();       // the text's own colour; none: the table's
  std::unique_ptr<Control> control;  // the embedded control (CellFlag::Control)

  TableCell() = default;
  TableCell(TableCell&&) noexcept = default;
  TableCell& operator=(TableCell&&) noexcept = default;
  // A copy takes everything but the embedded control (the table clones
  // it through the factory).
  TableCell(const TableCell& other);

  bool is_wide() const { return flags.has(CellFlag::Wide); }
  // A number in the slot (0 clears the number flag); a picture is dropped.
  // Answers the old flags without CellFlag::Number.
  uint32_t number_set(int32_t value);
  // A picture (null clears the picture flag); a number is dropped. Answers
  // the old flags without CellFlag::Picture.
  uint32_t picture_set(Picture* value);
  Picture* picture_get() const { return flags.has(CellFlag::Picture) ? picture : nullptr; }
  int32_t slot_get() const { return slot; }
  // The raw slot; answers the old one.
  int32_t slot_set(int32_t value);
  // The fraction when the cell shows one, else 0.
  double fraction_get() const { return flags.has(CellFlag::Fraction) ? fraction : 0.0; }
  void fraction_set(double value);
  Control* control_get() const { return flags.has(CellFlag::Control) ? control.get() : nullptr; }

  // ---- The embedded control, kept by the cell. The table's
  // cell_control_set also registers it as a subcontrol; these are the
  // cell's own part. ----
  // Marks the cell as holding the control (null: holding none).
  void control_set(std::unique_ptr<Control> value);
  // Deletes the held control; the cell holds none after.
  void control_release();
  // The held control's number among the table's controls; nothing
  // without one.
  void control_order_set(int32_t n);
  // The value to the held control, which is redrawn; false without one.
  bool control_redraw(const Var& value);
  // A held check box or radio answers its check; a cell without a
  // control its own; any other held control false.
  bool check_get() const;
  // A held check box or radio is checked (its own notices); a cell without
  // a control takes the check flag. Answers the cell's old flags; any other
  // held control is left alone.
  uint32_t check_set(bool on);
};

// Deletes a control through its destructor; nothing for null.
void delete_control(Control* control);

// The number an integer cell takes from 8-bit text: the C library's
// reading of a leading decimal integer (white space, a sign, digits; what
// follows is ignored, no digit reads 0), held to 32 bits. False for an
// empty text, which leaves the cell empty.
bool table_integer_parse(const char* text, int32_t& out);
void table_integer_store(TableCell& cell, const char* text);
// An integer cell's value: the lowest 32-bit value (0x80000000) is the
// integer columns' "none" and leaves the cell empty, whichever way it
// arrives (a number, a text, a value).
void table_integer_set(TableCell& cell, int32_t value);
// The decimal text of an integer cell; empty for an empty one.
String table_integer_text(const TableCell& cell);
