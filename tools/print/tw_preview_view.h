// The print preview's view: the page area where the preview draws the page,
// a vertical and a horizontal scrollbar along its right and bottom edges and
// the corner box between them. A drag with the left button over the page
// scrolls it; its context menu has "Outline printable area".
#pragma once

#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"

class PrintPreview;

class PreviewPageControl : public PlainControl {
 public:
  explicit PreviewPageControl(PrintPreview& preview);

  // The area the page is drawn in and the square between the scrollbars
  // (canvas coordinates, from the last layout).
  const Rect& page_area() const { return page_area_; }
  const Rect& corner_box() const { return corner_; }
  Scrollbar& vertical_bar() { return vertical_; }
  Scrollbar& horizontal_bar() { return horizontal_; }
  // The scrollbars' ranges follow the page at its zoom and the area; their
  // positions the preview's scroll offset.
  void scrollbars_sync();

 protected:
  int do_natural_height_get(int width) override { return 400; }
  bool cursor_for_point(Point point) override;

  void subcontrols_register() override;
  void do_relayout() override;
  void paint(Canvas& canvas, const LookState& look) override;
  void notice_scrollbar_changed(Scrollbar* bar) override;
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  bool hwheel(const MouseEvent& event, double amount) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;

 private:
  PrintPreview& preview_;
  Scrollbar vertical_;
  Scrollbar horizontal_;
  Rect page_area_;
  Rect corner_;
  bool dragging_ = false;
  Point drag_;
};
