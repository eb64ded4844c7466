// The update check's information file from the network: the newest version
// and the addresses read or left empty, never worse.
#include <cstddef>
#include <cstdint>

#include "tools/update/tw_update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const String text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const UpdateInformation info = update_information_read(text);
  if (!info.listed && !info.newest.is_empty()) __builtin_trap();
  return 0;
}
