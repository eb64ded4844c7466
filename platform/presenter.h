// The window manager's presenters: what shows the top-level windows of
// platform/user.h and turns the user's input into window messages.
//
// The manager keeps every window itself; a presenter only hears about the
// top-level ones (created, shown, moved, painted, titled, destroyed) and
// feeds input back through the user_input_* functions below, from any
// thread. Headless (no DISPLAY) the presenter shows nothing; the X11
// presenter shows each top-level window as an undecorated X window painted
// from the window's back buffer.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/user.h"

class IDataObject;

struct PresenterMonitor {
  RECT rect;  // in screen coordinates
  RECT work;  // the part not taken by panels and docks
  bool primary;
  char name[32];
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual const char* name() const = 0;
  // The screen's monitors (at least one). Called once when the manager
  // starts and again after user_input_display_changed.
  virtual std::vector<PresenterMonitor> monitors() = 0;
  // Top-level windows (not message-only ones). rect is in screen
  // coordinates.
  virtual void window_created(HWND window, const RECT& rect, DWORD style, DWORD ex_style) = 0;
  // The top-level window's owner (a top-level window, null for none), told
  // after window_created and whenever it changes: the desktop keeps an
  // owned window over its owner.
  virtual void window_owner_set(HWND window, HWND owner) {}
  virtual void window_destroyed(HWND window) = 0;
  virtual void window_shown(HWND window, bool shown, bool activate) = 0;
  virtual void window_moved(HWND window, const RECT& rect) = 0;
  virtual void window_title_set(HWND window, const std::u16string& title) = 0;
  virtual void window_state_set(HWND window, bool minimized, bool maximized) = 0;
  virtual void window_topmost_set(HWND window, bool topmost) = 0;
  // The window's back buffer changed in area (window coordinates); surface
  // is the whole back buffer, of the window's size.
  virtual void window_painted(HWND window, cairo_surface_t* surface, const RECT& area) = 0;
  virtual void window_activated(HWND window) = 0;
  // The desktop reported that it activated the window. Nothing is asked of
  // a window manager (an echo would undo a later request still on its
  // way); where the program gives the keyboard out itself (no window
  // manager), the window is recorded as the one that holds it.
  virtual void window_activated_by_desktop(HWND window) {}
  // The program brings the window to the person (SetForegroundWindow, as a
  // second start of the program does): where the desktop shows one of
  // several workspaces, the window is activated as a pager activates it,
  // which shows it wherever it is. Nothing more than the activation
  // elsewhere.
  virtual void window_present(HWND window) {}
  // The caret: shown on the window at the rectangle (window coordinates),
  // blinking every blink_ms (0 or 0xFFFFFFFF: steady), drawn by inverting
  // what lies under it, from the moment of the call in its visible phase;
  // shown false takes it away. One caret at a time: a caret shown on
  // another window takes the earlier one away.
  virtual void window_caret_set(HWND window, const RECT& rect, bool shown, unsigned blink_ms) {}
  // The window's icon changed (WM_SETICON ICON_BIG, or ICON_SMALL when
  // there is no big one): icon is its picture (premultiplied ARGB32), null
  // for none. Valid during the call only.
  virtual void window_icon_set(HWND window, cairo_surface_t* icon) {}
  // The user pressed the mouse on the window's caption or border: the
  // desktop moves or sizes the window from here (hit: HTCAPTION to move,
  // HTLEFT .. HTBOTTOMRIGHT to size from that edge; x, y on the screen).
  // True when the desktop carries the move on (or nothing can move: the
  // window stays); false when nobody does, or the button was let go before
  // the desktop could take the move over, and the window manager moves the
  // window itself with the pointer until the button is let go.
  virtual bool window_move_start(HWND window, int hit, int x, int y) { return true; }
  // The window is a popup (a menu) or no longer one: shown above everything
  // without the desktop's frame, placement or activation, and, while it is
  // shown, holding the pointer and the keyboard (the last popup shown holds
  // them; when none is shown they are let go).
  virtual void window_popup_set(HWND window, bool popup) {}
  // The window's shape (SetWindowRgn): the rectangles of its region in
  // window coordinates, none for the whole window. What lies outside it
  // shows the desktop (rounded corners, a balloon's stem).
  virtual void window_shape_set(HWND window, const std::vector<RECT>& rects) {}
  // The window's opacity (0 to 1) where a compositor can show it; false
  // (and nothing changed) where none runs.
  virtual bool window_opacity_set(HWND window, double opacity) { return false; }
  // The desktop's own id of the window (X11: its X window), which other
  // programs are given to keep their windows over it; 0 when it has none.
  virtual unsigned long window_desktop_id(HWND window) { return 0; }
  // Another program's window shown for the owner (a chooser started as
  // process pid, or a window kept over the owner's: transient for it) takes
  // the keyboard where no window manager gives it; of several, the one on
  // top. False while no such window is on the screen.
  virtual bool window_focus_lend(HWND owner, int pid) { return false; }
  // The keyboard comes back to the owner's window once the window it was
  // lent to has gone (nothing where it was never lent).
  virtual void window_focus_return(HWND owner) {}
  // The window asks for the person's attention (the desktop marks it and its
  // task bar button), or no longer.
  virtual void window_attention_set(HWND window, bool on) {}
  // Whether the desktop may show the program's windows as task bar or dock
  // buttons (their first showing then posts "TaskbarButtonCreated").
  virtual bool task_bar_shown() const { return false; }
  // Switches the monitors' power (SC_MONITORPOWER's states: -1 on, 1 low
  // power, 2 off); false where this presenter cannot.
  virtual bool monitor_power_set(int state) { return false; }
  // cursor: one of the IDC_ numbers (32512 arrow ...).
  virtual void cursor_shape_set(int cursor) = 0;
  // The standard message box: the button pressed (an ID* number).
  virtual int message_box(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) = 0;
  // The screen's resolution in dots per inch (LOGPIXELSX and LOGPIXELSY of
  // display DCs): the X resources' Xft.dpi under X11, 96 headless.
  virtual int dpi() { return 96; }
  // The colour (0x00BBGGRR) of the screen's pixel at a point (the colour
  // picker's sampling); false when this presenter cannot read the screen.
  virtual bool screen_pixel(int x, int y, uint32_t* color) { return false; }
  // The desktop's notification area (the system tray): an icon of the
  // window under an id, whose pointer moves and clicks the window hears as
  // the message (wParam the id, lParam WM_MOUSEMOVE, WM_LBUTTONDOWN,
  // WM_LBUTTONUP, WM_RBUTTONDOWN or WM_RBUTTONUP). icon (null: none) is
  // copied. False where no tray runs, and for an id already there (add) or
  // not there (change, remove). change keeps what is given as null.
  virtual bool tray_icon_add(HWND window, unsigned id, unsigned message, cairo_surface_t* icon,
                             const std::u16string& tip) {
    return false;
  }
  virtual bool tray_icon_change(HWND window, unsigned id, cairo_surface_t* icon, const std::u16string* tip) {
    return false;
  }
  virtual bool tray_icon_remove(HWND window, unsigned id) { return false; }
  // A drag of ours over the desktop's other programs (the in-process drag
  // loop asks where no window of ours is under the pointer): whether
  // another program's window at the screen point takes drops, *effect the
  // effect it accepted so far (none while it refuses or has not answered).
  // keys: MK_ bits; allowed: the drag's DROPEFFECT_ bits. The data are read
  // at the first call of a drag.
  virtual bool drag_out_over(IDataObject* data, POINT point, DWORD keys, DWORD allowed, DWORD* effect) {
    *effect = 0;
    return false;
  }
  // The button went up over that window: true when the drop was handed to
  // it; then drag_out_finished is true once it is done, *effect what it
  // carried out (none: nothing).
  virtual bool drag_out_drop() { return false; }
  virtual bool drag_out_finished(DWORD* effect) {
    *effect = 0;
    return true;
  }
  // The pointer went back over our windows.
  virtual void drag_out_leave() {}
  // The drag ended (dropped or cancelled).
  virtual void drag_out_end() {}
};

// The resolution an X resource string sets with "Xft.dpi" (rounded); 96
// when it sets none or a value outside 24 to 960.
int presenter_xft_dpi_parse(const char* resources);

// The presenter in use: made on first use of the manager (X11 when DISPLAY
// is set and the display opens, headless otherwise).
Presenter* user_presenter();
// The name of the presenter in use, "" when none is made yet, null while
// the manager is busy (its lock taken, by this thread too): for a crash
// report deciding whether a window can be shown.
const char* user_presenter_name_if_made();
// Replaces the presenter (the manager takes ownership); null restores the
// choice above on next use. Tests and the program's start-up use it before
// any window exists.
void user_presenter_set(Presenter* presenter);
Presenter* presenter_headless_create();
// The class the desktop knows the program's windows by (X11's WM_CLASS,
// whose instance part is the executable's name); by default the executable's
// name with its first letter in upper case. Applies to windows made later.
void user_program_class_set(const char* name);
// That class: the name set, else the executable's name with its first
// letter in upper case. Other desktop services name the program by it.
std::string user_program_class_get();
// The X11 presenter on the display DISPLAY names; null when it does not
// open.
Presenter* presenter_x11_create();

// The standard message box as a modal window of the manager (caption,
// text, the type's buttons; Enter answers the default button, Escape and
// closing answer Cancel, or OK when that is the only button). The owner's
// top-level window is disabled while it is open. Presenters that show
// windows answer message_box with it.
int user_message_box_window(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);

// Marks a top-level window as a popup or not (Presenter::window_popup_set);
// nothing for a child or a stale handle.
void user_window_popup_set(HWND window, bool popup);

// Shows a top-level window at the opacity (0 to 1) when the desktop's
// compositor can (Presenter::window_opacity_set); false otherwise, and for a
// child, a stale handle or a window not on the screen yet.
bool user_window_opacity_set(HWND window, double opacity);

// The desktop's id of the top-level window of a window (see
// Presenter::window_desktop_id); 0 for none or a stale handle.
unsigned long user_window_desktop_id(HWND window);

// Presenter::window_focus_lend and window_focus_return for the top-level
// window of a window; false / nothing for none or a stale handle.
bool user_window_focus_lend(HWND owner, int pid);
void user_window_focus_return(HWND owner);
// Presenter::window_attention_set for a top-level window shown on the
// desktop; nothing for a child or a stale handle.
void user_window_attention_set(HWND window, bool on);

// The picture of an icon made by CreateIcon (a new reference to a
// premultiplied ARGB32 image surface), null for other handles.
cairo_surface_t* user_icon_surface(HICON icon);

// Input, as the user gave it, in screen coordinates. The manager finds the
// window it goes to (the capture window, else the window under the point;
// keys go to the focus window, else the active window), updates the key
// state and posts the messages. Any thread may call these.
// button: 0 left, 1 right, 2 middle.
void user_input_mouse_move(int x, int y);
void user_input_mouse_button(int button, bool down, int x, int y);
// delta in WHEEL_DELTA units (120 a notch), positive away from the user
// (vertical) or to the right (horizontal).
void user_input_mouse_wheel(int x, int y, int delta, bool horizontal);
// A key press or release; text is the character it makes (0: none), which
// TranslateMessage turns into WM_CHAR.
void user_input_key(int virtual_key, bool down, char16_t text);
// The modifier keys the desktop says are held with a keystroke, a button or
// a pointer move: a Shift, Ctrl or Alt recorded as down that is not is let
// go (its release went elsewhere, as when the window manager took a
// shortcut's keys, or our window was away).
void user_input_modifiers_held(bool shift, bool control, bool alt);
// The mouse buttons the desktop says are held with a keystroke or a pointer
// move: a button recorded as down that is not is let go (its release went
// to the window manager, which held the pointer while it moved the window).
void user_input_buttons_held(bool left, bool right, bool middle);
// The pointer is at the point on the screen, over something that is not one
// of our windows (a tray icon, the desktop it left for): GetCursorPos
// answers it, no window hears it.
void user_input_pointer_at(int x, int y);
// A top-level window was moved or sized by the user (or the desktop).
void user_input_window_moved(HWND window, const RECT& rect);
// The user asked to close a top-level window (WM_SYSCOMMAND SC_CLOSE).
void user_input_window_close(HWND window);
// The desktop's window of a top-level window is gone (another program
// destroyed it): the presenter has forgotten it. The window hears it as
// the user's close (WM_SYSCOMMAND SC_CLOSE, on its own thread); a window
// that stays (its close was refused) is shown again on a new one. When it
// had the keyboard that nobody hands on (no window manager), the window
// that stays, else its owner, takes it back.
void user_input_window_lost(HWND window, bool had_keyboard = false);
// The desktop minimized a top-level window, or restored it from there
// (WM_SYSCOMMAND SC_MINIMIZE or SC_RESTORE).
void user_input_window_minimized(HWND window, bool minimized);
// The desktop activated or deactivated a top-level window.
void user_input_window_activated(HWND window, bool active);
// The presenter's back buffer of a window needs to be shown again (an
// expose): the window is invalidated there, in window coordinates.
void user_input_window_exposed(HWND window, const RECT& area);
void user_input_display_changed();
