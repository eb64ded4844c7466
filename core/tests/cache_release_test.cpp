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
// registry, then exits normally.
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

// Builds, fills, uses and destroys caches on this thread while two others
// run release passes (fewer than the 50,000 a process may run); exits 0
// when every cache held its entries while its lock was held.
void build_caches_under_release_passes() {
  std::atomic<bool> stop{false};
  std::vector<std::thread> walkers;
  for (int w = 0; w < 2; ++w) {
    walkers.emplace_back([&] {
      for (int i = 0; i < 20000 && !stop; ++i) exhaustables_warn();
    });
  }
  HashTable<int, int> plain_a;
  HashTable<int, int> plain_b;
  long checked = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::unique_ptr<IntCache>> caches;
    for (int i = 0; i < 10; ++i) {
      caches.push_back(std::make_unique<IntCache>(i % 2 ? 7 : 0));
      IntCache& cache = *caches.back();
      CacheLock::Hold hold(cache.lock);
      for (int k = 0; k < 5; ++k) cache.set(k, k);
      // Held: no pass may have cut the table meanwhile.
      if (cache.count == 5) ++checked;
    }
    PairReleaser releaser(plain_a, plain_b);
    {
      CacheLock::Hold hold(releaser.lock);
      plain_a.set(round, round);
      plain_b.set(round, round);
    }
    // Destroyed in the order of building, the opposite of the test above.
    while (!caches.empty()) caches.erase(caches.begin());
  }
  stop = true;
  for (std::thread& t : walkers) t.join();
  std::exit(checked == 4000 ? 0 : 1);
}

// A pass may also reach a cache while it is being built: a cache enters the
// registry only once it is whole. (In a process of its own: the passes
// count towards the process's limit.) Short, and part of the
// ThreadSanitizer run.
TEST(CacheReleaseDeathTest, CachesBuiltAndDestroyedWhilePassesRun) {
  EXPECT_EXIT(build_caches_under_release_passes(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
