// Fuzzing of the registry's store-file reader through the check of
// platform/fuzz/registry_store_file_check.h.
//
// The test drives it with a deterministic mutation loop (fixed seed; byte
// changes, cuts, insertions and copied lines, with the check sum of the
// result made right again half of the time so that the lines themselves are
// read) over store texts written from small trees, for PRAVIX_FUZZ_SECONDS
// seconds, 2 when unset (PRAVIX_FUZZ_SEED chooses another seed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/fuzz/registry_store_file_check.h"
#include "platform/registry_store_file.h"

namespace {

using registry_tree::Tree;

int fuzz_one(const std::string& input) {
  return registry_store_file_fuzz_one(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The FNV-1a 64-bit sum that closes a store file.
uint64_t fnv1a(const std::string& text, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(text[i]);
    h *= 0x100000001b3ull;
  }
  return h;
}

// The text with its closing line replaced by one whose sum fits the rest.
std::string resealed(const std::string& text) {
  size_t end_line = text.rfind("\nend ");
  std::string body = end_line == std::string::npos ? text + "\n" : text.substr(0, end_line + 1);
  char sum[40];
  std::snprintf(sum, sizeof sum, "end %016llx\n", static_cast<unsigned long long>(fnv1a(body, body.size())));
  return body + sum;
}

std::u16string u(const char16_t* text) { return text; }

void value_add(registry_tree::Node* node, const std::u16string& name, DWORD type, const std::string& data) {
  registry_tree::Value v;
  v.name = name;
  v.type = type;
  v.data = data;
  node->values.push_back(v);
}

// Store texts of a few trees: values on a root and in nested keys, names
// with quotes, percent signs, control characters, non-ASCII letters and an
// unpaired surrogate, empty and binary data.
std::vector<std::string> seeds() {
  std::vector<std::string> out;
  Tree empty;
  out.push_back(registry_tree::tree_to_text(empty));

  Tree small;
  registry_tree::Node* software = small.roots[registry_tree::kCurrentUser].child_add(u(u"Software"));
  registry_tree::Node* pravix = software->child_add(u(u"Pravix"));
  value_add(pravix, u(u"Name"), REG_SZ, std::string("A\0b\0c\0\0\0", 8));
  value_add(pravix, u(u""), REG_DWORD, std::string("\x01\x00\x00\x00", 4));
  value_add(&small.roots[registry_tree::kLocalMachine], u(u"Root value"), REG_BINARY, "");
  out.push_back(registry_tree::tree_to_text(small));

  Tree odd;
  registry_tree::Node* key = odd.roots[registry_tree::kUsers].child_add(u(u"quote \" and 100%"));
  registry_tree::Node* deeper = key->child_add(u(u"caf\u00e9 \u4e00 \U0001F600"));
  value_add(deeper, u(u"tab\there"), REG_MULTI_SZ, std::string("x\0\0\0", 4));
  value_add(deeper, std::u16string(1, char16_t(0xD800)), REG_NONE, "\xff\x00\x7f");
  value_add(key, std::u16string(u"nul\0inside", 10), REG_EXPAND_SZ, std::string("%\0", 2));
  odd.roots[registry_tree::kClassesRoot].child_add(u(u".dulm"))->child_add(u(u"shell"));
  out.push_back(registry_tree::tree_to_text(odd));
  return out;
}

std::string mutate(const std::string& base, const std::vector<std::string>& pool, std::mt19937& rng) {
  std::string s = base;
  int changes = 1 + static_cast<int>(rng() % 4);
  for (int c = 0; c < changes; ++c) {
    size_t at = s.empty() ? 0 : rng() % s.size();
    switch (rng() % 7) {
      case 0:  // a byte changed
        if (!s.empty()) s[at] = static_cast<char>(rng());
        break;
      case 1:  // a byte from the store's alphabet
        if (!s.empty()) s[at] = " \"%\nkvu0123456789abcdefend"[rng() % 26];
        break;
      case 2:  // cut short
        s.resize(at);
        break;
      case 3:  // bytes inserted
        s.insert(at, std::string(1 + rng() % 4, static_cast<char>(rng())));
        break;
      case 4:  // bytes removed
        s.erase(at, 1 + rng() % 8);
        break;
      case 5: {  // a line of another seed copied in
        const std::string& other = pool[rng() % pool.size()];
        size_t from = other.find('\n', other.empty() ? 0 : rng() % other.size());
        if (from == std::string::npos) break;
        size_t to = other.find('\n', from + 1);
        if (to == std::string::npos) break;
        size_t line_start = s.find('\n', at);
        if (line_start == std::string::npos) break;
        s.insert(line_start, other.substr(from, to - from));
        break;
      }
      default: {  // a run of hex digits or an escape written at the place
        static const char* const kPieces[] = {"%u0041",     "%uD800",         "%u",   "%uzzzz", "00",  "0",
                                              "4294967296", "\"HKEY_USERS\"", "\"\"", "k ",     "v 1 "};
        s.insert(at, kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])]);
        break;
      }
    }
  }
  if (rng() % 2 == 0) s = resealed(s);
  return s;
}

TEST(RegistryStoreFileFuzz, SeedsRoundTrip) {
  for (const std::string& s : seeds()) {
    Tree tree;
    std::string problem;
    ASSERT_TRUE(registry_tree::tree_from_text(s, &tree, &problem)) << problem << "\n" << s;
    EXPECT_EQ(registry_tree::tree_to_text(tree), s);
    EXPECT_EQ(fuzz_one(s), 0);
  }
}

TEST(RegistryStoreFileFuzz, MutatedStoreFilesFailCleanly) {
  double seconds = 2;
  if (const char* env = std::getenv("PRAVIX_FUZZ_SECONDS")) seconds = std::atof(env);
  // A fixed seed; PRAVIX_FUZZ_SEED picks another for a longer search.
  uint32_t seed = 20261214;
  if (const char* env = std::getenv("PRAVIX_FUZZ_SEED")) seed = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
  std::mt19937 rng(seed);
  std::vector<std::string> pool = seeds();
  std::vector<std::string> corpus = pool;
  long runs = 0, read = 0;
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    std::string input = mutate(corpus[rng() % corpus.size()], pool, rng);
    ++runs;
    ASSERT_EQ(fuzz_one(input), 0) << "after " << runs << " runs, input:\n" << input;
    Tree tree;
    std::string problem;
    if (registry_tree::tree_from_text(input, &tree, &problem)) {
      ++read;
      // Inputs that still read are kept to mutate further.
      if (corpus.size() < 256 && rng() % 4 == 0) corpus.push_back(input);
    }
  }
  std::printf("%ld runs in %.1f s, %ld of them read as stores\n", runs, seconds, read);
  EXPECT_GT(read, 0);
}

}  // namespace
