// KPX sources as authors write them: parsed and compiled (a choice byte
// picks whether the source is also read for one command alone), the
// compiled document written, read back into the same model, and every
// topic's bytecode run. Loaded files are looked for in a folder that does
// not exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "draw/tw_canvas.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/fuzz/kpx_fuzz_check.h"
#include "help/syntax/tw_kpx_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Canvas* canvas = [] {
    Canvas* c = new Canvas();
    c->memory_dc_create_screen();
    return c;
  }();
  FuzzInput input(data, size);
  uint8_t choice = input.byte();
  String source = fuzz_string(input.rest());

  KPXDocument d;
  d.canvas = canvas;
  d.folder = "C:\\nonexistent-kpx-fuzz-folder";
  if (choice & 1) {
    Streng scanner;
    scanner.buffer = source;
    KPXCommand command;
    parse_command(&d, &scanner, &command);
    if (scanner.pos < 0 || scanner.pos > scanner.buffer.length) std::abort();
  }
  d.source_text_set(source);
  compile_document(&d);
  for (int i = 0; i < d.warnings.count; ++i) {
    const KPXCompilerWarning* w = d.warnings.at_or_null(i);
    if (w->code < 1 || w->code > 23) std::abort();
  }
  kpx_fuzz_round_trip(d);
  kpx_fuzz_run_topics(&d);
  return 0;
}
