// A deterministic mutation loop that runs a libFuzzer target as a test: the
// seeds of the target's corpus folder (and any given in the test) are
// mutated with a fixed seed (bit flips, random bytes, inserted fragments of
// the input language, cuts, repeats and splices) and handed to the target
// until the time is up: PRAVIX_FUZZ_SECONDS seconds, 2 when unset
// (PRAVIX_FUZZ_SEED chooses another seed). A crash, a hang or a sanitizer
// report fails the test; the target's own checks trap.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/tests/source_tree.h"

using FuzzTarget = int (*)(const uint8_t*, size_t);

// The files of <source tree>/<folder>.
inline std::vector<std::string> fuzz_corpus_read(const char* folder) {
  std::vector<std::string> seeds;
  std::filesystem::path path = std::filesystem::path(test_source_tree()) / folder;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// Runs the target over mutations of the seeds; returns the number of runs.
inline long fuzz_loop_run(FuzzTarget target, std::vector<std::string> seeds,
                          const std::vector<std::string>& fragments) {
  if (seeds.empty()) seeds.emplace_back("");
  const char* seconds_text = std::getenv("PRAVIX_FUZZ_SECONDS");
  const char* seed_text = std::getenv("PRAVIX_FUZZ_SEED");
  double seconds = seconds_text ? std::atof(seconds_text) : 2.0;
  std::mt19937 random(seed_text ? static_cast<unsigned>(std::atol(seed_text)) : 19u);
  auto below = [&random](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };

  for (const std::string& s : seeds) target(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long runs = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string input = seeds[below(seeds.size())];
    int changes = 1 + static_cast<int>(below(4));
    for (int k = 0; k < changes; ++k) {
      size_t at = below(input.size() + 1);
      switch (below(7)) {
        case 0:
          if (!input.empty()) input[below(input.size())] ^= static_cast<char>(1u << below(8));
          break;
        case 1:
          if (!input.empty()) input[below(input.size())] = static_cast<char>(random());
          break;
        case 2:
          if (!fragments.empty()) input.insert(at, fragments[below(fragments.size())]);
          break;
        case 3: input.erase(at, below(16)); break;
        case 4: input.insert(at, input.substr(below(input.size() + 1), below(32))); break;
        case 5: {
          const std::string& other = seeds[below(seeds.size())];
          input = input.substr(0, at) + other.substr(below(other.size() + 1));
          break;
        }
        default: input.insert(at, 1, static_cast<char>(random())); break;
      }
    }
    if (input.size() > 8192) input.resize(8192);
    seeds.size() < 256 && below(8) == 0 ? seeds.push_back(input) : void();
    target(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ++runs;
  }
  return runs;
}
