// Byte-order marks, Latin-1 widening and narrowing, UTF-16 byte order and
// hexadecimal encoding of String content.
#include "core/tw_encode.h"

#include <climits>
#include <cstring>

#include "core/tw_cstr.h"
#include "core/tw_parse.h"
#include "core/tw_string.h"

namespace {

// The length test comes first, so memcmp never reads past a String shorter than the mark.
bool starts_with_bytes(const String& s, const char* mark, int n) {
  return s.length >= n && std::memcmp(s.data, mark, n) == 0;
}

bool is_hex_digit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

int String::detect_encoding() const {
  if (starts_with_bytes(*this, "\xFF\xFE", 2)) return kEncodingUtf16LE;
  if (starts_with_bytes(*this, "\xFE\xFF", 2)) return kEncodingUtf16BE;
  if (starts_with_bytes(*this, "\xEF\xBB\xBF", 3)) return kEncodingUtf8;
  return kEncodingNone;
}

// Removes the mark that detect_encoding finds, two bytes for UTF-16 and three for UTF-8, and
// returns its code so the caller still knows how to read the rest.
int String::strip_bom() {
  int code = detect_encoding();
  if (code == kEncodingUtf16LE || code == kEncodingUtf16BE)
    replace_range(0, 2, nullptr, 0);
  else if (code == kEncodingUtf8)
    replace_range(0, 3, nullptr, 0);
  return code;
}

char* String::widen_bytes() {
  int n = length;
  if (n <= 0) return nullptr;
  set_length(2 * n);
  // Runs from the end because the result overlaps its source: with three bytes, byte 2 moves to 4
  // and byte 1 to 2 before anything overwrites them.
  for (int i = n - 1; i >= 0; --i) {
    data[2 * i] = data[i];
    data[2 * i + 1] = 0;
  }
  return data;
}

char* String::narrow_bytes() {
  // Rounds up, so an odd last byte is kept: 5 bytes give 3. narrow_bytes_copy rounds down and
  // gives 2.
  int n = (length + 1) / 2;
  for (int i = 0; i < n; ++i) data[i] = data[2 * i];
  return set_length_tight(n);
}

String String::narrow_bytes_copy() const {
  String out;
  out.assign_narrowed(w_str(), length / 2 > 0 ? length / 2 : 0);
  return out;
}

// True when narrowing loses nothing, the high byte of a little-endian unit being at the odd
// offset. A String of fewer than two bytes also gives true.
bool String::high_bytes_zero() const {
  for (int i = 1; i < length; i += 2)
    if (data[i] != 0) return false;
  return true;
}

void String::swap_byte_pairs() {
  for (int i = 0; i + 1 < length; i += 2) {
    char c = data[i];
    data[i] = data[i + 1];
    data[i + 1] = c;
  }
}

void String::assign_widened(const void* bytes, int n) {
  if (!bytes) n = 0;
  // INT_MAX stands for zero-terminated text. A null pointer has already set n to 0, so it is not
  // scanned.
  if (n == INT_MAX) n = text_length(static_cast<const char*>(bytes));
  if (n <= 0 || n > 0x1FFFFFFE) {
    free();
    return;
  }
  // Built in a new block, so a source inside this String stays readable.
  String out;
  out.set_length_tight(2 * n);
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  // Reading through unsigned char keeps 0xE9 as 0x00E9; a signed char would extend to 0xFFE9.
  for (int i = 0; i < n; ++i) out.wdata()[i] = b[i];
  take(out);
}

void String::assign_widened_cstr(const char* text) { assign_widened(text, INT_MAX); }

void String::assign_narrowed(const char16_t* text, int n) {
  if (!text) n = 0;
  if (n == INT_MAX) n = wstr_length(text);
  if (n <= 0) {
    free();
    return;
  }
  String out;
  out.set_length_tight(n);
  // Keeps only the low byte of each unit, so 0x0141 becomes 0x41.
  for (int i = 0; i < n; ++i) out.data[i] = static_cast<char>(text[i]);
  take(out);
}

void String::assign_narrowed_string(const String& other) { assign_narrowed(other.w_str(), other.length / 2); }

// Text that is this String's own content is trimmed and swapped in place; other text is copied
// with its bytes exchanged. False means only that outside text was too long, and the String is
// then empty.
bool String::assign_swapped_wide(const char16_t* text, int n) {
  if (data && reinterpret_cast<const char*>(text) == data) {
    if (n < length_wide()) {
      if (n <= 0) {
        free();
        return true;
      }
      set_length(2 * n);
    }
    swap_byte_pairs();
    return true;
  }
  if (contains_pointer(text)) {
    int offset = static_cast<int>(reinterpret_cast<const char*>(text) - data);
    if (offset & 1) {
      // Not on a unit boundary: copy out first.
      String copy(reinterpret_cast<const char*>(text), length - offset);
      // The count is capped at the copy's whole units, so INT_MAX means the rest of the String
      // here, not a search for a terminator.
      return assign_swapped_wide(copy.w_str(), n < copy.length / 2 ? n : copy.length / 2);
    }
    keep_range_wide(offset / 2, n);
    swap_byte_pairs();
    return true;
  }
  if (!text) n = 0;
  if (n == INT_MAX) n = wstr_length(text);
  if (n <= 0) {
    free();
    return true;
  }
  if (n > 0x1FFFFFFE) {
    free();
    return false;
  }
  set_length(2 * n);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < 2 * n; i += 2) {
    data[i] = static_cast<char>(b[i + 1]);
    data[i + 1] = static_cast<char>(b[i]);
  }
  return true;
}

void String::hex_encode(const char* separator) {
  int n = length;
  if (n <= 0) return;
  int sep = text_length(separator);
  // Computed in 64 bits so the limit test sees the true size: 3 bytes with a one-character
  // separator need 6 + 2 = 8. Beyond the limit the String stays unchanged.
  int64_t total = static_cast<int64_t>(n) * 2 + static_cast<int64_t>(n - 1) * sep;
  if (total > 0x3FFFFFF0) return;
  String out;
  out.set_length_tight(static_cast<int>(total));
  static const char digits[] = "0123456789ABCDEF";
  char* w = out.data;
  for (int i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(data[i]);
    *w++ = digits[b >> 4];
    *w++ = digits[b & 15];
    if (i + 1 < n && sep) {
      std::memcpy(w, separator, sep);
      w += sep;
    }
  }
  take(out);
}

// Returns the decoded byte count, -1 for an odd number of digits or -2 for a non-digit. On failure
// the bytes of the set are already gone, but nothing is decoded.
int String::hex_decode(const char* set) {
  // Remove the bytes of the set.
  if (set && *set && length > 0) {
    int w = 0;
    // strchr also matches the terminator of the set, so zero bytes are tested separately and kept;
    // the digit check then rejects them.
    for (int r = 0; r < length; ++r)
      if (!std::strchr(set, data[r]) || data[r] == 0) data[w++] = data[r];
    if (w != length) replace_range(w, INT_MAX, nullptr, 0);
  }
  if (length & 1) return -1;
  for (int i = 0; i < length; ++i)
    if (!is_hex_digit(static_cast<unsigned char>(data[i]))) return -2;
  int n = length / 2;
  for (int i = 0; i < n; ++i) data[i] = static_cast<char>(hex_pair_to_byte(data[2 * i], data[2 * i + 1]));
  set_length(n);
  return n;
}

// The shift works on a promoted int, so the cast must cut off the excess: 0x1234 gives 0x123412,
// then 0x3412.
void uint16_swap_in_place(uint16_t* value) { *value = static_cast<uint16_t>((*value >> 8) | (*value << 8)); }

void uint32_swap_in_place(uint32_t* value) {
  uint32_t v = *value;
  *value = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint16_t uint16_byte_swap(uint16_t value) {
  uint16_swap_in_place(&value);
  return value;
}

uint32_t uint32_byte_swap(uint32_t value) {
  uint32_swap_in_place(&value);
  return value;
}
