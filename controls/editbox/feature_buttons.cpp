// The feature buttons of editboxes: small buttons laid out beside the text
// that run a command on their editbox like a menu item would, enabled by
// their options (the focus, the content), and the standard buttons with
// their captions, commands, balloon texts and looks.
#include "controls/button/tw_feature_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

// Creates a button, places it in the row at the given index and attaches it to this editbox. The
// editbox keeps ownership; the caller gets a plain pointer for further styling.
ButtonControl* Editbox::feature_button_insert(int32_t index, const char* caption, int32_t command,
                                              const char* balloon_text, FlagWord<FeatureOption> options,
                                              Picture* picture, const char* hotkey_text) {
  // The option works once: the next button inserted takes OwnRow and clears it, so the buttons
  // after that one join its row.
  if (edit_options.has(EditOption::NextButtonGroup)) {
    edit_options.remove(EditOption::NextButtonGroup);
    options.add(FeatureOption::OwnRow);
  }
  auto made = feature_button_make(caption, command, balloon_text, options, picture, hotkey_text);
  ButtonControl* button = made.get();
  if (options.has(FeatureOption::FontStep)) button->font_choice_edit() = font_choice();
  // With 3 buttons, an index of -1 becomes 0 and 99 becomes 3. Inserting outside that range would
  // be undefined behaviour.
  index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(feature_buttons.size()));
  feature_buttons.insert(feature_buttons.begin() + index, button);
  // feature_buttons holds plain pointers in display order, while this list owns the buttons in the
  // order they were made. Their indexes therefore need not match.
  feature_buttons_owned.push_back(std::move(made));
  feature_button_attach(*this, *button);
  if (is_displayed()) {
    ControlRef self(this);
    layout_request();
    if (self.alive()) invalidate();
  }
  return button;
}

ButtonControl* Editbox::feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                           FlagWord<FeatureOption> options, Picture* picture, const char* hotkey_text) {
  return feature_button_insert(static_cast<int32_t>(feature_buttons.size()), caption, command, balloon_text, options,
                               picture, hotkey_text);
}

// Gives nullptr for an index out of range, which feature_button_pressed_set relies on to ignore
// such an index.
ButtonControl* Editbox::feature_button_get(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(feature_buttons.size()) ? feature_buttons[index] : nullptr;
}

void Editbox::feature_button_pressed_set(bool on, int32_t index) {
  if (ButtonControl* b = feature_button_get(index)) b->pressed_set(on, 0);
}

// The click is passed on to the notices of the editbox's owner; without an owner it is dropped.
void Editbox::button_left_click(ButtonControl* button, const MouseEvent& event) {
  if (Control* owner = owner_get()) owner->owner_notices().button_left_click(button, event);
}

void Editbox::button_right_click(ButtonControl* button, const MouseEvent& event) {
  if (Control* owner = owner_get()) owner->owner_notices().button_right_click(button, event);
}

// A point over a shown feature button does not count as a hit on the editbox, though it lies
// within its bounds. The list holds plain pointers, so each button is checked for being alive
// before it is used.
bool Editbox::do_hit_test(Point point, int32_t mode) {
  if (!Control::do_hit_test(point, mode)) return false;
  for (ButtonControl* b : feature_buttons) {
    if (Control::is_alive(b) && b->is_shown() && b->rect_get().contains_point(point)) return false;
  }
  return true;
}

void Editbox::feature_buttons_enable() {
  // A disabled editbox leaves its buttons' states as they are.
  if (!is_enabled()) return;
  const bool focused = has_focus();
  // Content means a nonzero length, so text made only of spaces also enables the buttons that need
  // content.
  const bool content = text.length > 0;
  ControlRef self(this);
  for (size_t i = 0; i < feature_buttons.size() && self.alive(); ++i) {
    ButtonControl* b = feature_buttons[i];
    const FlagWord<FeatureOption> o = b->feature_options;
    // This option wins over the needs for focus and content, which are not looked at for such a
    // button.
    if (o.has(FeatureOption::AlwaysDisabled)) {
      b->enable(false);
      continue;
    }
    if (!o.has(FeatureOption::NeedsFocus | FeatureOption::NeedsContent)) continue;
    // The needs combine: a button with both stays disabled in a focused but empty editbox.
    bool on = true;
    if (o.has(FeatureOption::NeedsFocus)) on = on && focused;
    if (o.has(FeatureOption::NeedsContent)) on = on && content;
    b->enable(on);
  }
}

// ---- The standard buttons ----

ButtonControl* Editbox::append_button_add(int32_t type) {
  // The type only chooses the look; the command and balloon text are the same for each. Types 1, 3
  // and 5 carry a picture and types 2, 4 and 7 an icon, so no type gets both.
  const bool captioned = !(type == 3 || type == 4 || type == 5 || type == 7);
  FlagWord<FeatureOption> options = (type == 2 || type == 5) ? FeatureOption::None : FeatureOption::NoMargins;
  if (type == 7) options.add(FeatureOption::InsideFrame);
  const bool with_picture = type == 1 || type == 3 || type == 5;
  ButtonControl* b = feature_button_add(captioned ? "Append" : "", 11084, "Append a selection from the drop-down list.",
                                        options, with_picture ? &g_picture_edit_list : nullptr, nullptr);
  if (type == 2 || type == 4 || type == 7) b->icon_set(79);
  // Type 5 was made without NoMargins above and gets its own narrower or wider margin here.
  if (type == 5) feature_button_margins_set(*b, 0.25);
  if (type == 7) {
    feature_button_margins_set(*b, 0.0);
    b->icon_gap = 0.0f;
  }
  return b;
}

ButtonControl* Editbox::reset_button_add(int32_t type) {
  const bool captioned = !(type == 3 || type == 6 || type == 7);
  // NeedsContent lets feature_buttons_enable disable the button while there is no text to delete.
  FlagWord<FeatureOption> options = FeatureOption::NeedsContent;
  if (type == 7) options.add(FeatureOption::InsideFrame);
  Picture* picture = (type == 1 || type == 3) ? &g_picture_zoom_reset : type == 6 ? &g_picture_delete : nullptr;
  ButtonControl* b = feature_button_add(captioned ? "Reset" : "", 11318, "Delete all text.", options, picture, nullptr);
  if (type == 2 || type == 7) b->icon_set(1);
  if (type == 7) feature_button_margins_set(*b, 0.0);
  return b;
}

ButtonControl* Editbox::copy_button_add(int32_t type, FlagWord<FeatureOption> options) {
  // Added to whatever the caller passed, so a copy button is tied to the content in each case.
  options.add(FeatureOption::NeedsContent);
  if (type == 8) options.add(FeatureOption::InsideFrame);
  const bool captioned = !(type == 3 || type == 8);
  Picture* picture = (type == 1 || type == 3 || type == 8) ? &g_picture_copy : nullptr;
  return feature_button_add(captioned ? "Copy" : "", 11219, "Copy the text to the clipboard.", options, picture,
                            nullptr);
}

// Unlike the reset and copy buttons it carries no NeedsContent, so an empty text does not disable
// it.
ButtonControl* Editbox::help_button_add(int32_t type) {
  const FeatureOption options = type == 8 ? FeatureOption::InsideFrame : FeatureOption::None;
  const bool captioned = !(type == 3 || type == 8);
  Picture* picture = (type == 1 || type == 3 || type == 8) ? &g_picture_help : nullptr;
  return feature_button_add(captioned ? "Help" : "", 11377, "Display the help file.", options, picture, nullptr);
}

ButtonControl* Editbox::paste_button_add() {
  return feature_button_add("Paste", 11196, "Paste the clipboard into the editbox.", FeatureOption::None,
                            &g_picture_paste, nullptr);
}

ButtonControl* Editbox::menu_button_add(FlagWord<FeatureOption> options) {
  ButtonControl* b = feature_button_add("", 11214, nullptr, options, nullptr, nullptr);
  // With no caption, balloon text or picture passed in, the look is left to this styling call.
  feature_menu_button_style(*b);
  return b;
}

ButtonControl* Editbox::corner_menu_button_add() {
  ButtonControl* b = menu_button_add(FeatureOption::None);
  b->borderless_set(true);
  // The new button is already counted, so 1 means it is the only one. If another was there before,
  // the size is 2 and corner_button stays as it was.
  if (feature_buttons.size() == 1) corner_button = true;
  return b;
}

void Editbox::step_buttons_add(int32_t mode) {
  // Stored before the check for existing step buttons, so a repeated call still changes the mode
  // without adding a second pair.
  step_mode = mode;
  for (ButtonControl* b : feature_buttons) {
    if (b->commands.main == 11364 || b->commands.main == 11363) return;  // once per editbox
  }
  FlagWord<FeatureOption> options = FeatureOption::NoMargins;
  // The pair follows the last button present: if that one sits inside the frame, so do these. This
  // has to be read before the first step button is added, as that one then becomes the last.
  if (!feature_buttons.empty() && feature_buttons.back()->feature_options.has(FeatureOption::InsideFrame)) {
    options.add(FeatureOption::InsideFrame);
  }
  struct Step {
    int32_t command;
    int setting;
  };
  // Buttons are appended in this order, so the increment one comes before the decrement one. Both
  // icons come from settings.
  for (const Step& s : {Step{11364, kSettingBA_Increment}, Step{11363, kSettingBA_Decrement}}) {
    ButtonControl* b =
        feature_button_add("", s.command, nullptr, options.with(FeatureOption::Repeats), nullptr, nullptr);
    b->repeat_interval = 180;
    b->icon_scale = 0.85f;
    b->icon_set(setting_int_get(s.setting));
  }
}
