// Fuzz target: a listing's bytes split into lines as they arrive in two
// pieces (with bounds on the lines and on a line's length) and parsed as LIST lines (Unix, DOS, garbage) and as MLSD
// lines (facts and a name).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/tw_ftp.h"

namespace {

void ftp_listing_fuzz_check(const FTP_EntryList& entries, bool facts) {
  for (int i = 0; i < entries.count; ++i) {
    const FTP_DirectoryEntry* e = entries.at(i);
    // An entry is one name: not empty, no path, never "." or "..".
    if (e->name.is_empty() || memchr(e->name.data, '/', e->name.length)) __builtin_trap();
    if (e->name.equals_cstr(".") || e->name.equals_cstr("..")) __builtin_trap();
    if (e->size < 0 || e->kind < 0 || e->kind > 2) __builtin_trap();
    // LIST entries always carry a date; MLSD entries may lack the fact.
    if (!facts && (e->date.date_is_invalid() || e->date.time_is_invalid())) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  int length = static_cast<int>(size);
  // The first byte bounds the line count and the length of a line, so
  // that the bounds are met too; the second splits the bytes in two pieces.
  int32_t max_lines = length > 0 ? 1 + data[0] % 64 : 1;
  int32_t max_line = length > 0 ? 1 + data[0] * 4 : 1;
  int split = length > 1 ? data[1] % (length + 1) : 0;
  PointerVector<String> lines;
  FTP_ListingSplitter splitter(&lines, max_lines, length, max_line);
  bool all = splitter.add(bytes, split) && splitter.add(bytes + split, length - split) && splitter.finish();
  // A listing that does not fit stops at its bound, never beyond it.
  if (lines.count > max_lines || all != (splitter.bound_passed() == FTP_ListingSplitter::kWithinBounds))
    __builtin_trap();
  if (splitter.bound_passed() == FTP_ListingSplitter::kTooManyLines && lines.count != max_lines) __builtin_trap();
  int64_t kept = 0;
  for (int i = 0; i < lines.count; ++i) {
    const String* line = lines.at(i);
    if (line->is_empty() || line->length > max_line || memchr(line->data, '\n', line->length) || memchr(line->data, '\r', line->length) ||
        memchr(line->data, 0, line->length))
      __builtin_trap();
    kept += line->length;
  }
  if (kept > length) __builtin_trap();
  for (bool facts : {false, true}) {
    FTP_EntryList entries;
    ftp_listing_parse(lines, &entries, facts);
    if (entries.count > lines.count) __builtin_trap();
    ftp_listing_fuzz_check(entries, facts);
  }
  return 0;
}
