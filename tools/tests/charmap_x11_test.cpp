// The character grid on a real window under Xvfb: a click through the
// window's mouse route focuses the cell under it, drawn in the focus
// colour in a screenshot; the arrows move the focus into the next row; a
// double click inserts the character into the grid's field.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "tools/charmap/tw_character_grid.h"
#include "tools/charmap/tw_charmap_model.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"

#if defined(__SANITIZE_ADDRESS__)
#define CHARMAP_X11_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHARMAP_X11_HAS_LSAN 1
#endif
#endif
#ifdef CHARMAP_X11_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class CharacterGridUnderX : public X11WindowTest {};

void grid_x11_click(Window& w, Point p, uint32_t time) {
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x));
  w.button_message(0, true, MK_LBUTTON, lparam, time);
  w.button_message(0, false, 0, lparam, time + 10);
}

TEST_F(CharacterGridUnderX, AClickFocusesTheCellItIsDrawnAndADoubleClickInserts) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
#ifdef CHARMAP_X11_HAS_LSAN
  __lsan::ScopedDisabler cairo_display_cache;
#endif
  Window w;
  w.title_set("Characters");
  ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  w.client_size_set(Size(520, 360));
  x11_messages_pump();
  Editbox field;
  field.text_width_set(TextWidth::Wide);
  field.window_set(&w);
  field.rect_set(Rect(10, 320, 509, 345));
  field.display_set(true);
  CharacterGrid grid;
  grid.font_face = "DejaVu Sans";
  grid.field = &field;
  grid.window_set(&w);
  grid.rect_set(Rect(10, 10, 509, 309));
  grid.display_set(true);
  std::vector<uint32_t> latin;
  for (uint32_t c = 0x41; c <= 0x7A; ++c) latin.push_back(c);
  grid.characters_set(latin);
  grid.layout_apply();
  ASSERT_GE(grid.columns(), 2);
  ASSERT_GT(grid.visible_rows(), 1);

  // The third cell of the second row, clicked in its middle.
  const int32_t index = grid.columns() + 2;
  const Rect cell = grid.cell_rect(index);
  grid_x11_click(w, Point((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), 1000);
  EXPECT_EQ(grid.focused_index(), index);
  EXPECT_EQ(grid.focused_char(), latin[static_cast<size_t>(index)]);

  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  const std::string shot = root_ + "/grid.xwd";
  const std::string xwd = "xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'";
  std::string image;
  bool focus_drawn = false;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       !focus_drawn && std::chrono::steady_clock::now() < end;) {
    w.invalidate();
    x11_messages_pump();
    message_queue_pump_for(50);
    if (std::system(xwd.c_str()) != 0) continue;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    image = s.str();
    // The focus colour (0x80, 0x80, 0xFC) at the cell's corner, white
    // outside the cells.
    const int64_t corner = xwd_pixel(image, origin.x + cell.left + 1, origin.y + cell.top + 1);
    focus_drawn = corner >= 0 && ((corner >> 16) & 0xFF) == 0x80 && ((corner >> 8) & 0xFF) == 0x80 &&
                  (corner & 0xFF) == 0xFC;
  }
  EXPECT_TRUE(focus_drawn) << "the focused cell is not drawn in the focus colour";
  if (const char* keep = std::getenv("PRAVIX_TEST_SHOTS")) {
    xwd_png_write(image, origin.x, origin.y, origin.x + 519, origin.y + 359, std::string(keep) + "/character_grid.png");
  }

  // Left from the first column goes to the last of the row above.
  grid.focus_request();
  const Rect first = grid.cell_rect(grid.columns());
  grid_x11_click(w, Point(first.left + 2, first.top + 2), 3000);
  w.key_route(kKeyLeft, 0);
  EXPECT_EQ(grid.focused_index(), grid.columns() - 1);

  // A double click inserts the character into the field.
  grid_x11_click(w, Point((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), 5000);
  grid_x11_click(w, Point((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), 5100);
  String text;
  field.text_get_wide(text);
  ASSERT_EQ(text.length_wide(), 1);
  EXPECT_EQ(static_cast<uint32_t>(text.w_str()[0]), latin[static_cast<size_t>(index)]);
  grid.window_set(nullptr);
  field.window_set(nullptr);
  w.close(CloseFlag::None);
}

}  // namespace
