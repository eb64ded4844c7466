// The path boxes' hooks: the window's, then the owner chain's.
#include "tools/paths/tw_path_box_hooks.h"

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

namespace {

// Lets the window and a path box's owners change a path or take over browsing. The window is asked
// first, then the box itself and its owners outwards, skipping controls without the hooks. True
// from a browse call means a hook took over or the box or an owner is gone, so the caller must
// stop.
template <class Ask>
bool owners_ask(Control& box, Ask ask) {
  ControlRef self(&box);
  for (Control* c = &box; c; c = c->owner_get()) {
    auto* hooks = dynamic_cast<PathBoxOwnerHooks*>(c);
    if (!hooks) continue;
    // The loop step reads c's owner after the hook returns, so c needs its own guard besides the
    // box's.
    ControlRef at(c);
    if (ask(*hooks)) return true;
    // A hook that closed the box or its owner ends the walk.
    if (!self.alive() || !at.alive()) return true;
  }
  return false;
}

}  // namespace

PathBoxWindowHooks* path_box_window_hooks(const Control& box) {
  return dynamic_cast<PathBoxWindowHooks*>(box.window());
}

void path_box_owners_path_adjust(Control& box, String& path) {
  // Returning false keeps the walk going, so each hook sees the path as the earlier ones left it.
  owners_ask(box, [&](PathBoxOwnerHooks& h) {
    h.path_adjust(&box, path);
    return false;
  });
}

bool path_box_owners_browse_before(Control& box, String& path) {
  return owners_ask(box, [&](PathBoxOwnerHooks& h) { return h.browse_before(&box, path); });
}

bool path_box_owners_browse_after(Control& box, String& path) {
  return owners_ask(box, [&](PathBoxOwnerHooks& h) { return h.browse_after(&box, path); });
}

bool path_box_browse_before(Control& box, String& path) {
  ControlRef self(&box);
  if (PathBoxWindowHooks* w = path_box_window_hooks(box)) {
    if (w->control_browse_before(&box, path) || !self.alive()) return true;
  }
  return path_box_owners_browse_before(box, path);
}

bool path_box_browse_after(Control& box, String& path) {
  ControlRef self(&box);
  if (PathBoxWindowHooks* w = path_box_window_hooks(box)) {
    if (w->control_browse_after(&box, path) || !self.alive()) return true;
  }
  return path_box_owners_browse_after(box, path);
}
