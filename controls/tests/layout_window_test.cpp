// A window laid out by the engine, the shape of the product's main window:
// two group boxes, one of labelled editboxes and one of check boxes. It
// arranges itself at two zoom levels with rectangles worked out here from
// the font's measured height, and Tab walks its controls in order. Then a
// font change inside a group box re-arranges that group's members and asks
// the window once to lay out again. Labels, check box captions and a large
// title show their glyphs whole at every font size.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/layout/tw_interface_units.h"
#include "controls/plain/tw_plain.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"

namespace {

class LayoutWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // One pinned font: DejaVu Sans at 10 points.
    Var face;
    face.set_cstr("DejaVu Sans");
    setting_store(kSettingControlFontFace, face, 0);
    Var size;
    size.set_double(10.0);
    setting_store(kSettingControlFontSize, size, 0);
    controls_pump();
  }
};

// The main window's shape.
struct FolderWindow {
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();
  Groupbox folders;
  Editbox input;
  Editbox output;
  Groupbox options;
  CheckboxControl minify_html;
  CheckboxControl minify_css;
  CheckboxControl dulm_images;

  bool build() {
    Window& w = *window;
    folders.title.assign_wide(u"Folders");
    options.title.assign_wide(u"Options");
    input.label.assign_wide(u"Input Folder:");
    output.label.assign_wide(u"Output Folder:");
    input.name_set("input");
    output.name_set("output");
    minify_html.caption.assign_wide(u"Minify HTML");
    minify_css.caption.assign_wide(u"Minify CSS");
    dulm_images.caption.assign_wide(u"Dulm images");
    minify_html.name_set("html");
    minify_css.name_set("css");
    dulm_images.name_set("images");
    if (!w.create(kControlsTestStyle)) return false;
    folders.window_set(&w);
    options.window_set(&w);
    folders.controls_add({{&input, LayoutFlag::None}, {&output, LayoutFlag::NewRow}, {nullptr, LayoutFlag::None}});
    options.controls_add({{&minify_html, LayoutFlag::None},
                          {&minify_css, LayoutFlag::NewRow},
                          {&dulm_images, LayoutFlag::NewRow},
                          {nullptr, LayoutFlag::None}});
    w.layout_edit().entries_add({{&folders, LayoutFlag::None}, {&options, LayoutFlag::NewRow}, {nullptr, LayoutFlag::None}});
    w.layout_flags_set(ArrangeFlag::WindowFits | ArrangeFlag::NoRowGrows);
    w.relayout_now();
    return true;
  }
};

// What the rectangles must be, from the font's height on the window's
// canvas and the interface's units.
struct FolderMeasures {
  int line;    // the control font's height
  int border;  // a control's border
  int gap;     // between controls
  int margin;  // 0.09 units: the editbox's and the check box caption's top and bottom margins

  explicit FolderMeasures(PaintLogWindow& w) {
    FontDescriptor font;
    control_font_descriptor_fill(font);
    line = w.font_height_get(font);
    border = w.frame_layout().control_border_thickness;
    gap = w.gap_get();
    margin = font_units_to_pixels(0.09, &w);
  }
  int editbox_height() const { return line + 2 * margin + 2 * border; }
  int checkbox_height() const { return line + 2 * border; }
};

void window_rectangles_check(FolderWindow& f) {
  PaintLogWindow& w = *f.window;
  FolderMeasures e(w);
  Rect client = w.client_area_inner_get();
  const int width = client.right - client.left + 1;
  // Group boxes measure their caption in their own font.
  const int caption_band = w.font_height_get(f.folders.font_get()) + 2;
  const int group_border = f.folders.border_px();
  ASSERT_EQ(group_border, e.border);

  // The folders: across the window, one gap in from its edges, as high as
  // its two editboxes one gap apart.
  const int group_width = width - 2 * e.gap;
  const int folders_height = caption_band + 2 * e.editbox_height() + e.gap + e.gap + e.border;
  EXPECT_EQ(f.folders.rect_get(), Rect(e.gap, e.gap, e.gap + group_width - 1, e.gap + folders_height - 1));
  const Rect inner(e.gap + e.border, e.gap + caption_band, e.gap + group_width - 1 - e.border,
                   e.gap + folders_height - 1 - e.border);
  EXPECT_EQ(f.input.rect_get(), Rect(inner.left, inner.top, inner.right, inner.top + e.editbox_height() - 1));
  const int output_top = inner.top + e.editbox_height() + e.gap;
  EXPECT_EQ(f.output.rect_get(), Rect(inner.left, output_top, inner.right, output_top + e.editbox_height() - 1));
  // The label stands before the text, which sits inside the border and the
  // margins.
  EXPECT_EQ(f.input.text_rect.left, inner.left + f.input.label_width() + e.border + f.input.inner_margins.left_pixels_get(&w));
  EXPECT_GT(f.output.label_width(), f.input.label_width());
  EXPECT_EQ(f.input.text_rect.bottom - f.input.text_rect.top + 1, e.line);

  // The options below, one gap further down: three check boxes in a column.
  const int options_top = e.gap + folders_height + e.gap;
  const int options_height = caption_band + 3 * e.checkbox_height() + 2 * e.gap + e.gap + e.border;
  EXPECT_EQ(f.options.rect_get(), Rect(e.gap, options_top, e.gap + group_width - 1, options_top + options_height - 1));
  int top = options_top + caption_band;
  for (CheckboxControl* box : {&f.minify_html, &f.minify_css, &f.dulm_images}) {
    SCOPED_TRACE(log_name(box));
    EXPECT_EQ(box->rect_get(), Rect(e.gap + e.border, top, e.gap + group_width - 1 - e.border,
                                    top + e.checkbox_height() - 1));
    top += e.checkbox_height() + e.gap;
  }
  // The window fits its height to the content: a gap above, between and
  // below the groups.
  EXPECT_EQ(client.bottom - client.top + 1, folders_height + options_height + 3 * e.gap);
}

TEST_F(LayoutWindowTest, TheMainWindowsShapeArrangesItselfAtTwoZoomLevelsAndTabWalksItsControls) {
  FolderWindow f;
  ASSERT_TRUE(f.build());
  controls_pump();
  {
    SCOPED_TRACE("10 points");
    window_rectangles_check(f);
  }
  int small_line = f.input.line_height_get();
  int small_height = f.input.rect_get().bottom - f.input.rect_get().top;
  for (int i = 0; i < 4; ++i) framework_command_handler(f.window.get(), kCommandZoomIn);
  controls_pump();
  EXPECT_EQ(control_font_size_get(), 12.0);
  {
    SCOPED_TRACE("12 points");
    window_rectangles_check(f);
  }
  EXPECT_GT(f.input.line_height_get(), small_line);
  EXPECT_GT(f.input.rect_get().bottom - f.input.rect_get().top, small_height);

  // Tab walks the editboxes and the check boxes in order, and wraps.
  std::vector<std::string> walked;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(f.window->key_route(kKeyTab, 0));
    walked.push_back(log_name(f.window->focused_control()));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"input", "output", "html", "css", "images", "input"}));
  f.window.reset();
}

TEST_F(LayoutWindowTest, ZoomStepsHalfAPointWithinItsLimitsAndComesBack) {
  EXPECT_EQ(font_units_to_pixels(1.0, nullptr), 13);
  EXPECT_EQ(thin_line_width_get(nullptr), 1);
  Var factor;
  factor.set_double(1.0);
  setting_store(kSettingGapFactor, factor, 0);
  EXPECT_EQ(gap_units_to_pixels(1.0, nullptr), 17);
  EXPECT_DOUBLE_EQ(gap_factor_get(), 1.3);
  EXPECT_EQ(control_border_width_get(), 1);
  for (int i = 0; i < 3; ++i) framework_command_handler(nullptr, kCommandZoomIn);
  EXPECT_EQ(control_font_size_get(), 11.5);
  EXPECT_EQ(font_units_to_pixels(1.0, nullptr), 15);
  for (int i = 0; i < 3; ++i) framework_command_handler(nullptr, kCommandZoomOut);
  EXPECT_EQ(control_font_size_get(), 10.0);
  EXPECT_EQ(font_units_to_pixels(1.0, nullptr), 13);
  control_font_size_set(49.75);
  framework_command_handler(nullptr, kCommandZoomIn);
  EXPECT_EQ(control_font_size_get(), 50.0);
  framework_command_handler(nullptr, kCommandZoomIn);
  EXPECT_EQ(control_font_size_get(), 50.0);
  control_font_size_set(2.0);
  framework_command_handler(nullptr, kCommandZoomOut);
  EXPECT_EQ(control_font_size_get(), 2.0);
}

// The rows of dark pixels (glyphs) inside the columns of a rectangle of the
// window: the first and the last, or {-1, -1} when none.
std::pair<int, int> ink_rows(Window& w, const Rect& r) {
  int first = -1, last = -1;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      COLORREF c = user_test_pixel(w.hwnd(), x, y);
      if (c == CLR_INVALID || GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 110) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  return {first, last};
}

// A label beside an editbox, a check box and a large title, laid out by
// the engine as the forms are, at the font sizes that 11.5 points take at
// 96, 144 and 192 dpi (and a small one): every text shows its glyphs as
// tall as the same text in a box with room to spare, descenders and the
// title's top included.
TEST_F(LayoutWindowTest, LabelsCaptionsAndTitlesShowTheirGlyphsWholeAtEveryFontSize) {
  const char* const kText = "Typography jpg";
  for (double points : {7.5, 11.5, 17.25, 23.0}) {
    SCOPED_TRACE(points);
    Var size;
    size.set_double(points);
    setting_store(kSettingControlFontSize, size, 0);
    auto w = std::make_unique<PaintLogWindow>();
    ASSERT_TRUE(w->create(kControlsTestStyle));
    w->client_size_set(Size(900, 700));
    TextControl label, title, label_free, title_free;
    Editbox field;
    CheckboxControl box;
    label.text_set(kText);
    label_free.text_set(kText);
    title.text_set(kText);
    title_free.text_set(kText);
    title.large_set();
    title_free.large_set();
    box.text_set(kText);
    w->layout_edit().entries_add({{&title, LayoutFlag::None},
                           {&label, LayoutFlag::NewRow},
                           {&field, LayoutFlag::None},
                           {&box, LayoutFlag::NewRow},
                           {nullptr, LayoutFlag::None}});
    w->layout_flags_set(ArrangeFlag::NoRowGrows);
    w->relayout_now();
    // The same texts with room to spare, below the laid-out ones.
    const int room = 4 * label.line_height_get();
    const int below = box.rect_get().bottom + room;
    int top = below;
    for (TextControl* free : {&label_free, &title_free}) {
      free->window_set(w.get());
      free->rect_set(Rect(0, top, 899, top + room - 1));
      free->display_set(true);
      top += room;
    }
    w->invalidate();
    controls_pump();

    auto height_of = [&](const Rect& r) {
      std::pair<int, int> rows = ink_rows(*w, r);
      return rows.first < 0 ? 0 : rows.second - rows.first + 1;
    };
    auto columns = [](const Rect& text, const Rect& control) {
      return Rect(text.left, control.top, text.right, control.bottom);
    };
    const int whole = height_of(label_free.rect_get());
    ASSERT_GT(whole, 0);
    EXPECT_EQ(height_of(columns(label.text_rect, label.rect_get())), whole) << "the label";
    ASSERT_FALSE(box.caption_text_rect.is_empty());
    EXPECT_EQ(height_of(columns(box.caption_text_rect, box.rect_get())), whole) << "the check box";
    EXPECT_EQ(height_of(columns(title.text_rect, title.rect_get())), height_of(title_free.rect_get())) << "the title";
    w.reset();
  }
}

// A window that counts the controls' requests to lay it out again.
class CountingWindow : public PaintLogWindow {
 public:
  int requests = 0;
  int32_t host_relayout_request() override {
    ++requests;
    return 0;
  }
};

TEST_F(LayoutWindowTest, AFontChangeOnAGroupBoxRearrangesItsMembersAndAsksTheWindowOnce) {
  auto w = std::make_unique<CountingWindow>();
  ASSERT_TRUE(w->create(kControlsTestStyle));
  Groupbox outer;
  Groupbox group;
  Editbox first;
  Editbox second;
  group.title.assign_wide(u"Group");
  outer.window_set(w.get());
  group.window_set(w.get());
  outer.controls_add({{&group, LayoutFlag::None}, {nullptr, LayoutFlag::None}});
  group.controls_add({{&first, LayoutFlag::None}, {&second, LayoutFlag::NewRow}, {nullptr, LayoutFlag::None}});
  ArrangeList list{{&outer, LayoutFlag::None}};
  ASSERT_GT(arrange_controls(w.get(), ArrangeFlag::None, list.block_get(), Rect(0, 0, 299, 299)), 0);
  int first_top = first.rect_get().top;
  int second_top = second.rect_get().top;
  int band = group.caption_band();
  w->requests = 0;

  // The group takes a larger font: its caption band grows and its members
  // move down by as much; the group and its owner are marked for a new
  // arrangement and the window hears one request.
  group.options_set(ControlOption::FontLocked, false);
  group.font_choice_edit().scale = 2.0;
  group.font_refresh();
  int grown = group.caption_band() - band;
  ASSERT_GT(grown, 0);
  EXPECT_EQ(first.rect_get().top, first_top + grown);
  EXPECT_EQ(second.rect_get().top, second_top + grown);
  EXPECT_EQ(w->requests, 1);
  EXPECT_TRUE(group.options_has(ControlOption::LayoutPending));
  EXPECT_TRUE(outer.options_has(ControlOption::LayoutPending));
  w.reset();
}

}  // namespace
