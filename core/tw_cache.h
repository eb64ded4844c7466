// Memory-releasing caches: hash tables that give memory back when an
// allocation fails (see Exhaustable in core/tw_memory_release.h).
//
// - ExhaustableHashTable: a HashTable that is its own Exhaustable; its
//   release keeps only the newest entry (or, for a cache whose values release
//   their own memory, releases nothing).
// - CacheSetReleaser: one Exhaustable for a fixed set of plain hash tables;
//   its release cuts every table, from the last to the first, to its newest
//   entry.
//
// A release pass runs on whichever thread's allocation failed, possibly
// while the owner is using the cache. Every cache therefore has a CacheLock:
// the owner holds it (CacheLock::Hold) while it reads or changes the table,
// and a release only touches a table whose lock it could take at once. A
// release that finds the lock held, on any thread (including the owner's
// own allocation failing halfway through a change), releases nothing. A
// cache enters the registry at the end of its construction and leaves it at
// the start of its destruction, so no release pass reaches one that is half
// built or half destroyed.
#pragma once

#include <atomic>

#include "core/tw_hashtable.h"
#include "core/tw_memory_release.h"

class CacheLock {
 public:
  // Waits until the lock is free, then takes it.
  void lock();
  // Takes the lock when it is free; never waits.
  bool try_lock();
  void unlock();

  class Hold {
   public:
    explicit Hold(CacheLock& lock) : lock_(lock) { lock_.lock(); }
    ~Hold() { lock_.unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CacheLock& lock_;
  };

 private:
  std::atomic<bool> held_{false};
};

// Removes all but the newest entry of a collection; returns how many went.
template <class V>
int cache_keep_newest(Collection<V>& cache) {
  return cache.count > 1 ? cache.keep_last(1) : 0;
}

template <class V, class K>
class ExhaustableHashTable : public HashTable<V, K>, public Exhaustable {
 public:
  // chains: the chain count set up at once (0: none until the owner
  // reserves). releases: false for a cache whose values give memory back on
  // their own; its release then reports false.
  explicit ExhaustableHashTable(int chains = 0, bool releases = true) : releases_(releases) {
    if (chains > 0) this->reset_buckets(chains);
    exhaustable_register(this);
  }
  ExhaustableHashTable(const ExhaustableHashTable&) = delete;
  ExhaustableHashTable& operator=(const ExhaustableHashTable&) = delete;
  // Leaves the registry while still whole: a release pass running on
  // another thread finishes first, and none reaches the object afterwards.
  ~ExhaustableHashTable() override { exhaustable_unregister(this); }

  // Keeps the newest entry; true when it removed any.
  bool release_memory() override {
    if (!releases_ || !lock.try_lock()) return false;
    int removed = cache_keep_newest(*this);
    lock.unlock();
    return removed > 0;
  }

  CacheLock lock;

 private:
  bool releases_;
};

// The Exhaustable of a fixed set of plain tables of V (of any key types),
// which share its lock.
template <class V, int N>
class CacheSetReleaser : public Exhaustable {
 public:
  template <class... Tables>
  explicit CacheSetReleaser(Tables&... tables) : tables_{&tables...} {
    static_assert(sizeof...(Tables) == N, "one table per slot");
    exhaustable_register(this);
  }
  CacheSetReleaser(const CacheSetReleaser&) = delete;
  CacheSetReleaser& operator=(const CacheSetReleaser&) = delete;
  ~CacheSetReleaser() override { exhaustable_unregister(this); }

  // Cuts every table, from the last to the first, to its newest entry; true
  // when any entry went.
  bool release_memory() override {
    if (!lock.try_lock()) return false;
    int total = 0;
    for (int i = N - 1; i >= 0; --i) total += cache_keep_newest(*tables_[i]);
    lock.unlock();
    return total > 0;
  }

  CacheLock lock;

 private:
  Collection<V>* tables_[N];
};
