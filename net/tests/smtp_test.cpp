// The SMTP client against real peers on loopback: aiosmtpd (servers/
// smtp_server.py) with its AUTH mechanisms, STARTTLS and implicit TLS,
// dnsmasq serving mail exchangers, and scripted peers in the test process
// for replies no real server gives.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_codec.h"
#include "net/tests/http_servers.h"
#include "net/tests/mail_test_support.h"
#include "net/tw_external_ip.h"
#include "net/tw_smtp.h"
#include "storage/tw_settings.h"

namespace {

using test_servers::Dnsmasq;
using test_servers::Peer;
using test_servers::Process;
using test_servers::TempFolder;
using test_servers::TestCa;

// The same pair goes to the server's command line and into relay(), so a login succeeds unless a
// test changes one side.
const char kUser[] = "tim";
const char kPassword[] = "tanstaaf-s3cret";

// aiosmtpd with the test user and the given options.
struct SmtpServer {
  // Members are destroyed in reverse order, so the process object goes before the folder that
  // holds its log and output files.
  TempFolder folder;
  Process process;
  // Stays 0 when the server does not start; the tests assert on it before they connect.
  int port = 0;
  std::string log_path;

  explicit SmtpServer(std::vector<std::string> options) {
    log_path = folder.file("messages.log");
    std::vector<std::string> argv = {test_servers::python(),
                                     test_servers::source_dir() + "/net/tests/servers/smtp_server.py",
                                     "--log",
                                     log_path,
                                     "--user",
                                     kUser,
                                     "--password",
                                     kPassword};
    // The test's own options come last, after the log path and the account that every server gets.
    argv.insert(argv.end(), options.begin(), options.end());
    // The server picks its port and announces it, so the constructor waits here until the port is
    // known. Output goes to a file that a failed assertion can print.
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }
  // Reads the log file anew on each call. It grows with every message the server handles, so a
  // check that something is absent covers all messages sent to this server so far.
  std::string received() const { return mail_test::file_read(log_path); }
};

std::vector<std::string> tls_options() {
  TestCa& ca = TestCa::get();
  return {"--cert", ca.server_cert, "--key", ca.server_key};
}

// The default asks for a login and 0 leaves it out. User and password are filled in either way, so
// a test can use the relay's user without logging in.
SMTP_Server relay(int port, int32_t authentication = 1) {
  SMTP_Server s;
  s.host = "127.0.0.1";
  s.port = port;
  s.authentication = authentication;
  s.user = kUser;
  s.password = kPassword;
  return s;
}

// Fills the To field and the recipient list separately: the field is text for the header, while
// the list is what the RCPT commands are made from. Logging is switched on because the tests judge
// the session by m.log.
void message_fill(EmailMessage& m, const char* to = "rcpt@pravix.test") {
  m.logging = true;
  m.from = "Tester <tester@pravix.test>";
  m.to = to;
  m.recipient_add(String(to));
  m.subject = "Test";
  m.plain_body = "Hello\r\n";
}

// Used to look for the form in which a secret would travel, which a search for the readable text
// would miss.
std::string encoded(const std::string& text) {
  String s = string_of(text);
  base64_encode(&s, false);
  return bytes_of(s);
}

// The secrets never reach the protocol log.
void expect_no_secrets(const String& log) {
  std::string text = bytes_of(log);
  EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
  EXPECT_EQ(text.find(encoded(kPassword)), std::string::npos) << text;
  // The token of AUTH PLAIN joins user and password with zero bytes, which needs its own search.
  // Five bytes stand before the password, not a multiple of three, so the base64 groups fall
  // differently and the encoded password alone would not be found in the token.
  EXPECT_EQ(text.find(encoded(std::string("\0", 1) + kUser + std::string("\0", 1) + kPassword)), std::string::npos);
}

// Each row starts a server that announces the given mechanisms and checks which one the client
// picks. When several are offered the stronger one is taken: SCRAM-SHA-1 and DIGEST-MD5 both win
// over CRAM-MD5, whatever the order of the list.
TEST(SmtpSession, Mechanisms) {
  ASSERT_TRUE(TestCa::get().ok);
  struct Case {
    const char* mechanisms;
    int32_t encryption;
    bool server_tls;
    int32_t used;  // 0: the login fails
    // Text the protocol log must hold. The "*" after a mechanism stands where the log hides the
    // initial response.
    const char* in_log;
  } cases[] = {
      {"SCRAM-SHA-1", kTlsDisabled, false, kSmtpAuthScramSha1, ">AUTH SCRAM-SHA-1 *\r\n"},
      {"CRAM-MD5", kTlsDisabled, false, kSmtpAuthCramMd5, ">AUTH CRAM-MD5\r\n334 "},
      {"CRAM-MD5,SCRAM-SHA-1", kTlsDisabled, false, kSmtpAuthScramSha1, ">AUTH SCRAM-SHA-1 *"},
      {"DIGEST-MD5,CRAM-MD5", kTlsDisabled, false, kSmtpAuthDigestMd5, ">AUTH DIGEST-MD5\r\n334 "},
      {"PLAIN", kTlsRequired, true, kSmtpAuthPlain, ">AUTH PLAIN *\r\n235"},
      {"LOGIN", kTlsCertified, true, kSmtpAuthLogin, ">AUTH LOGIN\r\n334 "},
      // A readable password is never sent outside TLS, and mechanisms the
      // server did not announce are not tried.
      {"PLAIN,LOGIN", kTlsDisabled, false, 0, ">PLAIN skipped: the connection is not encrypted\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = {"--mechanisms", c.mechanisms};
    if (c.server_tls) {
      std::vector<std::string> tls = tls_options();
      options.insert(options.end(), tls.begin(), tls.end());
    } else {
      // Given only to servers without a certificate. The TLS rows therefore have to log in without
      // this permission.
      options.push_back("--auth-without-tls");
    }
    SmtpServer server(options);
    ASSERT_NE(server.port, 0) << server.process.output();
    SMTP_ClientTLS client;
    client.encryption = c.encryption;
    client.socket.timeout_ms = 20000;
    client.helo_name = "client.pravix.test";
    client.servers.add(relay(server.port));
    EmailMessage m;
    message_fill(m);
    bool ok = client.smtp_direct_delivery(&m, 0);
    std::string log = bytes_of(m.log);
    EXPECT_EQ(ok, c.used != 0) << c.mechanisms << "\n" << log;
    // Compared on failure as well: after an unsuccessful login the field must be 0, not the last
    // mechanism considered.
    EXPECT_EQ(client.authentication_used, c.used) << c.mechanisms;
    EXPECT_NE(log.find(c.in_log), std::string::npos) << c.mechanisms << "\n" << log;
    expect_no_secrets(m.log);
    if (ok) {
      EXPECT_NE(server.received().find("\"rcpt_tos\": [\"rcpt@pravix.test\"]"), std::string::npos);
      // Taken from the server's record, so it proves what arrived over the wire and not what the
      // client believes about its connection.
      EXPECT_NE(server.received().find(std::string("\"tls\": ") + (c.server_tls ? "true" : "false")),
                std::string::npos);
      EXPECT_GT(m.bytes_sent, 0);
      EXPECT_EQ(m.recipient_status(0), 1);
    } else {
      EXPECT_EQ(m.error_code, kSmtpAuthFailed);
      // The password mechanisms were announced but must be skipped before any command is sent;
      // CRAM was not announced, so trying it would be wrong too.
      EXPECT_EQ(log.find(">AUTH PLAIN"), std::string::npos);
      EXPECT_EQ(log.find(">AUTH LOGIN"), std::string::npos);
      EXPECT_EQ(log.find(">AUTH CRAM"), std::string::npos) << "not announced";
      EXPECT_NE(log.find(">All authentication methods exhausted, giving up\r\n"), std::string::npos);
    }
    // A delivery leaves the connection open for the next message, so it is ended explicitly. A
    // null log is accepted here.
    client.smtp_quit(nullptr);
  }
}

// In the first row the password is wrong and the client moves on from SCRAM to CRAM before it
// gives up. In the other two the password is right and the server misbehaves, so it is the client
// that has to reject the login.
TEST(SmtpSession, RefusedLogins) {
  struct Case {
    const char* mechanisms;
    // The first row needs no option of its own and repeats one that the server is given anyway.
    const char* option;
    const char* password;
    const char* in_log;
  } cases[] = {
      {"SCRAM-SHA-1,CRAM-MD5", "--auth-without-tls", "wrong", ">AUTH CRAM-MD5\r\n"},  // both tried, both refused
      {"SCRAM-SHA-1", "--scram-bad-nonce", kPassword, ">Server nonce does not match client nonce\r\n"},
      {"SCRAM-SHA-1", "--scram-bad-signature", kPassword, ">The server signature does not match.\r\n"},
  };
  for (const Case& c : cases) {
    SmtpServer server({"--mechanisms", c.mechanisms, "--auth-without-tls", c.option});
    ASSERT_NE(server.port, 0) << server.process.output();
    SMTP_Client client;
    client.socket.timeout_ms = 20000;
    SMTP_Server s = relay(server.port);
    s.password = c.password;
    client.servers.add(s);
    EmailMessage m;
    message_fill(m);
    EXPECT_FALSE(client.smtp_direct_delivery(&m, 0));
    EXPECT_EQ(m.error_code, kSmtpAuthFailed);
    EXPECT_EQ(bytes_of(m.error_summary), "SMTP authentication failed.");
    std::string log = bytes_of(m.log);
    EXPECT_NE(log.find(c.in_log), std::string::npos) << log;
    EXPECT_NE(log.find(">AUTH SCRAM-SHA-1 *"), std::string::npos) << log;
    // After a failed login no transaction may start, so the server's log must not contain a
    // sender.
    EXPECT_EQ(server.received().find("mail_from"), std::string::npos);
  }
}

TEST(SmtpSession, Encryption) {
  ASSERT_TRUE(TestCa::get().ok);
  TestCa& ca = TestCa::get();
  struct Case {
    // The server's side of the case. An empty list means a server without a certificate, which
    // cannot offer STARTTLS.
    std::vector<std::string> options;
    int32_t encryption;
    bool implicit;
    int32_t error;  // 0: delivered
    // What the server should record for a delivered message. For the rows that fail it is false
    // and only keeps the check of the negotiation line from running.
    bool tls;
  } cases[] = {
      {{}, kTlsOptional, false, 0, false},                    // STARTTLS refused: plain text goes on
      {{}, kTlsRequired, false, kSmtpStartTlsFailed, false},  // ... but not when TLS is required
      {tls_options(), kTlsCertified, false, 0, true},
      {{"--cert", ca.stranger_cert, "--key", ca.stranger_key}, kTlsCertified, false, kSmtpStartTlsFailed, false},
      // Without verification any certificate is taken.
      {{"--cert", ca.stranger_cert, "--key", ca.stranger_key}, kTlsOptional, false, 0, true},
      {{"--cert", ca.server_cert, "--key", ca.server_key, "--implicit"}, kTlsCertified, true, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("--auth-without-tls");
    SmtpServer server(options);
    ASSERT_NE(server.port, 0) << server.process.output();
    SMTP_ClientTLS client;
    client.encryption = c.encryption;
    client.socket.timeout_ms = 20000;
    // The server listens on a port chosen at run time. Naming that port here makes the client
    // start TLS at once on connecting instead of waiting for a greeting in plain text.
    if (c.implicit) client.implicit_tls_port = server.port;
    client.servers.add(relay(server.port, 0));
    EmailMessage m;
    message_fill(m);
    bool ok = client.smtp_direct_delivery(&m, 0);
    std::string log = bytes_of(m.log);
    EXPECT_EQ(ok, c.error == 0) << log;
    EXPECT_EQ(m.error_code, c.error) << log;
    if (ok) {
      EXPECT_NE(server.received().find(std::string("\"tls\": ") + (c.tls ? "true" : "false")), std::string::npos)
          << server.received();
    }
    if (c.tls) {
      // The version is cut off after "TLSv1." so that the check holds for TLS 1.2 and 1.3 alike.
      EXPECT_NE(log.find(">SSL negotiated, TLSv1."), std::string::npos) << log;
    }
    // Implicit TLS never sends STARTTLS.
    if (c.implicit) {
      EXPECT_EQ(log.find("STARTTLS"), std::string::npos) << log;
    }
    client.smtp_quit(nullptr);
  }
}

// One server takes several messages in turn here, and the later parts reuse the first client. The
// order matters: the second message needs the connection that the first one left open.
TEST(SmtpDelivery, MessageTransfer) {
  SmtpServer server({"--dsn", "--auth-without-tls"});
  ASSERT_NE(server.port, 0) << server.process.output();
  SMTP_Client client;
  client.socket.timeout_ms = 20000;
  // Without this the 550 for the third recipient would end the transaction; with it the others
  // still get the message and the refusal goes into refused_report.
  client.keep_going_on_refused = true;
  client.servers.add(relay(server.port, 0));
  EmailMessage m;
  m.logging = true;
  m.from = "Tester <tester@pravix.test>";
  m.to = "one@pravix.test";
  m.recipient_add(String("One <one@pravix.test>"));
  m.recipient_add(String("ONE@pravix.test"));        // the same address: one RCPT
  m.recipient_add(String("refuse-me@pravix.test"));  // 550, and the next one follows
  m.recipient_add(String("two@pravix.test"));
  m.cc = "cc@pravix.test";
  m.bcc = "Hidden <bcc@pravix.test>";
  // Asks for delivery notices on success and failure. The server advertises the extension but
  // answers 555 to the parameter, which forces the client to repeat the command without it.
  m.dsn_mode = 2;
  // The text goes out as given apart from fields that must stay private or no longer hold: the
  // leading X-VOST- fields, BCC, and the DKIM-Signature together with its folded second line.
  // X-VOST-Kept comes after Subject and survives. The last line has no line break, so the client
  // has to add one before the final dot.
  m.raw_text =
      "X-VOST-Private: never sent\r\nX-VOST-Other: neither\r\nFrom: tester@pravix.test\r\nBCC: bcc@pravix.test\r\n"
      "DKIM-Signature: v=1;\r\n\tb=abc\r\nSubject: dots\r\nX-VOST-Kept: inside\r\n\r\nline one\r\n.\r\n..two\r\n.end";
  ASSERT_TRUE(client.smtp_direct_delivery(&m, 0)) << bytes_of(m.log);
  std::string received = server.received();
  // NOTIFY was refused and each RCPT went again without it.
  std::string log = bytes_of(m.log);
  EXPECT_NE(log.find(">RCPT TO:<one@pravix.test> NOTIFY=SUCCESS,FAILURE\r\n555"), std::string::npos) << log;
  EXPECT_NE(log.find(">RCPT TO:<one@pravix.test>\r\n250"), std::string::npos) << log;
  // The server sees the entries of the recipient list first, then CC and BCC. The duplicate and
  // the refused address are missing.
  EXPECT_NE(received.find("\"rcpt_tos\": [\"one@pravix.test\", \"two@pravix.test\", \"cc@pravix.test\", "
                          "\"bcc@pravix.test\"]"),
            std::string::npos)
      << received;
  EXPECT_EQ(received.find("ONE@pravix.test"), std::string::npos);
  EXPECT_NE(received.find("\"content\": \"From: tester@pravix.test\\r\\nSubject: dots\\r\\nX-VOST-Kept: inside"
                          "\\r\\n\\r\\nline one\\r\\n.\\r\\n..two\\r\\n.end\\r\\n\""),
            std::string::npos)
      << received;
  EXPECT_EQ(m.recipient_status(0), 1);
  // The duplicate had no RCPT command of its own, yet it is marked as delivered like the address
  // it repeats.
  EXPECT_EQ(m.recipient_status(1), 1);
  EXPECT_EQ(m.recipient_status(2), 0);
  EXPECT_EQ(m.recipient_status(3), 1);
  EXPECT_NE(bytes_of(m.refused_report).find("Server refused recipient <refuse-me@pravix.test>:\r\n550"),
            std::string::npos);
  // The display name is dropped and the angle brackets are kept.
  EXPECT_EQ(bytes_of(m.envelope_sender), "<tester@pravix.test>");
  EXPECT_EQ(m.to_recipients.count, 4) << "the CC and BCC entries are removed again";

  // A second message recycles the connection with RSET; with flag 0x01 the
  // final "." is never sent and nothing is delivered.
  EmailMessage second;
  message_fill(second, "three@pravix.test");
  second.raw_text = "Subject: not finished\r\n\r\nbody\r\n";
  // Success here means that the text was sent, not that the server accepted it; without the final
  // dot the message remains open.
  ASSERT_TRUE(client.smtp_direct_delivery(&second, kSmtpNoFinalDot));
  EXPECT_NE(bytes_of(second.log).find(">RSET\r\n250"), std::string::npos) << bytes_of(second.log);
  // Ends the connection while the message is still unfinished, so the server has to discard it
  // before its log is checked.
  client.smtp_quit(nullptr);
  EXPECT_EQ(server.received().find("not finished"), std::string::npos);

  // "<user>" stands for the relay's user: in MAIL FROM and in the From
  // field, and the Message-ID takes the relay's host.
  SMTP_Client by_user;
  by_user.socket.timeout_ms = 20000;
  SMTP_Server user_relay = relay(server.port, 0);
  // The user has to be a full address because it becomes the sender.
  user_relay.user = "tim@pravix.test";
  by_user.servers.add(user_relay);
  EmailMessage mine;
  message_fill(mine, "four@pravix.test");
  mine.from = "<user>";
  ASSERT_TRUE(by_user.smtp_direct_delivery(&mine, 0)) << bytes_of(mine.log);
  by_user.smtp_quit(nullptr);
  received = server.received();
  EXPECT_NE(received.find("\"mail_from\": \"tim@pravix.test\""), std::string::npos) << received;
  // No raw text is set on this message, so the header checked here was built by the client.
  EXPECT_NE(received.find("From: <tim@pravix.test>\\r\\n"), std::string::npos) << received;
  EXPECT_NE(received.find("@127.0.0.1>\\r\\nMIME-Version"), std::string::npos) << received;

  // Senders and recipients that are not addresses are refused before
  // anything is sent.
  EmailMessage bad;
  message_fill(bad);
  bad.from = "nobody";
  EXPECT_FALSE(client.smtp_direct_delivery(&bad, 0));
  EXPECT_EQ(bad.error_code, 4565);
  EmailMessage injected;
  message_fill(injected, "x@pravix.test>\r\nRCPT TO:<other@pravix.test");
  injected.to_recipients.clear();
  injected.recipient_add(String("x@pravix.test>\r\nRCPT TO:<other@pravix.test"));
  // The result is not checked. What matters is that the line break inside the address does not
  // turn into a second RCPT command, neither on the server nor in the client's log.
  client.smtp_direct_delivery(&injected, 0);
  client.smtp_quit(nullptr);
  EXPECT_EQ(server.received().find("\"rcpt\": \"other@pravix.test\""), std::string::npos);
  EXPECT_EQ(bytes_of(injected.log).find(">RCPT TO:<other"), std::string::npos);
}

// A large text crosses many send blocks; every line that begins with "."
// arrives as it was.
TEST(SmtpDelivery, LargeText) {
  SmtpServer server({"--auth-without-tls"});
  ASSERT_NE(server.port, 0) << server.process.output();
  SMTP_Client client;
  client.socket.timeout_ms = 20000;
  client.servers.add(relay(server.port, 0));
  EmailMessage m;
  message_fill(m);
  std::string body = "Subject: large\r\n\r\n";
  // Every third line gets a leading dot, as in ".0 line of text", "1 line of text", "2 line of
  // text", ".3 line of text". That makes 20000 lines for which the client must double the dot and
  // the server must remove it again.
  for (int i = 0; i < 60000; ++i) body += (i % 3 == 0 ? "." : "") + std::to_string(i) + " line of text\r\n";
  m.raw_text = string_of(body);
  ASSERT_TRUE(client.smtp_direct_delivery(&m, 0)) << bytes_of(m.log);
  client.smtp_quit(nullptr);
  // The doubled dots are not counted: 20000 extra bytes cross the wire, but bytes_sent equals the
  // length of the text as given.
  EXPECT_EQ(m.bytes_sent, static_cast<int64_t>(body.size()));
  std::string received = server.received();
  // The server writes the content as a JSON string, so the line breaks are rewritten in that form
  // before comparing. The body holds no other character that needs escaping.
  std::string escaped;
  for (char c : body) escaped += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  EXPECT_NE(received.find("\"content\": \"" + escaped + "\""), std::string::npos);
}

TEST(SmtpDelivery, Cancel) {
  SmtpServer server({"--auth-without-tls"});
  ASSERT_NE(server.port, 0) << server.process.output();
  // The callback answers true once the text begins with the prefix kept
  // in user data's table entry.
  static const char* const kPrefixes[] = {"Connecting to ", "Sending ", "Finishing with "};
  struct Case {
    int prefix;
    // One code for each stage at which the user stops: while connecting, while the text is being
    // sent, and before the message is finished.
    int32_t error;
  } cases[] = {{0, 4540}, {1, 4552}, {2, 4632}};
  for (const Case& c : cases) {
    SMTP_Client client;
    client.socket.timeout_ms = 20000;
    // Would allow two more attempts, so a count of one failure below shows that the cancel ended
    // the retries as well.
    client.retries = 2;
    client.servers.add(relay(server.port, 0));
    EmailMessage m;
    message_fill(m);
    // Comes back as the callback's last argument and selects the prefix. The lambda captures
    // nothing; kPrefixes can be used inside it because it is static.
    m.user_data = c.prefix;
    // Returning true cancels. The text may be null, hence the test before it is compared; rfind
    // from position 0 checks the beginning of the text only.
    m.progress_callback = [](int64_t, int64_t, const char* text, int32_t user) {
      return text && std::string(text).rfind(kPrefixes[user], 0) == 0;
    };
    EXPECT_FALSE(client.smtp_direct_delivery(&m, 0));
    EXPECT_EQ(m.error_code, c.error);
    EXPECT_EQ(bytes_of(m.error_summary), "Interrupted by user");
    EXPECT_TRUE(m.cancelled);
    EXPECT_EQ(client.servers.at(0)->failures, 1) << "no further attempt after a cancel";
  }
  // This covers the latest cancel too: stopping at "Finishing with " comes before the final dot,
  // so the server has not accepted a message in any of the cases.
  EXPECT_EQ(server.received().find("mail_from"), std::string::npos);
}

TEST(SmtpDelivery, RelaysAndRetries) {
  SmtpServer server({"--auth-without-tls", "--refuse-content"});
  SmtpServer good({"--auth-without-tls"});
  ASSERT_NE(server.port, 0);
  ASSERT_NE(good.port, 0);
  // A port that nothing listens on, so that connecting to the first relay fails.
  int closed = test_servers::free_port(SOCK_STREAM);

  // A failed first relay, then the second one delivers.
  SMTP_Client client;
  client.socket.timeout_ms = 20000;
  // One retry is enough because the next attempt moves on to the following relay instead of
  // repeating the one that failed.
  client.retries = 1;
  client.servers.add(relay(closed, 0));
  client.servers.add(relay(good.port, 0));
  EmailMessage m;
  message_fill(m);
  ASSERT_TRUE(client.smtp_direct_delivery(&m, 0)) << bytes_of(m.log);
  EXPECT_EQ(client.servers.at(0)->failures, 1);
  EXPECT_EQ(client.servers.at(1)->successes, 1);
  EXPECT_EQ(m.later_deliveries, 1);
  EXPECT_NE(bytes_of(m.log).find("\r\n>Retrying...attempt #1\r\n"), std::string::npos);

  // A content refusal (554) is final: no second attempt.
  SMTP_Client refusing;
  refusing.socket.timeout_ms = 20000;
  // Three retries are allowed, yet one failure is counted: a 554 to the content would only be
  // repeated by another attempt.
  refusing.retries = 3;
  refusing.servers.add(relay(server.port, 0));
  EmailMessage r;
  message_fill(r);
  EXPECT_FALSE(refusing.smtp_direct_delivery(&r, 0));
  EXPECT_EQ(r.error_code, 4640);
  EXPECT_EQ(r.last_reply_code, 554);
  EXPECT_EQ(refusing.servers.at(0)->failures, 1);
  EXPECT_EQ(r.recipient_status(0), 0);

  // A temporary refusal on a single relay: the second attempt goes to it
  // again after the pause.
  SMTP_Client single;
  single.socket.timeout_ms = 20000;
  // One retry gives two attempts, and with a single relay both failures are counted on it.
  single.retries = 1;
  single.servers.add(relay(good.port, 0));
  EmailMessage later;
  message_fill(later, "later@pravix.test");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(single.smtp_direct_delivery(&later, 0));
  // The client waits between two attempts at the same relay. The test checks the lower bound only,
  // since a slow machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(later.error_code, 4590);
  EXPECT_EQ(single.servers.at(0)->failures, 2);

  // A clone has the settings and none of the state.
  SMTP_ClientTLS tls;
  tls.encryption = kTlsCertified;
  tls.retries = 4;
  tls.mx_limit = 1;
  tls.helo_name = "h.example.com";
  tls.servers.add(relay(good.port, 0));
  // Given values other than the defaults so that the checks below can tell a copied field from a
  // reset one.
  tls.current_server = 1;
  tls.dns_time = 77;
  // The caller owns the clone. It comes back as the base class but has to remain an
  // SMTP_ClientTLS, or the encryption setting would be lost.
  std::unique_ptr<SMTP_Client> copy(tls.clone());
  auto* copy_tls = dynamic_cast<SMTP_ClientTLS*>(copy.get());
  ASSERT_NE(copy_tls, nullptr);
  EXPECT_EQ(copy_tls->encryption, kTlsCertified);
  EXPECT_EQ(copy->retries, 4);
  EXPECT_EQ(copy->mx_limit, 1);
  EXPECT_EQ(bytes_of(copy->helo_name), "h.example.com");
  ASSERT_EQ(copy->servers.count, 1);
  EXPECT_EQ(copy->servers.at(0)->port, good.port);
  EXPECT_EQ(copy->current_server, 0);
  EXPECT_EQ(copy->dns_time, 0);

  // Without servers, sender or recipients.
  SMTP_Client empty;
  // The three checks also pin their order. The client has no servers throughout, yet a missing
  // sender or missing recipients are reported first; the lack of servers shows only when the
  // message itself is complete.
  EmailMessage e;
  message_fill(e);
  EXPECT_FALSE(empty.smtp_direct_delivery(&e, 0));
  EXPECT_EQ(e.error_code, 4541);
  e.from.free();
  EXPECT_FALSE(empty.smtp_direct_delivery(&e, 0));
  EXPECT_EQ(e.error_code, 4504);
  EmailMessage none;
  none.from = "a@pravix.test";
  EXPECT_FALSE(empty.smtp_direct_delivery(&none, 0));
  EXPECT_EQ(none.error_code, 4505);
}

TEST(SmtpDelivery, MailExchangers) {
  SmtpServer server({"--auth-without-tls"});
  ASSERT_NE(server.port, 0) << server.process.output();
  // pravix.test has one exchanger with an address. The five of many.test have none, so each of
  // them fails to resolve. The --local options make dnsmasq answer for both domains itself and not
  // pass the queries on.
  Dnsmasq dns({"--host-record=mx1.pravix.test,127.0.0.1", "--mx-host=pravix.test,mx1.pravix.test,10",
               "--mx-host=many.test,m1.many.test,1", "--mx-host=many.test,m2.many.test,2",
               "--mx-host=many.test,m3.many.test,3", "--mx-host=many.test,m4.many.test,4",
               "--mx-host=many.test,m5.many.test,5", "--local=/pravix.test/", "--local=/many.test/"});
  ASSERT_NE(dns.port, 0) << dns.process.output();
  // Points the client's own resolver at the test name server. mx_port has to be set because mail
  // exchangers are otherwise contacted on the standard SMTP port, while the test server listens on
  // another.
  auto client_make = [&](SMTP_Client& c) {
    ValueVector<IP_Address> list;
    IP_Address local;
    local.parse("127.0.0.1", true);
    list.add(local);
    c.resolver.dns_servers_set(list);
    c.resolver.dns_port_set(dns.port);
    c.resolver.mode = kDnsModeOwn;
    c.resolver.timeout_ms = 3000;
    c.mx_port = server.port;
    c.socket.timeout_ms = 20000;
  };

  // Straight to the recipient's mail exchanger.
  SMTP_Client client;
  client_make(client);
  EmailMessage m;
  message_fill(m, "someone@pravix.test");
  m.direct_delivery = true;
  // This client has no relay at all, so the delivery can only succeed through the host found by
  // the lookup.
  ASSERT_TRUE(client.smtp_direct_delivery(&m, kSmtpDirectOnly)) << bytes_of(m.log);
  std::string log = bytes_of(m.log);
  EXPECT_NE(log.find(">Attempting direct delivery to pravix.test\r\n>Found mail server(s): mx1.pravix.test\r\n"
                     ">Connecting to mx1.pravix.test for direct delivery (127.0.0.1)\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(server.received().find("someone@pravix.test"), std::string::npos);
  EXPECT_EQ(client.servers.count, 0) << "the inserted hosts are removed again";

  // Five exchangers and the limit 3: four go in front of the relay, in the
  // order of the lookup; none resolves, so the relay delivers.
  SMTP_Client relaying;
  client_make(relaying);
  relaying.servers.add(relay(server.port, 0));
  EmailMessage r;
  message_fill(r, "someone@many.test");
  r.direct_delivery = true;
  ASSERT_TRUE(relaying.smtp_direct_delivery(&r, 0)) << bytes_of(r.log);
  log = bytes_of(r.log);
  // Each search starts where the last one matched, which checks the order of the hosts as well as
  // their presence.
  size_t at = 0;
  for (const char* host : {"m1", "m2", "m3", "m4"}) {
    at = log.find(std::string(">Unable to resolve address for SMTP server '") + host + ".many.test'", at);
    EXPECT_NE(at, std::string::npos) << host << "\n" << log;
  }
  EXPECT_EQ(log.find("m5.many.test'"), std::string::npos);
  // The relay must come after the last exchanger. The guard searches from the start when an
  // earlier check has failed, so that failure is not reported a second time here.
  EXPECT_NE(log.find(">Connecting to 127.0.0.1\r\n", at == std::string::npos ? 0 : at), std::string::npos) << log;
  EXPECT_EQ(relaying.servers.count, 1);

  // No exchanger: with direct delivery mandatory it fails; otherwise the
  // relays follow.
  EmailMessage missing;
  message_fill(missing, "someone@nowhere.pravix.test");
  missing.direct_delivery = true;
  // The lookup finds nothing and the flag forbids the relays, so the message has nowhere to go.
  EXPECT_FALSE(client.smtp_direct_delivery(&missing, kSmtpDirectOnly | kSmtpMxLookupFlag));
  EXPECT_EQ(missing.error_code, 4510);
  EmailMessage fallback;
  message_fill(fallback, "someone@nowhere.pravix.test");
  fallback.direct_delivery = true;
  // The same missing exchanger without kSmtpDirectOnly: the client goes on to its relay and the
  // delivery succeeds.
  EXPECT_TRUE(relaying.smtp_direct_delivery(&fallback, kSmtpMxLookupFlag)) << bytes_of(fallback.log);
  EXPECT_NE(bytes_of(fallback.log).find(">Retrying....\r\n"), std::string::npos);

  // Two recipients cannot go by mandatory direct delivery.
  EmailMessage two;
  message_fill(two, "a@pravix.test");
  two.recipient_add(String("b@pravix.test"));
  two.direct_delivery = true;
  EXPECT_FALSE(client.smtp_direct_delivery(&two, kSmtpDirectOnly));
  EXPECT_EQ(two.error_code, 4518);
}

// ---- Scripted peers ----

std::string line_read(SOCKET s) {
  std::string line;
  char c;
  // Reads one byte at a time so that nothing after the line is taken from the socket. If the
  // connection ends first, the part read so far is returned, which may be empty.
  while (winsock::recv(s, &c, 1, 0) == 1) {
    line += c;
    if (c == '\n') break;
  }
  return line;
}

// Sends in a single call and ignores the result, which is enough for the short replies of the
// scripts.
void text_send(SOCKET s, const std::string& text) { winsock::send(s, text.data(), static_cast<int>(text.size()), 0); }

TEST(SmtpSession, ScriptedPeers) {
  // A server that greets and then never answers ends in the time-out.
  Peer stall([](SOCKET s) {
    // After the greeting the script only reads. The second read has no line to wait for and keeps
    // the connection open, so the client runs into its time-out and not into a closed connection.
    text_send(s, "220 stalling\r\n");
    line_read(s);
    line_read(s);
  });
  SMTP_Client client;
  client.socket.timeout_ms = 400;
  client.servers.add(relay(stall.port, 0));
  EmailMessage m;
  message_fill(m);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.smtp_direct_delivery(&m, 0));
  // Far above the 400 ms set on the socket, yet low enough to fail if that setting were not used.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(m.error_code, kSmtpTimeout) << bytes_of(m.log);
  EXPECT_NE(bytes_of(m.log).find(">Timeout waiting for response\r\n"), std::string::npos);

  // A reply whose last line never ends is not complete either.
  Peer unfinished([](SOCKET s) {
    // The code and the text are there but no line break follows, so the client must keep waiting
    // instead of taking this for a greeting.
    text_send(s, "220 ready");
    line_read(s);
  });
  SMTP_Client c2;
  c2.socket.timeout_ms = 400;
  c2.servers.add(relay(unfinished.port, 0));
  EmailMessage m2;
  message_fill(m2);
  EXPECT_FALSE(c2.smtp_direct_delivery(&m2, 0));
  EXPECT_EQ(m2.error_code, kSmtpTimeout);

  // A refusing greeting.
  Peer refusing([](SOCKET s) { text_send(s, "554-go away\r\n554 really\r\n"); });
  SMTP_Client c3;
  c3.servers.add(relay(refusing.port, 0));
  EmailMessage m3;
  message_fill(m3);
  EXPECT_FALSE(c3.smtp_direct_delivery(&m3, 0));
  EXPECT_EQ(m3.error_code, kSmtpBadGreeting);
  // All lines of the reply are kept, with the breaks between them; the break after the last one is
  // removed.
  EXPECT_EQ(bytes_of(m3.last_reply_text), "554-go away\r\n554 really");
}

// A handshake that fails after the server said yes to STARTTLS closes the
// connection even in optional mode: nothing more goes out in plain text.
TEST(SmtpSession, FailedHandshakeNeverFallsBack) {
  // Filled by the peer's thread and therefore read only after peer.reset(). It is declared before
  // the peer so that it outlives the thread.
  std::string after;
  auto peer = std::make_unique<Peer>([&after](SOCKET s) {
    text_send(s, "220 hi\r\n");
    line_read(s);
    text_send(s, "250-x.example.com\r\n250 STARTTLS\r\n");
    line_read(s);
    text_send(s, "220 go ahead\r\n");
    line_read(s);  // the client's hello of the handshake (binary)
    text_send(s, "this is not TLS\r\n");
    // The hello is binary, so the read above may stop in the middle of it, at any byte of value
    // 10. What remains lands in the collected text, which is why the test looks for MAIL FROM and
    // does not expect an empty string.
    char buffer[512];
    int n;
    while ((n = winsock::recv(s, buffer, sizeof buffer, 0)) > 0) after.append(buffer, n);
  });
  {
    // The inner scope destroys the client before the peer is reset. The peer's thread reads until
    // the connection ends and could otherwise still be waiting.
    SMTP_ClientTLS client;
    client.encryption = kTlsOptional;
    client.socket.timeout_ms = 3000;
    client.servers.add(relay(peer->port, 0));
    EmailMessage m;
    message_fill(m);
    EXPECT_FALSE(client.smtp_direct_delivery(&m, 0));
    EXPECT_EQ(m.error_code, kSmtpStartTlsFailed) << bytes_of(m.log);
  }
  peer.reset();  // its thread has ended
  EXPECT_EQ(after.find("MAIL FROM"), std::string::npos) << after;
}

// A server that refuses EHLO is greeted with HELO.
TEST(SmtpSession, HeloFallback) {
  // Written by the peer's thread, so it is examined only after peer.reset().
  std::vector<std::string> lines;
  auto peer = std::make_unique<Peer>([&lines](SOCKET s) {
    text_send(s, "220 old server\r\n");
    lines.push_back(line_read(s));
    text_send(s, "502 what\r\n");
    lines.push_back(line_read(s));
    text_send(s, "250 hello\r\n");
    lines.push_back(line_read(s));
    text_send(s, "221 bye\r\n");
  });
  SMTP_Client client;
  client.socket.timeout_ms = 5000;
  client.helo_name = "me.example.com";
  SMTP_Server s = relay(peer->port, 0);
  String detail, greeting;
  // Calls the connection step directly, without a message. 0 means success; detail holds the
  // explanation when it fails.
  EXPECT_EQ(client.smtp_connect_and_login(&s, &detail, &greeting, nullptr), 0) << bytes_of(detail);
  // A HELO reply lists no extensions, so none may be reported.
  EXPECT_FALSE(client.smtp_extension_advertised("size"));
  client.smtp_quit(nullptr);
  peer.reset();
  // An assertion, because the lines below index the vector.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "EHLO me.example.com\r\n");
  EXPECT_EQ(lines[1], "HELO me.example.com\r\n");
  EXPECT_EQ(lines[2], "QUIT\r\n");
}

TEST(SmtpSession, HelloAndExtensions) {
  struct Case {
    // The name is tidied before use: outer blanks are dropped, a bare address gets brackets, and
    // the prefix "<HELO>" selects the older command. A name that cannot be used is replaced by a
    // fixed one instead of being sent.
    const char* helo_name;
    const char* expected;  // the first line the server receives
  } cases[] = {
      {"", "EHLO pravix.test\r\n"},  // the sender's domain
      {"mail.example.com", "EHLO mail.example.com\r\n"},
      {" [10.1.2.3] ", "EHLO [10.1.2.3]\r\n"},
      {"10.1.2.3", "EHLO [10.1.2.3]\r\n"},
      {"<HELO>host.example.com", "HELO host.example.com\r\n"},
      {"not a name!", "EHLO client.pravix.invalid\r\n"},
  };
  for (const Case& c : cases) {
    std::string first;
    auto peer = std::make_unique<Peer>([&first](SOCKET s) {
      text_send(s, "220 hi\r\n");
      first = line_read(s);
      // AUTH appears in both spellings, with a blank and with "=", and one line begins with a word
      // containing a dot, which must not be taken for an extension named "x".
      text_send(s,
                "250-smtp.example.com\r\n250-AUTH PLAIN LOGIN\r\n250-AUTH=LOGIN\r\n250-x.y ignored\r\n"
                "250-SIZE 1000\r\n250 8BITMIME\r\n");
      line_read(s);
      text_send(s, "221 bye\r\n");
    });
    SMTP_Client client;
    client.socket.timeout_ms = 5000;
    client.helo_name = c.helo_name;
    client.sender_domain = "pravix.test";
    SMTP_Server s = relay(peer->port, 0);
    String detail, greeting;
    ASSERT_EQ(client.smtp_connect_and_login(&s, &detail, &greeting, nullptr), 0) << bytes_of(detail);
    // The row with "<HELO>" gets the same reply, but extensions belong to EHLO, so these checks
    // run only where the client recorded some.
    if (client.extensions.size() > 0) {
      EXPECT_TRUE(client.smtp_extension_advertised("SIZE"));
      EXPECT_TRUE(client.smtp_extension_advertised("8bitmime"));
      EXPECT_FALSE(client.smtp_extension_advertised("x"));
      // Names are stored in lower case, and the values of repeated lines are joined, each ended by
      // a line break.
      EXPECT_EQ(client.extensions["auth"], "PLAIN LOGIN\r\nLOGIN\r\n");
      EXPECT_TRUE(client.smtp_mechanism_advertised("plain"));
      // Two mechanisms from the first AUTH line and one from the second; the repeated LOGIN is
      // kept as an entry of its own.
      EXPECT_EQ(client.auth_mechanisms.count, 3);
    }
    // A command holding a line break is never sent.
    String log;
    // The text holds two commands. Had it been sent, the replies would no longer match the
    // commands that follow.
    EXPECT_EQ(client.smtp_command(&log, nullptr, "NOOP\r\nQUIT\r\n"), kSmtpReplyNotSent);
    client.smtp_quit(&log);
    peer.reset();
    EXPECT_EQ(first, c.expected);
  }
}


// A client without a HELO name of its own says the public name that the
// external-IP discovery finds for it (the host name, else the address as a
// literal); without an echo page it says the sender's domain.
TEST(SmtpSession, HelloWithoutANameSaysThePublicName) {
  test_servers::ScriptedHttp echo;
  ASSERT_NE(echo.port, 0) << echo.process.output();
  // The settings must be declared before setting_find is used, because its result is dereferenced
  // at once.
  settings_declare();
  settings_defaults_apply();
  TempFolder folder;
  // The cache file is named in Windows form, with a drive letter and backslashes.
  std::string cache = "C:" + folder.file("external_ips.dat");
  for (char& c : cache)
    if (c == '/') c = '\\';
  struct Case {
    // The query tells the echo server which name and address to answer with, so each row controls
    // what is discovered. The second row leaves the name empty to force the address literal.
    std::string page;      // the echo page, host and path; empty: none
    const char* expected;  // the first line the server receives
  } cases[] = {
      {"127.0.0.1:" + std::to_string(echo.port) + "/ip?name=mail.example.org&addr=203.0.113.7",
       "EHLO mail.example.org\r\n"},
      {"127.0.0.1:" + std::to_string(echo.port) + "/ip?name=&addr=203.0.113.7", "EHLO [203.0.113.7]\r\n"},
      {"", "EHLO pravix.test\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Reset for every row; otherwise the second could still say the name that the first one found.
    external_ip_cache_reset(String(cache.c_str()));
    setting_find(kSettingExternalIP_Page)->value.set_cstr(c.page.c_str());
    std::string first;
    auto peer = std::make_unique<Peer>([&first](SOCKET s) {
      text_send(s, "220 hi\r\n");
      first = line_read(s);
      text_send(s, "250 hello\r\n");
      line_read(s);
      text_send(s, "221 bye\r\n");
    });
    // helo_name stays empty on purpose, since a name set there would be used instead of the
    // discovered one.
    SMTP_Client client;
    client.socket.timeout_ms = 5000;
    client.sender_domain = "pravix.test";
    SMTP_Server s = relay(peer->port, 0);
    String detail, greeting;
    EXPECT_EQ(client.smtp_connect_and_login(&s, &detail, &greeting, nullptr), 0) << bytes_of(detail);
    client.smtp_quit(nullptr);
    peer.reset();
    EXPECT_EQ(first, c.expected);
  }
  // The cache and the setting are global, so they are put back for later tests in the same
  // process. The loop uses only EXPECT checks, which do not leave the function, so a failed row
  // still gets here.
  external_ip_cache_reset(String());
  setting_find(kSettingExternalIP_Page)->value.set_cstr("");
}

}  // namespace
