#include "storage/tw_path_text.h"

namespace path_text {

namespace {

// Windows-1252 bytes 0x80-0x9F; the five unassigned bytes map to the C1
// controls of the same value, as Windows maps them.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int resolve(int code_page) {
  switch (code_page) {
    case 0: case -1: case 3: case 1252: case 20127:
      return 1252;
    case 28591:
      return 28591;
    case 65001:
      return 65001;
    default:
      return 0;
  }
}

}  // namespace

bool utf8_to_wide(const char* text, int n, String* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  bool ok = true;
  int i = 0;
  while (i < n) {
    unsigned char b = s[i];
    uint32_t c;
    int len;
    if (b < 0x80) {
      c = b; len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F; len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F; len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07; len = 4;
    } else {
      c = 0xFFFD; len = 0;
    }
    bool valid = len > 0 && i + len <= n;
    for (int k = 1; valid && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
    if (!valid) {
      out->append_wchar(0xFFFD);
      ok = false;
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out->append_wchar(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->append_wchar(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->append_wchar(static_cast<char16_t>(c));
    }
    i += len;
  }
  return ok;
}

void wide_to_utf8(const char16_t* text, int n, String* out) {
  for (int i = 0; i < n; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    char buffer[4];
    int len;
    if (c < 0x80) {
      buffer[0] = static_cast<char>(c); len = 1;
    } else if (c < 0x800) {
      buffer[0] = static_cast<char>(0xC0 | (c >> 6));
      buffer[1] = static_cast<char>(0x80 | (c & 0x3F));
      len = 2;
    } else if (c < 0x10000) {
      buffer[0] = static_cast<char>(0xE0 | (c >> 12));
      buffer[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buffer[2] = static_cast<char>(0x80 | (c & 0x3F));
      len = 3;
    } else {
      buffer[0] = static_cast<char>(0xF0 | (c >> 18));
      buffer[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      buffer[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buffer[3] = static_cast<char>(0x80 | (c & 0x3F));
      len = 4;
    }
    out->append(buffer, len);
  }
}

bool codepage_to_wide(const char* text, int n, int code_page, String* out) {
  int cp = resolve(code_page);
  if (cp == 65001) return utf8_to_wide(text, n, out);
  char16_t* w = out->extend_wide(n);
  if (!w) return n == 0;
  for (int i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    w[i] = (cp != 28591 && b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
  }
  return true;
}

bool wide_to_codepage(const char16_t* text, int n, int code_page, String* out) {
  int cp = resolve(code_page);
  if (cp == 0) return false;
  if (cp == 65001) {
    wide_to_utf8(text, n, out);
    return true;
  }
  for (int i = 0; i < n; ++i) {
    char16_t c = text[i];
    int byte = -1;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      byte = c;
    } else if (cp == 28591 && c < 0x100) {
      byte = c;
    } else if (cp == 1252) {
      for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == c) {
          byte = 0x80 + k;
          break;
        }
      }
    }
    if (byte < 0) return false;
    out->append_char(static_cast<char>(byte));
  }
  return true;
}

}  // namespace path_text
