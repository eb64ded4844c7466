// The progress window: opening, fractions and texts from any thread, the
// 200 ms throttle, the elapsed and remaining times, Abort, and the global
// window with its free functions.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/tw_datetime.h"
#include "dulm/tw_dulm_run.h"
#include "storage/tw_path.h"
#include "system/tw_message_pump.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_framework.h"
#include "window/tw_string_message.h"

namespace {

// Shows how far a long operation has come and tells the worker, through the bool that most calls
// return, whether to stop. The worker reports fractions and texts; calls from other threads are
// posted to the window and come back through command and the string message handlers on the main
// thread. Redraws are throttled by last_redraw_tick, and the messages pumped while reporting are
// what let an Abort click through. Abort only sets a flag, so the work ends when the worker looks
// at it. Headless, a console takes the texts and fractions and can cancel too.
constexpr double kProgressFractionScale = 4294967295.0;
constexpr uint32_t kProgressEstimateSlackMs = 10000;
constexpr uint32_t kProgressMinimumRemainingMs = 1000;
constexpr double kProgressFirstEstimateAt = 0.05;
constexpr int kProgressPumpMax = 100;

ProgressWindow* g_progress = nullptr;
DulmProgress* g_progress_console = nullptr;
// While null, progress_clock_now falls back to the system tick count.
uint32_t (*g_progress_clock)() = nullptr;

// Null gives an empty String, so callers that must tell null from empty test the pointer
// themselves.
String progress_wide_of(const char* text) {
  String wide;
  if (text) path_to_wide(String(text), &wide);
  return wide;
}

}  // namespace

uint32_t progress_clock_now() { return g_progress_clock ? g_progress_clock() : tick_count_deadline(0); }
void progress_clock_set(uint32_t (*clock)()) { g_progress_clock = clock; }
void progress_console_set(DulmProgress* console) { g_progress_console = console; }

// 99 gives "99 seconds"; from 100 on duration_to_words chooses the wording.
String progress_seconds_text(int64_t seconds) {
  String out;
  if (seconds < 100) {
    out.append_int64(seconds);
    out.append(" seconds");
    return out;
  }
  duration_to_words(out, seconds, 0);
  return out;
}

// ---- The window ----

ProgressWindow::ProgressWindow() {
  keep_alive_tick = progress_clock_now();
  // The lone space counts as blank: fraction_set trims it and so knows that no time has been shown
  // yet.
  elapsed_line.text_set_wide(u" ");
  abort_button.caption.assign_wide(u"Abort");
  abort_button.commands.main = kCommandAbort;
}

ProgressWindow::~ProgressWindow() {
  // Keeps the free functions from reaching a deleted window when the global one is deleted
  // directly.
  if (g_progress == this) g_progress = nullptr;
  taskbar_progress_clear();
  if (g_progress_console && window_system_is_headless()) g_progress_console->text_set(String());
}

bool ProgressWindow::cancelled() const {
  if (flags().has(ProgressFlag::Cancelled)) return true;
  return g_progress_console && window_system_is_headless() && g_progress_console->cancelled();
}

// Changes one bit atomically, leaving the other flags as they are even if another thread writes at
// the same moment.
void ProgressWindow::cancelled_set(bool on) {
  if (on) {
    flags_.fetch_or(flag_bits(ProgressFlag::Cancelled));
  } else {
    flags_.fetch_and(~flag_bits(ProgressFlag::Cancelled));
  }
}

void ProgressWindow::show(WindowBase* owner, const char* title_text, const char* heading_text,
                          FlagWord<ProgressFlag> open_flags, const char* text) {
  String t = progress_wide_of(title_text);
  String h = progress_wide_of(heading_text);
  String d = progress_wide_of(text);
  // A null text is passed on as null, which leaves that line unchanged, while an empty one clears
  // it. The three Strings must live until the call returns, since only their pointers are handed
  // over.
  show_wide(owner, title_text ? t.w_str() : nullptr, heading_text ? h.w_str() : nullptr, open_flags,
            text ? d.w_str() : nullptr);
}

void ProgressWindow::show_wide(WindowBase* owner_window, const char16_t* title_text, const char16_t* heading_text,
                               FlagWord<ProgressFlag> open_flags, const char16_t* text) {
  // Off the main thread or during shutdown no window opens and nothing is reported; callers can
  // tell by hwnd().
  if (!thread_is_main() || framework_is_shutting_down()) return;
  // Adds to the flags already set; none are cleared here.
  flags_.fetch_or(open_flags.word());
  WindowBase* root = WindowBase::is_alive(owner_window) ? owner_window->root_owner() : nullptr;
  // Read before the new window exists, so that it comes to the front only if the owner's window
  // had the focus.
  bool take_focus = root && root->has_focus();
  if (root) parent_set(root);
  if (title_text) title_set_wide(title_text);
  if (heading_text) heading.text_set_wide(heading_text);
  if (open_flags.has(ProgressFlag::LargeHeading)) heading.large_set();
  if (text) text_line.text_set_wide(text);
  size_set(76.5, 19);
  FlagWord<WindowStyle> style = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MinimizeBox |
                                WindowStyle::Sizable | WindowStyle::CloseDisabled | WindowStyle::Unicode;
  if (root) style.add(WindowStyle::Modal);
  if (!create(style)) return;
  // From here on other threads can post to the window; until then their fractions and texts are
  // dropped.
  handle_for_threads_.store(hwnd());
  bool hidden_owner = root && (root->is_iconic() || !IsWindowVisible(root->hwnd()));
  if (hidden_owner) {
    restore_and_activate();
  } else {
    WindowBase::show(true);
    if (take_focus) bring_to_front();
  }
  console_show();
  message_queue_pump_without_input();
}

// Starts a fresh run: an earlier cancel is forgotten, the elapsed time counts from now, and a
// last_redraw_tick of 0 lets the first fraction through the throttle.
void ProgressWindow::create_controls() {
  cancelled_set(false);
  last_redraw_tick = 0;
  start_tick = progress_clock_now();
  remaining_line.text_set_wide(u"");
  abort_button.caption.assign_wide(u"Abort");
  abort_button.commands.main = kCommandAbort;
  for (Control* c : std::initializer_list<Control*>{&heading, &bar, &elapsed_line, &remaining_line, &text_line,
                                                     &spacer, &abort_button})
    c->window_set(this);
  layout_edit().entries_add({{&heading, LayoutFlag::None},
                      {&bar, LayoutFlag::NewRow},
                      {&elapsed_line, LayoutFlag::NewRow},
                      {&remaining_line, LayoutFlag::NewRow},
                      {&text_line, LayoutFlag::NewRow},
                      {&spacer, LayoutFlag::NewRow},
                      {&abort_button, LayoutFlag::NewRow | LayoutFlag::CentreRow | LayoutFlag::NaturalWidth},
                      {nullptr, LayoutFlag::None}});
}

// Joins the two lines as "heading: text", leaving out the colon if either is empty. Does nothing
// unless a console is set and the window system is headless.
void ProgressWindow::console_show() {
  if (!g_progress_console || !window_system_is_headless()) return;
  String line;
  heading.text_get_wide(line);
  String detail;
  text_line.text_get_wide(detail);
  if (!detail.is_empty()) {
    if (!line.is_empty()) line.append_wide(u": ");
    line.append_string(detail);
  }
  g_progress_console->text_set(line);
}

// Returns true if the work should stop. The fraction itself may go undrawn, because of the
// throttle or a redraw already under way.
bool ProgressWindow::fraction_set(double x) {
  if (!thread_is_main()) {
    HWND target = handle_for_threads_.load();
    if (target) {
      // The fraction travels as a 32-bit integer in the message: 0.5 becomes 2147483647, and
      // command divides it back. Clamping first keeps the product within 32 bits.
      double clamped = x < 0 ? 0 : x > 1 ? 1 : x;
      PostMessageW(target, WM_COMMAND, kCommandProgressFraction,
                   static_cast<LPARAM>(static_cast<uint32_t>(clamped * kProgressFractionScale)));
    }
    return cancelled();
  }
  if (!hwnd()) {
    // Without a window the value is only stored, with no redraw, times or pumping.
    bar.fraction = x < 0 ? 0 : x > 1 ? 1 : x;
    return cancelled();
  }
  if (cancelled()) return true;
  // The pump below can deliver a posted fraction or run code that reports again; such a nested
  // call returns at once instead of redrawing inside a redraw.
  if (redrawing) return false;
  uint32_t now = progress_clock_now();
  // Within the throttle time a fraction is skipped, except the first to reach exactly 1.0, so that
  // the bar does not stay short of full at the end. A last_redraw_tick of 0 means that nothing
  // holds the redraw back.
  if (last_redraw_tick != 0 && tick_count_difference(now, last_redraw_tick) < kProgressRedrawMs &&
      !(x == 1.0 && bar.fraction != 1.0))
    return cancelled();
  redrawing = true;
  bar.fraction_set(x);
  // 0 is kept for "redraw at once", so a clock reading of 0 is stored as 1.
  last_redraw_tick = now == 0 ? 1 : now;
  ++redraw_count;
  // The first time times are shown the window is laid out again.
  String elapsed_text;
  elapsed_line.text_get_wide(elapsed_text);
  elapsed_text.trim_right_chars_wide(u" ");
  if (elapsed_text.is_empty()) relayout_request();
  uint32_t elapsed = tick_count_difference(now, start_tick);
  elapsed_write(elapsed);
  if (x > 0) {
    remaining_update(elapsed);
  } else {
    // Back at zero there is nothing to estimate from, so the remaining time goes away.
    remaining_clear();
  }
  if (g_progress_console && window_system_is_headless()) g_progress_console->fraction_set(x);
  taskbar_progress_fraction_set(x);
  // Handles waiting messages so that the window paints and Abort works while the caller is busy.
  // The limit of 100 keeps a steady stream of messages from holding up the work, and the loop ends
  // if the window goes away.
  for (int i = 0; i < kProgressPumpMax && hwnd() && message_queue_pump_one(nullptr); ++i) {
  }
  redrawing = false;
  // Asked again, since Abort may have been pressed during the pump.
  return cancelled();
}

void ProgressWindow::elapsed_write(uint32_t elapsed) {
  String text;
  text.assign_wide(u"Elapsed time: ");
  text.append_string(duration_text_w(elapsed));
  elapsed_line.text_set_wide(text.w_str());
}

// For work that has no new fraction to report: the times are renewed from the bar's present value.
// It shares last_redraw_tick with fraction_set, so a call to either one holds back the other.
bool ProgressWindow::elapsed_update() {
  uint32_t now = progress_clock_now();
  if (last_redraw_tick != 0 && tick_count_difference(now, last_redraw_tick) < kProgressRedrawMs) return cancelled();
  last_redraw_tick = now == 0 ? 1 : now;
  uint32_t elapsed = tick_count_difference(now, start_tick);
  elapsed_write(elapsed);
  remaining_update(elapsed);
  message_queue_pump();
  return cancelled();
}

void ProgressWindow::remaining_update(uint32_t elapsed) {
  if (flags().has(ProgressFlag::NoEstimate) || bar.fraction <= 0) return;
  // The first estimate waits for 5 percent, as earlier ones would swing widely, and none is begun
  // once the bar is full.
  if (!remaining_visible && (bar.fraction < kProgressFirstEstimateAt || bar.fraction >= 1.0)) return;
  // Both divisions are guarded: a value above 0 and an elapsed time of at
  // least one millisecond.
  double total = std::ceil(static_cast<double>(elapsed < 1 ? 1 : elapsed) / bar.fraction);
  // After 10000 ms at 0.25 the total is 40000 and 30000 are left.
  double left = total - static_cast<double>(elapsed);
  if (left < kProgressMinimumRemainingMs) left = kProgressMinimumRemainingMs;
  // Keeps the value within int32_t for the cast below; a tiny fraction can give an enormous total.
  if (left > 2e9) left = 2e9;
  int32_t remaining = static_cast<int32_t>(left);
  // Keeps the figure from jittering: it may always fall, but rises only by 10 seconds or more.
  // With 30000 shown, 29000 replaces it, 35000 does not and 40000 does.
  if (remaining_visible && !(remaining < remaining_shown ||
                             static_cast<int64_t>(remaining) >= static_cast<int64_t>(remaining_shown) +
                                                                    kProgressEstimateSlackMs))
    return;
  remaining_shown = remaining;
  String text;
  text.assign_wide(u"Remaining: ");
  String seconds = progress_seconds_text(remaining / 1000);
  String wide;
  path_to_wide(seconds, &wide);
  text.append_string(wide);
  remaining_line.text_set_wide(text.w_str());
  // The line takes up room for the first time, so the window is laid out again; later changes only
  // replace its text.
  if (!remaining_visible && hwnd()) relayout_request();
  remaining_visible = true;
}

void ProgressWindow::remaining_clear() {
  remaining_line.text_set_wide(u"");
  if (remaining_visible && hwnd()) relayout_request();
  remaining_visible = false;
  remaining_shown = 0x7FFFFFFF;
}

// From another thread the text is posted, and string_message calls this again on the main thread.
// Null counts as empty.
void ProgressWindow::text_set(const char* text) {
  if (!thread_is_main()) {
    HWND target = handle_for_threads_.load();
    if (target) window_string_post(target, kStringProgressText, String(text ? text : ""));
    return;
  }
  text_set_wide(progress_wide_of(text));
}

void ProgressWindow::text_set_wide(const String& text) {
  if (!thread_is_main()) {
    HWND target = handle_for_threads_.load();
    if (target) window_string_post_wide(target, kStringProgressTextWide, text);
    return;
  }
  String current;
  text_line.text_get_wide(current);
  // The same text again costs nothing: no new layout, and the throttle is not reset.
  if (current.equals(text)) return;
  text_line.text_set_wide(text.w_str());
  if (hwnd()) {
    invalidate();
    relayout_request();
  }
  // Lifts the throttle, so that the next fraction is drawn along with the new text.
  last_redraw_tick = 0;
  console_show();
}

void ProgressWindow::text_format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Longer results are cut to 1023 characters and the terminating null.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  text_set(buffer);
}

void ProgressWindow::heading_set(const char* text) { heading_set_wide(progress_wide_of(text)); }

// Works on the controls directly, without the posting that text_set_wide does, so it belongs on
// the main thread.
void ProgressWindow::heading_set_wide(const String& text) {
  String current;
  heading.text_get_wide(current);
  if (current.equals(text)) return;
  heading.text_set_wide(text.w_str());
  if (hwnd()) {
    invalidate();
    relayout_request();
  }
  last_redraw_tick = 0;
  console_show();
}

void ProgressWindow::text_lines_set(int lines) {
  if (hwnd()) relayout_request();
}

bool ProgressWindow::progress_report(uint64_t done, uint64_t total) {
  if (cancelled()) return true;
  // With no total there is no fraction to work out; the bar stays as it is and the work goes on.
  if (total == 0) return false;
  return fraction_set(static_cast<double>(done) / static_cast<double>(total));
}

bool ProgressWindow::progress_report_with_text(uint64_t done, uint64_t total, const String& text) {
  // The text goes first, because on the main thread a changed one lifts the throttle for the
  // fraction that follows.
  text_set_wide(text);
  return progress_report(done, total);
}

// Cheap enough for a tight loop: messages are pumped only once kProgressKeepAliveMs have passed
// since the last time, and the bar and times are left alone.
bool ProgressWindow::keep_alive() {
  uint32_t now = progress_clock_now();
  if (tick_count_difference(now, keep_alive_tick) > kProgressKeepAliveMs) {
    message_queue_pump();
    keep_alive_tick = now;
  }
  return cancelled();
}

void ProgressWindow::abort_request() {
  // With ConfirmAbort set, Resume at the prompt leaves the flag unset and the work running.
  if (flags().has(ProgressFlag::ConfirmAbort) && !abort_prompt_show(this, nullptr)) return;
  cancelled_set(true);
}

void ProgressWindow::command(int id) {
  if (id == kCommandAbort) {
    abort_request();
    return;
  }
  if (id == kCommandProgressFraction) {
    // The cast to uint32_t undoes any sign extension of the argument, which would otherwise turn
    // fractions above one half negative.
    fraction_set(static_cast<double>(static_cast<uint32_t>(command_state().argument)) / kProgressFractionScale);
    return;
  }
  Window::command(id);
}

LRESULT ProgressWindow::string_message(WPARAM wparam, const String& text) {
  if (wparam == kStringProgressText) text_set(text.c_str());
  return 0;
}

LRESULT ProgressWindow::string_message_wide(WPARAM wparam, const String& text) {
  if (wparam == kStringProgressTextWide) text_set_wide(text);
  return 0;
}

bool ProgressWindow::may_close(FlagWord<CloseFlag> close_flags) {
  if (deleting_) return true;
  // A close request is a request to abort; the window stays.
  abort_request();
  return false;
}

void ProgressWindow::close_for_delete() {
  // Must be set before close, or may_close would take the close for an abort request and refuse
  // it.
  deleting_ = true;
  taskbar_progress_clear();
  // Stops other threads from posting to a window that is about to go.
  handle_for_threads_.store(nullptr);
  if (hwnd()) close(CloseFlag::None);
}

void ProgressWindow::end_session() {
  cancelled_set(true);
  Window::end_session();
}

// ---- The global window ----

ProgressWindow* progress_window_create(WindowBase* owner, const char* title, const char* heading, Picture* icon,
                                       FlagWord<ProgressFlag> flags) {
  // The caller gets the window even if show could not open it, and gives it back through
  // progress_window_delete.
  auto* w = new ProgressWindow();
  if (icon) w->icon_set(icon);
  w->show(owner, title, heading, flags, nullptr);
  return w;
}

ProgressWindow* progress_window_create_wide(WindowBase* owner, const char16_t* title, const char16_t* heading,
                                            Picture* icon, FlagWord<ProgressFlag> flags) {
  auto* w = new ProgressWindow();
  if (icon) w->icon_set(icon);
  w->show_wide(owner, title, heading, flags, nullptr);
  return w;
}

// Returns the milliseconds since the window's start_tick, read before the window is deleted; null
// gives 0.
uint32_t progress_window_delete(ProgressWindow* window) {
  if (!window) return 0;
  uint32_t elapsed = tick_count_difference(progress_clock_now(), window->start_tick);
  window->close_for_delete();
  delete window;
  return elapsed;
}

ProgressWindow* progress_open(WindowBase* owner, const char* title, const char* heading, Picture* icon,
                              FlagWord<ProgressFlag> flags) {
  // There is one global window at a time, so an earlier one is deleted first and pointers to it
  // become invalid.
  progress_close();
  g_progress = progress_window_create(owner, title, heading, icon, flags);
  return g_progress;
}

uint32_t progress_close() {
  ProgressWindow* w = g_progress;
  // Cleared before the deletion, so that code run while the window closes finds no global window.
  g_progress = nullptr;
  return progress_window_delete(w);
}

ProgressWindow* progress_global() { return g_progress; }

void progress_heading_set(const char* text) {
  if (g_progress) g_progress->heading_set(text);
}

void progress_text_set(const char* text) {
  if (g_progress) g_progress->text_set(text);
}

void progress_text_set_wide(const String& text) {
  if (g_progress) g_progress->text_set_wide(text);
}

void progress_text_format(const char* format, ...) {
  if (!g_progress) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  g_progress->text_set(buffer);
}

bool progress_fraction_set(double fraction) { return g_progress && g_progress->fraction_set(fraction); }

// A global window that has no handle counts as not cancelled, whatever its flag says.
bool progress_is_cancelled() { return g_progress && g_progress->hwnd() && g_progress->cancelled(); }

void progress_cancelled_set(bool cancelled) {
  if (g_progress) g_progress->cancelled_set(cancelled);
}

// Reports a fraction and, if that brings up a cancel, asks whether to stop. Resume clears the
// flag, so the work and later calls go on as before; a cancel already set on entry is taken as
// final and not asked about.
bool progress_step(double fraction, const char* question) {
  if (!g_progress) return false;
  if (g_progress->cancelled()) {
    progress_fraction_set(fraction);
    return true;
  }
  if (!progress_fraction_set(fraction)) return false;
  if (abort_prompt_show(g_progress, question && *question ? question : "Abort the operation?")) return true;
  g_progress->cancelled_set(false);
  return false;
}

bool progress_report(uint64_t done, uint64_t total) {
  if (progress_is_cancelled()) return true;
  if (total == 0) return false;
  return progress_fraction_set(static_cast<double>(done) / static_cast<double>(total));
}

// Answers 2 once the window is cancelled and 0 otherwise, also for a null window.
int progress_listing_callback(int, int, ProgressWindow* window) {
  return window && window->keep_alive() ? 2 : 0;
}
