// The program's own file picker and its small windows as a person meets
// them on an X server with no window manager and under one (openbox): the
// real `pravix` driven with xdotool.
//
// The picker (no chooser on the desktop): Save As on a new project offers
// "Untitled.dulm" in the projects' folder (zenity, where it is there, is
// offered the same name); on a saved project, whose row the picker
// chooses, a folder typed into the path field with "/" at its end opens
// that folder and keeps the name, also a folder made after the picker
// opened; never a nameless ".dulm" is saved.
//
// The small windows: a one-line error box shows no empty frame under its
// text; Return closes About; the busy window of the FTP server test is a
// box around its line and Abort button and takes Escape, Return, Space and
// Alt+A for Abort, and Ctrl+C in its report copies the log; the self
// diagnostics' busy window ends with Escape, and its box shows the
// program's icon.
//
// Screenshots go to test/journey/ of the build tree.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "app/tests/journey_x11_support.h"

namespace {

// The colour of a server test report's "Failed".
constexpr uint32_t kReportFailedRed = 0xC00000;
// The skin's window background.
constexpr uint32_t kWindowBackground = 0xF0F0F0;

class DialogsJourney : public JourneyDesktopTest {
 protected:
  // Why the walk cannot run here (empty: it can). CI has every tool
  // (scripts/install-deps): a missing one fails there rather than passing.
  std::string cannot_run() {
    const char* ci = std::getenv("CI");
    if (!skip_.empty() && ci && *ci && std::string(ci) != "false") ADD_FAILURE() << skip_;
    return skip_;
  }

  // The focused field's whole text once it is `expected` (30 s): selected
  // whole, it becomes the primary selection. Ctrl+A goes again each round,
  // so that a window that takes the keyboard late is waited for too.
  bool field_is(const std::string& expected) {
    std::string now;
    for (int waited = 0; waited < kX11WaitMs; waited += 250) {
      xdo("key ctrl+a");
      now = observer_->selection_text("PRIMARY");
      if (now == expected) return true;
      settle(250);
    }
    ADD_FAILURE() << "the field shows \"" << now << "\", not \"" << expected << "\"";
    return false;
  }

  // A file, waited for (30 s).
  bool file_made(const std::string& file) {
    for (int waited = 0; waited < kX11WaitMs && !std::filesystem::exists(file); waited += 250) settle(250);
    return std::filesystem::exists(file);
  }

  // The window of that name owned by the owner that is not `other`, waited
  // for (30 s); 0 when none shows.
  XObserver::Id window_besides(const std::string& name, XObserver::Id owner, XObserver::Id other) {
    for (int waited = 0; waited < kX11WaitMs; waited += 250) {
      for (XObserver::Id id : windows_named(name)) {
        if (id != other && observer_->property_long(id, "WM_TRANSIENT_FOR", 0) == static_cast<long>(owner)) return id;
      }
      settle(250);
    }
    return 0;
  }

  // Whether the window has the keyboard, waited for (30 s).
  bool has_keyboard(XObserver::Id id) {
    for (int waited = 0; waited < kX11WaitMs; waited += 100) {
      if (observer_->focus() == id) return true;
      settle(100);
    }
    return false;
  }

  // The window of that name that the key opens (30 s). The key goes again
  // each 5 s while none shows: a window that has just closed may leave the
  // one under it deaf to the first key.
  XObserver::Id key_opens(const std::string& key, const std::string& name) {
    for (int round = 0; round < 6; ++round) {
      keys(key);
      if (XObserver::Id id = window_within(name, 5000)) return id;
    }
    return 0;
  }

  // Whether the key closes the window. A box that comes up drops the keys
  // typed while it does (they were meant for the window before it), and
  // no picture tells when that ends: the key goes again each 5 s, up to
  // six times, until the window is gone.
  bool key_closes(XObserver::Id id, const std::string& key) {
    for (int round = 0; round < 6; ++round) {
      keys(key);
      for (int waited = 0; waited < 5000; waited += 100) {
        if (!observer_->viewable(id)) return true;
        settle(100);
      }
    }
    return !observer_->viewable(id);
  }

  // The rows inside a window's frame that show nothing but the window's
  // background, above its content (under the caption) and below it.
  void blank_rows(XObserver::Id id, int* above, int* below) {
    constexpr int kSide = 8;
    const JourneyRect r = rect_of(id);
    const std::vector<uint32_t> pixels = observer_->pixels(r.x, r.y, r.width, r.height);
    *above = *below = 0;
    if (pixels.empty()) return;
    auto blank = [&](int y) {
      for (int x = kSide; x < r.width - kSide; ++x)
        if (pixels[static_cast<size_t>(y) * r.width + x] != kWindowBackground) return false;
      return true;
    };
    int y = 0;
    while (y < r.height && !blank(y)) ++y;  // the caption
    while (y < r.height && blank(y)) ++(*above), ++y;
    int bottom = r.height - 1;
    while (bottom > y && !blank(bottom)) --bottom;  // the frame
    while (bottom > y && blank(bottom)) ++(*below), --bottom;
  }

  // Whether the caption shows an icon at its left end, waited for (30 s):
  // the square there holds a picture's many colours, not the caption's one.
  bool caption_icon_shown(XObserver::Id id) {
    for (int waited = 0; waited < kX11WaitMs; waited += 250) {
      const JourneyRect r = rect_of(id);
      std::vector<uint32_t> colours = observer_->pixels(r.x + 4, r.y + 4, 16, 16);
      std::sort(colours.begin(), colours.end());
      if (std::unique(colours.begin(), colours.end()) - colours.begin() > 4) return true;
      settle(250);
    }
    return false;
  }

  // The clipboard's text once it holds `expected` (30 s): the keys go
  // again each round, as a window coming up drops those typed meanwhile.
  bool copied_with(const std::string& copy_keys, const std::string& expected) {
    for (int waited = 0; waited < kX11WaitMs; waited += 1000) {
      xdo("key " + copy_keys);
      if (observer_->selection_text("CLIPBOARD").find(expected) != std::string::npos) return true;
      settle(1000);
    }
    return false;
  }

  // A window drawn whole, waited for (30 s): what a window shows before it
  // painted is black.
  bool painted(XObserver::Id id) {
    for (int waited = 0; waited < kX11WaitMs; waited += 250) {
      if (black_share(id) < 0.02) return true;
      settle(250);
    }
    return false;
  }

  // The rows of a window that hold a field's border at least half as wide
  // as the window: the edges of a framed area (a button's are shorter).
  int frame_edges(XObserver::Id id) {
    const JourneyRect r = rect_of(id);
    const std::vector<uint32_t> pixels = observer_->pixels(r.x, r.y, r.width, r.height);
    int edges = 0;
    for (int y = 0; y < r.height && !pixels.empty(); ++y) {
      int run = 0, longest = 0;
      for (int x = 0; x < r.width; ++x) {
        run = pixels[static_cast<size_t>(y) * r.width + x] == kJourneyFieldBorder ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      if (longest >= r.width / 2) ++edges;
    }
    return edges;
  }

  // File, "Save project as": the picker, once it shows.
  XObserver::Id save_as_open(XObserver::Id main) {
    if (!menu_open(main, "alt+f")) {
      ADD_FAILURE() << "the File menu did not open";
      return 0;
    }
    keys("a");
    return window_wait("Save Project", main);
  }

  // Alt+F4 ends the program; "Save changes?", when it asks, is answered
  // No.
  void program_end(XObserver::Id main) {
    EXPECT_TRUE(has_keyboard(main)) << "the main window did not take the keyboard back";
    keys("alt+F4");
    for (int waited = 0; waited < kX11WaitMs && observer_->viewable(main); waited += 250) {
      std::vector<XObserver::Id> asked = windows_named("Save changes\\?");
      if (!asked.empty()) {
        EXPECT_TRUE(has_keyboard(asked.front()));
        EXPECT_TRUE(key_closes(asked.front(), "n"));
        break;
      }
      settle(250);
    }
    if (!window_gone(main)) {
      shot("99-did-not-end");
      ADD_FAILURE() << "the program did not end";
    }
    runs_join();
    EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  }

  // The picker's walk (no chooser on the desktop), then the name zenity is
  // offered.
  void picker_walk(const std::string& prefix) {
    shot_prefix_ = prefix;
    home_new(prefix + "home");
    program_ = program_here();
    const std::string kept = path(prefix + "kept"), other = path(prefix + "other"), made = path(prefix + "made after");
    std::filesystem::create_directories(kept);
    std::filesystem::create_directories(other);
    for (const char* name : {"a.dulm", "b.dulm"}) std::ofstream(kept + "/" + name) << "not a project";
    XObserver::Id main = first_start("/nonexistent");
    ASSERT_NE(main, 0u);

    // A new project: offered "Untitled.dulm" in the projects' folder.
    XObserver::Id picker = save_as_open(main);
    ASSERT_NE(picker, 0u) << "the file picker did not show";
    ASSERT_TRUE(field_is(home_ + "/Documents/Vostrelin/Untitled.dulm")) << "no name offered";
    shot("02-new-project-offered");
    type(kept + "/named.dulm");
    keys("Return");
    ASSERT_TRUE(file_made(kept + "/named.dulm"));
    EXPECT_TRUE(window_gone(picker));
    EXPECT_TRUE(name_holds(main, kept + "/named.dulm"));

    // Saved: the picker chooses its row. A folder typed with "/" opens,
    // the name going along.
    picker = save_as_open(main);
    ASSERT_NE(picker, 0u) << "the file picker did not show again";
    ASSERT_TRUE(field_is(kept + "/named.dulm"));
    type(other + "/");
    keys("Return");
    EXPECT_TRUE(field_is(other + "/named.dulm")) << "the typed folder did not open";
    EXPECT_TRUE(observer_->viewable(picker)) << "the picker took the typed folder as its answer";
    EXPECT_FALSE(std::filesystem::exists(other + "/.dulm")) << "a nameless project was saved";
    shot("03-typed-folder-opened");

    // A folder made now opens as itself, not as its parent.
    std::filesystem::create_directories(made);
    type(made + "/");
    keys("Return");
    EXPECT_TRUE(field_is(made + "/named.dulm")) << "the folder made after the picker opened did not open";
    shot("04-folder-made-later-opened");
    keys("Return");
    EXPECT_TRUE(file_made(made + "/named.dulm"));
    EXPECT_TRUE(window_gone(picker));
    EXPECT_TRUE(name_holds(main, made + "/named.dulm"));
    program_end(main);

    // Zenity is offered the same name (a stand-in that writes down its
    // arguments and cancels).
    home_new(prefix + "home-zenity");
    const std::string bin = path(prefix + "zenity-bin"), asked = path(prefix + "zenity-asked");
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/zenity") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << asked << "'\nexit 1\n";
    std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
    main = first_start(bin + ":/usr/bin:/bin");
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
    keys("a");
    ASSERT_TRUE(file_made(asked)) << "zenity was not asked";
    std::vector<std::string> arguments;
    for (int waited = 0; waited < kX11WaitMs && arguments.empty(); waited += 250) {
      std::ifstream in(asked);
      for (std::string line; std::getline(in, line);) arguments.push_back(line);
      if (arguments.empty()) settle(250);
    }
    EXPECT_NE(
        std::find(arguments.begin(), arguments.end(), "--filename=" + home_ + "/Documents/Vostrelin/Untitled.dulm"),
        arguments.end())
        << "zenity was not offered a name";
    program_end(main);
  }

  // The small windows' walk.
  void small_windows_walk(const std::string& prefix) {
    shot_prefix_ = prefix;
    home_new(prefix + "home");
    program_ = program_here();
    XObserver::Id main = first_start();
    ASSERT_NE(main, 0u);

    // Dulm with blank folders: one line, and no framed area under it.
    XObserver::Id box = key_opens("F5", "Error");
    ASSERT_NE(box, 0u) << "no error box";
    EXPECT_TRUE(painted(box));
    shot("02-one-line-error");
    EXPECT_EQ(frame_edges(box), 0) << "an empty frame under the message";
    EXPECT_TRUE(key_closes(box, "Return"));

    // About: Return presses OK, its default button.
    ASSERT_TRUE(menu_open(main, "alt+h"));
    keys("a");
    XObserver::Id about = window_wait("About", main);
    ASSERT_NE(about, 0u) << "About did not show";
    EXPECT_TRUE(painted(about));
    shot("03-about");
    if (!key_closes(about, "Return")) {
      ADD_FAILURE() << "Return did not close About";
      key_closes(about, "Escape");
    }

    // The FTP server test on a server that takes the connection and never
    // says a word: its busy window's Abort has the keyboard, and Escape,
    // Return, Space and Alt+A each abort.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(silent, 16), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    field_type(main, 2, "127.0.0.1");
    field_type(main, 3, std::to_string(ntohs(address.sin_port)));
    field_type(main, 5, "ann");
    for (const char* key : {"Escape", "Return", "space", "alt+a"}) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(menu_open(main, "alt+t"));
      keys("t Return");
      XObserver::Id busy = window_wait("Test Server", main);
      ASSERT_NE(busy, 0u) << "no busy window";
      // The connection gives up on its own 30 s after it was made (2 s
      // before the busy window shows): gone well before, the window went
      // by the key.
      const auto shown = std::chrono::steady_clock::now();
      EXPECT_TRUE(has_keyboard(busy)) << "the busy window does not have the keyboard";
      if (std::string(key) == "Escape") {
        // Painted whole, and a box around its line and its Abort button:
        // under them about as much room as above them (waited for: on a
        // bare display the window's place shows what was there before
        // until the window paints).
        EXPECT_TRUE(painted(busy));
        int above = 0, below = 0;
        for (int waited = 0; waited < kX11WaitMs; waited += 250) {
          blank_rows(busy, &above, &below);
          if (above > 0 && below <= above + 12) break;
          settle(250);
        }
        EXPECT_GT(above, 0);
        EXPECT_LE(below, above + 12) << above << " empty rows above the text, " << below << " under Abort";
        shot("04-ftp-test-busy");
      }
      EXPECT_TRUE(key_closes(busy, key)) << key << " did not abort the test";
      EXPECT_LT(std::chrono::steady_clock::now() - shown, std::chrono::seconds(15))
          << key << " did not abort the test: the connection gave up";
      XObserver::Id report = window_besides("Test Server", main, busy);
      ASSERT_NE(report, 0u) << "no report after " << key;
      EXPECT_TRUE(painted(report));
      if (std::string(key) == "Escape") shot("05-ftp-test-aborted");
      // "Aborted" in black, not "Failed" in red.
      const JourneyRect r = rect_of(report);
      const std::vector<uint32_t> pixels = observer_->pixels(r.x, r.y, r.width, r.height);
      EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kReportFailedRed), 0) << "the report says it failed";
      EXPECT_TRUE(has_keyboard(report));
      // Ctrl+C copies the log, whatever holds the focus in the window.
      if (std::string(key) == "Escape") {
        EXPECT_TRUE(copied_with("ctrl+c", "Aborted by the user.")) << "Ctrl+C copied no log";
      }
      EXPECT_TRUE(key_closes(report, "Return"));
    }
    close(silent);

    // The self diagnostics run until Escape; then they say how they went.
    ASSERT_TRUE(menu_open(main, "alt+t"));
    keys("s Return");
    XObserver::Id busy = window_wait("Self-Diagnostics", main);
    ASSERT_NE(busy, 0u) << "the self diagnostics did not start";
    EXPECT_EQ(observer_->property(busy, "_NET_WM_ICON"), observer_->property(main, "_NET_WM_ICON"))
        << "the busy window does not show the program's icon";
    EXPECT_TRUE(has_keyboard(busy));
    shot("06-self-diagnostics");
    EXPECT_TRUE(key_closes(busy, "Escape")) << "Escape did not end the self diagnostics";
    XObserver::Id told = window_besides("Self-Diagnostics", main, busy);
    ASSERT_NE(told, 0u) << "Escape did not end the self diagnostics";
    EXPECT_FALSE(observer_->viewable(busy)) << "the busy window stayed under the message";
    EXPECT_TRUE(painted(told));
    EXPECT_TRUE(caption_icon_shown(told)) << "the box shows no icon";
    EXPECT_EQ(observer_->property(told, "_NET_WM_ICON"), observer_->property(main, "_NET_WM_ICON"))
        << "the box does not show the program's icon";
    shot("07-self-diagnostics-ended");
    EXPECT_TRUE(key_closes(told, "Return"));
    program_end(main);
  }
};

TEST_F(DialogsJourney, WithoutAWindowManagerTheFilePickerOpensTypedFoldersAndOffersAName) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(display_start(1600, 1000, 96, Desktop::Bare)) << "Xvfb did not start";
  picker_walk("picker-bare-");
}

TEST_F(DialogsJourney, UnderAWindowManagerTheFilePickerOpensTypedFoldersAndOffersAName) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  picker_walk("picker-wm-");
}

TEST_F(DialogsJourney, WithoutAWindowManagerTheSmallWindowsTakeTheirKeys) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(display_start(1600, 1000, 96, Desktop::Bare)) << "Xvfb did not start";
  small_windows_walk("small-bare-");
}

TEST_F(DialogsJourney, UnderAWindowManagerTheSmallWindowsTakeTheirKeys) {
  if (std::string why = cannot_run(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  small_windows_walk("small-wm-");
}

}  // namespace
