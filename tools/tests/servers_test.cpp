// The server windows' activities against real servers on loopback: the
// HTTP worker with the scripted HTTP server, e-mail sending with aiosmtpd,
// the server-test wait and report with test threads, and the port field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/window/tw_window.h"
#include "core/tests/test_support.h"
#include "net/tests/http_servers.h"
#include "net/tests/mail_test_support.h"
#include "net/tw_http.h"
#include "net/tw_socket.h"
#include "tools/servers/tw_email_send.h"
#include "tools/servers/tw_http_worker.h"
#include "tools/servers/tw_port_editbox.h"
#include "tools/servers/tw_server_test.h"
#include "window/tests/window_test_support.h"

namespace {

using test_servers::Process;
using test_servers::ScriptedHttp;
using test_servers::TempFolder;

// What the faces of the tests saw, and when they press Abort.
struct ServersSeen {
  std::vector<std::string> details;
  std::vector<double> fractions;
  int elapsed_updates = 0;
  // The limit is compared with "greater than" after counting, so 3 lets three updates pass and
  // aborts at the fourth.
  int abort_after_updates = -1;  // -1: never
  bool abort_on_report = false;
  std::vector<std::string> progress_titles;
  std::vector<std::string> busy_titles, busy_texts;
  // Counts like the limit above: with 10, the eleventh poll is the first to answer yes.
  int busy_abort_after_polls = -1;  // -1: never
  int busy_polls = 0;
  std::vector<ServerTestReport> reports;
};

// One record shared by the makers and the faces they create. The makers' lambdas capture nothing,
// so a static is how they reach it; SetUp replaces it with a fresh one for each test.
ServersSeen& servers_seen() {
  static ServersSeen seen;
  return seen;
}

// Notes what it is shown and can press Abort in two places: elapsed_update, which the HTTP test
// uses, and progress_report, which the mail test uses. Its fraction_set never aborts.
class ServersTestProgress : public TransferProgress {
 public:
  void detail_set(const String& text) override { servers_seen().details.push_back(text.c_str()); }
  bool fraction_set(double fraction) override {
    servers_seen().fractions.push_back(fraction);
    return false;
  }
  bool elapsed_update() override {
    ServersSeen& s = servers_seen();
    ++s.elapsed_updates;
    return s.abort_after_updates >= 0 && s.elapsed_updates > s.abort_after_updates;
  }
  bool progress_report(int64_t done, int64_t total, const char* text) override {
    // Answers before the base class sees the report, so an aborted report leaves nothing in the
    // record through this call.
    if (servers_seen().abort_on_report) return true;
    return TransferProgress::progress_report(done, total, text);
  }
};

// Counts how often it is asked about Abort, so a test sets the moment of the abort in polls rather
// than in time.
class ServersTestBusy : public BusyFace {
 public:
  void text_set(const String& text) override { servers_seen().busy_texts.push_back(utf8_of(text)); }
  bool aborted() override {
    ServersSeen& s = servers_seen();
    ++s.busy_polls;
    return s.busy_abort_after_polls >= 0 && s.busy_polls > s.busy_abort_after_polls;
  }
  // Keeps one char per UTF-16 unit, which is enough for the ASCII titles and texts of these tests.
  static std::string utf8_of(const String& wide) {
    std::u16string w = wide_of(wide);
    return std::string(w.begin(), w.end());
  }
};

class ServersTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    network_startup();
    servers_seen() = ServersSeen();
    ServerWindowMakers makers;
    // The face is created with new and no pointer to it is kept here, so whoever asked for it has
    // to delete it. Title and heading are noted as one string, as in "Revision
    // History|Downloading".
    makers.progress = [](const ProgressWindowRequest& r) -> TransferProgress* {
      servers_seen().progress_titles.push_back(ServersTestBusy::utf8_of(r.title) + "|" +
                                               ServersTestBusy::utf8_of(r.heading));
      return new ServersTestProgress;
    };
    makers.busy = [](const BusyWindowRequest& r) -> BusyFace* {
      // The flags are noted as a number behind the title and the text, so one comparison covers
      // all three, as in "Test Server|Testing slow.one...|3".
      servers_seen().busy_titles.push_back(ServersTestBusy::utf8_of(r.title) + "|" + ServersTestBusy::utf8_of(r.text) +
                                           "|" + std::to_string(r.flags.word()));
      return new ServersTestBusy;
    };
    // Stores a copy, so a test can examine the report after the run that made it has ended.
    makers.report = [](const ServerTestReport& r) { servers_seen().reports.push_back(r); };
    server_windows_install(makers);
  }
  void TearDown() override {
    server_windows_install(ServerWindowMakers());
    WindowTest::TearDown();
  }
};

// Options passed in replace the default instead of adding to it. A caller that wants no progress
// window and something more must name both, as the POST below does.
HttpRequest servers_request(const std::string& url, uint32_t options = kHttpWorkerNoProgress) {
  HttpRequest r;
  r.address = String(url.c_str());
  r.options = options;
  return r;
}

// ---- The port field ----

class ServersPortWindow : public Window {
 public:
  std::vector<std::string> messages;
  // Takes the place of showing the message, so a test can read the complaint that validate makes.
  void control_message_show(Control* control, const char* message) override { messages.push_back(message); }
};

TEST_F(ServersTest, PortFieldAcceptsOneTo65535) {
  ServersPortWindow w;
  PortEditbox port;
  port.window_set(&w);
  // Five digits still allow 65536 to 99999, so the length limit cannot replace the range check the
  // cases below go through.
  EXPECT_EQ(port.length_limit, 5);
  EXPECT_EQ(port.input_kind, InputKind::Digits);
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"0", false}, {"65536", false}, {"", false}, {"99999", false},
               {"1", true},  {"65535", true},  {"21", true}, {"00990", true}};
  for (const Case& c : cases) {
    // Emptied for each case, because the comparison below expects exactly one complaint or none.
    w.messages.clear();
    port.text_set(c.text);
    EXPECT_EQ(port.validate(), c.valid) << c.text;
    EXPECT_EQ(w.messages, c.valid ? std::vector<std::string>{} : std::vector<std::string>{"The port is not valid."})
        << c.text;
  }
  // A copy is a port field too.
  std::unique_ptr<Combobox> copy(port.clone());
  // clone answers with a Combobox pointer, so the cast is what shows that the copy kept the
  // derived type and with it the port check.
  ASSERT_NE(dynamic_cast<PortEditbox*>(copy.get()), nullptr);
}

// ---- The HTTP worker ----

TEST_F(ServersTest, RequestsRunOnTheWorker) {
  ScriptedHttp server;
  ASSERT_NE(server.port, 0);

  HttpResult r = http_request_run(servers_request(server.url("/hello")), nullptr);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(bytes_of(r.body), "hello");
  EXPECT_NE(bytes_of(r.results[0]).find("Content-Length: 5\r\n"), std::string::npos) << bytes_of(r.results[0]);
  // The request was for /hello, yet this entry holds the server's root address without the path.
  EXPECT_EQ(bytes_of(r.results[1]), server.url("/"));
  EXPECT_EQ(bytes_of(r.log), "");

  // A POST with the text the client appends to the head.
  HttpRequest post = servers_request(server.url("/echo"), kHttpWorkerNoProgress | kHttpPost);
  // The posted text carries its own headers, the blank line and the body. "some=body" is 9 bytes
  // long, so a changed body needs a changed Content-Length.
  post.posted = String("Content-Type: text/plain\r\nContent-Length: 9\r\n\r\nsome=body");
  r = http_request_run(post, nullptr);
  EXPECT_EQ(r.status, 200);
  // Searching backwards from position 0 can only match at the start, so this is a "begins with"
  // test. The server echoes the request, which lets the body show what was sent.
  EXPECT_EQ(bytes_of(r.body).rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << bytes_of(r.body);
  EXPECT_NE(bytes_of(r.body).find("\r\n\r\nsome=body"), std::string::npos) << bytes_of(r.body);

  // With a progress window of its own: opened with the title and the text,
  // fed the client's status lines and fractions.
  HttpResult shown = http_request_with_progress(nullptr, servers_request(server.url("/chunked"), kHttpWorkerLargeHeading),
                                                wide_string(u"Revision History"), wide_string(u"Downloading"), nullptr);
  EXPECT_EQ(shown.status, 200);
  EXPECT_EQ(servers_seen().progress_titles, std::vector<std::string>{"Revision History|Downloading"});
  ASSERT_FALSE(servers_seen().details.empty());
  // The first detail is a single space, not an empty text, and front() needs the check above it.
  EXPECT_EQ(servers_seen().details.front(), " ");
  EXPECT_FALSE(servers_seen().fractions.empty());
  for (double f : servers_seen().fractions) {
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
}

TEST_F(ServersTest, FailuresAreDescribedInTheLog) {
  ScriptedHttp server;
  ASSERT_NE(server.port, 0);
  // The server's status: the log says it, and with the option it becomes
  // the body.
  HttpResult r = http_request_run(servers_request(server.url("/always500")), nullptr);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(bytes_of(r.log), "HTTP error #500: Internal server error");
  // The same request as before with one more option: the sentence that stood only in the log is
  // now expected as the body.
  r = http_request_run(servers_request(server.url("/always500"), kHttpWorkerNoProgress | kHttpWorkerLogOnFailure),
                       nullptr);
  EXPECT_EQ(bytes_of(r.body), "HTTP error #500: Internal server error");

  // Nobody listens: the client's code, then the socket's own account.
  int closed = test_servers::free_port(SOCK_STREAM);
  r = http_request_run(servers_request("http://127.0.0.1:" + std::to_string(closed) + "/"), nullptr);
  // Without a connection there is no HTTP status, so the field holds the client's own code, which
  // the log prints as 1005.
  EXPECT_EQ(r.status, kHttpConnectFailed);
  std::string log = bytes_of(r.log);
  EXPECT_EQ(log.rfind("HTTP error #1005: Failed to connect\r\n", 0), 0u) << log;
  // Only the length is compared: something must follow the client's line, but its wording is left
  // open.
  EXPECT_GT(log.size(), std::string("HTTP error #1005: Failed to connect\r\n").size()) << log;
}

TEST_F(ServersTest, AbortEndsTheWaitAtOnce) {
  ScriptedHttp server;
  ASSERT_NE(server.port, 0);
  for (const char* path : {"/stall", "/slow-body"}) {
    // Reset for each path, since a count left at 4 by the first would abort the second at its
    // first update. The limit is part of the record and must be set again afterwards.
    servers_seen() = ServersSeen();
    servers_seen().abort_after_updates = 3;
    ServersTestProgress progress;
    auto start = std::chrono::steady_clock::now();
    // The caller's own progress object goes in, with options 0 instead of the no-progress default,
    // so that its elapsed_update is asked during the wait.
    HttpResult r = http_request_run(servers_request(server.url(path), 0), &progress);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, kHttpAborted) << path;
    std::string log = bytes_of(r.log);
    const std::string said = "\r\nAborted by the user.";
    // Guards the subtraction below, which is unsigned and would wrap round for a log shorter than
    // the sentence.
    ASSERT_GE(log.size(), said.size()) << path;
    EXPECT_EQ(log.substr(log.size() - said.size()), said) << log;
    EXPECT_EQ(bytes_of(r.body), "") << path;
    // The server stays silent for 10 s; the wait ends after a few polls.
    EXPECT_LT(took, std::chrono::seconds(3)) << path;
  }
}

TEST_F(ServersTest, FireAndForgetReturnsAtOnce) {
  ScriptedHttp server;
  ASSERT_NE(server.port, 0);
  // The server holds /stall back, so the 200 does not stand for an answer from it; it only says
  // that the request was handed over.
  HttpResult r = http_request_run(servers_request(server.url("/stall"), kHttpWorkerFireAndForget), nullptr);
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(servers_seen().progress_titles.empty());
  // The request still goes out.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The call may return before the request reaches the server, so its list is polled for up to 10
  // seconds. The check after the loop keeps front() off an empty list if the time runs out.
  while (server.requests().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(server.requests().empty());
  EXPECT_NE(server.requests().front().find("GET /stall"), std::string::npos) << server.requests().front();
}

// ---- E-mail ----

struct ServersSmtp {
  // Declared before the process, so it is destroyed after it: members go in reverse order, and the
  // log's folder must outlast the server that writes there.
  TempFolder folder;
  Process process;
  int port = 0;
  std::string log_path;
  explicit ServersSmtp(const std::vector<std::string>& options) {
    log_path = folder.file("messages.log");
    std::vector<std::string> argv = {test_servers::python(),
                                     test_servers::source_dir() + "/net/tests/servers/smtp_server.py", "--log",
                                     log_path};
    argv.insert(argv.end(), options.begin(), options.end());
    // If the process does not start, the port stays 0. Callers check for that first and print the
    // server's output as the reason.
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }
  // Reads the file anew at each call, so two calls can be compared to see whether anything arrived
  // between them.
  std::string received() const { return mail_test::file_read(log_path); }
};

// Builds a message ready to send through a single relay on loopback. Each send in the tests gets a
// new one, so no error text or log carries over from the send before.
std::unique_ptr<EmailSendUi> servers_mail(int port) {
  auto ui = std::make_unique<EmailSendUi>();
  SMTP_Server relay;
  relay.host = "127.0.0.1";
  relay.port = port;
  ui->delivery.servers.add(relay);
  ui->delivery.socket.timeout_ms = 20000;
  ui->message = std::make_unique<EmailMessage>();
  EmailMessage& m = *ui->message;
  // The failure report is expected to quote the protocol, such as ">MAIL FROM", so logging has to
  // be on before the message is sent.
  m.logging = true;
  m.from = "Tester <tester@pravix.test>";
  m.to = "support@pravix.test";
  m.recipient_add(String("support@pravix.test"));
  m.subject = "Feedback";
  m.plain_body = "Hello\r\n";
  return ui;
}

TEST_F(ServersTest, MailIsSentWithProgressAndTheOutcomeSaid) {
  ServersSmtp server({});
  ASSERT_NE(server.port, 0) << server.process.output();

  std::unique_ptr<EmailSendUi> ui = servers_mail(server.port);
  EXPECT_TRUE(ui->send());
  EXPECT_NE(server.received().find("Feedback"), std::string::npos);
  EXPECT_EQ(servers_seen().progress_titles, std::vector<std::string>{"Sending Email|Sending to support@pravix.test"});
  EXPECT_FALSE(servers_seen().details.empty());
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().caption, u"Success");
  EXPECT_EQ(boxes_seen().back().text, u"Message sent successfully.");

  // Refused: the failure report with the error and the protocol log, on
  // standard output headless; no box.
  ServersSmtp refusing({"--refuse-content"});
  ASSERT_NE(refusing.port, 0) << refusing.process.output();
  ui = servers_mail(refusing.port);
  // The successful send left its box in the list, which would spoil the check that a refusal shows
  // none.
  boxes_seen().clear();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ui->send());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Error\nFailed to send email.\r\n\r\n", 0), 0u) << out;
  // The wording of the error is taken from the message itself, so the test does not depend on how
  // the server phrases its refusal.
  EXPECT_NE(out.find(bytes_of(ui->message->error_text)), std::string::npos) << out;
  EXPECT_NE(out.find(">MAIL FROM"), std::string::npos) << out;
  EXPECT_TRUE(boxes_seen().empty());

  // Aborted in the progress window: said so, with no failure report, and
  // nothing delivered.
  std::string before = server.received();
  // The first server is used again because it accepts mail: only the abort can make this send
  // fail, and its log can be compared with the earlier reading.
  servers_seen().abort_on_report = true;
  ui = servers_mail(server.port);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ui->send());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().caption, u"Aborted");
  EXPECT_EQ(boxes_seen().back().text, u"The email delivery was aborted by the user.");
  EXPECT_EQ(server.received(), before);

  // With neither a message nor a server set, send has to answer false.
  EmailSendUi empty;
  EXPECT_FALSE(empty.send());
}

// ---- Server tests ----

// A test of servers: each name succeeds unless it begins with "bad"; it
// takes ms per server and can be stopped.
class ServersTestThread : public ServerTestThread {
 public:
  std::vector<std::string> servers;
  int ms = 0;
  // Works through the names in order. A failure clears success but the remaining names are still
  // tested, while a cancel ends the run at once.
  void run() override {
    for (const std::string& s : servers) {
      // Sent before the work begins, so the busy window can name the server being tested while it
      // waits.
      outbox_push_text(kServerTestItemText, ("Testing " + s + "...").c_str());
      // The time is slept in slices of 10 ms so that a cancel is noticed within about one slice.
      // With ms at 0 the loop is skipped.
      for (int waited = 0; waited < ms && !cancel; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // A server cut short is counted neither as succeeded nor as failed. With both counts at 0
      // the status can become "Aborted" instead of "Failed".
      if (cancel) {
        success = false;
        return;
      }
      // Only a name that begins with "bad" fails: "bad.two" does, "ftp.bad" would not.
      bool good = s.rfind("bad", 0) != 0;
      status_append_text((s + (good ? ": OK\r\n" : ": failed\r\n")).c_str());
      if (good) {
        ++succeeded;
      } else {
        ++failed;
        success = false;
      }
    }
  }
};

// The thread is created with new and passed straight to server_test_run; the tests neither delete
// it nor use it after that call.
ServersTestThread* servers_test_thread(std::vector<std::string> servers, int ms) {
  auto* t = new ServersTestThread;
  t->servers = std::move(servers);
  t->ms = ms;
  return t;
}

TEST(ServerTestStatus, Texts) {
  struct Case {
    int succeeded, failed;
    bool aborted;
    const char* text;
    StatusKind kind;
  } cases[] = {
      {0, 2, false, "Failed", StatusKind::kError},
      {3, 1, false, "3 Succeeded, 1 Failed", StatusKind::kNeutral},
      {2, 0, false, "Success", StatusKind::kSuccess},
      {0, 0, false, "No Test Performed", StatusKind::kNeutral},
      {0, 0, true, "Aborted", StatusKind::kNeutral},
      {1, 0, true, "Success", StatusKind::kSuccess},
  };
  for (const Case& c : cases) {
    // Begins as kSuccess, so the rows that expect an error or a neutral kind pass only if the
    // function really writes it. The last row shows that an abort does not change the status once
    // a server has succeeded.
    StatusKind kind = StatusKind::kSuccess;
    EXPECT_EQ(bytes_of(server_test_status_text(c.succeeded, c.failed, c.aborted, &kind)), c.text);
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

TEST_F(ServersTest, AQuickTestShowsNoBusyWindowAndReportsAsAsked) {
  ServerTestRequest request;
  request.title = "Test Server";
  String log;
  EXPECT_TRUE(server_test_run(request, servers_test_thread({"ftp.one", "ftp.two"}, 0), &log));
  EXPECT_TRUE(servers_seen().busy_titles.empty());
  std::string text = bytes_of(log);
  // Only the beginning is compared, because the time of completion that follows differs from run
  // to run.
  EXPECT_EQ(text.rfind("ftp.one: OK\r\nftp.two: OK\r\n\r\nOperation completed: ", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nElapsed time: "), std::string::npos) << text;
  ASSERT_EQ(servers_seen().reports.size(), 1u);
  // A reference into the vector: the next report may move its elements, so everything about this
  // one is read before another test is run.
  const ServerTestReport& shown = servers_seen().reports[0];
  EXPECT_EQ(bytes_of(shown.status), "Success");
  EXPECT_EQ(shown.kind, StatusKind::kSuccess);
  EXPECT_EQ(bytes_of(shown.title), "Test Server");
  EXPECT_FALSE(shown.help_button);

  // Report modes: on failure only, never; a failure with a support address
  // offers to ask the maker, the log in the message.
  request.report_mode = kServerTestReportOnFailure;
  EXPECT_TRUE(server_test_run(request, servers_test_thread({"ftp.one"}, 0), nullptr));
  // Still 1: the successful run was not reported, since this mode asks for failures only.
  EXPECT_EQ(servers_seen().reports.size(), 1u);
  request.support_address = "support@vostrelin.test";
  // One failing server of two makes the whole result false, though the status still counts both.
  EXPECT_FALSE(server_test_run(request, servers_test_thread({"ftp.one", "bad.two"}, 0), &log));
  ASSERT_EQ(servers_seen().reports.size(), 2u);
  const ServerTestReport& failed = servers_seen().reports[1];
  EXPECT_EQ(bytes_of(failed.status), "1 Succeeded, 1 Failed");
  EXPECT_TRUE(failed.help_button);
  EXPECT_EQ(bytes_of(failed.help_caption), "Request assistance from Vostrelin.");
  std::u16string message = wide_of(failed.help_message);
  EXPECT_EQ(message.rfind(u"Hi Vostrelin!  I'm getting this error when testing my server:\r\n\r\nftp.one: OK\r\n", 0),
            0u);
  request.report_mode = kServerTestReportNever;
  // The mode silences the report, not the result: the failure is still returned, and the number of
  // reports stays at 2.
  EXPECT_FALSE(server_test_run(request, servers_test_thread({"bad.one"}, 0), nullptr));
  EXPECT_EQ(servers_seen().reports.size(), 2u);
}

TEST_F(ServersTest, ALongTestGetsABusyWindowWhoseAbortStopsIt) {
  ServerTestRequest request;
  request.title = "Test Server";
  // Abort a second after the busy window opens.
  servers_seen().busy_abort_after_polls = 10;
  String log;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(server_test_run(request, servers_test_thread({"slow.one"}, 20000), &log));
  auto took = std::chrono::steady_clock::now() - start;
  // The lower bound covers the delay before the busy window opens plus the polls it lets pass. The
  // upper one, far below the 20 seconds the thread would take, shows that the abort really stopped
  // it.
  EXPECT_GT(took, std::chrono::milliseconds(2000));
  EXPECT_LT(took, std::chrono::seconds(8));
  ASSERT_EQ(servers_seen().busy_titles.size(), 1u);
  EXPECT_EQ(servers_seen().busy_titles[0], "Test Server|Testing slow.one...|3");
  std::string text = bytes_of(log);
  // The log opens with empty lines because the thread was stopped before it had appended a result
  // for its only server.
  EXPECT_EQ(text.rfind("\r\n\r\nAborted by the user.\r\n\r\nOperation completed: ", 0), 0u) << text;
  ASSERT_EQ(servers_seen().reports.size(), 1u);
  EXPECT_EQ(bytes_of(servers_seen().reports[0].status), "Aborted");

  // A silent test never gets one.
  servers_seen() = ServersSeen();
  ServersTestThread* quiet = servers_test_thread({"slow.one"}, 2500);
  // Set before the run starts. The fresh record above also switched the abort off again, so this
  // test runs its full 2.5 seconds and succeeds.
  quiet->silent = true;
  EXPECT_TRUE(server_test_run(request, quiet, nullptr));
  EXPECT_TRUE(servers_seen().busy_titles.empty());
}

TEST_F(ServersTest, OneServerTestAtATime) {
  // A second test asked for while one waits (from its report, say) does not
  // run.
  ServerWindowMakers makers;
  // Statics, because the maker's lambda captures nothing.
  static String second_log;
  // Starts as true, so finding it false afterwards proves that the inner call was made and
  // refused.
  static bool second_result = true;
  makers.report = [](const ServerTestReport&) {
    // Called from inside the first test's report, while that server_test_run has not yet returned,
    // which is what makes the window busy.
    second_result = server_test_run(ServerTestRequest(), servers_test_thread({"ftp.two"}, 0), &second_log);
  };
  server_windows_install(makers);
  EXPECT_TRUE(server_test_run(ServerTestRequest(), servers_test_thread({"ftp.one"}, 0), nullptr));
  EXPECT_FALSE(second_result);
  EXPECT_EQ(bytes_of(second_log), "The window is busy with another activity.");
  // The static outlives the test, so its text is released here and not left until the program
  // ends.
  second_log.free();
}

}  // namespace
