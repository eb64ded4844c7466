// Replicate's engine against real servers on loopback: vsftpd plain and
// with explicit FTPS (its certificate from the test CA, data connections
// required to resume the control connection's session) and pure-ftpd. The
// replication state stays in memory between runs, as the project keeps it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/replicate/replicate.h"
#include "app/tests/replicate_test_support.h"
#include "app/tests/thread_resolver.h"
#include "net/tw_dns.h"

namespace {

using replicate_test::drive_path;
using replicate_test::utf8;
using replicate_test::wide;
using test_servers::TestCa;

// Records what a run reports, and can stop the server or cancel in the
// middle of an upload.
class ReplicateRecorder : public ReplicateProgress, public ReplicateChooser, public ReplicateReport {
 public:
  struct Shown {
    std::string title, text, detail;
  };
  std::vector<Shown> shown;
  std::vector<std::string> prompts;
  std::vector<std::string> unchecked;  // paths ending so are left out of the list
  std::function<void()> on_upload_progress;
  bool cancel_at_progress = false;
  bool cancelled_ = false;

  void message(const char* title, const String& text) override { shown.push_back({title, utf8(text), ""}); }
  void report(const char* title, const String& text, const String& detail) override {
    shown.push_back({title, utf8(text), utf8(detail)});
  }
  bool files_choose(const String& prompt, std::vector<ReplicateChange>& files) override {
    prompts.push_back(utf8(prompt));
    for (ReplicateChange& f : files)
      for (const std::string& end : unchecked)
        if (utf8(f.path).size() >= end.size() &&
            utf8(f.path).compare(utf8(f.path).size() - end.size(), end.size(), end) == 0)
          f.chosen = false;
    return true;
  }
  bool progress_fraction_set(double fraction) override {
    if (on_upload_progress) {
      auto once = std::move(on_upload_progress);
      on_upload_progress = nullptr;
      once();
    }
    if (cancel_at_progress) cancelled_ = true;
    return cancelled_;
  }
  bool cancelled() override { return cancelled_; }

  std::string all() const {
    std::string text;
    for (const Shown& s : shown) text += s.title + "|" + s.text + "|" + s.detail + "\n";
    return text;
  }
};

// The fixture site, made once for every test.
const std::string& replicate_fixture_site() {
  static test_servers::TempFolder* folder = new test_servers::TempFolder;
  static std::string site = [] {
    std::string s = folder->file("site");
    replicate_test::fixture_make(s);
    return s;
  }();
  return site;
}

// A copy of the fixture that a test may change.
std::string replicate_fixture_copy(const test_servers::TempFolder& folder) {
  std::string copy = folder.file("site");
  std::filesystem::copy(replicate_fixture_site(), copy, std::filesystem::copy_options::recursive);
  return copy;
}

enum class ReplicateServerKind { kVsftpd, kPureFtpd };

struct ReplicateRow {
  const char* what;
  ReplicateServerKind server;
  bool tls;
  int32_t mode;
};

void PrintTo(const ReplicateRow& row, std::ostream* out) { *out << row.what; }

// One server of a row: vsftpd with its transfer log, or pure-ftpd.
struct ReplicateRowServer {
  std::unique_ptr<replicate_test::Vsftpd> vsftpd;
  std::unique_ptr<test_servers::PureFtpd> pure;
  int port = 0;
  std::string root, user, password;

  explicit ReplicateRowServer(const ReplicateRow& row) {
    const TestCa& ca = TestCa::get();
    std::string cert = row.tls ? ca.server_cert : "", key = row.tls ? ca.server_key : "";
    if (row.server == ReplicateServerKind::kVsftpd) {
      vsftpd = std::make_unique<replicate_test::Vsftpd>(cert, key);
      port = vsftpd->port;
      root = vsftpd->root;
      user = "anonymous";
      password = "guest@example.com";
    } else {
      pure = std::make_unique<test_servers::PureFtpd>(cert, key);
      port = pure->port;
      root = pure->root;
      user = test_servers::kFtpTestUser;
      password = test_servers::kFtpTestPassword;
    }
  }
};

ReplicateJob replicate_job_for(const std::string& site, const std::string& remote, int port, const std::string& user,
                               const std::string& password, int32_t mode,
                               FlagWord<ReplicateFlag> flags = ReplicateFlag::Quiet) {
  ReplicateJob job;
  job.flags = flags;
  job.local_root = drive_path(site);
  job.remote_root = wide(remote);
  job.account.host = "127.0.0.1";
  job.account.port = port;
  job.account.user = user.c_str();
  job.account.password = password.c_str();
  job.account.encryption = mode;
  return job;
}

bool replicate_program_missing(ReplicateServerKind server) {
  std::string program =
      server == ReplicateServerKind::kVsftpd ? replicate_test::Vsftpd::program() : test_servers::PureFtpd::program();
  return program.empty();
}

class ReplicateServers : public ::testing::TestWithParam<ReplicateRow> {
 protected:
  void SetUp() override {
    if (replicate_program_missing(GetParam().server)) {
      if (test_servers::server_required()) FAIL() << "the server program is missing; scripts/install-deps installs it";
      GTEST_SKIP() << "the server program is not installed (scripts/install-deps installs it)";
    }
    ASSERT_TRUE(TestCa::get().ok) << "the openssl tool could not make the test CA";
  }
};

// The whole site goes up byte for byte; an unchanged second run connects,
// lists and sends nothing; a touched file and a file deleted on the server
// are exactly what the third run uploads.
TEST_P(ReplicateServers, UploadsWhatChanged) {
  const ReplicateRow& row = GetParam();
  ReplicateRowServer server(row);
  ASSERT_NE(server.port, 0);
  test_servers::TempFolder work;
  std::string site = replicate_fixture_copy(work);
  std::string remote = server.root + "/www site";

  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  ReplicateJob job = replicate_job_for(site, remote, server.port, server.user, server.password, row.mode);

  ASSERT_TRUE(replicator.folder_replicate(job)) << recorder.all();
  int files = static_cast<int>(replicate_test::fixture_files().size());
  EXPECT_EQ(replicator.outcome().uploaded, files);
  EXPECT_TRUE(replicate_test::folder_files(remote) == replicate_test::folder_files(site));
  EXPECT_EQ(state.table.count, files);
  EXPECT_TRUE(state.replicated());
  if (row.tls) {
    EXPECT_TRUE(ftp.protected_data);
  }
  size_t stored = server.vsftpd ? server.vsftpd->uploads().size() : 0;
  if (server.vsftpd) {
    EXPECT_EQ(stored, static_cast<size_t>(files));
  }

  recorder.shown.clear();
  ASSERT_TRUE(replicator.folder_replicate(job)) << recorder.all();
  EXPECT_EQ(replicator.outcome().changed, 0);
  EXPECT_EQ(replicator.outcome().uploaded, 0);
  if (server.vsftpd) {
    EXPECT_EQ(server.vsftpd->uploads().size(), stored) << "an unchanged run sends no STOR";
  }
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].text, "No files have changed since the last replication.");

  // A file one second newer, and a file gone from the server.
  std::filesystem::path touched = site + "/img/icons/home.png";
  std::filesystem::last_write_time(touched, std::filesystem::last_write_time(touched) + std::chrono::seconds(1));
  std::filesystem::remove(remote + "/blog/post 7.html");
  recorder.shown.clear();
  job.flags = ReplicateFlag::Quiet | ReplicateFlag::ReportCount;
  ASSERT_TRUE(replicator.folder_replicate(job)) << recorder.all();
  EXPECT_EQ(replicator.outcome().uploaded, 2);
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].text, "2 files were successfully uploaded.");
  if (server.vsftpd) {
    std::vector<std::string> uploads = server.vsftpd->uploads();
    ASSERT_EQ(uploads.size(), stored + 2);
    std::vector<std::string> last(uploads.end() - 2, uploads.end());
    std::sort(last.begin(), last.end());
    std::string base = remote;
    std::replace(base.begin(), base.end(), ' ', '_');
    EXPECT_EQ(last[0], base + "/blog/post_7.html");
    EXPECT_EQ(last[1], base + "/img/icons/home.png");
  }
  EXPECT_TRUE(replicate_test::folder_files(remote) == replicate_test::folder_files(site));
  ftp.disconnect();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplicateServers,
    ::testing::Values(ReplicateRow{"vsftpd_plain", ReplicateServerKind::kVsftpd, false, kTlsDisabled},
                      ReplicateRow{"vsftpd_ftps_certified", ReplicateServerKind::kVsftpd, true, kTlsCertified},
                      ReplicateRow{"pureftpd_plain", ReplicateServerKind::kPureFtpd, false, kTlsDisabled}),
    [](const ::testing::TestParamInfo<ReplicateRow>& info) { return std::string(info.param.what); });

class ReplicateVsftpd : public ::testing::Test {
 protected:
  void SetUp() override {
    REPLICATE_TEST_NEEDS_VSFTPD();
    server_ = std::make_unique<replicate_test::Vsftpd>();
    ASSERT_NE(server_->port, 0) << server_->output();
  }

  ReplicateJob job(const std::string& site, const std::string& remote,
                   FlagWord<ReplicateFlag> flags = ReplicateFlag::Quiet) {
    return replicate_job_for(site, remote, server_->port, "anonymous", "guest@example.com", kTlsDisabled, flags);
  }

  std::unique_ptr<replicate_test::Vsftpd> server_;
};

// Files the user leaves out of the list keep counting as changed: the table
// gets no new date for them, so the next run offers them again even though
// the server's copy has the same size.
TEST_F(ReplicateVsftpd, UncheckedFilesStayChanged) {
  test_servers::TempFolder work;
  std::string site = work.file("site");
  replicate_test::file_write(site + "/a.html", "aaaa");
  replicate_test::file_write(site + "/b.html", "bbbb");
  std::string remote = server_->root + "/www";
  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  ASSERT_TRUE(replicator.folder_replicate(job(site, remote, ReplicateFlag::None))) << recorder.all();
  ASSERT_EQ(recorder.prompts.size(), 1u);
  EXPECT_EQ(recorder.prompts[0],
            "The following files have changed since the last replication.  Uncheck the box next to any file if you "
            "do not want it to be uploaded.  Clicking the OK button will start the upload.");
  EXPECT_EQ(replicator.outcome().uploaded, 2);

  // b.html changes date, not size; the user unchecks it.
  std::filesystem::path b = site + "/b.html";
  std::filesystem::last_write_time(b, std::filesystem::last_write_time(b) + std::chrono::seconds(5));
  recorder.unchecked = {"b.html"};
  ASSERT_TRUE(replicator.folder_replicate(job(site, remote, ReplicateFlag::None))) << recorder.all();
  ASSERT_EQ(recorder.prompts.size(), 2u);
  EXPECT_EQ(recorder.prompts[1].rfind("The following files have changed since the last replication on ", 0), 0u)
      << recorder.prompts[1];
  EXPECT_EQ(replicator.outcome().changed, 1);
  EXPECT_EQ(replicator.outcome().uploaded, 0);
  EXPECT_TRUE(state.table.get(replicate_test::drive_path(site + "/a.html")));
  EXPECT_FALSE(state.table.get(replicate_test::drive_path(site + "/b.html")));

  recorder.unchecked.clear();
  ASSERT_TRUE(replicator.folder_replicate(job(site, remote))) << recorder.all();
  EXPECT_EQ(replicator.outcome().changed, 1);
  EXPECT_EQ(replicator.outcome().uploaded, 1);
  EXPECT_EQ(server_->uploads().size(), 3u);
}

// The server goes away in the middle of an upload. Back at once, the next
// attempt after the reconnection succeeds; gone for good, the report names
// the file, says it could not reconnect, and no later file is tried.
TEST_F(ReplicateVsftpd, ServerStoppedDuringAnUpload) {
  test_servers::TempFolder work;
  std::string site = work.file("site");
  std::string big = replicate_test::random_bytes(6 << 20, 9);
  replicate_test::file_write(site + "/a big.bin", big);
  replicate_test::file_write(site + "/b.txt", "b");
  replicate_test::file_write(site + "/c.txt", "c");
  std::string remote = server_->root + "/www";

  {
    ReplicationState state;
    FTP_Client ftp;
    ReplicateRecorder recorder;
    recorder.on_upload_progress = [this] {
      server_->stop();
      ASSERT_TRUE(server_->start());
    };
    Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
    EXPECT_TRUE(replicator.folder_replicate(job(site, remote))) << recorder.all();
    EXPECT_EQ(replicator.outcome().uploaded, 3);
    EXPECT_TRUE(replicate_test::folder_files(remote) == replicate_test::folder_files(site));
  }

  std::filesystem::remove_all(remote);
  ReplicationState state;
  FTP_Client ftp;
  ftp.timeout_set(5000);
  ReplicateRecorder recorder;
  recorder.on_upload_progress = [this] { server_->stop(); };
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  EXPECT_FALSE(replicator.folder_replicate(job(site, remote)));
  EXPECT_EQ(replicator.outcome().uploaded, 0);
  ASSERT_FALSE(recorder.shown.empty());
  // The reconnection failed and said so; then the upload's report.
  EXPECT_EQ(recorder.shown.front().title, "Error") << recorder.all();
  EXPECT_EQ(recorder.shown.front().text, "Failed to connect.\r\nError code 8: Connection failed") << recorder.all();
  const ReplicateRecorder::Shown& last = recorder.shown.back();
  EXPECT_EQ(last.title, "Upload");
  EXPECT_EQ(last.text,
            "Errors occurred while uploading files.\r\n0 of 3 files were uploaded.  1 failed.  2 were not tried.");
  EXPECT_EQ(last.detail.rfind("Failed to upload " + site + "/a big.bin\r\n", 0), 0u)
      << last.detail;
  EXPECT_EQ(last.detail.substr(last.detail.size() - 24), "\r\n\r\nUnable to reconnect.") << last.detail;
  EXPECT_EQ(last.detail.find("b.txt"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(remote + "/b.txt"));
  EXPECT_EQ(state.table.count, 0) << "a failed upload leaves the state as it was";
  EXPECT_FALSE(state.replicated());
}

// Cancel in the progress window stops the upload after the file at hand.
TEST_F(ReplicateVsftpd, CancelStopsTheUpload) {
  test_servers::TempFolder work;
  std::string site = work.file("site");
  replicate_test::file_write(site + "/a.bin", replicate_test::random_bytes(1 << 20, 3));
  replicate_test::file_write(site + "/b.txt", "b");
  std::string remote = server_->root + "/www";
  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  recorder.cancel_at_progress = true;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  EXPECT_FALSE(replicator.folder_replicate(job(site, remote)));
  EXPECT_TRUE(replicator.outcome().cancelled);
  ASSERT_FALSE(recorder.shown.empty());
  EXPECT_EQ(recorder.shown.back().title, "Upload");
  EXPECT_NE(recorder.shown.back().detail.find("Aborted by the user"), std::string::npos) << recorder.all();
  // The file that was stopped is no failure.
  EXPECT_EQ(recorder.shown.back().text,
            "Errors occurred while uploading files.\r\n"
            "0 of 2 files were uploaded.  The upload was stopped.  1 was not tried.");
  EXPECT_FALSE(std::filesystem::exists(remote + "/b.txt"));
  EXPECT_EQ(state.table.count, 0);
}

// A file the server refuses (a 5xx reply to its STOR) is asked for once,
// not five times; the others go up; the report starts with what happened
// in a line, with the server's reason. The state stays as it was: only a
// run whose every file went up replaces it.
TEST(ReplicateRefusal, ARefusedFileIsAskedForOnceAndTheReportSaysWhatWentUp) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  replicate_test::Vsftpd server("", "", "{*refused*}");
  ASSERT_NE(server.port, 0) << server.output();
  test_servers::TempFolder work;
  std::string site = work.file("site");
  for (const char* name : {"a.html", "b.html", "c refused.html", "d.html"})
    replicate_test::file_write(site + "/" + name, name);
  std::string remote = server.root + "/www";
  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  EXPECT_FALSE(replicator.folder_replicate(replicate_job_for(site, remote, server.port, "anonymous",
                                                             "guest@example.com", kTlsDisabled,
                                                             ReplicateFlag::Quiet | ReplicateFlag::ReportCount)));
  EXPECT_EQ(replicator.outcome().uploaded, 3);
  EXPECT_EQ(replicator.outcome().refused, 1);
  EXPECT_EQ(server.uploads().size(), 3u);
  size_t stores = 0;
  for (const std::string& command : server.commands())
    if (command == "STOR " + remote + "/c refused.html") ++stores;
  EXPECT_EQ(stores, 1u) << "a refused file was asked for again";

  ASSERT_EQ(recorder.shown.size(), 1u) << recorder.all();
  EXPECT_EQ(recorder.shown[0].title, "Upload");
  EXPECT_EQ(recorder.shown[0].text,
            "Errors occurred while uploading files.\r\n"
            "3 of 4 files were uploaded.  The server refused 1: 550 Permission denied.");
  const std::string& detail = recorder.shown[0].detail;
  EXPECT_EQ(detail.rfind("Failed to upload " + site + "/c refused.html\r\n", 0), 0u) << detail;
  EXPECT_NE(detail.find("550 Permission denied."), std::string::npos) << detail;
  EXPECT_EQ(state.table.count, 0);
  EXPECT_FALSE(state.replicated());
  ftp.disconnect();
}

// The tries are for faults that pass: a 4xx reply to every STOR is tried
// five times, and the line of the report says the file failed.
TEST(ReplicateRefusal, ABusyServerIsTriedFiveTimes) {
  test_servers::ScriptedFtp server("busy-uploads");
  ASSERT_NE(server.port, 0) << server.process.output();
  test_servers::TempFolder work;
  std::string site = work.file("site");
  replicate_test::file_write(site + "/a.html", "a");
  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  EXPECT_FALSE(replicator.folder_replicate(replicate_job_for(site, "/www", server.port, "anonymous",
                                                             "guest@example.com", kTlsDisabled, ReplicateFlag::Quiet)));
  std::string commands = server.commands();
  size_t stores = 0;
  for (size_t at = commands.find("STOR "); at != std::string::npos; at = commands.find("STOR ", at + 1)) ++stores;
  EXPECT_EQ(stores, 5u) << commands;
  ASSERT_EQ(recorder.shown.size(), 1u) << recorder.all();
  EXPECT_EQ(recorder.shown[0].text, "Errors occurred while uploading files.\r\n0 of 1 file was uploaded.  1 failed.");
  EXPECT_EQ(replicator.outcome().refused, 0);
}

// What a run says when it cannot start, connect or list.
TEST_F(ReplicateVsftpd, FailuresAreReported) {
  test_servers::TempFolder work;
  std::string site = work.file("site");
  std::filesystem::create_directories(site);
  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  EXPECT_FALSE(replicator.folder_replicate(job(site, server_->root + "/www")));
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].title, "Replicate");
  EXPECT_EQ(recorder.shown[0].text, "The local folder \"" + site + "\" does not contain any files.");

  replicate_test::file_write(site + "/a.html", "a");
  recorder.shown.clear();
  ReplicateJob closed = job(site, server_->root + "/www");
  closed.account.port = test_servers::free_port(SOCK_STREAM);
  EXPECT_FALSE(replicator.folder_replicate(closed));
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].title, "Connect");
  EXPECT_EQ(recorder.shown[0].text,
            "An error occurred while connecting to FTP server 127.0.0.1\r\nError code 8: Connection failed");

  // A remote folder that cannot be made (its parent is missing) or listed:
  // tried, reconnected, tried again, reported.
  recorder.shown.clear();
  std::string nowhere = server_->root + "/missing/www";
  EXPECT_FALSE(replicator.folder_replicate(job(site, nowhere)));
  ASSERT_EQ(recorder.shown.size(), 1u) << recorder.all();
  EXPECT_EQ(recorder.shown[0].title, "Replicate");
  EXPECT_EQ(recorder.shown[0].text, "An error occurred while listing the contents of the \"" + nowhere +
                                        "\" directory.\r\nError code 17: Folder doesn't exist")
      << recorder.all();
  EXPECT_NE(recorder.shown[0].detail.find("CWD " + nowhere), std::string::npos) << recorder.shown[0].detail;
  EXPECT_EQ(state.table.count, 0);
}

// A server that takes the STOR and then reads nothing: each attempt ends
// after the connection's time-out (not once more for a reply that never
// comes), the next one starts on a new connection, and the report says that
// the upload timed out.
TEST(ReplicateStalls, AStalledUploadEndsEachAttemptAfterTheTimeOut) {
  test_servers::ScriptedFtp server("stall-uploads");
  ASSERT_NE(server.port, 0) << server.process.output();
  test_servers::TempFolder work;
  std::string site = work.file("site");
  // More than the connection's buffers hold while nobody reads.
  replicate_test::file_write(site + "/big.bin", std::string(8 << 20, 'b'));
  ReplicationState state;
  FTP_Client ftp;
  ftp.timeout_set(700);
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(replicator.folder_replicate(replicate_job_for(site, "/www", server.port, "anonymous",
                                                             "guest@example.com", kTlsDisabled, ReplicateFlag::Quiet)));
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(recorder.shown.size(), 1u) << recorder.all();
  const std::string& detail = recorder.shown[0].detail;
  EXPECT_EQ(recorder.shown[0].text, "Errors occurred while uploading files.\r\n0 of 1 file was uploaded.  1 failed.");
  // Five attempts, each timed out and said so.
  size_t timed_out = 0;
  for (size_t at = detail.find("The transfer timed out"); at != std::string::npos;
       at = detail.find("The transfer timed out", at + 1))
    ++timed_out;
  EXPECT_EQ(timed_out, 5u) << detail;
  EXPECT_NE(detail.find(">The upload timed out: the server took no data for 1 second\r\n"), std::string::npos)
      << detail;
  EXPECT_EQ(detail.find("Timeout waiting for response"), std::string::npos) << detail;
  std::string commands = server.commands();
  size_t stores = 0;
  for (size_t at = commands.find("STOR "); at != std::string::npos; at = commands.find("STOR ", at + 1)) ++stores;
  EXPECT_EQ(stores, 5u) << commands;
  EXPECT_LT(took, std::chrono::seconds(60));
}

// A host whose name had no address a moment ago and has one now: the next
// connect asks the system's resolver again (the scripted DNS server says so
// in its log) instead of failing from the memory of the first lookup.
TEST(ReplicateConnect, ALookupThatFailedAMomentAgoIsAskedAgain) {
  test_servers::ScriptedDns dns("127.0.0.1");
  ASSERT_NE(dns.port, 0) << dns.process.output();
  test_servers::ScriptedFtp server("login-folder");
  ASSERT_NE(server.port, 0) << server.process.output();
  ThreadResolverOnLoopback resolver(dns.port);
  ASSERT_TRUE(resolver.ok());
  ASSERT_TRUE(DNS_Resolver().dns_os_resolver_is_used()) << "host names go through the system's resolver";

  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  FtpAccount account;
  account.host = "later.replicate.test";
  account.port = server.port;
  account.user = "anonymous";
  account.password = "guest@example.com";
  EXPECT_FALSE(replicator.connect(account));
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].text,
            "An error occurred while connecting to FTP server later.replicate.test\r\n"
            "Error code 6: Unable to resolve server IP address");
  EXPECT_EQ(dns.queries().size(), 1u);

  recorder.shown.clear();
  EXPECT_TRUE(replicator.connect(account)) << recorder.all();
  EXPECT_TRUE(ftp.is_connected());
  String address;
  ftp.server_address.to_text(&address);
  EXPECT_STREQ(address.c_str(), "127.0.0.1");
  std::vector<test_servers::ScriptedDns::Query> queries = dns.queries();
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[1].name, "later.replicate.test");
  EXPECT_NE(server.commands().find("USER anonymous"), std::string::npos) << server.commands();
  ftp.disconnect();
}

TEST(ReplicateAccount, SettingsCheck) {
  struct Case {
    const char* host;
    int port;
    const char* user;
    const char* password;
    FtpAccountField field;
    const char* problem;
  } cases[] = {
      {"ftp.example.com", 21, "ann", "pw", FtpAccountField::kNone, nullptr},
      {"127.0.0.1", 65535, "ann", "pw", FtpAccountField::kNone, nullptr},
      {"localhost", 1, "ann", "pw", FtpAccountField::kNone, nullptr},
      {" \t\r\n", 21, "ann", "pw", FtpAccountField::kServer, "The FTP server must be specified."},
      {"bad host!", 21, "ann", "pw", FtpAccountField::kServer,
       "The FTP server is not legal syntax.  It must be a domain name or IP address."},
      {"ftp.example.com", 0, "ann", "pw", FtpAccountField::kPort, "The port is not valid."},
      {"ftp.example.com", 65536, "ann", "pw", FtpAccountField::kPort, "The port is not valid."},
      {"ftp.example.com", 21, "", "pw", FtpAccountField::kUser, "The FTP user must be specified."},
      {"ftp.example.com", 21, "ann", "", FtpAccountField::kPassword, "The FTP password must be specified."},
  };
  for (const Case& c : cases) {
    FtpAccount account;
    account.host = c.host;
    account.port = c.port;
    account.user = c.user;
    account.password = c.password;
    FtpAccountField field = FtpAccountField::kUser;
    const char* problem = ftp_account_problem(account, &field);
    EXPECT_EQ(field, c.field) << c.host;
    EXPECT_STREQ(problem, c.problem) << c.host;
  }

  // A connection the settings forbid is refused at the setting, and nothing
  // is connected.
  ReplicationState state;
  FTP_Client ftp;
  ReplicateRecorder recorder;
  Replicator replicator(ftp, state, &recorder, &recorder, &recorder);
  FtpAccount account;
  account.host = "ftp.example.com";
  account.user = "ann";
  EXPECT_FALSE(replicator.connect(account));
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].title, "Connect");
  EXPECT_EQ(recorder.shown[0].text, "The FTP password must be specified.");
  EXPECT_FALSE(ftp.is_connected());
}

}  // namespace
