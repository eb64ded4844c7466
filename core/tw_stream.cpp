// Byte streams: the default operations of the stream interfaces, the shared
// readers and writers (length-prefixed blocks, zero-terminated texts, lines,
// byte-order marks, formatted output) and the memory stream Streng.
#include "core/tw_stream.h"

#include <cstring>

#include "core/tw_cstr.h"
#include "core/tw_memory.h"

namespace {

// Largest piece read at once when the stream cannot tell how much it holds,
// so a damaged length never turns into one huge allocation.
constexpr int kReadPiece = 1 << 20;
// Largest length the escaped 16-bit form accepts.
constexpr int64_t kMaxEscapedLength = 0x40000000;
// Largest buffer a Streng grows to: a String's capacity limit less its two
// terminating zeros and the write slack.
constexpr int64_t kMaxStrengLength = 0x3FFFFFFF - 2 - 4096;

// Built from single bytes, so the result depends neither on the machine's byte order nor on the
// alignment of p.
inline uint16_t load_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
// int. The bytes 78 56 34 12 give 0x12345678.
inline uint32_t load_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Bits above the low 16 are dropped, so the caller has to limit v first.
inline void store_u16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void store_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Removes one trailing line break (CR LF, LF CR, CR or LF) and a zero byte
// that ended the line.
void remove_trailing_break(String& s) {
  int n = s.length;
  if (n > 0 && s.data[n - 1] == 0) --n;
  if (n > 0 && (s.data[n - 1] == '\n' || s.data[n - 1] == '\r')) {
    char last = s.data[n - 1];
    --n;
    // Two equal characters are two breaks, of which only the last goes: "ab" CR LF becomes "ab",
    // but "ab" LF LF keeps one LF.
    if (n > 0 && (s.data[n - 1] == '\n' || s.data[n - 1] == '\r') && s.data[n - 1] != last) --n;
  }
  if (n != s.length) s.set_length(n);
}

}  // namespace

// ---------------------------------------------------------------------------
// InputStream defaults

int InputStream::read_some(void* buffer, int n) { return read(buffer, n) ? n : 0; }

// Only a failure on the very first byte returns false. Text that ends without a zero is still
// delivered, and a zero at once gives an empty String and true.
bool InputStream::read_cstr(String& out) {
  char c;
  if (!read(&c, 1)) {
    out.free();
    return false;
  }
  String collected;
  collected.reserve(256);
  while (c != 0) {
    collected.append_char(c);
    if (!read(&c, 1)) break;
  }
  out.take(collected);
  return true;
}

bool InputStream::read_wstr(String& out) {
  char16_t u;
  if (!read(&u, 2)) {
    out.free();
    return false;
  }
  String collected;
  collected.reserve(512);
  while (u != 0) {
    collected.append_wchar(u);
    if (!read(&u, 2)) break;
  }
  out.take(collected);
  return true;
}

// ---------------------------------------------------------------------------
// ByteStream base operations

namespace {

// Reads a zero-terminated text of units of the given size in chunks and
// steps back once to just after the terminator.
bool read_terminated(ByteStream& in, String& out, int unit, int chunk_size) {
  // Must hold the largest chunk_size passed in, which is 1024 for UTF-16.
  char chunk[1024];
  Streng collected;
  int got = in.read_some(chunk, chunk_size);
  if (got <= 0) return false;
  for (;;) {
    // An odd last byte is not tested as half a unit. It can only occur in a short chunk, which
    // ends the loop, so later chunks stay aligned to units.
    int usable = got - got % unit;
    int k = -1;
    for (int i = 0; i < usable; i += unit) {
      if (chunk[i] == 0 && (unit == 1 || chunk[i + 1] == 0)) {
        k = i;
        break;
      }
    }
    if (k >= 0) {
      collected.write(chunk, k);
      // Gives back what was read beyond the terminator. With 512 bytes read and the zero at index
      // 3, this skips by 3 + 1 - 512 = -508, leaving the position after byte 4.
      in.skip(k + unit - got);
      break;
    }
    collected.write(chunk, got);
    // A chunk that is not full is taken as the end of the stream; what was collected counts as the
    // text.
    if (got < chunk_size) break;
    got = in.read_some(chunk, chunk_size);
    if (got <= 0) break;
  }
  out.take(collected.buffer);
  return true;
}

}  // namespace

bool ByteStream::read_cstr(String& out) { return read_terminated(*this, out, 1, 512); }

bool ByteStream::read_wstr(String& out) { return read_terminated(*this, out, 2, 1024); }

// Works by reading and stepping back, so the stream must be able to move backwards.
bool ByteStream::peek_byte(uint8_t& b) {
  if (!read(&b, 1)) return false;
  skip(-1);
  return true;
}

bool ByteStream::peek_wchar(char16_t& u) {
  if (!read(&u, 2)) return false;
  skip(-2);
  return true;
}

uint8_t ByteStream::peek_byte() {
  uint8_t b = 0;
  return peek_byte(b) ? b : 0;
}

char16_t ByteStream::peek_wchar() {
  char16_t u = 0;
  return peek_wchar(u) ? u : 0;
}

// Stepping back one byte and reading it again leaves the position where it was.
uint8_t ByteStream::previous_byte() {
  if (position() == 0 || !skip(-1)) return 0;
  uint8_t b = 0;
  read(&b, 1);
  return b;
}

char16_t ByteStream::previous_wchar() {
  if (position() == 0 || !skip(-2)) return 0;
  char16_t u = 0;
  read(&u, 2);
  return u;
}

// Measures by moving to the end and back; a failure to tell the position or reach the end gives
// -1, which read_sized treats as unknown.
int64_t ByteStream::bytes_left() {
  int here = position();
  if (here < 0) return -1;
  if (!seek_from_end(0)) return -1;
  int end = position();
  seek(here);
  if (end < here) return -1;
  return static_cast<int64_t>(end) - here;
}

bool ByteStream::read_sized(String& out, int64_t n, bool nothrow) {
  // A length beyond one piece comes from data that may be damaged: it must
  // be backed by bytes the stream still holds, or, when the stream cannot
  // tell, the String grows only with the data that actually arrives. Short
  // lengths are read straight in.
  bool piecewise = false;
  // For example, a stored length of 50,000,000 with 300 bytes left is refused here, before any
  // memory is requested.
  if (n > kReadPiece) {
    int64_t left = bytes_left();
    if (left >= 0 && n > left) {
      out.free();
      return false;
    }
    piecewise = left < 0;
  }
  if (!piecewise) {
    char* p = nothrow ? out.set_length_nothrow(static_cast<int>(n)) : out.set_length(static_cast<int>(n));
    if (!p || !read(p, static_cast<int>(n))) {
      out.free();
      return false;
    }
    return true;
  }
  out.free();
  int64_t done = 0;
  while (done < n) {
    int piece = static_cast<int>(n - done < kReadPiece ? n - done : kReadPiece);
    // The String may move when it grows, so p is fetched anew for each piece and the data goes in
    // at p + done. A length of 2.5 pieces takes three rounds.
    char* p = nothrow ? out.set_length_nothrow(static_cast<int>(done + piece))
                      : out.set_length(static_cast<int>(done + piece));
    if (!p || !read(p + done, piece)) {
      // Pieces that had already arrived are discarded too: the caller gets the whole string or an
      // empty one.
      out.free();
      return false;
    }
    done += piece;
  }
  return true;
}

bool ByteStream::read_string8(String& out) {
  uint8_t n;
  if (!read(&n, 1)) return false;
  if (n == 0) {
    out.free();
    return true;
  }
  return read_sized(out, n, false);
}

bool ByteStream::read_string16(String& out) {
  uint8_t b[2];
  if (!read(b, 2)) return false;
  uint16_t n = load_u16(b);
  if (n == 0) {
    out.free();
    return true;
  }
  return read_sized(out, n, false);
}

// Counterpart of write_block16x: lengths up to 0xFFFE take two bytes, while 0xFFFF announces a
// 32-bit length in the next four.
bool ByteStream::read_string16x(String& out) {
  uint8_t b[4];
  if (!read(b, 2)) return false;
  int64_t n = load_u16(b);
  if (n == 0xFFFF) {
    if (!read(b, 4)) return false;
    n = static_cast<int32_t>(load_u32(b));
    if (n < 0 || n > kMaxEscapedLength) return false;
  }
  if (n == 0) {
    out.free();
    return true;
  }
  return read_sized(out, n, false);
}

bool ByteStream::read_string32(String& out) {
  uint8_t b[4];
  if (!read(b, 4)) return false;
  int64_t n = static_cast<int32_t>(load_u32(b));
  // The length is read as signed, so stored values from 0x80000000 up are negative and refused.
  if (n < 0) return false;
  if (n == 0) {
    out.free();
    return true;
  }
  return read_sized(out, n, true);
}

// A failed read and a stored zero both return 0; a caller that must tell them apart has to use
// read.
uint8_t ByteStream::read_byte() {
  uint8_t b = 0;
  return read(&b, 1) ? b : 0;
}

bool ByteStream::read_uint16_be(uint16_t& unit) {
  uint8_t b[2];
  if (!read(b, 2)) return false;
  unit = static_cast<uint16_t>((b[0] << 8) | b[1]);
  return true;
}

// The byte is consumed only when it matches; otherwise the position is put back, so another
// alternative can be tried.
bool ByteStream::expect_byte(uint8_t b) {
  uint8_t got;
  if (!read(&got, 1)) return false;
  if (got == b) return true;
  skip(-1);
  return false;
}

bool ByteStream::expect_unit16(char16_t u) {
  char16_t got;
  if (!read(&got, 2)) return false;
  if (got == u) return true;
  skip(-2);
  return false;
}

bool ByteStream::read_string_n(String& out, int n) {
  if (n <= 0) {
    out.free();
    return true;
  }
  return read_sized(out, n, false);
}

// Unlike read_string_n, a count of zero or less fails here, and a failed read puts the position
// back to where it started.
bool ByteStream::try_read_string_n(String& out, int n) {
  if (n <= 0) return false;
  int start = position();
  if (read_sized(out, n, true)) return true;
  out.free();
  seek(start);
  return false;
}

// Earlier content of out survives a failure: the String is extended first, and the extension is
// cut off again if the bytes do not arrive. The position is not restored.
bool ByteStream::read_append(String* out, int n) {
  if (n < 1) return true;
  if (!out) return false;
  if (n > kReadPiece) {
    int64_t left = bytes_left();
    if (left >= 0 && n > left) return false;
  }
  char* p = out->extend_nothrow(n);
  if (!p) return false;
  if (read(p, n)) return true;
  out->set_length(out->length - n);
  return false;
}

// The position is restored whether or not the read succeeds.
bool ByteStream::read_at(void* buffer, int n, int where) {
  if (n < 1) return n == 0;
  int here = position();
  if (here < 0) return false;
  if (!seek(where)) return false;
  bool ok = read(buffer, n);
  seek(here);
  return ok;
}

int ByteStream::read_rest(String& out) {
  int count = 0;
  char c;
  while (read(&c, 1)) {
    out.append_char(c);
    ++count;
  }
  return count;
}

// The stop byte is consumed but not stored. If it never comes, out still receives everything up to
// the end and the result is false.
bool ByteStream::read_until_byte(uint8_t stop, String& out) {
  Streng collected;
  uint8_t b;
  bool found = false;
  while (read(&b, 1)) {
    if (b == stop) {
      found = true;
      break;
    }
    collected.write(&b, 1);
  }
  out.take(collected.buffer);
  // The memory stream grows with spare room, which a finished result does not need.
  out.shrink_to_fit();
  return found;
}

bool ByteStream::skip_past_byte(uint8_t b) {
  uint8_t got;
  while (read(&got, 1)) {
    if (got == b) return true;
  }
  return false;
}

// A recognised mark stays consumed, while bytes that turn out to be content are given back. EF BB
// 41, for example, is undone by the step of three and reported as kBomNone.
int ByteStream::read_bom() {
  uint8_t b[2];
  if (!read(b, 2)) return kBomNone;
  if (b[0] == 0xFF && b[1] == 0xFE) return kBomUtf16Le;
  if (b[0] == 0xFE && b[1] == 0xFF) return kBomUtf16Be;
  if (b[0] == 0xEF && b[1] == 0xBB) {
    uint8_t third;
    if (!read(&third, 1)) {
      skip(-2);
      return kBomNone;
    }
    if (third == 0xBF) return kBomUtf8;
    skip(-3);
    return kBomNone;
  }
  skip(-2);
  return kBomNone;
}

// Makes two passes: the first counts the units of the line, then the position goes back and one
// read fetches them all. The limit n also counts the first break unit, but not its partner: with n
// = 3, "ab" CR LF gives all four units, while n = 2 gives "ab" and leaves the break.
bool ByteStream::read_line_units(String& out, int n, int unit, char16_t cr, char16_t lf) {
  if (n <= 0) {
    out.free();
    return false;
  }
  int count = 0;
  for (;;) {
    // Starts at zero because a one-byte read fills only one of its two bytes, the low one on a
    // little-endian machine.
    char16_t u = 0;
    if (!read(&u, unit)) break;
    ++count;
    if (u == 0) break;
    if (u == cr || u == lf) {
      // Only the opposite character completes a break; LF LF is therefore two lines, the second
      // one empty but for its break.
      char16_t partner = u == cr ? lf : cr;
      bool taken = unit == 1 ? expect_byte(static_cast<uint8_t>(partner)) : expect_unit16(partner);
      if (taken) ++count;
      break;
    }
    if (count >= n) break;
  }
  if (count == 0) {
    out.free();
    return false;
  }
  skip(-count * unit);
  return read_string_n(out, count * unit);
}

bool ByteStream::read_line_with_break(String& out, int n) { return read_line_units(out, n, 1, '\r', '\n'); }

bool ByteStream::read_line_wide(String& out, int n) { return read_line_units(out, n, 2, 13, 10); }

// Big-endian CR and LF load as 0x0D00 and 0x0A00 on a little-endian machine, so the line is found
// unswapped and its bytes are swapped afterwards.
bool ByteStream::read_line_wide_be(String& out, int n) {
  bool ok = read_line_units(out, n, 2, 0x0D00, 0x0A00);
  if (ok) out.swap_byte_pairs();
  return ok;
}

// ---------------------------------------------------------------------------
// OutputStream

bool OutputStream::write_block8(const void* bytes, int n) {
  if (n < 0) n = 0;
  if (n > 255) n = 255;
  uint8_t len = static_cast<uint8_t>(n);
  return write(&len, 1) && write(bytes, n);
}

bool OutputStream::write_block16(const void* bytes, int n) {
  if (n < 0) n = 0;
  if (n > 65535) n = 65535;
  uint8_t b[2];
  store_u16(b, static_cast<uint32_t>(n));
  return write(b, 2) && write(bytes, n);
}

// 0xFFFF is the escape mark, so 65534 is the largest short length. A block of 65535 bytes starts
// with FF FF, then FF FF 00 00.
bool OutputStream::write_block16x(const void* bytes, int n) {
  if (n < 0) n = 0;
  uint8_t b[6];
  int head = 2;
  if (n < 0xFFFF) {
    store_u16(b, static_cast<uint32_t>(n));
  } else {
    store_u16(b, 0xFFFF);
    store_u32(b + 2, static_cast<uint32_t>(n));
    head = 6;
  }
  return write(b, head) && write(bytes, n);
}

bool OutputStream::write_block32(const void* bytes, int n) {
  if (n < 0) n = 0;
  uint8_t b[4];
  store_u32(b, static_cast<uint32_t>(n));
  return write(b, 4) && write(bytes, n);
}

bool OutputStream::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = vprintf(format, args);
  va_end(args);
  return ok;
}

// The whole text is formatted in memory first, so the stream receives it in one write call.
bool OutputStream::vprintf(const char* format, va_list args) {
  String text;
  text.append_vformat(format, args);
  return write(text.c_str(), text.length);
}

bool OutputStream::printf_wide(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = vprintf_wide(format, args);
  va_end(args);
  return ok;
}

bool OutputStream::vprintf_wide(const char16_t* format, va_list args) {
  String text;
  text.append_vformat_wide(format, args);
  // The String's length counts bytes, so UTF-16 text needs no doubling here.
  return write(text.c_str(), text.length);
}

// The arguments must end with a null of pointer type, since each one is fetched as a pointer until
// a null appears.
bool OutputStream::write_concat(const char* first, ...) {
  String text;
  va_list args;
  va_start(args, first);
  for (const char* p = first; p; p = va_arg(args, const char*)) text.append(p, INT_MAX);
  va_end(args);
  return write(text.c_str(), text.length);
}

bool OutputStream::write_concat_wide(const char16_t* first, ...) {
  String text;
  va_list args;
  va_start(args, first);
  for (const char16_t* p = first; p; p = va_arg(args, const char16_t*)) text.append_wide(p, INT_MAX);
  va_end(args);
  return write(text.c_str(), text.length);
}

bool OutputStream::write_wide(const char16_t* text, int n) {
  if (!text) return true;
  if (n == INT_MAX) n = wstr_length(text);
  // The bound keeps n * 2 within an int.
  if (n < 0 || n > INT_MAX / 2) return false;
  return write(text, n * 2);
}

bool OutputStream::write_hex32(uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  char text[8];
  // Takes the highest four bits first and keeps leading zeros: 0x1A2B gives 00001A2B.
  for (int i = 0; i < 8; ++i) text[i] = kDigits[(value >> (28 - 4 * i)) & 0xF];
  return write(text, 8);
}

// Below the threshold nothing is written and the result is true, so the caller has to write the
// final remainder itself. At or above it the memory stream is emptied even if the write fails.
bool OutputStream::write_buffer_when_full(Streng& memory, int threshold) {
  if (memory.buffer.length < threshold) return true;
  bool ok = write(memory.buffer.c_str(), memory.buffer.length);
  memory.reset();
  return ok;
}

// ---------------------------------------------------------------------------
// Streng

bool Streng::read(void* out, int n) {
  if (n < 1) return n == 0;
  if (!out) return false;
  // A position outside the buffer counts as nothing left. With 3 bytes left and n = 8, 3 bytes are
  // copied, 5 are zeroed and the position moves to the end.
  int left = (pos < 0 || pos > buffer.length) ? 0 : buffer.length - pos;
  if (n <= left) {
    memory_copy(out, buffer.data + pos, n);
    pos += n;
    return true;
  }
  if (left > 0) memory_copy(out, buffer.data + pos, left);
  memory_fill(static_cast<char*>(out) + left, n - left, 0);
  pos = buffer.length;
  return false;
}

// A short count is no failure here: only the bytes present are copied, with no zero fill.
int Streng::read_some(void* out, int n) {
  if (!out || pos < 0) return 0;
  int count = buffer.length - pos;
  if (n < count) count = n;
  if (count <= 0) return 0;
  memory_copy(out, buffer.data + pos, count);
  pos += count;
  return count;
}

bool Streng::peek_byte(uint8_t& b) {
  if (at_end()) return false;
  b = static_cast<uint8_t>(buffer.data[pos]);
  return true;
}

bool Streng::peek_wchar(char16_t& u) {
  if (at_end_wide()) return false;
  // Copied bytewise because the position may be odd, where a direct 16-bit load would be
  // misaligned.
  memory_copy(&u, buffer.data + pos, 2);
  return true;
}

uint8_t Streng::peek_byte() { return at_end() ? 0 : static_cast<uint8_t>(buffer.data[pos]); }

char16_t Streng::peek_wchar() {
  char16_t u = 0;
  return peek_wchar(u) ? u : 0;
}

uint8_t Streng::previous_byte() {
  if (pos < 1 || pos > buffer.length) return 0;
  return static_cast<uint8_t>(buffer.data[pos - 1]);
}

char16_t Streng::previous_wchar() {
  if (pos < 2 || pos > buffer.length) return 0;
  char16_t u = 0;
  memory_copy(&u, buffer.data + pos - 2, 2);
  return u;
}

// The sum is formed in 64 bits to avoid int overflow. From a valid position, a sum beyond INT_MAX
// narrows to a negative number, which seek refuses.
bool Streng::skip(int delta) { return seek(static_cast<int>(static_cast<int64_t>(pos) + delta)); }

bool Streng::at_end() { return pos < 0 || pos >= buffer.length; }

// A unit needs two bytes: with length 5, position 4 is already the end although one byte remains.
bool Streng::at_end_wide() { return pos < 0 || pos >= buffer.length - 1; }

// The end itself is a valid target, since writing continues there. A refused seek leaves the
// position alone.
bool Streng::seek(int target) {
  if (target < 0 || target > buffer.length) return false;
  pos = target;
  return true;
}

// The delta is added to the length, so it must be zero or negative to be accepted.
bool Streng::seek_from_end(int delta) {
  int64_t target = static_cast<int64_t>(buffer.length) + delta;
  if (target < 0 || target > buffer.length) return false;
  return seek(static_cast<int>(target));
}

bool Streng::has_more() { return pos >= 0 && pos < buffer.length; }

bool Streng::write(const void* bytes, int n) {
  if (n < 0) return false;
  if (n == 0) return true;
  if (!bytes) return false;
  // The source may lie inside the buffer: remember it by offset.
  bool own = buffer.contains_pointer(bytes);
  // append_space may move the buffer, which would leave a pointer into it dangling; the offset is
  // applied to the new address below. The ranges can overlap, hence memory_move.
  intptr_t offset = own ? static_cast<const char*>(bytes) - buffer.data : 0;
  char* p = append_space(n);
  if (!p) return false;
  memory_move(p, own ? buffer.data + offset : bytes, n);
  return true;
}

// Claims n bytes at the position, not necessarily at the end, and moves the position past them.
// The caller must fill them through the returned pointer before the buffer changes again. With
// length 5 and position 3, n = 4 covers two existing bytes and extends the length to 7.
char* Streng::append_space(int n) {
  if (n < 0) n = 0;
  // A position outside the buffer or an end beyond what a String can hold
  // gets no space.
  if (pos < 0 || pos > buffer.length || static_cast<int64_t>(pos) + n > kMaxStrengLength) return nullptr;
  int end = pos + n;
  buffer.ensure_length(end, 4096);
  pos = end;
  return buffer.data + end - n;
}

// Space for both texts is claimed at once, so the buffer grows at most once. Unlike write, this
// does not allow for texts inside the buffer itself.
void Streng::write_cstr_pair(const char* a, const char* b) {
  int na = text_length(a), nb = text_length(b);
  if (na + nb == 0) return;
  char* p = append_space(na + nb);
  if (!p) return;
  if (na) memory_copy(p, a, na);
  if (nb) memory_copy(p + na, b, nb);
}

void Streng::write_wstr_pair(const char16_t* a, const char16_t* b) {
  // Lengths are converted to bytes here; the closing zeros are not written.
  int na = wstr_length(a) * 2, nb = wstr_length(b) * 2;
  if (na + nb == 0) return;
  char* p = append_space(na + nb);
  if (!p) return;
  if (na) memory_copy(p, a, na);
  if (nb) memory_copy(p + na, b, nb);
}

// Cuts everything from the position on, so the position becomes the end.
void Streng::truncate() {
  if (pos < buffer.length) buffer.replace_range(pos, INT_MAX, nullptr, 0);
}

// The old position means nothing in the new content, so reading starts at its beginning.
void Streng::take_buffer(String& other) {
  buffer.take(other);
  pos = 0;
}

void Streng::clear() {
  pos = 0;
  buffer.free();
}

// Empties the stream but keeps its storage for refilling, where clear gives it up.
void Streng::reset() {
  seek(0);
  buffer.clear_keep_buffer();
}

// Scans the buffer directly instead of counting and rereading. Only ordinary bytes count towards
// n, so a break right after them still belongs to the line: with n = 2, "ab" CR LF gives all four
// bytes.
bool Streng::read_line_with_break(String& out, int n) {
  if (pos < 0 || pos >= buffer.length || n <= 0) {
    out.free();
    return false;
  }
  const char* d = buffer.data;
  int end = buffer.length;
  int i = pos;
  int ordinary = 0;
  while (i < end && ordinary < n) {
    char c = d[i];
    if (c == 0 || c == '\r' || c == '\n') break;
    ++i;
    ++ordinary;
  }
  if (i < end) {
    char c = d[i];
    if (c == 0) {
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++i;
      char partner = c == '\r' ? '\n' : '\r';
      if (i < end && d[i] == partner) ++i;
    }
  }
  out.assign_bytes(d + pos, i - pos);
  pos = i;
  return true;
}

// A blank line gives an empty String and true, so the end must be recognised by the result and not
// by an empty out.
bool Streng::read_line(String& out, int n) {
  if (!read_line_with_break(out, n)) return false;
  remove_trailing_break(out);
  return true;
}
