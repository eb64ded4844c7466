// Reading an editbox aloud through the system's voice. A password field is
// never read: its text may not leave the editbox in any form.
#include "controls/editbox/tw_editbox.h"
#include "system/tw_speech.h"

namespace {

ControlRef g_speech_control;
int g_speech_state = 0;  // 0 none, 1 speaking, 2 stop requested

}  // namespace

bool Editbox::speech_start() {
  if (is_read_only() || is_password() || edit_options2.has(EditOption2::NoSpeech)) return false;
  String wide;
  text_get_wide(wide);
  if (!speech_speak_w(wide.length ? wide.w_str() : u"")) return false;
  g_speech_control = ControlRef(this);
  g_speech_state = 1;
  return true;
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
