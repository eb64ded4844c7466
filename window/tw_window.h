// The framework's windows: WindowBase (a Canvas with a native window, the
// root of every window class; Window, the window that holds controls, is
// built on it in controls/window/), the one window procedure with its
// message and timer tables, native creation, the message loop, closing, and
// the framework-wide window globals.
//
// WindowBase's faces: public, the services a caller outside the window needs
// (life, showing, geometry, message boxes, menus, timers, the state records
// and the relays); protected, the hooks a window class overrides (by concern
// in the hook classes it inherits, window/tw_window_*_hooks.h, and those
// below whose default does the window's own work) and the services a window
// class takes on itself; private, the steps only the window system takes:
// its free functions reach them through WindowRoutes
// (window/tw_window_private.h), tests through WindowTestAccess
// (window/tests/window_test_access.h).
//
// A window object is an object first and a native window second: it is
// constructed empty, gets its native window from create(), may be closed and
// created again, and is deleted by whoever allocated it. Objects may be
// deleted while messages, loops or timers still refer to them, so every such
// path asks WindowBase::is_alive first; that check looks the pointer up in a
// registry of live window objects and never reads the memory of a freed one.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "core/tw_varstore.h"
#include "draw/tw_canvas.h"
#include "draw/tw_skin_surface.h"
#include "platform/user.h"
#include "window/tw_caption.h"
#include "window/tw_keys.h"
#include "window/tw_window_maximize.h"
#include "window/tw_mouse_click.h"

#include "window/tw_menu.h"
#include "window/tw_menu_client.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window_close_hooks.h"
#include "window/tw_window_drop_hooks.h"
#include "window/tw_window_flags.h"
#include "window/tw_window_frame_hooks.h"
#include "window/tw_window_geometry_hooks.h"
#include "window/tw_window_key_hooks.h"
#include "window/tw_window_menu_hooks.h"
#include "window/tw_window_message_hooks.h"
#include "window/tw_window_mouse_hooks.h"
#include "window/tw_window_paint_hooks.h"
#include "window/tw_window_records.h"
#include "window/tw_window_timer_hooks.h"

class Control;
class DropEvent;
struct IconAnimation;
class WindowAnimation;
class MenuWindow;
class Picture;

constexpr uint32_t kLiveCookie = 0xBEEEC001;

class WindowBase;
using MessageHandler = LRESULT (*)(WindowBase* window, WPARAM wparam, LPARAM lparam);
using TimerHandler = void (*)(WindowBase* window);
using CommandHook = bool (*)(WindowBase* window, int command);

class WindowBase : public Canvas,
                   protected WindowMessageHooks,
                   protected WindowCloseHooks,
                   protected WindowTimerHooks,
                   protected WindowPaintHooks,
                   protected WindowGeometryHooks,
                   protected WindowFrameHooks,
                   protected WindowMenuHooks,
                   protected WindowKeyHooks,
                   protected WindowMouseHooks,
                   protected WindowDropHooks {
 public:
  WindowBase();
  ~WindowBase() override;
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // ---- State records (window/tw_window_records.h) ----
  // The native window and the owner; both change only through the
  // window's own operations (create, destroy, parent_set).
  HWND hwnd() const { return hwnd_; }
  WindowBase* owner() const { return owner_window_; }
  // Links the window to an owner without touching the native windows (a
  // window without a native window; parent_set makes the full link).
  void owner_link_set(WindowBase* new_owner) { owner_window_ = new_owner; }
  // Erased under the client painting. A surface without a colour (as it
  // starts) leaves the erasing to background_paint.
  Surface& background() { return background_; }
  const Surface& background() const { return background_; }
  // Each record of the window's state, read and changed in place through
  // its accessor.
#define TW_WINDOW_RECORD(Type, name) \
  Type& name() { return name##_; }   \
  const Type& name() const { return name##_; }
  TW_WINDOW_RECORD(WindowIdentity, window_identity)
  TW_WINDOW_RECORD(WindowStateWords, state_words)
  TW_WINDOW_RECORD(WindowLinks, window_links)
  TW_WINDOW_RECORD(CaptionState, caption_state)
  TW_WINDOW_RECORD(MenuBarStrip, menu_strip)
  TW_WINDOW_RECORD(WindowPlacement, window_placement)
  TW_WINDOW_RECORD(FrameLayout, frame_layout)
  TW_WINDOW_RECORD(WindowCommandState, command_state)
  TW_WINDOW_RECORD(WindowSwitches, window_switches)
#undef TW_WINDOW_RECORD

  // ---- Life ----
  // True for a pointer to a window object that exists and carries the live
  // cookie; a deleted object, or any other pointer, answers false without
  // its memory being read.
  static bool is_alive(const WindowBase* window);
  bool is_closing() const { return (state_words().flags & kStateClosing) != 0; }

  // ---- Creation, closing, loop ----
  bool create(FlagWord<WindowStyle> style);
  // True when the window is closed (or was not open, or the close became
  // the Exit command); false on a veto or while a close of it runs.
  bool close(FlagWord<CloseFlag> flags);
  // Runs the window's message loop: WM_QUIT's wParam, or 0 when the window
  // or the program went away.
  int32_t message_loop_run();

  // ---- Helpers ----
  LRESULT command_message(WPARAM wparam, LPARAM lparam);
  void timer_dispatch(uint32_t id);
  bool is_disabled() const;
  bool disable(bool disabled);
  bool show(bool on);
  bool bring_to_front();
  // The root of the owner chain (this window when it has no owner).
  WindowBase* root_owner();
  void title_set(const char* text);
  void title_set_wide(const char16_t* text);

  // ---- Message boxes owned by the window ----
  void error_show(const char* text, const char* title);
  // The message boxes of controls/messages/ owned by this window, through
  // the window system's door (window/tw_message_box_hook.h); the flags are
  // the message window's, 8-bit texts are in code page 1252. The answers:
  // true for OK, Yes and Retry; 1 Yes, 0 No, -1 Cancel or closed.
  void message_box(const char* text, const char* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);
  void message_box_wide(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);
  bool confirm_narrow(const char* text, const char* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);
  bool confirm(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);
  bool confirm(const char* text, const char* title) { return confirm_narrow(text, title); }
  bool yes_no(const char* text, const char* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);
  int yes_no_cancel(const char* text, const char* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);
  int yes_no_cancel_wide(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);
  bool retry_box(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags = MessageFlag::None, Picture* picture = nullptr);

  // Fonts made on a window follow the smoothing setting ("Antialias3"; 255
  // follows the system: ClearType quality when it smooths that way,
  // standard antialiasing otherwise).
  int font_quality_get() override;

  // ---- Caption, frame and hit testing ----
  bool frame_changed(bool force);
  void icon_set(Picture* picture);
  int hit_test_screen(int x, int y);

  // ---- Maximize, minimize and positions ----
  bool is_maximized() const;
  bool is_iconic() const;
  bool maximize(bool on, int mode);
  bool minimize(bool on, int flags);
  void center(Size size);
  String position_text_or_saved_get();
  bool position_text_apply(const char* text);
  // Loads or stores (by the store's direction) the position text under the
  // name, "WindowPosition" when the name is empty or null.
  bool position_exchange(VarStore& store, const char* name);
  // Everything the window keeps between runs, in order: its position, its
  // options and its controls' states.
  void state_exchange(VarStore& store);
  void size_fraction_set(double fraction);
  void size_set(double width_units, double height_units);

  // ---- Keyboard input ----
  // Routes one keystroke: the window's key hook, its hotkeys, the global
  // hotkeys, the built-in window keys, then key(). True when handled.
  bool key_route(int32_t key, int32_t flags);

  // ---- Mouse input ----
  // A press or release of button 0 (primary), 1 (secondary) or 2 (middle)
  // with the message's MK flags, client point and time.
  void button_message(int button, bool pressed, WPARAM mk_flags, LPARAM lparam, uint32_t time);
  // The window's cursor (the wait cursor while a wait runs); false when
  // there is neither.
  bool cursor_apply();

  // ---- Painting ----
  // Renders the window and its visible owned windows into the canvas with
  // the window's top-left at (x, y); flag 0x4: print quality. False while
  // another rendering runs, for a closing window or one without a native
  // window.
  bool render(Canvas* canvas, int x, int y, FlagWord<RenderFlag> flags);

  // ---- Geometry and state ----
  // Rectangles include their right and bottom edges; out-arguments are left
  // all zero (points (0, 0)) when there is no native window.

  bool screen_rect_get(Rect* out) const;
  bool frame_rect_get(Rect* out) const;
  // Flag 1: move even a window maximized by the framework.
  void frame_rect_set(const Rect& rect, int flags);
  bool window_rect_get(Rect* out) const;
  Size window_size_get() const;
  bool client_rect_get(Rect* out) const;
  void client_rect_canvas_get(Rect* out) const;
  Size client_size_get() const;
  int client_width_get() const;
  void client_size_set(Size size);
  void client_area_get(Rect* out);
  void client_area_canvas_get(Rect* out);
  void client_area_reserve(const void* key, const Rect& rect);
  void client_area_release(const void* key);
  Rect work_area_get();
  Rect anchor_work_area_get(const Rect& rect);
  void border_thickness_update();
  double text_units_to_pixels(double value);

  // Coordinate conversions, in place.
  Point client_origin_screen_get() const;
  void point_client_to_screen(Point& point) const;
  void rect_client_to_screen_plain(Rect& rect) const;
  void point_screen_to_client(Point& point) const;
  void rect_screen_to_client(Rect& rect) const;
  void point_to_screen(Point& point) const;
  void rect_client_to_screen(Rect& rect) const;

  // ---- Links, showing and activation ----
  void parent_set(WindowBase* new_owner);
  bool is_minimized() const;
  bool is_minimized_or_owner_minimized() const;
  bool has_focus() const;

  bool restore_and_activate();
  // Shows, raises and focuses the window (activate(bool) is the WM_ACTIVATE
  // notice).
  bool activate_window();
  void update();

  // Makes the caret again as it was when the window last had one (after a
  // popup menu took the focus).
  bool caret_restore();
  bool has_caption() const;
  bool is_active_native() const;

  // ---- Timers ----
  UINT_PTR timer_set(uint32_t period, uint32_t id);
  bool timer_kill(uint32_t id);

  // ---- Invalidation, relayout and window shape ----
  void invalidate();
  void invalidate_client_rect(const Rect& rect);
  void invalidate_rect(const Rect& rect);
  // 0, or what the window's answer to the relayout command was.
  int32_t relayout_request();
  void relayout_now();

  // ---- Window commands ----
  // SendMessage WM_COMMAND(id, argument); ids 0 and 11000 send nothing (0).
  LRESULT command_send(int id, LPARAM argument);
  // Maps a key (framework key code and its modifier keys) to a command; false for an invalid command.
  bool hotkey_add(uint32_t key, FlagWord<KeyModifier> modifiers, int command);
  // F1 -> Help (11377).
  bool help_hotkey_add();

  // ---- Menu bar and popup menus (window/tw_menu_bar.cpp, window/tw_menu_popup.cpp) ----
  // The menu bar strip shows the titles of the bar; a popup menu opens in a
  // menu window (window/tw_menu_window.h) and runs its own loop.

  // The client the menu code asks while the window's menus are shown
  // (window/tw_menu_client.h): the window's own default one unless a
  // client was installed. Installing null puts the default back; a client
  // that goes away while installed does the same.
  MenuClient* menu_client() const { return menu_client_; }
  // The default client's answers use the window's own hooks (building the
  // window menu) and records.
  friend class MenuClient;

  // Shows the menu at a screen point (or beside a screen rectangle) in a
  // menu window and runs its loop; the chosen option, or null when none was
  // chosen, the choice hook took it or the menu could not be shown. The
  // control is the one the menu opens for (a context menu), or null.
  MenuOption* menu_popup_at(Point screen_point, Menu* menu, FlagWord<PopupFlag> popup_flags,
                            Control* control = nullptr);
  MenuOption* menu_popup_beside(const Rect& screen_rect, Menu* menu, FlagWord<PopupFlag> popup_flags,
                                Control* control = nullptr);
  bool popup_running() const { return (state_words().flags & kStatePopupRunning) != 0; }

  // The window takes the bar (null removes it); the frame is laid out again.
  void menu_bar_set(MenuBar* bar);

  // ---- Relays ----
  // A hook run on behalf of code outside the window system that has no
  // message or route of its own to reach it.
  void command_relay(int id) { command(id); }
  bool key_relay(int32_t key, int32_t flags) { return this->key(key, flags); }
  bool options_exchange_relay(VarStore& store) { return options_exchange(store); }
  int controls_exchange_relay(VarStore& store) { return controls_exchange(store); }
  void default_position_relay() { default_position(); }
  void broadcast_relay(uint32_t code, int32_t argument) { broadcast(code, argument); }
  LRESULT string_message_wide_relay(WPARAM wparam, const String& text) { return string_message_wide(wparam, text); }
  void recent_item_renamed_relay(const String& old_path, const String& new_path, int index) {
    recent_item_renamed(old_path, new_path, index);
  }

 protected:
  // ---- Hooks ----
  // What a window class overrides: the window procedure and the framework
  // (WindowRoutes, window/tw_window_private.h) call them; code outside the
  // window system reaches them through the messages and routes above or
  // the *_relay services. The hooks with a neutral default are in the
  // inherited hook classes by concern (window/tw_window_*_hooks.h); these
  // are the ones whose default does the window's own work.
  friend class WindowRoutes;
  // The window system's own classes that drive a window's steps: a menu
  // window (and its owner's menu bar), and an animation registering with
  // its window.
  friend class MenuWindow;
  friend class WindowAnimation;
  // The window system's own tests, for the steps that have no message
  // (window/tests/window_test_access.h).
  friend class WindowTestAccess;

  // ---- The window's life, its messages and the system ----
  virtual void closing_released();
  virtual void settings_reload() { settings_load_save(true, 82); }
  virtual void closing() { close_hook(); }
  virtual int hit_test(int x, int y);
  virtual void raise_if_no_modal_child();
  virtual void styles_adjust(uint32_t* style, uint32_t* ex_style);
  virtual void activate(bool active);
  virtual bool may_close_from_system_menu();
  virtual void metrics_changed() { client_size_refresh(); }
  virtual void command(int id);
  virtual void settings_changed();
  // The default paints the window's animations, each inside its
  // rectangle; a window that paints content of its own calls it last, so
  // that they lie over that content.
  virtual void paint(Canvas* canvas, const Rect& rect) { animations_paint(*canvas); }
  // With a duration of 0 they answer true (no animation); otherwise the
  // fade starts and they answer false.
  virtual bool fade_in_start();
  virtual bool fade_out_start();
  virtual void fade_wait() { fade_wait_default(); }
  virtual bool idle();
  virtual void moved();
  virtual void size_changed(int width, int height);
  virtual bool show_changed(bool shown, int reason);
  virtual void size_move_entered();
  virtual void size_move_left();
  virtual bool query_end_session();
  virtual void end_session();
  virtual void taskbar_created();
  virtual void tray_left_up(int id);
  virtual void tray_right_up(int id);
  virtual int32_t message_loop() { return message_loop_run(); }
  virtual bool focus_change_query(bool gained, HWND other);
  virtual void before_unlink() { window_links().related_window = nullptr; }
  virtual void broadcast(uint32_t code, int32_t argument);
  virtual int set_cursor(int x, int y);

  // ---- Caption, frame and non-client input ----
  virtual int caption_part_element(int code);
  virtual void caption_part_color(Color* out, int code, bool hot, bool drawn);
  virtual int close_appearance();
  virtual int enlarge_appearance();
  virtual int maximize_appearance();
  virtual int minimize_appearance();
  virtual int shrink_appearance();
  virtual int unmaximize_appearance();
  virtual bool maximize_offered();
  virtual bool minimize_offered();
  virtual int caption_element(bool active);
  virtual void caption_text_color(Color* out, bool active);
  // Non-client mouse, points in screen coordinates; true when handled.
  virtual bool nc_left_down(int x, int y);
  virtual bool nc_left_up(int x, int y);
  virtual bool nc_left_double(int x, int y);
  virtual bool nc_mouse_move(int x, int y);
  virtual bool nc_right_up(int x, int y);
  virtual void nc_mouse_leave();

  // ---- Maximize, minimize, positions and saved state ----
  // The window's options ("AboveAll", "BalloonDisabled", "MinimizeToTray",
  // "EdgeGapDisabled", "Transparency"), read or written by the store's
  // direction (window/tw_window_options.cpp).
  virtual bool options_exchange(VarStore& store);
  virtual int controls_exchange(VarStore& store) { return 0; }
  virtual bool may_enlarge();
  virtual bool may_shrink();
  virtual void size_request_apply() { window_placement().size_request.apply(this); }
  virtual void default_position() { size_request_apply(); }

  // ---- Mouse input ----
  virtual void right_click(int x, int y, int32_t flags);

  // ---- Painting ----
  // Erases the client area of a window whose background surface has no
  // colour: by default with the skin's window background, so that no
  // window shows what its back buffer held before.
  virtual void background_paint(Canvas* canvas);

  // ---- Geometry ----
  // Gives the keyboard focus to the innermost modal child, or to the native
  // window when it is enabled and no activation lock is held.
  virtual void focus_take();

  // ---- Invalidation, relayout and window shape ----
  virtual void border_color_get(Color* out);
  virtual int border_type_get();

  // ---- Window commands and the window menu ----
  virtual void window_refresh();
  virtual void client_size_hook();
  // Appends the window menu's items (flag 0x400: the Exit item too).
  virtual void window_menu_build(Menu* menu, FlagWord<WindowMenuFlag> flags);
  // Ctrl+Alt+Shift+F5: the interface settings back to their defaults, then interface_changed.
  virtual void interface_refresh();

  // ---- Menu bar ----
  // A click on the menu bar strip (screen point).
  virtual void menu_bar_click(int x, int y);
  // Paints the strip (the default paints the titles).
  virtual void menu_bar_paint(Canvas& canvas);

  // ---- Services for the window classes built on WindowBase ----
  // Steps a window class takes on itself (its own creation, caption, input,
  // caret, layout and menus); code outside reaches them through the class's
  // own services or, for controls, through ControlHost.
#define TW_WINDOW_RECORD(Type, name) \
  Type& name() { return name##_; }   \
  const Type& name() const { return name##_; }
  TW_WINDOW_RECORD(WindowGuards, window_guards)
  TW_WINDOW_RECORD(InputState, input_state)
#undef TW_WINDOW_RECORD
  // Creation and the native window's own text, style and shape.
  bool create_native();
  void unicode_set() { state_words().style.add(WindowStyle::Unicode); }
  void caption_native_set(const char* text);
  String native_text_get() const;
  void region_set(HRGN region, bool redraw);
  bool clipboard_listener_add();
  // The window's opacity (0 to 1) where the desktop's compositor shows it
  // (a top-level window); false where none runs.
  bool opacity_set(double opacity);
  void erase_skip_set(bool on);
  // Caption and frame.
  void close_disabled_set(bool on);
  bool escape_closes_get() const { return (state_words().flags2 & kState2EscCloses) != 0; }
  void maximizable_set(bool on);
  int caption_min_width_get();
  bool nc_paint_if_needed();
  bool border_hit(int x, int y);
  int frame_horizontal_get() const { return 2 * frame_left_get(); }
  int frame_vertical_get() const { return frame_top_get() + frame_bottom_get(); }
  int border_thickness_get() const;
  int control_margin_get() const;
  // Showing, sizes and links.
  bool is_top_level() const;
  bool is_fixed() const { return (state_words().flags & kStateFixed) != 0; }
  void activate_native();
  void center_current();
  void client_height_set(int height);
  void client_area_dirty_set() { frame_layout().reservations.dirty = true; }
  Rect owner_work_area_get();
  static WindowBase* root_owner_get(WindowBase* window);
  Point origin_get() const;
  void point_from_screen(Point& point) const;
  bool client_screen_contains(const Point& point) const;
  // Mouse and caret. The move dispatch again at the resting cursor (when it
  // is over the client area), after the content under it changed.
  void mouse_move_recheck(int32_t flags);
  void capture_set();
  void capture_release();
  bool is_under_cursor() const;
  // The cursor relative to the client origin in canvas coordinates; false
  // when it is outside the window.
  bool cursor_client_get(Point* out) const;
  bool cursor_client_scaled_get(Point* out) const;
  // The caret, in client pixels.
  bool caret_create(int width, int height);
  void caret_destroy();
  bool caret_move(int x, int y);
  bool caret_show(bool on);
  // Drag and drop: remembers a drag that may start from a press of the
  // button inside the rectangle (canvas coordinates) of a control (an empty
  // rectangle forgets it); the drop menu at the event's (screen) point,
  // writing the effect back.
  void drag_arm(int32_t button, const Rect& rect, Control* control);
  bool drop_menu_run_event(DropEvent& event, bool shortcut_allowed);
  // Menus and recent files. The window's recent files: UTF-16 paths in
  // command_state().recent_entries, most recent first, at most 30. Flags of
  // recent_file_add: RecentFileFlag::Append, RecentFileFlag::IfExists. Paths
  // compare exactly.
  bool recent_file_add(const String& path, FlagWord<RecentFileFlag> flags);
  void recent_files_clear();
  // The first nine recent files as numbered items "&1  path" (commands
  // 11023 upward) after a separator at the end of the menu.
  void recent_files_menu_build(Menu* menu);
  // Installs the window's menu client (menu_client()); null puts the
  // default back.
  void menu_client_set(MenuClient* client) { menu_client_ = client ? client : &default_menu_client_; }
  // Enables or disables the option of the command in the menu bar, else in
  // the current popup's menu; true when one was found.
  bool menu_command_enable(int command, bool state);


  // Puts every field at its default and sets the live cookie.
  void fields_reset();

 private:
  // ---- The window system's own steps ----
  // What the window's own members, the window procedure and the
  // framework's routes (WindowRoutes and the window system's classes
  // named as friends above) use; code outside the window system goes
  // through the services above or the messages.

  // ---- Steps only the window system's own sources take ----
  // The window system's free functions reach them through WindowRoutes
  // (window/tw_window_private.h); window/tests through WindowTestAccess
  // (window/tests/window_test_access.h) where a step has no message.
#define TW_WINDOW_RECORD(Type, name) \
  Type& name() { return name##_; }   \
  const Type& name() const { return name##_; }
  TW_WINDOW_RECORD(WindowLocks, window_locks)
  TW_WINDOW_RECORD(FadeState, fade_state)
  TW_WINDOW_RECORD(TrayState, tray_state)
  TW_WINDOW_RECORD(AnimationRegistry, animation_registry)
  TW_WINDOW_RECORD(WindowUnread, window_unread)
#undef TW_WINDOW_RECORD

  // ---- Steps of the window system and its tests ----
  // The window's own members and the window procedure take them; the window
  // system's free functions through WindowRoutes, tests through
  // WindowTestAccess.
#define TW_WINDOW_RECORD(Type, name) \
  Type& name() { return name##_; }   \
  const Type& name() const { return name##_; }
  TW_WINDOW_RECORD(DragPending, drag_pending)
#undef TW_WINDOW_RECORD
  void broadcast_post(uint32_t code, int32_t argument);
  void settings_broadcast();
  // Caption and frame.
  int caption_height_get() const;
  bool caption_refresh();
  bool nc_paint();
  void caption_paint(Canvas& canvas);
  bool close_disabled_get() const { return (state_words().flags & kStateCloseDisabled) != 0; }
  // Positions and geometry.
  Rect current_rect_get() const;
  String position_text_get();
  void client_rect_screen_get(Rect* out) const;
  void point_window_to_screen(Point& point) const;
  void rect_window_to_screen(Rect& rect) const;
  bool is_foreground_chain() const;
  void insert_after(WindowBase* other);
  bool caret_place(const Rect& rect);
  // The tray: the window's own icon is the static tray icon (id -1) when
  // one is set, else the animation (id -2); other ids are extra icons.
  // Icons and animations are not owned. The tip is UTF-16. False without a
  // native window or when no tray takes the icon (asked twice, 500 ms
  // apart).
  bool tray_icon_add(int id, HICON icon, const String& tip);
  bool tray_icon_remove(int id);
  bool tray_icon_change(int id, HICON icon);
  // Input. The halves of the key messages: true when handled (the
  // procedure answers 0), false to let the default processing run.
  bool key_down_message(WPARAM virtual_key);
  void mouse_move_message(WPARAM mk_flags, LPARAM lparam, uint32_t time);
  void mouse_move_dispatch(Point point, int32_t flags);
  void drag_disarm();
  // The command of a key and its key flags as routed, 0 when the table has none.
  int hotkey_lookup(uint32_t key, uint32_t key_flags) const;
  // The menu bar's menus.
  Menu* menu_bar_menu_get(int index);
  // A title's menu with the id, else a submenu with it anywhere in the bar.
  Menu* menu_bar_menu_find(int id);
  bool menu_bar_open(int index);
  // The program's menu bar height for a window with a menu bar, else 0.
  int menu_bar_height();
  // The title with that hotkey opens (or closes when its menu is open).
  bool menu_bar_open_hotkey(int character);
  bool menu_bar_step(int delta) { return menu_bar_open_relative(delta); }
  // The pointer moved over the frame (screen point, hit code): the bar's
  // hover and the switch of an open title's menu.
  void menu_bar_hover(int x, int y, int code);
  // A point in window coordinates on the menu bar strip.
  bool menu_bar_contains(const Point& window_point) const;
  void point_screen_to_window(Point& point) const;
  // The screen point is on the window (false while hidden or minimized).
  bool screen_contains(const Point& point) const;

  // -- Life and messages --
  void fade_stop();
  bool owned_remove(WindowBase* window);
  void error_format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // -- Caption and frame --
  void title_set_with_note(const char16_t* name, const char16_t* note);
  // WM_SETICON with the picture's icon at the small-icon size (icon kind 3).
  bool icon_send();
  void minimize_disabled_set(bool on);
  int caption_button_count();
  // The frame's hit input of the window as it is now laid out.
  FrameHitInput frame_hit_input_get();
  bool caption_action(int code, int x, int y);
  // The cursor of the hit code under a window point (answers as set_cursor).
  int hit_cursor_set(int code);
  // Starts the pulsing (state flag 0x200000 and timer 11109) or stops it;
  // the timer of a stopped pulse ends at its next tick.
  void icon_pulse_set(bool on);

  // -- Maximize, minimize, tray and animations --
  bool is_framework_maximized() const { return (state_words().flags & kStateMaximized) != 0; }
  bool is_fully_maximized() const;
  bool minimized_flag_get() const { return (state_words().flags & kStateMinimized) != 0; }
  bool tray_minimize_allowed() const;
  bool no_min_max_running();
  bool maximize_toggle(int mode);
  bool minimize_to_tray_guarded(int flags);
  // False without a native window, an animation or frames, or when no tray
  // takes the icon; otherwise timer 11326 runs at the smallest frame delay
  // of all animated icons, at most 1000 ms.
  bool tray_icon_add_animated(int id, IconAnimation* animation, const String& tip);
  bool tray_icon_remove_animated(int id);
  void tray_icon_set(Picture* icon);
  WindowAnimation* animation_get(int id) const;
  // The animation whose rectangle holds the point, or null.
  WindowAnimation* animation_at(Point point) const;

  // -- Sizes and position --
  Rect maximized_rect_get(int mode);
  void scale_by(double fraction);
  void min_size_set(Size size);
  void fixed_rect_set(const Rect& rect);
  bool is_at_default_position();
  // Reads the position text and applies it; the result is kept in
  // window_placement().position_restored. False without a native window.
  bool position_load(VarStore& store, const char* name);
  // Writes the position text; a window at its default position writes an
  // empty value; without a native window the text saved when it closed is
  // written (nothing, and false, when there is none).
  bool position_store(VarStore& store, const char* name);

  // -- Keys, mouse and services --
  bool key_up_message(WPARAM virtual_key);
  bool sys_key_up_message(WPARAM virtual_key);
  bool has_capture() const;
  // Repaints the window 100 times and reports the time and frame rate in
  // the message box "Render Speed".
  void render_speed_test();
  // Opens a new e-mail to the address (blank: the support address) through
  // the desktop's opener; false when the address is refused or nothing
  // could be started.
  bool feedback_mail(const String& address);
  // The drop menu ("&Copy here", "&Move here", "Create &shortcut" when
  // allowed, "Cancel\tEsc") at a canvas point: the chosen effect replaces
  // the effect bits of the word; true when the drop was cancelled (the word
  // is then unchanged unless an option other than the three was chosen).
  bool drop_menu_run(Point point, DWORD* effect, bool shortcut_allowed);

  // -- Painting, geometry and showing --
  bool erase_skip_get() const;
  // Makes the shared back buffer at least the size; false when it cannot
  // be used (the size is empty, the window is composited, no memory).
  bool back_buffer_prepare(Size size);
  void client_rect_scaled_get(Rect* out) const;
  int client_height_get() const;
  int client_height_scaled_get() const;
  // Frame metrics of the framework-drawn frame.
  int frame_left_get() const;
  int frame_top_get() const;
  int frame_bottom_get() const;
  Size nonclient_size_get() const { return Size(frame_horizontal_get(), frame_vertical_get()); }
  void point_unscaled_to_screen(Point& point) const;
  void rect_from_screen(Rect& rect) const;
  // Containment (screen points unless said otherwise); false while hidden
  // or minimized.
  bool client_contains(const Point& client_point) const;
  bool under_point(const Point& point) const;
  bool owned_add(WindowBase* window);
  WindowBase* root_get();
  static HWND root_owner_handle_get(WindowBase* window);
  bool owner_hidden() const;
  bool has_focus_within() const;
  // Showing and activation.
  void show_chain(bool on);
  WindowBase* show_up_owner_chain();
  bool activate_by_kind(int kind);
  bool foreground_take();
  void caret_forget();
  // Native wrappers.
  uint32_t style_get() const;
  void style_set(uint32_t style);
  uint32_t ex_style_get() const;
  bool is_sizable() const;
  bool is_main_window() const;
  HRGN region_get(Rect* box) const;
  bool transparency_set(double fraction);
  bool transparency_apply();

  // -- Options, fading and recent files --
  // One step of the running fade at the current tick (timer 11086).
  void fade_step();
  bool recent_file_remove(const String& path);
  bool recent_file_remove_at(int index);
  // Reads or writes the list under "FileHistory" ("FileHistoryCount",
  // "FileHistory0", ...).
  bool recent_files_exchange(VarStore& store);

  // -- Invalidation, shape and monitors --
  bool can_invalidate() const;
  void invalidate_scaled_rect(const Rect& rect);
  bool relayout_if_pending();
  bool shape_apply();
  // The region kind in force: the stored kind, or the one the frame gives.
  int region_kind_get() const;
  bool sizing_adjust(Rect* rect);
  bool moving_adjust(Rect* rect);
  void frame_border_paint(Canvas* canvas, FlagWord<FrameBorderFlag> flags);
  int monitor_index_get();
  void monitor_rect_get(Rect* out);
  bool move_to_monitor(int index);

  // -- Commands and menus --
  // SendMessageA WM_COMMAND(id, argument) with no test of the id; 0 without native window.
  LRESULT command_send_unfiltered(int id, LPARAM argument);
  // Posts WM_COMMAND(id, argument) to the parent handle; false without one or when posting fails.
  bool parent_command_post(int id, LPARAM argument);
  // Opens the window menu at a screen point; false when it does not open.
  bool window_menu_open(int x, int y, bool by_keyboard);
  // Appends an item to the window's own window menu unless the text is empty or the command invalid.
  MenuOption* window_menu_item_add(const char* text, int command, Picture* picture, FlagWord<MenuOptionFlag> flags);
  bool menu_bar_has_selection() const { return menu_strip().selected >= 0; }
  void menu_bar_keyboard_mode_toggle();
  bool menu_bar_keyboard_mode_get() const { return (state_words().flags2 & kState2MenuBarKeyboard) != 0; }
  // The index of the title under a window point, -1 for none.
  int menu_bar_hit_test(Point window_point);
  void menu_bar_scroll(int delta);

  // ---- Life ----
  // Not alive, closing, or without a native window.
  bool is_gone() const;

  // ---- Creation, closing, loop ----
  bool create_native_window(uint32_t style, uint32_t ex_style);
  void fade_wait_default();

  // ---- Helpers ----
  LRESULT default_process(uint32_t message, WPARAM wparam, LPARAM lparam);
  void owned_windows_post(uint32_t message, WPARAM wparam, LPARAM lparam);
  void broadcast_to_owned(uint32_t code, int32_t argument);
  // The last live window up the owner chain, starting with the owner.
  WindowBase* live_owner();

  // ---- Caption, frame and hit testing ----
  bool large_icon_shown();
  int caption_gap_get();
  void custom_frame_set(bool on);
  bool custom_frame_get() const { return frame_layout().custom; }
  void frame_mode_set(int mode);
  bool caption_refresh_if_custom();
  bool maximize_disabled_get() const { return (state_words().flags & kStateNoMaximize) != 0; }
  bool minimize_disabled_get() const { return (state_words().flags & kStateNoMinimize) != 0; }
  bool enlarge_disabled_get() const { return (state_words().flags & kStateNoEnlarge) != 0; }
  bool shrink_disabled_get() const { return (state_words().flags & kStateNoShrink) != 0; }
  bool enlarge_offered();
  bool shrink_offered();
  bool is_shown_active() const;
  int hit_test_caption(int x, int y);
  bool over_buttons_area(int screen_x, int screen_y);
  bool over_icon(int screen_x, int screen_y);
  bool nc_hover(int x, int y, int code);
  // The tooltip of the caption button of a hit code ("Exit", "Maximize" ...)
  // through the balloon help, while the pointer is over the button.
  void caption_tip_show(int code);
  // Draws the caption icon of the window's icon kind into the rectangle,
  // stretched; mirrored shows its other side.
  void caption_icon_draw(Canvas& canvas, const Rect& rect, bool mirrored);

  // ---- Maximize, minimize and positions ----
  bool is_native_maximized() const;
  bool is_maximized_partial() const;
  bool is_maximized_left() const;
  bool is_maximized_right() const;
  bool is_maximized_horizontal() const;
  bool is_maximized_vertical() const;
  bool is_normal();
  bool can_maximize_or_unmaximize();
  bool can_minimize();
  bool can_center();
  // The tray minimize: the window (the top of its modal chain) is hidden
  // with its tray icon shown; where no tray takes the icon it minimizes
  // normally and answers false.
  bool minimize_to_tray_run(int flags);

  // ---- Tray icon ----
  bool tray_show();
  void tray_hide();
  // Timer 11326: the due animated icons move to their next frame.
  void tray_animation_step();
  // The window closes: its own and its extra icons leave the tray.
  void tray_icons_drop();

  // ---- Animations ----
  // The registry: animations by id (not owned), the next id, and how many
  // of them step (timer 11521 runs while any does).
  // The id given; timer 11521 starts at min(interval, 50) ms with the first
  // stepping animation and stops with the last.
  int animation_register(WindowAnimation* animation);
  void animation_unregister(int id);
  // Timer 11521: every animation ticks with the message time.
  void animations_tick();
  void animations_paint(Canvas& canvas);
  // A primary click on an animation with a command sends it; true then.
  bool animation_click(Point point);
  // The window object ends: its animations are no longer registered.
  void animations_release();

  // ---- Maximize, minimize and positions ----
  void maximized_rect_apply(int mode);
  void size_center_set(int half_width, int half_height);
  void keep_in_work_area();
  void placement_keep_on_monitor();
  void size_rect_set(const Rect& rect);
  void size_fractions_set(double fx, double fy);

  // ---- Keyboard input ----
  // The window has a native window that is enabled and visible.
  bool accepts_input() const;

  // ---- Mouse input ----
  void mouse_move_recheck_now();
  void hover_start();

  // ---- Drag and drop ----
  // A move to a canvas point at a time: once the pointer left the rectangle
  // with the button still held and at least 200 ms after its press, the
  // drag begins (drag_begin); true then. A released button forgets it.
  bool drag_start_check(Point point, uint32_t now);

  // ---- Painting ----
  // WM_PAINT: the client area through the shared back buffer.
  void paint_message();
  // Paints the rectangle (canvas units) of the client area into the paint
  // device context, clipped to it.
  void paint_region(HDC dc, const Rect& rect);
  // Erases the background over the rectangle (canvas units / device units).
  void erase_background(Canvas* canvas, const Rect& rect);
  void erase_background_device(Canvas* canvas, const Rect& rect);
  // What a setting's refresh flags ask of the window once it was applied.
  void setting_applied(int index);

  // ---- Geometry and state (rectangles include their right and bottom edges) ----
  void frame_rect_set_relative(const Rect& rect);
  void client_rect_window_get(Rect* out) const { *out = frame_layout().client_rect_window; }
  void client_height_set_units(int canvas_height);
  bool drop_shadow_shown() const;
  // WM_NCCALCSIZE of the custom frame: the proposed window rectangle
  // (exclusive, in the parent's client or screen coordinates) shrunk to the
  // client area; keeps it in frame_layout().client_rect_window.
  void client_rect_compute(RECT* proposed);
  Point origin_raw_get() const;
  void point_add_origin(Point& point) const;
  void rect_add_origin(Rect& rect) const;
  void point_sub_origin(Point& point) const;
  void rect_sub_origin(Rect& rect) const;
  void rect_to_screen(Rect& rect) const;
  void point_unscale_sub_origin(Point& point) const;
  void point_from_screen_unscaled(Point& point) const;
  void rect_from_screen_unscaled(Rect& rect) const;
  void rect_screen_to_window(Rect& rect) const;
  void rect_parent_client_to_window(Rect& rect) const;
  void rect_from_parent_units(Rect& rect) const;
  Point owner_client_origin_get() const;
  void owner_disable(bool disabled);
  void ex_style_set(uint32_t style);
  bool is_foreground() const;
  // Transparency.
  bool transparency_supported() const;
  bool alpha_set(double fraction);

  // ---- Options, fading and recent files ----
  // The transparency fraction the window shows now (0 opaque, 1 invisible):
  // its own transparency, or a step of a fade.
  // Shows the window at the transparency fraction: the layered alpha where
  // there is one, else the desktop compositor's window opacity; the
  // fraction is kept either way. False when nothing could show it.
  bool transparency_show(double fraction);
  // Starts a fade in (or out): timer 11086 steps it every 50 ms; a fade in
  // first makes the window fully transparent.
  void fade_start(bool out);

  // ---- Invalidation, relayout and window shape ----
  void change_notify();
  void size_changed_message(int width, int height);
  void client_size_refresh();
  void restored_after_minimize();
  // WM_SIZE: remembers a minimizing, runs restored_after_minimize when the
  // window comes back, and size_changed_message unless minimized.
  void size_message(WPARAM kind, int width, int height);
  void styles_refresh();
  bool is_modal_to_owner() const;

  // ---- Window commands and the window menu ----
  // Writes the window's settings and tells the program's other windows and instances.
  void options_save();
  bool window_menu_open_under_icon();
  // The left and bottom of the caption icon in screen coordinates.
  Point icon_bottom_left_screen_get();

  // ---- Menu bar and popup menus ----
  void menu_bar_select(int index);
  // Wraps around; without a selection the first title.
  void menu_bar_select_relative(int delta);
  void menu_bar_selection_clear() { menu_strip().selected = -1; }
  Menu* menu_bar_selected_menu() { return menu_bar_menu_get(menu_strip().selected); }
  // Clears the selection and repaints when there was one.
  void menu_bar_deselect();
  // The title delta places from the selected one opens, wrapping.
  bool menu_bar_open_relative(int delta);
  void menu_bar_keyboard_mode_set(bool on);
  void menu_bar_mode_set(bool on) { menu_bar_keyboard_mode_set(on); }
  void menu_bar_scroll_page_left();
  void menu_bar_scroll_page_right();
  // The current popup shows one of the bar's menus.
  bool menu_bar_owns_popup();
  // The 8-bit text of the command's option in the bar; empty when none.
  String menu_command_text(int command);
  // Starts the window's timer 11573, every `seconds` seconds.
  void seconds_timer_set(int seconds) { timer_set(static_cast<uint32_t>(seconds) * 1000u, 11573); }
  // Paints the titles into the strip (the default menu_bar_paint).
  void menu_bar_titles_paint(Canvas& canvas);
  // The keys of the bar's keyboard mode; true when the key was the bar's
  // (the answer of the routing is then *answer).
  bool menu_bar_mode_key(int32_t key, int32_t flags, bool* answer);

  // ---- Closing and fields ----
  bool close_steps(FlagWord<CloseFlag> flags);

  uint32_t live_cookie_ = kLiveCookie;
  HWND hwnd_ = nullptr;
  WindowBase* owner_window_ = nullptr;
  Surface background_;
  WindowIdentity window_identity_;
  WindowStateWords state_words_;
  WindowLinks window_links_;
  WindowLocks window_locks_;
  FadeState fade_state_;
  CaptionState caption_state_;
  MenuBarStrip menu_strip_;
  // Declared before menu_client_ so that the pointer starts at it.
  MenuClient default_menu_client_{this};
  MenuClient* menu_client_ = &default_menu_client_;
  TrayState tray_state_;
  AnimationRegistry animation_registry_;
  DragPending drag_pending_;
  WindowPlacement window_placement_;
  WindowGuards window_guards_;
  FrameLayout frame_layout_;
  InputState input_state_;
  WindowCommandState command_state_;
  WindowSwitches window_switches_;
  WindowUnread window_unread_;
};

// Finding windows: the live object of a native window, the main window,
// the focus window, mouse-message helpers.
#include "window/tw_window_lookup.h"

// The window procedure, window classes, message tables, session end and
// message loop helpers.
#include "window/tw_window_procedure.h"
