// The update check against nginx on loopback over TLS with the test CA:
// newer, same and older versions, a file without the product, a blank
// version, a certificate for another host refused, the revision history
// shown from a relative address, and the download page opened only in the
// browser; without an address the command says it is not available.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/tests/controls_test_support.h"
#include "net/tests/http_servers.h"
#include "tools/about/tw_about.h"
#include "tools/update/tw_update_check.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tests/window_test_support.h"

namespace {

using test_servers::NginxTls;
using test_servers::TestCa;

// Each UTF-16 unit is cut down to one char, so this holds for the plain ASCII messages compared
// here and would garble anything else.
std::string update_narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Shared between a test and the message hook: the test fills the answers beforehand, the hook
// consumes them and notes every text it is shown.
struct OfferScript {
  std::vector<int> answers;  // the buttons chosen, in turn; then Close
  size_t next = 0;
  std::vector<std::u16string> texts;
};
// The hook lambda captures nothing, so its state has to live in a static. It outlasts a test,
// which is why SetUp assigns a fresh script.
OfferScript& update_offer() {
  static OfferScript s;
  return s;
}

// The product identity, the message hook and the list of boxes are shared by the whole process.
// SetUp therefore copies or replaces what a test will change, and TearDown puts it back, so that
// tests don't depend on their order.
class UpdateCheckTest : public WindowTest {
 protected:
  std::unique_ptr<NginxTls> server;
  ProbeWindow owner;
  ProductIdentity saved;

  void SetUp() override {
    WindowTest::SetUp();
    saved = product_identity();
    update_offer() = OfferScript();
    // Takes the place of the user at the offer. With answers {1, 0} three calls return 1, 0 and
    // then 3; an empty script returns 3 on the first call.
    button_message_hook_set([](const ButtonMessage& m) {
      update_offer().texts.push_back(std::u16string(m.text.w_str(), m.text.length_wide()));
      return update_offer().next < update_offer().answers.size() ? update_offer().answers[update_offer().next++] : 3;
    });
    ASSERT_TRUE(owner.create(WindowStyle::Caption));
  }
  void TearDown() override {
    // Hook and identity go back before the base class tears down; left in place, they would answer
    // and configure the tests that follow.
    button_message_hook_set(nullptr);
    product_identity() = saved;
    if (owner.hwnd()) owner.close(CloseFlag::None);
    server.reset();
    WindowTest::TearDown();
  }
  // False means that the tools, the test CA or a listening port are missing, and callers then skip
  // the test. After true, site() and file() may be used; both dereference the server.
  bool serve(const std::string& cert, const std::string& key) {
    if (!test_servers::nginx_installed() || !TestCa::get().ok) return false;
    server = std::make_unique<NginxTls>(cert, key, "");
    return server->port != 0;
  }
  std::string site() const { return "https://127.0.0.1:" + std::to_string(server->port); }
  // Binary mode keeps the line ends as written, which the CRLF case relies on. The temporary
  // stream closes at the end of the statement, so the text is on disk before the next request; an
  // existing file is replaced.
  void file(const std::string& name, const std::string& text) {
    std::ofstream(server->www + "/" + name, std::ios::binary) << text;
  }
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const BoxSeen& b : boxes_seen()) out.push_back(update_narrow(b.text));
    return out;
  }
};

// The two run functions report a missing address only by their result, without a box. The show
// functions, called last, are the ones that tell the user, so the box list holds exactly their two
// messages.
TEST_F(UpdateCheckTest, WithoutAnAddressItIsNotAvailable) {
  product_identity().update_address = String();
  EXPECT_EQ(update_check_run(&owner), UpdateCheckResult::NoInformation);
  EXPECT_TRUE(boxes_seen().empty());
  EXPECT_FALSE(update_history_run(&owner));
  EXPECT_TRUE(boxes_seen().empty());
  update_check_show(&owner);
  revision_history_show(&owner);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"The update check is not available in this build of Pravix.",
                                               "The revision history is not available in this build of Pravix."}));
}

TEST_F(UpdateCheckTest, TheVersionsOfTheFileAreComparedWithTheRunningOne) {
  if (!serve(TestCa::get().server_cert, TestCa::get().server_key)) GTEST_SKIP() << "nginx or openssl missing";
  ProductIdentity& id = product_identity();
  // The running version in every case: 2.0.1 counts as newer than 2.0 because of its extra part,
  // while 2.0 and 1.9 both give Newest.
  id.product_version = String("2.0");
  id.maker_company = String("Vostrelin Software");
  id.support_address = String("support@example.com");
  struct Case {
    const char* what;
    std::string text;
    UpdateCheckResult result;
    std::string box;  // the message shown (empty: the offer)
  };
  // In the malformed case the section heading lacks its closing bracket, so Pravix=3.0 must not be
  // found and no offer may appear, although 3.0 is above 2.0.
  const std::vector<Case> cases = {
      {"newer", "[CurrentVersion]\nPravix=2.0.1\n", UpdateCheckResult::Closed, ""},
      {"same", "[CurrentVersion]\r\nPravix=2.0\r\n", UpdateCheckResult::Newest,
       "You have the most recent version of Pravix, version 2.0."},
      {"older", "[CurrentVersion]\nPravix=1.9\n", UpdateCheckResult::Newest,
       "You have the most recent version of Pravix, version 2.0."},
      {"another product only", "[CurrentVersion]\nOther=9.0\n", UpdateCheckResult::NoInformation,
       "Sorry, but no information could be found about this program.  Please contact Vostrelin Software at "
       "<support@example.com>."},
      {"blank version", "[CurrentVersion]\nPravix= \t\n", UpdateCheckResult::NoInformation,
       "Sorry, but the product information is invalid.  Please contact Vostrelin Software at "
       "<support@example.com>."},
      {"malformed", "\x01\x02[CurrentVersion\nPravix=3.0\n", UpdateCheckResult::NoInformation,
       "Sorry, but no information could be found about this program.  Please contact Vostrelin Software at "
       "<support@example.com>."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file("pravix.ini", c.text);
    id.update_address = String((site() + "/pravix.ini").c_str());
    // Boxes and offers add up over calls, so both are emptied to judge each case by its own
    // messages.
    boxes_seen().clear();
    update_offer() = OfferScript();
    EXPECT_EQ(update_check_run(&owner), c.result);
    // An empty box text stands for the offer. The script has no answers then, so the hook returns
    // 3 and the result is Closed.
    if (c.box.empty()) {
      EXPECT_TRUE(boxes_seen().empty());
      ASSERT_EQ(update_offer().texts.size(), 1u);
      // rfind from position 0 compared with 0 is a test for a prefix; what follows the two
      // versions in the offer is not checked.
      EXPECT_EQ(update_narrow(update_offer().texts[0]).rfind("There is a new version of Pravix:  version 2.0.1.  Your current "
                                               "version is 2.0.  ", 0),
                0u);
    } else {
      EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
      EXPECT_TRUE(update_offer().texts.empty());
    }
  }

  // A missing file: its status.
  id.update_address = String((site() + "/missing.ini").c_str());
  boxes_seen().clear();
  EXPECT_EQ(update_check_run(&owner), UpdateCheckResult::NoInformation);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(update_narrow(boxes_seen()[0].text).find("HTTP status code: 404"), std::string::npos);
  // A plain http address is never fetched.
  id.update_address = String(("http://127.0.0.1:" + std::to_string(server->port) + "/pravix.ini").c_str());
  boxes_seen().clear();
  // The address names the same port and an existing file, so only the scheme differs from the
  // cases that succeeded.
  EXPECT_EQ(update_check_run(&owner), UpdateCheckResult::NoInformation);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(update_narrow(boxes_seen()[0].text).find("Unable to fetch product information file"), std::string::npos);
}

// The file offers 9.0, far above any running version here. Had the certificate been accepted, an
// offer would have been recorded, so the empty list shows that the content was not used.
TEST_F(UpdateCheckTest, ACertificateForAnotherHostIsRefused) {
  if (!serve(TestCa::get().elsewhere_cert, TestCa::get().elsewhere_key)) GTEST_SKIP() << "nginx or openssl missing";
  file("pravix.ini", "[CurrentVersion]\nPravix=9.0\n");
  product_identity().update_address = String((site() + "/pravix.ini").c_str());
  EXPECT_EQ(update_check_run(&owner), UpdateCheckResult::NoInformation);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(update_narrow(boxes_seen()[0].text).find("HTTP status code: 1011"), std::string::npos) << boxes()[0];
  EXPECT_TRUE(update_offer().texts.empty());
}

TEST_F(UpdateCheckTest, TheOfferShowsTheHistoryAndLeavesTheDownloadToTheBrowser) {
  if (!serve(TestCa::get().server_cert, TestCa::get().server_key)) GTEST_SKIP() << "nginx or openssl missing";
  ProductIdentity& id = product_identity();
  id.maker_website = String(site().c_str());
  // The history by a relative path without its slash; the download page by
  // a plain http address, which is never opened.
  file("pravix.ini",
       "[CurrentVersion]\nPravix=2.1\n[Installer]\nPravix=http://example.com/setup.exe\n[History]\n52904=notes/"
       "rh52904.txt\n");
  // file() creates no directories, so this one must exist before the notes are written.
  std::filesystem::create_directories(server->www + "/notes");
  file("notes/rh52904.txt", "2.1: faster replication\r\n");
  id.update_address = String((site() + "/pravix.ini").c_str());
  // Two scripted answers and then the closing 3: the offer comes back after each of the first two,
  // which makes the three texts counted below.
  update_offer().answers = {1, 0};
  // Headless, the history is printed, so the capture has to start before the run. Reading the
  // captured text also ends the capture, and the second part of the test begins its own.
  testing::internal::CaptureStdout();
  EXPECT_EQ(update_check_run(&owner), UpdateCheckResult::Closed);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("2.1: faster replication"), std::string::npos);
  EXPECT_EQ(update_offer().texts.size(), 3u);
  // The history went to its text window (headless: standard output), and
  // the refused download page said so.
  EXPECT_EQ(boxes(), std::vector<std::string>{"Failed to open URL in the system default browser."});
  // The Help menu's revision history goes through the same file to the
  // same text; a file that names none says that the feature is missing.
  boxes_seen().clear();
  testing::internal::CaptureStdout();
  revision_history_show(&owner);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("2.1: faster replication"), std::string::npos);
  EXPECT_TRUE(boxes().empty());
  // Replaces the file by one without a history section. The call still returns true, unlike the
  // run without an address, because the user has been told by a box.
  file("pravix.ini", "[CurrentVersion]\nPravix=2.1\n");
  EXPECT_TRUE(update_history_run(&owner));
  EXPECT_EQ(boxes(), std::vector<std::string>{"Sorry, this feature is not available."});

  // Parses a text directly, without a request. Both relative forms, with and without a leading
  // slash, must end up under the site with exactly one slash between.
  const UpdateInformation info = update_information_read(
      String("[CurrentVersion]\nPravix=2.1\n[Installer]\nPravix=get/setup.exe\n[History]\n52904=/rh.txt\n"));
  EXPECT_STREQ(info.download.c_str(), (site() + "/get/setup.exe").c_str());
  EXPECT_STREQ(info.history.c_str(), (site() + "/rh.txt").c_str());
  // An address that begins with two slashes or has its own scheme comes back unchanged instead of
  // being put under the site.
  EXPECT_STREQ(update_history_address(String("//cdn.example.com/rh.txt")).c_str(), "//cdn.example.com/rh.txt");
  EXPECT_STREQ(update_download_address(String("ftp://example.com/s.exe")).c_str(), "ftp://example.com/s.exe");
}

}  // namespace
