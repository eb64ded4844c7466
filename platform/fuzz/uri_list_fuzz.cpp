// File lists other programs copy or drop (text/uri-list): any text gives a
// well-formed dropped-file block or nothing, and the block's names come
// back as local file URIs, one a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/presenter_x11_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string block;
  bool ok = drop_files_from_uri_list(std::string(reinterpret_cast<const char*>(data), size), &block);
  if (!ok) {
    if (!block.empty()) std::abort();
    return 0;
  }
  uint32_t header[5];
  if (block.size() < 24 || block.size() % 2) std::abort();
  std::memcpy(header, block.data(), 20);
  if (header[0] != 20 || header[4] != 1) std::abort();
  // Ends with an empty name.
  if (block.compare(block.size() - 4, 4, std::string(4, '\0')) != 0) std::abort();
  std::string list = uri_list_from_drop_files(block);
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find("\r\n", start);
    if (end == std::string::npos || list.compare(start, 8, "file:///") != 0) std::abort();
    start = end + 2;
  }
  return 0;
}
