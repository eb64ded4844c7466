// The table painted in a headless window, probed pixel by pixel: the
// focused cell's highlight only while the table has the keyboard focus,
// check cells checked and not, password cells masked in 8-bit and UTF-16
// alike (their pixels those of a plain cell of as many "*"), the alternating
// row shade by display position, the drop marker; and a picture of the
// table written into the build tree.
#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstdlib>
#include <map>
#include <functional>

#include "controls/button/tw_button.h"
#include "controls/tests/input_test_support.h"
#include "controls/table/tw_table.h"
#include "draw/tw_skin_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"

namespace {

bool table_paint_near(COLORREF a, Color b) {
  return std::abs(GetRValue(a) - b.red) <= 2 && std::abs(GetGValue(a) - b.green) <= 2 &&
         std::abs(GetBValue(a) - b.blue) <= 2;
}

enum PaintColumn { kName, kDone, kSecret, kStars };

class TablePaintTest : public InputTest {
 protected:
  std::unique_ptr<TableControl> owned = std::make_unique<TableControl>();
  TableControl& table = *owned;
  ButtonControl other;  // holds the keyboard focus while the table has none

  void SetUp() override {
    InputTest::SetUp();
    table.name_set("table");
    table.window_set(&w);
    table.rect_set(Rect(4, 4, 363, 203));
    table.column_divider_mode = 0;
    table.alternating_rows_mode = 0;
    table.column_add("name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add_check("done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add_plain("secret", ColumnFlag::None, ColumnLayoutFlag::Password, 1.0);
    table.column_add_plain("stars", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    for (int32_t c = 0; c < table.column_count(); ++c) table.column_width_set(c, 80);
    const char* names[] = {"alpha", "beta", "gamma", "delta"};
    for (const char* name : names) {
      const int32_t row = table.row_add();
      table.cell_text_set(row, kName, name);
    }
    table.cell_check_set(1, kDone, true);
    // The same six characters: UTF-16 in row 0, 8-bit in row 1; the plain
    // column shows what a masked cell must look like.
    String secret;
    secret.assign_wide(u"s\u00e9cr\u00eat");
    table.cell_wide_set(0, kSecret, true);
    table.cell_text_set_wide(0, kSecret, secret);
    table.cell_text_set(1, kSecret, "secret");
    table.cell_text_set(0, kStars, "******");
    table.cell_text_set(1, kStars, "******");
    table.display_set(true);
    other.setup("Other", nullptr, 2001, nullptr);
    other.window_set(&w);
    other.rect_set(Rect(4, 210, 100, 230));
    other.display_set(true);
    other.focus_request();
    repaint();
  }
  void TearDown() override {
    owned.reset();
    other.window_set(nullptr);
    InputTest::TearDown();
  }
  void repaint() {
    w.invalidate();
    controls_pump();
  }
  COLORREF pixel(int x, int y) { return user_test_pixel(w.hwnd(), x, y); }
  Rect cell_of(int32_t line, int32_t column) {
    const int32_t left = table.inner_rect_get().left + table.column_offset(column);
    const int32_t top = table.line_top_get(line);
    return Rect(left, top, left + table.column_width_get(column) - 1, top + table.row_height - table.row_gap - 1);
  }
  int count_in(const Rect& r, const std::function<bool(COLORREF)>& match) {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) n += match(pixel(x, y)) ? 1 : 0;
    return n;
  }
  int count_in(const Rect& r, Color colour) {
    return count_in(r, [&](COLORREF c) { return table_paint_near(c, colour); });
  }
  // The cell's pixels that differ from its first one (the ink), relative
  // to its corner.
  std::vector<std::pair<int, int>> ink_of(const Rect& r) {
    std::vector<std::pair<int, int>> out;
    const COLORREF ground = pixel(r.right, r.bottom);
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (pixel(x, y) != ground) out.emplace_back(x - r.left, y - r.top);
    return out;
  }
  // The window's pixels of the rectangle as a PNG in the build tree.
  void picture_write(const Rect& r, const std::string& name) {
#ifdef PRAVIX_CONTROLS_BINARY_DIR
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width(), r.height());
    unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < r.height(); ++y) {
      auto* line = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < r.width(); ++x) {
        const COLORREF c = pixel(r.left + x, r.top + y);
        line[x] = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      }
    }
    cairo_surface_mark_dirty(png);
    const std::string path = std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name;
    EXPECT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(png);
#endif
  }
  Color background() { return skin_element_color_get(kSkinTableBackground); }
  Color highlight() { return skin_element_color_get(table.skin().highlight_background); }
};

TEST_F(TablePaintTest, TheFocusedCellIsHighlightedWhileTheTableHasTheFocus) {
  ASSERT_GT(table.row_height, 4);
  ASSERT_TRUE(table.cell_edit(2, kName, CellEditFlag::FocusOnly));
  other.focus_request();
  repaint();
  ASSERT_FALSE(table.has_focus());
  const Rect focused = cell_of(2, kName);
  // Without the keyboard focus the selection does not show.
  EXPECT_EQ(count_in(focused, highlight()), 0);
  ASSERT_TRUE(table.focus_request());
  repaint();
  EXPECT_TRUE(table_paint_near(pixel(focused.right - 2, (focused.top + focused.bottom) / 2), highlight()));
  // Only that cell: its neighbours keep the background.
  const Rect beside = cell_of(2, kSecret);
  EXPECT_TRUE(table_paint_near(pixel(beside.right - 2, (beside.top + beside.bottom) / 2), background()));
  EXPECT_EQ(count_in(cell_of(1, kName), highlight()), 0);
  // In a row mode the whole focused row shows it.
  table.selection_mode_set(TableSelection::SingleRow);
  repaint();
  EXPECT_TRUE(table_paint_near(pixel(beside.right - 2, (beside.top + beside.bottom) / 2), highlight()));
}

TEST_F(TablePaintTest, CheckCellsShowTheirMarkAndPasswordCellsOnlyStars) {
  const Color mark = skin_element_color_get(kSkinCheckmarkFG);
  const Color fill = skin_element_color_get(kSkinCheckmarkBG);
  EXPECT_GT(count_in(cell_of(1, kDone), mark), 0);
  EXPECT_EQ(count_in(cell_of(0, kDone), mark), 0);
  EXPECT_GT(count_in(cell_of(0, kDone), fill), 0);
  // Masked: the UTF-16 and the 8-bit password both look like six stars.
  const auto stars = ink_of(cell_of(0, kStars));
  ASSERT_FALSE(stars.empty());
  EXPECT_EQ(ink_of(cell_of(0, kSecret)), stars);
  EXPECT_EQ(ink_of(cell_of(1, kSecret)), ink_of(cell_of(1, kStars)));
}

TEST_F(TablePaintTest, OddRowsAreShadedByDisplayPositionAndTheDropMarkerShows) {
  table.alternating_rows_mode = 2;
  repaint();
  auto shaded = [&](int32_t line) {
    const Rect r = cell_of(line, kStars);
    return !table_paint_near(pixel(r.right - 2, (r.top + r.bottom) / 2), background());
  };
  EXPECT_FALSE(shaded(0));
  EXPECT_TRUE(shaded(1));
  EXPECT_FALSE(shaded(2));
  EXPECT_TRUE(shaded(3));
  // Sorted the other way round, the shade stays with the positions.
  ASSERT_TRUE(table.sort_set(kName, false, true));
  repaint();
  EXPECT_FALSE(shaded(0));
  EXPECT_TRUE(shaded(1));
  table.sort_clear(SortClearFlag::None);

  table.alternating_rows_mode = 0;
  const Color marker = skin_element_color_get(kSkinTableDividerFocusX);
  const Rect edge = cell_of(2, kName);
  const Rect around(edge.left, edge.top - 1, edge.left + table.row_height, edge.top + 1);
  repaint();
  const int before = count_in(around, marker);
  table.drop_row = 2;
  repaint();
  EXPECT_GT(count_in(around, marker), before);
  table.drop_row = -1;
}

TEST_F(TablePaintTest, CellsShowTheirOwnColourAndBoldFace) {
  const Color red = Color::from_rgb(220, 0, 0);
  table.cell_text_set(2, kStars, "******");
  table.cell_text_set(3, kStars, "******");
  repaint();
  const auto plain_ink = ink_of(cell_of(2, kStars)).size();
  // The ink of red text: red well above green and blue (smoothed edges
  // included).
  const auto reddish = [](COLORREF c) { return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60; };
  ASSERT_GT(plain_ink, 0u);
  struct Case {
    const char* what;
    int32_t line;
    Color colour;
    bool bold;
  };
  const Case cases[] = {
      {"coloured", 0, red, false},
      {"bold", 3, Color::none(), true},
      {"coloured and bold", 1, red, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(table.cell_color_set(c.line, kStars, c.colour));
    ASSERT_TRUE(table.cell_bold_set(c.line, kStars, c.bold));
  }
  repaint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect cell = cell_of(c.line, kStars);
    EXPECT_EQ(count_in(cell, reddish) > 0, !c.colour.is_none());
    // The same six stars take more ink in the bold face.
    const auto ink = ink_of(cell).size();
    if (c.bold) {
      EXPECT_GT(ink, plain_ink);
    } else {
      EXPECT_EQ(ink, plain_ink);
    }
  }
  // The plain cell keeps the table's colour; the colour leaves with none.
  EXPECT_EQ(count_in(cell_of(2, kStars), reddish), 0);
  ASSERT_TRUE(table.cell_color_set(0, kStars, Color::none()));
  repaint();
  EXPECT_EQ(count_in(cell_of(0, kStars), reddish), 0);
  EXPECT_EQ(table.cell_color_from_text(String("220, 0, 0")).word(), red.word());
  EXPECT_EQ(table.cell_color_from_text(String("#DC0000")).word(), red.word());
  EXPECT_TRUE(table.cell_color_from_text(String("none")).is_none());
}

TEST_F(TablePaintTest, ColumnDividersTakeTheDividerStyle) {
  Var width;
  width.set_double(setting_double_get(kSettingTableDividerWidth));
  const int32_t old_style = setting_int_get(kSettingTableDividerStyle);
  // The widest dividers, so that each style shows across them.
  Var wide;
  wide.set_double(1.0);
  setting_store(kSettingTableDividerWidth, wide, 0);
  table.column_divider_mode = 2;
  table.relayout();
  ASSERT_GE(table.divider_width_get(), 6);
  // Per style, the brightness at the divider's left edge, middle and right
  // edge halfway down the second row.
  const auto light = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
  std::map<TableDividerStyle, std::array<int, 3>> seen;
  for (TableDividerStyle style : {TableDividerStyle::Solid, TableDividerStyle::Outset, TableDividerStyle::Inset,
                                  TableDividerStyle::Dome, TableDividerStyle::Bowl}) {
    Var value;
    value.set_int(static_cast<int>(style));
    setting_store(kSettingTableDividerStyle, value, 0);
    repaint();
    const Rect line = table.column_get(kName)->divider_rect;
    const int y = table.line_top_get(1) + 2;
    seen[style] = {light(pixel(line.left, y)), light(pixel((line.left + line.right) / 2, y)),
                   light(pixel(line.right, y))};
  }
  Var back;
  back.set_int(old_style);
  setting_store(kSettingTableDividerStyle, back, 0);
  setting_store(kSettingTableDividerWidth, width, 0);
  const auto& solid = seen[TableDividerStyle::Solid];
  EXPECT_TRUE(solid[0] == solid[1] && solid[1] == solid[2]);
  // Raised and sunken: one side lit, the other shaded, the other way round.
  const auto& outset = seen[TableDividerStyle::Outset];
  const auto& inset = seen[TableDividerStyle::Inset];
  EXPECT_GT(outset[0], outset[2]);
  EXPECT_LT(inset[0], inset[2]);
  // Domed and bowled: the middle differs from the edges, each the other way.
  const auto& dome = seen[TableDividerStyle::Dome];
  const auto& bowl = seen[TableDividerStyle::Bowl];
  EXPECT_EQ(dome[0], dome[2]);
  EXPECT_NE(dome[1], dome[0]);
  EXPECT_EQ(dome[1] > dome[0], bowl[1] < bowl[0]);
  EXPECT_NE(bowl[1], bowl[0]);
}

TEST_F(TablePaintTest, APictureOfTheTable) {
  table.alternating_rows_mode = 2;
  table.row_dividers_mode = 2;
  table.column_divider_mode = 2;
  table.row_gap = 1;
  table.row_height = 0;  // measured again with the gap
  ASSERT_TRUE(table.cell_edit(2, kName, CellEditFlag::FocusOnly));
  ASSERT_TRUE(table.focus_request());
  repaint();
  EXPECT_GT(count_in(cell_of(2, kName), highlight()), 0);
  picture_write(table.rect_get(), "table_paint.png");
}

}  // namespace
