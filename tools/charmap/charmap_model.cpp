// The character maps' model: code pages and button cells of the 8-bit map,
// the Unicode lists, blocks, cell moves, the favourites file and the
// stored filter.
#include "tools/charmap/tw_charmap_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "draw/tw_canvas_fonts.h"
#include "storage/tw_file.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "system/tw_codepage.h"
#include "window/tw_keys.h"

namespace {

// Holds the computations behind both character maps, apart from any window. For the 8-bit map it
// turns a code page into button cells, after replacing the Unicode code pages, which have no
// single-byte table to show, by the default 0. For the Unicode map it builds ascending character
// lists, narrows them by selected blocks to indexes, and converts that selection to and from text.
// Cell moves are plain index arithmetic. The favourites keep a set for lookup and a vector for
// order, which must always hold the same codes.
bool charmap_is_unicode_page(int32_t code_page) {
  switch (code_page) {
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 65000:
    case 65001:
      return true;
    default:
      return false;
  }
}

constexpr uint32_t kUnicodeLast = 0x10FFFF;
// A favourites file holds at most one entry per code point.
constexpr int64_t kFavouritesFileMost = (static_cast<int64_t>(kUnicodeLast) + 1) * 4;

}  // namespace

// Every conversion below goes through this, so UTF-8 (65001) is treated like 0, the system
// default. Passing an already replaced page again is expected, as charmap_cells does on its slow
// path.
int32_t charmap_code_page_effective(int32_t code_page) {
  int page = charmap_is_unicode_page(code_page) ? 0 : code_page;
  code_page_resolve(page);
  return page;
}

namespace {

// Drops U+FEFF marks, so the text may come out empty while the tip still names the code. The
// Unicode number is added only for a single unit that differs from the code: byte 128 in page 1252
// is the euro sign and gives "128 (0x80) (unicode=8364)".
CharmapCell charmap_cell_of(int32_t code, const char16_t* units, int count) {
  CharmapCell cell;
  for (int i = 0; i < count; ++i) {
    if (units[i] != 0xFEFF) cell.text.push_back(units[i]);
  }
  char tip[64];
  std::snprintf(tip, sizeof tip, "%d (0x%X)", code, static_cast<unsigned>(code));
  cell.tooltip = tip;
  if (cell.text.size() == 1 && static_cast<int32_t>(cell.text[0]) != code) {
    std::snprintf(tip, sizeof tip, " (unicode=%d)", static_cast<int>(cell.text[0]));
    cell.tooltip += tip;
  }
  return cell;
}

}  // namespace

CharmapCell charmap_cell(int32_t code_page, int32_t code) {
  const char byte = static_cast<char>(code);
  String wide;
  // A byte the page cannot convert still gets a cell, with a tip and no text, so the grid has no
  // gaps.
  if (!multibyte_to_wide(&byte, 1, &wide, charmap_code_page_effective(code_page))) return charmap_cell_of(code, u"", 0);
  return charmap_cell_of(code, wide.w_str(), wide.length_wide());
}

// Converts all 224 bytes in one call when it can. The result always has one cell per button, and
// callers index it without checking.
std::vector<CharmapCell> charmap_cells(int32_t code_page) {
  const int32_t page = charmap_code_page_effective(code_page);
  std::string bytes;
  for (int32_t i = 0; i < kCharmapButtons; ++i) bytes.push_back(static_cast<char>(kCharmapFirstCode + i));
  String wide;
  std::vector<CharmapCell> cells;
  cells.reserve(kCharmapButtons);
  // Only a result of exactly 224 units is read as one unit per byte. In a double-byte page such as
  // 932 a lead byte can swallow the next one, giving fewer units and shifting all that follow.
  if (multibyte_to_wide(bytes.data(), kCharmapButtons, &wide, page) && wide.length_wide() == kCharmapButtons) {
    const char16_t* units = wide.w_str();
    bool single = true;
    for (int32_t i = 0; i < kCharmapButtons && single; ++i) single = units[i] != 0xFEFF;
    if (single) {
      for (int32_t i = 0; i < kCharmapButtons; ++i) cells.push_back(charmap_cell_of(kCharmapFirstCode + i, units + i, 1));
      return cells;
    }
  }
  // A page of lead bytes or marks: each byte alone.
  for (int32_t i = 0; i < kCharmapButtons; ++i) cells.push_back(charmap_cell(page, kCharmapFirstCode + i));
  return cells;
}

std::vector<CharmapCodePage> charmap_code_pages() {
  std::vector<CharmapCodePage> pages;
  // Must stay first: the map selects entry 0 as its starting choice.
  pages.push_back({0, String("System Default")});
  for (int i = 0; i < kCodePageTableSize; ++i) {
    const CodePageRow* row = code_page_table_at(i);
    // Table rows of 0 or less are left out because 0 is already listed as the default.
    if (!row || row->code_page <= 0 || charmap_is_unicode_page(row->code_page)) continue;
    if (!code_page_is_valid(row->code_page)) continue;
    pages.push_back({row->code_page, String(row->name)});
  }
  return pages;
}

// Wraps within the row or column: Right from 31 gives 0, and Up from 5 goes to row 6, index 197.
// Adding the size less one instead of subtracting one keeps the remainder from going negative.
// Other keys return the index unchanged, which the caller reads as not handled.
int32_t charmap_button_move(int32_t index, int32_t key) {
  if (index < 0 || index >= kCharmapButtons) return index;
  int32_t row = index / kCharmapColumns;
  int32_t column = index % kCharmapColumns;
  switch (key) {
    case kKeyLeft:
      column = (column + kCharmapColumns - 1) % kCharmapColumns;
      break;
    case kKeyRight:
      column = (column + 1) % kCharmapColumns;
      break;
    case kKeyUp:
      row = (row + kCharmapRows - 1) % kCharmapRows;
      break;
    case kKeyDown:
      row = (row + 1) % kCharmapRows;
      break;
    default:
      return index;
  }
  return row * kCharmapColumns + column;
}

// Asked for present characters without coverage, it falls back to the fixed list.
std::vector<uint32_t> unicode_characters_list(bool present, const UnicodeCoverage* coverage) {
  std::vector<uint32_t> all;
  if (present && coverage) {
    for (int i = 0; i < coverage->ranges.count; ++i) {
      const UnicodeRange& range = *coverage->ranges.at(i);
      for (int32_t k = 0; k < range.count; ++k) {
        // Computed in 64 bits so that a range near the top cannot overflow before it is checked.
        const int64_t code = static_cast<int64_t>(range.first) + k;
        if (code < 32 || (code >= 0xD800 && code <= 0xDFFF) || code > kUnicodeLast) continue;
        all.push_back(static_cast<uint32_t>(code));
      }
    }
    return all;
  }
  // The exact count of the two loops: 0x20 to 0xD7FF is 55264 codes and 0xF900 to 0xFFFD is 1790.
  // The gap between them holds the surrogates and the private use area.
  all.reserve(55264 + 1790);
  for (uint32_t c = 0x20; c <= 0xD7FF; ++c) all.push_back(c);
  for (uint32_t c = 0xF900; c <= 0xFFFD; ++c) all.push_back(c);
  return all;
}

std::vector<uint32_t> unicode_emoji_list() {
  std::vector<uint32_t> all;
  for (uint32_t c = 0x1F300; c < 0x1FA95; ++c) all.push_back(c);
  return all;
}

// A binary search over blocks with inclusive ends; a code in a gap between blocks gives -1.
int32_t unicode_block_index_of(uint32_t code) {
  // The blocks are in ascending order without overlaps.
  int32_t low = 0, high = kUnicodeBlockCount - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const UnicodeBlock* block = unicode_block_at(middle);
    if (code < block->first) {
      high = middle - 1;
    } else if (code > block->last) {
      low = middle + 1;
    } else {
      return middle;
    }
  }
  return -1;
}

// Returns positions in the list, not code points. A character outside every block is left out, and
// a block beyond the end of selected counts as not selected.
std::vector<int32_t> unicode_visible_filter(const std::vector<uint32_t>& all, const std::vector<bool>& selected) {
  std::vector<int32_t> visible;
  // The lists are ascending: one walk over the list and the blocks.
  for (size_t i = 0; i < all.size(); ++i) {
    const int32_t block = unicode_block_index_of(all[i]);
    if (block >= 0 && static_cast<size_t>(block) < selected.size() && selected[static_cast<size_t>(block)]) {
      visible.push_back(static_cast<int32_t>(i));
    }
  }
  return visible;
}

// Writes the hidden blocks, not the shown ones, so an empty text means that everything is shown.
// Each is named by its first code in decimal, as 880 for a block starting at U+0370.
std::string unicode_filter_text(const std::vector<bool>& selected) {
  std::string text;
  for (int32_t i = 0; i < kUnicodeBlockCount; ++i) {
    if (static_cast<size_t>(i) < selected.size() && selected[static_cast<size_t>(i)]) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(unicode_block_at(i)->first);
  }
  return text;
}

// Starts with every block shown and hides those listed, so null or unreadable text hides nothing.
std::vector<bool> unicode_filter_parse(const char* text) {
  std::vector<bool> selected(kUnicodeBlockCount, true);
  if (!text) return selected;
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(p, &end, 10);
    if (end != p && value <= kUnicodeLast) {
      const int32_t block = unicode_block_index_of(static_cast<uint32_t>(value));
      // Only a block's exact first code counts: if a block starts at 880, a stored 900 inside it
      // is ignored.
      if (block >= 0 && unicode_block_at(block)->first == value) selected[static_cast<size_t>(block)] = false;
    }
    // Where no number could be read, one character is skipped; without that the loop would never
    // advance.
    p = end != p ? end : p + 1;
    while (*p == ',' || *p == ' ') ++p;
  }
  return selected;
}

// Answers -1 only for an empty list; otherwise the result is a valid index. Down past the end
// lands on the last cell: with 28 cells in 10 columns, 25 goes to 27.
int32_t unicode_cell_move(int32_t index, int32_t key, int32_t count, int32_t columns, int32_t page_rows) {
  if (count <= 0) return -1;
  columns = std::max(columns, 1);
  page_rows = std::max(page_rows, 1);
  int64_t next = std::clamp(index, 0, count - 1);
  switch (key) {
    case kKeyLeft:
      next -= 1;
      break;
    case kKeyRight:
      next += 1;
      break;
    case kKeyUp:
      // On the top row Up stays put, since clamping to 0 would change the column.
      if (next >= columns) next -= columns;
      break;
    case kKeyDown:
      next += columns;
      break;
    case kKeyPageUp:
      // Goes back down by whole rows to keep the column: from 25 with 10 columns and 3 rows, -5
      // becomes 5.
      next -= static_cast<int64_t>(columns) * page_rows;
      while (next < 0) next += columns;
      break;
    case kKeyPageDown:
      next += static_cast<int64_t>(columns) * page_rows;
      break;
    default:
      break;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(next, 0, count - 1));
}

// Codes above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
// Codes beyond U+10FFFF give an empty string.
std::u16string unicode_units(uint32_t code) {
  std::u16string units;
  if (code > 0xFFFF && code <= kUnicodeLast) {
    const uint32_t v = code - 0x10000;
    units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
  } else if (code <= 0xFFFF) {
    units.push_back(static_cast<char16_t>(code));
  }
  return units;
}

// Puts a figure space before a combining mark so that it has something to sit on, and two before
// U+0360 and U+0361, which span two letters. unicode_units gives the bare character.
std::u16string unicode_cell_text(uint32_t code) {
  std::u16string text;
  const bool combining = (code >= 0x300 && code <= 0x36F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
                         (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
                         (code >= 0xFE20 && code <= 0xFE2F);
  if (code == 0x360 || code == 0x361) {
    text = u"\u2007\u2007";
  } else if (combining) {
    text = u"\u2007";
  }
  return text + unicode_units(code);
}

// Answers whether the code is a favourite afterwards. The find always succeeds because set_ and
// order_ change together; erasing at end() would be undefined.
bool UnicodeFavourites::toggle(uint32_t code) {
  if (set_.erase(code)) {
    order_.erase(std::find(order_.begin(), order_.end(), code));
    return false;
  }
  set_.insert(code);
  order_.push_back(code);
  return true;
}

// Sorts a copy, as order_ has to keep the order of adding for the saved file.
std::vector<uint32_t> UnicodeFavourites::sorted() const {
  std::vector<uint32_t> list = order_;
  std::sort(list.begin(), list.end());
  return list;
}

void UnicodeFavourites::clear() {
  order_.clear();
  set_.clear();
}

// The old favourites are gone even when loading fails, leaving an empty list.
bool UnicodeFavourites::load(const String& path) {
  clear();
  String bytes;
  if (file_load(path, &bytes) != kFileSuccess) return false;
  if (bytes.length > kFavouritesFileMost) return false;
  bytes_read(bytes.c_str(), bytes.length);
  return true;
}

// Reads four-byte little-endian codes, ignoring leftover bytes: 10 bytes hold two entries. The
// size limit is tested here as well, for callers that do not come through load.
void UnicodeFavourites::bytes_read(const char* bytes, int64_t length) {
  clear();
  if (!bytes || length <= 0 || length > kFavouritesFileMost) return;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  const int64_t count = length / 4;
  set_.reserve(static_cast<size_t>(count / 4 + 1) * 5 / 4);
  for (int64_t i = 0; i < count; ++i) {
    const unsigned char* v = p + 4 * i;
    // The top byte is widened before its shift, because 0x80 or more shifted by 24 does not fit a
    // signed int.
    const uint32_t code = v[0] | (v[1] << 8) | (v[2] << 16) | (static_cast<uint32_t>(v[3]) << 24);
    // The range test comes first so that a bad code never enters set_. A duplicate keeps its first
    // position.
    if (code > kUnicodeLast || !set_.insert(code).second) continue;
    order_.push_back(code);
  }
}

// The inverse of bytes_read, in the order of adding: U+1F600 is written as 00 F6 01 00.
std::string UnicodeFavourites::bytes_written() const {
  std::string bytes;
  bytes.reserve(order_.size() * 4);
  for (uint32_t code : order_) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((code >> (8 * k)) & 0xFF));
  }
  return bytes;
}

bool UnicodeFavourites::save(const String& path) const {
  const std::string bytes = bytes_written();
  return file_save(path, bytes.data(), static_cast<int>(bytes.size())) == kFileSuccess;
}

String unicode_favourites_path() {
  String path;
  path_join(&path, user_folder_get().c_str(), "unicode_favorites2.dat");
  return path;
}

String unicode_settings_path() {
  String path;
  path_join(&path, user_folder_get().c_str(), "charmap_unicode.ini");
  return path;
}
