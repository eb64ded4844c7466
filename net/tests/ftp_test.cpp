// The FTP client against real servers on loopback: vsftpd, plain and with
// explicit TLS, and the scripted server for the replies vsftpd never gives.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/tw_codepage_convert.h"
#include "net/tests/ftp_servers.h"
#include "net/tests/net_test_support.h"
#include "net/tw_ftp.h"

namespace {

using test_servers::ScriptedFtp;
using test_servers::TestCa;
using test_servers::Vsftpd;

std::string utf8(const String& w) {
  String out;
  wide_string_to_multibyte(w, &out, 65001, nullptr, 0);
  return std::string(out.data ? out.data : "", out.length);
}

// The program sees Windows paths: drive C: is the Linux root.
String local_path(const std::string& linux_path) {
  std::string p = "C:" + linux_path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return wide(p.c_str());
}

void write_file(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A client logged in to 127.0.0.1:port with a TLS mode.
int32_t open_client(FTP_Client& client, int port, int32_t mode, String* log,
                    const char* user = "anonymous") {
  client.control.remote_port = port;
  client.control_tls_mode = mode;
  client.data_tls_mode = mode;
  return client.connect("127.0.0.1", user, "guest@example.com", log);
}

class FtpVsftpd : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    if (Vsftpd::program().empty()) {
      if (test_servers::server_required()) FAIL() << "vsftpd is missing; scripts/install-deps installs it";
      GTEST_SKIP() << "vsftpd is not installed (scripts/install-deps installs it)";
    }
    if (!TestCa::get().ok) GTEST_SKIP() << "the openssl tool could not make the test CA";
  }
};

// Log in, create folders, upload, list the tree, delete a file and the
// tree; plain, "Required" and "Certified". Names with blanks and non-ASCII
// letters travel as themselves. (Remote paths are relative: the test server
// does not chroot.)
TEST_P(FtpVsftpd, UploadListAndDeleteATree) {
  int32_t mode = GetParam();
  Vsftpd server(mode ? TestCa::get().server_cert : "", mode ? TestCa::get().server_key : "");
  ASSERT_NE(server.port, 0) << server.process.output();
  test_servers::TempFolder local;
  std::string big(100000, 'x');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  write_file(local.file("index.html"), "<p>hello</p>");
  write_file(local.file("big.bin"), big);
  write_file(local.file("empty.txt"), "");

  FTP_Client client;
  String log8;
  ASSERT_EQ(open_client(client, server.port, mode, &log8), kFtpSuccess) << text(log8);
  std::string session = text(log8);
  // vsftpd answers USER anonymous with 230: logged in without PASS.
  EXPECT_NE(session.find(">USER anonymous\r\n230 "), std::string::npos) << session;
  EXPECT_EQ(session.find("PASS"), std::string::npos) << session;
  EXPECT_EQ(client.flags & kFtpNotUtf8, 0u);
  if (mode) {
    EXPECT_TRUE(client.protected_data);
    EXPECT_NE(session.find(">AUTH TLS\r\n234 "), std::string::npos) << session;
    // Both check the chain and the server's address; Certified would
    // refuse a certificate that fails, Required only tells.
    EXPECT_NE(session.find(">SSL certificate verified\r\n"), std::string::npos) << session;
    EXPECT_EQ(client.control_tls.verify_problem(), nullptr);
    EXPECT_NE(session.find(">PROT P\r\n200 "), std::string::npos) << session;
  }

  String log;
  for (const char* folder : {"site", "site/sub dir", "site/sub dir/\xC3\xA9t\xC3\xA9"})
    EXPECT_EQ(client.folder_create(wide(folder), &log), kFtpSuccess) << folder << "\n" << utf8(log);
  struct Upload {
    std::string local;
    const char* remote;
    const std::string* content;
  } uploads[] = {{"index.html", "site/index.html", nullptr},
                 {"big.bin", "site/sub dir/big file.bin", &big},
                 {"empty.txt", "site/sub dir/\xC3\xA9t\xC3\xA9/r\xC3\xA9sum\xC3\xA9 1.txt", nullptr}};
  for (const Upload& u : uploads)
    EXPECT_EQ(client.file_upload(local_path(local.file(u.local)), wide(u.remote), &log), kFtpSuccess)
        << u.remote << "\n" << utf8(log);
  EXPECT_TRUE(read_file(server.root + "/site/sub dir/big file.bin") == big);
  EXPECT_EQ(read_file(server.root + "/site/index.html"), "<p>hello</p>");
  EXPECT_TRUE(std::filesystem::exists(server.root + "/site/sub dir/\xC3\xA9t\xC3\xA9/r\xC3\xA9sum\xC3\xA9 1.txt"));

  FTP_ListingTable table;
  int64_t total = 0;
  ASSERT_EQ(client.folder_list(wide("site"), &table, &total, &log), kFtpSuccess) << utf8(log);
  EXPECT_EQ(total, 12 + 100000);
  struct Expect {
    const char* path;
    int32_t kind;
    int64_t size;
  } expected[] = {{"site/index.html", kFtpKindFile, 12},
                  {"site/sub dir", kFtpKindFolder, -1},
                  {"site/sub dir/big file.bin", kFtpKindFile, 100000},
                  {"site/sub dir/\xC3\xA9t\xC3\xA9", kFtpKindFolder, -1},
                  {"site/sub dir/\xC3\xA9t\xC3\xA9/r\xC3\xA9sum\xC3\xA9 1.txt", kFtpKindFile, 0}};
  EXPECT_EQ(table.count, 5);
  for (const Expect& e : expected) {
    const FTP_DirectoryEntry* entry = table.get(wide(e.path));
    ASSERT_NE(entry, nullptr) << e.path;
    EXPECT_EQ(entry->kind, e.kind) << e.path;
    if (e.size >= 0) {
      EXPECT_EQ(entry->size, e.size) << e.path;
    }
    EXPECT_FALSE(entry->date.date_is_invalid()) << e.path;
  }
  // Parents come before their children.
  EXPECT_EQ(utf8(table.oldest->key).rfind("site/", 0), 0u);

  FTP_EntryList entries;
  ASSERT_EQ(client.folder_entries(wide("site/sub dir"), &entries, &log), kFtpSuccess);
  ASSERT_EQ(entries.count, 2);

  EXPECT_EQ(client.file_delete(wide("site/index.html"), &log), kFtpSuccess);
  EXPECT_EQ(client.file_delete(wide("site/index.html"), &log), kFtpFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(server.root + "/site/index.html"));
  EXPECT_EQ(client.folder_tree_delete(wide("site"), &log, nullptr, nullptr), kFtpSuccess) << utf8(log);
  EXPECT_FALSE(std::filesystem::exists(server.root + "/site"));
  EXPECT_EQ(client.folder_change(String("nowhere"), &log8), kFtpNoFolder);
  EXPECT_EQ(client.noop(&log8), kFtpSuccess);
  client.disconnect();
  EXPECT_FALSE(client.is_connected());
}

// A server that stops taking data: an upload whose progress callback asks
// to stop while the send waits for room ends at once, long before the
// time-out, plain and over TLS. The server gave no final reply within the
// moment it is waited for, so the session ends.
TEST_P(FtpVsftpd, AStopAskedWhileTheServerTakesNothingEndsTheUploadAtOnce) {
  int32_t mode = GetParam();
  Vsftpd server(mode ? TestCa::get().server_cert : "", mode ? TestCa::get().server_key : "");
  ASSERT_NE(server.port, 0) << server.process.output();
  test_servers::TempFolder local;
  write_file(local.file("big.bin"), std::string(32 << 20, 'b'));
  FTP_Client client;
  client.timeout_set(20000);
  String log8;
  ASSERT_EQ(open_client(client, server.port, mode, &log8), kFtpSuccess) << text(log8);
  // The first progress stops the server; a call that reports no more bytes
  // than the last one comes from a send that waits, and asks to stop.
  struct Watch {
    Vsftpd* server;
    int64_t last = -1;
    int waits = 0;
    std::chrono::steady_clock::time_point stopped;
  } watch{&server, -1, 0, std::chrono::steady_clock::now()};
  client.progress = [](int64_t done, int64_t, const char16_t*, void* data) {
    Watch* w = static_cast<Watch*>(data);
    if (w->last < 0) {
      w->server->process.signal_group(SIGSTOP);
      w->stopped = std::chrono::steady_clock::now();
    } else if (done == w->last) {
      ++w->waits;
      return true;
    }
    w->last = done;
    return false;
  };
  client.progress_data = &watch;
  String log;
  int32_t result = client.file_upload(local_path(local.file("big.bin")), wide("big.bin"), &log);
  auto took = std::chrono::steady_clock::now() - watch.stopped;
  server.process.signal_group(SIGCONT);
  EXPECT_EQ(result, kFtpAborted) << utf8(log);
  EXPECT_EQ(watch.waits, 1);
  EXPECT_LT(took, std::chrono::seconds(15));
  EXPECT_NE(utf8(log).find(">The upload was stopped while it waited for the server to take data\r\n"
                           ">Failed to upload file, code 25: Aborted by the user\r\n"),
            std::string::npos)
      << utf8(log);
  EXPECT_EQ(client.data.handle, INVALID_SOCKET);
  EXPECT_FALSE(client.is_connected());
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpVsftpd, ::testing::Values(kTlsDisabled, kTlsRequired, kTlsCertified));

// Names that would split a command line are refused before anything is
// sent; a cancelled upload closes its data connection and leaves the
// session usable.
TEST_F(FtpVsftpd, RefusalsAndCancel) {
  Vsftpd server;
  ASSERT_NE(server.port, 0) << server.process.output();
  FTP_Client client;
  String log8;
  ASSERT_EQ(open_client(client, server.port, kTlsDisabled, &log8), kFtpSuccess) << text(log8);
  String log;
  for (const char16_t* name : {u"a\r\nDELE x", u"a\nb", u"a\rb"}) {
    String path;
    path.assign_wide(name);
    EXPECT_EQ(client.folder_create(path, &log), kFtpBadTargetPath);
    EXPECT_EQ(client.file_delete(path, &log), kFtpBadTargetPath);
    EXPECT_EQ(client.file_upload(wide("/etc/hostname"), path, &log), kFtpBadTargetPath);
    FTP_ListingTable table;
    EXPECT_EQ(client.folder_list(path, &table, nullptr, &log), kFtpBadTargetPath);
  }
  EXPECT_EQ(log.length, 0) << utf8(log);

  test_servers::TempFolder local;
  write_file(local.file("big.bin"), std::string(1 << 20, 'z'));
  struct Stop {
    int calls = 0;
  } stop;
  client.progress = [](int64_t done, int64_t total, const char16_t*, void* data) {
    return ++static_cast<Stop*>(data)->calls == 3;
  };
  client.progress_data = &stop;
  EXPECT_EQ(client.file_upload(local_path(local.file("big.bin")), wide("big.bin"), &log), kFtpAborted);
  EXPECT_EQ(stop.calls, 3);
  EXPECT_EQ(client.data.handle, INVALID_SOCKET);
  client.progress = nullptr;
  EXPECT_EQ(client.noop(&log8), kFtpSuccess) << text(log8);
  EXPECT_EQ(client.file_upload(local_path(local.file("missing")), String(), &log), kFtpNoTargetFile);
  EXPECT_NE(utf8(log).find(">Failed to open source file: "), std::string::npos);
}

// TLS that must not go on: a certificate nobody vouches for fails
// "Certified" before the user name is sent; "Required" goes on encrypted
// and logs why the certificate did not verify; a plain server refuses TLS.
TEST_F(FtpVsftpd, TlsModesAgainstDoubtfulServers) {
  const TestCa& ca = TestCa::get();
  {
    Vsftpd server(ca.stranger_cert, ca.stranger_key);
    ASSERT_NE(server.port, 0) << server.process.output();
    FTP_Client certified;
    String log;
    EXPECT_EQ(open_client(certified, server.port, kTlsCertified, &log), kFtpTlsFailed);
    EXPECT_NE(text(log).find(">SSL certificate verification error 18: self-signed certificate\r\n"),
              std::string::npos)
        << text(log);
    EXPECT_EQ(text(log).find("USER"), std::string::npos) << text(log);
    EXPECT_FALSE(certified.is_connected());

    FTP_Client required;
    log.free();
    EXPECT_EQ(open_client(required, server.port, kTlsRequired, &log), kFtpSuccess) << text(log);
    EXPECT_NE(text(log).find(">SSL certificate verification error 18: "), std::string::npos) << text(log);
    EXPECT_TRUE(required.protected_data);
    FTP_ListingTable table;
    String wlog;
    EXPECT_EQ(required.folder_list(wide("."), &table, nullptr, &wlog), kFtpSuccess) << utf8(wlog);
  }
  Vsftpd plain;
  ASSERT_NE(plain.port, 0) << plain.process.output();
  FTP_Client required;
  String log;
  EXPECT_EQ(open_client(required, plain.port, kTlsRequired, &log), kFtpTlsRefused) << text(log);
  FTP_Client optional;
  log.free();
  EXPECT_EQ(open_client(optional, plain.port, kTlsOptional, &log), kFtpSuccess) << text(log);
  EXPECT_FALSE(optional.protected_data);
}

// The scripted server: multi-line replies, a 230 to USER, a PASV reply
// naming another host (the data connection still goes to the control
// peer), a DOS listing, MKD refused in words that do not say whether the
// folder is there, STOR refused, no UTF-8.
TEST(FtpScripted, RepliesRealServersRarelyGive) {
  ScriptedFtp server("dos");
  ASSERT_NE(server.port, 0) << server.process.output();
  FTP_Client client;
  String log8;
  ASSERT_EQ(open_client(client, server.port, kTlsDisabled, &log8), kFtpSuccess) << text(log8);
  EXPECT_NE(text(log8).find("220-Scripted server\r\n a line without a code\r\n220 Ready\r\n"), std::string::npos);
  EXPECT_NE(client.flags & kFtpNotUtf8, 0u);
  EXPECT_EQ(text(client.working_folder), "/");

  FTP_ListingTable table;
  String log;
  ASSERT_EQ(client.folder_list(wide("/"), &table, nullptr, &log), kFtpSuccess) << utf8(log);
  EXPECT_NE(utf8(log).find("227 Entering Passive Mode (192,168,1,2,"), std::string::npos);
  // The walk went into "My Folder" too (an empty folder there), by
  // changing into it and listing without an argument, and came back.
  EXPECT_NE(server.commands().find("CWD /My Folder\nPASV\nLIST\nCWD /\n"), std::string::npos)
      << server.commands();
  const FTP_DirectoryEntry* folder = table.get(wide("/My Folder"));
  ASSERT_NE(folder, nullptr) << utf8(log);
  EXPECT_EQ(folder->kind, kFtpKindFolder);
  const FTP_DirectoryEntry* big = table.get(wide("/big file.bin"));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->size, 5000000000LL);
  EXPECT_EQ(big->date.year, 2024);
  EXPECT_EQ(big->date.hour, 13);
  EXPECT_NE(table.get(wide("/old.txt")), nullptr);

  // "550 Create directory operation failed.": the folder that can be
  // entered is there, the other one is not.
  EXPECT_EQ(client.folder_create(wide("/My Folder"), &log), kFtpSuccess) << utf8(log);
  EXPECT_EQ(client.folder_create(wide("/Missing"), &log), kFtpNoFolder);
  // The refusal is the MKD's, not the CWD's that looked for the folder.
  EXPECT_EQ(client.change_reply, 550);
  EXPECT_EQ(text(client.change_reply_line), "550 Create directory operation failed.");
  EXPECT_EQ(client.folder_remove(wide("/My Folder"), &log), kFtpPermissionDenied);
  EXPECT_EQ(text(client.change_reply_line), "550 Permission denied");
  test_servers::TempFolder local;
  write_file(local.file("a.txt"), "a");
  EXPECT_EQ(client.file_upload(local_path(local.file("a.txt")), String(), &log), kFtpBadTargetPath);
  EXPECT_NE(server.commands().find("TYPE I\nPASV\nSTOR a.txt\n"), std::string::npos) << server.commands();
  EXPECT_EQ(client.change_reply, 553);
  EXPECT_EQ(text(client.change_reply_line), "553 Could not create file");
  EXPECT_NE(utf8(log).find(">STOR a.txt\r\n553 Could not create file\r\n"), std::string::npos) << utf8(log);
  // A file that cannot be read is no reply of the server's.
  EXPECT_EQ(client.file_upload(local_path(local.file("missing")), String(), &log), kFtpNoTargetFile);
  EXPECT_EQ(client.change_reply, -1);
  EXPECT_TRUE(client.change_reply_line.is_empty());
  // Without UTF-8 every path speaks the ANSI code page: a name it cannot
  // carry is refused before it is sent, one it can goes in that code page.
  EXPECT_EQ(client.folder_list(wide("/\xD0\xB6"), &table, nullptr, &log), kFtpNoUtf8);
  EXPECT_EQ(client.folder_create(wide("/\xD0\xB6"), &log), kFtpNoUtf8);
  EXPECT_EQ(client.file_upload(local_path(local.file("a.txt")), wide("\xE2\x82\xAC \xD0\xB6"), &log), kFtpNoUtf8);
  EXPECT_EQ(client.folder_create(wide("/caf\xC3\xA9 \xE2\x82\xAC"), &log), kFtpNoFolder);
  EXPECT_NE(server.commands().find("MKD /caf\xEF\xBF\xBD \xEF\xBF\xBD\n"), std::string::npos) << server.commands();
}

// Servers that send without end, or nothing at all: each ends within its
// time-out with a clear error, the client's memory and log stay bounded,
// and nothing is reported as a success.
TEST(FtpScripted, HostileServers) {
  // The floods end at their bound, however slowly a busy machine feeds
  // them: their time-out is far off and their time is not measured. The
  // silent servers wait theirs, and no longer.
  struct Case {
    const char* scenario;
    int32_t timeout_ms;
    int32_t expected;
    const char* log_has;
  } cases[] = {
      {"endless-listing", 120000, kFtpReceiveFailed, ">The listing has more than 1000000 entries\r\n"},
      {"silent-listing", 1000, kFtpReceiveFailed, ">Streaming data failed, winsock code 10060"},
      {"endless-reply", 120000, kFtpLoginFailed, ">The server's reply is longer than 1048576 bytes"},
      {"long-line", 120000, kFtpLoginFailed, ">The server's reply is longer than 1048576 bytes"},
      {"silent-upload", 1000, kFtpTransferTimedOut,
       ">The upload timed out: the server took no data for 1 second\r\n>Failed to upload file, code 35: The transfer "
       "timed out\r\n"},
  };
  test_servers::TempFolder local;
  write_file(local.file("big.bin"), std::string(8 << 20, 'b'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    ScriptedFtp server(c.scenario);
    ASSERT_NE(server.port, 0) << server.process.output();
    FTP_Client client;
    client.timeout_set(c.timeout_ms);
    String log8, log;
    auto start = std::chrono::steady_clock::now();
    int32_t result = open_client(client, server.port, kTlsDisabled, &log8);
    if (result == kFtpSuccess) {
      if (std::string(c.scenario).find("listing") != std::string::npos) {
        FTP_ListingTable table;
        result = client.folder_list(wide("/"), &table, nullptr, &log);
        EXPECT_EQ(table.count, 0);
      } else {
        result = client.file_upload(local_path(local.file("big.bin")), wide("big.bin"), &log);
      }
    }
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::string all = text(log8) + utf8(log);
    std::string end = all.size() > 1500 ? all.substr(all.size() - 1500) : all;
    EXPECT_EQ(result, c.expected) << end;
    if (c.timeout_ms < 10000) {
      EXPECT_LT(waited.count(), c.timeout_ms + 10000);
    }
    // A stalled upload costs one time-out, not one more for a reply that
    // never comes: the session ends with it.
    if (c.expected == kFtpTransferTimedOut) {
      EXPECT_EQ(all.find(">Timeout waiting for response"), std::string::npos) << end;
      EXPECT_FALSE(client.is_connected());
    }
    EXPECT_NE(all.find(c.log_has), std::string::npos) << end;
    EXPECT_LT(log8.length, 2 * kFtpReplyLimit);
    EXPECT_LT(client.pending.length, kFtpReplyLineLimit + 65536);
  }
}

// A server that greets and then stalls gets the reply time-out; a server
// that refuses AUTH TLS is fine for "Optional" only, and the password is
// never logged.
TEST(FtpScripted, StallAndRefusedTls) {
  {
    ScriptedFtp server("stall");
    ASSERT_NE(server.port, 0) << server.process.output();
    FTP_Client client;
    client.timeout_set(300);
    String log;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(open_client(client, server.port, kTlsDisabled, &log), kFtpLoginFailed);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(waited.count(), 5000);
    EXPECT_NE(text(log).find(">USER anonymous\r\n>Timeout waiting for response\r\n"), std::string::npos) << text(log);
  }
  ScriptedFtp server("noauth");
  ASSERT_NE(server.port, 0) << server.process.output();
  FTP_Client required;
  String log;
  EXPECT_EQ(open_client(required, server.port, kTlsRequired, &log, "ann"), kFtpTlsRefused);
  FTP_Client optional;
  log.free();
  EXPECT_EQ(open_client(optional, server.port, kTlsOptional, &log, "ann"), kFtpSuccess) << text(log);
  EXPECT_NE(text(log).find(">USER ann\r\n331 Password please\r\n>PASS *\r\n230 "), std::string::npos) << text(log);
  // The server refused TLS, so the password went in clear text: said so.
  EXPECT_NE(text(log).find("\r\n>The password was sent unencrypted: this connection has no TLS\r\n"),
            std::string::npos)
      << text(log);
  EXPECT_EQ(text(log).find("guest@example.com"), std::string::npos);
  EXPECT_NE(server.commands().find("PASS guest@example.com\n"), std::string::npos);
}

}  // namespace
