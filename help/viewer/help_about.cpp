// The help viewer's About window.
#include "help/viewer/tw_help_about.h"

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "draw/tw_picture_globals.h"
#include "tools/about/tw_about.h"
#include "tools/image/tw_image_control.h"

namespace {

// The About picture, drawn at twice the size of an icon.
class AboutPicture : public ImageControl {
 public:
  AboutPicture() {
    no_export = true;
    keep_rect = true;
    size_fix(96, 96);
  }
  Picture* picture_source() override { return &help_about_picture(); }
};

// Holds one hook at a time; null means the dialog is shown as help_about_show builds it.
HelpAboutHook g_about_hook = nullptr;

class AboutDialog : public InfoDialog {
 protected:
  void before_loop() override {
    // Hands over the dialog itself, which is how a hook gets at an object that help_about_show
    // keeps on its own stack.
    if (g_about_hook) g_about_hook(*this);
  }
};

}  // namespace

// Returns the hook it replaces, so that a caller can put that one back later.
HelpAboutHook help_about_hook_set(HelpAboutHook hook) {
  HelpAboutHook previous = g_about_hook;
  g_about_hook = hook;
  return previous;
}

Picture& help_viewer_icon() { return g_picture_help_viewer; }
Picture& help_about_picture() { return g_picture_help_system; }

int32_t help_about_show(WindowBase* owner) {
  AboutDialog dialog;
  dialog.no_state_exchange = true;
  dialog.icon_set(&help_viewer_icon());
  dialog.form.add(new AboutPicture(), LayoutFlag::NewRow | LayoutFlag::CentreRow);
  ProductIdentity& id = product_identity();
  String name = String::init_concat(id.maker_name.c_str(), " Help System 18.1");
  TextControl* text = dialog.form.text_add_centred(LayoutFlag::NewRow, name.c_str());
  text->font_scale = kFormScaleLarge;
  text->font_choice_edit().scale = kFormScaleLarge;
  ButtonControl* ok = dialog.form.ok_button_add(kOkButtonPlace);
  ok->default_set(true);
  dialog.focus_default_set(ok);
  // Stays -1 when there is no website button.
  int32_t site = -1;
  if (!id.maker_website.is_empty()) {
    ButtonControl* web = dialog.form.button_add(LayoutFlag::None, id.maker_website.c_str());
    site = dialog.form.control_index(web);
  }
  const int32_t result = dialog.run(owner, "About");
  // A button's result is its control index plus one, so the button at index 3 yields 4. Without
  // the test of site, a missing button would make site + 1 equal 0, and a result of 0 would open
  // the website.
  if (site >= 0 && result == site + 1) website_open(owner);
  return result;
}
