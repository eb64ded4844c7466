// The X11 presenter's class, shared by its two halves: the window side
// (platform/presenter_x11.cpp) and the reader of X events
// (platform/presenter_x11_events.cpp). Internal to the platform folder.
#pragma once

#include <X11/Xlib.h>
#include <cairo-xlib.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/presenter.h"
#include "platform/presenter_x11_services.h"
#include "platform/presenter_x11_tray.h"
#include "platform/user_private.h"

struct XWindowRecord {
  Window xid = 0;
  cairo_surface_t* surface = nullptr;  // the X window as a cairo surface
  int width = 1;
  int height = 1;
  bool mapped = false;
  bool popup = false;  // override-redirect; holds the pointer and the keyboard while mapped
  bool tooltip = false;  // override-redirect, never focused, holds nothing (WS_EX_NOACTIVATE)
  bool iconic = false;  // minimized: iconified by the window manager
  bool maximized = false;
  // The request number of our last move or resize: configure events the
  // server made before it (our earlier sizes) are stale.
  unsigned long configure_serial = 0;
  // Our last move or resize, until the server or the window manager shows
  // it done: what is heard meanwhile is the news of earlier requests (a
  // window manager answers them in its own time), unless it goes on longer
  // than kConfigureAnswerTime.
  RECT requested{};
  bool awaiting = false;
  std::chrono::steady_clock::time_point requested_at;
};

constexpr std::chrono::milliseconds kConfigureAnswerTime{1500};

class X11Presenter;

// News of the X server that waits on a window's thread (a move by the
// desktop, the keyboard's coming and going) is asked again there whether it
// still holds. That thread may hear it after the presenter is gone (a
// program closing its display, a test ending): the news holds the
// presenter's life, which answers for the presenter while it lives and
// says the news is stale once it has ended.
class X11PresenterLife {
 public:
  explicit X11PresenterLife(X11Presenter* presenter) : presenter_(presenter) {}
  // ask's answer with the presenter, or false once it is gone; the
  // presenter's end waits for a question being answered.
  template <class Ask>
  bool ask(Ask&& question) {
    std::lock_guard<std::mutex> hold(lock_);
    return presenter_ && question(*presenter_);
  }
  void end() {
    std::lock_guard<std::mutex> hold(lock_);
    presenter_ = nullptr;
  }

 private:
  std::mutex lock_;
  X11Presenter* presenter_;
};

class X11Presenter : public Presenter {
 public:
  explicit X11Presenter(Display* display);

  ~X11Presenter() override;

  const char* name() const override { return "x11"; }
  int dpi() override { return dpi_; }
  bool screen_pixel(int x, int y, uint32_t* color) override;

  // RandR's monitors, else Xinerama's screens, else the screen
  // (presenter_x11_monitors.cpp).
  std::vector<PresenterMonitor> monitors() override;

  void window_created(HWND window, const RECT& rect, DWORD style, DWORD ex_style) override;

  void window_owner_set(HWND window, HWND owner) override;

  void window_destroyed(HWND window) override;

  void window_shown(HWND window, bool shown, bool) override;

  bool window_opacity_set(HWND window, double opacity) override;

  void window_popup_set(HWND window, bool popup) override;

  void window_moved(HWND window, const RECT& rect) override;

  void window_title_set(HWND window, const std::u16string& title) override;

  // Minimizing asks the window manager to iconify the window; restoring
  // maps it again (which deiconifies it, ICCCM). Both, and maximizing, show
  // in _NET_WM_STATE, which pagers and task bars read.
  void window_state_set(HWND window, bool minimized, bool maximized) override;

  void window_shape_set(HWND window, const std::vector<RECT>& rects) override;

  void window_topmost_set(HWND window, bool topmost) override;

  void window_painted(HWND window, cairo_surface_t* surface, const RECT& area) override;

  void window_caret_set(HWND window, const RECT& rect, bool shown, unsigned blink_ms) override;

  void window_activated(HWND window) override;
  void window_activated_by_desktop(HWND window) override;
  // As a pager does (platform/presenter_x11_desktop.cpp): the workspace
  // the window is on is shown, and the window activated, with the server's
  // time of the request.
  void window_present(HWND window) override;

  void window_icon_set(HWND window, cairo_surface_t* icon) override;

  unsigned long window_desktop_id(HWND window) override;

  // Lending the keyboard to a chooser and the attention state
  // (platform/presenter_x11_desktop.cpp).
  bool window_focus_lend(HWND owner, int pid) override;
  void window_focus_return(HWND owner) override;
  void window_attention_set(HWND window, bool on) override;
  bool task_bar_shown() const override { return true; }

  // Hands the move to the window manager (_NET_WM_MOVERESIZE) while the
  // button is still down; false without one, or with the button already
  // let go (the program's own loop then ends the move at once).
  bool window_move_start(HWND window, int hit, int x, int y) override;

  void cursor_shape_set(int cursor) override;

  // DPMS where the server has it (standby, off; on again), else the
  // screen saver's blanking (presenter_x11_monitors.cpp).
  bool monitor_power_set(int state) override;

  int message_box(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) override;

  // The system tray (platform/presenter_x11_tray.cpp).
  bool tray_icon_add(HWND window, unsigned id, unsigned message, cairo_surface_t* icon,
                     const std::u16string& tip) override;
  bool tray_icon_change(HWND window, unsigned id, cairo_surface_t* icon, const std::u16string* tip) override;
  bool tray_icon_remove(HWND window, unsigned id) override;

  // Drags out to other programs (XDND source, through the services).
  bool drag_out_over(IDataObject* data, POINT point, DWORD keys, DWORD allowed, DWORD* effect) override;
  bool drag_out_drop() override;
  bool drag_out_finished(DWORD* effect) override;
  void drag_out_leave() override;
  void drag_out_end() override;

 private:
  void with_window(HWND window, const std::function<void(XWindowRecord&)>& work);

  // Whether a window manager runs (it names its check window on the root).
  bool window_manager_runs();

  // The atoms of the window's _NET_WM_STATE (display lock held).
  std::vector<Atom> net_states(Window xid);

  // Adds or removes one or two _NET_WM_STATE atoms by writing the
  // property (lock and display lock held). The framework places and sizes
  // a maximized window itself (its frame beyond the work area), so the
  // window manager is not asked to maximize it, which would size it anew;
  // the property tells pagers and task bars the state.
  void net_state_change(XWindowRecord& r, bool add, Atom first, Atom second);

  void wm_state_send(Window xid, long action, Atom state);

  // _NET_WM_MOVERESIZE for the window, with the primary button (display
  // lock held); direction 11 cancels the move the manager carries.
  void move_resize_send(Window xid, int x, int y, long direction);

  // A request to the window manager: a client message about a window sent
  // to the root, with up to five values (display lock held).
  void root_message_send(Window about, Atom type, std::initializer_list<long> values);

  // Inverts the caret's pixels inside the area (window coordinates) of its
  // window (lock and display lock held).
  void caret_invert(XWindowRecord& r, const RECT& area);

  // Takes the caret off the screen (lock and display lock held).
  void caret_hide();

  // The caret's next blink when it is due; the milliseconds until it is
  // due otherwise (-1: no blinking).
  int caret_blink_step();

  // Takes a window out of the shown popups; true when it was one.
  bool popups_shown_remove(HWND window);

  // The last popup shown holds the pointer and the keyboard (events on our
  // other windows still reach them: owner events); with none shown both
  // are let go. Lock and display lock held.
  void popup_grab_apply();

  // The desktop iconified one of our windows (it unmapped it and set its
  // WM_STATE to iconic) or deiconified it (mapped it while we hold it
  // minimized): the window hears it as the minimize or restore command.
  void desktop_state_follow(Window xid, bool mapped);

  // The window of a configure event, null when the event is older than our
  // last move or resize of it.
  HWND hwnd_of_configured(Window xid, unsigned long serial);

  // Whether a configure event is the desktop's own move or size of the
  // window (rather than the news of ours): not before our last request,
  // not a real event's position inside a window manager's frame, not while
  // our last request waits for its answer; the answer itself ends the
  // wait.
  HWND desktop_configured(Window xid, unsigned long serial, const RECT& rect);

  // Whether news that our window xid gained or lost the keyboard still
  // holds: not once the focus is wanted on another window (on a bare X
  // server it goes only where the program sends it, and the news of an
  // earlier request arriving late must not undo a later one). Takes the
  // lock: the reader, holding the display lock, reads focus_wanted_ itself.
  bool focus_news_current(Window xid);

  HWND hwnd_of(Window xid);

  // The server's time came for the window the program brings to the
  // person: its workspace is shown and it is activated (lock not held).
  void present_finish(Window xid, Time time);
  // A CARDINAL property's first value; -1 when there is none (display lock
  // held).
  long cardinal_get(Window xid, Atom property);

  // The viewable top-level window of another program nearest the top that
  // is process pid's (pid above 0) or transient for the owner; 0 for none
  // (lock and display lock held).
  Window foreign_window_find(Window owner, int pid);
  // Another program destroyed one of our X windows: the record goes and the
  // window hears it as a close (user_input_window_lost).
  void window_lost(Window xid);

  // Asks to hear of changes of the monitors and the work area (at start).
  void monitors_watch();
  // Whether an event tells of such a change.
  bool monitors_event(const XEvent& e);

  // Turns one X event into the manager's input (display lock held; the
  // work is done after the lock is let go).
  void translate(XEvent& e, std::vector<std::function<void()>>* out);

  void read_events();

  Display* display_;
  int screen_ = 0;
  Window root_ = 0;
  Atom wm_protocols_, wm_delete_, net_wm_name_, utf8_, net_wm_state_, net_wm_state_above_, net_active_;
  Atom net_wm_state_maximized_[2], net_wm_state_hidden_;
  bool shape_ = false;  // the server has the shape extension
  bool randr_monitors_ = false;  // the server lists monitors (RandR 1.5)
  int randr_event_base_ = -1;    // RandR's first event, -1 without RandR
  bool xinerama_ = false;        // the server has Xinerama
  Atom net_workarea_ = 0;
  std::mutex lock_;
  std::map<HWND, XWindowRecord> windows_;
  int dpi_ = 96;
  std::map<Window, HWND> by_xid_;
  std::map<unsigned, Cursor> cursors_;
  std::vector<HWND> popups_shown_;  // in the order they were shown
  int stop_[2] = {-1, -1};
  int wake_[2] = {-1, -1};  // wakes the reader thread to time the caret anew
  // The window that takes the keyboard focus when it is mapped, without a
  // window manager (read and written with the display lock held).
  Window focus_wanted_ = 0;
  // The window whose move was last handed to the window manager, and the
  // request number of the look at the pointer that saw the button down
  // then (display lock held). The button's release, if we hear it, came
  // after that look and went to us rather than to the manager's grab: the
  // manager had not taken the move over when the button went up, and is
  // asked to cancel it.
  Window move_handed_ = 0;
  unsigned long move_handed_serial_ = 0;
  // The window brought to the person, waiting for the server's time (an
  // empty change of its property present_time_, whose notice carries the
  // time); lock held.
  Window present_asked_ = 0;
  Atom present_time_ = 0;
  // What news waiting on a window's thread asks of this presenter; ended
  // first when the presenter goes.
  std::shared_ptr<X11PresenterLife> life_ = std::make_shared<X11PresenterLife>(this);
  // Our windows inside a window manager's frame, as the event stream has
  // told so far (the reader thread's alone). A real configure event's
  // position is relative to the parent the window had when the server sent
  // it: the screen's before the frame, the frame's inside after it.
  std::set<Window> framed_;
  GC invert_gc_ = nullptr;
  // The caret on the screen: window, rectangle (window coordinates),
  // blink time, whether it is in its visible phase (inverted on the
  // screen) and when it changes phase next.
  struct {
    HWND window = nullptr;
    RECT rect{};
    unsigned blink_ms = 0;
    bool on = false;
    std::chrono::steady_clock::time_point next;
  } caret_;
  std::thread reader_;
  X11Services* services_ = nullptr;
  X11Tray* tray_ = nullptr;
};
