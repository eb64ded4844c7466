// The hooks around the file path and file list boxes. A window class that
// wants a say in its boxes derives from PathBoxWindowHooks beside Window;
// a control that owns path boxes (a panel, a group) derives from
// PathBoxOwnerHooks. A box asks its window, then each control from itself
// up its owner chain; the defaults change nothing and take nothing over.
#pragma once

#include "core/tw_string.h"

class Control;

class PathBoxWindowHooks {
 public:
  virtual ~PathBoxWindowHooks() = default;
  // A file path box resolves its text: the path is the text as typed,
  // trimmed, before %NAME% expansion and the default extension.
  virtual void control_path_adjust(Control* box, String& path) {}
  // Around a path box's dialog: the start path (UTF-16, the program's
  // form) before it opens, the chosen path after; true takes the browse
  // over and the box changes nothing.
  virtual bool control_browse_before(Control* box, String& path) { return false; }
  virtual bool control_browse_after(Control* box, String& path) { return false; }
  // A file list box's file dialog: the start folder, the filter list (pairs
  // of texts, each ended by a NUL) and the default extension may change;
  // true stops the browse.
  virtual bool control_file_dialog_before(Control* box, String& path, String& filter, String& extension) {
    return false;
  }
  // A file list box is about to read its lines (to build its list, browse
  // or copy): the window may set the box up first (its base folder).
  virtual void file_list_before(Control* box) {}
};

class PathBoxOwnerHooks {
 public:
  virtual ~PathBoxOwnerHooks() = default;
  // The box's path after the window's hook and the box's own expansion and
  // default extension, before it is made absolute.
  virtual void path_adjust(Control* box, String& path) {}
  virtual bool browse_before(Control* box, String& path) { return false; }
  virtual bool browse_after(Control* box, String& path) { return false; }
};

// The box's window's hooks (null: the window has none).
PathBoxWindowHooks* path_box_window_hooks(const Control& box);
// The owner hooks from the box's owner up (the box's own come first when
// the box itself is one).
void path_box_owners_path_adjust(Control& box, String& path);
bool path_box_owners_browse_before(Control& box, String& path);
bool path_box_owners_browse_after(Control& box, String& path);
// The window's hook, then the owners'; true when one took the browse.
bool path_box_browse_before(Control& box, String& path);
bool path_box_browse_after(Control& box, String& path);
