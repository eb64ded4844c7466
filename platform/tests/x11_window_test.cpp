// Our top-level windows as the desktop sees them under Xvfb: their names
// and class, and their state under a real window manager (openbox).
// Skipped (with the reason) only when Xvfb cannot start here.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/x11_test_support.h"
#include "platform/tests/program_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class X11Window : public XvfbTest {
 protected:
  void TearDown() override {
    user_program_class_set(nullptr);
    XvfbTest::TearDown();
  }
};

std::string x11_window_utf8(const char* text) { return text; }

bool x11_window_has(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What a command writes to standard output.
std::string x11_window_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  pclose(p);
  return out;
}

TEST_F(X11Window, WindowsCarryTheirNameAndClassForTheDesktop) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  ASSERT_TRUE(x.connected());
  HWND w = CreateWindowExW(0, kRecordingClass, u"Smoke \u00e9 \u65e5", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find(x11_window_utf8("Smoke \xc3\xa9 \xe6\x97\xa5"), pump);
  ASSERT_NE(xid, 0u);
  EXPECT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, pump)) << "not viewable";
  std::string type;
  // WM_NAME in UTF-8 when Latin-1 cannot hold the title.
  EXPECT_EQ(x.property(xid, "WM_NAME", &type), "Smoke \xc3\xa9 \xe6\x97\xa5");
  EXPECT_EQ(type, "UTF8_STRING");
  EXPECT_EQ(x.property(xid, "WM_CLASS"), std::string("platform_tests\0Platform_tests\0", 30));

  // Every change of the text follows.
  SetWindowTextW(w, u"Zweite \u00e9");
  EXPECT_TRUE(x11_wait_until([&] { return x.property(xid, "_NET_WM_NAME") == "Zweite \xc3\xa9"; }, kX11WaitMs, pump))
      << "_NET_WM_NAME \"" << x.property(xid, "_NET_WM_NAME") << "\"";
  EXPECT_EQ(x.property(xid, "WM_NAME", &type), "Zweite \xe9");
  EXPECT_EQ(type, "STRING");

  // The program names its class.
  user_program_class_set("Pravix");
  HWND named = CreateWindowExW(0, kRecordingClass, u"Named", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr,
                               nullptr, nullptr);
  XObserver::Id named_xid = x.find("Named", pump);
  ASSERT_NE(named_xid, 0u);
  EXPECT_EQ(x.property(named_xid, "WM_CLASS"), std::string("platform_tests\0Pravix\0", 22));
  DestroyWindow(named);
  DestroyWindow(w);
}

class X11WindowManaged : public X11Window {
 protected:
  void SetUp() override {
    X11Window::SetUp();
    if (presenter_) managed_ = wm_.start(display_);
  }
  void TearDown() override {
    wm_.stop();
    X11Window::TearDown();
  }
  WindowManagerProcess wm_;
  bool managed_ = false;
};

TEST_F(X11WindowManaged, MinimizingAsksTheWindowManagerToIconify) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  ASSERT_TRUE(managed_) << "openbox did not start";
  XObserver x(display_);
  HWND w = CreateWindowExW(0, kRecordingClass, u"Iconic", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find("Iconic", pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal; }, kX11WaitMs, pump))
      << "WM_STATE " << x.wm_state(xid);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateIconic && !x.viewable(xid); }, kX11WaitMs, pump))
      << x.wm_state(xid);
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(x11_wait_until([&] { return x.wm_state(xid) == kWmStateNormal && x.viewable(xid); }, kX11WaitMs, pump))
      << x.wm_state(xid);
  DestroyWindow(w);
}

// Characters that no key of the US layout makes (a French, German or
// Japanese text typed through their keysyms) still reach the window as
// WM_CHAR.
TEST_F(X11Window, LettersOfOtherLayoutsArriveAsCharacters) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  HWND w = CreateWindowExW(0, kRecordingClass, u"Typing", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SetActiveWindow(w);
  SetFocus(w);
  XObserver x(display_);
  ASSERT_NE(x.find("Typing", pump), 0u);
  // A layout with these letters: eacute, EuroSign, ssharp, U+65E5 (日) and
  // odiaeresis.
  ASSERT_TRUE(x.keysyms_bind({0xe9, 0x20ac, 0xdf, 0x10065e5, 0xf6}));
  x11_wait_until([] { return false; }, 200, pump);
  MessageLog::get().take();
  std::string xdotool = "DISPLAY=" + display_ + " xdotool ";
  ASSERT_EQ(std::system((xdotool + "mousemove 50 50 type '\xc3\xa9\xe2\x82\xac\xc3\x9f\xe6\x97\xa5'").c_str()), 0);
  ASSERT_EQ(std::system((xdotool + "key odiaeresis").c_str()), 0);
  std::u16string typed;
  x11_wait_until(
      [&] {
        for (const Seen& seen : MessageLog::get().take())
          if (seen.message == WM_CHAR && seen.window == w) typed.push_back(static_cast<char16_t>(seen.wparam));
        return typed.size() >= 5;
      },
      kX11WaitMs, pump);
  EXPECT_EQ(typed, u"\u00e9\u20ac\u00df\u65e5\u00f6");
  DestroyWindow(w);
}

// The desktop learns who made each window and whom an owned window belongs
// to: _NET_WM_PID and WM_CLIENT_MACHINE on every top-level window (so that
// `xdotool search --pid` finds the program's windows), WM_TRANSIENT_FOR on
// an owned one, following a change of its owner.
TEST_F(X11Window, WindowsNameTheirProcessTheirMachineAndTheirOwner) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  ASSERT_TRUE(x.connected());
  HWND owner = CreateWindowExW(0, kRecordingClass, u"Owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, nullptr, nullptr,
                               nullptr, nullptr);
  HWND owned = CreateWindowExW(0, kRecordingClass, u"Owned", WS_POPUP | WS_VISIBLE, 40, 40, 100, 80, owner, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(owned, nullptr);
  XObserver::Id owner_xid = x.find("Owner", pump), owned_xid = x.find("Owned", pump);
  ASSERT_NE(owner_xid, 0u);
  ASSERT_NE(owned_xid, 0u);
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  for (XObserver::Id xid : {owner_xid, owned_xid}) {
    EXPECT_EQ(x.property_long(xid, "_NET_WM_PID"), static_cast<long>(getpid()));
    std::string type;
    EXPECT_EQ(x.property(xid, "WM_CLIENT_MACHINE", &type), host);
    EXPECT_EQ(type, "STRING");
  }
  EXPECT_EQ(x.property_long(owned_xid, "WM_TRANSIENT_FOR"), static_cast<long>(owner_xid));
  EXPECT_EQ(x.property(owner_xid, "WM_TRANSIENT_FOR"), "");
  if (program_on_path("xdotool")) {
    std::string found =
        x11_window_output("DISPLAY=" + display_ + " xdotool search --pid " + std::to_string(getpid()) + " 2>/dev/null");
    EXPECT_NE(found.find(std::to_string(owner_xid)), std::string::npos) << found;
    EXPECT_NE(found.find(std::to_string(owned_xid)), std::string::npos) << found;
  }
  // No owner any more: no transient hint either.
  SetWindowLongPtrW(owned, GWLP_HWNDPARENT, 0);
  EXPECT_TRUE(x11_wait_until([&] { return x.property(owned_xid, "WM_TRANSIENT_FOR").empty(); }, 2000, pump));
  DestroyWindow(owned);
  DestroyWindow(owner);
}

// Maximized and minimized show in _NET_WM_STATE on a bare X server, where
// the program writes it itself.
TEST_F(X11Window, MaximizedAndMinimizedShowInTheWindowState) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  HWND w = CreateWindowExW(0, kRecordingClass, u"Zoomed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 150, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find("Zoomed", pump);
  ASSERT_NE(xid, 0u);
  auto states = [&] { return x.property_atoms(xid, "_NET_WM_STATE"); };
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(x11_wait_until(
      [&] {
        return x11_window_has(states(), "_NET_WM_STATE_MAXIMIZED_VERT") &&
               x11_window_has(states(), "_NET_WM_STATE_MAXIMIZED_HORZ");
      },
      2000, pump));
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(x11_wait_until([&] { return !x11_window_has(states(), "_NET_WM_STATE_MAXIMIZED_VERT"); }, 2000, pump));
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(x11_wait_until([&] { return x11_window_has(states(), "_NET_WM_STATE_HIDDEN"); }, 2000, pump));
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(x11_wait_until([&] { return !x11_window_has(states(), "_NET_WM_STATE_HIDDEN"); }, 2000, pump));
  DestroyWindow(w);
}

// A tooltip (a window that never activates) takes its window region as
// its shape on the screen; the desktop shows what lies behind elsewhere.
TEST_F(X11Window, ATooltipTakesItsRegionAsItsShape) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  HWND tip = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kRecordingClass, u"Tip", WS_POPUP | WS_VISIBLE, 30,
                             30, 120, 60, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  XObserver::Id xid = x.find("Tip", pump);
  ASSERT_NE(xid, 0u);
  HRGN region = CreateRectRgn(0, 10, 120, 60);
  HRGN stem = CreateRectRgn(10, 0, 20, 10);
  CombineRgn(region, region, stem, RGN_OR);
  DeleteObject(stem);
  SetWindowRgn(tip, region, TRUE);
  std::vector<std::vector<int>> expected = {{10, 0, 10, 10}, {0, 10, 120, 50}};
  EXPECT_TRUE(x11_wait_until([&] { return x.shape_rects(xid) == expected; }, 2000, pump));
  // Without a region it is whole again.
  SetWindowRgn(tip, nullptr, TRUE);
  std::vector<std::vector<int>> whole = {{0, 0, 120, 60}};
  EXPECT_TRUE(x11_wait_until([&] { return x.shape_rects(xid) == whole; }, 2000, pump));
  DestroyWindow(tip);
}

// Where the pointer goes when it jumps out of a window, onto the desktop or
// into a corner the window's shape cuts away, brings no motion of ours; the
// program still knows where it is (a balloon goes once the pointer has left
// what it describes).
TEST_F(X11Window, ThePointerLeavingForTheDesktopIsFollowed) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XObserver x(display_);
  HWND w = CreateWindowExW(0, kRecordingClass, u"Left", WS_POPUP | WS_VISIBLE, 20, 20, 200, 150, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  XObserver::Id xid = x.find("Left", pump);
  ASSERT_NE(xid, 0u);
  // The window's bottom right corner (from 120,90 of the window) is not
  // part of it.
  HRGN region = CreateRectRgn(0, 0, 200, 90);
  HRGN left_part = CreateRectRgn(0, 90, 120, 150);
  CombineRgn(region, region, left_part, RGN_OR);
  DeleteObject(left_part);
  SetWindowRgn(w, region, TRUE);
  std::vector<std::vector<int>> shaped = {{0, 0, 200, 90}, {0, 90, 120, 60}};
  ASSERT_TRUE(x11_wait_until([&] { return x.shape_rects(xid) == shaped; }, 2000, pump));
  const std::string xdotool = "DISPLAY=" + display_ + " xdotool ";
  struct Jump {
    const char* where;
    POINT to;
  };
  for (const Jump& jump : {Jump{"onto the desktop", {400, 300}}, Jump{"into the cut corner", {20 + 180, 20 + 130}}}) {
    SCOPED_TRACE(jump.where);
    ASSERT_EQ(std::system((xdotool + "mousemove 60 60").c_str()), 0);
    POINT at{};
    ASSERT_TRUE(x11_wait_until([&] { return GetCursorPos(&at) && at.x == 60 && at.y == 60; }, kX11WaitMs, pump))
        << "inside the window the pointer is at " << at.x << "," << at.y;
    const std::string to = std::to_string(jump.to.x) + " " + std::to_string(jump.to.y);
    ASSERT_EQ(std::system((xdotool + "mousemove " + to).c_str()), 0);
    EXPECT_TRUE(
        x11_wait_until([&] { return GetCursorPos(&at) && at.x == jump.to.x && at.y == jump.to.y; }, kX11WaitMs, pump))
        << "the pointer is taken to be at " << at.x << "," << at.y;
  }
  DestroyWindow(w);
}

// The caret is drawn where the window system records it, inverting what
// lies under it, and blinks at the caret blink time; it shows only while
// its window is the active one, and goes with DestroyCaret.
TEST_F(X11Window, TheCaretBlinksInTheActiveWindowOnly) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  HWND w = CreateWindowExW(0, kRecordingClass, u"Caret", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
  HWND other = CreateWindowExW(0, kRecordingClass, u"Other", WS_POPUP | WS_VISIBLE, 300, 50, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(x.find("Caret", pump), 0u);
  ASSERT_NE(x.find("Other", pump), 0u);
  SetActiveWindow(w);
  SetFocus(w);
  // The white client is painted before the caret is looked for.
  ASSERT_TRUE(x11_wait_until([&] { return x.pixel(50 + 100, 50 + 50) == 0xFFFFFF; }, kX11WaitMs, pump));
  SetCaretBlinkTime(300);
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 16));
  SetCaretPos(20, 10);
  ASSERT_TRUE(ShowCaret(w));
  // Inverted white is black: seen in its visible phase, white in the
  // other, each within a few blink times.
  auto caret = [&] { return x.pixel(50 + 21, 50 + 15); };
  EXPECT_TRUE(x11_wait_until([&] { return caret() == 0x000000; }, 3000, pump));
  EXPECT_TRUE(x11_wait_until([&] { return caret() == 0xFFFFFF; }, 3000, pump));
  EXPECT_TRUE(x11_wait_until([&] { return caret() == 0x000000; }, 3000, pump));
  // Next to the caret nothing blinks.
  EXPECT_EQ(x.pixel(50 + 24, 50 + 15), 0xFFFFFFu);

  // While another window is active the caret stays away.
  SetActiveWindow(other);
  bool shown = false;
  x11_wait_until([&] { return false; }, 200, pump);
  x11_wait_until(
      [&] {
        shown = shown || caret() != 0xFFFFFF;
        return false;
      },
      1000, pump);
  EXPECT_FALSE(shown);
  SetActiveWindow(w);
  EXPECT_TRUE(x11_wait_until([&] { return caret() == 0x000000; }, 3000, pump));
  DestroyCaret();
  EXPECT_TRUE(x11_wait_until([&] { return caret() == 0xFFFFFF; }, 2000, pump));
  SetCaretBlinkTime(530);
  DestroyWindow(other);
  DestroyWindow(w);
}

// On a bare X server the program gives the keyboard out itself. The news
// that a window got it reaches the window's thread some time after the X
// server sent it; when the program has activated another window
// meanwhile, that later activation stands: the late news neither takes it
// back nor sends the keyboard back to the first window.
TEST_F(X11Window, LateNewsOfTheFocusUndoesNoLaterActivation) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(display_);
  HWND first = CreateWindowExW(0, kRecordingClass, u"First", WS_POPUP | WS_VISIBLE, 20, 20, 120, 80, nullptr,
                               nullptr, nullptr, nullptr);
  HWND second = CreateWindowExW(0, kRecordingClass, u"Second", WS_POPUP | WS_VISIBLE, 200, 20, 120, 80, nullptr,
                                nullptr, nullptr, nullptr);
  XObserver::Id first_xid = x.find("First", pump), second_xid = x.find("Second", pump);
  ASSERT_NE(first_xid, 0u);
  ASSERT_NE(second_xid, 0u);
  SetActiveWindow(first);
  ASSERT_TRUE(x11_wait_until([&] { return x.focus() == first_xid; }, kX11WaitMs, pump));
  // The second gets the keyboard, and the news of it waits in the queue of
  // this thread, which does not look at it yet.
  SetActiveWindow(second);
  ASSERT_TRUE(x11_wait_until([&] { return x.focus() == second_xid; }, kX11WaitMs));
  x11_wait_until([] { return false; }, 300);
  SetActiveWindow(first);
  EXPECT_TRUE(x11_wait_until([&] { return x.focus() == first_xid; }, kX11WaitMs, pump));
  // Whatever was on its way has arrived by now.
  x11_wait_until([] { return false; }, 500, pump);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(x.focus(), first_xid);
  DestroyWindow(second);
  DestroyWindow(first);
}

// The news that a window got the keyboard, or that another program moved
// it, waits in its thread's queue; when the display is let go before the
// thread reads it (a program closing down, a test ending), the news is
// still heard safely: it must not ask the presenter that is gone (ASan and
// UBSan see that call), and a move that came too late is not taken.
TEST_F(X11Window, NewsHeardAfterThePresenterIsGoneIsHarmless) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XObserver x(display_);
  HWND w = CreateWindowExW(0, kRecordingClass, u"Leaving", WS_POPUP | WS_VISIBLE, 20, 20, 120, 80, nullptr, nullptr,
                           nullptr, nullptr);
  XObserver::Id xid = x.find("Leaving", pump);
  ASSERT_NE(xid, 0u);
  pump();
  SetActiveWindow(w);
  // The X server gives the keyboard; its news reaches this thread's queue,
  // which does not look at it yet.
  ASSERT_TRUE(x11_wait_until([&] { return x.focus() == xid; }, kX11WaitMs));
  RECT before{};
  GetWindowRect(w, &before);
  // Another program moves the window (no window manager runs to frame it).
  const std::string move =
      "DISPLAY=" + display_ + " xdotool windowmove " + std::to_string(xid) + " 150 130 >/dev/null 2>&1";
  ASSERT_EQ(std::system(move.c_str()), 0);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(x11_wait_until([&] { return x.geometry(xid, &left, &top, &width, &height) && left == 150; },
                             kX11WaitMs));
  x11_wait_until([] { return false; }, 300);
  user_presenter_set(presenter_headless_create());
  presenter_ = nullptr;
  pump();
  EXPECT_EQ(GetActiveWindow(), w);
  RECT after{};
  GetWindowRect(w, &after);
  EXPECT_EQ(after.left, before.left) << "a move heard after the display was gone was taken";
  DestroyWindow(w);
}

// A window manager that answers slowly: it applies the program's move,
// puts the window in a frame it has not placed yet (at 0,0), and holds the
// server past the time the program waits for an answer to its move. The
// program reads the news of its move after the window was framed: the
// position it takes is the one the event carries (the move it asked for),
// not where the unplaced frame shows the window by then.
TEST_F(X11Window, AMoveHeardAfterTheWindowWasFramedKeepsItsPosition) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  Display* wm = XOpenDisplay(display_.c_str());
  ASSERT_NE(wm, nullptr);
  Window root = DefaultRootWindow(wm);
  XSelectInput(wm, root, SubstructureRedirectMask);
  XSync(wm, False);
  HWND w = CreateWindowExW(0, kRecordingClass, u"Framed late", WS_POPUP, 100, 100, 200, 150, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SetWindowPos(w, nullptr, 300, 200, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  XEvent e{};
  bool asked = x11_wait_until(
      [&] {
        while (XPending(wm)) {
          XNextEvent(wm, &e);
          if (e.type == ConfigureRequest) return true;
        }
        return false;
      },
      kX11WaitMs, pump);
  ASSERT_TRUE(asked) << "the move never reached the window manager";
  const XConfigureRequestEvent request = e.xconfigurerequest;
  XGrabServer(wm);
  XWindowChanges changes{};
  changes.x = request.x;
  changes.y = request.y;
  changes.width = request.width;
  changes.height = request.height;
  XConfigureWindow(wm, request.window, CWX | CWY | CWWidth | CWHeight, &changes);
  Window frame = XCreateSimpleWindow(wm, root, 0, 0, static_cast<unsigned>(request.width),
                                     static_cast<unsigned>(request.height), 0, 0, 0);
  XReparentWindow(wm, request.window, frame, 0, 0);
  XSync(wm, False);
  // Longer than the program waits for the answer to a move of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  XUngrabServer(wm);
  XSync(wm, False);

  RECT r{};
  bool moved_away = x11_wait_until(
      [&] {
        GetWindowRect(w, &r);
        return r.left != 300 || r.top != 200;
      },
      3000, pump);
  EXPECT_FALSE(moved_away) << "the window went to " << r.left << "," << r.top;
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);
  DestroyWindow(w);
  XDestroyWindow(wm, frame);
  XCloseDisplay(wm);
}

}  // namespace
