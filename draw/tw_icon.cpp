/*
 * Parses icon and cursor directories and checks icon images against the file's bounds before
 * decoding. Both the stream and the memory entry points end in one parser, the latter through a
 * small stream over the caller's bytes. The file check parses the directory first, then follows
 * each entry to its image and tests it as a PNG or a DIB, stopping at the first failure. Choosing
 * the best entry uses the directory alone and never looks at image data.
 */
#include "draw/tw_icon.h"

#include <cstring>

#include "core/tw_stream.h"
#include "draw/tw_bitmap.h"

template class ValueVector<IconEntryHeader>;

namespace {

uint16_t icon_u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Built byte by byte, so neither alignment nor host byte order matters. The top byte is widened
// first because shifting it as an int could overflow.
uint32_t icon_u32_at(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t u32_be_at(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// An input stream over bytes the caller keeps.
class ByteSpanStream : public InputStream {
 public:
  ByteSpanStream(const uint8_t* bytes, int64_t length) : bytes_(bytes), left_(bytes ? length : 0) {}
  // All or nothing: a refused read copies nothing and leaves the position unchanged. Null bytes
  // count as length 0.
  bool read(void* buffer, int n) override {
    if (n < 0 || n > left_) return false;
    std::memcpy(buffer, bytes_, static_cast<size_t>(n));
    bytes_ += n;
    left_ -= n;
    return true;
  }

 private:
  const uint8_t* bytes_;
  int64_t left_;
};

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One DIB image of an icon file: header, palette, colour rows and AND mask
// within the bytes from its offset to the end of the file.
bool icon_dib_check(const uint8_t* p, int64_t left) {
  if (left < 40 || icon_u32_at(p) != 40) return false;
  int64_t width = static_cast<int32_t>(icon_u32_at(p + 4));
  // Halved because the header's height covers colour rows and mask. Negative heights are refused
  // below.
  int64_t height = static_cast<int32_t>(icon_u32_at(p + 8)) / 2;
  int bits = icon_u16_at(p + 14);
  if (width <= 0 || height <= 0 || icon_u32_at(p + 16) != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (!image_pixels_acceptable(width, height)) return false;
  int64_t palette = bits <= 8 ? (int64_t{4} << bits) : 0;
  // Rows are padded to 4 bytes: 17 pixels at 24 bits are 408 bits, stored in 52 bytes; the mask
  // row takes 4.
  int64_t colour_rows = (width * bits + 31) / 32 * 4 * height;
  int64_t mask_rows = (width + 31) / 32 * 4 * height;
  return 40 + palette + colour_rows + mask_rows <= left;
}

}  // namespace

bool icon_directory_read(InputStream& stream, IconDirectory* out) {
  out->type = 0;
  out->entries.clear();
  uint8_t head[kIconDirectoryHeadSize];
  if (!stream.read(head, kIconDirectoryHeadSize)) return false;
  uint16_t type = icon_u16_at(head + 2);
  int count = icon_u16_at(head + 4);
  if (icon_u16_at(head) != 0 || (type != 1 && type != 2) || count > kIconEntriesMax) return false;
  for (int i = 0; i < count; ++i) {
    uint8_t raw[kIconEntrySize];
    if (!stream.read(raw, kIconEntrySize)) {
      out->entries.clear();
      return false;
    }
    IconEntryHeader* e = out->entries.add_new();
    e->width = raw[0];
    e->height = raw[1];
    e->color_count = raw[2];
    e->reserved = raw[3];
    e->planes = icon_u16_at(raw + 4);
    e->bit_count = icon_u16_at(raw + 6);
    e->bytes = icon_u32_at(raw + 8);
    e->offset = icon_u32_at(raw + 12);
  }
  // Set last, so type stays 0 after any failure.
  out->type = type;
  return true;
}

bool icon_directory_read_bytes(const uint8_t* bytes, int64_t length, IconDirectory* out) {
  ByteSpanStream stream(bytes, length);
  return icon_directory_read(stream, out);
}

int icon_directory_best(const IconDirectory& directory) {
  int best = -1;
  int64_t best_score = -1;
  for (int i = 0; i < directory.count(); ++i) {
    const IconEntryHeader& e = directory.entry(i);
    // Area usually outweighs depth: 16x16 at 32 bits scores 288, 32x32 at 4 bits 1028. Between
    // equal sizes the depth decides.
    int64_t score = (e.bit_count < 1 ? 32 : e.bit_count) + static_cast<int64_t>(e.pixel_width()) * e.pixel_height();
    if (score > best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

bool icon_file_check(const uint8_t* bytes, int64_t length) {
  IconDirectory directory;
  if (!icon_directory_read_bytes(bytes, length, &directory) || directory.count() == 0) return false;
  for (int i = 0; i < directory.count(); ++i) {
    const IconEntryHeader& e = directory.entry(i);
    int64_t start = e.offset;
    // The 64-bit sum cannot wrap, and the minimum of 8 bytes keeps the signature comparison inside
    // the file.
    if (start < kIconDirectoryHeadSize || e.bytes < 8 || start + e.bytes > length) return false;
    const uint8_t* image = bytes + start;
    if (std::memcmp(image, kPngSignature, sizeof kPngSignature) == 0) {
      // The PNG's own size, from its header chunk.
      if (e.bytes < 24) return false;
      int64_t w = u32_be_at(image + 16), h = u32_be_at(image + 20);
      if (!image_pixels_acceptable(w, h)) return false;
      continue;
    }
    if (!icon_dib_check(image, length - start)) return false;
  }
  return true;
}
