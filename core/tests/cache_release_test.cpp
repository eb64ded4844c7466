#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "core/tw_cache.h"
#include "core/tw_hashtable.h"
#include "core/tw_memory_release.h"

namespace {

using IntCache = ExhaustableHashTable<int, int>;
using PairReleaser = CacheSetReleaser<int, 2>;

// Destroys caches while another thread runs release passes over a long
// registry, then exits normally. (The caches are built before the passes
// start: an Exhaustable enters the registry from its base constructor, before
// it is a cache.)
void destroy_caches_under_release_passes() {
  std::vector<std::unique_ptr<IntCache>> others;
  for (int i = 0; i < 300; ++i) others.push_back(std::make_unique<IntCache>(3));
  HashTable<int, int> plain_a;
  HashTable<int, int> plain_b;
  std::vector<std::unique_ptr<IntCache>> caches;
  std::vector<std::unique_ptr<PairReleaser>> releasers;
  for (int i = 0; i < 3000; ++i) {
    caches.push_back(std::make_unique<IntCache>(7));
    caches.back()->set(1, 1);
    caches.back()->set(2, 2);
    releasers.push_back(std::make_unique<PairReleaser>(plain_a, plain_b));
  }
  std::atomic<bool> stop{false};
  std::thread releaser([&] {
    for (int i = 0; i < 20000 && !stop; ++i) exhaustables_warn();
  });
  while (!caches.empty()) {
    caches.pop_back();
    releasers.pop_back();
  }
  stop = true;
  releaser.join();
  std::exit(0);
}

// A release pass on another thread may reach a cache while its owner is
// destroying it: the cache leaves the registry before it stops being a
// cache, so the pass either releases it whole or does not see it.
TEST(CacheReleaseDeathTest, CachesDestroyedDuringAReleasePass) {
  EXPECT_EXIT(destroy_caches_under_release_passes(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
