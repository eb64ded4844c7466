// The drawing library's fuzz drives (draw/fuzz/draw_fuzz_drive.h) under a
// deterministic mutation loop: bit flips, byte and word sets aimed half the
// time at the fields of the BMP, DIB, icon, PNG and GIF headers,
// truncations, insertions and splices of sound files. Each target runs for
// PRAVIX_FUZZ_SECONDS seconds (3 when unset); PRAVIX_FUZZ_SEED picks another
// seed. The seeds are the files the tests make and the corpus kept beside
// the libFuzzer targets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "draw/fuzz/draw_fuzz_drive.h"
#include "draw/tests/image_fixtures.h"

namespace {

using fixtures::Bytes;

// The two halves differ in colour and the tag asks for a quarter turn, so this seed takes decoders
// through the orientation code as well. The encoder must deliver at least two bytes, because
// jpeg_with_orientation splits its input after the second.
Bytes small_jpeg() {
  Bitmap b = fixtures::bitmap_filled(8, 8, 24, [](int x, int y) { return x < 4 ? 0x0000FFu : 0xFF0000u + y; });
  Image image;
  String jpeg;
  image_load_picture_data(&image, b);
  image_encode(image, &jpeg, kImageFormatJpeg, 90, 0);
  return fixtures::jpeg_with_orientation(fixtures::B(jpeg), 6);
}

// The built-in seeds come first, so the pool is never empty and mutate can take a remainder by its
// size. Corpus files join only when PRAVIX_SOURCE_DIR is set. Directory order is unspecified, so a
// given random seed repeats a run only over the same files in the same order.
std::vector<Bytes> seeds(const char* corpus) {
  std::vector<Bytes> out;
  for (const fixtures::Seed& s : fixtures::fuzz_seeds(small_jpeg())) out.push_back(s.bytes);
  if (const char* source = std::getenv("PRAVIX_SOURCE_DIR")) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(source) / "draw/fuzz/corpus" / corpus;
    // The error_code overloads keep a missing corpus folder from throwing; the loop then just
    // ends.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::ifstream f(it->path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  }
  return out;
}

// Offsets of the header fields a damaged file would most likely get wrong.
std::vector<size_t> field_offsets(const Bytes& s) {
  // Each branch gives a list that is not empty, which mutate relies on for its remainder. Offsets
  // may lie past the end of the data, so the caller must check them.
  std::vector<size_t> out;
  if (s.compare(0, 2, "BM") == 0) {
    out = {2, 10, 14, 18, 22, 26, 28, 30, 34, 46, 54, 58, 62};
  } else if (s.size() > 6 && s[0] == 0 && s[1] == 0 && (s[2] == 1 || s[2] == 2)) {
    out = {4, 6, 8, 10, 12, 14, 18, 22, 26, 30, 34};
    // Up to four entries are followed to their images, where the added offsets fall on header
    // fields of a DIB or PNG. The bound on e keeps the read of the image offset inside the data.
    for (size_t e = 6; e + 16 <= s.size() && e < 6 + 16 * 4; e += 16) {
      uint32_t offset;
      std::memcpy(&offset, &s[e + 12], 4);
      for (size_t f : {0, 4, 8, 14, 16, 20, 32}) out.push_back(offset + f);
    }
  } else if (s.size() > 4 && s.compare(1, 3, "PNG") == 0) {
    out = {8, 16, 20, 24, 25, 33};
  } else if (s.compare(0, 3, "GIF") == 0) {
    out = {6, 8, 10, 25, 30, 32, 34, 35};
  } else {
    out = {0, 4, 8, 12, 14, 16, 20, 32};
  }
  return out;
}

// Works on its own copy, so the pool keeps the sound files. Three inputs in four get one change,
// the rest two to four.
Bytes mutate(Bytes s, const std::vector<Bytes>& pool, std::mt19937& rng) {
  auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  static const uint32_t kWords[] = {0,    1,     2,          3,          4,          8,          12,        16,
                                    24,   32,    40,         124,        255,        256,        0x7FFF,    0xFFFF,
                                    1000, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0x10000000};
  int rounds = rng() % 4 == 0 ? 2 + static_cast<int>(rng() % 3) : 1;
  for (int r = 0; r < rounds; ++r) {
    // Looked up again each round, since an earlier round may have changed the signature, the
    // length or an image offset.
    std::vector<size_t> fields = field_offsets(s);
    size_t field = fields[rng() % fields.size()];
    if (rng() % 2 == 0 && field + 4 <= s.size()) {
      uint32_t w;
      std::memcpy(&w, &s[field], 4);
      switch (rng() % 3) {
        case 0: w = kWords[rng() % (sizeof kWords / sizeof kWords[0])]; break;
        case 1: w += static_cast<uint32_t>(static_cast<int>(rng() % 9) - 4); break;
        default: w = (w & ~0xFFu) | (rng() & 0xFF); break;
      }
      // Writing two bytes changes a 16-bit field without touching its neighbour.
      std::memcpy(&s[field], &w, rng() % 2 ? 4 : 2);
      continue;
    }
    switch (rng() % 6) {
      case 0:
        if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1 << (rng() % 8));
        break;
      case 1:
        if (!s.empty()) s[below(s.size())] = static_cast<char>(rng());
        break;
      // Any length from 0 to the present one can result, so later rounds must cope with an empty
      // string.
      case 2: s.resize(below(s.size() + 1)); break;
      case 3: s.insert(below(s.size() + 1), Bytes(below(24), static_cast<char>(rng()))); break;
      case 4: {
        const Bytes& other = pool[rng() % pool.size()];
        size_t from = below(other.size() + 1);
        size_t at = below(s.size() + 1);
        s = s.substr(0, at) + other.substr(from, below(other.size() - from + 1)) + s.substr(at);
        break;
      }
      default:
        if (s.size() >= 4) {
          uint32_t w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
          // The last valid start is size - 4; with exactly 4 bytes, below(1) gives 0.
          std::memcpy(&s[below(s.size() - 3)], &w, 4);
        }
        break;
    }
  }
  return s;
}

// A drive returns 0 when its checks hold. The unchanged seeds go first, so a failure there points
// at the drive or a seed and not at a mutation. The clock is read between runs, so one slow input
// can exceed the time, and a time of 0 tests the seeds alone.
void fuzz_loop(const char* corpus, int (*one)(const uint8_t*, size_t)) {
  double seconds = 3;
  if (const char* env = std::getenv("PRAVIX_FUZZ_SECONDS")) seconds = std::atof(env);
  uint32_t seed = 20260418;
  if (const char* env = std::getenv("PRAVIX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
  std::vector<Bytes> pool = seeds(corpus);
  for (const Bytes& s : pool) {
    ASSERT_EQ(one(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0) << "a seed of " << s.size() << " bytes";
  }
  std::mt19937 rng(seed);
  auto start = std::chrono::steady_clock::now();
  long runs = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    Bytes input = mutate(pool[rng() % pool.size()], pool, rng);
    ++runs;
    if (one(reinterpret_cast<const uint8_t*>(input.data()), input.size()) != 0) {
      // Reached only when the drive returns; an input that crashes the process is not kept.
      std::string keep = std::string(::testing::TempDir()) + "draw-fuzz-failure.bin";
      std::ofstream(keep, std::ios::binary) << input;
      FAIL() << "check failed after " << runs << " runs; input kept in " << keep;
    }
  }
  std::printf("%ld runs in %.1f s\n", runs, seconds);
}

TEST(DrawFuzz, DibAndIconReaders) { fuzz_loop("dib", dib_fuzz_one); }

TEST(DrawFuzz, BitmapLoadMemory) { fuzz_loop("bitmap_load_memory", bitmap_load_memory_fuzz_one); }

}  // namespace
