// The X11 presenter and other programs' windows shown for ours: the
// keyboard lent to a chooser where no window manager gives it, and given
// back; the attention state of a window (the urgency hint and
// _NET_WM_STATE_DEMANDS_ATTENTION); a window brought to the person from
// another workspace, as a pager does.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/presenter_x11_internal.h"

Window X11Presenter::foreign_window_find(Window owner, int pid) {
  // The top-level windows from the bottom of the stack up: a window
  // manager's list of the windows it manages (its frames are not the
  // programs' windows), else the root's children.
  std::vector<Window> stack;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Atom stacking = XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False);
  if (window_manager_runs() &&
      XGetWindowProperty(display_, root_, stacking, 0, 4096, False, XA_WINDOW, &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 32) {
    auto* ids = reinterpret_cast<unsigned long*>(data);
    stack.assign(ids, ids + items);
  } else {
    Window root_back = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, root_, &root_back, &parent, &children, &count) && children)
      stack.assign(children, children + count);
    if (children) XFree(children);
  }
  if (data) XFree(data);
  Atom net_wm_pid = XInternAtom(display_, "_NET_WM_PID", False);
  for (size_t i = stack.size(); i-- > 0;) {
    Window xid = stack[i];
    if (by_xid_.count(xid)) continue;
    XWindowAttributes a;
    // Menus and tooltips of the chooser (override-redirect) take no focus.
    if (!XGetWindowAttributes(display_, xid, &a) || a.map_state != IsViewable || a.override_redirect) continue;
    Window transient_for = 0;
    if (XGetTransientForHint(display_, xid, &transient_for) && transient_for == owner) return xid;
    if (pid <= 0) continue;
    data = nullptr;
    bool ours = XGetWindowProperty(display_, xid, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && format == 32 && items == 1 &&
                static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data) XFree(data);
    if (ours) return xid;
  }
  return 0;
}

bool X11Presenter::window_focus_lend(HWND owner, int pid) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = windows_.find(owner);
  if (it == windows_.end()) return false;
  XLockDisplay(display_);
  const Window owner_xid = it->second.xid;
  Window found = foreign_window_find(owner_xid, pid);
  // A chooser that does not say whom it belongs to (zenity's file chooser
  // ignores --attach) is made transient for the owner: the window manager
  // keeps it over the owner, and pagers show it as the owner's dialog. A
  // window of the chooser that names its own parent (a question it asks)
  // keeps it.
  Window transient_for = 0;
  if (found && (!XGetTransientForHint(display_, found, &transient_for) || !transient_for))
    XSetTransientForHint(display_, found, owner_xid);
  if (found && !window_manager_runs()) {
    // Nobody else moves the focus on a bare X server: the chooser has it
    // (its newest window, a question it asks included) for as long as it is
    // on the screen, and our own activations do not take it back meanwhile.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus != found) {
      XRaiseWindow(display_, found);
      XSetInputFocus(display_, found, RevertToParent, CurrentTime);
    }
    focus_wanted_ = found;
  }
  XFlush(display_);
  XUnlockDisplay(display_);
  return found != 0;
}

void X11Presenter::window_focus_return(HWND owner) {
  with_window(owner, [&](XWindowRecord& r) {
    // Only a focus we lent comes back: one we never gave away stays where
    // the program put it.
    if (!focus_wanted_ || by_xid_.count(focus_wanted_) || window_manager_runs()) return;
    focus_wanted_ = r.xid;
    if (r.mapped && !r.iconic) XSetInputFocus(display_, r.xid, RevertToParent, CurrentTime);
  });
}

void X11Presenter::window_attention_set(HWND window, bool on) {
  Atom attention = XInternAtom(display_, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
  with_window(window, [&](XWindowRecord& r) {
    // ICCCM's urgency, which window managers and task bars show (openbox
    // takes it where it ignores the state message)...
    XWMHints* hints = XGetWMHints(display_, r.xid);
    XWMHints changed = hints ? *hints : XWMHints{};
    if (hints) XFree(hints);
    changed.flags = on ? changed.flags | XUrgencyHint : changed.flags & ~XUrgencyHint;
    XSetWMHints(display_, r.xid, &changed);
    // ...and EWMH's state: a mapped window asks the window manager (which
    // keeps _NET_WM_STATE then); otherwise the property itself says it.
    if (r.mapped && window_manager_runs()) {
      wm_state_send(r.xid, on ? 1 : 0, attention);
    } else {
      net_state_change(r, on, attention, None);
    }
  });
}

long X11Presenter::cardinal_get(Window xid, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(display_, xid, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
          Success &&
      data && format == 32 && items == 1)
    value = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return value;
}

void X11Presenter::window_present(HWND window) {
  with_window(window, [&](XWindowRecord& r) {
    // Menus and tooltips belong to no workspace; a minimized window is
    // restored first, which brings it back where it is.
    if (!r.mapped || r.iconic || r.popup || r.tooltip || !window_manager_runs()) return;
    // A window manager weighs an activation by its time against the
    // person's last input (focus stealing prevention): the request carries
    // the server's time of now, which comes with the notice of a change of
    // one of our properties (present_finish).
    present_asked_ = r.xid;
    XChangeProperty(display_, r.xid, present_time_, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  });
}

void X11Presenter::present_finish(Window xid, Time time) {
  std::lock_guard<std::mutex> hold(lock_);
  if (present_asked_ != xid || !by_xid_.count(xid)) return;
  present_asked_ = 0;
  XLockDisplay(display_);
  XDeleteProperty(display_, xid, present_time_);
  // As a pager does: the workspace the window is on is shown (a window
  // manager that does not switch workspaces for an activation, as openbox,
  // would only mark the window as asking for attention), then the window
  // is activated there, from a pager-like source.
  const long desktop = cardinal_get(xid, XInternAtom(display_, "_NET_WM_DESKTOP", False));
  const Atom current_desktop = XInternAtom(display_, "_NET_CURRENT_DESKTOP", False);
  const long current = cardinal_get(root_, current_desktop);
  constexpr long kEveryDesktop = 0xFFFFFFFF;
  if (desktop >= 0 && current >= 0 && desktop != kEveryDesktop && desktop != current)
    root_message_send(root_, current_desktop, {desktop, static_cast<long>(time)});
  root_message_send(xid, net_active_, {2, static_cast<long>(time)});
  XFlush(display_);
  XUnlockDisplay(display_);
}
