// The Windows window manager (USER) on Linux: window classes, windows,
// per-thread message queues, timers, focus, activation, capture, carets,
// cursors, painting, window geometry and monitors, in-process.
//
// Windows live in a handle table with generation counts: a handle of a
// destroyed window is recognised as stale and refused with
// ERROR_INVALID_WINDOW_HANDLE, never followed. Each thread that touches the
// manager gets a message queue. SendMessage calls the window procedure
// directly on the window's own thread; from another thread it queues the
// message and blocks, handling the messages sent to the waiting thread
// meanwhile, until the window's thread has answered.
//
// What is shown is up to a presenter (platform/presenter.h): X11 when
// DISPLAY is set, headless otherwise. Headless, windows live in memory and
// paint into image surfaces; tests inject input and read painted pixels
// through platform/user_test.h.
//
// Window procedures and 8-bit ("A") texts: a window is a Unicode window when
// its class was registered with RegisterClassExW (or its procedure was set
// with SetWindowLongPtrW). Text messages (WM_SETTEXT, WM_GETTEXT,
// WM_GETTEXTLENGTH, WM_CHAR, the names of WM_NCCREATE and WM_CREATE) are
// converted between the ANSI code page (1252) and UTF-16 when the caller and
// the window differ.
#pragma once

#include "platform/gdi.h"
#include "platform/win_errors.h"
#include "platform/windows_types.h"

// ---- Handles and base types ----
#define TW_DECLARE_USER_HANDLE(name) \
  struct name##__ {                  \
    int unused;                      \
  };                                 \
  typedef name##__* name

TW_DECLARE_USER_HANDLE(HMENU);
TW_DECLARE_USER_HANDLE(HICON);
TW_DECLARE_USER_HANDLE(HMONITOR);
TW_DECLARE_USER_HANDLE(HHOOK);
#undef TW_DECLARE_USER_HANDLE
typedef HICON HCURSOR;
typedef WORD ATOM;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);
typedef BOOL (*WNDENUMPROC)(HWND window, LPARAM data);
typedef LRESULT (*HOOKPROC)(int code, WPARAM wparam, LPARAM lparam);
typedef BOOL (*MONITORENUMPROC)(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);

#define MAKEINTATOM(i) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTATOMA(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE_PTR(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

typedef ULONG_PTR DWORD_PTR;
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define MAKELONG(a, b) \
  (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<short>(HIWORD(wp)))
#define GET_KEYSTATE_WPARAM(wp) (LOWORD(wp))
#define WHEEL_DELTA 120

// Special window handles.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define HWND_MESSAGE (reinterpret_cast<HWND>(-3))
#define HWND_BROADCAST (reinterpret_cast<HWND>(0xFFFF))
#define HWND_DESKTOP (reinterpret_cast<HWND>(0))

// ---- Records ----
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};

struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};

struct MONITORINFOEXA {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
  CHAR szDevice[32];
};

struct MONITORINFOEXW {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
  WCHAR szDevice[32];
};

struct FLASHWINFO {
  UINT cbSize;
  HWND hwnd;
  DWORD dwFlags;
  UINT uCount;
  DWORD dwTimeout;
};

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

#include "platform/user_constants.h"

// ---- Window classes ----
// Class names compare without regard to case; a class is found by name or
// by its atom (MAKEINTATOM). Registering a name twice fails with
// ERROR_CLASS_ALREADY_EXISTS; unregistering a class that still has windows
// fails with ERROR_CLASS_HAS_WINDOWS.
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_NON_MDICHILD_WINDOW 1445L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_NO_TIMER_RESOURCES 1401L

ATOM RegisterClassExW(const WNDCLASSEXW* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance);
BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, WNDCLASSEXW* out);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, WNDCLASSEXA* out);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* out);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* out);
int GetClassNameW(HWND window, LPWSTR out, int size);
int GetClassNameA(HWND window, LPSTR out, int size);
ULONG_PTR GetClassLongPtrW(HWND window, int index);
DWORD GetClassLongA(HWND window, int index);
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value);

// ---- Creating and destroying windows ----
// Creation sends WM_GETMINMAXINFO (top-level windows), WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE, and shows the window
// when WS_VISIBLE was asked. WM_NCCREATE answering FALSE or WM_CREATE
// answering -1 destroys the window and the call returns null. A child
// window needs a parent (ERROR_TLW_WITH_WSCHILD); a window made with
// HWND_MESSAGE as parent is a message-only window: never shown, never
// listed among the top-level windows.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Only the window's own thread may destroy it (ERROR_ACCESS_DENIED
// otherwise). Owned windows are destroyed first; then WM_DESTROY goes to the
// window and then to its children (parents first), WM_NCDESTROY to the
// children and then to the window (children first). The handle is stale once
// WM_NCDESTROY has returned.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowUnicode(HWND window);
DWORD GetWindowThreadProcessId(HWND window, DWORD* process_id);

// ---- Window procedures ----
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- Window data ----
// The window's extra bytes (cbWndExtra) are reached by index 0 and up;
// negative indices are the GWL(P)_ fields. Setting GWLP_WNDPROC with the W
// function makes the window a Unicode window, with the A function an ANSI
// window.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND window, LPCWSTR name);
HANDLE RemovePropW(HWND window, LPCWSTR name);
BOOL SetPropA(HWND window, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND window, LPCSTR name);
HANDLE RemovePropA(HWND window, LPCSTR name);

// ---- Window text ----
BOOL SetWindowTextW(HWND window, LPCWSTR text);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextW(HWND window, LPWSTR out, int size);
int GetWindowTextA(HWND window, LPSTR out, int size);
int GetWindowTextLengthW(HWND window);
int GetWindowTextLengthA(HWND window);
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title);
HWND FindWindowA(LPCSTR class_name, LPCSTR title);

// ---- Messages ----
// SendMessage to a window of the calling thread calls its procedure at
// once; to another thread's window it waits for the answer and handles the
// messages sent to the caller meanwhile. To a stale handle: 0 and
// ERROR_INVALID_WINDOW_HANDLE. HWND_BROADCAST reaches every top-level window
// (posting: queued for each; sending: one after the other).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Waits at most timeout milliseconds for a window of another thread; 0 and
// ERROR_TIMEOUT when it did not answer in time.
LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT flags, UINT timeout,
                            DWORD_PTR* result);
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
// Retrieval order: messages sent from other threads are handled first and
// never returned; then posted messages and input in order of arrival; then
// WM_QUIT once PostQuitMessage was called (it is returned once: a loop level
// that wants the outer loop to end too posts it again); then WM_PAINT for a
// window with an invalid region (parents before children); then WM_TIMER.
// A window filter takes the window and its descendants; (HWND)-1 takes only
// thread messages. GetMessage answers 0 for WM_QUIT, -1 for a bad filter.
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// WM_KEYDOWN and WM_SYSKEYDOWN of keys that make a character post WM_CHAR
// (WM_SYSCHAR while Alt is down) after themselves.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exit_code);
// Returns when the calling thread's queue has something new to handle.
BOOL WaitMessage();
// Waits for one of the handles (platform/threads.h objects) or, unless
// MWMO_WAITALL, for queue input of the kinds in wake_mask: WAIT_OBJECT_0 +
// index for a handle, WAIT_OBJECT_0 + count for the queue, WAIT_TIMEOUT or
// WAIT_FAILED.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds, DWORD wake_mask);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wake_mask, DWORD flags);
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
// True while the calling thread handles a message sent by another thread.
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID reserved);
// Lets the sending thread go on with the given result while the message is
// still being handled; TRUE when there was a sender waiting.
BOOL ReplyMessage(LRESULT result);
// Time and cursor position of the message last retrieved by the thread.
LONG GetMessageTime();
DWORD GetMessagePos();
// Message numbers for names, 0xC000 to 0xFFFF; the same name (case
// ignored) gives the same number within the process.
UINT RegisterWindowMessageW(LPCWSTR name);
UINT RegisterWindowMessageA(LPCSTR name);

// ---- Timers ----
// Timers count on the manager's clock (GetTickCount unless a test replaces
// it, platform/user_test.h). A due timer makes one WM_TIMER at a time when
// no other message waits; the next comes an interval after it was taken.
// Setting an existing (window, id) timer again restarts it. A null window
// gets a new id from SetTimer.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

// ---- Focus, activation, capture ----
// The focus window gets WM_SETFOCUS, the one that loses it WM_KILLFOCUS;
// giving the focus to a window whose top-level window is not active
// activates that one first. Activation sends WM_NCACTIVATE and WM_ACTIVATE
// to the window losing it and then to the window gaining it, and
// WM_ACTIVATEAPP when the program gains or loses activation.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND GetLastActivePopup(HWND window);
BOOL FlashWindowEx(const FLASHWINFO* info);
BOOL FlashWindow(HWND window, BOOL invert);

// ---- Carets ----
// One caret per thread, drawn by the owner of the window (the manager keeps
// its state: owner, size, position, shown count).
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

// ---- Cursors and icons ----
// LoadCursorW with a null module and an IDC_ id gives the system's cursor
// of that shape; SetCursor changes the shape the presenter shows.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// An icon from an AND mask (1 bit a pixel, rows top-down padded to 2 bytes)
// and colour bits (rows top-down padded to 4 bytes) of 1, 16 (5-5-5), 24 or
// 32 bits a pixel (32: with alpha when any pixel's alpha is not 0, the mask
// then ignored). A mask bit of 1 leaves the pixel transparent. One plane.
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bits_per_pixel, const BYTE* and_bits,
                 const BYTE* xor_bits);
// TRUE for an icon made by CreateIcon (its handle is dead afterwards) and
// for the system's icons, which stay.
BOOL DestroyIcon(HICON icon);
// Draws an icon made by CreateIcon with its transparency, stretched to
// width x height (0: the icon's own size) at (x, y); a background brush
// fills the rectangle first. Step and flags are accepted and ignored (one
// picture per icon; every flag draws it whole). FALSE for a handle without
// a picture, the system's icons included (platform/gdi_icon.cpp).
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);

// ---- Painting ----
// Invalid regions are kept per window in client coordinates; a window with
// one gets WM_PAINT. BeginPaint hands out a DC clipped to the invalid
// region, sends WM_ERASEBKGND first when erasing was asked, and validates
// the window. DefWindowProc's WM_ERASEBKGND fills with the class brush
// (a COLOR_ index + 1 or a brush).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// GetDC (platform/gdi.h) gives a DC of the client area, GetWindowDC of the
// whole window; both are given back with ReleaseDC. Windows of a CS_OWNDC
// class keep one DC, which ReleaseDC leaves alone.
HDC GetWindowDC(HWND window);
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int GetWindowRgn(HWND window, HRGN region);
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip);

// ---- Geometry ----
// Rectangles are exclusive (right and bottom outside). A window's rectangle
// is in screen coordinates; a child's position is kept relative to its
// parent's client area. The client area is what WM_NCCALCSIZE leaves of the
// window (DefWindowProc leaves all of it: the framework draws its own
// frame).
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Sends WM_WINDOWPOSCHANGING (which may change the WINDOWPOS), applies it,
// sends WM_NCCALCSIZE when the size or frame changed and
// WM_WINDOWPOSCHANGED, whose default sends WM_MOVE and WM_SIZE.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL CopyRect(RECT* out, const RECT* source);

// ---- Showing and state ----
// Returns whether the window was visible before. Showing sends
// WM_SHOWWINDOW; minimising, maximising and restoring send WM_SIZE with
// SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED; a maximised window fills
// its monitor's work area. SW_SHOW, SW_SHOWNORMAL, SW_RESTORE and
// SW_SHOWMAXIMIZED activate a top-level window.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL BringWindowToTop(HWND window);

// ---- Relations and z-order ----
// GetParent answers the parent of a child window and the owner of a
// pop-up window (GetWindow GW_OWNER answers any window's owner). The z-order lists siblings front first; WS_EX_TOPMOST
// windows stay in front of the others.
HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND parent);
HWND GetWindow(HWND window, UINT command);
HWND GetAncestor(HWND window, UINT flags);
HWND GetTopWindow(HWND window);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND window);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM data);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);
BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM data);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);

// ---- Screen, metrics, colours, monitors ----
int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT uparam, void* pvparam, UINT winini);
BOOL SystemParametersInfoA(UINT action, UINT uparam, void* pvparam, UINT winini);
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const int* indices, const COLORREF* colours);
UINT GetDoubleClickTime();
// Layered windows: the alpha of a WS_EX_LAYERED top-level window, shown
// as the desktop's window opacity where a compositor runs (the colour key
// is not kept). Also exported by the built-in user32.dll.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
// cbSize chooses the record: MONITORINFO (40 bytes) or MONITORINFOEX (72
// bytes for the A form, 104 for the W form).
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);

// ---- Keyboard and mouse state ----
// GetKeyState: high bit while down, low bit toggled (Caps Lock, Num Lock).
SHORT GetKeyState(int virtual_key);
SHORT GetAsyncKeyState(int virtual_key);
BOOL GetKeyboardState(BYTE* state);

// ---- Hooks ----
// WH_KEYBOARD only: the procedure sees every WM_KEYDOWN, WM_KEYUP,
// WM_SYSKEYDOWN and WM_SYSKEYUP the thread takes from its queue (code
// HC_ACTION, or HC_NOREMOVE when peeked without removing), wParam the
// virtual key, lParam the key flags; a non-zero answer to HC_ACTION
// discards the message.
#define WH_KEYBOARD 2
#define HC_ACTION 0
#define HC_NOREMOVE 3
HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);

// ---- Message boxes and beeps ----
// The presenter shows the box and returns the button pressed. Headless,
// nobody can answer: the caption and the text go to standard error and the
// default button (MB_DEFBUTTON1 to 4 of the type's buttons) is returned at
// once; tests may answer through platform/user_test.h.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);

// ---- Menus, dialog items, user and session ----
// Menus are records of the manager (user_menu.cpp): items with a text, an
// id, a state and an optional submenu. Nothing shows them: the framework
// draws its own menus, so TrackPopupMenu dismisses a menu at once (0 with
// TPM_RETURNCMD: no command chosen). A window's system menu holds Restore,
// Move, Size, Minimize, Maximize and Close; greying its Close refuses
// WM_SYSCOMMAND SC_CLOSE in DefWindowProc, which is where the close button
// of the presenter and Alt+F4 arrive.
#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_UNCHECKED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100
#define ERROR_INVALID_MENU_HANDLE 1401L
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP the id is the submenu's handle.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// The item's previous MF_GRAYED | MF_DISABLED bits, or (UINT)-1 when there
// is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR out, int size, UINT flags);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// revert FALSE: the window's own copy, made on first use; TRUE: the copy is
// dropped and null returned.
HMENU GetSystemMenu(HWND window, BOOL revert);

// Dialog items are the child windows of the dialog with that id
// (user_dialog.cpp). The dialog base units come from the window's font
// (WM_GETFONT), else from the system font: the average width of the 52
// letters and the font's height.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, RECT* rect);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR out, int size);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR out, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

// The account's login name (UTF-16, size in characters with the ending
// zero, updated to the characters written); FALSE with
// ERROR_INSUFFICIENT_BUFFER when it does not fit.
BOOL GetUserNameW(LPWSTR out, DWORD* size);
