// The shapes in which a control reports to its owners and its window.
//
//   offer          owners innermost first, the first true ends it; when none
//                  takes it, the window. The answer of whoever took it.
//   chain          the control itself, then every owner, then the window.
//   window first   the window, then the control and every owner.
//   owners first   every owner, then the window.
//   query          the control's own answer, the direct owner, the window;
//                  a veto anywhere refuses. True when allowed.
//   veto           the owners (with the control itself when asked), then
//                  the window; the first veto ends it. True when vetoed.
//
// Any receiver may destroy the reporting control, an owner or the window.
// The walk takes the owner chain and the window before it starts, passes
// over receivers that died meanwhile and stops as soon as the reporting
// control died: nothing is sent about a dead control and nothing reads its
// memory.
#pragma once

#include <utility>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

// The reporting control, its owners (innermost first) and its window, as
// they stood when the report began.
class NoticeWalk {
 public:
  explicit NoticeWalk(Control* source) : source_(source) {
    if (!source) return;
    for (Control* o = source->owner_get(); o; o = o->owner_get()) owners_.emplace_back(o);
    window_ = source->window();
  }

  // The reporting control while it lives, else null.
  Control* source() const { return source_.get(); }
  bool source_alive() const { return source_.alive(); }

  // Runs f on each owner still alive, innermost first; stops when f
  // answers true (then true) or the reporting control died (then false).
  template <class F>
  bool owners_until(F&& f) const {
    for (const ControlRef& owner : owners_) {
      if (!source_alive()) return false;
      Control* o = owner.get();
      if (o && f(o)) return true;
    }
    return false;
  }
  // The same for the direct owner alone.
  template <class F>
  bool direct_owner(F&& f) const {
    if (owners_.empty() || !source_alive()) return false;
    Control* o = owners_.front().get();
    return o && f(o);
  }
  // The window while it and the reporting control live, else null.
  ControlHost* window() const {
    return source_alive() && ControlHost::host_is_alive(window_) ? window_ : nullptr;
  }

 private:
  ControlRef source_;
  std::vector<ControlRef> owners_;
  ControlHost* window_ = nullptr;
};

template <class OwnerFn, class WindowFn>
bool notice_offer(Control* source, OwnerFn&& owner_fn, WindowFn&& window_fn) {
  NoticeWalk walk(source);
  if (walk.owners_until(owner_fn)) return true;
  ControlHost* window = walk.window();
  return window ? window_fn(window) : false;
}

// f(receiver) for the control itself and each owner.
template <class ControlFn, class WindowFn>
void notice_chain(Control* source, ControlFn&& control_fn, WindowFn&& window_fn) {
  NoticeWalk walk(source);
  if (!walk.source_alive()) return;
  control_fn(source);
  walk.owners_until([&](Control* o) {
    control_fn(o);
    return false;
  });
  if (ControlHost* window = walk.window()) window_fn(window);
}

template <class WindowFn, class ControlFn>
void notice_window_first(Control* source, WindowFn&& window_fn, ControlFn&& control_fn) {
  NoticeWalk walk(source);
  if (ControlHost* window = walk.window()) window_fn(window);
  if (!walk.source_alive()) return;
  control_fn(source);
  walk.owners_until([&](Control* o) {
    control_fn(o);
    return false;
  });
}

template <class OwnerFn, class WindowFn>
void notice_owners_first(Control* source, OwnerFn&& owner_fn, WindowFn&& window_fn) {
  NoticeWalk walk(source);
  walk.owners_until([&](Control* o) {
    owner_fn(o);
    return false;
  });
  if (ControlHost* window = walk.window()) window_fn(window);
}

// Each function answers true for a veto; self_fn may be null when the
// report has no answer of its own.
template <class SelfFn, class OwnerFn, class WindowFn>
bool notice_query(Control* source, SelfFn&& self_fn, OwnerFn&& owner_fn, WindowFn&& window_fn) {
  NoticeWalk walk(source);
  if (!walk.source_alive()) return false;
  if (self_fn(source)) return false;
  if (walk.direct_owner(owner_fn)) return false;
  if (!walk.source_alive()) return false;
  ControlHost* window = walk.window();
  if (window && window_fn(window)) return false;
  return walk.source_alive();
}

// control_fn(receiver) for the owners (with the control itself first when
// with_self), then the window; true for a veto.
template <class ControlFn, class WindowFn>
bool notice_veto(Control* source, bool with_self, ControlFn&& control_fn, WindowFn&& window_fn) {
  NoticeWalk walk(source);
  if (!walk.source_alive()) return true;
  if (with_self && control_fn(source)) return true;
  if (walk.owners_until(control_fn)) return true;
  if (!walk.source_alive()) return true;
  ControlHost* window = walk.window();
  return window ? window_fn(window) : false;
}
