// BarDrawer painting: the bar strip on its surface (with the black edge
// by the setting), each bar's caption
// centred (the current bar on the highlight surface with a dotted focus
// outline, dimmed bars faded), two-line dividers between the bars, the
// scroll areas with their arrows (highlighted while pressed or hovered)
// and the drop mark where a dragged bar would land.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_glyph.h"
#include "draw/tw_skin_table.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_skin_elements.h"
#include "tools/drawers/tw_drawer.h"

namespace {

// The arrows of the scroll areas.
constexpr unsigned kGlyphScrollBack = 73;
constexpr unsigned kGlyphScrollForward = 69;

void bar_surface_fill(Canvas& canvas, const Rect& rect, int element, int border) {
  if (rect.is_empty()) return;
  const Surface* surface = skin_element_get(element);
  if (!surface || !canvas.surface_paint(rect, *surface, border, 0, 1.0)) canvas.rect_fill(rect, skin_color_get(element));
}

}  // namespace

void BarDrawer::paint(Canvas& canvas, const LookState& look) {
  const Rect& page = inner_rect_get();
  if (!page.is_empty()) canvas.rect_fill(page, skin_color_get(kSkinDrawerBackground));
  const DrawerFolder* first = folder_at(0);
  if (!first) return;
  const Rect& r = rect_get();
  const int top = first->tab_rect.top, bottom = first->tab_rect.bottom;
  const int height = bottom - top + 1;
  // The strip across the tab area, its border with the black edge when the
  // setting BlackControlEdge is on.
  const Rect strip(r.left, r.top, r.right, r.top + tab_row_height() - 1);
  if (!paint_element(canvas, strip, kSkinDrawerBarBG, border_px(), PaintFlag::None, 1.0)) {
    canvas.rect_fill(strip, skin_color_get(kSkinDrawerBarBG));
  }
  const Color background = skin_color_get(kSkinDrawerBarBG);
  const Color foreground = skin_color_get(kSkinDrawerBarFG);

  // The bars, clipped to the room between the scroll areas.
  const int view_left = scrollable_ ? left_area_.right + 1 : r.left;
  const int view_right = scrollable_ ? right_area_.left - 1 : right_limit_;
  canvas.clip_push_rect(Rect(view_left, top, view_right, bottom));
  if (canvas.control_font_push()) {
    const int line = std::max(1, font_units_to_pixels(0.06, &canvas));
    const int divider_inset = static_cast<int>(height * 0.07);
    for (int i = 0; i < folder_count(); ++i) {
      const DrawerFolder& f = *folder_at(i);
      const Rect& t = f.tab_rect;
      Color text = foreground;
      if (i == current()) {
        const int inset = static_cast<int>(height * 0.08);
        // Framed, as the skin's highlight may lie close to the strip's colour.
        bar_surface_fill(canvas, Rect(t.left + inset, t.top + inset, t.right - inset, t.bottom - inset),
                         kSkinHighlight2Background, std::max(1, border_px()));
        text = skin_color_get(kSkinHighlight2Text);
      } else if (i == hot_folder()) {
        canvas.rect_fill(Rect(t.left + 1, t.top + 1, t.right - 1, t.bottom - 1), background.brightness_adjusted(0.08));
      }
      if (f.flags.has(DrawerFolderFlag::Dimmed)) text = Color::mix(text, background, 0.4).brightness_adjusted(-0.2);
      canvas.text_color_set(text.word() & 0xFFFFFF);
      canvas.text_draw_wide(t, f.name.w_str(), Canvas::kTextCenterH | Canvas::kTextCenterV, f.name.length_wide(),
                            nullptr);
      if (i == current() && has_focus()) {
        Pen dots;
        dots.create_dotted(text, &canvas);
        const int inset = std::max(1, height / 16);
        canvas.rect_outline(Rect(t.left + inset, t.top + inset, t.right - inset, t.bottom - inset), dots);
      }
      // A divider after every bar but the last.
      if (i + 1 < folder_count()) {
        const Rect d(t.right - line + 1, t.top + divider_inset, t.right, t.bottom - divider_inset);
        canvas.rect_fill(Rect(d.left - line, d.top, d.left - 1, d.bottom), background.brightness_adjusted(-0.1));
        canvas.rect_fill(d, background.brightness_adjusted(0.15));
      }
    }
    canvas.font_pop();
  }
  // The drop mark: a strip just before the bar at the drop position.
  if (drop_mark() >= 0) {
    const DrawerFolder* at = folder_at(drop_mark());
    const int x = at ? at->tab_rect.left : folder_at(folder_count() - 1)->tab_rect.right + 1;
    canvas.rect_fill(Rect(x - drop_mark_width_ / 2, top, x - drop_mark_width_ / 2 + drop_mark_width_ - 1, bottom),
                     foreground);
  }
  canvas.clip_pop();

  if (!scrollable_) return;
  const struct {
    const Rect& area;
    unsigned glyph;
    bool lit;
  } areas[] = {
      {left_area_, kGlyphScrollBack,
       scroll_state_ == BarScrollState::BackPressed || scroll_state_ == BarScrollState::BackHovered},
      {right_area_, kGlyphScrollForward,
       scroll_state_ == BarScrollState::ForwardPressed || scroll_state_ == BarScrollState::ForwardHovered},
  };
  for (const auto& a : areas) {
    Rect g = a.area;
    const int dx = static_cast<int>(g.width() * 0.18), dy = static_cast<int>(g.height() * 0.18);
    g = Rect(g.left + dx, g.top + dy, g.right - dx, g.bottom - dy);
    if (a.lit) canvas.rect_fill(g, skin_color_get(kSkinHighlightBackground));
    glyph_draw(canvas, a.glyph, g, a.lit ? skin_color_get(kSkinHighlightText) : foreground);
  }
}
