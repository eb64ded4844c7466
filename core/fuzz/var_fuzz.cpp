// Var's tagged binary form as project and help files hold it: values are
// read one after another until a read fails. Every value read must convert
// to every type and text form within its bounds, and must write back into
// bytes that read whole as a value that writes again. (Not always the same
// value: a date's year of 100 or below is expanded as it is read.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/tw_stream.h"
#include "core/tw_var.h"

namespace {

void convert(const Var& v) {
  v.to_bool();
  v.to_char();
  v.to_int_or_unset();
  v.to_int64();
  v.to_uint64();
  v.to_double();
  v.to_date();
  v.to_datetime();
  v.to_time();
  v.to_string();
  v.to_wide_string();
  v.is_blank();
  Var other;
  other.set_cstr("10");
  v.compare(1, other);
  v.compare(5, other);
  for (uint32_t code = 0; code <= 18; ++code) {
    Var copy(v);
    copy.change_type(code);
    copy.to_string();
  }
}

void round_trip(Var& v) {
  Streng written;
  if (!v.write(&written)) return;
  written.seek(0);
  Var back;
  if (!back.read(&written) || !written.at_end()) std::abort();
  Streng again;
  if (!back.write(&again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Streng in;
  in.buffer.assign_bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  Var v;
  for (int i = 0; i < 16 && v.read(&in); ++i) {
    convert(v);
    round_trip(v);
  }
  return 0;
}
