// Keystroke routing's message handlers and the window actions the built-in
// window keys run.
#pragma once

#include <cstdint>

#include "platform/user.h"

class WindowBase;

namespace key_routing {

// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP.
LRESULT key_message(WindowBase* window, uint32_t message, WPARAM wparam, LPARAM lparam);
// WM_CHAR and WM_SYSCHAR.
LRESULT char_message(WindowBase* window, uint32_t message, WPARAM wparam, LPARAM lparam);

}  // namespace key_routing

// The window actions behind the built-in keys (window/tw_key_actions.cpp).
// The command of the window's hotkey table for the keystroke; 0 when none.
int key_routing_hotkey_find(WindowBase* window, int32_t key, int32_t flags);
// Sends the command of a global hotkey to the window; false when none.
bool key_routing_global_send(WindowBase* window, int32_t key, int32_t flags);
void key_routing_window_menu_open(WindowBase* window);
void key_routing_minimize(WindowBase* window);
void key_routing_maximize(WindowBase* window, uint32_t mode);
void key_routing_scale(WindowBase* window, double fraction);
// The window's image at scale 1 onto the clipboard as a DIB.
void key_routing_capture_to_clipboard(WindowBase* window);
