// Regular expressions: a thin front end over PCRE2, for 8-bit subjects and,
// as the _wide twins, for UTF-16 subjects. The pattern language, matching
// and substitution syntax are PCRE2's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/tw_string.h"

// The result of one match. It owns its match data (held only after a
// successful match) and releases it with the free function of its width.
class RegexMatch {
 public:
  int32_t result = 0;
  void* match_data = nullptr;
  const size_t* output_vector = nullptr;
  uint32_t pair_count = 0;
  bool wide = false;

  RegexMatch() = default;
  RegexMatch(const RegexMatch&) = delete;
  RegexMatch& operator=(const RegexMatch&) = delete;
  ~RegexMatch() { free(); }

  void set(int result, void* match_data, bool wide);
  void free();
  int group_start(unsigned i) const;
  int group_length(unsigned i) const;
};

// One compiled pattern with the report of its last compile. Both the 8-bit
// and the UTF-16 form of the pattern are kept, whichever width was compiled.
class Regex {
 public:
  // The most work one match may do (PCRE2's match and depth limits); 0
  // leaves PCRE2's own limits. A match that reaches it answers one of the
  // results regex_result_is_limit names, as if nothing matched.
  uint32_t match_limit = 0;
  void* code = nullptr;
  int32_t error_code = 0;
  int32_t error_offset = 0;
  bool wide = false;
  String pattern;
  String pattern_wide;

  Regex() = default;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  ~Regex() { free(); }

  void reset();
  void free();
  bool compile(const char* pattern, uint32_t options);
  bool compile_wide(const char16_t* pattern, uint32_t options);
  int match(RegexMatch& m, const char* subject, int length, int start, uint32_t options);
  int match_wide(RegexMatch& m, const char16_t* subject, int length, int start, uint32_t options);
  bool find(const char* subject, int length, int* position, int* match_length, uint32_t options);
  bool find_wide(const char16_t* subject, int length, int* position, int* match_length, uint32_t options);
  int substitute(RegexMatch* m, const char* subject, int length, const char* replacement, int replacement_length,
                 String& output, int start, uint32_t options);
  int substitute_wide(RegexMatch* m, const char16_t* subject, int length, const char16_t* replacement,
                      int replacement_length, String& output, int start, uint32_t options);
  String error_text() const;
  String error_message() const;
};

// Whether a match result says the match stopped at a limit (of work, of
// depth or of memory) rather than that nothing matched.
bool regex_result_is_limit(int result);

// The library's message for a PCRE2 error code, as UTF-16.
String regex_error_message(int error_code);

// The linked PCRE2 library's version, "major.minor".
const char* regex_version_text();
