// What every family's feature buttons share: making one from its caption,
// command, balloon text, options and picture, attaching it to the control
// that holds it, and the looks set by the options.
#pragma once

#include <memory>

#include "controls/button/tw_button.h"

// A button that runs `command` on its control: the caption (8-bit, with
// its hotkey mark), the balloon's title (the caption without its marks)
// and text, the hotkey text, the picture (borrowed), the options with the
// margins and border they choose, and no keyboard focus of its own.
std::unique_ptr<ButtonControl> feature_button_make(const char* caption, int32_t command, const char* balloon_text,
                                                   FlagWord<FeatureOption> options, Picture* picture,
                                                   const char* hotkey_text);
// The button joins the holder's window and becomes its subcontrol; a
// disabled holder disables it and a hidden one hides it.
void feature_button_attach(Control& holder, ButtonControl& button);
// The caption's margins, the same on every side (interface units).
void feature_button_margins_set(ButtonControl& button, double units);
// The menu button's look: glyph 77, caption margins 0.2.
void feature_menu_button_style(ButtonControl& button);
