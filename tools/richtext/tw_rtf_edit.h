// Editing a read rich-text document and writing it back as RTF.
//
// A position in a document counts UTF-16 units of its text runs and one for
// each tab, line break and paragraph break, in reading order (0 before the
// first). Typed text takes the style of the text before it (else the text
// after it); a break takes the style of its neighbour. Adjacent text runs of
// one style are kept merged and empty text runs are dropped.
//
// The writer writes what the reader reads: the font and colour tables of
// the runs' faces and colours, each run in a group of its own after \plain
// (\f \fs \b \i \ul \cf), links as HYPERLINK fields, \tab \line \par, and
// text outside 7-bit ASCII as \uN with a '?' for readers without Unicode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/richtext/tw_rtf_reader.h"

// Positions in the document.
size_t rtf_length(const RtfDocument& document);
// Inserts text (no breaks or tabs) at a position (limited to the length).
void rtf_text_insert(RtfDocument& document, size_t at, std::u16string_view text);
// Inserts a tab, a line break or a paragraph break at a position.
void rtf_break_insert(RtfDocument& document, size_t at, RtfRun::Kind kind);
// Removes the positions from `from` up to (not including) `to`.
void rtf_erase(RtfDocument& document, size_t from, size_t to);

// The document as RTF.
std::string rtf_write(const RtfDocument& document);
