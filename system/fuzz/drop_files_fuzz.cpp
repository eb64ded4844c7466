// Dropped-file lists as another program hands them over: a header with the
// names' offset and width, then names ended by zero characters. Every name
// taken lies inside the block, 8-bit and UTF-16 alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/tw_vector.h"
#include "system/tw_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String block(reinterpret_cast<const char*>(data), static_cast<int>(size));
  for (uint32_t flags : {0u, kDropFilesWide}) {
    PointerVector<String> names;
    drop_files_to_list(block, &names, flags);
    int total = 0;
    for (int i = 0; i < names.count; ++i) total += names.at(i)->length;
    if (total > 3 * static_cast<int>(size) + 4) std::abort();
  }
  return 0;
}
