// What the window system's sources share among themselves.
#pragma once

#include <cstdint>

#include "window/tw_window.h"

// Answers and event codes of the system messages.
constexpr LRESULT kBroadcastQueryDeny = 0x424D5144;  // BROADCAST_QUERY_DENY
constexpr WPARAM kPbtApmQuerySuspend = 0;            // PBT_APMQUERYSUSPEND
constexpr uint32_t kTimerFade = 11086;

namespace window_detail {

// Gives a window that has no size yet its first size: half the primary
// work area, centred on it.
void size_request_apply(WindowBase* window);

void main_window_set(WindowBase* window);
void top_level_add(WindowBase* window);
void top_level_remove(WindowBase* window);
void exception_dialog_owner_set(HWND owner);
// The window's position text into its saved position text.
void position_text_take(WindowBase* window);
bool own_dc_acquire(WindowBase* window);
void own_dc_release(WindowBase* window);
// "Tarnwick Broadcast Message 3".
uint32_t broadcast_message();
bool framework_command_hooks_run(WindowBase* window, int command);
// The idle sleep of the default idle operation (tests replace the sleep of
// the pumps, which this shares).
void idle_sleep(uint32_t ms);

}  // namespace window_detail
