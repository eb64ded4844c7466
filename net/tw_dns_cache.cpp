// The DNS caches (see tw_dns_cache.h).
#include "net/tw_dns_cache.h"

#include <atomic>

#include "core/tw_memory_release.h"
#include "platform/threads.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"

// The container instances of the caches' element types, built here in full.
template class HashTable<DNS_Cache_Data<IP_Address>, String>;
template class HashTable<DNS_Cache_Data<String>, String>;
template class HashTable<DNS_Cache_Data<String>, IP_Address>;
template class Array<List<Bucket<DNS_Cache_Data<String>, IP_Address>>>;

namespace {

// One cache: its table, its lock and the key it lower-cases names into
// (kept, so a call allocates nothing once the key has its room).
template <class T>
struct Cache {
  CRITICAL_SECTION lock;
  HashTable<DNS_Cache_Data<T>, String> table;
  String key;

  Cache() {
    critical_section_init(&lock);
    key.reserve(kDnsCacheKeyMax + 2);
  }
  ~Cache() { critical_section_delete(&lock); }

  // The lower-cased key of the name; false for a name outside 1..98 bytes.
  // Called under the lock.
  bool key_set(const String& name) {
    if (name.length < 1 || name.length > kDnsCacheKeyMax) return false;
    key.assign(name.data, name.length);
    key.to_lower();
    return true;
  }

  void store(const String& name, const T& value, uint32_t ttl_seconds) {
    CriticalSectionHolder hold(&lock);
    if (!key_set(name)) return;
    if (table.chain_count() == 0) table.reserve(kDnsCacheEntries);
    auto* entry = table.find_or_add(key, nullptr);
    entry->value.tick = GetTickCount();
    entry->value.lifetime_ms = ttl_seconds < kDnsCacheLifetimeMs / 1000 ? ttl_seconds * 1000 : kDnsCacheLifetimeMs;
    entry->value.value = value;
    while (table.count > kDnsCacheEntries) table.remove_first();
  }

  bool lookup(const String& name, T* out, uint32_t flags) {
    CriticalSectionHolder hold(&lock);
    if (!key_set(name) || table.chain_count() == 0) return false;
    auto* entry = table.find_entry(key);
    if (!entry) return false;
    table.move_to_last(entry);
    bool fresh = tick_count_elapsed(entry->value.tick) < entry->value.lifetime_ms;
    if (!fresh && !(flags & kDnsCacheAnyAge)) return false;
    *out = entry->value.value;
    return true;
  }

  bool remove(const String& name) {
    CriticalSectionHolder hold(&lock);
    if (!key_set(name) || table.chain_count() == 0) return false;
    return table.remove_entry(table.find_entry(key));
  }

  bool clear() {
    if (!critical_section_try_enter(&lock)) return false;
    bool had = table.count > 0;
    table.clear();
    critical_section_leave(&lock);
    return had;
  }

  int count() {
    CriticalSectionHolder hold(&lock);
    return table.count;
  }
};

// Each cache is made on its first use. The memory release must not make
// one: it runs when an allocation failed, possibly inside the very
// construction of a cache, whose static initialisation it would then
// re-enter. It clears only the caches that were made (these pointers are
// set once the construction is over).
std::atomic<Cache<IP_Address>*> g_dns_address_cache_made{nullptr};
std::atomic<Cache<String>*> g_dns_mx_cache_made{nullptr};

Cache<IP_Address>& address_cache() {
  static Cache<IP_Address> cache;
  g_dns_address_cache_made.store(&cache, std::memory_order_release);
  return cache;
}

Cache<String>& mx_cache() {
  static Cache<String> cache;
  g_dns_mx_cache_made.store(&cache, std::memory_order_release);
  return cache;
}

// Gives the caches' memory back when the program runs short of memory.
class DnsCachesRelease : public Exhaustable {
 public:
  DnsCachesRelease() { exhaustable_register(this); }
  ~DnsCachesRelease() override { exhaustable_unregister(this); }
  DnsCachesRelease(const DnsCachesRelease&) = delete;
  DnsCachesRelease& operator=(const DnsCachesRelease&) = delete;
  bool release_memory() override { return dns_caches_release(); }
};

DnsCachesRelease g_dns_caches_release;

}  // namespace

void dns_address_cache_store(const String& name, const IP_Address* address, uint32_t ttl_seconds) {
  if (!address || address->is_zero()) return;
  address_cache().store(name, *address, ttl_seconds);
}

bool dns_address_cache_lookup(const String& name, IP_Address* out, uint32_t flags) {
  return address_cache().lookup(name, out, flags);
}

bool dns_address_cache_remove(const String& name) { return address_cache().remove(name); }

void dns_mx_cache_store(const String& domain, const String& servers, uint32_t ttl_seconds) {
  if (servers.is_empty()) return;
  mx_cache().store(domain, servers, ttl_seconds);
}

bool dns_mx_cache_lookup(const String& domain, String* out, uint32_t flags) {
  return mx_cache().lookup(domain, out, flags);
}

bool dns_address_cache_clear() { return address_cache().clear(); }
bool dns_mx_cache_clear() { return mx_cache().clear(); }

bool dns_caches_release() {
  Cache<IP_Address>* addresses = g_dns_address_cache_made.load(std::memory_order_acquire);
  Cache<String>* mail_exchangers = g_dns_mx_cache_made.load(std::memory_order_acquire);
  bool address = addresses && addresses->clear();
  bool mx = mail_exchangers && mail_exchangers->clear();
  return address || mx;
}

int dns_address_cache_count() { return address_cache().count(); }
int dns_mx_cache_count() { return mx_cache().count(); }

void dns_address_cache_locked(void (*fn)(void*), void* argument) {
  CriticalSectionHolder hold(&address_cache().lock);
  fn(argument);
}
