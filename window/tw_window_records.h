// The records a WindowBase keeps its state in. Each record groups the
// fields of one concern; the window hands it out through one accessor
// (window_identity(), caption_state(), menu_strip() ...), so that a reader
// finds a field by its concern and the window's class shows no data member.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "platform/user.h"
#include "window/tw_caption.h"
#include "window/tw_menu.h"
#include "window/tw_mouse_click.h"
#include "window/tw_window_flags.h"
#include "window/tw_window_maximize.h"

class Control;
class Picture;
class WindowBase;
class WindowAnimation;
struct IconAnimation;

// The part of a window's client area that bars (tool bars and the like)
// reserve: one rectangle per reserving object, and the adjusted client
// rectangle computed from the raw client rectangle, kept until something
// changes.
struct ClientAreaReservations {
  Rect cached;
  Rect raw{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  std::vector<std::pair<const void*, Rect>> table;  // in order of reservation
  bool dirty = true;
};

// What the window is: its titles, class, kind and the codes it ends with.
struct WindowIdentity {
  String title;       // 8-bit, ANSI code page
  String title_wide;  // UTF-16; only one of the two titles is in use
  String class_name;  // empty: the framework's default class
  int32_t kind = 0;   // 0 ordinary, 1 menu, 2 unclipped control, 3 balloon help
  bool unicode = false;
  bool created = false;  // WM_CREATE ran and the window was not destroyed since
  int32_t child_id = 0;
  uint32_t creation_tick = 0;
  int32_t exit_code = 0;  // posted with WM_QUIT when this main window closes
  int32_t end_session_exit_code = INT_MIN;
};

// The window's state and style words (kState*, kState2*, WindowStyle).
struct WindowStateWords {
  uint32_t flags = 0;
  uint32_t flags2 = 0;
  FlagWord<WindowStyle> style = kWindowStyleDefault;
};

// The windows this one is tied to (the owner is WindowBase::owner()).
struct WindowLinks {
  HWND parent_handle = nullptr;
  WindowBase* modal_child = nullptr;
  WindowBase* related_window = nullptr;
  std::vector<WindowBase*> owned_windows;  // in order of creation
  bool notify_owner_on_close = true;
};

// Counts of the locks held on moving and sizing, the z-order, showing and
// activation; while positive the operation does not run.
struct WindowLocks {
  int32_t move_size = 0;
  int32_t z_order = 0;
  int32_t show = 0;
  int32_t activate = 0;
};

// The window's transparency and its fades.
struct FadeState {
  int32_t kind = 0;         // 0 none, 1 appearing, 2 disappearing
  uint32_t start_tick = 0;  // tick count when the fade began
  bool in_pending = false;  // a fade in runs once the window shows
  int32_t transparency_percent = 0;
  // The transparency fraction the window shows now (0 opaque, 1 invisible):
  // its own transparency, or a step of a fade.
  double transparency_shown = 0.0;
  bool transparency_allowed = false;
};

// The caption and the frame's buttons as last laid out and painted, the
// mouse over them, and the caption icon with its pulse.
struct CaptionState {
  int32_t look = 0;          // 0 to be repainted, 1 painted active, 2 painted inactive
  int32_t active_mode = 1;   // 0 never shown active, 2 always, other: computed
  int32_t hover_kind = 0;    // hit code under the mouse in the non-client area
  int32_t pressed_kind = 0;  // caption button pressed with the primary button
  uint32_t press_time = 0;
  int32_t arrow_pressed = 0;
  int32_t button_border = 1;
  Rect rect = kRectNever;  // after layout its right edge is the buttons' left edge
  Rect title_rect = kRectNever;
  Rect icon_rect = kRectNever;
  Rect buttons[kCaptionButtonCount] = {kRectNever, kRectNever, kRectNever, kRectNever, kRectNever};
  Rect buttons_area = kRectNever;
  int32_t icon_kind = 1;  // 0 none, 1 class icon, 2 icon handle, 3 picture
  HICON icon_handle = nullptr;
  Picture* icon_picture = nullptr;  // not owned
  // The pulsing caption icon.
  double pulse_phase = 0.0;  // 0 to 0.8: how far the icon's sides have moved inward
  double pulse_step = 0.1;
  bool pulse_rising = true;
  bool pulse_mirrored = false;  // the icon shows its other side
};

// The menu bar strip: the bar, where it and its scroll arrows are, the
// selected title and the part of the title row in view.
struct MenuBarStrip {
  std::unique_ptr<MenuBar> bar;
  bool shown = false;  // the window has a menu bar strip
  Rect rect = kRectNever;
  Rect left_arrow = kRectNever;
  Rect right_arrow = kRectNever;
  int32_t selected = -1;
  int32_t scroll_offset = 0;  // 0 .. scroll_limit
  int32_t scroll_limit = 0;
  int32_t visible_left = 0;  // the part of the title row in view (window coordinates)
  int32_t visible_right = -1;
  uint32_t last_scroll_tick = 0;
  bool layout_stale = true;
};

// The window's icons in the tray. Icons and animations are not owned; the
// tip is UTF-16.
struct TrayState {
  int32_t icon_state = 0;
  Picture* icon = nullptr;  // the window's own static tray icon, or null
  IconAnimation* animation = nullptr;
  String tip;
  std::vector<std::pair<int, IconAnimation*>> animated;  // every animated icon in the tray
  bool minimize_fallback = false;                        // the normal minimize runs for a refused tray minimize
};

// The window's animations by id (not owned), the next id, and how many of
// them step (timer 11521 runs while any does).
struct AnimationRegistry {
  std::map<int, WindowAnimation*> by_id;
  int32_t next_id = 1;
  int32_t stepping = 0;
};

// A drag that may start from a press (window/tw_drag_drop.cpp).
struct DragPending {
  int32_t button = -1;  // 0 primary, 1 secondary, 2 middle; -1 none
  Rect rect;
  Control* control = nullptr;  // may be null (the window's own drag)
};

// Where the window is and may go: maximizing, the restore rectangle, the
// size asked for and the position text.
struct WindowPlacement {
  int32_t maximize_mode = 0;
  Rect restore_rect{0, 0, -1, -1};
  bool maximizable = true;
  int32_t native_restore_count = 0;
  Size min_size{0, 0};
  bool position_restored = false;
  SizeSpec size_request = SizeSpec::half_work_area();
  Rect fixed_rect{0, 0, -1, -1};
  String saved_position_text;
  bool size_applied = false;
  bool minimized_seen = false;  // WM_SIZE told of a minimizing
  bool show_pending_maximized = false;
};

// Flags set while an operation of the window runs, against running it again
// from inside itself.
struct WindowGuards {
  bool close = false;
  int32_t min_max = 0;  // 1 while a minimize or restore runs, 2 while a maximize runs
  bool show = false;
  bool paint = false;  // set while the window's WM_PAINT runs
  bool relayout_running = false;
  // Set while the window system computes the client area of a new window
  // rectangle it has not taken yet (WM_NCCALCSIZE): a relayout asked for
  // then waits until the move is done (relayout_after_move).
  bool client_computing = false;
  bool relayout_after_move = false;
  bool settings_change = false;  // set while settings_changed runs
  bool in_size_move = false;     // the user moves or sizes the window
  int32_t freeze_count = 0;      // while positive, paint_while_frozen() paints
  std::unordered_set<uint32_t> timers_running;
};

// The frame: custom or native, its border, the client rectangle it leaves
// and the window's region.
struct FrameLayout {
  bool custom = false;
  bool frameless = false;   // never draws a frame (menu windows, tool bars)
  int32_t border = 0;       // pixels of the window's frame, chosen by styles_adjust
  Rect client_rect_window;  // the client rectangle in window coordinates, kept by the custom frame
  ClientAreaReservations reservations;
  int32_t control_border_thickness = 1;
  int32_t region_kind = 0;
  bool region_temporary = false;  // the window region is the frame's temporary rectangle
  bool layered_shape_enabled = true;
  bool update_immediately = false;  // UpdateWindow after every size change
  Rect* sizing_proposal = nullptr;  // the rectangle WM_SIZING proposes, while sizing_rect_adjust runs
};

// The mouse, cursor, caret and window keys.
struct InputState {
  HCURSOR cursor = nullptr;
  Point last_client_mouse{INT_MIN, INT_MIN};
  Point last_nc_mouse{INT_MIN, INT_MIN};
  ClickTracker click_trackers[3];  // primary, secondary, middle
  Size caret_size;
  Point caret_position;
  uint8_t minimize_key_off = 0;  // Ctrl+F6 does not minimize
  uint8_t resize_keys_off = 0;   // Shift+F6 and Shift+F7 do not resize
};

// Commands: the argument and answer of the one running, the hotkeys, the
// window menu, the settings broadcast and the recent files.
struct WindowCommandState {
  int32_t argument = 0;
  int32_t result = 0;
  std::unordered_map<uint64_t, int> hotkeys;  // (key code << 32 | key flags) -> command
  Menu window_menu;  // what the program put there; the opening adds the built items for its duration
  uint32_t settings_broadcast_message = 0;
  std::vector<String> recent_entries;  // UTF-16 paths, most recent first
};

// The window's options a user sets.
struct WindowSwitches {
  bool above_all = false;
  bool balloon_help_disabled = false;
  bool minimize_to_tray = false;
  bool edge_gap_disabled = false;
  bool edge_gap_applicable = false;
  bool settings_save_suppressed = false;
  // Long work shows no progress over the window (the busy dots of an
  // export); the window shows its own, or none.
  bool progress_suppressed = false;
};

// Fields the window writes and nothing reads yet.
struct WindowUnread {
  int32_t frame_mode = 0;
  bool first_created = false;
  uint32_t hover_start_time = 0;     // when the hover kind last changed
  int32_t drag_started_button = -1;  // the button of the drag that started last
};
