// Reading an editbox aloud through the system's voice: the Speak command
// (in the speech window of the tool windows, or by the voice alone where
// the build has none) and the speech started and stopped for an editbox. A
// password field is never read: its text may not leave the editbox in any
// form.
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "system/tw_speech.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

ControlRef g_speech_control;
int g_speech_state = 0;  // 0 none, 1 speaking, 2 stop requested

// Hands the text to the voice and notes whose it is.
bool speech_begin(Editbox& box, const String& wide) {
  if (!speech_speak_w(wide.length ? wide.w_str() : u"")) return false;
  g_speech_control = ControlRef(&box);
  g_speech_state = 1;
  return true;
}

}  // namespace

bool Editbox::speech_start() {
  if (is_read_only() || is_password() || edit_options2.has(EditOption2::NoSpeech)) return false;
  String wide;
  text_get_wide(wide);
  return speech_begin(*this, wide);
}

bool Editbox::speak() {
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  if (!owner || text_units() == 0 || edit_options2.has(EditOption2::NoSpeech) || is_password()) return false;
  // The selection, or the text from the caret (from the start when the
  // caret is at the end).
  String wide;
  if (selection_marked()) {
    selected_text_get_wide(wide);
  } else {
    units_to_wide(caret >= text_units() ? 0 : caret, text_units(), wide);
  }
  ServiceResult spoken = control_services().text_speak(owner, wide);
  if (spoken != ServiceResult::NotAvailable) return spoken == ServiceResult::Done;
  if (speech_begin(*this, wide)) return true;
  owner->message_box_wide(u"The operating system is not capable of speaking.", u"Speak", MessageFlag::IconWarning);
  return false;
}

Editbox* Editbox::speech_control_get() {
  if (g_speech_state == 0) return nullptr;
  return dynamic_cast<Editbox*>(g_speech_control.get());
}

int Editbox::speech_stop_request() {
  if (g_speech_state == 1) {
    g_speech_state = 2;
    speech_stop();
  }
  return g_speech_state;
}
