// TLS material and peers for the tests: a certificate authority made at run
// time with the openssl tool (never committed keys), a server certificate
// it signs for "localhost" and 127.0.0.1, certificates that must not verify
// (self-signed, expired, issued by an authority nobody trusts, issued to
// another host), and `openssl s_server` started on a free loopback port.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net/tests/test_servers.h"

namespace test_servers {

// Runs a program to its end with its output to a file; true for exit code 0.
inline bool run_command(const std::vector<std::string>& argv, const std::string& output_path) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The test CA of this process. Made once; the trust store of the TLS glue
// is pointed at it (SSL_CERT_FILE) before the first session reads it.
class TestCa {
 public:
  static TestCa& get() {
    static TestCa ca;
    return ca;
  }

  bool ok = false;
  std::string ca_cert, server_cert, server_key, stranger_cert, stranger_key;
  // Signed by the test CA for another host, other.example (no address).
  std::string elsewhere_cert, elsewhere_key;
  // Signed by the test CA for localhost and 127.0.0.1, expired yesterday.
  std::string expired_cert, expired_key;
  // For localhost and 127.0.0.1, signed by a CA that is not trusted.
  std::string untrusted_cert, untrusted_key;
  std::string folder() const { return folder_.path; }

 private:
  TestCa() {
    std::string log = folder_.file("openssl.txt");
    ca_cert = folder_.file("ca.pem");
    server_cert = folder_.file("server.pem");
    server_key = folder_.file("server.key");
    stranger_cert = folder_.file("stranger.pem");
    stranger_key = folder_.file("stranger.key");
    elsewhere_cert = folder_.file("elsewhere.pem");
    elsewhere_key = folder_.file("elsewhere.key");
    expired_cert = folder_.file("expired.pem");
    expired_key = folder_.file("expired.key");
    untrusted_cert = folder_.file("untrusted.pem");
    untrusted_key = folder_.file("untrusted.key");
    std::string elsewhere_extensions = folder_.file("elsewhere.ext");
    std::ofstream(elsewhere_extensions) << "subjectAltName=DNS:other.example\nbasicConstraints=CA:FALSE\n"
                                        << "extendedKeyUsage=serverAuth\n";
    std::string extensions = folder_.file("server.ext");
    {
      std::ofstream ext(extensions);
      ext << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
          << "basicConstraints=CA:FALSE\n"
          << "extendedKeyUsage=serverAuth\n";
    }
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };
    // A certificate authority: its certificate and key.
    auto authority = [&](const std::string& cert, const std::string& key, const std::string& subject) {
      return run_command(with({"openssl", "req", "-x509"},
                              with(ec, {"-keyout", key, "-out", cert, "-days", "2", "-subj", subject, "-addext",
                                        "basicConstraints=critical,CA:TRUE", "-addext",
                                        "keyUsage=critical,keyCertSign,cRLSign"})),
                         log);
    };
    // A key and a certificate for the subject that the authority signs,
    // valid for the days, with the extensions of the file.
    auto issued = [&](const std::string& name, const std::string& cert, const std::string& key,
                      const std::string& subject, const std::string& ca, const std::string& ca_key,
                      const std::string& days, const std::string& extension_file) {
      std::string request = folder_.file(name + ".csr");
      return run_command(with({"openssl", "req"}, with(ec, {"-keyout", key, "-out", request, "-subj", subject})),
                         log) &&
             run_command({"openssl", "x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                          "-out", cert, "-days", days, "-extfile", extension_file},
                         log);
    };
    std::string ca_key = folder_.file("ca.key");
    std::string other_ca = folder_.file("other-ca.pem"), other_ca_key = folder_.file("other-ca.key");
    ok = authority(ca_cert, ca_key, "/CN=Pravix Test CA") &&
         issued("server", server_cert, server_key, "/CN=localhost", ca_cert, ca_key, "2", extensions) &&
         run_command(with({"openssl", "req", "-x509"},
                          with(ec, {"-keyout", stranger_key, "-out", stranger_cert, "-days", "2", "-subj",
                                    "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"})),
                     log) &&
         issued("elsewhere", elsewhere_cert, elsewhere_key, "/CN=other.example", ca_cert, ca_key, "2",
                elsewhere_extensions) &&
         // Valid from now until a day ago: expired whenever it is checked.
         issued("expired", expired_cert, expired_key, "/CN=localhost", ca_cert, ca_key, "-1", extensions) &&
         authority(other_ca, other_ca_key, "/CN=Pravix Other CA") &&
         issued("untrusted", untrusted_cert, untrusted_key, "/CN=localhost", other_ca, other_ca_key, "2", extensions);
    ::setenv("SSL_CERT_FILE", ca_cert.c_str(), 1);
  }

  TempFolder folder_;
};

// `openssl s_server` with extra arguments, on a free loopback port; port 0
// when it did not start.
struct SServer {
  TempFolder folder;
  Process process;
  int port = 0;

  SServer(const std::string& cert, const std::string& key, const std::vector<std::string>& extra) {
    int free = free_port(SOCK_STREAM);
    std::vector<std::string> argv = {"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(free),
                                     "-cert",   cert,       "-key",    key};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!process.start(argv, folder.file("s_server.txt"))) return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && process.running()) {
      if (process.output().find("ACCEPT") != std::string::npos) {
        port = free;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

}  // namespace test_servers
