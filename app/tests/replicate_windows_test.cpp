// Replicate from the project window, headless: the list of changed files
// answered by the choice window's test hook, the boxes recorded, the
// settings' faults, and the Test FTP Server command through the
// framework's server test with its report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/replicate/ftp_test_thread.h"
#include "app/replicate/replicate_project.h"
#include "app/replicate/replicate_windows.h"
#include "app/tests/replicate_test_support.h"
#include "tools/servers/tw_server_windows.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tests/window_test_support.h"

namespace {

std::string replicate_windows_text(const String& wide) { return replicate_test::utf8(wide); }

// What the list window was shown, and the file the hook unchecks (empty:
// none; "cancel": the list is cancelled).
std::vector<std::string>& replicate_windows_listed() {
  // The static outlives each window: the hook fills it while the command runs, and the test reads
  // it after the command has returned.
  static std::vector<std::string> v;
  return v;
}
std::string& replicate_windows_uncheck() {
  static std::string s;
  return s;
}
std::string& replicate_windows_title() {
  // SetUp does not clear this one, so it holds the title of the last list shown, even one from an
  // earlier test.
  static std::string s;
  return s;
}

// Stands in for the user at the list window: it records the title and the entries, unchecks at
// most the file asked for, and answers through its return value, false meaning Cancel.
bool replicate_windows_answer(ChoiceWindow& window) {
  replicate_windows_title() = replicate_windows_text(window.title);
  // Emptied for each window, so that a second run's list is not appended to the first's.
  replicate_windows_listed().clear();
  for (size_t i = 0; i < window.entries.size(); ++i) {
    std::string path = replicate_windows_text(window.entries[i].text);
    // The list shows Linux paths.
    EXPECT_EQ(path.rfind('/', 0), 0u) << path;
    // Keeps the part after the last slash: "/x/out/b.html" is recorded as "b.html". A text without
    // a slash would be kept whole, since npos + 1 is 0.
    replicate_windows_listed().push_back(path.substr(path.rfind('/') + 1));
    EXPECT_TRUE(window.entries[i].selected) << path << " starts checked";
    if (replicate_windows_listed().back() == replicate_windows_uncheck()) window.check_set(static_cast<int>(i), false);
  }
  // "cancel" shares the variable with the file names, so no test file may have that name.
  return replicate_windows_uncheck() != "cancel";
}

// Puts the recording hook in place for each test, so the replicate command runs to its end without
// anyone answering the list.
class ReplicateWindows : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    choice_answer_hook_set(replicate_windows_answer);
    // The statics keep their values from one test to the next, so a list or an unchecked name left
    // over would spoil this test.
    replicate_windows_listed().clear();
    replicate_windows_uncheck().clear();
  }
  void TearDown() override {
    // Taken out again so that list windows of later tests are not answered by this hook.
    choice_answer_hook_set(nullptr);
    WindowTest::TearDown();
  }

  // Fills the document's fields directly. The folder goes in as a drive path, "/tmp/out" becoming
  // "C:\tmp\out", while the remote path keeps its Linux form.
  void settings_set(ReplicateProjectDocument& doc, const std::string& out, const std::string& host, int port,
                    const std::string& user, const std::string& password, const std::string& remote) {
    doc.output_folder.text_set_value(replicate_test::drive_path(out));
    doc.server.text_set_value(replicate_test::wide(host));
    doc.port.value.set_int(port);
    doc.user.text_set_value(replicate_test::wide(user));
    doc.password.text_set_value(replicate_test::wide(password));
    doc.remote_path.text_set_value(replicate_test::wide(remote));
  }

  // Gives each box as "caption|text" for comparison in one piece. Each wide character is narrowed
  // by itself, which keeps the text intact only while it is ASCII.
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const BoxSeen& b : boxes_seen())
      out.push_back(std::string(b.caption.begin(), b.caption.end()) + "|" + std::string(b.text.begin(), b.text.end()));
    return out;
  }
};

// The list offers every changed file checked; a file the user unchecks is
// not sent and is offered again next time; Cancel sends nothing.
TEST_F(ReplicateWindows, TheListDecidesWhatIsSent) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  replicate_test::Vsftpd server;
  // The constructor reports a failed start by setting the port to 0.
  ASSERT_NE(server.port, 0) << server.output();
  std::string out = root_ + "/out";
  for (const char* name : {"a.html", "b.html", "c.html"}) replicate_test::file_write(out + "/" + name, name);
  // Nothing has created "www" yet, so the first replication also has to make the remote folder.
  std::string remote = server.root + "/www";

  ReplicateProjectDocument doc;
  ASSERT_TRUE(doc.project_new());
  settings_set(doc, out, "127.0.0.1", server.port, "anonymous", "guest@example.com", remote);
  FTP_Client ftp;

  replicate_windows_uncheck() = "b.html";
  EXPECT_TRUE(project_replicate_command(doc, doc.state, ftp));
  EXPECT_EQ(replicate_windows_title(), "Replicate");
  EXPECT_EQ(replicate_windows_listed(), (std::vector<std::string>{"a.html", "b.html", "c.html"}));
  EXPECT_TRUE(std::filesystem::exists(remote + "/a.html"));
  EXPECT_FALSE(std::filesystem::exists(remote + "/b.html"));
  EXPECT_TRUE(std::filesystem::exists(remote + "/c.html"));
  EXPECT_EQ(boxes(), std::vector<std::string>{"Replicate|2 files were successfully uploaded."});
  EXPECT_TRUE(doc.state.replicated());
  EXPECT_FALSE(project_replicate_running());

  // Only the file left out is offered again; Cancel sends nothing.
  boxes_seen().clear();
  replicate_windows_uncheck() = "cancel";
  // A cancelled list makes the command return false, with no box.
  EXPECT_FALSE(project_replicate_command(doc, doc.state, ftp));
  EXPECT_EQ(replicate_windows_listed(), std::vector<std::string>{"b.html"});
  EXPECT_FALSE(std::filesystem::exists(remote + "/b.html"));
  EXPECT_TRUE(boxes().empty());

  // An empty name matches no entry, so everything listed stays checked. The boxes need no clearing
  // here because the cancelled run showed none.
  replicate_windows_uncheck().clear();
  EXPECT_TRUE(project_replicate_command(doc, doc.state, ftp));
  EXPECT_TRUE(std::filesystem::exists(remote + "/b.html"));
  EXPECT_EQ(boxes(), std::vector<std::string>{"Replicate|1 files were successfully uploaded."});

  // Nothing changed: the box says so.
  boxes_seen().clear();
  // Having nothing to send still counts as success, unlike Cancel.
  EXPECT_TRUE(project_replicate_command(doc, doc.state, ftp));
  EXPECT_EQ(boxes(), std::vector<std::string>{"Replicate|No files have changed since the last replication."});
  ftp.disconnect();
  doc.project_close(ProjectCloseFlag::NoHistory);
}

// A fault of the settings is shown before anything is listed or
// connected.
TEST_F(ReplicateWindows, SettingFaults) {
  std::string out = root_ + "/out";
  replicate_test::file_write(out + "/a.html", "a");
  // Each row has one fault and is otherwise valid, so the message can come only from that setting.
  // The first host is a blank, not an empty text: blanks alone do not count as a server.
  struct Case {
    std::string host;
    int port;
    std::string user, password, message;
  } cases[] = {
      {" ", 21, "ann", "pw", "The FTP server must be specified."},
      {"bad host!", 21, "ann", "pw", "The FTP server is not legal syntax.  It must be a domain name or IP address."},
      {"127.0.0.1", 0, "ann", "pw", "The port is not valid."},
      {"127.0.0.1", 21, "", "pw", "The FTP user must be specified."},
      {"127.0.0.1", 21, "ann", "", "The FTP password must be specified."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    boxes_seen().clear();
    ReplicateProjectDocument doc;
    ASSERT_TRUE(doc.project_new());
    settings_set(doc, out, c.host, c.port, c.user, c.password, "/www");
    FTP_Client ftp;
    EXPECT_FALSE(project_replicate_command(doc, doc.state, ftp));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Replicate|" + c.message});
    EXPECT_FALSE(ftp.is_connected());
    // The list is cleared only in SetUp and by the hook, so finding it empty shows that no list
    // window opened in this case or an earlier one.
    EXPECT_TRUE(replicate_windows_listed().empty());
  }
}

std::vector<ServerTestReport>& replicate_windows_reports() {
  static std::vector<ServerTestReport> v;
  return v;
}

// The Test FTP Server command: the report of the framework's server test
// with the test's log and its status line.
TEST_F(ReplicateWindows, FtpServerTestCommand) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  replicate_test::Vsftpd server;
  ASSERT_NE(server.port, 0) << server.output();
  ServerWindowMakers makers;
  // Takes the place of the report window and keeps a copy of each report, to be examined after the
  // command returns.
  makers.report = [](const ServerTestReport& report) { replicate_windows_reports().push_back(report); };
  server_windows_install(makers);
  replicate_windows_reports().clear();
  // Nothing listens on this port, which gives the second case its failed connection.
  int closed = test_servers::free_port(SOCK_STREAM);
  struct Case {
    int port;
    bool success;
    std::string result, status;
  } cases[] = {
      {server.port, true, "Result: OK", "Success"},
      {closed, false, "Result: FAILED, code 8: Connection failed", "Failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    replicate_windows_reports().clear();
    FtpAccount account;
    account.host = "127.0.0.1";
    account.port = c.port;
    account.user = "anonymous";
    // The distinctive "guest-secret" can be searched for in the log below, to show that the
    // password is not written there.
    account.password = "guest-secret@example.com";
    EXPECT_EQ(ftp_server_test_command(nullptr, account), c.success);
    ASSERT_EQ(replicate_windows_reports().size(), 1u);
    const ServerTestReport& r = replicate_windows_reports()[0];
    EXPECT_EQ(std::string(r.title.c_str()), "Test Server");
    std::string log = replicate_windows_text(r.log);
    // Searching backwards from position 0 can match only at the start, so this compares the log's
    // beginning and leaves the lines after the result free.
    EXPECT_EQ(log.rfind("Test FTP Server\r\n\r\nServer: 127.0.0.1\r\nPort: " + std::to_string(c.port) +
                            "\r\nUser: anonymous\r\n" + c.result,
                        0),
              0u)
        << log;
    EXPECT_EQ(log.find("guest-secret"), std::string::npos);
    EXPECT_EQ(std::string(r.status.c_str()), c.status);
  }
  // Empty makers replace the recording one, so later tests do not add to these reports.
  server_windows_install(ServerWindowMakers());
  // Both the successful and the failed test must have ended their threads by now.
  EXPECT_EQ(ftp_test_threads_running(), 0);
}

}  // namespace
