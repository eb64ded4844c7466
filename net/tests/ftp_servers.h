// FTP servers for the FTP client's tests, started on loopback by the tests:
// vsftpd (anonymous, writable, plain or with explicit TLS) and the scripted
// server of servers/ftp_server.py.
#pragma once

#include <string>
#include <vector>

#include "net/tests/tls_test_support.h"

namespace test_servers {

// vsftpd serving a private folder to anonymous users who may create,
// upload, rename and delete. It runs as the launching user (root in CI, a
// normal user elsewhere): no chroot, no privilege drop, no PAM. Without a
// chroot an absolute path is the machine's own: tests use paths relative to
// the login folder (root).
struct Vsftpd {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string root;

  // tls: "" plain; otherwise the certificate and key files to offer.
  explicit Vsftpd(const std::string& cert = "", const std::string& key = "") {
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
    if (!cert.empty()) {
      // Each data connection makes a new TLS session: the client resumes
      // nothing, so the server must not insist on reuse.
      conf << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=NO\nforce_anon_data_ssl=NO\n"
           << "require_ssl_reuse=NO\nssl_ciphers=HIGH\nrsa_cert_file=" << cert << "\n"
           << "rsa_private_key_file=" << key << "\n";
    }
    conf.close();
    // /usr/sbin is not on every user's PATH.
    std::string program = ::access("/usr/sbin/vsftpd", X_OK) == 0 ? "/usr/sbin/vsftpd" : "vsftpd";
    if (!process.start({program, folder.file("vsftpd.conf")}, folder.file("vsftpd.txt")) ||
        !tcp_port_ready(port, 60000))
      port = 0;
  }
};

// The scripted FTP server with one scenario.
struct ScriptedFtp {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string log_path;

  explicit ScriptedFtp(const std::string& scenario) {
    log_path = folder.file("commands.log");
    std::vector<std::string> argv = {
        python(), source_dir() + "/net/tests/servers/ftp_server.py", "--scenario", scenario, "--log", log_path};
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
