// FindFlags: the one flag word of every text search, line search, split and
// character removal, and of the replace-all engines. The bits are shared,
// but what a bit means depends on the operation that reads it; each group
// below names the bits as that family of operations reads them. A bit that
// an operation does not list is ignored by it.
#pragma once

#include <cstdint>

using FindFlags = uint32_t;

// Character searches: find_char, find_wchar and their reverse twins.
constexpr FindFlags kCharFindNoCase = 0x1;
constexpr FindFlags kCharFindSkipQuotes = 0x10;
constexpr FindFlags kCharFindLengthIfMissing = 0x2000;  // forward searches only

// Line operations: find_next_line, find_line_start and their UTF-16 twins.
constexpr FindFlags kLineSkipQuotes = 0x10;
constexpr FindFlags kLineBreakIndex = 0x40;       // next line: index of the break itself
constexpr FindFlags kLineLengthIfMissing = 0x80;  // next line: the length instead of -1
constexpr FindFlags kLineBigEndian = 0x1000;      // UTF-16 next line: big-endian content

// find_first_of_flags and its UTF-16 twin.
constexpr FindFlags kFirstOfNoCase = 0x1;
constexpr FindFlags kFirstOfZeroHits = 0x2;
constexpr FindFlags kFirstOfSkipQuotes = 0x10;

// The text finder (String::find, text_find) and its wildcard search.
constexpr FindFlags kFindNoCase = 0x1;
constexpr FindFlags kFindWholeWord = 0x2;
constexpr FindFlags kFindQMark = 0x4;  // '?' in the pattern matches any one unit
constexpr FindFlags kFindSkipQuotes = 0x10;
constexpr FindFlags kFindBackward = 0x20;
constexpr FindFlags kFindWholeLine = 0x800;      // kFindLineStart and kFindLineEnd together
constexpr FindFlags kFindReturnEnd = 0x2000;     // index + match length instead of the index
constexpr FindFlags kFindSet = 0x4000;           // any one unit of the pattern matches
constexpr FindFlags kFindWildcards = 0x80000;    // '*' matches any run of units
constexpr FindFlags kFindHighIsWord = 0x100000;  // 8-bit whole word: 0x80-0xFF are word units
constexpr FindFlags kFindStarSpansLines = 0x200000;
constexpr FindFlags kFindLineStart = 0x400000;  // only blanks and tabs before, on its line
constexpr FindFlags kFindLineEnd = 0x800000;    // only blanks and tabs after, on its line

// The replace-all engines read the finder's bits and these.
constexpr FindFlags kReplaceQMarks = 0x4;     // '?' of the replacement takes the matched unit
constexpr FindFlags kReplaceFirstOnly = 0x8;  // replace the first match, return its position
constexpr FindFlags kReplaceBackward = 0x20;
constexpr FindFlags kReplaceWildcards = 0x80000;  // find text and replacement split at '*'

// The field splitter: String::split and String::split_wide.
constexpr FindFlags kSplitKeepEmpty = 0x1;
constexpr FindFlags kSplitAtZero = 0x2;
constexpr FindFlags kSplitAtLineBreak = 0x4;
constexpr FindFlags kSplitTrim = 0x8;
constexpr FindFlags kSplitQuotesProtect = 0x10;
constexpr FindFlags kSplitKeepSeparator = 0x20;
constexpr FindFlags kSplitUnquote = 0x100;
constexpr FindFlags kSplitUndoubleQuotes = 0x200;  // with kSplitUnquote
constexpr FindFlags kSplitDoubledSeparatorJoins = 0x400;
constexpr FindFlags kSplitBackslashEscapes = 0x800;

// String::remove_chars and its UTF-16 twin.
constexpr FindFlags kRemoveNoCase = 0x1;
constexpr FindFlags kRemoveFirstOnly = 0x8;
constexpr FindFlags kRemoveSkipQuotes = 0x10;
constexpr FindFlags kRemoveBackward = 0x20;
constexpr FindFlags kRemoveStopAtKept = 0x40;
constexpr FindFlags kRemoveNotInSet = 0x80;

// The word moves (next_word, previous_word): a small flag word of their own.
constexpr int kWordSkipSpacesBefore = 0x1;
constexpr int kWordSkipSpacesAfter = 0x2;
constexpr int kWordSkipBlanksBefore = 0x4;
constexpr int kWordSkipBlanksAfter = 0x8;
// word_bounds_at: the end moves over following blanks.
constexpr int kWordBoundsTakeBlanks = 0x1;
