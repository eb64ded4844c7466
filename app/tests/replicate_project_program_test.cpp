// /rp run as a user runs it: a project file made by the project document,
// replicated by the program to servers on loopback, and the renewed
// replication state found in the project afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/replicate/replicate_project.h"
#include "app/tests/program_test_support.h"
#include "app/tests/replicate_test_support.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/stand_in_logind.h"
#include "window/tests/window_test_support.h"

namespace {

using test_servers::TestCa;

// The program's runs, sharing the test's home (so both use one key for the
// project's password).
class RpRunner : public ProgramTest {
 public:
  void TestBody() override {}
  void begin() { SetUp(); }
  void end() { TearDown(); }
  using ProgramTest::finish;
  using ProgramTest::run;
  using ProgramTest::start;
};

// The project document with one more setting of the main window's that the
// batch document has no control for.
class RpTestDocument : public ReplicateProjectDocument {
 public:
  ProjectValueControl minify;
  RpTestDocument() { key_bind(&minify, "MinifyHTML"); }
  ~RpTestDocument() override { minify.window_detach(); }
};

struct RpAccount {
  int port = 21;
  std::string user, password, remote;
  int encryption = kTlsDisabled;
};

// The program's runs see a system bus of the test's own, where a stand-in
// for logind hands out the inhibitor that keeps the machine awake.
class ReplicateProjectProgram : public WindowTest {
 protected:
  RpRunner runner_;
  std::unique_ptr<PrivateBus> bus_;
  StandInLogind logind_;

  void SetUp() override {
    WindowTest::SetUp();
    runner_.begin();
    std::filesystem::create_directories(home_ + "/run");
    chmod((home_ + "/run").c_str(), 0700);
    bus_ = std::make_unique<PrivateBus>();
    if (private_bus_unavailable(*bus_)) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(logind_.start(bus_->address()));
  }
  void TearDown() override {
    runner_.end();
    WindowTest::TearDown();
  }

  RunOptions rp_options(const std::vector<std::string>& environment = {}) {
    RunOptions options;
    options.home = home_;
    options.directory = root_;
    if (TestCa::get().ok) options.environment.push_back("SSL_CERT_FILE=" + TestCa::get().ca_cert);
    options.environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + bus_->address());
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return options;
  }

  Outcome rp(const std::string& project, bool quiet = false, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> args = {"/rp", project};
    if (quiet) args.push_back("/q");
    return runner_.run(args, rp_options(environment));
  }

  // A project whose Output Folder is out and Input Folder in, with the
  // account and one setting of the main window's.
  void project_make(const std::string& path, const std::string& out, const RpAccount& a) {
    RpTestDocument doc;
    doc.backups_folder = replicate_test::drive_path(root_ + "/backups");
    ASSERT_TRUE(doc.project_new());
    doc.input_folder.text_set_value(replicate_test::drive_path(root_ + "/in"));
    doc.output_folder.text_set_value(replicate_test::drive_path(out));
    doc.server.text_set_value(replicate_test::wide("127.0.0.1"));
    doc.port.value.set_int(a.port);
    doc.user.text_set_value(replicate_test::wide(a.user));
    doc.password.text_set_value(replicate_test::wide(a.password));
    doc.encryption.value.set_int(a.encryption);
    doc.remote_path.text_set_value(replicate_test::wide(a.remote));
    doc.minify.value.set_int(1);
    ASSERT_TRUE(doc.project_save_to(replicate_test::drive_path(path), ProjectFlag::Quiet));
  }

  // The project as the program left it: its replication state and the
  // setting it has no control for.
  struct Reloaded {
    bool opened = false;
    int entries = 0;
    bool replicated = false;
    int minify = 0;
  };
  Reloaded reload(const std::string& path) {
    Reloaded r;
    RpTestDocument doc;
    r.opened = doc.project_open_path(replicate_test::drive_path(path), ProjectFlag::NoHistory) == kProjectOpened;
    r.entries = doc.state.table.count;
    r.replicated = doc.state.replicated();
    r.minify = doc.minify.value.to_int();
    doc.project_close(ProjectCloseFlag::NoHistory);
    return r;
  }
};

struct RpRow {
  const char* what;
  bool tls;
  int encryption;
};

class ReplicateProjectServers : public ReplicateProjectProgram, public ::testing::WithParamInterface<RpRow> {};

// The first run sends the whole Output Folder and stores the state in the
// project; a second run sends nothing; a touched file and a file deleted on
// the server are exactly what a third run sends.
TEST_P(ReplicateProjectServers, UploadsWhatChangedAndKeepsTheState) {
  const RpRow& row = GetParam();
  REPLICATE_TEST_NEEDS_VSFTPD();
  if (row.tls) {
    ASSERT_TRUE(TestCa::get().ok);
  }
  std::unique_ptr<replicate_test::Vsftpd> server =
      row.tls ? std::make_unique<replicate_test::Vsftpd>(TestCa::get().server_cert, TestCa::get().server_key)
              : std::make_unique<replicate_test::Vsftpd>();
  ASSERT_NE(server->port, 0) << server->output();
  std::string out = root_ + "/out site";
  replicate_test::fixture_make(out);
  RpAccount account{server->port, "anonymous", "guest-pass@example.com", server->root + "/www", row.encryption};
  std::string project = root_ + "/projects/my site.dulm";
  std::filesystem::create_directories(root_ + "/projects");
  project_make(project, out, account);
  const std::string before = replicate_test::file_read(project);

  Outcome o = rp(project);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(replicate_test::folder_files(account.remote) == replicate_test::folder_files(out));
  size_t files = replicate_test::fixture_files().size();
  EXPECT_EQ(server->uploads().size(), files);
  const std::string after = replicate_test::file_read(project);
  EXPECT_NE(after, before);
  struct stat st {};
  ASSERT_EQ(stat(project.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(after.find(account.password), std::string::npos);
  Reloaded r = reload(project);
  ASSERT_TRUE(r.opened);
  EXPECT_TRUE(r.replicated);
  EXPECT_EQ(r.entries, static_cast<int>(files));
  EXPECT_EQ(r.minify, 1) << "a setting the batch has no control for is kept";
  // Nothing else was left beside the project.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root_ + "/projects"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"my site.dulm"});

  // Unchanged: no STOR, no box, exit 0.
  o = rp(project);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out + o.err, "");
  EXPECT_EQ(server->uploads().size(), files);

  std::filesystem::path touched = out + "/img/icons/home.png";
  std::filesystem::last_write_time(touched, std::filesystem::last_write_time(touched) + std::chrono::seconds(1));
  std::filesystem::remove(account.remote + "/blog/post 7.html");
  o = rp(project, true);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  std::vector<std::string> uploads = server->uploads();
  ASSERT_EQ(uploads.size(), files + 2);
  std::vector<std::string> last(uploads.end() - 2, uploads.end());
  std::sort(last.begin(), last.end());
  std::string base = account.remote;
  std::replace(base.begin(), base.end(), ' ', '_');
  EXPECT_EQ(last, (std::vector<std::string>{base + "/blog/post_7.html", base + "/img/icons/home.png"}));
  EXPECT_TRUE(replicate_test::folder_files(account.remote) == replicate_test::folder_files(out));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplicateProjectServers,
                         ::testing::Values(RpRow{"plain", false, kTlsDisabled},
                                           RpRow{"ftps_certified", true, kTlsCertified}),
                         [](const ::testing::TestParamInfo<RpRow>& info) { return std::string(info.param.what); });

// A run that fails reports on standard error, quiet or not, ends with exit
// code 1 and leaves the project file as it was.
TEST_F(ReplicateProjectProgram, FailuresLeaveTheProjectAlone) {
  if (test_servers::PureFtpd::program().empty()) {
    if (test_servers::server_required()) FAIL() << "pure-ftpd is missing; scripts/install-deps installs it";
    GTEST_SKIP() << "pure-ftpd is not installed (scripts/install-deps installs it)";
  }
  test_servers::PureFtpd server;
  ASSERT_NE(server.port, 0) << server.process.output();
  std::string out = root_ + "/out";
  replicate_test::file_write(out + "/index.html", "<p>hi</p>");
  std::filesystem::create_directories(root_ + "/empty");
  int closed = test_servers::free_port(SOCK_STREAM);
  struct Case {
    const char* what;
    std::string out;
    RpAccount account;
    std::string report;  // how standard error starts
  } cases[] = {
      {"wrong password", out, {server.port, test_servers::kFtpTestUser, "not the password", server.root + "/www"},
       "Connect\nAn error occurred while connecting to FTP server 127.0.0.1\r\nError code 10: Login failed\n"},
      {"nobody listens", out, {closed, "ann", "secret", "/www"},
       "Connect\nAn error occurred while connecting to FTP server 127.0.0.1\r\nError code 8: Connection failed\n"},
      {"no password", out, {server.port, "ann", "", "/www"}, "Replicate\nThe FTP password must be specified.\n"},
      {"no files", root_ + "/empty", {server.port, "ann", "secret", "/www"},
       "Replicate\nThe local folder \"" + root_ + "/empty" +
           "\" does not contain any files.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string project = root_ + "/p.dulm";
    project_make(project, c.out, c.account);
    const std::string before = replicate_test::file_read(project);
    for (bool quiet : {false, true}) {
      Outcome o = rp(project, quiet);
      EXPECT_EQ(o.code, 1);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err.rfind(c.report, 0), 0u) << o.err;
      if (!c.account.password.empty()) {
        EXPECT_EQ(o.err.find(c.account.password), std::string::npos);
      }
      EXPECT_EQ(replicate_test::file_read(project), before);
    }
    EXPECT_FALSE(std::filesystem::exists(server.root + "/www/index.html"));
  }
}

// A project copied to another user's home holds a password that user's key
// cannot read: the run says so, rather than asking for a password that was
// given, and leaves the project alone. Its owner's runs read it.
TEST_F(ReplicateProjectProgram, APasswordStoredWithAnotherUsersKeyIsSaidSo) {
  std::string out = root_ + "/out";
  replicate_test::file_write(out + "/index.html", "<p>hi</p>");
  std::string project = root_ + "/p.dulm";
  project_make(project, out, {test_servers::free_port(SOCK_STREAM), "ann", "secret", "/www"});
  const std::string before = replicate_test::file_read(project);
  RunOptions other = rp_options();
  other.home = root_ + "/other home";
  std::filesystem::create_directories(other.home + "/run");
  chmod((other.home + "/run").c_str(), 0700);
  Outcome o = runner_.run({"/rp", project}, other);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err,
            "Replicate\nThe FTP password stored in the project cannot be read with your key: the project was saved by "
            "another user, or your key (settings.key) has changed since.  Enter the password again.\n");
  EXPECT_EQ(replicate_test::file_read(project), before);
  // The owner's key reads it: the run gets as far as connecting.
  o = rp(project);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err.rfind("Connect\n", 0), 0u) << o.err;
}

// Like the window's Replicate, /rp keeps the machine awake while it runs
// (logind's inhibitor) and lets it sleep again when the run ends. Without
// logind it says so once on standard error, unless quiet, and runs all the
// same.
TEST_F(ReplicateProjectProgram, KeepsTheSystemAwakeWhileItRuns) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  replicate_test::Vsftpd server;
  ASSERT_NE(server.port, 0) << server.output();
  std::string out = root_ + "/out";
  replicate_test::file_write(out + "/index.html", "<p>hi</p>");
  std::string project = root_ + "/p.dulm";
  project_make(project, out, {server.port, "anonymous", "guest", server.root + "/www"});
  Outcome o = rp(project);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(server.uploads().size(), 1u);
  ASSERT_EQ(logind_.calls().size(), 1u);
  EXPECT_EQ(logind_.calls()[0].what, "sleep:idle");
  EXPECT_EQ(logind_.calls()[0].mode, "block");
  EXPECT_TRUE(logind_.released(0)) << "the system stays awake after /rp ended";

  PrivateBus no_logind;
  ASSERT_FALSE(no_logind.address().empty());
  replicate_test::file_write(out + "/more.html", "<p>more</p>");
  o = rp(project, false, {"DBUS_SYSTEM_BUS_ADDRESS=" + no_logind.address()});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err.rfind("The system cannot be kept awake while the program works (logind's inhibitor): ", 0), 0u)
      << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_EQ(server.uploads().size(), 2u);
  replicate_test::file_write(out + "/last.html", "<p>last</p>");
  o = rp(project, true, {"DBUS_SYSTEM_BUS_ADDRESS=" + no_logind.address()});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(server.uploads().size(), 3u);
  EXPECT_EQ(logind_.calls().size(), 1u);
}

// Ctrl+C while the server takes no data stops /rp at once, not after the
// 30 seconds' time-out: the report still comes, the exit code is 1, the
// project is left as it was (the next run sends the file again), and the
// system may sleep again.
TEST_F(ReplicateProjectProgram, CtrlCStopsAStalledUploadAtOnce) {
  test_servers::ScriptedFtp server("stall-uploads");
  ASSERT_NE(server.port, 0) << server.process.output();
  std::string out = root_ + "/out";
  replicate_test::file_write(out + "/big.bin", std::string(8 << 20, 'b'));
  std::string project = root_ + "/p.dulm";
  project_make(project, out, {server.port, "anonymous", "guest", "/www"});
  const std::string before = replicate_test::file_read(project);
  RunningProgram running = runner_.start({"/rp", project}, rp_options());
  ASSERT_TRUE(replicate_test::command_seen(server, "STOR "));
  auto interrupted = std::chrono::steady_clock::now();
  kill(running.pid, SIGINT);
  Outcome o = runner_.finish(running);
  auto took = std::chrono::steady_clock::now() - interrupted;
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_EQ(o.err.rfind("Upload\nErrors occurred while uploading files.\r\n"
                        "0 of 1 file was uploaded.  The upload was stopped.\nFailed to upload " +
                            out + "/big.bin",
                        0),
            0u)
      << o.err;
  EXPECT_NE(o.err.find(">Failed to upload file, code 25: Aborted by the user\r\n"), std::string::npos) << o.err;
  EXPECT_LT(took, std::chrono::seconds(20));
  EXPECT_EQ(replicate_test::file_read(project), before);
  ASSERT_EQ(logind_.calls().size(), 1u);
  EXPECT_TRUE(logind_.released(0));
}

TEST_F(ReplicateProjectProgram, CommandLineErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"/rp"}, "Error\nThe command line is invalid.  The /rp switch expects one parameter: the project file.\n"},
      {{"/rp", "a.dulm", "b.dulm"},
       "Error\nThe command line is invalid.  The /rp switch expects one parameter: the project file.\n"},
  };
  RunOptions options;
  options.home = home_;
  options.directory = root_;
  for (const Case& c : cases) {
    Outcome o = runner_.run(c.arguments, options);
    EXPECT_EQ(o.code, 255);
    EXPECT_EQ(o.err, c.err);
  }
  // A project that cannot be opened: its own error, exit -1, nothing made.
  Outcome o = runner_.run({"/rp", root_ + "/missing.dulm"}, options);
  EXPECT_EQ(o.code, 255);
  EXPECT_EQ(o.err.rfind("Error\nUnable to open project file:\r\n" + root_ + "/missing.dulm",
                        0),
            0u)
      << o.err;
  EXPECT_FALSE(std::filesystem::exists(root_ + "/missing.dulm"));
}

// A project the main window saved and /rp then renewed is, for the main
// window, the project as the run left it: closing it asks no "Save
// changes?", though the window finds a change by comparing the bytes it
// would write with the file. The run keeps the window's settings that it
// has no field for, and the window sees the renewed state.
TEST_F(ReplicateProjectProgram, TheWindowFindsAProjectThatRpRenewedUnchanged) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  replicate_test::Vsftpd server;
  ASSERT_NE(server.port, 0) << server.output();
  std::string out = root_ + "/out";
  replicate_test::fixture_make(out);
  const std::string project = root_ + "/my site.dulm";
  const String path = replicate_test::drive_path(project);
  {
    MainWindow w;
    ASSERT_TRUE(w.project_new());
    w.output_folder.path_set_from_wide(replicate_test::drive_path(out).w_str());
    w.server.text_set("127.0.0.1");
    w.port.text_set(std::to_string(server.port).c_str());
    w.user.text_set("anonymous");
    w.password.text_set("guest-pass@example.com");
    w.remote_path.text_set((server.root + "/www").c_str());
    w.minify_css.checked_set(false);
    ASSERT_TRUE(w.project_save_to(path, ProjectFlag::NoBackup));
    w.project_close(ProjectCloseFlag::NoHistory);
  }
  const std::string before = replicate_test::file_read(project);
  Outcome o = rp(project);
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(server.uploads().size(), replicate_test::fixture_files().size());
  ASSERT_NE(replicate_test::file_read(project), before) << "the run stored no state";

  MainWindow w;
  ASSERT_TRUE(w.window_show(true));
  ASSERT_EQ(w.project_open_path(path, ProjectFlag::NoHistory), kProjectOpened);
  EXPECT_TRUE(w.replication.replicated());
  EXPECT_FALSE(w.minify_css.checked_get());
  EXPECT_FALSE(w.project_changed());
  EXPECT_TRUE(w.project_save_ask());
  EXPECT_TRUE(boxes_seen().empty());
  w.project_close(ProjectCloseFlag::NoHistory);
}

}  // namespace
