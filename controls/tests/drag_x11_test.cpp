// A drag of editbox text on an X server (Xvfb, started here), driven by
// xdotool as a user would: the secondary button pressed on the selection,
// the pointer moved out and over the other editbox, a screenshot taken
// while the drag runs (the drag image under the pointer), the button let go
// and the drop menu answered through the popup's test door. Skipped (with
// the reason) only when Xvfb or xdotool cannot run here.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_drag_drop.h"
#include "window/tw_menu_window.h"

namespace {

class DragX11Test : public X11WindowTest {};

void drag_x11_copy_chosen(MenuWindow* window) {
  for (int i = 0; i < window->menu->count(); ++i) {
    MenuOption* o = window->menu->at(i);
    if (!o->is_separator() && std::string(o->text_get()) == "&Copy here") {
      window->choose(o);
      return;
    }
  }
  menu_popup_close_current();
}

TEST_F(DragX11Test, EditboxTextDraggedWithXdotoolShowsItsImageAndDrops) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  const std::string xdotool = "DISPLAY=" + xvfb_.display + " xdotool ";
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  Var copy;
  copy.set_int(1);
  setting_store(kSettingEditboxTextDragable, copy, 0);
  menu_popup_test_hook_set(drag_x11_copy_chosen);

  PaintLogWindow w;
  w.title_set("Pravix drag");
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.client_size_set(Size(420, 140));
  Editbox source, target;
  for (Editbox* e : {&source, &target}) {
    e->window_set(&w);
    e->display_set(true);
  }
  source.rect_set(Rect(10, 15, 410, 40));
  target.rect_set(Rect(10, 95, 410, 120));
  source.text_set("drag this word");
  target.text_set("into: ");
  source.focus_request();
  source.selection_set(10, 14);
  w.invalidate();
  x11_messages_pump();
  XObserver::Id xid = x.find("Pravix drag", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump));

  auto screen_of = [&](Editbox& e, int32_t position) {
    Point p(e.text_origin().x + e.text_box.index_x_get(position, 0) + 1,
            e.text_origin().y + e.text_box.line_height_get() / 2);
    w.point_to_screen(p);
    return p;
  };
  const Point press = screen_of(source, 12);
  const Point drop = screen_of(target, 6);
  auto run = [&](const std::string& args) { return std::system((xdotool + args).c_str()); };
  ASSERT_EQ(run("mousemove " + std::to_string(press.x) + " " + std::to_string(press.y) + " mousedown 3"), 0);
  ASSERT_TRUE(
      x11_wait_until([&] { return WindowTestAccess::drag_pending(&w).button == 1; }, kX11WaitMs, x11_messages_pump))
      << "the press on the selection armed no drag";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const std::string shot = std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/editbox_drag_x11.png";
  std::atomic<bool> shot_taken{false};
  std::atomic<bool> image_seen{false};
  std::thread user([&] {
    for (int i = 0; i < 2000 && !drag_is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int step = 1; step <= 4; ++step) {
      const int y = press.y + (drop.y - press.y) * step / 4;
      run("mousemove " + std::to_string(drop.x) + " " + std::to_string(y));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int i = 0; i < 200 && !drag_image_window_get(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    image_seen = drag_image_window_get() != nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int wx = 0, wy = 0, ww = 0, wh = 0;
    if (x.geometry(xid, &wx, &wy, &ww, &wh)) shot_taken = x.png_write(shot, wx, wy, ww, wh + 40);
    run("mouseup 3");
  });
  run("mousemove " + std::to_string(press.x) + " " + std::to_string(press.y + 30));
  x11_wait_until([&] { return drag_is_running() || shot_taken; }, kX11WaitMs, x11_messages_pump);
  user.join();
  x11_wait_until([&] { return !drag_is_running(); }, kX11WaitMs, x11_messages_pump);
  x11_messages_pump();

  EXPECT_TRUE(image_seen) << "no drag image window while the drag ran";
  EXPECT_TRUE(shot_taken);
  String text;
  target.text_get(text);
  EXPECT_EQ(std::string(text.c_str(), text.length), "into: word");
  source.text_get(text);
  EXPECT_EQ(std::string(text.c_str(), text.length), "drag this word");
  menu_popup_test_hook_set(nullptr);
  for (Editbox* e : {&source, &target}) e->window_set(nullptr);
}

}  // namespace
