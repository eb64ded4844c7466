// The flag words of the table's exchanges with files and people: the CSV
// and HTML exports, the CSV import and the column tools (their operations
// are declared with the table, in tw_table.h).
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// The CSV export.
enum class CsvExportFlag : uint32_t {
  None = 0,
  NoDialog = 0x1,         // every exported column, every row, the last encoding
  NoHeader = 0x8,         // no line of column titles
  OfferHeader = 0x20,     // the options window offers the titles line as a check box
  HeaderUnchecked = 0x40, // that check box starts unchecked
  NoReport = 0x4000,      // no result report
};
template <>
struct FlagEnumTraits<CsvExportFlag> {
  static constexpr bool enabled = true;
};

// The HTML export.
enum class HtmlExportFlag : uint32_t {
  None = 0,
  NoReport = 0x1,
  NoErrorBox = 0x2,
  NoProgress = 0x4,
  RulesRows = 0x8,       // with RulesColumns: rules between all cells
  RulesColumns = 0x10,
  HeaderBorder = 0x20,   // a line under the titles (unless RulesColumns)
  Document = 0x40,       // a whole HTML document around the table
};
template <>
struct FlagEnumTraits<HtmlExportFlag> {
  static constexpr bool enabled = true;
};

// The CSV import.
enum class CsvImportFlag : uint32_t {
  None = 0,
  Quiet = 0x1,             // no dialogs, no error boxes: the import just fails
  ReplaceRows = 0x2,       // every existing row is deleted first
  MapByName = 0x4,         // columns mapped without asking: by title, or by position without titles
  NoHeader = 0x8,          // the first line is data; the file's columns are "A", "B", ...
  NoProgress = 0x10,
  NoRedrawFirst = 0x80,
  Backslash = 0x100,       // backslash escapes in the file
  SingleColumn = 0x200,    // a titles line of one column is accepted
  Comments = 0x400,        // lines starting with '#' are comments
  FocusFirstNew = 0x800,   // afterwards the first imported row is focused
  EditAfter = 0x1000,      // afterwards the remembered cell is edited
  NoCharsetQuestion = 0x8000,
  KeepSpaces = 0x10000,
  NoReplaceOffer = 0x20000,
};
template <>
struct FlagEnumTraits<CsvImportFlag> {
  static constexpr bool enabled = true;
};

// How "Set Entire Column" fills.
enum class ColumnFillKind : int32_t {
  Text = 0,
  Prefix = 1,
  Suffix = 2,
  Sequence = 3,
  Guid = 4,
  Math = 5,
};
// The arithmetic of a math fill (the data words of its list).
enum class ColumnMath : int32_t {
  Add = 0x10000021,
  Subtract = 0x10000022,
  Multiply = 0x10000023,
  Divide = 0x10000024,
  Power = 0x10000025,
};
// Which cells a fill overwrites.
enum class ColumnFillScope : int32_t { All = 0, Blank = 1, NonBlank = 2 };

// How column_text_lines walks the rows.
enum class ColumnLinesFlag : uint32_t {
  None = 0,
  DisplayOrder = 0x1,
  SkipHidden = 0x2,
};
template <>
struct FlagEnumTraits<ColumnLinesFlag> {
  static constexpr bool enabled = true;
};
