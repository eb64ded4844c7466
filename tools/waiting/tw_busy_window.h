// BusyWindow: a box with one line of text ("Connecting...", "Working...")
// shown while a blocking operation of no known length runs, optionally with
// an Abort button; the abort prompt ("Abort the operation?" with Resume and
// Abort); SpeechWindow, the busy window that speaks a text.
//
// Headless nobody sees a busy window: showing one does nothing but note
// its text, and the blocking operation goes on. The abort prompt then
// answers Resume (Ctrl+C stops a batch run instead).
#pragma once

#include <cstdint>
#include <memory>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"

class Picture;

// The busy window's options and state.
enum class BusyFlag : uint32_t {
  None = 0,
  AbortButton = 0x0001,  // shows an Abort button
  AbortAtOnce = 0x0002,  // Abort stops without asking first
  Aborted = 0x0004,      // the operation was aborted
  Delayed = 0x2000,      // shows only after a moment (the wait cursor meanwhile)
  KeepClose = 0x4000,    // the Close box stays enabled
};
template <>
struct FlagEnumTraits<BusyFlag> {
  static constexpr bool enabled = true;
};

constexpr uint32_t kBusyDelayMs = 1000;
// The Abort button's command, of the busy and the progress window (also
// Escape's in a busy window that has the button).
constexpr int kCommandAbort = 17000;
constexpr uint32_t kTimerBusyDelay = 1;

class BusyWindow : public Window {
 public:
  FlagWord<BusyFlag> busy_flags;
  double minimum_width = 0;  // text units; 0: none
  double text_scale_x = 1.0;
  double text_scale_y = 1.0;
  bool aborting = false;
  bool* aborted_out = nullptr;
  bool wait_cursor_held = false;
  uint32_t created_tick = 0;
  TextControl text;
  std::unique_ptr<ButtonControl> abort_button;

  BusyWindow();
  ~BusyWindow() override;

  // 8-bit texts (code page 1252) or UTF-16; a window already open only
  // takes the new text.
  void show(WindowBase* owner, const char* title, const char* text, FlagWord<BusyFlag> flags);
  void show_wide(WindowBase* owner, const char16_t* title, const char16_t* text, FlagWord<BusyFlag> flags);
  void text_set(const char* text);
  void text_set_wide(const char16_t* text);
  // The text shown (UTF-16), also headless.
  const String& text_get() const { return text_wide_; }
  int run();
  void refit();
  void abort_request();
  void aborted_set(bool on);
  bool aborted() const { return busy_flags.has(BusyFlag::Aborted); }

 protected:
  void command(int id) override;
  // Escape aborts, as Abort does, while the window has an Abort button.
  bool window_key(const KeyEvent& event) override;
  void timer(uint32_t id) override;
  void create_controls() override;

 private:
  String text_wide_;
  // Whether the window has been fitted to its text once (it starts at the
  // window system's default size).
  bool fitted_ = false;
};

// The global busy window.
BusyWindow* busy_open(WindowBase* owner, const char* title, const char* text, FlagWord<BusyFlag> flags, Picture* icon);
void busy_close();
BusyWindow* busy_global();

// "Abort the operation?" (or the question given) with Resume and Abort:
// true to abort.
bool abort_prompt_show(WindowBase* owner, const char* question);
