// The editbox's hyperlinks: the detection rule over a table of texts and
// caret positions (and of selections), and Ctrl+H through the window's key
// route with a stand-in for the desktop's opener first on PATH: a web link
// reaches it as one argument, a bare host name with https in front, and a
// file link to a program or a .desktop file never does.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "storage/tests/settings_test_support.h"

namespace {

class EditboxLinksTest : public InputTest {
 protected:
  std::string old_path_;
  void SetUp() override {
    InputTest::SetUp();
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    InputTest::TearDown();
  }
  // The opener's stand-in appends one line per call: its argument count
  // and its arguments, separated by "|".
  std::string fake_opener() {
    std::string bin = root_ + "/bin";
    std::filesystem::create_directories(bin);
    std::string out = root_ + "/opened.txt";
    std::string script = "#!/bin/sh\nline=\"$#\"\nfor a in \"$@\"; do line=\"$line|$a\"; done\necho \"$line\" >> '" + out + "'\n";
    file_write(bin + "/xdg-open", script);
    chmod((bin + "/xdg-open").c_str(), 0755);
    setenv("PATH", (bin + ":" + old_path_).c_str(), 1);
    return out;
  }
  // Waits (generously) until the file's text satisfies `done`: the opener
  // runs apart from the test, and one started early may finish late.
  template <class Done>
  static std::string wait_for(const std::string& file, Done done) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
      text = std::filesystem::exists(file) ? file_text(file) : std::string();
      if (done(text)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }
  static std::string wait_for_line(const std::string& file, const std::string& line) {
    return wait_for(file, [&](const std::string& text) { return text.find(line + "\n") != std::string::npos; });
  }
  static std::string wait_for_lines(const std::string& file, size_t count) {
    return wait_for(file, [&](const std::string& text) {
      return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count;
    });
  }
};

TEST_F(EditboxLinksTest, LinksFoundAtTheCaretAndInTheSelection) {
  struct Case {
    const char* name;
    const char16_t* text;
    int32_t caret;
    int32_t anchor;  // -1: no selection
    const char16_t* link;  // null: none
  };
  const Case cases[] = {
      {"a reference to '>' ends the link", u"see http://a.org/x&gt;y", 9, -1, u"http://a.org/x"},
      {"other '&' belong to it", u"http://q.org/?a=1&amp;b=2 x", 3, -1, u"http://q.org/?a=1&amp;b=2"},
      {"the caret just after a link", u"go https://a.org", 16, -1, u"https://a.org"},
      {"angle brackets around it", u"<https://a.org/p>", 5, -1, u"https://a.org/p"},
      {"ftp counts", u"ftp://host/f", 0, -1, u"ftp://host/f"},
      {"file links count", u"file:///tmp/x", 4, -1, u"file:///tmp/x"},
      {"www at a word's start", u"at www.a.org now", 5, -1, u"www.a.org"},
      {"www after a slash starts nothing", u"x/www.a.org", 4, -1, nullptr},
      {"a bare e-mail address", u"mail me@example.com now", 7, -1, u"mailto:me@example.com"},
      {"mailto links", u"mailto:me@example.com", 2, -1, u"mailto:me@example.com"},
      {"plain words", u"no link here", 4, -1, nullptr},
      {"a selected host name", u"see example.com now", 15, 4, u"example.com"},
      {"a selected address with blanks round it", u"x  a@b.org  y", 12, 1, u"mailto:a@b.org"},
      {"a selected word is no link", u"hello world", 5, 0, nullptr},
      {"an 8-bit text widened first", u"caf\u00e9 http://a.org/\u00e9", 8, -1, u"http://a.org/\u00e9"},
  };
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("links");
    top = 2;
    place(&e, 24);
    std::u16string text(c.text);
    if (std::string(c.name).rfind("an 8-bit", 0) == 0) {
      // An 8-bit editbox (code page 1252).
      String narrow;
      for (char16_t ch : text) narrow.append_char(static_cast<char>(ch));
      e.text_set(narrow.c_str());
    } else {
      e.wide_mode_set();
      e.text_set_wide(c.text);
    }
    if (c.anchor >= 0) {
      e.selection_set(c.anchor, c.caret);
    } else {
      e.selection_cancel();
      e.caret_set(c.caret);
    }
    std::u16string link;
    bool found = e.hyperlink_at_caret(&link);
    EXPECT_EQ(found, c.link != nullptr) << c.name;
    if (found && c.link) {
      EXPECT_EQ(link, std::u16string(c.link)) << c.name;
    }
  }
}

TEST_F(EditboxLinksTest, CtrlHOpensOnlyWhatTheOpenerMayOpen) {
  std::string opened = fake_opener();
  std::string program = root_ + "/tool";
  file_write(program, "#!/bin/sh\n");
  chmod(program.c_str(), 0755);
  Editbox e;
  e.name_set("links");
  place(&e, 24);
  ASSERT_TRUE(e.focus_request());
  auto visit = [&](const std::string& text, int32_t caret, int32_t anchor) {
    e.text_set(text.c_str());
    if (anchor >= 0) {
      e.selection_set(anchor, caret);
    } else {
      e.selection_cancel();
      e.caret_set(caret);
    }
    w.key_route('H', kKeyFlagCtrl);
  };
  // File links to a program and to a .desktop file: at most their folder is
  // shown (after the question), never the file itself.
  visit("file://" + program, 3, -1);
  visit("file://" + root_ + "/x.desktop", 3, -1);
  visit("see http://a.org/x&gt;y", 9, -1);
  std::string log = wait_for_line(opened, "1|http://a.org/x");
  visit("see example.com now", 15, 4);
  // Four openings: the two folders (one per file link) and the two
  // addresses, each by its own opener, in any order.
  log = wait_for_lines(opened, 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
  EXPECT_NE(log.find("1|http://a.org/x\n"), std::string::npos) << log;
  EXPECT_NE(log.find("1|https://example.com\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(program + "\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("x.desktop"), std::string::npos) << log;
  // No link: a message, nothing opened.
  size_t before = boxes_seen().size();
  visit("plain words", 2, -1);
  ASSERT_GT(boxes_seen().size(), before);
  EXPECT_EQ(boxes_seen().back().text, u"No hyperlink was detected at the current caret position.");
}

}  // namespace
