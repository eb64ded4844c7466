// The X11 presenter on a virtual display: a window is shown, painted and
// seen in a screenshot of the screen, and X input reaches it as messages.
// Skipped (with the reason) only when Xvfb cannot start here.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_test_support.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// POSIX leaves this declaration to the program. spawn passes it on so that the child runs with the
// test's own environment.
extern char** environ;

namespace {

// Starts a program found through PATH and returns its pid, or 0 when it cannot start. The argv
// pointers point into args, which is held by value and so outlives the call. The caller must wait
// for the child.
pid_t spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

// A screenshot in XWD form, read back: big-endian header of 25 words, the
// window name, the colour table, then the pixels.
struct Screenshot {
  int width = 0, height = 0, bytes_per_line = 0, bits_per_pixel = 0;
  bool lsb_first = true;
  std::string pixels;
  // Gives CLR_INVALID for a depth other than 32 bits or a pixel past the end of the data, so a
  // wrong screenshot fails a colour comparison instead of reading outside the buffer.
  COLORREF at(int x, int y) const {
    // Rows are bytes_per_line apart, which may be more than width * 4. With 2560 bytes a line,
    // (150, 130) is at 130 * 2560 + 150 * 4 = 333400.
    size_t offset = static_cast<size_t>(y) * bytes_per_line + static_cast<size_t>(x) * (bits_per_pixel / 8);
    if (bits_per_pixel != 32 || offset + 4 > pixels.size()) return CLR_INVALID;
    auto b = reinterpret_cast<const unsigned char*>(pixels.data() + offset);
    // The top byte is widened before the shift, since shifting an int of 128 or more by 24 would
    // overflow it.
    uint32_t v = lsb_first ? (b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24)
                           : (uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
    // The pixel is read as 0xRRGGBB, while a COLORREF has red in its low byte, so the channels are
    // taken apart and put together again.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
};

// A file that is absent reads as empty and fails the size check: 25 words of 4 bytes make the 100
// it needs.
bool xwd_read(const std::string& path, Screenshot* out) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 100) return false;
  // Puts the bytes together by hand, so the result does not depend on the byte order of the
  // machine.
  auto word = [&](int i) {
    auto b = reinterpret_cast<const unsigned char*>(data.data() + 4 * i);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  };
  // Word 0 is the header's size with the window name included, so the name needs no parsing of its
  // own.
  uint32_t header = word(0), ncolors = word(19);
  out->width = static_cast<int>(word(4));
  out->height = static_cast<int>(word(5));
  out->lsb_first = word(7) == 0;
  out->bits_per_pixel = static_cast<int>(word(11));
  out->bytes_per_line = static_cast<int>(word(12));
  // Each colour table entry takes 12 bytes. With a header of 107 and 256 colours the pixels start
  // at 107 + 3072 = 3179. The sum is made in size_t so that large counts do not wrap at 32 bits.
  size_t start = header + size_t{ncolors} * 12;
  if (start > data.size()) return false;
  out->pixels = data.substr(start);
  return true;
}

class X11Smoke : public XvfbTest {
 protected:
  // The log is shared by the tests, so an answer set in one must not stay for the next.
  void TearDown() override {
    MessageLog::get().answer = nullptr;
    XvfbTest::TearDown();
  }
};

// Keeps handling messages until the time is up; a plain sleep would leave paint and input messages
// waiting.
void pump_for(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST_F(X11Smoke, AWindowIsShownPaintedAndHearsTheMouse) {
  if (!presenter_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  EXPECT_STREQ(user_presenter()->name(), "x11");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = recording_proc;
  wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
  wc.lpszClassName = u"Smoke Red";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND w = CreateWindowExW(0, u"Smoke Red", u"Smoke", WS_POPUP | WS_VISIBLE, 50, 60, 120, 80, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(make_window(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, w), nullptr);  // white
  // Gives both windows time to be painted and to reach the X server before the picture is taken.
  pump_for(300);

  // The pid keeps test runs side by side from writing the same file.
  std::string shot = "/tmp/pravix-smoke-" + std::to_string(getpid()) + ".xwd";
  pid_t xwd = spawn({"xwd", "-root", "-silent", "-display", display_, "-out", shot});
  ASSERT_NE(xwd, 0) << "xwd did not start";
  int status = 0;
  // The file is complete only once xwd has exited.
  waitpid(xwd, &status, 0);
  Screenshot s;
  ASSERT_TRUE(xwd_read(shot, &s));
  unlink(shot.c_str());
  ASSERT_EQ(s.width, 640);
  // In the window this is (100, 70), clear of the child, which covers 10 to 29 both ways.
  EXPECT_EQ(s.at(50 + 100, 60 + 70), RGB(255, 0, 0));     // the window's own background
  EXPECT_EQ(s.at(50 + 15, 60 + 15), RGB(255, 255, 255));  // its child
  EXPECT_NE(s.at(20, 20), RGB(255, 0, 0));                // outside it

  // A click made on the X server arrives as a window message.
  MessageLog::get().take();
  // A second connection stands for another program, so the click travels through the X server.
  Display* other = XOpenDisplay(display_.c_str());
  ASSERT_NE(other, nullptr);
  Window root = DefaultRootWindow(other), target = 0;
  int x, y;
  // Finds the root's direct child under screen point (150, 110), which is the X window to send the
  // click to; target stays 0 if there is none.
  XTranslateCoordinates(other, root, root, 50 + 100, 60 + 50, &x, &y, &target);
  ASSERT_NE(target, 0u);
  XEvent e{};
  e.xbutton.type = ButtonPress;
  e.xbutton.window = target;
  e.xbutton.root = root;
  e.xbutton.x = 100;
  e.xbutton.y = 50;
  e.xbutton.x_root = 150;
  e.xbutton.y_root = 110;
  e.xbutton.button = 1;
  e.xbutton.same_screen = True;
  XSendEvent(other, target, True, ButtonPressMask, &e);
  XFlush(other);
  bool got = false;
  // Each round pumps for 10 ms and then looks through the log. The flag lives outside the lambda,
  // so it is still there for the check after the wait.
  x11_wait_until(
      [&] {
        for (const Seen& seen : MessageLog::get().take())
          if (seen.message == WM_LBUTTONDOWN && seen.window == w) {
            // The position is relative to the window, x in the low word and y in the high: 50 *
            // 65536 + 100.
            EXPECT_EQ(seen.lparam, MAKELPARAM(100, 50));
            got = true;
          }
        return got;
      },
      kX11WaitMs, [] { pump_for(10); });
  EXPECT_TRUE(got) << "no WM_LBUTTONDOWN for the window";
  XCloseDisplay(other);
  // The window goes before its class, and the brush last, since the class refers to it.
  DestroyWindow(w);
  UnregisterClassW(u"Smoke Red", nullptr);
  DeleteObject(wc.hbrBackground);
}

}  // namespace
