// What the character maps show, apart from their windows: the 8-bit map's
// code pages and the text and tip of each of its 224 buttons, its arrow
// keys; the Unicode map's character lists (the Basic Multilingual Plane,
// the emoji, the favourites), the blocks that filter them, its cell moves,
// the favourites file and the stored filter.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/tw_string.h"

struct UnicodeCoverage;

// ---- The 8-bit map ----
// The buttons: code 32 + i for i in 0..223, in 7 rows of 32.
constexpr int32_t kCharmapFirstCode = 32;
constexpr int32_t kCharmapButtons = 224;
constexpr int32_t kCharmapColumns = 32;
constexpr int32_t kCharmapRows = 7;

// The code page the buttons are converted with: the Unicode pages (1200,
// 1201, 12000, 12001, 65000, 65001) become 0, then the pseudo code pages are
// resolved (0 the ANSI page).
int32_t charmap_code_page_effective(int32_t code_page);

// One button: its text (UTF-16; a byte-order mark removed) and its tip,
// "%d (0x%X)" with the byte twice and " (unicode=%d)" when the character
// differs from the byte.
struct CharmapCell {
  std::u16string text;
  std::string tooltip;
};
CharmapCell charmap_cell(int32_t code_page, int32_t code);
// All 224 buttons at once (one conversion when the page gives one unit per
// byte).
std::vector<CharmapCell> charmap_cells(int32_t code_page);

// The code-page list: "System Default" (0), then the system's code pages
// by name without the UTF-16, UTF-32, UTF-8 and UTF-7 ones.
struct CharmapCodePage {
  int32_t code_page;
  String name;
};
std::vector<CharmapCodePage> charmap_code_pages();

// Where an arrow key moves the focus among the buttons: the column wraps
// within the row, the row within the seven rows. Other keys: unchanged.
int32_t charmap_button_move(int32_t index, int32_t key);

// ---- The Unicode map ----
// The Characters list: with `present`, every covered code point of the
// font but those below 32 and the surrogates; otherwise U+0020..U+D7FF and
// U+F900..U+FFFD.
std::vector<uint32_t> unicode_characters_list(bool present, const UnicodeCoverage* coverage);
// The Emoji list: U+1F300 up to U+1FA94.
std::vector<uint32_t> unicode_emoji_list();
// The index of the block that holds the code (-1: none).
int32_t unicode_block_index_of(uint32_t code);
// The indices into `all` whose code lies in a selected block (selected[i]
// for block i), blocks walked in ascending order.
std::vector<int32_t> unicode_visible_filter(const std::vector<uint32_t>& all, const std::vector<bool>& selected);

// The "Filter" setting: the first code points of the blocks that are not
// selected, in decimal, joined by ","; and the selection read back from it
// (every block selected but those named).
std::string unicode_filter_text(const std::vector<bool>& selected);
std::vector<bool> unicode_filter_parse(const char* text);

// Where a cell move goes in a grid of `count` cells in `columns` columns:
// Left and Right step one cell (wrapping into the previous or next row),
// Up and Down a row, PageUp and PageDown `page_rows` rows; the result is
// clamped into the grid (on the last row to its last cell). -1 without
// cells.
int32_t unicode_cell_move(int32_t index, int32_t key, int32_t count, int32_t columns, int32_t page_rows);

// The UTF-16 of a code point (a surrogate pair above U+FFFF).
std::u16string unicode_units(uint32_t code);
// How a grid draws a character: a combining mark after a figure space
// (U+0360 and U+0361, which span two, after two).
std::u16string unicode_cell_text(uint32_t code);

// The favourites: code points in the order they were added.
class UnicodeFavourites {
 public:
  bool contains(uint32_t code) const { return set_.count(code) != 0; }
  // Adds the code when absent, else removes it; true when it is now a
  // favourite.
  bool toggle(uint32_t code);
  // Ascending, as the Favorites grid shows them.
  std::vector<uint32_t> sorted() const;
  const std::vector<uint32_t>& in_order() const { return order_; }
  void clear();
  // The file: the code points as little-endian 32-bit values in the
  // table's order. A missing or unreadable file leaves the list empty;
  // values above U+10FFFF, repeats and a trailing part value are skipped.
  bool load(const String& path);
  bool save(const String& path) const;
  // The same on the file's bytes.
  void bytes_read(const char* bytes, int64_t length);
  std::string bytes_written() const;

 private:
  std::vector<uint32_t> order_;
  std::unordered_set<uint32_t> set_;
};

// The favourites file and the window's settings file in the user folder.
String unicode_favourites_path();
String unicode_settings_path();
