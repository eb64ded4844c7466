// Thread timers without a window, for code that has no window of its own:
// the callback runs every period on the thread that started the timer,
// whenever that thread's message loop (or a pump) dispatches the timer,
// and gets the timer's id. While a fatal error is being reported the
// timers call nothing.
#pragma once

#include <cstdint>

typedef void (*TimerCallback)(uint32_t id);

// Starts a timer of the period in milliseconds; its id, or 0 for a null
// callback or when the timer cannot be made.
uint32_t timer_start(TimerCallback callback, uint32_t ms);
// Stops the timer and forgets its callback; nothing for an unknown id.
void timer_stop(uint32_t id);
