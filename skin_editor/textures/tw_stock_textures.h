// Stock textures: ready-made images a skin surface tiles, centres or
// stretches by index instead of naming an image file. One global library
// gives their count, names and image bytes through three entry points.
//
// The program's own textures are PNG files of resources/textures, compiled
// in; load() binds the library to them. No native library is loaded for
// them. Another source (a test's) binds through the same three entry
// points.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// The three entry points of a texture source.
struct StockTextureSource {
  int32_t (*count)() = nullptr;                           // how many textures
  const char* (*name)(int32_t index) = nullptr;           // 8-bit name, or null
  int32_t (*data)(int32_t index, const uint8_t** bytes) = nullptr;  // an image file's bytes, their count
};

class StockTextureLibrary {
 public:
  // The most textures a source may report; a source reporting more, or
  // none, counts as having none.
  static constexpr int32_t kCountLimit = 10000;

  // Binds the program's own textures; true when they are there.
  bool load();
  // Binds a source: true when it has all three entry points; otherwise the
  // library is left empty, false.
  bool load_source(const StockTextureSource& source);
  // No textures any more.
  void unload() { source_ = StockTextureSource(); }
  bool is_loaded() const { return source_.count && source_.name && source_.data; }

  // The source's count when it is 1 to 10000, else 0.
  int32_t count() const;
  // The texture's name; null outside 0..count-1 or when the source has none.
  const char* name(int32_t index) const;
  // The texture's image bytes into out; false (out emptied) when there are
  // none.
  bool data(int32_t index, String* out) const;

 private:
  StockTextureSource source_;
};

// The one library of the process.
StockTextureLibrary& stock_texture_library();

// The library's data entry in the form the live skin takes its stock
// textures through (skin_stock_texture_source_set, draw/tw_skin_table.h).
bool stock_texture_bytes_get(int index, String* bytes);
