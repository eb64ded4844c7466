// The printed table of contents and index.
#include "help/print/tw_help_print_book.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "help/model/tw_kpx_document.h"

namespace {

// Turns a document's topics and index keywords into placed lines and paints them page by page.
// help_contents_lines and help_index_lines build entries split into levels, and help_book_lines
// drops the upper levels an entry shares with the one before it. help_book_layout then measures
// the fonts and gives each line a page and position, which help_book_page_draw reads back. Lines
// and places are matched by index, so the two vectors must stay the same length.
bool book_blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string book_trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> book_split(const std::string& text, char at) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::string help_print_bytes(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

// Changes only A-Z and leaves bytes above 127 alone, whatever the locale. Sort keys and anchor
// lookups both pass through here, so they fold case alike.
std::string help_print_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::vector<HelpBookLine> help_book_lines(const std::vector<HelpBookEntry>& entries, bool ignore_case) {
  std::vector<HelpBookLine> lines;
  std::vector<std::string> previous;
  auto same = [&](const std::string& a, const std::string& b) {
    return ignore_case ? help_print_lower(a) == help_print_lower(b) : a == b;
  };
  for (const HelpBookEntry& e : entries) {
    // Without this, size() - 1 below would wrap around and back() would read an empty vector.
    if (e.levels.empty()) continue;
    // k counts the leading levels shared with the previous entry but stops at the entry's last
    // level, so a repeated entry still gets its own line. After A, B, C the entry A, D, E stops at
    // k = 1 and yields the heading D at level 1 and E at level 2.
    size_t k = 0;
    while (k + 1 < e.levels.size() && k < previous.size() && same(e.levels[k], previous[k])) ++k;
    for (; k + 1 < e.levels.size(); ++k) lines.push_back({static_cast<int>(k), e.levels[k], -1});
    lines.push_back({static_cast<int>(e.levels.size() - 1), e.levels.back(), e.page});
    previous = e.levels;
  }
  return lines;
}

std::vector<HelpBookLine> help_contents_lines(const KPXDocument& d) {
  std::vector<HelpBookEntry> entries;
  for (int t = 0; t < d.topics.count; ++t) {
    const KPXTopic* topic = d.topic(t);
    if (!topic || topic->noprint || topic->ofptoc) continue;
    const std::string title = help_print_bytes(topic->title);
    if (book_blank(title)) continue;
    entries.push_back({book_split(title, '\\'), topic->first_page + 1});
  }
  return help_book_lines(entries, false);
}

std::vector<HelpBookLine> help_index_lines(const KPXDocument& d, const std::unordered_map<std::string, int>& anchors) {
  struct Keyword {
    std::string key;  // the sort key
    std::string plain;
    std::string text;
  };
  std::vector<Keyword> keywords;
  for (auto* e = d.index.oldest; e; e = e->next) {
    Keyword k;
    k.text = help_print_bytes(e->value.text);
    for (char c : k.text)
      if (c != '"') k.plain += c;
    k.key = help_print_lower(k.plain);
    // A tab (9) sorts below a space (32), while a comma (44) sorts above it. With commas left in,
    // "print job" would fall between "print" and "print,margins", and the heading "print" would be
    // printed twice.
    std::replace(k.key.begin(), k.key.end(), ',', '\t');
    keywords.push_back(std::move(k));
  }
  // Ascending byte order (std::string compares its characters unsigned).
  std::stable_sort(keywords.begin(), keywords.end(), [](const Keyword& a, const Keyword& b) { return a.key < b.key; });
  std::vector<HelpBookEntry> entries;
  for (const Keyword& k : keywords) {
    HelpBookEntry e;
    for (const std::string& level : book_split(k.plain, ',')) e.levels.push_back(book_trimmed(level));
    // The lookup uses the text with its quotes still in, unlike the sort key and the printed
    // levels. A keyword without an anchor gets -1 and is drawn without number or dots.
    auto found = anchors.find(help_print_lower("i:" + k.text));
    e.page = found == anchors.end() ? -1 : found->second + 1;
    entries.push_back(std::move(e));
  }
  // Levels that differ only in case share one heading, spelled as in the entry sorted first.
  return help_book_lines(entries, true);
}

HelpBookSection help_book_layout(HelpBookSection::Kind kind, std::vector<HelpBookLine> lines,
                                 const KPXDocument& d, Canvas& canvas, const Rect& area, const Rect& full) {
  HelpBookSection s;
  s.kind = kind;
  s.lines = std::move(lines);
  const int dpi = std::max(1, canvas.dpi_get().width);
  const bool contents = kind == HelpBookSection::Kind::Contents;
  const double size = contents ? std::clamp(d.default_size * 1.2, 2.0, 200.0) : std::clamp(d.default_size, 2.0, 200.0);
  s.entry.set(d.default_face.c_str(), size, 0);
  s.heading.set(d.default_face.c_str(), std::clamp(size * 1.4, 2.0, 200.0), 0);
  const int entry_height = canvas.font_height_get(s.entry);
  s.line_height = std::max(1, static_cast<int>(std::ceil(contents ? entry_height * 1.2 + 1 : entry_height + 1)));
  s.heading_height = std::max(1, canvas.font_height_get(s.heading));
  canvas.font_push(s.entry, true);
  s.dot = std::max(1, canvas.text_width(".", 1));
  s.nine = canvas.text_width("9", 1);
  canvas.font_pop();
  s.gap = std::max(3 * s.dot, dpi / 8);
  s.indent = dpi / 4;
  const int width = full.right - full.left + 1;
  if (contents) {
    s.column_width = width;
  } else {
    // Three-inch columns a fifth of an inch apart; a page narrower than one
    // column still gets one.
    s.columns = std::max(1, width / (3 * dpi));
    s.column_gap = dpi / 5;
    // The columns widen to use up the page: 4800 units at 600 dpi hold two columns with a gap of
    // 120, each (4800 - 120) / 2 = 2340 wide instead of 1800.
    s.column_width = std::max(1, (width - s.column_gap * (s.columns - 1)) / s.columns);
  }
  // Each line's place: a line that would start below the last full line
  // goes to the next column, after the last column to the next page.
  const int columns_top = area.top + 2 * s.heading_height;
  // The huge y makes the first line open page 0 through the same branch as a full column. With no
  // lines, page stays -1 and page_count becomes 0.
  int page = -1, column = 0, y = INT_MAX;
  for (size_t i = 0; i < s.lines.size(); ++i) {
    if (y > area.bottom - s.line_height) {
      // The page test keeps the first line of a multi-column section from moving to column 1
      // before a page exists.
      if (page >= 0 && column + 1 < s.columns) {
        ++column;
      } else {
        ++page;
        column = 0;
      }
      // The contents start below the heading on their first page only; the
      // index's columns start below it on every page.
      y = contents && page > 0 ? area.top : columns_top;
    }
    s.places.push_back({page, area.left + column * (s.column_width + s.column_gap), y});
    y += s.line_height;
  }
  s.page_count = page + 1;
  return s;
}

void help_book_page_draw(Canvas& c, const HelpBookSection& s, int page, const Rect& area, const Rect& full) {
  const bool contents = s.kind == HelpBookSection::Kind::Contents;
  if (page == 0) {
    c.font_push(s.heading, false);
    const char* title = contents ? "Table Of Contents" : "Index";
    const int w = c.text_width(title, INT_MAX);
    c.text_out((full.left + full.right + 1 - w) / 2, area.top, title, static_cast<int>(std::strlen(title)));
    c.font_pop();
  }
  c.font_push(s.entry, false);
  for (size_t i = 0; i < s.lines.size(); ++i) {
    const HelpBookSection::Place& at = s.places[i];
    if (at.page != page) continue;
    const HelpBookLine& line = s.lines[i];
    const int x = at.x + line.level * s.indent;
    // The number's edge: the full area's right for the contents, the
    // column's for the index.
    const int edge = contents ? full.right : at.x + s.column_width - 1;
    const int limit = contents ? full.right - 5 * s.nine : edge;
    const int length = static_cast<int>(line.text.size());
    // Deep indentation can put x past limit; the max keeps the right edge from falling left of the
    // left one.
    Rect clip(x, at.y, std::max(x, limit), at.y + s.line_height - 1);
    c.text_out_clipped(x, at.y, line.text.c_str(), clip, 0, length, nullptr);
    if (line.page <= 0) continue;
    const std::string number = std::to_string(line.page);
    const int nw = c.text_width(number.c_str(), static_cast<int>(number.size()));
    const int nx = edge + 1 - nw;
    c.text_out(nx, at.y, number.c_str(), static_cast<int>(number.size()));
    const int text_right = std::min(limit, x + c.text_width(line.text.c_str(), length));
    const int stop = contents ? nx - s.gap : nx - s.gap / 2 - s.dot / 2;
    // Dots start at the first multiple of gap past the text, counted from the canvas origin and
    // not from the line, so they stand in straight columns down the page. With gap 75 and
    // text_right 310 the first is at 385 / 75 * 75 = 375.
    for (int dx = (text_right + 1 + s.gap - 1) / s.gap * s.gap; dx < stop; dx += s.gap) c.text_out(dx, at.y, ".", 1);
  }
  c.font_pop();
}
