// The one window procedure of the framework's windows with its message and
// timer tables, the window classes, the session's end, and the message loop
// helpers. Part of the window globals declared with WindowBase
// (tw_window.h).
#pragma once

#include <cstdint>

#include "platform/user.h"
#include "window/tw_window.h"

// ---- Window procedure, classes and tables ----

LRESULT window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void message_handler_set(uint32_t message, MessageHandler handler);
MessageHandler message_handler_get(uint32_t message);
void timer_handler_set(uint32_t id, TimerHandler handler);
// Fills the message table and the timer table (start-up).
void message_table_fill();
void message_tables_clear();

// Class style -1: CS_OWNDC | CS_HREDRAW | CS_VREDRAW.
bool register_window_class(WNDPROC procedure, const char* class_name, HICON icon, int32_t class_style);
bool register_window_class_wide(WNDPROC procedure, const char16_t* class_name, HICON icon, int32_t class_style);
bool register_window_class_cp1252(WNDPROC procedure, const char* class_name, HICON icon, int32_t class_style);
bool framework_window_class_register(const char* class_name, HICON icon, int32_t class_style);
bool framework_window_class_register_wide(const char* class_name, HICON icon, int32_t class_style);
extern const char kDefaultWindowClass[];  // "Tarnwick Window/W"

// ---- Session end ----
bool session_ending_get();
bool session_is_ending();
// Whether the end of the session was decided (a window heard WM_ENDSESSION
// TRUE: a logout, or the program told to end from outside): a question
// still open when it came was answered by nobody, and the program ends.
bool session_end_decided();
bool framework_is_stopping();

// ---- Message loop helpers ----
struct PumpThrottle {
  uint32_t last = 0;
};
void pump_throttled(PumpThrottle* state);
void pump_throttled_without_input(PumpThrottle* state);
// Milliseconds from the program's start to its first message loop (0 until
// then).
uint32_t startup_milliseconds_get();
