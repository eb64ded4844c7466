// The X11 presenter's reader of X events: the thread that waits on the
// display, and the turning of each event into the window manager's input
// (mouse, keys, exposures, the desktop's moves, sizes and minimizing).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/keysyms.h"
#include "platform/presenter_x11_internal.h"
#include "platform/presenter_x11_services.h"
#include "platform/user_private.h"

namespace {

// The modifiers and buttons an event's state says are held (Button1 the
// left, 2 the middle, 3 the right): one recorded as down that is not is let
// go. Its release may have gone elsewhere: to the window manager's grab, or
// to the desktop while our window was away (Ctrl of Ctrl+F6 let go while the
// window was minimized).
void x11_held_from_state(unsigned state) {
  user_input_modifiers_held((state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0);
  user_input_buttons_held((state & Button1Mask) != 0, (state & Button3Mask) != 0, (state & Button2Mask) != 0);
}

}  // namespace

// The desktop iconified one of our windows (it unmapped it and set its
// WM_STATE to iconic) or deiconified it (mapped it while we hold it
// minimized): the window hears it as the minimize or restore command.
void X11Presenter::desktop_state_follow(Window xid, bool mapped) {
  HWND window = nullptr;
  bool minimized = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto at = by_xid_.find(xid);
    if (at == by_xid_.end()) return;
    auto it = windows_.find(at->second);
    if (it == windows_.end()) return;
    XWindowRecord& r = it->second;
    if (mapped) {
      if (!r.iconic) return;
      r.iconic = false;
    } else {
      if (!r.mapped || r.iconic) return;
      XLockDisplay(display_);
      Atom wm_state = XInternAtom(display_, "WM_STATE", False), type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      bool iconic = XGetWindowProperty(display_, xid, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after,
                                       &data) == Success &&
                    data && format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
      if (data) XFree(data);
      XUnlockDisplay(display_);
      if (!iconic) return;
      r.iconic = true;
      minimized = true;
    }
    window = it->first;
  }
  user_input_window_minimized(window, minimized);
}

// The window of a configure event, null when the event is older than our
// last move or resize of it.
HWND X11Presenter::hwnd_of_configured(Window xid, unsigned long serial) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = by_xid_.find(xid);
  if (it == by_xid_.end()) return nullptr;
  auto record = windows_.find(it->second);
  // Nobody but the program moves a popup: its notices only echo the
  // program's own moves, late.
  if (record == windows_.end() || record->second.popup || serial < record->second.configure_serial) {
    return nullptr;
  }
  return it->second;
}

bool X11Presenter::focus_news_current(Window xid) {
  std::lock_guard<std::mutex> hold(lock_);
  return !focus_wanted_ || focus_wanted_ == xid;
}

// Whether a configure event is the desktop's own move or size of the
// window (rather than the news of ours): not before our last request,
// not while our last request waits for its answer; the answer itself ends
// the wait.
HWND X11Presenter::desktop_configured(Window xid, unsigned long serial, const RECT& rect) {
  HWND window = hwnd_of_configured(xid, serial);
  if (!window) return nullptr;
  std::lock_guard<std::mutex> hold(lock_);
  auto record = windows_.find(window);
  if (record == windows_.end()) return nullptr;
  XWindowRecord& r = record->second;
  if (r.awaiting) {
    if (EqualRect(&rect, &r.requested)) {
      r.awaiting = false;
      return nullptr;
    }
    if (std::chrono::steady_clock::now() - r.requested_at < kConfigureAnswerTime) return nullptr;
    r.awaiting = false;
  }
  return window;
}

void X11Presenter::window_lost(Window xid) {
  HWND window = nullptr;
  bool had_keyboard = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto at = by_xid_.find(xid);
    if (at == by_xid_.end()) return;
    window = at->second;
    auto it = windows_.find(window);
    XLockDisplay(display_);
    if (it != windows_.end()) {
      if (it->second.surface) cairo_surface_destroy(it->second.surface);
      windows_.erase(it);
    }
    by_xid_.erase(at);
    if (caret_.window == window) caret_.window = nullptr;
    // Without a window manager the window the program gave the keyboard to
    // keeps it until the program moves it: this one had it.
    had_keyboard = focus_wanted_ == xid;
    if (had_keyboard) focus_wanted_ = 0;
    if (popups_shown_remove(window)) popup_grab_apply();
    XFlush(display_);
    XUnlockDisplay(display_);
  }
  user_input_window_lost(window, had_keyboard);
}

HWND X11Presenter::hwnd_of(Window xid) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = by_xid_.find(xid);
  return it == by_xid_.end() ? nullptr : it->second;
}

// Turns one X event into the manager's input (display lock held; the
// work is done after the lock is let go).
void X11Presenter::translate(XEvent& e, std::vector<std::function<void()>>* out) {
  if (monitors_event(e)) {
    // Xlib's idea of the screen's size follows RandR's notice.
    if (randr_event_base_ >= 0 && e.type == randr_event_base_ + RRScreenChangeNotify) XRRUpdateConfiguration(&e);
    out->push_back([] { user_input_display_changed(); });
    return;
  }
  switch (e.type) {
    case Expose: {
      Window xid = e.xexpose.window;
      RECT area{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height};
      out->push_back([this, xid, area] {
        if (HWND h = hwnd_of(xid)) user_input_window_exposed(h, area);
      });
    } break;
    case ConfigureNotify: {
      // A real event's position is the one it had when the server sent it,
      // relative to the parent of that moment: the screen, or a frame
      // whose inside says nothing of the place (the manager's synthetic
      // event gives that). Translating it to the screen now would read
      // wherever the window is by the time the event is read: a window
      // framed meanwhile, in a frame not yet placed, would seem at 0,0.
      Window xid = e.xconfigure.window;
      bool synthetic = e.xconfigure.send_event;
      if (!synthetic && framed_.count(xid)) {
        // Inside a frame only the size tells: a window manager that sizes
        // the window (its border dragged) says so this way. The place is
        // the window's own, as the program knows it.
        int width = e.xconfigure.width, height = e.xconfigure.height;
        unsigned long serial = e.xconfigure.serial;
        out->push_back([this, xid, width, height, serial] {
          HWND h = hwnd_of(xid);
          RECT now;
          if (!h || !GetWindowRect(h, &now) || (now.right - now.left == width && now.bottom - now.top == height))
            return;
          RECT r{now.left, now.top, now.left + width, now.top + height};
          if (desktop_configured(xid, serial, r))
            user_internal::window_moved_by_desktop(
                h, r, [life = life_, xid, serial] {
                return life->ask([&](X11Presenter& p) { return p.hwnd_of_configured(xid, serial) != nullptr; });
              });
        });
        break;
      }
      int x = e.xconfigure.x, y = e.xconfigure.y;
      RECT r{x, y, x + e.xconfigure.width, y + e.xconfigure.height};
      unsigned long serial = e.xconfigure.serial;
      out->push_back([this, xid, r, serial] {
        // A size we set ourselves is not the user's: taking it would undo
        // our last one. Asked again on the window's thread, which may
        // have moved it meanwhile.
        if (HWND h = desktop_configured(xid, serial, r))
          user_internal::window_moved_by_desktop(
              h, r, [life = life_, xid, serial] {
                return life->ask([&](X11Presenter& p) { return p.hwnd_of_configured(xid, serial) != nullptr; });
              });
      });
      break;
    }
    case DestroyNotify: {
      framed_.erase(e.xdestroywindow.window);
      // Our own are out of the table before they go: one still in it was
      // destroyed by another program (xdotool windowclose).
      Window xid = e.xdestroywindow.window;
      if (e.xdestroywindow.event == xid) out->push_back([this, xid] { window_lost(xid); });
      break;
    }
    case ReparentNotify:
      if (e.xreparent.parent == root_) {
        framed_.erase(e.xreparent.window);
      } else {
        framed_.insert(e.xreparent.window);
      }
      break;
    case MapNotify:
    case UnmapNotify: {
      Window xid = e.type == MapNotify ? e.xmap.window : e.xunmap.window;
      if (e.type == MapNotify && xid == focus_wanted_) XSetInputFocus(display_, xid, RevertToParent, CurrentTime);
      bool mapped = e.type == MapNotify;
      out->push_back([this, xid, mapped] { desktop_state_follow(xid, mapped); });
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      int x = e.xbutton.x_root, y = e.xbutton.y_root;
      bool down = e.type == ButtonPress;
      unsigned b = e.xbutton.button, held = e.xbutton.state;
      if (move_handed_ && e.xbutton.serial >= move_handed_serial_ && (down || b == Button1)) {
        // A new press, or the release of the button the move began with:
        // the move handed to the window manager is over. A release that
        // reached us never reached the manager's grab, which would carry
        // the window along until the next click: the move is cancelled.
        if (!down) move_resize_send(move_handed_, x, y, 11);
        move_handed_ = 0;
      }
      out->push_back([x, y, down, b, held] {
        // A click reads the modifiers as they are (Ctrl+click).
        x11_held_from_state(held);
        if (b == 1) user_input_mouse_button(0, down, x, y);
        if (b == 2) user_input_mouse_button(2, down, x, y);
        if (b == 3) user_input_mouse_button(1, down, x, y);
        if (down && (b == 4 || b == 5)) user_input_mouse_wheel(x, y, b == 4 ? WHEEL_DELTA : -WHEEL_DELTA, false);
        if (down && (b == 6 || b == 7)) user_input_mouse_wheel(x, y, b == 7 ? WHEEL_DELTA : -WHEEL_DELTA, true);
      });
      break;
    }
    case MotionNotify: {
      int x = e.xmotion.x_root, y = e.xmotion.y_root;
      unsigned held = e.xmotion.state;
      out->push_back([x, y, held] {
        x11_held_from_state(held);
        user_input_mouse_move(x, y);
      });
      break;
    }
    case LeaveNotify: {
      // The pointer left for a place outside our windows: no motion event
      // tells where, so the pointer's position is taken from this one (a
      // balloon then sees the pointer has left what it describes).
      int x = e.xcrossing.x_root, y = e.xcrossing.y_root;
      out->push_back([x, y] { user_input_pointer_at(x, y); });
      break;
    }
    case KeyPress:
    case KeyRelease: {
      char text[8] = {};
      KeySym sym = 0;
      int n = XLookupString(&e.xkey, text, sizeof(text), &sym, nullptr);
      // The keysym for the keyboard's current state (Num Lock, Shift)
      // decides the virtual key, as the US layout's keys do on Windows;
      // other keysyms that type come with their character.
      // Latin-1 text from XLookupString is its own code point.
      char16_t c = n == 1 ? static_cast<char16_t>(static_cast<unsigned char>(text[0])) : 0;
      KeyInput keys[4];
      int count = keysym_key_input(static_cast<uint32_t>(sym), c, e.type == KeyPress, keys);
      // The modifiers held as the key went down, as the server saw them:
      // a release taken by the window manager's grab (Alt of Alt+F4) must
      // not leave Alt held for the keys that follow.
      // So with the buttons: a release the window manager took at the end
      // of a move it carried would leave the button held for every key
      // (Alt+F4 then is Alt+F4 with the button, bound to nothing).
      if (e.type == KeyPress) {
        unsigned held = e.xkey.state;
        out->push_back([held] { x11_held_from_state(held); });
      }
      for (int i = 0; i < count; ++i) {
        KeyInput k = keys[i];
        out->push_back([k] { user_input_key(k.virtual_key, k.down, k.text); });
      }
      break;
    }
    case PropertyNotify:
      if (e.xproperty.atom == present_time_) {
        Window xid = e.xproperty.window;
        Time time = e.xproperty.time;
        out->push_back([this, xid, time] { present_finish(xid, time); });
      }
      if (e.xproperty.atom == net_wm_state_ && e.xproperty.state == PropertyNewValue) {
        // A window manager that rewrites the state from its own view
        // drops our maximized atoms: a maximized window says so again.
        Window xid = e.xproperty.window;
        out->push_back([this, xid] {
          HWND h = hwnd_of(xid);
          if (!h) return;
          with_window(h, [&](XWindowRecord& r) {
            if (!r.maximized) return;
            std::vector<Atom> states = net_states(r.xid);
            if (std::find(states.begin(), states.end(), net_wm_state_maximized_[0]) == states.end())
              net_state_change(r, true, net_wm_state_maximized_[0], net_wm_state_maximized_[1]);
          });
        });
      }
      break;
    case MappingNotify:
      // The keyboard's layout changed (another layout, or a key given a
      // new keysym for a moment, as typing tools do): look keys up anew.
      XRefreshKeyboardMapping(&e.xmapping);
      break;
    case FocusIn:
    case FocusOut: {
      // A grab taken or let go (a popup's) moves no activation.
      if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) break;
      // With the focus at the pointer's root (a bare X server before we set
      // it), the window under the pointer hears of the focus passing over
      // it: that window was never the one given the focus, and taking the
      // news as a deactivation would drop keys typed until the real
      // activation arrives.
      if (e.xfocus.detail == NotifyPointer) break;
      Window xid = e.xfocus.window;
      // Without a window manager the focus moves only where the program
      // asked: the news of an earlier request, arriving late, must not
      // undo a later one. Only another program taking the focus from the
      // window we gave it counts.
      if (focus_wanted_ && xid != focus_wanted_) break;
      bool in = e.type == FocusIn;
      out->push_back([this, xid, in] {
        // Asked again on the window's thread: the program may have sent
        // the focus elsewhere since this event was read.
        if (HWND h = hwnd_of(xid))
          user_internal::window_activation_heard(h, in, [life = life_, xid] {
            return life->ask([xid](X11Presenter& p) { return p.focus_news_current(xid); });
          });
      });
      break;
    }
    case ClientMessage:
      if (e.xclient.message_type == wm_protocols_ && static_cast<Atom>(e.xclient.data.l[0]) == wm_delete_) {
        Window xid = e.xclient.window;
        out->push_back([this, xid] {
          if (HWND h = hwnd_of(xid)) user_input_window_close(h);
        });
      }
      // Drops from other programs (XDND).
      if (services_) {
        XClientMessageEvent message = e.xclient;
        out->push_back([this, message] { services_->dnd_message(message); });
      }
      break;
    default: break;
  }
}

void X11Presenter::read_events() {
  int fd = ConnectionNumber(display_);
  for (;;) {
    std::vector<std::function<void()>> work;
    XLockDisplay(display_);
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      translate(e, &work);
    }
    XUnlockDisplay(display_);
    for (auto& w : work) w();
    int wait = 100;
    int blink = caret_blink_step();
    if (blink >= 0) wait = std::min(wait, blink);
    pollfd fds[3] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 3, wait) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (fds[2].revents) {
      char drained[64];
      while (read(wake_[0], drained, sizeof drained) > 0) {
      }
    }
  }
}
