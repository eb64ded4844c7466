// The speech window and text_speak.
#include <chrono>
#include <thread>

#include "window/tw_message_box_hook.h"
#include "storage/tw_path.h"
#include "system/tw_speech.h"
#include "tools/waiting/tw_speech_window.h"
#include "window/tw_error_box.h"
#include "window/tw_framework.h"

namespace {

// Speaks a text while a small window offers back, pause, stop and ahead buttons. text_speak starts
// the speech before the window opens and then runs the window, whose timer closes it once the
// speech ends. However it closes, closing silences whatever is still being spoken. The speech
// belongs to the system module and not to the window, so the buttons merely call its functions.
constexpr uint32_t kSpeechEscKey = 0x1B;
constexpr uint32_t kSpeechPauseKey = 0x10000000;

}  // namespace

SpeechWindow::SpeechWindow() {
  back_button.balloon_edit().text.assign_wide(u"Skip back to the previous sentence.");
  back_button.commands.main = kCommandSpeechBack;
  pause_button.balloon_edit().text.assign_wide(u"Pause/unpause the speech.");
  pause_button.commands.main = kCommandSpeechPause;
  stop_button.balloon_edit().text.assign_wide(u"Stop speaking.");
  stop_button.commands.main = kCommandSpeechStop;
  ahead_button.balloon_edit().text.assign_wide(u"Skip ahead to the next sentence.");
  ahead_button.commands.main = kCommandSpeechAhead;
}

SpeechWindow::~SpeechWindow() { speech_stop(); }

void SpeechWindow::create_controls() {
  // The base adds its text first, so the four buttons follow below in one centred row.
  BusyWindow::create_controls();
  for (ButtonControl* b : {&back_button, &pause_button, &stop_button, &ahead_button}) b->window_set(this);
  layout_edit().entries_add({{&back_button, LayoutFlag::NewRow | LayoutFlag::CentreRow | LayoutFlag::NaturalWidth},
                      {&pause_button, LayoutFlag::NaturalWidth},
                      {&stop_button, LayoutFlag::NaturalWidth},
                      {&ahead_button, LayoutFlag::NaturalWidth},
                      {nullptr, LayoutFlag::None}});
  // Polls for the end of the speech; timer closes the window when none is active.
  timer_set(kSpeechWatchMs, kTimerSpeechWatch);
}

void SpeechWindow::command(int id) {
  switch (id) {
    case kCommandSpeechBack: speech_sentences_skip(-1); return;
    case kCommandSpeechAhead: speech_sentences_skip(1); return;
    case kCommandSpeechPause: speech_pause_set(!speech_is_paused()); return;
    case kCommandSpeechStop:
    // 17000 is kCommandAbort. It shares the Stop button's way out, so neither asks for
    // confirmation.
    case 17000: close(CloseFlag::None); return;
    default: BusyWindow::command(id);
  }
}

// Takes Escape and the pause key before the base sees them; Escape therefore stops the speech
// although the window may have no Abort button.
bool SpeechWindow::key(int32_t key_code, int32_t flags) {
  if (static_cast<uint32_t>(key_code) == kSpeechEscKey) {
    command(17000);
    return true;
  }
  if (static_cast<uint32_t>(key_code) == kSpeechPauseKey) {
    command(kCommandSpeechPause);
    return true;
  }
  return BusyWindow::key(key_code, flags);
}

void SpeechWindow::timer(uint32_t id) {
  if (id == kTimerSpeechWatch) {
    if (!speech_is_active()) close(CloseFlag::None);
    return;
  }
  BusyWindow::timer(id);
}

void SpeechWindow::closing() {
  // Speaking nothing purges the queue.
  speech_stop();
  BusyWindow::closing();
}

bool text_speak(WindowBase* owner, const char16_t* text) {
  // Speech starts here, before any window, so a system that cannot speak shows only the message
  // and returns false.
  if (!speech_speak_w(text ? text : u"")) {
    String message;
    message.assign_wide(u"The operating system is not capable of speaking.");
    if (WindowBase::is_alive(owner)) {
      owner->message_box_wide(message.w_str(), u"Speak", MessageFlag::IconWarning);
    } else {
      error_box_show_wide(nullptr, nullptr, message.w_str(), u"Speak");
    }
    return false;
  }
  SpeechWindow window;
  window.show_wide(owner, u"Speak", u"Speaking...", BusyFlag::AbortAtOnce | BusyFlag::KeepClose);
  if (window.hwnd()) {
    window.run();
  } else {
    // Nobody sees a window: the text is spoken to its end.
    while (speech_is_active()) std::this_thread::sleep_for(std::chrono::milliseconds(kSpeechWatchMs));
  }
  // Runs after both branches, so no speech outlasts the call.
  speech_stop();
  return true;
}

bool text_speak_ansi(WindowBase* owner, const char* text) {
  String wide;
  // Null or text that cannot be converted returns false without a message, unlike a failure to
  // speak.
  if (!text || !path_to_wide(String(text), &wide)) return false;
  return text_speak(owner, wide.w_str());
}
