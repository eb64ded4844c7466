// Fuzz target: the program's command line (UTF-16 text from the bytes)
// read into switches and parameters. Every parameter must come from the
// text, and an unknown switch must stop the reading.
#include <cstddef>
#include <cstdint>

#include "app/pravix_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  String line(reinterpret_cast<const char*>(data), static_cast<int>(size & ~size_t{1}));
  command_line_help_asked(line);
  PravixCommandLine c;
  bool ok = command_line_parse(line, &c);
  if (!ok && c.parameters.size() > static_cast<size_t>(line.length_wide())) __builtin_trap();
  if (ok && c.invalid_switch.length != 0) __builtin_trap();
  return 0;
}
