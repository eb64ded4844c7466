// The skin-surface text fuzz drive (draw/fuzz/surface_text_fuzz.h) under a
// deterministic mutation loop: bit flips, the text form's own characters set
// or inserted, numbers made huge or negative, truncations and splices of the
// seeds. It runs PRAVIX_FUZZ_SECONDS seconds (2 when unset);
// PRAVIX_FUZZ_SEED picks another seed. The seeds are the corpus kept beside
// the libFuzzer target and a few texts made here; inputs it once found stay
// below as regression cases.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "draw/fuzz/surface_text_fuzz.h"

namespace {

// The built-in texts come first, so the list is not empty even when `PRAVIX_SOURCE_DIR` is unset
// or the corpus folder is missing.
std::vector<std::string> seeds() {
  std::vector<std::string> out = {
      "0,0,0",
      "1,2,3;ctype=11;color2='4,5,6';color3='7,8,9';color4='10,11,12';itype=3;widthf=1.5;heightf=0.25;offsetx=-7",
      "ctype=1;color1='1,2,3';color2='4,5,6'",
      "9,9,9;itype=2;width=-2147483648;height=2147483647;imagefile='it''s \\\\ \\n'",
  };
  if (const char* source = std::getenv("PRAVIX_SOURCE_DIR")) {
    // With an error code, a missing folder ends the loop before its first pass; the overloads
    // without one would throw and stop the test.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(source) / "draw/fuzz/corpus/surface_text";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::ifstream f(it->path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  }
  return out;
}

// Takes one text of the pool and applies one to four random edits to it. The pool must not be
// empty, because its size is used as a divisor.
std::string mutate(const std::vector<std::string>& pool, std::mt19937& rng) {
  static const char kChars[] = ";=',.-+#0123456789\\\r\n \t\"{}a";
  static const char* kWords[] = {"ctype=", "itype=", "color1=", "color2=", "color3=", "color4=", "width=",
                                 "height=", "widthf=", "heightf=", "offsetx=", "offsetd=", "stock=", "bright=",
                                 "imagefile=", "99999999999", "-1", "1e308", "0.000001", "'", "''"};
  std::string s = pool[rng() % pool.size()];
  int rounds = 1 + static_cast<int>(rng() % 4);
  for (int r = 0; r < rounds; ++r) {
    // The position may equal the length, which is valid for inserting and cutting. The two cases
    // that change a character in place reduce it once more, and skip an empty text.
    size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 6) {
      case 0:
        if (!s.empty()) s[at % s.size()] = static_cast<char>(s[at % s.size()] ^ (1 << (rng() % 8)));
        break;
      case 1:
        // The size less one leaves out the string's closing zero.
        if (!s.empty()) s[at % s.size()] = kChars[rng() % (sizeof(kChars) - 1)];
        break;
      case 2: s.insert(at, 1, kChars[rng() % (sizeof(kChars) - 1)]); break;
      case 3: s.insert(at, kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))]); break;
      case 4: s.resize(at); break;
      case 5: {
        const std::string& other = pool[rng() % pool.size()];
        size_t from = other.empty() ? 0 : rng() % other.size();
        // Joins the head of this text to the tail of another, which can put a field in twice or
        // cut a quoted value open.
        s = s.substr(0, at) + other.substr(from);
        break;
      }
    }
  }
  return s;
}

// Zero means that the drive accepted the text; the tests treat any other value as a failure.
int run(const std::string& s) {
  return surface_text_fuzz_one(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(SurfaceTextFuzz, FoundCasesStayFixed) {
  const char* cases[] = {
      "",
      ";",
      "1,2",
      "1,2,3;ctype",
      "1,2,3;ctype=;",
      "1,2,3;itype=2;widthf=nan",
      "1,2,3;itype=2;widthf=1e39;heightf=-0.0000001",
      "1,2,3;itype=3;stock=-5;imagefile=unquoted",
      "1,2,3;ctype=4294967295;color2='1,2,3'",
      "9,9,9;itype=2;width=-2142483648;height=-2000000000",
      "1,2,3;itype=2;widthf='9999999999999999991';bright=1e300",
  };
  for (const char* c : cases) EXPECT_EQ(run(c), 0) << c;
}

TEST(SurfaceTextFuzz, MutatedTextsComeBackAsWritten) {
  const char* seconds_text = std::getenv("PRAVIX_FUZZ_SECONDS");
  const char* seed_text = std::getenv("PRAVIX_FUZZ_SEED");
  double seconds = seconds_text ? std::atof(seconds_text) : 2.0;
  // The default seed is fixed, so with the same pool the texts come in the same order on each run.
  // The clock decides only how far along that order a run gets.
  std::mt19937 rng(seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 24u);
  std::vector<std::string> pool = seeds();
  // The seeds go through unchanged first, so a failure here is not blamed on a mutation.
  for (const std::string& s : pool) ASSERT_EQ(run(s), 0) << s;
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::string s = mutate(pool, rng);
    ASSERT_EQ(run(s), 0) << "text that does not come back: " << s;
    // The first text and then every 64th joins the pool, so later edits build on earlier ones. The
    // limit of 400 characters keeps the splices from growing the texts without end.
    if (runs++ % 64 == 0 && s.size() < 400) pool.push_back(s);
  }
  // Guards against a run that tests next to nothing: a time of 0, or a value that `atof` cannot
  // read, gives no runs and fails here.
  EXPECT_GT(runs, 100);
}

}  // namespace
