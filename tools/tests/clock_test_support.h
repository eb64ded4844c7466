// The test clock of the tool controls' tests: moves the fake tick count
// (system/tests/fake_ticks.h) on in steps of 10 ms, letting the window's
// timers run at each step.
#pragma once

#include <cstdint>

#include "window/tests/window_test_support.h"
#include "system/tests/fake_ticks.h"

inline void clock_run_until(uint32_t when) {
  while (g_tick < when) {
    g_tick += 10;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}
