// Test doors of the window manager (platform/user.h): the clock timers run
// on, painted pixels and answers to message boxes. Input is injected with
// the user_input_* functions of platform/presenter.h.
#pragma once

#include <string>

#include "platform/user.h"

// The clock timers and message times read (null: GetTickCount again).
// While a test clock is set, a waiting GetMessage looks at it every
// millisecond of real time, so a test may advance it from another thread.
void user_clock_set(DWORD (*clock)());

// The colour of a pixel of the window's client area as last painted
// (CLR_INVALID outside the window, for a stale handle or before anything
// was painted).
COLORREF user_test_pixel(HWND window, int x, int y);

// Answers the message boxes shown from now on (null: the presenter's own
// answer again). The answer is the button returned.
typedef int (*UserMessageBoxAnswer)(const std::u16string& caption, const std::u16string& text, UINT type);
void user_test_message_box_answer_set(UserMessageBoxAnswer answer);
// The answer set (null: none); the framework's own boxes ask it too.
UserMessageBoxAnswer user_test_message_box_answer_get();

// Puts the calling thread's side of the manager back to its start:
// destroys the thread's windows (with their messages), empties its queue,
// drops its timers, the quit request, the caret and the keyboard hooks, and
// clears focus, activation, capture, key states, the cursor position, the
// test clock and the message-box answer.
void user_test_reset();

// The number of live windows of the process (tests check that nothing is
// left behind).
int user_window_count();
