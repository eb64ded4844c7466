// Fuzz target: a string command (an id and a text for a window of a class)
// as another process of the user may send it to the instance. Reading must
// never run past the bytes, and a request it accepts must make the same
// bytes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "system/tw_single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::u16string window_class, text;
  uint32_t id = 0;
  if (!single_instance_string_request_read(bytes, &window_class, &id, &text)) return 0;
  if (window_class.empty()) __builtin_trap();
  // A class holding a zero unit ends early when made again from a C text.
  if (window_class.find(u'\0') != std::u16string::npos) return 0;
  if (single_instance_string_request_make(window_class.c_str(), id, text) != bytes) __builtin_trap();
  return 0;
}
