// The HTTP client against real servers on loopback: the scripted server of
// servers/http_server.py for the answers real servers rarely give, nginx
// with a certificate of the test CA for https, and dante for the proxy.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "net/tests/http_servers.h"
#include "net/tests/net_test_support.h"
#include "net/tw_http.h"

namespace {

using test_servers::NginxTls;
using test_servers::ScriptedHttp;
using test_servers::TestCa;

class Http : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new ScriptedHttp(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(server_->port, 0) << server_->process.output(); }

  static std::string url(const std::string& path) { return server_->url(path); }
  static int count_requests(const std::string& line) {
    int n = 0;
    for (const std::string& r : server_->requests()) n += r == line;
    return n;
  }

  static ScriptedHttp* server_;
};

ScriptedHttp* Http::server_ = nullptr;

// Sized, chunked (with extensions and a trailer), run-to-close and empty
// bodies arrive whole; a status other than 2xx keeps its body.
TEST_F(Http, BodiesArriveWhole) {
  struct Case {
    const char* path;
    int32_t status;
    std::string body;
  } cases[] = {
      {"/hello", 200, "hello"},
      {"/chunked", 200, "hello, world" + std::string(26, 'z')},
      {"/close", 200, std::string(70000, 'x')},
      {"/length0", 200, ""},
      {"/status/404", 404, "status body"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HTTP_ClientTLS client;
    String body("left over");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http_request(&client, String(url(c.path).c_str()), &body, 0, String(), nullptr), c.status);
    EXPECT_TRUE(text(body) == c.body) << text(body).substr(0, 100);
    // Content-Length 0: nothing is awaited after the head, although the
    // server keeps the connection open for seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
  }
}

// A body larger than the caller allows is an error, whatever its kind
// (sized, chunked, run to the close, without end), never a body cut short.
TEST_F(Http, BodyBeyondTheLimitFails) {
  struct Case {
    const char* path;
    int32_t limit;
    int32_t status;
  } cases[] = {
      {"/hello", 5, 200},       {"/hello", 4, kHttpBadResponse},     {"/chunked", 38, 200},
      {"/chunked", 37, kHttpBadResponse}, {"/close", 70001, 200}, {"/close", 70000, kHttpBadResponse},
      {"/endless", 100000, kHttpBadResponse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " " << c.limit);
    HTTP_ClientTLS client;
    client.body_limit = c.limit;
    String body;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http_request(&client, String(url(c.path).c_str()), &body, 0, String(), nullptr), c.status);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10000));
    if (c.status != 200) {
      EXPECT_EQ(body.length, 0);
    }
  }
  EXPECT_EQ(HTTP_ClientTLS().body_limit, kHttpDefaultBodyLimit);
}

TEST_F(Http, ResponseHeadersAndMediaType) {
  HTTP_ClientTLS client;
  String body;
  ASSERT_EQ(http_request(&client, String(url("/latin1").c_str()), &body, 0, String(), nullptr), 200);
  EXPECT_EQ(client.header_int_get("Content-Length"), 4);
  ASSERT_NE(client.header_get("CONTENT-type"), nullptr);
  EXPECT_EQ(text(*client.header_get("content-type")), "text/plain; charset=\"ISO-8859-1\"");
  EXPECT_EQ(client.header_get("x-missing"), nullptr);
  EXPECT_EQ(client.header_int_get("content-type"), INT_MIN);
  EXPECT_EQ(text(client.media_type), "text");
  EXPECT_EQ(text(client.media_subtype), "plain");
  EXPECT_EQ(text(client.charset), "iso-8859-1");
  EXPECT_NE(text(client.raw_headers).find("Content-Length: 4\r\n"), std::string::npos);
  EXPECT_EQ(text(client.base_url), url("/"));
}

// With flag 0x400 the body becomes UTF-16 by the charset; without one,
// by ISO-8859-1.
TEST_F(Http, BodyToUtf16ByCharset) {
  struct Case {
    const char* path;
    std::u16string expected;
  } cases[] = {{"/latin1", u"caf\u00e9"}, {"/nocharset", u"\u00e9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    String body;
    ASSERT_EQ(
        http_fetch(String(url(c.path).c_str()), &body, kHttpBodyToWide, nullptr, nullptr, String(), nullptr, nullptr),
        200);
    EXPECT_TRUE(std::u16string(body.w_str(), body.length_wide()) == c.expected);
  }
}

// Nine redirects are followed and the tenth is returned; paths, full URLs
// and bare names relative to the folder all lead on; flags 2 and 4 return
// the redirect itself.
TEST_F(Http, Redirects) {
  struct Case {
    std::string path;
    uint32_t flags;
    int32_t status;
    const char* body;
  } cases[] = {
      {"/redirect/8/path", 0, 200, "hello"},
      {"/redirect/9/path", 0, 302, ""},
      {"/redirect/2/url", 0, 200, "hello"},
      {"/folder/sub/", 0, 200, "/folder/sub/page"},
      {"/folder/sub/?q=a/b", 0, 200, "/folder/sub/page"},
      {"/redirect/0/path", kHttpNoTemporaryRedirect, 302, ""},
      {"/status/307/%2Fhello", 0, 200, "hello"},
      {"/status/301/%2Fhello", 0, 200, "hello"},
      {"/status/308/%2Fhello", kHttpNoPermanentRedirect, 308, "status body"},
      {"/status/301/%2Fhello", kHttpNoTemporaryRedirect, 200, "hello"},
      {"/status/302", 0, 302, "status body"},  // no Location
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HTTP_ClientTLS client;
    String body;
    EXPECT_EQ(http_request(&client, String(url(c.path).c_str()), &body, c.flags, String(), nullptr), c.status);
    EXPECT_EQ(text(body), c.body);
  }
  EXPECT_EQ(count_requests("GET /redirect/9/path HTTP/1.1"), 1);
  // Reached by the chains of 8 and 9 and by the flag case.
  EXPECT_EQ(count_requests("GET /redirect/0/path HTTP/1.1"), 3);
}

// A 303 after a POST is followed with a GET that carries neither the body
// nor its length.
TEST_F(Http, PostThen303BecomesGet) {
  HTTP_ClientTLS client;
  String body;
  String extra("Content-Type: text/plain\r\nContent-Length: 9\r\nX-Kept: yes\r\n\r\nthe-body!");
  ASSERT_EQ(http_request(&client, String(url("/post303").c_str()), &body, kHttpPost, extra, nullptr), 200);
  std::string echoed = text(body);
  EXPECT_EQ(echoed.rfind("GET /echo HTTP/1.1\r\n", 0), 0u) << echoed;
  EXPECT_NE(echoed.find("X-Kept: yes\r\n"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("the-body!"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("Content-Length"), std::string::npos) << echoed;

  // A POST text of a body alone: the GET carries nothing of it.
  ASSERT_EQ(http_request(&client, String(url("/post303").c_str()), &body, kHttpPost, String("\r\nonly-body"), nullptr),
            200);
  EXPECT_EQ(text(body).find("only-body"), std::string::npos) << text(body);
}

// A 500 is asked again once over a new connection.
TEST_F(Http, FirstServerErrorIsRetriedOnce) {
  HTTP_ClientTLS client;
  String body;
  EXPECT_EQ(http_request(&client, String(url("/flaky500").c_str()), &body, 0, String(), nullptr), 200);
  EXPECT_EQ(text(body), "second");
  EXPECT_EQ(http_request(&client, String(url("/always500").c_str()), &body, 0, String(), nullptr), 500);
  EXPECT_EQ(text(body), "again");
  EXPECT_EQ(count_requests("GET /flaky500 HTTP/1.1"), 2);
  EXPECT_EQ(count_requests("GET /always500 HTTP/1.1"), 2);
}

// The request head: the Host keeps a port that is not the scheme's own, the
// framework's User-Agent unless the caller gives one, and a request line of
// the caller's own with flag 0x200.
TEST_F(Http, RequestHead) {
  std::string host = "Host: 127.0.0.1:" + std::to_string(server_->port) + "\r\n";
  struct Case {
    uint32_t flags;
    const char* extra;
    std::vector<std::string> present, absent;
  } cases[] = {
      {0, "", {"GET /echo HTTP/1.1\r\n", host, "User-Agent: Tarnwick 18.1\r\n", "Accept-Encoding: identity\r\n"}, {}},
      {0, "user-agent: Mine\r\nX-A: b\r\n", {"user-agent: Mine\r\nX-A: b\r\n\r\n"}, {"Tarnwick"}},
      {kHttpRequestLineGiven,
       "GET /echo?given HTTP/1.1\r\nX-B: c\r\n",
       {"GET /echo?given HTTP/1.1\r\n", "X-B: c\r\n"},
       {"GET /echo HTTP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    HTTP_ClientTLS client;
    String body;
    ASSERT_EQ(http_request(&client, String(url("/echo").c_str()), &body, c.flags, String(c.extra), nullptr), 200);
    for (const std::string& p : c.present) EXPECT_NE(text(body).find(p), std::string::npos) << p << "\n" << text(body);
    for (const std::string& a : c.absent) EXPECT_EQ(text(body).find(a), std::string::npos) << a;
  }
}

// A line break inside a header line or the request line never reaches the
// server; the header helper refuses such values.
TEST_F(Http, StrayLineBreaksAreRefused) {
  const char* extras[] = {"X-A: b\rInjected: 1\r\n", "X-A: b\nInjected: 1\r\n", "X-A: b\r\n\n"};
  for (const char* extra : extras) {
    SCOPED_TRACE(extra);
    HTTP_ClientTLS client;
    EXPECT_EQ(http_request(&client, String(url("/echo?stray").c_str()), nullptr, 0, String(extra), nullptr),
              kHttpInvalidParameter);
  }
  HTTP_ClientTLS client;
  EXPECT_EQ(http_request(&client, String(url("/echo?stray").c_str()), nullptr, kHttpRequestLineGiven,
                         String("GET /x HTTP/1.1\rX: y\r\n"), nullptr),
            kHttpInvalidParameter);
  EXPECT_EQ(count_requests("GET /echo?stray HTTP/1.1"), 0);
  // After the head, a body may hold any bytes.
  for (const char* extra : {"Content-Length: 5\r\n\r\na\nb\rc", "\r\na\nb\rc"}) {
    SCOPED_TRACE(extra);
    EXPECT_EQ(http_request(&client, String(url("/hello").c_str()), nullptr, kHttpPost, String(extra), nullptr), 200);
  }

  String head;
  EXPECT_TRUE(http_header_line_append(&head, "X-Name", String("value; more")));
  EXPECT_FALSE(http_header_line_append(&head, "X-Name", String("value\r\nInjected: 1")));
  EXPECT_FALSE(http_header_line_append(&head, "X-Name", String("value\n")));
  EXPECT_FALSE(http_header_line_append(&head, "Bad Name", String("v")));
  EXPECT_FALSE(http_header_line_append(&head, "", String("v")));
  EXPECT_EQ(text(head), "X-Name: value; more\r\n");
}

// A UTF-16 URL goes out as UTF-8, percent-encoded.
TEST_F(Http, WideUrl) {
  HTTP_ClientTLS client;
  String body;
  std::string address = "  " + url("/echo?q=caf\xC3\xA9 x");
  ASSERT_EQ(http_request(&client, wide(address.c_str()), &body, kHttpWideUrl, String(), nullptr), 200);
  EXPECT_EQ(text(body).rfind("GET /echo?q=caf%C3%A9%20x HTTP/1.1\r\n", 0), 0u) << text(body);
}

// The form's boundary is none of the texts it carries, so a value cannot
// end its part early and add fields; the server gets each field once.
TEST_F(Http, MultipartForm) {
  const char* tricky = "line one\r\n--AaB03x\r\nContent-Disposition: form-data; name=\"admin\"\r\n\r\nyes";
  String form;
  http_multipart_form(&form, "name", "Ann", "say\"\r\nx", tricky, "empty", "", nullptr);
  std::string f = text(form);
  size_t at = f.find("boundary=");
  ASSERT_NE(at, std::string::npos);
  std::string boundary = f.substr(at + 9, f.find("\r\n", at) - at - 9);
  EXPECT_GE(boundary.size(), 20u);
  EXPECT_EQ(std::string(tricky).find(boundary), std::string::npos);
  size_t body_at = f.find("\r\n\r\n") + 4;
  std::string length = "Content-Length: " + std::to_string(f.size() - body_at) + "\r\n";
  EXPECT_NE(f.find(length), std::string::npos) << f;
  // Each part starts with the boundary line; three parts and the close.
  int parts = 0;
  for (size_t p = f.find("--" + boundary + "\r\n"); p != std::string::npos; p = f.find("--" + boundary + "\r\n", p + 1))
    ++parts;
  EXPECT_EQ(parts, 3);
  EXPECT_NE(f.find("--" + boundary + "--\r\n"), std::string::npos);
  EXPECT_NE(f.find("name=\"say%22%0D%0Ax\"\r\n\r\n"), std::string::npos) << f;

  // Two forms get two boundaries.
  String other;
  http_multipart_form(&other, "a", "b", nullptr);
  EXPECT_EQ(text(other).find(boundary), std::string::npos);

  HTTP_ClientTLS client;
  String body;
  ASSERT_EQ(http_request(&client, String(url("/echo").c_str()), &body, kHttpPost, form, nullptr), 200);
  std::string echoed = text(body);
  EXPECT_NE(echoed.find(f.substr(body_at)), std::string::npos) << echoed;
}

// Broken answers fail with a client code and never pass for a whole body.
TEST_F(Http, BrokenAnswersFail) {
  struct Case {
    std::string address;
    uint32_t flags;
    int32_t result;
  } cases[] = {
      {url("/badchunk"), 0, kHttpBadResponse},
      {url("/hugechunk"), 0, kHttpBadResponse},
      {url("/short"), 0, kHttpConnectionDropped},
      {url("/badstatus"), 0, kHttpBadResponse},
      {url("/bigstatus"), 0, kHttpBadResponse},
      {url("/head-close"), kHttpHead, 206},  // HEAD keeps the status read
      {"", 0, kHttpEmptyRequest},
      {"http://", 0, kHttpEmptyRequest},
      // A port that is not a decimal number of 1..65535 is part of the name.
      {"http://127.0.0.1:80x/", 0, kHttpDnsFailed},
      {"http://127.0.0.1:99999/", 0, kHttpDnsFailed},
      {"http://127.0.0.1:" + std::to_string(test_servers::free_port(SOCK_STREAM)) + "/", 0, kHttpConnectFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    HTTP_ClientTLS client;
    String body;
    EXPECT_EQ(http_request(&client, String(c.address.c_str()), &body, c.flags, String(), nullptr), c.result);
    if (c.result == kHttpConnectFailed) {
      EXPECT_EQ(client.socket_error, WSAECONNREFUSED);
    }
  }
}

// A server that stops sending ends the request after the idle time-out,
// although each receive waits only a short while.
TEST_F(Http, SilentServerTimesOut) {
  for (const char* path : {"/stall", "/slow-body"}) {
    SCOPED_TRACE(path);
    HTTP_ClientTLS client;
    client.idle_timeout_ms = 400;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http_request(&client, String(url(path).c_str()), nullptr, 0, String(), nullptr), kHttpTimeout);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(380));
    EXPECT_LT(elapsed, std::chrono::milliseconds(5000));
  }
}

struct ProgressLog {
  std::vector<std::string> texts;
  std::vector<int64_t> positions;
  const char* cancel_at = nullptr;  // cancel when this text comes
  int64_t cancel_from = -1;         // or at the first wait report at or above this position
};

bool progress_record(int64_t position, int64_t scale, const char* text, void* data) {
  auto* log = static_cast<ProgressLog*>(data);
  EXPECT_EQ(scale, 10000);
  log->positions.push_back(position);
  if (text) log->texts.push_back(text);
  if (log->cancel_at && text && std::string(text) == log->cancel_at) return true;
  return log->cancel_from >= 0 && !text && position >= log->cancel_from;
}

// The fixed points of a request in order, and a callback that cancels.
TEST_F(Http, ProgressAndCancel) {
  ProgressLog log;
  EXPECT_EQ(http_fetch(String(url("/hello").c_str()), nullptr, 0, progress_record, &log, String(), nullptr, nullptr),
            200);
  std::vector<std::string> expected = {"Resolving...",        "Connecting...",        "Querying...",
                                       "Receiving status...", "Receiving headers...", "Downloading..."};
  EXPECT_EQ(log.texts, expected);
  for (int64_t p : log.positions) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 10000);
  }

  ProgressLog early;
  early.cancel_at = "Querying...";
  EXPECT_EQ(http_fetch(String(url("/echo?cancelled").c_str()), nullptr, 0, progress_record, &early, String(), nullptr,
                       nullptr),
            kHttpAborted);
  EXPECT_EQ(count_requests("GET /echo?cancelled HTTP/1.1"), 0);

  // Cancelling while the server is silent ends the wait at once.
  ProgressLog waiting;
  waiting.cancel_from = 750;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      http_fetch(String(url("/stall").c_str()), nullptr, 0, progress_record, &waiting, String(), nullptr, nullptr),
      kHttpAborted);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
}

TEST_F(Http, ThroughSocksProxy) {
  if (std::system("command -v danted >/dev/null 2>&1") != 0) GTEST_SKIP() << "dante is not installed";
  test_servers::Dante dante("none", "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n");
  ASSERT_NE(dante.port, 0) << dante.process.output();
  ProxyRecord record;
  record.version = 5;
  record.proxy_host = "127.0.0.1";
  record.proxy_port = dante.port;
  HTTP_ClientTLS client;
  client.proxy_set(&record);
  String body;
  EXPECT_EQ(http_request(&client, String(url("/hello").c_str()), &body, 0, String(), nullptr), 200);
  EXPECT_EQ(text(body), "hello");
}

// Where a Location value leads from the current address (without its
// scheme, host first) on the host connected to.
TEST(HttpTexts, RedirectTargets) {
  struct Case {
    const char* location;
    const char* current;
    bool tls;
    const char* next;  // null: not followed
  } cases[] = {
      {"/new/place", "h.test/a/b.html", false, "h.test/new/place"},
      {"/with blank/\xe9", "h.test/a/b.html", false, "h.test/with%20blank/%E9"},
      {"/already%20encoded x", "h.test/a", false, "h.test/already%20encoded%20x"},
      {"https://other.test/x", "h.test/a", true, "https://other.test/x"},
      {"http://other.test/x", "h.test/a", true, nullptr},
      {"HTTP://other.test/x", "h.test/a", true, nullptr},
      {"http://other.test/x", "h.test/a", false, "http://other.test/x"},
      {"c.html", "h.test/a/b.html?q=/x#f", false, "h.test/a/c.html"},
      {"c.html", "h.test", false, "h.test/c.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    String next;
    bool followed = http_redirect_target(String(c.location), String("h.test"), String(c.current), c.tls, &next);
    EXPECT_EQ(followed, c.next != nullptr);
    EXPECT_EQ(text(next), c.next ? c.next : "");
  }
}

TEST(HttpTexts, StatusTexts) {
  EXPECT_STREQ(http_status_text(200), "OK");
  EXPECT_STREQ(http_status_text(308), "Moved permanently");
  EXPECT_STREQ(http_status_text(520), "Internal server error");
  EXPECT_STREQ(http_status_text(1007), "Timeout error");
  EXPECT_STREQ(http_status_text(1016), "");
  EXPECT_STREQ(http_status_text(299), "");
  EXPECT_TRUE(http_status_is_success(204));
  EXPECT_FALSE(http_status_is_success(304));
}

// ---- https against nginx ----

class HttpsNginx : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_servers::nginx_installed()) GTEST_SKIP() << "nginx is not installed (scripts/install-deps installs it)";
    if (!TestCa::get().ok) GTEST_SKIP() << "the openssl tool could not make the test CA";
  }
};

// The certificate chain and the server's name are checked; a good server's
// body arrives whole over TLS; the Host names the port.
TEST_F(HttpsNginx, CertificateAndHostChecks) {
  ScriptedHttp plain;
  ASSERT_NE(plain.port, 0);
  std::string locations =
      "    location = /host { return 200 \"$http_host\"; }\n"
      "    location = /to-plain { return 302 " +
      plain.url("/hello") +
      "; }\n"
      "    location = /to-secure { return 302 /big.bin; }\n";
  NginxTls good(TestCa::get().server_cert, TestCa::get().server_key, locations);
  ASSERT_NE(good.port, 0) << good.process.output() << good.log();
  NginxTls stranger(TestCa::get().stranger_cert, TestCa::get().stranger_key, "");
  ASSERT_NE(stranger.port, 0) << stranger.process.output() << stranger.log();
  std::string big(300000, 'b');
  for (size_t i = 0; i < big.size(); i += 13) big[i] = static_cast<char>('a' + i % 26);
  std::ofstream(good.www + "/big.bin", std::ios::binary) << big;

  std::string at = ":" + std::to_string(good.port);
  IP_Address server = loopback();
  struct Case {
    std::string address;
    int port;
    int32_t result;
    std::string body;
  } cases[] = {
      {"https://localhost" + at + "/big.bin", good.port, 200, big},
      {"https://127.0.0.1" + at + "/big.bin", good.port, 200, big},
      {"https://localhost" + at + "/host", good.port, 200, "localhost" + at},
      {"https://localhost" + at + "/to-secure", good.port, 200, big},
      // Another name than the certificate's.
      {"https://wrong.example" + at + "/big.bin", good.port, kHttpTlsFailed, ""},
      // A certificate nobody vouches for.
      {"https://localhost:" + std::to_string(stranger.port) + "/", stranger.port, kHttpTlsFailed, ""},
      // A secure request does not continue in plain text.
      {"https://localhost" + at + "/to-plain", good.port, 302, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    HTTP_ClientTLS client;
    String body;
    EXPECT_EQ(http_request(&client, String(c.address.c_str()), &body, 0, String(), &server), c.result)
        << text(client.tls_log);
    if (c.result == 200) {
      EXPECT_TRUE(text(body) == c.body) << text(body).size();
      EXPECT_NE(text(client.tls_description).find("TLSv1."), std::string::npos);
    }
  }
  EXPECT_TRUE(plain.requests().empty());

  // The plain client never sends an https request in the clear.
  HTTP_Client plain_client;
  EXPECT_EQ(http_request(&plain_client, String(("https://localhost" + at + "/big.bin").c_str()), nullptr, 0, String(),
                         &server),
            kHttpNoTlsSession);
}

}  // namespace
