// The meter: the fraction it shows, its painting and its markers.
#include <algorithm>
#include <cmath>

#include "controls/paint/tw_control_paint.h"
#include "draw/tw_canvas.h"
#include "draw/tw_skin_table.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "tools/small/tw_small_controls.h"

// Shows a fraction as a filled bar with optional dotted marker lines. A new fraction is clamped
// and triggers a repaint only when it differs from the stored one. Painting draws frame and fill
// from skin elements, then places the markers inside the border, whose width is the base control's
// reduced by a third.
MeterControl::MeterControl() { transparent_set(false); }

void MeterControl::fraction_set(double value) {
  // NaN would pass through clamp and, being unequal to itself, would also defeat the change test
  // below.
  if (std::isnan(value)) value = 0.0;
  double clamped = std::clamp(value, 0.0, 1.0);
  if (clamped == fraction) return;
  fraction = clamped;
  invalidate();
}

int32_t MeterControl::paint_style() const {
  // The parts occupy separate bits, so adding them is the same as combining flags: vertical with a
  // black edge is 5 + 2 = 7.
  int32_t style = vertical ? 5 : 1;
  if (setting_bool_get(kSettingBlackControlEdge)) style += 2;
  if (is_disabled()) style += Canvas::kSurfaceMeterDim;
  return style;
}

int MeterControl::marker_position(const Rect& inner, bool is_vertical, double marker) {
  // Measured upwards from the bottom: height 200 and marker 0.25 give bottom - 50.
  if (is_vertical) return inner.bottom - static_cast<int>(std::trunc(inner.height() * marker));
  // Width 200 and marker 0.25 give left + 49. Marker 0 would give left - 1, which max brings back
  // to left.
  return std::max(inner.left, static_cast<int>(std::trunc(inner.width() * marker)) + inner.left - 1);
}

void MeterControl::do_border_update() {
  PlainControl::do_border_update();
  // The base update comes first because this scales the width it leaves. A border of 3 becomes 2;
  // a border of 1 would truncate to 0 and is held at 1.
  border_px_set(std::max(1, static_cast<int>(border_px() * 0.67)));
}

void MeterControl::paint(Canvas& canvas, const LookState& look) {
  const Surface* frame = skin_element_get(kSkinMeterBG);
  const Surface* fill = skin_element_get(kSkinMeterFG);
  Rect r = rect_get();
  if (!frame || !fill || r.is_empty()) return;
  canvas.meter_draw(r, *frame, border_px(), fraction, *fill, paint_style());
  if (markers.empty()) return;
  Rect inner = r;
  inner.deflate(border_px());
  Pen pen;
  pen.create_dotted(Color::contrast_from(skin_element_color_get(kSkinMeterFG), 0.5, -0.5), &canvas);
  canvas.object_select(pen.get());
  for (double m : markers) {
    int at = marker_position(inner, vertical, m);
    if (vertical) {
      canvas.line_draw_xy(inner.left, at, inner.right, at);
    } else {
      canvas.line_draw_xy(at, inner.top, at, inner.bottom);
    }
  }
  canvas.object_pop();
}
