// DrawerControl input: a click on a tab, the keys (first, last, previous
// and next folder, Ctrl+1..9), Ctrl+Tab through the window's page step,
// hot tracking with the hand cursor and the folder's tip as balloon help,
// a dragged object opening the folder under it, and the focus of a
// control on a page that is not current.
#include <string>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_stream.h"
#include "system/tw_drag.h"
#include "tools/drawers/tw_drawer.h"
#include "window/tw_keys.h"
#include "window/tw_window_flags.h"

bool DrawerControl::left_press(const MouseEvent& event) {
  const int index = tab_at(event.point);
  if (index >= 0 && index != current_ && !(event.modifiers.word() & kKeyModifierBits) && is_enabled()) {
    ControlRef self(this);
    if (select(index, DrawerSelectFlag::None) && self.alive()) window_command_send(kCommandContentChanged, 0);
    return true;
  }
  if (drawer_flags.has(DrawerFlag::ErrorSound)) input_refused();
  return false;
}

bool DrawerControl::key_down(const KeyEvent& event) {
  // Ctrl+1 .. Ctrl+9: the first nine folders.
  if (event.modifiers == KeyModifier::Ctrl && event.key >= '1' && event.key <= '9') {
    const int index = event.key - '1';
    return index < folder_count() && select(index, DrawerSelectFlag::None);
  }
  if (event.modifiers != KeyModifier::None) return false;
  switch (event.key) {
    case kKeyHome: return select_first();
    case kKeyEnd: return select_last();
    case kKeyUp:
    case kKeyLeft: return select_step(-1);
    case kKeyDown:
    case kKeyRight: return select_step(1);
  }
  return false;
}

bool DrawerControl::focus_pass(Control* control) {
  if (!control) return false;
  for (int i = 0; i < folder_count(); ++i) {
    if (i != current_ && folders_[static_cast<size_t>(i)]->page.subtree_contains(control)) {
      ControlRef self(this);
      if (!select(i, DrawerSelectFlag::KeepFocus) || !self.alive()) return false;
      break;
    }
  }
  return control->focus_request();
}

// ---- Hot tracking and tips ----

void DrawerControl::hot_set_folder(int index) {
  if (!drawer_flags.has(DrawerFlag::HotTracking)) index = -1;
  if (index == hot_) return;
  if (DrawerFolder* old = folder_at(hot_)) invalidate_rect(old->tab_rect);
  hot_ = index;
  if (DrawerFolder* now = folder_at(hot_)) invalidate_rect(now->tab_rect);
}

void DrawerControl::tab_tip_show(int index) {
  const DrawerFolder* f = folder_at(index);
  WindowBase* host = window() ? window()->dialog_owner() : nullptr;
  if (!f || !host || f->tip.length_wide() == 0) return;
  BalloonRequest request;
  request.window = host;
  request.anchor = f->tab_rect;
  request.control = this;
  // A UTF-16 description goes as its bytes behind the mark FF FE.
  std::string bytes = "\xFF\xFE";
  bytes.append(reinterpret_cast<const char*>(f->tip.w_str()), 2 * static_cast<size_t>(f->tip.length_wide()));
  request.text.assign(bytes.data(), static_cast<int>(bytes.size()));
  balloon_help_show(request);
}

bool DrawerControl::mouse_moved(const MouseEvent& event) {
  const int index = tab_at(event.point);
  hot_set_folder(index);
  cursor_set(index >= 0 && index != current_ ? ControlCursor::Hand : ControlCursor::Arrow);
  if (index != tip_folder_) {
    tip_folder_ = index;
    tab_tip_show(index);
  }
  return false;
}

void DrawerControl::mouse_leave() {
  hot_set_folder(-1);
  tip_folder_ = -1;
}

bool DrawerControl::drag_over(DropEvent& event) {
  if (!is_usable() || !window() || event.x == INT_MIN) return false;
  const Point origin = window()->host_client_origin_screen_get();
  select_at(Point(event.x - origin.x, event.y - origin.y));
  return false;
}

void DrawerControl::do_text_write(OutputStream& stream) {
  for (const auto& f : folders_) {
    String narrow;
    if (f->tip.length_wide() > 0 && !wide_string_to_multibyte(f->tip, &narrow, code_page_get(), "?", 0)) continue;
    stream.write(narrow.c_str(), narrow.length);
    stream.write("\r\n", 2);
  }
}
