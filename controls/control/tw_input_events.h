// The input events the window hands its controls: a mouse event (the point,
// the buttons, the modifier keys and what kind of event it is) and a key
// event (the key, the modifier keys, the mouse buttons held and whether the
// system repeats a held key). The window layer carries them as one flag
// word; the window's routing splits the word into these members once, and
// the controls' hooks of buttons, moves, wheels and keys take the typed
// event.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "window/tw_keys.h"
#include "window/tw_mouse_click.h"

// The mouse buttons: a button event's own button, or the buttons held
// during a move, a wheel turn or a keystroke.
enum class MouseButton : uint32_t {
  None = 0,
  Left = kKeyFlagPrimaryButton,
  Right = kKeyFlagSecondaryButton,
  Middle = kMouseFlagMiddle,
};
template <>
struct FlagEnumTraits<MouseButton> {
  static constexpr bool enabled = true;
};

// What a mouse event is beyond a press or a move.
enum class MouseFlag : uint32_t {
  None = 0,
  Release = kMouseFlagReleased,
  Click = kMouseFlagClick,              // a release near its press, soon after it
  DoubleClick = kMouseFlagDoubleClick,  // a click soon after the one before
  PressAfterClick = kMouseFlagMayDoubleClick,
  SyntheticMove = 0x800,  // a move the window made up (a list closed), not the user's
};
template <>
struct FlagEnumTraits<MouseFlag> {
  static constexpr bool enabled = true;
};

constexpr uint32_t kKeyModifierBits = flag_bits(KeyModifier::Shift | KeyModifier::Ctrl | KeyModifier::Alt);
constexpr uint32_t kMouseButtonBits = flag_bits(MouseButton::Left | MouseButton::Right | MouseButton::Middle);
constexpr uint32_t kMouseFlagBits = flag_bits(MouseFlag::Release | MouseFlag::Click | MouseFlag::DoubleClick |
                                              MouseFlag::PressAfterClick | MouseFlag::SyntheticMove);

// One mouse event as the window hands it to a control.
struct MouseEvent {
  // The control's canvas coordinates (its window's unscaled coordinates
  // for a control with ControlOption::WindowCoordinates).
  Point point;
  FlagWord<MouseButton> buttons;
  FlagWord<KeyModifier> modifiers;
  FlagWord<MouseFlag> flags;

  // The window layer's flag word of a mouse event split into the members.
  static MouseEvent from_word(Point point, int32_t word) {
    MouseEvent event;
    event.point = point;
    const auto bits = static_cast<uint32_t>(word);
    event.buttons.word_set(bits & kMouseButtonBits);
    event.modifiers.word_set(bits & kKeyModifierBits);
    event.flags.word_set(bits & kMouseFlagBits);
    return event;
  }
  // The same event at another point.
  MouseEvent at(Point other) const {
    MouseEvent event = *this;
    event.point = other;
    return event;
  }
};

// One keystroke as the window hands it to a control.
struct KeyEvent {
  int32_t key = 0;  // the framework's key code (window/tw_keys.h)
  FlagWord<KeyModifier> modifiers;
  FlagWord<MouseButton> buttons;  // the mouse buttons held, where the window knows them
  bool repeat = false;            // the system repeats a key held down

  // The window layer's key and key flags split into the members.
  static KeyEvent from_word(int32_t key, int32_t word, bool repeat = false) {
    KeyEvent event;
    event.key = key;
    const auto bits = static_cast<uint32_t>(word);
    event.modifiers.word_set(bits & kKeyModifierBits);
    event.buttons.word_set(bits & kMouseButtonBits);
    event.repeat = repeat;
    return event;
  }
  // The key flags of the window layer again.
  int32_t word() const { return static_cast<int32_t>(modifiers.word() | buttons.word()); }
};
