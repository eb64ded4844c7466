// The window manager's geometry: window and client rectangles, mapping
// points, moving and placing windows, finding the window at a point, and
// the rectangle helpers.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/user_private.h"

using user_internal::kSwpStateChanged;
using user_internal::set_window_pos;
using user_internal::state;
using user_internal::Window;
using user_internal::window_of;

// ---- Geometry ----

BOOL GetWindowRect(HWND window, RECT* rect) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !rect) return FALSE;
  *rect = window_rect_screen(w);
  return TRUE;
}

// Always starts at 0,0, so right and bottom are the width and height.
BOOL GetClientRect(HWND window, RECT* rect) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

// Adds the screen position of the client area's corner, in place; ScreenToClient subtracts the
// same corner and so undoes it.
BOOL ClientToScreen(HWND window, POINT* point) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !point) return FALSE;
  POINT o = client_origin_screen(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !point) return FALSE;
  POINT o = client_origin_screen(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// Shifts points from one client area to another; null on either side means the screen. With
// corners at (100,50) and (30,20) the shift is (70,30), and the point (5,5) becomes (75,35).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  std::lock_guard<std::mutex> hold(state().lock);
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Window* w = window_of(from);
    if (!w) return 0;
    a = client_origin_screen(w);
  }
  if (to) {
    Window* w = window_of(to);
    if (!w) return 0;
    b = client_origin_screen(w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  // Null points are allowed: the caller still gets the shift.
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // A shift of nothing also returns 0, so the cleared error lets a caller tell it from a failure.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Keeps the stacking and the activation as they are.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return set_window_pos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  // The state-changed flag is internal, so it is stripped from what callers pass.
  return set_window_pos(window, insert_after, x, y, width, height, flags & ~kSwpStateChanged);
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !placement) return FALSE;
  placement->flags = w->restore_maximized ? WPF_RESTORETOMAXIMIZED : 0;
  // The order matters: hidden wins over minimized, and minimized over maximized.
  placement->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                       : w->minimized           ? SW_SHOWMINIMIZED
                       : w->maximized           ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // Placement rectangles are in workspace coordinates (relative to the
  // work area of the primary monitor) for top-level windows.
  RECT normal = (w->minimized || w->maximized) ? w->normal : w->rect;
  // With a work area starting at (0,30), a window at (100,130) is reported at (100,100). A child's
  // rectangle isn't shifted.
  if (!w->parent && !state().monitors.empty()) {
    const RECT& work = state().monitors.front().work;
    OffsetRect(&normal, -work.left, -work.top);
  }
  placement->rcNormalPosition = normal;
  return TRUE;
}

// Stores the normal rectangle, moves the window if it is in its normal state, then applies the
// show command.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  RECT normal = placement->rcNormalPosition;
  bool minimized, maximized;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    Window* w = window_of(window);
    if (!w) return FALSE;
    // The same condition as in GetWindowPlacement with the opposite shift, so a saved placement
    // comes back to the same spot.
    if (!w->parent && !state().monitors.empty()) {
      const RECT& work = state().monitors.front().work;
      OffsetRect(&normal, work.left, work.top);
    }
    minimized = w->minimized;
    maximized = w->maximized;
    // Stored in each state: for a minimized or maximized window this is the rectangle
    // GetWindowPlacement reports.
    w->normal = normal;
    w->restore_maximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
  }
  // A minimized or maximized window keeps its present rectangle here; only the stored one changed.
  if (!minimized && !maximized)
    set_window_pos(window, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  // Hiding a window that isn't visible is skipped.
  if (placement->showCmd != SW_HIDE || IsWindowVisible(window))
    ShowWindow(window, static_cast<int>(placement->showCmd));
  return TRUE;
}

BOOL AdjustWindowRectEx(RECT*, DWORD, BOOL, DWORD) {
  // Windows here have no frame of the system's: the client area is the
  // window.
  return TRUE;
}

namespace {

// Goes down to the deepest shown child at a screen point, or returns the window itself when no
// child is there. The first child hit decides, so the order of the list settles overlaps. The
// caller must hold the state lock.
Window* child_at_locked(Window* w, POINT screen, bool skip_disabled) {
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    RECT r = window_rect_screen(c);
    if (!PtInRect(&r, screen)) continue;
    // A disabled child yields its parent, not a sibling lying beneath it.
    if (skip_disabled && (c->style & WS_DISABLED)) return w;
    return child_at_locked(c, screen, skip_disabled);
  }
  return w;
}

// Searches the top-level windows from the front; the caller must hold the state lock.
Window* window_at_locked(POINT screen, bool skip_disabled) {
  for (Window* t : state().top) {
    if (t->message_only || !(t->style & WS_VISIBLE) || t->minimized) continue;
    // A layered window that lets the pointer through (a drag image) is
    // never the window under a point.
    constexpr DWORD kClickThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    if ((t->ex_style & kClickThrough) == kClickThrough) continue;
    RECT r = window_rect_screen(t);
    if (!PtInRect(&r, screen)) continue;
    // The first window containing the point ends the search, so those behind it are not tried.
    return child_at_locked(t, screen, skip_disabled);
  }
  return nullptr;
}

}  // namespace

HWND WindowFromPoint(POINT point) {
  std::lock_guard<std::mutex> hold(state().lock);
  // Disabled children aren't skipped here, so one can be the answer.
  Window* w = window_at_locked(point, false);
  return w ? w->handle : nullptr;
}

// Takes a point in the parent's client coordinates and looks one level down only. Hidden and
// disabled children count as well. A point outside the parent gives null, one on no child the
// parent.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(parent);
  if (!w) return nullptr;
  POINT o = client_origin_screen(w);
  POINT screen{point.x + o.x, point.y + o.y};
  RECT r = window_rect_screen(w);
  if (!PtInRect(&r, screen)) return nullptr;
  for (Window* c : w->children) {
    RECT cr = window_rect_screen(c);
    if (PtInRect(&cr, screen)) return c->handle;
  }
  return parent;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }
// Null and inverted rectangles count as empty too.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }
// Right and bottom lie outside: a rectangle from 0 to 10 holds 9 but not 10, so neighbours sharing
// an edge never both hold a point.
BOOL PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}
BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}
// Moves each edge outwards, so dx 2 makes the rectangle 4 wider; negative values shrink it.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Built apart from the result, so out may be one of the inputs. Spans 0 to 10 and 10 to 20 give
  // left 10 and right 10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.right <= r.left || r.bottom <= r.top) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // An empty rectangle is left out, so its coordinates can't stretch the union.
  if (IsRectEmpty(a)) {
    *out = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(out);
}
// Compares edges, so two empty rectangles at different places are not equal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL CopyRect(RECT* out, const RECT* source) {
  if (!out || !source) return FALSE;
  *out = *source;
  return TRUE;
}
