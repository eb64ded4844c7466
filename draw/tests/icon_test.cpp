/*
 * Checks the icon directory reader, the choice of the best entry and the whole-file check against
 * icon data built in memory. The first two tests use hand-made directories whose count and entries
 * can disagree; the other two start from fixtures::icon_file. A directory is read into an
 * IconDirectory and then asked for its best entry, while icon_file_check takes the raw bytes
 * directly. The reader accepts entries whose images are junk, since following them is left to the
 * file check.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/tw_stream.h"
#include "draw/tests/image_fixtures.h"
#include "draw/tw_icon.h"

namespace {

using fixtures::Bytes;

// Count and entries are separate arguments, so a head can promise more than follows it. Entry i
// gets byte size 100 + i and offset 1000 + i, which shows in a failure which entry was read: entry
// 2 is 32 wide with 102 bytes at 1002.
Bytes directory(uint16_t reserved, uint16_t type, uint16_t count, int entries) {
  Bytes b;
  fixtures::put_u16_le(b, reserved);
  fixtures::put_u16_le(b, type);
  fixtures::put_u16_le(b, count);
  for (int i = 0; i < entries; ++i) {
    Bytes e("\x10\x10\x00\x00\x01\x00\x20\x00", 8);
    e[0] = static_cast<char>(i == 0 ? 0 : 16 * i);  // the first stands for 256
    fixtures::put_u32_le(e, 100 + i);
    fixtures::put_u32_le(e, 1000 + i);
    b += e;
  }
  return b;
}

TEST(IconDirectory, ReadsEntriesFromAStream) {
  Streng stream;
  Bytes b = directory(0, 2, 3, 3);
  stream.buffer.assign(b.data(), static_cast<int>(b.size()));
  IconDirectory d;
  ASSERT_TRUE(icon_directory_read(stream, &d));
  EXPECT_EQ(d.type, 2);
  ASSERT_EQ(d.count(), 3);
  // Entry 0 has a zero in its width byte alone, so the width reads as 256 while the height stays
  // 16.
  EXPECT_EQ(d.entry(0).pixel_width(), 256);
  EXPECT_EQ(d.entry(0).pixel_height(), 16);
  EXPECT_EQ(d.entry(2).pixel_width(), 32);
  EXPECT_EQ(d.entry(2).bit_count, 32);
  EXPECT_EQ(d.entry(1).bytes, 101u);
  EXPECT_EQ(d.entry(1).offset, 1001u);
}

TEST(IconDirectory, RefusesBadFieldsAndShortReads) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"reserved not zero", directory(1, 1, 1, 1)},
      {"type 0", directory(0, 0, 1, 1)},
      {"type 3", directory(0, 3, 1, 1)},
      {"more than 1000 entries", directory(0, 1, 1001, 0)},
      {"fewer entries than counted", directory(0, 1, 2, 1)},
      {"a cut entry", directory(0, 1, 1, 1).substr(0, 20)},
      {"a cut head", Bytes("\0\0\1", 3)},
      {"a count of 65535 with nothing behind it", directory(0, 1, 65535, 0)},
  };
  for (const Case& c : cases) {
    IconDirectory d;
    EXPECT_FALSE(icon_directory_read_bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                           static_cast<int64_t>(c.bytes.size()), &d))
        << c.what;
    // A refusal must leave no entries behind, not even the whole one that precedes a missing
    // second entry.
    EXPECT_EQ(d.count(), 0) << c.what;
  }
  IconDirectory empty;
  // A count of 0 is valid: the six head bytes are enough, and -1 then says there is no entry to
  // choose.
  Bytes none = directory(0, 1, 0, 0);
  EXPECT_TRUE(icon_directory_read_bytes(reinterpret_cast<const uint8_t*>(none.data()), 6, &empty));
  EXPECT_EQ(icon_directory_best(empty), -1);
}

TEST(IconDirectory, BestEntryByDepthAndArea) {
  struct Entry {
    int width, height, bits;
  };
  // Area decides before depth: 256 x 256 at 8 bits (65536 pixels) beats 255 x 255 at 32 bits
  // (65025 pixels). Depth settles equal areas, as in the second case.
  struct Case {
    std::vector<Entry> entries;
    int best;
  } cases[] = {
      {{{16, 16, 32}, {32, 32, 8}, {48, 48, 32}}, 2},
      {{{32, 32, 8}, {32, 32, 32}}, 1},
      {{{32, 32, 0}, {32, 32, 32}}, 0},  // a bit count below 1 counts as 32; the first wins
      {{{256, 256, 8}, {255, 255, 32}}, 0},
  };
  for (const Case& c : cases) {
    std::vector<fixtures::IconImage> images;
    for (const Entry& e : c.entries) images.push_back({e.width, e.height, e.bits, Bytes(8, 'x')});
    Bytes file = fixtures::icon_file(images);
    IconDirectory d;
    ASSERT_TRUE(icon_directory_read_bytes(reinterpret_cast<const uint8_t*>(file.data()),
                                          static_cast<int64_t>(file.size()), &d));
    EXPECT_EQ(icon_directory_best(d), c.best) << c.entries.size();
  }
}

TEST(IconDirectory, FileCheckFollowsEveryEntry) {
  Bitmap small = fixtures::bitmap_filled(16, 16, 32, [](int, int) { return 0xFF112233u; });
  Bytes dib = fixtures::icon_dib(small);
  Bytes png = fixtures::rgba_png(48, 48, 1, 2, 3, 255);
  Bytes good = fixtures::icon_file({{16, 16, 32, dib}, {48, 48, 32, png}});
  auto check = [](const Bytes& b) {
    return icon_file_check(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int64_t>(b.size()));
  };
  EXPECT_TRUE(check(good));
  // Offsets: the first entry's image starts at 6 + 2 x 16 = 38.
  auto with = [&](size_t at, uint32_t value) {
    Bytes b = good;
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"no entries", fixtures::icon_file({})},
      {"image offset past the end", with(6 + 12, 0x7FFFFFF0)},
      {"image inside the directory head", with(6 + 12, 2)},
      {"image size past the end", with(6 + 8, static_cast<uint32_t>(good.size()))},
      {"header size 12", with(38, 12)},
      {"huge width", with(38 + 4, 0x7FFFFFFF)},
      {"negative height", with(38 + 8, 0xFFFFFFE0)},
      {"run-length compression", with(38 + 16, 1)},
      {"rows past the end", with(38 + 8, 2 * 40)},
      {"file cut inside the last image", good.substr(0, good.size() - 1)},
      {"PNG claiming 65536 x 65536",
       [&] {
         Bytes b = good;
         // 16 bytes into a PNG stands its big-endian width, with the height 4 bytes later. Setting
         // the second byte of each turns 0x00000030 into 0x00010030, so 48 becomes 65584.
         size_t at = 38 + dib.size() + 16;
         b[at + 1] = 1;
         b[at + 5] = 1;
         return b;
       }()},
  };
  for (const Case& c : cases) EXPECT_FALSE(check(c.bytes)) << c.what;
}

}  // namespace
