// Command lines: the program's own tokens and switches (8-bit and UTF-16)
// and the run-time library's splitting of a child's command line. Each
// token taken shortens the line, so a line always comes to its end, and
// nothing is read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/fuzz/fuzz_input.h"
#include "platform/process.h"
#include "system/tw_cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  String line = fuzz_string(bytes);
  while (line.length > 0) {
    int before = line.length;
    String token = command_token_take(line);
    if (line.length >= before) std::abort();
  }
  String wide = fuzz_wide(bytes);
  while (wide.length > 0) {
    int before = wide.length;
    String token = command_token_take_w(wide);
    command_switch_strip(token);
    if (wide.length >= before) std::abort();
  }
  const String units = fuzz_wide(bytes);
  std::u16string child(units.w_str(), static_cast<size_t>(units.length_wide()));
  std::vector<std::u16string> arguments = command_line_split(child);
  size_t rest = 0;
  command_line_program(child, &rest);
  if (rest > child.size()) std::abort();
  return 0;
}
