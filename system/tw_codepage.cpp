// Code pages: names, tables, UTF-16 character sequences and the case of
// 8-bit text in a code page.
#include "system/tw_codepage.h"

#include <climits>
#include <cstring>
#include <unordered_map>

#include "core/tw_chars.h"
#include "core/tw_parse.h"
#include "platform/locale.h"

namespace {

#include "system/tw_codepage_tables.inc"

}  // namespace

// ---- Code pages ----

String code_page_display_name_get_w(int code_page) {
  // The name stays empty when the lookup fails, so the fallback at the end covers both a failed
  // lookup and a blank name.
  String name;
  CPINFOEXW info;
  if (code_page_info_get(code_page, info)) {
    name.assign_wide(info.CodePageName);
    // The first double blank becomes one blank.
    const char16_t* w = name.w_str();
    // The loop counts UTF-16 units while replace_range counts bytes, hence 2 * i and 2. In "a  b"
    // the match is at i = 1, bytes 2 and 3 go, and "a b" remains. The break must follow the edit
    // at once, because w was taken before it and may no longer point at the text.
    for (int i = 0; i + 1 < name.length_wide(); ++i) {
      if (w[i] == u' ' && w[i + 1] == u' ') {
        name.replace_range(2 * i, 2, nullptr, 0);
        break;
      }
    }
  }
  if (name.length == 0) {
    if (code_page == 1200) name.assign_wide(u"Unicode LE");
    if (code_page == 1201) name.assign_wide(u"Unicode BE");
  }
  return name;
}

String code_page_display_name_get(int code_page) {
  String name = code_page_display_name_get_w(code_page);
  // The name is narrowed in place to the ANSI code page (-1).
  string_narrow(name, -1, "?", 0);
  return name;
}

const CodePageRow* code_page_table_at(int index) {
  if (index < 0 || index >= kCodePageTableSize) return nullptr;
  return &kCodePageTable[index];
}

// Compares the number as given, without code_page_resolve, and returns the first matching row.
const CodePageRow* code_page_table_find(int code_page) {
  for (const CodePageRow& row : kCodePageTable)
    if (row.code_page == code_page) return &row;
  return nullptr;
}

const char* code_page_name_get(int code_page) {
  const CodePageRow* row = code_page_table_find(code_page);
  return row ? row->name : nullptr;
}

bool code_page_is_valid(int code_page) { return IsValidCodePage(static_cast<UINT>(code_page)) != FALSE; }

bool code_page_is_single_byte(int code_page) {
  // Must come before the switch, so that a pseudo code page is judged by the page it stands for.
  // Only the local copy of the argument changes.
  code_page_resolve(code_page);
  switch (code_page) {
    case 1200:  // UTF-16, two bytes a unit
    case 1201:
    case 50220:  // ISO-2022: escape sequences switch to double-byte sets
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 52936:  // HZ: "~{" switches to GB2312 in ASCII bytes
      return false;
    default: break;
  }
  CPINFOEXW info;
  // MaxCharSize is read only after a successful lookup; info is not initialized otherwise.
  return code_page_info_get(code_page, info) && info.MaxCharSize == 1;
}

// Null when the table has no row for the system's ANSI code page.
const char* ansi_code_page_name_get() { return code_page_name_get(static_cast<int>(GetACP())); }

const CharsetRecord* charset_table_first(int* cursor) {
  *cursor = 0;
  return &kCharsetTable[0];
}

// The cursor holds the index of the record returned last. At the last record (82) it is not
// advanced, so further calls keep returning null.
const CharsetRecord* charset_table_next(int* cursor) {
  if (*cursor < 0 || *cursor + 1 >= kCharsetTableSize) return nullptr;
  return &kCharsetTable[++*cursor];
}

namespace {

// The Windows font character sets and their code pages.
struct CharsetPage {
  int charset;
  int code_page;
};
// Searched in both directions, so a character set or a code page may appear only once for the two
// lookups to agree. Character sets 1, 77 and 255 are handled in charset_code_page_get itself.
const CharsetPage kCharsetPages[] = {
    {0, 1252},    // ANSI_CHARSET
    {2, 42},      // SYMBOL_CHARSET
    {128, 932},   // SHIFTJIS_CHARSET
    {129, 949},   // HANGEUL_CHARSET
    {130, 1361},  // JOHAB_CHARSET
    {134, 936},   // GB2312_CHARSET
    {136, 950},   // CHINESEBIG5_CHARSET
    {161, 1253},  // GREEK_CHARSET
    {162, 1254},  // TURKISH_CHARSET
    {163, 1258},  // VIETNAMESE_CHARSET
    {177, 1255},  // HEBREW_CHARSET
    {178, 1256},  // ARABIC_CHARSET
    {186, 1257},  // BALTIC_CHARSET
    {204, 1251},  // RUSSIAN_CHARSET
    {222, 874},   // THAI_CHARSET
    {238, 1250},  // EASTEUROPE_CHARSET
};

}  // namespace

int locale_ansi_code_page_get(uint32_t locale) {
  char digits[16];
  // The system gives the number as text, such as "1252", which is why it is parsed. A locale with
  // only Unicode reports "0", the same answer as a failed call.
  if (GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits) <= 0) return 0;
  return cstr_to_int(digits, 0);
}

int charset_code_page_get(int gdi_charset) {
  switch (gdi_charset) {
    case 1:  // DEFAULT_CHARSET
      return static_cast<int>(GetACP());
    case 77:  // MAC_CHARSET
      return 10000;
    case 255:  // OEM_CHARSET
      return 437;
    case -1: return -1;
    default: break;
  }
  for (const CharsetPage& c : kCharsetPages)
    if (c.charset == gdi_charset) return c.code_page;
  return -1;
}

// Not a full inverse of charset_code_page_get: character set 1 on a 1252 system gives 1252, which
// comes back as 0, and the 437 of character set 255 comes back as -1.
int code_page_charset_get(int code_page) {
  if (code_page == 10000) return 77;
  for (const CharsetPage& c : kCharsetPages)
    if (c.code_page == code_page) return c.charset;
  return -1;
}

const UnicodeBlock* unicode_block_at(int index) {
  if (index < 0 || index >= kUnicodeBlockCount) return nullptr;
  return &kUnicodeBlocks[index];
}

// ---- Characters of UTF-16 text ----

namespace {

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A combining mark joins the character before it (what CharNextW steps over).
bool is_combining_mark(char16_t c) { return wchar_is_combining_mark(c); }

}  // namespace

int wchar_sequence_length(const char16_t* text) {
  if (!text || !text[0]) return 0;
  // Reading text[1] is within bounds because the text is zero-terminated: at worst it is the
  // terminator, and the lone surrogate counts as 1. Marks after a surrogate pair are not joined to
  // it.
  if (is_high_surrogate(text[0])) return is_low_surrogate(text[1]) ? 2 : 1;
  int n = 1;
  while (text[n] && is_combining_mark(text[n])) ++n;
  return n;
}

// Reads forward and fills a second buffer from its end, one whole character at a time. For a, e,
// U+0301, b the a goes to unit 3, e with its mark to units 1 and 2, and b to unit 0. The sequence
// lengths add up to count, so write ends at exactly 0.
int wide_string_reverse(String& s) {
  int count = s.length / 2;
  if (count < 2) return 0;
  String result;
  result.set_length_tight(2 * count);
  const char16_t* in = s.w_str();
  char16_t* out = result.wdata();
  int read = 0, write = count;
  while (read < count) {
    // Measured within the content: a zero unit or the end stops a sequence.
    int n;
    if (is_high_surrogate(in[read]))
      n = read + 1 < count && is_low_surrogate(in[read + 1]) ? 2 : 1;
    else {
      // A zero unit inside the content counts as a character of its own and is kept.
      n = 1;
      while (read + n < count && in[read + n] && is_combining_mark(in[read + n])) ++n;
    }
    write -= n;
    std::memcpy(out + write, in + read, static_cast<size_t>(n) * 2);
    read += n;
  }
  s.take(result);
  return 0;
}

// ---- Case in a code page ----

namespace {

// The characters of one code page as a text meets them: each byte and each
// UTF-16 unit is converted alone once and remembered, since a conversion is a
// call into the system's converter and a text repeats its characters.
class CodePageBytes {
 public:
  explicit CodePageBytes(int code_page) : code_page_(code_page) {}

  // The byte's UTF-16 unit; false ('?') when the byte is no character alone.
  bool widen(char c, char16_t* out) {
    unsigned u = static_cast<unsigned char>(c);
    // Bytes below 0x80 are taken as the unit of the same number without a conversion, so widened_
    // needs only the upper 128 entries: byte 0xE4 uses entry 0x64.
    if (u < 0x80) {
      *out = static_cast<char16_t>(u);
      return true;
    }
    Widened& w = widened_[u - 0x80];
    // known is separate from ok so that a failed conversion is remembered too and not tried again.
    if (!w.known) {
      w.ok = char_to_wide_cp(c, &w.unit, code_page_);
      w.known = true;
    }
    *out = w.unit;
    return w.ok;
  }

  // The unit's byte; false when the code page has no single byte for it.
  bool narrow(char16_t unit, char* out) {
    auto found = narrowed_.find(unit);
    if (found == narrowed_.end()) {
      char b;
      // The cast to unsigned char keeps bytes from 0x80 up apart from the -1 that means "no byte":
      // 0xE4 is stored as 228, not as a negative number.
      found = narrowed_.emplace(unit, wchar_to_char(unit, &b, code_page_) ? static_cast<unsigned char>(b) : -1).first;
    }
    if (found->second < 0) return false;
    *out = static_cast<char>(found->second);
    return true;
  }

  // The result of widen is ignored: a byte that is no character alone yields '?', which is no
  // letter, so the tests built on this answer false.
  char16_t unit(char c) {
    char16_t w;
    widen(c, &w);
    return w;
  }

  // c mapped through map in UTF-16; c itself when the result does not come
  // back.
  char map(char c, int (*map)(int)) {
    char16_t w;
    if (!widen(c, &w)) return c;
    char16_t mapped = static_cast<char16_t>(map(w));
    // An unchanged unit returns the original byte without narrowing, so a round trip cannot
    // replace it by another byte. Otherwise, in 1252 with wchar_to_upper, 0xE4 widens to U+00E4,
    // maps to U+00C4 and narrows to 0xC4.
    if (mapped == w) return c;
    char back;
    return narrow(mapped, &back) ? back : c;
  }

  bool is_alpha(char c) { return wchar_is_alpha(unit(c)); }
  bool is_upper(char c) { return wchar_is_upper(unit(c)); }

 private:
  struct Widened {
    bool known = false;
    bool ok = false;
    char16_t unit = 0;
  };
  int code_page_;
  Widened widened_[128];
  // Unit to byte value 0-255, or -1 when the code page has no single byte for it.
  std::unordered_map<char16_t, int> narrowed_;
};

// Sets text[i] to c and counts a change.
void put(char* text, int i, char c, int& changed) {
  if (text[i] != c) {
    text[i] = c;
    ++changed;
  }
}

int text_length_of(const char* text, int length) { return length == INT_MAX ? text_length(text) : length; }

// One CodePageBytes serves the whole text, so each distinct byte is converted once. The edit is
// byte for byte and the length never changes.
int map_text(char* text, int length, int code_page, int (*map)(int)) {
  if (!text) return 0;
  length = text_length_of(text, length);
  CodePageBytes bytes(code_page);
  int changed = 0;
  for (int i = 0; i < length; ++i) put(text, i, bytes.map(text[i], map), changed);
  return changed;
}

// A character of neither case comes back as it is, and CodePageBytes::map then keeps its byte.
int toggle(int c) {
  if (wchar_is_upper(c)) return wchar_to_lower(c);
  if (wchar_is_lower(c)) return wchar_to_upper(c);
  return c;
}

template <int (*Edit)(char*, int, int)>
int edit_string(String& s, int code_page) {
  // Returns before s.data is used, so an empty string needs no buffer.
  if (s.length == 0) return 0;
  return Edit(s.data, s.length, code_page);
}

}  // namespace

// Each of these single-character calls builds its own CodePageBytes and remembers nothing for the
// next; for a run of text the text forms save the repeated conversions.
bool char_is_alpha_cp(char c, int code_page) { return CodePageBytes(code_page).is_alpha(c); }
bool char_is_lower_cp(char c, int code_page) { return wchar_is_lower(CodePageBytes(code_page).unit(c)); }
bool char_is_upper_cp(char c, int code_page) { return CodePageBytes(code_page).is_upper(c); }
char char_to_lower_cp(char c, int code_page) { return CodePageBytes(code_page).map(c, wchar_to_lower); }
char char_to_upper_cp(char c, int code_page) { return CodePageBytes(code_page).map(c, wchar_to_upper); }

int text_to_lower_cp(char* text, int length, int code_page) {
  return map_text(text, length, code_page, wchar_to_lower);
}

int text_to_upper_cp(char* text, int length, int code_page) {
  return map_text(text, length, code_page, wchar_to_upper);
}

int text_toggle_case_cp(char* text, int length, int code_page) { return map_text(text, length, code_page, toggle); }

// Letters use up word_start, separators set it again. "don't STOP" becomes "Don't Stop" with 4
// changes: the apostrophe leaves the flag false, so the t stays lower case. In "'tis" the flag is
// still true after the apostrophe, giving "'Tis".
int text_title_case_cp(char* text, int length, int code_page) {
  if (!text) return 0;
  length = text_length_of(text, length);
  CodePageBytes bytes(code_page);
  int changed = 0;
  bool word_start = true;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    unsigned u = static_cast<unsigned char>(c);
    if (bytes.is_alpha(c)) {
      put(text, i, bytes.map(c, word_start ? wchar_to_upper : wchar_to_lower), changed);
      word_start = false;
    } else if ((u >= 0x20 && u <= 0x7F && c != '\'') || c == '\r' || c == '\n') {
      word_start = true;
    }
  }
  return changed;
}

// "hi. YOU there" becomes "Hi. You there" with 3 changes. Characters that are no letters do not
// clear sentence_start, so "1 apple" becomes "1 Apple".
int text_sentence_case_cp(char* text, int length, int code_page) {
  if (!text) return 0;
  length = text_length_of(text, length);
  auto is_gap = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  CodePageBytes bytes(code_page);
  int changed = 0;
  bool sentence_start = true;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (bytes.is_alpha(c)) {
      if (sentence_start)
        put(text, i, bytes.map(c, wchar_to_upper), changed);
      else if (bytes.is_upper(c))
        put(text, i, bytes.map(c, wchar_to_lower), changed);
      sentence_start = false;
    } else if (c == '\t' || c == '\r' || c == '\n') {
      // The gap after the mark is required so that the point in "3.5" or "a.b" starts no sentence.
      // The bound on i + 1 keeps a mark at the very end from reading past the text.
      sentence_start = true;
    } else if ((c == '.' || c == '?' || c == '!') && i + 1 < length && is_gap(text[i + 1])) {
      sentence_start = true;
      // Steps over the gap just examined; the flag is already set, so it has nothing to add.
      ++i;
    }
  }
  return changed;
}

// The string forms pass the stored length, so zero bytes within the content do not end the edit.
int string_to_lower_cp(String& s, int code_page) { return edit_string<text_to_lower_cp>(s, code_page); }
int string_to_upper_cp(String& s, int code_page) { return edit_string<text_to_upper_cp>(s, code_page); }
int string_toggle_case_cp(String& s, int code_page) { return edit_string<text_toggle_case_cp>(s, code_page); }
int string_title_case_cp(String& s, int code_page) { return edit_string<text_title_case_cp>(s, code_page); }
int string_sentence_case_cp(String& s, int code_page) { return edit_string<text_sentence_case_cp>(s, code_page); }
