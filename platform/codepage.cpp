// Code-page conversions: UTF-8 and 1252 directly, everything else via iconv.
#include "platform/codepage.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/text_units.h"

namespace {

// Converts text between UTF-16 and numbered code pages in the manner of the Windows calls. Both
// conversion calls check their arguments, resolve pseudo pages such as CP_ACP to real numbers,
// test the flags against the page, and build the complete result in a string before they touch the
// caller's buffer. 1252, 28591, 20127 and UTF-8 are converted by code here; the other pages open
// an iconv descriptor for the length of one call, under the name the table gives. Failures leave
// through codepage_fail, and nothing but the last error outlives a call.
struct PageName {
  UINT page;
  const char* iconv_name;
};

// The code pages iconv can convert, by their iconv names.
// clang-format off
const PageName kPages[] = {
    {37, "IBM037"},        {437, "IBM437"},       {500, "IBM500"},        {708, "ASMO-708"},
    {737, "CP737"},        {775, "CP775"},        {850, "IBM850"},        {852, "IBM852"},
    {855, "IBM855"},       {857, "IBM857"},       {858, "IBM858"},        {860, "IBM860"},
    {861, "IBM861"},       {862, "IBM862"},       {863, "IBM863"},        {864, "IBM864"},
    {865, "IBM865"},       {866, "IBM866"},       {869, "IBM869"},        {870, "IBM870"},
    {874, "CP874"},        {875, "IBM875"},       {932, "CP932"},         {936, "CP936"},
    {949, "CP949"},        {950, "CP950"},        {1026, "IBM1026"},      {1047, "IBM1047"},
    {1140, "IBM1140"},     {1141, "IBM1141"},     {1142, "IBM1142"},      {1143, "IBM1143"},
    {1144, "IBM1144"},     {1145, "IBM1145"},     {1146, "IBM1146"},      {1147, "IBM1147"},
    {1148, "IBM1148"},     {1149, "IBM1149"},     {1250, "CP1250"},       {1251, "CP1251"},
    {1252, "CP1252"},      {1253, "CP1253"},      {1254, "CP1254"},       {1255, "CP1255"},
    {1256, "CP1256"},      {1257, "CP1257"},      {1258, "CP1258"},       {1361, "JOHAB"},
    {10000, "MACINTOSH"},  {10007, "MAC-CYRILLIC"}, {10029, "MAC-CENTRALEUROPE"}, {10079, "MAC-IS"},
    {12000, "UTF-32LE"},   {12001, "UTF-32BE"},   {20127, "ANSI_X3.4-1968"}, {20273, "IBM273"},
    {20277, "IBM277"},     {20278, "IBM278"},     {20280, "IBM280"},      {20284, "IBM284"},
    {20285, "IBM285"},     {20290, "IBM290"},     {20297, "IBM297"},      {20420, "IBM420"},
    {20423, "IBM423"},     {20424, "IBM424"},     {20866, "KOI8-R"},      {20871, "IBM871"},
    {20880, "IBM880"},     {20905, "IBM905"},     {20924, "IBM924"},      {20932, "EUC-JP"},
    {21866, "KOI8-U"},     {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8"}, {50220, "ISO-2022-JP"}, {50221, "ISO-2022-JP"}, {50222, "ISO-2022-JP"},
    {50225, "ISO-2022-KR"}, {50227, "ISO-2022-CN"}, {51932, "EUC-JP"},    {51936, "EUC-CN"},
    {51949, "EUC-KR"},     {54936, "GB18030"},    {65000, "UTF-7"},       {65001, "UTF-8"},
};
// clang-format on

UINT resolve(UINT page) {
  // The pseudo numbers 0 to 3 are not in kPages, so a caller must resolve them before it looks up
  // a name. Other numbers pass through unchecked, even unknown ones.
  switch (page) {
    case CP_ACP:
    case CP_THREAD_ACP: return 1252;
    case CP_OEMCP: return 437;
    case CP_MACCP: return 10000;
    default: return page;
  }
}

// Answers a pointer to a literal in kPages, which nobody frees, or nullptr for a page the table
// lacks. A name says only that the table knows the page; whether iconv can open it is found out in
// page_available or by the conversion itself.
const char* iconv_name(UINT page) {
  for (const PageName& p : kPages)
    if (p.page == page) return p.iconv_name;
  return nullptr;
}

// Code pages whose conversions take no flags at all.
bool takes_no_flags(UINT page) {
  return page == 50220 || page == 50221 || page == 50222 || page == 50225 || page == 50227 || page == 50229 ||
         page == 52936 || page == 54936 || (page >= 57002 && page <= 57011) || page == CP_UTF7 || page == 42;
}

// Decides two things: whether a default character may keep its second byte, and whether
// GetCPInfoExW reports a maximum size of 2.
bool is_double_byte(UINT page) {
  return page == 932 || page == 936 || page == 949 || page == 950 || page == 1361 || page == 20932 || page == 51932 ||
         page == 51936 || page == 51949;
}

// The bytes 0x80-0x9F of 1252; 0 marks the five undefined bytes, which map
// to the code point of the same value (as on Windows).
// clang-format off
const char16_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80-0x9F the byte is its own code point. Inside, 0x80 gives U+20AC, while 0x81 finds a
// 0 in the table and stays U+0081, so no byte fails to decode.
char16_t decode_1252(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  char16_t u = k1252High[b - 0x80];
  return u ? u : b;
}

// The 1252 byte of a character, -1 when 1252 lacks it.
int encode_1252(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  // The inverse of decode_1252. U+0081 comes back as 0x81 because its slot is 0, but U+0080
  // answers -1 because slot 0 belongs to U+20AC. The zero marks cannot match a real U+0000, which
  // has already returned above.
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == u || (k1252High[i] == 0 && u == 0x80 + i)) return 0x80 + i;
  return -1;
}

// Decodes UTF-8; false on an invalid sequence when strict.
bool decode_utf8(const unsigned char* s, int n, std::u16string& out, bool strict) {
  int i = 0;
  while (i < n) {
    unsigned c = s[i];
    unsigned cp;
    int len;
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07;
      len = 4;
    } else {
      if (strict) return false;
      out += u'\uFFFD';
      ++i;
      continue;
    }
    // Each continuation byte adds six bits: E2 82 AC starts with cp 2, becomes 0x82, then 0x20AC.
    // If k ends below len, the sequence was broken by a wrong byte or by the end of the input.
    int k = 1;
    for (; k < len && i + k < n; ++k) {
      unsigned t = s[i + k];
      if ((t & 0xC0) != 0x80) break;
      // Overlong, surrogate and out-of-range forms fail at the second byte.
      if (k == 1 && ((c == 0xE0 && t < 0xA0) || (c == 0xED && t >= 0xA0) || (c == 0xF0 && t < 0x90) ||
                     (c == 0xF4 && t >= 0x90)))
        break;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (k < len) {
      if (strict) return false;
      out += u'\uFFFD';
      // Skips only the bytes accepted so far, so the one that broke the sequence is read again as
      // a possible start: E2 82 41 gives one U+FFFD and then 'A'. As k is at least 1, the loop
      // moves on.
      i += k;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return true;
}

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD, or fails when
// strict.
bool encode_utf8(const char16_t* w, int n, std::string& out, bool strict) {
  for (int i = 0; i < n; ++i) {
    unsigned cp = w[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      // Joins a pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra step of i consumes the low half, which would otherwise be taken for a lone
      // surrogate.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (strict) return false;
      cp = 0xFFFD;
    }
    char bytes[4];
    out.append(bytes, static_cast<size_t>(utf8_encode(cp, bytes)));
  }
  return true;
}

// Owns one iconv descriptor and closes it on every way out of a conversion. Copying is deleted
// because two owners would close the same descriptor twice.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as the value -1, not as null, so the destructor and the callers
  // test for that.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};
// clang-format on

bool page_available(UINT page) {
  // The table is asked first, so pseudo numbers such as CP_ACP are unavailable here unless the
  // caller resolved them. The four pages converted without iconv are available whatever iconv
  // offers; the rest are tried by opening a descriptor.
  const char* name = iconv_name(page);
  if (!name) return false;
  if (page == 1252 || page == 65001 || page == 20127 || page == 28591) return true;
  Iconv cd("UTF-16LE", name);
  return cd.ok();
}

// Decodes through iconv; false when the page is missing (invalid_page set)
// or, when strict, a byte sequence does not decode.
bool decode_iconv(UINT page, const char* s, int n, std::u16string& out, bool strict, bool* invalid_page) {
  Iconv cd("UTF-16LE", iconv_name(page));
  if (!cd.ok()) {
    *invalid_page = true;
    return false;
  }
  char* in = const_cast<char*>(s);
  size_t in_left = static_cast<size_t>(n);
  // Holds 512 UTF-16 units per round. When it fills up, iconv stops with E2BIG, having moved in
  // and in_left past what it converted, and the loop carries on from there.
  char buf[1024];
  while (in_left > 0) {
    char* o = buf;
    size_t o_left = sizeof buf;
    size_t r = iconv(cd.get(), &in, &in_left, &o, &o_left);
    for (char* p = buf; p + 1 < o; p += 2)
      out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL (a sequence cut off at the end): one byte is
      // replaced and skipped.
      if (strict) return false;
      out += u'\uFFFD';
      ++in;
      --in_left;
    }
  }
  return true;
}

// Encodes through iconv one character at a time (so an unmappable one can be
// replaced while the converter keeps its shift state).
bool encode_iconv(UINT page, const char16_t* w, int n, std::string& out, const char* default_char, bool* used_default,
                  bool* invalid_page) {
  Iconv cd(iconv_name(page), "UTF-16LE");
  if (!cd.ok()) {
    *invalid_page = true;
    return false;
  }
  char buf[64];
  for (int i = 0; i < n;) {
    // A valid pair goes to iconv as one character of four bytes, so an unmappable one yields one
    // default character, not two. A lone surrogate goes alone, is rejected by iconv and is
    // replaced as well.
    int units = 1;
    if (w[i] >= 0xD800 && w[i] <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) units = 2;
    char16_t unit_bytes[2] = {w[i], units == 2 ? w[i + 1] : u'\0'};
    char in_bytes[4];
    for (int k = 0; k < units; ++k) {
      // The low byte goes first, to match the UTF-16LE the descriptor was opened with, whatever
      // the byte order of the machine.
      in_bytes[2 * k] = static_cast<char>(unit_bytes[k] & 0xFF);
      in_bytes[2 * k + 1] = static_cast<char>(unit_bytes[k] >> 8);
    }
    char* in = in_bytes;
    size_t in_left = static_cast<size_t>(2 * units);
    char* o = buf;
    size_t o_left = sizeof buf;
    size_t r = iconv(cd.get(), &in, &in_left, &o, &o_left);
    if (r == static_cast<size_t>(-1) || r > 0) {
      // r > 0: iconv substituted the character irreversibly; treat as
      // unmappable too.
      out.append(default_char);
      *used_default = true;
    } else {
      out.append(buf, o - buf);
    }
    i += units;
  }
  char* o = buf;
  size_t o_left = sizeof buf;
  // A null input asks iconv for the bytes that return to the initial shift state. Without them,
  // text in a stateful page such as ISO-2022-JP could end in the middle of a shifted run.
  iconv(cd.get(), nullptr, nullptr, &o, &o_left);
  out.append(buf, o - buf);
  return true;
}

// The 0 serves both kinds of caller: a count of 0 from the conversions and FALSE from
// GetCPInfoExW.
int codepage_fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

// The limits are where 7, 11 and 16 payload bits run out. For U+20AC the third form writes E2, 82,
// AC. The value is not checked, so the caller must keep it below 0x110000.
int utf8_encode(uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

UINT GetACP() { return 1252; }

UINT GetOEMCP() { return 437; }

BOOL IsValidCodePage(UINT code_page) { return page_available(code_page) ? TRUE : FALSE; }

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int cbMultiByte, LPWSTR out, int cchWideChar) {
  if (!text || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && !out))
    return codepage_fail(ERROR_INVALID_PARAMETER);
  UINT page = resolve(code_page);
  // The page is judged before the flags, so an unknown page reports ERROR_INVALID_PARAMETER even
  // when the flags are wrong too. Past this line iconv_name(page) is not null, which decode_iconv
  // relies on.
  if (page == 1200 || page == 1201 || !iconv_name(page)) return codepage_fail(ERROR_INVALID_PARAMETER);
  // 0xF covers the four MB_ flags. Precomposed and composite contradict each other, so the two
  // together are refused.
  if ((flags & ~0xFu) || ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE)))
    return codepage_fail(ERROR_INVALID_FLAGS);
  if (takes_no_flags(page) && flags) return codepage_fail(ERROR_INVALID_FLAGS);
  if (page == CP_UTF8 && (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS))) return codepage_fail(ERROR_INVALID_FLAGS);
  // With -1 the terminating zero is part of the input and of the count: "abc" gives n = 4 and an
  // answer of 4.
  int n = cbMultiByte == -1 ? static_cast<int>(std::strlen(text)) + 1 : cbMultiByte;
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  std::u16string result;
  if (page == 1252) {
    result.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) result[i] = decode_1252(bytes[i]);
  } else if (page == 28591) {
    result.assign(bytes, bytes + n);
  } else if (page == 20127) {
    // US-ASCII: a byte above 0x7F loses its top bit, as on Windows.
    result.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) result[i] = bytes[i] & 0x7F;
  } else if (page == CP_UTF8) {
    if (!decode_utf8(bytes, n, result, strict)) return codepage_fail(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    bool invalid_page = false;
    if (!decode_iconv(page, text, n, result, strict, &invalid_page))
      return codepage_fail(invalid_page ? ERROR_INVALID_PARAMETER : ERROR_NO_UNICODE_TRANSLATION);
  }
  if (result.size() > 0x7FFFFFFF) return codepage_fail(ERROR_INVALID_PARAMETER);
  int count = static_cast<int>(result.size());
  // An answer of 0 means failure, so an empty result must set an error rather than return its
  // size.
  if (count == 0) return codepage_fail(ERROR_NO_UNICODE_TRANSLATION);
  if (cchWideChar == 0) return count;
  if (count > cchWideChar) {
    // A short buffer is filled with as much as fits, and the call still fails. No terminator is
    // added.
    std::memcpy(out, result.data(), static_cast<size_t>(cchWideChar) * 2);
    return codepage_fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(out, result.data(), static_cast<size_t>(count) * 2);
  return count;
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int cchWideChar, LPSTR out, int cbMultiByte,
                        LPCSTR default_char, BOOL* used_default_char) {
  if (!text || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && !out))
    return codepage_fail(ERROR_INVALID_PARAMETER);
  UINT page = resolve(code_page);
  if (page == 1200 || page == 1201 || !iconv_name(page)) return codepage_fail(ERROR_INVALID_PARAMETER);
  const DWORD known =
      WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_ERR_INVALID_CHARS | WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;
  if (flags & ~known) return codepage_fail(ERROR_INVALID_FLAGS);
  if (page == CP_UTF7 || page == CP_UTF8) {
    // Both pointers must be null for UTF-7 and UTF-8, even if the text would need no replacement.
    if (default_char || used_default_char) return codepage_fail(ERROR_INVALID_PARAMETER);
    if (flags & ~(page == CP_UTF8 ? static_cast<DWORD>(WC_ERR_INVALID_CHARS) : 0u))
      return codepage_fail(ERROR_INVALID_FLAGS);
  } else if ((flags & WC_ERR_INVALID_CHARS) || (takes_no_flags(page) && flags)) {
    return codepage_fail(ERROR_INVALID_FLAGS);
  }
  int n = cchWideChar;
  if (n == -1) {
    n = static_cast<int>(platform_text::length(text)) + 1;
  }
  // The default character: the caller's (its first character) or '?'.
  char fallback[3] = {'?', 0, 0};
  // A first byte of zero keeps '?'. The second byte is taken only for double-byte pages; elsewhere
  // fallback[1] stays 0, which ends the string after one byte when it is appended.
  if (default_char && *default_char) {
    fallback[0] = default_char[0];
    fallback[1] = is_double_byte(page) ? default_char[1] : 0;
  }
  bool used = false;
  std::string result;
  if (page == 1252 || page == 28591 || page == 20127) {
    result.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // b is the byte to write, or -1 if the page lacks the character. 28591 takes units up to
      // 0xFF unchanged and 20127 up to 0x7F, so U+00E9 is E9 in the one and a default character in
      // the other.
      int b = page == 1252 ? encode_1252(text[i]) : (text[i] <= (page == 20127 ? 0x7F : 0xFF) ? text[i] : -1);
      if (b < 0) {
        // A surrogate pair is one character: one default character for it.
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
        result += fallback;
        used = true;
      } else {
        result += static_cast<char>(b);
      }
    }
  } else if (page == CP_UTF8) {
    if (!encode_utf8(text, n, result, (flags & WC_ERR_INVALID_CHARS) != 0))
      return codepage_fail(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    bool invalid_page = false;
    if (!encode_iconv(page, text, n, result, fallback, &used, &invalid_page))
      return codepage_fail(ERROR_INVALID_PARAMETER);
  }
  // Written before the size checks, so it is also set for a call that only asks for the count and
  // for one that fails on a short buffer. Earlier failures leave it untouched.
  if (used_default_char) *used_default_char = used ? TRUE : FALSE;
  if (result.size() > 0x7FFFFFFF) return codepage_fail(ERROR_INVALID_PARAMETER);
  int count = static_cast<int>(result.size());
  if (count == 0) return codepage_fail(ERROR_NO_UNICODE_TRANSLATION);
  if (cbMultiByte == 0) return count;
  if (count > cbMultiByte) {
    std::memcpy(out, result.data(), static_cast<size_t>(cbMultiByte));
    return codepage_fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(out, result.data(), static_cast<size_t>(count));
  return count;
}

BOOL GetCPInfoExW(UINT code_page, DWORD flags, CPINFOEXW* info) {
  UINT page = resolve(code_page);
  // page_available also guarantees that iconv_name(page) is not null, which the string built below
  // depends on.
  if (!info || flags || !page_available(page)) return codepage_fail(ERROR_INVALID_PARAMETER);
  std::memset(info, 0, sizeof *info);
  info->CodePage = page;
  info->MaxCharSize = page == CP_UTF8 ? 4 : page == CP_UTF7 ? 5 : page == 54936 ? 4 : is_double_byte(page) ? 2 : 1;
  if (page == 12000 || page == 12001) info->MaxCharSize = 4;
  info->DefaultChar[0] = '?';
  info->UnicodeDefaultChar = page == 932 ? 0x30FB : '?';
  std::string name = std::to_string(page) + "  (" + iconv_name(page) + ")";
  // Leaves room for a terminator: at most 259 units are copied, and the memset above has already
  // put a zero after them. Page 1252 reads "1252  (CP1252)".
  size_t len = name.size() < CPINFOEX_NAME_LENGTH - 1 ? name.size() : CPINFOEX_NAME_LENGTH - 1;
  for (size_t i = 0; i < len; ++i) info->CodePageName[i] = static_cast<unsigned char>(name[i]);
  return TRUE;
}
