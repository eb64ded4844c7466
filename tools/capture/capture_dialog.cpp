// The "Capture Window Image" and "Capture Control Image" dialogs: one
// dialog, its texts by what is captured.
#include <cstdlib>
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_control.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_config.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "system/tw_sound.h"
#include "tools/capture/tw_capture.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Lets the user choose what becomes of a window's or a control's image, and carries out the
// choice. Both entry points build the same dialog and pass capture_dialog_loop an action that does
// the copy, print or save for their kind of target. The loop runs the dialog, checks the entries,
// waits for the dialog to leave the screen and then calls the action. A refused entry or a failed
// save runs the same dialog object again. The hook lets code answer in place of a user: it is
// called before the dialog's loop and fills in the fields through capture_dialog_choose.
CaptureDialogHook g_capture_hook = nullptr;

// The types the image layer writes (the image library, and HTM as an img
// tag holding a PNG), each once.
constexpr char kCaptureTypes[] = "BMP, GIF, JPG, PNG, TGA, TIF, PBM, PGM, PPM, WEBP, XPM, JNG, HTM, JXR, JP2, PSD";
// Label and pattern list alternate, parted by bars. XPM, JNG, JXR and PSD have no pattern in the
// first entry, so such files show only under All Files.
constexpr char kCaptureFilter[] =
    "Image Files (*.bmp;*.gif;*.jpg;*.png and others)|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tga;*.tif;*.tiff;*.webp;"
    "*.jp2;*.pbm;*.pgm;*.ppm;*.htm|All Files (*.*)|*.*";

class CaptureDialog : public Dialog {
 public:
  // window: the window dialog (with "Client area only"), else the control's.
  explicit CaptureDialog(bool window) : window_(window) {
    const char* what = window ? "window" : "control";
    title_set(window ? "Capture Window Image" : "Capture Control Image");
    icon_set(&g_picture_capture);
    size_set(85, 19);
    no_state_exchange = true;
    form.text_add_large(window ? "What should be done with the window's image?"
                               : "What should be done with the control's image?");
    form.groupbox_add(LayoutFlag::NewRow, "Image Destination", nullptr, nullptr);
    std::string text = std::string("If checked, the ") + what + "'s image is copied to the clipboard, where it can be "
                       "pasted into another application.";
    if (window) text += "  The hotkey for this is Ctrl+Alt+F5.";
    // The three radios share group 1, and their values 0, 1 and 2 match the numbers destination()
    // returns and the action receives.
    copy = radio(0, "Copy to clipboard", "Copy to Clipboard", text);
    copy->checked_set(true);
    print = radio(1, "Print", "Print", std::string("If checked, the ") + what + "'s image will be printed.");
    save = radio(2, "Save to file", "Save to File", std::string("If checked, the ") + what + "'s image is saved to a file.");
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Filepath: ");
    path = form.file_field_add_wide(LayoutFlag::None);
    text = std::string("The filepath of the file where the ") + what +
           "'s image will be saved.  The extension determines the image's type.  The following types are "
           "supported: " + kCaptureTypes;
    path->balloon_help_set("Filepath", text.c_str(), nullptr);
    // The field comes back as a plain Editbox, while the filter and the default "jpg" extension
    // belong to the browse variety, hence the cast.
    if (auto* box = dynamic_cast<FileBrowseEditbox*>(path)) box->save_setup(kCaptureFilter, "jpg", nullptr);
    form.container_close();
    form.groupbox_add(LayoutFlag::NewRow, "Options", nullptr, nullptr);
    greyscale = form.checkbox_add(LayoutFlag::NewRow, "Disable ClearType anti-aliasing");
    greyscale->balloon_help_set("Disable ClearType",
                                "If checked, the captured image will have ClearType anti-aliasing disabled.  This is "
                                "recommended since the resulting image will most likely not be able to take "
                                "advantage of sub-pixel rendering.  ClearType is always disabled when printing or "
                                "rescaling.",
                                nullptr);
    greyscale->checked_set(true);
    if (window) {
      client_only = form.checkbox_add(LayoutFlag::NewRow, "Client area only");
      client_only->balloon_help_set("Client Area Only",
                                    "If checked, only the window's interior is captured.  The caption, menu bar, and "
                                    "border are excluded.",
                                    nullptr);
    }
    resize = form.checkbox_add(LayoutFlag::NewRow, "Resize by factor:");
    resize->balloon_help_set("Resize By Factor", "Check this box to reduce the size of the captured image.", nullptr);
    factor = form.editbox_add(LayoutFlag::None);
    factor->balloon_help_set("Resize Factor",
                             "Enter the size factor of the captured image.  For example, \".5\" would reduce the "
                             "dimensions by 50%, making the image 1/4 its original size.",
                             nullptr);
    factor->value_range_set(0, 5);
    factor->text_set("1.0");
    form.container_close();
    button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::Closable | ButtonRowFlag::SpacerBefore);
    String remembered;
    // The stored path is UTF-8 (code page 65001). path_for_person is the counterpart of the
    // path_from_person call made when the loop stores it, so the two must stay paired.
    if (global_string_get("Capture", "Filepath", &remembered) && remembered.length > 0) {
      String wide;
      multibyte_to_wide(remembered.c_str(), remembered.length, &wide, 65001);
      path->text_set_wide(path_for_person(wide).w_str());
    }
  }
  ~CaptureDialog() override { dialog_clear(); }

  // 0 copy, 1 print, 2 save.
  int destination() const { return save->checked_get() ? 2 : print->checked_get() ? 1 : 0; }
  // The factor; 0 when "Resize by factor:" holds no positive number.
  double scale() const {
    // An unchecked box means full size whatever the factor field holds, so leftover text there
    // cannot stop a capture.
    if (!resize->checked_get()) return 1.0;
    String text;
    factor->text_get(text);
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start of the text when it finds no number. So ".5" gives 0.5, while
    // "abc", an empty field and "-1" all give 0, which the loop reports as invalid.
    return end != text.c_str() && v > 0 ? v : 0;
  }

  RadioControl* copy = nullptr;
  RadioControl* print = nullptr;
  RadioControl* save = nullptr;
  Editbox* path = nullptr;
  CheckboxControl* greyscale = nullptr;
  // Stays null in the control dialog, which has no client area choice; test it before use.
  CheckboxControl* client_only = nullptr;
  CheckboxControl* resize = nullptr;
  Editbox* factor = nullptr;

 protected:
  void before_loop() override {
    // The hook goes first because it may already have answered. Cancel then follows only without a
    // display, and only if the dialog still exists, has its window and is not closing, so that an
    // OK from the hook stands.
    if (g_capture_hook) g_capture_hook(*this);
    if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
  }

 private:
  RadioControl* radio(int32_t value, const char* caption, const char* title, const std::string& balloon) {
    RadioControl* r = form.radio_add(LayoutFlag::NewRow, caption);
    r->group = 1;
    r->radio_value = value;
    r->balloon_help_set(title, balloon.c_str(), nullptr);
    return r;
  }
  bool window_;
};

// The dialog until it ends: the checks, the settling pause, the action.
// `act` carries the destination out with the flags and scale; false keeps
// a failed save's dialog open.
template <class Act>
void capture_dialog_loop(CaptureDialog& dialog, WindowBase* owner, const char* title, Act act) {
  // The dialog object outlives each pass, so after a message box or a failed save the user finds
  // the earlier entries still in place.
  for (;;) {
    if (dialog.run(owner, nullptr) != Dialog::kExitOk) return;
    const double scale = dialog.scale();
    if (!(scale > 0)) {
      dialog.message_box("The scale is invalid.", title, MessageFlag::None, &g_picture_capture);
      continue;
    }
    // Filled for a save only; copy and print hand the action an empty path.
    String wide;
    if (dialog.destination() == 2) {
      if (auto* box = dynamic_cast<FileBrowseEditbox*>(dialog.path)) box->path_get_wide(&wide);
      if (wide.length_wide() == 0) {
        dialog.message_box("The image filepath must be specified.", title, MessageFlag::None, &g_picture_capture);
        continue;
      }
    }
    FlagWord<CaptureFlag> flags;
    // Any scale other than 1 forces grey smoothing even with the box unchecked: sub-pixel colours
    // fit the screen's own pixels and turn into coloured fringes once resampled.
    if (dialog.greyscale->checked_get() || scale != 1.0) flags.add(CaptureFlag::GreyscaleText);
    if (dialog.client_only && dialog.client_only->checked_get()) flags.add(CaptureFlag::ClientOnly);
    // The dialog leaves the picture first.
    message_queue_pump_for_without_input(window_system_is_headless() ? 0 : 900);
    // The pause above pumps messages without input, so clicks and keys made meanwhile are dropped
    // here before the action starts.
    user_input_discard();
    switch (dialog.destination()) {
      case 0:
        if (act(0, flags, scale, wide)) sound_resource_play_now(kSoundResourceFramework, 0);
        return;
      case 1:
        act(1, flags, scale, wide);
        return;
      default:
        // Only the save asks for a report. On false the loop runs the dialog again, and the
        // remembered path stays as it was.
        if (!act(2, flags.with(CaptureFlag::ReportSaved), scale, wide)) continue;
        String utf8;
        wide_string_to_multibyte(path_from_person(wide), &utf8, 65001, "?", 0);
        global_string_set("Capture", "Filepath", utf8.c_str());
        return;
    }
  }
}

}  // namespace

// Hands back the replaced hook so that a caller can restore it afterwards; null turns the hook
// off.
CaptureDialogHook capture_dialog_hook_set(CaptureDialogHook hook) {
  CaptureDialogHook previous = g_capture_hook;
  g_capture_hook = hook;
  return previous;
}

// Does nothing for a window that is not this dialog. A null path leaves the field alone, which may
// then still hold the remembered path. A factor of 1 unchecks the resize box, so scale() returns
// 1.0 without parsing; 0.5 is written as "0.500000" and parsed back to 0.5.
void capture_dialog_choose(WindowBase& window, int destination, const char* path, bool greyscale, bool client_only,
                           double factor) {
  auto* dialog = dynamic_cast<CaptureDialog*>(&window);
  if (!dialog) return;
  dialog->copy->checked_set(destination == 0);
  dialog->print->checked_set(destination == 1);
  dialog->save->checked_set(destination == 2);
  if (path) dialog->path->text_set(path);
  dialog->greyscale->checked_set(greyscale);
  if (dialog->client_only) dialog->client_only->checked_set(client_only);
  dialog->resize->checked_set(factor != 1.0);
  dialog->factor->text_set(std::to_string(factor).c_str());
  dialog->command_send(kCommandOk, 0);
}

void window_capture_dialog_run(WindowBase* window) {
  if (!window) return;
  CaptureDialog dialog(true);
  capture_dialog_loop(dialog, window, "Capture Window Image",
                      [window](int destination, FlagWord<CaptureFlag> flags, double scale, const String& path) {
                        // Messages are handled while the dialog is up and during the pause, so the
                        // window may be gone by now.
                        if (!WindowBase::is_alive(window)) return false;
                        if (destination == 0) return window_image_copy(*window, flags, scale);
                        if (destination == 1) return window_image_print(*window, flags);
                        return window_image_save(*window, path, flags, 100, scale);
                      });
}

void control_capture_dialog_run(Control& control) {
  // A control without a window gives the dialog no owner.
  WindowBase* owner = control.window() ? control.window()->dialog_owner() : nullptr;
  CaptureDialog dialog(false);
  // Tells whether the control still exists when the action runs; the plain reference could not.
  ControlRef self(&control);
  capture_dialog_loop(dialog, owner, "Capture Control Image",
                      [&](int destination, FlagWord<CaptureFlag> flags, double scale, const String& path) {
                        if (!self.alive()) return false;
                        if (destination == 0) return control_image_copy(control, flags, scale);
                        if (destination == 1) return control_image_print(control);
                        return control_image_save(control, path, flags, 100, scale);
                      });
}
