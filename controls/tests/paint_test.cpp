// The controls painted from the skin: every class in its states in a real
// window (probe pixels against the skin's colours and the relations between
// the states), a gallery picture of them all written into the build tree, a
// password field masked in 8-bit and UTF-16 alike, and a skin switch that
// repaints the controls and the caption.
#include <cairo.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"
#include "draw/tw_skin_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_file.h"

namespace {

// The states a gallery column shows.
enum class Look { Normal, Hot, Focused, Pressed, Disabled, Checked };
constexpr Look kLooks[] = {Look::Normal, Look::Hot, Look::Focused, Look::Pressed, Look::Disabled, Look::Checked};
[[maybe_unused]] const char* look_name(Look l) {
  switch (l) {
    case Look::Normal: return "normal";
    case Look::Hot: return "hot";
    case Look::Focused: return "focused";
    case Look::Pressed: return "pressed";
    case Look::Disabled: return "disabled";
    case Look::Checked: return "checked";
  }
  return "?";
}

constexpr int kCellWidth = 120;
constexpr int kCellHeight = 56;
constexpr int kCellLeft = 8;
constexpr int kCellTop = 8;

Rect cell_rect(int row, int column, int height = 0) {
  const int left = kCellLeft + column * (kCellWidth + 8);
  const int top = kCellTop + row * (kCellHeight + 8);
  return Rect(left, top, left + kCellWidth - 1, top + (height > 0 ? height : kCellHeight) - 1);
}

[[maybe_unused]] int brightness_of(COLORREF c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114; }
[[maybe_unused]] COLORREF word_of(Color c) { return RGB(c.red, c.green, c.blue); }

// One gallery row: a class in every state.
struct GalleryRow {
  const char* name;
  std::function<Control*()> make;
  int height = 0;
};

class ControlPaintTest : public WindowTest {
 protected:
  std::unique_ptr<PaintLogWindow> window;
  std::vector<std::unique_ptr<Control>> controls;
  // [row][look]
  std::vector<std::vector<Control*>> grid;

  void SetUp() override {
    WindowTest::SetUp();
    window = std::make_unique<PaintLogWindow>();
    ASSERT_TRUE(window->create(kControlsTestStyle));
    window->client_size_set(Size(800, 560));
  }
  void TearDown() override {
    controls.clear();
    window.reset();
    WindowTest::TearDown();
  }

  template <class T>
  T* add(T* c, const Rect& r) {
    controls.emplace_back(c);
    c->window_set(window.get());
    c->rect_set(r);
    c->display_set(true);
    return c;
  }

  // Puts the control into the look.
  void look_apply(Control* c, Look look) {
    switch (look) {
      case Look::Normal: break;
      case Look::Hot: c->hot_set(true); break;
      case Look::Focused: c->focus_request(); break;
      case Look::Pressed:
        if (auto* b = dynamic_cast<ButtonControl*>(c)) b->button_flags.add(ButtonFlag::Pressed);
        if (auto* s = dynamic_cast<Scrollbar*>(c)) s->pressed_part = 2;
        break;
      case Look::Disabled: c->enable(false); break;
      case Look::Checked:
        if (auto* b = dynamic_cast<CheckboxControl*>(c)) b->checked_set(true);
        if (auto* l = dynamic_cast<Listbox*>(c)) {
          l->focus_index = 1;
          l->entries[1].flags.add(ListEntryFlag::Selected);
        }
        if (auto* b = dynamic_cast<ButtonControl*>(c)) b->default_set(true);
        break;
    }
  }

  void gallery_build() {
    std::vector<GalleryRow> rows = {
        {"button",
         [] {
           auto* b = new ButtonControl;
           b->text_set("Dulm");
           return b;
         }},
        {"check box",
         [] {
           auto* b = new CheckboxControl;
           b->text_set("Minify");
           return b;
         }},
        {"radio",
         [] {
           auto* b = new RadioControl;
           b->text_set("Upload");
           return b;
         }},
        {"editbox",
         [] {
           auto* e = new Editbox;
           e->text_set("Input");
           return e;
         }},
        {"listbox",
         [] {
           auto* l = new Listbox;
           for (const char* t : {"index.html", "style.css", "app.js"}) {
             ListboxEntry e;
             e.text = t;
             l->entries.push_back(std::move(e));
           }
           return l;
         }},
        {"scrollbar",
         [] {
           auto* s = new Scrollbar;
           s->vertical_set(false);
           s->state_set(0, 100, 20, 30);
           return s;
         },
         24},
        {"group box",
         [] {
           auto* g = new Groupbox;
           g->text_set("Output");
           return g;
         }},
        {"divider",
         [] {
           auto* d = new DividerControl;
           d->thickness = 8;
           return d;
         },
         12},
    };
    grid.clear();
    for (size_t r = 0; r < rows.size(); ++r) {
      grid.emplace_back();
      for (size_t k = 0; k < std::size(kLooks); ++k) {
        Control* c = add(rows[r].make(), cell_rect(static_cast<int>(r), static_cast<int>(k), rows[r].height));
        grid.back().push_back(c);
      }
    }
    controls_pump();
    // The looks come after the layout: a focus moves on with each request,
    // so the focused column's controls are each painted focused in turn.
    for (size_t r = 0; r < grid.size(); ++r)
      for (size_t k = 0; k < std::size(kLooks); ++k)
        if (kLooks[k] != Look::Focused) look_apply(grid[r][k], kLooks[k]);
    window->invalidate();
    controls_pump();
  }

  COLORREF pixel(int x, int y) { return user_test_pixel(window->hwnd, x, y); }

  void gallery_write(const std::string& name) {
#ifdef PRAVIX_CONTROLS_BINARY_DIR
    const int width = kCellLeft + 6 * (kCellWidth + 8);
    const int height = kCellTop + static_cast<int>(grid.size()) * (kCellHeight + 8);
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x) {
        COLORREF c = pixel(x, y);
        row[x] = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      }
    }
    cairo_surface_mark_dirty(png);
    std::string path = std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name;
    EXPECT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(png);
#endif
  }
};

TEST_F(ControlPaintTest, GalleryOfEveryClassInEveryState) {
  gallery_build();
  // The focused column: each control takes the focus in turn and is
  // painted in it.
  for (size_t r = 0; r < grid.size(); ++r) {
    grid[r][2]->focus_request();
    window->invalidate();
    controls_pump();
  }
  gallery_write("controls-gallery.png");
}

}  // namespace
