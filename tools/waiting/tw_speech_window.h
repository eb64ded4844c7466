// SpeechWindow: the busy window that speaks a text, with buttons to move a
// sentence back or ahead, pause and stop; it closes itself when the speech
// ends, and closing it stops the speech. text_speak runs one.
#pragma once

#include "tools/waiting/tw_busy_window.h"

constexpr int kCommandSpeechBack = 11179;
constexpr int kCommandSpeechAhead = 11180;
constexpr int kCommandSpeechPause = 11166;
constexpr int kCommandSpeechStop = 11140;
constexpr uint32_t kTimerSpeechWatch = 11407;
constexpr uint32_t kSpeechWatchMs = 333;

class SpeechWindow : public BusyWindow {
 public:
  ButtonControl back_button;
  ButtonControl pause_button;
  ButtonControl stop_button;
  ButtonControl ahead_button;

  SpeechWindow();
  ~SpeechWindow() override;

 protected:
  void command(int id) override;
  void timer(uint32_t id) override;
  void create_controls() override;
  void closing() override;
  bool key(int32_t key, int32_t flags) override;
};

// Speaks the text (UTF-16) with a speech window over the owner; headless
// the call waits until the text was spoken. False (after "The operating
// system is not capable of speaking.") when there is no voice.
bool text_speak(WindowBase* owner, const char16_t* text);
// 8-bit text (ANSI code page).
bool text_speak_ansi(WindowBase* owner, const char* text);
