// Controls on an X server (Xvfb, started here): a window of group boxes and
// check boxes in the default skin is shown, and a screenshot holds the
// group boxes' frames and the check marks where the controls were placed.
// Skipped (with the reason) only when Xvfb cannot start here.
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/plain/tw_plain.h"
#include "controls/tests/controls_test_support.h"
#include "draw/tw_skin_table.h"
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"

namespace {

class X11PaintTest : public X11WindowTest {};

uint32_t x11_paint_rgb(Color c) { return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue; }

bool x11_paint_near(uint32_t a, Color b) {
  return std::abs(static_cast<int>((a >> 16) & 0xFF) - b.red) <= 2 &&
         std::abs(static_cast<int>((a >> 8) & 0xFF) - b.green) <= 2 &&
         std::abs(static_cast<int>(a & 0xFF) - b.blue) <= 2;
}

TEST_F(X11PaintTest, TheScreenShowsGroupFramesAndCheckMarksWhereTheControlsAre) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  PaintLogWindow w;
  w.background().set_solid_color(skin_element_color_get(kSkinWindowBackground));
  w.title_set("Pravix controls");
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.client_size_set(Size(420, 240));

  Groupbox options, output;
  CheckboxControl minify, inline_scripts, keep;
  ButtonControl dulm;
  options.window_set(&w);
  output.window_set(&w);
  options.text_set("Options");
  output.text_set("Output");
  options.rect_set(Rect(10, 10, 200, 120));
  output.rect_set(Rect(210, 10, 400, 120));
  struct Member {
    Groupbox* group;
    CheckboxControl* box;
    const char* caption;
    bool checked;
    Rect rect;
  } members[] = {
      {&options, &minify, "Minify", true, Rect(24, 36, 190, 56)},
      {&options, &inline_scripts, "Inline scripts", false, Rect(24, 70, 190, 90)},
      {&output, &keep, "Keep folders", true, Rect(224, 36, 390, 56)},
  };
  for (Member& m : members) {
    m.box->window_set(&w);
    m.group->control_add(m.box, LayoutFlag::None);
    m.box->text_set(m.caption);
    m.box->checked_set(m.checked);
    m.box->rect_set(m.rect);
  }
  dulm.window_set(&w);
  dulm.text_set("Dulm");
  dulm.rect_set(Rect(10, 140, 120, 170));
  for (Control* c : std::initializer_list<Control*>{&options, &output, &minify, &inline_scripts, &keep, &dulm}) {
    c->display_set(true);
  }
  w.invalidate();
  x11_messages_pump();

  XObserver::Id xid = x.find("Pravix controls", x11_messages_pump);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump)) << "not viewable";
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  auto screen = [&](int cx, int cy) { return x.pixel(origin.x + cx, origin.y + cy); };

  // The frame's colour on the left, right and bottom edges of each group
  // box, at the middle of each edge.
  const Color frame = skin_element_color_get(options.skin().normal_text);
  ASSERT_FALSE(x11_paint_near(x11_paint_rgb(skin_element_color_get(kSkinWindowBackground)), frame));
  auto frames_shown = [&] {
    for (Groupbox* g : {&options, &output}) {
      const Rect& r = g->rect_get();
      const int mid_y = (r.top + r.bottom) / 2, mid_x = (r.left + r.right) / 2;
      if (!x11_paint_near(screen(r.left, mid_y), frame) || !x11_paint_near(screen(r.right, mid_y), frame) ||
          !x11_paint_near(screen(mid_x, r.bottom), frame)) {
        return false;
      }
    }
    return true;
  };
  // The X server shows the painting a moment after it was made.
  EXPECT_TRUE(x11_wait_until(frames_shown, kX11WaitMs, x11_messages_pump))
      << std::hex << screen(options.rect_get().left, 60) << " for " << x11_paint_rgb(frame);

  // Check marks in the checked boxes only.
  const Color mark = skin_element_color_get(kSkinCheckmarkFG);
  for (const Member& m : members) {
    SCOPED_TRACE(m.caption);
    const Rect& box = m.box->box_rect;
    ASSERT_FALSE(box.is_empty());
    EXPECT_TRUE(m.box->rect_get().contains_rect(box));
    std::vector<uint32_t> shown = x.pixels(origin.x + box.left, origin.y + box.top, box.width(), box.height());
    ASSERT_FALSE(shown.empty());
    int marked = 0;
    for (uint32_t p : shown) marked += x11_paint_near(p, mark) ? 1 : 0;
    if (m.checked) {
      EXPECT_GT(marked, 0);
    } else {
      EXPECT_EQ(marked, 0);
    }
  }
  // The button's face where it stands.
  EXPECT_TRUE(x11_paint_near(screen(dulm.rect_get().left + 4, dulm.rect_get().top + 4),
                             skin_element_color_get(kSkinButtonBackground)));
  w.close(CloseFlag::None);
}

// A window that never chose a background (a plain window, a dialog, an
// information dialog) shows the skin's window background over its whole
// client area, never the black of an unpainted back buffer.
TEST_F(X11PaintTest, WindowsWithoutABackgroundOfTheirOwnShowTheSkins) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  const Color skin = skin_element_color_get(kSkinWindowBackground);
  PaintLogWindow plain;
  plain.title_set("Plain window");
  Dialog dialog;
  dialog.title_set("Dialog window");
  InfoDialog info;
  info.title_set("Info window");
  info.message_set("Nothing but a message.");
  int left = 10;
  for (Window* w : std::initializer_list<Window*>{&plain, &dialog, &info}) {
    ASSERT_TRUE(w->create(kControlsTestStyle));
    w->frame_rect_set(Rect(left, 20, left + 229, 219), 1);
    left += 250;
  }
  x11_messages_pump();
  for (Window* w : std::initializer_list<Window*>{&plain, &dialog, &info}) {
    SCOPED_TRACE(std::string(w->window_identity().title.c_str()));
    XObserver::Id xid = x.find(w->window_identity().title.c_str(), x11_messages_pump);
    ASSERT_NE(xid, 0u);
    ASSERT_TRUE(x11_wait_until([&] { return x.viewable(xid); }, 3000, x11_messages_pump));
    Rect client;
    WindowTestAccess::client_rect_screen_get(w, &client);
    ASSERT_GT(client.width(), 20);
    ASSERT_GT(client.height(), 20);
    auto painted = [&] {
      std::vector<uint32_t> shown = x.pixels(client.left, client.top, client.width(), client.height());
      if (shown.empty()) return false;
      size_t black = 0, background = 0;
      for (uint32_t p : shown) {
        black += p == 0;
        background += x11_paint_near(p, skin) ? 1 : 0;
      }
      // Hardly anything black (the message's glyphs may be); the skin's
      // background is what shows around the controls.
      return black * 50 < shown.size() && background * 2 > shown.size();
    };
    EXPECT_TRUE(x11_wait_until(painted, 3000, x11_messages_pump));
  }
  info.close(CloseFlag::None);
  dialog.close(CloseFlag::None);
  plain.close(CloseFlag::None);
}

}  // namespace
