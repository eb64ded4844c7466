#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_codepage_convert.h"
#include "dulm/tw_url.h"

namespace {

TEST(IpAddress, ParseAndText) {
  struct Case {
    const char* text;
    bool whole;
    bool ok;
    const char* expected;
  } cases[] = {
      {"10.1.2.3", true, true, "10.1.2.3"},
      {"127.0.0.1", true, true, "127.0.0.1"},
      {"001.02.3.255", true, true, "1.2.3.255"},
      {"10.1.2.3x", true, false, ""},
      {"10.1.2.3x", false, true, "10.1.2.3"},
      {"1.2.3.4.5", true, false, ""},
      {"1.2.3.4.5", false, true, "1.2.3.4"},
      {"256.1.1.1", false, false, ""},
      {"1.2.3", false, false, ""},
      {"1..2.3", false, false, ""},
      {".1.2.3.4", false, false, ""},
      {"1.2.3.+4", false, false, ""},
      {" 1.2.3.4", false, false, ""},
      {"", false, false, ""},
      {"0.0.0.0", true, true, ""},  // parses; the zero address has no text
  };
  for (const Case& c : cases) {
    IP_Address a;
    EXPECT_EQ(a.parse(c.text, c.whole), c.ok) << c.text;
    EXPECT_EQ(bytes_of(a.text()), c.expected) << c.text;
    IP_Address w;
    EXPECT_EQ(w.parse_wide(wide_ascii(c.text).w_str(), c.whole), c.ok) << c.text;
    EXPECT_EQ(w, a) << c.text;
    EXPECT_EQ(ip_text_is_address(c.text, c.whole), c.ok) << c.text;
  }
  IP_Address a;
  a.value = 0x12345678;
  EXPECT_FALSE(a.parse("x", false));
  EXPECT_TRUE(a.is_zero()) << "a failed parse leaves the zero address";
}

// The address is kept in network order: a is the first byte in memory.
TEST(IpAddress, ByteOrder) {
  IP_Address a, b, c;
  ASSERT_TRUE(a.parse("127.0.0.1", true));
  EXPECT_EQ(a.value, 0x0100007Fu);
  b.from_u32_be(0x7F000001);
  c.from_u32_le(0x0100007F);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a.to_u32_be(), 0x7F000001u);
  uint8_t bytes[4];
  a.copy_bytes(bytes);
  EXPECT_EQ(bytes[0], 127);
  EXPECT_EQ(bytes[3], 1);
  EXPECT_TRUE(port_is_valid(0));
  EXPECT_FALSE(port_is_valid_nonzero(0));
  EXPECT_TRUE(port_is_valid_nonzero(65535));
  EXPECT_FALSE(port_is_valid(65536));
  EXPECT_FALSE(port_is_valid(-1));
}

TEST(IpAddressDeathTest, BoundsFailureNamesTheType) {
  EXPECT_EXIT(
      {
        ValueVector<IP_Address> v;
        v.add(IP_Address{1});
        v.add(IP_Address{2});
        v.at(3);
      },
      ::testing::ExitedWithCode(255), "Vector<struct IP_Address>\\[3\\]\r\nmax_index = 1");
}

TEST(HostName, Rules) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool ok;
  } cases[] = {
      {"example.com", 0, true},
      {"www.example.co.uk", 0, true},
      {"a.bc", 0, true},
      // Too short without the single-label flag; letters pass with it.
      {"com", 0, false},
      {"com", kHostSingleLabel, true},
      {"c0m", kHostSingleLabel, false},
      {"localhost", 0, true},
      {"LocalHost", 0, true},
      {"localhost", kHostNoLocalhost, false},
      {"intranet", 0, false},
      // Underscores only outside the last two labels.
      {"_dmarc.example.com", 0, true},
      {"a_b.example.com", 0, true},
      {"a.ex_ample.com", 0, false},
      {"example.c_m", 0, false},
      // Hyphens not at a label's ends.
      {"my-host.example.com", 0, true},
      {"-host.example.com", 0, false},
      {"host-.example.com", 0, false},
      // The top-level label: letters, or an xn-- label of 5..64 bytes.
      {"example.c0m", 0, false},
      {"example.xn--p1ai", 0, true},
      {"example.xn--", 0, false},
      {"example.abcdefghijklmnopqrstuvwxyzabcdefg", 0, false},
      // Addresses: four numbers are a host unless flag 1; five numbers or a
      // number above 255 fall to the label rules and fail.
      {"10.1.2.3", 0, true},
      {"10.1.2.3", kHostNoAddress, false},
      {"10.1.2.3.4", 0, false},
      {"10.1.2.300", 0, false},
      // Empty labels and the trailing dot.
      {"example..com", 0, false},
      {"example.com.", 0, false},
      {"example.com.", kHostTrailingDot, true},
      {"b\xfc"
       "cher.de",
       0, true},  // bytes of 128 and above pass
      {"exa mple.com", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_name_is_valid(String(c.name), c.flags), c.ok) << c.name << " flags " << c.flags;
    std::string name(c.name);
    if (name.find('\xfc') == std::string::npos && name.find("xn--") == std::string::npos) {
      EXPECT_EQ(host_name_is_valid_wide(wide_ascii(c.name).w_str(), c.flags), c.ok) << c.name;
    }
  }
  std::string longest(251, 'a');
  EXPECT_TRUE(host_name_is_valid(String((longest + ".com").c_str()), 0));
  EXPECT_FALSE(host_name_is_valid(String((longest + "a.com").c_str()), 0)) << "256 bytes";
  // The UTF-16 form has no xn-- exception for the last label.
  EXPECT_FALSE(host_name_is_valid_wide(u"example.xn--p1ai", 0));
}

TEST(HostName, Domains) {
  EXPECT_TRUE(domain_ends_with(String("mail.Example.com"), String("example.COM")));
  EXPECT_TRUE(domain_ends_with(String("example.com"), String("example.com")));
  EXPECT_FALSE(domain_ends_with(String("badexample.com"), String("example.com")));
  EXPECT_FALSE(domain_ends_with(String(""), String("")));
  EXPECT_TRUE(domains_overlap(String("example.com"), String("www.example.com")));
  EXPECT_FALSE(domains_overlap(String("example.com"), String("example.org")));
}

TEST(HostName, InternationalNamesToAscii) {
  String out;
  EXPECT_TRUE(idn_to_ascii_wide(u"b\u00fccher.example", &out, 0));
  EXPECT_EQ(bytes_of(out), "xn--bcher-kva.example");
  EXPECT_TRUE(idn_to_ascii_wide(u"Example.COM", &out, 0));
  EXPECT_EQ(bytes_of(out), "example.com");

  // From a code page: the name is replaced only on success.
  String name(
      "b\xfc"
      "cher.de");
  EXPECT_TRUE(idn_to_ascii(&name, 1252, 0));
  EXPECT_EQ(bytes_of(name), "xn--bcher-kva.de");
  String bad("a_b\xfc.de");
  EXPECT_FALSE(idn_to_ascii(&bad, 1252, kIdnStd3Rules));
  EXPECT_EQ(bytes_of(bad), "a_b\xfc.de");

  // A failure gives the ANSI text unless asked to keep the output.
  out = "kept";
  EXPECT_FALSE(idn_to_ascii_wide(u"a_\u4e2d.de", &out, kIdnStd3Rules));
  EXPECT_EQ(bytes_of(out), "a_?.de");
  out = "kept";
  EXPECT_FALSE(idn_to_ascii_wide(u"a_\u4e2d.de", &out, kIdnStd3Rules | kIdnKeepOnFailure));
  EXPECT_EQ(bytes_of(out), "kept");
}

TEST(Url, ParseFillsTheParts) {
  struct Case {
    const char* text;
    uint32_t flags;
    bool ok;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    int port;
    const char* path;
    const char* fragment;
  } cases[] = {
      {"HTTPS://ann:s%20cret@www.example.com:8443/a/b%20c.html?x=1&y=two%20words#top", 0, true, "https", "ann",
       "s cret", "www.example.com", 8443, "a/b c.html", ""},
      {"http://www.example.com/page.html#part", 0, true, "http", "", "", "www.example.com", 0, "page.html", "part"},
      {"http://www.example.com#top", 0, true, "http", "", "", "www.example.com", 0, "", "top"},
      {"ftp://ftp.example.com:21", 0, true, "ftp", "", "", "ftp.example.com", 21, "", ""},
      {"http://host.example.com:80x/", 0, false, "", "", "", "", 0, "", ""},
      {"http://host.example.com:/", 0, false, "", "", "", "", 0, "", ""},
      {"www.example.com/index.html", 0, true, "", "", "", "www.example.com", 0, "index.html", ""},
      {"docs/guide/index.html?v=2", 0, true, "", "", "", "", 0, "docs/guide/index.html", ""},
      {"ann@example.com", 0, true, "", "ann", "", "example.com", 0, "", ""},
      {"mailto:<ann@example.com>", 0, true, "mailto", "ann", "", "example.com", 0, "", ""},
      {"file:///home/ann/x.html", 0, true, "file", "", "", "", 0, "home/ann/x.html", ""},
      {"  http://a.example.com/  ", 0, true, "http", "", "", "a.example.com", 0, "", ""},
      {"HTTP://Example.com/%41", kUrlParseNoDecode | kUrlParseKeepScheme, true, "HTTP", "", "", "Example.com", 0, "%41",
       ""},
      {"http://bad_host/", kUrlParseCheckHost, false, "", "", "", "", 0, "", ""},
      {"   ", 0, false, "", "", "", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    URL_Parts u;
    bool ok = u.parse(String(c.text), c.flags);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (!ok || !c.ok) continue;
    EXPECT_EQ(bytes_of(u.scheme), c.scheme) << c.text;
    EXPECT_EQ(bytes_of(u.user), c.user) << c.text;
    EXPECT_EQ(bytes_of(u.password), c.password) << c.text;
    EXPECT_EQ(bytes_of(u.host), c.host) << c.text;
    EXPECT_EQ(u.port, c.port) << c.text;
    EXPECT_EQ(bytes_of(u.path), c.path) << c.text;
    EXPECT_EQ(bytes_of(u.fragment), c.fragment) << c.text;
  }
}

TEST(Url, QueryParameters) {
  URL_Parts u;
  ASSERT_TRUE(u.parse(String("http://www.example.com/s?Q=a+b%21&Lang=en&flag&=x&q2=%zz"), kUrlParseKeepQuery));
  EXPECT_EQ(bytes_of(u.query), "Q=a+b%21&Lang=en&flag&=x&q2=%zz");
  ASSERT_NE(u.query_get("q"), nullptr);
  EXPECT_EQ(bytes_of(*u.query_get("q")), "a b!");
  EXPECT_EQ(bytes_of(*u.query_get("LANG")), "en");
  ASSERT_NE(u.query_get("flag"), nullptr);
  EXPECT_EQ(bytes_of(*u.query_get("flag")), "");
  EXPECT_EQ(bytes_of(*u.query_get("q2")), "%zz") << "a % without two hex digits stays";
  EXPECT_EQ(u.query_parameters.count, 4);
  // A second parse starts from nothing.
  ASSERT_TRUE(u.parse(String("http://www.example.com/"), 0));
  EXPECT_EQ(u.query_parameters.count, 0);
  EXPECT_EQ(bytes_of(u.query), "");
}

TEST(Url, StartsAndEndsInText) {
  struct Case {
    const char* text;
    int position;
    uint32_t flags;
    bool starts;
  } cases[] = {
      {"see http://x.example.com", 4, 0, true},
      {"see HTTPS://x.example.com", 4, 0, true},
      {"ftp://x.example.com", 0, 0, true},
      {"ftp://x.example.com", 0, kUrlNoFtp, false},
      {"mailto:ann@example.com", 0, 0, false},
      {"mailto:ann@example.com", 0, kUrlMailto, true},
      {"file:///tmp/x", 0, kUrlFile, true},
      {"www.example.com", 0, 0, false},
      {"www.example.com", 0, kUrlWww, true},
      {"go to www.example.com", 6, kUrlWww, true},
      {"http://a.example.com/www.example.com", 21, kUrlWww, false},
      {"write to ann@example.com> now", 9, kUrlEmail, true},
      {"write to ann@example", 9, kUrlEmail, false},
      {"http://x", 8, 0, false},
      {"http://x", -1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_url_starts_at(String(c.text), c.position, c.flags), c.starts) << c.text;
    EXPECT_EQ(text_url_starts_at_wide(wide_ascii(c.text), c.position, c.flags), c.starts) << c.text;
  }

  struct End {
    const char* text;
    uint32_t flags;
    const char* url;
  } ends[] = {
      {"(http://x.example.com/a)", 0, "http://x.example.com/a"},
      {"<http://x.example.com/a>b", 0, "http://x.example.com/a"},
      {"\"http://x.example.com/a\" next", 0, "http://x.example.com/a"},
      {"http://x.example.com/a b", 0, "http://x.example.com/a"},
      {"http://x.example.com/a?b=1&amp;c=2&gt;more", kUrlHtmlReferences, "http://x.example.com/a?b=1&amp;c=2"},
      {"http://x.example.com/a&gt;b", 0, "http://x.example.com/a&gt;b"},
      {"http://x.example.com/a&zz;b", kUrlHtmlReferences, "http://x.example.com/a&zz;b"},
  };
  for (const End& e : ends) {
    String text(e.text);
    int position = 0;
    String url;
    ASSERT_TRUE(text_url_find(text, &position, &url, e.flags)) << e.text;
    EXPECT_EQ(bytes_of(url), e.url) << e.text;
    EXPECT_EQ(text_url_end_wide(wide_ascii(e.text), position, e.flags), position + url.length) << e.text;
  }
  int position = 0;
  EXPECT_FALSE(text_url_find(String("no links here"), &position, nullptr, kUrlWww | kUrlEmail));

  EXPECT_TRUE(url_char_is_terminator(' '));
  EXPECT_TRUE(url_char_is_terminator(0xA0));
  EXPECT_TRUE(url_char_is_terminator(']'));
  EXPECT_FALSE(url_char_is_terminator('/'));
  EXPECT_FALSE(url_char_is_terminator(-1));
  EXPECT_FALSE(url_char_is_terminator(0x2028));
  EXPECT_EQ(text_url_start_wide(wide_ascii("see (http://x"), 10), 5);
  EXPECT_EQ(text_url_start_wide(wide_ascii("http://x"), 5), 0);
}

// A long run of text is scanned for addresses in linear time.
TEST(Url, LongTextsScanQuickly) {
  String text;
  std::string run(1 << 20, 'a');
  run[run.size() / 2] = '@';
  text.assign(run.data(), static_cast<int>(run.size()));
  int position = 0;
  EXPECT_FALSE(text_url_find(text, &position, nullptr, kUrlEmail | kUrlWww));
}

TEST(Url, Validity) {
  struct Case {
    const char* text;
    uint32_t flags;
    bool ok;
  } cases[] = {
      {"http://www.example.com/x", 0, true},
      {"https://www.example.com", 0, true},
      {"http://bad_host.com/", 0, false},
      {"http:/www.example.com", 0, false},
      {" http://www.example.com", 0, false},
      {" http://www.example.com", kUrlSkipBlanks, true},
      {"ftp://ftp.example.com/", 0, true},
      {"ftp://ftp.example.com/", kUrlNoFtp, false},
      {"mailto:ann@example.com", 0, false},
      {"mailto:ann@example.com", kUrlMailto, true},
      {"mailto:<ann@example.com>?subject=hi", kUrlMailto, true},
      {"cid:part1", 0, false},
      {"cid:part1", kUrlCid, true},
      {"data:image/png;base64,iVBORw0KGgo=", kUrlDataImage, true},
      {"data:image/svg+xml;base64,PHN2Zz4=", kUrlDataImage, true},
      {"data:image/png;base64,not base64!", kUrlDataImage, false},
      {"data:text/html;base64,PHA+", kUrlDataImage, false},
      {"file:///home/ann/site/index.html", kUrlFile, true},
      {"file:///home/ann/site/index.html", 0, false},
      {"ann@example.com", kUrlEmail, true},
      {"<ann@example.com>", kUrlEmail, true},
      {"www.example.com", kUrlWww, true},
      {"www.example.com", 0, false},
      {"example.com", kUrlBareHost, true},
      {"images/logo.png", kUrlRelative, true},
      {"a:b/logo.png", kUrlRelative, false},
      {"gopher://example.com/", 0, false},
      {"gopher://example.com/", kUrlAnyScheme, true},
      {"", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(url_is_valid(String(c.text), c.flags), c.ok) << c.text;
  EXPECT_TRUE(relative_url_is_valid(String("/a/b.html")));
  EXPECT_FALSE(relative_url_is_valid(String("")));
  EXPECT_FALSE(relative_url_is_valid(String("user@host")));
}

TEST(ContentType, Parse) {
  struct Case {
    const char* value;
    bool ok;
    const char* type;
    const char* subtype;
    const char* charset;
    const char* name;
    const char* boundary;
    const char* report_type;
    const char* errors;
  } cases[] = {
      {"text/html; charset=UTF-8", true, "text", "html", "utf-8", "", "", "", ""},
      {" Text / HTML ;charset=\"ISO-8859-1\"", true, "text", "html", "iso-8859-1", "", "", "", ""},
      {"unknown", true, "application", "octet-stream", "", "", "", "", ""},
      {"multipart/mixed; boundary=\"a;B=c\"; name=Report.TXT; report-type=Delivery-Status", true, "multipart", "mixed",
       "", "Report.TXT", "a;B=c", "delivery-status", ""},
      {"text/plain; format; charset=us-ascii", false, "text", "plain", "us-ascii", "", "", "",
       "Attribute for Content-Type header has no '=' sign: format\r\n"},
      {"textplain", true, "", "", "", "", "", "", ""},
      {"", true, "", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    String type("x"), subtype("x"), charset("x"), name("x"), boundary("x"), report("x"), errors;
    EXPECT_EQ(content_type_parse(String(c.value), &errors, &type, &subtype, &charset, &name, &boundary, &report), c.ok)
        << c.value;
    EXPECT_EQ(bytes_of(type), c.type) << c.value;
    EXPECT_EQ(bytes_of(subtype), c.subtype) << c.value;
    EXPECT_EQ(bytes_of(charset), c.charset) << c.value;
    EXPECT_EQ(bytes_of(name), c.name) << c.value;
    EXPECT_EQ(bytes_of(boundary), c.boundary) << c.value;
    EXPECT_EQ(bytes_of(report), c.report_type) << c.value;
    EXPECT_EQ(bytes_of(errors), c.errors) << c.value;
  }
  int32_t page = 7;
  EXPECT_TRUE(content_type_code_page(String("text/html; charset=windows-1251"), &page));
  EXPECT_EQ(page, 1251);
  EXPECT_TRUE(content_type_code_page(String("text/html; charset=UTF-8"), &page));
  EXPECT_EQ(page, 65001);
  page = 7;
  EXPECT_FALSE(content_type_code_page(String("text/html; charset=no-such-set"), &page));
  EXPECT_FALSE(content_type_code_page(String("text/html"), &page));
  EXPECT_EQ(page, 7);
}

}  // namespace
