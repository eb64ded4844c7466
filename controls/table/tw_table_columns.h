// TableColumn: one column of a table: its type, flags, header button,
// choices list, default text, widths and the small per-column options.
// The table owns its columns; a column owns its header and its choices
// combobox.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "draw/tw_color.h"

// What the cells of a column hold.
enum class TableColumnType : int32_t {
  Plain = 0,    // text, not edited in place
  Control = 1,  // an embedded control per cell
  Text = 2,     // text, edited in place, optionally chosen from the choices
  Check = 3,    // a check mark, toggled
  Glyph = 4,    // a stock glyph number as decimal text
  Integer = 5,  // a signed 32-bit integer, or empty
  Colour = 6,   // a colour value
};

enum class ColumnFlag : uint32_t {
  None = 0,
  RightAligned = 0x1,
  Markable = 0x2,           // its cells can be marked (and take the focus without being editable)
  MultiMark = 0x4,          // several of its cells can be marked at once
  ChoicesButton = 0x8,      // at creation: the choices combobox always shows its button (not kept)
  ChoicesPickOnly = 0x10,   // at creation, with ChoicesButton: the choices only drop down (not kept)
  NotSearchable = 0x20,
  UpdatesWindow = 0x80,     // a cell change also calls the window's update
  ReadOnly = 0x100,         // no cell is edited; at creation also: no choices combobox
  MultiLine = 0x200,        // cell text keeps its line breaks
  NotExported = 0x800,      // left out of the table's CSV forms
  OwnerDrawn = 0x2000,      // the table's cell_owner_draw hook is offered each cell first
  CellButtons = 0x4000,     // the cells carry buttons
  NoChoices = 0x10000,      // at creation: no choices combobox
  SortNumeric = 0x20000,    // at creation: sort method 1
  SortNumericBlanksLow = 0x40000,  // at creation: sort method 3
  NeverShown = 0x80000,     // takes no width
  NoInlineEdit = 0x1000000,
  WideCells = 0x2000000,    // every cell is UTF-16
  Centred = 0x8000000,
  StartsChecked = 0x20000000,  // a check column's new cells start checked
};
template <>
struct FlagEnumTraits<ColumnFlag> {
  static constexpr bool enabled = true;
};

enum class ColumnLayoutFlag : uint32_t {
  None = 0,
  NoSortMarkSpace = 0x8,  // the minimum width keeps no room for the sort mark
  NotSortable = 0x10,
  DigitsGrouped = 0x20,   // an integer column shows digit grouping
  Highlighted = 0x40,     // the column's cells take the static pair (TableStaticFG/BG)
  FixedWidth = 0x80,      // keeps its default width when widths are fitted or distributed
  ReadOnlyTextHidden = 0x800,  // a read-only (disabled) text cell shows no text
  Password = 0x400,       // not sortable, its editor a password field, its cells never leave the table in clear
  FileBrowse = 0x10000,   // its cells hold file paths: the editor has a "Browse" button for the file chooser
  CellCopy = 0x1000,      // its text cells offer "Copy cell text"
  NoColumnCopy = 0x2000,  // no "Copy entire column to clipboard"
  NotCopied = 0x4000,     // a duplicated row's cell keeps its default instead of the source's
};
template <>
struct FlagEnumTraits<ColumnLayoutFlag> {
  static constexpr bool enabled = true;
};

// The command of a file cell editor's "Browse" button.
constexpr int32_t kTableFileBrowseCommand = 11350;

// The text alignment codes of a column (the text box's codes).
constexpr char kColumnAlignLeft = '`';
constexpr char kColumnAlignCentre = 'a';
constexpr char kColumnAlignRight = 'b';

// The smallest stored width of a column, and of one restored from text.
constexpr int32_t kColumnWidthMinimum = 20;
constexpr int32_t kColumnWidthRestoredMinimum = 10;

class TableColumn {
 public:
  TableColumnType type = TableColumnType::Plain;
  FlagWord<ColumnFlag> flags;
  FlagWord<ColumnLayoutFlag> layout_flags;
  int32_t control_type = 0;  // a Control column: the type code of its embedded controls
  int32_t width = 0;
  // The width is a default worked out before the table's window could
  // measure the heading (the table measures it again once it can).
  bool width_provisional = false;
  int32_t marked_row = -1;   // the single marked cell's row; -1 none
  ButtonControl header;
  Control* template_control = nullptr;  // borrowed: cloned into new cells (the choices of a Text column)
  std::unique_ptr<Combobox> choices;
  int32_t sort_method = 0;
  String default_text;  // 8-bit
  double width_factor = 1.0;
  bool hidden = false;
  int32_t code_page = 1200;  // for the 8-bit form of UTF-16 text; 1200 keeps UTF-16
  int32_t reset_kind = 0;    // "Reset entire column": 0 nothing, 1 the default, 2 empty
  int32_t id = 0;            // the caller's own number for the column; 0 none
  int32_t changed_row = -1;  // the row whose embedded control changed last
  Rect divider_rect = rect_nowhere();  // the divider right of it, as last painted (for hit tests)

  TableColumn();
  // A copy owns a copy of the choices (the template follows when it was
  // the choices).
  TableColumn(const TableColumn& other);

  // A check mark: a check column, or one of embedded check boxes.
  bool is_checkbox() const {
    return type == TableColumnType::Check || (type == TableColumnType::Control && control_type == 2);
  }
  // The column's choices exist and only drop down (nothing typed).
  bool chooser_pick_only() const { return choices && choices->is_pick_only(); }
  bool is_read_only() const { return flags.has(ColumnFlag::ReadOnly); }
  bool is_password() const { return layout_flags.has(ColumnLayoutFlag::Password); }
  bool is_shown() const { return !hidden && !flags.has(ColumnFlag::NeverShown); }
  // Several of its cells can be marked at once: its marks select rows.
  bool selects_rows() const { return flags.has(ColumnFlag::Markable) && flags.has(ColumnFlag::MultiMark); }
  // The editing predicates of cell editing.
  bool editable() const { return !flags.has(ColumnFlag::ReadOnly); }
  bool inline_edit_off() const { return flags.has(ColumnFlag::NoInlineEdit); }

  // ---- Slots and options of painting and menus ----
  // kColumnAlignRight, else kColumnAlignCentre, else kColumnAlignLeft.
  char alignment_get() const;
  // 'a' centres, 'b' right-aligns, anything else left-aligns.
  void alignment_set(char code);
  // Each clears the other when it sets its own.
  void centred_set(bool on);
  void right_aligned_set(bool on);
  // Check and glyph columns cannot be widened to their content by the menu.
  bool width_maximizable() const { return type != TableColumnType::Check && type != TableColumnType::Glyph; }
  bool multiline_cells() const { return flags.has(ColumnFlag::MultiLine); }
  bool cell_buttons() const { return flags.has(ColumnFlag::CellButtons); }
  // The default text read as a colour.
  void default_colour(Color& out) const;
  // Stores the header's brightness and redraws the header on a change.
  void brightness_set(float value);
};
