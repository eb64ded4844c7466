// The help as a person reaches it in the real `pravix`, on an X server of
// its own (Xvfb, 1600 x 1000), bare and under a window manager (openbox),
// driven by xdotool: the welcome window's Tutorial, F1 in the main window,
// F1 in the calculator and in Search and Replace each open the help viewer
// (the program itself, started with /help) at the topic the window asks
// for, and the viewer lists the document's topics on its Contents tab and
// finds them on its Search and Index tabs. Which topic shows is read as a
// person reads it, from the viewer's "Current topic:" field, and compared
// with the title that the compiled document gives the topic of the
// window's keyword (so the wording of the documents is theirs alone). The
// bare walk runs the program from a folder laid out as an installation (the
// program and both documents side by side), the managed one from the build
// tree. Each step is photographed into test/journey/ of the build tree.
#include <signal.h>

#include <fstream>

#include "app/tests/journey_x11_support.h"
#include "help/model/tw_kpx_document.h"
#include "help/reader/tw_kpx_compiled.h"

namespace {

// The documents the build puts beside the program.
std::filesystem::path help_x11_document(const std::string& file) {
  return std::filesystem::path(PRAVIX_PROGRAM).parent_path() / file;
}

// The title of the topic the keyword names (the first topic for none), as
// the compiled document holds it; empty when the document or the keyword
// is missing.
std::string help_x11_title(const std::string& file, const std::string& keyword) {
  std::ifstream in(help_x11_document(file), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  KPXDocument document;
  Streng stream;
  stream.buffer = String(bytes.data(), static_cast<int>(bytes.size()));
  if (bytes.empty() || !compiled_document_load(&document, &stream)) return "";
  int topic = 1;
  if (!keyword.empty()) {
    const KPXIndexKeyword* entry = document.index_find(String(keyword.c_str()));
    if (!entry) return "";
    topic = entry->topic;
  }
  const KPXTopic* t = document.topic(topic);
  return t ? std::string(t->title.c_str(), static_cast<size_t>(t->title.length)) : "";
}

class HelpUnderX : public JourneyDesktopTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    // A viewer left open (after a failed step) would keep the program's
    // output open: it is ended with the walk.
    if (observer_) {
      for (const char* name : {"Pravix Help", "Tarnwick Help"}) {
        for (XObserver::Id id : windows_named(name)) {
          const long pid = observer_->property_long(id, "_NET_WM_PID", 0);
          if (pid > 0) kill(static_cast<pid_t>(pid), SIGTERM);
        }
      }
    }
    JourneyDesktopTest::TearDown();
  }

  // The program in a folder laid out as an installation: the program and
  // the two help documents side by side (hard links, else copies).
  std::string installed_program() {
    std::filesystem::create_directories(path("opt/bin"));
    for (const std::string name : {"pravix", "help52904.kpxc", "tarnwick.kpxc"}) {
      const std::filesystem::path from = help_x11_document(name), to = path("opt/bin/" + name);
      std::error_code error;
      std::filesystem::create_hard_link(from, to, error);
      if (error) std::filesystem::copy_file(from, to, error);
      EXPECT_FALSE(error) << from;
    }
    return path("opt/bin/pravix");
  }

  // A point of the viewer's left column, as a fraction of the column's
  // width (the column is 0.3 of the window) and pixels below the window's
  // top: the tabs (Contents, Index, Search, Favorites) lie 54 pixels down.
  void viewer_click(XObserver::Id viewer, double x_fraction_of_column, int y_below_top) {
    const JourneyRect r = rect_of(viewer);
    const int x = r.x + static_cast<int>(r.width * 0.3 * x_fraction_of_column);
    xdo("mousemove " + std::to_string(x) + " " + std::to_string(r.y + y_below_top) + " click 1");
    settle(500);
  }

  // The title of the topic the viewer shows, as a person reads it: the
  // Favorites tab's "Current topic:" field, selected whole (which makes it
  // the primary selection).
  std::string viewer_topic(XObserver::Id viewer) {
    viewer_click(viewer, 0.83, 54);  // Favorites
    const JourneyRect r = rect_of(viewer);
    for (const JourneyRect& box : field_boxes(viewer)) {
      if (box.x > r.x + r.width * 3 / 10) continue;  // the view's side
      xdo("mousemove " + std::to_string(box.centre_x()) + " " + std::to_string(box.centre_y()) + " click 1");
      settle(300);
      keys("ctrl+a");
      settle(300);
      return observer_->selection_text("PRIMARY");
    }
    return "";
  }

  // The viewer of the document shows the topic of the keyword (the first
  // topic for none), waited for: a viewer takes its keyword a moment after
  // it shows.
  XObserver::Id expect_viewer_at(const std::string& caption, const std::string& file, const std::string& keyword,
                                 const std::string& step) {
    XObserver::Id viewer = window_wait(caption);
    if (viewer == 0) {
      shot(step + "-missing");
      ADD_FAILURE() << "no help viewer \"" << caption << "\" showed for " << step;
      return 0;
    }
    const std::string expected = help_x11_title(file, keyword);
    EXPECT_FALSE(expected.empty()) << file << " has no topic for \"" << keyword << "\"";
    settle();
    std::string shown;
    for (int i = 0; i < 20; ++i) {
      shown = viewer_topic(viewer);
      if (!expected.empty() && shown == expected) break;
      settle(500);
    }
    shot(step);
    expect_painted(viewer, caption);
    EXPECT_EQ(shown, expected) << step << ": the viewer does not show the topic of \"" << keyword << "\"";
    return viewer;
  }

  // The window takes the keyboard (with a window manager it is activated;
  // on a bare display it gets the input focus).
  void focus(XObserver::Id id) {
    xdo("windowactivate --sync " + std::to_string(id));
    xdo("windowfocus --sync " + std::to_string(id));
    settle(300);
  }

  // Pravix started plainly, a first start: its welcome window (a window
  // named Pravix that the main window owns), waited for and photographed
  // ("01-welcome"); its owner goes to *main. 0 (a failure said) when none
  // came.
  XObserver::Id welcome_started(XObserver::Id* main) {
    launch({});
    for (int i = 0; i < 60; ++i) {
      for (XObserver::Id id : windows_named("Pravix")) {
        const long owner = observer_->property_long(id, "WM_TRANSIENT_FOR", 0);
        if (owner > 0) {
          *main = static_cast<XObserver::Id>(owner);
          settle();
          shot("01-welcome");
          return id;
        }
      }
      settle(500);
    }
    ADD_FAILURE() << "no welcome window: " << last_run_.err;
    return 0;
  }

  // The display of the walk: bare, or under openbox (the parameter), with
  // the program of the build tree and a home of its own.
  bool walk_start() {
    if (!display_start(1600, 1000, 96, GetParam() ? Desktop::Bare : Desktop::WindowManager)) return false;
    program_ = PRAVIX_PROGRAM;
    home_new("home");
    return true;
  }

  // Closes a viewer (its File menu's Exit key) and waits until it is gone.
  void viewer_close(XObserver::Id viewer) {
    focus(viewer);
    keys("ctrl+F4");
    EXPECT_TRUE(window_gone(viewer)) << "the help viewer did not close";
  }

};

TEST_P(HelpUnderX, EveryWayToTheHelpOpensItsTopic) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  const bool bare = GetParam();
  ASSERT_TRUE(display_start(1600, 1000, 96, bare ? Desktop::Bare : Desktop::WindowManager))
      << "Xvfb or openbox did not start";
  program_ = bare ? installed_program() : std::string(PRAVIX_PROGRAM);
  home_new("home");
  shot_prefix_ = bare ? "help-bare-" : "help-";

  // The welcome window's Tutorial.
  XObserver::Id main = 0;
  XObserver::Id welcome = welcome_started(&main);
  ASSERT_NE(welcome, 0u);
  // A click on Tutorial, the button left of the picture-only one at the
  // bottom right.
  const JourneyRect w = rect_of(welcome);
  xdo("mousemove " + std::to_string(w.x + static_cast<int>(w.width * 0.656)) + " " +
      std::to_string(w.y + static_cast<int>(w.height * 0.91)) + " click 1");
  EXPECT_TRUE(window_gone(welcome));
  XObserver::Id viewer = expect_viewer_at("Pravix Help", "help52904.kpxc", "tutorial", "02-tutorial");
  if (viewer) viewer_close(viewer);

  // F1 in the main window: the focused field's topic (the Input Folder has
  // the focus after the welcome window).
  std::vector<JourneyRect> boxes = field_boxes_when(main, 8);
  ASSERT_FALSE(boxes.empty()) << "the main window shows no fields";
  ASSERT_TRUE(field_click(main, boxes[0])) << "the Input Folder took no focus";
  keys("F1");
  viewer = expect_viewer_at("Pravix Help", "help52904.kpxc", "input folder", "03-main-window-F1");
  if (viewer) viewer_close(viewer);

  // F1 in the calculator (Interface, Calculator).
  ASSERT_TRUE(field_click(main, boxes[0]));
  ASSERT_TRUE(menu_open(main, "alt+i")) << "the Interface menu did not open";
  keys("Down Down Down Down Down Down Return");
  XObserver::Id calculator = window_wait("Calculator");
  ASSERT_NE(calculator, 0u) << "the calculator did not open";
  focus(calculator);
  keys("F1");
  viewer = expect_viewer_at("Tarnwick Help", "tarnwick.kpxc", "calculator", "04-calculator-F1");
  if (viewer) viewer_close(viewer);
  focus(calculator);
  keys("Escape");
  EXPECT_TRUE(window_gone(calculator));

  // F1 in Search and Replace (Ctrl+R in the Input Folder); then the
  // viewer's panes: the contents, a search of all topics, the index.
  ASSERT_TRUE(field_click(main, boxes[0]));
  keys("ctrl+r");
  XObserver::Id search = window_wait("Search and Replace");
  ASSERT_NE(search, 0u) << "Search and Replace did not open";
  focus(search);
  shot("05-search-and-replace");
  keys("F1");
  viewer = expect_viewer_at("Tarnwick Help", "tarnwick.kpxc", "search and replace", "06-search-and-replace-F1");
  ASSERT_NE(viewer, 0u);
  viewer_click(viewer, 0.58, 54);  // the Search tab
  type("calendar");
  keys("Return");
  settle(1500);
  shot("07-viewer-search");
  viewer_click(viewer, 0.36, 54);  // the Index tab
  type("font picker");
  settle(1000);
  shot("08-viewer-index");
  viewer_click(viewer, 0.13, 54);  // the Contents tab
  shot("09-viewer-contents");
  expect_painted(viewer, "the help viewer");
  viewer_close(viewer);
  focus(search);
  keys("Escape");
  EXPECT_TRUE(window_gone(search));

  focus(main);
  keys("alt+F4");
  runs_join();
}

// The welcome window's Tutorial, the way on, answers the keyboard as soon
// as the window shows (nobody clicks into it first, and on a bare display
// no window manager hands it the keyboard): Return presses it, and so does
// Space, since it has the focus. Either opens the tutorial.
TEST_P(HelpUnderX, TheWelcomeWindowsTutorialTakesReturnAndSpace) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  const bool bare = GetParam();
  ASSERT_TRUE(walk_start()) << "Xvfb or openbox did not start";
  for (const std::string key : {"Return", "space"}) {
    SCOPED_TRACE(key);
    home_new("home-" + key);
    shot_prefix_ = std::string(bare ? "welcome-bare-" : "welcome-") + key + "-";
    XObserver::Id main = 0;
    XObserver::Id welcome = welcome_started(&main);
    ASSERT_NE(welcome, 0u);
    keys(key);
    EXPECT_TRUE(window_gone(welcome)) << key << " did not press Tutorial";
    XObserver::Id viewer = expect_viewer_at("Pravix Help", "help52904.kpxc", "tutorial", "02-tutorial");
    if (viewer) viewer_close(viewer);
    focus(main);
    keys("alt+F4");
    EXPECT_TRUE(window_gone(main));
    runs_join();
  }
}

// A keyword list named by its Linux path, absolute (the path holds a
// blank), as a person types it after /t: the viewer reads it and says
// which keywords the document lacks in its "Test Keywords" box, then ends.
// A list the viewer did not make itself stays where it is.
TEST_P(HelpUnderX, AKeywordListNamedByItsLinuxPathIsTested) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  const bool bare = GetParam();
  ASSERT_TRUE(walk_start()) << "Xvfb or openbox did not start";
  shot_prefix_ = bare ? "help-keywords-bare-" : "help-keywords-";
  std::filesystem::create_directories(path("my lists"));
  const std::string list = path("my lists/keywords.txt");
  std::ofstream(list, std::ios::binary) << "calculator\nno such keyword\n";
  ASSERT_EQ(list.front(), '/');
  launch({"/help", help_x11_document("tarnwick.kpxc").string(), "/t\"" + list + "\""});
  XObserver::Id box = window_wait("Test Keywords");
  if (box == 0) shot("01-no-test-keywords");
  ASSERT_NE(box, 0u) << "the list was not read: " << last_run_.err;
  settle();
  shot("01-test-keywords");
  expect_painted(box, "the Test Keywords box");
  focus(box);
  keys("Return");
  EXPECT_TRUE(window_gone(box));
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  EXPECT_TRUE(std::filesystem::exists(list)) << "a list the viewer did not make was deleted";
}

// The topic view's keys and the Clipboard menu, as a person uses them: a
// click in the topic, then Ctrl+A and Ctrl+C put the whole topic on the
// clipboard (the view takes no focus: the keys are the window's); Space
// pages the topic down; Clipboard > Select all enables Copy, and Copy
// copies. In the Index field the same keys stay the field's own.
TEST_P(HelpUnderX, TheTopicIsSelectedAndCopiedByKeysAndByTheClipboardMenu) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  const bool bare = GetParam();
  ASSERT_TRUE(walk_start()) << "Xvfb or openbox did not start";
  shot_prefix_ = bare ? "help-clipboard-bare-" : "help-clipboard-";
  const std::string document = path("long.kpx");
  {
    std::ofstream out(document, std::ios::binary);
    out << "\\topic\"\" \\toc\"First\"\\index\"first\"\r\n";
    for (int i = 1; i <= 150; ++i) out << "First topic, line " << i << ".\\para\r\n";
    out << "\\topic\"\" \\toc\"Second\"\\index\"second\" The second topic's text.\r\n";
  }
  launch({"/help", document});
  XObserver::Id viewer = window_wait("TWHelp");
  ASSERT_NE(viewer, 0u) << "no viewer: " << last_run_.err;
  settle();
  focus(viewer);
  const JourneyRect r = rect_of(viewer);
  // The topic view: right of the panes (three tenths of the window), below
  // the navigation buttons.
  const JourneyRect view{r.x + r.width * 32 / 100, r.y + r.height / 5, r.width * 6 / 10, r.height * 3 / 5};
  const std::string in_view =
      "mousemove " + std::to_string(view.centre_x()) + " " + std::to_string(view.centre_y()) + " click 1";

  // Ctrl+A, Ctrl+C after a click in the topic.
  ASSERT_TRUE(xdo(in_view));
  settle(500);
  keys("ctrl+a");
  settle(500);
  shot("01-ctrl-a");
  keys("ctrl+c");
  std::string copied = observer_->selection_text("CLIPBOARD");
  EXPECT_NE(copied.find("First topic, line 1."), std::string::npos) << copied;
  EXPECT_NE(copied.find("First topic, line 150."), std::string::npos) << copied;

  // Space pages down: the topic moves in the view.
  ASSERT_TRUE(xdo(in_view));
  settle(500);
  const std::vector<uint32_t> before = observer_->pixels(view.x, view.y, view.width, view.height);
  keys("space");
  bool moved = false;
  for (int i = 0; i < 40 && !moved; ++i) {
    settle(250);
    moved = observer_->pixels(view.x, view.y, view.width, view.height) != before;
  }
  shot("02-space");
  EXPECT_TRUE(moved) << "Space did not page the topic down";

  // The second topic (Alt+Down), then Clipboard > Select all, and
  // Clipboard > Copy, now enabled (each menu opens on its first item that
  // can be chosen).
  keys("alt+Down");
  settle();
  ASSERT_TRUE(menu_open(viewer, "alt+c")) << "the Clipboard menu did not open";
  shot("03-clipboard-menu");
  keys("Return");
  settle(500);
  ASSERT_TRUE(menu_open(viewer, "alt+c")) << "the Clipboard menu did not open again";
  shot("04-copy-enabled");
  keys("Return");
  settle(500);
  copied = observer_->selection_text("CLIPBOARD");
  EXPECT_NE(copied.find("The second topic's text."), std::string::npos) << copied;

  // In the Index field Ctrl+A and Ctrl+C select and copy what was typed.
  viewer_click(viewer, 0.36, 54);  // the Index tab
  type("seco");
  keys("ctrl+a ctrl+c");
  copied = observer_->selection_text("CLIPBOARD");
  EXPECT_EQ(copied, "seco");
  shot("05-index-field");
  viewer_close(viewer);
  runs_join();
}

INSTANTIATE_TEST_SUITE_P(, HelpUnderX, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Bare" : "Managed"; });

}  // namespace
