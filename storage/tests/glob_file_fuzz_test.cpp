// Fuzzing of the store-file reader and the block heap through the check of
// storage/fuzz/store_file_check.h.
//
// The test drives it with a deterministic mutation loop (fixed seed; bit
// flips, byte and word sets, truncations, insertions and splices of valid
// store files, half of the changes aimed at the fields of the layout) for a
// bounded time: PRAVIX_FUZZ_SECONDS seconds, 5 when unset (PRAVIX_FUZZ_SEED
// chooses another seed). Inputs it once found stay as regression cases.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "platform/file_names.h"
#include "storage/fuzz/store_file_check.h"
#include "storage/tw_glob_file.h"

namespace {

void fuzz_folder_remove() {
  if (fuzz_folder().empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(fuzz_folder(), ec);
  EXPECT_FALSE(ec) << fuzz_folder() << ": " << ec.message();
}

// Valid store files to start from and to splice in.
std::vector<std::string> seeds() {
  std::vector<std::string> out;
  std::string path = fuzz_folder() + "/seed.dulm";
  auto take = [&]() {
    std::ifstream f(path, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  String wpath = windows_path(path);
  GlobFile g;
  g.create(wpath);
  g.close();
  take();

  g.create(wpath);
  g.writing = true;
  g.record_write_begin(0);
  Var v;
  v.set_bool(true);
  g.exchange("bool", v);
  v.set_byte(7);
  g.exchange("byte", v);
  v.set_small_int(-3);
  g.exchange("short", v);
  v.set_unsigned_small(9);
  g.exchange("ushort", v);
  v.set_int(123456);
  g.exchange("int", v);
  v.set_float(0.5f);
  g.exchange("float", v);
  v.set_double(2.5);
  g.exchange("double", v);
  v.set_int64(1LL << 40);
  g.exchange("int64", v);
  v.set_cstr("a string value");
  g.exchange("string", v);
  const int32_t list[3] = {1, 2, 3};
  g.values_write("list", list, 3);
  g.child_enter("child");
  g.exchange("inner", v);
  g.child_enter("grandchild");
  g.exchange("deep", v);
  g.child_leave();
  g.child_leave();
  g.record_write_end();
  g.close();
  take();

  g.create(wpath);
  g.writing = true;
  for (int i : {0, 1, 3, 0, 2}) {
    g.record_write_begin(i);
    String s(std::string(static_cast<size_t>(20 + 40 * i), static_cast<char>('a' + i)).c_str());
    g.value_exchange("text", &s);
    g.record_write_end();
  }
  g.record_delete(1);
  g.close();
  take();
  return out;
}

int32_t word_at(const std::string& s, size_t at) {
  int32_t w = 0;
  if (at + 4 <= s.size()) std::memcpy(&w, &s[at], 4);
  return w;
}

// The places of the fields that matter in a store file, with their widths:
// the headers, every block head's fields and data start, the index slots and
// the start of each record they name.
struct Field {
  size_t at;
  int width;
};

std::vector<Field> field_offsets(const std::string& s) {
  std::vector<Field> out{{0, 2}, {2, 4}, {6, 4}, {27, 2}, {29, 4}, {33, 4}};
  int32_t at = 10;
  for (int k = 0; k < 64 && at > 0 && static_cast<size_t>(at) + kBlockHeadSize <= s.size(); ++k) {
    size_t head = static_cast<size_t>(at);
    out.insert(out.end(), {{head, 1}, {head + 1, 4}, {head + 5, 4}, {head + 9, 4}, {head + 13, 4}, {head + 17, 4}});
    int32_t next = word_at(s, head + 9);
    if (next <= at) break;
    at = next;
  }
  int32_t index = word_at(s, 29), slots = word_at(s, 33);
  for (int i = 0; i < slots && i < 8 && index > 0; ++i) {
    size_t slot = static_cast<size_t>(index) + 4 * static_cast<size_t>(i);
    out.push_back({slot, 4});
    int32_t record = word_at(s, slot);
    // The entry count, the first key's length, its first byte and the bytes
    // where its code and count lie for short keys.
    if (record > 0) {
      size_t r = static_cast<size_t>(record);
      out.insert(out.end(), {{r, 4}, {r + 4, 1}, {r + 5, 1}, {r + 6, 1}, {r + 7, 4}, {r + 8, 4}});
    }
  }
  return out;
}

std::string mutate(std::string s, const std::vector<std::string>& pool, std::mt19937& rng) {
  auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  static const int32_t kWords[] = {0,  1,  -1,     4,      10,      17,      27,      37,         54,
                                   58, 75, 0x7FFF, 0xFFFF, 0x10000, 1000000, 1000001, 0x7FFFFFFF, INT32_MIN};
  // Mostly one change, so that a single damaged field is tried on its own.
  int rounds = rng() % 4 == 0 ? 2 + static_cast<int>(rng() % 3) : 1;
  for (int r = 0; r < rounds; ++r) {
    // Half the changes hit a field of the layout, the rest anywhere.
    std::vector<Field> fields = field_offsets(s);
    Field field = fields[rng() % fields.size()];
    if (rng() % 2 == 0 && field.at + static_cast<size_t>(field.width) <= s.size()) {
      static const int32_t kWords[] = {0, 1, -1, 4, 5, 9, 10, 17, 27, 0x7FFFFFFF};
      static const int32_t kSteps[] = {1, -1, 4, -4, 17, -17};
      static const uint8_t kBytes[] = {0, 1, 0x80, 0xFF, 0xE9, 0xC3, 126, 126 | 0x80, 103, 103 | 0x80, 3};
      if (field.width == 1) {
        s[field.at] = static_cast<char>(rng() % 2 ? kBytes[rng() % sizeof kBytes] : rng());
        continue;
      }
      if (field.width == 2) {
        s[field.at + rng() % 2] ^= static_cast<char>(1 << (rng() % 8));
        continue;
      }
      int32_t w = word_at(s, field.at);
      switch (rng() % 4) {
        case 0: w = kWords[rng() % (sizeof kWords / sizeof kWords[0])]; break;
        case 1: w = static_cast<int32_t>(static_cast<uint32_t>(w) + static_cast<uint32_t>(kSteps[rng() % 6])); break;
        case 2: w = static_cast<int32_t>((static_cast<uint32_t>(w) & ~0xFFu) | (rng() & 0xFF)); break;
        default: w = static_cast<int32_t>(rng() % (s.size() + 64)); break;
      }
      std::memcpy(&s[field.at], &w, 4);
      continue;
    }
    switch (rng() % 9) {
      case 0:
        if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1 << (rng() % 8));
        break;
      case 1:
        if (!s.empty()) s[below(s.size())] = static_cast<char>(rng());
        break;
      case 2:
        if (!s.empty()) {
          static const uint8_t kBytes[] = {0, 1, 0x7F, 0x80, 0xFF, 0xE9, 0xC3, 126, 126 | 0x80, 103, 3};
          s[below(s.size())] = static_cast<char>(kBytes[rng() % sizeof kBytes]);
        }
        break;
      case 3:
      case 4:
        if (s.size() >= 4) {
          int32_t w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
          if (rng() % 3 == 0) w = static_cast<int32_t>(s.size()) + static_cast<int32_t>(rng() % 64) - 32;
          std::memcpy(&s[below(s.size() - 3)], &w, 4);
        }
        break;
      case 5: s.resize(below(s.size() + 1)); break;
      case 6: {
        std::string extra(below(40), static_cast<char>(rng()));
        s.insert(below(s.size() + 1), extra);
        break;
      }
      case 8:
        // Offsets and sizes nudged: one more or less, a head, a slot.
        if (s.size() >= 4) {
          static const int32_t kSteps[] = {1, -1, 4, -4, 17, -17, 10, -10};
          size_t at = below(s.size() - 3);
          int32_t w;
          std::memcpy(&w, &s[at], 4);
          w = static_cast<int32_t>(static_cast<uint32_t>(w) + static_cast<uint32_t>(kSteps[rng() % 8]));
          std::memcpy(&s[at], &w, 4);
        }
        break;
      case 7: {
        const std::string& other = pool[rng() % pool.size()];
        size_t from = below(other.size() + 1);
        size_t n = below(other.size() - from + 1);
        size_t at = below(s.size() + 1);
        s = s.substr(0, at) + other.substr(from, n) + s.substr(at < s.size() ? at + below(s.size() - at) : at);
        break;
      }
    }
  }
  return s;
}

// Inputs the loop once found, each a fresh store with one field changed.
TEST(StoreFileFuzz, FoundInputsHold) {
  const std::string fresh = seeds()[0];
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  } cases[] = {
      {"first block shorter than the store header", 11, 5},
      {"index offset naming the store header's block", 29, 27},
      {"index offset naming a block that does not exist yet", 29, 54},
  };
  for (const Case& c : cases) {
    std::string s = fresh;
    std::memcpy(&s[c.at], &c.value, 4);
    EXPECT_EQ(store_file_fuzz_one(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0) << c.what;
  }
  fuzz_folder_remove();
}

TEST(StoreFileFuzz, MutatedStoreFilesFailCleanly) {
  double seconds = 5;
  if (const char* env = std::getenv("PRAVIX_FUZZ_SECONDS")) seconds = std::atof(env);
  ASSERT_FALSE(fuzz_folder().empty());
  std::vector<std::string> pool = seeds();
  ASSERT_EQ(pool.size(), 3u);
  ASSERT_EQ(pool[0].size(), 37u);
  for (const std::string& s : pool) {
    ASSERT_EQ(store_file_fuzz_one(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0);
  }
  // A fixed seed; PRAVIX_FUZZ_SEED picks another for a longer search.
  uint32_t seed = 20261214;
  if (const char* env = std::getenv("PRAVIX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
  std::mt19937 rng(seed);
  auto start = std::chrono::steady_clock::now();
  long runs = 0;
  double slowest = 0;
  size_t slowest_size = 0;
  std::vector<std::string> corpus = pool;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    std::string input = mutate(corpus[rng() % corpus.size()], pool, rng);
    ++runs;
    auto run_start = std::chrono::steady_clock::now();
    int failed = store_file_fuzz_one(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_start).count();
    if (took > slowest) {
      slowest = took;
      slowest_size = input.size();
    }
    if (failed != 0) {
      std::string keep = fuzz_folder() + "/failure.dulm";
      std::ofstream(keep, std::ios::binary) << input;
      FAIL() << "check failed after " << runs << " runs; input kept in " << keep;
    }
    // Inputs that still open as stores are kept to mutate further.
    if (corpus.size() < 256 && input.size() >= 37 && input.compare(0, 2, "\x9E\xFA") == 0 && rng() % 4 == 0)
      corpus.push_back(input);
  }
  std::printf("%ld runs in %.1f s; the slowest took %.3f s on %zu bytes\n", runs, seconds, slowest, slowest_size);
  fuzz_folder_remove();
}

}  // namespace
