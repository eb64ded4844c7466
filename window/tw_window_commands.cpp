// Window commands: the default command table, hotkeys, program-wide key
// bindings, saving the window options and the window menu.
#include "window/tw_window_commands.h"

#include <vector>

#include "draw/tw_picture_globals.h"
#include "platform/shell.h"
#include "platform/threads.h"
#include "storage/tw_config.h"
#include "storage/tw_path.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_skin_file.h"
#include "system/tw_clipboard.h"
#include "system/tw_gdi.h"
#include "system/tw_sound.h"
#include "system/tw_ticks.h"
#include "system/tw_user.h"
#include "window/tw_key_routing.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window_private.h"
#include "window/tw_window_services.h"

namespace {

std::vector<KeyBinding>& key_bindings() {
  // Built on first use, so bindings can be added during static initialization too.
  static std::vector<KeyBinding> bindings;
  return bindings;
}

// The key fills the upper 32 bits and the flags the lower 32, so no two pairs share a value: key
// 0x41 with flags 2 gives 0x0000004100000002.
uint64_t hotkey_key(uint32_t key, uint32_t key_flags) { return (static_cast<uint64_t>(key) << 32) | key_flags; }

bool minimized(const WindowBase* w) { return w->hwnd() && w->is_minimized(); }

// The index of the primary monitor (0 when none is marked).
int primary_monitor_index() {
  for (int i = 0; i < display_monitor_count(); ++i) {
    if (display_monitor_at(i)->flags & 0x1) return i;
  }
  return 0;
}

// The window and each of its owners go to the primary monitor.
void move_to_primary(WindowBase* w) {
  int primary = primary_monitor_index();
  // The walk ends at the first window without a handle or with an empty frame, and owners above
  // that one stay where they are. The self-owner test keeps a window that owns itself from looping
  // forever.
  for (WindowBase* x = w; WindowBase::is_alive(x); x = x->owner()) {
    Rect r;
    if (!x->hwnd() || !x->frame_rect_get(&r) || r.is_empty()) break;
    WindowRoutes::move_to_monitor(x, primary);
    if (x->owner() == x) break;
  }
}

// The window's monitor is another than the primary one.
bool on_secondary_monitor(const WindowBase* w) {
  Rect r;
  // A failed query, an empty rectangle or an unknown monitor all answer false, so the menu then
  // offers no move to the primary monitor.
  if (!window_rect_get(w->hwnd(), &r) || r.is_empty()) return false;
  DisplayMonitor* monitor = display_monitor_for_rect(r);
  return monitor && !(monitor->flags & 0x1);
}

bool screen_point_in_client(const WindowBase* w, int x, int y) {
  RECT client;
  if (!GetClientRect(w->hwnd(), &client)) return false;
  POINT origin{0, 0};
  ClientToScreen(w->hwnd(), &origin);
  // The right and bottom edges are outside: a client area 300 by 200 with its origin at (100, 50)
  // takes x from 100 to 399 and y from 50 to 249.
  return x >= origin.x + client.left && x < origin.x + client.right && y >= origin.y + client.top &&
         y < origin.y + client.bottom;
}

void above_all_apply(WindowBase* w) {
  if (!w->hwnd()) return;
  // Position, size and activation are left alone; only the window's place among topmost or
  // ordinary windows changes, following the switch the menu item toggles.
  SetWindowPos(w->hwnd(), w->window_switches().above_all ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

// ---- Key bindings ----

const KeyBinding* key_binding_add(uint32_t key, uint32_t key_flags, int command) {
  auto& bindings = key_bindings();
  bindings.push_back(KeyBinding{key, key_flags, command});
  // The pointer refers into the vector, so it holds only until the next binding is added or the
  // bindings are cleared. Copy the binding if it is needed longer.
  return &bindings.back();
}

const KeyBinding* key_binding_find(uint32_t key, uint32_t key_flags) {
  for (const KeyBinding& b : key_bindings()) {
    // Both key and flags must match exactly. Of two bindings for the same pair, the one added
    // first is found.
    if (b.key == key && b.key_flags == key_flags) return &b;
  }
  return nullptr;
}

bool key_binding_send(WindowBase* window, uint32_t key, uint32_t key_flags) {
  if (!WindowBase::is_alive(window)) return false;
  const KeyBinding* binding = key_binding_find(key, key_flags);
  if (!binding) return false;
  // The command is sent, not posted, so the window may be destroyed by the time this returns. True
  // says that a binding existed, not that the command succeeded.
  window->command_send(binding->command, 0);
  return true;
}

void key_bindings_clear() { key_bindings().clear(); }

// ---- Sending commands ----

LRESULT WindowBase::command_send(int id, LPARAM argument) {
  // The two ids that mean no command are dropped here, so callers can pass on an unset command
  // without testing it. SendMessageW returns only after the window has handled the command, so a
  // caller must check that the window still lives.
  if (id == 0 || id == kCommandNone) return 0;
  return SendMessageW(hwnd(), WM_COMMAND, static_cast<WPARAM>(id), argument);
}

LRESULT WindowBase::command_send_unfiltered(int id, LPARAM argument) {
  if (!hwnd()) return 0;
  return SendMessageA(hwnd(), WM_COMMAND, static_cast<WPARAM>(id), argument);
}

bool WindowBase::parent_command_post(int id, LPARAM argument) {
  if (!window_links().parent_handle) return false;
  // Posting returns at once; the result says only whether the message was queued, not whether the
  // parent acted on it.
  return PostMessageA(window_links().parent_handle, WM_COMMAND, static_cast<WPARAM>(id), argument) != 0;
}

// ---- Hotkeys ----

bool WindowBase::hotkey_add(uint32_t key, FlagWord<KeyModifier> modifiers, int command) {
  if (!command_id_valid(command)) return false;
  if (command_state().hotkeys.empty()) command_state().hotkeys.reserve(32);
  // A second hotkey for the same key and modifiers replaces the first command, unlike the
  // program-wide bindings, where the first one added is found.
  command_state().hotkeys[hotkey_key(key, modifiers.word())] = command;
  return true;
}

bool WindowBase::help_hotkey_add() { return hotkey_add(kKeyF1, KeyModifier::None, kCommandHelp); }

int WindowBase::hotkey_lookup(uint32_t key, uint32_t key_flags) const {
  auto it = command_state().hotkeys.find(hotkey_key(key, key_flags));
  // 0 stands for no hotkey, and command_send drops 0, so the answer can be sent without a test.
  return it == command_state().hotkeys.end() ? 0 : it->second;
}

// ---- Options ----

void WindowBase::options_save() {
  // Nothing is saved without a broadcast message number, without a handle, or while saving is
  // suppressed.
  if (command_state().settings_broadcast_message == 0 || !hwnd() || window_switches().settings_save_suppressed) return;
  settings_load_save(false, 80);
  // Saving may run code that destroys the window, and the broadcast reads the window's own state.
  if (!is_alive(this)) return;
  settings_broadcast();
}

void WindowBase::settings_broadcast() {
  if (command_state().settings_broadcast_message == 0) return;
  // The program's own windows, and through the configuration's hook the
  // windows of its other running instances.
  if (config_hooks().broadcast_post) {
    // The process id travels with the message, so a receiver can tell which process it came from.
    // Without a hook the message is posted to the top-level windows of the whole desktop.
    config_hooks().broadcast_post(command_state().settings_broadcast_message, GetCurrentProcessId(), 0);
  } else {
    PostMessageA(HWND_BROADCAST, command_state().settings_broadcast_message, GetCurrentProcessId(), 0);
  }
}

// ---- Default virtual operations ----

void WindowBase::client_size_hook() { client_size_refresh(); }

void WindowBase::window_refresh() {
  if (!hwnd()) return;
  // A minimized window is restored first, so that the layout steps below work on its real size.
  // Nearly every step can run handlers that close or delete the window, hence the repeated checks.
  if (minimized(this)) minimize(false, kMaximizeSilent);
  if (!is_alive(this) || !hwnd()) return;
  modes_cancel();
  if (!is_alive(this)) return;
  // The cached fonts and the frame's reservations are dropped before the frame is recalculated;
  // afterwards the new layout would still rest on the old values.
  font_caches_clear();
  frame_layout().reservations.table.clear();
  client_area_dirty_set();
  frame_changed(false);
  if (!is_alive(this) || !hwnd()) return;
  client_size_refresh();
  if (!is_alive(this) || !hwnd()) return;
  relayout_request();
  if (!is_alive(this) || !hwnd()) return;
  display_changed();
  if (!is_alive(this) || !hwnd()) return;
  invalidate();
  caption_refresh();
}

void WindowBase::interface_refresh() {
  interface_defaults_apply(true);
  if (!is_alive(this)) return;
  if (fade_state().transparency_allowed) transparency_set(0.0);
  if (developer_flag_get()) {
    int dpi = screen_dpi_y_get();
    // The size in points is chosen to give 40 pixels at the screen's resolution: 40 * 72 / 96 is
    // 30 points at 96 dpi, and 20 points at 144 dpi.
    if (dpi > 0) control_font_size_set(40.0 * 72.0 / dpi);
    font_faces_default_set();
  }
  if (is_alive(this)) interface_changed();
}

void WindowBase::right_click(int x, int y, int32_t flags) {
  // A click with Shift, Ctrl or Alt held does not open the menu, and neither does one in a window
  // that lacks the flag for a client area menu.
  if (flags & (kKeyFlagShift | kKeyFlagCtrl | kKeyFlagAlt)) return;
  if (!(state_words().flags2 & kState2ClientRightClickMenu)) return;
  Point p{x, y};
  // The click arrives in client coordinates, while window_menu_open expects screen coordinates.
  point_to_screen(p);
  window_menu_open(p.x, p.y, false);
}

// ---- The default command table ----

void WindowRoutes::window_command_run(WindowBase* w, int id) {
  // A case that handles its command returns from the function. Only an id without a case reaches
  // the framework hooks after the switch, so result is written for those alone. Many cases can
  // destroy w, which is why they check it before using it again.
  switch (id) {
    case kCommandNone:
    case kCommandNothing:
      return;
    case kCommandOk:
    case kCommandCancel:
      // The exit code is stored before the close because closing the main window passes it to
      // PostQuitMessage, and because w may no longer exist afterwards.
      w->window_identity().exit_code = id == kCommandOk ? 1 : 0;
      w->close(CloseFlag::None);
      return;
    case kCommandExit:
      w->close(CloseFlag::None);
      return;
    case kCommandBalloonHelpDisabled:
    case kCommandEdgeGapDisabled:
      w->options_save();
      return;
    case kCommandTransparency:
      w->transparency_apply();
      return;
    case kCommandRelayoutRequest:
      w->relayout_request();
      return;
    case kCommandRelayoutRun:
      w->relayout_if_pending();
      return;
    case kCommandInvalidate:
      w->invalidate();
      return;
    case kCommandRestoreActivate:
      w->restore_and_activate();
      return;
    case kCommandClientSizeRefresh:
      w->client_size_refresh();
      return;
    case kCommandRegionUpdate:
      w->shape_apply();
      return;
    case kCommandRefresh:
      w->window_refresh();
      return;
    case kCommandAboveAll:
      above_all_apply(w);
      w->options_save();
      return;
    case kCommandKeyRun: {
      uint32_t argument = static_cast<uint32_t>(w->command_state().argument);
      // The argument packs the key into the low 29 bits and the modifier flags into the top 3:
      // 0x40000043 gives flags 2 and key 0x43, the letter C.
      uint32_t key = argument & 0x1FFFFFFF;
      const int32_t flags = static_cast<int32_t>(argument >> 29);
      w->key_route(static_cast<int32_t>(key), flags);
      if (!WindowBase::is_alive(w)) return;
      // Copying and cutting reach the clipboard through another program's
      // hands: give it a moment before the next command reads it.
      if (flags == kKeyFlagCtrl && (key == 'C' || key == 'X')) thread_sleep(100);
      return;
    }
    case kCommandMinimizeToTrayOption:
      // A window that is already minimized is minimized again under the changed option before the
      // options are saved.
      if (minimized(w)) w->minimize(true, 0);
      if (WindowBase::is_alive(w)) w->options_save();
      return;
    case kCommandNcPaint:
      w->nc_paint_if_needed();
      return;
    case kCommandMoveToPrimary:
      move_to_primary(w);
      return;
    case kCommandMaximize:
      w->maximize(true, kMaximizeByUser);
      return;
    case kCommandMaximizeLeft:
      w->maximize(true, kMaximizeByUser | kMaximizeLeft);
      return;
    case kCommandMaximizeRight:
      w->maximize(true, kMaximizeByUser | kMaximizeRight);
      return;
    case kCommandUnmaximize:
      w->maximize(false, kMaximizeByUser);
      return;
    case kCommandMinimize:
      w->minimize(true, kMaximizeByUser);
      return;
    case kCommandUnminimize:
      w->minimize(false, kMaximizeByUser);
      return;
    case kCommandRestoreSilently:
      w->minimize(false, kMaximizeSilent);
      return;
    case kCommandMinimizeToTray:
      w->minimize_to_tray_guarded(0);
      return;
    case kCommandEnlarge:
      w->scale_by(0.05);
      return;
    case kCommandShrink:
      w->scale_by(-0.05);
      return;
    case kCommandCenter:
      w->center_current();
      return;
    case kCommandDefaultPosition:
      w->default_position();
      return;
    case kCommandFrameChanged:
      w->frame_changed(false);
      return;
    case kCommandNcMouseMove: {
      POINT p{0, 0};
      // The command carries no position, so the pointer's current screen position is used.
      GetCursorPos(&p);
      w->nc_mouse_move(p.x, p.y);
      return;
    }
    case kCommandKeepInside:
      w->keep_in_work_area();
      return;
    case kCommandProgramFolder:
      program_folder_open();
      return;
    case kCommandModesCancel:
      w->modes_cancel();
      return;
    case kCommandHelp:
      w->help_show();
      return;
    case kCommandFontFacesDefault:
      font_faces_default_set();
      return;
    case kCommandFocusTake:
      w->focus_take();
      return;
    case kCommandSimulateShutdown:
      // The end of the session is carried out only if the query returns false and the window has
      // survived it.
      if (!w->query_end_session() && WindowBase::is_alive(w)) w->end_session();
      return;
    case kCommandOwnedClosed: {
      POINT p{0, 0};
      GetCursorPos(&p);
      // set_cursor expects client coordinates. Without a handle the point stays in screen
      // coordinates, and set_cursor then skips the hit test.
      if (w->hwnd()) ScreenToClient(w->hwnd(), &p);
      w->set_cursor(p.x, p.y);
      return;
    }
    case kCommandClientSizeHook:
      w->client_size_hook();
      return;
    case kCommandClientSizeSave:
      w->client_size_hook();
      if (WindowBase::is_alive(w)) w->options_save();
      return;
    case kCommandClipboardEmpty:
      clipboard_empty();
      return;
    case kCommandArrange:
      w->arrange_before_sizing();
      if (!WindowBase::is_alive(w)) return;
      // The pending flag is cleared only after the arranging is done and the window is known to be
      // alive; the repaint then shows the new arrangement.
      w->state_words().flags2 &= ~kState2ArrangePending;
      w->invalidate();
      return;
    case kCommandRaise:
      w->raise_if_no_modal_child();
      return;
    case kCommandCapture:
      key_routing_capture_to_clipboard(w);
      return;
    case kCommandRenderSpeedTest:
      w->render_speed_test();
      return;
    // The product's web site: the identity names none yet, so nothing
    // happens (the main window answers it itself).
    case kCommandWebsite:
      return;
    case kCommandCaptureDialog:
    case kCommandPrint:
      // The capture dialog and the window's print (its image through the
      // print options) are tool windows, installed by the tools.
      tool_window_command_run(w, id);
      return;
    case kCommandMenuBarTitle: w->menu_bar_open(w->command_state().argument); return;
  }
  // result records whether one of the framework's hooks took the command.
  w->command_state().result = window_detail::framework_command_hooks_run(w, id) ? 1 : 0;
}

// ---- The window menu ----

MenuOption* WindowBase::window_menu_item_add(const char* text, int command, Picture* picture,
                                             FlagWord<MenuOptionFlag> flags) {
  // Items added here stay in the window's menu: window_menu_open counts them before it builds the
  // standard items and removes only what came after. Null or empty text or an invalid command adds
  // nothing and returns null.
  if (!text || !*text || !command_id_valid(command)) return nullptr;
  return command_state().window_menu.option_add(text, command, picture, flags);
}

Point WindowBase::icon_bottom_left_screen_get() {
  Rect r;
  if (!hwnd() || !::window_rect_get(hwnd(), &r)) return Point{0, 0};
  // A right edge left of the left edge means that no icon is shown; the menu then opens at the
  // window's top left corner.
  if (caption_state().icon_rect.right < caption_state().icon_rect.left) return Point{r.left, r.top};
  return Point{r.left + caption_state().icon_rect.left, r.top + caption_state().icon_rect.bottom};
}

void WindowBase::window_menu_build(Menu* menu, FlagWord<WindowMenuFlag> flags) {
  // Both states are read once, so the items below agree with each other. The items are appended,
  // so any the menu already holds stay in front.
  bool is_min = minimized(this);
  bool is_max = is_maximized();
  menu->separator_add();
  if (can_center()) menu->option_add("&Center window", kCommandCenter);
  if (!is_min) menu->option_add("Ca&pture window image\tPrtSc", kCommandCaptureDialog);
  // Offered only to a top-level window with a requested size that is neither fixed nor minimized.
  // At the default position the item stays visible but disabled.
  if (window_placement().size_request.has_size() && !is_fixed() && is_top_level() && !is_min) {
    if (is_at_default_position()) {
      menu->option_add("Default position (already there)", kCommandDefaultPosition, nullptr, MenuOptionFlag::Disabled);
    } else {
      menu->option_add("Default position", kCommandDefaultPosition);
    }
  }
  if (may_enlarge()) {
    // The shortcut is shown only while the resize keys work, so that the menu does not promise a
    // key that does nothing.
    menu->item_add(input_state().resize_keys_off ? "&Enlarge window" : "&Enlarge window\tShift+F6", kCommandEnlarge,
                   enlarge_appearance());
  }
  bool maximize_carried_key = false;
  if (can_maximize_or_unmaximize() && !(state_words().flags2 & kState2MenuNoMaximize)) {
    if (!is_fully_maximized()) {
      // Ctrl+F7 stands for either maximizing or unmaximizing, so only one item may show it. A
      // normal window shows it on Maximize; a half-maximized one offers Maximize without the key
      // and shows it on Unmaximize below.
      maximize_carried_key = !is_max;
      menu->item_add(is_max ? "M&aximize window" : "M&aximize window\tCtrl+F7", kCommandMaximize,
                     maximize_appearance());
    }
    if (!is_maximized_left()) menu->option_add("Maximize/left\tCtrl+Alt+F6", kCommandMaximizeLeft);
    if (!is_maximized_right()) menu->option_add("Maximize/right\tCtrl+Alt+F7", kCommandMaximizeRight);
  }
  if (can_minimize() && !(state_words().flags2 & kState2MenuNoMinimize)) {
    menu->item_add(input_state().minimize_key_off ? "M&inimize window" : "M&inimize window\tCtrl+F6", kCommandMinimize,
                   minimize_appearance());
  }
  if (on_secondary_monitor(this)) menu->option_add("Move window to primary monitor", kCommandMoveToPrimary);
  if (!is_min) menu->option_add("Re&fresh window\tAlt+F5", kCommandRefresh);
  if (may_shrink()) {
    menu->item_add(input_state().resize_keys_off ? "&Shrink window" : "&Shrink window\tShift+F7", kCommandShrink,
                   shrink_appearance());
  }
  if (is_min) {
    menu->item_add("&Unminimize window", kCommandUnminimize, unmaximize_appearance());
  } else if (is_max) {
    menu->item_add(maximize_carried_key ? "&Unmaximize window" : "&Unmaximize window\tCtrl+F7", kCommandUnmaximize,
                   unmaximize_appearance());
  }
  if (developer_flag_get()) {
    menu->separator_add();
    menu->option_add("DEBUG: simulate shutdown", kCommandSimulateShutdown);
    if (!is_min) {
      menu->option_add("DEBUG: move inside desktop", kCommandKeepInside);
      menu->option_add("DEBUG: render speed test", kCommandRenderSpeedTest);
    }
  }

  menu->separator_add();
  // Marks where the option items begin, for the sorting further down. The separator just added
  // stays outside the range.
  int first_option = menu->count();
  if (!is_min) {
    if (!(state_words().flags2 & kState2MenuNoAboveAllItem)) {
      // The check item is given the address of the switch itself, so the switch has to outlive the
      // item. window_menu_open removes the built items before it returns.
      menu->option_add_with_data("Above all", kCommandAboveAll, &window_switches().above_all,
                                 MenuOptionFlag::CheckItem);
    }
    if (!(state_words().flags2 & kState2MenuNoBalloonItem)) {
      menu->option_add_with_data("Balloon help disabled", kCommandBalloonHelpDisabled,
                                 &window_switches().balloon_help_disabled, MenuOptionFlag::CheckItem);
    }
    if (window_switches().edge_gap_applicable) {
      menu->option_add_with_data("Edge gap disabled", kCommandEdgeGapDisabled, &window_switches().edge_gap_disabled,
                                 MenuOptionFlag::CheckItem);
    }
  }
  if (tray_minimize_allowed()) {
    menu->option_add_with_data("Minimize to tray", kCommandMinimizeToTrayOption, &window_switches().minimize_to_tray,
                               MenuOptionFlag::CheckItem);
  }
  if (!is_min && fade_state().transparency_allowed && transparency_supported()) {
    // Each choice pairs its label with the percentage it stands for; the submenu gets the address
    // of the window's setting, and the command then applies it.
    menu->radio_submenu_add("Transparency", &fade_state().transparency_percent, kCommandTransparency, nullptr,
                            {{"none", 0},
                             {"10%", 10},
                             {"20%", 20},
                             {"30%", 30},
                             {"40%", 40},
                             {"50%", 50},
                             {"60%", 60},
                             {"70%", 70},
                             {"80%", 80},
                             {"90%", 90}});
  }
  // The extension runs before the sorting, so items it adds ahead of its first separator are
  // sorted in among the standard options.
  window_menu_extend(menu);
  if (!(state_words().flags2 & kState2MenuOptionsUnsorted)) {
    // The range runs to the next separator or the menu's end. With first_option 9 and a separator
    // at 14, five items from index 9 are sorted.
    int end = first_option;
    while (end < menu->count() && !menu->is_separator(end)) ++end;
    menu->sort_range(first_option, end - first_option);
  }
  // Exit is added after the sorting and behind its own separator, so it stays last. It is left out
  // if closing is refused or disabled.
  if (flags.has(WindowMenuFlag::Exit) && !(state_words().flags & (kStateCloseRefused | kStateCloseDisabled))) {
    menu->separator_add();
    // The flag for no key text wins over the one for Esc; with neither set the item shows Ctrl+F4.
    const char* text = (state_words().flags2 & kState2ExitNoKeyText) ? "E&xit"
                       : (state_words().flags2 & kState2ExitEsc)     ? "E&xit\tEsc"
                                                                     : "E&xit\tCtrl+F4";
    int appearance = close_appearance();
    if (appearance == 1) {
      menu->option_add(text, kCommandExit, &g_picture_window_close);
    } else {
      menu->item_add(text, kCommandExit, appearance);
    }
  }
}

bool WindowBase::window_menu_open(int x, int y, bool by_keyboard) {
  // While a modal child is open the window takes no menu, since its commands would act behind the
  // child.
  if (!hwnd() || is_alive(window_links().modal_child)) return false;
  bool is_min = minimized(this);
  // A point in the client area belongs to the window's content unless its flag allows the menu
  // there. A minimized window skips this test.
  if (!is_min && screen_point_in_client(this, x, y) && !(state_words().flags2 & kState2ClientRightClickMenu))
    return false;
  // Closing another open menu may run code that destroys this window, hence the check that
  // follows.
  menu_popup_close_current();
  if (!is_alive(this) || !hwnd()) return false;
  if (state_words().flags & kStateWindowMenuOpen) return false;
  // Set for as long as the menu is up, so that a second request during the popup's own message
  // handling does not build the items twice.
  state_words().flags |= kStateWindowMenuOpen;
  modes_cancel();
  if (!is_alive(this)) return false;
  // Over the icon the menu drops from the icon's lower left corner, wherever within the icon the
  // click fell.
  if (!is_min && over_icon(x, y)) {
    Point corner = icon_bottom_left_screen_get();
    x = corner.x;
    y = corner.y;
  }
  // The number of items that belong to the window permanently; everything beyond it is removed
  // after the popup.
  int kept = command_state().window_menu.count();
  // Returning true from window_menu_before skips both the building and the popup.
  // window_menu_popup, further down, can likewise replace the default popup after the items are
  // built.
  if (!window_menu_before(&command_state().window_menu, x, y) && is_alive(this)) {
    window_menu_build(&command_state().window_menu,
                      (state_words().flags & kStateCloseRefused) ? WindowMenuFlag::None : WindowMenuFlag::Exit);
    FlagWord<PopupFlag> popup_flags = PopupFlag::RunChoice | PopupFlag::ByKeyboard;
    if (is_min) popup_flags.add(PopupFlag::NoKeyColumn);
    // The flags start out as for the keyboard, and ByKeyboard is taken away again for the mouse.
    if (!by_keyboard) popup_flags.remove(PopupFlag::ByKeyboard);
    if (is_alive(this) && !window_menu_popup(&command_state().window_menu, x, y) && is_alive(this)) {
      menu_popup_at(Point{x, y}, &command_state().window_menu, popup_flags);
    }
  }
  // The chosen command may have destroyed the window along with its menu and flags, so nothing is
  // left to restore. The menu was still dealt with, hence true.
  if (!is_alive(this)) return true;
  // Removed from the end, so the remaining indices stay valid. With 2 kept items and 20 in all,
  // indices 19 down to 2 go, and the next opening builds on the same 2.
  while (command_state().window_menu.count() > kept)
    command_state().window_menu.remove_at(command_state().window_menu.count() - 1);
  state_words().flags &= ~kStateWindowMenuOpen;
  return true;
}

bool WindowBase::window_menu_open_under_icon() {
  // Opened as by keyboard. Without a handle the point is (0, 0), but window_menu_open then returns
  // false before using it.
  Point p = icon_bottom_left_screen_get();
  return window_menu_open(p.x, p.y, true);
}
