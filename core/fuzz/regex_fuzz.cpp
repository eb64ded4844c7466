// Regular expressions as the search dialogs take them from the user: the
// input gives the options, the pattern, the subject and a replacement. A
// pattern either compiles or is refused with an error text; a compiled one
// matches, finds and substitutes over the subject (8-bit and UTF-16) with
// results inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Drives Regex twice with one input, first on the bytes as they are and then on the same bytes
// taken as UTF-16. Three bytes choose the compile options, the substitute options and the start
// offset; the texts follow, split at marker bytes. A refused pattern only has its error read, and
// a match or find that reports a place outside the subject aborts. Width 0 keeps pcre2.h from
// tying its generic names to one code unit width.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_regex.h"

namespace {

constexpr uint32_t kCompileOptions[] = {PCRE2_CASELESS, PCRE2_MULTILINE, PCRE2_DOTALL,
                                        PCRE2_EXTENDED, PCRE2_UTF,       PCRE2_UCP};
constexpr uint32_t kSubstituteOptions[] = {0, PCRE2_SUBSTITUTE_GLOBAL, PCRE2_SUBSTITUTE_EXTENDED,
                                           PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_UNKNOWN_UNSET};

// Bits 0 to 5 each switch on the table entry of the same index and the top two are ignored: 0x11
// gives PCRE2_CASELESS and PCRE2_UTF.
uint32_t compile_options(uint8_t bits) {
  uint32_t options = 0;
  for (int i = 0; i < 6; ++i)
    if (bits & (1u << i)) options |= kCompileOptions[i];
  return options;
}

void check_match(const RegexMatch& m, int length) {
  for (int g = 0; g < m.result; ++g) {
    int start = m.group_start(static_cast<unsigned>(g));
    // A start of -1 is let through. An end equal to the length is fine: with length 5, a group at
    // 3 of length 2 passes and one of length 3 aborts.
    if (start < -1 || start > length || start + m.group_length(static_cast<unsigned>(g)) > length) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint32_t options = compile_options(input.byte());
  const uint32_t substitute = kSubstituteOptions[input.byte() % 4];
  const uint8_t start_choice = input.byte();
  const String pattern = fuzz_string(input.text());
  const String subject = fuzz_string(input.text());
  const String replacement = fuzz_string(input.rest());

  Regex re;
  if (!re.compile(pattern.c_str(), options)) {
    re.error_text();
    re.error_message();
  } else {
    // The offset may be the very end: length 4 and choice 14 give 14 % 5 = 4.
    int start = subject.length ? start_choice % (subject.length + 1) : 0;
    RegexMatch m;
    if (re.match(m, subject.c_str(), subject.length, start, 0) > 0) check_match(m, subject.length);
    int position = start, length = 0;
    if (re.find(subject.c_str(), subject.length, &position, &length, 0) &&
        (position < 0 || position + length > subject.length))
      std::abort();
    String output;
    re.substitute(nullptr, subject.c_str(), subject.length, replacement.c_str(), replacement.length, output, start,
                  substitute);
  }

  // The same as UTF-16.
  const String wide_pattern = fuzz_wide(std::string(pattern.c_str(), static_cast<size_t>(pattern.length)));
  // Bytes are paired, not converted: on a little-endian machine "ab" becomes the one unit 0x6261,
  // and the lengths below count such units.
  const String wide_subject = fuzz_wide(std::string(subject.c_str(), static_cast<size_t>(subject.length)));
  Regex wide;
  if (wide.compile_wide(wide_pattern.w_str(), options)) {
    RegexMatch m;
    if (wide.match_wide(m, wide_subject.w_str(), wide_subject.length_wide(), 0, 0) > 0)
      check_match(m, wide_subject.length_wide());
    String output;
    const String wide_replacement = fuzz_wide(std::string(replacement.c_str(), static_cast<size_t>(replacement.length)));
    wide.substitute_wide(nullptr, wide_subject.w_str(), wide_subject.length_wide(), wide_replacement.w_str(),
                         wide_replacement.length_wide(), output, 0, substitute);
  } else {
    wide.error_message();
  }
  return 0;
}
