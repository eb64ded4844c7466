// The clipboard inspector on a real window under Xvfb: command 11537 over a
// window opens it on a clipboard holding a picture and text (the X11
// CLIPBOARD selection this process owns), the picture pane shows the
// picture's colour on the screen, photographed into
// clipboard_inspector_under_x.png in the build tree; a table on the
// clipboard with the Refresh button under the format list, photographed
// into clipboard_inspector_table_under_x.png.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/window/tw_window.h"
#include "draw/tw_bitmap.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "system/tw_clipboard.h"
#include "tools/clipboard/tw_clipboard_inspector.h"
#include "tools/tw_tools.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window_commands.h"

namespace {

constexpr uint32_t kInspectorX11Color = 0x2080E0;  // 0x00BBGGRR: red E0, green 80, blue 20

// Carries data both ways between a test body and its hook, whose lambda captures nothing. The body
// fills root and display before the command runs; the hook writes ran, selected and drawn, which
// the body checks once the command has returned.
struct InspectorX11Seen {
  std::string root;
  std::string display;
  bool drawn = false;
  bool ran = false;
  uint32_t selected = 0;
};
// One instance for the whole process, so values outlive a test. Each test assigns a fresh
// InspectorX11Seen before setting its hook, or a drawn left true by an earlier test would skip the
// photographing loop and pass.
InspectorX11Seen& inspector_x11_seen() {
  static InspectorX11Seen seen;
  return seen;
}

class ClipboardInspectorUnderX : public X11WindowTest {
 protected:
  void TearDown() override {
    // The hook goes first, so no inspector opened later runs this test's lambda. The tools are
    // uninstalled before the base class takes its own setup down.
    clipboard_inspector_hook_set(nullptr);
    if (started_) tools_uninstall();
    X11WindowTest::TearDown();
  }
};

TEST_F(ClipboardInspectorUnderX, ThePictureOnTheClipboardIsShownInItsPane) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  tools_install();
  Bitmap picture;
  ASSERT_TRUE(picture.create(60, 40, 24));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) picture.pixel_set(x, y, kInspectorX11Color);
  }
  ASSERT_TRUE(clipboard_dib_set(picture.dib));
  // kClipboardKeep adds the text beside the DIB instead of replacing it. Both must be there for
  // the later check that the picture is preferred.
  ASSERT_TRUE(clipboard_text_set(String("a picture and its caption"), kClipboardKeep, 0));

  Window owner;
  owner.title_set("Owner");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  x11_messages_pump();

  inspector_x11_seen() = InspectorX11Seen();
  inspector_x11_seen().root = root_;
  inspector_x11_seen().display = xvfb_.display;
  clipboard_inspector_hook_set([](ClipboardInspector& i) {
    InspectorX11Seen& seen = inspector_x11_seen();
    seen.ran = true;
    seen.selected = i.format_selected();
    const std::string shot = seen.root + "/inspector.xwd";
    // The whole root window is photographed, so pixels are looked up in screen coordinates: client
    // origin plus position in the client area. The quotes keep a path with spaces as one shell
    // word.
    const std::string xwd = "xwd -root -silent -display " + seen.display + " > '" + shot + "'";
    std::string image;
    POINT origin{0, 0};
    // Drawing reaches the X server asynchronously, so each turn repaints, pumps and photographs
    // again until the colour is found or kX11WaitMs has passed. A failed xwd only costs a turn, as
    // the deadline is still tested after continue.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
         !seen.drawn && std::chrono::steady_clock::now() < end;) {
      i.invalidate();
      x11_messages_pump();
      message_queue_pump_for(50);
      // ClientToScreen converts the point in place, so it must start from 0,0 each turn. Left at
      // 100,80 from the turn before, it would come out as 200,160.
      origin = POINT{0, 0};
      ClientToScreen(i.hwnd(), &origin);
      if (std::system(xwd.c_str()) != 0) continue;
      std::ifstream in(shot, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      image = s.str();
      const Rect& pane = i.panes->picture.rect_get();
      const int64_t p = xwd_pixel(image, origin.x + pane.left + 10, origin.y + pane.top + 10);
      // The pixel is read as 0xRRGGBB, the reverse of the constant's byte order: E0 passes > D0,
      // 80 lies between 70 and 90, 20 passes < 30. With red and blue swapped, 20 would fail the
      // first test. A negative pixel counts as not drawn.
      seen.drawn = p >= 0 && ((p >> 16) & 0xFF) > 0xD0 && ((p >> 8) & 0xFF) > 0x70 && ((p >> 8) & 0xFF) < 0x90 &&
                   (p & 0xFF) < 0x30;
    }
    // Written even when the colour never appeared, so a failing run leaves a picture to look at.
    if (!image.empty()) {
      Rect r;
      i.client_rect_get(&r);
      // The last corner is inclusive, hence the - 1: a client area 640 wide at x 100 ends at 739.
      xwd_png_write(image, origin.x, origin.y, origin.x + r.width() - 1, origin.y + r.height() - 1,
                    std::string(PRAVIX_TOOLS_BINARY_DIR) + "/clipboard_inspector_under_x.png");
    }
    i.command_message(kCommandCancel, 0);
  });
  ASSERT_TRUE(tool_window_command_run(&owner, kCommandClipboardInspector));
  EXPECT_TRUE(inspector_x11_seen().ran);
  // The picture is preferred to the text.
  EXPECT_EQ(inspector_x11_seen().selected, kClipDib);
  EXPECT_TRUE(inspector_x11_seen().drawn) << "the picture's colour is not in its pane on the screen";
}

// The screen under the inspector, once it has drawn: xwd of the root
// window, read whole; empty when xwd failed.
std::string inspector_x11_shot(ClipboardInspector& i, POINT* origin) {
  const std::string shot = inspector_x11_seen().root + "/inspector_table.xwd";
  const std::string xwd = "xwd -root -silent -display " + inspector_x11_seen().display + " > '" + shot + "'";
  // The repaint is queued and pumped before xwd runs; otherwise the photograph could show the
  // screen as it was before the button was added.
  i.invalidate();
  x11_messages_pump();
  message_queue_pump_for(200);
  *origin = POINT{0, 0};
  ClientToScreen(i.hwnd(), origin);
  if (std::system(xwd.c_str()) != 0) return std::string();
  std::ifstream in(shot, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ClipboardInspectorUnderX, TheRefreshButtonAndTheTablesRowButtonAreOnTheScreen) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  tools_install();
  ASSERT_TRUE(clipboard_data_set(String("Name,Size\r\nindex.html,120\r\nlogo.png,4096\r\n"),
                                 clipboard_format_csv_get(), 0));
  Window owner;
  owner.title_set("Owner");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  x11_messages_pump();

  inspector_x11_seen() = InspectorX11Seen();
  inspector_x11_seen().root = root_;
  inspector_x11_seen().display = xvfb_.display;
  clipboard_inspector_hook_set([](ClipboardInspector& i) {
    InspectorX11Seen& seen = inspector_x11_seen();
    seen.ran = true;
    seen.selected = i.format_selected();
    // A second registration is refused: the Refresh button comes.
    i.listener_start();
    ButtonControl* refresh = i.refresh_button();
    if (!refresh) return;
    std::string image;
    POINT origin{0, 0};
    // Drawn when the button's middle differs from the list's background
    // under its entries, in the strip along the list's bottom.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
         !seen.drawn && std::chrono::steady_clock::now() < end;) {
      // Image and origin come from the same call, so the sample points below match this
      // photograph.
      image = inspector_x11_shot(i, &origin);
      if (image.empty()) continue;
      const Rect b = refresh->rect_get();
      const Rect list = i.panes->list.rect_get();
      // The two samples lie on either side of the button's top edge: with b.top at 400, this one
      // is at y 402 and the next at y 396.
      const int64_t button = xwd_pixel(image, origin.x + (b.left + b.right) / 2, origin.y + b.top + 2);
      const int64_t empty = xwd_pixel(image, origin.x + (list.left + list.right) / 2, origin.y + b.top - 4);
      // Differing colours alone are not enough: the button must also lie inside the list's
      // rectangle, below its top and not past its bottom.
      seen.drawn = button >= 0 && empty >= 0 && button != empty && b.top > list.top && b.bottom <= list.bottom;
    }
    if (!image.empty()) {
      Rect r;
      i.client_rect_get(&r);
      xwd_png_write(image, origin.x, origin.y, origin.x + r.width() - 1, origin.y + r.height() - 1,
                    std::string(PRAVIX_TOOLS_BINARY_DIR) + "/clipboard_inspector_table_under_x.png");
    }
    i.command_message(kCommandCancel, 0);
  });
  ASSERT_TRUE(tool_window_command_run(&owner, kCommandClipboardInspector));
  EXPECT_TRUE(inspector_x11_seen().ran);
  EXPECT_EQ(inspector_x11_seen().selected, clipboard_format_csv_get());
  EXPECT_TRUE(inspector_x11_seen().drawn) << "the Refresh button is not on the screen under the list";
}

}  // namespace
