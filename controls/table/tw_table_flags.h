// The flag words, choices and reason codes of the table's operations:
// what the table is and offers, row removal, moves and insertion, column
// widths, cell marks, edits, changes and trims, navigation, selection, and
// the value's kind. The table itself is in tw_table.h.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// The table's flag word.
enum class TableFlag : uint32_t {
  None = 0,
  NoFocusHighlight = 0x1,        // the focus column's header is not highlighted
  FocusMarkReleases = 0x1000000,  // leaving the focus cell unmarks the cell marked for it
  FocusWithoutEditor = 0x10000000,  // cells take the focus without an editor
  LastCloseCommitted = 0x20000000,
};
template <>
struct FlagEnumTraits<TableFlag> {
  static constexpr bool enabled = true;
};

// The table's options.
enum class TableOption : uint32_t {
  None = 0,
  NoJumpToRow = 0x1,
  SwitchEnablesWhenChecked = 0x8,  // the row switch enables its row when checked (clear: when unchecked)
  EditAppliesToMarkedRows = 0x20,  // an edit in a marked row goes to every marked row
  EditorSelectsAll = 0x80,
  RowsMovable = 0x200,             // the move buttons move rows
  FocusAnyCell = 0x8000,           // cells of columns that are not editable take the focus too
  RemovalReselects = 0x10000,      // removing the focused row selects the row that takes its place
  SingleRowMode = 0x40000,
  ButtonsKeyFocusable = 0x100000,  // the feature buttons may take the focus from the keyboard
  // Cell editing and the mouse.
  RowsDraggable = 0x4,             // rows may be dragged whatever the drag format
  ClickOpensSelectedRow = 0x100,   // a click on the only selected row opens the cell
  ClickSelectsRow = 0x80000,       // a check-mark click also selects its row
  EnterEscapeCloseEditor = 0x40000000,  // Enter closes the cell editor storing, Escape without
};
template <>
struct FlagEnumTraits<TableOption> {
  static constexpr bool enabled = true;
};

// How rows are picked.
enum class TableSelection : int32_t {
  Cells = 0,
  SingleRow = 1,
  MultipleRows = 2,
};

enum class RowRemoveFlag : uint32_t {
  None = 0,
  NoWindowNotices = 0x1,  // neither the window's vetoes nor its notices
  NoOwnerNotices = 0x2,   // neither the owners' vetoes nor their notices
  NoRefresh = 0x4,        // no row-change refresh and no window redraw at the end
  Deselect = 0x8,         // each removed row is deselected first
  Ask = 0x10,             // deleting all rows asks first
  KeepFocus = 0x20,       // the focus stays on the same display position
  ReportNoRow = 0x40,     // removing the focused row says so when there is none
};
template <>
struct FlagEnumTraits<RowRemoveFlag> {
  static constexpr bool enabled = true;
};

// Why rows are removed (passed on to the window).
constexpr int32_t kRowsRemovedByCommand = 1;
constexpr int32_t kRowsDeletedAll = 4;
constexpr int32_t kRowsMovedOut = 5;

enum class ColumnMoveFlag : uint32_t {
  None = 0,
  Quiet = 0x1,      // no vetoes, no notices
  NoRelayout = 0x2,
};
template <>
struct FlagEnumTraits<ColumnMoveFlag> {
  static constexpr bool enabled = true;
};

enum class RowMoveFlag : uint32_t {
  None = 0,
  Quiet = 0x1,      // no vetoes, no notices
  NoRefresh = 0x2,  // no re-sort and no row numbers
};
template <>
struct FlagEnumTraits<RowMoveFlag> {
  static constexpr bool enabled = true;
};

enum class ColumnWidthFlag : uint32_t {
  None = 0,
  AtLeastDefault = 0x1,   // distributing: a negative extra counts as 0; content widths at least the default
  NoRelayout = 0x2,
  Distribute = 0x4,       // fitting every column: then distribute the widths
  NoSortMark = 0x20,      // the minimum width keeps no room for the sort mark
  NoButtons = 0x40,       // fitting: the choices' buttons add nothing
  WholePixels = 0x80,     // distributing: nothing when less than a pixel is left over
  NoReveal = 0x100,
  InnerWidthCap = 0x400,  // distributing: no width beyond the inner width
  AtLeastDpi = 0x800,     // minimizing: at least an inch
};
template <>
struct FlagEnumTraits<ColumnWidthFlag> {
  static constexpr bool enabled = true;
};

enum class CellMarkFlag : uint32_t {
  None = 0,
  NoRedraw = 0x1,
  NoButtonsRefresh = 0x20,
};
template <>
struct FlagEnumTraits<CellMarkFlag> {
  static constexpr bool enabled = true;
};

enum class CellEditFlag : uint32_t {
  None = 0,
  FocusOnly = 0x1,      // focus the cell, open no editor
  RevealRowOnly = 0x2,  // scroll only the row into view
  ClampColumn = 0x4,    // a column out of range becomes the nearest one
};
template <>
struct FlagEnumTraits<CellEditFlag> {
  static constexpr bool enabled = true;
};

enum class EditorCloseFlag : uint32_t {
  None = 0,
  NoButtonsRefresh = 0x20,
};
template <>
struct FlagEnumTraits<EditorCloseFlag> {
  static constexpr bool enabled = true;
};

// The codes of a navigation request.
enum class NavDirection : int32_t { Up = 1, Right = 2, Down = 3, Left = 4 };
enum class NavExtent : int32_t { Step = 0, Page = 1, End = 2 };
enum class NavigateFlag : uint32_t {
  None = 0,
  MoveRows = 0x1,    // move rows instead of the focus
  Extend = 0x2,      // extend the row selection
  CaretToEnd = 0x4,  // after a horizontal move the editor's caret goes to the end
};
template <>
struct FlagEnumTraits<NavigateFlag> {
  static constexpr bool enabled = true;
};

enum class TableSelectFlag : uint32_t {
  None = 0,
  NoRedraw = 0x1,
  NoNotice = 0x10,
  NoChangedHook = 0x20,
  InvertWhenSame = 0x400,  // selecting all when all are: none
};
template <>
struct FlagEnumTraits<TableSelectFlag> {
  static constexpr bool enabled = true;
};

enum class RowsApplyFlag : uint32_t {
  None = 0,
  FocusRow = 0x1,    // nothing selected: the focus row
  AllRows = 0x2,     // still nothing: every shown row (hidden ones too with IndexOnly)
  StoreOrder = 0x4,  // in store order, not display order
  IndexOnly = 0x8,   // the action gets no row state
  OnlyRow = 0x10,    // still nothing and one row: that row
};
template <>
struct FlagEnumTraits<RowsApplyFlag> {
  static constexpr bool enabled = true;
};

enum class TopRowFlag : uint32_t {
  None = 0,
  Unclamped = 0x8,
};
template <>
struct FlagEnumTraits<TopRowFlag> {
  static constexpr bool enabled = true;
};

// The flags of the cell-change veto and notice.
enum class CellChangeFlag : uint32_t {
  None = 0,
  Wide = 0x1,
  Unchanged = 0x2,
  MarkedRows = 0x4,         // the edit goes to every marked row
  MarkedRowsChanged = 0x8,  // and some of them changed
};
template <>
struct FlagEnumTraits<CellChangeFlag> {
  static constexpr bool enabled = true;
};

// The trim choices of cell_trim.
enum class CellTrimFlag : uint32_t {
  None = 0,
  Leading = 0x1,
  Trailing = 0x2,
  LineStarts = 0x4,
  LineEnds = 0x8,
  BlankRuns = 0x10,
};
template <>
struct FlagEnumTraits<CellTrimFlag> {
  static constexpr bool enabled = true;
};

// The table's value: none, or the whole table as comma-separated text.
enum class TableValueKind : int32_t { None = 0, Csv = 1 };

// How a table with a file column takes dropped files.
enum class FileRowOption : uint32_t {
  None = 0,
  ExpandFolders = 0x1,  // a dropped folder gives its files (not itself)
  Recursive = 0x2,      // ... and the files of its subfolders
  NameOnly = 0x4,       // the row gets the file's name, not its path
};
template <>
struct FlagEnumTraits<FileRowOption> {
  static constexpr bool enabled = true;
};

// Cell editing, row insertion and the mouse.
enum class RowAtPointFlag : uint32_t {
  None = 0,
  ClampToLast = 0x1,  // an index beyond the last row becomes the last row
  ClampToEnd = 0x2,   // ... becomes the row count
  Outside = 0x4,      // points above or below the rows give the row before or after the visible ones
};
template <>
struct FlagEnumTraits<RowAtPointFlag> {
  static constexpr bool enabled = true;
};

enum class RowInsertFlag : uint32_t {
  None = 0,
  Quiet = 0x1,        // no vetoes, no notices
  NoRenumber = 0x2,   // the row numbers stay until a later refresh
  EditNew = 0x200,    // the new row's cell opens for editing
};
template <>
struct FlagEnumTraits<RowInsertFlag> {
  static constexpr bool enabled = true;
};

enum class RowDuplicateFlag : uint32_t {
  None = 0,
  NoRenumber = 0x2,
  NoMessage = 0x8,
  NoEdit = 0x10,
};
template <>
struct FlagEnumTraits<RowDuplicateFlag> {
  static constexpr bool enabled = true;
};

// How a row (row_reveal, position_reveal, cell_reveal, focus_row_reveal)
// or a column (column_reveal) is scrolled into view; without a bit the
// smallest scroll is made.
enum class TableRevealFlag : uint32_t {
  None = 0,
  Unclamped = 0x8,            // the first line is not clamped to the rows there are
  Centre = 0x80,              // the row goes to the middle of the view
  CentreKeepVisible = 0x100,  // with Centre: a row already visible does not move
};
template <>
struct FlagEnumTraits<TableRevealFlag> {
  static constexpr bool enabled = true;
};

// Why rows were added (passed on to the window).
constexpr int32_t kRowsAddedByInsert = 1;
constexpr int32_t kRowsAddedByDuplicate = 2;
constexpr int32_t kRowsAddedByPaste = 3;

// The drag format that means rows are not dragged.
constexpr int32_t kTableNoDrag = -0x8000;

// The table's drag options.
enum class TableDragOption : uint32_t {
  None = 0,
  ColumnsMovable = 0x10,  // a heading dragged moves its column
};
template <>
struct FlagEnumTraits<TableDragOption> {
  static constexpr bool enabled = true;
};

// How the table's own search (TableControl::search) treats a hit and
// which way it walks.
enum class TableSearchOption : uint32_t {
  None = 0,
  RowMode = 0x1,          // a hit selects its row (the walk starts from the focused row)
  FocusColumnOnly = 0x2,  // only the focused column is searched
  Reverse = 0x4,          // the table searches backwards: a reversing request then goes forwards
};
template <>
struct FlagEnumTraits<TableSearchOption> {
  static constexpr bool enabled = true;
};

// A search request.
enum class TableSearchFlag : uint32_t {
  None = 0,
  Reverse = 0x4,  // backwards (with TableSearchOption::Reverse: forwards)
};
template <>
struct FlagEnumTraits<TableSearchFlag> {
  static constexpr bool enabled = true;
};
