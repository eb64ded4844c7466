#include "system/tw_message_pump.h"

#include <algorithm>

#include "platform/launcher_entry.h"
#include "platform/presenter.h"
#include "platform/threads.h"
#include "system/tw_ticks.h"

namespace {

constexpr int kBatchLimit = 100;
constexpr uint32_t kFirstPause = 25;
constexpr uint32_t kPauseStep = 2;
constexpr uint32_t kLongestPause = 100;

bool g_shutting_down = false;
uint32_t g_key_up_message = 0;
uint32_t g_key_down_message = 0;
int32_t g_wait_count = 0;
int32_t g_suppress_count = 0;
HCURSOR g_remembered_cursor = nullptr;
HWND g_main_window = nullptr;

// The desktop's launcher button: whether it is reachable, its state (the
// taskbar states) and its value, and the window marked for attention.
struct TaskbarButton {
  bool open = false;
  int state = kTaskbarNoProgress;
  double value = 0;
  HWND attention = nullptr;
};
TaskbarButton g_taskbar;

// Sends the button's state to the launcher; the error and paused states
// ask for the person's attention (the launcher's urgent mark, the main
// window's attention state).
bool taskbar_button_send() {
  const bool attention = g_taskbar.state & (kTaskbarError | kTaskbarPaused);
  HWND wanted = attention ? g_main_window : nullptr;
  if (wanted != g_taskbar.attention) {
    if (g_taskbar.attention) user_window_attention_set(g_taskbar.attention, false);
    if (wanted) user_window_attention_set(wanted, true);
    g_taskbar.attention = wanted;
  }
  LauncherEntryState shown;
  shown.progress_visible = g_taskbar.state != kTaskbarNoProgress;
  // The launcher has no moving bar: an operation of unknown length shows
  // an empty one.
  shown.progress = g_taskbar.state == kTaskbarIndeterminate ? 0 : g_taskbar.value;
  shown.urgent = attention;
  return launcher_entry_update(shown);
}
void (*g_sleep)(uint32_t) = nullptr;

void pump_sleep(uint32_t ms) {
  if (g_sleep) {
    g_sleep(ms);
  } else {
    thread_sleep(ms);
  }
}

// Dispatches a message a pump took; false for WM_QUIT, which belongs to
// the message loop that waits for it: it is posted again (dispatching it
// would lose it and leave that loop waiting for ever) and the pump stops.
bool message_dispatch(const MSG& msg) {
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

int pump_batch(bool (*one)(HWND)) {
  int count = 0;
  while (!g_shutting_down && one(nullptr)) {
    if (++count >= kBatchLimit) break;
  }
  return count;
}

int pump_for(uint32_t ms, int (*batch)()) {
  if (ms == 0) return batch();
  uint32_t start = GetTickCount();
  uint32_t pause = kFirstPause;
  int total = 0;
  do {
    int n = batch();
    if (n > 0) {
      total += n;
      pause = kFirstPause;
    } else {
      pump_sleep(pause);
      pause = std::min(pause + kPauseStep, kLongestPause);
    }
  } while (tick_count_elapsed(start) < ms);
  return total;
}

int remove_registered(uint32_t message) { return message != 0 ? message_queue_remove(nullptr, message, message) : 0; }

HCURSOR hourglass() { return LoadCursorW(nullptr, IDC_WAIT); }

}  // namespace

// ---- Pumping ----

bool message_queue_pump_one(HWND window) {
  MSG msg;
  if (!PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) return false;
  return message_dispatch(msg);
}

bool message_queue_pump_one_without_input(HWND window) {
  MSG msg;
  while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    if (message_is_user_input(msg.message)) continue;
    return message_dispatch(msg);
  }
  return false;
}

bool message_queue_pump_one_of(HWND window, uint32_t message) {
  MSG msg;
  if (!PeekMessageW(&msg, window, message, message, PM_REMOVE)) return false;
  return message_dispatch(msg);
}

int message_queue_pump() { return pump_batch(message_queue_pump_one); }

int message_queue_pump_without_input() { return pump_batch(message_queue_pump_one_without_input); }

int message_queue_pump_for(uint32_t ms) { return pump_for(ms, message_queue_pump); }

int message_queue_pump_for_without_input(uint32_t ms) { return pump_for(ms, message_queue_pump_without_input); }

int message_queue_remove(HWND window, uint32_t first, uint32_t last) {
  MSG msg;
  int count = 0;
  while (PeekMessageA(&msg, window, first, last, PM_REMOVE)) ++count;
  return count;
}

bool message_is_user_input(uint32_t m) {
  if (m >= 0x200 && m <= 0x20E) return true;  // client mouse messages
  if (m >= 0x100 && m <= 0x109) return true;  // WM_KEYDOWN..WM_UNICHAR
  if (m >= 0xA0 && m <= 0xAD) return true;    // non-client mouse messages
  return m != 0 && (m == g_key_up_message || m == g_key_down_message);
}

int keyboard_input_discard() {
  int n = message_queue_remove(nullptr, 0x100, 0x109);
  n += remove_registered(g_key_up_message);
  n += remove_registered(g_key_down_message);
  return n;
}

int mouse_input_discard() {
  // The non-client X-button messages stay in the queue.
  return message_queue_remove(nullptr, 0x200, 0x20E) + message_queue_remove(nullptr, 0xA0, 0xA9);
}

int user_input_discard() {
  int n = keyboard_input_discard();
  return n + mouse_input_discard();
}

void key_messages_set(uint32_t key_up, uint32_t key_down) {
  g_key_up_message = key_up;
  g_key_down_message = key_down;
}

uint32_t key_up_message_get() { return g_key_up_message; }

uint32_t key_down_message_get() { return g_key_down_message; }

bool framework_is_shutting_down() { return g_shutting_down; }

void framework_shutting_down_set(bool flag) { g_shutting_down = flag; }

void message_pump_sleep_set(void (*sleep)(uint32_t ms)) { g_sleep = sleep; }

// ---- Wait cursor ----

void wait_cursor_begin() {
  ++g_wait_count;
  if (g_suppress_count <= 0) SetCursor(hourglass());
}

void wait_cursor_end() {
  if (g_wait_count <= 0) return;
  if (--g_wait_count == 0) cursor_set(nullptr);
}

bool wait_cursor_is_active() { return g_wait_count > 0; }

void wait_cursor_suppress() {
  if (++g_suppress_count == 1) cursor_set(nullptr);
}

void wait_cursor_unsuppress() {
  if (g_suppress_count <= 0) return;
  // The last suppression ended: a wait still running shows the hourglass
  // again.
  if (--g_suppress_count == 0 && g_wait_count > 0) SetCursor(hourglass());
}

bool wait_cursor_is_suppressed() { return g_suppress_count > 0; }

HCURSOR cursor_set(HCURSOR cursor) {
  if (cursor) g_remembered_cursor = cursor;
  if (g_wait_count > 0 && g_suppress_count <= 0) return SetCursor(hourglass());
  return SetCursor(g_remembered_cursor);
}

void cursor_remembered_set(HCURSOR cursor) { g_remembered_cursor = cursor; }

HCURSOR cursor_remembered_get() { return g_remembered_cursor; }

void WaitCursor::begin() {
  if (active_) return;
  active_ = true;
  wait_cursor_begin();
}

void WaitCursor::end() {
  if (!active_) return;
  active_ = false;
  wait_cursor_end();
}

void BusyIndicator::begin() {
  if (active_) return;
  active_ = true;
  if (!no_cursor_) wait_cursor_begin();
  taskbar_progress_busy_show();
}

void BusyIndicator::end() {
  if (!active_) return;
  active_ = false;
  if (!no_cursor_) wait_cursor_end();
  taskbar_progress_clear();
}

// ---- Main window and taskbar button ----

HWND main_window_handle_get() { return g_main_window; }

void main_window_handle_set(HWND window) { g_main_window = window; }

bool taskbar_list_create() {
  taskbar_list_release();
  g_taskbar.open = launcher_entry_open();
  return g_taskbar.open;
}

void taskbar_list_release() {
  if (g_taskbar.attention) user_window_attention_set(g_taskbar.attention, false);
  if (g_taskbar.open) launcher_entry_close();
  g_taskbar = TaskbarButton();
}

bool taskbar_progress_state_set(int state) {
  if (!g_taskbar.open) return false;
  g_taskbar.state = state;
  return taskbar_button_send();
}

bool taskbar_progress_clear() { return taskbar_progress_state_set(kTaskbarNoProgress); }

bool taskbar_progress_busy_show() { return taskbar_progress_state_set(kTaskbarIndeterminate); }

bool taskbar_progress_value_set(int32_t done, int32_t total) {
  if (!g_taskbar.open || total <= 0) return false;
  g_taskbar.value = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
  // A value shows the bar: no progress and the moving bar become the normal state.
  if (g_taskbar.state == kTaskbarNoProgress || g_taskbar.state == kTaskbarIndeterminate) g_taskbar.state = kTaskbarNormal;
  return taskbar_button_send();
}

int32_t taskbar_progress_fraction_to_value(double fraction) {
  double v = fraction * 1000.0;
  if (!(v > 0.0)) return 0;  // NaN as well
  if (v >= 1000.0) return 1000;
  return static_cast<int32_t>(v);
}

bool taskbar_progress_fraction_set(double fraction) {
  return taskbar_progress_value_set(taskbar_progress_fraction_to_value(fraction), 1000);
}
