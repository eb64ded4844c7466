// The registry's store file as another process or a damaged disk may leave
// it; see registry_store_file_check.h for what must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/fuzz/registry_store_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (registry_store_file_fuzz_one(data, size) != 0) std::abort();
  return 0;
}
