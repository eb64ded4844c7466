// The tool windows as a person meets them in the real `pravix`, on an X
// server of its own (Xvfb, 1600 x 1000) under a window manager (openbox)
// and bare, driven by xdotool: each tool window of the Interface menu and
// of a field closes with Escape; System Tools closes by its close box,
// Ctrl+F4, Alt+F4 and Escape; the Regex Tester stays open whatever the
// browser behind its Help button does; the interface editor's previews
// repaint whole after a colour is pasted; the skins a user saves go to the
// user's own folder, never beside the program, and the Skin Browser opens
// on a fresh install with the built-in skin. Each step is photographed into
// test/journey/ of the build tree.
#include <fstream>

#include "app/tests/journey_x11_support.h"

namespace {

class InterfaceToolsUnderX : public JourneyDesktopTest {
 protected:
  // A first start in a fresh home on the display (bare or managed): the
  // main window, its welcome window closed; the program sees `path` as
  // PATH (without the desktop's chooser by default).
  XObserver::Id start(bool bare, const std::string& prefix, const std::string& path = "/nonexistent") {
    if (!display_start(1600, 1000, 96, bare ? Desktop::Bare : Desktop::WindowManager)) {
      ADD_FAILURE() << "Xvfb or openbox did not start";
      return 0;
    }
    program_ = program_here();
    home_new("home");
    shot_prefix_ = prefix;
    return first_start(path);
  }

  // The Interface menu's entry `downs` rows below its first, chosen with
  // the keys; the window of that name, waited for.
  XObserver::Id interface_entry(XObserver::Id main, int downs, const std::string& name) {
    if (!menu_open(main, "alt+i")) {
      ADD_FAILURE() << "the Interface menu did not open";
      return 0;
    }
    std::string moves;
    for (int i = 0; i < downs; ++i) moves += "Down ";
    keys(moves + "Return");
    XObserver::Id id = window_wait(name);
    if (id == 0) shot("missing-" + std::to_string(++missing_));
    return id;
  }
  int missing_ = 0;

  // The window closes (20 s); when it does not, Ctrl+F4 is tried so that
  // the next step finds the main window alone.
  bool closes(XObserver::Id id) {
    if (window_gone(id)) return true;
    keys("ctrl+F4");
    window_gone(id);
    return false;
  }

};

class ToolWindowsEscape : public InterfaceToolsUnderX, public ::testing::WithParamInterface<bool> {};

// Each tool window, opened as a person opens it (the Interface menu, or
// the keys of the main window's focused field), closes with Escape; the
// interface editor first asks about nothing (nothing changed).
TEST_P(ToolWindowsEscape, EachToolWindowClosesWithEscape) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  const bool bare = GetParam();
  XObserver::Id main = start(bare, bare ? "escape-bare-" : "escape-");
  ASSERT_NE(main, 0u);
  struct Case {
    const char* name;      // the window's name (a regular expression)
    int menu_downs;        // its Interface menu entry, rows below the first; -1: keys
    const char* open_keys; // the keys in the focused field
  };
  // System Tools and the Skin Browser come last: a window that cannot be
  // closed would stand in the way of the others.
  const Case cases[] = {
      {"Calculator", 6, nullptr},
      {"Calendar", 7, nullptr},
      {"Character Map", 8, nullptr},
      {"Unicode Character Map", 9, nullptr},
      {"Clipboard Inspector", 10, nullptr},
      {"Regex Tester", 12, nullptr},
      {"Tarnwick Configuration.*", 0, nullptr},
      {"Search and Replace", -1, "ctrl+r"},
      {"Macro Manager", -1, "ctrl+shift+m"},
      {"System Tools", 13, nullptr},
      {"Skin Browser", 1, nullptr},
  };
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XObserver::Id id = 0;
    if (c.menu_downs >= 0) {
      id = interface_entry(main, c.menu_downs, c.name);
    } else {
      keys(c.open_keys);
      id = window_wait(c.name);
    }
    ASSERT_NE(id, 0u) << c.name << " did not open";
    settle();
    shot(std::to_string(++step) + "-open");
    expect_painted(id, c.name);
    keys("Escape");
    EXPECT_TRUE(closes(id)) << c.name << " stayed open after Escape";
  }
  keys("alt+F4");
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
}

INSTANTIATE_TEST_SUITE_P(Desktops, ToolWindowsEscape, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Bare" : "WindowManager");
                         });

class SystemToolsClose : public InterfaceToolsUnderX, public ::testing::WithParamInterface<bool> {};

// System Tools closes every way a window closes, not only by Cancel: its
// close box (drawn at the caption's right end), Escape, Ctrl+F4 and Alt+F4
// (the window manager's, or the program's own on a bare server).
TEST_P(SystemToolsClose, ByItsCloseBoxAndTheKeys) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  const bool bare = GetParam();
  XObserver::Id main = start(bare, bare ? "system-tools-bare-" : "system-tools-");
  ASSERT_NE(main, 0u);
  const char* const ways[] = {"the close box", "Escape", "ctrl+F4", "alt+F4"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    XObserver::Id tools = interface_entry(main, 13, "System Tools");
    ASSERT_NE(tools, 0u) << "System Tools did not open";
    settle();
    if (std::string(way) == "the close box") {
      shot("close-box");
      const JourneyRect r = rect_of(tools);
      xdo("mousemove " + std::to_string(r.x + r.width - 16) + " " + std::to_string(r.y + 14) + " click 1");
    } else {
      keys(way);
    }
    ASSERT_TRUE(window_gone(tools)) << "System Tools stayed open";
    pointer_away();
  }
  keys("alt+F4");
  runs_join();
}

INSTANTIATE_TEST_SUITE_P(Desktops, SystemToolsClose, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Bare" : "WindowManager");
                         });

// The Regex Tester's Help button opens the syntax page in the browser: with
// no browser to start, an error box says so over the tester, which stays;
// with one, the page is handed to it and the tester stays.
TEST_F(InterfaceToolsUnderX, RegexTesterStaysOpenWhateverTheBrowserDoes) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  // A stand-in for the desktop's opener that writes what it was given.
  std::filesystem::create_directories(path("opener"));
  const std::string opened = path("opened.txt");
  {
    std::ofstream script(path("opener/xdg-open"));
    script << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > '" << opened << ".tmp'\nmv '" << opened
           << ".tmp' '" << opened << "'\n";
  }
  std::filesystem::permissions(path("opener/xdg-open"), std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    std::string path;  // the program's PATH
    bool box;          // an error box says the browser did not start
  };
  const Case cases[] = {{"no-browser", "/nonexistent", true}, {"browser", path("opener"), false}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XObserver::Id main = 0;
    if (first) {
      main = start(false, "regex-help-", c.path);
      first = false;
    } else {
      home_new(std::string("home-") + c.name);
      main = first_start(c.path);
    }
    ASSERT_NE(main, 0u);
    XObserver::Id tester = interface_entry(main, 12, "Regex Tester");
    ASSERT_NE(tester, 0u) << "the Regex Tester did not open";
    settle();
    // The Help button: the right one of the bottom row.
    const JourneyRect r = rect_of(tester);
    xdo("mousemove " + std::to_string(r.x + r.width * 3 / 4) + " " + std::to_string(r.y + r.height - 19) +
        " click 1");
    settle(1500);
    shot(std::string(c.name) + "-after-help");
    EXPECT_TRUE(observer_->viewable(tester)) << "the Help button closed the Regex Tester";
    if (c.box) {
      XObserver::Id box = window_wait("Regex Help");
      ASSERT_NE(box, 0u) << "no word that the browser did not start";
      keys("Return");
      EXPECT_TRUE(window_gone(box));
      // The box belongs to the main window, which has the focus back: a
      // click into the tester's subject, in front of it, reaches the tester.
      settle();
      xdo("mousemove " + std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height * 35 / 100) +
          " click 1");
    } else {
      for (int i = 0; i < 80 && !std::filesystem::exists(opened); ++i) settle(250);
      std::ifstream in(opened);
      std::string page;
      std::getline(in, page);
      EXPECT_EQ(page.rfind("http", 0), 0u) << "the browser was not given the page: " << page;
      EXPECT_TRUE(windows_named("Regex Help").empty()) << "an error box although the browser started";
    }
    settle();
    shot(std::string(c.name) + "-tester-again");
    EXPECT_TRUE(observer_->viewable(tester)) << "the Regex Tester closed";
    keys("Escape");
    EXPECT_TRUE(closes(tester));
    keys("alt+F4");
    runs_join();
  }
}

// The interface editor: the first element's colour copied (Ctrl+C in the
// element list) and pasted over "Button background" (Ctrl+V): the preview
// windows below repaint whole, their captions and menu bar included, and
// no part of them shows black.
TEST_F(InterfaceToolsUnderX, EditorPreviewsRepaintWholeAfterAPaste) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  XObserver::Id main = start(false, "previews-");
  ASSERT_NE(main, 0u);
  XObserver::Id editor = interface_entry(main, 0, "Tarnwick Configuration.*");
  ASSERT_NE(editor, 0u) << "the interface editor did not open";
  settle(1500);
  // The previews fill the lower half of the editor.
  JourneyRect r = rect_of(editor);
  const JourneyRect previews{r.x + 8, r.y + r.height / 2, r.width - 16, r.height / 2 - 16};
  shot("before-paste");
  EXPECT_LT(black_share_in(previews), 0.01) << "the previews show black before anything changed";
  // The tree has the focus; Tab gives it to the element list.
  keys("Tab");
  settle(300);
  keys("ctrl+c");
  keys("Down Down Down Down Down Down");
  settle(300);
  keys("ctrl+v");
  settle(2000);
  shot("after-paste");
  EXPECT_LT(black_share_in(previews), 0.01) << "the previews' captions or menu bar went black after the paste";
  // Left without saving.
  keys("Escape");
  XObserver::Id question = window_wait("Save changes\\?");
  ASSERT_NE(question, 0u) << "leaving with a changed skin did not ask";
  // The answer is typed once the question has the keyboard and shows
  // painted, as a person sees it before answering.
  for (int i = 0; i < 40 && observer_->focus() != question; ++i) settle(250);
  settle();
  shot("question");
  expect_painted(question, "the Save changes? box");
  keys("n");
  EXPECT_TRUE(window_gone(editor));
  keys("alt+F4");
  runs_join();
}

// A fresh install has no skin files: the Skin Browser opens with the
// built-in skin. "Save skin" in the interface editor (no skin chosen yet:
// save as) offers the user's skins folder, never one beside the program,
// and writes the skin there; the Skin Browser then lists it beside the
// built-in skin, and choosing the built-in one there sticks.
TEST_F(InterfaceToolsUnderX, SkinsTheUserSavesGoToTheUsersFolderAndTheBrowserListsThem) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  XObserver::Id main = start(false, "skins-");
  ASSERT_NE(main, 0u);
  const std::string program_folder = std::filesystem::path(program_).parent_path().string();
  const std::string skins = home_ + "/.config/Tarnwick/Skins";

  XObserver::Id browser = interface_entry(main, 1, "Skin Browser");
  ASSERT_NE(browser, 0u) << "the Skin Browser did not open on a fresh install";
  settle();
  shot("1-browser-fresh");
  expect_painted(browser, "the Skin Browser");
  keys("Escape");
  EXPECT_TRUE(closes(browser));

  XObserver::Id editor = interface_entry(main, 0, "Tarnwick Configuration.*");
  ASSERT_NE(editor, 0u) << "the interface editor did not open";
  settle();
  ASSERT_TRUE(menu_open(editor, "alt+f")) << "the editor's File menu did not open";
  keys("Return");  // "Save skin"
  XObserver::Id picker = window_wait("Save Skin As");
  ASSERT_NE(picker, 0u) << "no chooser for the skin's name";
  settle();
  shot("2-save-skin-as");
  EXPECT_FALSE(std::filesystem::exists(program_folder + "/common")) << "a folder was made beside the program";
  // The picker's path field starts in the user's skins folder.
  const std::string offered = field_text();
  EXPECT_EQ(offered.rfind(skins, 0), 0u) << "the chooser started at " << offered;
  keys("ctrl+a");
  type(skins + "/Mine.skin");
  keys("Return");
  for (int i = 0; i < 80 && !std::filesystem::exists(skins + "/Mine.skin"); ++i) settle(250);
  EXPECT_TRUE(std::filesystem::exists(skins + "/Mine.skin"));
  EXPECT_TRUE(window_gone(picker));
  EXPECT_TRUE(name_holds(editor, "Mine")) << "the saved skin did not become the editor's skin";
  // The chooser belongs to the main window, which has the focus back: a
  // click into the editor's tree, in front of it, gives the editor the keys.
  settle();
  const JourneyRect e = rect_of(editor);
  xdo("mousemove " + std::to_string(e.x + e.width / 8) + " " + std::to_string(e.y + e.height / 4) + " click 1");
  settle();
  keys("Escape");
  if (window_within("Save changes\\?", 3000) != 0) keys("n");
  EXPECT_TRUE(window_gone(editor));
  EXPECT_FALSE(std::filesystem::exists(program_folder + "/common")) << "a folder was made beside the program";

  // The browser lists both, the saved skin chosen: Up picks the built-in
  // skin, OK keeps it.
  browser = interface_entry(main, 1, "Skin Browser");
  ASSERT_NE(browser, 0u);
  settle();
  shot("3-browser-with-saved-skin");
  keys("Up");
  settle(500);
  keys("Return");
  EXPECT_TRUE(closes(browser));
  std::ifstream globals(home_ + "/.config/Tarnwick/globals.ini");
  std::string line, skin_name;
  while (std::getline(globals, line))
    if (line.rfind("SkinName=", 0) == 0) skin_name = line.substr(9);
  if (!skin_name.empty() && skin_name.back() == '\r') skin_name.pop_back();
  EXPECT_EQ(skin_name, "Default.skin");
  keys("alt+F4");
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
}

}  // namespace
