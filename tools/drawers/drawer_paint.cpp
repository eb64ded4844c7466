// DrawerControl painting: the page, and each tab as its outline path (the
// same outline the hit test uses), light on the left, dark on the right,
// the current tab joined to the page with a dotted focus outline when the
// drawer holds the focus.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_skin_elements.h"
#include "tools/drawers/tw_drawer.h"

void DrawerControl::paint(Canvas& canvas, const LookState& look) {
  const Color background = skin_color_get(kSkinDrawerBackground);
  // The page, joined to the current tab.
  const Rect& page = inner_rect_get();
  if (!page.is_empty()) canvas.rect_fill(page, background);
  tabs_paint(canvas);
}

void DrawerControl::tabs_paint(Canvas& canvas) {
  const Color background = skin_color_get(kSkinDrawerBackground);
  const Color text = skin_color_get(kSkinDrawerText);
  const Color light = background.brightness_adjusted(0.15);
  const Color dark = background.brightness_adjusted(-0.15);
  if (!canvas.control_font_push()) return;
  canvas.text_color_set(text.word() & 0xFFFFFF);
  for (int i = 0; i < folder_count(); ++i) {
    const DrawerFolder& f = *folders_[static_cast<size_t>(i)];
    const Rect& t = f.tab_rect;
    if (t.is_empty()) continue;
    const bool is_current = i == current_;
    const bool is_hot = i == hot_ && !is_current;
    Color fill = is_current ? background : background.brightness_adjusted(-0.07);
    if (is_hot) fill = background.brightness_adjusted(0.05);
    POINT outline[4];
    for (size_t k = 0; k < 4; ++k) outline[k] = POINT{f.shape[k].x, f.shape[k].y};
    Brush brush;
    Pen edge;
    brush.create_solid(fill);
    edge.create_solid(fill, 1);
    canvas.brush_push(brush);
    canvas.object_select(edge.get());
    canvas.polygon(outline, 4);
    canvas.object_pop();
    canvas.brush_pop();
    // The edges along the outline: light rising on the left and across the
    // top, dark falling on the right; a tab that is not current has a line
    // under it where the page begins.
    const Point& bl = f.shape[0];
    const Point& tl = f.shape[1];
    const Point& tr = f.shape[2];
    const Point& br = f.shape[3];
    canvas.line_color_draw(bl.x, bl.y - 1, tl.x, tl.y, light);
    canvas.line_color_draw(tl.x, tl.y, tr.x - 1, tr.y, light);
    canvas.line_color_draw(tr.x - 1, tr.y, br.x - 1, br.y - 1, dark);
    if (!is_current) canvas.line_color_draw(bl.x, t.bottom, br.x - 1, t.bottom, light);
    canvas.text_draw_wide(t, f.name.w_str(), Canvas::kTextCenterH | Canvas::kTextCenterV, f.name.length_wide(), nullptr);
    if (is_current && has_focus()) {
      Pen dots;
      dots.create_dotted(text, &canvas);
      const int inset = std::max(2, slant_ / 2);
      canvas.rect_outline(Rect(tl.x + 1, t.top + inset, tr.x - 2, t.bottom - inset), dots);
    }
  }
  canvas.font_pop();
}
