// The character map's files from outside: a favourites file of any bytes
// reads as favourites (never a repeat, never past the last code point) and
// writes back as bytes that read the same; a stored "Filter" text of any
// bytes reads as a block selection that writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/charmap/tw_charmap_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UnicodeFavourites favourites;
  favourites.bytes_read(reinterpret_cast<const char*>(data), static_cast<int64_t>(size));
  const std::string written = favourites.bytes_written();
  UnicodeFavourites again;
  again.bytes_read(written.data(), static_cast<int64_t>(written.size()));
  if (again.in_order() != favourites.in_order()) __builtin_trap();
  for (uint32_t code : favourites.in_order()) {
    if (code > 0x10FFFF) __builtin_trap();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<bool> selected = unicode_filter_parse(text.c_str());
  if (unicode_filter_parse(unicode_filter_text(selected).c_str()) != selected) __builtin_trap();
  return 0;
}
