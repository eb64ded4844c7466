// The print preview's view: the page area, its two scrollbars and the
// corner box, dragging and the wheel, the cursor and the context menu.
#include "tools/print/tw_preview_view.h"

#include <algorithm>
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "system/tw_message_pump.h"
#include "tools/print/tw_print_preview.h"
#include "window/tw_framework.h"
#include "window/tw_menu.h"

// Shows the preview's page in a scrollable area and turns dragging, the wheel and the scrollbars
// into scroll positions. The PrintPreview holds the scroll offset: scrollbars_sync copies it to
// the bars, and notice_scrollbar_changed and dragging send new offsets back. The layout has to set
// the page area before the bars can be synced or the page drawn, so paint lays the control out
// itself when that area is still empty.
PreviewPageControl::PreviewPageControl(PrintPreview& preview) : preview_(preview) {
  horizontal_.flags.add(ScrollbarFlag::Horizontal);
  subcontrols_register();
}

void PreviewPageControl::subcontrols_register() {
  subcontrol_add(&vertical_);
  subcontrol_add(&horizontal_);
}

void PreviewPageControl::do_relayout() {
  PlainControl::do_relayout();
  Rect area = rect_get();
  if (area.is_empty()) return;
  const int v = vertical_.natural_width_get();
  const int h = horizontal_.natural_height_get(area.width());
  // Rectangles include their last pixel, hence the + 1. With an area of 0 to 799 by 0 to 599 and
  // bars 16 thick, the page takes 0 to 783 by 0 to 583 and the corner 784 to 799 by 584 to 599,
  // without overlap.
  corner_ = Rect(area.right - v + 1, area.bottom - h + 1, area.right, area.bottom);
  vertical_.rect_set(Rect(area.right - v + 1, area.top, area.right, area.bottom - h));
  horizontal_.rect_set(Rect(area.left, area.bottom - h + 1, area.right - v, area.bottom));
  page_area_ = Rect(area.left, area.top, area.right - v, area.bottom - h);
  vertical_.display_set(true);
  horizontal_.display_set(true);
  // The resolution comes from the window's canvas, so this waits until there is one. It comes
  // before scrollbars_sync, which asks the preview for its page size and scroll.
  if (window() && window()->host_canvas())
    preview_.view_area_set(Size(page_area_.width(), page_area_.height()), window()->host_canvas()->dpi_get().width);
  scrollbars_sync();
}

void PreviewPageControl::scrollbars_sync() {
  if (page_area_.is_empty() || !window() || !window()->host_canvas()) return;
  const Size page = preview_.page_pixels(window()->host_canvas()->dpi_get().width);
  const Point scroll = preview_.scroll();
  const int width = page_area_.width(), height = page_area_.height();
  // The lower limits keep the range from turning negative and the visible part from being zero.
  horizontal_.state_set(0, std::max(0, page.width - 1), std::max(1, width), scroll.x);
  vertical_.state_set(0, std::max(0, page.height - 1), std::max(1, height), scroll.y);
  // The steps follow the page's size in pixels: a page 1000 wide moves by 20 for a line and by 111
  // for a page.
  horizontal_.line_step = std::max(1, page.width / 50);
  vertical_.line_step = std::max(1, page.height / 50);
  horizontal_.page_step = std::max(1, page.width / 9);
  vertical_.page_step = std::max(1, page.height / 9);
}

void PreviewPageControl::paint(Canvas& canvas, const LookState& look) {
  if (page_area_.is_empty()) relayout();
  preview_.page_draw(canvas, page_area_);
  canvas.rect_fill(corner_, PrintPreview::backdrop());
  // Syncing at each paint brings a changed page size or offset to the bars along with the redrawn
  // page.
  scrollbars_sync();
}

void PreviewPageControl::notice_scrollbar_changed(Scrollbar* bar) {
  if (bar != &horizontal_ && bar != &vertical_) return;
  // Both positions are passed, so the bar that did not move keeps its offset.
  preview_.scroll_to(horizontal_.position, vertical_.position);
}

bool PreviewPageControl::left_press(const MouseEvent& event) {
  if (!page_area_.contains_point(event.point)) return false;
  dragging_ = true;
  drag_ = event.point;
  return true;
}

bool PreviewPageControl::left_release(const MouseEvent& event) {
  // A drag ends wherever the button is released, but the release counts as handled only over the
  // page.
  dragging_ = false;
  return page_area_.contains_point(event.point);
}

bool PreviewPageControl::mouse_moved(const MouseEvent& event) {
  if (corner_.contains_point(event.point)) return true;
  if (!dragging_) return false;
  // The button may have been released where this control got no notice of it; the first move
  // without it ends the drag.
  if (!event.buttons.has(MouseButton::Left)) {
    dragging_ = false;
    return false;
  }
  const Point scroll = preview_.scroll();
  // The page follows the pointer: moving from 100 to 90 adds 10 to the offset. The start point
  // then moves along, so no distance is counted twice.
  preview_.scroll_to(scroll.x + drag_.x - event.point.x, scroll.y + drag_.y - event.point.y);
  drag_ = event.point;
  return true;
}

// Over the horizontal bar the wheel scrolls it; anywhere else the page
// scrolls up and down.
bool PreviewPageControl::vwheel(const MouseEvent& event, double amount) {
  Scrollbar& bar = horizontal_.rect_get().contains_point(event.point) ? horizontal_ : vertical_;
  // One unit of the wheel moves three line steps: with a line step of 20, an amount of 1 gives 60
  // pixels.
  const int step = std::max(1, bar.line_step) * 3;
  // A turn towards the user (a positive amount) scrolls down.
  bar.position_set(bar.position + static_cast<int>(std::lround(amount * step)), true);
  return true;
}

bool PreviewPageControl::hwheel(const MouseEvent& event, double amount) {
  const int step = std::max(1, horizontal_.line_step) * 3;
  horizontal_.position_set(horizontal_.position + static_cast<int>(std::lround(amount * step)), true);
  return true;
}

bool PreviewPageControl::cursor_for_point(Point point) {
  if (!window()) return false;
  // True means that the cursor has been chosen here; over the bars the answer is false.
  if (corner_.contains_point(point)) {
    window()->host_cursor_show(ControlCursor::NotAllowed);
    return true;
  }
  if (!page_area_.contains_point(point)) return false;
  ::cursor_set(standard_cursor_get(StandardCursor::kSizeAll));
  return true;
}

bool PreviewPageControl::context_menu_build(Control* origin, int x, int y) {
  if (MenuOption* item =
          context_menu().item_add("Outline printable area", kPreviewOutline, nullptr, MenuOptionFlag::None)) {
    item->flags.add(MenuOptionFlag::CheckItem);
    // The menu changes the job's flag directly through this pointer, so command_dispatch has only
    // to redraw.
    item->bound_flag = &preview_.job().show_margins;
  }
  return PlainControl::context_menu_build(origin, x, y);
}

// The menu's item has already turned the flag over: the page is drawn
// again with or without the outline.
bool PreviewPageControl::command_dispatch(int32_t id) {
  if (id != kPreviewOutline) return PlainControl::command_dispatch(id);
  invalidate();
  return true;
}
