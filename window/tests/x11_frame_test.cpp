// Framework windows on an X server (Xvfb, started here), bare and under a
// real window manager (openbox): the caption's minimize button, a
// maximized window's frame, a size set by code right after creation, a
// window widened by code whose layout asks for a size of its own, the
// rounded corners cut out of the X window, a frame as thick as its setting. Input
// comes from the X server (xdotool), pixels are read back from the screen.
// Skipped (with the reason) only when Xvfb cannot start here.
#include "window/tests/caption_test_support.h"

#include "platform/tests/x11_desktop.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "window/tests/x11_window_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Under a real window manager when a test asks for one.
class X11FrameTest : public X11WindowTest {
 protected:
  void display_clients_stop() override { wm_.stop(); }

  bool managed() { return wm_.start(xvfb_.display); }

  // xdotool on our display; whether it ran.
  bool xdotool(const std::string& arguments) {
    return std::system(("DISPLAY=" + xvfb_.display + " xdotool " + arguments).c_str()) == 0;
  }

  // The window created framed and titled at (100, 100) of that size, over
  // a desktop of the given colour; its X window, 0 when it does not show.
  XObserver::Id framed_over_desktop(XObserver& x, uint32_t desktop, FramedWindow& w, const char* title, int width,
                                    int height) {
    x.root_fill(desktop);
    w.title_set(title);
    if (!w.create(kFramedStyle) || !SetWindowPos(w.hwnd(), nullptr, 100, 100, width, height, SWP_NOZORDER)) return 0;
    return x.find(title, x11_messages_pump);
  }

  WindowManagerProcess wm_;
};

std::string utf8_title(const char* title) { return title; }

TEST_F(X11FrameTest, TheMinimizeButtonIconifiesTheWindowUnderAWindowManager) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(managed()) << "openbox did not start";
  XObserver x(xvfb_.display);
  FramedWindow w;
  w.title_set("Minimize me");
  ASSERT_TRUE(w.create(kFramedStyle));
  XObserver::Id xid = x.find(utf8_title("Minimize me"), x11_messages_pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal && x.viewable(xid); }, kX11WaitMs,
                             x11_messages_pump))
      << "WM_STATE " << x.wm_state(xid) << ", viewable " << x.viewable(xid);
  // Where the window is now: the window manager may have placed it.
  x11_messages_pump();
  Point button = w.screen_point_of_hit(kHitMinimize);
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(button.x) + " " + std::to_string(button.y) + " click 1"));
  EXPECT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateIconic && !x.viewable(xid); }, kX11WaitMs,
                             x11_messages_pump))
      << "WM_STATE " << x.wm_state(xid);
  EXPECT_TRUE(IsIconic(w.hwnd()));
  // A while later it is still down.
  x11_wait_until([] { return false; }, 300, x11_messages_pump);
  EXPECT_EQ(x.wm_state(xid), kWmStateIconic);
  EXPECT_FALSE(x.viewable(xid));
  w.close(CloseFlag::None);
}

// The desktop minimizes and restores the window itself (a taskbar, a
// keyboard shortcut): the window follows.
TEST_F(X11FrameTest, TheWindowFollowsTheDesktopsMinimizeAndRestore) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(managed()) << "openbox did not start";
  XObserver x(xvfb_.display);
  FramedWindow w;
  w.title_set("Desktop minimizes me");
  ASSERT_TRUE(w.create(kFramedStyle));
  XObserver::Id xid = x.find("Desktop minimizes me", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal; }, kX11WaitMs, x11_messages_pump))
      << "WM_STATE " << x.wm_state(xid);
  ASSERT_TRUE(xdotool("windowminimize " + std::to_string(xid)));
  EXPECT_TRUE(x11_wait_until([&] { return IsIconic(w.hwnd()) != FALSE; }, kX11WaitMs, x11_messages_pump))
      << "WM_STATE " << x.wm_state(xid) << ", viewable " << x.viewable(xid);
  EXPECT_TRUE(w.is_minimized());
  // The framework minimized it its own way: its flag is set.
  EXPECT_TRUE(WindowTestAccess::minimized_flag_get(&w));
  ASSERT_TRUE(xdotool("windowactivate " + std::to_string(xid)));
  EXPECT_TRUE(x11_wait_until([&] { return !IsIconic(w.hwnd()) && x.viewable(xid); }, kX11WaitMs, x11_messages_pump))
      << "WM_STATE " << x.wm_state(xid) << ", iconic " << (IsIconic(w.hwnd()) != FALSE) << ", viewable "
      << x.viewable(xid);
  EXPECT_FALSE(w.is_minimized());
  EXPECT_FALSE(WindowTestAccess::minimized_flag_get(&w));
  EXPECT_EQ(x.wm_state(xid), kWmStateNormal);
  w.close(CloseFlag::None);
}

class CountingWindow : public FramedWindow {
 public:
  int paints = 0;
  int size_changes = 0;
  CountingWindow() { background().set_solid_color(Color::from_word(0x00336699)); }
  void paint(Canvas* canvas, const Rect& rect) override { ++paints; }
  void size_changed(int width, int height) override {
    ++size_changes;
    FramedWindow::size_changed(width, height);
  }
};

// The pixels on the edges of the screen in neither of the two colours; where
// the first one is.
int edge_pixels_other_than(XObserver& x, int width, int height, uint32_t a, uint32_t b, std::string* where) {
  std::vector<uint32_t> screen = x.pixels(0, 0, width, height);
  if (screen.empty()) return -1;
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width; ++i) {
      if (y != 0 && y != height - 1 && i != 0 && i != width - 1) continue;
      uint32_t p = screen[static_cast<size_t>(y) * width + i];
      if (p != a && p != b && count++ == 0) *where = std::to_string(i) + "," + std::to_string(y);
    }
  return count;
}

// A fully maximized window shows its caption and its client area to the
// screen's very edges, its own frame lying beyond them: no stale band of its
// earlier frame or caption stays, bare and under a window manager.
TEST_F(X11FrameTest, AMaximizedWindowShowsCaptionAndClientToTheScreensEdges) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  for (bool with_manager : {false, true}) {
    SCOPED_TRACE(with_manager ? "under openbox" : "bare");
    if (with_manager) {
      ASSERT_TRUE(managed()) << "openbox did not start";
    }
    XObserver x(xvfb_.display);
    CountingWindow w;
    w.title_set("Maximize me");
    ASSERT_TRUE(w.create(kFramedStyle));
    ASSERT_NE(x.find("Maximize me", x11_messages_pump), 0u);
    x11_wait_until([] { return false; }, 200, x11_messages_pump);
    ASSERT_TRUE(w.maximize(true, kMaximizeByUser));
    const uint32_t kClient = 0x996633;
    uint32_t caption = 0;
    std::string where;
    EXPECT_TRUE(x11_wait_until(
        [&] {
          caption = x.pixel(400, 2);
          return x.pixel(400, 300) == kClient && edge_pixels_other_than(x, 800, 600, caption, kClient, &where) == 0;
        },
        kX11WaitMs, x11_messages_pump))
        << edge_pixels_other_than(x, 800, 600, caption, kClient, &where) << " pixels, the first at " << where;
    EXPECT_NE(caption, kClient);
    EXPECT_NE(caption, 0u);
    RECT r;
    GetWindowRect(w.hwnd(), &r);
    EXPECT_EQ(r.left, -GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.right, 800 + GetSystemMetrics(SM_CXFRAME));
    w.close(CloseFlag::None);
    x11_messages_pump();
  }
}

// A size set by code right after creation reaches the X server at once and
// the window shows all of itself there.
TEST_F(X11FrameTest, ASizeSetRightAfterCreationIsShownWhole) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(xvfb_.display);
  CountingWindow w;
  w.title_set("Sized by code");
  ASSERT_TRUE(w.create(kFramedStyle));
  ASSERT_TRUE(SetWindowPos(w.hwnd(), nullptr, 10, 10, 760, 560, SWP_NOZORDER | SWP_NOACTIVATE));
  XObserver::Id xid = x.find("Sized by code", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  int gx = 0, gy = 0, gw = 0, gh = 0;
  EXPECT_TRUE(x11_wait_until([&] { return x.geometry(xid, &gx, &gy, &gw, &gh) && gw == 760 && gh == 560; }, kX11WaitMs,
                             x11_messages_pump))
      << gw << "x" << gh;
  // Its client area, far beyond the first size, in the window's colour.
  POINT corner{0, 0};
  ClientToScreen(w.hwnd(), &corner);
  RECT client;
  GetClientRect(w.hwnd(), &client);
  EXPECT_TRUE(
      x11_wait_until([&] { return x.pixel(corner.x + client.right - 3, corner.y + client.bottom - 3) == 0x996633; },
                     kX11WaitMs, x11_messages_pump));
  // It stays so: the server's news of the first size does not bring that
  // size back.
  x11_wait_until([] { return false; }, 300, x11_messages_pump);
  RECT now;
  GetWindowRect(w.hwnd(), &now);
  EXPECT_EQ(now.right - now.left, 760);
  EXPECT_EQ(now.bottom - now.top, 560);
  EXPECT_TRUE(x.geometry(xid, &gx, &gy, &gw, &gh) && gw == 760 && gh == 560) << gw << "x" << gh;
  EXPECT_LE(w.size_changes, 4);
  w.close(CloseFlag::None);
}

// The frame the framework draws around a sizable window is as thick as the
// user's SizableBorderThickness says: the client area's colour starts right
// after it. Screenshots are kept in test/frame/ of the build tree.
TEST_F(X11FrameTest, TheDrawnFrameIsAsThickAsItsSetting) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  std::filesystem::create_directories(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/frame");
  XObserver x(xvfb_.display);
  const uint32_t kClient = 0x996633;
  for (double thickness : {0.25, 1.0}) {
    SCOPED_TRACE(thickness);
    Var v;
    v.set_double(thickness);
    setting_store(kSettingSizableBorderThickness, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    int border = tws_window_border_thickness_sizable_get();
    CountingWindow w;
    std::string title = "Border " + std::to_string(border);
    w.title_set(title.c_str());
    ASSERT_TRUE(w.create(kFramedStyle));
    ASSERT_TRUE(SetWindowPos(w.hwnd(), nullptr, 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_NE(x.find(title, x11_messages_pump), 0u);
    EXPECT_EQ(w.frame_layout().border, border);
    // Half way down the left side, below the caption.
    const int y = 250;
    EXPECT_TRUE(x11_wait_until([&] { return x.pixel(100 + border, y) == kClient; }, kX11WaitMs, x11_messages_pump))
        << std::hex << x.pixel(100 + border, y);
    for (int i = 0; i < border; ++i) EXPECT_NE(x.pixel(100 + i, y), kClient) << "column " << i;
    // And the same on the right and at the bottom.
    EXPECT_EQ(x.pixel(499 - border, y), kClient);
    EXPECT_NE(x.pixel(500 - border, y), kClient);
    EXPECT_EQ(x.pixel(300, 399 - border), kClient);
    EXPECT_NE(x.pixel(300, 400 - border), kClient);
    x.png_write(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/frame/border-" + std::to_string(border) + ".png", 80,
                80, 440, 340);
    w.close(CloseFlag::None);
    x11_messages_pump();
  }
}

// A window whose layout needs more height while it is narrow (a line that
// wraps, as the busy window's does) and takes it by growing the window:
// widened by code, it is laid out at its new width, keeps that width and
// is painted whole, its caption row to the right end included, bare and
// under openbox.
class WrappingWindow : public CountingWindow {
 public:
  int narrow_below = 0;  // pixels of client width
  int narrow_height = 0;  // pixels of client height the layout needs then
  void arrange_before_sizing() override {
    CountingWindow::arrange_before_sizing();
    RECT client;
    if (narrow_below == 0 || !GetClientRect(hwnd(), &client)) return;
    if (client.right >= narrow_below || client.bottom >= narrow_height) return;
    client_height_set(narrow_height);
  }
};

TEST_F(X11FrameTest, AWindowWidenedByCodeIsLaidOutAtItsNewWidthAndPaintedWhole) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  for (bool with_manager : {false, true}) {
    SCOPED_TRACE(with_manager ? "under openbox" : "bare");
    if (with_manager) {
      ASSERT_TRUE(managed()) << "openbox did not start";
    }
    XObserver x(xvfb_.display);
    const uint32_t kDesktop = 0x3366AA;
    WrappingWindow w;
    XObserver::Id xid = framed_over_desktop(x, kDesktop, w, "Widened", 300, 160);
    ASSERT_NE(xid, 0u);
    ASSERT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump));
    x11_wait_until([] { return false; }, 300, x11_messages_pump);
    // Narrower than 400 pixels its layout wants a client area 200 high;
    // widened to 520 it needs no more than it has.
    w.narrow_below = 400;
    w.narrow_height = 200;
    ASSERT_TRUE(SetWindowPos(w.hwnd(), nullptr, 0, 0, 520, 160, SWP_NOZORDER | SWP_NOMOVE));
    RECT r;
    ASSERT_TRUE(GetWindowRect(w.hwnd(), &r));
    EXPECT_EQ(r.right - r.left, 520);
    EXPECT_EQ(r.bottom - r.top, 160);
    // The window as the X server shows it, inside its one-pixel black edge:
    // neither solid black (a 4 x 4 block, which the title's strokes are
    // not: a part never painted) nor the desktop (a part cut away).
    int gx = 0, gy = 0, gw = 0, gh = 0;
    auto unpainted = [&] {
      if (!x.geometry(xid, &gx, &gy, &gw, &gh) || gw != 520 || gh != 160) return -1;
      const int width = gw - 2, height = gh - 2;
      std::vector<uint32_t> shown = x.pixels(gx + 1, gy + 1, width, height);
      if (shown.empty()) return -1;
      auto black = [&](int i, int j) {
        uint32_t p = shown[static_cast<size_t>(j) * width + i];
        return p == 0u || p == kDesktop;
      };
      int solid = 0;
      for (int j = 0; j + 3 < height; ++j)
        for (int i = 0; i + 3 < width; ++i) solid += black(i, j) && black(i + 3, j) && black(i, j + 3) && black(i + 3, j + 3);
      return solid;
    };
    EXPECT_TRUE(x11_wait_until([&] { return unpainted() == 0; }, kX11WaitMs, x11_messages_pump))
        << unpainted() << " pixels unpainted in " << gw << "x" << gh;
    std::filesystem::create_directories(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/frame");
    x.png_write(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/frame/widened-" + (with_manager ? "managed" : "bare") +
                    ".png",
                gx - 20, gy - 20, gw + 40, gh + 40);
    w.close(CloseFlag::None);
    x11_messages_pump();
  }
}

// A framed window's rounded corners are cut out of its X window: the
// desktop shows through them, bare and under openbox; maximized, the window
// is a whole rectangle again.
TEST_F(X11FrameTest, RoundedCornersShowTheDesktopThroughThem) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  for (bool with_manager : {false, true}) {
    SCOPED_TRACE(with_manager ? "under openbox" : "bare");
    if (with_manager) {
      ASSERT_TRUE(managed()) << "openbox did not start";
    }
    XObserver x(xvfb_.display);
    const uint32_t kDesktop = 0x3366AA;
    CountingWindow w;
    XObserver::Id xid = framed_over_desktop(x, kDesktop, w, "Rounded", 300, 200);
    ASSERT_NE(xid, 0u);
    EXPECT_TRUE(x11_wait_until([&] { return x.shape_rects(xid).size() > 1; }, kX11WaitMs, x11_messages_pump))
        << x.shape_rects(xid).size() << " rectangles";
    // The very corner pixel is the desktop's; inside, the window's. A window
    // manager maps the window a little later, so all three are awaited
    // together: the corners alone are the desktop's before the window shows.
    EXPECT_TRUE(x11_wait_until(
        [&] { return x.pixel(250, 250) == 0x996633 && x.pixel(100, 100) == kDesktop && x.pixel(399, 299) == kDesktop; },
        kX11WaitMs, x11_messages_pump))
        << std::hex << x.pixel(250, 250) << " " << x.pixel(100, 100) << " " << x.pixel(399, 299);
    std::filesystem::create_directories(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/frame");
    x.png_write(
        std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/frame/rounded-" + (with_manager ? "managed" : "bare") + ".png",
        80, 80, 340, 240);
    ASSERT_TRUE(w.maximize(true, kMaximizeByUser));
    EXPECT_TRUE(x11_wait_until([&] { return x.shape_rects(xid).size() == 1; }, kX11WaitMs, x11_messages_pump))
        << x.shape_rects(xid).size() << " rectangles";
    w.close(CloseFlag::None);
    x11_messages_pump();
  }
}

}  // namespace
