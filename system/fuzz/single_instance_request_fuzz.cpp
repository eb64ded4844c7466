// Fuzz target: an activation request as another process of the user may
// send it to the instance. Reading must never run past the bytes, and a
// request it accepts must make the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "system/tw_single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  uint32_t flags = 0;
  bool has_title = false;
  std::u16string window_class, title;
  if (!single_instance_request_read(text, &flags, &window_class, &title, &has_title)) return 0;
  if (window_class.find(u'\0') != std::u16string::npos || title.find(u'\0') != std::u16string::npos) return 0;
  if (!has_title && !title.empty()) return 0;
  // Only the bytes a sender writes make the same bytes again.
  if (static_cast<uint8_t>(text[0]) > 1 || static_cast<uint8_t>(text[1]) > 1) return 0;
  std::string again = single_instance_request_make(window_class.c_str(), has_title ? title.c_str() : nullptr, flags);
  if (again != text) __builtin_trap();
  return 0;
}
