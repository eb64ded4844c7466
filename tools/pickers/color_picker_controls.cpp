// The colour picker's own controls: the colour map, the luminosity strip
// and the preview.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "system/tw_ticks.h"
#include "tools/pickers/tw_color_picker.h"

namespace {

// shared_map divides by 99, one less than this, so that the first and last pixels reach 0 and 1
// exactly. A new size needs new divisors there too.
constexpr int kMapSize = 100;
// The map's side when the window cannot measure (interface units).
constexpr double kMapSideUnits = 9.0;
constexpr double kStripWidthUnits = 1.2;

// A control that sits in no window passes a null canvas, so the conversion must cope without one
// to measure on.
int units_px(Control& control, double units) {
  ControlHost* host = control.window();
  return font_units_to_pixels(units, host ? host->host_canvas() : nullptr);
}

// The point's position along a side of `side` pixels as a fraction 0 ... 1.
Point map_point(const Rect& r, const MouseEvent& event) {
  // The result is in pixels from the rectangle's top left, not yet divided by the side; the
  // callers pass r.width() along with it. Nothing is clamped here, so a captured drag can give
  // negative offsets or offsets beyond the side.
  return Point(event.point.x - r.left, event.point.y - r.top);
}

}  // namespace

// ---- The map ----

Bitmap& ColorMapControl::shared_map() {
  // One bitmap serves all map controls: it is filled while still empty, and later calls return it
  // as it stands.
  static Bitmap map;
  if (map.is_empty() && map.create(kMapSize, kMapSize, 24)) {
    for (int j = 0; j < kMapSize; ++j) {
      for (int i = 0; i < kMapSize; ++i) {
        // Hue grows to the right and saturation falls downwards: pixel (0, 0) has hue 0 and
        // saturation 1, row 99 has saturation 0. The marker in paint relies on this layout.
        Color c = Color::from_hsl(i / 99.0, (99 - j) / 99.0, 0.5);
        map.pixel_set(i, j, c.word());
      }
    }
    map.pixels_changed();
  }
  return map;
}

int ColorMapControl::do_natural_width_get() { return units_px(*this, kMapSideUnits); }

void ColorMapControl::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  canvas.bitmap_draw(shared_map(), r, 0);
  // The marker: a small cross in a colour that stands out on the map.
  Color c = picker_.color_get();
  if (c.is_none()) return;
  ColorHsl hsl = color_hsl_of(c);
  // Multiplying before dividing keeps the integer precision: hue 128 on a map 200 wide gives 128 *
  // 200 / 255 = 100.
  int x = r.left + hsl.hue * r.width() / 255;
  int y = r.top + (255 - hsl.saturation) * r.height() / 255;
  const int arm = std::max(3, r.width() / 25);
  const Color ink = Color::from_rgb(0, 0, 0);
  // The arms are cut at the map's edges, so a marker near a border does not paint over its
  // neighbours.
  canvas.rect_fill(Rect(std::max(r.left, x - arm), y, std::min(r.right, x + arm), y), ink);
  canvas.rect_fill(Rect(x, std::max(r.top, y - arm), x, std::min(r.bottom, y + arm)), ink);
}

bool ColorMapControl::left_press(const MouseEvent& event) {
  if (event.modifiers.word() != 0) return false;
  Rect r = rect_get();
  // A press the picker turns down still counts as handled, but the mouse is not captured and no
  // drag begins.
  if (!picker_.map_press(map_point(r, event), r.width(), tick_count_now())) return true;
  mouse_capture_begin();
  return true;
}

bool ColorMapControl::left_release(const MouseEvent& event) {
  if (!picker_.map_dragging()) return false;
  mouse_capture_end();
  picker_.map_release();
  return true;
}

bool ColorMapControl::mouse_moved(const MouseEvent& event) {
  if (!picker_.map_dragging()) return false;
  // The button can come up without left_release being called here. The first move that shows it up
  // ends the drag; otherwise the colour would go on following the mouse.
  if (!event.buttons.has(MouseButton::Left)) {
    mouse_capture_end();
    picker_.map_release();
    return true;
  }
  Rect r = rect_get();
  picker_.map_drag(map_point(r, event), r.width());
  return true;
}

// ---- The luminosity strip ----

int LuminosityStrip::do_natural_width_get() { return units_px(*this, kStripWidthUnits); }

void LuminosityStrip::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  ColorHsl hsl = color_hsl_of(picker_.color_get());
  const int h = r.height();
  for (int row = 0; row < h; ++row) {
    ColorHsl at = hsl;
    // The top row gets 255 and the bottom row 0; with 101 rows, row 50 gets 255 - 127 = 128. A
    // strip one row high would divide by zero, so it takes the middle value.
    at.luminosity = h > 1 ? 255 - row * 255 / (h - 1) : 128;
    canvas.rect_fill(Rect(r.left, r.top + row, r.right, r.top + row), color_of_hsl(at));
  }
}

// ---- The preview ----

ColorPreview::ColorPreview() { plain_word = kCommandColorPreviewClick; }

void ColorPreview::color_set(Color value) {
  if (value == color) return;
  color = value;
  invalidate();
}

int ColorPreview::do_natural_height_get(int width) { return units_px(*this, size); }

void ColorPreview::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  if (!color.is_none()) canvas.rect_fill(r, color);
  if (text_.length == 0) return;
  // With no colour set nothing is filled, and the text is white.
  Color ink = !color.is_none() && color.is_light() ? Color::from_rgb(0, 0, 0) : Color::from_rgb(255, 255, 255);
  canvas.text_color_set(ink.word());
  // font_pop belongs to a font that was selected, so a failed selection must leave before it.
  if (!font_select(canvas)) return;
  canvas.text_draw_aligned_wide(r, text_.w_str(), 'a', text_.length_wide(), nullptr);
  canvas.font_pop();
}

bool ColorPreview::left_click(const MouseEvent& event) {
  if (window()) window()->host_command_send(kCommandColorPreviewClick, 0);
  return true;
}
