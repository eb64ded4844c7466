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
