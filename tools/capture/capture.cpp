// Window and control images: rendering, the clipboard, files and printing.
#include <cmath>
#include <string>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_image.h"
#include "draw/tw_picture.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_surface.h"
#include "system/tw_clipboard.h"
#include "system/tw_message_pump.h"
#include "tools/capture/tw_capture.h"
#include "tools/print/tw_print_options.h"
#include "tools/prompts/tw_file_prompts.h"
#include "window/tw_paint.h"
#include "window/tw_window.h"
#include "window/tw_window_flags.h"

namespace {

double scale_of(uint32_t flags, double scale) { return (flags & kCaptureSmaller) ? 0.75 : scale; }

bool image_resample(Bitmap& image, double scale) {
  if (scale == 1.0) return true;
  if (!(scale > 0)) return false;
  int w = std::max(1, static_cast<int>(std::lround(image.width * scale)));
  int h = std::max(1, static_cast<int>(std::lround(image.pixel_height() * scale)));
  return image.resample(w, h, 24, 1.0, nullptr, 0);
}

bool image_save(WindowBase* owner, const Bitmap& image, const String& wide_path, uint32_t flags, int quality,
                const char16_t* title, const char16_t* done, const char16_t* what) {
  bool ok = wide_path.length_wide() > 0 && picture_save_file(wide_path.w_str(), image, quality, 0);
  if (ok) {
    if ((flags & kCaptureReportSaved) && owner) file_created_show(owner, wide_path, title, done, &g_picture_capture, 0);
    return true;
  }
  if (!(flags & kCaptureNoFailureBox) && owner) {
    std::u16string text = u"Failed to save ";
    text += what;
    text += u" image to \"";
    text.append(wide_path.w_str(), static_cast<size_t>(wide_path.length_wide()));
    text += u"\".";
    owner->message_box_wide(text.c_str(), title, 0, &g_picture_capture);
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

}  // namespace

bool window_image_render(WindowBase& window, Bitmap& image, uint32_t flags, double scale) {
  if (!window.hwnd) return false;
  // A minimised or hidden window is shown first.
  if (window.is_minimized()) window.restore_and_activate();
  window.show(true);
  message_queue_pump_for(10);
  Rect client;
  if (!window.client_rect_get(&client) || client.is_empty()) return false;
  BitmapCanvas canvas;
  if (!canvas.bitmap_create_dib(Size(client.width(), client.height()), 24, nullptr)) return false;
  // The caption and frame are the desktop's: the image is the client area.
  if (!window.render(&canvas, 0, 0, (flags & kCaptureGreyscaleText) ? kRenderPrintQuality : 0)) return false;
  if (!image.from_hbitmap(canvas.bitmap, canvas.hdc_get(), 24)) return false;
  return image_resample(image, scale_of(flags, scale));
}

bool window_image_copy(WindowBase& window, uint32_t flags, double scale) {
  Bitmap image;
  return window_image_render(window, image, flags, scale) && clipboard_dib_set(image.dib);
}

bool window_image_save(WindowBase& window, const String& wide_path, uint32_t flags, int quality, double scale) {
  Bitmap image;
  message_queue_pump_for(200);
  if (!window_image_render(window, image, flags, scale)) return false;
  return image_save(&window, image, wide_path, flags, quality, u"Save Window Image",
                    u"The window's image was saved successfully.", u"window");
}

bool window_image_print(WindowBase& window, uint32_t flags) {
  Bitmap image;
  if (!window_image_render(window, image, flags | kCaptureGreyscaleText, 1.0)) return false;
  return picture_print(&window, image, "Print Window");
}

bool control_image_copy(Control& control, uint32_t flags, double scale) {
  Bitmap image;
  return control.image_capture(image, flags & kCaptureGreyscaleText, scale) && clipboard_dib_set(image.dib);
}

bool control_image_save(Control& control, const String& wide_path, uint32_t flags, int quality, double scale) {
  Bitmap image;
  WindowBase* owner = control.window() ? control.window()->dialog_owner() : nullptr;
  if (!control.image_capture(image, flags & kCaptureGreyscaleText, scale)) return false;
  return image_save(owner, image, wide_path, flags, quality, u"Save Control Image",
                    u"The control's image was saved successfully.", u"control");
}

bool control_image_print(Control& control) {
  Bitmap image;
  if (!control.image_capture(image, kCaptureGreyscaleText, 1.0)) return false;
  WindowBase* owner = control.window() ? control.window()->dialog_owner() : nullptr;
  return picture_print(owner, image, "Print Control");
}
