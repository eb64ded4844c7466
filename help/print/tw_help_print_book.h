// The extra pages of a printed document: the table of contents (one column,
// dot leaders to each topic's page) and the index (as many three-inch
// columns as the page holds, sorted keywords with the page of their
// anchor). Both are worked out once (lines, fonts, each line's place) and
// then drawn page by page, so the page count is known before printing.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "draw/tw_canvas.h"

class KPXDocument;

// The bytes of an 8-bit text, and a text with A-Z lower-cased (the anchor
// keys' form).
std::string help_print_bytes(const String& s);
std::string help_print_lower(std::string s);

// A printed line: the level's text, indented by its level; page is the
// printed page number (1-based), -1 for a heading line without one.
struct HelpBookLine {
  int level = 0;
  std::string text;
  int page = -1;
  bool operator==(const HelpBookLine&) const = default;
};

// Entries split into levels become lines: of each entry the first level
// that differs from the previous entry's (at most its last) is printed,
// upper levels as heading lines, the last level with the entry's page.
// The index compares levels ignoring case, as it sorts them.
struct HelpBookEntry {
  std::vector<std::string> levels;
  int page = -1;
};
std::vector<HelpBookLine> help_book_lines(const std::vector<HelpBookEntry>& entries, bool ignore_case);

// The contents' lines: every topic with a title that is printed and not
// left out of the contents, its title split at backslashes, its first page.
std::vector<HelpBookLine> help_contents_lines(const KPXDocument& document);
// The index's lines: the keywords sorted by their text without double
// quotes, commas read as tabs and lower-cased (so that sub-entries follow
// their parent), split at commas; the page of the anchor "i:" + keyword
// (anchors lower-cased, pages 0-based), none without one.
std::vector<HelpBookLine> help_index_lines(const KPXDocument& document,
                                           const std::unordered_map<std::string, int>& anchors);

// A laid-out section of extra pages.
struct HelpBookSection {
  enum class Kind { Contents, Index };
  Kind kind = Kind::Contents;
  std::vector<HelpBookLine> lines;
  FontDescriptor entry, heading;
  int line_height = 1, heading_height = 1, dot = 1, gap = 1, nine = 1, indent = 1;
  int columns = 1, column_width = 1, column_gap = 0;
  struct Place {
    int page = 0, x = 0, y = 0;
  };
  std::vector<Place> places;  // one per line
  int page_count = 0;
};

// Lays the section out for the canvas (a printer: its dots per inch give
// the inch-based sizes). area is the print area without the page number's
// strip, full the one with it; fonts from the document's default face and
// size.
HelpBookSection help_book_layout(HelpBookSection::Kind kind, std::vector<HelpBookLine> lines,
                                 const KPXDocument& document, Canvas& canvas, const Rect& area, const Rect& full);
// Draws one page (0-based) of the section: the heading on the first.
void help_book_page_draw(Canvas& canvas, const HelpBookSection& section, int page, const Rect& area,
                         const Rect& full);
