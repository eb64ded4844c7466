// Compiled KPX documents as a user opens them: every input is loaded; one
// that is refused leaves an empty document, one that loads is written back
// and read again into the same model, and every topic's bytecode is run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "help/fuzz/kpx_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KPXDocument d;
  Streng in;
  in.buffer = String(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (!compiled_document_load(&d, &in)) {
    if (d.topics.count != 0 || d.contents.count != 0 || !d.not_ready) std::abort();
    return 0;
  }
  Streng file;
  // Everything a file can hold, the format can write again.
  if (!write_compiled_document(d, &file)) std::abort();
  kpx_fuzz_round_trip(d);
  kpx_fuzz_run_topics(&d);
  return 0;
}
