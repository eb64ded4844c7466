// The painting pipeline's message handler, timer and constants.
#pragma once

#include <cstdint>

#include "platform/user.h"

class WindowBase;

namespace paint_pipeline {

// WM_PAINT.
LRESULT paint(WindowBase* window, WPARAM wparam, LPARAM lparam);
// Timer 11445: releases the shared back buffer 30 seconds after its last use.
void back_buffer_timer(WindowBase* window);
// The tick count of the back buffer's last use; 0 when it is released.
uint32_t back_buffer_last_use_get();
// The clock the back buffer's use and release go by (null: GetTickCount).
void back_buffer_clock_set(uint32_t (*clock)());
// The render guard: held while a window renders itself into another canvas.
bool render_guard_held();

}  // namespace paint_pipeline
