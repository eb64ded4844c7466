// The framework's keyboard hook on its UI thread. It serves what the window
// procedure alone cannot: Windows+Down minimises or restores the framework
// window that holds the keyboard focus (the framework draws its frames
// itself), and the function keys and Delete reach a framework window's key
// handling while a native child window that is no framework window holds
// the focus (posted as "Tarnwick KeyDown" / "Tarnwick KeyUp").
#pragma once

#include <cstdint>

#include "platform/user.h"

// Installs the hook for the calling thread (once; only when both key
// messages are registered) and removes it.
bool keyboard_hook_install();
void keyboard_hook_remove();
bool keyboard_hook_installed();
// The hook procedure (code, virtual key, key-message flags).
LRESULT keyboard_hook_proc(int code, WPARAM virtual_key, LPARAM key_flags);
// The registered messages the hook posts (0 before start-up).
uint32_t keyboard_hook_key_down_message();
uint32_t keyboard_hook_key_up_message();
// Forgets the time of the last Windows+Down command (tests).
void keyboard_hook_reset();
