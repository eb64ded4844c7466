// What a message window does while it shows: its buttons end it with their
// result, its keys (Enter, Escape, the arrows, Ctrl+C, Alt+Shift+S, Alt+F4
// and the buttons' hotkeys), its commands, the timer of its pending options
// (buttons enabled after 3 s, closing after 30 s), its creation and its
// closing.
#include "controls/control/tw_command_ids.h"
#include "controls/messages/tw_message_window.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_speech.h"
#include "system/tw_message_pump.h"
#include "window/tw_keys.h"

namespace {

// Ends a message box with an exit code, prompted by clicks, keys, commands or elapsed time. The
// paths that close the box here meet in end(), which stores the code and then closes; a pressed
// button gives its index in buttons, Escape and Alt+F4 give -1. create_controls() stamps
// shown_tick and starts the timer, and timer() passes the clock to pending_step(), which clears
// the pending flags as their times pass until the timer can stop.
constexpr uint32_t kInputButtonsDelayMs = 3000;
// Counted from shown_tick like the button delay, so a box with both options leaves about 27 s for
// an answer.
constexpr uint32_t kInputAutoCloseMs = 30000;
constexpr uint32_t kInputTimerPeriodMs = 500;
constexpr MessageFlag kInputPending = MessageFlag::NotClosable | MessageFlag::AutoCloseOk | MessageFlag::AutoCloseNo;

// The hotkey of a caption: the character after its first backtick, upper
// case; 0 for none.
char16_t input_hotkey_of(const String& caption) {
  std::u16string c(caption.length ? caption.w_str() : u"");
  size_t at = c.find(u'`');
  // "E`xit" gives X, while a backtick at the very end has no character after it and gives 0.
  if (at == std::u16string::npos || at + 1 >= c.size()) return 0;
  char16_t h = c[at + 1];
  if (h >= u'a' && h <= u'z') h = static_cast<char16_t>(h - u'a' + u'A');
  return h;
}

}  // namespace

// ---- Buttons ----

void MessageWindow::end(int32_t code) {
  // Stored before the window test, so the code is kept even when there is no window to close or it
  // is already closing.
  window_identity().exit_code = code;
  if (hwnd() && !is_closing()) close(CloseFlag::None);
}

bool MessageWindow::button_press(ButtonControl* button) {
  if (!Control::is_alive(button) || !button->is_enabled()) return false;
  // Tested before the index is looked up: a help button shows its help and leaves the box open.
  if (button->button_flags.has(ButtonFlag::HelpButton)) {
    button->help_show_own();
    return true;
  }
  // The position in buttons is the result, so the order of the list matters to callers: the third
  // button ends the box with 2.
  int32_t index = -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == button) index = static_cast<int32_t>(i);
  }
  if (index < 0) return false;
  end(index);
  return true;
}

bool MessageWindow::button_pressed(ButtonControl* button) { return button_press(button); }

ButtonControl* MessageWindow::enter_button() {
  if (auto* focused = dynamic_cast<ButtonControl*>(focused_control())) {
    // A focused button that fails this test, or is not in buttons, leaves Enter to the first
    // usable default button.
    if (standard_of(focused) >= -1 && focused->is_usable()) {
      for (ButtonControl* b : buttons) {
        if (b == focused) return focused;
      }
    }
  }
  for (ButtonControl* b : buttons) {
    if (b->is_default() && b->is_usable()) return b;
  }
  return nullptr;
}

// ---- Keys ----

bool MessageWindow::key_down_hook(int32_t key, int32_t key_flags) {
  int32_t modifiers = key_flags & kKeyFlagModifiers;
  if (key == kKeyEsc && modifiers == 0) {
    if (closable()) {
      end(-1);
      return true;
    }
    // Escape presses the Cancel button of a box that cannot be closed.
    for (size_t i = 0; i < buttons.size(); ++i) {
      // standard_ids_ is read with the index of buttons, so both lists must keep the same order
      // and length.
      if (standard_ids_[i] == static_cast<int>(StandardButton::Cancel)) return button_press(buttons[i]);
    }
    return true;
  }
  if (key == kKeyF4 && modifiers == kKeyFlagAlt) {
    if (closable()) end(-1);
    return true;  // swallowed when the box may not close
  }
  if ((key == 'C' || key == 'c') && modifiers == kKeyFlagCtrl) {
    message_copy();
    return true;
  }
  if ((key == 'S' || key == 's') && modifiers == (kKeyFlagAlt | kKeyFlagShift)) {
    String text = message_text_wide();
    speech_speak_w(text.length ? text.w_str() : u"");
    return true;
  }
  if (Window::key_down_hook(key, key_flags)) return true;
  // The base class may have closed or destroyed the box while handling the key; the key then
  // counts as handled and no member is read.
  if (!WindowBase::is_alive(this) || is_closing()) return true;
  if (key == kKeyEnter && modifiers == 0) {
    if (ButtonControl* b = enter_button()) return button_press(b);
    return false;
  }
  // With another kind of control focused, the arrows are not used to move the focus.
  bool on_button = dynamic_cast<ButtonControl*>(focused_control()) != nullptr || !focused_control();
  if (modifiers == 0 && on_button) {
    if (key == kKeyUp || key == kKeyLeft) return focus_step(false);
    if (key == kKeyDown || key == kKeyRight) return focus_step(true);
  }
  // A button's hotkey, typed alone or with Alt.
  if ((modifiers == 0 || modifiers == kKeyFlagAlt) && key > 32 && key < 127) {
    // Folded to upper case as input_hotkey_of() does, so that both sides compare alike; the first
    // usable button with that letter wins.
    char16_t typed = static_cast<char16_t>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
    for (ButtonControl* b : buttons) {
      if (b->is_usable() && input_hotkey_of(b->caption) == typed) return button_press(b);
    }
  }
  return false;
}

bool MessageWindow::mouse_button_hook(int x, int y, int32_t mouse_flags) {
  const MouseEvent event = MouseEvent::from_word(Point(x, y), mouse_flags);
  if (event.buttons.has(MouseButton::Left) && event.flags.has(MouseFlag::Click)) {
    Point p = event.point;
    for (ButtonControl* b : buttons) {
      if (b->is_usable() && b->hit_test(p, 0)) return button_press(b);
    }
  }
  return Window::mouse_button_hook(x, y, mouse_flags);
}

// ---- Commands ----

bool MessageWindow::message_copy() {
  String text = copy_text();
  return host_clipboard_text_set(text);
}

String MessageWindow::copy_text() const { return message_text_wide(); }

void MessageWindow::command(int id) {
  if (id >= kCommandMessageExitFirst && id <= kCommandMessageExitLast) {
    // The ids map to results by their distance from the first one: first + 2 ends the box with 2.
    end(id - kCommandMessageExitFirst);
    return;
  }
  if (id == command_value(CommandId::CopyText)) {
    message_copy();
    return;
  }
  if (id == kCommandMuteMessageSounds) {
    Var muted;
    muted.set_bool(!setting_bool_get(kSettingSoundDisableMW));
    setting_store(kSettingSoundDisableMW, muted, 0);
    return;
  }
  Window::command(id);
}

void MessageWindow::control_menu_extend(Control* control, Menu& menu) {
  Window::control_menu_extend(control, menu);
  MenuOption* mute = menu.option_add("Mute message window sounds", kCommandMuteMessageSounds);
  if (mute && setting_bool_get(kSettingSoundDisableMW)) mute->checked_set(true);
  menu.separator_add();
  menu.option_add("Copy message text", command_value(CommandId::CopyText));
}

// ---- Timer, creation, closing ----

bool MessageWindow::pending_step(uint32_t now) {
  // Unsigned subtraction stays right when the clock wraps: shown at 0xFFFFFF00 and now 0x100 gives
  // 0x200, which is 512 ms.
  uint32_t elapsed = now - shown_tick;
  if (flags.has(MessageFlag::NotClosable) && elapsed >= kInputButtonsDelayMs) {
    buttons_enable(true);
    flags.remove(MessageFlag::NotClosable);
  }
  if (flags.has(MessageFlag::AutoCloseOk | MessageFlag::AutoCloseNo) && elapsed >= kInputAutoCloseMs) {
    // The codes match button indexes, and AutoCloseNo wins if both flags are set.
    int32_t code = flags.has(MessageFlag::AutoCloseNo) ? 1 : 0;
    flags.remove(MessageFlag::AutoCloseOk | MessageFlag::AutoCloseNo);
    end(code);
    return false;
  }
  return flags.has(kInputPending);
}

void MessageWindow::timer(uint32_t id) {
  if (id == kTimerMessagePending) {
    // pending_step() may end the box, so the window is checked again before its timer is stopped.
    if (!pending_step(host_clock_now()) && WindowBase::is_alive(this) && hwnd()) timer_kill(kTimerMessagePending);
    return;
  }
  Window::timer(id);
}

void MessageWindow::create_controls() {
  Window::create_controls();
  window_identity().exit_code = -1;
  shown_tick = host_clock_now();
  if (flags.has(kInputPending)) timer_set(kInputTimerPeriodMs, kTimerMessagePending);
}

void MessageWindow::close_hook() {
  // Only the first checkbox is reported, and it is read before the base class does its part of the
  // closing.
  if (checkbox_variable && !checkboxes.empty() && Control::is_alive(checkboxes[0])) {
    *checkbox_variable = checkboxes[0]->checked_get();
  }
  Window::close_hook();
}

void MessageWindow::end_session() {
  if (framework_is_shutting_down()) end(default_exit_code);
  Window::end_session();
}
