// The canvas's fonts as data: the measured font record (FontData), the
// cache of them by key, and the entries of the canvas's font stack. The
// canvas keeps a stack of caches (a mapping push brings a fresh one) and a
// font stack; selecting and measuring fonts work on these.
#pragma once

#include <cstdint>

#include "core/tw_hashtable.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "platform/gdi.h"
#include "system/tw_gdi_font.h"

// Style bits of FontDescriptor beyond those of system/tw_gdi_font.h.
constexpr uint32_t kFontHeavy = 0x20;      // weight 900; wins over bold
constexpr uint32_t kFontNoKerning = 0x40;  // kerning pairs are not read
constexpr uint32_t kFontAnisotropicKey = 0x80;  // only in cache keys: the canvas is anisotropic
constexpr uint32_t kFontRotationMask = 0x3000;
constexpr uint32_t kFontRotated270 = 0x1000;
constexpr uint32_t kFontRotated180 = 0x2000;
constexpr uint32_t kFontRotated90 = 0x3000;

// Text drawn across (rotated by 90 or 270 degrees).
inline bool font_style_vertical(uint32_t style) {
  uint32_t r = style & kFontRotationMask;
  return r == kFontRotated270 || r == kFontRotated90;
}

// The characters a font covers: the number of glyphs and the ranges of
// consecutive characters.
struct UnicodeRange {
  int32_t first = 0;
  int32_t count = 0;
};
TW_ELEMENT_TYPE_NAME(UnicodeRange, "struct UnicodeRange");
struct UnicodeCoverage {
  int32_t total = 0;
  ValueVector<UnicodeRange> ranges;
};

// One font as a canvas uses it: the descriptor it was made from, the shared
// GDI font and the metrics read from it. It is made in place in its cache
// entry and never copied.
class FontData {
 public:
  struct Abc {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
  };

  FontDescriptor descriptor;
  GdiFontCacheEntry* font = nullptr;  // the shared GDI font; null until made
  bool measured = false;
  int32_t fixed_width = 0;  // character width of a fixed-pitch font, else 0
  int32_t maximum_width = 0;
  int32_t average_width = 0;
  int32_t height = 0;
  int32_t internal_leading = 0;
  int32_t external_leading = 0;
  int32_t descent = 0;
  int32_t ascent = 0;
  Abc abc[256];
  int32_t widths[256] = {};
  HashTable<int32_t, uint32_t> kerning;      // first << 16 | second
  HashTable<int32_t, uint32_t> wide_widths;  // by code point

  FontData() = default;
  // Copying is an internal fault: entries are made in place.
  FontData(const FontData&);
  FontData& operator=(const FontData&);
  ~FontData() { release(); }

  // Gives the shared font back and empties the kerning and width tables.
  void release();

  // ---- Measuring ----
  // Reads the metrics, the 8-bit ABC widths and the kerning pairs once;
  // nothing for a null device context or a measured font.
  void measure(HDC dc);
  // Widths from the tables, kerning included. A length of INT_MAX (or past
  // the text's end) runs to the terminating zero; 0 for none.
  int text_width_get(const char* text, int length) const;
  // The width with the first character's negative A and the last one's
  // negative C added (overhangs included).
  int text_width_get_inked(const char* text, int length) const;
  // The widest line (inked) of a text split at CR and LF.
  int line_width_max(const char* text, int length) const;
  // Characters up to 127 from the 8-bit table; others measured on the
  // device context once and kept, as {0, width, 0}.
  Abc char_abc_get(char16_t c, HDC dc);
  // A valid surrogate pair as one character; otherwise the first unit.
  Abc pair_abc_get(char16_t high, char16_t low, HDC dc);
  int char_width_get(char16_t c, HDC dc);
  int kerning_get(uint32_t first, uint32_t second) const;
  int text_width_get_wide(const char16_t* text, int length, HDC dc);
  int text_width_get_inked_wide(const char16_t* text, int length, HDC dc);
  // Each byte's advance (A + B, plus C unless it is the last byte with a
  // negative C, plus the kerning to the next byte); the leading overhang is
  // -A of the first byte when negative. Returns the sum.
  int char_advances_get(const char* text, int count, int32_t* advances, int32_t& leading) const;
  // The same per UTF-16 unit: a surrogate pair's advance goes to its high
  // unit, 0 to its low unit, and no kerning follows a pair.
  int char_advances_get_wide(const char16_t* text, int count, int32_t* advances, int32_t& leading, HDC dc);
  // Every byte's width (no kerning) into out; their sum.
  int char_widths_get(ValueVector<int32_t>& out, const char* text, int length) const;
  // The widths stretched or shrunk to add up to the target.
  void char_widths_fit(ValueVector<int32_t>& out, int target, const char* text, int length) const;
  double average_char_width() const;
  int max_width_get();
  // A third of the internal leading: what vertically centred text moves up.
  int center_correction_get() const { return internal_leading / 3; }

 private:
  int wide_width_get(uint32_t code_point, const char16_t* units, int n, HDC dc);
  void widths_uniform();
};

TW_ELEMENT_TYPE_NAME(FontData, "class FontData");

// A canvas's fonts by key, in most-recently-used order (the newest entry is
// the current font).
using FontCache = HashTable<FontData, String>;

// What a font push changed, to be put back by its pop.
struct FontStackEntry {
  HFONT previous_font = nullptr;
  UINT previous_align = 0;
  FontCache::Entry* previous_current = nullptr;
};

TW_ELEMENT_TYPE_NAME(FontStackEntry, "struct FontStackEntry");
