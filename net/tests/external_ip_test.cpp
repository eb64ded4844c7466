// External IP discovery against the scripted HTTP server's echo page, with
// the cache file in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "net/tests/http_servers.h"
#include "net/tests/net_test_support.h"
#include "net/tw_external_ip.h"
#include "storage/tw_settings.h"

namespace {

using test_servers::ScriptedHttp;

IP_Address address_of(const char* dotted) {
  IP_Address a;
  a.parse(dotted, true);
  return a;
}

class ExternalIp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new ScriptedHttp(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(server_->port, 0) << server_->process.output();
    settings_declare();
    settings_defaults_apply();
    file_ = folder_.file("external_ips.dat");
    reset();
  }
  void TearDown() override {
    external_ip_cache_reset(String());
    echo_page_set("");
  }

  // A fresh start of the discovery, as in a new process.
  void reset() {
    std::string windows = "C:" + file_;
    for (char& c : windows)
      if (c == '/') c = '\\';
    external_ip_cache_reset(String(windows.c_str()));
  }
  static void echo_page_set(const std::string& page) {
    setting_find(kSettingExternalIP_Page)->value.set_cstr(page.c_str());
  }
  static std::string page(const std::string& query) {
    // Host and path without a scheme, as a user may type it.
    return "127.0.0.1:" + std::to_string(server_->port) + "/ip" + query;
  }
  static int echo_requests() {
    int n = 0;
    for (const std::string& r : server_->requests()) n += r.rfind("GET /ip", 0) == 0;
    return n;
  }

  test_servers::TempFolder folder_;
  std::string file_;
  static ScriptedHttp* server_;
};

ScriptedHttp* ExternalIp::server_ = nullptr;

// An answer is asked once, served from the cache while fresh, written to
// the cache file, and read back by the next process without asking.
TEST_F(ExternalIp, AskedOnceCachedAndSaved) {
  echo_page_set(page("?name=mail.example.org&addr=203.0.113.7"));
  int before = echo_requests();
  ExternalIP* answer = external_ip_lookup(IP_Address());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(text(answer->host_name), "mail.example.org");
  EXPECT_EQ(text(answer->address), "203.0.113.7");
  EXPECT_FALSE(answer->is_stale());
  String out;
  EXPECT_TRUE(external_ip_text_get(IP_Address(), &out));
  EXPECT_EQ(text(out), "mail.example.org");
  EXPECT_EQ(echo_requests(), before + 1);

  external_ip_cache_save();
  std::string saved = read_file(file_);
  EXPECT_EQ(saved.rfind(",203.0.113.7,mail.example.org,20", 0), 0u) << saved;
  EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");

  reset();
  echo_page_set(page("?name=other&addr=1.1.1.1"));
  ASSERT_TRUE(external_ip_text_get(IP_Address(), &out));
  EXPECT_EQ(text(out), "mail.example.org");
  EXPECT_EQ(echo_requests(), before + 1);
}

// A page with an empty host name stores the address, which is then the
// text; a page without the markers stores nothing and does not count as a
// failure.
TEST_F(ExternalIp, EmptyHostNameAndMissingMarkers) {
  echo_page_set("http://127.0.0.1:" + std::to_string(server_->port) + "/ip-nomarkers");
  EXPECT_EQ(external_ip_lookup(IP_Address()), nullptr);
  echo_page_set(page("?name=&addr=198.51.100.2"));
  String out;
  ASSERT_TRUE(external_ip_text_get(IP_Address(), &out));
  EXPECT_EQ(text(out), "198.51.100.2");
  EXPECT_EQ(text(external_ip_lookup(IP_Address())->host_name), "");
}

// After one failed query the process asks no more, not even for another
// adapter; nothing is written then. Without an echo page nobody is asked.
TEST_F(ExternalIp, FailureStopsAskingAndWritesNothing) {
  echo_page_set("");
  int before = echo_requests();
  EXPECT_EQ(external_ip_lookup(IP_Address()), nullptr);
  echo_page_set("http://127.0.0.1:" + std::to_string(server_->port) + "/status/503");
  EXPECT_EQ(external_ip_lookup(IP_Address()), nullptr);
  echo_page_set(page("?name=n&addr=1.2.3.4"));
  EXPECT_EQ(external_ip_lookup(IP_Address()), nullptr);
  EXPECT_EQ(external_ip_lookup(address_of("127.0.0.1")), nullptr);
  String out;
  EXPECT_FALSE(external_ip_text_get(IP_Address(), &out));
  EXPECT_EQ(echo_requests(), before);
  external_ip_cache_save();
  EXPECT_FALSE(std::filesystem::exists(file_));
}

// A stale answer is asked again and replaced; when that query fails, the
// stale answer is still served. Lines that do not parse are skipped.
TEST_F(ExternalIp, StaleAnswersAndTheCacheFile) {
  std::ofstream(file_, std::ios::binary) << ",192.0.2.1,old.example,2001/02/03 04:05:06\r\n"
                                         << "not an address,192.0.2.9,skipped,2030/01/01 00:00:00\r\n"
                                         << "127.0.0.1,192.0.2.2,adapter.example,2001/02/03 04:05:06\r\n";
  reset();
  echo_page_set("http://127.0.0.1:" + std::to_string(server_->port) + "/status/404");
  ExternalIP* stale = external_ip_lookup(IP_Address());
  ASSERT_NE(stale, nullptr);
  EXPECT_TRUE(stale->is_stale());
  EXPECT_EQ(text(stale->host_name), "old.example");
  ASSERT_NE(external_ip_lookup(address_of("127.0.0.1")), nullptr);
  EXPECT_EQ(text(external_ip_lookup(address_of("127.0.0.1"))->host_name), "adapter.example");

  reset();
  echo_page_set(page("?name=new.example&addr=192.0.2.3"));
  ExternalIP* fresh = external_ip_lookup(IP_Address());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(text(fresh->host_name), "new.example");
  EXPECT_FALSE(fresh->is_stale());
  external_ip_cache_save();
  std::string saved = read_file(file_);
  // The table's order: the replaced answer keeps its place.
  EXPECT_EQ(saved.rfind(",192.0.2.3,new.example,", 0), 0u) << saved;
  EXPECT_NE(saved.find("\r\n127.0.0.1,192.0.2.2,adapter.example,2001/02/03 04:05:06\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("skipped"), std::string::npos);
}

TEST(ExternalIpRecord, FreshForOneDay) {
  ExternalIP answer;
  ASSERT_TRUE(answer.line_parse(String(",1.2.3.4,h,2026/12/14 10:00:00")));
  struct Case {
    const char* now;
    bool stale;
  } cases[] = {{"2026/12/14 10:00:00", false},
               {"2026/12/15 09:59:59", false},
               {"2026/12/15 10:00:00", false},
               {"2026/12/15 10:00:01", true},
               {"2027/01/01 00:00:00", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    DateTime now = DateTime::none();
    ASSERT_TRUE(now.parse(c.now, false));
    EXPECT_EQ(answer.is_stale_at(now), c.stale);
  }
}

// The echo page's two marked lines, and the cache file's text read apart
// from the lookup.
TEST(ExternalIpRecord, PageAndCacheText) {
  String host, address;
  ASSERT_TRUE(external_ip_page_parse(String("<p>Your host name: \t h.example \r\nYour IP address: 192.0.2.1</p>\n"),
                                     &host, &address));
  EXPECT_EQ(text(host), "h.example");
  EXPECT_EQ(text(address), "192.0.2.1</p>");
  EXPECT_TRUE(external_ip_page_parse(String("Your IP address: 192.0.2.1\nYour host name: \n"), &host, &address));
  EXPECT_EQ(text(host), "");
  EXPECT_FALSE(external_ip_page_parse(String("Your host name: \nYour IP address:\n"), &host, &address));
  EXPECT_FALSE(external_ip_page_parse(String("Your host name: h.example"), &host, &address));
  EXPECT_EQ(text(host), "");

  HashTable<ExternalIP, uint32_t> table;
  external_ip_cache_parse(String(",192.0.2.1,a,2026/12/14 20:35:08\r\nnot a line\n\n"
                                 "10.0.0.2,192.0.2.2,b,2026/12/14 20:35:08\r"
                                 ",192.0.2.3,c,2026/12/15 20:35:08"),
                          &table);
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(text(table.oldest->value.address), "192.0.2.3") << "a later line for an adapter wins";
  EXPECT_EQ(text(table.newest->value.host_name), "b");
  external_ip_cache_parse(String(), &table);
  EXPECT_EQ(table.count, 0);
}

TEST(ExternalIpRecord, CacheLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* adapter;
  } cases[] = {
      {",203.0.113.7,mail.example.org,2026/12/14 20:35:08", true, ""},
      {"10.0.0.2,203.0.113.7,,2026/12/14 20:35:08", true, "10.0.0.2"},
      {"10.0.0,203.0.113.7,h,2026/12/14 20:35:08", false, ""},
      {"host,203.0.113.7,h,2026/12/14 20:35:08", false, ""},
      {",203.0.113.7,h", false, ""},
      {",203.0.113.7,h,i,2026/12/14 20:35:08", false, ""},
      {",203.0.113.7,h,yesterday", false, ""},
      {",203.0.113.7,h,4/4/0500 00:00:00", false, ""},
      {",203.0.113.7,h,2026/12/14 20:35", false, ""},
      {",203.0.113.7,h,2026/12/14  20:35:08", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ExternalIP answer;
    EXPECT_EQ(answer.line_parse(String(c.line)), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(text(answer.adapter.text()), c.adapter);
    String back;
    answer.line_format(&back);
    EXPECT_EQ(text(back), c.line);
  }
}

}  // namespace
