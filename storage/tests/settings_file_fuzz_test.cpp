// Drives the settings-file fuzz target (storage/fuzz/settings_file_fuzz.cpp)
// over its seed corpus and a deterministic mutation loop (fixed seed; byte
// changes, truncations, inserted lines, section and key fragments) for a
// bounded time: PRAVIX_FUZZ_SECONDS seconds, 2 when unset.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/fuzz/settings_file_fuzz.cpp"
#include "platform/tests/source_tree.h"
#include "storage/tests/settings_test_support.h"

namespace {

// The order in which directory_iterator lists files is not specified, so the inputs picked by the
// same random numbers can differ from one machine to another.
std::vector<std::string> corpus() {
  std::vector<std::string> inputs;
  std::filesystem::path folder = std::filesystem::path(test_source_tree()) / "storage/fuzz/corpus/settings_file";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) inputs.push_back(file_text(entry.path()));
  return inputs;
}

int run(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(SettingsFileFuzz, CorpusAndMutations) {
  std::vector<std::string> inputs = corpus();
  // Stops the test here, because an empty list would make the modulo by inputs.size() below divide
  // by zero.
  ASSERT_GE(inputs.size(), 4u);
  for (const std::string& input : inputs) EXPECT_EQ(run(input), 0);

  static const char* const kFragments[] = {"[Tarnwick]\r\n",
                                           "[Colors]\r\n",
                                           "DNS_Address=",
                                           "\\0D\\0A",
                                           "\\\\",
                                           "SMTP_Password=\xFF\x30",
                                           "DNS_Timeout=",
                                           "=",
                                           "\r\n",
                                           "\n[",
                                           "\xEF\xBB\xBF",
                                           "ControlFontSize=1.5",
                                           "Use_OS_DNS=",
                                           "\x00",
                                           "-",
                                           "."};
  double seconds = 2;
  // Text that is no number gives 0 seconds, which leaves no time for a round and fails the check
  // on rounds at the end.
  if (const char* env = std::getenv("PRAVIX_FUZZ_SECONDS")) seconds = std::atof(env);
  std::mt19937 random(20240611);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string input = inputs[random() % inputs.size()];
    int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes; ++c) {
      // The position may equal the size, so insertions can append. That is why the byte change in
      // case 0 tests at against the size again.
      size_t at = input.empty() ? 0 : random() % (input.size() + 1);
      switch (random() % 4) {
        case 0:
          if (!input.empty() && at < input.size()) input[at] = static_cast<char>(random());
          break;
        case 1: input.resize(at); break;
        case 2: {
          std::string fragment = kFragments[random() % (sizeof kFragments / sizeof *kFragments)];
          // The "\x00" fragment turns into an empty string, since the conversion from a C string
          // stops at its zero; this puts the zero byte back.
          if (fragment.empty()) fragment.assign(1, '\0');
          input.insert(at, fragment);
          break;
        }
        // The modulo yields 0 to 200000, so the inserted numbers run from -100000 to 100000 and
        // include negative ones.
        default: input.insert(at, std::to_string(static_cast<int>(random() % 200001) - 100000)); break;
      }
    }
    // An assertion rather than an expectation, so the loop ends at the first failing input instead
    // of repeating failures until the deadline.
    ASSERT_EQ(run(input), 0);
    ++rounds;
  }
  EXPECT_GT(rounds, 0);
}

}  // namespace
