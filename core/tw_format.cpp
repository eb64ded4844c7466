// The printf engine for 8-bit and UTF-16 output, the C-buffer formatters and
// formatting into a String (numbers as text are in tw_format_numbers.cpp).
#include "core/tw_format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "core/tw_string.h"

namespace {

// Collects output units: writes those that fit below cap, counts all.
template <class C>
struct Sink {
  // This may be null when cap is 0: put() then stores nothing and the Sink just measures.
  C* buffer;
  int64_t cap;
  // Units offered so far, written or not, so it can run past cap and give the length the whole
  // result needs. It is 64-bit so that huge widths carry it past INT_MAX, where format_engine
  // refuses the result, instead of wrapping.
  int64_t count = 0;

  void put(C c) {
    if (count < cap) buffer[count] = c;
    ++count;
  }
  // A count of zero or less puts nothing, so callers need not test their paddings first.
  void repeat(C c, int64_t n) {
    for (int64_t i = 0; i < n; ++i) put(c);
  }
  // Goes through unsigned char so that bytes from 0x80 up widen to 0x80..0xFF. A signed char would
  // be sign-extended, turning 0xE9 into 0xFFE9 in UTF-16 output.
  void ascii(const char* text, int64_t n) {
    for (int64_t i = 0; i < n; ++i) put(static_cast<C>(static_cast<unsigned char>(text[i])));
  }
};

// The flags, width and precision of one conversion. A precision of -1 means none was given, which
// differs from 0: "%d" of 0 prints "0", while "%.0d" of 0 prints no digit. The width is not
// negative here, because format_engine turns a negative '*' width into left plus its magnitude.
struct Spec {
  bool left = false, plus = false, blank = false, zero = false, alt = false;
  int width = 0;
  int precision = -1;
};

// Tells format_engine which type to read with va_arg. Reading a type of the wrong size would put
// the arguments after it out of step. The integer conversions read a size they have no case for as
// a plain int; characters and texts look just at Short, Long and Wide.
enum class ArgSize { None, Char, Short, Long, LongLong, Int64, Int32, Ptr, SizeT, IntMax, PtrDiff, LongDouble, Wide };

// Pads to the width around a body of n units made by emit().
template <class C, class Emit>
void padded(Sink<C>& out, const Spec& spec, int64_t n, Emit emit) {
  // The padding is worked out before the body exists, so n must equal the number of units emit()
  // puts. Otherwise the field gets the wrong width.
  int64_t pad = spec.width > n ? spec.width - n : 0;
  if (!spec.left) out.repeat(' ', pad);
  emit();
  if (spec.left) out.repeat(' ', pad);
}

// Builds a number from three parts whose lengths are known before anything is put: the prefix
// (sign or 0x), leading zeros and the digits. The sign comes in separately from the magnitude, so
// the lowest int64_t needs no special case.
template <class C>
void emit_integer(Sink<C>& out, Spec spec, uint64_t magnitude, bool negative, bool is_signed, int base, bool upper,
                  bool pointer) {
  // Filled with the least significant digit first. Base 8 is the longest case, with 22 digits for
  // 64 bits.
  char digits[72];
  int nd = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // As in C, a zero with an explicit precision of 0 has no digits at all.
  if (!(magnitude == 0 && spec.precision == 0)) {
    uint64_t v = magnitude;
    // The test stands at the end so that a magnitude of 0 still yields one "0".
    do {
      digits[nd++] = set[v % base];
      v /= base;
    } while (v);
  }
  int min_digits = spec.precision > 0 ? spec.precision : 0;
  // Pointers are filled with zeros to two hex digits per byte, which is 16 digits when pointers
  // have 8 bytes.
  if (pointer) min_digits = 2 * static_cast<int>(sizeof(void*));
  char prefix[3];
  int np = 0;
  // The sign flags count for signed conversions alone, and '+' wins over blank.
  if (is_signed) {
    if (negative)
      prefix[np++] = '-';
    else if (spec.plus)
      prefix[np++] = '+';
    else if (spec.blank)
      prefix[np++] = ' ';
  }
  // A zero gets no 0x, so "%#x" of 0 is plain "0".
  if (spec.alt && base == 16 && magnitude != 0) {
    prefix[np++] = '0';
    prefix[np++] = upper ? 'X' : 'x';
  }
  // '#' in octal promises a leading 0 and gets it by raising the digit minimum: 8 has the digits
  // "10", so the minimum becomes 3 and the text "010". Nothing is added when the precision already
  // brings a zero or the number is "0". With "%#.0o" of 0 there are no digits, and this produces
  // the single "0".
  if (spec.alt && base == 8 && (nd == 0 || digits[nd - 1] != '0') && min_digits <= nd) min_digits = nd + 1;
  int zeros = min_digits > nd ? min_digits - nd : 0;
  int64_t body = np + zeros + nd;
  // The '0' flag gives way to '-' and to an explicit precision. The fill joins the zeros after the
  // prefix, so the sign stays in front: "%05d" of -42 has a body of 3, gains 2 zeros and prints
  // "-0042". With body equal to the width, padded() adds no blanks.
  if (spec.zero && !spec.left && spec.precision < 0 && spec.width > body) {
    zeros += static_cast<int>(spec.width - body);
    body = spec.width;
  }
  padded(out, spec, body, [&] {
    out.ascii(prefix, np);
    out.repeat('0', zeros);
    // The digits were stored in reverse, so they go out from the end.
    for (int i = nd - 1; i >= 0; --i) out.put(static_cast<C>(digits[i]));
  });
}

// Formats a non-negative finite double with std::to_chars, which is exact and
// independent of the locale. Returns the text length.
int double_chars(char* buf, int size, double v, std::chars_format fmt, int precision) {
  // A buffer that is too small makes to_chars report an error, and the result is then an empty
  // text of length 0.
  auto r = std::to_chars(buf, buf + size, v, fmt, precision);
  return r.ec == std::errc() ? static_cast<int>(r.ptr - buf) : 0;
}

// Makes the text of the absolute value in a char buffer, patches it to the printf rules that
// to_chars does not follow, then puts sign, prefix, zeros and text. The sign is kept apart so that
// zero fill can go between it and the digits.
template <class C>
void emit_double(Sink<C>& out, Spec spec, double value, char conv) {
  bool upper = conv >= 'A' && conv <= 'Z';
  char lower = static_cast<char>(upper ? conv + 32 : conv);
  // signbit also sees the sign of -0.0, which a comparison with 0 would miss, so "%.1f" of it
  // prints "-0.0".
  bool negative = std::signbit(value);
  double v = std::fabs(value);
  char sign = negative ? '-' : spec.plus ? '+' : spec.blank ? ' ' : 0;
  // Without a precision C uses 6 decimals. For 'a' the -1 stays and later selects the shortest hex
  // form that is exact.
  int precision = spec.precision < 0 ? (lower == 'a' ? -1 : 6) : spec.precision;

  char small[512];
  std::unique_ptr<char[]> big;
  int size = static_cast<int>(sizeof small);
  char* buf = small;
  // The largest double has 309 digits before the point, so up to 100 decimals need 410 bytes and
  // fit into small. Beyond that, the 400 extra bytes cover the integer digits and the point.
  if (precision > 100) {
    size = precision + 400;
    big.reset(new char[size]);
    buf = big.get();
  }
  int n = 0;
  bool finite = std::isfinite(v);
  const char* prefix = "";
  // Infinity and NaN bypass to_chars and the precision. They are written in lower case, and the
  // upper-case step further down turns them into INF and NAN.
  if (!finite) {
    const char* text = std::isnan(v) ? "nan" : "inf";
    std::memcpy(buf, text, 3);
    n = 3;
  } else if (lower == 'f') {
    n = double_chars(buf, size, v, std::chars_format::fixed, precision);
    // to_chars writes no point when there are no decimals, but '#' demands one: "%#.0f" of 3 is
    // "3.".
    if (spec.alt && precision == 0) buf[n++] = '.';
  } else if (lower == 'e') {
    n = double_chars(buf, size, v, std::chars_format::scientific, precision);
    // Here the point belongs before the exponent, so the tail moves right by one: "3e+00" becomes
    // "3.e+00".
    if (spec.alt && precision == 0) {
      char* e = static_cast<char*>(std::memchr(buf, 'e', n));
      if (e) {
        std::memmove(e + 1, e, buf + n - e);
        *e = '.';
        ++n;
      }
    }
  } else if (lower == 'g') {
    // The printf rule: P significant digits; the exponent X of the value
    // rounded to P digits picks fixed notation (P - 1 - X decimals) when
    // -4 <= X < P, else scientific (P - 1 decimals); then trailing zeros go
    // unless '#' is given.
    int p = precision == 0 ? 1 : precision;
    // Zero has no usable exponent; leaving x at 0 selects fixed notation for it.
    int x = 0;
    if (v != 0) {
      char probe[64];
      // The exponent is read from a trial text because rounding can raise it: "%.2g" of 99.6
      // rounds to "1.0e+02", so X is 2, not 1, and the result is "1e+02". The limit of 40 decimals
      // keeps the trial text within probe.
      int pn = double_chars(probe, sizeof probe, v, std::chars_format::scientific, p - 1 > 40 ? 40 : p - 1);
      const char* e = static_cast<const char*>(std::memchr(probe, 'e', pn));
      // from_chars accepts a leading '-' but not a '+', so the plus sign has to be skipped.
      if (e) std::from_chars(e + (e[1] == '+' ? 2 : 1), probe + pn, x);
    }
    bool fixed = x >= -4 && x < p;
    n = fixed ? double_chars(buf, size, v, std::chars_format::fixed, p - 1 - x)
              : double_chars(buf, size, v, std::chars_format::scientific, p - 1);
    // The zeros to drop stand before the exponent, so the exponent is moved up behind the cut:
    // "1.50000e+10" is cut after "1.5" and becomes "1.5e+10".
    if (!spec.alt) {
      char* e = fixed ? nullptr : static_cast<char*>(std::memchr(buf, 'e', n));
      int mantissa_end = e ? static_cast<int>(e - buf) : n;
      // Without a point the zeros are part of the value: "100" must not shrink to "1".
      if (std::memchr(buf, '.', mantissa_end)) {
        int cut = mantissa_end;
        while (buf[cut - 1] == '0') --cut;
        // When all the decimals were zeros the point goes as well, so "2.00000" ends as "2".
        if (buf[cut - 1] == '.') --cut;
        std::memmove(buf + cut, buf + mantissa_end, n - mantissa_end);
        n -= mantissa_end - cut;
      }
    } else if (!std::memchr(buf, '.', n)) {
      // '#' needs a point even when there are no decimals. It goes before the exponent if there is
      // one, else at the end: "3e+10" becomes "3.e+10".
      char* e = static_cast<char*>(std::memchr(buf, 'e', n));
      int at = e ? static_cast<int>(e - buf) : n;
      std::memmove(buf + at + 1, buf + at, n - at);
      buf[at] = '.';
      ++n;
    }
  } else {  // 'a'
    // to_chars writes hex digits without 0x. The prefix is kept separate so that zero fill comes
    // after it.
    prefix = upper ? "0X" : "0x";
    n = precision < 0 ? static_cast<int>(std::to_chars(buf, buf + size, v, std::chars_format::hex).ptr - buf)
                      : double_chars(buf, size, v, std::chars_format::hex, precision);
  }
  // Covers the exponent letter, the hex digits, INF and NAN together. The prefix got its case
  // above.
  if (upper)
    for (int i = 0; i < n; ++i)
      if (buf[i] >= 'a' && buf[i] <= 'z') buf[i] = static_cast<char>(buf[i] - 32);
  int np = static_cast<int>(std::strlen(prefix));
  int64_t body = (sign ? 1 : 0) + np + n;
  int64_t zeros = 0;
  // The fill goes between sign and digits: "%08.2f" of -3.14159 has the body "-3.14" of 5 units,
  // gets 3 zeros and prints "-0003.14". Infinity and NaN are padded with blanks instead.
  if (spec.zero && !spec.left && finite && spec.width > body) {
    zeros = spec.width - body;
    body = spec.width;
  }
  padded(out, spec, body, [&] {
    if (sign) out.put(static_cast<C>(sign));
    out.ascii(prefix, np);
    out.repeat('0', zeros);
    out.ascii(buf, n);
  });
}

// A text argument, 8-bit or UTF-16, emitted into output of width C.
template <class C>
void emit_text(Sink<C>& out, const Spec& spec, const void* text, bool wide) {
  static const char null_text[] = "(null)";
  bool is_null = text == nullptr;
  // The replacement text is 8-bit, so wide must be cleared before the length is counted. A
  // precision cuts it like other texts: "%.3s" of a null prints "(nu".
  if (is_null) {
    text = null_text;
    wide = false;
  }
  // The limit is tested before a unit is read, so a text with a precision needs no terminating
  // zero within that many units.
  int64_t limit = spec.precision >= 0 ? spec.precision : INT64_MAX;
  int64_t n = 0;
  if (wide) {
    const char16_t* w = static_cast<const char16_t*>(text);
    while (n < limit && w[n]) ++n;
  } else {
    const char* a = static_cast<const char*>(text);
    while (n < limit && a[n]) ++n;
  }
  padded(out, spec, n, [&] {
    for (int64_t i = 0; i < n; ++i) {
      if (wide) {
        char16_t u = static_cast<const char16_t*>(text)[i];
        // In 8-bit output a unit above 0xFF has no byte of its own, and a bare cast would keep its
        // low byte as an unrelated character.
        if (sizeof(C) == 1 && u > 0xFF) u = '?';
        out.put(static_cast<C>(u));
      } else {
        out.put(static_cast<C>(static_cast<unsigned char>(static_cast<const char*>(text)[i])));
      }
    }
  });
}

// Walks the format once, putting literal units directly and handing conversions to the emitters,
// which all write through one Sink. Returns the full length, even past cap, or -1. On -1 the
// buffer may hold a partial text without a terminator, which format_n clears. A buffer must have
// cap + 1 units, the last for the zero.
template <class C>
int64_t format_engine(C* buffer, int64_t cap, const C* format, va_list args) {
  Sink<C> out{buffer, buffer ? cap : 0};
  if (!format) return -1;
  const C* f = format;
  while (*f) {
    if (*f != '%') {
      out.put(*f++);
      continue;
    }
    ++f;
    Spec spec;
    // Flags may come in any order and may repeat. A leading 0 is taken here, so it does not count
    // as a digit of the width.
    for (;; ++f) {
      if (*f == '-')
        spec.left = true;
      else if (*f == '+')
        spec.plus = true;
      else if (*f == ' ')
        spec.blank = true;
      else if (*f == '0')
        spec.zero = true;
      else if (*f == '#')
        spec.alt = true;
      else
        break;
    }
    if (*f == '*') {
      int w = va_arg(args, int);
      if (w < 0) {
        spec.left = true;
        // -INT_MIN does not fit an int, so that one value becomes INT_MAX.
        w = w == INT_MIN ? INT_MAX : -w;
      }
      spec.width = w;
      ++f;
    } else {
      while (*f >= '0' && *f <= '9') {
        spec.width = spec.width * 10 + (*f++ - '0');
        // Checking after each digit prevents overflow: at most 100000000 goes into the next round,
        // and ten times that plus 9 still fits an int.
        if (spec.width > 100000000) return -1;
      }
    }
    if (*f == '.') {
      ++f;
      // A '.' without digits means precision 0, so "%.f" prints like "%.0f".
      spec.precision = 0;
      if (*f == '*') {
        int p = va_arg(args, int);
        // A negative '*' precision counts as not given.
        spec.precision = p < 0 ? -1 : p;
        ++f;
      } else {
        while (*f >= '0' && *f <= '9') {
          spec.precision = spec.precision * 10 + (*f++ - '0');
          if (spec.precision > 100000000) return -1;
        }
      }
    }
    ArgSize size = ArgSize::None;
    switch (*f) {
      case 'h':
        ++f;
        size = ArgSize::Short;
        if (*f == 'h') {
          ++f;
          size = ArgSize::Char;
        }
        break;
      case 'l':
        ++f;
        size = ArgSize::Long;
        if (*f == 'l') {
          ++f;
          size = ArgSize::LongLong;
        }
        break;
      case 'w':
        ++f;
        size = ArgSize::Wide;
        break;
      case 'q':
        ++f;
        size = ArgSize::LongLong;
        break;
      case 'L':
        ++f;
        size = ArgSize::LongDouble;
        break;
      case 'z':
        ++f;
        size = ArgSize::SizeT;
        break;
      case 'j':
        ++f;
        size = ArgSize::IntMax;
        break;
      case 't':
        ++f;
        size = ArgSize::PtrDiff;
        break;
      case 'I':
        ++f;
        // f[1] is read after f[0] has matched, so a format that ends right after 'I' is not read
        // past its zero.
        if (f[0] == '6' && f[1] == '4') {
          f += 2;
          size = ArgSize::Int64;
        } else if (f[0] == '3' && f[1] == '2') {
          f += 2;
          size = ArgSize::Int32;
        } else {
          size = ArgSize::Ptr;
        }
        break;
      default: break;
    }
    C conv = *f;
    // A format that ends inside a conversion, such as "50%", fails as a whole.
    if (!conv) return -1;
    ++f;
    switch (conv) {
      // Goes through padded(), so a width applies here too: "%3%" gives two blanks and a percent
      // sign.
      case '%': padded(out, spec, 1, [&] { out.put('%'); }); break;
      case 'd':
      case 'i': {
        int64_t v;
        // Types smaller than int arrive promoted to int, so they are read as int and then
        // narrowed: "%hhd" of 300 prints 44.
        switch (size) {
          case ArgSize::Char: v = static_cast<signed char>(va_arg(args, int)); break;
          case ArgSize::Short: v = static_cast<short>(va_arg(args, int)); break;
          case ArgSize::Long: v = va_arg(args, long); break;
          case ArgSize::LongLong: v = va_arg(args, long long); break;
          case ArgSize::Int64: v = va_arg(args, int64_t); break;
          case ArgSize::Ptr:
          case ArgSize::PtrDiff:
          case ArgSize::SizeT: v = va_arg(args, ptrdiff_t); break;
          case ArgSize::IntMax: v = va_arg(args, intmax_t); break;
          default: v = va_arg(args, int); break;
        }
        // Negating in unsigned arithmetic is defined for the lowest int64_t too and gives 2^63 for
        // it.
        uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        emit_integer(out, spec, magnitude, v < 0, true, 10, false, false);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        uint64_t v;
        // Narrowing removes the sign extension of small types: "%hhx" of -1 prints "ff", not
        // "ffffffff".
        switch (size) {
          case ArgSize::Char: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
          case ArgSize::Short: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
          case ArgSize::Long: v = va_arg(args, unsigned long); break;
          case ArgSize::LongLong: v = va_arg(args, unsigned long long); break;
          case ArgSize::Int64: v = va_arg(args, uint64_t); break;
          case ArgSize::Ptr:
          case ArgSize::PtrDiff:
          case ArgSize::SizeT: v = va_arg(args, size_t); break;
          case ArgSize::IntMax: v = va_arg(args, uintmax_t); break;
          default: v = va_arg(args, unsigned); break;
        }
        int base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
        emit_integer(out, spec, v, false, false, base, conv == 'X', false);
        break;
      }
      case 'p': {
        // A fresh Spec takes over just the width and '-', so precision and the other flags have no
        // effect on a pointer.
        Spec p;
        p.width = spec.width;
        p.left = spec.left;
        emit_integer(out, p, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, false, 16, true, true);
        break;
      }
      case 'c':
      case 'C': {
        unsigned v = va_arg(args, unsigned);
        // Equal truth values mean a UTF-16 argument: %c in a UTF-16 format or %C in an 8-bit one.
        // The size letters override this afterwards.
        bool wide = (conv == 'c') == (sizeof(C) == 2);
        if (size == ArgSize::Short) wide = false;
        if (size == ArgSize::Long || size == ArgSize::Wide) wide = true;
        C unit;
        if (wide)
          unit = static_cast<C>(sizeof(C) == 1 && (v & 0xFFFF) > 0xFF ? '?' : (v & 0xFFFF));
        else
          unit = static_cast<C>(v & 0xFF);
        // The unit counts as one even when it is 0, so a zero character can stand inside the
        // result.
        padded(out, spec, 1, [&] { out.put(unit); });
        break;
      }
      case 's':
      case 'S': {
        const void* text = va_arg(args, const void*);
        bool wide = (conv == 's') == (sizeof(C) == 2);
        if (size == ArgSize::Short) wide = false;
        if (size == ArgSize::Long || size == ArgSize::Wide) wide = true;
        emit_text(out, spec, text, wide);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        // A long double must be read as its own type to keep the arguments in step, but it is
        // formatted with the precision of a double.
        double v = size == ArgSize::LongDouble ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
        emit_double(out, spec, v, static_cast<char>(conv));
        break;
      }
      default:
        // %n (a write through an argument) and unknown conversions.
        return -1;
    }
    // Stops after the conversion that takes the count past INT_MAX, before more arguments are
    // read. The same test after the loop catches literal text at the end. Callers return the count
    // as an int.
    if (out.count > INT_MAX) return -1;
  }
  if (out.count > INT_MAX) return -1;
  // When the text was cut the zero goes to index cap, which is the unit format_n held back with
  // size - 1.
  if (buffer && cap >= 0) buffer[out.count < cap ? out.count : cap] = 0;
  return out.count;
}

// Turns a buffer size into the cap of the engine and makes sure that a buffer of at least one unit
// ends as a terminated string, on failure too.
template <class C>
int format_n(C* buffer, int size, const C* format, va_list args) {
  if (!buffer || size <= 0) return static_cast<int>(format_engine<C>(nullptr, 0, format, args));
  int64_t n = format_engine<C>(buffer, size - 1, format, args);
  // Drops the partial text written before the bad conversion was met.
  if (n < 0) buffer[0] = 0;
  return static_cast<int>(n);
}

}  // namespace

int cstr_vformat_n(char* buffer, int size, const char* format, va_list args) {
  return format_n(buffer, size, format, args);
}

int wstr_vformat_n(char16_t* buffer, int size, const char16_t* format, va_list args) {
  return format_n(buffer, size, format, args);
}

int cstr_format_n(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = cstr_vformat_n(buffer, size, format, args);
  va_end(args);
  return n;
}

int wstr_format_n(char16_t* buffer, int size, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = wstr_vformat_n(buffer, size, format, args);
  va_end(args);
  return n;
}

// INT_MAX stands for "no limit", so nothing here protects the buffer; its size is the caller's
// responsibility.
int cstr_vformat(char* buffer, const char* format, va_list args) {
  return cstr_vformat_n(buffer, INT_MAX, format, args);
}

int wstr_vformat(char16_t* buffer, const char16_t* format, va_list args) {
  return wstr_vformat_n(buffer, INT_MAX, format, args);
}

int cstr_format(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = cstr_vformat(buffer, format, args);
  va_end(args);
  return n;
}

int wstr_format(char16_t* buffer, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = wstr_vformat(buffer, format, args);
  va_end(args);
  return n;
}

// ---- Formatting into a String ----

namespace {

// Counted in units, so the UTF-16 buffer takes 32768 bytes of stack. One unit is for the zero, so
// the longest text that fits has 16383.
constexpr int kStackUnits = 16384;

// Formats into a stack buffer; only a result of 16384 units or more is
// formatted a second time, into a String of its own size. The result goes
// to out; the text is never formatted into the target itself, so arguments
// that point into the target stay valid while they are read.
template <class C>
int vformat_to(String& out, const C* format, va_list args, bool& in_stack, C* stack) {
  va_list again;
  // The first run uses up args, so the second run needs a copy taken before it. Both ways out
  // below release the copy.
  va_copy(again, args);
  int n = format_n(stack, kStackUnits, format, args);
  in_stack = true;
  // A failed format has n = -1 and skips this block, leaving out untouched.
  if (n >= kStackUnits) {
    in_stack = false;
    // A String holds at most 0x3FFFFFFD bytes.
    if (n > 0x3FFFFFF0 / static_cast<int>(sizeof(C))) {
      va_end(again);
      return -1;
    }
    out.set_length(n * static_cast<int>(sizeof(C)));
    // Writes n units and a zero, so set_length must leave room for one more unit behind the
    // length.
    format_n(reinterpret_cast<C*>(out.data), n + 1, format, again);
  }
  va_end(again);
  return n;
}

// The core of the String formatters. The target is changed after the whole text exists, so a bad
// format leaves it as it was. Returns the number of units formatted, not bytes and not the new
// length of the target.
template <class C>
int append_units(String& target, const C* format, va_list args, bool replace) {
  C stack[kStackUnits];
  String big;
  bool in_stack;
  int n = vformat_to(big, format, args, in_stack, stack);
  if (n < 0) return -1;
  int bytes_per = static_cast<int>(sizeof(C));
  if (replace) {
    if (in_stack)
      target.assign_bytes(stack, n * bytes_per);
    else
      target.take(big);
    return n;
  }
  if (n > 0) {
    if (in_stack)
      target.append(stack, n * bytes_per);
    else
      target.append_string(big);
  }
  return n;
}

}  // namespace

int String::append_vformat(const char* format, va_list args) { return append_units(*this, format, args, false); }

int String::append_vformat_wide(const char16_t* format, va_list args) {
  return append_units(*this, format, args, false);
}

int String::vformat(const char* format, va_list args) { return append_units(*this, format, args, true); }

int String::vformat_wide(const char16_t* format, va_list args) { return append_units(*this, format, args, true); }

// The result code is dropped: after a bad format the caller gets the String as it was constructed.
String String::init_vformat(const char* format, va_list args) {
  String s;
  s.vformat(format, args);
  return s;
}

String String::init_vformat_wide(const char16_t* format, va_list args) {
  String s;
  s.vformat_wide(format, args);
  return s;
}

// Expects the last named parameter to be called format. The result is kept in a variable so that
// va_end runs before the return; auto lets it be an int or a String.
#define TW_FORMAT_FORWARD(call) \
  va_list args;                 \
  va_start(args, format);       \
  auto result = call;           \
  va_end(args);                 \
  return result

String String::init_format(const char* format, ...) { TW_FORMAT_FORWARD(init_vformat(format, args)); }
String String::init_format_wide(const char16_t* format, ...) { TW_FORMAT_FORWARD(init_vformat_wide(format, args)); }
int String::format(const char* format, ...) { TW_FORMAT_FORWARD(vformat(format, args)); }
int String::format_wide(const char16_t* format, ...) { TW_FORMAT_FORWARD(vformat_wide(format, args)); }
int String::append_format(const char* format, ...) { TW_FORMAT_FORWARD(append_vformat(format, args)); }
int String::append_format_wide(const char16_t* format, ...) { TW_FORMAT_FORWARD(append_vformat_wide(format, args)); }

// Formats into a separate String first, so arguments may point into this one. After a bad format
// nothing is inserted and the length of the empty text, 0, is returned rather than -1.
int String::prepend_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  String text = init_vformat(format, args);
  va_end(args);
  if (text.length > 0) replace_range(0, 0, text.data, text.length);
  return text.length;
}

int String::prepend_format_wide(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  String text = init_vformat_wide(format, args);
  va_end(args);
  if (text.length > 0) replace_range(0, 0, text.data, text.length);
  // length counts bytes; half of it is the number of UTF-16 units.
  return text.length / 2;
}

#undef TW_FORMAT_FORWARD
