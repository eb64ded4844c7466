// Sending crash reports against real peers on loopback: the report form and
// echo page of servers/report_form_server.py (https with the test CA, or
// plain), aiosmtpd with and without STARTTLS as the maker's mail exchanger,
// and dnsmasq naming that exchanger.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "net/tests/mail_test_support.h"
#include "net/tw_crash_report_send.h"
#include "net/tw_smtp.h"
#include "storage/tw_settings.h"

namespace {

using test_servers::Dnsmasq;
using test_servers::Process;
using test_servers::TempFolder;
using test_servers::TestCa;

// A path that cannot be opened gives an empty vector, because getline fails at once. A log that
// was never written therefore looks the same as an empty one, and the tests check the server's
// port before they read anything into it.
std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A Python server with a log file; port 0 when it did not start.
struct LoggingServer {
  // Members are destroyed in reverse order, so process goes before folder, whose files the server
  // writes.
  TempFolder folder;
  Process process;
  int port = 0;
  std::string log_path;

  // The script's own options follow the log path, so each test states only what differs from a
  // plain server.
  LoggingServer(const std::string& script, std::vector<std::string> options) {
    log_path = folder.file("log.jsonl");
    std::vector<std::string> argv = {test_servers::python(), test_servers::source_dir() + "/net/tests/servers/" + script,
                                     "--log", log_path};
    argv.insert(argv.end(), options.begin(), options.end());
    // The port is read only after a successful start. The tests assert that it is not 0 and print
    // the process output when it is.
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }
  std::vector<std::string> log() const { return lines_of(log_path); }
};

// Certificate and key must come from the same pair, so one flag selects both: the server's own
// pair, or the stranger's pair that the client is expected to refuse.
std::vector<std::string> tls(bool trusted) {
  TestCa& ca = TestCa::get();
  return {"--cert", trusted ? ca.server_cert : ca.stranger_cert, "--key", trusted ? ca.server_key : ca.stranger_key};
}

// The first list is taken by value, so the caller's copy stays as it was and the added options
// come last.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Python reads the JSON line and prints the named field.
std::string json_field(const std::string& line, const std::string& path) {
  // The path is split at slashes and followed key by key, so "fields/from" reads
  // v["fields"]["from"]. A string comes back as it is, any other value as JSON text: a true value
  // gives "true" and a list gives its brackets and quotes. Nothing is printed after the value, so
  // results can be compared exactly.
  TempFolder folder;
  return mail_test::python_run(folder, "import json,sys\nv=json.loads(sys.argv[1])\nfor k in sys.argv[2].split('/'): v=v[k]\nprint(v if isinstance(v,str) else json.dumps(v), end='')\n",
                               {line, path});
}

// The prepare hook receives only the client, so the ports reach it through these globals. They
// must be set before crash_report_deliver runs.
int g_dns_port = 0;
int g_mx_port = 0;
void smtp_to_local_servers(SMTP_Client* client) {
  ValueVector<IP_Address> list;
  IP_Address local;
  local.parse("127.0.0.1", true);
  list.add(local);
  client->resolver.dns_servers_set(list);
  client->resolver.dns_port_set(g_dns_port);
  // In this mode the resolver asks the listed server itself, which makes dnsmasq on the test's
  // port the one that names the exchanger.
  client->resolver.mode = kDnsModeOwn;
  client->resolver.timeout_ms = 3000;
  client->mx_port = g_mx_port;
}

class CrashReportSend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TestCa::get().ok);
    settings_declare();
    settings_defaults_apply();
    crash_report_smtp_prepare_set(smtp_to_local_servers);
  }
  void TearDown() override {
    // The hook and the setting belong to the process, not to the fixture, and would otherwise
    // carry over into the next test.
    crash_report_smtp_prepare_set(nullptr);
    setting_find(kSettingExternalIP_Page)->value.set_cstr("");
  }

  // An empty form_url stands for a report without a form, which leaves the mail as the only way
  // out.
  static ExceptionReportMail mail(const std::string& form_url) {
    ExceptionReportMail m;
    m.to = "crash@localhost";
    m.form_url = String(form_url.c_str());
    m.subject = "Exception - Pravix 2.0";
    m.headers = "X-Vostrelin-Internal: 2\r\nReply-To: ann@example.org\r\n";
    m.body = "Exception: Illegal memory access.\r\n";
    return m;
  }
};

TEST_F(CrashReportSend, TheFormGetsTheReportOverVerifiedHttpsWithThePublicAddress) {
  LoggingServer web("report_form_server.py", tls(true));
  ASSERT_NE(web.port, 0) << web.process.output();
  std::string base = "https://localhost:" + std::to_string(web.port);
  setting_find(kSettingExternalIP_Page)->value.set_cstr((base + "/ip").c_str());
  ASSERT_TRUE(crash_report_deliver(mail(base + "/report")));
  std::vector<std::string> log = web.log();
  // Exactly two requests in this order: the address page must be read before the form is posted,
  // because the posted body already contains its answer.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(json_field(log[0], "path"), "/ip");
  EXPECT_EQ(json_field(log[1], "path"), "/report");
  EXPECT_EQ(json_field(log[1], "fields/from"), "crash@localhost");
  EXPECT_EQ(json_field(log[1], "fields/subject"), "Exception - Pravix 2.0");
  EXPECT_EQ(json_field(log[1], "fields/headers"), "X-Vostrelin-Internal: 2\r\nReply-To: ann@example.org\r\n");
  // The report's own line break is followed by two more and then the address line, which is not
  // part of the mail passed in.
  EXPECT_EQ(json_field(log[1], "fields/body"),
            "Exception: Illegal memory access.\r\n\r\n\r\nYour IP address: 203.0.113.7");
}

TEST_F(CrashReportSend, TheMailGoesOnlyOverVerifiedStartTls) {
  // The report address's domain has no exchanger of its own: its address
  // (the loopback) receives the mail, under the name the test certificate
  // bears.
  Dnsmasq dns({"--host-record=localhost,127.0.0.1", "--local=/localhost/"});
  ASSERT_NE(dns.port, 0) << dns.process.output();
  // One name server serves all the cases, while g_mx_port changes in the loop because each case
  // starts its own exchanger.
  g_dns_port = dns.port;
  // This form has a trusted certificate, so the post gets through and is then answered with 500.
  // The three forms live outside the loop, so their logs collect the requests of all cases for the
  // checks at the end.
  LoggingServer refusing_form("report_form_server.py", with(tls(true), {"--status", "500"}));
  LoggingServer plain_form("report_form_server.py", {});
  LoggingServer stranger_form("report_form_server.py", tls(false));
  for (const LoggingServer* s : {&refusing_form, &plain_form, &stranger_form})
    ASSERT_NE(s->port, 0) << s->process.output();
  auto url = [](const LoggingServer& s, const char* scheme) {
    return std::string(scheme) + "://localhost:" + std::to_string(s.port) + "/report";
  };

  // The first four cases vary the form and keep a good exchanger, so the mail must arrive each
  // time. The last two have no form and an exchanger without acceptable TLS, so delivery must
  // fail.
  struct {
    const char* what;
    std::string form;
    std::vector<std::string> smtp_options;
    bool delivered;
  } cases[] = {
      {"no form", "", tls(true), true},
      {"the form refuses", url(refusing_form, "https"), tls(true), true},
      {"a plain http form is never posted", url(plain_form, "http"), tls(true), true},
      {"an untrusted form is never posted", url(stranger_form, "https"), tls(true), true},
      {"no STARTTLS: nothing in clear", "", {}, false},
      {"an untrusted exchanger", "", tls(false), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoggingServer smtp("smtp_server.py", with(c.smtp_options, {"--auth-without-tls"}));
    ASSERT_NE(smtp.port, 0) << smtp.process.output();
    g_mx_port = smtp.port;
    EXPECT_EQ(crash_report_deliver(mail(c.form)), c.delivered);
    // A new server per case means that its log holds this case's traffic only. The text stays
    // empty when no line carries message content, so a failed case proves that nothing was handed
    // over, not merely that the call returned false.
    std::string message;
    for (const std::string& line : smtp.log())
      if (line.find("\"content\"") != std::string::npos) message = line;
    if (!c.delivered) {
      EXPECT_EQ(message, "");
      continue;
    }
    ASSERT_NE(message, "");
    EXPECT_EQ(json_field(message, "tls"), "true");
    EXPECT_EQ(json_field(message, "rcpt_tos"), "[\"crash@localhost\"]");
    EXPECT_EQ(json_field(message, "mail_from"), "crash@localhost");
    EXPECT_EQ(json_field(message, "helo"), "[0.0.0.0]");
    // Only these parts are looked for, so other header lines and the order of the parts are left
    // open.
    std::string content = json_field(message, "content");
    for (const char* part : {"Subject: Exception - Pravix 2.0\r\n", "X-Vostrelin-Internal: 2\r\n",
                             "Reply-To: ann@example.org\r\n", "Exception: Illegal memory access."})
      EXPECT_NE(content.find(part), std::string::npos) << part << "\n" << content;
  }
  // Other log lines are allowed here, and an empty log passes too; only a post would mean that the
  // report went to a form it must not reach.
  for (const LoggingServer* s : {&plain_form, &stranger_form})
    for (const std::string& line : s->log()) EXPECT_EQ(line.find("POST"), std::string::npos) << line;
  // The refusing form was asked (the client tries a 500 once more).
  ASSERT_FALSE(refusing_form.log().empty());
  // The loop would pass on an empty log, which is why the assertion before it is needed.
  for (const std::string& line : refusing_form.log()) EXPECT_NE(line.find("\"POST\""), std::string::npos) << line;
}

}  // namespace
