#include "net/tw_dns_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/tests/test_support.h"
#include "core/tw_memory.h"
#include "core/tw_memory_release.h"
#include "platform/threads.h"

namespace {

IP_Address address(uint8_t last) {
  IP_Address a;
  a.set(10, 0, 0, last);
  return a;
}

// The tick count the caches read, moved by the test.
std::atomic<DWORD> g_now{1000};
DWORD fake_ticks() { return g_now.load(); }

class DnsCache : public ::testing::Test {
 protected:
  void SetUp() override {
    dns_caches_release();
    g_now = 0xFFFFF000u;  // close to the wrap, which the ages must survive
    tick_count_source_set(fake_ticks);
  }
  void TearDown() override {
    tick_count_source_set(nullptr);
    dns_caches_release();
  }
};

TEST_F(DnsCache, KeysIgnoreCaseAndLength) {
  IP_Address a = address(1), out;
  dns_address_cache_store(String("Mail.Example.COM"), &a);
  ASSERT_TRUE(dns_address_cache_lookup(String("mail.example.com"), &out, 0));
  EXPECT_EQ(out, a);
  EXPECT_EQ(dns_address_cache_count(), 1);

  std::string longest(98, 'n'), too_long(99, 'n');
  dns_address_cache_store(String(longest.c_str()), &a);
  dns_address_cache_store(String(too_long.c_str()), &a);
  EXPECT_TRUE(dns_address_cache_lookup(String(longest.c_str()), &out, 0));
  EXPECT_FALSE(dns_address_cache_lookup(String(too_long.c_str()), &out, 0));
  EXPECT_FALSE(dns_address_cache_lookup(String(""), &out, 0));
  EXPECT_EQ(dns_address_cache_count(), 2);

  // Zero addresses and empty lists are not stored.
  IP_Address zero;
  dns_address_cache_store(String("zero.example.com"), &zero);
  dns_mx_cache_store(String("example.com"), String(""));
  EXPECT_EQ(dns_address_cache_count(), 2);
  EXPECT_EQ(dns_mx_cache_count(), 0);

  EXPECT_TRUE(dns_address_cache_remove(String("MAIL.example.com")));
  EXPECT_FALSE(dns_address_cache_remove(String("mail.example.com")));
  EXPECT_FALSE(dns_address_cache_remove(String(too_long.c_str())));

  dns_mx_cache_store(String("Example.com"), String("b.mx;a.mx"));
  String list("untouched");
  ASSERT_TRUE(dns_mx_cache_lookup(String("example.COM"), &list, 0));
  EXPECT_EQ(bytes_of(list), "b.mx;a.mx");
}

// An hour, or the record's TTL when that is shorter; a stale entry still
// answers a lookup that accepts any age.
TEST_F(DnsCache, Ages) {
  IP_Address a = address(2), out;
  dns_address_cache_store(String("old.example.com"), &a);
  dns_address_cache_store(String("short.example.com"), &a, 5);
  dns_mx_cache_store(String("example.com"), String("mx.example.com"), 0);

  g_now += 4999;
  EXPECT_TRUE(dns_address_cache_lookup(String("short.example.com"), &out, 0));
  g_now += 1;
  out.value = 0;
  EXPECT_FALSE(dns_address_cache_lookup(String("short.example.com"), &out, 0));
  EXPECT_TRUE(out.is_zero()) << "a stale entry leaves the output alone";
  EXPECT_TRUE(dns_address_cache_lookup(String("short.example.com"), &out, kDnsCacheAnyAge));
  String list;
  EXPECT_FALSE(dns_mx_cache_lookup(String("example.com"), &list, 0)) << "a TTL of 0 is never fresh";
  EXPECT_TRUE(dns_mx_cache_lookup(String("example.com"), &list, kDnsCacheAnyAge));

  g_now += 3600000 - 5000 - 1;
  EXPECT_TRUE(dns_address_cache_lookup(String("old.example.com"), &out, 0));
  g_now += 61 * 60000 - 3600000 + 1;
  EXPECT_FALSE(dns_address_cache_lookup(String("old.example.com"), &out, 0)) << "61 minutes";
  EXPECT_TRUE(dns_address_cache_lookup(String("old.example.com"), &out, kDnsCacheAnyAge));
  EXPECT_EQ(out, a);
}

// At most 2500 entries: the least recently used goes; a lookup makes an
// entry recent.
TEST_F(DnsCache, KeepsTheMostRecent) {
  IP_Address a = address(3), out;
  for (int i = 0; i < 2500; ++i) dns_address_cache_store(String(("host" + std::to_string(i)).c_str()), &a);
  EXPECT_EQ(dns_address_cache_count(), 2500);
  ASSERT_TRUE(dns_address_cache_lookup(String("host0"), &out, 0));
  dns_address_cache_store(String("host2500"), &a);
  EXPECT_EQ(dns_address_cache_count(), 2500);
  EXPECT_TRUE(dns_address_cache_lookup(String("host0"), &out, 0)) << "looked up just before the last store";
  EXPECT_FALSE(dns_address_cache_lookup(String("host1"), &out, 0)) << "the least recently used";
  EXPECT_TRUE(dns_address_cache_lookup(String("host2"), &out, 0));
}

// A clear never waits: while another thread holds the lock it gives up.
TEST_F(DnsCache, ClearDoesNotWait) {
  IP_Address a = address(4);
  dns_address_cache_store(String("busy.example.com"), &a);
  // flags[0]: the other thread holds the lock; flags[1]: it may let go.
  std::atomic<bool> flags[2];
  flags[0] = false;
  flags[1] = false;
  std::thread busy([&] {
    dns_address_cache_locked(
        [](void* p) {
          auto* f = static_cast<std::atomic<bool>*>(p);
          f[0] = true;
          while (!f[1]) std::this_thread::yield();
        },
        flags);
  });
  while (!flags[0]) std::this_thread::yield();
  EXPECT_FALSE(dns_address_cache_clear());
  EXPECT_FALSE(dns_caches_release());
  flags[1] = true;
  busy.join();
  EXPECT_EQ(dns_address_cache_count(), 1);
  EXPECT_TRUE(dns_address_cache_clear());
  EXPECT_FALSE(dns_address_cache_clear());
}

// The caches give their memory back in the memory-release walk.
TEST_F(DnsCache, ReleaseMemory) {
  IP_Address a = address(5);
  dns_address_cache_store(String("a.example.com"), &a);
  dns_mx_cache_store(String("example.com"), String("mx.example.com"));
  EXPECT_TRUE(exhaustables_warn());
  EXPECT_EQ(dns_address_cache_count(), 0);
  EXPECT_EQ(dns_mx_cache_count(), 0);
  EXPECT_FALSE(dns_caches_release());
}

TEST(DnsCacheRecords, ContainersOfThem) {
  HashTable<DNS_Cache_Data<String>, IP_Address> names;
  names.reset_buckets(7);
  IP_Address local, google, other;
  local.value = 0x0100007F;
  google.value = 0x08080808;
  other.value = 0x04040404;
  names.set(local, DNS_Cache_Data<String>{60, 1000, String("localhost")});
  names.set(google, DNS_Cache_Data<String>{30, 1000, String("dns.google")});
  ASSERT_NE(names.get(local), nullptr);
  EXPECT_EQ(bytes_of(names.get(local)->value), "localhost");
  EXPECT_EQ(names.get(google)->tick, 30u);
  EXPECT_EQ(names.get(other), nullptr);
  IP_Address eight;
  eight.value = 8;
  EXPECT_EQ(names.bucket_index(eight), 1) << "an address hashes by its value";

  DNS_Cache_Data<String> fresh;
  EXPECT_EQ(fresh.tick, 0u);
  EXPECT_EQ(fresh.lifetime_ms, kDnsCacheLifetimeMs);
  EXPECT_EQ(fresh.value.length, 0);
}

TEST(DnsCacheRecordsDeathTest, BoundsFailureNamesTheType) {
  auto fail = [] {
    HashTable<DNS_Cache_Data<IP_Address>, String> cache;
    cache.chains.at(0);
  };
  EXPECT_EXIT(fail(), ::testing::ExitedWithCode(255),
              "Vector<class List<class Bucket<struct DNS_Cache_Data<struct IP_Address>, class String>>>\\[0\\]\r\n"
              "max_index = -1");
}

}  // namespace

namespace {

// The first allocation after arming fails, as when memory ran out.
std::atomic<bool> g_dns_fail_armed{false};
void* dns_fail_once(void* block, size_t size) {
  if (g_dns_fail_armed.exchange(false)) return nullptr;
  return std::realloc(block, size);
}

// Something that gives memory back, so that the failed allocation is tried
// again after the release pass.
class DnsTestReleasable : public Exhaustable {
 public:
  DnsTestReleasable() { exhaustable_register(this); }
  ~DnsTestReleasable() override { exhaustable_unregister(this); }
  DnsTestReleasable(const DnsTestReleasable&) = delete;
  DnsTestReleasable& operator=(const DnsTestReleasable&) = delete;
  bool release_memory() override { return true; }
};

}  // namespace

// Memory that runs out while a cache is being made for its first use: the
// release pass that follows clears the caches that exist and makes none, so
// it never re-enters the construction (which would end the process).
TEST(DnsCacheDeathTest, ReleaseDuringTheFirstUseMakesNoCache) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        out_of_memory_handler_install();
        static DnsTestReleasable releasable;
        memory_realloc_function_set(dns_fail_once);
        g_dns_fail_armed = true;
        int count = dns_address_cache_count();
        std::exit(count == 0 && !g_dns_fail_armed ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}
