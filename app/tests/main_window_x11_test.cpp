// The main window under an X server of its own (Xvfb, driven by xdotool):
// `pravix p.dulm` shows the window, F5 dulms the project and opens the log
// window, whose text's menu opens the log in the desktop's editor, a second
// plain start only brings the first to the front; F7
// replicates through the Replicate list, a check list in which a click
// leaves one file out before OK. Screenshots land beside the program of the
// build (main-window.xwd, main-window-log.xwd, main-window-log-menu.png,
// replicate-list.xwd, directory-picker.xwd); without a desktop chooser, Browse beside the Input
// Folder opens the directory picker.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/main_window_test_support.h"
#include "app/tests/replicate_test_support.h"
#include "platform/tests/x_driver.h"

namespace {

// The folder of the build's program, where the screenshots go.
std::string main_window_x11_shot(const char* name) {
  return std::filesystem::path(PRAVIX_PROGRAM).parent_path().string() + "/" + name;
}

class MainWindowUnderX : public MainWindowProgramTest {
 protected:
  // An xdotool command; true when it succeeded.
  bool xdo(const std::string& arguments) {
    std::string command = "DISPLAY=" + driver_.server.display + " timeout 60 xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  // Waits until no window has a name that matches (at most 60 s).
  bool window_gone(const std::string& name_pattern) {
    for (int i = 0; i < 600; ++i) {
      if (!xdo("search --name '" + name_pattern + "'")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Waits until the file holds the text (at most 60 s).
  bool file_holds(const std::string& name, const std::string& text) {
    for (int i = 0; i < 600; ++i) {
      if (get(name).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // The options of a run on the display, ended after at most 90 s.
  RunOptions on_display() {
    RunOptions options;
    options.program = "/usr/bin/timeout";
    options.environment = {"DISPLAY=" + driver_.server.display};
    return options;
  }

  // Starts the window in a second process of this test program: a "gui"
  // request for the project with the further lines given; the process
  // writes what it reports to peer.request.out.
  std::thread gui_peer_start(const std::string& project, const std::string& lines, Outcome& outcome) {
    std::string request = path("peer.request");
    {
      std::ofstream out(request, std::ios::trunc);
      out << "gui\n" << project << "\n" << lines;
    }
    std::filesystem::remove(request + ".out");
    RunOptions options = on_display();
    options.environment.push_back(std::string(kMainWindowPeerVariable) + "=" + request);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return std::thread([this, self, options, &outcome] {
      outcome = run({"90", self, "--gtest_filter=CommandLine.Help"}, options);
    });
  }
  // What the peer reported under a key ("key=value"); empty when nothing.
  std::string peer_value(const std::string& key) {
    std::string out = get("peer.request.out");
    size_t at = out.find("\n" + key + "=");
    if (at == std::string::npos) return std::string();
    at += key.size() + 2;
    return out.substr(at, out.find('\n', at) - at);
  }
  // How many windows of the program are shown now.
  int windows_shown() {
    const std::string command =
        "DISPLAY=" + driver_.server.display + " timeout 60 xdotool search --onlyvisible --classname '^pravix$' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    int lines = 0;
    for (int c; (c = std::fgetc(out)) != EOF;) lines += c == '\n';
    pclose(out);
    return lines;
  }
  // A screenshot of the screen beside the program.
  void screenshot(const char* name) {
    std::string command =
        "xwd -root -silent -display " + driver_.server.display + " > '" + main_window_x11_shot(name) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  XDriver driver_;
};

TEST_F(MainWindowUnderX, F5DulmsTheProjectAndShowsTheLog) {
  if (std::string why = driver_.start(main_window_x11_shot("main-window.xwd")); !why.empty()) GTEST_SKIP() << why;
  site_make();
  ASSERT_EQ(peer("write", path("p.dulm"), dulm_settings())["saved"], "1");
  std::string program = program_here();

  // The desktop's opener: a stand-in that keeps a copy of the file it is
  // given and notes its arguments.
  put("opener/xdg-open", "#!/bin/sh\ncp \"$1\" '" + path("edited.txt") + "'\necho \"$#|$1\" >> '" + path("opened") + "'\n");
  std::filesystem::permissions(path("opener/xdg-open"), std::filesystem::perms::owner_all);
  RunOptions options = on_display();
  options.environment.push_back("PATH=" + path("opener") + ":/usr/bin:/bin");
  Outcome first;
  std::thread window([&] { first = run({"90", program, "p.dulm"}, options); });
  // The window's caption names the project.
  bool shown = xdo("search --sync --name 'Pravix - .*p\\.dulm'");
  EXPECT_TRUE(shown);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(std::system((driver_.xwd).c_str()), 0);
  // A second plain start brings the first to the front and ends.
  Outcome second = run({"30", program}, on_display());
  EXPECT_EQ(second.code, 0) << second.err;

  // F5 (the window's hot key) dulms; the log window "Dulm" opens. The run's
  // progress window has the same title, so the saved log is waited for
  // first: the progress window is gone by then.
  EXPECT_TRUE(xdo("key F5"));
  EXPECT_TRUE(file_holds("home/state/pravix/dulm.log", "\xFF\xFE"));
  bool log_shown = xdo("search --sync --name '^Dulm$'");
  EXPECT_TRUE(log_shown);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  screenshot("main-window-log.xwd");
  EXPECT_NE(get("out/index.html").find("<style>"), std::string::npos);
  EXPECT_EQ(get("home/state/pravix/dulm.log").substr(0, 2), "\xFF\xFE");

  // A right click in the log opens its text's menu, which begins with "Open
  // in external editor"; chosen (its first letter, then Return), the log
  // goes in a temporary text file to the desktop's opener, a stand-in here
  // that keeps a copy and notes its arguments. Screenshot:
  // main-window-log-menu.png.
  if (log_shown) {
    const int before = windows_shown();
    EXPECT_TRUE(xdo("search --name '^Dulm$' mousemove --window %1 60 60 click 3"));
    bool menu_shown = false;
    for (int i = 0; i < 600 && !menu_shown; ++i) {
      menu_shown = windows_shown() > before;
      if (!menu_shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(menu_shown) << "no menu opened";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(driver_.photograph(0, 0, 1023, 767, main_window_x11_shot("main-window-log-menu.png")));
    EXPECT_TRUE(xdo("key --delay 200 o Return"));
    EXPECT_TRUE(file_holds("opened", "\n")) << "the opener was not called";
  }

  // The log window closes with Escape, the main window with Alt+F4 once
  // the log window is gone (else Alt+F4 would go to it); the program ends
  // on its own, and the file given to the editor goes with it.
  if (log_shown) {
    EXPECT_TRUE(xdo("key Escape"));
    EXPECT_TRUE(window_gone("^Dulm$"));
  }
  EXPECT_TRUE(xdo("key alt+F4"));
  window.join();
  EXPECT_EQ(first.code, 0) << first.err;
  if (log_shown) {
    const std::string opened = get("opened");
    ASSERT_EQ(opened.rfind("1|/", 0), 0u) << "one argument, a Linux path: " << opened;
    const std::string file = opened.substr(2, opened.find('\n') - 2);
    EXPECT_EQ(std::filesystem::path(file).extension(), ".txt") << file;
    EXPECT_EQ(get("edited.txt"), get("home/state/pravix/dulm.log")) << "the editor got another text than the log";
    EXPECT_FALSE(std::filesystem::exists(file)) << file << " outlived the program";
  }
}

TEST_F(MainWindowUnderX, F7ReplicatesTheFilesLeftChecked) {
  REPLICATE_TEST_NEEDS_VSFTPD();
  if (std::string why = driver_.start(); !why.empty()) GTEST_SKIP() << why;
  replicate_test::Vsftpd server;
  ASSERT_NE(server.port, 0) << server.output();
  for (const char* name : {"a.html", "b.html", "c.html"}) put(std::string("out/") + name, name);
  std::string remote = server.root + "/www";
  std::vector<std::string> settings = {"TargetPath=" + stored("out"),
                                       "Server=127.0.0.1",
                                       "Port=" + std::to_string(server.port),
                                       "User=anonymous",
                                       "Password=guest@example.com",
                                       "RemotePath=" + remote};
  ASSERT_EQ(peer("write", path("p.dulm"), settings)["saved"], "1");

  // The window runs in a second process of this test program, which
  // reports where b.html and OK of the Replicate list are on the screen;
  // b.html is unchecked by a click, then OK is clicked.
  Outcome peer_run;
  std::thread window = gui_peer_start(path("p.dulm"), "uncheck=b.html\nby_hand=1\n", peer_run);
  bool ready = file_holds("peer.request.out", "ready=1");
  EXPECT_TRUE(ready) << get("peer.request.out");
  if (ready) {
    EXPECT_TRUE(xdo("search --sync --name 'Pravix - '"));
    EXPECT_TRUE(xdo("key F7"));
  }
  bool listed = file_holds("peer.request.out", "\nok=");
  EXPECT_TRUE(listed) << get("peer.request.out");
  if (listed) {
    EXPECT_TRUE(xdo("search --sync --onlyvisible --name '^Replicate$'"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::string entry = peer_value("entry"), ok = peer_value("ok");
    EXPECT_FALSE(entry.empty());
    EXPECT_TRUE(xdo("mousemove " + entry + " click 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    screenshot("replicate-list.xwd");
    EXPECT_TRUE(xdo("mousemove " + ok + " click 1"));
  }
  EXPECT_TRUE(file_holds("peer.request.out", "done=1")) << get("peer.request.out");
  window.join();
  std::string answer = get("peer.request.out");
  EXPECT_NE(answer.find("listed=a.html b.html c.html \n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("extra=View Dulm Log\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("box=Replicate|2 files were successfully uploaded."), std::string::npos) << answer;
  EXPECT_NE(answer.find("replicated=1"), std::string::npos) << answer;
  EXPECT_TRUE(std::filesystem::exists(remote + "/a.html"));
  EXPECT_FALSE(std::filesystem::exists(remote + "/b.html"));
  EXPECT_TRUE(std::filesystem::exists(remote + "/c.html"));
  EXPECT_EQ(server.uploads().size(), 2u);
}

// The Encryption combobox by mouse and keys: a click on its arrow opens
// its list (in a window of its own, over the main window), a click on
// "Certified" chooses it; then Down opens the list again, Up and Enter
// choose "Required", and Alt+Down with Escape changes nothing. Screenshots:
// encryption-open.xwd (the open list), encryption-chosen.xwd.
TEST_F(MainWindowUnderX, TheEncryptionListChoosesByMouseAndByKeys) {
  if (std::string why = driver_.start(); !why.empty()) GTEST_SKIP() << why;
  site_make();
  std::vector<std::string> settings = dulm_settings();
  settings.push_back("Encryption=0");
  ASSERT_EQ(peer("write", path("p.dulm"), settings)["saved"], "1");
  Outcome peer_run;
  std::thread window = gui_peer_start(path("p.dulm"), "", peer_run);
  bool ready = file_holds("peer.request.out", "ready=1");
  EXPECT_TRUE(ready) << get("peer.request.out");
  const std::string arrow = peer_value("arrow");
  EXPECT_FALSE(arrow.empty()) << "the Encryption combobox shows no drop button";
  if (ready && !arrow.empty()) {
    EXPECT_TRUE(xdo("search --sync --name 'Pravix - '")) << get("peer.request.out");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(xdo("mousemove " + arrow + " click 1"));
    EXPECT_TRUE(file_holds("peer.request.out", "\ncertified=")) << get("peer.request.out");
    EXPECT_TRUE(xdo("search --sync --onlyvisible --name '^Drop-down list$'"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    screenshot("encryption-open.xwd");
    const std::string certified = peer_value("certified");
    EXPECT_FALSE(certified.empty());
    EXPECT_TRUE(xdo("mousemove " + certified + " click 1"));
    EXPECT_TRUE(file_holds("peer.request.out", "encryption=3 Certified\n")) << get("peer.request.out");
    EXPECT_TRUE(window_gone("^Drop-down list$"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot("encryption-chosen.xwd");
    // The keys: the combobox kept the focus.
    EXPECT_TRUE(xdo("key --delay 300 Down Up Return"));
    EXPECT_TRUE(file_holds("peer.request.out", "encryption=2 Required\n")) << get("peer.request.out");
    EXPECT_TRUE(xdo("key --delay 300 alt+Down Down Escape"));
    EXPECT_TRUE(window_gone("^Drop-down list$"));
  }
  EXPECT_TRUE(xdo("key alt+F4"));
  EXPECT_TRUE(file_holds("peer.request.out", "done=1")) << get("peer.request.out");
  window.join();
  std::string answer = get("peer.request.out");
  // Two choices were made; Escape made none.
  size_t choices = 0;
  for (size_t at = answer.find("encryption="); at != std::string::npos; at = answer.find("encryption=", at + 1)) ++choices;
  EXPECT_EQ(choices, 2u) << answer;
}

// Without a desktop chooser (no zenity or kdialog on PATH, no session bus)
// Browse beside the Input Folder opens the framework's directory picker;
// the keys pick the folder below the current one and Return takes it into
// the box. Screenshot: directory-picker.xwd.
TEST_F(MainWindowUnderX, BrowseOpensTheDirectoryPickerWhoseFolderTheBoxTakes) {
  if (std::string why = driver_.start(main_window_x11_shot("main-window.xwd")); !why.empty()) GTEST_SKIP() << why;
  site_make();
  ASSERT_EQ(peer("write", path("p.dulm"), dulm_settings())["saved"], "1");
  std::filesystem::create_directories(path("no-programs"));
  std::string request = path("peer.request");
  {
    std::ofstream out(request, std::ios::trunc);
    out << "gui\n" << path("p.dulm") << "\ntools=1\n";
  }
  std::filesystem::remove(request + ".out");
  RunOptions options = on_display();
  options.environment.push_back("PATH=" + path("no-programs"));
  options.environment.push_back(std::string(kMainWindowPeerVariable) + "=" + request);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  Outcome peer_run;
  std::thread window([&] { peer_run = run({"90", self, "--gtest_filter=CommandLine.Help"}, options); });
  bool ready = file_holds("peer.request.out", "ready=1");
  EXPECT_TRUE(ready) << get("peer.request.out");
  const std::string browse = peer_value("browse");
  EXPECT_FALSE(browse.empty()) << "the Input Folder shows no Browse button";
  if (ready && !browse.empty()) {
    EXPECT_TRUE(xdo("search --sync --name 'Pravix - '")) << get("peer.request.out");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(xdo("mousemove " + browse + " click 1"));
    EXPECT_TRUE(xdo("search --sync --onlyvisible --name '^Choose Directory$' windowfocus --sync"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    screenshot("directory-picker.xwd");
    // The tree opened at the Input Folder ("site"); Right goes to its
    // first subfolder ("docs"), Return presses OK.
    EXPECT_TRUE(xdo("key --delay 300 Right Return"));
    EXPECT_TRUE(window_gone("^Choose Directory$"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  EXPECT_TRUE(xdo("key alt+F4"));
  EXPECT_TRUE(file_holds("peer.request.out", "done=1")) << get("peer.request.out");
  window.join();
  EXPECT_NE(get("peer.request.out").find("focused SourcePath=" + stored("site/docs") + "\n"), std::string::npos)
      << get("peer.request.out");
}

}  // namespace
