// The window manager's own records, shared by its source files (user*.cpp).
// One lock guards everything; it is never held while a window procedure,
// a hook or a timer procedure runs.
#pragma once

#include <cairo.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/presenter.h"
#include "platform/user.h"
#include "platform/user_test.h"

namespace user_internal {

// SetWindowPos flag of our own: the window's state (minimised, maximised,
// restored) changed, so WM_WINDOWPOSCHANGED's default sends WM_SIZE even
// when the size stayed.
constexpr UINT kSwpStateChanged = 0x8000;
// The sizing frame's thickness (SM_CXFRAME, SM_CYFRAME). A maximized window
// with a sizing frame lies that far beyond the work area on every side, so
// that its frame is off the screen, as Windows places it.
constexpr int kSizingFrame = 4;

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON icon_small = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::u16string menu_name;
  bool unicode = true;
  std::vector<BYTE> extra;
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  uint32_t slot = 0;
  WindowClass* cls = nullptr;
  DWORD thread = 0;
  WNDPROC proc = nullptr;
  bool unicode = true;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::u16string text;
  Window* parent = nullptr;  // child windows only
  Window* owner = nullptr;   // top-level windows only
  bool message_only = false;
  std::vector<Window*> children;  // front first
  // Position of the window relative to its parent's client area (screen
  // coordinates for a top-level window), and the client area relative to
  // the window's own top-left corner.
  RECT rect{};
  RECT client{};
  RECT normal{};  // the restored rectangle while minimised or maximised
  bool minimized = false;
  bool maximized = false;
  bool restore_maximized = false;
  LONG_PTR user_data = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  HICON icon_big = nullptr;
  HICON icon_small = nullptr;
  HFONT font = nullptr;
  HRGN update = nullptr;  // client coordinates; null when valid
  bool erase = false;
  bool internal_paint = false;
  // The frame (the non-client area) must be painted again: the window gets
  // WM_NCPAINT before its next WM_PAINT, as Windows sends it after a size,
  // frame or shape change.
  bool frame_dirty = false;
  bool created = false;  // WM_NCCREATE passed
  bool destroying = false;
  HRGN shape = nullptr;  // SetWindowRgn
  HWND last_active_popup = nullptr;
  // Top-level windows: the back buffer the window and its children paint
  // into, of the window's size.
  cairo_surface_t* surface = nullptr;
  bool dirty = false;
  RECT dirty_area{};     // what DCs may have changed since the presenter was last told, window coordinates
  HDC own_dc = nullptr;  // CS_OWNDC
  bool presented = false;
  BYTE layered_alpha = 255;      // SetLayeredWindowAttributes' alpha
  bool popup = false;            // user_window_popup_set
  bool hidden_by_owner = false;  // hidden while its owner is minimized, shown again when it comes back
  bool task_bar_told = false;    // "TaskbarButtonCreated" was posted at its first showing
};

struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  bool unicode = true;
  LRESULT result = 0;
  bool done = false;
  bool replied = false;
  struct Queue* sender = nullptr;
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
};

struct Queue {
  DWORD thread = 0;
  std::condition_variable wake;
  uint64_t changes = 0;  // counts everything that may end a wait
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<std::shared_ptr<SentMessage>> handling;  // innermost last
  bool quit = false;
  int quit_code = 0;
  std::vector<Timer> timers;
  UINT_PTR next_timer_id = 0x7FFF;
  MSG last{};
  // The caret (one per thread).
  HWND caret_window = nullptr;
  int caret_width = 0;
  int caret_height = 0;
  POINT caret_pos{};
  int caret_hidden = 1;
  std::vector<std::pair<HHOOK, HOOKPROC>> keyboard_hooks;
  // Work other threads handed to this thread (presenter input), run where
  // sent messages are handled.
  std::deque<std::function<void()>> actions;
  // Characters of the latest key presses, for TranslateMessage.
  std::deque<std::pair<MSG, WCHAR>> key_chars;
  // Key state as the thread's messages see it: the keyboard after each
  // posted key message, and the state of the last key message taken.
  // While a key message is handled and later ones wait, GetKeyState
  // answers from it, so a key is read with the modifiers held when it was
  // pressed.
  std::deque<std::pair<MSG, std::array<BYTE, 256>>> key_states;
  std::array<BYTE, 256> key_view{};
};

struct Monitor {
  RECT rect;
  RECT work;
  bool primary;
  char name[32];
};

struct State {
  std::mutex lock;
  int last_key_down = 0;                            // the virtual key pressed last (Alt as VK_MENU)
  std::vector<std::pair<uint32_t, Window*>> slots;  // generation, window
  std::vector<uint32_t> free_slots;
  std::vector<Window*> top;  // top-level windows, front first
  int window_count = 0;
  std::vector<std::unique_ptr<WindowClass>> classes;
  ATOM next_atom = 0xC000;
  std::unordered_map<DWORD, Queue*> queues;
  std::vector<std::u16string> registered_messages;
  HWND focus = nullptr;
  HWND active = nullptr;
  // The window the desktop has just activated (while its activation is
  // taken over): the presenter is not asked to activate it again.
  HWND desktop_activated = nullptr;
  HWND capture = nullptr;
  // Drag loops running (DoDragDrop): the drag's source owns the cursor.
  int drag_loops = 0;
  POINT cursor_pos{};
  HCURSOR cursor = nullptr;
  int cursor_shown = 0;
  BYTE keys[256] = {};
  COLORREF colours[31] = {};
  HBRUSH colour_brushes[31] = {};
  std::vector<Monitor> monitors;
  Presenter* presenter = nullptr;
  bool presenter_chosen = false;
  DWORD (*clock)() = nullptr;
  UINT caret_blink = 530;
  // The caret the presenter shows (caret_present_locked): on this top-level
  // window, at this rectangle in window coordinates; null for none.
  HWND caret_presented = nullptr;
  RECT caret_presented_rect{};
  UserMessageBoxAnswer message_box_answer = nullptr;
  uint32_t cascade = 0;
  std::unordered_map<uintptr_t, cairo_surface_t*> icons;  // CreateIcon's pictures
  uintptr_t next_icon = 1;
  uintptr_t next_hook = 1;
  // Moving and sizing by the desktop: the window told WM_ENTERSIZEMOVE,
  // until the next pointer input ends the move.
  HWND size_move = nullptr;
};

State& state();
DWORD now();
// The class of that name (case-insensitive) or atom; null when there is
// none (lock held).
WindowClass* class_find_locked(const std::u16string& name, ATOM atom);
// The class a W call names: a name, or an atom in a resource pointer (lock
// held).
WindowClass* class_find_w(LPCWSTR name);
// The window of a live handle (lock held); null with
// ERROR_INVALID_WINDOW_HANDLE otherwise.
Window* window_of(HWND handle);
Window* window_of_quiet(HWND handle);
Queue* queue_of(DWORD thread);  // lock held; null when the thread has none
Queue* queue_current();         // lock held; made on first use
void queue_changed(Queue* queue);
void thread_changed(DWORD thread);  // lock held
// Runs work on the thread: at once when it is the calling thread, else the
// next time that thread looks at its queue (lock not held).
void run_on_thread(DWORD thread, std::function<void()> work);
// The desktop moved or sized a top-level window: the window hears it on its
// own thread, unless current (asked there) says the news is out of date.
void window_moved_by_desktop(HWND window, const RECT& rect, std::function<bool()> current);
// The desktop gave a top-level window the keyboard (active) or took it
// away: the window's thread takes it as its activation or deactivation,
// unless current (asked there) says the news is out of date.
void window_activation_heard(HWND window, bool active, std::function<bool()> current);
// Moves (hit HTCAPTION) or sizes (HTLEFT .. HTBOTTOMRIGHT) a top-level
// window with the pointer from the screen point where the primary button
// went down, until it is let go (user_move_loop.cpp): where no desktop
// carries the move on. The window has heard WM_ENTERSIZEMOVE; it hears
// WM_EXITSIZEMOVE at the end.
void move_size_loop(HWND window, int hit, POINT start);
Presenter* presenter_locked();  // lock held
// Tells the presenter which caret to show after anything that may change
// it (the caret itself, activation, showing, moving, destruction): the
// caret of the active window's thread while it is shown in a visible
// window of the active window (lock held). restart shows it again in its
// visible phase even when nothing changed.
void caret_present_locked(bool restart = false);
void monitors_load_locked();
// The work area of the monitor that holds most of the rectangle (else the
// nearest monitor's). Lock held.
RECT monitor_work_for_rect_locked(const RECT& rect);
// Tells the presenter a top-level window's shape: its region (SetWindowRgn)
// and, while it is maximized, no more than its monitor's work area: the
// frame, laid beyond the work area, would otherwise show on a monitor beside
// it or below a shorter one. Nothing for a window the presenter does not
// show. Lock held.
void shape_present_locked(Window* w);

Window* root_of(Window* window);
bool visible_really(const Window* window);  // it and its ancestors
bool is_descendant(const Window* ancestor, const Window* window);
// The window's client-area origin and rectangle in screen coordinates.
POINT client_origin_screen(const Window* window);
RECT window_rect_screen(const Window* window);
std::vector<HWND> subtree_handles(Window* window);  // pre-order
// Frees the windows of a thread that ended, without messages: nothing of
// that thread can run any more (lock held).
void windows_free_of_thread_locked(DWORD thread);

// Calls the window procedure of a window of the calling thread, converting
// text messages when the caller's character width differs from the
// window's. 0 for a stale handle.
LRESULT call_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool unicode);
LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool unicode, DWORD timeout,
                     bool* timed_out);
bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT default_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool unicode);

// Painting (user_paint.cpp).
void invalidate_locked(Window* window, HRGN region_client, bool erase, bool children);
void validate_locked(Window* window);
bool needs_paint(const Window* window);
// Marks the window's frame for WM_NCPAINT when it has one (a client area
// smaller than the window).
void frame_invalidate_locked(Window* window);
void surface_fit_locked(Window* root);
void surface_free_locked(Window* window);
void flush_dirty(DWORD thread);       // lock not held
void dirty_all_locked(Window* root);  // the whole window is shown again
HDC window_dc_make(HWND window, bool whole_window, HRGN clip);
void paint_provider_install();

// Geometry and state (user_state.cpp).
BOOL set_window_pos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
void focus_leaving(Window* window);    // lock not held; window handle stays valid
void activation_leaving(HWND window);  // lock not held
// The window that takes the activation after a window of the thread has
// gone: its owner (null: none) when visible, enabled and not minimized,
// else the frontmost such window of the thread (lock not held).
HWND activation_heir(HWND owner, DWORD thread);
void capture_leaving(HWND window);     // lock not held
void z_insert_locked(Window* window, HWND after);
// Puts the owned windows that lie behind their owner in front of it again.
void owned_in_front_locked(Window* owner);
void mouse_activate_and_post(HWND target, UINT message, WPARAM wparam, POINT screen, int hit);

// The buttons of a message box type and its default one (user_box.cpp).
int message_box_buttons(UINT type, std::vector<int>* buttons);

// The window's system menu has its Close item greyed (user_menu.cpp; lock
// not held).
bool system_menu_close_refused(HWND window);

// UTF-16 helpers.
std::u16string from_ansi(const char* text, int length = -1);
std::string to_ansi(const std::u16string& text);
std::u16string from_wide(const WCHAR* text);
std::u16string to_lower(std::u16string text);
std::string to_utf8(const std::u16string& text);

// Key state of the thread's messages (lock held): drops the states of key
// messages that no longer wait; takes the state of a key message removed.
void key_states_prune(Queue* queue);
void key_state_take(Queue* queue, const MSG& msg);

}  // namespace user_internal
