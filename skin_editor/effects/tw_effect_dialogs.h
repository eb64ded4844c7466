// The small dialogs of the surface editor's "Effect" and "Color" menus: one
// per lighting effect, "Adjust Colors" and "Average Color". Each runs
// modally over the editor and, when confirmed, changes the surface it was
// given (the average colour only reports).
//
// Nobody can answer a window without a display: a test hook set with
// effect_dialog_test_hook_set runs just before each dialog would wait and
// may answer it through the window's routes or end it; headless, a dialog
// still open after the hook ends at once as cancelled.
#pragma once

#include <cstdint>

#include "controls/forms/tw_dialog.h"
#include "skin_editor/effects/tw_surface_effects.h"

class CheckboxControl;
class ColorControl;
class Editbox;
class WindowBase;

// One lighting effect's dialog: a description, "Color:" with a colour
// control, one number box (three for Split) with step buttons, OK and
// Cancel; only those two close it.
class LightingEffectDialog : public Dialog {
 public:
  explicit LightingEffectDialog(LightingEffect effect);

  LightingEffect effect() const { return effect_; }
  ColorControl* color_control() const { return color_; }
  // The number boxes: one, or Split's top, middle and bottom.
  Editbox* amount_box(int32_t index) const { return index >= 0 && index < box_count_ ? boxes_[index] : nullptr; }
  int32_t amount_box_count() const { return box_count_; }
  // The numbers the boxes hold, each kept within its box's range.
  LightingAmounts amounts_get() const;
  const char* title() const;

 protected:
  void before_loop() override;

 private:
  LightingEffect effect_;
  ColorControl* color_ = nullptr;
  Editbox* boxes_[3] = {};
  int32_t box_count_ = 0;
};

// "Adjust Colors": two rows of a check box and a decimal number box.
class ColorsAdjustDialog : public Dialog {
 public:
  ColorsAdjustDialog();

  CheckboxControl* luminosity_check() const { return luminosity_check_; }
  Editbox* luminosity_box() const { return luminosity_box_; }
  CheckboxControl* saturation_check() const { return saturation_check_; }
  Editbox* saturation_box() const { return saturation_box_; }
  ColorAdjustment adjustment_get() const;

 protected:
  void before_loop() override;

 private:
  CheckboxControl* luminosity_check_ = nullptr;
  Editbox* luminosity_box_ = nullptr;
  CheckboxControl* saturation_check_ = nullptr;
  Editbox* saturation_box_ = nullptr;
};

// "Average Color": the colour as a swatch, as "#RRGGBB" and as "r,g,b",
// each text with a Copy button; OK only.
class AverageColorDialog : public Dialog {
 public:
  explicit AverageColorDialog(Color color);

  ColorControl* color_control() const { return color_; }
  Editbox* html_box() const { return html_; }
  Editbox* rgb_box() const { return rgb_; }

 protected:
  void before_loop() override;

 private:
  ColorControl* color_ = nullptr;
  Editbox* html_ = nullptr;
  Editbox* rgb_ = nullptr;
};

// Runs the effect's dialog over the owner. Its colour starts as the colour
// the clipboard's text reads as, when it reads as one. OK applies the effect
// to the surface and answers true; Cancel changes nothing.
bool lighting_effect_run(WindowBase* owner, LightingEffect effect, Surface* surface);
// Runs "Adjust Colors"; OK adjusts the surface's four colours as checked.
bool colors_adjust_run(WindowBase* owner, Surface* surface);
// Shows the surface's average colour (its image left out) in "Average
// Color", modal over the owner.
void average_color_report(WindowBase* owner, const Surface& surface);

using EffectDialogHook = void (*)(Dialog& dialog);
// Returns the previous hook.
EffectDialogHook effect_dialog_test_hook_set(EffectDialogHook hook);
