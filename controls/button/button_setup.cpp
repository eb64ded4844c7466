// Setting a push button up in one call: caption, picture, command and
// balloon text; the standard OK and Cancel buttons; the message window's
// button look; the default caption margins.
#include "controls/button/tw_button.h"
#include "controls/control/tw_command_ids.h"
#include "draw/tw_picture_globals.h"

namespace {

constexpr int32_t kSetupSkinMessageButton = 58;
constexpr int32_t kSetupCommandCancel = 11022;

}  // namespace

void ButtonControl::setup(const char* caption8, Picture* picture_borrowed, int32_t command, const char* balloon8) {
  text_set(caption8 ? caption8 : "");
  if (picture_borrowed) {
    picture.set_borrowed(picture_borrowed);
  } else {
    picture.reset();
  }
  commands.main = command;
  balloon_edit().text = balloon8 ? balloon8 : "";
  if (is_shown()) {
    layout_request();
    invalidate();
  }
}

void ButtonControl::make_ok() { setup("OK", &g_picture_ok, 11021, nullptr); }

void ButtonControl::make_cancel() { setup("Cancel", &g_picture_cancel, kSetupCommandCancel, nullptr); }

void ButtonControl::message_style_apply() {
  message_spacing_x = 2.5f;
  message_spacing_y = 2.5f;
  font_choice_edit().scale = 0.85;
  button_flags.add(ButtonFlag::IconWithCaption);
  transparent_set(true);
  skin_edit().normal_background = kSetupSkinMessageButton;
  skin_edit().normal_text = kSetupSkinMessageButton;
  font_refresh();
}

void ButtonControl::caption_margins_default() {
  caption_box.margins.left = 0.25;
  caption_box.margins.right = 0.25;
  caption_box.margins.top = 0.09;
  caption_box.margins.bottom = 0.09;
}

void ButtonControl::caption_font_update() { caption_box.font_set(font_get()); }
