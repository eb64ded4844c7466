// Message pumps for long work on the GUI thread, the process-wide wait
// cursor (hourglass) with its nesting and suppression, the scope objects
// WaitCursor and BusyIndicator, the taskbar button's progress display and the
// framework's shutdown flag that stops every pump.
//
// Long operations keep the windows painted by pumping at most 100 waiting
// messages at a time; the variants "without input" drop the user's keys and
// clicks meanwhile, so that no new command starts in the middle of the work.
// Everything here belongs to the GUI thread: nothing is locked.
#pragma once

#include <cstdint>

#include "platform/user.h"

// ---- Pumping ----

// Removes one waiting message of the window (null: every window of the
// thread and thread messages) and dispatches it; false when nothing waited.
bool message_queue_pump_one(HWND window);
// The same, but user input (message_is_user_input) is removed and dropped
// until a message that is not input is found (dispatched, true) or the
// queue is empty (false).
bool message_queue_pump_one_without_input(HWND window);
// Dispatches one waiting message numbered exactly `message`.
bool message_queue_pump_one_of(HWND window, uint32_t message);
// One batch: up to 100 waiting messages, stopping early once the framework
// shuts down; how many were dispatched.
int message_queue_pump();
// One batch that drops user input; dropped messages are not counted.
int message_queue_pump_without_input();
// Batches until ms milliseconds have passed, sleeping 25 ms after an empty
// batch and 2 ms longer after each further empty one (at most 100 ms); at
// least one batch runs, 0 ms runs exactly one and never sleeps. The total
// dispatched.
int message_queue_pump_for(uint32_t ms);
int message_queue_pump_for_without_input(uint32_t ms);
// Removes (never dispatches) the messages of the window numbered first..last;
// how many.
int message_queue_remove(HWND window, uint32_t first, uint32_t last);
// Keyboard and mouse messages, client and non-client, and the registered
// "Tarnwick KeyUp" / "Tarnwick KeyDown" messages.
bool message_is_user_input(uint32_t message);
int keyboard_input_discard();
int mouse_input_discard();
int user_input_discard();

// The registered key messages (0 while not registered); the framework
// start-up sets them.
void key_messages_set(uint32_t key_up, uint32_t key_down);
uint32_t key_up_message_get();
uint32_t key_down_message_get();

// The shutdown flag: once set, every batch returns 0 at once.
bool framework_is_shutting_down();
void framework_shutting_down_set(bool flag);

// Replaces the sleep of the timed pumps (tests; null: the real sleep).
void message_pump_sleep_set(void (*sleep)(uint32_t ms));

// ---- Wait cursor ----

void wait_cursor_begin();
// Nothing below a count of 1; the step to 0 shows the remembered cursor.
void wait_cursor_end();
bool wait_cursor_is_active();
// While suppressed (a message box waits for the user in a busy time) the
// remembered cursor shows; the end of the last suppression gives the
// hourglass back when a wait is still active.
void wait_cursor_suppress();
void wait_cursor_unsuppress();
bool wait_cursor_is_suppressed();
// A non-null cursor becomes the remembered one; shows the hourglass while a
// wait is active and not suppressed, else the remembered cursor. Returns the
// cursor shown before.
HCURSOR cursor_set(HCURSOR cursor);
void cursor_remembered_set(HCURSOR cursor);
HCURSOR cursor_remembered_get();

// The hourglass for the life of the object; begin and end count once per
// object however often they are called.
class WaitCursor {
 public:
  WaitCursor() { begin(); }
  ~WaitCursor() { end(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  void begin();
  void end();

 private:
  bool active_ = false;
};

// The hourglass (unless no_cursor) and the taskbar button's busy state.
class BusyIndicator {
 public:
  explicit BusyIndicator(bool no_cursor = false) : no_cursor_(no_cursor) { begin(); }
  ~BusyIndicator() { end(); }
  BusyIndicator(const BusyIndicator&) = delete;
  BusyIndicator& operator=(const BusyIndicator&) = delete;
  void begin();
  void end();

 private:
  bool active_ = false;
  bool no_cursor_ = false;
};

// ---- Main window and taskbar button ----

HWND main_window_handle_get();
void main_window_handle_set(HWND window);

// The taskbar progress states.
constexpr int kTaskbarNoProgress = 0;
constexpr int kTaskbarIndeterminate = 0x1;
constexpr int kTaskbarNormal = 0x2;
constexpr int kTaskbarError = 0x4;
constexpr int kTaskbarPaused = 0x8;

// The taskbar button is the program's button in the desktop's launcher
// (the com.canonical.Unity.LauncherEntry signal on the session bus,
// platform/launcher_entry.h): creation opens the connection (false without
// a session bus); a value shows the bar, no progress hides it, the moving
// bar of an operation of unknown length is an empty bar; the error and
// paused states mark the button urgent and the main window as asking for
// attention. Every call answers false while no connection is open.
bool taskbar_list_create();
void taskbar_list_release();
bool taskbar_progress_state_set(int state);
bool taskbar_progress_clear();
bool taskbar_progress_busy_show();
bool taskbar_progress_value_set(int32_t done, int32_t total);
// done = fraction x 1000 cut toward zero and clamped to 0..1000, of 1000.
bool taskbar_progress_fraction_set(double fraction);
// The "done" value of a fraction, out of 1000.
int32_t taskbar_progress_fraction_to_value(double fraction);
