// The window system's tests' door to the window's own steps that have no
// message or route: the tests of window/ check these steps one at a time.
// Only tests use it (window/tests and the tests of the layers built on the
// window system); everything else reaches a window through its services,
// its messages and its routes. It is built on the window system's own door
// (WindowRoutes, window/tw_window_private.h): the steps those routes already
// reach are not written again here, only the ones no route needs.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "window/tw_menu.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

// Static forwarders: each takes the window it works on and calls the step of the same name on it,
// so a test can run a single step without a message. Nothing is checked on the way, so the pointer
// must name a live object. With decltype(auto) a forwarder returns exactly what the step returns:
// a reference stays a reference, and a test can then change the window's own record through it.
// Friendship is not inherited in C++, so deriving from WindowRoutes brings that class's members
// here, but not any access it has to WindowBase.
class WindowTestAccess : public WindowRoutes {
 public:
  // A static function of WindowBase, so the pointer is passed as an argument and is not
  // dereferenced here.
  static HWND root_owner_handle_get(WindowBase* window) { return WindowBase::root_owner_handle_get(window); }
  // The state accessors come in pairs. The constness of the pointer picks the overload, so a test
  // holding a const window gets what the const accessor offers.
  static decltype(auto) fade_state(WindowBase* window) { return window->fade_state(); }
  static decltype(auto) fade_state(const WindowBase* window) { return window->fade_state(); }
  static decltype(auto) tray_state(WindowBase* window) { return window->tray_state(); }
  static decltype(auto) tray_state(const WindowBase* window) { return window->tray_state(); }
  static decltype(auto) animation_registry(WindowBase* window) { return window->animation_registry(); }
  static decltype(auto) animation_registry(const WindowBase* window) { return window->animation_registry(); }
  static decltype(auto) fade_stop(WindowBase* window) { return window->fade_stop(); }
  // The step runs on the owner and the window to take out is its argument. Both have the same
  // type, so the compiler does not notice if they are swapped.
  static decltype(auto) owned_remove(WindowBase* owner, WindowBase* window) { return owner->owned_remove(window); }
  // Takes UTF-16 text for both parts, unlike caption_native_set, which takes char text.
  static decltype(auto) title_set_with_note(WindowBase* window, const char16_t* name, const char16_t* note) {
    return window->title_set_with_note(name, note);
  }
  static decltype(auto) icon_send(WindowBase* window) { return window->icon_send(); }
  static decltype(auto) minimize_disabled_set(WindowBase* window, bool on) { return window->minimize_disabled_set(on); }
  static decltype(auto) caption_button_count(WindowBase* window) { return window->caption_button_count(); }
  static decltype(auto) frame_hit_input_get(WindowBase* window) { return window->frame_hit_input_get(); }
  // Code, x and y are all int, so a wrong order compiles without complaint.
  static decltype(auto) caption_action(WindowBase* window, int code, int x, int y) {
    return window->caption_action(code, x, y);
  }
  static decltype(auto) hit_cursor_set(WindowBase* window, int code) { return window->hit_cursor_set(code); }
  static decltype(auto) icon_pulse_set(WindowBase* window, bool on) { return window->icon_pulse_set(on); }
  static decltype(auto) minimized_flag_get(const WindowBase* window) { return window->minimized_flag_get(); }
  static decltype(auto) tray_minimize_allowed(const WindowBase* window) { return window->tray_minimize_allowed(); }
  static decltype(auto) no_min_max_running(WindowBase* window) { return window->no_min_max_running(); }
  // The flags are a plain int here, not a typed FlagWord as in recent_file_add, so the compiler
  // cannot check which flags are meant.
  static decltype(auto) minimize_to_tray_guarded(WindowBase* window, int flags) {
    return window->minimize_to_tray_guarded(flags);
  }
  // The animation is handed on as a bare pointer. This class neither owns nor frees it, so the
  // test has to settle its lifetime with the window.
  static decltype(auto) tray_icon_add_animated(WindowBase* window, int id, IconAnimation* animation,
                                               const String& tip) {
    return window->tray_icon_add_animated(id, animation, tip);
  }
  static decltype(auto) tray_icon_remove_animated(WindowBase* window, int id) {
    return window->tray_icon_remove_animated(id);
  }
  static decltype(auto) tray_icon_set(WindowBase* window, Picture* icon) { return window->tray_icon_set(icon); }
  // Finds by id, while animation_at finds by a point.
  static decltype(auto) animation_get(const WindowBase* window, int id) { return window->animation_get(id); }
  static decltype(auto) animation_at(const WindowBase* window, Point point) { return window->animation_at(point); }
  static decltype(auto) min_size_set(WindowBase* window, Size size) { return window->min_size_set(size); }
  static decltype(auto) fixed_rect_set(WindowBase* window, const Rect& rect) { return window->fixed_rect_set(rect); }
  static decltype(auto) is_at_default_position(WindowBase* window) { return window->is_at_default_position(); }
  // The store is passed by reference and not copied, so a test can give the same one to
  // position_store and then to this call to check a round trip.
  static decltype(auto) position_load(WindowBase* window, VarStore& store, const char* name) {
    return window->position_load(store, name);
  }
  static decltype(auto) position_store(WindowBase* window, VarStore& store, const char* name) {
    return window->position_store(store, name);
  }
  static decltype(auto) has_capture(const WindowBase* window) { return window->has_capture(); }
  static decltype(auto) render_speed_test(WindowBase* window) { return window->render_speed_test(); }
  static decltype(auto) feedback_mail(WindowBase* window, const String& address) {
    return window->feedback_mail(address);
  }
  // effect is handed on as a pointer, so the step can write its choice straight into the caller's
  // variable. drop_menu_run_event is the form that takes a whole DropEvent.
  static decltype(auto) drop_menu_run(WindowBase* window, Point point, DWORD* effect, bool shortcut_allowed) {
    return window->drop_menu_run(point, effect, shortcut_allowed);
  }
  static decltype(auto) erase_skip_get(const WindowBase* window) { return window->erase_skip_get(); }
  static decltype(auto) back_buffer_prepare(WindowBase* window, Size size) { return window->back_buffer_prepare(size); }
  // The rectangle comes back through out, so the caller supplies the storage; whatever the step
  // itself returns is passed on as well.
  static decltype(auto) client_rect_scaled_get(const WindowBase* window, Rect* out) {
    return window->client_rect_scaled_get(out);
  }
  static decltype(auto) client_height_get(const WindowBase* window) { return window->client_height_get(); }
  static decltype(auto) client_height_scaled_get(const WindowBase* window) {
    return window->client_height_scaled_get();
  }
  static decltype(auto) frame_left_get(const WindowBase* window) { return window->frame_left_get(); }
  static decltype(auto) frame_top_get(const WindowBase* window) { return window->frame_top_get(); }
  static decltype(auto) frame_bottom_get(const WindowBase* window) { return window->frame_bottom_get(); }
  static decltype(auto) nonclient_size_get(const WindowBase* window) { return window->nonclient_size_get(); }
  // The point is taken by reference so that it can be converted in place. A test that still needs
  // the old coordinates must copy them first.
  static decltype(auto) point_unscaled_to_screen(const WindowBase* window, Point& point) {
    return window->point_unscaled_to_screen(point);
  }
  // Works on the caller's rectangle, as the point conversions do on the caller's point.
  static decltype(auto) rect_from_screen(const WindowBase* window, Rect& rect) {
    return window->rect_from_screen(rect);
  }
  static decltype(auto) client_contains(const WindowBase* window, const Point& client_point) {
    return window->client_contains(client_point);
  }
  static decltype(auto) under_point(const WindowBase* window, const Point& point) { return window->under_point(point); }
  // The counterpart of owned_remove, with the same order: the owner first, then the window to
  // enter.
  static decltype(auto) owned_add(WindowBase* owner, WindowBase* window) { return owner->owned_add(window); }
  static decltype(auto) root_get(WindowBase* window) { return window->root_get(); }
  static decltype(auto) owner_hidden(const WindowBase* window) { return window->owner_hidden(); }
  static decltype(auto) has_focus_within(const WindowBase* window) { return window->has_focus_within(); }
  // The on argument decides the direction, whereas show_up_owner_chain takes none.
  static decltype(auto) show_chain(WindowBase* window, bool on) { return window->show_chain(on); }
  static decltype(auto) show_up_owner_chain(WindowBase* window) { return window->show_up_owner_chain(); }
  static decltype(auto) activate_by_kind(WindowBase* window, int kind) { return window->activate_by_kind(kind); }
  static decltype(auto) foreground_take(WindowBase* window) { return window->foreground_take(); }
  static decltype(auto) style_get(const WindowBase* window) { return window->style_get(); }
  // Takes the style as a raw 32-bit word and not as WindowStyle values, so a test has to convert
  // typed styles itself.
  static decltype(auto) style_set(WindowBase* window, uint32_t style) { return window->style_set(style); }
  static decltype(auto) ex_style_get(const WindowBase* window) { return window->ex_style_get(); }
  static decltype(auto) is_main_window(const WindowBase* window) { return window->is_main_window(); }
  // box is an output pointer beside the returned value; both reach the test unchanged.
  static decltype(auto) region_get(const WindowBase* window, Rect* box) { return window->region_get(box); }
  // The fraction is passed on as it is, with no range check here, so a test can also try values
  // outside the usual range.
  static decltype(auto) transparency_set(WindowBase* window, double fraction) {
    return window->transparency_set(fraction);
  }
  static decltype(auto) transparency_apply(WindowBase* window) { return window->transparency_apply(); }
  // Removes by path; recent_file_remove_at removes by position. Positions may shift after a
  // removal, so a test that removes several by index should count again.
  static decltype(auto) recent_file_remove(WindowBase* window, const String& path) {
    return window->recent_file_remove(path);
  }
  static decltype(auto) recent_file_remove_at(WindowBase* window, int index) {
    return window->recent_file_remove_at(index);
  }
  // A single call with a store that it may change; no separate load and store as there is for the
  // position.
  static decltype(auto) recent_files_exchange(WindowBase* window, VarStore& store) {
    return window->recent_files_exchange(store);
  }
  static decltype(auto) can_invalidate(const WindowBase* window) { return window->can_invalidate(); }
  static decltype(auto) invalidate_scaled_rect(WindowBase* window, const Rect& rect) {
    return window->invalidate_scaled_rect(rect);
  }
  static decltype(auto) relayout_if_pending(WindowBase* window) { return window->relayout_if_pending(); }
  static decltype(auto) shape_apply(WindowBase* window) { return window->shape_apply(); }
  // Takes the canvas as a pointer, while caption_paint takes a reference.
  static decltype(auto) frame_border_paint(WindowBase* window, Canvas* canvas, FlagWord<FrameBorderFlag> flags) {
    return window->frame_border_paint(canvas, flags);
  }
  static decltype(auto) monitor_index_get(WindowBase* window) { return window->monitor_index_get(); }
  static decltype(auto) monitor_rect_get(WindowBase* window, Rect* out) { return window->monitor_rect_get(out); }
  // The id is an int and the argument an LPARAM, so the argument can carry a pointer-sized value,
  // as in a WM_COMMAND message.
  static decltype(auto) command_send_unfiltered(WindowBase* window, int id, LPARAM argument) {
    return window->command_send_unfiltered(id, argument);
  }
  static decltype(auto) parent_command_post(WindowBase* window, int id, LPARAM argument) {
    return window->parent_command_post(id, argument);
  }
  // x and y come before the keyboard flag. An int converts silently to bool, so a wrong order
  // would compile.
  static decltype(auto) window_menu_open(WindowBase* window, int x, int y, bool by_keyboard) {
    return window->window_menu_open(x, y, by_keyboard);
  }
  // text and picture are bare pointers that are only handed on; nothing is copied or kept in this
  // class.
  static decltype(auto) window_menu_item_add(WindowBase* window, const char* text, int command, Picture* picture,
                                             FlagWord<MenuOptionFlag> flags) {
    return window->window_menu_item_add(text, command, picture, flags);
  }
  static decltype(auto) menu_bar_has_selection(const WindowBase* window) { return window->menu_bar_has_selection(); }
  static decltype(auto) menu_bar_keyboard_mode_toggle(WindowBase* window) {
    return window->menu_bar_keyboard_mode_toggle();
  }
  // Expects window coordinates, not screen coordinates; point_screen_to_window converts in place
  // first if needed.
  static decltype(auto) menu_bar_hit_test(WindowBase* window, Point window_point) {
    return window->menu_bar_hit_test(window_point);
  }
  // Records and steps of WindowBase that its services and routes reach
  // only as parts of larger ones.
  static decltype(auto) drag_pending(WindowBase* window) { return window->drag_pending(); }
  // The const twin of the accessor above: it lets a check read the drag record without being able
  // to change it by accident, if the const accessor returns a const view.
  static decltype(auto) drag_pending(const WindowBase* window) { return window->drag_pending(); }
  static decltype(auto) input_state(WindowBase* window) { return window->input_state(); }
  static decltype(auto) input_state(const WindowBase* window) { return window->input_state(); }
  static decltype(auto) caption_paint(WindowBase* window, Canvas& canvas) { return window->caption_paint(canvas); }
  static decltype(auto) close_disabled_get(const WindowBase* window) { return window->close_disabled_get(); }
  // While this is on, SC_CLOSE leaves the window open even without a veto; the closing tests
  // switch it on and off again to show that.
  static decltype(auto) close_disabled_set(WindowBase* window, bool on) { return window->close_disabled_set(on); }
  static decltype(auto) escape_closes_get(const WindowBase* window) { return window->escape_closes_get(); }
  static decltype(auto) maximizable_set(WindowBase* window, bool on) { return window->maximizable_set(on); }
  static decltype(auto) is_top_level(const WindowBase* window) { return window->is_top_level(); }
  static decltype(auto) is_foreground_chain(const WindowBase* window) { return window->is_foreground_chain(); }
  static decltype(auto) activate_native(WindowBase* window) { return window->activate_native(); }
  // Takes a plain char string; the step of the same name gets the pointer itself.
  static decltype(auto) caption_native_set(WindowBase* window, const char* text) {
    return window->caption_native_set(text);
  }
  static decltype(auto) native_text_get(const WindowBase* window) { return window->native_text_get(); }
  static decltype(auto) erase_skip_set(WindowBase* window, bool on) { return window->erase_skip_set(on); }
  static decltype(auto) client_rect_screen_get(const WindowBase* window, Rect* out) {
    return window->client_rect_screen_get(out);
  }
  static decltype(auto) client_height_set(WindowBase* window, int height) { return window->client_height_set(height); }
  static decltype(auto) owner_work_area_get(WindowBase* window) { return window->owner_work_area_get(); }
  static decltype(auto) control_margin_get(const WindowBase* window) { return window->control_margin_get(); }
  static decltype(auto) frame_horizontal_get(const WindowBase* window) { return window->frame_horizontal_get(); }
  static decltype(auto) frame_vertical_get(const WindowBase* window) { return window->frame_vertical_get(); }
  static decltype(auto) origin_get(const WindowBase* window) { return window->origin_get(); }
  // Static in WindowBase like root_owner_handle_get, but returns the owner in the form of the
  // object and not of its handle.
  static decltype(auto) root_owner_get(WindowBase* window) { return WindowBase::root_owner_get(window); }
  // Returning the call from a void function compiles only if the step is void too, so the build
  // breaks here if that step ever starts to return a value.
  static void point_from_screen(const WindowBase* window, Point& point) { return window->point_from_screen(point); }
  static void point_window_to_screen(const WindowBase* window, Point& point) {
    return window->point_window_to_screen(point);
  }
  static decltype(auto) rect_window_to_screen(const WindowBase* window, Rect& rect) {
    return window->rect_window_to_screen(rect);
  }
  // Takes a ready icon handle, where tray_icon_add_animated takes an animation. The handle is
  // passed on and not destroyed here.
  static decltype(auto) tray_icon_add(WindowBase* window, int id, HICON icon, const String& tip) {
    return window->tray_icon_add(id, icon, tip);
  }
  static decltype(auto) mouse_move_dispatch(WindowBase* window, Point point, int32_t flags) {
    return window->mouse_move_dispatch(point, flags);
  }
  // Capture belongs to the thread's input and not to one test, so a test that takes it should give
  // it back with capture_release.
  static decltype(auto) capture_set(WindowBase* window) { return window->capture_set(); }
  static decltype(auto) capture_release(WindowBase* window) { return window->capture_release(); }
  // Windows keeps one caret per message queue, so a caret made here replaces one that another
  // window of the same thread had. Pair it with caret_destroy.
  static decltype(auto) caret_create(WindowBase* window, int width, int height) {
    return window->caret_create(width, height);
  }
  static decltype(auto) caret_destroy(WindowBase* window) { return window->caret_destroy(); }
  static decltype(auto) caret_move(WindowBase* window, int x, int y) { return window->caret_move(x, y); }
  static decltype(auto) caret_show(WindowBase* window, bool on) { return window->caret_show(on); }
  static decltype(auto) caret_place(WindowBase* window, const Rect& rect) { return window->caret_place(rect); }
  // The control pointer is only handed on, so the control has to outlive the armed drag or
  // drag_disarm has to come first.
  static decltype(auto) drag_arm(WindowBase* window, int32_t button, const Rect& rect, Control* control) {
    return window->drag_arm(button, rect, control);
  }
  static decltype(auto) drag_disarm(WindowBase* window) { return window->drag_disarm(); }
  // The event is taken by reference, so what the step writes into it is visible to the test
  // afterwards.
  static decltype(auto) drop_menu_run_event(WindowBase* window, DropEvent& event, bool shortcut_allowed) {
    return window->drop_menu_run_event(event, shortcut_allowed);
  }
  // The flags are typed, so only RecentFileFlag values are accepted.
  static decltype(auto) recent_file_add(WindowBase* window, const String& path, FlagWord<RecentFileFlag> flags) {
    return window->recent_file_add(path, flags);
  }
  static decltype(auto) recent_files_clear(WindowBase* window) { return window->recent_files_clear(); }
  // The test supplies the menu to be filled, and it stays the test's to clean up as far as this
  // class is concerned.
  static decltype(auto) recent_files_menu_build(WindowBase* window, Menu* menu) {
    return window->recent_files_menu_build(menu);
  }
  // The client is passed as a bare pointer and is not owned here.
  static decltype(auto) menu_client_set(WindowBase* window, MenuClient* client) {
    return window->menu_client_set(client);
  }
  // The index counts from 0, and a null answer marks the end of the bar; menu_bar_pictures depends
  // on that to stop.
  static decltype(auto) menu_bar_menu_get(WindowBase* window, int index) { return window->menu_bar_menu_get(index); }
  // The options of the window's menu bar, as (text, picture): every option
  // of the menu titled `title`, and elsewhere the options carrying one of
  // `commands`, in the bar's order.
  static std::vector<std::pair<std::string, Picture*>> menu_bar_pictures(WindowBase* window, const char* title,
                                                                        const std::vector<int32_t>& commands) {
    // The texts are copied into strings, but the pictures stay borrowed pointers, valid only as
    // long as the pictures themselves.
    std::vector<std::pair<std::string, Picture*>> out;
    // The menu is declared in the loop's condition, so the first null ends the walk and no count
    // of the menus is needed.
    for (int i = 0; Menu* menu = window->menu_bar_menu_get(i); ++i) {
      // The whole title must match, with case. If several menus carry the title, each of them is
      // taken in full.
      const bool whole = std::string(menu->title.c_str()) == title;
      for (int j = 0; j < menu->count(); ++j) {
        const MenuOption* option = menu->at(j);
        // One test for both reasons, so an option is added once even if both hold. With title
        // "File" and commands {40}, each option of File is listed, a 40 among them once, and from
        // the other menus only those with command 40.
        if (whole || std::find(commands.begin(), commands.end(), option->command) != commands.end())
          out.emplace_back(option->text_get(), option->picture);
      }
    }
    // Empty if neither the title nor a command matched, so a test should check the size before it
    // reads an entry.
    return out;
  }
  // Looks up by id, while menu_bar_menu_get counts by position.
  static decltype(auto) menu_bar_menu_find(WindowBase* window, int id) { return window->menu_bar_menu_find(id); }
  static decltype(auto) menu_bar_open(WindowBase* window, int index) { return window->menu_bar_open(index); }
  // The character is an int, so a value taken from a message parameter can be passed after a plain
  // conversion.
  static decltype(auto) menu_bar_open_hotkey(WindowBase* window, int character) {
    return window->menu_bar_open_hotkey(character);
  }
  // A signed step, so one call serves both directions.
  static decltype(auto) menu_bar_step(WindowBase* window, int delta) { return window->menu_bar_step(delta); }
  static decltype(auto) menu_bar_contains(const WindowBase* window, const Point& window_point) {
    return window->menu_bar_contains(window_point);
  }
  // Has no return, unlike point_from_screen above, so a result of the step would be dropped
  // silently.
  static void point_screen_to_window(const WindowBase* window, Point& point) { window->point_screen_to_window(point); }
  // The point is const here, so unlike the conversions this check leaves the caller's coordinates
  // as they were.
  static decltype(auto) screen_contains(const WindowBase* window, const Point& point) {
    return window->screen_contains(point);
  }
  // The window's paint hook over a rectangle of its canvas.
  static void paint(WindowBase* window, Canvas* canvas, const Rect& rect) { window->paint(canvas, rect); }
};
