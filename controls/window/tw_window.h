// Window: the window that holds controls, the base of every concrete
// framework window (dialogs, message windows, tool windows, the main
// window). It is a WindowBase (the native window, its canvas, messages and
// painting) and the ControlHost of its controls: it paints them over its
// background and leaves the background out under the opaque ones, routes
// mouse, keys, focus changes and the tick timer to them, runs their
// commands that reach the window, and answers their services with the
// real window.
//
// Controls are usually members of the concrete window or owned by whoever
// built them; a window can also adopt controls, which it then deletes.
// Teardown order: the window's controls are detached (and adopted ones
// deleted, last adopted first) before the native window and its device
// context go.
//
// Faces: the window's own services public (layout, state, reports, drops);
// the ControlHost services it answers with the real window protected here,
// reached once, through ControlHost (a control's window()); the hooks a
// window built on it overrides protected, reached through WindowBase's
// routes (button_message, key_route, timer_dispatch); the mouse routes
// behind them private; the debug window's hooks in WindowDebugHooks,
// handed out by debug_hooks().
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_arrange.h"
#include "draw/tw_margins.h"
#include "system/tw_drag.h"
#include "window/tw_window.h"

// The timer that ticks the controls of the tick list, and its period.
constexpr uint32_t kTimerControlTicks = 11114;
constexpr uint32_t kControlTickPeriodMs = 75;

class Editbox;

// What a drop walk over the controls offers: a drag over them, or a drop of
// data of their own formats, of files or of text.
enum class DropStage : int32_t { Over = 0, Data = 1, Files = 2, Text = 3 };

// What Window::state_exchange stores or loads.
enum class StateExchangeFlag : uint32_t {
  None = 0,
  SkipOwn = 0x1,       // not the window's own settings
  SkipPosition = 0x2,  // not its position
  SkipOptions = 0x4,   // not the controls' options
  Flat = 0x8,          // no sections: all at the store's place
  Values = 0x20,       // also the controls' values
};
template <>
struct FlagEnumTraits<StateExchangeFlag> {
  static constexpr bool enabled = true;
};

// What the debug window (Ctrl+Alt+G) asks of the window it reports on: the
// window inherits it protected and hands it out as its debug_hooks().
class WindowDebugHooks {
 public:
  virtual ~WindowDebugHooks() = default;
  // Lines of the window's own for the debug window's report, each ended by
  // "\r\n" (none by default).
  virtual void debug_lines_append(String& out) {}
  // Before the debug window's screenshots (the window at the screen's
  // top-left corner, shown normally), and taking them (nothing by default).
  virtual void screenshots_prepare() {}
  virtual void screenshots_take() {}
};

class Window;

// The menu client of a Window: a popup that a control opened carries its
// chosen option out through the control, when the popup runs its choice.
// A window built on Window that answers menu hooks of its own derives its
// client from this one.
class WindowMenuClient : public MenuClient {
 public:
  explicit WindowMenuClient(Window* window);

  bool menu_choice(Menu* menu, MenuOption* option, FlagWord<PopupFlag> popup_flags, Control* control) override;
};

class Window : public WindowBase, public ControlHost, protected WindowDebugHooks {
 public:
  Window();
  ~Window() override;

  // The debug window's hooks, for the debug window.
  WindowDebugHooks& debug_hooks() { return *this; }

  // The long operation the window runs (kCommandNone: none).
  int32_t current_operation() const { return current_operation_; }
  // The window's help document and default topic (help_set also makes F1
  // the window's help key).
  const String& help_file() const { return help_file_; }
  const String& help_topic() const { return help_topic_; }
  void help_file_set(const String& file) { help_file_ = file; }
  void help_topic_set(const String& topic) { help_topic_ = topic; }

  // Starts an operation only while none runs; flag 1 keeps the system
  // awake meanwhile.
  bool operation_begin(int32_t operation, int32_t flags);
  // Ends that operation; unless flag 2, the input that waited during it is
  // discarded. Returns its flags (0 for another id).
  int32_t operation_end(int32_t operation);

  // Attaches the control and takes it over: the window deletes it.
  Control* control_adopt(Control* control);

  // ---- Reports about a control's value (controls/window/window_reports.cpp) ----
  // An error about a control (messages/control_error_report.cpp): the
  // control takes the focus and the highlight while a report titled
  // "Error" shows the text (and the detail under it); the window is
  // restored first. A control destroyed meanwhile is not touched again.
  // The narrow form's texts are code page 1252.
  void control_error_report(Control* control, const char16_t* text, const char16_t* detail, Picture* icon);
  void control_error_report_narrow(Control* control, const char* text, const char* detail, Picture* icon);
  // The control is one of the list's controls or inside one of them.
  static bool control_in_list(const std::vector<Control*>& list, const Control* control);
  // Twice the window's border plus 1.18 interface units, in pixels.
  int control_frame_extra();

  // ======================================================================
  // Layout and keyboard focus (window/window_layout.cpp, window/window_focus.cpp)
  // ======================================================================

  // ---- Layout ----
  // The window's controls in reading order with their layout flags, and
  // the engine flags they are arranged with: whenever the window lays
  // itself out (arrange_before_sizing) a non-empty list is arranged with
  // controls_arrange_fit. By default the window grows when its content
  // needs more height; rows that may grow share what is left. A window
  // that keeps exactly its content's height takes ArrangeFlag::WindowFits
  // with ArrangeFlag::NoRowGrows.
  const ArrangeList& layout() const { return layout_; }
  ArrangeList& layout_edit() { return layout_; }
  FlagWord<ArrangeFlag> layout_flags() const { return layout_flags_; }
  void layout_flags_set(FlagWord<ArrangeFlag> flags) { layout_flags_ = flags; }
  // The margins around the arranged controls, in interface units.
  const Margins& margins() const { return margins_; }
  void margins_set(const Margins& margins) { margins_ = margins; }

  // The engine on the list in the rectangle (canvas coordinates).
  int controls_arrange(FlagWord<ArrangeFlag> flags, const ArrangeList& list, const Rect& rect);
  // The window-level entry: arranges the entries in the client area (less
  // a gap on every side unless the flags leave them out, less the margins)
  // and, with ArrangeFlag::WindowGrows or ArrangeFlag::WindowFits, makes
  // the client area as high as the content (within the work area). The
  // content height, or the height the window took; -1 without a native
  // window or when the engine refuses.
  int controls_arrange_fit(FlagWord<ArrangeFlag> flags, std::span<const ControlPosition> entries);
  // The client area less what bars reserve, in canvas coordinates.
  Rect client_area_inner_get();
  // Makes the inner client area `height` pixels high.
  void client_area_height_set(int height);

  // ---- Setting changes and the window's texts (window/window_broadcasts.cpp) ----
  // Around a framework setting's change: every control hears
  // setting_changing before the window applies it, and (unless the window
  // is closing) setting_changed after, a re-applied setting passed on as a
  // changed one; an editbox re-measures its lines after the line spacing.
  void controls_setting_changing(uint32_t code, int32_t index);
  void controls_setting_changed(uint32_t code, int32_t index);
  // Every shown control's text, then the forms of the dialogs it owns.
  virtual void text_write(OutputStream& stream);
  // Writes the window's texts into a new private temporary file (removed at
  // exit) and opens the window's help document with it; false without a
  // help document, when the file cannot be made or the help is not there.
  bool help_with_texts();
  // The window's help document and default topic; a document also makes F1
  // the window's help key.
  void help_set(const char* file, const char* topic);

  // ======== Saved state, clipboard and the status text
  // (window/window_state.cpp, window/window_status.cpp) ========
  // The window's settings and position in section "Window", the controls'
  // options in "Controls" and (with StateExchangeFlag::Values) their values in "States",
  // stored or loaded by the store's direction.
  using WindowBase::state_exchange;
  void state_exchange(VarStore& store, FlagWord<StateExchangeFlag> flags);
  // The window's layout back to its defaults: its first size and place,
  // every splitter bar at its default position, every table's columns at
  // their default widths.
  void defaults_load();
  // One text line under the window's content (an empty text removes it).
  void status_text_set(const String& bytes);
  // Its height: the line height plus half a gap; 0 without one.
  int status_text_height();
  Control* status_text_control() const { return status_text_; }

  // ======== Keys and mouse to the controls (controls/window/window_keys.cpp,
  // window_mouse.cpp): they come in through WindowBase's routes
  // (button_message, key_route) ========
  // Presses the default button (shown pressed, released, then its
  // command); false when there is none that is usable.
  bool default_button_press();

  // ---- Files dropped from other programs (controls/window/window_drop.cpp) ----
  // The editbox taking files at a canvas point; null when none does.
  Editbox* files_drop_editbox_at(Point point);
  // Files dropped at a canvas point; false when no editbox there took them.
  bool files_dropped_at(Point point, const std::vector<String>& wide_paths);
  // The walk of a drag over the controls at the event's point: the hook
  // before, then the control's drag_over; true when one took it (nothing
  // while the window is disabled).
  bool control_drag_over(DropEvent& event);
  void control_drag_left();
  // The walk of a drop (data, files or text) over the controls at the
  // event's point: the hook before, the control's operation, the hook
  // after; the first that takes it ends the walk. Files are not offered to
  // the control the running drag started from.
  bool control_drop_route(DropEvent& event, DropStage stage, const std::vector<String>* paths, const String* text,
                          const String* wide);

 protected:
  // ---- The services of ControlHost, answered with the real window ----
  // Callers reach them through ControlHost (a control's window()); the
  // windows built on Window may answer them again.
  WindowBase* dialog_owner() override { return this; }
  bool host_is_window() const override { return hwnd() != nullptr; }
  void host_point_from_screen(Point& point) const override { point_from_screen(point); }
  int host_client_width() const override { return client_width_get(); }
  void host_drag_arm(int32_t button, const Rect& rect, Control* control) override {
    drag_arm(button, rect, control);
  }
  bool host_drop_menu_run(DropEvent& event) override { return drop_menu_run_event(event, false); }
  bool host_render_screen_rect(Canvas* canvas, const Rect& screen_rect, FlagWord<RenderFlag> flags) override;
  bool host_status_text_show(const String& bytes) override;
  Canvas* host_canvas() override { return this; }
  bool host_is_frozen() const override { return window_guards().freeze_count > 0; }
  void host_redraw_hold(bool on) override {
    window_guards().freeze_count += on ? 1 : (window_guards().freeze_count > 0 ? -1 : 0);
  }
  void host_invalidate(const Rect& rect, bool window_coordinates) override;
  int32_t host_relayout_request() override { return relayout_request(); }
  void host_update() override { update(); }
  void host_input_discard() override;
  void host_scales_get(double* x, double* y) const override;
  bool host_is_scaled() const override { return anisotropic; }
  Point host_origin_get() const override { return origin_get(); }
  Point host_client_origin_screen_get() const override { return client_origin_screen_get(); }
  int host_control_border_width() const override { return frame_layout().control_border_thickness; }
  int host_border_thickness() const override { return border_thickness_get(); }
  int host_control_margin() const override { return control_margin_get(); }
  bool host_caret_create(int width, int height) override { return caret_create(width, height); }
  bool host_caret_move(int x, int y) override { return caret_move(x, y); }
  bool host_caret_show(bool on) override { return caret_show(on); }
  void host_caret_destroy() override { caret_destroy(); }
  void host_tick_timer_set(bool on) override;
  void host_cursor_show(ControlCursor cursor) override;
  MenuOption* host_menu_popup(Menu* menu, Point screen_point, FlagWord<PopupFlag> flags, Control* control) override;
  bool host_is_closing() const override { return is_closing(); }
  bool host_key_run(const KeyEvent& event) override { return key(event.key, event.word()); }
  bool host_clipboard_text_set(const String& wide_text) override;
  void host_primary_text_set(const String& wide_text) override;
  bool host_primary_text_get(String* wide_text) override;
  void host_command_argument_set(int32_t argument) override { command_state().argument = argument; }
  int32_t host_command_argument_get() const override { return command_state().argument; }
  bool host_command_send(int32_t id, int32_t argument) override;
  String host_help_file_get() const override { return help_file_; }
  String host_help_topic_get() const override { return help_topic_; }
  bool host_help_show(const String& file, const String& topic, Control* control) override;
  ControlHost* host_unclipped_open(Control* control) override;
  void host_unclipped_place(Control* control, ControlHost* helper) override;
  void host_unclipped_close(Control* control, ControlHost* helper) override;
  // Popups of controls (window/window_popup.cpp): a top-level window of the
  // window system shown as a popup at a screen rectangle; the monitor's work
  // area; the OK / Cancel question.
  ControlHost* host_popup_open(Control* control, const Rect& screen_rect) override;
  void host_popup_close(Control* control, ControlHost* popup) override;
  bool host_work_area_get(const Rect& screen_rect, Rect& out) override;
  bool host_confirm(const char* title, const char* text) override;
  bool host_confirm_wide(const String& title_wide, const String& text_wide) override;
  void host_message_show(const String& title_wide, const String& text_wide, FlagWord<MessageFlag> flags) override;
  // Balloon help (window/window_balloon.cpp): the one balloon of the program
  // for this window's controls.
  void host_balloon_hide() override;
  void host_balloon_entered(Control* control) override;
  bool host_balloon_pending(Control* control, Point point) override;
  bool host_balloon_refresh(Control* control, Point point) override;
  bool host_layout_ready() const override { return hwnd() != nullptr && !is_closing(); }
  int host_gap_get() override { return gap_get(); }
  bool host_focus_possible() const override;
  bool host_clipboard_text_get(String& wide_text) override;
  bool host_clipboard_has_files() override;
  bool host_clipboard_files_get(std::vector<String>& wide_paths) override;
  bool host_clipboard_has_text() override;
  bool host_clipboard_data_set(const char* format_name, const String& bytes) override;
  bool host_clipboard_data_get(const char* format_name, String& bytes) override;
  bool host_clipboard_has_format(const char* format_name) override;
  bool host_cursor_get(MouseEvent* pointer) const override;
  bool host_cursor_screen_get(Point* screen_point) const override;
  int host_dpi_x() const override;
  // Once it has its native window and one of its editboxes takes files,
  // the window is a drop target: files dropped on such an editbox go in
  // there (at the point they were dropped).
  void host_files_drop_want() override;

  // ======== Hooks: the window's own, for the windows built on it, and the
  // WindowBase hooks it takes part in (reached through the native window's
  // messages and the routes button_message, key_route, timer_dispatch) ========
  // The window-level commands of the controls; false for an id that is
  // not one of them (or whose handler is still to come).
  virtual bool common_command(int32_t id);
  // Command 11533: a control asks the window to close.
  virtual bool close_request() { return close(CloseFlag::None); }
  // A click on a disabled control (and on no enabled part of it): the
  // first enabled master up its dependency chain beeps, takes the focus
  // and flashes. True when one did (the click ends there).
  virtual bool disabled_control_clicked(Control* control);
  // ---- WindowBase operations the controls take part in ----
  void command(int id) override;
  void paint(Canvas* canvas, const Rect& rect) override;
  void erase_region_adjust(HRGN region) override;
  void timer(uint32_t id) override;
  bool mouse_button_hook(int x, int y, int32_t flags) override;
  void mouse_move(int x, int y, int32_t flags) override;
  bool key_down_hook(int32_t key, int32_t flags) override;
  void focus_changed(bool gained) override;
  void modes_cancel() override;
  int controls_exchange(VarStore& store) override;
  void help_show() override;
  // The tick timer starts when controls waited for it before creation.
  void after_create_complete() override;
  void arrange_before_sizing() override;
  // A setting or the skin changed: the controls take the new borders and
  // fonts (re-measuring themselves) before the window lays itself out in
  // the new size.
  void broadcast(uint32_t code, int32_t argument) override;
  // The activation change takes the control focus with it (saved on
  // deactivation, given back on activation).
  void activate(bool active) override;
  // A key the window's keyboard layer did not consume: the control holding
  // the capture (else the focused one) with its hotkeys, the window's
  // control-key hook, its owners and itself; the window's own key handler
  // and the controls' hotkeys; then Tab, Ctrl+Tab, Enter (the default
  // button) and Ctrl+Alt+G. True when taken. A window that takes keys
  // before its controls overrides it and calls it for the rest.
  virtual bool control_key_route(const KeyEvent& event);
  // The window's own key handler (step after the controls); false here.
  virtual bool window_key(const KeyEvent& event) { return false; }
  // The window's hooks, asked before the control; false here.
  virtual bool left_press_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool left_release_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool left_click_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool left_double_click_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool middle_press_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool middle_release_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool middle_click_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool middle_double_click_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool right_press_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool right_release_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool right_click_hook(Control* control, const MouseEvent& event) { return false; }
  virtual bool right_double_click_hook(Control* control, const MouseEvent& event) { return false; }
  // WindowBase operations the routing takes.
  bool key(int32_t key, int32_t flags) override;
  bool focused_control_claims_key(int virtual_key) override;
  bool wheel_vertical(int x, int y, double notches) override;
  bool wheel_horizontal(Point point, double notches, int32_t flags) override;
  void nc_mouse_leave() override;
  int set_cursor(int x, int y) override;
  void before_unlink() override;
  // Hooks of the walks: before a control is offered the drag or the drop,
  // and after it did not take a drop (the dropped paths, or the UTF-16
  // text); true takes it.
  virtual bool control_drop_before(Control* control, DropEvent& event, DropStage stage) { return false; }
  virtual bool control_drop_after(Control* control, DropEvent& event, DropStage stage,
                                  const std::vector<String>* paths, const String* wide) {
    return false;
  }
  void drag_begin(Point press, int32_t button, Control* control) override;
  void drop_target_refresh() override { host_files_drop_want(); }
  // ---- Dependencies (window/window_dependencies.cpp) ----
  // Enables or disables every control that follows another (a check box,
  // radio button, editbox, combobox entry or named control before it).
  void control_dependencies_apply() override;
  // ---- ControlHost hooks the window answers ----
  // The balloon goes when the mouse leaves the window or its control goes
  // (window/window_balloon.cpp); a control taking the focus ends the menu
  // bar's keyboard mode (window/window_focus.cpp).
  void host_balloon_window_left() override;
  void host_balloon_control_gone(Control* control) override;
  void host_menu_bar_mode_leave() override;
  // The mouse capture and the system focus for the host's focus and
  // capture machinery (window/window.cpp).
  void host_capture_set(bool on) override;
  bool host_modal_open() const override { return WindowBase::is_alive(window_links().modal_child); }
  bool host_has_system_focus() const override { return has_focus(); }
  bool host_system_focus_take() override;

 private:
  // The mouse routes behind the WindowBase operations (window_mouse.cpp).
  // A button event (canvas point) to the controls under it in list order;
  // true when one took it.
  bool mouse_button_route(const MouseEvent& event);
  // One button event to one control: the window's hooks, then the control's
  // handlers and its owners' hooks.
  bool control_button_dispatch(Control* control, const MouseEvent& event);
  // The cursor over the controls at a canvas point; true when one set it.
  bool control_cursor_route(Point point);
  // A move to a canvas point: the hot look, the capture holder or the
  // controls under the point (entering, moving) and off it (leaving).
  bool mouse_move_route(const MouseEvent& event);
  void mouse_leave_route();
  // Wheel turns at a canvas point.
  bool hwheel_route(const MouseEvent& event, double amount);
  bool vwheel_route(const MouseEvent& event, double amount);
  // The balloon request of a control at a canvas point: its description,
  // changed or taken over by the control and its owners, then asked for
  // (window/window_balloon.cpp). A refresh lets a balloon of the control
  // that now has no text go.
  bool balloon_request_make(Control* control, Point point, bool refresh);

  WindowMenuClient window_menu_client_{this};
  int32_t current_operation_ = kCommandNone;
  int32_t operation_flags_ = 0;
  String help_file_;
  String help_topic_;
  ArrangeList layout_;
  FlagWord<ArrangeFlag> layout_flags_ = ArrangeFlag::WindowGrows;
  Margins margins_;

  Point drop_point(const DropEvent& event) const;
  bool control_takes_drop_at(Control* c, Point point) const;
  ControlRef drag_over_control_;
  class ControlDropTarget;
  std::unique_ptr<DropTarget> control_drop_;  // a ControlDropTarget
  HWND control_drop_hwnd_ = nullptr;  // where it is registered
  void files_drop_revoke();

  std::vector<Control*> adopted_;
  Control* status_text_ = nullptr;  // adopted
  bool arrange_resizing_ = false;  // the fit is resizing the window

  // Detaches every control and deletes the adopted ones.
  void controls_take_down();
};

// The window-level entry on a list, and on pairs of control and flags (up
// to the first null control).
int window_controls_arrange_list(Window* window, FlagWord<ArrangeFlag> flags, const ArrangeList& list);
int window_controls_arrange(Window* window, FlagWord<ArrangeFlag> flags, std::initializer_list<ControlPosition> pairs);
