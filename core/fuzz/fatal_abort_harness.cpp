// Linked into every libFuzzer target beside its own source (see
// pravix_fuzz_targets in the top CMakeLists.txt). The framework's fatal
// errors (internal errors, index checks, memory that cannot be had) end the
// program through its fatal-error path with exit code -1; under the fuzzer
// they become aborts, so that each is reported as a crash, with its message,
// a stack and the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "core/tw_fatal.h"

namespace {

void fatal_abort(const char* message) {
  std::fprintf(stderr, "==fatal error==\n%s\n", message ? message : "");
  std::fflush(stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fatal_error_callback_set(fatal_abort);
  // UTF-16 messages reach the same callback, converted.
  fatal_error_callback_wide_set(nullptr);
  return 0;
}
