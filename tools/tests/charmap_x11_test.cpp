// The character grid on a real window under Xvfb: a click through the
// window's mouse route focuses the cell under it, drawn in the focus
// colour in a screenshot; the arrows move the focus into the next row; a
// double click inserts the character into the grid's field. The 8-bit
// character map under Xvfb: its 224 buttons in 7 even rows of 32 that do
// not wrap, the backslash drawn in its button (a screenshot), and its
// pick-only font list leaving typed keys out of its text
// (character_map_under_x.png in the build tree).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "tools/charmap/tw_character_grid.h"
#include "tools/charmap/tw_character_map.h"
#include "tools/charmap/tw_charmap_model.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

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
  CairoDisplayCacheLeakPass cairo_display_cache;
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

class CharacterMapUnderX : public X11WindowTest {
 protected:
  void TearDown() override {
    character_map_hook_set(nullptr);
    X11WindowTest::TearDown();
  }
};

// What the map's hook saw, once the map was on the screen.
struct CharmapSeen {
  std::string root;
  std::string display;
  std::vector<Rect> buttons;  // screen rectangles, button i for 32 + i
  Rect client;                // the map's client area on the screen
  std::string image;
  String face_before, face_after;
};

CharmapSeen& charmap_seen() {
  static CharmapSeen seen;
  return seen;
}

TEST_F(CharacterMapUnderX, TheButtonsStandInEvenRowsTheBackslashShowsAndTheFontListTakesNoTyping) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  CairoDisplayCacheLeakPass cairo_display_cache;
  CharmapSeen& seen = charmap_seen();
  seen = CharmapSeen();
  seen.root = root_;
  seen.display = xvfb_.display;
  character_map_hook_set([](CharacterMap& m) {
    CharmapSeen& seen = charmap_seen();
    for (int i = 0; i < 30; ++i) {
      x11_messages_pump();
      message_queue_pump_for(20);
    }
    for (ButtonControl* b : m.characters) seen.buttons.push_back(b->screen_rect_get());
    POINT origin{0, 0};
    ClientToScreen(m.hwnd(), &origin);
    const Size client = m.client_size_get();
    seen.client = Rect(origin.x, origin.y, origin.x + client.width - 1, origin.y + client.height - 1);
    const std::string shot = seen.root + "/map.xwd";
    const std::string xwd = "xwd -root -silent -display " + seen.display + " > '" + shot + "'";
    if (std::system(xwd.c_str()) == 0) {
      std::ifstream in(shot, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      seen.image = s.str();
    }
    // Keys typed into the pick-only font list: digits, a sign, Backspace
    // and Delete, and a paste.
    m.font_face->text_get_wide(seen.face_before);
    m.font_face->focus_request();
    for (int32_t key : {int32_t('1'), int32_t('2'), int32_t('#'), kKeyBackspace, kKeyDelete}) m.key_route(key, 0);
    m.key_route('V', kKeyFlagCtrl);
    m.font_face->text_get_wide(seen.face_after);
    m.command_message(kCommandCancel, 0);
  });
  Window owner;
  owner.title_set("Owner");
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  x11_messages_pump();
  character_map_run(&owner, 0, CharacterMapOption::FontFaceRow | CharacterMapOption::CodePageRow, nullptr);
  ASSERT_EQ(seen.buttons.size(), static_cast<size_t>(kCharmapButtons));

  // Seven rows of 32: a row's buttons share their top and bottom and follow
  // each other from left to right; every row begins below the one before
  // and at the same left; the buttons are as wide as each other (within a
  // pixel) and inside the window.
  int narrowest = INT32_MAX, widest = 0;
  for (int32_t i = 0; i < kCharmapButtons; ++i) {
    const Rect& b = seen.buttons[static_cast<size_t>(i)];
    const int32_t column = i % kCharmapColumns;
    const Rect& first = seen.buttons[static_cast<size_t>(i - column)];
    EXPECT_EQ(b.top, first.top) << "button " << i;
    EXPECT_EQ(b.bottom, first.bottom) << "button " << i;
    if (column > 0) {
      EXPECT_GT(b.left, seen.buttons[static_cast<size_t>(i - 1)].right - 1) << "button " << i;
    }
    if (i >= kCharmapColumns) {
      EXPECT_GT(b.top, seen.buttons[static_cast<size_t>(i - kCharmapColumns)].bottom - 1) << "button " << i;
      EXPECT_EQ(b.left, seen.buttons[static_cast<size_t>(column)].left) << "button " << i;
    }
    narrowest = std::min(narrowest, b.width());
    widest = std::max(widest, b.width());
    EXPECT_GE(b.left, seen.client.left) << "button " << i;
    EXPECT_LE(b.right, seen.client.right) << "button " << i;
    EXPECT_LE(b.bottom, seen.client.bottom) << "button " << i;
  }
  EXPECT_LE(widest - narrowest, 1);

  // The backslash is drawn in its button as the bracket beside it is; the
  // blank's button shows no ink.
  ASSERT_FALSE(seen.image.empty());
  auto ink = [&](int32_t code) {
    const Rect& b = seen.buttons[static_cast<size_t>(code - 32)];
    int dark = 0;
    for (int y = b.top + 3; y <= b.bottom - 3; ++y) {
      for (int x = b.left + 3; x <= b.right - 3; ++x) {
        const int64_t p = xwd_pixel(seen.image, x, y);
        if (p >= 0 && ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 110) ++dark;
      }
    }
    return dark;
  };
  EXPECT_GT(ink('\\'), 3);
  EXPECT_GT(ink('['), 3);
  EXPECT_EQ(ink(' '), 0);
  xwd_png_write(seen.image, seen.client.left, seen.client.top, seen.client.right, seen.client.bottom,
                std::string(PRAVIX_TOOLS_BINARY_DIR) + "/character_map_under_x.png");

  // The font list keeps the face it shows.
  EXPECT_GT(seen.face_before.length_wide(), 0);
  EXPECT_EQ(std::u16string(seen.face_after.w_str() ? seen.face_after.w_str() : u"",
                           static_cast<size_t>(seen.face_after.length_wide())),
            std::u16string(seen.face_before.w_str() ? seen.face_before.w_str() : u"",
                           static_cast<size_t>(seen.face_before.length_wide())));
  owner.close(CloseFlag::None);
}

}  // namespace
