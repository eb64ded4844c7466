// The print preview window headless, driven through its routes: the
// toolbar's items per variant, paging and zoom clicked on the toolbar and
// typed into its fields, the view's scrollbars and corner box, a drag
// through the window's mouse route, the "Outline printable area" item of
// the view's context menu, and the settings of its section (the toolbar's
// keys among them).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_surface.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "tools/print/tw_control_print.h"
#include "tools/print/tw_preview_view.h"
#include "tools/tests/print_test_support.h"
#include "window/tests/window_test_access.h"
#include "window/tw_menu.h"

namespace {

std::string field_text(Control* field) {
  String text;
  field->text_get(text);
  return text.c_str() ? text.c_str() : "";
}

LPARAM lparam_at(Point p) {
  return static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
}

// A click at the middle of a toolbar item, through the toolbar window's
// mouse route.
void toolbar_click(PrintPreview& preview, int32_t command) {
  ToolbarCore& core = preview.toolbar().core();
  core.layout_if_pending();
  const ToolItem* item = core.item_by_command(command);
  ASSERT_NE(item, nullptr) << command;
  ASSERT_TRUE(item->has_place()) << command;
  const Point middle((item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2);
  static uint32_t time = 5000;
  preview.toolbar().button_message(0, true, MK_LBUTTON, lparam_at(middle), time += 100);
  if (WindowBase::is_alive(&preview.toolbar()))
    preview.toolbar().button_message(0, false, 0, lparam_at(middle), time += 10);
}

// The toolbar's items of each variant, in order (11000 for a field), with
// the labels, glyphs and repeats of the buttons.
TEST_F(PrintTest, ThePreviewsToolbarHasEachVariantsItems) {
  struct Case {
    PreviewVariant variant;
    std::vector<int32_t> commands;
  };
  const std::vector<int32_t> paged = {kPreviewPrintAll, kPreviewPrintPage, kPreviewPrintRange, kPreviewExit,
                                      kPreviewPageLabel, kPreviewFirstPage, kPreviewPreviousPage, kToolbarCommandNone,
                                      kPreviewNextPage, kPreviewLastPage, kPreviewZoomLabel, kPreviewZoomOut,
                                      kToolbarCommandNone, kPreviewZoomIn};
  const Case cases[] = {
      {PreviewVariant::Control, paged},
      {PreviewVariant::Tree, paged},
      {PreviewVariant::Window,
       {kPreviewPrintAll, kPreviewExit, kPreviewZoomLabel, kPreviewZoomOut, kToolbarCommandNone, kPreviewZoomIn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    TextPrintJob job;
    PrintPreview preview(job, c.variant);
    ToolbarCore& core = preview.toolbar().core();
    std::vector<int32_t> commands;
    for (int i = 0; i < core.item_count(); ++i) commands.push_back(core.item_at(i)->command);
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(preview.page_field() != nullptr, c.variant != PreviewVariant::Window);
    ASSERT_NE(preview.zoom_field(), nullptr);
    EXPECT_EQ(field_text(preview.zoom_field()), "1");
  }
  TextPrintJob job;
  PrintPreview preview(job, PreviewVariant::Control);
  ToolbarCore& core = preview.toolbar().core();
  struct Label {
    int32_t command;
    const char* label;
    const char* description;
    int32_t glyph;
    int32_t repeat;
  };
  const Label labels[] = {
      {kPreviewPrintAll, "Print All", "Print the entire document.", 0, 0},
      {kPreviewPrintRange, "Print Page Range", "Print a page range of your choosing.", 0, 0},
      {kPreviewFirstPage, "First Page", "Go to the first page.", 64, 0},
      {kPreviewPreviousPage, "Previous Page", "Go to the previous page.", 27, 180},
      {kPreviewNextPage, "Next Page", "Go to the next page.", 23, 180},
      {kPreviewLastPage, "Last Page", "Go to the last page.", 62, 0},
      {kPreviewZoomOut, "Zoom Out", "Make the page appear smaller.", 3, 180},
      {kPreviewZoomIn, "Zoom In", "Make the page appear larger.", 2, 180},
  };
  for (const Label& l : labels) {
    const ToolItem* item = core.item_by_command(l.command);
    ASSERT_NE(item, nullptr) << l.label;
    EXPECT_STREQ(item->label.c_str(), l.label);
    EXPECT_STREQ(item->description.c_str(), l.description);
    EXPECT_EQ(item->glyph, l.glyph) << l.label;
    EXPECT_EQ(item->repeat_interval, l.repeat) << l.label;
  }
  EXPECT_STREQ(core.item_by_command(kPreviewPageLabel)->static_text.c_str(), " Page: ");
}

class PrintPreviewTest : public PrintTest {
 protected:
  // An editbox of 150 lines printed with the preview asked for.
  void preview_of_lines(std::function<void(PrintPreview&)> act, bool* printed) {
    Editbox box;
    box.edit_options.add(EditOption::MultiLine);
    place(&box, 100);
    box.text_set(lines_text(150).c_str());
    print_to_pdf(true);
    preview_act() = std::move(act);
    *printed = editbox_print(box, 1, PrintDialogFlag::None, nullptr);
  }
  static std::string preview_key(const char* key) {
    String value;
    if (!ini_string_get(&value, "PrintPreview", key, globals_ini_path_get())) return "-";
    return value.c_str();
  }
};

// Paging and zoom clicked on the toolbar and typed into its fields; the
// fields follow; Print All ends the preview and prints.
TEST_F(PrintPreviewTest, TheToolbarPagesAndZooms) {
  int count = 0;
  std::vector<std::string> pages;
  std::vector<std::string> zooms;
  bool printed = false;
  int print_all_width = 0, item_height = 0, range_width = 0;
  std::vector<std::pair<int, int>> spans;  // each placed item's left and right, in order
  preview_of_lines(
      [&](PrintPreview& preview) {
        count = preview.page_count();
        ASSERT_GE(count, 3);
        Combobox* page = preview.page_field();
        Combobox* zoom = preview.zoom_field();
        pages.push_back(field_text(page));
        toolbar_click(preview, kPreviewNextPage);
        pages.push_back(field_text(page));
        toolbar_click(preview, kPreviewLastPage);
        pages.push_back(field_text(page));
        toolbar_click(preview, kPreviewNextPage);  // stays on the last
        pages.push_back(field_text(page));
        toolbar_click(preview, kPreviewPreviousPage);
        pages.push_back(field_text(page));
        toolbar_click(preview, kPreviewFirstPage);
        pages.push_back(field_text(page));
        // A typed page number, out of range, lands on the last page.
        page->text_set("99");
        preview.toolbar().host_notices().control_edit_ends(page);
        pages.push_back(field_text(page));
        toolbar_click(preview, kPreviewZoomIn);
        zooms.push_back(field_text(zoom));
        toolbar_click(preview, kPreviewZoomOut);
        toolbar_click(preview, kPreviewZoomOut);
        zooms.push_back(field_text(zoom));
        zoom->text_set("50");
        preview.toolbar().host_notices().control_edit_ends(zoom);
        zooms.push_back(field_text(zoom));
        // The print buttons show their whole picture (its rows run
        // top-down).
        ToolbarCore& core = preview.toolbar().core();
        print_all_width = core.item_by_command(kPreviewPrintAll)->rect.width();
        item_height = core.item_height();
        // Each button is as wide as its label (measured though no painting
        // runs): the long "Print Page Range" is wider than "Print All", and
        // no item overlaps the next.
        range_width = core.item_by_command(kPreviewPrintRange)->rect.width();
        for (int32_t index : core.display_order()) {
          const ToolItem* item = core.item_at(index);
          if (item && item->has_place()) spans.emplace_back(item->rect.left, item->rect.right);
        }
        toolbar_click(preview, kPreviewPrintAll);
      },
      &printed);
  EXPECT_GE(print_all_width, item_height / 2);
  EXPECT_GT(range_width, print_all_width);
  for (size_t i = 1; i < spans.size(); ++i) EXPECT_GT(spans[i].first, spans[i - 1].second) << i;
  const std::string n = std::to_string(count);
  EXPECT_EQ(pages, (std::vector<std::string>{"1/" + n, "2/" + n, n + "/" + n, n + "/" + n,
                                             std::to_string(count - 1) + "/" + n, "1/" + n, n + "/" + n}));
  EXPECT_EQ(zooms, (std::vector<std::string>{"1.1", "0.9", "10"}));
  EXPECT_TRUE(printed);
  EXPECT_EQ(page_count_of(pdf_), count);
  // The zoom and the toolbar's keys are kept in the preview's section.
  EXPECT_EQ(preview_key("Scale"), "10");
  EXPECT_NE(preview_key("ToolbarSize"), "-");
}

// The view: the page area with a scrollbar along its right and bottom
// edges and the corner box between them; the bars' ranges follow the page
// at its zoom; a drag through the window's mouse route scrolls the page
// and the bars; "Outline printable area" in the view's context menu draws
// the outline and is remembered; Exit prints nothing.
TEST_F(PrintPreviewTest, TheViewScrollsAndOutlinesThePrintableArea) {
  bool printed = true;
  Rect page_area, corner, vertical, horizontal;
  Size page;
  int h_maximum = 0, v_maximum = 0, h_page = 0;
  Point before, after, clamped;
  int bar_x = -1, bar_y = -1;
  std::vector<std::string> menu_texts;
  bool bound = false, outline_drawn = false, plain_drawn = true;
  preview_of_lines(
      [&](PrintPreview& preview) {
        PreviewPageControl* view = preview.view();
        ASSERT_NE(view, nullptr);
        // Larger than the view both ways.
        preview.zoom_set(4.0);
        preview.relayout_now();
        page_area = view->page_area();
        corner = view->corner_box();
        vertical = view->vertical_bar().rect_get();
        horizontal = view->horizontal_bar().rect_get();
        view->scrollbars_sync();
        page = preview.page_pixels(static_cast<ControlHost&>(preview).host_canvas()->dpi_get().width);
        ASSERT_GT(page.width, page_area.width() + 200);
        ASSERT_GT(page.height, page_area.height() + 200);
        h_maximum = view->horizontal_bar().maximum;
        v_maximum = view->vertical_bar().maximum;
        h_page = view->horizontal_bar().page;
        // A drag up and to the left moves the page's view down and right.
        preview.scroll_to(100, 100);
        before = preview.scroll();
        const Point start((page_area.left + page_area.right) / 2, (page_area.top + page_area.bottom) / 2);
        const Point end(start.x - 40, start.y - 30);
        preview.button_message(0, true, MK_LBUTTON, lparam_at(start), 7000);
        WindowTestAccess::mouse_move_message(&preview, MK_LBUTTON, lparam_at(end), 7050);
        preview.button_message(0, false, 0, lparam_at(end), 7100);
        after = preview.scroll();
        bar_x = view->horizontal_bar().position;
        bar_y = view->vertical_bar().position;
        // Scrolling stops at the page's edges.
        preview.scroll_to(1000000, -5);
        clamped = preview.scroll();

        // The context menu's item, chosen as the popup chooses it.
        Menu menu;
        ASSERT_TRUE(view->context_menu().build_all(menu, 0, start));
        MenuOption* outline = nullptr;
        for (int i = 0; i < menu.count(); ++i) {
          menu_texts.push_back(menu.at(i)->text_get());
          if (menu.at(i)->command == kPreviewOutline) outline = menu.at(i);
        }
        ASSERT_NE(outline, nullptr);
        bound = outline->is_check_item() && outline->bound_flag == &preview.job().show_margins;
        // The page drawn with and without the outline (red dashes).
        auto has_red = [&]() {
          OffscreenSurface surface;
          if (!surface.create(Size(400, 500), 32, nullptr)) return false;
          preview.zoom_set(0.5);
          preview.page_draw(surface.canvas, Rect(0, 0, 399, 499));
          for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 400; ++x) {
              const COLORREF c = GetPixel(surface.canvas.hdc, x, y);
              if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 80 && ((c >> 16) & 0xFF) < 80) return true;
            }
          return false;
        };
        plain_drawn = has_red();
        outline->checked_set(!outline->checked_get());
        view->command_run(kPreviewOutline, FlagWord<CommandRunFlag>(), 0);
        outline_drawn = has_red();
        toolbar_click(preview, kPreviewExit);
      },
      &printed);
  EXPECT_FALSE(printed);
  // The layout of the view.
  EXPECT_EQ(corner.left, vertical.left);
  EXPECT_EQ(corner.right, vertical.right);
  EXPECT_EQ(corner.top, horizontal.top);
  EXPECT_EQ(corner.bottom, horizontal.bottom);
  EXPECT_EQ(corner.width(), vertical.width());
  EXPECT_EQ(corner.height(), horizontal.height());
  EXPECT_EQ(vertical.top, page_area.top);
  EXPECT_EQ(vertical.bottom, corner.top - 1);
  EXPECT_EQ(horizontal.left, page_area.left);
  EXPECT_EQ(horizontal.right, corner.left - 1);
  EXPECT_EQ(page_area.right, vertical.left - 1);
  EXPECT_EQ(page_area.bottom, horizontal.top - 1);
  // The ranges are the page's size at the zoom, the bar's page the area.
  EXPECT_EQ(h_maximum, page.width - 1);
  EXPECT_EQ(v_maximum, page.height - 1);
  EXPECT_EQ(h_page, page_area.width());
  // The drag.
  EXPECT_EQ(after.x - before.x, 40);
  EXPECT_EQ(after.y - before.y, 30);
  EXPECT_EQ(bar_x, after.x);
  EXPECT_EQ(bar_y, after.y);
  EXPECT_EQ(clamped.x, page.width - page_area.width());
  EXPECT_EQ(clamped.y, 0);
  // The outline.
  EXPECT_NE(std::find(menu_texts.begin(), menu_texts.end(), "Outline printable area"), menu_texts.end());
  EXPECT_TRUE(bound);
  EXPECT_FALSE(plain_drawn);
  EXPECT_TRUE(outline_drawn);
  EXPECT_EQ(preview_key("Outline"), "1");
}

}  // namespace
