// The editbox's text tools: the working text a tool runs on (the selection,
// or the whole text), the run flags that say how it is cut out, converted
// and put back, and the transfer encodings of the Encode/Decode menu. The
// tools themselves are the core's whole-text operations (core/tw_lines.h)
// and codecs; Editbox::text_tool_apply (controls/editbox/text_tools.cpp)
// runs one on an editbox as one undoable change.
#pragma once

#include <cstdint>
#include <functional>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"

// How a tool runs: when it may run, how its working text is cut out and
// converted, and how the result is put back.
enum class ToolRun : uint32_t {
  None = 0,
  NeedsTabs = 0x1,          // only when the editbox accepts tab characters
  NeedsMultiLine = 0x2,     // only in a multi-line editbox
  NeedsSelection = 0x4,     // only when a selection is marked
  StartsOnNewLine = 0x8,    // a range that does not begin a line gets a line break before the result
  SameIsSuccess = 0x20,     // a result equal to the working text still counts as success
  NoBreakAdded = 0x40,      // no line break is appended to the working text
  BlanksRemoved = 0x80,     // blanks, tabs, CR and LF are removed before the tool
  FinalBreakLeftOut = 0x100,  // the selection's final line break stays out of the working text
  WholeText = 0x200,        // the whole text even when a selection is marked
  WideToNarrow = 0x400,     // UTF-16 working text to the code page ("?" for what it lacks) before the tool
  NarrowResultWidened = 0x800,  // in a UTF-16 editbox the tool's 8-bit result is widened (code page)
  CaretKept = 0x1000,       // after a whole-text tool the caret keeps its place (clamped)
  NarrowToWide = 0x2000,    // 8-bit working text widened (code page) before the tool
  WideResultNarrowed = 0x4000,  // in an 8-bit editbox the tool's UTF-16 result goes to the code page
  BytesSwapped = 0x8000,    // UTF-16 working text: the two bytes of every unit swapped before the tool
  ResultBytesSwapped = 0x10000,  // UTF-16 editbox: the result's bytes swapped back
};
template <>
struct FlagEnumTraits<ToolRun> {
  static constexpr bool enabled = true;
};

// What the working text was cut from.
enum class ToolTextKind : int32_t {
  Whole = 0,
  Stream = 1,  // a stream selection
  Block = 3,   // a block (column) selection
};

// The working text of one tool run.
struct ToolText {
  ToolTextKind kind = ToolTextKind::Whole;
  int32_t start = 0;  // first character of the range (stream and whole text)
  int32_t end = -1;   // last character of the range, inclusive
  String text;        // the working text
  String original;    // the units as cut out of the editbox
  bool wide = false;  // the working text is UTF-16 (after the conversions of the fetch)
  bool reversed = false;       // the selection's anchor lay after the caret
  bool newline_added = false;  // a line break was appended and comes off the result
};

// A tool: rewrites the text (8-bit or UTF-16 as `wide` says, which it sets
// when its result has the other width) in place and
// answers a count; a negative answer is a failure and nothing is put back.
using EditTool = std::function<int32_t(String& text, bool& wide)>;

// The transfer encodings of the Encode/Decode menu.
enum class TextEncoding : int32_t {
  Base64 = 1,
  QuotedPrintable = 2,
  Utf7 = 3,
  Uuencode = 4,
  Html = 5,
  Url = 6,
  Utf8 = 7,
  Hex = 10,
};

// The next line of a tool's result for one row of a block selection: the
// units from `position` to the end of the line (its break is skipped and
// `position` moves past it). Searches to the line's end however long it is.
String tool_result_next_line(const String& result, bool wide, int32_t& position);

// The characters of a UTF-16 text in reverse order, as the core reverses the
// bytes of 8-bit text; a character keeps its units in order: a surrogate
// pair, or a letter with the combining marks that follow it (so an accent
// stays on its letter).
void text_reverse_characters_wide(String& wide);
