// SOCKS 5 through a real dante server, and through the scripted server of
// servers/socks_server.py where the exact bytes or odd replies matter.
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_stream.h"
#include "net/tests/net_test_support.h"
#include "net/tests/test_servers.h"
#include "net/tw_socket.h"

namespace {

using test_servers::Dante;
using test_servers::Peer;
using test_servers::ScriptedSocks;

// Describes a SOCKS 5 proxy on loopback. The destination stays unset: connect fills it in on the
// socket's copy, and a test that calls proxy_handshake itself has to supply it.
ProxyRecord proxy_at(int port, const char* user = "", const char* password = "") {
  ProxyRecord r;
  r.version = 5;
  r.proxy_host = "127.0.0.1";
  r.proxy_port = port;
  r.user = user;
  r.password = password;
  return r;
}

// Connects through the proxy to the echo peer and checks a round trip.
bool echo_through(Socket& s, int peer_port) {
  // The caller sets the proxy first; connect still names the final peer. The round trip also shows
  // that the handshake read its whole reply, since leftover bytes would come back ahead of the
  // echo.
  if (!s.create() || !s.connect(loopback(), peer_port)) return false;
  if (!s.send("through", 7)) return false;
  char buffer[8] = {};
  s.timeout_ms = 5000;
  return s.read(buffer, 7) && std::string(buffer, 7) == "through";
}

// Dante applies the first rule that matches, so the block for port 9 has to stand before the pass
// that covers it too. DanteRefusals uses port 9 to provoke a refusal by rule.
const char kPassRules[] =
    "socks block { from: 0.0.0.0/0 to: 127.0.0.1/32 port = 9 }\n"
    "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";

TEST(Socks, ThroughDante) {
  Dante dante("none", kPassRules);
  ASSERT_NE(dante.port, 0) << dante.process.output();
  Peer peer;

  Socket s;
  ProxyRecord record = proxy_at(dante.port);
  s.proxy_set(&record);
  ASSERT_TRUE(echo_through(s, peer.port)) << bytes_of(String(s.message_get()));
  // The socket names its destination in its own copy of the record.
  ASSERT_NE(s.proxy_get(), nullptr);
  // The copy lets the caller change or reuse its record without affecting the socket.
  EXPECT_NE(s.proxy_get(), &record);
  EXPECT_EQ(bytes_of(s.proxy_get()->destination), "127.0.0.1");
  EXPECT_EQ(s.proxy_get()->destination_port, peer.port);
  EXPECT_EQ(s.timeout_ms, 5000) << "the handshake's own time-out is put back";

  // A proxy that answers the method request with 0 gets no authentication
  // message, even with a user name configured.
  Socket with_user;
  ProxyRecord user_record = proxy_at(dante.port, "ann", "secret");
  with_user.proxy_set(&user_record);
  EXPECT_TRUE(echo_through(with_user, peer.port)) << with_user.message_get();

  // A host name goes as address type 3 (the handshake run by hand on a
  // connection to the proxy).
  Socket named;
  // Order matters: with no proxy set yet, connect goes straight to the proxy's port. The record is
  // attached afterwards, and the handshake then turns this same connection into one to the peer.
  ASSERT_TRUE(named.create());
  ASSERT_TRUE(named.connect(loopback(), dante.port));
  ProxyRecord by_name = proxy_at(dante.port);
  by_name.destination = "localhost";
  by_name.destination_port = peer.port;
  named.proxy_set(&by_name);
  ASSERT_TRUE(named.proxy_handshake()) << named.message_get();
  ASSERT_TRUE(named.send("by name", 7));
  char buffer[8] = {};
  named.timeout_ms = 5000;
  ASSERT_TRUE(named.read(buffer, 7));
  EXPECT_EQ(std::string(buffer, 7), "by name");
}

TEST(Socks, DanteRefusals) {
  Dante dante("none", kPassRules);
  ASSERT_NE(dante.port, 0) << dante.process.output();
  Dante with_password("username", kPassRules);
  ASSERT_NE(with_password.port, 0) << with_password.process.output();
  // The rules let this port through but nobody listens there, so the refusal comes from the
  // connection attempt and not from the ruleset.
  int closed_port = test_servers::free_port(SOCK_STREAM);

  // The user name decides which methods are offered. Without one, the server that wants a password
  // finds no method it accepts; with an unknown one, the method is agreed and the login then
  // fails. The first two rows differ only in the user name, yet the same reply code gives two
  // messages.
  struct Case {
    int proxy_port;
    const char* user;
    int destination_port;
    const char* message;
  } cases[] = {
      // Reply code 2: its reason depends on whether a user name was given.
      {dante.port, "", 9, "Proxy server error: user name/password required."},
      {dante.port, "ann", 9, "Proxy server error: connection not allowed by ruleset."},
      {dante.port, "", closed_port, "Proxy server error: connection refused."},
      {with_password.port, "", closed_port, "Proxy server rejected our authentication methods."},
      {with_password.port, "nosuchuser", closed_port, "The proxy server rejected the user name/password."},
  };
  for (const Case& c : cases) {
    Socket s;
    // The password is passed even where the user name is empty, so a password alone does not count
    // as a login.
    ProxyRecord record = proxy_at(c.proxy_port, c.user, "wrong");
    s.proxy_set(&record);
    ASSERT_TRUE(s.create());
    EXPECT_FALSE(s.connect(loopback(), c.destination_port)) << c.message;
    // All these failures share the wrapper's code -2; the cause is found in the message.
    EXPECT_EQ(s.last_error, -2) << c.message;
    EXPECT_STREQ(s.message_get(), c.message);
    // The connection to the proxy itself had succeeded, so a failed handshake has to take back the
    // bits that mark the socket as usable.
    EXPECT_EQ(s.state & (kSocketReceivable | kSocketSendable), 0u);
  }
}

// The exact bytes of a handshake with user name and password, and a reply
// that names its bound address as a domain.
TEST(Socks, UserAndPasswordBytes) {
  ScriptedSocks proxy("userpass");
  ASSERT_NE(proxy.port, 0);
  Socket s;
  ProxyRecord record = proxy_at(proxy.port, "ann", "secret");
  s.proxy_set(&record);
  ASSERT_TRUE(s.create());
  IP_Address destination;
  destination.set(10, 1, 2, 3);
  // 0x1F90 is port 8080. Its two bytes differ, so a swapped byte order would show in the request
  // below.
  ASSERT_TRUE(s.connect(destination, 0x1F90)) << s.message_get();
  // The scripted server echoes after the handshake.
  ASSERT_TRUE(s.send("ok", 2));
  char buffer[2];
  s.timeout_ms = 5000;
  ASSERT_TRUE(s.read(buffer, 2));
  EXPECT_EQ(proxy.messages(),
            (std::vector<std::string>{"05020002", "0103616e6e06736563726574", "050100010a0102031f90"}));
}

TEST(Socks, ScriptedReplies) {
  // A reply code without a wording of its own is shown as a number, as in "code 42". When the
  // connection breaks, the message joins the failed step with the socket's error.
  struct Case {
    const char* scenario;
    bool ok;
    const char* message;
  } cases[] = {
      {"ipv6", true, ""},
      {"noreason", false, "Proxy server error: command not supported."},
      {"code42", false, "Proxy server error: code 42"},
      {"version4", false, "Proxy server returned incorrect version."},
      {"hangup", false,
       "Failed to receive acknowledgement from proxy server, code 10054: connection closed by remote host"},
  };
  for (const Case& c : cases) {
    ScriptedSocks proxy(c.scenario);
    ASSERT_NE(proxy.port, 0) << c.scenario;
    Socket s;
    ProxyRecord record = proxy_at(proxy.port);
    s.proxy_set(&record);
    ASSERT_TRUE(s.create());
    EXPECT_EQ(s.connect(loopback(), 80), c.ok) << c.scenario;
    EXPECT_STREQ(s.message_get(), c.message) << c.scenario;
    // On a broken connection the underlying 10054 survives only in the message, because last_error
    // is replaced by -2.
    EXPECT_EQ(s.last_error, c.ok ? 0 : -2) << c.scenario;
  }
}

// Texts too long for the protocol are refused before anything is sent; 255
// bytes still go out.
TEST(Socks, LengthChecks) {
  ScriptedSocks proxy("userpass");
  ASSERT_NE(proxy.port, 0);
  // The protocol stores each length in one byte, so 255 is the largest it can state; 256 would
  // wrap round to 0.
  std::string long_user(256, 'u'), longest_user(255, 'u');
  struct Case {
    std::string user;
    std::string password;
    const char* message;
    // Zero means that the check came before the greeting. The longest valid name gets two messages
    // out, the greeting and the login, and no connect request after the rejection.
    size_t messages_sent;
  } cases[] = {
      {long_user, "pw", "The user name for the proxy server must not exceed 255 characters.", 0},
      {"ann", std::string(256, 'p'), "The password for the proxy server must not exceed 255 characters.", 0},
      {longest_user, "pw", "The proxy server rejected the user name/password.", 2},
  };
  for (const Case& c : cases) {
    Socket s;
    ProxyRecord record = proxy_at(proxy.port, c.user.c_str(), c.password.c_str());
    s.proxy_set(&record);
    ASSERT_TRUE(s.create());
    // One server logs for all cases, so each case counts from where the log stood. With no
    // messages expected, the loop below ends at once.
    size_t before = proxy.messages().size();
    EXPECT_FALSE(s.connect(loopback(), 80));
    EXPECT_STREQ(s.message_get(), c.message);
    // The server logs what it received; give it a moment to write.
    for (int i = 0; i < 50 && proxy.messages().size() - before < c.messages_sent; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(proxy.messages().size() - before, c.messages_sent) << c.message;
  }
  // Version 1, length ff (255), and 75, the first 'u'.
  EXPECT_EQ(proxy.messages().back().substr(0, 6), "01ff75") << "a 255-byte user name is sent";

  // The destination itself is checked too.
  ProxyRecord record = proxy_at(proxy.port);
  Socket direct;
  ASSERT_TRUE(direct.create());
  // Connected before the proxy is set, so the handshake can be called by hand with a destination
  // that connect would not produce.
  ASSERT_TRUE(direct.connect(loopback(), proxy.port));
  direct.proxy_set(&record);
  // proxy_get gives access to the socket's own copy, so the change reaches the next handshake
  // without another proxy_set.
  direct.proxy_get()->destination.free();
  EXPECT_FALSE(direct.proxy_handshake());
  EXPECT_STREQ(direct.message_get(), "The proxy server's destination is not specified.");
  direct.proxy_get()->destination = String(std::string(256, 'd').c_str());
  EXPECT_FALSE(direct.proxy_handshake());
  EXPECT_STREQ(direct.message_get(), "The proxy server's destination must not exceed 255 characters.");
}

// The exchange over memory: the proxy's bytes in, the client's requests
// out. A refusal says why; a reply that ends early names the step.
TEST(Socks, ExchangeOverMemory) {
  // The two ways to fail exclude each other in these cases: a refusal sets the message and no
  // step, while a reply that ends early sets the step and leaves the message empty. "ruleset"
  // stops right after its code 2, so the code is judged before the address is read. "short domain"
  // promises 9 bytes and holds 3. Lengths are given explicitly because the replies contain zero
  // bytes.
  struct Case {
    const char* what;
    std::string reply;
    bool with_user;
    bool ok;
    const char* message;
    const char* failed_step;
  } cases[] = {
      {"plain, IPv4 bound", std::string("\x05\x00\x05\x00\x00\x01\x0a\x00\x00\x01\x1f\x90", 12), false, true, "",
       nullptr},
      {"user, domain bound", std::string("\x05\x02\x01\x00\x05\x00\x00\x03\x03lan\x00\x50", 14), true, true, "",
       nullptr},
      {"no method", std::string("\x05\xff", 2), false, false, "Proxy server rejected our authentication methods.",
       nullptr},
      {"user refused", std::string("\x05\x02\x01\x01", 4), true, false,
       "The proxy server rejected the user name/password.", nullptr},
      {"ruleset", std::string("\x05\x02\x01\x00\x05\x02", 6), true, false,
       "Proxy server error: connection not allowed by ruleset.", nullptr},
      {"version", std::string("\x04\x00", 2), false, false, "Proxy server returned incorrect version.", nullptr},
      {"short greeting", std::string("\x05", 1), false, false, "",
       "Failed to receive acknowledgement from proxy server"},
      {"short domain", std::string("\x05\x00\x05\x00\x00\x03\x09lan", 10), false, false, "",
       "Failed to receive domain from proxy server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyRecord record;
    record.version = 5;
    // An address written as text; the record further down holds a host name in the same field.
    record.destination = "10.1.2.3";
    record.destination_port = 0x1F90;
    if (c.with_user) {
      record.user = "ann";
      record.password = "secret";
    }
    Streng in;
    in.buffer = String(c.reply.data(), static_cast<int>(c.reply.size()));
    Streng out;
    String message;
    const char* failed_step = nullptr;
    EXPECT_EQ(socks5_exchange(record, in, out, &message, &failed_step), c.ok);
    EXPECT_EQ(bytes_of(message), c.message);
    // A null step is compared as empty text, because EXPECT_STREQ treats null and "" as different.
    EXPECT_STREQ(failed_step ? failed_step : "", c.failed_step ? c.failed_step : "");
    if (c.ok) {
      // On a real connection, unread reply bytes would be taken for the first data from the
      // destination.
      EXPECT_EQ(in.pos, in.buffer.length) << "the whole reply is read";
    }
  }
  // What the client wrote in the user's exchange.
  ProxyRecord record;
  record.version = 5;
  record.destination = "www.example.test";
  record.destination_port = 443;
  record.user = "ann";
  record.password = "pw";
  Streng in;
  // Accepts method 2 and the login, then reports success with an IPv4 bound address: 2 + 2 + 10
  // bytes.
  in.buffer = String("\x05\x02\x01\x00\x05\x00\x00\x01\x0a\x00\x00\x01\x1f\x90", 14);
  Streng out;
  String message;
  const char* failed_step = nullptr;
  ASSERT_TRUE(socks5_exchange(record, in, out, &message, &failed_step));
  // The parts are the greeting (4), the login (8), the request head with the name's length 0x10
  // (5), the 16-byte name, and port 443 as 01 bb (2). The literal is split before "ann" because
  // the 'a' would otherwise be read as part of the hex escape.
  EXPECT_EQ(bytes_of(out.buffer), std::string("\x05\x02\x00\x02"
                                              "\x01\x03"
                                              "ann\x02"
                                              "pw"
                                              "\x05\x01\x00\x03\x10"
                                              "www.example.test\x01\xbb",
                                              4 + 8 + 5 + 16 + 2));
}

TEST(Socks, ProxyFailures) {
  Peer peer;
  // Version 0 means no proxy: the socket connects directly.
  Socket direct;
  // The record points at port 1, so a working echo shows that the record was ignored.
  ProxyRecord none = proxy_at(1);
  none.version = 0;
  direct.proxy_set(&none);
  EXPECT_EQ(direct.proxy_get(), nullptr);
  EXPECT_TRUE(echo_through(direct, peer.port));

  Socket unreachable;
  // Nobody listens on this port, so the failure comes before any SOCKS message could be exchanged.
  ProxyRecord record = proxy_at(test_servers::free_port(SOCK_STREAM));
  unreachable.proxy_set(&record);
  ASSERT_TRUE(unreachable.create());
  EXPECT_FALSE(unreachable.connect(loopback(), peer.port));
  EXPECT_EQ(unreachable.last_error, -2);
  EXPECT_STREQ(unreachable.message_get(), "Failed to connect to the proxy server.");

  Socket unnamed;
  // With no host name there is nothing to connect to. The lookup's own code 4 appears in the
  // message, while last_error is -2 as for the other proxy failures.
  record.proxy_host = "";
  unnamed.proxy_set(&record);
  ASSERT_TRUE(unnamed.create());
  EXPECT_FALSE(unnamed.connect(loopback(), peer.port));
  EXPECT_EQ(unnamed.last_error, -2);
  EXPECT_STREQ(unnamed.message_get(),
               "Failed to resolve the proxy server, code 4: No information available for the domain");
}

}  // namespace
