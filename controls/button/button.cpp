// The push button's members, copies and command.
#include "controls/button/tw_button.h"

#include "controls/control/tw_text_box_copy.h"
#include "controls/host/tw_control_host.h"

ButtonControl::ButtonControl() {
  type_set(ControlType::Button);
  caption.assign_wide(u"");
  caption_box.alignment_set(TextBox::kAlignCentre);
  caption_box.single_line = true;
  caption_box.escape = '\\';
  caption_box.margins = Margins{0.25, 0.09, 0.25, 0.09};
  options_set(ControlOption::RectFromOwner, true);
  cursor_set(ControlCursor::Hand);
  unread_edit().focus_rank = 2;
  skin_edit().normal_background = 23;  // ButtonBackground
  skin_edit().normal_text = 24;        // ButtonText
  // The hot elements equal the normal ones, so by default the hover effect comes from the
  // brightness that paint takes from the glow, not from other colours.
  skin_edit().hot_background = 23;
  skin_edit().hot_text = 24;
}

ButtonControl::ButtonControl(const ButtonControl& other) : Control(other) { members_copy(other); }

// The base and members_copy copy first; then the caption and its text box are taken over from the
// source, whose caption is left freed. The other members of the source keep their values.
ButtonControl::ButtonControl(ButtonControl&& other) noexcept : Control(other) {
  members_copy(other);
  caption = std::move(other.caption);
  other.caption.free();
  text_box_move(caption_box, other.caption_box);
}

void ButtonControl::assign(const ButtonControl& other) {
  if (&other == this) return;
  Control::assign(other);
  members_copy(other);
}

// Shared by both constructors that take a button and by assign, so a new member that copies should
// carry is added here. The running glow (glow, glow_start) and the key press (pressed_by_key) are
// not carried over.
void ButtonControl::members_copy(const ButtonControl& other) {
  caption = other.caption;
  icon_scale = other.icon_scale;
  button_flags = other.button_flags;
  hot_mode = other.hot_mode;
  text_box_copy(caption_box, other.caption_box);
  commands = other.commands;
  icon_gap = other.icon_gap;
  icon_width_factor = other.icon_width_factor;
  icon_height_factor = other.icon_height_factor;
  picture = other.picture;  // an owned picture is copied, a borrowed one shared
  icon = other.icon;
  caption_rect = other.caption_rect;
  icon_rect = other.icon_rect;
  repeat_interval = other.repeat_interval;
  ignored_modifiers = other.ignored_modifiers;
  repeat_delay = other.repeat_delay;
  hover_look = other.hover_look;
  no_hot_animation = other.no_hot_animation;
  icon_placement = other.icon_placement;
  caption_arrangement = other.caption_arrangement;
  icon_size_mode = other.icon_size_mode;
  feature_options = other.feature_options;
  repeat_delay = other.repeat_delay;
  hotkey_char = other.hotkey_char;
  fire_hook = other.fire_hook;
}

// FeatureButton makes paint and glow_factor work from the owner's background; Embedded lets a
// transparent button draw a background while it is hot or glowing.
void ButtonControl::embedded_style_set() {
  options2_set(ControlOption2::EmbeddedButton, true);
  state_set(ControlState::Active, true);
  borderless_set(true);
  button_flags.add(ButtonFlag::FeatureButton | ButtonFlag::Embedded);
}

bool ButtonControl::command_dispatch(int32_t id) {
  if (command_is_live(id, CommandFamily::Button) && id == command_value(CommandId::CopyText)) {
    String text;
    value_text_get(text);
    // Without a window nothing reaches the clipboard, yet the command still counts as handled and
    // is not passed to Control.
    if (window()) window()->host_clipboard_text_set(text);
    return true;
  }
  return Control::command_dispatch(id);
}
