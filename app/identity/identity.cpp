// The product's identity fields, the welcome window, the tutorial entry and
// the About box.
#include "app/identity/identity.h"

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "core/tw_product.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture_globals.h"
#include "tools/about/tw_about.h"
#include "tools/help/tw_help_viewer.h"
#include "tools/image/tw_image_control.h"
#include "tools/project/tw_project_window.h"
#include "window/tw_window_commands.h"

namespace {

// Fills the framework's identity record with the product's constants and builds two dialogs whose
// texts come from it, a greeting and an information box. The record has to be filled before either
// dialog is built, because the name and version are read at that moment. Both dialogs come from
// one template that calls a process-wide hook just before the wait, so a test can drive them. The
// greeting goes on to the tutorial when its dialog ends with the OK code.
IdentityDialogHook g_identity_dialog_hook = nullptr;

constexpr double kWelcomeWidth = 70.0;
constexpr double kWelcomeHeight = 19.0;
constexpr double kWelcomeTextSpacing = 2.5;
constexpr double kAboutPictureHeight = 7.0;  // interface units

// The About box's picture: the product's own, 7 interface units high.
class AboutProductPicture : public ImageControl {
 public:
  AboutProductPicture() {
    no_export = true;
    keep_rect = true;
  }
  Picture* picture_source() override { return &g_picture_dulm; }
};

// A dialog that lets the test hook in before it waits.
template <class Base>
class IdentityDialog : public Base {
 public:
  // The hook takes a Dialog&, so Base has to be Dialog or a class derived from it.
  void before_loop() override {
    if (g_identity_dialog_hook) g_identity_dialog_hook(*this);
  }
};

}  // namespace

IdentityDialogHook identity_dialog_hook_set(IdentityDialogHook hook) {
  IdentityDialogHook previous = g_identity_dialog_hook;
  g_identity_dialog_hook = hook;
  return previous;
}

void product_identity_install() {
  ProductIdentity& id = product_identity();
  id.product_name = kProductName;
  id.product_version = kProductVersion;
  // The same number stands in the file name below and in kProductHelpFile; they are separate
  // literals, so a new number has to be entered in each.
  id.product_number = 52904;
  id.release_history_file = "rh52904.txt";
  id.edition = kProductEdition;
}

int welcome_show(Window& owner) {
  IdentityDialog<Dialog> dialog;
  dialog.size_set(kWelcomeWidth, kWelcomeHeight);
  // Escape closes it.
  dialog.state_words().flags2 |= kState2EscCloses;
  String welcome("Welcome to ");
  welcome.append_string(product_identity().product_name);
  dialog.form.text_add_large(welcome.c_str());
  TextControl* text = dialog.form.text_add(LayoutFlag::NewRow,
                                           "You will soon have an accelerated website, and all the benefits that come "
                                           "with it.  We strongly recommend following the tutorial in the help file.");
  text->line_spacing_factor = kWelcomeTextSpacing;
  text->paragraph_spacing_factor = kWelcomeTextSpacing;
  text->text_box.line_spacing_set(text->line_spacing_factor);
  dialog.form.spacer_add(2.0, LayoutFlag::NewRow);
  ButtonControl* tutorial =
      dialog.form.button_add_picture(LayoutFlag::NewRow | LayoutFlag::ButtonRow, "Tutorial", &g_picture_help);
  // The OK command is what the kExitOk test after the run recognises; the cancel button ends the
  // dialog with another code.
  tutorial->commands.main = kCommandOk;
  // The way on: Return presses it, and it has the focus when the window
  // opens (Space presses it too).
  tutorial->default_set(true);
  dialog.form.focus_control = tutorial;
  // The closing button shows its picture only.
  ButtonControl* close = dialog.form.cancel_button_add(LayoutFlag::None);
  close->text_set("");
  int result = dialog.run(&owner, product_identity().product_name.c_str());
  // The owner can be destroyed while the dialog runs, so it is checked before it serves as the
  // tutorial's host.
  if (result == Dialog::kExitOk && WindowBase::is_alive(&owner)) tutorial_show(owner);
  return result;
}

bool welcome_show_at_start(ProjectWindow& owner) {
  // Reads has_run but does not set it. A batch window is refused even when has_run is false.
  if (owner.has_run || (owner.project_options & kProjectWindowBatch)) return false;
  welcome_show(owner);
  return true;
}

void tutorial_show(Window& owner) {
  ControlHost& host = owner;
  host.host_help_show(String(kProductHelpFile), String("tutorial"), nullptr);
}

int about_show(Window& owner) {
  IdentityDialog<InfoDialog> dialog;
  ProductIdentity& id = product_identity();
  dialog.form.groupbox_add(LayoutFlag::NewRow, nullptr, nullptr, nullptr);
  // The version is appended to a local string, so the shared record keeps the bare product name.
  String name = id.product_name;
  name.append_char(' ');
  name.append_string(id.product_version);
  TextControl* text = dialog.form.text_add_centred(LayoutFlag::NewRow, name.c_str());
  text->font_choice_edit().scale = kFormScaleHuge;
  // Ends the group box, so that the picture added next stands below it and not inside.
  dialog.form.container_close();
  auto* picture = new AboutProductPicture();
  // The picture is square.
  const int side = font_units_to_pixels(kAboutPictureHeight, &owner);
  picture->size_fix(side, side);
  dialog.form.add(picture, LayoutFlag::NewRow | LayoutFlag::CentreRow);
  // The form must be complete here: this call's result is already the dialog's exit code.
  return about_buttons_add(&owner, &dialog, kProductHelpFile, "introduction");
}
