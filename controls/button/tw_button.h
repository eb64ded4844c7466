// ButtonControl: the push button. This file holds its members, its copy,
// move and assignment, and its command; pressing, repeating, captions
// with hotkeys and icons come with the button concerns (controls/README.md).
#pragma once

#include <functional>

#include "controls/control/tw_control.h"
#include "core/tw_owned.h"
#include "draw/tw_picture.h"
#include "draw/tw_text_box.h"

// The push button's tick reasons.
constexpr uint32_t kButtonTickRepeat = 0x1;     // auto-repeat while held
constexpr uint32_t kButtonTickAnimation = 0x2;  // the hot look fades
constexpr uint32_t kButtonTickFocusMarch = 0x4;  // the marching focus outline moves

enum class ButtonFlag : uint32_t {
  None = 0,
  CopyTextItem = 0x1,  // its context menu offers "Copy text to clipboard"
  Default = 0x2,   // the window's default button
  Pressed = 0x4,
  FocusOnClick = 0x8,  // a click gives the button the focus
  Toggle = 0x10,       // a press flips the pressed state (kept after a click)
  HelpButton = 0x20,   // shows its help topic instead of running a command or ending its message box
  IconWithCaption = 0x40,  // shows its picture even with a caption (message buttons)
  HeaderCell = 0x100,  // a table column heading
  Latched = 0x200,     // keeps the pressed look after a click; no release handling
  Embedded = 0x800,    // drawn inside another control; paints its background even when transparent
  FeatureButton = 0x1000,  // takes its background from its owner
  HighlightStyle = 0x2000,  // drawn in the highlight look
};
template <>
struct FlagEnumTraits<ButtonFlag> {
  static constexpr bool enabled = true;
};

// What a feature button asks of the layout of the control that holds it.
enum class FeatureOption : uint32_t {
  None = 0,
  NeedsFocus = 0x1,      // enabled only while the control has the keyboard focus
  NeedsContent = 0x2,    // enabled only while the control has content
  NeedsSelection = 0x4,  // enabled only while an entry is selected (or focused)
  NotKeyFocusable = 0x8, // never takes the focus by the keyboard
  OwnRow = 0x10,         // starts a row of its own in a band
  NaturalWidth = 0x20,   // keeps its natural width in a band
  Repeats = 0x40,        // repeats its command while held
  NeedsCell = 0x80,      // a table's: also needs a focused cell
  FontStep = 0x100,      // takes its control's font-size step
  NoMargins = 0x200,     // caption margins 0
  Hidden = 0x400,        // hidden instead of placed
  SmallMargins = 0x800,  // caption margins 0.25 (0.125 with InsideFrame)
  FocusOrSelection = 0x1000,  // a list's: enabled while it has the focus or a selected entry
  InsideFrame = 0x2000,  // an icon button drawn inside the field's frame
  AlwaysDisabled = 0x4000,
  Borderless = 0x8000,
};
template <>
struct FlagEnumTraits<FeatureOption> {
  static constexpr bool enabled = true;
};

// The command a button runs, by the modifier held when it is pressed.
struct ButtonCommands {
  int32_t main = 11000;
  int32_t shift = 11000;
  int32_t ctrl = 11000;
  int32_t alt = 11000;
  int32_t double_click = 11000;
};

class ButtonControl : public Control {
 public:
  String caption;  // UTF-16
  float icon_scale = 1.0f;
  FlagWord<ButtonFlag> button_flags;
  int32_t hot_mode = 1;
  TextBox caption_box;
  ButtonCommands commands;
  float icon_gap = 0.04f;  // interface units
  float icon_width_factor = 1.0f;
  float icon_height_factor = 1.0f;
  OwnedPtr<Picture> picture;
  int32_t icon = 0;  // a stock glyph; 0 none
  Rect caption_rect;
  Rect icon_rect;
  int32_t repeat_interval = 0;  // milliseconds between repeats; 0 none

  ButtonControl();
  ButtonControl(const ButtonControl& other);
  // The copy, with the texts taken over from the source.
  ButtonControl(ButtonControl&& other) noexcept;
  // The target is torn down, then takes the source's root and members.
  void assign(const ButtonControl& other);

  // Marks the button for use inside another control (feature buttons, the
  // colour control's picker button).
  void embedded_style_set();

  // ---- Set-up (button/button_setup.cpp) ----
  // The two spacing factors of the message window's button look.
  float message_spacing_x = 0.0f;
  float message_spacing_y = 0.0f;
  // Caption (8-bit, through text_set), borrowed picture, command and
  // balloon text at once.
  void setup(const char* caption8, Picture* picture, int32_t command, const char* balloon8);
  // "OK" running command 11021, and "Cancel" running 11022, with their
  // stock pictures.
  void make_ok();
  void make_cancel();
  // The message window's look: its own settings, spacing factors 2.5, font
  // scale 0.85, transparent, skin element 58 for background and text.
  void message_style_apply();
  // Caption margins 0.25 units at the sides, 0.09 above and below.
  void caption_margins_default();
  // The caption box takes the button's font.
  void caption_font_update();
  bool is_default() const { return button_flags.has(ButtonFlag::Default); }
  void default_set(bool on) { button_flags.set(ButtonFlag::Default, on); }

 protected:
  void do_value_text_get(String& out) const override { out = caption; }

  // ---- Text and value (button/button_text.cpp, button/button_values.cpp) ----
  // The caption from 8-bit text (the control's code page) or UTF-16; the
  // label shows it, and an empty balloon title takes it.
  bool do_text_set(const char* text) override;
  bool do_text_set_wide(const char16_t* text) override;
  bool text_equals(const char* text) const override;
  bool text_equals_nocase(const char* text) const override;
  bool do_value_is_default() const override { return true; }
  LookState look_state_get() const override;

 public:
  // ======== Pressing, clicking and firing (button/button_press.cpp) ========
  // Modifiers: 1 Shift, 2 Ctrl, 4 Alt.
  // Shows the button pressed or released; a shown button with a repeat
  // interval fires at once on the press and then, from the window's tick,
  // after repeat_delay and every interval until released.
  void pressed_set(bool on, int32_t modifiers);
  bool is_pressed() const { return button_flags.has(ButtonFlag::Pressed); }
  // The keyboard's click: pressed look, a short pause, released (unless the
  // button keeps its pressed look), fired. Nothing without a window, while
  // pressed, or (repeating buttons) before the interval passed since the
  // last click.
  void click(int32_t modifiers);
  // Runs the button: its fire hook, its help (a Help button), else the
  // command of the modifier through the owners (command_run), the owners'
  // and the window's click hooks, and last the window. Nothing without a
  // window.
  void fire(int32_t modifiers);
  // The button's own first say when it fires; true: done.
  std::function<bool(ButtonControl*, int32_t)> fire_hook;
  // The command id for the modifiers held.
  int32_t command_for(int32_t modifiers) const;
  void glow_stop();
  // Whether the icon shows: a glyph always; a picture unless the
  // NoButtonIcons setting hides it beside a caption.
  bool icon_shown() const;
  bool picture_shown() const;
  int32_t repeat_delay = 400;   // milliseconds before the first repeat
  uint32_t repeat_next = 0;     // the window's clock at the last repeat step
  uint32_t last_click = 0;
  int32_t modifiers_held = 0;   // the modifiers of the press that repeats
  // The caption's hotkey (upper case; 0 none).
  int32_t hotkey_char = 0;
 protected:
  void hotkey_set(int32_t character) override { hotkey_char = character; }
  // The key is the hotkey of a usable button: it is clicked.
  bool hotkey_test(int32_t character) override;
 public:

  // ======== Painting (button/button_paint.cpp) ========
  // How the mouse glow runs: none, fully hot, fading in, fading out (since
  // glow_start on the window's clock).
  enum class Glow : int32_t { None = 0, Hot = 1, FadingIn = 2, FadingOut = 3 };
  float brightness = 1.0f;
  Glow glow = Glow::None;
  uint32_t glow_start = 0;
  // Above 0 the button shows progress: that fraction of it is filled.
  double fill_fraction = 0.0;
  // The icon's margin as a fraction of its rectangle; a square fraction of
  // 1.0 keeps the icon square (margins at top and bottom only).
  float icon_margin = 0.0f;
  float icon_square = 0.0f;
  // The glow's fraction now (fading in at 0.005 per ms, out at 0.0025);
  // a fade that has run its course settles.
  double glow_fraction(uint32_t now);
  // The brightness factor the glow gives (by the owner's background when
  // the button takes it).
  double glow_factor(double fraction);
  // The colour of the caption before the brightness applies (a transparent
  // button inside an editbox or combobox takes its owner's).
  Color caption_color_get(const LookState& look) const;
 protected:
  void paint(Canvas& canvas, const LookState& look) override;

 public:
  // ======== Metrics and layout (button/button_metrics.cpp) ========
  // Where the icon stands beside the caption.
  enum class IconPlacement : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
  IconPlacement icon_placement = IconPlacement::Left;
  // 2 or 4: the caption under or over the icon, the button as narrow as a
  // line; 0: the caption beside it.
  int32_t caption_arrangement = 0;
  // 0 or 2: the icon follows the control's font scale.
  int32_t icon_size_mode = 0;
  // What a feature button asks of the layout of the control holding it.
  FlagWord<FeatureOption> feature_options;

  bool has_icon() const { return icon != 0 || picture.get() != nullptr; }
  // Sets the stock glyph (0: none): unchanged, the icon is answered;
  // otherwise the loaded picture goes, the icon gap follows and a displayed
  // button is laid out again and redrawn (0 answered).
  int icon_set(int glyph);
  // The line height (times the font scale with icon size mode 0 or 2)
  // times the width or height factor, rounded.
  int icon_width();
  int icon_height();
  // The icon gap: 0.2 units with an icon (0.24 borderless), else 0.04
  // (0.1 borderless with a picture).
  void icon_gap_update();
  // Paints the background even when the button is transparent.
  void background_always_set(bool on) { button_flags.set(ButtonFlag::Embedded, on); }

 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  // The caption's text area and the icon's square.
  void do_relayout() override;
  void font_apply(bool from_fit) override;

 public:
  // ======== Input (button/button_input.cpp) ========
  // Shift 1, Ctrl 2, Alt 4: a press with such a modifier alone does not
  // press the button, and a click with it runs nothing.
  int32_t ignored_modifiers = 0;
  bool pressed_by_key = false;  // pressed by Space or Enter, not by the mouse
  bool hover_look = false;      // the marching hover outline while the pointer is on it
  bool no_hot_animation = false;  // the hot look switches without fading
 protected:
  // The hot look: fades in over 200 ms and out over 400 ms (at once without
  // the animation).
  bool hot_get() const override { return glow != Glow::None; }
  void hot_set(bool on) override;
  int32_t hot_mode_get() const override { return hot_mode; }
 public:
  double hot_fraction();
  // The factor by which the hot look brightens the button's colours.
  double hot_brightness();

 protected:
  // The caption box measures on the window's canvas in the button's font,
  // holding the caption.
  bool caption_prepare();

 private:
  void members_copy(const ButtonControl& other);

 protected:
  // Control's hooks this class answers.
  bool command_dispatch(int32_t id) override;
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool left_click(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool right_press(const MouseEvent& event) override;
  // Tells the owner (button_right_click) and leaves the click to the
  // window (the menu).
  bool right_click(const MouseEvent& event) override;
  void mouse_enter(const MouseEvent& event) override;
  void mouse_leave() override;
  bool mouse_moved(const MouseEvent& event) override;
  bool key_down(const KeyEvent& event) override;
  void tick(uint32_t now) override;
  void enabled_changed(bool enabled) override;
  void focus_changed(bool gained) override;
};
