// The mouse messages of the framework's windows.
#pragma once

#include <cstdint>

#include "platform/user.h"

class WindowBase;

namespace mouse_input {

// WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN/UP and WM_MBUTTONDOWN/UP.
LRESULT button(WindowBase* window, uint32_t message, WPARAM wparam, LPARAM lparam);
// WM_MOUSEMOVE.
LRESULT move(WindowBase* window, WPARAM wparam, LPARAM lparam);

}  // namespace mouse_input
