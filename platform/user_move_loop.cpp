// The window manager's own move and size loop: where no desktop carries a
// caption or border drag on (a bare X server), the window follows the
// pointer here, as in Windows' own loop: the window hears WM_MOVING or
// WM_SIZING with each proposed rectangle (and may change it), then moves;
// letting the button go ends the loop, Escape puts the window back where it
// was. The loop holds the mouse (capture) and takes the mouse and key
// messages meanwhile; every other message is dispatched as usual, so
// windows keep painting.
#include <algorithm>

#include "platform/user.h"
#include "platform/user_private.h"

namespace user_internal {

namespace {

// The rectangle the drag proposes: the one it began with, moved (caption)
// or with the dragged edges moved, by the pointer's way since the press;
// a sized edge stops where the window would get smaller than its least
// size.
RECT move_loop_proposal(const RECT& origin, int hit, int dx, int dy, POINT least) {
  RECT r = origin;
  if (hit == HTCAPTION) {
    OffsetRect(&r, dx, dy);
    return r;
  }
  const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  if (left) r.left = std::min<LONG>(origin.left + dx, origin.right - least.x);
  if (right) r.right = std::max<LONG>(origin.right + dx, origin.left + least.x);
  if (top) r.top = std::min<LONG>(origin.top + dy, origin.bottom - least.y);
  if (bottom) r.bottom = std::max<LONG>(origin.bottom + dy, origin.top + least.y);
  return r;
}

bool move_loop_is_mouse(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool move_loop_is_key(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

}  // namespace

void move_size_loop(HWND window, int hit, POINT start) {
  RECT origin;
  // Only while the button that began it is held (a press and release
  // already over end it before it begins).
  if (!GetWindowRect(window, &origin) || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
    SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    return;
  }
  // The least size the window takes, as for its creation.
  MINMAXINFO mm{};
  if (GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME) mm.ptMinTrackSize = POINT{136, 39};
  mm.ptMaxTrackSize = POINT{32767, 32767};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  POINT least{std::max<LONG>(1, mm.ptMinTrackSize.x), std::max<LONG>(1, mm.ptMinTrackSize.y)};
  const WPARAM edge = hit == HTCAPTION ? 0 : static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT);
  SetCapture(window);
  auto place = [window](RECT r) {
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  for (;;) {
    if (!IsWindow(window) || GetCapture() != window) break;
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Let go, and every move before it taken: done.
      if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      continue;
    }
    if (msg.message == WM_QUIT) {
      // For the loop outside.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
      RECT r = move_loop_proposal(origin, hit, msg.pt.x - start.x, msg.pt.y - start.y, least);
      SendMessageW(window, hit == HTCAPTION ? WM_MOVING : WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
      RECT now;
      if (GetWindowRect(window, &now) && !EqualRect(&now, &r)) place(r);
      continue;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      place(origin);
      break;
    }
    // The pointer and the keys belong to the drag meanwhile.
    if (move_loop_is_mouse(msg.message) || move_loop_is_key(msg.message)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (GetCapture() == window) ReleaseCapture();
  if (IsWindow(window)) SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace user_internal
