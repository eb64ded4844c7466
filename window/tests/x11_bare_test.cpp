// Framework windows where no window manager helps (a bare X server: kiosks,
// CI, some remote sessions) and, where it differs, under openbox: a caption
// or border drag moves and sizes the window, a minimized window leaves the
// screen and comes back, and an X window that another program destroys
// (xdotool windowclose) closes its window, leaving the window system able
// to open the next one. Input comes from the X server (xdotool).
#include "window/tests/caption_test_support.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/tests/x11_desktop.h"
#include "window/tests/x11_window_test_support.h"

namespace {

class X11BareTest : public X11WindowTest {
 protected:
  void display_clients_stop() override { wm_.stop(); }

  // xdotool on our display; whether it ran. The window's messages are
  // handled meanwhile, as the program's loop would (a drag runs while the
  // button is held).
  bool xdotool(const std::string& arguments) {
    std::atomic<int> result{-1};
    std::atomic<bool> done{false};
    std::thread run([&] {
      result = std::system(("DISPLAY=" + xvfb_.display + " xdotool " + arguments).c_str());
      done = true;
    });
    x11_wait_until([&] { return done.load(); }, kX11WaitMs, x11_messages_pump);
    run.join();
    return result == 0;
  }
  static std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

  // The window on the screen, where the desktop put it; 0 when it does not
  // show.
  XObserver::Id shown(XObserver& x, const std::string& title) {
    XObserver::Id xid = x.find(title, x11_messages_pump);
    if (!xid || !x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump)) return 0;
    x11_wait_until([] { return false; }, 300, x11_messages_pump);
    return xid;
  }

  void shot(XObserver& x, const std::string& name) {
    std::filesystem::create_directories(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/bare");
    x.png_write(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/test/bare/" + name + ".png", 0, 0, 800, 600);
  }

  WindowManagerProcess wm_;
};

Rect bare_x_rect(XObserver& x, XObserver::Id xid) {
  int gx = 0, gy = 0, gw = 0, gh = 0;
  if (!x.geometry(xid, &gx, &gy, &gw, &gh)) return Rect(0, 0, -1, -1);
  return Rect(gx, gy, gx + gw - 1, gy + gh - 1);
}

std::string bare_text_of(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Dragging the caption moves the window, dragging its bottom right corner
// sizes it: by the program itself on a bare X server, by the window
// manager under openbox.
TEST_F(X11BareTest, DraggingTheCaptionOrACornerMovesOrSizesTheWindow) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  for (bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "bare");
    if (managed) {
      ASSERT_TRUE(wm_.start(xvfb_.display)) << "openbox did not start";
    }
    XObserver x(xvfb_.display);
    FramedWindow w;
    w.title_set("Drag me");
    ASSERT_TRUE(w.create(kFramedStyle));
    ASSERT_TRUE(SetWindowPos(w.hwnd(), nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE));
    XObserver::Id xid = shown(x, "Drag me");
    ASSERT_NE(xid, 0u);
    Rect before = w.screen_rect();
    // On the caption, left of its buttons; moved by 120, 70 in steps.
    const int cx = before.left + 60, cy = before.top + 8;
    ASSERT_TRUE(xdotool("mousemove " + at(cx, cy) + " mousedown 1 sleep 0.4 mousemove " + at(cx + 40, cy + 20) +
                        " sleep 0.2 mousemove " + at(cx + 120, cy + 70) + " sleep 0.4 mouseup 1"));
    Rect expected = before;
    expected.offset(120, 70);
    EXPECT_TRUE(x11_wait_until([&] { return w.screen_rect() == expected && bare_x_rect(x, xid) == expected; },
                               kX11WaitMs, x11_messages_pump))
        << "window " << bare_text_of(w.screen_rect()) << ", X " << bare_text_of(bare_x_rect(x, xid)) << ", wanted "
        << bare_text_of(expected);
    shot(x, managed ? "managed-moved" : "bare-moved");
    // The bottom right corner, 60 wider and 40 higher.
    Rect now = w.screen_rect();
    const int kx = now.right - 1, ky = now.bottom - 1;
    ASSERT_TRUE(xdotool("mousemove " + at(kx, ky) + " mousedown 1 sleep 0.4 mousemove " + at(kx + 30, ky + 20) +
                        " sleep 0.2 mousemove " + at(kx + 60, ky + 40) + " sleep 0.4 mouseup 1"));
    Rect grown(now.left, now.top, now.right + 60, now.bottom + 40);
    EXPECT_TRUE(x11_wait_until([&] { return w.screen_rect() == grown && bare_x_rect(x, xid) == grown; }, kX11WaitMs,
                               x11_messages_pump))
        << "window " << bare_text_of(w.screen_rect()) << ", X " << bare_text_of(bare_x_rect(x, xid)) << ", wanted "
        << bare_text_of(grown);
    // The client area follows: painted to the new corner.
    EXPECT_TRUE(x11_wait_until(
        [&] { return x.pixel(grown.right - 8, grown.bottom - 8) == x.pixel(grown.left + 30, grown.bottom - 8); },
        kX11WaitMs, x11_messages_pump));
    shot(x, managed ? "managed-sized" : "bare-sized");
    if (managed) {
      // openbox took the button's release at the end of its move: the next
      // key tells the program the button is up (held, it made every key a
      // key with the button, and Alt+F4 in the next window did nothing).
      ASSERT_TRUE(xdotool("key shift"));
      EXPECT_TRUE(
          x11_wait_until([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }, kX11WaitMs, x11_messages_pump))
          << "the button stays held after the drag";
    }
    w.close(CloseFlag::None);
    x11_messages_pump();
  }
}

// Ctrl+F6 on a bare X server: the minimized window leaves the screen (it
// used to stay there, dead to keys); Ctrl, let go while it is away, is not
// taken as held once the pointer is back on it; brought back as a second
// start of the program does (restored and made the foreground window), it
// takes keys again: Alt+F4 closes it.
TEST_F(X11BareTest, AMinimizedWindowLeavesABareScreenAndComesBackToTakeKeys) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(xvfb_.display);
  x.root_fill(0x202020);
  FramedWindow w;
  w.title_set("Minimize me bare");
  ASSERT_TRUE(w.create(kFramedStyle));
  ASSERT_TRUE(SetWindowPos(w.hwnd(), nullptr, 100, 100, 300, 200, SWP_NOZORDER));
  XObserver::Id xid = shown(x, "Minimize me bare");
  ASSERT_NE(xid, 0u);
  // Typed as a user types it, to the window with the keyboard focus: keys
  // sent to a named window come partly through the server's keyboard and
  // partly as sent events once the focus has left it (it goes with the
  // minimize), so Ctrl and F6 stayed held on the server's keyboard and the
  // Alt+F4 below became Ctrl+Alt+F4, which the server keeps for itself.
  ASSERT_TRUE(x11_wait_until([&] { return x.focus() == xid; }, kX11WaitMs, x11_messages_pump))
      << "the window does not have the keyboard focus";
  ASSERT_TRUE(xdotool("keydown ctrl key F6"));
  EXPECT_TRUE(x11_wait_until([&] { return w.is_minimized(); }, kX11WaitMs, x11_messages_pump));
  EXPECT_TRUE(x11_wait_until([&] { return !x.viewable(xid); }, kX11WaitMs, x11_messages_pump))
      << "the minimized window stays on the screen";
  // Ctrl goes up while no window of ours is there to hear it.
  ASSERT_TRUE(xdotool("keyup ctrl"));
  EXPECT_EQ(x.pixel(250, 200), 0x202020u);
  shot(x, "minimized");
  // What a second start does with the running window.
  ShowWindow(w.hwnd(), SW_RESTORE);
  SetForegroundWindow(w.hwnd());
  EXPECT_TRUE(x11_wait_until([&] { return x.viewable(xid) && !w.is_minimized(); }, kX11WaitMs, x11_messages_pump));
  EXPECT_TRUE(x11_wait_until([&] { return x.pixel(250, 200) != 0x202020u; }, kX11WaitMs, x11_messages_pump));
  shot(x, "restored");
  // The pointer's moves over it tell that Ctrl is up (a click there is
  // no Ctrl+click).
  ASSERT_TRUE(xdotool("mousemove 250 200 mousemove 260 210"));
  EXPECT_TRUE(x11_wait_until([&] { return !(GetAsyncKeyState(VK_CONTROL) & 0x8000); }, kX11WaitMs, x11_messages_pump))
      << "Ctrl, let go while the window was minimized, is still taken as held";
  // The server's focus follows the mapping.
  EXPECT_TRUE(x11_wait_until([&] { return x.focus() == xid; }, kX11WaitMs, x11_messages_pump))
      << "the restored window does not have the keyboard focus";
  ASSERT_TRUE(xdotool("key alt+F4"));
  EXPECT_TRUE(x11_wait_until([&] { return w.hwnd() == nullptr; }, kX11WaitMs, x11_messages_pump))
      << "Alt+F4 does not reach the restored window: active " << (GetActiveWindow() == w.hwnd()) << ", focus "
      << (GetFocus() == w.hwnd()) << ", minimized " << w.is_minimized() << ", alt " << (GetAsyncKeyState(VK_MENU) != 0)
      << ", button " << (GetAsyncKeyState(VK_LBUTTON) != 0);
}

class RefusingWindow : public FramedWindow {
 public:
  int asked = 0;
  bool may_close(FlagWord<CloseFlag>) override {
    ++asked;
    return false;
  }
};

// Another program destroys a tool window's X window: the window closes as
// if the user had closed it, its owner takes input again, and the next
// window opens and shows; a window that refuses its close shows again on a
// new X window.
TEST_F(X11BareTest, AnXWindowDestroyedFromOutsideClosesItsWindow) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  for (bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under openbox" : "bare");
    if (managed) {
      ASSERT_TRUE(wm_.start(xvfb_.display)) << "openbox did not start";
    }
    XObserver x(xvfb_.display);
    FramedWindow owner;
    owner.title_set("The owner");
    ASSERT_TRUE(owner.create(kFramedStyle));
    ASSERT_NE(shown(x, "The owner"), 0u);
    FramedWindow tool;
    tool.title_set("A tool window");
    tool.owner_link_set(&owner);
    ASSERT_TRUE(tool.create(kFramedStyle | WindowStyle::Modal));
    XObserver::Id xid = shown(x, "A tool window");
    ASSERT_NE(xid, 0u);
    EXPECT_FALSE(IsWindowEnabled(owner.hwnd()));
    ASSERT_TRUE(xdotool("windowclose " + std::to_string(xid)));
    EXPECT_TRUE(x11_wait_until([&] { return tool.hwnd() == nullptr; }, kX11WaitMs, x11_messages_pump))
        << "the window whose X window is gone stays open";
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
    // The next window opens and shows.
    FramedWindow next;
    next.title_set("The next window");
    ASSERT_TRUE(next.create(kFramedStyle));
    EXPECT_NE(shown(x, "The next window"), 0u);
    next.close(CloseFlag::None);
    // A window that refuses: asked, and back on the screen.
    RefusingWindow stays;
    stays.title_set("I stay");
    ASSERT_TRUE(stays.create(kFramedStyle));
    XObserver::Id first = shown(x, "I stay");
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(xdotool("windowclose " + std::to_string(first)));
    EXPECT_TRUE(x11_wait_until([&] { return stays.asked > 0; }, kX11WaitMs, x11_messages_pump));
    EXPECT_NE(stays.hwnd(), nullptr);
    XObserver::Id again = 0;
    EXPECT_TRUE(x11_wait_until(
        [&] {
          again = x.find("I stay");
          return again != 0 && again != first && x.viewable(again);
        },
        kX11WaitMs, x11_messages_pump));
    EXPECT_TRUE(
        x11_wait_until([&] { return x.pixel(bare_x_rect(x, again).left + 30, bare_x_rect(x, again).bottom - 10) != 0; },
                       kX11WaitMs, x11_messages_pump));
    shot(x, managed ? "managed-refused" : "bare-refused");
    stays.close(CloseFlag::Forced);
    owner.close(CloseFlag::None);
    x11_messages_pump();
  }
}

}  // namespace
