// Fuzz target: the listing-line parser (Unix, DOS, MLSD-like lines and
// garbage) over a whole listing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/tw_ftp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  PointerVector<String> lines;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || bytes[i] == '\n') {
      if (i > start) lines.add_new()->assign(bytes + start, static_cast<int>(i - start));
      start = i + 1;
    }
  }
  FTP_EntryList entries;
  ftp_listing_parse(lines, &entries);
  for (int i = 0; i < entries.count; ++i) {
    const FTP_DirectoryEntry* e = entries.at(i);
    // An entry is one name: not empty, no path, never "." or "..".
    if (e->name.is_empty() || memchr(e->name.data, '/', e->name.length)) __builtin_trap();
    if (e->name.equals_cstr(".") || e->name.equals_cstr("..")) __builtin_trap();
    if (e->size < 0 || e->kind < 0 || e->kind > 2) __builtin_trap();
    if (e->date.date_is_invalid() || e->date.time_is_invalid()) __builtin_trap();
  }
  return 0;
}
