// The directory of an icon (.ico) or cursor (.cur) file, and the check that
// an icon file is sound before the image library decodes it.
//
// The file starts with a 6-byte directory head (u16 reserved 0, u16 type 1
// icon or 2 cursor, u16 count), then count entries of 16 bytes, then the
// images the entries point at: each a PNG file or a DIB whose header gives
// twice the image's height (the colour rows are followed by a 1-bit AND
// mask).
#pragma once

#include <cstdint>

#include "core/tw_vector.h"

class InputStream;

// One directory entry, as the file holds it.
struct IconEntryHeader {
  uint8_t width;        // 0 stands for 256
  uint8_t height;       // 0 stands for 256
  uint8_t color_count;  // colours of a palette image, 0 for 256 or more
  uint8_t reserved;
  uint16_t planes;
  uint16_t bit_count;
  uint32_t bytes;   // size of the image
  uint32_t offset;  // where the image starts in the file

  int pixel_width() const { return width == 0 ? 256 : width; }
  int pixel_height() const { return height == 0 ? 256 : height; }
};

TW_ELEMENT_TYPE_NAME(IconEntryHeader, "struct IconEntryHeader");

constexpr int kIconDirectoryHeadSize = 6;
constexpr int kIconEntrySize = 16;
constexpr int kIconEntriesMax = 1000;

struct IconDirectory {
  uint16_t type = 0;  // 1 icon, 2 cursor
  ValueVector<IconEntryHeader> entries;

  int count() const { return entries.count; }
  const IconEntryHeader& entry(int i) const { return *entries.at(i); }
};

// Reads the directory head and its entries. False on a short read or a bad
// field (reserved not 0, a type other than 1 or 2, more than 1000 entries);
// entries are read one at a time, so a count the stream cannot back is
// never allocated.
bool icon_directory_read(InputStream& stream, IconDirectory* out);
// The same over bytes in memory.
bool icon_directory_read_bytes(const uint8_t* bytes, int64_t length, IconDirectory* out);
// The entry the program shows for an icon file: the highest bit count (32
// when below 1) plus width times height, the first of equal scores winning;
// -1 for an empty directory.
int icon_directory_best(const IconDirectory& directory);
// Whether an icon file is safe to give to the image library: a sound
// directory with at least one entry, each entry's image inside the file, a
// PNG or a DIB with a 40-byte header, a depth of 1, 4, 8, 16, 24 or 32 bits,
// no compression, and its palette, colour rows and AND mask inside the file,
// each image below kImageBytesMax when decoded.
bool icon_file_check(const uint8_t* bytes, int64_t length);
