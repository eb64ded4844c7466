// ControlHost: what holds controls. It keeps the doubly linked control list
// in the order of attachment, the focused, capturing and hovered controls
// and the tick list, runs the list operations every window applies to its
// controls, and is the one door through which a control reaches the window
// it lives in: invalidation, caret, timer, capture, focus, popup menus,
// balloon help, clipboard, clock, commands and help. A control never sees
// more of its window than this.
//
// Window (controls/window/tw_window.h) is the host of every framework window;
// a host that is no window (a test's recording host) answers every service
// with the defaults below and records what it likes.
//
// Hosts are registered while they live, so a notice that may have closed
// or deleted the window can ask ControlHost::host_is_alive before going on.
//
// Faces: the list operations and the services are public; what a window
// hears of its controls (HostNotices) is inherited protected, a concrete
// window overriding the receivers among its hooks, and a reporting control
// reaches them through the host's interface object
// (host->host_notices().control_...); what Control's own operations do to
// the host is protected, Control being its route; so are the hooks that
// only the host's own machinery and its window call (a helper window's root
// control, the menu bar's mode, the balloon's window-left and control-gone,
// the window's mouse capture and its system focus).
#pragma once

#include <cstdint>
#include <vector>

#include "controls/control/tw_control_live.h"
#include "controls/control/tw_control_records.h"
#include "controls/control/tw_input_events.h"
#include "controls/host/tw_host_notices.h"
#include "controls/tree/tw_tree_flags.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "window/tw_keys.h"
#include "window/tw_menu_client.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window_flags.h"

class ButtonControl;
class Canvas;
class Control;
class Editbox;
class DropEvent;
class Menu;
class MenuOption;
class Region;
class Scrollbar;
class TableControl;
class TreeControl;
class VarStore;
class WindowBase;
struct TreeControlBranch;

class ControlHost : protected HostNotices {
 public:
  // The receivers of the controls' notices, for the control that reports.
  HostNotices& host_notices() { return *this; }
  ControlHost();
  // Detaches every control still attached (the controls are not deleted).
  virtual ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  // True for a pointer to a host that exists; never reads a freed one.
  static bool host_is_alive(const ControlHost* host);

  // ======== The control list ========
  // Controls attach through Control::window_set; these keep the links.
  Control* first_control() const { return first_; }
  Control* last_control() const { return last_; }
  bool control_contains(const Control* control) const;
  // The first control whose identifier equals the text; null for an empty
  // text or none.
  Control* control_find_by_identifier(const String& identifier) const;
  int control_count() const;

  // Walks of the list: each "first" stores the first matching control in
  // the walk's cursor and answers it, each "next" goes on from the cursor;
  // null at the end. A control must not leave the list while a walk stands
  // on it.
  Control* control_first();
  Control* control_next();
  Control* control_first_displayed();
  Control* control_next_displayed();
  Control* control_first_shown();
  Control* control_next_shown();
  Control* control_first_usable();
  Control* control_next_usable();
  Control* button_first();
  Control* button_next();
  Control* radio_first();
  Control* radio_next();
  Control* editbox_first();
  Control* editbox_next();
  Control* table_first();
  Control* table_next();
  Control* tree_first();
  Control* tree_next();

  // ======== Operations on all controls ========
  // Displays or hides every control; when displaying, controls with
  // ControlOption::DisplayManual stay as they are.
  void controls_display_set(bool on);
  void controls_border_update();
  void controls_font_refresh();
  // Hides and detaches every control; the list is empty afterwards.
  void controls_detach();
  // Enables or disables every control that carries the tag
  // (Control::has_registered_value).
  void controls_enable_tagged(bool enable, int32_t tag);
  // Marks every control for re-layout.
  void controls_mark_dirty();
  void controls_unhot();
  // Every control that remembers what was typed adds its current text to
  // its history.
  void histories_add();
  // The balloon tips of the controls in list order: each control's title
  // and text under its name or its nearest named owner's.
  void controls_tips_collect(std::vector<ControlTip>& tips);
  // Offers an upper-cased key to every control's hotkey test when the
  // key's modifier bits equal the host's hotkey modifier mode.
  bool control_hotkey(const KeyEvent& event);
  // Paints the controls (or the root control) into the canvas, each
  // clearing its pending redraw.
  void controls_paint(Canvas& canvas);
  // The union of the areas that shown, opaque controls cover, in window
  // coordinates; the background is not painted there.
  void covered_region_build(Region& region);
  // Exchanges the controls' options with the store (controls with
  // ControlOption::NotSaved are left out). After a load the host is told of
  // its controls, marks them dirty and asks for a relayout, whose answer is
  // returned; writing answers 0.
  int controls_state_exchange(VarStore& store);
  // Exchanges the values of the named controls that carry the tag
  // (kUnsetInt: all) and lack ControlOption::NoValueRestore (parts of other
  // controls are their owners' business); a load resets them first.
  void controls_restore(VarStore& store, int32_t tag);

  // The modifier keys a hotkey needs (Ctrl by default; none: keys typed
  // without a modifier).
  FlagWord<KeyModifier> hotkey_modifiers() const { return hotkey_modifiers_; }
  void hotkey_modifiers_set(FlagWord<KeyModifier> modifiers) { hotkey_modifiers_ = modifiers; }

  // ======== The controls the host keeps ========
  Control* focused_control() const { return focused_; }
  Control* capture_control() const { return capture_; }
  Control* unclipped_control() const { return unclipped_; }
  // The focus requests and releases of the controls: see "Keyboard focus"
  // below.
  bool focus_request(Control* control, bool with_notify = true);
  // Takes the focus from the control: the host's focus when it is the
  // focused control, else only its flag (with notices when notify is true).
  void focus_release(Control* control, bool notify);
  // The control takes or gives up the mouse capture.
  void control_capture_set(Control* control, bool on);
  // Nested captures (host/capture_stack.cpp): the capturing control, if
  // any, is stacked and the control captures; popping removes the
  // control's first stack entry and gives the capture back to the last one
  // stacked (or releases it). A control that leaves the host is forgotten
  // wherever it stands: when it was capturing, the last one stacked
  // captures again.
  void capture_push(Control* control);
  void capture_pop(Control* control);
  size_t capture_stack_size() const { return capture_stack_.size(); }

  // ======== The tick list ========
  // While it is not empty the host's tick timer runs and every member is
  // ticked (Control::tick).
  const std::vector<Control*>& tick_controls() const { return ticking_; }
  // Ticks every member once with the clock's time.
  void tick_all();

  // ======== Services ========
  // The window that owns what a control opens over it: message boxes,
  // questions, error reports, the system's file choosers and the tool
  // windows of the control services. Null for a host that is no window
  // (nothing is shown then). A control uses it only as that owner; what
  // else it needs of the window is a service of the host below.
  virtual WindowBase* dialog_owner() { return nullptr; }
  // Whether the host shows on the screen (a window with its native
  // window): a look held for a moment is only worth the wait there, and
  // only there is there a picture to capture.
  virtual bool host_is_window() const { return false; }
  // A screen point made a point of the host's canvas (unchanged for a host
  // that is no window).
  virtual void host_point_from_screen(Point& point) const {}
  // The client area's width in pixels; -1 when there is none.
  virtual int host_client_width() const { return -1; }
  // Arms a drag from the control: it begins when the pointer leaves the
  // rectangle with the button held (0: the left one).
  virtual void host_drag_arm(int32_t button, const Rect& rect, Control* control) {}
  // The menu of a drop made with the right button (move, copy, cancel)
  // over the event: true when the drop was cancelled there.
  virtual bool host_drop_menu_run(DropEvent& event) { return false; }
  // The host's picture rendered into the canvas with the corner of the
  // screen rectangle at the canvas origin, rendered with the flags; false
  // without a native window.
  virtual bool host_render_screen_rect(Canvas* canvas, const Rect& screen_rect, FlagWord<RenderFlag> flags) {
    return false;
  }
  // The text shown in the window's status line; false when the window
  // has none.
  virtual bool host_status_text_show(const String& bytes) { return false; }
  // A canvas for measuring; null when there is none.
  virtual Canvas* host_canvas() { return nullptr; }
  // While frozen the host collects no invalidation.
  virtual bool host_is_frozen() const { return false; }
  // Holds the redraws (on) for a run of many small changes, and lets them
  // go again (off); the holds nest.
  virtual void host_redraw_hold(bool on) {}
  // Repaint a rectangle at the next paint: in canvas coordinates, or in
  // unscaled window coordinates for window-coordinate controls.
  virtual void host_invalidate(const Rect& rect, bool window_coordinates) {}
  virtual int32_t host_relayout_request() { return 0; }
  // Paints what is pending now.
  virtual void host_update() {}
  // Drops the keyboard and mouse input that waits.
  virtual void host_input_discard() {}
  virtual void host_scales_get(double* x, double* y) const;
  // Whether the canvas scales (anisotropic mapping).
  virtual bool host_is_scaled() const { return false; }
  // The canvas origin (scaled) and the client origin on the screen.
  virtual Point host_origin_get() const { return Point(); }
  virtual Point host_client_origin_screen_get() const { return Point(); }
  // The control border width (the BorderThickness setting in pixels), the
  // window's own border thickness and its control margin.
  virtual int host_control_border_width() const { return 1; }
  virtual int host_border_thickness() const { return 1; }
  virtual int host_control_margin() const { return 0; }
  virtual bool host_caret_create(int width, int height) { return false; }
  virtual bool host_caret_move(int x, int y) { return false; }
  virtual bool host_caret_show(bool on) { return false; }
  virtual void host_caret_destroy() {}
  // Starts or stops the timer of the tick list.
  virtual void host_tick_timer_set(bool on) {}
  virtual void host_cursor_show(ControlCursor cursor) {}
  // Shows a popup menu for the control at a screen point and answers the
  // chosen option (null: none, or no window to show it).
  virtual MenuOption* host_menu_popup(Menu* menu, Point screen_point, FlagWord<PopupFlag> flags, Control* control) {
    return nullptr;
  }
  // The window is being destroyed (no context menu opens then).
  virtual bool host_is_closing() const { return false; }
  // A key press offered to the window's own key handling (the last step of
  // a key item chosen in a control's menu); true when taken.
  virtual bool host_key_run(const KeyEvent& event) { return false; }
  virtual void host_balloon_hide() {}
  // Puts UTF-16 text on the clipboard.
  virtual bool host_clipboard_text_set(const String& wide_text) { return false; }
  // The primary selection: the UTF-16 text selected last (set), which a
  // middle click pastes (get; false when there is none).
  virtual void host_primary_text_set(const String& wide_text) {}
  virtual bool host_primary_text_get(String* wide_text) { return false; }
  // Milliseconds of the clock the host's timers run on.
  virtual uint32_t host_clock_now() const;
  // The argument of the command that is running.
  virtual void host_command_argument_set(int32_t argument) {}
  // The argument of the command being carried out (a menu item's).
  virtual int32_t host_command_argument_get() const { return 0; }
  // Runs a window command; false when there is no window to take it.
  virtual bool host_command_send(int32_t id, int32_t argument) { return false; }
  // The host's help document and default topic.
  virtual String host_help_file_get() const { return String(); }
  virtual String host_help_topic_get() const { return String(); }
  // Shows help for a control; the answer of the help launcher.
  virtual bool host_help_show(const String& file, const String& topic, Control* control) { return false; }
  // Opens, places and closes the helper window of an unclipped control.
  virtual ControlHost* host_unclipped_open(Control* control) { return nullptr; }
  virtual void host_unclipped_place(Control* control, ControlHost* helper) {}
  virtual void host_unclipped_close(Control* control, ControlHost* helper) {}

  // The work area of the monitor that holds a screen rectangle (screen
  // coordinates); false when the host knows of none.
  virtual bool host_work_area_get(const Rect& screen_rect, Rect& out) { return false; }
  // A top-level window of its own for a control that pops up (a drop-down
  // list) at a screen rectangle, holding the pointer while shown; null
  // when the host has none (the control then shows in the host).
  virtual ControlHost* host_popup_open(Control* control, const Rect& screen_rect) { return nullptr; }
  virtual void host_popup_close(Control* control, ControlHost* popup) {}
  // Asks the user a question with OK and Cancel; true for OK. A host that
  // cannot ask answers OK.
  virtual bool host_confirm(const char* title, const char* text) { return true; }
  // The same with UTF-16 texts.
  virtual bool host_confirm_wide(const String& title_wide, const String& text_wide) { return true; }
  // A message box (the message window's flags choose its icon); a host
  // that cannot show one shows nothing.
  virtual void host_message_show(const String& title_wide, const String& text_wide, FlagWord<MessageFlag> flags) {}

  // ======================================================================
  // Layout and keyboard focus (controls/layout/, host/host_focus.cpp)
  // ======================================================================

  // ---- Layout ----
  // Whether the controls can be laid out now (a window: it has its native
  // window and is not closing).
  virtual bool host_layout_ready() const { return true; }
  // The gap between controls in pixels (a window: its interface gap).
  virtual int host_gap_get() { return 1; }

  // ---- Keyboard focus ----
  // One control holds the host's focus at most. A request (focus_request)
  // is guarded against re-entry for the same control and runs
  // focus_control_set: a control that is not usable or focusable, or that
  // lives in another host, is refused; while a modal window is open it is
  // only remembered; the window takes the system's keyboard focus first
  // when it lacks it; a dependent subcontrol (one not independently
  // focusable) lets its owner take the host's focus and holds an inner
  // focus in it. With notify the host hears control_focus_changing before
  // and control_focus_changed after each side; any notice may destroy the
  // control or the window, and the routines stop with false then.
  bool focus_control_set(Control* control, bool with_notify);
  // focus_request(control, true) for a control that is alive.
  bool focus_control(Control* control);
  // Takes the focus from the focused control.
  void focus_clear(bool with_notify);
  // focus_release(control, true).
  void focus_release_from(Control* control) { focus_release(control, true); }
  // The control to give the focus back to later (null: none); a dead one
  // reads as none.
  void focus_remember(Control* control);
  Control* focus_remembered() const { return remembered_.get(); }
  // The control that gets the focus when nothing was remembered.
  void focus_default_set(Control* control) { default_focus_ = ControlRef(control); }
  Control* focus_default_get() const { return default_focus_.get(); }
  // Remembers the focused control and clears the focus.
  void focus_save();
  // Gives the focus back to the remembered control, else (when nothing is
  // focused and the window holds the system focus) to the default one.
  void focus_restore();
  // The control-focus part of an activation change: deactivating switches
  // every hot look off and clears the focus, remembering the control;
  // activating gives it back (when it still lives and is usable). True
  // when the focus changed.
  bool activation_focus(bool active);
  // The focus is being cleared because the window stops being the active
  // one (the user went to another window).
  bool focus_leaving_window() const { return focus_leaving_window_; }
  // Tab (forward) and Shift+Tab: the next or previous control, in the
  // host's order, that can take the focus, is not skipped by stepping and
  // is no dependent subcontrol, wrapping at the ends. False when there is
  // none.
  bool focus_step(bool forward);
  // Ctrl+Tab (forward) and Ctrl+Shift+Tab: steps the folder control
  // (drawer) around the focused control, else the first shown one. False
  // when there is none.
  bool page_step(bool backward);
  // Every control's focus_hook.
  void controls_focus_hook();
  // The system's keyboard focus for the window: false while a modal window
  // is open or without a native window; the focus is cleared first when
  // the window lacks it.
  bool system_focus_take();

  // ---- Services of the focus ----
  // The window is created, not closing and visible.
  virtual bool host_focus_possible() const { return true; }

  // ---- The clipboard ----
  // The clipboard's Unicode text; false when there is none.
  virtual bool host_clipboard_text_get(String& wide_text) { return false; }
  virtual bool host_clipboard_has_files() { return false; }
  // A control came to take dropped files: the window becomes a drop
  // target for them (once it has its native window).
  virtual void host_files_drop_want() {}
  // The files on the clipboard (UTF-16 paths in the program's form).
  virtual bool host_clipboard_files_get(std::vector<String>& wide_paths) { return false; }
  // Bytes on the clipboard under a format registered by name (the name is
  // the MIME type other programs see); false when the clipboard cannot
  // take them, or holds none of that format.
  virtual bool host_clipboard_data_set(const char* format_name, const String& bytes) { return false; }
  virtual bool host_clipboard_data_get(const char* format_name, String& bytes) { return false; }
  virtual bool host_clipboard_has_format(const char* format_name) { return false; }
  // The clipboard holds text to paste (an editbox's menu asks).
  virtual bool host_clipboard_has_text() {
    String wide;
    return host_clipboard_text_get(wide);
  }

  // ======================================================================
  // Input routing, hover and balloon help (controls/input/)
  // ======================================================================

  // ---- Hover ----
  // Whether the control is marked hovered.
  bool hover_list_contains(const Control* control) const;
  // Leave processing for every control of the list (the list is empty
  // afterwards).
  void hover_clear_all();
  // The pointer now: its point in canvas coordinates, the buttons and the
  // modifier keys held; false when the pointer is not over the window (or
  // there is none).
  virtual bool host_cursor_get(MouseEvent* pointer) const { return false; }
  // The pointer on the screen; false when unknown.
  virtual bool host_cursor_screen_get(Point* screen_point) const { return false; }
  // The horizontal resolution of the screen (the click tolerance is a
  // tenth of it).
  virtual int host_dpi_x() const { return 96; }

  // ---- Balloon help ----
  // A control became hovered: a shown balloon goes unless its state keeps
  // it or it belongs to that control.
  virtual void host_balloon_entered(Control* control) {}
  // The control's balloon help is pending at the point: the balloon service
  // shows it (after its rest time) for that control. True when it is shown
  // or on its way for the control.
  virtual bool host_balloon_pending(Control* control, Point point) { return false; }
  // The same when the pointer moved onto another item of the control: the
  // request is made again even while the control's balloon is on its way
  // or shown (it takes the new text, or goes when there is none).
  virtual bool host_balloon_refresh(Control* control, Point point) { return false; }

 protected:
  // What Control's own operations do to the host, on the way from the
  // control (Control is their route and a friend): attaching and
  // detaching, the unclipped control, the tick list and the hover list.
  friend class Control;
  // Appends the control at the end of the list.
  void control_append(Control* control);
  // Takes the control out of the list: its focus is dropped first, the
  // host's pointers to it are cleared and it leaves the tick list. True
  // when it was in the tick list.
  bool control_unlink(Control* control);
  // Tells the host of every control (control_attached).
  void controls_attach_notify();
  void unclipped_control_set(Control* control) { unclipped_ = control; }
  void capture_forget(Control* control);
  void tick_control_add(Control* control);
  bool tick_control_remove(Control* control);
  // The controls marked hovered (Control::hover_flag_set keeps the list).
  void hover_list_add(Control* control);
  void hover_list_remove(Control* control);

  // ---- Hooks of the window machinery ----
  // Asked and told only by the host's own list, focus and routing code and
  // by the window that routes the mouse; a host overrides them.
  // The control a helper window draws instead of a control list (null for
  // ordinary hosts).
  virtual Control* root_control_get() const { return nullptr; }
  // Where the corner of a helper window's client area lies on its root
  // control's canvas, for a helper in which the control paints at its own
  // coordinates (a drop-down list's popup): mouse points are moved by it.
  virtual Point root_offset_get() const { return Point(); }
  // A control is taking the focus: the menu bar's keyboard mode ends.
  virtual void host_menu_bar_mode_leave() {}
  // The window takes or gives up the mouse capture for the capturing
  // control (control_capture_set, the capture stack).
  virtual void host_capture_set(bool on) {}
  // The focus requests ask: a modal window is open over the host (the
  // request is only remembered); the window holds the system's keyboard
  // focus (or keeps it by itself); else it takes it (false when refused).
  virtual bool host_modal_open() const { return false; }
  virtual bool host_has_system_focus() const { return true; }
  virtual bool host_system_focus_take() { return true; }
  // The mouse left the window: the balloon goes unless its state keeps it.
  virtual void host_balloon_window_left() { host_balloon_hide(); }
  // The control leaves the host's list (detached or destroyed): a balloon
  // that describes it goes.
  virtual void host_balloon_control_gone(Control* control) {}

 private:
  std::vector<ControlRef> hovered_;
  FlagWord<KeyModifier> hotkey_modifiers_ = KeyModifier::Ctrl;
  // While positive, activation changes leave the control focus alone.
  int32_t focus_suppression_ = 0;

  ControlRef remembered_;
  bool focus_leaving_window_ = false;
  ControlRef default_focus_;

  Control* first_ = nullptr;
  Control* last_ = nullptr;
  Control* cursor_ = nullptr;
  Control* focused_ = nullptr;
  Control* capture_ = nullptr;
  std::vector<ControlRef> capture_stack_;  // the controls that captured before
  Control* unclipped_ = nullptr;
  std::vector<Control*> ticking_;

  // Walk helpers: the first control from `from` on that matches.
  template <class Match>
  Control* walk_from(Control* from, Match match);
};
