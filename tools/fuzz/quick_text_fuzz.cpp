// A quick-text record line from outside (the user's file): an entry or a
// refusal, never worse; an entry written back reads as the same entry.
#include <cstddef>
#include <cstdint>

#include "tools/quicktext/tw_quick_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  QuickTextEntry entry;
  if (!quick_text_record_parse(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), entry)) return 0;
  const String line = quick_text_record(entry);
  QuickTextEntry again;
  if (!quick_text_record_parse(line.c_str(), line.length, again)) __builtin_trap();
  if (!again.name.equals_string_wide(entry.name) || !again.text.equals_string_wide(entry.text)) __builtin_trap();
  return 0;
}
