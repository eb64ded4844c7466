// The window manager's surroundings: the presenter, input, carets,
// cursors and key state. System metrics, colours, monitors and message
// boxes are in user_system_metrics.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi_surface.h"
#include "platform/kernel.h"
#include "platform/keysyms.h"
#include "platform/polite_end.h"
#include "platform/session_end.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/user_private.h"

namespace user_internal {

namespace {

// Headless: nothing is shown, nobody answers.
class HeadlessPresenter : public Presenter {
 public:
  const char* name() const override { return "headless"; }
  std::vector<PresenterMonitor> monitors() override {
    PresenterMonitor m{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, true, "\\\\.\\DISPLAY1"};
    return {m};
  }
  void window_created(HWND, const RECT&, DWORD, DWORD) override {}
  void window_destroyed(HWND) override {}
  void window_shown(HWND, bool, bool) override {}
  void window_moved(HWND, const RECT&) override {}
  void window_title_set(HWND, const std::u16string&) override {}
  void window_state_set(HWND, bool, bool) override {}
  void window_topmost_set(HWND, bool) override {}
  void window_painted(HWND, cairo_surface_t*, const RECT&) override {}
  void window_activated(HWND) override {}
  void cursor_shape_set(int) override {}
  // With nobody to answer, the caption and then the text go to stderr, flushed at once so that
  // they are out even when the process ends right after.
  int message_box(HWND, const std::u16string& text, const std::u16string& caption, UINT type) override {
    std::string c = to_utf8(caption), t = to_utf8(text);
    std::fprintf(stderr, "%s\n%s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    return -1;  // the default button
  }
};

}  // namespace

// Made on the first call and kept until user_presenter_set replaces it; every call needs the lock,
// since the check and the assignment must be one step. An unset or empty DISPLAY skips the X11
// attempt, and a null result from that attempt ends in the headless presenter too, so the return
// value is never null.
Presenter* presenter_locked() {
  State& s = state();
  if (!s.presenter) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) s.presenter = presenter_x11_create();
    // The desktop's session manager tells a program with windows that the
    // session ends; a polite end from outside (SIGTERM, SIGHUP) ends it the
    // same way.
    if (s.presenter) {
      session_manager_connect();
      polite_end_watch();
    }
    if (!s.presenter) s.presenter = new HeadlessPresenter;
    // These follow the choice of presenter because the DPI is asked from it. They run once for
    // each presenter made here, so again after user_presenter_set(nullptr) has cleared the old
    // one.
    paint_provider_install();
    gdi_screen_dpi_set(s.presenter->dpi());
  }
  return s.presenter;
}

// The list is a cache: a filled one is returned to unchanged, so whoever wants fresh monitors
// clears s.monitors first, as user_presenter_set and user_input_display_changed do. Afterwards it
// holds at least one monitor, which the front() below relies on.
void monitors_load_locked() {
  State& s = state();
  if (!s.monitors.empty()) return;
  for (const PresenterMonitor& m : presenter_locked()->monitors()) {
    Monitor mine{m.rect, m.work, m.primary, {}};
    // The copy goes by the size of the array, not by the length of the string, so the last byte is
    // set to zero to make sure the name ends inside it.
    std::memcpy(mine.name, m.name, sizeof(mine.name));
    mine.name[31] = 0;
    s.monitors.push_back(mine);
  }
  if (s.monitors.empty())
    s.monitors.push_back(Monitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, true, "DISPLAY1"});
  // The primary monitor goes first, the others keep their order.
  auto primary = std::find_if(s.monitors.begin(), s.monitors.end(), [](const Monitor& m) { return m.primary; });
  // Rotating only the range up to and including the primary moves it to the front without
  // swapping: A, B, P, C becomes P, A, B, C. When no monitor is marked primary the list stays as
  // it came and its first entry gives the screen size.
  if (primary != s.monitors.end()) std::rotate(s.monitors.begin(), primary, primary + 1);
  const RECT& r = s.monitors.front().rect;
  gdi_screen_size_set(r.right - r.left, r.bottom - r.top);
}

void window_moved_by_desktop(HWND window, const RECT& rect, std::function<bool()> current) {
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!thread) return;
  // The window hears it on its own thread, as if SetWindowPos had been
  // called there.
  run_on_thread(thread, [=] {
    if (current && !current()) return;
    RECT now_at;
    // News of a place the window already has ends here, so the window is not sent position
    // messages for nothing. A window destroyed while the work waited fails GetWindowRect and ends
    // here as well.
    if (!GetWindowRect(window, &now_at) || EqualRect(&now_at, &rect)) return;
    set_window_pos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  });
}

}  // namespace user_internal

using user_internal::HeadlessPresenter;
using user_internal::monitors_load_locked;
using user_internal::mouse_activate_and_post;
using user_internal::now;
using user_internal::presenter_locked;
using user_internal::Queue;
using user_internal::queue_current;
using user_internal::queue_of;
using user_internal::run_on_thread;
using user_internal::State;
using user_internal::state;
using user_internal::thread_changed;
using user_internal::Window;
using user_internal::window_activation_heard;
using user_internal::window_moved_by_desktop;
using user_internal::window_of;
using user_internal::window_of_quiet;

Presenter* user_presenter() {
  std::lock_guard<std::mutex> hold(state().lock);
  return presenter_locked();
}

// Never waits and never makes a presenter, unlike user_presenter: null says that the lock was held
// at that moment, which a caller can tell apart from the answer for no presenter made yet.
const char* user_presenter_name_if_made() {
  State& s = state();
  if (!s.lock.try_lock()) return nullptr;
  const char* name = s.presenter ? s.presenter->name() : "";
  s.lock.unlock();
  return name;
}

// Takes ownership of the presenter given and deletes the one before. Null is allowed: the windows
// then count as not presented, and the next presenter_locked() call makes a new presenter.
void user_presenter_set(Presenter* presenter) {
  State& s = state();
  Presenter* old;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    old = s.presenter;
    s.presenter = presenter;
    // The monitors belong to the old presenter; emptying the list makes the next
    // monitors_load_locked ask the new one.
    s.monitors.clear();
    // The screen's resolution is the new presenter's (the next one's once
    // it is made).
    gdi_screen_dpi_set(presenter ? presenter->dpi() : 0);
    // Top-level windows are shown by the new presenter from now on.
    for (Window* t : s.top) {
      if (t->message_only) continue;
      if (presenter) {
        // A new presenter knows no windows yet, so each is announced before its owner, visibility
        // and picture are told. Marking the whole window dirty has its existing back buffer shown
        // without the program painting again.
        presenter->window_created(t->handle, t->rect, t->style, t->ex_style);
        if (t->owner) presenter->window_owner_set(t->handle, t->owner->handle);
        if (t->style & WS_VISIBLE) presenter->window_shown(t->handle, true, false);
        dirty_all_locked(t);
      }
      t->presented = presenter != nullptr;
    }
  }
  // The old presenter's input thread may wait for the lock: it goes after.
  delete old;
}

Presenter* presenter_headless_create() { return new HeadlessPresenter; }

// ---- Input ----

namespace {

// In the key table bit 0x80 means held and bit 1 is the toggle, so only the high bit is looked at.
// The left button with Ctrl held gives MK_LBUTTON | MK_CONTROL, which is 0x0009.
WPARAM mouse_key_flags_locked() {
  const BYTE* k = state().keys;
  WPARAM f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

Window* mouse_target_locked(POINT screen) {
  State& s = state();
  if (s.capture) {
    // A captured window takes the input wherever the pointer is. When the capture names a window
    // that is gone, the search goes on by position.
    if (Window* w = window_of_quiet(s.capture)) return w;
  }
  for (Window* t : s.top) {
    if (t->message_only || !(t->style & WS_VISIBLE) || t->minimized) continue;
    RECT r = window_rect_screen(t);
    if (!PtInRect(&r, screen)) continue;
    // The deepest visible child under the point; a disabled child passes
    // the input to its parent.
    Window* w = t;
    // Each pass goes down one level, to the frontmost visible child that holds the point, and the
    // loop ends when a pass finds none.
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        RECT cr = window_rect_screen(c);
        if (!PtInRect(&cr, screen)) continue;
        // This leaves the inner loop with deeper still false, so w stays the parent. Siblings
        // lying behind the disabled child are not tried either: it covers them.
        if (c->style & WS_DISABLED) break;
        w = c;
        deeper = true;
        break;
      }
    }
    return w;
  }
  return nullptr;
}

// The lock must be held. A window whose thread has no queue loses the message silently; otherwise
// the message is stamped with the present time and pointer position, and queue_changed ends a wait
// of that thread.
void post_locked(Window* w, UINT message, WPARAM wparam, LPARAM lparam) {
  State& s = state();
  Queue* q = queue_of(w->thread);
  if (!q) return;
  q->posted.push_back(MSG{w->handle, message, wparam, lparam, now(), s.cursor_pos});
  queue_changed(q);
}

// The first pointer input after the desktop took over a window's move or
// size ends it: the window hears WM_EXITSIZEMOVE on its own thread before
// that input arrives (lock not held).
void size_move_end() {
  State& s = state();
  HWND moved;
  DWORD thread;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    moved = s.size_move;
    // Read and cleared under one hold of the lock, so of two input calls arriving together only
    // one sends WM_EXITSIZEMOVE.
    s.size_move = nullptr;
    Window* w = moved ? window_of_quiet(moved) : nullptr;
    if (!w) return;
    thread = w->thread;
  }
  // The lock is free again by now, which it must be: on the window's own thread the work runs at
  // once and calls the window procedure.
  run_on_thread(thread, [moved] { SendMessageW(moved, WM_EXITSIZEMOVE, 0, 0); });
}

}  // namespace

void user_input_mouse_move(int x, int y) {
  State& s = state();
  HWND target;
  DWORD thread;
  size_move_end();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    // Stored before the search for a target, so the position is right even when the pointer is
    // over none of the program's windows.
    s.cursor_pos = POINT{x, y};
    Window* w = mouse_target_locked(s.cursor_pos);
    if (!w) return;
    // Only the handle and the thread leave the locked block. The Window record may be freed before
    // the work runs, whereas a stale handle is simply not found.
    target = w->handle;
    thread = w->thread;
  }
  POINT screen{x, y};
  run_on_thread(thread, [=] { mouse_activate_and_post(target, WM_MOUSEMOVE, 0, screen, 0); });
}

// button is 0 for left, 1 for right and 2 for middle, an index into the three tables; other values
// are ignored before anything changes.
void user_input_mouse_button(int button, bool down, int x, int y) {
  static const int kKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  if (button < 0 || button > 2) return;
  State& s = state();
  HWND target;
  DWORD thread;
  size_move_end();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.cursor_pos = POINT{x, y};
    BYTE& key = s.keys[kKeys[button]];
    // A press sets the held bit and flips the toggle bit, a release clears only the held bit. From
    // 0x00 two clicks give 0x81, 0x01, 0x80, 0x00.
    key = down ? static_cast<BYTE>(0x80 | ((key & 1) ^ 1)) : static_cast<BYTE>(key & 1);
    Window* w = mouse_target_locked(s.cursor_pos);
    if (!w) return;
    target = w->handle;
    thread = w->thread;
  }
  UINT message = down ? kDown[button] : kUp[button];
  run_on_thread(thread, [=] { mouse_activate_and_post(target, message, 0, POINT{x, y}, down ? 1 : 0); });
}

// Unlike moves and buttons, the wheel is posted straight from here under the lock: no hit test, no
// activation and no cursor message come with it.
void user_input_mouse_wheel(int x, int y, int delta, bool horizontal) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.cursor_pos = POINT{x, y};
  // The wheel goes to the focus window (Windows' classic rule).
  Window* w = window_of_quiet(s.focus);
  if (!w) w = window_of_quiet(s.active);
  if (!w) w = mouse_target_locked(s.cursor_pos);
  if (!w) return;
  // The signed distance travels in the high word, so it is cut to 16 bits with its sign kept: a
  // delta of -120 becomes 0xFF88. The position stays in screen coordinates.
  WPARAM wparam = MAKEWPARAM(mouse_key_flags_locked(), static_cast<WORD>(static_cast<short>(delta)));
  post_locked(w, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wparam, MAKELPARAM(x, y));
}

namespace user_internal {

// Sends WM_NCHITTEST (and for a press WM_MOUSEACTIVATE, activating the
// window's top-level window unless it answers otherwise), WM_SETCURSOR,
// and posts the client or non-client mouse message. Input to a disabled
// top-level window activates its last active pop-up instead.
void mouse_activate_and_post(HWND target, UINT message, WPARAM, POINT screen, int press) {
  State& s = state();
  bool captured;
  HWND root;
  bool disabled;
  bool dragging;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(target);
    if (!w) return;
    captured = s.capture == target;
    dragging = s.drag_loops > 0;
    root = root_of(w)->handle;
    disabled = (root_of(w)->style & WS_DISABLED) != 0;
  }
  // A window holding the capture gets its input even while its top-level window is disabled. For
  // the rest, moves and releases are dropped without a sound and only a press beeps.
  if (disabled && !captured) {
    if (press) {
      HWND popup = GetLastActivePopup(root);
      if (popup && popup != root) SetActiveWindow(popup);
      MessageBeep(0);
    }
    return;
  }
  // Under capture the whole screen counts as client area, so the window is not asked and the
  // position posted below may lie outside it.
  LRESULT hit = captured ? HTCLIENT : SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  bool eat = false;
  // WM_MOUSEACTIVATE is asked only when the press would change the active window; a press in the
  // window already active goes straight on.
  if (press && !captured && GetActiveWindow() != root) {
    LRESULT answer = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, message));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(root);
    // The two answers that eat still let WM_SETCURSOR through; what they stop is the mouse message
    // itself, at the return below.
    eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
  }
  // While a drag runs, its source sets the cursor from the drop target's
  // answer; the window under the pointer would put its own back.
  if (!captured && !dragging)
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
  if (eat) return;
  std::lock_guard<std::mutex> hold(s.lock);
  // The window procedures called above may have destroyed the target, so the record is looked up
  // again instead of being kept from the first block.
  Window* w = window_of_quiet(target);
  if (!w) return;
  WPARAM keys = mouse_key_flags_locked();
  // A second press of the same button on the same window, soon and near
  // enough, is a double click: always in the non-client area, in the
  // client area for classes with CS_DBLCLKS.
  if (press) {
    // One record serves all windows and threads, guarded by the lock held here. A press elsewhere
    // or of another button therefore replaces it, and the two presses of a double click must
    // follow each other directly.
    static struct {
      HWND window;
      UINT message;
      DWORD time;
      POINT at;
    } last{};
    DWORD t = now();
    // The unsigned difference stays right when the tick count wraps round: 0x00000010 minus
    // 0xFFFFFFF0 is 0x20, thus 32 ms.
    bool twice = last.window == target && last.message == message && t - last.time <= GetDoubleClickTime() &&
                 std::abs(screen.x - last.at.x) <= 2 && std::abs(screen.y - last.at.y) <= 2;
    bool client = hit == HTCLIENT || captured;
    if (twice && (!client || (w->cls->style & CS_DBLCLKS))) {
      // The three buttons' messages are laid out alike, with the double click two above the press,
      // so one offset serves all: 0x201 becomes 0x203, 0x204 becomes 0x206 and 0x207 becomes
      // 0x209.
      message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      // Forgetting the press makes a third quick one start a new pair instead of counting as
      // another double click.
      last = {};
    } else {
      last = {target, message, t, screen};
    }
  }
  // The client branch subtracts the client origin: a point at 150,90 with the origin at 104,60 is
  // posted as 46,30. The other branch shifts the message number by a fixed distance, so
  // WM_LBUTTONDOWN, 0x201, becomes WM_NCLBUTTONDOWN, 0xA1, and double clicks follow along.
  if (hit == HTCLIENT || captured) {
    POINT o = client_origin_screen(w);
    post_locked(w, message, keys, MAKELPARAM(screen.x - o.x, screen.y - o.y));
  } else {
    // Non-client messages carry the hit code and screen coordinates.
    post_locked(w, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
  }
}

}  // namespace user_internal

void user_input_key(int virtual_key, bool down, char16_t text) {
  // Zero and anything beyond a byte would miss the 256-entry key table. The table is updated for
  // every other key, even when no window takes the message below.
  if (virtual_key <= 0 || virtual_key > 255) return;
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  BYTE& key = s.keys[virtual_key];
  bool repeat = (key & 0x80) != 0;
  if (down) {
    // Only a fresh press flips the toggle bit. Caps Lock held down goes 0x00, 0x81 and stays 0x81
    // through its repeats; without the repeat test it would switch back and forth.
    key = static_cast<BYTE>(0x80 | ((key & 1) ^ (repeat ? 0 : 1)));
  } else {
    key = static_cast<BYTE>(key & 1);
  }
  // The left and right keys count as the generic ones too.
  auto generic = [&](int left, int right, int both) {
    // The generic key is held while either side is: with both Shift keys down, letting go of the
    // left one leaves VK_SHIFT held. Its own toggle bit is kept.
    s.keys[both] = static_cast<BYTE>(((s.keys[left] | s.keys[right]) & 0x80) | (s.keys[both] & 1));
  };
  if (virtual_key == VK_LSHIFT || virtual_key == VK_RSHIFT) generic(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
  if (virtual_key == VK_LCONTROL || virtual_key == VK_RCONTROL) generic(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
  if (virtual_key == VK_LMENU || virtual_key == VK_RMENU) generic(VK_LMENU, VK_RMENU, VK_MENU);
  Window* w = window_of_quiet(s.focus);
  bool alt = (s.keys[VK_MENU] & 0x80) != 0;
  // Alt together with Ctrl is not a system key, as AltGr arrives as that pair and has to type
  // characters. F10 and Alt count as system keys by themselves.
  bool system = (alt && !(s.keys[VK_CONTROL] & 0x80)) || virtual_key == VK_F10 || virtual_key == VK_MENU;
  if (!w) {
    // Without a focus window, keys go to the active window as system keys.
    w = window_of_quiet(s.active);
    system = true;
  }
  if (!w) return;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // The low word is the repeat count, bit 29 says Alt is held, bit 30 that the key was down before
  // and bit 31 that it is going up. A plain release gives 0xC0000001, a repeat under Alt
  // 0x60000001. The 3 is widened before the shift so that it does not overflow an int.
  LPARAM flags = 1;
  if (alt) flags |= 1 << 29;
  if (down && repeat) flags |= 1 << 30;
  if (!down) flags |= static_cast<LPARAM>(3) << 30;
  Queue* q = queue_of(w->thread);
  if (!q) return;
  // Alt codes: Alt held while keypad digits are typed composes a character,
  // which arrives as WM_CHAR when Alt goes up; the digits make none.
  static AltCodeComposer alt_code;
  bool alt_generic = virtual_key == VK_MENU || virtual_key == VK_LMENU || virtual_key == VK_RMENU;
  if (down) s.last_key_down = alt_generic ? VK_MENU : virtual_key;
  bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
  // The composer hears each key that gets this far, not just digits, and with Ctrl held Alt does
  // not count. When it takes a key, that key's own character is dropped here.
  if (alt_code.key(alt_generic ? VK_MENU : virtual_key, down, alt && !ctrl)) text = 0;
  char16_t composed = 0;
  // The generic state was brought up to date above, so with both Alt keys down the character comes
  // only when the second one goes up.
  if (alt_generic && !down && !(s.keys[VK_MENU] & 0x80)) composed = alt_code.alt_released();
  MSG m{w->handle, message, static_cast<WPARAM>(virtual_key), flags, now(), s.cursor_pos};
  q->posted.push_back(m);
  if (down && text) {
    // The character waits beside a copy of its message for TranslateMessage to fetch. A program
    // that never translates would let the list grow without end, so beyond 64 entries the oldest
    // goes.
    q->key_chars.emplace_back(m, text);
    if (q->key_chars.size() > 64) q->key_chars.pop_front();
  }
  // Queued behind the release of Alt and with the same time, so the program sees the key go up
  // before the character arrives.
  if (composed) q->posted.push_back(MSG{w->handle, WM_CHAR, composed, 1, m.time, s.cursor_pos});
  // Taken after the key's own change, so it shows the keyboard as this message left it.
  // GetKeyState answers from such states while later key messages wait; at most 256 are kept.
  std::array<BYTE, 256> snapshot;
  std::copy(std::begin(s.keys), std::end(s.keys), snapshot.begin());
  q->key_states.emplace_back(m, snapshot);
  if (q->key_states.size() > 256) q->key_states.pop_front();
  queue_changed(q);
}

// Can only let keys go, never press them: a modifier reported as held is left as it is. This drops
// modifiers released while the program did not hear the keyboard, keeps their toggle bits and
// posts no message.
void user_input_modifiers_held(bool shift, bool control, bool alt) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  auto let_go = [&](bool held, int left, int right, int both) {
    if (held) return;
    for (int key : {left, right, both}) s.keys[key] = static_cast<BYTE>(s.keys[key] & 1);
  };
  let_go(shift, VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
  let_go(control, VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
  let_go(alt, VK_LMENU, VK_RMENU, VK_MENU);
}

void user_input_buttons_held(bool left, bool right, bool middle) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // As for the modifiers, only buttons no longer held change, and no button message is sent.
  for (auto [held, key] : {std::pair{left, VK_LBUTTON}, std::pair{right, VK_RBUTTON}, std::pair{middle, VK_MBUTTON}})
    if (!held) s.keys[key] = static_cast<BYTE>(s.keys[key] & 1);
}

// Records the position without telling a window, where user_input_mouse_move would also end a
// desktop move and send WM_MOUSEMOVE on its way.
void user_input_pointer_at(int x, int y) {
  std::lock_guard<std::mutex> hold(state().lock);
  state().cursor_pos = POINT{x, y};
}

void user_input_window_moved(HWND window, const RECT& rect) { window_moved_by_desktop(window, rect, nullptr); }

// Asks as the system menu's Close item would, so the program may refuse. It is posted, so the
// caller does not wait for the answer.
void user_input_window_close(HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void user_input_window_lost(HWND window, bool had_keyboard) {
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!thread) return;
  run_on_thread(thread, [window, had_keyboard] {
    State& s = state();
    HWND owner = nullptr;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(window);
      // Only a top-level window the presenter still shows is handled, so a second report of the
      // same loss does nothing.
      if (!w || w->parent || !w->presented) return;
      // Nothing shows it now.
      w->presented = false;
      // The owner's handle is taken now because the window may be gone after the close, and the
      // activation then needs somewhere to go.
      owner = w->owner ? w->owner->handle : nullptr;
    }
    // Sent, not posted: the code below has to know whether the window outlived its close.
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    {
      std::lock_guard<std::mutex> hold(s.lock);
      Window* w = window_of_quiet(window);
      if (w && !w->parent && !w->presented) {
        // It stays (its close was refused): on a new desktop window, whole.
        Presenter* p = presenter_locked();
        // The new desktop window knows nothing yet, so it is created first and then given owner,
        // pop-up mark, title, state and shape; it is shown only after those, so that it does not
        // appear half set up.
        p->window_created(window, w->rect, w->style, w->ex_style);
        if (w->owner) p->window_owner_set(window, w->owner->handle);
        w->presented = true;
        if (w->popup) p->window_popup_set(window, true);
        p->window_title_set(window, w->text);
        if (w->minimized || w->maximized) p->window_state_set(window, w->minimized, w->maximized);
        user_internal::shape_present_locked(w);
        if (w->style & WS_VISIBLE) p->window_shown(window, true, false);
        dirty_all_locked(w);
      }
    }
    // The keyboard left with the desktop's window (the news of that took
    // the activation away before the window closed), and where nobody hands
    // it on (no window manager) it would stay nowhere: the window that stays
    // takes it back, else its owner or the program's window in front (the
    // box that window shows, when it shows one), as when a window closes
    // here.
    if (!had_keyboard || GetActiveWindow()) return;
    HWND next = IsWindow(window) ? window : user_internal::activation_heir(owner, GetCurrentThreadId());
    if (next) SetActiveWindow(GetLastActivePopup(next));
  });
}

void user_input_window_minimized(HWND window, bool minimized) {
  PostMessageW(window, WM_SYSCOMMAND, minimized ? SC_MINIMIZE : SC_RESTORE, 0);
}

void user_input_window_activated(HWND window, bool active) { window_activation_heard(window, active, {}); }

namespace user_internal {

// The thread is found here, but every decision is left to the work run on it, since the active
// window may be another one by then. An empty current accepts the news unconditionally.
void window_activation_heard(HWND window, bool active, std::function<bool()> current) {
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!thread) return;
  run_on_thread(thread, [=] {
    // The news waited for this thread, which may have activated another
    // window meanwhile: that later request stands.
    if (current && !current()) return;
    if (active) {
      if (GetActiveWindow() == window || !IsWindowEnabled(window)) return;
      {
        std::lock_guard<std::mutex> hold(state().lock);
        // Set only around the SetActiveWindow call and cleared right after. The lock is let go in
        // between because the activation runs window procedures.
        state().desktop_activated = window;
      }
      SetActiveWindow(window);
      std::lock_guard<std::mutex> hold(state().lock);
      state().desktop_activated = nullptr;
    } else if (GetActiveWindow() == window) {
      // The inner check matters when the focus went from one window of the program to another: if
      // the second is already active, late news about the first must not deactivate it.
      SetActiveWindow(nullptr);
    }
  });
}

}  // namespace user_internal

void user_input_window_exposed(HWND window, const RECT& area) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of_quiet(window);
  if (!w) return;
  // The back buffer holds the picture: it is shown again as it is.
  w->dirty = true;
  // Areas add up until the next showing. With nothing pending, the union of an empty rectangle and
  // area is area itself.
  UnionRect(&w->dirty_area, &w->dirty_area, &area);
  thread_changed(w->thread);
}

void user_input_display_changed() {
  std::vector<HWND> windows;
  {
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    // Emptied first, since monitors_load_locked leaves a filled list alone. The reload also sets
    // the new screen size, so it comes before the messages that report it.
    s.monitors.clear();
    monitors_load_locked();
    for (Window* t : s.top)
      if (!t->message_only) windows.push_back(t->handle);
  }
  // Posted from a list of handles after the lock is released. The size is packed with the width
  // low: 1920 by 1080 becomes 0x04380780; the 32 is the colour depth in bits.
  for (HWND h : windows)
    PostMessageW(h, WM_DISPLAYCHANGE, 32, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
}

// ---- Carets ----

namespace user_internal {

// Works out what should be shown now, then compares it with what the presenter was last told and
// passes on only the difference. Callers can therefore call it after any change without checking
// whether the caret is concerned.
void caret_present_locked(bool restart) {
  State& s = state();
  HWND top = nullptr;
  RECT rect{};
  Window* active = s.active ? window_of_quiet(s.active) : nullptr;
  if (active && active->presented && !active->minimized) {
    Queue* q = queue_of(active->thread);
    Window* holder = q && q->caret_window ? window_of_quiet(q->caret_window) : nullptr;
    // The caret shows only when its hide count is zero, its window and all ancestors are visible,
    // and it lies in the active window; otherwise top stays null and a caret shown before is taken
    // away.
    if (holder && q->caret_hidden == 0 && visible_really(holder) && root_of(holder) == active) {
      // Client coordinates of the caret's window to the top-level
      // window's own.
      POINT origin = client_origin_screen(holder);
      RECT outer = window_rect_screen(active);
      // With the top-level window at 100,100, the caret window's client area at 104,130 and the
      // caret at 10,5, the caret lands at 14,35 of the top-level window.
      int left = origin.x - outer.left + q->caret_pos.x, top_edge = origin.y - outer.top + q->caret_pos.y;
      rect = RECT{left, top_edge, left + q->caret_width, top_edge + q->caret_height};
      top = active->handle;
    }
  }
  // A restart counts only while there is a caret to show; with none before and none now, nothing
  // is told.
  if (top == s.caret_presented && (!top || (EqualRect(&rect, &s.caret_presented_rect) && !restart))) return;
  Presenter* p = presenter_locked();
  if (s.caret_presented && s.caret_presented != top) p->window_caret_set(s.caret_presented, RECT{}, false, 0);
  if (top) p->window_caret_set(top, rect, true, s.caret_blink);
  s.caret_presented = top;
  s.caret_presented_rect = rect;
}

}  // namespace user_internal

using user_internal::caret_present_locked;

// The bitmap is ignored and the caret is a plain block; a width or height of zero or less takes
// the system border's. It replaces the thread's earlier caret.
BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return FALSE;
  Queue* q = queue_current();
  q->caret_window = window;
  q->caret_width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  q->caret_height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  q->caret_pos = POINT{0, 0};
  // A new caret starts hidden once, so it appears only after a ShowCaret.
  q->caret_hidden = 1;
  caret_present_locked();
  return TRUE;
}

BOOL DestroyCaret() {
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  if (!q->caret_window) return FALSE;
  q->caret_window = nullptr;
  caret_present_locked();
  return TRUE;
}

BOOL ShowCaret(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  // A null window stands for whichever window has the caret. A caret already shown is refused,
  // which keeps the count from going below zero.
  if (!q->caret_window || (window && window != q->caret_window) || q->caret_hidden == 0) return FALSE;
  // Hiding adds up: one HideCaret after CreateCaret makes the count 2, so it takes two ShowCaret
  // calls to show the caret. The first of them returns TRUE although nothing appears yet.
  q->caret_hidden--;
  caret_present_locked();
  return TRUE;
}

BOOL HideCaret(HWND window) {
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  if (!q->caret_window || (window && window != q->caret_window)) return FALSE;
  q->caret_hidden++;
  caret_present_locked();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  if (!q->caret_window) return FALSE;
  q->caret_pos = POINT{x, y};
  // A caret that moves is shown at once, its blinking begun anew.
  caret_present_locked(true);
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  std::lock_guard<std::mutex> hold(state().lock);
  Queue* q = queue_current();
  if (!point) return FALSE;
  *point = q->caret_window ? q->caret_pos : POINT{0, 0};
  return TRUE;
}

UINT GetCaretBlinkTime() {
  std::lock_guard<std::mutex> hold(state().lock);
  return state().caret_blink;
}

// The restart is needed for the new rate to reach the presenter: window and rectangle are
// unchanged, so an ordinary call would stop at the comparison.
BOOL SetCaretBlinkTime(UINT milliseconds) {
  std::lock_guard<std::mutex> hold(state().lock);
  state().caret_blink = milliseconds;
  caret_present_locked(true);
  return TRUE;
}

// ---- Cursors and icons ----

namespace {

// The system's cursors and icons are small tagged numbers: no memory
// behind them, never destroyed.
constexpr uintptr_t kCursorTag = 0xC0000000u;
constexpr uintptr_t kIconTag = 0xD0000000u;

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance || !IS_INTRESOURCE_PTR(name)) {
    // Cursor resources of modules are not kept.
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
  }
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (id < 32512 || id > 32651) {
    SetLastError(1814);
    return nullptr;
  }
  // The id fits in the low 16 bits under the tag: the arrow, 32512 or 0x7F00, becomes 0xC0007F00.
  // SetCursor takes the id out again the same way.
  return reinterpret_cast<HCURSOR>(kCursorTag | id);
}

// The cast is enough because only integer ids get through: LoadCursorW judges the pointer's value
// and refuses a name before its characters are read.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return LoadCursorW(instance, reinterpret_cast<LPCWSTR>(name)); }

HCURSOR SetCursor(HCURSOR cursor) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  HCURSOR old = s.cursor;
  s.cursor = cursor;
  if (cursor != old) {
    uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
    // A handle without the cursor tag, such as an icon used as a cursor, is shown as the arrow.
    // Null passes 0, for no cursor at all.
    int shape = (v & ~uintptr_t{0xFFFF}) == kCursorTag ? static_cast<int>(v & 0xFFFF) : 32512;
    presenter_locked()->cursor_shape_set(cursor ? shape : 0);
  }
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> hold(state().lock);
  return state().cursor;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> hold(state().lock);
  *point = state().cursor_pos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Goes through the ordinary input path, so the window under the new position hears the move as
  // if the user had made it.
  user_input_mouse_move(x, y);
  return TRUE;
}

int ShowCursor(BOOL show) {
  std::lock_guard<std::mutex> hold(state().lock);
  return show ? ++state().cursor_shown : --state().cursor_shown;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance || !IS_INTRESOURCE_PTR(name)) {
    SetLastError(1814);
    return nullptr;
  }
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (id < 32512 || id > 32518) {
    SetLastError(1814);
    return nullptr;
  }
  return reinterpret_cast<HICON>(kIconTag | id);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) { return LoadIconW(instance, reinterpret_cast<LPCWSTR>(name)); }

namespace {

constexpr uintptr_t kMadeIconTag = 0xE0000000u;

// Cairo's ARGB32 format wants each colour already multiplied by its alpha: alpha 128 with red 200
// stores 200 * 128 / 255 = 100.
uint32_t premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
}

}  // namespace

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bits_per_pixel, const BYTE* and_bits,
                 const BYTE* xor_bits) {
  int bpp = bits_per_pixel;
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || planes != 1 || !and_bits || !xor_bits ||
      (bpp != 1 && bpp != 16 && bpp != 24 && bpp != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Rows of the AND mask fill up to whole 16-bit words: a width of 17 takes 4 bytes a row, a width
  // of 16 takes 2.
  const size_t and_stride = static_cast<size_t>((width + 15) / 16) * 2;
  const size_t xor_stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  // Many 32-bit pictures leave the fourth byte zero throughout. One nonzero byte anywhere makes it
  // count as alpha for the whole picture and the AND mask is ignored; otherwise the mask alone
  // decides what is transparent.
  bool alpha = false;
  if (bpp == 32)
    for (int y = 0; y < height && !alpha; ++y)
      for (int x = 0; x < width && !alpha; ++x) alpha = xor_bits[y * xor_stride + x * 4 + 3] != 0;
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* data = cairo_image_surface_get_data(picture);
  int stride = cairo_image_surface_get_stride(picture);
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(data + y * stride);
    const BYTE* row = xor_bits + y * xor_stride;
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit of its byte: pixel 10 is in byte 1, shifted down by
      // 7 - 2 = 5.
      bool masked = (and_bits[y * and_stride + x / 8] >> (7 - x % 8)) & 1;
      uint32_t r, g, b, a = 255;
      switch (bpp) {
        case 1: r = g = b = ((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0; break;
        case 16: {
          // Sixteen bits are read as 5-5-5 with red on top, and each part is stretched so that 31
          // becomes 255: 0x7C00 is full red.
          uint32_t v = row[x * 2] | (row[x * 2 + 1] << 8);
          r = ((v >> 10) & 31) * 255 / 31;
          g = ((v >> 5) & 31) * 255 / 31;
          b = (v & 31) * 255 / 31;
          break;
        }
        case 24: b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2]; break;
        default:
          b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2];
          if (alpha) a = row[x * 4 + 3];
          break;
      }
      if (!alpha && masked) a = 0;
      out[x] = premultiplied(a, r, g, b);
    }
  }
  // The pixels were written behind cairo's back, so it has to be told before the surface is used
  // for drawing.
  cairo_surface_mark_dirty(picture);
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  // The first handle is 0xE00000010. The shift lifts made icons above 32 bits, clear of the tagged
  // system handles, and the counter only goes up, so a destroyed icon's handle is not given out
  // again.
  uintptr_t handle = (kMadeIconTag + s.next_icon++) << 4;
  s.icons[handle] = picture;
  return reinterpret_cast<HICON>(handle);
}

BOOL DestroyIcon(HICON icon) {
  uintptr_t v = reinterpret_cast<uintptr_t>(icon);
  // System handles have nothing to free and are absent from the table, so they succeed here
  // instead of failing the search below.
  if ((v & ~uintptr_t{0xFFFF}) == kIconTag || (v & ~uintptr_t{0xFFFF}) == kCursorTag) return TRUE;
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.icons.find(v);
  if (it == s.icons.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Gives up the table's reference only; a surface handed out by user_icon_surface lives until its
  // holder releases it.
  cairo_surface_destroy(it->second);
  s.icons.erase(it);
  return TRUE;
}

cairo_surface_t* user_icon_surface(HICON icon) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.icons.find(reinterpret_cast<uintptr_t>(icon));
  // The caller gets a reference of its own and must end it with cairo_surface_destroy. It is added
  // under the lock, so a DestroyIcon on another thread cannot free the picture in between. System
  // icons and stale handles give null.
  return it == s.icons.end() ? nullptr : cairo_surface_reference(it->second);
}

// ---- Key state ----

SHORT GetKeyState(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return 0;
  std::lock_guard<std::mutex> hold(state().lock);
  BYTE k = state().keys[virtual_key];
  // While the thread handles a key message and later ones wait, it sees
  // the keyboard as that message left it.
  if (Queue* q = queue_of(GetCurrentThreadId())) {
    // Pruning comes first: only then does a non-empty list mean that later key messages still
    // wait. With none waiting, the live keyboard is the answer.
    user_internal::key_states_prune(q);
    UINT last = q->last.message;
    bool key_message = last == WM_KEYDOWN || last == WM_KEYUP || last == WM_SYSKEYDOWN || last == WM_SYSKEYUP;
    if (key_message && !q->key_states.empty()) k = q->key_view[virtual_key];
  }
  // A held key gives a negative SHORT, which is how callers test it: held and toggled is 0xFF81,
  // toggled but up is 1.
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

// Reads the live keyboard whatever message is being handled, where GetKeyState may answer from an
// earlier state. Only the high bit is reported.
SHORT GetAsyncKeyState(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return 0;
  std::lock_guard<std::mutex> hold(state().lock);
  return static_cast<SHORT>((state().keys[virtual_key] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* out) {
  if (!out) return FALSE;
  std::lock_guard<std::mutex> hold(state().lock);
  // Copies the live table, not the view of the message being handled, with 0x80 for held and 1 for
  // toggled. The caller's buffer must have room for 256 bytes.
  std::memcpy(out, state().keys, 256);
  return TRUE;
}
