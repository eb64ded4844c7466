// What geometry, invalidation and the window shape ask of the maximize,
// caption and painting code, in one place: the framework's maximized and
// minimized state, the caption strip, the frame refresh, the freeze count,
// and the late-bound native entries (layered-window alpha, clipboard
// listener).
#pragma once

#include <cstdint>

#include "window/tw_window.h"

namespace geometry_detail {

// Maximized by the framework in any mode / in mode 0 (the whole work area)
// / in a partial mode (left, right, horizontal, vertical).
bool is_maximized(const WindowBase* window);
bool is_fully_maximized(const WindowBase* window);
bool is_maximized_partial(const WindowBase* window);
// The maximized rectangle of mode 0; false when there is none.
bool maximized_rect_get(WindowBase* window, Rect* out);
// The rectangle that says where the window is: the restore rectangle when
// maximized, the placement when minimized, else the screen rectangle.
Rect current_rect(WindowBase* window);
// A window maximized by the framework keeps the rectangle as its restore
// rectangle (true); otherwise false and nothing changes.
bool restore_rect_take(WindowBase* window, const Rect& rect);
// Puts a window maximized in a partial mode back on its maximized
// rectangle; maximizes a window now (mode 0).
void maximized_rect_apply(WindowBase* window);
void maximize_now(WindowBase* window);
void restore_silent(WindowBase* window);
void minimize_silent(WindowBase* window);
// Clears the framework's minimized flags of the window and its owners.
void minimized_flags_clear(WindowBase* window);
// Caption height plus menu-bar height (0 without either).
int caption_strip_height(const WindowBase* window);
void caption_refresh(WindowBase* window);
bool is_shown_active(WindowBase* window);
// Applies a pending frame change (SWP_FRAMECHANGED) and clears its bit.
void frame_change_apply(WindowBase* window);
bool is_frozen(const WindowBase* window);
// The frame refresh after a size change (the custom frame is recomputed
// and the non-client area repainted when needed).
void frame_refresh(WindowBase* window);
// The fixed rectangle of a fixed window (false when there is none) and the
// minimum size of the window.
bool fixed_rect_get(WindowBase* window, Rect* out);
Size minimum_size(WindowBase* window);

// Message handlers of the window procedure: WM_SIZING and WM_MOVING (the
// proposed RECT adjusted in place, TRUE when changed), WM_NCCALCSIZE (the
// custom frame's client area).
LRESULT on_sizing(WindowBase* window, WPARAM wparam, LPARAM lparam);
LRESULT on_moving(WindowBase* window, WPARAM wparam, LPARAM lparam);
LRESULT on_nccalcsize(WindowBase* window, WPARAM wparam, LPARAM lparam);
bool layered_attributes_available();
bool layered_attributes_set(HWND window, BYTE alpha);

}  // namespace geometry_detail
