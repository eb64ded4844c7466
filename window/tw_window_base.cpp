// WindowBase: construction, the live registry, the window globals, closing
// and the small operations the window procedure calls.
#include <algorithm>
#include <cstdarg>

#include "core/tw_format.h"
#include "system/tw_message_pump.h"
#include "system/tw_user.h"
#include "window/tw_balloon_door.h"
#include "window/tw_window.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_private.h"

namespace {

// Every constructed window object until its destructor runs. The live check
// looks pointers up here, so a stale pointer is never followed.
std::unordered_set<const WindowBase*>& live_windows() {
  // A function-local static is built on first use, so a window constructed during static
  // initialization already finds the set ready.
  static std::unordered_set<const WindowBase*> set;
  return set;
}

WindowBase* g_main_window = nullptr;
HWND g_exception_dialog_owner = nullptr;

std::vector<WindowBase*>& top_level_list() {
  static std::vector<WindowBase*> list;
  return list;
}

void vector_remove(std::vector<WindowBase*>& list, const WindowBase* window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

}  // namespace

// ---- Globals ----

WindowBase* main_window_get() { return g_main_window; }

const std::vector<WindowBase*>& top_level_windows() { return top_level_list(); }

HWND exception_dialog_owner_get() { return g_exception_dialog_owner; }

namespace window_detail {

void main_window_set(WindowBase* window) { g_main_window = window; }

void top_level_add(WindowBase* window) {
  auto& list = top_level_list();
  // A window already listed keeps its place, so adding it twice is harmless and one removal is
  // enough.
  if (std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

void top_level_remove(WindowBase* window) { vector_remove(top_level_list(), window); }

void exception_dialog_owner_set(HWND owner) { g_exception_dialog_owner = owner; }

}  // namespace window_detail

WindowBase* window_from_hwnd(HWND hwnd) {
  if (!hwnd) return nullptr;
  // The user data is only a candidate pointer: is_alive looks it up before anything is read
  // through it, and the handle comparison rejects an object that now stands for another window.
  // close_steps zeroes the slot before DestroyWindow, so messages sent during destruction find no
  // object here.
  auto* window = reinterpret_cast<WindowBase*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!WindowBase::is_alive(window) || window->hwnd() != hwnd) return nullptr;
  return window;
}

// ---- Construction ----

WindowBase::WindowBase() {
  // is_alive needs both this entry and the cookie that fields_reset writes last, so the object
  // counts as alive only once its fields hold their starting values.
  live_windows().insert(this);
  fields_reset();
  // No background chosen (a surface starts solid black): background_paint
  // erases with the skin's window background.
  background().color1 = Color::none();
}

void WindowBase::fields_reset() {
  state_words().flags = 0;
  state_words().flags2 = 0;
  state_words().style = kWindowStyleDefault;
  window_identity().kind = 0;
  window_identity().exit_code = 0;
  window_identity().end_session_exit_code = INT_MIN;
  input_state().cursor = LoadCursorW(nullptr, IDC_ARROW);
  // INT_MIN in both coordinates stands for no known mouse position; close_steps puts the same
  // value back after the handle is destroyed.
  input_state().last_client_mouse = Point{INT_MIN, INT_MIN};
  input_state().last_nc_mouse = Point{INT_MIN, INT_MIN};
  window_links().notify_owner_on_close = true;
  live_cookie_ = kLiveCookie;
}

WindowBase::~WindowBase() {
  // The derived parts are gone: from here on only WindowBase's own
  // operations run, as C++ guarantees for virtual calls in a destructor.
  balloon_door_hide_for(this);
  // This must run while the object is still in the live set, because close() returns at once for a
  // window that is not alive. Forced skips the may_close question.
  close(CloseFlag::Forced | CloseFlag::OffScreen);
  // close_steps unlinks the owner only when it runs to its end. A window that never had a handle
  // returns early there, so the link is removed here as well.
  if (owner() && is_alive(owner())) owner()->owned_remove(this);
  for (WindowBase* w : window_links().owned_windows) {
    // Owned windows that outlive this one lose their pointer to it, so that walks up the owner
    // chain do not reach a destroyed object.
    if (is_alive(w) && w->owner() == this) w->owner_window_ = nullptr;
  }
  window_detail::top_level_remove(this);
  if (g_main_window == this) g_main_window = nullptr;
  animations_release();
  live_cookie_ = 0;
  live_windows().erase(this);
}

bool WindowBase::is_alive(const WindowBase* window) {
  if (!window) return false;
  const auto& set = live_windows();
  // The order matters: the set lookup uses only the pointer's value, and the cookie is read
  // through the pointer only after the lookup has succeeded.
  return set.find(window) != set.end() && window->live_cookie_ == kLiveCookie;
}

bool WindowBase::is_gone() const { return !is_alive(this) || is_closing() || !hwnd(); }

// ---- Closing ----

// The steps after the close guard is set; the guard's owner clears it.
bool WindowBase::close_steps(FlagWord<CloseFlag> flags) {
  WindowBase* w = this;
  // A window without a handle, or one already closing, counts as closed, so the caller gets true.
  if (!w->hwnd() || w->is_closing()) return true;
  if (flags.has(CloseFlag::AsExitCommand)) {
    SendMessageW(w->hwnd(), WM_COMMAND, kCommandExit, 0);
    return true;
  }
  // Taken now because the main window handle is cleared further down, before the quit message is
  // decided.
  bool is_main = w->hwnd() == main_window_handle_get();
  window_detail::position_text_take(w);
  if (w->close_veto()) return false;
  // The modal child has to close first, and its refusal stops this close while nothing has been
  // torn down yet. Forced does not skip this step or the veto above; it skips only may_close
  // below.
  if (w->window_links().modal_child) {
    if (WindowBase::is_alive(w->window_links().modal_child) && !w->window_links().modal_child->close(flags))
      return false;
    w->window_links().modal_child = nullptr;
  }
  if (!flags.has(CloseFlag::Forced) && !w->may_close(flags.with(CloseFlag::Request))) return false;

  // From here on the close is no longer refused: is_closing() turns nested attempts into an
  // immediate true, and the steps below only tear down.
  w->state_words().flags |= kStateClosing;
  w->modes_cancel();
  // A copy is walked because each closing window removes itself from the owner's list through
  // owned_remove. The walk goes from the back of the list to the front.
  std::vector<WindowBase*> owned = w->window_links().owned_windows;
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    if (WindowBase::is_alive(*it)) (*it)->close(flags);
  }
  w->window_links().owned_windows.clear();
  if (!w->owner()) window_detail::top_level_remove(w);
  w->closing();
  // closing() is a hook that may delete the object, so w is checked before it is used again. The
  // same check follows the other calls that can run outside code; a window that is gone counts as
  // closed.
  if (!WindowBase::is_alive(w)) return true;
  balloon_door_window_closing(w);
  if (!WindowBase::is_alive(w)) return true;
  if (!flags.has(CloseFlag::OffScreen) && !w->state_words().style.has(WindowStyle::Child) && !w->fade_out_start())
    w->fade_wait();
  if (!WindowBase::is_alive(w)) return true;
  w->closing_released();

  // The owner is read only now, since the hooks above may have destroyed it. The local copy is
  // needed after owner_window_ is cleared.
  WindowBase* owner = WindowBase::is_alive(w->owner()) ? w->owner() : nullptr;
  bool modal = (w->state_words().flags & kStateModalToOwner) != 0;
  if (modal) {
    if (owner) {
      // Another modal window of the owner still open (a box that a modal
      // dialog showed over the same owner) keeps the owner disabled and is
      // its modal child again: the dialog stays over it and the owner takes
      // no input behind it.
      WindowBase* still = nullptr;
      for (WindowBase* o : owner->window_links().owned_windows) {
        if (o != w && WindowBase::is_alive(o) && o->hwnd() && !o->is_closing() &&
            (o->state_words().flags & kStateModalToOwner)) {
          still = o;
        }
      }
      if (still) {
        owner->window_links().modal_child = still;
      } else {
        // The owner is enabled again before this window is destroyed. Otherwise Windows would find
        // it disabled when choosing the next window to activate and could pick another program's.
        owner->disable(false);
      }
    } else if (w->window_links().parent_handle) {
      EnableWindow(w->window_links().parent_handle, TRUE);
    }
  }
  w->tray_icons_drop();
  w->before_unlink();
  if (g_exception_dialog_owner == w->hwnd()) g_exception_dialog_owner = w->window_links().parent_handle;
  if (owner) {
    owner->owned_remove(w);
    // The owner comes forward only for an ordinary close: not during shutdown, not after a modal
    // window, and not when the owner is minimized or hidden or this window is a child or has a
    // kind other than 0.
    if (!framework_is_shutting_down() && !modal && !window_is_minimized(owner->hwnd()) &&
        window_is_visible(owner->hwnd()) && !w->state_words().style.has(WindowStyle::Child) &&
        w->window_identity().kind == 0) {
      owner->bring_to_front();
    }
  }
  w->owner_window_ = nullptr;
  w->window_links().parent_handle = nullptr;

  HWND hwnd = w->hwnd();
  if (g_main_window == w) g_main_window = nullptr;
  if (main_window_handle_get() == hwnd) main_window_handle_set(nullptr);
  // Cutting the link from handle to object makes window_from_hwnd answer null for the messages
  // that DestroyWindow sends.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  w->window_identity().created = false;
  if (w->dc_kind == kDcWindow) window_detail::own_dc_release(w);
  if ((w->state_words().flags & kStateMoveOffScreen) || flags.has(CloseFlag::OffScreen)) {
    SetWindowPos(hwnd, nullptr, 32000, 32000, 1, 1,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER |
                     SWP_NOSENDCHANGING | SWP_DEFERERASE);
  }
  DestroyWindow(hwnd);
  // The handle is cleared before after_close(), so that hook sees a window without a handle and
  // may delete the object, as the check below allows for.
  w->hwnd_ = nullptr;
  w->window_placement().size_applied = false;
  w->input_state().last_client_mouse = Point{INT_MIN, INT_MIN};
  w->input_state().last_nc_mouse = Point{INT_MIN, INT_MIN};
  w->after_close();
  if (!WindowBase::is_alive(w)) return true;

  if (is_main) {
    // The exit code was set before the close began; the default OK command, for example, stores 1
    // and then closes, which ends the message loop with 1.
    PostQuitMessage(w->window_identity().exit_code);
  } else if (owner && WindowBase::is_alive(owner) && !framework_is_shutting_down()) {
    // A balloon waits until the pointer moves from where it is now.
    balloon_door_cursor_remember();
    // The owner's default answer to this command sets its cursor again, as the pointer may now lie
    // over it without having moved.
    if (w->window_links().notify_owner_on_close) SendMessageW(owner->hwnd(), WM_COMMAND, kCommandOwnedClosed, 0);
  }
  return true;
}

bool WindowBase::close(FlagWord<CloseFlag> flags) {
  if (!is_alive(this)) return true;
  // A close() reached from inside a running one returns false and does nothing, so close_steps
  // never runs nested for the same window.
  if (window_guards().close) return false;
  window_guards().close = true;
  bool result = true;
  try {
    result = close_steps(flags);
  } catch (...) {
    // An exception from a hook ends the steps where they stand and is reported as closed; it does
    // not leave this function.
    result = true;
  }
  // The steps may have deleted the object, and the guard lives inside it, so it is released only
  // on a live window.
  if (is_alive(this)) window_guards().close = false;
  return result;
}

// ---- Small operations ----

LRESULT WindowBase::default_process(uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (!hwnd()) return 0;
  // The A and W versions read text parameters differently, so the choice has to follow the kind of
  // window that was created.
  return window_identity().unicode ? DefWindowProcW(hwnd(), message, wparam, lparam)
                                   : DefWindowProcA(hwnd(), message, wparam, lparam);
}

void WindowBase::close_disabled_set(bool on) {
  if (on) {
    state_words().flags |= kStateCloseDisabled;
  } else {
    state_words().flags &= ~kStateCloseDisabled;
  }
}

WindowBase* WindowBase::root_owner() {
  // The walk stops at the last live owner. If A owns B and B owns C, C gives A, and A gives
  // itself; live_owner differs only in giving null for A.
  WindowBase* w = this;
  while (is_alive(w->owner())) w = w->owner();
  return w;
}

WindowBase* WindowBase::live_owner() {
  WindowBase* last = nullptr;
  for (WindowBase* w = owner(); is_alive(w); w = w->owner()) last = w;
  return last;
}

void WindowBase::title_set(const char* text) {
  window_identity().title = text ? text : "";
  // The narrow and the wide title exclude each other: setting one frees the other, so no stale
  // text stays behind. Null gives an empty title.
  window_identity().title_wide.free();
  if (hwnd()) window_text_set_a(hwnd(), window_identity().title.c_str());
  caption_refresh_if_custom();
}

void WindowBase::title_set_wide(const char16_t* text) {
  window_identity().title_wide.free();
  if (text) window_identity().title_wide.assign_wide(text);
  window_identity().title.free();
  if (hwnd()) window_text_set_w(hwnd(), window_identity().title_wide.w_str());
  caption_refresh_if_custom();
}

void WindowBase::owned_windows_post(uint32_t message, WPARAM wparam, LPARAM lparam) {
  for (WindowBase* w : window_links().owned_windows) {
    // Messages are posted, not sent, so no handler runs during the loop and the list cannot change
    // under it.
    if (is_alive(w) && w->hwnd()) PostMessageA(w->hwnd(), message, wparam, lparam);
  }
}

void WindowBase::broadcast_to_owned(uint32_t code, int32_t argument) {
  owned_windows_post(window_detail::broadcast_message(), code, argument);
}

void WindowBase::broadcast_post(uint32_t code, int32_t argument) {
  if (hwnd()) PostMessageA(hwnd(), window_detail::broadcast_message(), code, argument);
}

// ---- Default virtual operations ----

void WindowBase::closing_released() {
  // Focus is dropped only if this very window holds it and no activation lock is in force.
  if (hwnd() && GetFocus() == hwnd() && window_locks().activate <= 0) SetFocus(nullptr);
}

void WindowBase::raise_if_no_modal_child() {
  if (!is_alive(window_links().modal_child)) bring_to_front();
}

void WindowBase::activate(bool active) {
  // related_window is the child that last gained the focus, recorded by focus_change_query. When
  // the owner is activated it hands the focus back there, provided the child still belongs to it
  // and has a handle.
  if (active && is_alive(window_links().related_window) && window_links().related_window->owner() == this &&
      window_links().related_window->hwnd()) {
    SendMessageW(window_links().related_window->hwnd(), WM_COMMAND, kCommandFocusTake, 0);
  }
}

bool WindowBase::may_close_from_system_menu() {
  if (state_words().flags & kStateSystemCloseIsOk) {
    SendMessageW(hwnd(), WM_COMMAND, kCommandOk, 0);
    return true;
  }
  return (state_words().flags & kStateCloseDisabled) != 0;
}

void WindowBase::command(int id) { WindowRoutes::window_command_run(this, id); }

bool WindowBase::idle() {
  window_detail::idle_sleep(20);
  return false;
}

bool WindowBase::focus_change_query(bool gained, HWND other) {
  if (gained) {
    // A window that gains the focus itself forgets its remembered child; a child window then
    // records itself with its owner for the owner's next activation.
    window_links().related_window = nullptr;
    if (state_words().style.has(WindowStyle::Child) && is_alive(owner())) owner()->window_links().related_window = this;
  }
  return true;
}

int WindowBase::set_cursor(int x, int y) {
  // Over the frame the hit code chooses the cursor; over the client area
  // the window's own.
  if (hwnd()) {
    Point p{x, y};
    point_client_to_screen(p);
    int code = hit_test_screen(p.x, p.y);
    if (code != kHitClient) {
      int answer = hit_cursor_set(code);
      // A negative answer means the hit code chose no cursor, and the window's own is used after
      // all.
      if (answer >= 0) return answer;
    }
  }
  cursor_set(input_state().cursor);
  return 0;
}
