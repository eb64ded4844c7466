// The help viewer's command line as another program may give it: every
// input (read as UTF-16) is either read whole or refused with the token at
// fault, without a crash or a read outside the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "help/launch/tw_help_switches.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  String line;
  line.assign_wide(units.data(), static_cast<int>(units.size()));
  HelpSwitches switches;
  String token;
  HelpSwitchesFault fault = help_switches_read(line, &switches, &token);
  // A line read whole names no token at fault.
  if (fault == HelpSwitchesFault::None && token.length != 0) std::abort();
  help_requested(line);
  return 0;
}
