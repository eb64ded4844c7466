// Fuzz target: the atom name a string message from another process of the
// program brings ("!" and the text, or ":" and the path of the file that
// holds a long text), read as the receiving window reads it. The first
// byte chooses the 8-bit or the UTF-16 text; the rest is the name's UTF-16
// units (at most 255, as an atom holds). A name is a text or a file, never
// both, and the only file a message may name is one a sender makes: a
// "TWT" name with 16 hex digits and ".tmp" in this user's temporary folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "storage/tw_temp_name.h"
#include "window/tw_string_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const bool wide = in.byte() & 1;
  String units = fuzz_wide(in.rest());
  int n = units.length / 2;
  if (n > 255) n = 255;
  String text, file_path;
  bool ok = string_message_atom_name_parse(units.length ? units.w_str() : u"", n, wide, &text, &file_path);
  if (!ok) {
    if (!text.is_empty() || !file_path.is_empty()) std::abort();
    return 0;
  }
  if (!file_path.is_empty()) {
    if (!text.is_empty()) std::abort();
    if (!temp_file_path_is_generated_w(file_path.w_str(), file_path.length / 2, nullptr)) std::abort();
    if (file_path.length / 2 != n - 1) std::abort();
  } else if (wide && text.length != (n - 1) * 2) {
    std::abort();
  }
  return 0;
}
