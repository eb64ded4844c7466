// What the desktop walks under X share: an X server of their own (Xvfb)
// with or without a window manager (openbox), the real `pravix` started on
// it, xdotool driving it as a person would, and the looks the walks check
// (screenshots kept in test/journey/ of the build tree, black left
// unpainted, the focus look and the caret, owned windows over their owner).
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/tests/main_window_test_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xvfb_server.h"


// Where the journey's pictures go: test/journey/ of the build tree.
inline std::string journey_shots_folder() {
  std::filesystem::path folder = std::filesystem::path(PRAVIX_PROGRAM).parent_path().parent_path() / "test" / "journey";
  std::filesystem::create_directories(folder);
  return folder.string();
}

struct JourneyRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  int centre_x() const { return x + width / 2; }
  int centre_y() const { return y + height / 2; }
};

// The skin's colours the walk looks for (the default skin): a focused
// field's background, the balloon's surface, the menu bar's background.
constexpr uint32_t kJourneyFocusBackground = 0xEBF4FA;
constexpr uint32_t kJourneyBalloonBackground = 0xFDFDCF;
constexpr uint32_t kJourneyMenuBarBackground = 0xEEF0FA;
// A field's border, and a focused field's.
constexpr uint32_t kJourneyFieldBorder = 0x6C6C6C;
constexpr uint32_t kJourneyFocusBorder = 0x527388;

class JourneyDesktopTest : public MainWindowProgramTest {
 protected:
  void SetUp() override {
    MainWindowProgramTest::SetUp();
    if (!program_on_path("Xvfb") || !program_on_path("xdotool") || !program_on_path("openbox")) {
      skip_ = "Xvfb, xdotool or openbox is not installed (scripts/install-deps installs them)";
    }
  }

  void TearDown() override {
    runs_join();
    observer_.reset();
    wm_.stop();
    server_.stop();
    MainWindowProgramTest::TearDown();
  }

  // The display: its size, and the resolution the desktop's font settings
  // give (Xft.dpi), before anything starts on it; a bare X server, or one
  // that openbox manages.
  enum class Desktop { WindowManager, Bare };
  bool display_start(int width, int height, int dpi, Desktop desktop = Desktop::WindowManager) {
    width_ = width;
    height_ = height;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    if (!server_.start(screen.c_str())) return false;
    if (dpi != 96 && !dpi_set(dpi)) return false;
    observer_ = std::make_unique<XObserver>(server_.display);
    return observer_->connected() && (desktop == Desktop::Bare || wm_.start(server_.display));
  }

  // The resolution the desktop's font settings give (Xft.dpi), read by
  // programs that start later.
  bool dpi_set(int dpi) {
    std::string resources = "DISPLAY=" + server_.display +
                            " xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t" +
                            std::to_string(dpi) + "\n'";
    return std::system(resources.c_str()) == 0;
  }

  // A home of its own for the program's next start (a first start there).
  void home_new(const std::string& name) {
    home_ = path(name);
    std::filesystem::create_directories(home_ + "/run");
    std::filesystem::permissions(home_ + "/run", std::filesystem::perms::owner_all);
  }

  // ---- Driving ----

  bool xdo(const std::string& arguments) {
    std::string command = "DISPLAY=" + server_.display + " timeout 60 xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  void keys(const std::string& names) { EXPECT_TRUE(xdo("key --delay 100 " + names)) << names; }
  void type(const std::string& text) { EXPECT_TRUE(xdo("type --delay 40 '" + text + "'")) << text; }
  void settle(int ms = 800) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // The pointer goes where it shows no balloon.
  void pointer_away() { xdo("mousemove " + std::to_string(width_ - 2) + " " + std::to_string(height_ - 2)); }

  // Starts the program on the display (ended after at most 240 s); the
  // PATH given leaves the desktop's choosers out or in.
  void launch(const std::vector<std::string>& arguments, const std::string& path = "/usr/bin:/bin") {
    RunOptions options;
    options.program = "/usr/bin/timeout";
    options.environment = {"DISPLAY=" + server_.display, "PATH=" + path};
    options.home = home_;
    std::vector<std::string> args = {"240", program_};
    args.insert(args.end(), arguments.begin(), arguments.end());
    runs_.emplace_back([this, args, options] { last_run_ = run(args, options); });
  }
  void runs_join() {
    for (std::thread& t : runs_)
      if (t.joinable()) t.join();
    runs_.clear();
  }

  // Every viewable window whose whole name the regular expression matches
  // (xdotool looks through the window manager's frames).
  std::vector<XObserver::Id> windows_named(const std::string& name) {
    std::vector<XObserver::Id> ids;
    std::string command = "DISPLAY=" + server_.display + " xdotool search --name '^" + name + "$' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return ids;
    char line[64];
    while (fgets(line, sizeof line, p)) {
      XObserver::Id id = std::strtoul(line, nullptr, 10);
      if (id && observer_->viewable(id)) ids.push_back(id);
    }
    pclose(p);
    return ids;
  }
  // A window of that name, waited for (30 s); with an owner, one it owns.
  XObserver::Id window_wait(const std::string& name, XObserver::Id owner = 0) {
    for (int i = 0; i < 60; ++i) {
      for (XObserver::Id id : windows_named(name)) {
        if (!owner || observer_->property_long(id, "WM_TRANSIENT_FOR", 0) == static_cast<long>(owner)) return id;
      }
      settle(500);
    }
    return 0;
  }
  // A window of that name if one shows within the milliseconds; 0 else.
  XObserver::Id window_within(const std::string& name, int ms) {
    for (int waited = 0; waited < ms; waited += 250) {
      std::vector<XObserver::Id> ids = windows_named(name);
      if (!ids.empty()) return ids.front();
      settle(250);
    }
    return 0;
  }
  // The Replicate list after F7, waited for (3 minutes: the run lists the
  // server first, which under a sanitizer on a loaded machine has taken
  // over a minute). The run's busy and progress windows and its last box
  // share the list's title: the list is the wide one. 0 when none showed.
  XObserver::Id replicate_list_wait() {
    for (int i = 0; i < 1800; ++i) {
      for (XObserver::Id id : windows_named("Replicate"))
        if (rect_of(id).width > 450) return id;
      settle(100);
    }
    return 0;
  }
  bool window_gone(XObserver::Id id) {
    for (int i = 0; i < 80; ++i) {
      if (!observer_->viewable(id)) return true;
      settle(250);
    }
    return false;
  }
  // The name of a window of the program, waited for until it holds the
  // text (30 s).
  bool name_holds(XObserver::Id id, const std::string& text) {
    for (int i = 0; i < 60; ++i) {
      if (observer_->property(id, "_NET_WM_NAME").find(text) != std::string::npos) return true;
      settle(500);
    }
    return false;
  }

  // The same, until the name is exactly the text.
  bool name_is(XObserver::Id id, const std::string& text) {
    for (int i = 0; i < 60; ++i) {
      if (observer_->property(id, "_NET_WM_NAME") == text) return true;
      settle(500);
    }
    return false;
  }

  JourneyRect rect_of(XObserver::Id id) {
    JourneyRect r;
    observer_->geometry(id, &r.x, &r.y, &r.width, &r.height);
    return r;
  }

  // ---- Looking ----

  void shot(const std::string& step) {
    std::string file = journey_shots_folder() + "/" + shot_prefix_ + step + ".png";
    EXPECT_TRUE(observer_->png_write(file, 0, 0, width_, height_)) << file;
  }

  // The share of solid black inside a window's frame (which the program
  // draws itself, outlined in black): what a window that never painted
  // shows. Lines and text are thin; a pixel counts where a 5 x 5 block
  // from it is black at its corners.
  double black_share(XObserver::Id id) {
    constexpr int kFrameBand = 8;
    const JourneyRect r = rect_of(id);
    return black_share_in(
        JourneyRect{r.x + kFrameBand, r.y + kFrameBand, r.width - 2 * kFrameBand, r.height - 2 * kFrameBand});
  }
  // The same share in a rectangle of the screen.
  double black_share_in(const JourneyRect& r) {
    constexpr int kBlock = 4;
    if (r.width <= kBlock || r.height <= kBlock) return 1.0;
    std::vector<uint32_t> pixels = observer_->pixels(r.x, r.y, r.width, r.height);
    if (pixels.empty()) return 1.0;
    auto black = [&](int x, int y) { return pixels[static_cast<size_t>(y) * r.width + x] == 0u; };
    size_t solid = 0;
    for (int y = 0; y + kBlock < r.height; ++y) {
      for (int x = 0; x + kBlock < r.width; ++x) {
        if (black(x, y) && black(x + kBlock, y) && black(x, y + kBlock) && black(x + kBlock, y + kBlock)) ++solid;
      }
    }
    return static_cast<double>(solid) / static_cast<double>(pixels.size());
  }
  void expect_painted(XObserver::Id id, const std::string& what) {
    EXPECT_LT(black_share(id), 0.02) << what << " shows black where it never painted";
  }

  // An owned window lies over its owner, is marked so for the desktop, and
  // stands at the centre of the work area (the whole screen: openbox
  // shows no panel), inside it.
  void expect_placed_over(XObserver::Id owned, XObserver::Id owner, const std::string& what) {
    EXPECT_EQ(observer_->property_long(owned, "WM_TRANSIENT_FOR", 0), static_cast<long>(owner)) << what;
    // The window manager moves a window a moment after it is mapped (later
    // on a loaded machine): wait for the move, up to 20 s.
    auto centred = [&](const JourneyRect& r) {
      return std::abs(r.centre_x() - width_ / 2) <= 4 && std::abs(r.centre_y() - height_ / 2) <= 4;
    };
    JourneyRect r = rect_of(owned);
    for (int i = 0; i < 80 && !centred(r); ++i) {
      settle(250);
      r = rect_of(owned);
    }
    EXPECT_NEAR(r.centre_x(), width_ / 2, 4) << what << " at " << r.x << "," << r.y;
    EXPECT_NEAR(r.centre_y(), height_ / 2, 4) << what << " at " << r.x << "," << r.y;
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= width_ && r.y + r.height <= height_) << what;
  }

  // The field that shows the focus look, waited for: a window activated
  // again paints it a moment later (later still in a sanitized build).
  // With `away_from`, the look must have left that field.
  JourneyRect focused_field(XObserver::Id window, const JourneyRect& away_from = JourneyRect()) {
    for (int waited = 0;; waited += 100) {
      JourneyRect field = focused_field_now(window);
      bool moved = away_from.empty() || field.y != away_from.y || field.x != away_from.x;
      if ((!field.empty() && moved) || waited >= kX11WaitMs) return field;
      settle(100);
    }
  }

  // The focused field now: the box of the skin's focus background in the
  // window (empty when none shows).
  JourneyRect focused_field_now(XObserver::Id window) {
    JourneyRect w = rect_of(window);
    std::vector<uint32_t> pixels = observer_->pixels(w.x, w.y, w.width, w.height);
    int left = w.width, top = w.height, right = -1, bottom = -1;
    for (int y = 0; y < w.height && !pixels.empty(); ++y) {
      for (int x = 0; x < w.width; ++x) {
        if (pixels[static_cast<size_t>(y) * w.width + x] != kJourneyFocusBackground) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return JourneyRect();
    return JourneyRect{w.x + left, w.y + top, right - left + 1, bottom - top + 1};
  }

  // Three pictures of a rectangle 600 ms apart: a caret blinking every
  // 530 ms makes two of them differ (two pictures 600 ms apart can fall
  // into one phase; three cannot all).
  bool blinks_in(const JourneyRect& r) {
    std::vector<std::vector<uint32_t>> shots;
    for (int i = 0; i < 3; ++i) {
      if (i) settle(600);
      shots.push_back(observer_->pixels(r.x, r.y, r.width, r.height));
    }
    return shots[0] != shots[1] || shots[1] != shots[2];
  }

  // The focused field's text: selected whole, it becomes the primary
  // selection, which another program (here the test) reads.
  std::string field_text() {
    keys("ctrl+a");
    settle(300);
    return observer_->selection_text("PRIMARY");
  }

  // The boxes of a window's fields, top to bottom and left to right:
  // rectangles outlined in the skin's field border (the focused field's or
  // the others'), a line or two high and wider than a button.
  std::vector<JourneyRect> field_boxes(XObserver::Id window) {
    // The part of the window on the screen.
    JourneyRect w = rect_of(window);
    const int right = std::min(w.x + w.width, width_), bottom = std::min(w.y + w.height, height_);
    w.x = std::max(w.x, 0);
    w.y = std::max(w.y, 0);
    w.width = right - w.x;
    w.height = bottom - w.y;
    if (w.empty()) return {};
    std::vector<uint32_t> pixels = observer_->pixels(w.x, w.y, w.width, w.height);
    std::vector<JourneyRect> boxes;
    if (pixels.empty()) return boxes;
    auto border = [&](int x, int y) {
      uint32_t c = pixels[static_cast<size_t>(y) * w.width + x];
      return c == kJourneyFieldBorder || c == kJourneyFocusBorder;
    };
    const int min_width = w.width / 8, min_height = 12, max_height = 100;
    for (int y = 0; y < w.height; ++y) {
      for (int x = 0; x < w.width;) {
        int end = x;
        while (end < w.width && border(end, y)) ++end;
        if (end - x >= min_width) {
          // A top edge: the left edge goes down to a bottom edge as wide.
          int bottom = y;
          while (bottom + 1 < w.height && border(x, bottom + 1)) ++bottom;
          const int height = bottom - y + 1;
          if (height >= min_height && height <= max_height && border(end - 1, bottom) && border(end - 1, y + 1) &&
              border((x + end) / 2, bottom)) {
            boxes.push_back(JourneyRect{w.x + x, w.y + y, end - x, height});
          }
        }
        x = std::max(end, x + 1);
      }
    }
    return boxes;
  }

  // The field boxes once the window shows as many (a loaded machine paints
  // late); what it shows after 30 s otherwise.
  std::vector<JourneyRect> field_boxes_when(XObserver::Id window, size_t count) {
    std::vector<JourneyRect> boxes = field_boxes(window);
    for (int i = 0; i < 120 && boxes.size() != count; ++i) {
      settle(250);
      boxes = field_boxes(window);
    }
    return boxes;
  }

  // Clicks into a field and waits until the focus look shows inside it.
  // The pointer leaves first and the balloon of the field it rested on is
  // waited away, so that the click cannot land on that balloon.
  bool field_click(XObserver::Id window, const JourneyRect& box) {
    pointer_away();
    for (int waited = 0; waited < kX11WaitMs; waited += 100) {
      std::vector<uint32_t> pixels = observer_->pixels(0, 0, width_, height_);
      if (std::count(pixels.begin(), pixels.end(), kJourneyBalloonBackground) == 0) break;
      settle(100);
    }
    xdo("mousemove " + std::to_string(box.centre_x()) + " " + std::to_string(box.centre_y()) + " click 1");
    for (int waited = 0; waited < kX11WaitMs; waited += 100) {
      JourneyRect focused = focused_field_now(window);
      if (!focused.empty() && focused.centre_x() > box.x && focused.centre_x() < box.x + box.width &&
          focused.centre_y() > box.y && focused.centre_y() < box.y + box.height) {
        return true;
      }
      settle(100);
    }
    return false;
  }

  // Types into a field of the main window, clicked first (0 Input Folder,
  // 1 Output Folder, 2 Server, 3 Port, 4 Encryption, 5 User, 6 Password,
  // 7 Remote path), over what it held.
  void field_type(XObserver::Id main, size_t index, const std::string& text) {
    pointer_away();
    std::vector<JourneyRect> boxes = field_boxes_when(main, 8);
    ASSERT_EQ(boxes.size(), 8u) << "the main window's fields did not show";
    ASSERT_TRUE(field_click(main, boxes[index])) << "a click did not focus field " << index;
    keys("ctrl+a");
    type(text);
  }

  // ---- The steps ----

  // A first start: the main window, and the welcome window over it, which
  // is closed. The main window, as the desktop sees it. The program sees
  // `path` as PATH.
  XObserver::Id first_start(const std::string& path = "/usr/bin:/bin") {
    launch({}, path);
    XObserver::Id main = 0, welcome = 0;
    for (int i = 0; i < 60 && !welcome; ++i) {
      std::vector<XObserver::Id> both = windows_named("Pravix");
      for (XObserver::Id id : both) {
        long owner = observer_->property_long(id, "WM_TRANSIENT_FOR", 0);
        if (owner > 0) {
          welcome = id;
          main = static_cast<XObserver::Id>(owner);
        }
      }
      if (!welcome) settle(500);
    }
    if (!welcome) {
      ADD_FAILURE() << "no welcome window over the main window: " << last_run_.err;
      return 0;
    }
    settle();
    shot("01-welcome");
    expect_painted(main, "the main window");
    expect_painted(welcome, "the welcome window");
    expect_placed_over(welcome, main, "the welcome window");
    EXPECT_GT(observer_->property_long(main, "_NET_WM_PID", 0), 0);
    EXPECT_EQ(observer_->property_long(welcome, "_NET_WM_PID", 0), observer_->property_long(main, "_NET_WM_PID"));
    EXPECT_FALSE(observer_->property(main, "WM_CLIENT_MACHINE").empty());
    EXPECT_FALSE(observer_->property(main, "_NET_WM_ICON").empty()) << "the desktop shows no icon for the program";
    EXPECT_FALSE(observer_->property(welcome, "_NET_WM_ICON").empty());
    keys("Escape");
    EXPECT_TRUE(window_gone(welcome));
    return main;
  }

  // The focused field blinks its caret and looks focused; the next field,
  // once it has the focus, takes that look, and the first loses it.
  void caret_and_focus(XObserver::Id main) {
    pointer_away();
    settle();
    JourneyRect field = focused_field(main);
    ASSERT_FALSE(field.empty()) << "no field looks focused";
    shot("02-caret");
    EXPECT_TRUE(blinks_in(field)) << "no caret blinks in the focused field";
    keys("Tab");
    JourneyRect next = focused_field(main, field);
    ASSERT_FALSE(next.empty()) << "the field that took the focus does not look focused";
    EXPECT_NE(next.y, field.y) << "the focus look stayed where it was";
    std::vector<uint32_t> left = observer_->pixels(field.x, field.y, field.width, field.height);
    EXPECT_EQ(std::count(left.begin(), left.end(), kJourneyFocusBackground), 0)
        << "the field that lost the focus still looks focused";
    keys("shift+Tab");
  }

  // File, "Save project as": the chooser the desktop has saves the
  // project; zenity here, or the framework's file picker where there is none.
  void save_as(XObserver::Id main, const std::string& project, bool zenity, const std::string& step) {
    ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
    keys("a");
    XObserver::Id chooser = window_wait("Save Project");
    ASSERT_NE(chooser, 0u) << "no file chooser showed";
    settle(zenity ? 3000 : 800);
    shot(step);
    if (zenity) {
      keys("ctrl+a");
    } else {
      expect_painted(chooser, "the file picker");
      expect_placed_over(chooser, main, "the file picker");
      // Its path field offers the project's place as a Linux path.
      EXPECT_EQ(field_text().rfind("/", 0), 0u);
    }
    type(project);
    settle(500);
    shot(step + "-typed");
    keys("Return");
    for (int i = 0; i < 120 && !std::filesystem::exists(project); ++i) settle(250);
    EXPECT_TRUE(std::filesystem::exists(project)) << project;
    EXPECT_TRUE(window_gone(chooser));
    EXPECT_TRUE(name_holds(main, project)) << "the caption names the project by its Linux path";
  }

  // An owned window opened from a menu of the menu bar: painted, placed over its owner, then
  // closed with Escape.
  void owned_window(XObserver::Id main, const std::string& menu_keys, const std::string& item_key,
                    const std::string& name, const std::string& step) {
    ASSERT_TRUE(menu_open(main, menu_keys)) << "the menu did not open";
    keys(item_key);
    XObserver::Id window = window_wait(name, main);
    ASSERT_NE(window, 0u) << name << " did not show";
    settle();
    shot(step);
    expect_painted(window, name);
    expect_placed_over(window, main, name);
    keys("Escape");
    EXPECT_TRUE(window_gone(window)) << name;
  }

  // A menu of the main window's menu bar opened by keys, waited for: the
  // window changes below its menu bar, outside the focused field (where the
  // caret blinks). An item's key sent before the menu shows would be typed
  // into the field instead.
  bool menu_open(XObserver::Id main, const std::string& open_keys) {
    JourneyRect r = rect_of(main);
    JourneyRect field = focused_field_now(main);
    auto outside_field = [&]() {
      std::vector<uint32_t> pixels = observer_->pixels(r.x, r.y, r.width, r.height);
      if (pixels.empty()) return pixels;
      for (int y = field.y - r.y; y < field.y - r.y + field.height; ++y) {
        for (int x = field.x - r.x; x < field.x - r.x + field.width; ++x) {
          if (y >= 0 && y < r.height && x >= 0 && x < r.width) pixels[static_cast<size_t>(y) * r.width + x] = 0;
        }
      }
      return pixels;
    };
    // The window must be still before the keys: one still repainting what
    // a closed window covered would look like a menu that opened, and the
    // keys meant for the menu would go to the window.
    auto still = [&]() {
      std::vector<uint32_t> last = outside_field();
      for (int i = 0; i < 60; ++i) {
        settle(250);
        std::vector<uint32_t> now = outside_field();
        if (now == last) return now;
        last = std::move(now);
      }
      return last;
    };
    std::vector<uint32_t> before = still();
    keys(open_keys);
    for (int i = 0; i < 120; ++i) {
      settle(250);
      if (outside_field() != before) {
        // Drawn whole before the keys that choose in it.
        still();
        return true;
      }
    }
    return false;
  }

  // The height of the menu bar of a main window: the rows of the menu
  // bar's colour down its right end, where no title stands.
  int menu_bar_height(XObserver::Id main) {
    JourneyRect r = rect_of(main);
    int height = 0;
    for (uint32_t colour : observer_->pixels(r.x + r.width - 30, r.y, 1, r.height / 3)) {
      if (colour == kJourneyMenuBarBackground) ++height;
    }
    return height;
  }

  std::string program_;
  std::string home_;         // the program's home (empty: the test's own)
  std::string shot_prefix_;  // before the names of the pictures
  Outcome last_run_;
  std::vector<std::thread> runs_;
  XvfbServer server_;
  WindowManagerProcess wm_;
  std::unique_ptr<XObserver> observer_;
  std::string skip_;
  int width_ = 0, height_ = 0;
};
