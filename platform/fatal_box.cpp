#include "platform/fatal_box.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/codepage.h"

namespace {

// Code page 1252 bytes 0x80..0x9F; 0 where the code page leaves a byte
// undefined (it is then shown as the control character of the same number).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Collects UTF-8 output on the stack and writes it to standard error in few
// calls; nothing here allocates, since the heap may be what failed.
class ErrorWriter {
 public:
  ~ErrorWriter() { flush(); }

  void put_code_point(uint32_t c) {
    char bytes[4];
    int n = utf8_encode(c, bytes);
    for (int i = 0; i < n; ++i) put_byte(bytes[i]);
  }

  template <class Unit>
  void put_text(const Unit* text, uint32_t (*decode)(const Unit*&)) {
    if (!text) return;
    while (*text) put_code_point(decode(text));
  }

  void put_byte(char b) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = b;
  }

  void flush() {
    size_t done = 0;
    while (done < used_) {
      ssize_t n = ::write(STDERR_FILENO, buffer_ + done, used_ - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    used_ = 0;
  }

 private:
  char buffer_[1024];
  size_t used_ = 0;
};

uint32_t decode_cp1252(const char*& p) {
  auto b = static_cast<unsigned char>(*p++);
  if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80]) return kCp1252High[b - 0x80];
  return b;
}

uint32_t decode_utf16(const char16_t*& p) {
  char16_t u = *p++;
  if (u >= 0xD800 && u < 0xDC00 && *p >= 0xDC00 && *p < 0xE000) {
    uint32_t c = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (*p - 0xDC00);
    ++p;
    return c;
  }
  if (u >= 0xD800 && u < 0xE000) return 0xFFFD;  // an unpaired surrogate
  return u;
}

}  // namespace

void fatal_box_show(const char* caption, const char* text) {
  ErrorWriter out;
  out.put_text(caption, decode_cp1252);
  out.put_byte('\n');
  out.put_text(text, decode_cp1252);
  out.put_byte('\n');
}

void fatal_box_show_wide(const char16_t* caption, const char16_t* text) {
  ErrorWriter out;
  out.put_text(caption, decode_utf16);
  out.put_byte('\n');
  out.put_text(text, decode_utf16);
  out.put_byte('\n');
}
