#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/tw_stable_sort.h"

namespace {

// Sorted by key, equal keys in their first order, for every length up to
// a few runs of every width, with moved-only-once values.
TEST(StableSort, SortsByTheKeyAndKeepsTheOrderOfEqualKeys) {
  for (size_t n = 0; n < 70; ++n) {
    std::vector<std::pair<int, std::string>> items;
    for (size_t i = 0; i < n; ++i) items.emplace_back(static_cast<int>((i * 7919) % 5), "item" + std::to_string(i));
    std::vector<std::pair<int, std::string>> expected = items;
    // The slow, obviously right way: by key, taking items in their order.
    std::vector<std::pair<int, std::string>> reference;
    for (int key = 0; key < 5; ++key)
      for (const auto& item : expected)
        if (item.first == key) reference.push_back(item);
    stable_sort_by(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(items, reference) << n;
  }
  int plain[] = {3, 1, 2};
  stable_sort_by(plain, plain + 3, [](int a, int b) { return a < b; });
  EXPECT_EQ((std::vector<int>{plain[0], plain[1], plain[2]}), (std::vector<int>{1, 2, 3}));
}

}  // namespace
