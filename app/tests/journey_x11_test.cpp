// The desktop window as a person meets it: the real `pravix` driven with
// xdotool on an X server of its own (Xvfb, 1600 x 1000) under a window
// manager (openbox), as a new user would drive it. Every step takes a
// screenshot (kept in test/journey/ of the build tree, for a person to look
// at) and checks what a person would see: no window whose client area is
// mostly black, a caret that blinks in the focused field, a focused field
// that looks unlike an unfocused one, owned windows over their owner where
// their size request places them (centred in the work area), paths shown as
// Linux paths, the desktop's own file chooser and the framework's file picker
// where there is none.
//
// The walk is one test of steps, each a function of the fixture (shared
// with the other walks in journey_x11_support.h), so that the steps still
// to come join it where they belong.
#include "app/tests/journey_x11_support.h"
#include "app/tests/replicate_test_support.h"

#include <fstream>
#include <sstream>

namespace {

class JourneyUnderX : public JourneyDesktopTest {
 protected:
  // A first start in a fresh home at the screen's resolution of now: the
  // main window's menu bar height, the program closed again.
  int menu_bar_at_first_start(const std::string& home, const std::string& prefix) {
    home_new(home);
    shot_prefix_ = prefix;
    XObserver::Id main = first_start();
    if (main == 0) return 0;
    const int bar = menu_bar_height(main);
    keys("alt+F4");
    runs_join();
    return bar;
  }

  // The main window opened in the peer process, which reports where each
  // check box caption and field label may draw; no glyph of any of them
  // reaches its box's top, bottom or right edge (a cut descender or a
  // clipped last letter would). The window is closed again.
  void expect_labels_whole(const std::string& step) {
    site_make();
    ASSERT_EQ(peer("write", path("labels.dulm"), dulm_settings())["saved"], "1");
    const std::string request = path("labels.request");
    {
      std::ofstream out(request, std::ios::trunc);
      out << "gui\n" << path("labels.dulm") << "\nlabels=1\n";
    }
    RunOptions options;
    options.program = "/usr/bin/timeout";
    options.environment = {"DISPLAY=" + server_.display, std::string(kMainWindowPeerVariable) + "=" + request};
    options.home = home_;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    runs_.emplace_back([this, self, options] { last_run_ = run({"90", self, "--gtest_filter=CommandLine.Help"}, options); });
    std::string answer;
    for (int i = 0; i < 600 && answer.find("ready=1") == std::string::npos; ++i) {
      settle(100);
      answer = get("labels.request.out");
    }
    ASSERT_NE(answer.find("ready=1"), std::string::npos) << answer;
    XObserver::Id main = window_wait("Pravix - .*labels.dulm");
    ASSERT_NE(main, 0u);
    pointer_away();
    settle(1500);
    shot(step);
    std::istringstream lines(answer);
    std::string line;
    int labels = 0;
    while (std::getline(lines, line)) {
      if (line.rfind("label=", 0) != 0) continue;
      std::istringstream fields(line.substr(6));
      int left = 0, top = 0, right = 0, bottom = 0;
      std::string name;
      fields >> left >> top >> right >> bottom >> name;
      ++labels;
      const int width = right - left + 1, height = bottom - top + 1;
      ASSERT_GT(width, 0) << line;
      ASSERT_GT(height, 0) << line;
      const std::vector<uint32_t> box = observer_->pixels(left, top, width, height);
      ASSERT_EQ(box.size(), static_cast<size_t>(width * height)) << line;
      // Text is drawn dark on a light face; its edge pixels are greys.
      auto glyph = [&](int x, int y) {
        const uint32_t p = box[static_cast<size_t>(y * width + x)];
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
      };
      int touching = 0;
      for (int x = 0; x < width; ++x) touching += glyph(x, 0) + glyph(x, height - 1);
      for (int y = 0; y < height; ++y) touching += glyph(width - 1, y);
      EXPECT_EQ(touching, 0) << "the glyphs of " << name << " reach the edge of its box " << line;
    }
    EXPECT_GE(labels, 13) << "six check boxes and seven field labels: " << answer;
    keys("alt+F4");
    runs_join();
  }
};

TEST_F(JourneyUnderX, AFirstHourOnTheDesktop) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  site_make();
  program_ = program_here();
  const std::string site = path("site"), out = path("out"), project = path("journey.dulm");
  std::filesystem::create_directories(out);
  // The FTP server that F7 replicates to (step 5).
  REPLICATE_TEST_NEEDS_VSFTPD();
  replicate_test::Vsftpd server;
  ASSERT_NE(server.port, 0) << server.output();
  const std::string remote = server.root + "/www";

  // 1. A first start: the welcome window, closed.
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);

  // 2. The Input Folder has the focus: its caret blinks, its look is the
  // focus look, and moves with the focus.
  caret_and_focus(main);

  // 3. A click into each field of the main window (all but Encryption, a
  // list to pick from) gives it the focus, and what is typed then lands in
  // the field clicked: each field holds its own text afterwards. The
  // password shows no text, but changes where it is typed.
  pointer_away();
  std::vector<JourneyRect> boxes = field_boxes_when(main, 8);
  ASSERT_EQ(boxes.size(), 8u) << "the fields: Input, Output, Server, Port, Encryption, User, Password, Remote path";
  struct Typed {
    size_t box;
    std::string text;
  };
  const std::vector<Typed> typed = {{0, site},          {1, out},   {2, "127.0.0.1"},
                                    {3, std::to_string(server.port)}, {5, "anonymous"}, {6, "guest@example.com"},
                                    {7, remote}};
  constexpr size_t kPasswordBox = 6;
  for (const Typed& t : typed) {
    const JourneyRect& box = boxes[t.box];
    ASSERT_TRUE(field_click(main, box)) << "a click did not focus field " << t.box;
    std::vector<uint32_t> before = observer_->pixels(box.x, box.y, box.width, box.height);
    keys("ctrl+a");
    type(t.text);
    if (t.box == kPasswordBox) {
      settle(300);
      EXPECT_NE(observer_->pixels(box.x, box.y, box.width, box.height), before) << "the password field took nothing";
    }
  }
  pointer_away();
  settle();
  shot("03-fields-typed");
  for (const Typed& t : typed) {
    if (t.box == kPasswordBox) continue;
    ASSERT_TRUE(field_click(main, boxes[t.box])) << "a click did not focus field " << t.box;
    EXPECT_EQ(field_text(), t.text) << "field " << t.box;
  }
  ASSERT_TRUE(field_click(main, boxes[0]));

  // 4. File, Save As through the desktop's chooser (zenity).
  save_as(main, project, true, "03-save-as-zenity");
  EXPECT_EQ(peer("read", project)["Password"], "guest@example.com") << "the password did not land in its field";

  // 5. F5 dulms the site; the log window shows. The run's progress window
  // has the same title, so the log window is looked for once the run has
  // written its log.
  keys("F5");
  const std::string dulm_log = (home_.empty() ? path("home") : home_) + "/state/pravix/dulm.log";
  for (int i = 0; i < 600 && !std::filesystem::exists(dulm_log); ++i) settle(100);
  EXPECT_TRUE(std::filesystem::exists(dulm_log)) << dulm_log;
  XObserver::Id log = window_wait("Dulm", main);
  ASSERT_NE(log, 0u) << "no log window";
  settle();
  shot("04-dulm-log");
  expect_painted(log, "the log window");
  expect_placed_over(log, main, "the log window");
  keys("Escape");
  EXPECT_TRUE(window_gone(log));
  EXPECT_TRUE(std::filesystem::exists(out + "/index.html"));

  // 5b. F7 replicates the run's files to the server typed in step 3. In the
  // Replicate list, all checked, Down and Space leave one file out; OK
  // uploads the others, and the count comes in a box of the same title.
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(out))
    if (e.is_regular_file()) written.push_back(std::filesystem::relative(e.path(), out).string());
  keys("F7");
  XObserver::Id list = replicate_list_wait();
  ASSERT_NE(list, 0u) << "no Replicate list";
  settle();
  keys("Down space");
  settle(300);
  shot("05-replicate-list");
  expect_painted(list, "the Replicate list");
  expect_placed_over(list, main, "the Replicate list");
  keys("Return");
  EXPECT_TRUE(window_gone(list));
  // The count comes once the uploads are done and the progress window has
  // gone.
  for (int i = 0; i < 600 && server.uploads().size() + 1 < written.size(); ++i) settle(100);
  settle(1000);
  XObserver::Id uploaded = window_wait("Replicate", main);
  ASSERT_NE(uploaded, 0u) << "no count of the files uploaded";
  settle();
  shot("05-replicated");
  keys("Return");
  EXPECT_TRUE(window_gone(uploaded));
  size_t on_server = 0;
  for (const std::string& name : written) on_server += std::filesystem::exists(remote + "/" + name) ? 1 : 0;
  EXPECT_EQ(on_server + 1, written.size()) << "not exactly one file left out";
  EXPECT_EQ(server.uploads().size() + 1, written.size());
  // What was replicated is part of the project: saved from the File menu
  // (else closing would ask whether to save it).
  ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
  keys("s");
  settle();

  // 6. About: painted, over the main window.
  owned_window(main, "alt+h", "a", "About", "05-about");
  ASSERT_FALSE(focused_field(main).empty()) << "the main window did not take the focus back";

  // 7. A field's balloon, and its context menu: the Output Folder's (the
  // balloon of the Input Folder, the field last clicked, has been shown).
  const JourneyRect field = boxes[1];
  // A balloon shows when the pointer comes to a field and rests there.
  xdo("mousemove " + std::to_string(field.centre_x()) + " " + std::to_string(field.centre_y()));
  bool balloon = false;
  for (int i = 0; i < 40 && !balloon; ++i) {
    settle(250);
    std::vector<uint32_t> screen = observer_->pixels(0, 0, width_, height_);
    balloon = std::count(screen.begin(), screen.end(), kJourneyBalloonBackground) > 2000;
  }
  EXPECT_TRUE(balloon) << "no balloon in the balloon's colour";
  shot("06-balloon");
  xdo("click 3");
  settle();
  shot("07-context-menu");
  keys("Escape");
  pointer_away();

  // 8. Closed and started again: the last project comes back; closed, it
  // opens again from the recent projects of the File menu, its folders
  // shown as Linux paths.
  keys("alt+F4");
  runs_join();
  launch({});
  main = window_wait("Pravix - " + project);
  ASSERT_NE(main, 0u) << "the last project did not open again";
  ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
  keys("c");
  ASSERT_TRUE(name_is(main, "Pravix")) << "the project did not close";
  ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
  settle(300);
  shot("08-recent-projects");
  keys("1");
  ASSERT_TRUE(name_holds(main, project));
  settle();
  EXPECT_EQ(field_text(), site);
  keys("Tab");
  EXPECT_EQ(field_text(), out);
  // The primary selection pastes with a middle click: emptied, the field
  // takes the selected path back.
  keys("Delete");
  JourneyRect output = focused_field(main);
  ASSERT_FALSE(output.empty());
  xdo("mousemove " + std::to_string(output.centre_x()) + " " + std::to_string(output.centre_y()) + " click 2");
  settle();
  EXPECT_EQ(field_text(), out);
  pointer_away();

  // 9. Without a chooser on the desktop, the framework's file picker.
  keys("alt+F4");
  runs_join();
  launch({}, "/nonexistent");
  main = window_wait("Pravix - " + project);
  ASSERT_NE(main, 0u);
  save_as(main, path("typed.dulm"), false, "09-save-as-typed");
  keys("alt+F4");
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
}

// A small screen (1280 x 800) whose desktop asks for 144 dpi: a first start
// there shows the welcome window whole and centred, the caret and focus
// look, and About, as at 96 dpi; the menu bar grows with the resolution
// as the text does (half as tall again as at 96 dpi on the same screen);
// no label's glyphs reach the edge of its box.
TEST_F(JourneyUnderX, OnASmallScreenAt144DpiTheWindowsScaleAndHoldTogether) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1280, 800, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();

  const int bar_at_96 = menu_bar_at_first_start("home96", "dpi96-");
  ASSERT_GT(bar_at_96, 0) << "no start or no menu bar found";

  ASSERT_TRUE(dpi_set(144));
  home_new("home144");
  shot_prefix_ = "dpi144-";
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  const int bar_at_144 = menu_bar_height(main);
  EXPECT_NEAR(bar_at_144, bar_at_96 * 3 / 2, bar_at_96 / 6) << "the menu bar does not follow the resolution";
  caret_and_focus(main);
  owned_window(main, "alt+h", "a", "About", "05-about");
  keys("alt+F4");
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  expect_labels_whole("labels");
}

// A large screen (2560 x 1600) whose desktop asks for 192 dpi: the same
// first start, focus look, caret and About as at 96 dpi, a menu bar twice
// as tall as at 96 dpi on the same screen, and labels whole.
TEST_F(JourneyUnderX, At192DpiTheWindowsScaleAndHoldTogether) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(2560, 1600, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();

  const int bar_at_96 = menu_bar_at_first_start("home96", "large-dpi96-");
  ASSERT_GT(bar_at_96, 0) << "no start or no menu bar found";

  ASSERT_TRUE(dpi_set(192));
  home_new("home192");
  shot_prefix_ = "dpi192-";
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  EXPECT_NEAR(menu_bar_height(main), bar_at_96 * 2, bar_at_96 / 4) << "the menu bar does not follow the resolution";
  EXPECT_EQ(field_boxes_when(main, 8).size(), 8u) << "the fields do not show whole";
  caret_and_focus(main);
  owned_window(main, "alt+h", "a", "About", "05-about");
  keys("alt+F4");
  runs_join();
  EXPECT_EQ(last_run_.code, 0) << last_run_.err;
  expect_labels_whole("labels");
}

}  // namespace
