// The controls painted from the skin: every class in its states in a real
// window (probe pixels against the skin's colours and the relations between
// the states), a gallery picture of them all written into the build tree, a
// password field masked in 8-bit and UTF-16 alike, and a skin switch that
// repaints the controls and the caption.
#include <cairo.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tree/tw_tree.h"
#include "draw/tw_skin_table.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_file.h"
#include "system/tw_ticks.h"
#include "window/tests/window_test_access.h"

namespace {

// The states a gallery column shows.
enum class PaintLook { Normal, Hot, Focused, Pressed, Disabled, Checked };
constexpr PaintLook kPaintLooks[] = {PaintLook::Normal, PaintLook::Hot, PaintLook::Focused, PaintLook::Pressed, PaintLook::Disabled, PaintLook::Checked};
const char* paint_look_name(PaintLook l) {
  switch (l) {
    case PaintLook::Normal: return "normal";
    case PaintLook::Hot: return "hot";
    case PaintLook::Focused: return "focused";
    case PaintLook::Pressed: return "pressed";
    case PaintLook::Disabled: return "disabled";
    case PaintLook::Checked: return "checked";
  }
  return "?";
}

constexpr int kPaintCellWidth = 120;
constexpr int kPaintCellHeight = 56;
constexpr int kPaintCellLeft = 8;
constexpr int kPaintCellTop = 8;

Rect paint_cell_rect(int row, int column, int height = 0) {
  const int left = kPaintCellLeft + column * (kPaintCellWidth + 8);
  const int top = kPaintCellTop + row * (kPaintCellHeight + 8);
  return Rect(left, top, left + kPaintCellWidth - 1, top + (height > 0 ? height : kPaintCellHeight) - 1);
}

int paint_brightness_of(COLORREF c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114; }
COLORREF paint_word_of(Color c) { return RGB(c.red, c.green, c.blue); }

enum PaintRow { kPaintRowButton, kPaintRowCheckbox, kPaintRowRadio, kPaintRowEditbox, kPaintRowListbox, kPaintRowScrollbar, kPaintRowGroupbox, kPaintRowDivider };

// A class whose hot look the pointer brings, as a button's does: the
// gallery pictures the hot look of every class.
template <class T>
class HotTracked : public T {
 protected:
  int32_t hot_mode_get() const override { return 2; }
};

// One gallery row: a class in every state.
struct PaintGalleryRow {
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
    // Focus shows as a brighter control.
    Var bright;
    bright.set_double(1.25);
    setting_store(kSettingFocusBrightness, bright, kSettingStoreNoBroadcast);
    window = std::make_unique<PaintLogWindow>();
    window->background().set_solid_color(Color::from_rgb(250, 250, 250));
    ASSERT_TRUE(window->create(kControlsTestStyle));
    window->client_size_set(Size(800, 640));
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

  // The parts of the hot look the pointer does not bring: a scrollbar's
  // fade stands fully hot, a tree shows a hot branch.
  static void hot_extras_apply(Control* c) {
    if (auto* t = dynamic_cast<TreeControl*>(c)) t->hot_branch_set(t->line_step(2, t->first_line()));
    if (auto* s = dynamic_cast<Scrollbar*>(c)) {
      s->hot_state = 1;
      s->hot_fraction = 1.0f;
    }
  }
  // The pointer onto a control of the hot column, which then looks hot (one
  // at a time: the others lose the look as the pointer leaves them).
  void hot_show(Control* c) {
    pointer_over(*window, *c);
    hot_extras_apply(c);
    window->invalidate();
    controls_pump();
  }

  // Puts the control into the look.
  void look_apply(Control* c, PaintLook look) {
    switch (look) {
      case PaintLook::Normal: break;
      case PaintLook::Hot:
        // The hot look of buttons follows hot tracking and fades in; the
        // gallery's buttons track it always and show it at once. The
        // pointer brings it (hot_show).
        if (auto* b = dynamic_cast<ButtonControl*>(c)) {
          b->hot_mode = 2;
          b->no_hot_animation = true;
        }
        hot_extras_apply(c);
        break;
      case PaintLook::Focused: c->focus_request(); break;
      case PaintLook::Pressed:
        if (auto* b = dynamic_cast<ButtonControl*>(c)) b->button_flags.add(ButtonFlag::Pressed);
        if (auto* s = dynamic_cast<Scrollbar*>(c)) s->pressed_part = 2;
        break;
      case PaintLook::Disabled: c->enable(false); break;
      case PaintLook::Checked:
        if (auto* b = dynamic_cast<CheckboxControl*>(c)) b->checked_set(true);
        if (auto* l = dynamic_cast<Listbox*>(c)) {
          l->focus_index = 1;
          l->entries[1].flags.add(ListEntryFlag::Selected);
        }
        if (auto* b = dynamic_cast<ButtonControl*>(c)) b->default_set(true);
        if (auto* t = dynamic_cast<TreeControl*>(c)) t->focus_branch_set(t->line_step(1, t->first_line()), TreeFocusFlag::None, 0);
        break;
    }
  }

  void gallery_build() {
    std::vector<PaintGalleryRow> rows = {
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
           auto* e = new HotTracked<Editbox>;
           e->text_set("Input");
           return e;
         }},
        {"listbox",
         [] {
           auto* l = new HotTracked<Listbox>;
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
           auto* g = new HotTracked<Groupbox>;
           g->text_set("Output");
           return g;
         }},
        {"divider",
         [] {
           auto* d = new HotTracked<DividerControl>;
           d->thickness = 8;
           return d;
         },
         12},
        {"tree",
         [] {
           auto* t = new HotTracked<TreeControl>;
           t->collapsable_set(true);
           t->linkage_draw_mode = 2;
           for (const char16_t* path : {u"site\\pages\\index", u"site\\css", u"img"}) {
             String p;
             p.assign_wide(path);
             t->branch_create(p, nullptr, BranchAddFlag::Path | BranchAddFlag::FromRoot, nullptr);
           }
           t->unfurl_path(t->path_find(u"site\\pages", TreePathFlag::None));
           return t;
         }},
    };
    grid.clear();
    for (size_t r = 0; r < rows.size(); ++r) {
      grid.emplace_back();
      for (size_t k = 0; k < std::size(kPaintLooks); ++k) {
        Control* c = add(rows[r].make(), paint_cell_rect(static_cast<int>(r), static_cast<int>(k), rows[r].height));
        grid.back().push_back(c);
      }
    }
    controls_pump();
    // The looks come after the layout: a focus moves on with each request,
    // so the focused column's controls are each painted focused in turn.
    for (size_t r = 0; r < grid.size(); ++r)
      for (size_t k = 0; k < std::size(kPaintLooks); ++k)
        if (kPaintLooks[k] != PaintLook::Focused) look_apply(grid[r][k], kPaintLooks[k]);
    window->invalidate();
    controls_pump();
  }

  COLORREF pixel(int x, int y) { return user_test_pixel(window->hwnd(), x, y); }

  // The gallery's pixels, read from the window.
  int gallery_width() const { return kPaintCellLeft + 6 * (kPaintCellWidth + 8); }
  int gallery_height() const { return kPaintCellTop + static_cast<int>(grid.size()) * (kPaintCellHeight + 8); }
  std::vector<uint32_t> gallery;
  void gallery_capture(const Rect& area) {
    gallery.resize(static_cast<size_t>(gallery_width()) * gallery_height());
    for (int y = std::max(0, area.top); y <= std::min(area.bottom, gallery_height() - 1); ++y)
      for (int x = std::max(0, area.left); x <= std::min(area.right, gallery_width() - 1); ++x) {
        COLORREF c = pixel(x, y);
        gallery[static_cast<size_t>(y) * gallery_width() + x] =
            (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      }
  }

  void gallery_write(const std::string& name) {
#ifdef PRAVIX_CONTROLS_BINARY_DIR
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, gallery_width(), gallery_height());
    unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < gallery_height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < gallery_width(); ++x) row[x] = gallery[static_cast<size_t>(y) * gallery_width() + x];
    }
    cairo_surface_mark_dirty(png);
    std::string path = std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name;
    EXPECT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(png);
#endif
  }
};

// Where a probe looks and what it expects there.
enum class PaintExpect { Element, Brighter, Darker, Differs, Holds, Lacks };
struct PaintProbe {
  const char* what;
  int row;
  PaintLook look;
  // The point, from the control.
  std::function<Point(Control*)> at;
  PaintExpect expect;
  int element = -1;              // Element: its colour; Holds / Lacks: its colour in the area
  PaintLook other = PaintLook::Normal;     // Brighter / Darker / Differs: the same point of this look
};

Point paint_inside(Control* c) { return Point(c->rect_get().left + 4, c->rect_get().top + 4); }
Point paint_edge_left(Control* c) { return Point(c->rect_get().left, (c->rect_get().top + c->rect_get().bottom) / 2); }
Point paint_box_centre(Control* c) {
  const Rect& b = static_cast<CheckboxControl*>(c)->box_rect;
  return Point((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}
Point paint_low_right(Control* c) { return Point(c->rect_get().right - 6, c->rect_get().bottom - 4); }
// A list's rows take the text area: its scrollbar, when the entries need
// one, stands right of it.
Point paint_list_low_right(Control* c) { return Point(c->inner_rect_get().right - 6, c->inner_rect_get().bottom - 4); }
Point paint_second_row(Control* c) {
  auto* l = static_cast<Listbox*>(c);
  const Rect& r = l->inner_rect_get();
  return Point(r.right - 8, r.top + l->row_look.height * 3 / 2 + 2);
}
Point paint_thumb_centre(Control* c) {
  const Rect& t = static_cast<Scrollbar*>(c)->thumb_rect;
  return Point((t.left + t.right) / 2, (t.top + t.bottom) / 2);
}
Point paint_divider_first_half(Control* c) {
  Rect b = static_cast<DividerControl*>(c)->bar_rect_get();
  return Point((b.left + b.right) / 2, b.top);
}
Point paint_divider_second_half(Control* c) {
  Rect b = static_cast<DividerControl*>(c)->bar_rect_get();
  return Point((b.left + b.right) / 2, b.bottom);
}

bool paint_near_colour(COLORREF a, Color b) {
  return std::abs(GetRValue(a) - b.red) <= 2 && std::abs(GetGValue(a) - b.green) <= 2 &&
         std::abs(GetBValue(a) - b.blue) <= 2;
}

TEST_F(ControlPaintTest, EveryClassInEveryStateFromTheSkin) {
  gallery_build();
  const std::vector<PaintProbe> probes = {
      {"button background", kPaintRowButton, PaintLook::Normal, paint_inside, PaintExpect::Element, kSkinButtonBackground},
      {"hot button glows", kPaintRowButton, PaintLook::Hot, paint_inside, PaintExpect::Brighter},
      {"pressed button darker", kPaintRowButton, PaintLook::Pressed, paint_inside, PaintExpect::Darker},
      {"disabled button greyed", kPaintRowButton, PaintLook::Disabled, paint_inside, PaintExpect::Element, kSkinControlBackgroundDisabled},
      {"focused button brighter", kPaintRowButton, PaintLook::Focused, paint_inside, PaintExpect::Brighter},
      {"default button framed", kPaintRowButton, PaintLook::Checked, paint_edge_left, PaintExpect::Differs},
      {"empty check box", kPaintRowCheckbox, PaintLook::Normal, paint_box_centre, PaintExpect::Lacks, kSkinCheckmarkFG},
      {"check mark", kPaintRowCheckbox, PaintLook::Checked, paint_box_centre, PaintExpect::Holds, kSkinCheckmarkFG},
      {"disabled box darker", kPaintRowCheckbox, PaintLook::Disabled, paint_box_centre, PaintExpect::Darker},
      {"disabled caption", kPaintRowCheckbox, PaintLook::Disabled, paint_inside, PaintExpect::Holds, kSkinDisabledCheckboxFG},
      {"empty radio", kPaintRowRadio, PaintLook::Normal, paint_box_centre, PaintExpect::Lacks, kSkinRadioCheckmark},
      {"radio mark", kPaintRowRadio, PaintLook::Checked, paint_box_centre, PaintExpect::Holds, kSkinRadioCheckmark},
      {"editbox background", kPaintRowEditbox, PaintLook::Normal, paint_low_right, PaintExpect::Element, kSkinEditboxBackground},
      {"hot editbox", kPaintRowEditbox, PaintLook::Hot, paint_low_right, PaintExpect::Element, kSkinControlBackgroundHot},
      {"focused editbox brighter", kPaintRowEditbox, PaintLook::Focused, paint_low_right, PaintExpect::Brighter},
      {"disabled editbox", kPaintRowEditbox, PaintLook::Disabled, paint_low_right, PaintExpect::Element, kSkinControlBackgroundDisabled},
      {"list background", kPaintRowListbox, PaintLook::Normal, paint_list_low_right, PaintExpect::Element, kSkinListboxBackground},
      {"hot list", kPaintRowListbox, PaintLook::Hot, paint_list_low_right, PaintExpect::Element, kSkinControlBackgroundHot},
      {"focused list brighter", kPaintRowListbox, PaintLook::Focused, paint_list_low_right, PaintExpect::Brighter},
      {"disabled list", kPaintRowListbox, PaintLook::Disabled, paint_list_low_right, PaintExpect::Element, kSkinControlBackgroundDisabled},
      {"selected entry", kPaintRowListbox, PaintLook::Checked, paint_second_row, PaintExpect::Element, kSkinHighlightBackground},
      {"unselected entry", kPaintRowListbox, PaintLook::Normal, paint_second_row, PaintExpect::Element, kSkinListboxBackground},
      {"scrollbar track", kPaintRowScrollbar, PaintLook::Normal, [](Control* c) { return Point(c->rect_get().right - 30, c->rect_get().top + 12); },
       PaintExpect::Element, kSkinScrollbarInterior},
      {"scrollbar thumb", kPaintRowScrollbar, PaintLook::Normal, paint_thumb_centre, PaintExpect::Element, kSkinScrollButtonX},
      {"hot thumb brighter", kPaintRowScrollbar, PaintLook::Hot, paint_thumb_centre, PaintExpect::Brighter},
      {"group frame", kPaintRowGroupbox, PaintLook::Disabled, paint_edge_left, PaintExpect::Differs},
      {"etched divider", kPaintRowDivider, PaintLook::Normal, paint_divider_first_half, PaintExpect::Darker},
  };
  for (const PaintProbe& p : probes) {
    SCOPED_TRACE(std::string(p.what) + " (" + paint_look_name(p.look) + ")");
    size_t column = 0;
    while (kPaintLooks[column] != p.look) ++column;
    Control* c = grid[p.row][column];
    if (p.look == PaintLook::Focused) {
      ASSERT_TRUE(c->focus_request());
      window->invalidate();
      controls_pump();
    }
    if (p.look == PaintLook::Hot) hot_show(c);
    const Point at = p.at(c);
    const COLORREF seen = pixel(at.x, at.y);
    const Point other_at = p.at(grid[p.row][static_cast<size_t>(p.other)]);
    const COLORREF other = pixel(other_at.x, other_at.y);
    const Color colour = skin_element_color_get(p.element);
    switch (p.expect) {
      case PaintExpect::Element:
        EXPECT_TRUE(paint_near_colour(seen, colour)) << std::hex << seen << " for " << paint_word_of(colour);
        break;
      case PaintExpect::Brighter: EXPECT_GT(paint_brightness_of(seen), paint_brightness_of(other)) << std::hex << seen << " " << other; break;
      case PaintExpect::Darker:
        if (p.row == kPaintRowDivider) {
          const Point second = paint_divider_second_half(c);
          EXPECT_LT(paint_brightness_of(seen), paint_brightness_of(pixel(second.x, second.y)));
        } else {
          EXPECT_LT(paint_brightness_of(seen), paint_brightness_of(other)) << std::hex << seen << " " << other;
        }
        break;
      case PaintExpect::Differs: EXPECT_NE(seen, other); break;
      case PaintExpect::Holds:
      case PaintExpect::Lacks: {
        // Anywhere in the box, or in the control for a point at its corner.
        Rect area = c->rect_get();
        if (auto* box = dynamic_cast<CheckboxControl*>(c); box && p.at(c) != paint_inside(c)) area = box->box_rect;
        int found = 0;
        for (int y = area.top; y <= area.bottom; ++y)
          for (int x = area.left; x <= area.right; ++x) found += paint_near_colour(pixel(x, y), colour) ? 1 : 0;
        if (p.expect == PaintExpect::Holds) {
          EXPECT_GT(found, 0);
        } else {
          EXPECT_EQ(found, 0);
        }
        break;
      }
    }
    if (p.look == PaintLook::Focused) {
      window->focus_release(c, false);
      window->invalidate();
      controls_pump();
    }
  }
}

TEST_F(ControlPaintTest, GalleryOfEveryClassInEveryState) {
  gallery_build();
  gallery_capture(Rect(0, 0, gallery_width() - 1, gallery_height() - 1));
  // The focused column: one control holds the focus at a time, so each
  // takes it in turn and its cell is read then.
  for (size_t r = 0; r < grid.size(); ++r) {
    Control* c = grid[r][2];
    c->focus_request();
    window->invalidate();
    controls_pump();
    Rect cell = c->rect_get();
    cell.deflate(-3);
    gallery_capture(cell);
  }
  // The hot column: the pointer makes one control hot at a time.
  for (size_t r = 0; r < grid.size(); ++r) {
    Control* c = grid[r][1];
    hot_show(c);
    Rect cell = c->rect_get();
    cell.deflate(-3);
    gallery_capture(cell);
  }
  // Every cell holds something besides the window's background.
  const uint32_t background = gallery[0];
  for (size_t r = 0; r < grid.size(); ++r)
    for (size_t k = 0; k < std::size(kPaintLooks); ++k) {
      const Rect& cell = grid[r][k]->rect_get();
      bool painted = false;
      for (int y = cell.top; y <= cell.bottom && !painted; ++y)
        for (int x = cell.left; x <= cell.right && !painted; ++x)
          painted = gallery[static_cast<size_t>(y) * gallery_width() + x] != background;
      EXPECT_TRUE(painted) << r << " " << paint_look_name(kPaintLooks[k]);
    }
  gallery_write("controls-gallery.png");
}

// The caption's colour at a point of its bar, painted off screen.
COLORREF paint_caption_pixel(Window& w) {
  Canvas canvas;
  EXPECT_TRUE(canvas.memory_dc_create_screen());
  RECT r{};
  GetWindowRect(w.hwnd(), &r);
  HBITMAP bitmap = CreateCompatibleBitmap(canvas.hdc, r.right - r.left, r.bottom - r.top);
  HGDIOBJ old = SelectObject(canvas.hdc, bitmap);
  WindowTestAccess::caption_paint(&w, canvas);
  // Just left of the caption buttons the bar is bare.
  const Rect& bar = w.caption_state().rect;
  int leftmost = bar.right;
  for (const Rect& b : w.caption_state().buttons)
    if (!b.is_empty() && b.left > bar.left) leftmost = std::min(leftmost, b.left);
  COLORREF c = GetPixel(canvas.hdc, leftmost - 3, bar.top + 2);
  SelectObject(canvas.hdc, old);
  DeleteObject(bitmap);
  return c;
}

TEST_F(ControlPaintTest, ASkinSwitchRepaintsTheControlsAndTheCaption) {
  gallery_build();
  Control* button = grid[kPaintRowButton][0];
  Control* list = grid[kPaintRowListbox][0];
  const Point on_button = paint_inside(button);
  const Point on_list = paint_list_low_right(list);
  ASSERT_TRUE(paint_near_colour(pixel(on_button.x, on_button.y), skin_element_color_get(kSkinButtonBackground)));
  ASSERT_TRUE(paint_near_colour(pixel(on_list.x, on_list.y), skin_element_color_get(kSkinListboxBackground)));
  const Color button_new = Color::from_rgb(200, 40, 40);
  const Color list_new = Color::from_rgb(30, 160, 60);
  const Color caption_new = Color::from_rgb(20, 30, 150);
  window->caption_state().active_mode = 2;  // shown active, whatever has the focus
  ASSERT_FALSE(paint_near_colour(paint_caption_pixel(*window), caption_new));

  // A skin of the global folder (the test's own) that changes three
  // elements.
  std::string folder = global_file("");
  folder.pop_back();
  global_folder_set(path_string(folder));
  file_write(global_file("Probe.skin"),
             "[Colors]\r\nButtonBackground=200,40,40\r\nListboxBackground=30,160,60\r\n"
             "WindowCaptionBackgroundActive=20,30,150\r\n");
  ASSERT_TRUE(skin_file_apply("Probe"));
  // The broadcast reaches the window, which reloads the colours and
  // repaints.
  for (int i = 0; i < 20 && !paint_near_colour(pixel(on_button.x, on_button.y), button_new); ++i) {
    controls_pump();
    thread_sleep(10);
  }
  EXPECT_TRUE(paint_near_colour(pixel(on_button.x, on_button.y), button_new)) << std::hex << pixel(on_button.x, on_button.y);
  EXPECT_TRUE(paint_near_colour(pixel(on_list.x, on_list.y), list_new)) << std::hex << pixel(on_list.x, on_list.y);
  EXPECT_TRUE(paint_near_colour(paint_caption_pixel(*window), caption_new)) << std::hex << paint_caption_pixel(*window);
  // The elements the skin left out keep their colours.
  const Point on_box = paint_box_centre(grid[kPaintRowCheckbox][0]);
  EXPECT_TRUE(paint_near_colour(pixel(on_box.x, on_box.y), skin_element_color_get(kSkinCheckmarkBG)));

  // Back to the default skin: the default colours again.
  skin_defaults_apply();
  skin_changed_broadcast();
  for (int i = 0; i < 20 && paint_near_colour(pixel(on_button.x, on_button.y), button_new); ++i) {
    controls_pump();
    thread_sleep(10);
  }
  EXPECT_TRUE(paint_near_colour(pixel(on_button.x, on_button.y), skin_element_color_get(kSkinButtonBackground)));
}

class EditboxPaintTest : public ControlPaintTest {
 protected:
  Editbox* editbox_add(const Rect& r, const char16_t* wide, const char* narrow) {
    auto* e = add(new Editbox, r);
    if (wide) e->text_set_wide(wide);
    if (narrow) e->text_set(narrow);
    return e;
  }
  std::vector<COLORREF> pixels_of(Control* c) {
    std::vector<COLORREF> out;
    const Rect& r = c->rect_get();
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) out.push_back(pixel(x, y));
    return out;
  }
  // The pixels that are not the editbox's background.
  int ink_of(Control* c, Color background) {
    int ink = 0;
    const Rect& r = c->inner_rect_get();
    for (int y = r.top + 2; y <= r.bottom - 2; ++y)
      for (int x = r.left + 2; x <= r.right - 2; ++x) ink += paint_near_colour(pixel(x, y), background) ? 0 : 1;
    return ink;
  }
};

TEST_F(EditboxPaintTest, PasswordsAreMaskedInEveryWidthAndSelectionsHighlightEitherWay) {
  Editbox* narrow = editbox_add(Rect(10, 10, 160, 40), nullptr, "abc");
  Editbox* wide = editbox_add(Rect(10, 50, 160, 80), u"a\U0001F600c", nullptr);
  Editbox* shown = editbox_add(Rect(10, 90, 160, 120), nullptr, "***");
  narrow->password_set();
  wide->password_set();
  shown->fixed_pitch_set(true);  // as a password field is
  Editbox* forward = editbox_add(Rect(200, 10, 350, 40), nullptr, "Output");
  Editbox* backward = editbox_add(Rect(200, 50, 350, 80), nullptr, "Output");
  Editbox* none = editbox_add(Rect(200, 90, 350, 120), nullptr, "Output");
  for (Editbox* e : {forward, backward, none}) e->edit_options.add(EditOption::SelectionAlwaysShown);
  controls_pump();
  ASSERT_NE(narrow->text_box.wrap_width, INT_MAX) << "laid out";
  forward->selection_set(1, 4);
  backward->selection_set(4, 1);
  none->selection_set(3, 3);
  window->invalidate();
  controls_pump();
  // One mask character per character, in 8-bit and UTF-16 (a character
  // beyond 16 bits included), the same as the mask typed as text in the
  // same font.
  EXPECT_EQ(pixels_of(narrow), pixels_of(shown));
  EXPECT_EQ(pixels_of(wide), pixels_of(shown));
  // A selection whose anchor follows the caret shows as the other way round;
  // an empty one shows nothing.
  EXPECT_EQ(pixels_of(forward), pixels_of(backward));
  // Without the focus the selection's colour is darkened.
  const Color unfocused = skin_element_color_get(kSkinHighlightBackground).brightness_adjusted(-0.15);
  int highlighted = 0;
  for (COLORREF c : pixels_of(forward)) highlighted += paint_near_colour(c, unfocused);
  EXPECT_GT(highlighted, 0);
  for (COLORREF c : pixels_of(none)) EXPECT_FALSE(paint_near_colour(c, unfocused));
}

TEST_F(EditboxPaintTest, AnEmptyEditboxShowsItsHintUnlessDisabledOrBlank) {
  Editbox* hinted = editbox_add(Rect(10, 10, 200, 40), nullptr, "");
  Editbox* disabled = editbox_add(Rect(10, 50, 200, 80), nullptr, "");
  Editbox* blank = editbox_add(Rect(10, 90, 200, 120), nullptr, "");
  Editbox* filled = editbox_add(Rect(10, 130, 200, 160), nullptr, "x");
  for (Editbox* e : {hinted, disabled, filled}) e->hint.assign_wide(u"Input Folder");
  blank->hint.assign_wide(u"");
  disabled->enable(false);
  controls_pump();
  ASSERT_NE(hinted->text_box.wrap_width, INT_MAX) << "laid out";
  const Color background = skin_element_color_get(kSkinEditboxBackground);
  const Color hint = hint_color_get(skin_element_color_get(kSkinEditboxText), background);
  EXPECT_GT(ink_of(hinted, background), 0);
  int hint_coloured = 0;
  for (COLORREF c : pixels_of(hinted)) hint_coloured += paint_near_colour(c, hint) ? 1 : 0;
  EXPECT_GT(hint_coloured, 0) << "between the text's colour and the background's";
  EXPECT_EQ(ink_of(disabled, skin_element_color_get(kSkinControlBackgroundDisabled)), 0);
  EXPECT_EQ(ink_of(blank, background), 0);
  // A text hides the hint: its ink is the text's one character.
  EXPECT_LT(ink_of(filled, background), ink_of(hinted, background));
}

TEST_F(EditboxPaintTest, ALabelIsDrawnBesideTheFieldUnlessBlank) {
  auto* labelled = new Editbox;
  auto* blank = new Editbox;
  labelled->label.assign_wide(u"Input Folder");
  blank->label.assign_wide(u" \r\n\t");
  add(labelled, Rect(10, 10, 300, 40));
  add(blank, Rect(10, 50, 300, 80));
  for (Editbox* e : {labelled, blank}) e->text_set("x");
  controls_pump();
  window->invalidate();
  controls_pump();
  const Color ink = skin_element_color_get(kSkinWindowText);
  auto inked = [&](Editbox* e, const Rect& r) {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) n += paint_near_colour(pixel(x, y), ink) ? 1 : 0;
    return n;
  };
  // Left of the field, in the window text's colour.
  const int field_left = labelled->inner_rect_get().left - labelled->border_px();
  ASSERT_GT(field_left, labelled->rect_get().left + 10) << "the label takes room";
  EXPECT_GT(inked(labelled, Rect(labelled->rect_get().left, labelled->rect_get().top, field_left - 1,
                                 labelled->rect_get().bottom)),
            0);
  // A label of blanks and line breaks takes no room and draws nothing.
  EXPECT_EQ(blank->inner_rect_get().left - blank->border_px(), blank->rect_get().left +
                                                                   (field_left - labelled->rect_get().left) -
                                                                   labelled->label_width());
}

class ListboxPaintTest : public ControlPaintTest {
 protected:
  Listbox* list_add(const Rect& r, std::initializer_list<const char*> texts) {
    auto* l = new Listbox;
    for (const char* t : texts) {
      ListboxEntry e;
      e.text = t;
      l->entries.push_back(std::move(e));
    }
    return add(l, r);
  }
  // The pixels of the colour in a row of the list.
  Rect rows_of(Listbox* l) { return l->entries_rect_get(*static_cast<ControlHost&>(*window).host_canvas()); }
  int row_count(Listbox* l, int row, Color colour) {
    const Rect inner = rows_of(l);
    const int height = l->row_look.height;
    int top = inner.top + row * height, n = 0;
    for (int y = top; y < top + height && y <= inner.bottom; ++y)
      for (int x = inner.left; x <= inner.right; ++x) n += paint_near_colour(pixel(x, y), colour) ? 1 : 0;
    return n;
  }
};

TEST_F(ListboxPaintTest, SelectionHighlightFocusOutlineAndHint) {
  Listbox* single = list_add(Rect(10, 10, 200, 120), {"index.html", "style.css", "app.js"});
  Listbox* multiple = list_add(Rect(220, 10, 410, 120), {"index.html", "style.css", "app.js"});
  Listbox* empty = list_add(Rect(10, 130, 200, 200), {});
  Listbox* disabled = list_add(Rect(220, 130, 410, 200), {});
  multiple->list_flags.add(ListFlag::MultipleSelection);
  for (Listbox* l : {empty, disabled}) l->hint.assign_wide(u"No files");
  disabled->enable(false);
  // Single selection: the focused entry is the selected one, whatever the
  // entries' own bits say.
  single->focus_index = 1;
  single->entries[2].flags.add(ListEntryFlag::Selected);
  // Multiple selection: the entries' own bits; the focused one is not
  // selected.
  multiple->entries[0].flags.add(ListEntryFlag::Selected);
  multiple->focus_index = 2;
  controls_pump();
  ASSERT_TRUE(multiple->focus_request());
  window->invalidate();
  controls_pump();
  ASSERT_GT(single->row_look.height, 1);

  const Color highlight = skin_element_color_get(kSkinHighlightBackground);
  EXPECT_EQ(row_count(single, 0, highlight), 0);
  EXPECT_GT(row_count(single, 1, highlight), 0);
  EXPECT_EQ(row_count(single, 2, highlight), 0);
  EXPECT_GT(row_count(multiple, 0, highlight), 0);
  EXPECT_EQ(row_count(multiple, 2, highlight), 0);
  // The focused entry's dotted outline in the text colour reaches the
  // row's right end, where no text is; the list without focus has none.
  const Color text = skin_element_color_get(multiple->skin().normal_text);
  auto right_end_ink = [&](Listbox* l, int row) {
    const Rect inner = rows_of(l);
    const int top = inner.top + row * l->row_look.height;
    int n = 0;
    for (int y = top; y < top + l->row_look.height; ++y)
      for (int x = inner.right - 14; x <= inner.right; ++x) n += paint_near_colour(pixel(x, y), text) ? 1 : 0;
    return n;
  };
  EXPECT_GT(right_end_ink(multiple, 2), 0);
  EXPECT_EQ(right_end_ink(single, 2), 0);

  // An empty list shows its hint, a disabled one nothing.
  const Color background = skin_element_color_get(kSkinListboxBackground);
  const Color hint = hint_color_get(text, background);
  int hinted = 0, shown_disabled = 0;
  for (int y = empty->rect_get().top + 2; y < empty->rect_get().bottom - 1; ++y)
    for (int x = empty->rect_get().left + 2; x < empty->rect_get().right - 1; ++x) hinted += paint_near_colour(pixel(x, y), hint) ? 1 : 0;
  const Color disabled_background = skin_element_color_get(kSkinControlBackgroundDisabled);
  const Rect& d = disabled->inner_rect_get();
  for (int y = d.top + 1; y < d.bottom; ++y)
    for (int x = d.left + 1; x < d.right; ++x) shown_disabled += paint_near_colour(pixel(x, y), disabled_background) ? 0 : 1;
  EXPECT_GT(hinted, 0);
  EXPECT_EQ(shown_disabled, 0);
}

}  // namespace
