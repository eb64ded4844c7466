// The program's FTP modes, run as a user runs them: /rs (replicate a
// folder) and /test (test an FTP account) against servers on loopback.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/program_test_support.h"
#include "app/tests/replicate_test_support.h"

namespace {

using test_servers::TestCa;

class ReplicateProgram : public ProgramTest {
 protected:
  // Runs the program in the temporary folder with a home of its own there,
  // trusting the test CA, with the extra NAME=value texts in its
  // environment.
  Outcome run(const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {}) {
    RunOptions options;
    if (TestCa::get().ok) options.environment.push_back("SSL_CERT_FILE=" + TestCa::get().ca_cert);
    options.environment.insert(options.environment.end(), extra.begin(), extra.end());
    return ProgramTest::run(arguments, options);
  }
};

TEST_F(ReplicateProgram, ReplicateSwitchErrors) {
  std::string site = path("site");
  std::string s = "/s\"" + site + "\"";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string message;
  } cases[] = {
      {{"/rs", "/hftp.example.com", "extra"},
       {},
       "The command line is invalid.  See the help file for the correct syntax.  There must be no space after the "
       "/h /u /p /s /t switches."},
      // The /h text first, whatever else is missing.
      {{"/rs"}, {}, "The /rs switch requires the /h switch."},
      {{"/rs", "/hftp.example.com"}, {}, "The /rs switch requires the /u switch."},
      {{"/rs", "/hftp.example.com", "/uann"}, {}, "The /rs switch requires the /p switch."},
      {{"/rs", "/hftp.example.com", "/uann", "/psecret"}, {}, "The /rs switch requires the /s switch."},
      // The password may come from the environment instead of /p.
      {{"/rs", "/hftp.example.com", "/uann"}, {"PRAVIX_FTP_PASSWORD=secret"}, "The /rs switch requires the /s switch."},
      {{"/rs", "/hftp.example.com", "/uann", "/psecret", s}, {}, "The /rs switch requires the /t switch."},
      {{"/rs", "/hftp.example.com", "/uann", "/psecret", "/s\"" + path("nowhere") + "\"", "/t\"/www\""},
       {},
       "The source directory \"" + path("nowhere") + "\" does not exist."},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.arguments, c.environment);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "Error\n" + c.message + "\n");
  }
  // Quiet, the same end without the box.
  for (const Case& c : {cases[1], cases[7]}) {
    std::vector<std::string> quiet = c.arguments;
    quiet.push_back("/q");
    Outcome o = run(quiet, c.environment);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(ReplicateProgram, ReplicateAFolder) {
  if (replicate_test::Vsftpd::program().empty()) {
    if (test_servers::server_required()) FAIL() << "vsftpd is missing; scripts/install-deps installs it";
    GTEST_SKIP() << "vsftpd is not installed (scripts/install-deps installs it)";
  }
  replicate_test::Vsftpd server;
  ASSERT_NE(server.port, 0) << server.output();
  std::string site = path("site");
  replicate_test::fixture_make(site);
  std::string remote = server.root + "/my site";
  std::vector<std::string> args = {"/rs",
                                   "/h127.0.0.1",
                                   "/port" + std::to_string(server.port),
                                   "/uanonymous",
                                   "/pguest",
                                   "/s\"" + site + "\"",
                                   "/t\"" + remote + "\""};
  Outcome o = run(args);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(replicate_test::folder_files(remote) == replicate_test::folder_files(site));
  size_t files = replicate_test::fixture_files().size();
  EXPECT_EQ(server.uploads().size(), files);

  // No project keeps the state of a folder's replication: a second run
  // finds every file new and sends the site again, quietly.
  args.push_back("/q");
  o = run(args);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(server.uploads().size(), 2 * files);

  // A run that fails reports on standard error, quiet or not, and ends
  // with exit code 1.
  server.stop();
  o = run(args);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err.rfind("Connect\nAn error occurred while connecting to FTP server 127.0.0.1\r\nError code 8: "
                        "Connection failed\n",
                        0),
            0u)
      << o.err;
}

TEST_F(ReplicateProgram, TestAnAccount) {
  // Nobody listens: the log says why, exit code 1.
  int closed = test_servers::free_port(SOCK_STREAM);
  Outcome o = run({"/test", "/h127.0.0.1", "/port" + std::to_string(closed), "/uann", "/psecret"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, ">Connection failed, code 8: Connection failed\r\n\r\n");
  EXPECT_EQ(o.err, "");

  if (replicate_test::Vsftpd::program().empty() || test_servers::PureFtpd::program().empty()) {
    if (test_servers::server_required()) FAIL() << "vsftpd or pure-ftpd is missing; scripts/install-deps installs them";
    GTEST_SKIP() << "vsftpd or pure-ftpd is not installed (scripts/install-deps installs them)";
  }
  ASSERT_TRUE(TestCa::get().ok);

  // A good account.
  replicate_test::Vsftpd plain;
  ASSERT_NE(plain.port, 0) << plain.output();
  o = run({"/test", "/h127.0.0.1", "/port" + std::to_string(plain.port), "/uanonymous", "/pguest"});
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(o.out.rfind(">Connection successful:\r\n\r\n220 ", 0), 0u) << o.out;

  // /tls applies: the login goes over TLS.
  replicate_test::Vsftpd secure(TestCa::get().server_cert, TestCa::get().server_key);
  ASSERT_NE(secure.port, 0) << secure.output();
  o = run({"/test", "/h127.0.0.1", "/port" + std::to_string(secure.port), "/uanonymous", "/pguest", "/tls"});
  EXPECT_EQ(o.code, 0) << o.out;
  size_t auth = o.out.find(">AUTH TLS\r\n234 ");
  EXPECT_NE(auth, std::string::npos) << o.out;
  EXPECT_LT(auth, o.out.find(">USER anonymous")) << o.out;

  // The password from the environment, without /p; sent in clear text and
  // said so.
  test_servers::PureFtpd pure;
  ASSERT_NE(pure.port, 0) << pure.process.output();
  std::vector<std::string> args = {"/test", "/h127.0.0.1", "/port" + std::to_string(pure.port),
                                   std::string("/u") + test_servers::kFtpTestUser};
  o = run(args, {std::string("PRAVIX_FTP_PASSWORD=") + test_servers::kFtpTestPassword});
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_NE(o.out.find("\r\n>PASS *\r\n230"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\r\n>The password was sent unencrypted: this connection has no TLS\r\n"), std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find(test_servers::kFtpTestPassword), std::string::npos);
  o = run(args, {"PRAVIX_FTP_PASSWORD=wrong"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out.rfind(">Connection failed, code 10: Login failed\r\n\r\n", 0), 0u) << o.out;
}

}  // namespace
