// FTP servers for the FTP client's tests, started on loopback by the tests:
// vsftpd (anonymous, writable, plain or with explicit TLS), pure-ftpd and
// proftpd (a virtual user, plain or with explicit TLS), and the scripted
// server of servers/ftp_server.py.
//
// vsftpd is installed as a package. pure-ftpd and proftpd conflict with it
// as packages, so scripts/install-deps unpacks them (apt-get download,
// dpkg -x) into build/ftp-servers/ of the source tree; a system-wide install
// is used where there is one. Every server runs as the test's own user where
// it can (as root in CI the servers that insist on switching users switch
// to "nobody" for the session), on a free port, with its configuration and
// files in the test's temporary folder; no system instance is ever used.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "net/tests/tls_test_support.h"

namespace test_servers {

// The first of the paths that is an executable file, or "".
inline std::string program_find(const std::vector<std::string>& paths) {
  for (const std::string& p : paths)
    if (::access(p.c_str(), X_OK) == 0) return p;
  return "";
}

// The unpacked server packages of scripts/install-deps.
inline std::string unpacked_servers() { return source_dir() + "/build/ftp-servers"; }

// True when a missing server program is a failure: in CI, where
// scripts/install-deps installs it. Elsewhere the test is skipped.
inline bool server_required() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::string(ci) != "false";
}

// An OpenSSL configuration that caps a server's TLS at version 1.2 (given
// to the server as OPENSSL_CONF): the same servers then speak TLS 1.2 or
// 1.3 as the test chooses.
inline std::string tls12_only_config(const TempFolder& folder) {
  std::string path = folder.file("openssl-tls12.cnf");
  std::ofstream(path) << "openssl_conf = openssl_init\n[openssl_init]\nssl_conf = ssl_sect\n"
                      << "[ssl_sect]\nsystem_default = system_default_sect\n"
                      << "[system_default_sect]\nMaxProtocol = TLSv1.2\n";
  return path;
}

// TLS for a server: off, or on with the highest version it may speak.
enum class ServerTls { kOff, kTls12, kTls13 };

// vsftpd serving a private folder to anonymous users who may create,
// upload, rename and delete. It runs as the launching user (root in CI, a
// normal user elsewhere): no chroot, no privilege drop, no PAM. Without a
// chroot an absolute path is the machine's own: tests use paths relative to
// the login folder (root). With TLS it keeps vsftpd's default of requiring
// data connections to resume the control connection's TLS session.
struct Vsftpd {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string root;

  static std::string program() { return program_find({"/usr/sbin/vsftpd", "/usr/bin/vsftpd"}); }

  // cert: "" plain; otherwise the certificate and key files to offer.
  // refused: files and folders whose names match the pattern (vsftpd's
  // deny_file, as "{*refused*}") are refused with "550 Permission denied.",
  // whoever the server runs as.
  explicit Vsftpd(const std::string& cert = "", const std::string& key = "", ServerTls tls = ServerTls::kTls13,
                  const std::string& refused = "") {
    root = folder.file("root");
    std::filesystem::create_directories(root);
    std::filesystem::create_directories(folder.file("empty"));
    port = free_port(SOCK_STREAM);
    std::ofstream conf(folder.file("vsftpd.conf"));
    conf << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << port << "\n"
         << "background=NO\nrun_as_launching_user=YES\nseccomp_sandbox=NO\n"
         << "secure_chroot_dir=" << folder.file("empty") << "\n"
         << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=" << root << "\n"
         << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
         << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
         << "xferlog_enable=NO\ndirmessage_enable=NO\npasv_enable=YES\nlisten_ipv6=NO\n";
    if (!refused.empty()) conf << "deny_file=" << refused << "\n";
    std::vector<std::string> environment;
    if (!cert.empty()) {
      conf << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=NO\nforce_anon_data_ssl=NO\n"
           << "require_ssl_reuse=YES\nssl_ciphers=HIGH\nrsa_cert_file=" << cert << "\n"
           << "rsa_private_key_file=" << key << "\n";
      if (tls == ServerTls::kTls12) environment.push_back("OPENSSL_CONF=" + tls12_only_config(folder));
    }
    conf.close();
    std::string path = program();
    if (path.empty() || !process.start({path, folder.file("vsftpd.conf")}, folder.file("vsftpd.txt"), environment) ||
        !tcp_port_ready(port, 60000))
      port = 0;
  }
};

// The login of the servers with virtual users.
constexpr const char* kFtpTestUser = "tester";
constexpr const char* kFtpTestPassword = "secret word";

// The user the servers with virtual users serve files as: the test's own
// user, or "nobody" for root (pure-ftpd refuses to serve as root).
struct ServedUser {
  uid_t uid;
  gid_t gid;
  std::string name;
};

inline ServedUser served_user(bool root_allowed) {
  if (::geteuid() != 0 || root_allowed) {
    const passwd* me = ::getpwuid(::geteuid());
    return {::geteuid(), ::getegid(), me ? me->pw_name : "root"};
  }
  return {65534, 65534, "nobody"};
}

// A folder the served user may write: the temporary folder becomes
// reachable for it, the root its own.
inline void served_root_make(const TempFolder& folder, const std::string& root, const ServedUser& user) {
  std::filesystem::create_directories(root);
  ::chmod(folder.path.c_str(), 0755);
  if (::geteuid() == 0) (void)!::chown(root.c_str(), user.uid, user.gid);
}

// pure-ftpd with one virtual user whose home is the root folder (no chroot:
// paths are the machine's own, as with vsftpd).
struct PureFtpd {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string root;

  static std::string program() {
    return program_find({unpacked_servers() + "/pure-ftpd/usr/sbin/pure-ftpd", "/usr/sbin/pure-ftpd"});
  }
  static std::string password_tool() {
    return program_find({unpacked_servers() + "/pure-ftpd/usr/bin/pure-pw", "/usr/bin/pure-pw"});
  }

  explicit PureFtpd(const std::string& cert = "", const std::string& key = "", ServerTls tls = ServerTls::kTls13) {
    root = folder.file("root");
    ServedUser user = served_user(false);
    served_root_make(folder, root, user);
    port = free_port(SOCK_STREAM);
    std::string hash = crypt_hash();
    {
      std::ofstream passwd(folder.file("passwd"));
      passwd << kFtpTestUser << ":" << hash << ":" << user.uid << ":" << user.gid << "::" << root
             << "::::::::::::\n";
    }
    std::string path = program();
    if (path.empty() || hash.empty() ||
        !run_command({password_tool(), "mkdb", folder.file("passwd.pdb"), "-f", folder.file("passwd")},
                     folder.file("pure-pw.txt"))) {
      port = 0;
      return;
    }
    std::vector<std::string> argv = {path, "-S", "127.0.0.1," + std::to_string(port), "-l",
                                     "puredb:" + folder.file("passwd.pdb"), "-E", "-H", "-u", "1"};
    std::vector<std::string> environment;
    if (!cert.empty()) {
      argv.insert(argv.end(), {"-Y", "1", "-2", cert + "," + key});
      if (tls == ServerTls::kTls12) environment.push_back("OPENSSL_CONF=" + tls12_only_config(folder));
    }
    if (!process.start(argv, folder.file("pure-ftpd.txt"), environment) || !tcp_port_ready(port, 60000)) port = 0;
  }

 private:
  std::string crypt_hash() {
    std::string out = folder.file("hash.txt");
    if (!run_command({"openssl", "passwd", "-6", "-salt", "pravixtest", kFtpTestPassword}, out)) return "";
    std::ifstream in(out);
    std::string hash;
    std::getline(in, hash);
    return hash;
  }
};

// proftpd with one virtual user (its own user file) whose home is the root
// folder; with TLS in mod_tls's default settings, which require data
// connections to resume the control connection's TLS session.
struct Proftpd {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string root;

  static std::string program() {
    return program_find({unpacked_servers() + "/proftpd/usr/sbin/proftpd", "/usr/sbin/proftpd"});
  }
  static std::string modules() {
    std::string unpacked = unpacked_servers() + "/proftpd/usr/lib/proftpd";
    return ::access((unpacked + "/mod_tls.so").c_str(), R_OK) == 0 ? unpacked : "/usr/lib/proftpd";
  }

  explicit Proftpd(const std::string& cert = "", const std::string& key = "", ServerTls tls = ServerTls::kTls13) {
    root = folder.file("root");
    ServedUser user = served_user(true);
    served_root_make(folder, root, user);
    port = free_port(SOCK_STREAM);
    std::string hash;
    {
      std::string out = folder.file("hash.txt");
      if (run_command({"openssl", "passwd", "-6", "-salt", "pravixtest", kFtpTestPassword}, out)) {
        std::ifstream in(out);
        std::getline(in, hash);
      }
    }
    {
      std::ofstream users(folder.file("ftpd.passwd"));
      users << kFtpTestUser << ":" << hash << ":" << user.uid << ":" << user.gid << "::" << root << ":/bin/sh\n";
      std::ofstream groups(folder.file("ftpd.group"));
      groups << "testers:x:" << user.gid << ":\n";
    }
    ::chmod(folder.file("ftpd.passwd").c_str(), 0600);
    ::chmod(folder.file("ftpd.group").c_str(), 0600);
    const group* system_group = ::getgrgid(user.gid);
    std::string group_name = system_group ? system_group->gr_name : std::to_string(user.gid);
    std::ofstream conf(folder.file("proftpd.conf"));
    conf << "ServerType standalone\nDefaultServer on\nPort " << port << "\nDefaultAddress 127.0.0.1\n"
         << "SocketBindTight on\nUseIPv6 off\nWtmpLog off\nUseReverseDNS off\nDelayEngine off\n"
         << "User " << user.name << "\nGroup " << group_name << "\nRootLogin on\nRequireValidShell off\n"
         << "ScoreboardFile " << folder.file("proftpd.scoreboard") << "\nPidFile " << folder.file("proftpd.pid")
         << "\nSystemLog " << folder.file("proftpd.log") << "\nTransferLog none\nAllowOverwrite on\n"
         << "AuthOrder mod_auth_file.c\nAuthUserFile " << folder.file("ftpd.passwd") << "\nAuthGroupFile "
         << folder.file("ftpd.group") << "\nModulePath " << modules() << "\n";
    if (!cert.empty()) {
      conf << "LoadModule mod_tls.c\nTLSEngine on\nTLSLog " << folder.file("tls.log") << "\n"
           << "TLSECCertificateFile " << cert << "\nTLSECCertificateKeyFile " << key << "\n";
      if (tls == ServerTls::kTls12) conf << "TLSProtocol TLSv1.2\n";
    }
    conf.close();
    std::string path = program();
    if (path.empty() || hash.empty() ||
        !process.start({path, "-n", "-q", "-c", folder.file("proftpd.conf")}, folder.file("proftpd.txt")) ||
        !tcp_port_ready(port, 60000))
      port = 0;
  }

  // The TLS log (whether data connections resumed the session).
  std::string tls_log() const {
    std::ifstream in(folder.file("tls.log"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

};

// The scripted FTP server with one scenario, listening on 127.0.0.1 or on
// another address of the machine.
struct ScriptedFtp {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string log_path;

  explicit ScriptedFtp(const std::string& scenario, const std::string& address = "127.0.0.1") {
    log_path = folder.file("commands.log");
    std::vector<std::string> argv = {
        python(), source_dir() + "/net/tests/servers/ftp_server.py", "--scenario", scenario, "--log", log_path};
    argv.insert(argv.end(), {"--address", address});
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }

  std::string commands() const {
    std::ifstream in(log_path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace test_servers
