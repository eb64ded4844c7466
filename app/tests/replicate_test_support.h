// What Replicate's tests share: vsftpd with its transfer log on a port that
// survives a restart, the fixture site (nested folders, blanks, non-ASCII
// letters, characters Windows forbids, a byte that is no UTF-8, binary and
// empty files), a comparison of two folders byte for byte, and a wait for
// a command to reach the scripted server; the start of a test that needs
// vsftpd.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "core/tw_string.h"
#include "net/tests/ftp_servers.h"

// The start of a test that needs vsftpd: where the test servers are
// required (CI) its absence fails the test, elsewhere the test is skipped
// with where to get it.
#define REPLICATE_TEST_NEEDS_VSFTPD()                                                                      \
  do {                                                                                                      \
    if (replicate_test::Vsftpd::program().empty()) {                                                      \
      if (test_servers::server_required()) FAIL() << "vsftpd is missing; scripts/install-deps installs it"; \
      GTEST_SKIP() << "vsftpd is not installed (scripts/install-deps installs it)";                       \
    }                                                                                                       \
  } while (0)

namespace replicate_test {

// vsftpd serving a private folder to anonymous users who may create and
// upload (no chroot: remote paths are the machine's own, so the tests use
// absolute paths inside the server's root). Every upload that completes is
// a line of its transfer log. stop() and start() keep the port.
class Vsftpd {
 public:
  test_servers::TempFolder folder;
  int port = 0;
  std::string root;

  static std::string program() { return test_servers::Vsftpd::program(); }

  // cert: "" plain; otherwise the certificate and key files to offer, with
  // data connections required to resume the control connection's session.
  // refused: files and folders whose names match the pattern (vsftpd's
  // deny_file, as "{*refused*}") are refused with "550 Permission denied.";
  // every command is then logged (commands()).
  explicit Vsftpd(const std::string& cert = "", const std::string& key = "", const std::string& refused = "")
      : cert_(cert), key_(key), refused_(refused) {
    root = folder.file("root");
    std::filesystem::create_directories(root);
    std::filesystem::create_directories(folder.file("empty"));
    port = test_servers::free_port(SOCK_STREAM);
    if (!start()) port = 0;
  }

  bool start() {
    std::ofstream conf(folder.file("vsftpd.conf"));
    conf << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << port << "\n"
         << "background=NO\nrun_as_launching_user=YES\nseccomp_sandbox=NO\n"
         << "secure_chroot_dir=" << folder.file("empty") << "\n"
         << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=" << root << "\n"
         << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
         << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
         << "xferlog_enable=YES\nxferlog_std_format=YES\nxferlog_file=" << folder.file("xferlog") << "\n"
         << "dirmessage_enable=NO\npasv_enable=YES\nlisten_ipv6=NO\n";
    if (!refused_.empty())
      conf << "deny_file=" << refused_ << "\ndual_log_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file="
           << folder.file("protocol.log") << "\n";
    if (!cert_.empty())
      conf << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=NO\nforce_anon_data_ssl=NO\n"
           << "require_ssl_reuse=YES\nssl_ciphers=HIGH\nrsa_cert_file=" << cert_ << "\n"
           << "rsa_private_key_file=" << key_ << "\n";
    conf.close();
    process_ = std::make_unique<test_servers::Process>();
    std::string path = program();
    return !path.empty() && process_->start({path, folder.file("vsftpd.conf")}, folder.file("vsftpd.txt")) &&
           test_servers::tcp_port_ready(port, 60000);
  }

  // Stops the server and every session it runs.
  void stop() { process_.reset(); }

  std::string output() const { return process_ ? process_->output() : ""; }

  // The files whose upload completed, in order (paths as the server wrote
  // them, blanks as "_").
  std::vector<std::string> uploads() const {
    std::vector<std::string> out;
    std::ifstream in(folder.file("xferlog"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      // date (5 words), seconds, host, bytes, path, type, action, direction,
      // ..., completion ("c" complete, "i" incomplete) last.
      if (w.size() > 11 && w[11] == "i" && w.back() == "c") out.push_back(w[8]);
    }
    return out;
  }

  // The commands the server received, in order (with refused set).
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    std::ifstream in(folder.file("protocol.log"));
    const std::string mark = "FTP command: Client \"127.0.0.1\", \"";
    std::string line;
    while (std::getline(in, line)) {
      size_t at = line.find(mark);
      if (at == std::string::npos || line.size() < at + mark.size() + 1) continue;
      out.push_back(line.substr(at + mark.size(), line.size() - at - mark.size() - 1));
    }
    return out;
  }

 private:
  std::string cert_, key_, refused_;
  std::unique_ptr<test_servers::Process> process_;
};

// The program's drive form of a Linux path.
inline String drive_path(const std::string& linux_path) {
  std::string p = "C:" + linux_path;
  std::replace(p.begin(), p.end(), '/', '\\');
  String out;
  multibyte_to_wide(p.c_str(), static_cast<int>(p.size()), &out, 65001);
  return out;
}

inline String wide(const std::string& utf8) {
  String out;
  multibyte_to_wide(utf8.c_str(), static_cast<int>(utf8.size()), &out, 65001);
  return out;
}

inline std::string utf8(const String& w) {
  String out;
  wide_string_to_multibyte(w, &out, 65001, nullptr, 0);
  return std::string(out.c_str(), static_cast<size_t>(out.length));
}

inline std::string file_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void file_write(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The files of the fixture site, relative paths as bytes.
inline const std::vector<std::string>& fixture_files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f = {
        "index.html",
        "about us.html",
        "style.css",
        "script.js",
        "empty.txt",
        "img/logo.png",
        "img/photo one.jpg",
        "img/icons/home.png",
        "img/icons/mail.png",
        // Folders above it hold no files of their own.
        "docs/2024/notes/read me.txt",
        "docs/2024/notes/line ends.bin",
        "caf\xC3\xA9/men\xC3\xBC.html",
        "\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.html",
        "prices \xE2\x82\xAC.txt",
        // Characters Windows forbids, a trailing dot, a byte that is no UTF-8.
        "what?.txt",
        "a:b.txt",
        "trail.",
        "odd \xFF name.bin",
    };
    for (int i = 1; i <= 12; ++i) f.push_back("blog/post " + std::to_string(i) + ".html");
    return f;
  }();
  return files;
}

inline std::string fixture_content(const std::string& name, unsigned seed) {
  if (name == "empty.txt") return "";
  if (name.find(".png") != std::string::npos || name.find(".jpg") != std::string::npos ||
      name.find(".bin") != std::string::npos) {
    std::string bytes = random_bytes(20000 + seed * 997, seed);
    // Line ends that a text-mode transfer would change.
    for (size_t i = 0; i + 2 < bytes.size(); i += 101) bytes.replace(i, 2, i % 2 ? "\r\n" : "\n\r");
    return bytes;
  }
  return "<p>" + name + "</p>\r\n" + std::string(seed * 37, 'x') + "\n";
}

// Writes the fixture site into folder.
inline void fixture_make(const std::string& folder) {
  unsigned seed = 1;
  for (const std::string& name : fixture_files()) file_write(folder + "/" + name, fixture_content(name, seed++));
}

// Every file under a folder: relative path (bytes) to content.
inline std::map<std::string, std::string> folder_files(const std::string& folder) {
  std::map<std::string, std::string> out;
  if (!std::filesystem::is_directory(folder)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    out[e.path().lexically_relative(folder).string()] = file_read(e.path().string());
  }
  return out;
}

// Waits up to a minute for the scripted server to have been sent a command
// holding the text.
inline bool command_seen(const test_servers::ScriptedFtp& server, const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (server.commands().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace replicate_test
