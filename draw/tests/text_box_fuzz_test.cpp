// The text box fuzz drive (draw/fuzz/text_box_fuzz.h) under a deterministic
// mutation loop: bytes flipped, format codes, line breaks, tabs, surrogate
// halves and combining marks inserted, truncations and splices of the
// seeds. It runs PRAVIX_FUZZ_SECONDS seconds (2 when unset);
// PRAVIX_FUZZ_SEED picks another seed. The seeds are the corpus kept beside
// the libFuzzer target and a few texts made here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "draw/fuzz/text_box_fuzz.h"
#include "draw/tests/draw_test_support.h"

namespace {

// Feeds seeds and random variations of them to the text box fuzz drive and fails at the first
// input for which it returns something other than 0. The seeds form a pool; a mutation copies one
// entry and changes it one to four times, and now and then the result joins the pool, so later
// inputs build on earlier ones. A single generator makes the random choices, so the same seed and
// pool give the same sequence of inputs, while the clock decides how far it is followed.
std::vector<std::string> text_box_seeds() {
  std::string long_text = "\x0a";
  for (int i = 0; i < 40; ++i) long_text += "some words ^Bbold^b and\tmore-words/here\n";
  // Strings holding zero bytes are built with an explicit length, since a bare literal would end
  // at the first zero.
  std::vector<std::string> out = {
      std::string("\x00", 1) + "a b c",
      "\x02^",
      "\x0c^^^B^b^I^i^U^u^F^f^L^C^R^x",
      long_text,
      std::string("\x0b", 1) + std::string("\x00\xD8\x00\xDC\x01\x03 \x00", 8),
  };
  // Without the variable only the seeds above are used.
  if (const char* source = std::getenv("PRAVIX_SOURCE_DIR")) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(source) / "draw/fuzz/corpus/text_box";
    // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::ifstream f(it->path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  }
  return out;
}

std::string text_box_mutate(const std::vector<std::string>& pool, std::mt19937& rng) {
  static const std::string kPieces[] = {"^",  "^B", "^b", "^I", "^i", "^F",  "^f",
                                        "^C", "^R", "^^", "\r", "\n", "\r\n", "\t",
                                        " ",  "  ", "-",  "/",  std::string("\x00\xD8", 2),
                                        "\x01\x03", "\x3D\xD8\x00\xDE", "wordwordword"};
  // The pool must not be empty, or the remainder would divide by zero. The copy leaves the pool's
  // entry unchanged.
  std::string s = pool[rng() % pool.size()];
  int rounds = 1 + static_cast<int>(rng() % 4);
  for (int r = 0; r < rounds; ++r) {
    // The position may equal the size, so an insertion can also append: a string of 3 bytes gives
    // 0 to 3.
    size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 5) {
      case 0:
        // Flips one bit of one byte; the remainder brings a position at the very end back to byte
        // 0.
        if (!s.empty()) s[at % s.size()] = static_cast<char>(s[at % s.size()] ^ (1 << (rng() % 8)));
        break;
      case 1: s.insert(at, kPieces[rng() % (sizeof(kPieces) / sizeof(kPieces[0]))]); break;
      case 2:
        // The position never exceeds the size, so this only shortens, and at least two bytes
        // remain.
        if (at > 1) s.resize(at);
        break;
      case 3: {
        const std::string& other = pool[rng() % pool.size()];
        size_t from = other.empty() ? 0 : rng() % other.size();
        // Joins a head to another entry's tail: "abcd" cut at 2 and "wxyz" taken from 3 give
        // "abz".
        s = s.substr(0, at) + other.substr(from);
        break;
      }
      case 4:
        if (!s.empty()) s[0] = static_cast<char>(rng());
        break;
    }
  }
  return s;
}

int text_box_run(const std::string& s) {
  // Pointer and size are passed together, so zero bytes inside the input count as data.
  return text_box_fuzz_one(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(TextBoxFuzz, MutatedTextsLayOutSoundly) {
  settings_defaults_ready();
  const char* seconds_text = std::getenv("PRAVIX_FUZZ_SECONDS");
  const char* seed_text = std::getenv("PRAVIX_FUZZ_SEED");
  // Text that is not a number becomes 0, which leaves just the minimum of 64 runs.
  double seconds = seconds_text ? std::atof(seconds_text) : 2.0;
  std::mt19937 rng(seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 25u);
  std::vector<std::string> pool = text_box_seeds();
  for (const std::string& s : pool) ASSERT_EQ(text_box_run(s), 0) << s;
  // The clock starts after the unchanged seeds have run, so a large corpus does not eat into the
  // time for mutations.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int runs = 0;
  // A busy machine shortens the time, never the count below.
  while (runs < 64 || std::chrono::steady_clock::now() < end) {
    std::string s = text_box_mutate(pool, rng);
    ASSERT_EQ(text_box_run(s), 0) << "input that fails: " << ::testing::PrintToString(s);
    // Inputs of runs 0, 32, 64 and so on are kept if they are below 3000 bytes, which stops
    // splices from making the pool's entries ever longer.
    if (runs++ % 32 == 0 && s.size() < 3000) pool.push_back(s);
  }
}

}  // namespace
