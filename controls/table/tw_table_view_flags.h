// The flag words and choices of the table's painting, sorting and menus:
// the paint options, how a sort is cleared, the sort types of a column and
// their menu entries, and what the table's menus offer.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// The paint's options.
enum class TablePaintOption : uint32_t {
  None = 0,
  HeaderFiller = 0x1,           // the header strip right of the last column takes the window's background
  FocusRect = 0x2,              // the focused row is outlined while the table has the keyboard focus
  AlwaysShowSelection = 0x4,    // the selection shows without the keyboard focus too
  NoFocusRowDividers = 0x8,     // the dividers at the focused row keep the plain colour
  NoFocusColumnDividers = 0x10, // the dividers at the focus column keep the plain colour
};
template <>
struct FlagEnumTraits<TablePaintOption> {
  static constexpr bool enabled = true;
};

// How sort_clear leaves the sort.
enum class SortClearFlag : uint32_t {
  None = 0,
  NoWindowNotice = 0x1,
  NoSort = 0x20,
  NoRelayout = 0x40,
  SecondaryPromoted = 0x80,  // dual sorting: the secondary column becomes the primary
  KeepPrimary = 0x100,       // dual sorting: only the secondary goes
};
template <>
struct FlagEnumTraits<SortClearFlag> {
  static constexpr bool enabled = true;
};

// What the table's menus offer.
enum class TableMenuOption : uint32_t {
  None = 0,
  RowClipboard = 0x1,         // "Copy row" and "Paste row"
  RowsAddable = 0x2,          // "Add row"
  RowsDeletable = 0x4,        // "Delete row"
  DeleteAllRows = 0x8,        // "Delete all rows" (with more than one row)
  NoDuplicate = 0x10,         // no "Duplicate row"
  NoDeselect = 0x20,          // no "Deselect all rows"
  DualSortingItem = 0x40,     // "Dual column sorting"
  CellCopy = 0x80,            // "Copy cell text" on a text cell
  NoTabThroughItem = 0x100,   // no "Tab through cells"
  FlatColumnOptions = 0x200,  // the column options straight in the column menu
  NoColumnCopy = 0x400,       // no "Copy entire column to clipboard"
  NoColumnFill = 0x800,       // no "Set entire column"
  NoCsvExport = 0x1000,
  CsvImport = 0x2000,
  HideColumnsMenu = 0x200000,  // the "Hide columns" submenu
  NoHtmlExport = 0x8000000,
};
template <>
struct FlagEnumTraits<TableMenuOption> {
  static constexpr bool enabled = true;
};

// The steps of the table's context menu at which the table, its owners and
// the window may add items.
enum class TableMenuStep : int32_t {
  BeforeColumnMenu = 0,
  BeforeCellItems = 1,
  BeforeOptions = 2,
  End = 3,
};

// The sort types of a column (its sort method).
enum class SortType : int32_t {
  TextCaseless = 0,
  Numeric = 1,         // blanks count as 0
  DateTime = 2,
  NumericBlanksLow = 3,  // blanks before every number
  TextExact = 4,
  Memory = 5,          // "3.1 KB"
  StoredNumber = 6,    // the cell's integer (no menu entry)
};

// The label of the sort-type menu's entry at the index (0-5) with its
// command and type; null outside 0-5.
const char* table_sort_type_get(int32_t index, int32_t* command, SortType* type);

// ---- Cell looks and the table's refresh ----

// How a cell is drawn, for the colour pair it takes (cell_colors_get).
enum class CellDrawState : int32_t {
  Normal = 0,
  Focused = 3,         // the focused cell
  FocusedEditing = 4,  // the focused cell with its editor open
};

// Choices of cell_colors_get.
enum class CellColorFlag : uint32_t {
  None = 0,
  FocusCellColours = 0x1,  // the focused cell takes the focus pair
  DisabledLook = 0x2,      // the cell looks disabled whatever its row
};
template <>
struct FlagEnumTraits<CellColorFlag> {
  static constexpr bool enabled = true;
};

// How the row count changes.
enum class RowCountFlag : uint32_t {
  None = 0,
  Quiet = 0x1,       // no window veto, no window notice
  NoRenumber = 0x2,  // the row numbers stay until a later refresh
};
template <>
struct FlagEnumTraits<RowCountFlag> {
  static constexpr bool enabled = true;
};

// The steps refresh leaves out.
enum class TableRefreshFlag : uint32_t {
  None = 0,
  NoRedraw = 0x1,
  NoScrollState = 0x2,
  NoRelayout = 0x4,
  NoHotCell = 0x40,
};
template <>
struct FlagEnumTraits<TableRefreshFlag> {
  static constexpr bool enabled = true;
};

// The styles of the column dividers (the setting TableDividerStyle).
enum class TableDividerStyle : int32_t {
  Solid = 1,
  Outset = 2,
  Inset = 3,
  Dome = 4,
  Bowl = 5,
};
