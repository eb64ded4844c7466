// The FTP server test's worker and its report, on its own thread against
// vsftpd (plain and explicit FTPS), a closed port and a server that never
// greets.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/replicate/ftp_test_thread.h"
#include "app/tests/replicate_test_support.h"
#include "app/tests/thread_resolver.h"

namespace {

using test_servers::TestCa;

struct FtpTestFinished {
  std::string report;
  int failed = 0, succeeded = 0, result = 0;
  bool success = false;
  std::string status_line;
};

// A test thread whose system resolver asks the tests' DNS server on
// 127.0.0.1, as a machine configured so would; the test itself runs as it is.
class FtpTestThreadOnTestDns : public FtpTestThread {
 public:
  explicit FtpTestThreadOnTestDns(int dns_port) : dns_port_(dns_port) {}
  void run() override {
    ThreadResolverOnLoopback resolver(dns_port_);
    if (resolver.ok()) FtpTestThread::run();
  }

 private:
  int dns_port_;
};

// Runs a test thread to its end the way the server-test window does: the
// heading first, the thread started, polled until finished. dns_port: the
// thread's system resolver asks the tests' DNS server on that port.
FtpTestFinished ftp_test_run(const char* host, int port, const char* user, int32_t mode, int timeout_ms = 20000,
                             int dns_port = 0) {
  FtpTestThread* thread = dns_port ? new FtpTestThreadOnTestDns(dns_port) : new FtpTestThread;
  FtpAccount account;
  account.host = host;
  account.port = port;
  account.user = user;
  account.password = "guest@example.com";
  account.encryption = mode;
  ftp_account_apply(account, &thread->ftp);
  thread->ftp.timeout_set(timeout_ms);
  thread->heading_write();
  FtpTestFinished f;
  if (!thread->start(kPriorityBelowNormal)) {
    thread->release();
    return f;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!thread->finished && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  String status;
  thread->status_get(&status);
  f.report = std::string(status.c_str(), static_cast<size_t>(status.length));
  f.failed = thread->failed;
  f.succeeded = thread->succeeded;
  f.result = thread->result;
  f.success = thread->success;
  ThreadItem item;
  if (thread->outbox_pop(&item)) f.status_line = std::string(item.text.c_str(), static_cast<size_t>(item.text.length));
  thread->release();
  return f;
}

TEST(FtpTestThread, Reports) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  ASSERT_TRUE(TestCa::get().ok);
  replicate_test::Vsftpd plain;
  ASSERT_NE(plain.port, 0) << plain.output();
  std::string port = std::to_string(plain.port);

  // A server given as an IP address has no "IP:" line; a plain connection
  // no "SSL" line.
  FtpTestFinished f = ftp_test_run("127.0.0.1", plain.port, "anonymous", kTlsDisabled);
  EXPECT_EQ(f.report,
            "Test FTP Server\r\n\r\nServer: 127.0.0.1\r\nPort: " + port + "\r\nUser: anonymous\r\nResult: OK\r\n\r\n");
  EXPECT_EQ(f.status_line, "Testing 127.0.0.1");
  EXPECT_EQ(f.succeeded, 1);
  EXPECT_EQ(f.failed, 0);
  EXPECT_TRUE(f.success);

  // A name gets the address it reached.
  f = ftp_test_run("localhost", plain.port, "anonymous", kTlsDisabled);
  EXPECT_EQ(f.report, "Test FTP Server\r\n\r\nServer: localhost\r\nPort: " + port +
                          "\r\nUser: anonymous\r\nIP: 127.0.0.1\r\nResult: OK\r\n\r\n");

  // FTPS with a certificate that verifies: the TLS line.
  replicate_test::Vsftpd secure(TestCa::get().server_cert, TestCa::get().server_key);
  ASSERT_NE(secure.port, 0) << secure.output();
  f = ftp_test_run("127.0.0.1", secure.port, "anonymous", kTlsCertified);
  size_t ssl = f.report.find("\r\nSSL TLSv1.");
  ASSERT_NE(ssl, std::string::npos) << f.report;
  EXPECT_NE(f.report.find(", cipher=", ssl), std::string::npos);
  EXPECT_NE(f.report.find(", bits=", ssl), std::string::npos);
  EXPECT_EQ(f.report.substr(f.report.size() - 14), "Result: OK\r\n\r\n");

  // A closed port: the code, its text and the log.
  int closed = test_servers::free_port(SOCK_STREAM);
  f = ftp_test_run("127.0.0.1", closed, "anonymous", kTlsDisabled);
  EXPECT_EQ(f.report, "Test FTP Server\r\n\r\nServer: 127.0.0.1\r\nPort: " + std::to_string(closed) +
                          "\r\nUser: anonymous\r\nResult: FAILED, code 8: Connection failed\r\n\r\n");
  EXPECT_EQ(f.failed, 1);
  EXPECT_EQ(f.result, 0);
  EXPECT_FALSE(f.success);

  // Nothing to connect to.
  f = ftp_test_run("", plain.port, "anonymous", kTlsDisabled);
  EXPECT_EQ(f.report, "Test FTP Server\r\n\r\nNo FTP server is specified.");
  EXPECT_EQ(f.result, 0);
  f = ftp_test_run("bad host!", plain.port, "anonymous", kTlsDisabled);
  EXPECT_EQ(f.report, "Test FTP Server\r\n\r\nThe FTP server \"bad host!\" is not legal syntax.");
  EXPECT_EQ(f.failed, 0);
  EXPECT_EQ(f.result, 0);
}

// A host whose name had no address a moment ago and has one now: the next
// test looks it up again (the scripted DNS server says so in its log)
// instead of failing from the memory of the first lookup, which the test
// threads share.
TEST(FtpTestThread, ALookupThatFailedAMomentAgoIsAskedAgain) {
  test_servers::ScriptedDns dns("127.0.0.1");
  ASSERT_NE(dns.port, 0) << dns.process.output();
  test_servers::ScriptedFtp server("login-folder");
  ASSERT_NE(server.port, 0) << server.process.output();
  std::string port = std::to_string(server.port);
  std::string head = "Test FTP Server\r\n\r\nServer: later.ftptest.test\r\nPort: " + port + "\r\nUser: anonymous\r\n";

  FtpTestFinished f = ftp_test_run("later.ftptest.test", server.port, "anonymous", kTlsDisabled, 20000, dns.port);
  EXPECT_EQ(f.report, head + "Result: FAILED, code 6: Unable to resolve server IP address\r\n\r\n");
  EXPECT_EQ(dns.queries().size(), 1u);

  f = ftp_test_run("later.ftptest.test", server.port, "anonymous", kTlsDisabled, 20000, dns.port);
  EXPECT_EQ(f.report, head + "IP: 127.0.0.1\r\nResult: OK\r\n\r\n");
  EXPECT_TRUE(f.success);
  EXPECT_EQ(dns.queries().size(), 2u);
}

// A test whose server never answers is asked to stop; the program's end
// waits for it, and no test thread is left running.
TEST(FtpTestThread, StoppedTestsEndBeforeTheProgram) {
  test_servers::Peer silent([](SOCKET s) {
    char buffer[64];
    // Accepts and never greets; ends when the client goes.
    while (winsock::recv(s, buffer, sizeof buffer, 0) > 0) {
    }
  });
  FtpTestThread* thread = new FtpTestThread;
  thread->ftp.login_set("127.0.0.1", "anonymous", "x");
  thread->ftp.control.remote_port = silent.port;
  thread->ftp.timeout_set(500);
  ASSERT_TRUE(thread->start(kPriorityNormal));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ftp_test_threads_running() == 0 && !thread->finished && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The window lets go of the thread after an abort.
  thread->cancel = true;
  thread->release();
  EXPECT_TRUE(ftp_test_threads_stop(0));
  EXPECT_EQ(ftp_test_threads_running(), 0);
}

}  // namespace
