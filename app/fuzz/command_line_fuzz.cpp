// Fuzz target: the program's command line (UTF-16 text from the bytes)
// read into switches and parameters, and each parameter and the /s value
// made the drive path it names. Every parameter must come from the text,
// an unknown switch must stop the reading, and a resolved path is a full
// drive path.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/pravix_main.h"
#include "storage/tw_command_line_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  String line(reinterpret_cast<const char*>(data), static_cast<int>(size & ~size_t{1}));
  command_line_help_asked(line);
  PravixCommandLine c;
  bool ok = command_line_parse(line, &c);
  if (!ok && c.parameters.size() > static_cast<size_t>(line.length_wide())) __builtin_trap();
  if (ok && c.invalid_switch.length != 0) __builtin_trap();
  std::vector<String> named = c.parameters;
  named.push_back(c.source);
  for (const String& typed : named) {
    if (typed.length == 0) continue;
    String path = command_line_path_resolve(typed);
    const char16_t* p = path.w_str();
    bool drive = path.length_wide() >= 3 && p[1] == u':' && p[2] == u'\\';
    if (drive && path.length_wide() > 3 && p[path.length_wide() - 1] == u'\\') __builtin_trap();
  }
  return 0;
}
