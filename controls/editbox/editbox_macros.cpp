// Editbox: recording and playing keystroke macros (the shortcuts are in
// the key map, controls/editbox/editbox_keys.cpp; the recorder and the
// store in controls/editbox/macros.h). Playback sends each keystroke
// through the window's own key routing as one command 11223 and is undone
// in one step.
// Tests: controls/tests/macros_test.cpp
#include "controls/control/tw_control_live.h"
#include "controls/editbox/macros.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "system/tw_sound.h"
#include "window/tw_window.h"
#include "window/tw_window_commands.h"

bool Editbox::command_macros(int32_t id) {
  if (id == command_value(CommandId::MacroRecord)) {
    macro_record(0);
    return true;
  }
  if (id == command_value(CommandId::MacroPlay)) {
    macro_play(0);
    return true;
  }
  if (id == command_value(CommandId::MacroManager) && command_is_live(id, CommandFamily::Editbox)) {
    if (!macro_manager_command()) system_sound_hand_play();
    return true;
  }
  return false;
}

bool Editbox::macro_manager_command() {
  if (macro_manager_disabled() || is_read_only() || !is_usable()) return false;
  // The window lists what is stored: a running recording is saved first.
  if (macro_recording()) macro_record_stop(0);
  int32_t result = 0;
  ControlRef self(this);
  const ServiceResult shown = control_services().macro_manager_run(this, result);
  if (!self.alive()) return true;
  if (shown == ServiceResult::NotAvailable) {
    if (ControlHost* host = window()) {
      if (WindowBase* w = host->dialog_owner()) w->error_show(kServiceNotAvailableText, "Macro Manager");
    }
    return true;
  }
  // Slot + 1 plays that slot; -(slot + 1) records into it.
  if (result > 0) macro_play(result - 1);
  if (result < 0 && !macro_record(-(result + 1)) && macro_recording()) {
    // Without a status line nothing would say that keys are being taken.
    if (ControlHost* host = window()) {
      if (WindowBase* w = host->dialog_owner()) {
        w->message_box("You are now recording a keystroke macro.  Press Ctrl+Shift+R to stop recording.",
                       "Record Macro", MessageFlag::None);
      }
    }
  }
  return true;
}

bool Editbox::macro_record(int n) {
  if (n < 0 || !window()) return false;
  bool shown = false;
  if (ControlHost* host = window()) {
    String text;
    if (macro_recording()) {
      const int recorded = n == 0 ? macro_recording_index() : n;
      text.append("Macro recorded.");
      String shortcut = macro_play_shortcut(recorded);
      if (shortcut.length > 0) {
        text.append("  Press ");
        text.append_string(shortcut);
        text.append(" to play the macro.");
      }
    } else {
      text.append("Macro recording started.  Press Ctrl+Shift+R to stop recording.");
    }
    shown = host->host_status_text_show(text);
  }
  macro_record_toggle(n);
  return shown;
}

void Editbox::macro_play(int n) {
  const bool was_recording = macro_recording();
  ControlRef self(this);
  if (was_recording) {
    macro_record(n == 0 ? macro_recording_index() : n);
    if (!self.alive()) return;
  }
  KeystrokeList keystrokes;
  if (!macro_load(n, keystrokes, nullptr)) return;
  macro_keystrokes_play(keystrokes);
  if (!self.alive() || was_recording || keystrokes.empty()) return;
  if (ControlHost* host = window()) {
    String text("Macro ");
    if (n != 0) {
      text.append_int(n);
      text.append(" ");
    }
    text.append("played.");
    host->host_status_text_show(text);
  }
}

void Editbox::macro_keystrokes_play(const KeystrokeList& keystrokes) {
  ControlHost* host = window();
  if (keystrokes.empty() || !host) return;
  // A password field neither records nor plays.
  if (is_password()) return;
  ControlRef self(this);
  undo_snapshot();
  undo_suppress();
  for (const Keystroke& k : keystrokes) {
    const uint32_t argument = (static_cast<uint32_t>(k.flags) << 29) | (static_cast<uint32_t>(k.key) & 0x1FFFFFFF);
    ControlHost* now = self.alive() ? window() : nullptr;
    if (!now || !now->host_command_send(kCommandKeyRun, static_cast<int32_t>(argument))) break;
  }
  if (self.alive() && undo_suppression > 0) undo_resume();
}
