// Support feedback: the message and the report as sent, the report holding
// only its own lines, the form's fields, the form posted over TLS (nginx
// with the test CA in front of the scripted server), and, when the post
// fails, the mail through the product's account on aiosmtpd (STARTTLS and
// a login): From the account, Reply-To the user, the identity's header
// line "X-Vostrelin-Internal: 1". The window's checks run through its hook;
// without an address the command says it is not available.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_codepage_convert.h"
#include "net/tests/http_servers.h"
#include "net/tests/mail_test_support.h"
#include "net/tw_mime.h"
#include "storage/tw_known_folder_paths.h"
#include "tools/about/tw_about.h"
#include "tools/feedback/tw_feedback.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tests/window_test_support.h"
#include "window/tw_window_commands.h"

namespace {

using test_servers::NginxTls;
using test_servers::ScriptedHttp;
using test_servers::TestCa;

std::string feedback_narrow(const std::u16string& s) {
  String wide;
  wide.assign_wide(s.data(), static_cast<int>(s.size()));
  String utf8;
  wide_string_to_multibyte(wide, &utf8, 65001, "?", 0);
  return std::string(utf8.c_str(), utf8.length);
}

struct FeedbackScript {
  std::vector<std::string> shown;  // the texts shown before sending
  int answer = 0;                  // 0 Send, 1 Cancel
};
FeedbackScript& feedback_script() {
  static FeedbackScript s;
  return s;
}
std::function<void(FeedbackWindow&)>& feedback_window_act() {
  static std::function<void(FeedbackWindow&)> act;
  return act;
}

struct FeedbackSmtp {
  test_servers::TempFolder folder;
  test_servers::Process process;
  int port = 0;
  std::string log_path;
  FeedbackSmtp() {
    log_path = folder.file("messages.log");
    std::vector<std::string> argv = {test_servers::python(),
                                     test_servers::source_dir() + "/net/tests/servers/smtp_server.py",
                                     "--log",
                                     log_path,
                                     "--user",
                                     "feedback@pravix.test",
                                     "--password",
                                     "account secret",
                                     "--mechanisms",
                                     "PLAIN",
                                     "--cert",
                                     TestCa::get().server_cert,
                                     "--key",
                                     TestCa::get().server_key};
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }
  std::string received() const { return mail_test::file_read(log_path); }
};

class FeedbackTest : public WindowTest {
 protected:
  ProbeWindow owner;
  ProductIdentity saved;
  void SetUp() override {
    WindowTest::SetUp();
    saved = product_identity();
    feedback_script() = FeedbackScript();
    feedback_window_act() = nullptr;
    button_message_hook_set([](const ButtonMessage& m) {
      feedback_script().shown.push_back(feedback_narrow(std::u16string(m.text.w_str(), m.text.length_wide())));
      return feedback_script().answer;
    });
    feedback_window_hook_set([](FeedbackWindow& w) {
      if (feedback_window_act()) feedback_window_act()(w);
    });
    ASSERT_TRUE(owner.create(WindowStyle::Caption));
  }
  void TearDown() override {
    button_message_hook_set(nullptr);
    feedback_window_hook_set(nullptr);
    feedback_window_act() = nullptr;
    product_identity() = saved;
    if (owner.hwnd()) owner.close(CloseFlag::None);
    WindowTest::TearDown();
  }
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const BoxSeen& b : boxes_seen()) out.push_back(feedback_narrow(b.text));
    return out;
  }
};

TEST_F(FeedbackTest, TheMessageAndItsReportAsSent) {
  const std::string report(system_report().c_str());
  // Only the report's own lines: nothing from the settings or the files.
  const std::vector<std::string> prefixes = {"OS: ", "Language: ", "Codepage: ", "Screen: ", "DPI: ", "Monitor ",
                                             "Skin: "};
  size_t start = 0;
  int lines = 0;
  while (start < report.size()) {
    const size_t end = report.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << report;
    const std::string line = report.substr(start, end - start);
    bool known = false;
    for (const std::string& p : prefixes) known = known || line.rfind(p, 0) == 0;
    EXPECT_TRUE(known) << line;
    ++lines;
    start = end + 2;
  }
  EXPECT_GE(lines, 4);
  EXPECT_EQ(report.find(std::getenv("HOME")), std::string::npos);

  // Trailing blanks and breaks go, breaks become CR LF, the report follows.
  String text = feedback_text_make(wide_of(u"Grüße\nline two\r\n \t\n"), String("R\r\n"));
  EXPECT_STREQ(text.c_str(), "Gr\xC3\xBC\xC3\x9F" "e\r\nline two\r\n\r\nR\r\n");
  text = feedback_text_make(wide_of(u" \r\n"), String("R\r\n"));
  EXPECT_STREQ(text.c_str(), "\r\n\r\nR\r\n");

  // The form's four fields.
  const std::string form(feedback_form_make(String("ann@example.com"), String("Hello\r\n")).c_str());
  for (const char* field : {"name=\"from\"\r\n\r\nann@example.com\r\n", "name=\"body\"\r\n\r\nHello\r\n",
                            "name=\"subject\"\r\n\r\nFeedback - Pravix 2.0\r\n",
                            "name=\"headers\"\r\n\r\nContent-Type: text/plain;charset=\"utf-8\"\r\n"}) {
    EXPECT_NE(form.find(field), std::string::npos) << field << "\n" << form;
  }
  EXPECT_NE(form.find("Content-Type: multipart/form-data; boundary="), std::string::npos) << form;
}

TEST_F(FeedbackTest, TheWindowChecksTheMessageAndTheAddress) {
  product_identity().feedback_address = String("https://127.0.0.1:1/feedback");
  struct Case {
    const char* what;
    std::u16string body;
    std::string from;
    FlagWord<FeedbackFlag> flags;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"empty message", u"", "ann@example.com", FeedbackFlag::None, "Message body is empty."},
      {"bad address", u"Hi", "not an address", FeedbackFlag::None, "The email address is not legal syntax."},
      {"address required", u"Hi", "", FeedbackFlag::AddressRequired,
       "Please enter your email address so that we can help you."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_seen().clear();
    static int runs;
    static const Case* current;
    runs = 0;
    current = &c;
    // The first showing sends; the second (shown again, text kept) cancels.
    feedback_window_act() = [](FeedbackWindow& w) {
      ++runs;
      if (runs == 1) {
        w.body->text_set_wide(current->body.c_str());
        w.from->text_set(current->from.c_str());
        w.button_press(w.send);
        return;
      }
      String kept;
      w.from->text_get(kept);
      EXPECT_STREQ(kept.c_str(), current->from.c_str());
      w.command_message(kCommandCancel, 0);
    };
    EXPECT_EQ(feedback_dialog_run(&owner, String(), c.flags), FeedbackOutcome::Closed);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
    EXPECT_TRUE(feedback_script().shown.empty());
  }
  // Without a feedback address the command says it is not available.
  product_identity().feedback_address = String();
  boxes_seen().clear();
  support_feedback_show(&owner);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Contacting Vostrelin from the program is not available in this build of "
                                              "Pravix."});
}

// The report's code page is the one of the user's locale, by the character
// set the locale names (or the C library gives it), not one for all.
TEST_F(FeedbackTest, TheReportNamesTheCodePageOfTheLocale) {
  struct Case {
    const char* locale;
    const char* line;
  };
  const Case cases[] = {
      {"C.UTF-8", "Codepage: 65001\r\n"},       {"ru_RU.KOI8-R", "Codepage: 20866\r\n"},
      {"ru_RU.CP1251", "Codepage: 1251\r\n"},   {"de_DE.iso885915@euro", "Codepage: 28605\r\n"},
      {"ja_JP.eucJP", "Codepage: 20932\r\n"},   {"C", "Codepage: 20127\r\n"},
      {"xx_XX.NO-SUCH-SET", "Codepage: 0\r\n"},
  };
  const char* before = std::getenv("LC_ALL");
  const std::string kept = before ? before : "";
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    const std::string report(system_report().c_str());
    EXPECT_NE(report.find(c.line), std::string::npos) << c.locale << "\n" << report;
  }
  if (before) {
    setenv("LC_ALL", kept.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

// The addresses typed in earlier runs come back, every one of them, from
// the window's section of globals.ini (a text a line, kept on one line of
// the file).
TEST_F(FeedbackTest, EveryRememberedAddressComesBack) {
  test_servers::TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  String windows_folder("C:");
  for (char c : folder.path) windows_folder.append_char(c == '/' ? '\\' : c);
  const String user_folder_before = user_folder_get();
  user_folder_set(windows_folder);
  static std::vector<std::string> typed;
  static std::vector<std::string> offered;
  offered.clear();
  feedback_window_act() = [](FeedbackWindow& w) {
    offered.clear();
    for (const ListboxEntry& e : w.from->list.entries) offered.emplace_back(e.text.c_str() ? e.text.c_str() : "");
    if (!typed.empty()) w.from->text_set(typed.back().c_str());
    w.command_message(kCommandCancel, 0);
  };
  for (const char* address : {"ann@example.com", "bob@example.com", "cy%20\\x@example.com"}) {
    typed.emplace_back(address);
    EXPECT_EQ(feedback_dialog_run(&owner, String(), FeedbackFlag::None), FeedbackOutcome::Closed);
  }
  typed.clear();
  EXPECT_EQ(feedback_dialog_run(&owner, String(), FeedbackFlag::None), FeedbackOutcome::Closed);
  user_folder_set(user_folder_before);
  EXPECT_EQ(offered, (std::vector<std::string>{"cy%20\\x@example.com", "bob@example.com", "ann@example.com"}));
}

TEST_F(FeedbackTest, TheFormIsPostedOverTlsAndAFailedPostIsMailedThroughTheAccount) {
  if (!test_servers::nginx_installed() || !TestCa::get().ok) GTEST_SKIP() << "nginx or openssl missing";
  ScriptedHttp scripted;
  ASSERT_NE(scripted.port, 0);
  NginxTls nginx(TestCa::get().server_cert, TestCa::get().server_key,
                 "    location = /feedback { proxy_pass " + scripted.url("/echo") +
                     "; }\n    location = /broken { return 500; }\n");
  ASSERT_NE(nginx.port, 0) << nginx.log();
  const std::string site = "https://127.0.0.1:" + std::to_string(nginx.port);
  ProductIdentity& id = product_identity();
  id.maker_company = String("Vostrelin Software");
  id.support_address = String("support@pravix.test");

  // Cancelled at the look at the report: nothing is sent.
  id.feedback_address = String((site + "/feedback").c_str());
  feedback_script().answer = 1;
  bool again = false;
  EXPECT_EQ(feedback_send(&owner, wide_of(u"Hello"), String("ann@example.com"), again), FeedbackOutcome::NotSent);
  EXPECT_TRUE(again);
  ASSERT_EQ(feedback_script().shown.size(), 1u);
  EXPECT_NE(feedback_script().shown[0].find("Hello\r\n\r\nOS: "), std::string::npos) << feedback_script().shown[0];
  EXPECT_TRUE(scripted.requests().empty());

  // Posted: the confirmation.
  feedback_script().answer = 0;
  EXPECT_EQ(feedback_send(&owner, wide_of(u"Hello"), String("ann@example.com"), again), FeedbackOutcome::Sent);
  ASSERT_EQ(scripted.requests().size(), 1u);
  EXPECT_EQ(scripted.requests()[0].rfind("POST /echo", 0), 0u) << scripted.requests()[0];
  EXPECT_EQ(boxes(), std::vector<std::string>{"Your message was successfully delivered to Vostrelin Software.  We will "
                                              "respond soon.  Thank you!"});

  // The post fails and no account is named: nothing is sent, and it says so.
  id.feedback_address = String((site + "/broken").c_str());
  boxes_seen().clear();
  EXPECT_EQ(feedback_send(&owner, wide_of(u"Hello"), String("ann@example.com"), again), FeedbackOutcome::NotSent);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("Failed to send the message.\r\n\r\n", 0), 0u) << boxes()[0];

  // The post fails: the mail goes through the account.
  FeedbackSmtp smtp;
  ASSERT_NE(smtp.port, 0) << smtp.process.output();
  id.feedback_mail_host = String("127.0.0.1");
  id.feedback_mail_port = smtp.port;
  id.feedback_mail_user = String("feedback@pravix.test");
  id.feedback_mail_password = String("account secret");
  id.feedback_mail_address = String("feedback@pravix.test");
  boxes_seen().clear();
  EXPECT_EQ(feedback_send(&owner, wide_of(u"Help me"), String("ann@example.com"), again), FeedbackOutcome::Sent);
  const std::string mail = smtp.received();
  EXPECT_NE(mail.find("\"mail_from\": \"feedback@pravix.test\""), std::string::npos) << mail;
  EXPECT_NE(mail.find("\"rcpt_tos\": [\"support@pravix.test\"]"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Reply-To: ann@example.com"), std::string::npos) << mail;
  EXPECT_NE(mail.find("From: feedback@pravix.test"), std::string::npos) << mail;
  EXPECT_EQ(mail.find("ann@example.com>"), std::string::npos) << mail;
  // The identity's header line, a whole line of the head (the log holds
  // the message as a JSON string).
  EXPECT_NE(mail.find("\\r\\nX-Vostrelin-Internal: 1\\r\\n"), std::string::npos) << mail;
  EXPECT_EQ(mail.find("account secret"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\"tls\": true"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Help me"), std::string::npos) << mail;
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(feedback_narrow(boxes_seen().back().text),
            "Your message was successfully delivered to Vostrelin Software.  We will respond soon.  Thank you!");
}

}  // namespace
