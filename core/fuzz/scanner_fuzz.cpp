// The text scanner over any input: every expect and read operation either
// consumes what it looks for or leaves the position where it was, and the
// token patterns (well-formed ones, built from the front of the input) match
// or fail without an internal error and without reading past the input or
// the pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_stream.h"

namespace {

// A well-formed pattern of items chosen by the input's bytes.
void pattern_build(FuzzInput& in, std::string* out, int depth) {
  static const char kClasses[] = "#$?alusenN";
  int items = in.byte() % 5;
  for (int i = 0; i < items && out->size() < 200; ++i) {
    uint8_t b = in.byte();
    if (b & 0x80) out->push_back('o');
    for (int k = (b >> 5) & 3; k > 0; --k) out->push_back(in.byte() & 1 ? '!' : ':');
    bool suffix = true;
    switch (b % 8) {
      case 0: {
        out->push_back('\'');
        for (int k = in.byte() % 4; k > 0; --k) {
          char c = static_cast<char>(in.byte() | 1);
          out->push_back(c);
          if (c == '\'') out->push_back('\'');
        }
        out->push_back('\'');
        break;
      }
      case 1:
        if (depth < 3) {
          out->push_back('(');
          pattern_build(in, out, depth + 1);
          out->push_back(')');
        } else {
          out->push_back('#');
        }
        break;
      case 2: out->append("c" + std::to_string(in.byte())); break;
      case 3:
        out->push_back('^');
        suffix = false;
        break;
      case 4:
        out->push_back('_');
        suffix = false;
        break;
      case 5: {
        out->push_back('d');
        char delimiter = static_cast<char>(in.byte() | 1);
        out->push_back(delimiter == '\'' ? '`' : delimiter);
        break;
      }
      default: out->push_back(kClasses[in.byte() % 10]); break;
    }
    if (suffix && (b & 0x18)) {
      char c = "*+&"[((b >> 3) & 3) - 1];
      out->push_back(c);
      // '&' asks the next item to match from the same place: one follows.
      if (c == '&') out->push_back(kClasses[in.byte() % 10]);
    }
  }
  if (in.byte() % 4 == 1 && out->size() < 200) {
    out->push_back('|');
    pattern_build(in, out, depth);
  }
}

Streng over(const String& text) {
  Streng s;
  s.buffer = text;
  return s;
}

// Runs one operation from position 0 and checks its contract on the
// position: on failure it is unchanged.
template <class Op>
void check(const String& text, Op op) {
  for (int start : {0, text.length / 2}) {
    Streng s = over(text);
    s.seek(start);
    bool ok = op(s);
    if (s.pos < 0 || s.pos > text.length) std::abort();
    if (!ok && s.pos != start) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  std::string pattern;
  pattern_build(in, &pattern, 0);
  const uint8_t c = in.byte();
  const int flags = in.byte() << 12;
  const String word = fuzz_string(in.text());
  const String text = fuzz_string(in.rest());
  const char* w = word.c_str();

  String out;
  check(text, [&](Streng& s) { return s.scan_pattern(out, pattern.c_str()); });
  check(text, [&](Streng& s) { return s.expect_text(w); });
  check(text, [&](Streng& s) { return s.expect_text_nocase(w); });
  check(text, [&](Streng& s) { return s.expect_text_n(w, c & 1, c); });
  check(text, [&](Streng& s) { return s.expect_text_at_end(w); });
  check(text, [&](Streng& s) { return s.expect_whole_word(w); });
  check(text, [&](Streng& s) { return s.expect_word(w); });
  check(text, [&](Streng& s) { return s.expect_newline(); });
  check(text, [&](Streng& s) { return s.read_hex_digits(&out); });
  check(text, [&](Streng& s) { return s.read_int_text(out, c & 1); });
  check(text, [&](Streng& s) { return s.read_number_text(out, c & 0x24); });
  check(text, [&](Streng& s) { return s.read_number_text_wide(out, c & 0x24); });
  check(text, [&](Streng& s) { return s.read_identifier(out); });
  check(text, [&](Streng& s) { return s.read_identifier_wide(out); });
  check(text, [&](Streng& s) { return s.read_delimited(static_cast<char>(c), w[0], out, flags & 0x60000); });
  check(text, [&](Streng& s) { return s.read_delimited_wide(c, u'"', out, flags & 0x60000); });
  check(text, [&](Streng& s) { return s.read_until_text(w, &out, flags & 0x101C000); });
  check(text, [&](Streng& s) { return s.read_until_char(static_cast<char>(c), &out, flags & 0x10000); });
  int value = 0;
  check(text, [&](Streng& s) { return s.read_int_at_end(value, true); });
  Streng s = over(text);
  // A failed read of a 16-bit unit with one byte left ends at the end.
  s.expect_wchar(static_cast<char16_t>(c));
  s.seek(0);
  while (s.skip_whitespace() || s.read_digit() || s.read_identifier(out)) {
  }
  Streng lines = over(text);
  for (int i = 0; i < 10000 && lines.read_line(out, 1000); ++i) {
  }
  return 0;
}
