// Clipboard data from another program as the inspector reads it: a text
// target's bytes as text, a locale's bytes as its report, a target's name
// choosing a view; any bytes give an answer, never worse.
#include <cstddef>
#include <cstdint>

#include "tools/clipboard/tw_clipboard_inspector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const String text = clipboard_target_text(bytes, static_cast<int32_t>(size));
  if (text.length_wide() > static_cast<int>(size)) __builtin_trap();
  const String block(bytes, static_cast<int>(size));
  if (clipboard_locale_report(block).length == 0) __builtin_trap();
  clipboard_view_for(0xC000, block);
  return 0;
}
