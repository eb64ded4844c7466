// The DNS resolver against a scripted DNS server (servers/dns_server.py) and
// against dnsmasq, both started by the tests on loopback.
#include "core/tests/test_support.h"
#include "net/tw_dns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "core/tw_list.h"
#include "net/tests/test_servers.h"
#include "net/tw_dns_cache.h"
#include "platform/registry.h"
#include "platform/threads.h"
#include "storage/tests/settings_test_support.h"
#include "storage/tw_settings_index.h"

namespace {

using test_servers::Dnsmasq;
using test_servers::ScriptedDns;

// Meant for literals that are known to parse, since the result of parse is not checked.
IP_Address ip(const char* text) {
  IP_Address a;
  a.parse(text, true);
  return a;
}

// A resolver that asks the given servers itself.
void own_queries(DNS_Resolver& r, std::vector<const char*> servers, int port, int32_t timeout_ms) {
  // Replaces what the constructor took from the settings, so a test depends neither on them nor on
  // the machine's own name servers.
  ValueVector<IP_Address> list;
  for (const char* s : servers) list.add(ip(s));
  r.dns_servers_set(list);
  r.dns_port_set(port);
  r.mode = kDnsModeOwn;
  r.timeout_ms = timeout_ms;
}

// A clock that runs four times faster than the real one, so that a
// record's TTL of seconds passes in quarters.
std::atomic<int64_t> g_real_start{0};
// The sum is made in 64 bits and then cut to 32, so the count starts 4096 ticks before the wrap
// and passes it after 1024 real milliseconds. After 1500 ms it has advanced by 6000 and reads
// 0x770, so ages measured across that time must survive the wrap.
DWORD fast_ticks() {
  int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  return static_cast<DWORD>(0xFFFFF000u + (now - g_real_start) * 4);
}
struct FastClock {
  FastClock() {
    // The start is stored before the source is installed; otherwise the first reading could be
    // counted from an old start.
    g_real_start =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    tick_count_source_set(fast_ticks);
  }
  // The tick source is shared by the whole process, so it is tied to a scope and taken out even
  // when an assertion leaves the test early.
  ~FastClock() { tick_count_source_set(nullptr); }
};

// With both flags a lookup neither reads the cache nor fills it, so it has to ask the server and
// leaves nothing behind for later tests.
constexpr uint32_t kNoCache = kDnsNoCacheLookup | kDnsNoCacheStore;

TEST(DnsMessages, QueryFormat) {
  String q;
  ASSERT_EQ(dns_query_build(kDnsTypeMX, String("mail.Example.com"), 0x1234, &q), kDnsSuccess);
  // The header is 12 bytes: the id 0x1234 high byte first, the flags with recursion desired, and a
  // question count of 1. Each label follows its length, a zero byte ends the name, and type 15
  // (MX) and class 1 close the message. The capital E shows that the name is sent as written. The
  // literals are split where a letter would be taken for a hex digit.
  const std::string expected = std::string("\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12) +
                               "\x04mail\x07"
                               "Example\x03"
                               "com" +
                               std::string("\x00\x00\x0f\x00\x01", 5);
  EXPECT_EQ(bytes_of(q), expected);
  String dotted;
  ASSERT_EQ(dns_query_build(kDnsTypeMX, String("mail.Example.com."), 0x1234, &dotted), kDnsSuccess);
  EXPECT_EQ(bytes_of(dotted), expected) << "a trailing dot is sent like the name without it";

  std::string label64 = std::string(64, 'a') + ".com", name256(256, 'a');
  // Dots at 50, 100 and so on up to 250 keep each label at 50 characters or fewer, so this name
  // can fail only for its total length. In the same way label64 is one character over the limit of
  // 63, which the last case just meets.
  for (size_t i = 50; i < name256.size(); i += 50) name256[i] = '.';
  struct Case {
    std::string name;
    int32_t code;
  } cases[] = {{"a.bc", kDnsSuccess},
               {"abc", kDnsInvalidDomain},
               {name256, kDnsInvalidDomain},
               {"a..bc", kDnsInvalidDomain},
               {".abc.de", kDnsInvalidDomain},
               {label64, kDnsInvalidDomain},
               {std::string(63, 'a') + ".com", kDnsSuccess}};
  // A name without a dot is refused, so "abc" fails where "a.bc" passes.
  for (const Case& c : cases) EXPECT_EQ(dns_query_build(1, String(c.name.c_str()), 1, &q), c.code) << c.name;

  // Ids come from the secure source, in 1..0xFFFE.
  std::vector<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int id = dns_query_id_next();
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 0xFFFE);
    seen.push_back(id);
  }
  std::sort(seen.begin(), seen.end());
  // Counting with unique needs the sorted order. Among 2000 draws from 65534 values about 30
  // repeats are expected by chance, so the bound of 1900 leaves wide room and still catches a
  // source that repeats itself.
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1900);
}

TEST(DnsMessages, ResultsAndLists) {
  struct Case {
    int32_t code;
    const char* text;
  } texts[] = {{0, "Success"},
               {7, "Unable to fetch response"},
               {16, "Domain does not exist"},
               {21, "Timeout waiting for DNS server to respond"},
               {30, "The DNS server refused a TCP connection"},
               {33, "There is no Internet connection"},
               {34, "Unknown"},
               {-1, "Unknown"}};
  for (const Case& c : texts) EXPECT_STREQ(dns_result_text(c.code), c.text);
  // The range runs beyond the last code that has a text, so codes without a meaning are also
  // checked to be not permanent. Code 21, the time-out, is not permanent either, while 16, a
  // missing domain, is.
  for (int code = 0; code < 40; ++code) {
    bool permanent = code == 8 || code == 16 || code == 17 || code == 20 || code == 33;
    EXPECT_EQ(dns_result_is_permanent(code), permanent) << code;
  }
  struct Os {
    int32_t status;
    int32_t code;
  } os[] = {{0, 0},     {123, 8},   {9556, 8},  {9560, 8},  {1460, 21}, {8257, 4},   {9501, 4}, {9001, 14},
            {9003, 16}, {9005, 18}, {9006, 25}, {9010, 29}, {9852, 33}, {10054, 32}, {42, 31},  {9011, 31}};
  // The statuses are Windows error codes. For example, 1460, a time-out, becomes 21, whose text is
  // checked above, while 42 and 9011 both end in the general result 31.
  for (const Os& o : os) EXPECT_EQ(dns_result_from_os_error(o.status), o.code) << o.status;

  List<String> servers;
  EXPECT_EQ(dns_mx_list_split(String("a.mx;b.mx;c.mx"), servers), 3);

  dns_response_set set;
  const char* names[] = {"b.mx", "a.mx", "c.mx", "B.mx"};
  int prefs[] = {10, 10, 5, 10};
  for (int i = 0; i < 4; ++i) {
    DNS_Response* r = set.records.add_new();
    r->name = names[i];
    r->preference = prefs[i];
  }
  // The lowest preference comes first, so c.mx with 5 leads. Among the three with 10, "B" sorts
  // before "a" because capitals have smaller byte values.
  dns_responses_sort(&set, false);
  std::string order;
  for (int i = 0; i < 4; ++i) order += bytes_of(set.records.at(i)->name) + " ";
  EXPECT_EQ(order, "c.mx B.mx a.mx b.mx ") << "equal preferences in byte order of their names";
  // The flag turns the whole order round: b.mx, last before, is now first.
  dns_responses_sort(&set, true);
  EXPECT_EQ(bytes_of(set.records.at(0)->name), "b.mx");
}

TEST(DnsServers, ParseAndDetect) {
  ValueVector<IP_Address> list;
  EXPECT_TRUE(dns_servers_parse(String("10.0.0.1, 10.0.0.2\r\n  ; 10.9.9.9 is a comment\n10.0.0.3junk,bad\n"), list));
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(bytes_of(list.at(2)->text()), "10.0.0.3");
  ValueVector<IP_Address> none;
  // A text without a usable address reports failure, so a caller can tell it from a list.
  EXPECT_FALSE(dns_servers_parse(String("; nothing\n\nno address"), none));

  // Detection reads the machine's name servers (resolv.conf through the
  // registry), once an hour unless forced.
  test_servers::TempFolder folder;
  // Detection reads through the registry, so its store is moved into the test's folder before the
  // first call.
  registry_store_path_set(folder.file("registry").c_str());
  std::string resolv = folder.file("resolv.conf");
  std::ofstream(resolv) << "# test\nnameserver 127.0.0.9\nnameserver 10.1.1.1\nnameserver ::1\nnameserver 127.0.0.9\n";
  registry_resolv_conf_path_set(resolv.c_str());
  ValueVector<IP_Address> found;
  EXPECT_TRUE(dns_servers_detect(found, true));
  // Four nameserver lines give two servers: the IPv6 address is left out and the repeated one
  // counts once.
  ASSERT_EQ(found.count, 2);
  EXPECT_EQ(bytes_of(found.at(0)->text()), "127.0.0.9");
  EXPECT_EQ(bytes_of(found.at(1)->text()), "10.1.1.1");
  std::ofstream(resolv) << "nameserver 10.2.2.2\n";
  EXPECT_TRUE(dns_servers_detect(found, false));
  EXPECT_EQ(found.count, 2) << "a detection younger than an hour is reused";
  EXPECT_TRUE(dns_servers_detect(found, true));
  ASSERT_EQ(found.count, 1);
  EXPECT_EQ(bytes_of(found.at(0)->text()), "10.2.2.2");
  std::ofstream(resolv) << "# none\n";
  EXPECT_FALSE(dns_servers_detect(found, true));
  // A failed detection also empties the list, so servers found earlier do not linger in it.
  EXPECT_EQ(found.count, 0);
  // Both paths point into a folder that ends with this test, so they are reset before it goes.
  registry_resolv_conf_path_set(nullptr);
  registry_store_path_set(nullptr);
}

// The texts detection joins: the registry's values (blanks, commas,
// semicolons or line breaks between entries), the DHCP options' name
// servers, and the nameserver lines of resolv.conf.
TEST(DnsServers, DetectedTexts) {
  ValueVector<IP_Address> list;
  // Here a semicolon separates entries, unlike in dns_servers_parse, where it starts a comment.
  // The repeated address, the zero address and the "x" are dropped, and the rest keep the order in
  // which they first appear.
  EXPECT_TRUE(dns_servers_detected_parse(String(" 10.0.0.1,10.0.0.2;10.0.0.1\r\n0.0.0.0 x 10.0.0.3 "), list));
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(bytes_of(list.at(0)->text()), "10.0.0.1");
  EXPECT_EQ(bytes_of(list.at(2)->text()), "10.0.0.3");
  // Entries written apart that name one server count once.
  EXPECT_TRUE(dns_servers_detected_parse(String("10.0.0.1 10.0.0.1\0x", 19), list));
  // The list still held three entries from the call before, so a count of 1 also shows that
  // parsing replaces the list instead of adding to it. The explicit length of 19 takes in the zero
  // byte and the "x" after it.
  EXPECT_EQ(list.count, 1);
  EXPECT_FALSE(dns_servers_detected_parse(String("0.0.0.0 ; nothing"), list));
  EXPECT_EQ(list.count, 0);

  // Option 53 (one byte), padding, option 6 with two servers and a zero
  // one, then an option whose length runs past the end.
  String options("\x35\x01\x05\x00\x06\x0c\x0a\x00\x00\x01\x00\x00\x00\x00\x08\x08\x04\x04\x03\x09\x01", 21);
  String servers;
  // The 12 bytes of option 6 hold three addresses, and the middle one is zero and skipped. The
  // last option claims 9 bytes where one is left, so nothing is taken from it. Each server is
  // followed by a blank, so that further text can be joined on.
  dns_dhcp_options_servers_append(options, &servers);
  EXPECT_EQ(bytes_of(servers), "10.0.0.1 8.8.4.4 ");

  // Leading blanks, a tab after the keyword and a trailing comment are accepted. The IPv6 address,
  // the address out of range, the longer word "nameservers" and the line without a value give
  // nothing.
  EXPECT_EQ(resolv_conf_nameservers("# x\nnameserver 127.0.0.53\n  nameserver\t10.0.0.9 # lan\nnameserver ::1\n"
                                    "nameserver 999.1.1.1\nnameservers 10.0.0.7\nnameserver\n"),
            "127.0.0.53 10.0.0.9");
}

TEST(DnsResolver, AnswersWithoutAPacket) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  DNS_Resolver r;
  own_queries(r, {"127.0.0.1"}, server.port, 2000);
  IP_Address out;
  ASSERT_EQ(r.dns_address_lookup(String("LocalHost"), &out, 0), kDnsSuccess);
  EXPECT_EQ(bytes_of(out.text()), "127.0.0.1");
  ASSERT_EQ(r.dns_address_lookup(String("10.1.2.3"), &out, 0), kDnsSuccess);
  EXPECT_EQ(bytes_of(out.text()), "10.1.2.3");
  const char* invalid[] = {"abc", "a..example.com", ".a.example.com"};
  for (const char* name : invalid) EXPECT_EQ(r.dns_address_lookup(String(name), &out, kNoCache), kDnsInvalidDomain);
  // Covers all the lookups above: localhost in any case, a literal address and the malformed names
  // are settled before a packet is sent.
  EXPECT_TRUE(server.queries().empty());

  // No servers: the system's resolver is used even in mode 0, and a query
  // of its own has nobody to ask.
  DNS_Resolver empty;
  // The constructor may have filled the list from the settings, so it is emptied explicitly.
  empty.dns_servers_set(ValueVector<IP_Address>());
  empty.mode = kDnsModeOwn;
  EXPECT_TRUE(empty.dns_os_resolver_is_used());
  dns_response_set set;
  // Calling dns_query directly skips the choice of the system's resolver, which is how the missing
  // server shows up as a result of its own.
  EXPECT_EQ(empty.dns_query(kDnsTypeA, String("a.example.test"), &set, GetTickCount()), kDnsNoServer);
  // With no servers there is no next one, so callers have to expect a null pointer.
  EXPECT_EQ(empty.dns_server_next(), nullptr);
}

// Every answer the scripted server gives for a scenario, by the first label
// of the name.
TEST(DnsResolver, RepliesOfTheScriptedServer) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  struct Case {
    const char* name;
    int32_t code;
    const char* address;
  } cases[] = {
      {"a.example.test", kDnsSuccess, "10.0.0.1"},       {"A.Example.Test", kDnsSuccess, "10.0.0.1"},
      {"loop.example.test", kDnsSuccess, "10.2.2.2"},    {"outside.example.test", kDnsSuccess, "10.2.2.3"},
      {"wrongid.example.test", kDnsSuccess, "10.3.3.1"}, {"otherq.example.test", kDnsSuccess, "10.3.3.2"},
      {"noqr.example.test", kDnsSuccess, "10.3.3.3"},    {"otherport.example.test", kDnsSuccess, "10.3.3.4"},
      {"short.example.test", kDnsSuccess, "10.3.3.5"},   {"unknown.example.test", kDnsSuccess, "10.4.4.4"},
      {"trunc.example.test", kDnsSuccess, "10.1.1.1"},   {"badtcpid.example.test", kDnsBadId, ""},
      {"nomx.example.test", kDnsNoInformation, ""},      {"rcode1.example.test", kDnsFormatError, ""},
      {"rcode3.example.test", kDnsNameError, ""},        {"rcode4.example.test", kDnsNotImplemented, ""},
      {"rcode5.example.test", kDnsRefused, ""},          {"rcode6.example.test", kDnsNameExists, ""},
      {"rcode7.example.test", kDnsRecordSetExists, ""},  {"rcode8.example.test", kDnsRecordSetMissing, ""},
      {"rcode9.example.test", kDnsNotAuthoritative, ""}, {"rcode10.example.test", kDnsNotInZone, ""},
      {"rcode11.example.test", kDnsBadResponseCode, ""}, {"rcode15.example.test", kDnsBadResponseCode, ""},
  };
  for (const Case& c : cases) {
    // A new resolver and a new output for each case, so neither a late packet nor an address from
    // the case before can affect the result.
    DNS_Resolver r;
    own_queries(r, {"127.0.0.1"}, server.port, 3000);
    IP_Address out;
    EXPECT_EQ(r.dns_address_lookup(String(c.name), &out, kNoCache), c.code) << c.name;
    // The output was never set when the lookup fails, and a zero address has an empty text; that
    // is what the failing cases expect.
    EXPECT_EQ(bytes_of(out.text()), c.address) << c.name;
  }
  // The truncated reply was followed by the same query over TCP.
  std::vector<std::string> trunc;
  // The server's log covers all the cases above, so it is filtered by name.
  for (const auto& q : server.queries())
    if (q.name == "trunc.example.test") trunc.push_back(q.transport);
  EXPECT_EQ(trunc, (std::vector<std::string>{"udp", "tcp"}));
}

// A record whose name is a pointer to itself names nothing: the reply is
// broken, never a success with an empty name.
TEST(DnsResolver, ANameThatPointsToItselfIsABrokenReply) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  DNS_Resolver r;
  own_queries(r, {"127.0.0.1"}, server.port, 3000);
  // The broken name must be refused both when the alias itself is asked for and when it turns up
  // in the answer to an address query.
  for (int32_t type : {kDnsTypeCNAME, kDnsTypeA}) {
    dns_response_set set;
    EXPECT_EQ(r.dns_query_with_retries(type, String("selfcname.example.test"), &set), kDnsBadResponse) << type;
  }
  IP_Address out;
  EXPECT_NE(r.dns_address_lookup(String("selfcname.example.test"), &out, kNoCache), kDnsSuccess);
  EXPECT_EQ(bytes_of(out.text()), "");
}

TEST(DnsResolver, TextAndUnknownRecords) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  DNS_Resolver r;
  own_queries(r, {"127.0.0.1"}, server.port, 3000);
  dns_response_set set;
  ASSERT_EQ(r.dns_query_with_retries(kDnsTypeTXT, String("txt.example.test"), &set), kDnsSuccess);
  ASSERT_EQ(set.records.count, 2);
  // The text of a TXT record is delivered in the name field.
  EXPECT_EQ(bytes_of(set.records.at(0)->name), "v=spf1  -all");
  EXPECT_EQ(bytes_of(set.records.at(1)->name), "hello");
  EXPECT_EQ(set.records.at(1)->ttl, 60u);
  dns_response_set bad;
  EXPECT_EQ(r.dns_query_with_retries(kDnsTypeTXT, String("badtxt.example.test"), &bad), kDnsBadText);
  // An unknown type still gives a record, and the answer after it is read.
  dns_response_set mixed;
  ASSERT_EQ(r.dns_query_with_retries(kDnsTypeA, String("unknown.example.test"), &mixed), kDnsSuccess);
  ASSERT_EQ(mixed.records.count, 2);
  // A record of another type stays in the set in its place, so the first record need not be of the
  // type that was asked for. Code that reads an address must check the type.
  EXPECT_EQ(mixed.records.at(0)->type, 250);
  EXPECT_EQ(mixed.records.at(0)->ttl, 60u);
  EXPECT_EQ(bytes_of(mixed.records.at(1)->address.text()), "10.4.4.4");
}

TEST(DnsResolver, MailExchangers) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  // Without kDnsAllServers only the first server in order is returned, otherwise all of them
  // joined by semicolons. The capital in "C.compress" stays unless kDnsLowerCase is given. A
  // domain without exchangers stands in for itself unless kDnsNoDomainFallback forbids it, but a
  // domain that does not exist is an error even with no flags.
  struct Case {
    const char* domain;
    uint32_t flags;
    int32_t code;
    const char* servers;
  } cases[] = {
      // The domain is asked in its ASCII form, in lower case.
      {"compress.Example.Test", kDnsAllServers, kDnsSuccess,
       "C.compress.example.test;a.compress.example.test;b.compress.example.test"},
      {"compress.example.test", kDnsAllServers | kDnsLowerCase, kDnsSuccess,
       "c.compress.example.test;a.compress.example.test;b.compress.example.test"},
      {"compress.example.test", 0, kDnsSuccess, "C.compress.example.test"},
      {"nomx.example.test", 0, kDnsSuccess, "nomx.example.test"},
      {"nomx.example.test", kDnsNoDomainFallback, kDnsNoInformation, ""},
      {"rcode3.example.test", 0, kDnsNameError, ""},
  };
  for (const Case& c : cases) {
    DNS_Resolver r;
    own_queries(r, {"127.0.0.1"}, server.port, 3000);
    // Starts with some text so that the failing cases show that the output is cleared.
    String out("x");
    uint32_t ttl = 0;
    EXPECT_EQ(r.dns_mx_lookup(String(c.domain), &out, c.flags | kNoCache, &ttl), c.code) << c.domain;
    EXPECT_EQ(bytes_of(out), c.servers) << c.domain;
    // True only for names that begin with "compress"; the TTL of the other cases is not checked.
    if (std::string(c.domain).rfind("compress", 0) == 0) {
      EXPECT_EQ(ttl, 300u) << "the first record's TTL";
    }
  }
}

// Sends go out at once and after 1000, 3000 and 6000 ms, each to the next
// server of the rotation, which begins with the second server. (The real
// clock: a faster one would magnify a busy machine's delays.)
TEST(DnsResolver, ResendSchedule) {
  ScriptedDns server("127.0.0.1,127.0.0.2,127.0.0.3");
  ASSERT_NE(server.port, 0);
  dns_query_id_next();  // the random source is set up before the clock starts
  DNS_Resolver r;
  // The time-out of 6500 ms leaves room for the send at 6000 ms and ends soon after it, so four
  // queries are expected.
  own_queries(r, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}, server.port, 6500);
  IP_Address out;
  EXPECT_EQ(r.dns_address_lookup(String("silent.example.test"), &out, kNoCache), kDnsTimeout);
  auto queries = server.queries();
  ASSERT_EQ(queries.size(), 4u);
  std::vector<std::string> order;
  for (const auto& q : queries) order.push_back(q.address);
  // Four sends over three servers, so the rotation wraps: second, third, first, and second again.
  EXPECT_EQ(order, (std::vector<std::string>{"127.0.0.2", "127.0.0.3", "127.0.0.1", "127.0.0.2"}));
  // Arrival times as the server's kernel stamped them, from the first send.
  const long expected[] = {0, 1000, 3000, 6000};
  for (size_t i = 1; i < queries.size(); ++i) {
    long offset = queries[i].ms - queries[0].ms;
    // Offsets are measured from the first arrival, so a delay of that packet makes the later ones
    // look early. The window therefore opens 150 ms before the planned time and closes 400 ms
    // after it.
    EXPECT_GE(offset, expected[i] - 150) << i;
    EXPECT_LE(offset, expected[i] + 400) << i;
    EXPECT_EQ(queries[i].id, queries[0].id) << "a resend is the same message";
  }

  // A time-out below 1000 ms allows only the first send.
  server.log_clear();
  DNS_Resolver brief;
  own_queries(brief, {"127.0.0.1", "127.0.0.2"}, server.port, 900);
  EXPECT_EQ(brief.dns_address_lookup(String("silent.example.test"), &out, kNoCache), kDnsTimeout);
  EXPECT_EQ(server.queries().size(), 1u);
}

TEST(DnsResolver, RetriesAndAborts) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  // Three server failures in a row give up.
  DNS_Resolver r;
  own_queries(r, {"127.0.0.1"}, server.port, 5000);
  IP_Address out;
  EXPECT_EQ(r.dns_address_lookup(String("rcode2.example.test"), &out, kNoCache), kDnsServerFailure);
  int asked = 0;
  // The comparison adds 1 or 0, so only queries for this name count. Three in total means the
  // first try and two more.
  for (const auto& q : server.queries()) asked += q.name == "rcode2.example.test";
  EXPECT_EQ(asked, 3);

  // The progress callback sees the elapsed time and the time-out and can
  // abort.
  struct Seen {
    int calls = 0;
    int64_t total = 0;
  } seen;
  DNS_Resolver aborting;
  own_queries(aborting, {"127.0.0.1"}, server.port, 5000);
  aborting.progress = [](int64_t done, int64_t total, int32_t flags, const char* text, void* user) {
    auto* s = static_cast<Seen*>(user);
    ++s->calls;
    s->total = total;
    // Returning true aborts. The condition includes the arguments, so a wrong flag or an
    // unexpected text would return false, and the lookup would run on instead of ending in
    // kDnsAborted.
    return done >= 0 && flags == 0 && text == nullptr;
  };
  aborting.progress_user = &seen;
  EXPECT_EQ(aborting.dns_address_lookup(String("silent.example.test"), &out, kNoCache), kDnsAborted);
  // One call is enough: after a request to abort the callback is not called again.
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.total, 5000);
}

// A refused TCP connection after a truncated reply is tried again until less
// than 200 ms of the time-out is left.
TEST(DnsResolver, TcpRefused) {
  ScriptedDns server("127.0.0.1", false);
  ASSERT_NE(server.port, 0);
  DNS_Resolver r;
  own_queries(r, {"127.0.0.1"}, server.port, 1000);
  IP_Address out;
  auto start = std::chrono::steady_clock::now();
  // The last refusal is reported, not a time-out, even though the retries use up nearly all of the
  // time allowed.
  EXPECT_EQ(r.dns_address_lookup(String("trunc.example.test"), &out, kNoCache), kDnsTcpRefused);
  // Leaves 500 ms of slack above the time-out for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  // A refused connection delivers no query, so two logged queries mean that the question itself
  // was sent again over UDP.
  EXPECT_GE(server.queries().size(), 2u);
}

// Own answers are cached for their TTL (here shorter than the hour).
TEST(DnsResolver, CachesOwnAnswers) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  // Emptied before the fast clock starts, because entries stamped by the real clock would get
  // meaningless ages under this one.
  dns_caches_release();
  FastClock clock;
  DNS_Resolver r;
  own_queries(r, {"127.0.0.1"}, server.port, 3000);
  IP_Address out;
  ASSERT_EQ(r.dns_address_lookup(String("ttl5.example.test"), &out, 0), kDnsSuccess);
  EXPECT_EQ(bytes_of(out.text()), "10.0.0.5");
  ASSERT_EQ(r.dns_address_lookup(String("TTL5.example.test"), &out, 0), kDnsSuccess);
  EXPECT_EQ(server.queries().size(), 1u) << "the second answer came from the cache";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // six seconds on the fast clock
  ASSERT_EQ(r.dns_address_lookup(String("ttl5.example.test"), &out, 0), kDnsSuccess);
  EXPECT_EQ(server.queries().size(), 2u) << "the TTL ran out";
  // The entry was stored again just before and is still fresh, so the third query is due to the
  // flag alone.
  ASSERT_EQ(r.dns_address_lookup(String("ttl5.example.test"), &out, kDnsNoCacheLookup), kDnsSuccess);
  EXPECT_EQ(server.queries().size(), 3u);
  // Runs while the fast clock is still installed, so no entry stamped by it is left for the real
  // clock to judge.
  dns_caches_release();
}

TEST(DnsResolver, Dnsmasq) {
  // The exchanger with preference 20 is given first, so the expected order, mail1 before mail2,
  // can come only from sorting. The local option makes dnsmasq answer for unknown names under this
  // domain itself instead of passing them on.
  Dnsmasq dnsmasq({"--host-record=www.pravix.test,10.20.30.40", "--mx-host=pravix.test,mail2.pravix.test,20",
                   "--mx-host=pravix.test,mail1.pravix.test,10", "--local=/pravix.test/"});
  ASSERT_NE(dnsmasq.port, 0) << dnsmasq.process.output();
  DNS_Resolver r;
  own_queries(r, {"127.0.0.1"}, dnsmasq.port, 3000);
  r.local_address = ip("127.0.0.1");  // set after the socket was made: bound before the query
  IP_Address out;
  ASSERT_EQ(r.dns_address_lookup(String("www.pravix.test"), &out, kNoCache), kDnsSuccess);
  EXPECT_TRUE(r.udp.state & kSocketBound);
  EXPECT_EQ(bytes_of(out.text()), "10.20.30.40");
  EXPECT_EQ(r.dns_address_lookup(String("nothere.pravix.test"), &out, kNoCache), kDnsNameError);
  String servers;
  uint32_t ttl = 0;
  ASSERT_EQ(r.dns_mx_lookup(String("pravix.test"), &servers, kDnsAllServers | kNoCache, &ttl), kDnsSuccess);
  EXPECT_EQ(bytes_of(servers), "mail1.pravix.test;mail2.pravix.test");
  EXPECT_EQ(ttl, 300u);

  // The system resolver's path, pointed at dnsmasq.
  IP_Address local = ip("127.0.0.1");
  // The override holds for the whole process, not for one resolver, and is withdrawn at the end of
  // the test.
  dns_os_servers_override(&local, 1, dnsmasq.port);
  String text;
  EXPECT_EQ(dns_os_mx_query(String("pravix.test"), &text, kDnsOsAllRecords, &ttl), kDnsSuccess);
  EXPECT_EQ(bytes_of(text), "mail1.pravix.test;mail2.pravix.test");
  // Without kDnsOsAllRecords only the exchanger with the best preference is returned.
  EXPECT_EQ(dns_os_mx_query(String("pravix.test"), &text, 0, &ttl), kDnsSuccess);
  EXPECT_EQ(bytes_of(text), "mail1.pravix.test");
  EXPECT_EQ(dns_os_query_text(String("www.pravix.test"), kDnsTypeA, &text, 0, &ttl), kDnsSuccess);
  EXPECT_EQ(bytes_of(text), "10.20.30.40");
  int32_t status = dns_os_mx_query(String("nothere.pravix.test"), &text, kDnsOsNoNameFallback, nullptr);
  // These functions return the system's status, which has to be translated before it is compared
  // with a failure code. Success is 0 in both, so the checks above need no translation.
  EXPECT_EQ(dns_result_from_os_error(status), kDnsNameError);
  // The fallback applies here even to a domain that does not exist, whereas dns_mx_lookup reports
  // such a name as an error.
  EXPECT_EQ(dns_os_mx_query(String("nothere.pravix.test"), &text, 0, nullptr), kDnsSuccess);
  EXPECT_EQ(bytes_of(text), "nothere.pravix.test") << "without mail servers the domain itself";

  DNS_Resolver system;
  own_queries(system, {"127.0.0.1"}, dnsmasq.port, 3000);
  // Set after own_queries, which chooses the other mode. The query now takes the system's path and
  // reaches dnsmasq through the override above.
  system.mode = kDnsModeSystem;
  ASSERT_EQ(system.dns_mx_lookup(String("pravix.test"), &servers, kDnsAllServers | kNoCache, nullptr), kDnsSuccess);
  EXPECT_EQ(bytes_of(servers), "mail1.pravix.test;mail2.pravix.test");
  dns_os_servers_override(nullptr, 0, 0);
}

// A resolver takes its time-out, port, servers and mode from the settings.
class DnsSettings : public SettingsHome {};

TEST_F(DnsSettings, ResolverReadsTheSettings) {
  ScriptedDns server("127.0.0.1");
  ASSERT_NE(server.port, 0);
  start();
  {
    // The settings are read when a resolver is constructed, so this one shows the defaults and a
    // second one is made after the changes below.
    DNS_Resolver r;
    EXPECT_EQ(r.timeout_ms, 30000);
    EXPECT_EQ(r.udp.remote_port, 53);
    EXPECT_EQ(r.mode, kDnsModeSetting);
    EXPECT_TRUE(r.dns_os_resolver_is_used()) << "Use_OS_DNS is on by default";
  }
  Var v;
  v.set_bool(false);
  // Detection is switched off so that the address stored below decides which server is asked.
  setting_store(kSettingAutoDetectDNS, v, 0);
  setting_store(kSettingUse_OS_DNS, v, 0);
  // The setting accepts comment lines like those in dns_servers_parse, and only the address on the
  // second line becomes a server.
  v.set_cstr("; the test server\r\n127.0.0.1");
  setting_store(kSettingDNS_Address, v, 0);
  v.set_int(server.port);
  setting_store(kSettingDNS_Port, v, 0);
  v.set_int(2500);
  setting_store(kSettingDNS_Timeout, v, 0);

  DNS_Resolver r;
  EXPECT_EQ(r.timeout_ms, 2500);
  EXPECT_EQ(r.udp.remote_port, server.port);
  ASSERT_EQ(r.servers.count, 1);
  EXPECT_EQ(bytes_of(r.servers.at(0)->text()), "127.0.0.1");
  EXPECT_FALSE(r.dns_os_resolver_is_used());
  // The lookup below allows cached answers, so an entry left by another test would keep the query
  // from reaching the server.
  dns_caches_release();
  IP_Address out;
  // No resolver is passed in, so the scripted server can be reached only through the stored
  // settings. The single query in its log confirms that it was.
  ASSERT_EQ(dns_address_resolve(String("a.example.test"), &out, 0, nullptr), kDnsSuccess);
  EXPECT_EQ(bytes_of(out.text()), "10.0.0.1");
  EXPECT_EQ(server.queries().size(), 1u);
  dns_caches_release();
}

}  // namespace
