// The cost of the String-keyed HashTable on the keys a folder listing
// produces: 50,000 paths that differ only in a few digits. The key hash is
// a plain sum of the bytes' words, so such keys crowd into few chains; the
// counters report how many distinct hashes there are and how long the
// longest chain grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/tw_hashtable.h"
#include "core/tw_string.h"

namespace {

constexpr int kPaths = 50000;

const std::vector<String>& paths() {
  static const std::vector<String> list = [] {
    std::vector<String> v;
    v.reserve(kPaths);
    char buffer[64];
    for (int i = 1; i <= kPaths; ++i) {
      std::snprintf(buffer, sizeof buffer, "C:\\site\\images\\img%05d.png", i);
      v.emplace_back(buffer);
    }
    return v;
  }();
  return list;
}

void report_chains(benchmark::State& state, const HashTable<int, String>& table) {
  int longest = 0;
  int used = 0;
  for (int i = 0; i < table.chains.count; ++i) {
    int n = table.chains.data[i].count;
    if (n > longest) longest = n;
    if (n > 0) ++used;
  }
  state.counters["chains"] = table.chain_count();
  state.counters["chains_used"] = used;
  state.counters["longest_chain"] = longest;
}

// A table that grows without a known bound: reserve before each insertion,
// re-chain when more than 4 entries share a chain.
void BM_FillAsListed(benchmark::State& state) {
  const auto& keys = paths();
  for (auto _ : state) {
    HashTable<int, String> table;
    for (int i = 0; i < kPaths; ++i) {
      table.reserve(50);
      if (table.set(keys[i], i)) table.rehash_if_loaded(4, 2.5);
    }
    benchmark::DoNotOptimize(table.count);
    state.PauseTiming();
    report_chains(state, table);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_FillAsListed)->Unit(benchmark::kMillisecond);

// The same keys into a table sized for them up front.
void BM_FillPresized(benchmark::State& state) {
  const auto& keys = paths();
  for (auto _ : state) {
    HashTable<int, String> table;
    table.reset_for(kPaths);
    for (int i = 0; i < kPaths; ++i) table.set(keys[i], i);
    benchmark::DoNotOptimize(table.count);
    state.PauseTiming();
    report_chains(state, table);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_FillPresized)->Unit(benchmark::kMillisecond);

void BM_LookupAll(benchmark::State& state) {
  const auto& keys = paths();
  HashTable<int, String> table;
  table.reset_for(kPaths);
  for (int i = 0; i < kPaths; ++i) table.set(keys[i], i);
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < kPaths; ++i) sum += *table.get(keys[i]);
    benchmark::DoNotOptimize(sum);
  }
  report_chains(state, table);
  state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_LookupAll)->Unit(benchmark::kMillisecond);

void BM_DistinctHashes(benchmark::State& state) {
  const auto& keys = paths();
  for (auto _ : state) {
    HashTable<int, unsigned> hashes;
    hashes.reset_for(kPaths);
    for (const String& k : keys) hashes.get_or_add(k.hash());
    state.counters["distinct_hashes"] = hashes.count;
  }
}
BENCHMARK(BM_DistinctHashes)->Unit(benchmark::kMillisecond);

}  // namespace
