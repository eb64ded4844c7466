// Text conversion between String content and code pages over the platform's
// MultiByteToWideChar and WideCharToMultiByte.
#include "core/tw_codepage_convert.h"

#include <climits>
#include <cstring>

#include "core/tw_cstr.h"
#include "core/tw_encode.h"
#include "platform/kernel.h"

namespace {

// Copies UTF-16 bytes, swapping every byte pair when swap is set. A lone
// last byte is no character and is dropped.
void copy_units(String* out, const char* bytes, int n, bool swap) {
  n &= ~1;
  String result;
  result.assign_bytes(bytes, n);
  if (swap) result.swap_byte_pairs();
  out->take(result);
}

// Emptying out on failure means the caller never sees stale or half-converted text. Where out is
// also the source, as in string_widen, the source text is lost too.
bool fail(String* out) {
  out->free();
  return false;
}

}  // namespace

// Two passes over the platform call: the first, with no buffer, only counts the units, the second
// fills a String of exactly that size. Empty or null text counts as success and empties out; false
// is kept for a conversion that failed.
bool multibyte_to_wide(const char* text, int length, String* out, int code_page) {
  if (length == INT_MAX) length = text_length(text);
  if (!text || length <= 0) {
    out->free();
    return true;
  }
  if (code_page == 1200 || code_page == 1201) {
    copy_units(out, text, length, code_page == 1201);
    return true;
  }
  if (code_page == -1) code_page = CP_ACP;
  // 20127 is the platform's US-ASCII page. 1252 agrees with it below 0x80 and also maps bytes
  // above that, such as 0xE9 to U+00E9.
  if (code_page == 20127) code_page = 1252;
  UINT page = static_cast<UINT>(code_page);
  DWORD flags = MB_PRECOMPOSED;
  int count = MultiByteToWideChar(page, flags, text, length, nullptr, 0);
  // Some pages, UTF-8 among them, accept no MB_PRECOMPOSED. The cleared flags stay in the variable
  // so that the second pass runs under the same rules as the count.
  if (count == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    count = MultiByteToWideChar(page, flags, text, length, nullptr, 0);
  }
  // The upper bound keeps the byte size 2 * count within an int: 2 * 0x1FFFFFFE is 0x3FFFFFFC.
  if (count < 1 || count > 0x1FFFFFFE) return fail(out);
  // Converted into a String of its own: text may be out's own content.
  String result;
  result.set_length_tight(2 * count);
  if (MultiByteToWideChar(page, flags, text, length, result.wdata(), count) != count) return fail(out);
  out->take(result);
  return true;
}

bool string_to_wide(const String& in, String* out, int code_page) {
  return multibyte_to_wide(in.c_str(), in.length, out, code_page);
}

// Source and target are the same String, which works because multibyte_to_wide replaces out only
// after its last read of the text.
bool string_widen(String& s, int code_page) { return string_to_wide(s, &s, code_page); }

// A leading byte order mark overrides code_page and is left out of the result: FF FE 41 00 gives
// the single unit U+0041 whatever page was passed. A text that is only a mark gives an empty out
// and true.
bool bom_text_to_wide(const char* text, int length, String* out, int code_page) {
  if (length == INT_MAX) length = text_length(text);
  if (text && length >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE)
    return multibyte_to_wide(text + 2, length - 2, out, 1200);
  if (text && length >= 2 && static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF)
    return multibyte_to_wide(text + 2, length - 2, out, 1201);
  if (text && length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
    return multibyte_to_wide(text + 3, length - 3, out, CP_UTF8);
  return multibyte_to_wide(text, length, out, code_page);
}

bool bom_string_to_wide(const String& in, String* out, int code_page) {
  return bom_text_to_wide(in.c_str(), in.length, out, code_page);
}

bool wide_to_multibyte(const char16_t* text, int count, String* out, int code_page, const char* default_char,
                       unsigned flags) {
  if (count == INT_MAX) count = wstr_length(text);
  if (!text || count <= 0) {
    out->free();
    return true;
  }
  if (count > 0x1FFFFFFE) return fail(out);
  if (code_page == 1200 || code_page == 1201) {
    copy_units(out, reinterpret_cast<const char*>(text), 2 * count, code_page == 1201);
    return true;
  }
  // Only bit 0 of flags is looked at; it forbids replacing a character by a merely similar one.
  DWORD wflags = WC_COMPOSITECHECK | ((flags & 1) ? WC_NO_BEST_FIT_CHARS : 0);
  // The platform call rejects a default character and these flags for UTF-7 and UTF-8, so both are
  // cleared beforehand.
  if (code_page == CP_UTF7 || code_page == CP_UTF8) {
    default_char = nullptr;
    wflags = 0;
  }
  if (code_page == -1) code_page = CP_ACP;
  UINT page = static_cast<UINT>(code_page);
  int size = WideCharToMultiByte(page, wflags, text, count, nullptr, 0, default_char, nullptr);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    // The retry gives up both flags, so such a page is converted with the platform's default
    // mapping.
    wflags = 0;
    size = WideCharToMultiByte(page, wflags, text, count, nullptr, 0, default_char, nullptr);
  }
  if (size < 1 || size > 0x3FFFFFF0) return fail(out);
  String result;
  result.set_length_tight(size);
  if (WideCharToMultiByte(page, wflags, text, count, result.data, size, default_char, nullptr) != size)
    return fail(out);
  out->take(result);
  return true;
}

bool wide_string_to_multibyte(const String& wide, String* out, int code_page, const char* default_char,
                              unsigned flags) {
  // String lengths count bytes, the callee wants units; a length of 5 gives 2 units and the odd
  // byte is ignored.
  return wide_to_multibyte(wide.w_str(), wide.length / 2, out, code_page, default_char, flags);
}

bool string_narrow(String& s, int code_page, const char* default_char, unsigned flags) {
  return wide_string_to_multibyte(s, &s, code_page, default_char, flags);
}

// Goes through UTF-16 only when an encoding is detected. The fixed skips of 2 and 3 bytes depend
// on detect_encoding reporting these kinds only for text that starts with its mark.
bool any_text_to_code_page(const String& in, String* out, int code_page, const char* default_char, unsigned flags) {
  String wide;
  switch (in.detect_encoding()) {
    case kEncodingUtf16LE: wide.assign_bytes(in.data + 2, in.length - 2); break;
    case kEncodingUtf16BE:
      wide.assign_bytes(in.data + 2, in.length - 2);
      wide.swap_byte_pairs();
      break;
    case kEncodingUtf8:
      if (!multibyte_to_wide(in.data + 3, in.length - 3, &wide, CP_UTF8)) return fail(out);
      break;
    default:
      // Undetected text is passed on byte for byte, with code_page unused. The test avoids
      // assigning a String to itself.
      if (out != &in) out->assign_string(in);
      return true;
  }
  return wide_string_to_multibyte(wide, out, code_page, default_char, flags);
}

bool utf8_string_to_code_page(String& s, int code_page, const char* default_char) {
  String wide;
  if (!string_to_wide(s, &wide, CP_UTF8)) return fail(&s);
  return wide_string_to_multibyte(wide, &s, code_page, default_char, 0);
}

bool char_to_wide_cp(char byte, char16_t* out, int code_page) {
  if (static_cast<unsigned char>(byte) < 0x80) {
    *out = static_cast<unsigned char>(byte);
    return true;
  }
  if (code_page == -1) code_page = CP_ACP;
  UINT page = static_cast<UINT>(code_page);
  char16_t units[4];
  // Room for four units lets a byte that yields several still succeed, so that the n == 1 test
  // below can turn it down.
  int n = MultiByteToWideChar(page, MB_PRECOMPOSED, &byte, 1, units, 4);
  if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS) n = MultiByteToWideChar(page, 0, &byte, 1, units, 4);
  // U+FFFD stands for a byte that does not decode alone.
  if (n == 1 && units[0] != 0xFFFD) {
    *out = units[0];
    return true;
  }
  *out = u'?';
  return false;
}

bool wchar_to_char(char16_t c, char* out, int code_page) {
  if (c <= 0x7F) {
    *out = static_cast<char>(c);
    return true;
  }
  if (code_page == -1) code_page = CP_ACP;
  bool utf = code_page == CP_UTF7 || code_page == CP_UTF8;
  char bytes[8];
  BOOL used = FALSE;
  // For UTF-7 and UTF-8 the last argument must be null or the call fails. Elsewhere used reports a
  // substituted default character, which counts as unmappable. U+20AC becomes 0x80 on page 1252,
  // but takes three bytes in UTF-8 and so gives '?' and false.
  int n =
      WideCharToMultiByte(static_cast<UINT>(code_page), 0, &c, 1, bytes, sizeof bytes, nullptr, utf ? nullptr : &used);
  if (n == 1 && !used) {
    *out = bytes[0];
    return true;
  }
  *out = '?';
  return false;
}

// ---- Pseudo code pages ----

bool code_page_info_get(int code_page, CPINFOEXW& info) {
  // The platform fills info.CodePage with the real number behind a pseudo page, which the two
  // functions below rely on.
  return GetCPInfoExW(static_cast<UINT>(code_page), 0, &info) != FALSE;
}

int mac_code_page_get() {
  CPINFOEXW info;
  // If the lookup fails the pseudo number itself is returned, which the conversion calls still
  // accept.
  return code_page_info_get(CP_MACCP, info) ? static_cast<int>(info.CodePage) : CP_MACCP;
}

int thread_ansi_code_page_get() {
  CPINFOEXW info;
  return code_page_info_get(CP_THREAD_ACP, info) ? static_cast<int>(info.CodePage) : static_cast<int>(GetACP());
}

// Replaces a pseudo page by the number in force now, in place; a real page such as 65001 passes
// through unchanged.
void code_page_resolve(int& code_page) {
  switch (code_page) {
    case kCodePageAnsi:
    case -1: code_page = static_cast<int>(GetACP()); break;
    case kCodePageOem: code_page = static_cast<int>(GetOEMCP()); break;
    case kCodePageMacintosh: code_page = mac_code_page_get(); break;
    case kCodePageThreadAnsi: code_page = thread_ansi_code_page_get(); break;
    default: break;
  }
}

int code_page_resolved(int code_page) {
  code_page_resolve(code_page);
  return code_page;
}
