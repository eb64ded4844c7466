// Window and control images: rendering, the clipboard, files and printing.
#include <algorithm>
#include <cmath>
#include <string>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_image.h"
#include "draw/tw_picture.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_surface.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_clipboard.h"
#include "system/tw_message_pump.h"
#include "tools/capture/tw_capture.h"
#include "tools/print/tw_print_options.h"
#include "tools/prompts/tw_file_prompts.h"
#include "window/tw_paint.h"
#include "window/tw_window.h"
#include "window/tw_window_flags.h"

namespace {

// The broadcast that applies a setting as it is in memory (the "changed"
// one reads it back from the settings file first).
constexpr uint32_t kCaptureSettingApplied = 0x46053175;

double scale_of(FlagWord<CaptureFlag> flags, double scale) { return flags.has(CaptureFlag::Smaller) ? 0.75 : scale; }

bool image_resample(Bitmap& image, double scale) {
  if (scale == 1.0) return true;
  if (!(scale > 0)) return false;
  int w = std::max(1, static_cast<int>(std::lround(image.width * scale)));
  int h = std::max(1, static_cast<int>(std::lround(image.pixel_height() * scale)));
  return image.resample(w, h, 24, 1.0, nullptr, 0);
}

bool image_save(WindowBase* owner, const Bitmap& image, const String& wide_path, FlagWord<CaptureFlag> flags,
                int quality, const char16_t* title, const char16_t* done, const char16_t* what) {
  bool ok = wide_path.length_wide() > 0 && picture_save_file(wide_path.w_str(), image, quality, 0);
  if (ok) {
    if (flags.has(CaptureFlag::ReportSaved) && owner)
      file_created_show(owner, wide_path, title, done, &g_picture_capture, CreatedFlag::None);
    return true;
  }
  if (!flags.has(CaptureFlag::NoFailureBox) && owner) {
    std::u16string text = u"Failed to save ";
    text += what;
    text += u" image to \"";
    text.append(wide_path.w_str(), static_cast<size_t>(wide_path.length_wide()));
    text += u"\".";
    owner->message_box_wide(text.c_str(), title, MessageFlag::None, &g_picture_capture);
  }
  return false;
}

// A picture printed through the image form of the print options window.
bool picture_print(WindowBase* owner, Bitmap& image, const char* title) {
  Picture picture;
  picture.pixels = image;
  PicturePrintJob job;
  job.picture = &picture;
  PrintOptionsWindow window(job, PrintOptionRow::Preview);
  return image_print_run(owner, window, title, 1, title);
}

// The factor of an enlarged capture: the smaller of how many times the
// work area holds the window across and down (whole times), at most 1.5;
// 1 when that is not above 1.08.
double enlarge_factor(WindowBase& window) {
  Rect frame;
  if (!window.frame_rect_get(&frame) || frame.is_empty()) return 1.0;
  Rect work = window.work_area_get();
  int across = work.width() / frame.width(), down = work.height() / frame.height();
  double times = std::min(across, down);
  return times > 1.08 ? std::min(times, 1.5) : 1.0;
}

// The interface and the window enlarged while it lives: the control font
// size in memory only (the settings file is not written, no other window
// hears of it) and the client area by the factor, the frame's borders kept.
// Both come back when it ends.
class EnlargedWindow {
 public:
  EnlargedWindow(WindowBase& window, double factor) : window_(window) {
    window_.frame_rect_get(&frame_);
    Rect client;
    window_.client_rect_get(&client);
    font_size_ = control_font_size_get();
    font_size_apply(font_size_ * factor);
    const int width = frame_.width() + static_cast<int>(std::lround(client.width() * (factor - 1)));
    const int height = frame_.height() + static_cast<int>(std::lround(client.height() * (factor - 1)));
    window_.frame_rect_set(Rect(frame_.left, frame_.top, frame_.left + width - 1, frame_.top + height - 1), 1);
    window_.relayout_now();
  }
  ~EnlargedWindow() {
    font_size_apply(font_size_);
    if (!WindowBase::is_alive(&window_)) return;
    window_.frame_rect_set(frame_, 1);
    window_.relayout_now();
    window_.invalidate();
  }
  EnlargedWindow(const EnlargedWindow&) = delete;
  EnlargedWindow& operator=(const EnlargedWindow&) = delete;

 private:
  void font_size_apply(double points) {
    Var v;
    v.set_double(points);
    setting_store(kSettingControlFontSize, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    if (WindowBase::is_alive(&window_)) window_.broadcast_relay(kCaptureSettingApplied, kSettingControlFontSize);
  }
  WindowBase& window_;
  Rect frame_;
  double font_size_ = 0;
};

// The render flags of capture flags: greyscale text is print quality.
FlagWord<RenderFlag> capture_render_flags(FlagWord<CaptureFlag> capture_flags) {
  return capture_flags.has(CaptureFlag::GreyscaleText) ? RenderFlag::PrintQuality : RenderFlag::None;
}

}  // namespace

bool window_image_render(WindowBase& window, Bitmap& image, FlagWord<CaptureFlag> flags, double scale) {
  if (!window.hwnd()) return false;
  // A minimised or hidden window is shown first.
  if (window.is_minimized()) window.restore_and_activate();
  window.show(true);
  message_queue_pump_for(10);
  Rect client;
  if (!window.client_rect_get(&client) || client.is_empty()) return false;
  if (flags.has(CaptureFlag::Enlarge)) {
    const double factor = enlarge_factor(window);
    if (factor > 1.0) {
      {
        EnlargedWindow enlarged(window, factor);
        if (!window_image_render(window, image, flags.without(CaptureFlag::Enlarge), 1.0)) return false;
      }
      // Back to the window's own width, the height in proportion.
      if (image.width != client.width()) {
        const int height = std::max(
            1, static_cast<int>(std::lround(image.pixel_height() * static_cast<double>(client.width()) / image.width)));
        if (!image.resample(client.width(), height, 24, 1.0, nullptr, 0)) return false;
      }
      return image_resample(image, scale_of(flags, scale));
    }
  }
  BitmapCanvas canvas;
  if (!canvas.bitmap_create_dib(Size(client.width(), client.height()), 24, nullptr)) return false;
  // The caption and frame are the desktop's: the image is the client area.
  if (!window.render(&canvas, 0, 0, capture_render_flags(flags))) return false;
  if (!image.from_hbitmap(canvas.bitmap, canvas.hdc_get(), 24)) return false;
  return image_resample(image, scale_of(flags, scale));
}

bool window_image_copy(WindowBase& window, FlagWord<CaptureFlag> flags, double scale) {
  Bitmap image;
  return window_image_render(window, image, flags, scale) && clipboard_dib_set(image.dib);
}

bool window_image_save(WindowBase& window, const String& wide_path, FlagWord<CaptureFlag> flags, int quality,
                       double scale) {
  Bitmap image;
  message_queue_pump_for(200);
  if (!window_image_render(window, image, flags, scale)) return false;
  return image_save(&window, image, wide_path, flags, quality, u"Save Window Image",
                    u"The window's image was saved successfully.", u"window");
}

bool window_image_print(WindowBase& window, FlagWord<CaptureFlag> flags) {
  Bitmap image;
  if (!window_image_render(window, image, flags.with(CaptureFlag::GreyscaleText), 1.0)) return false;
  return picture_print(&window, image, "Print Window");
}

bool control_image_copy(Control& control, FlagWord<CaptureFlag> flags, double scale) {
  Bitmap image;
  return control.image_capture(image, capture_render_flags(flags), scale) && clipboard_dib_set(image.dib);
}

bool control_image_save(Control& control, const String& wide_path, FlagWord<CaptureFlag> flags, int quality,
                        double scale) {
  Bitmap image;
  WindowBase* owner = control.window() ? control.window()->dialog_owner() : nullptr;
  if (!control.image_capture(image, capture_render_flags(flags), scale)) return false;
  return image_save(owner, image, wide_path, flags, quality, u"Save Control Image",
                    u"The control's image was saved successfully.", u"control");
}

bool control_image_print(Control& control) {
  Bitmap image;
  if (!control.image_capture(image, RenderFlag::PrintQuality, 1.0)) return false;
  WindowBase* owner = control.window() ? control.window()->dialog_owner() : nullptr;
  return picture_print(owner, image, "Print Control");
}
