// The path bar on a real window under Xvfb, driven by xdotool: the bar
// "arrow, One, arrow, Two" with the choices a, b and c after the first
// layer; a click on the first arrow drops its list down (photographed into
// the build tree as path_bar_list_under_x.png) and the third choice, taken
// with the keys, sets the path of the first layer and the choice, "\One\c".
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "tools/pickers/tw_path_bar.h"
#include "window/tests/x11_window_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define PATH_BAR_X11_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PATH_BAR_X11_HAS_LSAN 1
#endif
#endif
#ifdef PATH_BAR_X11_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class PathBarUnderX : public X11WindowTest {};

String path_bar_x11_wide(const char16_t* text) {
  String s;
  s.assign_wide(text);
  return s;
}

// The test thread owns the window and keeps pumping messages, while a second thread runs the
// blocking xdotool and xwd commands. The result is read from the linked editbox, which the bar
// fills once a choice is taken.
TEST_F(PathBarUnderX, TheThirdChoiceUnderTheFirstArrowFollowsTheFirstLayer) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool") || !program_on_path("xwd")) GTEST_SKIP() << "xdotool or xwd is not installed";
#ifdef PATH_BAR_X11_HAS_LSAN
  // Leak tracking is off for this thread's allocations until the test returns; allocations on the
  // driver thread are still tracked.
  __lsan::ScopedDisabler cairo_display_cache;
#endif
  Window w;
  w.title_set("Path Bar");
  ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  w.client_size_set(Size(420, 120));
  x11_messages_pump();
  Editbox linked;
  linked.text_width_set(TextWidth::Wide);
  linked.window_set(&w);
  linked.rect_set(Rect(10, 70, 409, 95));
  linked.display_set(true);
  PathBarControl bar;
  bar.linked_editbox = &linked;
  bar.window_set(&w);
  bar.arrow_add();
  bar.layer_add(path_bar_x11_wide(u"One"));
  bar.arrow_add();
  bar.layer_add(path_bar_x11_wide(u"Two"));
  // One list per arrow, in order: a, b, c belong to the arrow before "One", x, y to the arrow
  // before "Two".
  bar.choices = {{path_bar_x11_wide(u"a"), path_bar_x11_wide(u"b"), path_bar_x11_wide(u"c")},
                 {path_bar_x11_wide(u"x"), path_bar_x11_wide(u"y")}};
  bar.rect_set(Rect(10, 10, 409, 40));
  bar.display_set(true);
  bar.relayout();
  w.invalidate();
  for (int i = 0; i < 20; ++i) {
    x11_messages_pump();
    message_queue_pump_for(20);
  }

  // Taken before the driver starts, so that thread works from copied coordinates and never touches
  // a control.
  const Rect arrow = bar.item_get(0)->screen_rect_get();
  const std::string xdotool = "DISPLAY=" + xvfb_.display + " timeout 30 xdotool ";
  const std::string shot = root_ + "/bar.xwd";
  const std::string xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'";
  // Only this flag is read while the driver runs; driven and image are plain variables, so they
  // are read after the join.
  std::atomic<bool> done{false};
  bool driven = true;
  std::string image;
  std::thread driver([&] {
    // The pause after the click gives the list time to drop down before the screen is captured.
    driven = std::system((xdotool + "mousemove " + std::to_string((arrow.left + arrow.right) / 2) + " " +
                          std::to_string((arrow.top + arrow.bottom) / 2) + " sleep 0.2 click 1 sleep 0.8")
                             .c_str()) == 0;
    // A failed capture leaves the image empty, which skips the picture without failing the test.
    if (std::system(xwd.c_str()) == 0) {
      std::ifstream in(shot, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      image = s.str();
    }
    // Home goes to a, two Downs reach c, and Return takes it. If the click failed, no keys are
    // sent.
    driven = driven && std::system((xdotool + "key --delay 150 Home Down Down Return").c_str()) == 0;
    done = true;
  });
  String text;
  // Ends early only when the driver is done and the text has arrived; otherwise the deadline ends
  // it and the expectations below report the failure.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end;) {
    x11_messages_pump();
    message_queue_pump_for(20);
    linked.text_get_wide(text);
    if (done && text.length_wide() > 0) break;
  }
  driver.join();
  EXPECT_TRUE(driven);
  if (!image.empty()) {
    // The margins around the arrow leave room below and to the right for the dropped list.
    xwd_png_write(image, arrow.left - 10, arrow.top - 40, arrow.left + 200, arrow.bottom + 120,
                  std::string(PRAVIX_TOOLS_BINARY_DIR) + "/path_bar_list_under_x.png");
  }
  linked.text_get_wide(text);
  EXPECT_EQ(std::u16string(text.w_str() ? text.w_str() : u"", static_cast<size_t>(text.length_wide())),
            u"\\One\\c");
  // Taking the choice must also have closed the list.
  EXPECT_EQ(bar.open_arrow(), -1);
  bar.window_set(nullptr);
  linked.window_set(nullptr);
  w.close(CloseFlag::None);
}

}  // namespace
