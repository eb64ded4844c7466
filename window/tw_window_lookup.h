// Finding the framework's windows: the live object of a native window, the
// main window, the top-level windows, the window that has the focus, and
// the helpers that read a mouse message's point and key flags.
#pragma once

#include "core/tw_geometry.h"
#include "platform/user.h"

#include <vector>

class WindowBase;

// The live object bound to a native window, or null.
WindowBase* window_from_hwnd(HWND hwnd);
// The main window (the first window created while none is recorded).
WindowBase* main_window_get();
// Windows without an owner, in order of creation.
const std::vector<WindowBase*>& top_level_windows();
HWND exception_dialog_owner_get();
// The window that last received WM_SETFOCUS and has not lost it since.
WindowBase* focus_window_get();
// The window procedure's record of it.
void focus_window_note(WindowBase* window, bool gained);
// Mouse-message helpers: the signed point of an lParam; the framework key
// flags of a wParam (0x1 Shift, 0x2 Ctrl, 0x4 Alt now, 0x8 primary button,
// 0x10 secondary button).
Point point_from_lparam(LPARAM lparam);
int mouse_key_flags(WPARAM wparam);
