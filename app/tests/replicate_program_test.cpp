// The program's FTP modes, run as a user runs them: /rs (replicate a
// folder) and /test (test an FTP account) against servers on loopback.
#include <gtest/gtest.h>
#include <algorithm>
#include <signal.h>

#include <chrono>
#include <filesystem>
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

// What a run says on standard error of an encrypted connection whose
// certificate was not verified.
std::string certificate_notice(const std::string& reason) {
  return "The certificate of the FTP server 127.0.0.1 was not verified (" + reason +
         "): the connection is encrypted, but nothing proves that the server is 127.0.0.1.\n";
}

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
  // Quiet: a missing switch is a fault of the command line and still
  // shows; so does a folder that is not there, since nothing was sent.
  for (const Case& c : {cases[1], cases[7]}) {
    std::vector<std::string> quiet = c.arguments;
    quiet.push_back("/q");
    Outcome o = run(quiet, c.environment);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_EQ(o.err, "Error\n" + c.message + "\n") << c.message;
  }
}

TEST_F(ReplicateProgram, ReplicateAFolder) {
  REPLICATE_TEST_NEEDS_VSFTPD();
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

// The program over a server whose first upload stalls (it takes the STOR
// and reads nothing): the attempt ends once no byte went out for the
// connection's time-out (30 s; the system may let a last burst through
// when its window probe comes), without waiting once more for a final
// reply, and the second attempt sends the file. (A stalled attempt took
// three time-outs and more before.)
TEST_F(ReplicateProgram, AStalledUploadEndsAfterTheTimeOutAndTheNextAttemptSendsIt) {
  test_servers::ScriptedFtp server("stall-first-upload");
  ASSERT_NE(server.port, 0) << server.process.output();
  put("site/big.bin", std::string(8 << 20, 'b'));
  auto start = std::chrono::steady_clock::now();
  Outcome o = run({"/rs", "/h127.0.0.1", "/port" + std::to_string(server.port), "/uanonymous", "/pguest",
                   "/s\"" + path("site") + "\"", "/t\"/www\""});
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  std::string commands = server.commands();
  size_t stores = 0;
  for (size_t at = commands.find("STOR "); at != std::string::npos; at = commands.find("STOR ", at + 1)) ++stores;
  EXPECT_EQ(stores, 2u) << commands;
  EXPECT_GE(took, std::chrono::seconds(29));
  EXPECT_LT(took, std::chrono::seconds(75));
}

// A remote path without a leading "/" is taken from the server's root, not
// from the folder the login lands in.
TEST_F(ReplicateProgram, ARelativeRemotePathIsTakenFromTheServersRoot) {
  test_servers::ScriptedFtp server("login-folder");
  ASSERT_NE(server.port, 0) << server.process.output();
  put("site/a.html", "<p>a</p>");
  Outcome o = run({"/rs", "/h127.0.0.1", "/port" + std::to_string(server.port), "/uanonymous", "/pguest",
                   "/s\"" + path("site") + "\"", "/t\"rel-dir\""});
  EXPECT_EQ(o.code, 0) << o.err;
  std::string commands = server.commands();
  EXPECT_NE(commands.find("STOR /rel-dir/a.html\n"), std::string::npos) << commands;
  EXPECT_EQ(commands.find("/home/ann/rel-dir"), std::string::npos) << commands;
}

// A password beyond ASCII goes in UTF-8 to a server that announces UTF8,
// in the Windows Latin code page to one that does not when that page holds
// it, and otherwise not at all: the login is refused before it is sent,
// with a clear reason. The log says which, never the password.
TEST_F(ReplicateProgram, APasswordBeyondASCII) {
  struct Case {
    const char* scenario;
    const char* password;
    int code;
    std::string log_has;
  } cases[] = {
      {"utf8-login", "/p\"p\xC3\xA4ss \xE4\xB8\xAD\"", 0,
       ">The password holds characters beyond ASCII: it is sent in UTF-8, which the server announces\r\n"},
      {"noauth", "/pp\xC3\xA4ss", 0,
       ">The password holds characters beyond ASCII: it is sent in the Windows Latin code page (1252), since the "
       "server does not announce UTF8\r\n"},
      {"noauth", "/p\"p\xC3\xA4ss \xE4\xB8\xAD\"", 1,
       ">Connection failed, code 34: The password holds characters this server cannot take\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario + std::string(" ") + c.password);
    test_servers::ScriptedFtp server(c.scenario);
    ASSERT_NE(server.port, 0) << server.process.output();
    Outcome o = run({"/test", "/h127.0.0.1", "/port" + std::to_string(server.port), "/uann", c.password});
    EXPECT_EQ(o.code, c.code) << o.out;
    EXPECT_NE(o.out.find(c.log_has), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("p\xC3\xA4ss"), std::string::npos) << o.out;
    if (c.code == 1) {
      EXPECT_NE(o.out.find(">The password holds characters outside the Windows Latin code page (1252), and the "
                           "server does not announce UTF8: it was not sent\r\n"),
                std::string::npos)
          << o.out;
      EXPECT_EQ(server.commands().find("PASS"), std::string::npos) << server.commands();
    }
  }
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
  // Its certificate verifies, chain and address: nothing more is said.
  EXPECT_NE(o.out.find(">SSL certificate verified\r\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "");

  // A certificate issued to another host is not "verified": the log says
  // why, and standard error says that it was not verified.
  replicate_test::Vsftpd elsewhere(TestCa::get().elsewhere_cert, TestCa::get().elsewhere_key);
  ASSERT_NE(elsewhere.port, 0) << elsewhere.output();
  o = run({"/test", "/h127.0.0.1", "/port" + std::to_string(elsewhere.port), "/uanonymous", "/pguest", "/tls"});
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_NE(o.out.find(">SSL subject: /CN=other.example\r\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(">SSL certificate verification error 64: IP address mismatch\r\n"), std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find(">SSL certificate verified"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, certificate_notice("IP address mismatch"));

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

// /tls asks for TLS and refuses a server without it, but no certificate:
// one that is self-signed, expired, issued by an authority nobody trusts or
// to another host still gets the files, encrypted. The run says once on
// standard error that the certificate was not verified and why; quiet, only
// the session log says it.
TEST_F(ReplicateProgram, TlsTakesAnyCertificateAndSaysWhenItWasNotVerified) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  const TestCa& ca = TestCa::get();
  ASSERT_TRUE(ca.ok);
  struct Case {
    const char* what;
    std::string cert, key;
    std::string reason;
  } cases[] = {
      {"self-signed", ca.stranger_cert, ca.stranger_key, "self-signed certificate"},
      {"expired", ca.expired_cert, ca.expired_key, "certificate has expired"},
      {"issued by an authority nobody trusts", ca.untrusted_cert, ca.untrusted_key,
       "unable to get local issuer certificate"},
      {"issued to another host", ca.elsewhere_cert, ca.elsewhere_key, "IP address mismatch"},
  };
  put("site/a.html", "<p>a</p>");
  put("site/img/b.png", "png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    replicate_test::Vsftpd server(c.cert, c.key);
    ASSERT_NE(server.port, 0) << server.output();
    std::string port = "/port" + std::to_string(server.port);
    std::vector<std::string> args = {"/rs", "/h127.0.0.1", port, "/uanonymous", "/pguest",
                                     "/s\"" + path("site") + "\"", "/t\"" + server.root + "/www\"", "/tls"};
    Outcome o = run(args);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, certificate_notice(c.reason));
    EXPECT_TRUE(replicate_test::folder_files(server.root + "/www") == replicate_test::folder_files(path("site")));
    EXPECT_EQ(server.uploads().size(), 2u);

    args.push_back("/q");
    o = run(args);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(server.uploads().size(), 4u);

    o = run({"/test", "/h127.0.0.1", port, "/uanonymous", "/pguest", "/tls"});
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_NE(o.out.find(">SSL certificate verification error "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(": " + c.reason + "\r\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.err, certificate_notice(c.reason));
  }
}

// /s takes every form of a folder the dulm's parameters take: relative with
// a "/" inside, "./", "..", doubled separators, a name that begins with "-",
// holds a quote (written twice inside the quotes) or ends in a blank. And
// /ms takes a relative folder that begins with "-" when a "/" follows.
TEST_F(ReplicateProgram, TheSourceFolderInEveryFormTheCommandLineTakes) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  put("up/sub/b c.txt", "b");
  put("up/top.txt", "top");
  put("-x/in/a.txt", "a");
  put("d q\"x/q.txt", "q");
  put("tb /t.txt", "t");
  replicate_test::Vsftpd server;
  ASSERT_NE(server.port, 0) << server.output();
  struct Case {
    std::string typed;  // the value of /s"..."
    std::string folder;  // the folder it names, in the temporary folder
  } cases[] = {
      {"up/sub", "up/sub"},
      {"./up", "up"},
      {root_ + "//up//", "up"},
      {"up/sub/../../-x/in", "-x/in"},
      {"-x/in", "-x/in"},
      {"d q\"\"x", "d q\"x"},
      {"tb ", "tb "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string remote = server.root + "/r" + std::to_string(++n);
    Outcome o = run({"/rs", "/h127.0.0.1", "/port" + std::to_string(server.port), "/uanonymous", "/pguest",
                     "/s\"" + c.typed + "\"", "/t\"" + remote + "\"", "/q"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    auto sent = replicate_test::folder_files(remote);
    EXPECT_FALSE(sent.empty());
    EXPECT_TRUE(sent == replicate_test::folder_files(path(c.folder)));
  }
  // A folder that is not there is named by its Linux path.
  Outcome o = run({"/rs", "/h127.0.0.1", "/port" + std::to_string(server.port), "/uanonymous", "/pguest",
                   "/s\"up/./none//\"", "/t\"/www\""});
  EXPECT_EQ(o.code, 255);
  EXPECT_EQ(o.err, "Error\nThe source directory \"" + path("up/none") + "\" does not exist.\n");

  std::filesystem::create_directories(path("-x/out"));
  o = run({"/ms", "-x/in", "-x/out", "/q"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(get("-x/out/a.txt"), "a");
}

// Ctrl+C while the server takes no data stops the upload at once, not
// after the 30 seconds' time-out: the file is left as the server has it,
// it is not tried again, and the report still comes, with exit code 1.
TEST_F(ReplicateProgram, CtrlCStopsAStalledUploadAtOnce) {
  test_servers::ScriptedFtp server("stall-uploads");
  ASSERT_NE(server.port, 0) << server.process.output();
  put("site/big.bin", std::string(8 << 20, 'b'));
  RunningProgram running = start({"/rs", "/h127.0.0.1", "/port" + std::to_string(server.port), "/uanonymous",
                                  "/pguest", "/s\"" + path("site") + "\"", "/t\"/www\""});
  ASSERT_TRUE(replicate_test::command_seen(server, "STOR "));
  auto interrupted = std::chrono::steady_clock::now();
  kill(running.pid, SIGINT);
  Outcome o = finish(running);
  auto took = std::chrono::steady_clock::now() - interrupted;
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_EQ(o.err.rfind("Upload\nErrors occurred while uploading files.\r\n"
                        "0 of 1 file was uploaded.  The upload was stopped.\nFailed to upload " +
                            path("site/big.bin"),
                        0),
            0u)
      << o.err;
  EXPECT_NE(o.err.find(">Failed to upload file, code 25: Aborted by the user\r\n"), std::string::npos) << o.err;
  EXPECT_LT(took, std::chrono::seconds(20));
  std::string commands = server.commands();
  EXPECT_EQ(commands.find("STOR "), commands.rfind("STOR ")) << commands;
  EXPECT_EQ(commands.find("DELE "), std::string::npos) << commands;
}

// A crash report names the command line without the password: /p<password>
// is masked, /port<n> is not.
TEST_F(ReplicateProgram, ACrashReportMasksThePasswordOnly) {
  test_servers::ScriptedFtp server("stall");
  ASSERT_NE(server.port, 0) << server.process.output();
  std::string port = "/port" + std::to_string(server.port);
  RunningProgram running = start({"/test", "/h127.0.0.1", port, "/uann", "/psecret"});
  ASSERT_TRUE(replicate_test::command_seen(server, "USER ann"));
  // A fault the program did not cause is reported all the same.
  kill(running.pid, SIGSEGV);
  bool reported = running.err_wait_for("\r\nCall Stack:\r\n", 60000);
  kill(running.pid, SIGKILL);
  Outcome o = finish(running);
  ASSERT_TRUE(reported) << o.err;
  EXPECT_NE(o.err.find("\r\nCommand line: /test /h127.0.0.1 " + port + " /uann /p***\r\n"), std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find("secret"), std::string::npos) << o.err;
}

}  // namespace
