// The small window services: the feedback e-mail opened through a stand-in
// for the desktop's opener (one argument, the address and the subject
// percent-encoded, unsafe addresses refused) and the render-speed report on
// the test clock (a run too fast to measure shows a finite rate).
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/threads.h"
#include "system/tw_ticks.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_window_services.h"

namespace {

constexpr WindowStyle kServicesPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;

DWORD g_services_now = 500000;
DWORD services_clock() { return g_services_now; }

class WindowServicesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    bin_ = root_ + "/bin";
    mkdir(bin_.c_str(), 0755);
    std::string opener = bin_ + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << root_ << "/opened.tmp\"\nmv \""
                          << root_ << "/opened.tmp\" \"" << root_ << "/opened.txt\"\n";
    chmod(opener.c_str(), 0700);
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", (bin_ + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    feedback_support_address_set(String());
    tick_count_source_set(nullptr);
    WindowTest::TearDown();
  }
  std::string opened() {
    std::string path = root_ + "/opened.txt";
    for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(path);
    return s.str();
  }
  std::string bin_, saved_path_;
};

// The argument lines the opener wrote: the count first.
std::vector<std::string> opened_lines(const std::string& got) {
  std::vector<std::string> lines;
  std::stringstream in(got);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(WindowServicesTest, TheFeedbackMailOpensOneEncodedLinkAndRefusesAddedFields) {
  feedback_support_address_set(String("help@example.org"));
  struct Case {
    const char* address;
    const char* link;  // empty: refused
  };
  const Case cases[] = {
      {"me@example.org", "mailto:me%40example.org?subject=Feedback%20-%20Linux%201%2F2"},
      {"  ", "mailto:help%40example.org?subject=Feedback%20-%20Linux%201%2F2"},  // blank: the support address
      {"a b;c@example.org", "mailto:a%20b%3Bc%40example.org?subject=Feedback%20-%20Linux%201%2F2"},
      {"x@example.org?cc=other@example.org", ""},
      {"x@example.org&body=hello", ""},
      {"x@example.org\r\nBcc: y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    String link = feedback_mail_link(String(c.address), String("Linux 1/2"));
    EXPECT_EQ(std::string(link.c_str(), link.length), c.link);
  }
  feedback_support_address_set(String());
  EXPECT_EQ(feedback_mail_link(String(""), String("x")).length, 0);

  // Opened by the desktop's opener with the link as its one argument.
  WindowBase w;
  ASSERT_TRUE(w.create(kServicesPlain));
  ASSERT_TRUE(WindowTestAccess::feedback_mail(&w, String("me@example.org")));
  const std::string got = opened();
  ASSERT_EQ(got.rfind("1\nmailto:me%40example.org?subject=Feedback%20-%20", 0), 0u) << got;
  EXPECT_EQ(got.find('\n', 3), got.size() - 1) << got;  // one line: one argument
  EXPECT_FALSE(WindowTestAccess::feedback_mail(&w, String("x@example.org?cc=y@example.org")));
  w.close(CloseFlag::Forced);
}

TEST_F(WindowServicesTest, TheRenderSpeedReportShowsAFiniteRateForARunTooFastToMeasure) {
  EXPECT_EQ(std::string(render_speed_text(250).c_str()).substr(0, 31), "Time to render window 100 times");
  EXPECT_NE(std::string(render_speed_text(250).c_str()).find("Frame rate: 400.0"), std::string::npos);
  EXPECT_NE(std::string(render_speed_text(0).c_str()).find("Frame rate: 100000.0"), std::string::npos);

  // The test clock stands still while the window repaints: 0 ms.
  g_services_now = 500000;
  tick_count_source_set(services_clock);
  WindowBase w;
  ASSERT_TRUE(w.create(kServicesPlain));
  // The settling wait of 50 ms passes once, then the clock stands still
  // for the repaints.
  std::thread clock([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_services_now += 60;
  });
  boxes_seen().clear();
  WindowTestAccess::render_speed_test(&w);
  clock.join();
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Render Speed");
  std::string text(boxes_seen()[0].text.begin(), boxes_seen()[0].text.end());
  EXPECT_NE(text.find("Frame rate: 100000.0"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  w.close(CloseFlag::Forced);
}

TEST_F(WindowServicesTest, TheDictionaryLookupOpensTheWordsPageAsOneEncodedArgument) {
  struct Case {
    const char16_t* word;
    const char* address;
  };
  const Case cases[] = {
      {u"tree", "https://www.dictionary.com/browse/tree"},
      {u"a b&c=d?", "https://www.dictionary.com/browse/a%20b%26c%3Dd%3F"},
      {u"caf\u00e9", "https://www.dictionary.com/browse/caf%C3%A9"},
      {u"; rm -rf ~", "https://www.dictionary.com/browse/%3B%20rm%20-rf%20%7E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    String word;
    word.assign_wide(c.word);
    EXPECT_EQ(std::string(dictionary_lookup_address(word).c_str()), c.address);
  }
  // Another host, with or without its closing slash.
  dictionary_host_set(String("https://dict.example.org/"));
  String word;
  word.assign_wide(u"x y");
  EXPECT_EQ(std::string(dictionary_lookup_address(word).c_str()), "https://dict.example.org/browse/x%20y");
  ASSERT_TRUE(dictionary_lookup(word, nullptr));
  EXPECT_EQ(opened_lines(opened()), (std::vector<std::string>{"1", "https://dict.example.org/browse/x%20y"}));
  dictionary_host_set(String("https://www.dictionary.com"));
}

TEST_F(WindowServicesTest, TheProgramFolderCommandOpensTheFolderAsOneArgument) {
  // A window that does not take the command itself: the framework's
  // command handler opens the folder.
  WindowBase w;
  ASSERT_TRUE(w.create(kServicesPlain));
  w.command_send(11276, 0);
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string folder(exe, static_cast<size_t>(n));
  folder.erase(folder.rfind('/'));
  std::vector<std::string> lines = opened_lines(opened());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1");
  // The folder as the desktop names it (a path, or its file: address).
  EXPECT_NE(lines[1].find(folder), std::string::npos) << lines[1];
  w.close(CloseFlag::Forced);
}

}  // namespace
