// The registry store-file check shared by its libFuzzer target
// (platform/fuzz/registry_store_file_fuzz.cpp) and its gtest loop
// (platform/tests/registry_store_file_fuzz_test.cpp).
//
// registry_store_file_fuzz_one reads the bytes as a store file. A text it
// refuses must come with a problem to report; a text it reads must write
// back as a store that reads again into the same tree, so that writing it
// once more gives the same text. It returns 0 when that held and 1
// otherwise; a crash, a hang or an overlong run shows up under the
// sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/registry_store_file.h"

namespace {

int registry_store_file_fuzz_one(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  registry_tree::Tree tree;
  std::string problem;
  if (!registry_tree::tree_from_text(text, &tree, &problem)) return problem.empty() ? 1 : 0;
  std::string written = registry_tree::tree_to_text(tree);
  registry_tree::Tree again;
  if (!registry_tree::tree_from_text(written, &again, &problem)) return 1;
  return registry_tree::tree_to_text(again) == written ? 0 : 1;
}

}  // namespace
