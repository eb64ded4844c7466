/*
 * Runs SSL_Session over real TCP connections on loopback against `openssl s_server` child
 * processes, and judges it by return values, state fields and the exact text it logs. The
 * certificates come from a test CA that must exist before the first session, because making it
 * also points SSL_CERT_FILE at its root. In the server tests a server is started, a Socket
 * connects to its port, and the session runs start(), then verify(), reads and writes on that
 * socket's handle. One String log gathers what these calls report. The last test needs no server
 * and checks refusals and text tables.
 */
#include "net/tw_ssl.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/tests/tls_test_support.h"
#include "net/tw_socket.h"

namespace {

using test_servers::SServer;
using test_servers::TestCa;

class Tls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first get() makes the CA and sets SSL_CERT_FILE, so it has to run ahead of any session.
    // A skip in SetUp also keeps the test body from running.
    if (!TestCa::get().ok) GTEST_SKIP() << "the openssl tool could not make the test CA";
  }

  // A connected socket to 127.0.0.1:port.
  static bool connect(Socket& socket, int port) {
    IP_Address loopback;
    loopback.parse("127.0.0.1", true);
    return socket.create() && socket.connect(loopback, port);
  }

  // A String without data may hold a null pointer, which std::string must not be given. The
  // explicit length keeps any zero bytes.
  static std::string text(const String& s) { return std::string(s.data ? s.data : "", s.length); }
};

// A server whose certificate the test CA signed verifies for its name and
// for its address; the log names the certificate and the protocol.
TEST_F(Tls, TrustedServerVerifiesByNameAndAddress) {
  EXPECT_GT(tls_root_count(), 0);
  // The host name has to match the certificate's DNS entry and the address its IP entry. The third
  // form passes only if the blank and the line end around the name are ignored.
  for (const char* name : {"localhost", "127.0.0.1", " localhost\r\n"}) {
    SCOPED_TRACE(name);
    // With -rev the server sends each line back reversed. It is declared before the socket and the
    // session, so it outlives both when a failed ASSERT leaves the loop.
    SServer server(TestCa::get().server_cert, TestCa::get().server_key, {"-rev"});
    ASSERT_NE(server.port, 0) << server.process.output();
    Socket socket;
    ASSERT_TRUE(connect(socket, server.port));
    SSL_Session session;
    String log;
    ASSERT_TRUE(session.start(socket.handle, &log, name, true)) << text(log);
    EXPECT_TRUE(session.verify(&log));
    session.describe(&log, nullptr);
    std::string l = text(log);
    EXPECT_NE(l.find(">SSL subject: /CN=localhost\r\n>SSL issuer: /CN=Pravix Test CA\r\n>SSL certificate verified\r\n"),
              std::string::npos)
        << l;
    EXPECT_NE(l.find(">SSL negotiated, TLSv1.3, cipher="), std::string::npos) << l;

    // The reversing server answers a line.
    EXPECT_EQ(session.write_text("hello\n"), 6);
    // TLS may deliver the answer in pieces, so reads are joined until 6 bytes are there or a read
    // gives nothing. The line end keeps its place: "hello\n" returns as "olleh\n".
    String answer, piece;
    while (answer.length < 6 && session.read(&piece, socket.handle, 5000) > 0) answer.append_string(piece);
    EXPECT_EQ(text(answer), "olleh\n");
    // The session is shut down while the socket is still open, since a TLS closing alert needs a
    // live connection.
    session.shutdown();
    socket.close();
    session.close();
  }
}

// Servers that must not be trusted: the handshake fails when the peer is
// verified, and verify() reports why when it is not.
TEST_F(Tls, UntrustedServers) {
  const TestCa& ca = TestCa::get();
  // `starts` is the expected result of start(); `verifies` counts only where `starts` is true. The
  // TLS 1.0 row lowers the server's security level to 0 because OpenSSL 3 refuses that protocol at
  // higher levels.
  struct Case {
    const char* what;
    std::string cert, key;
    std::vector<std::string> server_args;  // beside -rev (the default mode ends with its empty input)
    const char* name;
    bool verify_peer;
    bool starts;
    bool verifies;
    const char* log_has;
  } cases[] = {
      {"unknown CA, not verified", ca.stranger_cert, ca.stranger_key, {}, "localhost", false, true, false,
       ">SSL certificate verification error 18: self-signed certificate\r\n"},
      {"unknown CA, verified", ca.stranger_cert, ca.stranger_key, {}, "localhost", true, false, false,
       ">SSL certificate verification error 18: self-signed certificate\r\n"},
      {"wrong host, not verified", ca.server_cert, ca.server_key, {}, "wrong.example", false, true, false,
       ">SSL certificate verification error 62: hostname mismatch\r\n"},
      {"expired, not verified", ca.expired_cert, ca.expired_key, {}, "localhost", false, true, false,
       ">SSL certificate verification error 10: certificate has expired\r\n"},
      {"no name, not verified", ca.server_cert, ca.server_key, {}, "", false, true, true,
       ">SSL certificate chain verified; the server's name was not checked\r\n"},
      {"wrong host, verified", ca.server_cert, ca.server_key, {}, "wrong.example", true, false, false,
       ">SSL certificate verification error 62: hostname mismatch\r\n"},
      {"wrong address, verified", ca.server_cert, ca.server_key, {}, "127.0.0.2", true, false, false,
       ">SSL certificate verification error 64: IP address mismatch\r\n"},
      {"TLS 1.0 only", ca.server_cert, ca.server_key, {"-tls1", "-cipher", "DEFAULT@SECLEVEL=0"}, "localhost", false,
       false, false, ">SSL negotiation failed: tlsv1 alert protocol version\r\n"},
      {"no name to verify", ca.server_cert, ca.server_key, {}, "  ", true, false, false,
       ">SSL certificate cannot be checked without a server name.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-rev"};
    args.insert(args.end(), c.server_args.begin(), c.server_args.end());
    SServer server(c.cert, c.key, args);
    ASSERT_NE(server.port, 0) << server.process.output();
    Socket socket;
    ASSERT_TRUE(connect(socket, server.port));
    SSL_Session session;
    String log;
    // The same fault shows in two places. For "wrong.example" without peer verification start()
    // succeeds and verify() then fails with error 62; with it, start() itself fails and logs the
    // same text.
    EXPECT_EQ(session.start(socket.handle, &log, c.name, c.verify_peer), c.starts) << text(log);
    if (c.starts) {
      EXPECT_EQ(session.verify(&log), c.verifies);
      // A null problem means fully verified. With an empty name verify() is true, yet a problem
      // must still be reported because no name was compared.
      EXPECT_EQ(session.verify_problem() == nullptr, c.verifies && *c.name != 0);
    } else {
      // A failed session refuses all further work.
      EXPECT_EQ(session.handshake(&log), -1);
      // A write gives -1 on a connection that failed and 0 where no connection object exists, so
      // the expected value depends on how far start() got.
      EXPECT_EQ(session.write_text("x"), session.connection ? -1 : 0);
    }
    EXPECT_NE(text(log).find(c.log_has), std::string::npos) << text(log);
    // One reason per refusal, never a generic line before it.
    EXPECT_EQ(text(log).find("SSL module internal error"), std::string::npos) << text(log);
  }
}

// A peer's close_notify ends the reads: 0, then -1 from the broken session.
// A quiet peer makes a read wait its time-out and no longer; the session
// stays usable after it.
TEST_F(Tls, CloseNotifyAndTimeOut) {
  SServer server(TestCa::get().server_cert, TestCa::get().server_key, {"-rev"});
  ASSERT_NE(server.port, 0) << server.process.output();
  Socket socket;
  ASSERT_TRUE(connect(socket, server.port));
  SSL_Session session;
  String log, piece;
  ASSERT_TRUE(session.start(socket.handle, &log, "localhost", true)) << text(log);

  auto start = std::chrono::steady_clock::now();
  // A TLS 1.3 server may send session tickets after the handshake, so the socket can become
  // readable without application data. The read must still wait out its 300 ms; the bounds below
  // leave room for timer rounding and a loaded machine.
  EXPECT_LE(session.read(&piece, socket.handle, 300), 0);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(waited.count(), 250);
  EXPECT_LT(waited.count(), 3000);
  // These values tell a time-out from a closed connection: the socket error is set, `broken` stays
  // false and no bytes are handed over.
  EXPECT_EQ(socket_last_error_get(), WSAETIMEDOUT);
  EXPECT_EQ(session.last_error, 2);
  EXPECT_FALSE(session.broken);
  EXPECT_EQ(piece.length, 0);

  // s_server in -rev mode closes the connection on the line CLOSE. This write also proves that the
  // session survived the time-out.
  EXPECT_EQ(session.write_text("CLOSE\n"), 6);
  int32_t result = 1;
  // Data may still arrive ahead of the close, so up to five reads are allowed; the loop ends at
  // the first result that is not positive.
  for (int i = 0; i < 5 && result > 0; ++i) result = session.read(&piece, socket.handle, 5000);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(session.last_error, 6);
  EXPECT_TRUE(session.broken);
  // The orderly end is reported as 0 once. After that `broken` makes reads and writes fail with -1
  // until close() resets the session.
  EXPECT_EQ(session.read(&piece, socket.handle, 5000), -1);
  EXPECT_EQ(session.write_text("more"), -1);
  session.close();
  EXPECT_FALSE(session.broken);
  EXPECT_EQ(session.connection, nullptr);
}

// Uses no fixture, so it runs even where the CA could not be made.
TEST(TlsGlue, RefusalsAndTexts) {
  SSL_Session session;
  String log;
  EXPECT_FALSE(session.start(INVALID_SOCKET, &log, "localhost", false));
  EXPECT_EQ(std::string(log.c_str()), ">SSL session could not be created.  Socket handle is NULL.");
  // Emptied so that the length check below sees only what describe() adds, which is nothing
  // without a connection.
  log.free();
  session.describe(&log, nullptr);
  EXPECT_EQ(log.length, 0);
  EXPECT_FALSE(session.verify(&log));
  EXPECT_EQ(session.write_text("x"), 0);
  // Filled beforehand to show that read() clears its output even when there is nothing to read
  // from.
  String out("stale");
  EXPECT_EQ(session.read(&out, INVALID_SOCKET, 10), 0);
  EXPECT_EQ(out.length, 0);

  EXPECT_STREQ(tls_error_text(0), "Success");
  EXPECT_STREQ(tls_error_text(6), "Connection closed by peer");
  // 11 is the last code with a text of its own; 12 and -1 test both sides of the range.
  EXPECT_STREQ(tls_error_text(11), "Handshake suspended");
  EXPECT_STREQ(tls_error_text(12), "Unknown");
  EXPECT_STREQ(tls_error_text(-1), "Unknown");
  EXPECT_STREQ(tls_mode_text(0), "Disabled");
  EXPECT_STREQ(tls_mode_text(3), "Certified");
  // Unlike the error texts, an unknown mode gives a null pointer, which callers must check before
  // printing.
  EXPECT_EQ(tls_mode_text(4), nullptr);
  EXPECT_STREQ(tls_protocol_name(nullptr), "unknown");
  EXPECT_STREQ(tls_version_text(), OpenSSL_version(OPENSSL_VERSION));
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(std::string(tls_version_text()).rfind("OpenSSL 3", 0), 0u);
}

}  // namespace
