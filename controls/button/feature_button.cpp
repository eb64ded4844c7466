// Feature buttons of every family: made, attached to their control, and
// given the looks their options choose.
#include "controls/button/tw_feature_button.h"

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"

// Builds small buttons that live inside another control and ties them to it. The maker returns a
// button without a holder, and attaching is a separate step that takes a plain reference. The
// option word is stored on the button for later use, and some of its bits are applied at once as
// margins, border and repeat.
std::unique_ptr<ButtonControl> feature_button_make(const char* caption, int32_t command, const char* balloon_text,
                                                   FlagWord<FeatureOption> options, Picture* picture,
                                                   const char* hotkey_text) {
  auto button = std::make_unique<ButtonControl>();
  button->embedded_style_set();
  button->text_set(caption ? caption : "");
  // The balloon's title: the caption without its hotkey marks.
  String title;
  // Every backquote is dropped, so "`Save" gives the title "Save".
  for (const char* p = caption ? caption : ""; *p; ++p) {
    if (*p != '`') title.append_char(*p);
  }
  button->balloon_edit().title = title;
  button->balloon_edit().text = String(balloon_text ? balloon_text : "");
  button->balloon_edit().hotkey = String(hotkey_text ? hotkey_text : "");
  button->commands.main = command;
  button->feature_options = options;
  // The picture is borrowed, so it has to outlive its use by the button.
  if (picture) button->picture.set_borrowed(picture);
  if (options.has(FeatureOption::NoMargins)) feature_button_margins_set(*button, 0.0);
  // Tested after NoMargins, so with both options set the small margins win.
  if (options.has(FeatureOption::SmallMargins)) {
    feature_button_margins_set(*button, options.has(FeatureOption::InsideFrame) ? 0.125 : 0.25);
  }
  button->borderless_set(options.has(FeatureOption::Borderless));
  if (options.has(FeatureOption::Repeats)) button->repeat_interval = 180;
  // The gap depends on the picture and the border, so it is updated after both are set.
  button->icon_gap_update();
  // A feature button never takes the focus from the keyboard.
  button->focusable_set(false);
  return button;
}

void feature_button_attach(Control& holder, ButtonControl& button) {
  if (holder.window()) button.window_set(holder.window());
  holder.subcontrol_add(&button);
  // Only a disabled or hidden state is passed on; a usable holder leaves the button's own state
  // alone.
  if (!holder.is_enabled()) button.enable(false);
  if (holder.is_hidden()) button.hidden_set(true);
}

void feature_button_margins_set(ButtonControl& button, double units) {
  button.caption_box.margins = Margins{units, units, units, units};
}

void feature_menu_button_style(ButtonControl& button) {
  button.icon_set(77);
  // This replaces the margins the options gave.
  feature_button_margins_set(button, 0.2);
}
