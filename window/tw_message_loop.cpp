// The window's message loop: an idle phase that dispatches what waits and
// lets the window do background work, and a waiting phase that blocks in
// GetMessageW until a message arrives.
#include "core/tw_fatal.h"
#include "platform/threads.h"
#include "storage/tw_config.h"
#include "system/tw_message_pump.h"
#include "system/tw_ticks.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

bool g_first_loop_done = false;
uint32_t g_startup_ms = 0;

bool loop_must_end(WindowBase* w) {
  return !WindowBase::is_alive(w) || !w->hwnd() || framework_is_shutting_down() || w->is_closing();
}

// The result of a loop that ends because its window went away. Closing the
// main window posts WM_QUIT with the window's exit code; the main window's
// own loop takes it, so that the program ends with that code. Other loops
// answer 0 and leave a quit message to the loop it is meant for.
int32_t loop_end_result(bool main_loop) {
  MSG msg{};
  if (main_loop && PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return static_cast<int32_t>(msg.wParam);
  return 0;
}

void dispatch(const MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

uint32_t startup_milliseconds_get() { return g_startup_ms; }

int32_t WindowBase::message_loop_run() {
  if (!hwnd()) return 0;
  bool main_loop = hwnd() == main_window_handle_get();
  if (!g_first_loop_done) {
    g_first_loop_done = true;
    message_queue_pump();
    g_startup_ms = tick_count_elapsed(program_start_tick_get());
    if (loop_must_end(this)) return loop_end_result(main_loop);
  }
  fade_wait_default();
  uint32_t end_idle = end_idle_message_get();
  MSG msg{};
  for (;;) {
    // Idle phase; during a fatal error only the waiting phase runs.
    while (!fatal_error_in_progress()) {
      if (loop_must_end(this)) return loop_end_result(main_loop);
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return static_cast<int32_t>(msg.wParam);
        dispatch(msg);
        continue;
      }
      if (!idle()) break;
    }
    // Waiting phase.
    for (;;) {
      if (loop_must_end(this)) return loop_end_result(main_loop);
      BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0 || got == -1) return static_cast<int32_t>(msg.wParam);
      if (end_idle != 0 && msg.message == end_idle) break;
      dispatch(msg);
    }
  }
}

void WindowBase::fade_wait_default() {
  if (fade_state().kind == 0) return;
  int duration = fade_state().kind == 2 ? fade_out_duration() : fade_in_duration();
  uint32_t start = GetTickCount();
  while (is_alive(this) && fade_state().kind != 0) {
    message_queue_pump_for(50);
    if (!is_alive(this)) return;
    if (tick_count_elapsed(start) >= static_cast<uint32_t>(duration < 0 ? 0 : duration)) {
      fade_stop();
      return;
    }
  }
}

void WindowBase::fade_stop() {
  if (hwnd()) KillTimer(hwnd(), kTimerFade);
  // A fade out ends with the window going; a fade in ends at the window's
  // own transparency.
  bool was_in = fade_state().kind == 1;
  fade_state().kind = 0;
  if (was_in) transparency_apply();
}

void pump_throttled(PumpThrottle* state) {
  uint32_t now = GetTickCount();
  if (now - state->last <= 25) return;
  state->last = now;
  message_queue_pump();
}

void pump_throttled_without_input(PumpThrottle* state) {
  uint32_t now = GetTickCount();
  if (now - state->last <= 25) return;
  state->last = now;
  message_queue_pump_without_input();
}
