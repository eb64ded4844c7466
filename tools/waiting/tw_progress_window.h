// ProgressWindow: the framework's progress window over the window that
// started a long operation: a heading, a bar for the fraction done, a line
// of detail text, the elapsed time and an estimate of the time remaining,
// and an Abort button. Operations report to it and ask it at every step
// whether the user pressed Abort; they stop on their own when it says so.
//
// Worker threads may call fraction_set and text_set on a window they hold:
// off the GUI thread these only post the value to the window (a command and
// a string message) and read the cancelled bit. The bar is redrawn at most
// every 200 ms (a fraction of exactly 1.0 is drawn at once, once).
//
// Headless nobody sees the window: it still exists in memory and counts
// the same way, and its heading, text and fraction also go to the console
// display the program installs (progress_console_set), the one-line
// display on a terminal; the console's own cancel (Ctrl+C) counts as Abort.
//
// Most callers use the one global window through the progress_ functions.
#pragma once

#include <atomic>
#include <cstdint>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/window/tw_window.h"
#include "core/tw_flag_word.h"
#include "tools/small/tw_small_controls.h"
#include "tools/waiting/tw_busy_window.h"  // kCommandAbort

class DulmProgress;
class Picture;

// ---- Flags ----
// The progress window's state and options: show takes the options, and the
// window sets Cancelled when the operation is to stop.
enum class ProgressFlag : uint32_t {
  None = 0,
  Cancelled = 0x02,     // Abort was pressed (or the session ends)
  ConfirmAbort = 0x10,  // Abort asks before it counts
  NoEstimate = 0x40,    // no estimate of the time remaining
  LargeHeading = 0x80,  // the heading in the large font
};
template <>
struct FlagEnumTraits<ProgressFlag> {
  static constexpr bool enabled = true;
};

// ---- Commands and string messages ----
constexpr int kCommandProgressFraction = 11427;
constexpr int kStringProgressText = 11428;      // 8-bit
constexpr int kStringProgressTextWide = 11507;  // UTF-16

constexpr uint32_t kProgressRedrawMs = 200;
constexpr uint32_t kProgressKeepAliveMs = 150;

class ProgressWindow : public Window {
 public:
  uint32_t start_tick = 0;
  uint32_t last_redraw_tick = 0;
  int32_t remaining_shown = 0x7FFFFFFF;
  bool redrawing = false;
  bool remaining_visible = false;
  double abort_button_scale = 1.0;
  uint32_t keep_alive_tick = 0;
  TextControl heading;
  MeterControl bar;  // the fraction done
  TextControl elapsed_line;
  TextControl remaining_line;
  TextControl text_line;
  SpacerControl spacer;
  ButtonControl abort_button;
  // How many times the bar was redrawn, and the tick of the last redraw
  // (tests read them).
  int redraw_count = 0;

  ProgressWindow();
  ~ProgressWindow() override;

  FlagWord<ProgressFlag> flags() const {
    FlagWord<ProgressFlag> word;
    word.word_set(flags_.load());
    return word;
  }
  bool cancelled() const;
  void cancelled_set(bool on);

  // 8-bit texts (code page 1252) or UTF-16; any may be null.
  void show(WindowBase* owner, const char* title, const char* heading_text, FlagWord<ProgressFlag> flags,
            const char* text);
  void show_wide(WindowBase* owner, const char16_t* title, const char16_t* heading_text, FlagWord<ProgressFlag> flags,
                 const char16_t* text);
  // True when the operation is to stop.
  bool fraction_set(double fraction);
  bool elapsed_update();
  void text_set(const char* text);
  void text_set_wide(const String& text);
  void text_format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void heading_set(const char* text);
  void heading_set_wide(const String& text);
  void text_lines_set(int lines);
  bool progress_report(uint64_t done, uint64_t total);
  bool progress_report_with_text(uint64_t done, uint64_t total, const String& text);
  bool keep_alive();
  void abort_request();
  // Closes the native window for good (no abort question), before delete.
  void close_for_delete();

 protected:
  void command(int id) override;
  LRESULT string_message(WPARAM wparam, const String& text) override;
  LRESULT string_message_wide(WPARAM wparam, const String& text) override;
  bool may_close(FlagWord<CloseFlag> flags) override;
  void create_controls() override;
  void end_session() override;

 private:
  std::atomic<uint32_t> flags_{0};
  std::atomic<HWND> handle_for_threads_{nullptr};  // read by worker threads
  bool deleting_ = false;

  void remaining_update(uint32_t elapsed);
  void remaining_clear();
  void elapsed_write(uint32_t elapsed);
  void console_show();
};

// ---- The global progress window ----
ProgressWindow* progress_window_create(WindowBase* owner, const char* title, const char* heading, Picture* icon,
                                       FlagWord<ProgressFlag> flags);
ProgressWindow* progress_window_create_wide(WindowBase* owner, const char16_t* title, const char16_t* heading,
                                            Picture* icon, FlagWord<ProgressFlag> flags);
// Destroys the window; the milliseconds since its start.
uint32_t progress_window_delete(ProgressWindow* window);
ProgressWindow* progress_open(WindowBase* owner, const char* title, const char* heading, Picture* icon,
                              FlagWord<ProgressFlag> flags);
uint32_t progress_close();
ProgressWindow* progress_global();
void progress_heading_set(const char* text);
void progress_text_set(const char* text);
void progress_text_set_wide(const String& text);
void progress_text_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool progress_fraction_set(double fraction);
bool progress_is_cancelled();
void progress_cancelled_set(bool cancelled);
// The fraction, and when Abort was pressed just now the abort question:
// true to stop.
bool progress_step(double fraction, const char* question);
bool progress_report(uint64_t done, uint64_t total);
// The folder lister's callback: 2 (stop) when cancelled, else 0.
int progress_listing_callback(int, int, ProgressWindow* window);

// The console display of the headless program (null: none); not owned.
void progress_console_set(DulmProgress* console);
// The clock of the window's throttle and times (null: the tick count).
void progress_clock_set(uint32_t (*clock)());
uint32_t progress_clock_now();
// "%d seconds" below 100 seconds, else minutes and seconds, hours and
// minutes, days and hours.
String progress_seconds_text(int64_t seconds);
