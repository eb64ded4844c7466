// Window and control images: a window drawn through its own painting into
// an off-screen bitmap (so a covered window is captured whole, password
// fields masked as they paint), a control's part of it, and what is done
// with the image: the clipboard (a PNG to other programs), a print through
// the print options window, or an image file through the image layer. The
// "Capture Window Image" and "Capture Control Image" dialogs ask which.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "draw/tw_bitmap.h"

class Control;
class WindowBase;

// Capture flags.
enum class CaptureFlag : uint32_t {
  None = 0,
  ReportSaved = 0x1,  // a saved file is reported
  NoFailureBox = 0x2,
  GreyscaleText = 0x4,  // texts smoothed in grey (no sub-pixel smoothing)
  // Drawn larger for printing: when the work area holds the window at least
  // twice over, the interface (the control font) and the window grow by 1.5
  // for the drawing, and the image comes back to the window's own width.
  Enlarge = 0x10,
  ClientOnly = 0x20,
  Smaller = 0x80,  // scaled to 0.75
};
template <>
struct FlagEnumTraits<CaptureFlag> {
  static constexpr bool enabled = true;
};

// The window drawn into a 24-bit image; a hidden window is shown first; a
// scale other than 1 resamples to round(width x scale) by round(height x
// scale). False when the window cannot be drawn.
bool window_image_render(WindowBase& window, Bitmap& image, FlagWord<CaptureFlag> flags, double scale);
// The image on the clipboard.
bool window_image_copy(WindowBase& window, FlagWord<CaptureFlag> flags, double scale);
// The image saved to the file (UTF-16 program path; the type by the
// extension, the quality 1..100 for the lossy types), with the reports the
// flags ask for.
bool window_image_save(WindowBase& window, const String& wide_path, FlagWord<CaptureFlag> flags, int quality,
                       double scale);
// The image printed through the print options window ("Print Window").
bool window_image_print(WindowBase& window, FlagWord<CaptureFlag> flags);
// "Capture Window Image" over the window.
void window_capture_dialog_run(WindowBase* window);

// The control's counterparts ("Save Control Image", "Print Control").
bool control_image_copy(Control& control, FlagWord<CaptureFlag> flags, double scale);
bool control_image_save(Control& control, const String& wide_path, FlagWord<CaptureFlag> flags, int quality,
                        double scale);
bool control_image_print(Control& control);
// "Capture Control Image" over the control's window.
void control_capture_dialog_run(Control& control);

// A test's stand-in for the user of the capture dialogs (headless, without
// one, they answer Cancel). It gets the dialog window; the dialog's parts
// are reached through capture_dialog_choose.
using CaptureDialogHook = void (*)(WindowBase& dialog);
CaptureDialogHook capture_dialog_hook_set(CaptureDialogHook hook);
// What the hook sets in an open capture dialog: the destination (0 copy,
// 1 print, 2 save), the file path (UTF-8), grey smoothing, client area
// only (window dialog), the resize factor (1: unchecked). Then OK.
void capture_dialog_choose(WindowBase& dialog, int destination, const char* path, bool greyscale, bool client_only,
                           double factor);
