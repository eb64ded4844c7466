// A control's image: its window drawn into a bitmap of the control's size
// at the control's place, as windows are rendered for printing.
#include <cmath>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_surface.h"
#include "system/tw_message_pump.h"
#include "window/tw_window.h"

bool Control::image_capture(Bitmap& bitmap, FlagWord<RenderFlag> flags, double scale) {
  if (!is_shown() || !window_) return false;
  // Pumping messages can run handlers that destroy the control or take it out of its window, so
  // both are asked again before any member is used. The same holds after capture_prepare, where
  // the host is asked too.
  ControlRef self(this);
  message_queue_pump_for(10);
  if (!self.alive() || !window_) return false;
  ControlHost* host = window_;
  if (!host->host_is_window()) return false;
  relayout();
  Rect r = rect_screen_get();
  if (r.is_empty()) return false;
  BitmapCanvas canvas;
  if (!canvas.bitmap_create_dib(Size(r.width(), r.height()), 24, nullptr)) return false;
  capture_prepare();
  if (!self.alive() || !window_ || !ControlHost::host_is_alive(host)) return false;
  if (!host->host_render_screen_rect(&canvas, r, flags)) return false;
  if (!bitmap.from_hbitmap(canvas.bitmap, canvas.hdc_get(), 24)) return false;
  capture_paint(bitmap);
  if (!self.alive()) return false;
  // A scale of 1, zero or below leaves the picture at screen size. Otherwise the sides are rounded
  // to the nearest pixel: a width of 101 at 0.5 gives 51.
  if (scale != 1.0 && scale > 0) {
    int w = static_cast<int>(std::lround(r.width() * scale));
    int h = static_cast<int>(std::lround(r.height() * scale));
    return bitmap.resample(w, h, 24, 1.0, nullptr, 0);
  }
  return true;
}
