// The dialogs of the lighting effects, "Adjust Colors" and "Average Color".
#include "skin_editor/effects/tw_effect_dialogs.h"

#include <algorithm>
#include <cmath>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_picture_globals.h"
#include "tools/color/tw_color_control.h"
#include "window/tw_framework.h"

namespace {

// Builds the modal dialogs that ask for the numbers of a lighting effect or a colour adjustment,
// and the one that shows a surface's average colour. The constructors fill a form, the getters
// turn its boxes and checks into plain values, and the run functions hand those values to the
// surface functions only after OK. Every before_loop goes through one shared step, which calls the
// test hook and keeps a headless run from waiting. The hook is a single pointer shared by all
// these dialogs.
EffectDialogHook g_effect_dialog_hook = nullptr;

// The hook runs first; headless, a dialog nobody answered ends cancelled.
void effect_dialog_before_wait(Dialog& dialog) {
  if (g_effect_dialog_hook) g_effect_dialog_hook(dialog);
  // The hook may have closed or even destroyed the dialog, so the pointer is checked for life
  // before anything is read through it; the order of these tests matters.
  if (!WindowBase::is_alive(&dialog) || !dialog.hwnd() || dialog.is_closing()) return;
  if (window_system_is_headless()) {
    // The exit code is set before the close, so the run functions, which go on only for kExitOk,
    // leave the surface as it was.
    dialog.window_identity().exit_code = Dialog::kExitCancel;
    dialog.close(CloseFlag::None);
  }
}

// One number box of an effect: its label, the box and its balloon.
struct AmountRow {
  const char* label;
  int32_t minimum;
  int32_t maximum;
  const char* initial;
  const char* balloon_title;
  const char* balloon_text;
};

// One effect's texts and number rows. Rows past row_count are zero-initialised, with null texts,
// and must not be read. The dialog's boxes_ array also holds three, so a fourth row needs both
// enlarged.
struct EffectForm {
  const char* title;
  const char* description;
  AmountRow rows[3];
  int32_t row_count;
};

// Uses the effect's numeric value as the index, without a range check: the entries must stand in
// the order of the LightingEffect values, and a new effect needs an entry here. The table is
// static, so the reference and the title taken from it stay valid.
const EffectForm& effect_form(LightingEffect effect) {
  static const EffectForm kForms[] = {
      {"Cylinder Effect",
       "This will create a horizontal cylinder effect.",
       {{"Brightness (1-99):", 1, 255, "20", "Brightness",
         "The brightness of the shiny part of the cylinder, relative to the chosen color."}},
       1},
      {"Dome Effect",
       "This will create a dome or bowl effect.",
       {{"Brightness (1-99):", -99, 99, "25", "Brightness",
         "The brightess of the center, relative to the edges.  This should be positive for a dome, negative for a "
         "bowl."}},
       1},
      {"Pyramid Effect",
       "This will create a pyramid effect.",
       {{"Brightness (1-99):", 1, 255, "20", "Brightness",
         "The brightness of the lighting effect.  The top face of the pyramid will be brighter, the bottom face "
         "will be darker."}},
       1},
      {"Split Effect",
       "This will create a split effect.",
       {{"Brightness/top (1-99):", 1, 255, "20", "Brightness/Top",
         "The brightness of the top edge, relative to the chosen color."},
        {"Darkness/middle (1-99):", 1, 255, "10", "Brightness/Middle",
         "The darkness of the center split, relative to the chosen color."},
        {"Darkness/bottom (1-99):", 1, 255, "30", "Brightness/Bottom",
         "The darkness of the bottom edge, relative to the chosen color."}},
       3},
  };
  return kForms[static_cast<int32_t>(effect)];
}

// A box's number, kept within its range (a box left empty reads 0, then
// the range).
double box_number(const Editbox* box) {
  if (!box) return 0.0;
  double v = box->number_at(0);
  // Clamping a NaN gives the NaN back, and rounding that to an integer has no defined result, so
  // it becomes 0 first. The range comes after: an empty Cylinder box reads 0 and ends as 1, while
  // an empty Dome box stays 0.
  if (!std::isfinite(v)) v = 0.0;
  return std::clamp(v, box->value_minimum, box->value_maximum);
}

// A number box with step buttons, typed as the kind allows.
Editbox* number_box_add(FormBuilder& form, double minimum, double maximum, double step, InputKind kind,
                        const char* initial) {
  Editbox* box = form.editbox_add(LayoutFlag::None);
  box->numeric_with_buttons_set(minimum, maximum);
  box->value_step = step;
  box->input_kind_set(kind);
  box->text_set(initial);
  return box;
}

ColorControl* color_row_add(FormBuilder& form) {
  form.text_add(LayoutFlag::NewRow, "Color:");
  auto* color = new ColorControl();
  form.add(color, LayoutFlag::None);
  return color;
}

// A read-only text with the editbox's Copy button.
Editbox* copy_row_add(FormBuilder& form, const char* label, const String& text) {
  form.text_add(LayoutFlag::NewRow, label);
  Editbox* box = form.editbox_add(LayoutFlag::None);
  box->text_set(text.c_str());
  box->edit_options.add(EditOption::ReadOnly);
  box->copy_button_add(0, FeatureOption::None);
  return box;
}

}  // namespace

// ---- The lighting effects ----

LightingEffectDialog::LightingEffectDialog(LightingEffect effect) : effect_(effect) {
  const EffectForm& f = effect_form(effect);
  icon_set(&g_picture_edit);
  size_set(85.0, 19.0);
  form.text_add_large(f.description);
  color_ = color_row_add(form);
  for (int32_t i = 0; i < f.row_count; ++i) {
    const AmountRow& row = f.rows[i];
    form.text_add(LayoutFlag::NewRow, row.label);
    // A minus can be typed only where the range goes below zero, which of these effects is Dome
    // alone (-99 to 99). The step is 5, so one step up from 20 gives 25.
    Editbox* box = number_box_add(form, row.minimum, row.maximum, 5.0,
                                  row.minimum < 0 ? InputKind::DigitsMinus : InputKind::Digits, row.initial);
    box->balloon_help_set(row.balloon_title, row.balloon_text, nullptr);
    // Boxes are stored in the order of the table's rows; amounts_get relies on it to tell top,
    // middle and bottom apart.
    boxes_[box_count_++] = box;
  }
  button_row_add(ButtonRowFlag::OkDefault);
}

const char* LightingEffectDialog::title() const { return effect_form(effect_).title; }

LightingAmounts LightingEffectDialog::amounts_get() const {
  LightingAmounts a;
  a.brightness = static_cast<int32_t>(std::lround(box_number(boxes_[0])));
  // Only Split has three boxes. For the other effects middle and bottom keep their defaults, and
  // lighting_effect_apply does not read them.
  if (box_count_ == 3) {
    a.middle = static_cast<int32_t>(std::lround(box_number(boxes_[1])));
    a.bottom = static_cast<int32_t>(std::lround(box_number(boxes_[2])));
  }
  return a;
}

void LightingEffectDialog::before_loop() { effect_dialog_before_wait(*this); }

bool lighting_effect_run(WindowBase* owner, LightingEffect effect, Surface* surface) {
  LightingEffectDialog dialog(effect);
  String clip;
  Color start;
  // The tests run left to right: the text must be fetched before it is parsed, and a colour that
  // parses as none is passed over. If one fails, the control keeps its own starting colour.
  if (static_cast<ControlHost&>(dialog).host_clipboard_text_get(clip) && start.parse_wide(clip) && !start.is_none()) {
    dialog.color_control()->color_set(start.word(), ColorSetFlag::NoUndo | ColorSetFlag::NoNotice);
  }
  if (dialog.run(owner, dialog.title()) != Dialog::kExitOk) return false;
  // The dialog is a local object that outlives its run, so its controls can still be read here
  // after it has closed.
  lighting_effect_apply(surface, effect, Color::from_word(dialog.color_control()->color()), dialog.amounts_get());
  return true;
}

// ---- Adjust Colors ----

ColorsAdjustDialog::ColorsAdjustDialog() {
  icon_set(&g_picture_edit);
  size_set(93.5, 19.0);
  form.text_add_large("This will adjust the surface's colors.  It does not affect the background image.");
  luminosity_check_ = form.checkbox_add(LayoutFlag::NewRow, "Luminosity:");
  luminosity_box_ = number_box_add(form, 0.0, 9.9, 0.05, InputKind::DigitsPoint, "1.0");
  saturation_check_ = form.checkbox_add(LayoutFlag::NewRow, "Saturation:");
  saturation_box_ = number_box_add(form, 0.0, 9.9, 0.05, InputKind::DigitsPoint, "1.0");
  button_row_add(ButtonRowFlag::OkDefault);
}

// Both factors are read even when their check box is off; surface_colors_adjust looks at a factor
// only when its flag is set.
ColorAdjustment ColorsAdjustDialog::adjustment_get() const {
  ColorAdjustment a;
  a.luminosity = luminosity_check_->checked_get();
  a.luminosity_factor = box_number(luminosity_box_);
  a.saturation = saturation_check_->checked_get();
  a.saturation_factor = box_number(saturation_box_);
  return a;
}

void ColorsAdjustDialog::before_loop() { effect_dialog_before_wait(*this); }

bool colors_adjust_run(WindowBase* owner, Surface* surface) {
  ColorsAdjustDialog dialog;
  if (dialog.run(owner, "Adjust Colors") != Dialog::kExitOk) return false;
  surface_colors_adjust(surface, dialog.adjustment_get());
  return true;
}

// ---- Average Color ----

AverageColorDialog::AverageColorDialog(Color color) {
  icon_set(&g_picture_edit);
  form.text_add_large("This is the surface's average color.");
  color_ = color_row_add(form);
  // Filling in the starting colour is not a user edit, hence no undo step and no notice. The two
  // texts below are made once from the same colour and do not follow a later change of the swatch.
  color_->color_set(color.word(), ColorSetFlag::NoUndo | ColorSetFlag::NoNotice);
  String html, rgb;
  color.html_format(&html);
  color.decimal_format(&rgb);
  html_ = copy_row_add(form, "HTML/hex:", html);
  rgb_ = copy_row_add(form, "RGB:", rgb);
  button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::NoCancel);
}

void AverageColorDialog::before_loop() { effect_dialog_before_wait(*this); }

void average_color_report(WindowBase* owner, const Surface& surface) {
  AverageColorDialog dialog(surface.average_color());
  dialog.run(owner, "Average Color");
}

// Handing back the old hook lets a test put it back when it is done.
EffectDialogHook effect_dialog_test_hook_set(EffectDialogHook hook) {
  EffectDialogHook previous = g_effect_dialog_hook;
  g_effect_dialog_hook = hook;
  return previous;
}
