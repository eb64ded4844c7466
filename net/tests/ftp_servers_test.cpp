// The FTP client against the servers users' hosts run: vsftpd, pure-ftpd
// and proftpd, plain and with explicit TLS (1.3 and 1.2; vsftpd and proftpd
// requiring data connections to resume the control connection's TLS
// session, as they do by default). Each row uploads a tree of binary files
// (bytes with CR and LF, a PNG, 300 KiB and 5 MiB of random bytes) under
// names with blanks, "é" and "€", creates its folders twice, lists the tree
// back and compares what arrived byte for byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "net/tests/ftp_servers.h"
#include "net/tw_ftp.h"

namespace {

using test_servers::ServerTls;
using test_servers::TestCa;

String ftp_servers_wide(const std::string& utf8) {
  String out;
  multibyte_to_wide(utf8.c_str(), INT_MAX, &out, 65001);
  return out;
}

std::string ftp_servers_utf8(const String& w) {
  String out;
  wide_string_to_multibyte(w, &out, 65001, nullptr, 0);
  return std::string(out.data ? out.data : "", out.length);
}

// The name as the server stores it: UTF-8, or the ANSI code page when the
// session could not speak UTF-8.
std::string ftp_servers_on_disk(const std::string& utf8, bool ansi) {
  if (!ansi) return utf8;
  String out;
  wide_string_to_multibyte(ftp_servers_wide(utf8), &out, 1252, "?", 0);
  return std::string(out.data ? out.data : "", out.length);
}

std::string ftp_servers_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ftp_servers_write(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string ftp_servers_random(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Bytes that ASCII mode changes: CR LF pairs, lone CRs and LFs, LF CR.
std::string ftp_servers_line_ends() {
  std::string bytes = ftp_servers_random(65536, 7);
  for (size_t i = 0; i + 2 < bytes.size(); i += 37) bytes.replace(i, 2, i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n\r" : "\r");
  return bytes + "\r\n\r";
}

// A real PNG picture (signature, IHDR, IDAT, IEND with their CRCs): its
// signature holds "\r\n\x1a\n" just to show a transfer in ASCII mode.
std::string ftp_servers_png() {
  auto chunk = [](std::string* out, const char* type, const std::string& body) {
    uint32_t n = static_cast<uint32_t>(body.size());
    for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<char>(n >> s));
    std::string typed = std::string(type, 4) + body;
    out->append(typed);
    uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<char>(crc >> s));
  };
  const int width = 64, height = 64;
  std::string header;
  for (int v : {width, height})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<char>(v >> s));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string rows;
  std::string noise = ftp_servers_random(width * 3 * height, 11);
  for (int y = 0; y < height; ++y) rows += '\0' + noise.substr(y * width * 3, width * 3);
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
           static_cast<uLong>(rows.size()));
  packed.resize(size);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  chunk(&png, "IHDR", header);
  chunk(&png, "IDAT", packed);
  chunk(&png, "IEND", "");
  return png;
}

enum class Server { kVsftpd, kPureFtpd, kProftpd };

struct Row {
  const char* what;
  Server server;
  ServerTls tls;
  int32_t mode;  // the client's TLS mode
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

// A running server of a row, whichever it is.
struct RunningServer {
  std::unique_ptr<test_servers::Vsftpd> vsftpd;
  std::unique_ptr<test_servers::PureFtpd> pure;
  std::unique_ptr<test_servers::Proftpd> proftpd;
  int port = 0;
  std::string root, user, password, output;
};

std::string ftp_servers_program(Server server) {
  switch (server) {
    case Server::kVsftpd: return test_servers::Vsftpd::program();
    case Server::kPureFtpd: return test_servers::PureFtpd::program();
    case Server::kProftpd: return test_servers::Proftpd::program();
  }
  return "";
}

void ftp_servers_start(const Row& row, RunningServer* s) {
  const TestCa& ca = TestCa::get();
  std::string cert = row.tls == ServerTls::kOff ? "" : ca.server_cert;
  std::string key = row.tls == ServerTls::kOff ? "" : ca.server_key;
  switch (row.server) {
    case Server::kVsftpd:
      s->vsftpd = std::make_unique<test_servers::Vsftpd>(cert, key, row.tls);
      s->port = s->vsftpd->port;
      s->root = s->vsftpd->root;
      s->user = "anonymous";
      s->password = "guest@example.com";
      if (!s->port) s->output = s->vsftpd->process.output();
      break;
    case Server::kPureFtpd:
      s->pure = std::make_unique<test_servers::PureFtpd>(cert, key, row.tls);
      s->port = s->pure->port;
      s->root = s->pure->root;
      s->user = test_servers::kFtpTestUser;
      s->password = test_servers::kFtpTestPassword;
      if (!s->port) s->output = s->pure->process.output();
      break;
    case Server::kProftpd:
      s->proftpd = std::make_unique<test_servers::Proftpd>(cert, key, row.tls);
      s->port = s->proftpd->port;
      s->root = s->proftpd->root;
      s->user = test_servers::kFtpTestUser;
      s->password = test_servers::kFtpTestPassword;
      if (!s->port) s->output = s->proftpd->process.output();
      break;
  }
}

class FtpServers : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    if (ftp_servers_program(GetParam().server).empty()) {
      if (test_servers::server_required()) FAIL() << "the server program is missing; scripts/install-deps installs it";
      GTEST_SKIP() << "the server program is not installed (scripts/install-deps installs it)";
    }
    ASSERT_TRUE(TestCa::get().ok) << "the openssl tool could not make the test CA";
  }
};

TEST_P(FtpServers, TreeArrivesByteForByte) {
  const Row& row = GetParam();
  RunningServer server;
  ftp_servers_start(row, &server);
  ASSERT_NE(server.port, 0) << server.output;

  struct File {
    std::string path;  // relative to the site, UTF-8
    std::string content;
  };
  const std::vector<std::string> folders = {"site", "site/a b", "site/a b/caf\xC3\xA9 \xE2\x82\xAC", "site/big"};
  const std::vector<File> files = {
      {"site/line ends.bin", ftp_servers_line_ends()},
      {"site/a b/logo one.png", ftp_servers_png()},
      {"site/a b/caf\xC3\xA9 \xE2\x82\xAC/r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC.bin", ftp_servers_random(300 << 10, 3)},
      {"site/a b/empty.txt", ""},
      {"site/big/five.bin", ftp_servers_random(5 << 20, 5)},
  };
  test_servers::TempFolder local;
  for (const File& f : files) ftp_servers_write(local.file(f.path), f.content);

  FTP_Client client;
  client.control.remote_port = server.port;
  client.control_tls_mode = row.mode;
  client.data_tls_mode = row.mode;
  client.timeout_set(20000);
  String log8;
  ASSERT_EQ(client.connect("127.0.0.1", server.user.c_str(), server.password.c_str(), &log8), kFtpSuccess)
      << std::string(log8.data ? log8.data : "", log8.length);
  EXPECT_EQ(client.protected_data, row.mode != kTlsDisabled);
  // A password sent in clear text is said so in the log; over TLS it is not.
  std::string login(log8.data ? log8.data : "", log8.length);
  bool unencrypted = login.find(">The password was sent unencrypted") != std::string::npos;
  EXPECT_EQ(unencrypted, row.mode == kTlsDisabled && login.find(">PASS *") != std::string::npos) << login;
  if (row.tls != ServerTls::kOff) {
    // The row's TLS version is the one spoken.
    String described;
    client.tls_describe(&described, ">");
    std::string protocol(described.data ? described.data : "", described.length);
    EXPECT_EQ(protocol.rfind(row.tls == ServerTls::kTls12 ? ">TLSv1.2," : ">TLSv1.3,", 0), 0u) << protocol;
  }
  bool ansi = (client.flags & kFtpNotUtf8) != 0;

  String log;
  // Every folder twice: a folder that is there already is no failure.
  for (int round = 0; round < 2; ++round)
    for (const std::string& folder : folders)
      ASSERT_EQ(client.folder_create(ftp_servers_wide(folder), &log), kFtpSuccess)
          << folder << "\n" << ftp_servers_utf8(log);
  for (const File& f : files) {
    std::string local_path = "C:" + local.file(f.path);
    for (char& c : local_path)
      if (c == '/') c = '\\';
    ASSERT_EQ(client.file_upload(ftp_servers_wide(local_path), ftp_servers_wide(f.path), &log), kFtpSuccess)
        << f.path << "\n" << ftp_servers_utf8(log) << (server.proftpd ? server.proftpd->tls_log() : "");
  }

  FTP_ListingTable table;
  int64_t total = 0;
  ASSERT_EQ(client.folder_list(ftp_servers_wide("site"), &table, &total, &log), kFtpSuccess)
      << ftp_servers_utf8(log);
  EXPECT_EQ(table.count, static_cast<int>(folders.size() - 1 + files.size())) << ftp_servers_utf8(log);
  int64_t expected_total = 0;
  for (const File& f : files) {
    SCOPED_TRACE(f.path);
    expected_total += static_cast<int64_t>(f.content.size());
    const FTP_DirectoryEntry* entry = table.get(ftp_servers_wide(f.path));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, kFtpKindFile);
    EXPECT_EQ(entry->size, static_cast<int64_t>(f.content.size()));
    // What the server stored is the file itself.
    std::string stored = ftp_servers_read(server.root + "/" + ftp_servers_on_disk(f.path, ansi));
    EXPECT_EQ(stored.size(), f.content.size());
    EXPECT_TRUE(stored == f.content);
  }
  for (size_t i = 1; i < folders.size(); ++i) {
    const FTP_DirectoryEntry* entry = table.get(ftp_servers_wide(folders[i]));
    ASSERT_NE(entry, nullptr) << folders[i];
    EXPECT_EQ(entry->kind, kFtpKindFolder);
  }
  EXPECT_EQ(total, expected_total);

  // One folder alone, with the blank and the non-ASCII letters in its path.
  FTP_EntryList entries;
  ASSERT_EQ(client.folder_entries(ftp_servers_wide(folders[2]), &entries, &log), kFtpSuccess);
  ASSERT_EQ(entries.count, 1);
  EXPECT_EQ(ftp_servers_utf8(entries.at(0)->name), "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC.bin");

  EXPECT_EQ(client.folder_tree_delete(ftp_servers_wide("site"), &log, nullptr, nullptr), kFtpSuccess)
      << ftp_servers_utf8(log);
  EXPECT_FALSE(std::filesystem::exists(server.root + "/site"));
  if (server.proftpd && row.mode != kTlsDisabled) {
    // Every data connection resumed the control connection's session.
    std::string tls = server.proftpd->tls_log();
    EXPECT_NE(tls.find("client reused TLS session for data connection"), std::string::npos) << tls;
  }
  client.disconnect();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FtpServers,
    ::testing::Values(Row{"vsftpd_plain", Server::kVsftpd, ServerTls::kOff, kTlsDisabled},
                      Row{"vsftpd_tls13_reuse", Server::kVsftpd, ServerTls::kTls13, kTlsCertified},
                      Row{"vsftpd_tls12_reuse", Server::kVsftpd, ServerTls::kTls12, kTlsRequired},
                      Row{"pureftpd_plain", Server::kPureFtpd, ServerTls::kOff, kTlsDisabled},
                      Row{"pureftpd_tls13", Server::kPureFtpd, ServerTls::kTls13, kTlsCertified},
                      Row{"pureftpd_tls12", Server::kPureFtpd, ServerTls::kTls12, kTlsRequired},
                      Row{"proftpd_plain", Server::kProftpd, ServerTls::kOff, kTlsDisabled},
                      Row{"proftpd_tls13_reuse", Server::kProftpd, ServerTls::kTls13, kTlsCertified},
                      Row{"proftpd_tls12_reuse", Server::kProftpd, ServerTls::kTls12, kTlsRequired}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.what); });

}  // namespace
