// The DNS caches: process-wide, one from host name to IPv4 address and one
// from mail domain to its list of mail servers (the names joined by ";").
// They spare repeated queries, let a lookup through the system fall back to
// an older answer when the system fails, and give their memory back when
// the program runs short of memory.
//
// Keys are names of 1 to 98 bytes, lower-cased; a longer or empty name is
// neither stored nor found. Each cache holds at most 2500 entries; a store
// beyond that drops the least recently used (a lookup that finds an entry
// makes it the most recent). An entry is fresh for an hour, or for its
// record's TTL when that is shorter; a stale entry still serves lookups that
// accept any age. Each cache has its own lock; a clear never waits for it.
#pragma once

#include <cstdint>
#include <string>

#include "core/tw_element_types.h"
#include "core/tw_hashtable.h"
#include "core/tw_string.h"
#include "dulm/tw_url.h"

constexpr uint32_t kDnsCacheLifetimeMs = 3600000;
constexpr int kDnsCacheEntries = 2500;
constexpr int kDnsCacheKeyMax = 98;
// Flag of the cache lookups: an entry of any age is good.
constexpr uint32_t kDnsCacheAnyAge = 0x1;
// No TTL given: the entry lives the full hour.
constexpr uint32_t kDnsNoTtl = 0xFFFFFFFFu;

// One cached value: the tick count of its store, how long it is fresh, and
// the value.
template <class T>
struct DNS_Cache_Data {
  uint32_t tick = 0;
  uint32_t lifetime_ms = kDnsCacheLifetimeMs;
  T value{};
};

template <class T>
struct ElementTypeName<DNS_Cache_Data<T>> {
  static const char* name() {
    static const std::string text = element_type_struct_template_name("DNS_Cache_Data", element_type_name<T>());
    return text.c_str();
  }
};

// Stores an address (nothing for 0.0.0.0); ttl_seconds shortens its life
// below the hour.
void dns_address_cache_store(const String& name, const IP_Address* address, uint32_t ttl_seconds = kDnsNoTtl);
// A fresh entry (any entry with kDnsCacheAnyAge) into *out; false, *out
// untouched, otherwise.
bool dns_address_cache_lookup(const String& name, IP_Address* out, uint32_t flags);
// True when there was an entry.
bool dns_address_cache_remove(const String& name);

// Stores a server list (nothing for an empty one).
void dns_mx_cache_store(const String& domain, const String& servers, uint32_t ttl_seconds = kDnsNoTtl);
bool dns_mx_cache_lookup(const String& domain, String* out, uint32_t flags);

// Clear a cache only when its lock is free at this moment; true when it held
// entries.
bool dns_address_cache_clear();
bool dns_mx_cache_clear();
// Both clears; true when either held entries. The release operation of the
// caches' memory-release object.
bool dns_caches_release();
// The number of entries (for reports and tests).
int dns_address_cache_count();
int dns_mx_cache_count();

// Runs fn while holding the address cache's lock (for tests of the
// never-waiting clear).
void dns_address_cache_locked(void (*fn)(void*), void* argument);
