// The scrollbar's look: its track (with the notched outline of a slider),
// the two arrows and the thumb with its grip, in the skin elements of its
// parts, brightened while the mouse is over it.
#include <algorithm>
#include <cmath>

#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// std::lround takes halves away from zero, so 8.5 becomes 9.
int scrollbar_paint_round(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

void Scrollbar::paint(Canvas& canvas, const LookState& look) {
  if (!is_shown()) return;
  Rect bar = rect_get();
  if (bar.is_empty()) return;
  const bool horizontal = is_horizontal();
  const int breadth = horizontal ? bar.height() : bar.width();
  // The border is held to about a third of the breadth: a breadth of 16 allows 17 / 3 = 5. The
  // empty bar has already returned, so the upper bound cannot fall below 0, which std::clamp
  // needs.
  const int border = std::clamp(border_px(), 0, (breadth + 1) / 3);
  const bool black_edge = setting_bool_get(kSettingBlackControlEdge);
  const int edge_style = black_edge ? static_cast<int>(flag_bits(PaintFlag::BlackEdge)) : 0;

  // 2. The thumb keeps the full bar; the track may be narrowed across it.
  // The thumb's place is kept for the hit tests.
  thumb_rect = thumb_rect_get(track_get());
  // Only this copy is cut down for NarrowThumb further on. The member keeps the bar's full
  // breadth, so the thumb can be hit beside its drawn edge.
  Rect thumb = thumb_rect;
  if (track_factor < 1.0f) {
    // With breadth 17 and factor 0.5 the track is 9 pixels, moved in by (17 - 9) / 2 = 4. The
    // lower limit of 1 keeps a tiny factor from emptying it.
    int narrowed = std::max(1, scrollbar_paint_round(breadth * static_cast<double>(track_factor)));
    if (horizontal) {
      bar.top += (breadth - narrowed) / 2;
      bar.bottom = bar.top + narrowed - 1;
    } else {
      bar.left += (breadth - narrowed) / 2;
      bar.right = bar.left + narrowed - 1;
    }
  }

  // 3. The track's background, inside its (notched) outline.
  if (!flags.has(ScrollbarFlag::NoBackground)) {
    const int interior = interior_element();
    Region outline;
    notch_region_build(outline, bar);
    // The element is drawn over the whole rectangle and the clip cuts out the notches. The pop
    // must follow before the frame, arrows and thumb are drawn, or they would be clipped too.
    canvas.clip_push_region(outline.get());
    paint_element_render(canvas, bar, interior, 1.0);
    canvas.clip_pop();
    Color edge = skin_color_get(interior);
    if (black_edge && border > 0 && edge_color_make(&edge)) {
      int thin = thin_line_width_get(&canvas);
      Rect grown = bar;
      // A negative deflate grows the rectangle, so the frame's region reaches past the track by
      // the line's width. The notches are rebuilt for the grown rectangle.
      grown.deflate(-thin);
      Region frame;
      notch_region_build(frame, grown);
      Brush brush;
      brush.create_solid(edge);
      canvas.region_frame(frame, brush, Size(thin, thin));
    }
  }

  // 4. Brighter while hot.
  const double h = look.hot ? 1.0 + 0.15 * std::clamp(static_cast<double>(hot_fraction), 0.0, 1.0) : 1.0;
  Color arrow_color = skin_color_get(look_elements_get(skin(), look).text);
  // The factor h runs from 1.0 to 1.15; a half faded look gives 1.075. A colour of none is left as
  // it is instead of being scaled.
  if (!arrow_color.is_none() && h != 1.0) arrow_color = arrow_color.lightness_scaled(h);

  // 5. Arrows.
  const Surface* arrow_surface = skin_element_get(arrow_element());
  // Without a surface only the arrows are skipped; the thumb below is still painted.
  if (!flags.has(ScrollbarFlag::NoArrows) && arrow_surface) {
    float margin = border < 2 ? 0.2f : 0.12f;
    if (flags.has(ScrollbarFlag::SmallArrows)) margin *= 0.2f;
    const int first = setting_int_get(horizontal ? kSettingBA_ScrollbarX1 : kSettingBA_ScrollbarY1);
    const int second = setting_int_get(horizontal ? kSettingBA_ScrollbarX2 : kSettingBA_ScrollbarY2);
    const Rect* arrows[2] = {&low_arrow_rect, &high_arrow_rect};
    const int glyphs[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      if (arrows[i]->is_empty()) continue;
      // The loop's 0 and 1 stand for parts 2 and 3, the numbers press stores for the arrows.
      bool pressed = pressed_part == i + 2;
      int arrow_flags =
          edge_style | (pressed ? Canvas::kSurfaceGlyphPressed | static_cast<int>(flag_bits(PaintFlag::Sunken)) : 0);
      // A negative glyph setting becomes 0, since the cast to unsigned would turn it into a huge
      // number. A pressed arrow is slightly darker: fully hot it gets 0.96 * 1.15 = 1.104.
      canvas.surface_glyph_draw(*arrows[i], static_cast<unsigned>(std::max(0, glyphs[i])), arrow_color, *arrow_surface,
                                border, arrow_flags, margin, pressed ? 0.96 * h : h);
    }
  }

  // 6. The thumb, with its glyph or its grip.
  const int thumb_part = thumb_element();
  const Surface* thumb_surface = skin_element_get(thumb_part);
  if (thumb.is_empty() || !thumb_surface) return;
  // The cut applies on both sides: breadth 17 gives round(2.55) = 3, leaving 11 pixels. A disabled
  // thumb keeps the full breadth.
  if (flags.has(ScrollbarFlag::NarrowThumb) && look.enabled) {
    int cut = scrollbar_paint_round(0.15 * breadth);
    if (horizontal) {
      thumb.deflate_y(cut);
    } else {
      thumb.deflate_x(cut);
    }
    if (thumb.is_empty()) return;
  }
  const int glyph = flags.has(ScrollbarFlag::NoThumbGlyph)
                        ? 0
                        : setting_int_get(horizontal ? kSettingBA_ScrollButtonX : kSettingBA_ScrollButtonY);
  // Only the values 76 and 77 lead to the hand-drawn grip. NoThumbGlyph yields 0 and so ends here,
  // without a grip.
  if (glyph != 76 && glyph != 77) {
    canvas.surface_glyph_draw(thumb, static_cast<unsigned>(std::max(0, glyph)), arrow_color, *thumb_surface, border,
                              edge_style | Canvas::kSurfaceGlyphSquare, 0.12f, h);
    return;
  }
  canvas.surface_paint(thumb, *thumb_surface, border, edge_style, h);
  Rect grip = thumb;
  grip.deflate(border);
  if (grip.is_empty()) return;
  const int s = grip.make_square();
  const int across = scrollbar_paint_round(s * (border < 2 ? 0.2 : 0.13));
  const int length = horizontal ? thumb.width() : thumb.height();
  // The grip needs a thumb whose length inside the borders is at least three times the square's
  // side. With side 13 and border 2, a thumb of 60 passes (39 < 57) and one of 40 does not (39 >=
  // 37).
  if (3 * s >= length - 2 * border + 1) return;
  // glyph 77: horizontal bars one under the other; 76: vertical bars side by side.
  if (glyph == 77) {
    grip.deflate_x(across);
  } else {
    grip.deflate_y(across);
  }
  // A side below 5 pixels gives thickness 0, and no grip is drawn.
  const int thickness = s / 5;
  if (thickness <= 0 || grip.is_empty()) return;
  Color grip_color = skin_color_get(thumb_part);
  if (grip_color.is_none()) return;
  // The pressed tint comes first, so the light or dark choice on the next line is made from the
  // colour already tinted.
  if (pressed_part == 1) grip_color = grip_color.lightness_scaled(1.15);
  grip_color = grip_color.is_light() ? grip_color.brightness_adjusted(-0.1) : grip_color.brightness_adjusted(0.1);
  // The distance from one bar's start to the next. Side 13 gives thickness 2 and step (13 - 6) / 2
  // + 2 = 5, so the bars start at 0, 5 and 10 and stay inside the square.
  const int step = (s - 3 * thickness) / 2 + thickness;
  for (int i = 0; i < 3; ++i) {
    Rect line = grip;
    if (glyph == 77) {
      line.top = grip.top + i * step;
      line.bottom = line.top + thickness - 1;
    } else {
      line.left = grip.left + i * step;
      line.right = line.left + thickness - 1;
    }
    canvas.rect_fill(line, grip_color);
  }
}
