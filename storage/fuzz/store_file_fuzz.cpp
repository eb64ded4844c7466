// The store file (projects, the typed key/value store) read and changed in
// place; see store_file_check.h for what must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "storage/fuzz/store_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (store_file_fuzz_one(data, size) != 0) std::abort();
  return 0;
}
