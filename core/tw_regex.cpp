/*
 * Wraps PCRE2's 8-bit and 16-bit libraries behind an owner for a compiled pattern and an owner for
 * a match result. A compile stores the code and its width; matching and substituting then run only
 * in that width and otherwise return 0 without calling PCRE2. Each match allocates match data from
 * the pattern, runs, and hands the data to the RegexMatch, which keeps it on success and releases
 * it otherwise. The find methods are short forms of matching that keep just the position and
 * length. Error texts are built from the code and offset that the last compile left behind.
 */
#include "core/tw_regex.h"

// Must precede the include. Width 0 turns off PCRE2's generic names, so one source can use the _8
// and _16 functions side by side.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <climits>
#include <cstdio>
#include <new>

#include "core/tw_codepage_convert.h"
#include "core/tw_cstr.h"

namespace {

// The class stores the code as void*, so these casts hold only when the wide flag agrees with
// them.
pcre2_code_8* code8(void* c) { return static_cast<pcre2_code_8*>(c); }
pcre2_code_16* code16(void* c) { return static_cast<pcre2_code_16*>(c); }

PCRE2_SPTR16 sptr16(const char16_t* p) { return reinterpret_cast<PCRE2_SPTR16>(p); }

// The width must be the one the data was created with. Null is accepted, which lets substitute
// pass on match data it never allocated.
void match_data_free(void* md, bool wide) {
  if (!md) return;
  if (wide)
    pcre2_match_data_free_16(static_cast<pcre2_match_data_16*>(md));
  else
    pcre2_match_data_free_8(static_cast<pcre2_match_data_8*>(md));
}

}  // namespace

// ---- RegexMatch ----

void RegexMatch::set(int r, void* md, bool w) {
  // Releases the earlier result while the wide member still names its width; the assignment below
  // may change it.
  free();
  if (!md) return;
  // Ownership of md passes in even on failure. A negative PCRE2 result therefore leaves this
  // object empty with result 0, and the error code is known only from the caller's return value.
  if (r <= 0) {
    match_data_free(md, w);
    return;
  }
  result = r;
  match_data = md;
  wide = w;
  if (w) {
    output_vector = pcre2_get_ovector_pointer_16(static_cast<pcre2_match_data_16*>(md));
    pair_count = pcre2_get_ovector_count_16(static_cast<pcre2_match_data_16*>(md));
  } else {
    output_vector = pcre2_get_ovector_pointer_8(static_cast<pcre2_match_data_8*>(md));
    pair_count = pcre2_get_ovector_count_8(static_cast<pcre2_match_data_8*>(md));
  }
}

void RegexMatch::free() {
  if (!match_data) return;
  match_data_free(match_data, wide);
  result = 0;
  match_data = nullptr;
  output_vector = nullptr;
  pair_count = 0;
}

// For (a)|(b) matched on "b" there are 3 pairs: group 1 took no part and gives -1, group 2 gives
// 0, and index 3 is out of range and also gives -1.
int RegexMatch::group_start(unsigned i) const {
  if (!output_vector || i >= pair_count) return -1;
  size_t s = output_vector[2 * i];
  return s == PCRE2_UNSET ? -1 : static_cast<int>(s);
}

// Unlike group_start, a group that took no part gives 0 here, the same as an empty match; only an
// index out of range, or no match held, gives -1. Use group_start to tell the two apart.
int RegexMatch::group_length(unsigned i) const {
  if (!output_vector || i >= pair_count) return -1;
  size_t s = output_vector[2 * i], e = output_vector[2 * i + 1];
  if (s == PCRE2_UNSET || e == PCRE2_UNSET) return 0;
  return static_cast<int>(e - s);
}

// ---- Regex ----

bool regex_result_is_limit(int result) {
  return result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT || result == PCRE2_ERROR_HEAPLIMIT;
}

void Regex::reset() {
  code = nullptr;
  error_code = 0;
  error_offset = 0;
  wide = false;
  pattern.init();
  pattern_wide.init();
}

// Picks the free function by the wide flag, so compile changes that flag only after calling this.
// The error fields and match_limit are left as they were.
void Regex::free() {
  if (code) {
    if (wide)
      pcre2_code_free_16(code16(code));
    else
      pcre2_code_free_8(code8(code));
    code = nullptr;
  }
  pattern.free();
  pattern_wide.free();
}

bool Regex::compile(const char* text, uint32_t options) {
  free();
  // An empty pattern is refused without an error code, so error_text afterwards returns an empty
  // string.
  if (!text || !*text) {
    error_code = 0;
    error_offset = 0;
    return false;
  }
  wide = false;
  pattern.assign_cstr(text);
  // The UTF-16 form is kept as well because error_text marks the error position in it.
  multibyte_to_wide(text, INT_MAX, &pattern_wide, -1);
  int err = 0;
  PCRE2_SIZE offset = 0;
  try {
    code = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(text), PCRE2_ZERO_TERMINATED, options, &err, &offset, nullptr);
  } catch (...) {
    code = nullptr;
  }
  error_code = code ? 0 : err;
  error_offset = code ? 0 : static_cast<int32_t>(offset);
  return code != nullptr;
}

bool Regex::compile_wide(const char16_t* text, uint32_t options) {
  free();
  if (!text || !*text) {
    error_code = 0;
    error_offset = 0;
    return false;
  }
  wide = true;
  pattern_wide.assign_wide(text);
  wide_string_to_multibyte(pattern_wide, &pattern, -1, "?", 0);
  int err = 0;
  PCRE2_SIZE offset = 0;
  try {
    code = pcre2_compile_16(sptr16(text), PCRE2_ZERO_TERMINATED, options, &err, &offset, nullptr);
  } catch (...) {
    code = nullptr;
  }
  error_code = code ? 0 : err;
  error_offset = code ? 0 : static_cast<int32_t>(offset);
  return code != nullptr;
}

// Returns PCRE2's own result: positive on a match, negative for no match or an error, and 0 when
// no pattern of this width is compiled. A length of INT_MAX means the subject is zero-terminated;
// a null subject is read as empty text, so its length must be 0 or INT_MAX.
int Regex::match(RegexMatch& m, const char* subject, int length, int start, uint32_t options) {
  // A pattern compiled for the other width cannot run on this subject.
  if (!code || wide) {
    m.free();
    return 0;
  }
  pcre2_match_data_8* md = pcre2_match_data_create_from_pattern_8(code8(code), nullptr);
  if (!md) throw std::bad_alloc();
  PCRE2_SIZE len = length == INT_MAX ? PCRE2_ZERO_TERMINATED : static_cast<PCRE2_SIZE>(length);
  pcre2_match_context_8* context = nullptr;
  // Without a limit the context stays null and PCRE2 applies its defaults.
  if (match_limit) {
    context = pcre2_match_context_create_8(nullptr);
    if (!context) {
      // The RegexMatch does not own the match data yet, so it has to be freed by hand before
      // throwing.
      pcre2_match_data_free_8(md);
      throw std::bad_alloc();
    }
    pcre2_set_match_limit_8(context, match_limit);
    pcre2_set_depth_limit_8(context, match_limit);
  }
  int r = pcre2_match_8(code8(code), reinterpret_cast<PCRE2_SPTR8>(subject ? subject : ""), len,
                        static_cast<PCRE2_SIZE>(start), options, md, context);
  if (context) pcre2_match_context_free_8(context);
  m.set(r, md, false);
  return r;
}

int Regex::match_wide(RegexMatch& m, const char16_t* subject, int length, int start, uint32_t options) {
  if (!code || !wide) {
    m.free();
    return 0;
  }
  pcre2_match_data_16* md = pcre2_match_data_create_from_pattern_16(code16(code), nullptr);
  if (!md) throw std::bad_alloc();
  PCRE2_SIZE len = length == INT_MAX ? PCRE2_ZERO_TERMINATED : static_cast<PCRE2_SIZE>(length);
  pcre2_match_context_16* context = nullptr;
  if (match_limit) {
    context = pcre2_match_context_create_16(nullptr);
    if (!context) {
      pcre2_match_data_free_16(md);
      throw std::bad_alloc();
    }
    pcre2_set_match_limit_16(context, match_limit);
    pcre2_set_depth_limit_16(context, match_limit);
  }
  int r = pcre2_match_16(code16(code), sptr16(subject ? subject : u""), len, static_cast<PCRE2_SIZE>(start), options,
                         md, context);
  if (context) pcre2_match_context_free_16(context);
  m.set(r, md, true);
  return r;
}

// On entry *position is where the search starts, on success where the match begins; on failure it
// is unchanged. Searching for X in "aXbX" from 2 gives position 3, length 1. A caller looping over
// matches must advance past each one itself, and an empty match has length 0.
bool Regex::find(const char* subject, int length, int* position, int* match_length, uint32_t options) {
  RegexMatch m;
  if (match(m, subject, length, *position, options) < 1) return false;
  *position = m.group_start(0);
  if (match_length) *match_length = m.group_length(0);
  return true;
}

bool Regex::find_wide(const char16_t* subject, int length, int* position, int* match_length, uint32_t options) {
  RegexMatch m;
  if (match_wide(m, subject, length, *position, options) < 1) return false;
  *position = m.group_start(0);
  if (match_length) *match_length = m.group_length(0);
  return true;
}

// Returns the number of replacements, or a negative PCRE2 error. With 0 replacements the output is
// a copy of the subject; on error it is emptied. The output is resized before PCRE2 reads its
// inputs, so subject and replacement must not lie inside it.
int Regex::substitute(RegexMatch* m, const char* subject, int length, const char* replacement, int replacement_length,
                      String& output, int start, uint32_t options) {
  if (!code || wide) {
    if (m) m->free();
    return 0;
  }
  if (!subject) subject = "";
  if (length == INT_MAX) length = text_length(subject);
  pcre2_match_data_8* md = nullptr;
  if (m) {
    md = pcre2_match_data_create_from_pattern_8(code8(code), nullptr);
    if (!md) throw std::bad_alloc();
  }
  // The first guess leaves a sixteenth of slack: 1600 units get a buffer of 1700. The terminating
  // zero needs room too, so a subject under 16 units whose result keeps its length takes a second
  // round.
  int64_t size = static_cast<int64_t>(length) + length / 16;
  PCRE2_SIZE rlen = replacement_length == INT_MAX ? PCRE2_ZERO_TERMINATED : static_cast<PCRE2_SIZE>(replacement_length);
  int r;
  for (;;) {
    // Ends the growth loop: once the size passes what a String length can hold, or memory runs
    // out, the call gives up with PCRE2's out-of-memory code.
    if (size > 0 && (size > INT_MAX - 2 || !output.set_length_nothrow(static_cast<int>(size)))) {
      match_data_free(md, false);
      if (m) m->free();
      return PCRE2_ERROR_NOMEMORY;
    }
    // An empty subject starts with size 0, too small even for the terminator, so the next round
    // runs with 16384.
    if (size <= 0) output.reserve(2);
    PCRE2_SIZE out_len = static_cast<PCRE2_SIZE>(size);
    r = pcre2_substitute_8(code8(code), reinterpret_cast<PCRE2_SPTR8>(subject), static_cast<PCRE2_SIZE>(length),
                           static_cast<PCRE2_SIZE>(start), options, md, nullptr,
                           reinterpret_cast<PCRE2_SPTR8>(replacement ? replacement : ""), rlen,
                           reinterpret_cast<PCRE2_UCHAR8*>(output.data), &out_len);
    if (r == PCRE2_ERROR_NOMEMORY) {
      // Every retry repeats the whole substitution from the start in a larger buffer.
      size += 16384;
      continue;
    }
    if (r >= 0) {
      // PCRE2 reports the length without the terminator; the unused tail is cut off here.
      if (static_cast<int>(out_len) < output.length)
        output.replace_range(static_cast<int>(out_len), INT_MAX, nullptr, 0);
    } else {
      output.replace_range(0, INT_MAX, nullptr, 0);
    }
    output.terminate();
    break;
  }
  if (m) m->set(r, md, false);
  return r;
}

int Regex::substitute_wide(RegexMatch* m, const char16_t* subject, int length, const char16_t* replacement,
                           int replacement_length, String& output, int start, uint32_t options) {
  if (!code || !wide) {
    if (m) m->free();
    return 0;
  }
  if (!subject) subject = u"";
  if (length == INT_MAX) length = wstr_length(subject);
  pcre2_match_data_16* md = nullptr;
  if (m) {
    md = pcre2_match_data_create_from_pattern_16(code16(code), nullptr);
    if (!md) throw std::bad_alloc();
  }
  int64_t size = static_cast<int64_t>(length) + length / 16;
  PCRE2_SIZE rlen = replacement_length == INT_MAX ? PCRE2_ZERO_TERMINATED : static_cast<PCRE2_SIZE>(replacement_length);
  int r;
  for (;;) {
    // Size counts UTF-16 units while the String length counts bytes, hence the doubling and the
    // halved limit.
    if (size > 0 && (size > (INT_MAX - 2) / 2 || !output.set_length_nothrow(static_cast<int>(size * 2)))) {
      match_data_free(md, true);
      if (m) m->free();
      return PCRE2_ERROR_NOMEMORY;
    }
    if (size <= 0) output.reserve(2);
    PCRE2_SIZE out_len = static_cast<PCRE2_SIZE>(size);
    r = pcre2_substitute_16(code16(code), sptr16(subject), static_cast<PCRE2_SIZE>(length),
                            static_cast<PCRE2_SIZE>(start), options, md, nullptr,
                            sptr16(replacement ? replacement : u""), rlen,
                            reinterpret_cast<PCRE2_UCHAR16*>(output.data), &out_len);
    if (r == PCRE2_ERROR_NOMEMORY) {
      size += 16384;
      continue;
    }
    if (r >= 0) {
      // The reported length is in units, so it is doubled before being compared with the byte
      // length.
      if (static_cast<int>(out_len) * 2 < output.length)
        output.replace_range(static_cast<int>(out_len) * 2, INT_MAX, nullptr, 0);
    } else {
      output.replace_range(0, INT_MAX, nullptr, 0);
    }
    output.terminate();
    break;
  }
  if (m) m->set(r, md, true);
  return r;
}

String Regex::error_message() const { return regex_error_message(error_code); }

String Regex::error_text() const {
  String out;
  if (error_code == 0) return out;
  out.format_wide(u"Code %d: ", error_code);
  out.append_string(error_message());
  out.ensure_blank_line_wide();
  String marked(pattern_wide);
  int at = error_offset;
  // Clamping keeps the marker inside the pattern: offset 3 in "a(b" gives "a(b <HERE> ".
  if (at > marked.length_wide()) at = marked.length_wide();
  if (at < 0) at = 0;
  if (!marked.replace_range_wide(at, 0, u" <HERE> ", 8)) marked.append_wide(u" <HERE> ", 8);
  const char16_t* mw = marked.w_str();
  int skip = 0;
  // Drops leading blanks, including the marker's own when the offset is 0.
  while (skip < marked.length_wide() &&
         (mw[skip] == u' ' || mw[skip] == u'\t' || mw[skip] == u'\r' || mw[skip] == u'\n'))
    ++skip;
  out.append_wide(mw + skip, marked.length_wide() - skip);
  return out;
}

String regex_error_message(int error_code) {
  PCRE2_UCHAR16 buffer[1025];
  String out;
  int n = pcre2_get_error_message_16(error_code, buffer, 1025);
  // The count is negative for an unknown code, and the text then stays empty.
  if (n > 0) out.assign_wide(reinterpret_cast<const char16_t*>(buffer), n);
  return out;
}

const char* regex_version_text() {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const String text = [] {
    uint32_t major = 0;
    char version[64] = {0};
    pcre2_config_8(PCRE2_CONFIG_VERSION, version);
    // The version text starts "major.minor"; keep just that part.
    int minor = 0;
    std::sscanf(version, "%u.%d", &major, &minor);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%d", major, minor);
    return String(buf);
  }();
  return text.c_str();
}
