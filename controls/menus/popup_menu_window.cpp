// The controls' menu window: its installation, the submenu it opens and the
// slide-in of a new window.
#include "controls/menus/tw_popup_menu_window.h"

#include <algorithm>
#include <cmath>

namespace {

// Supplies the window type used for popup menus, slides a new window into view and manages the
// submenu it opens. A slide step turns a time fraction into an offset that shortens the window's
// frame, and painting reads the same offset. Opening, closing and entering a submenu share
// submenu_window, and submenu_busy blocks a nested open or close. Calls into other windows can
// destroy this one, so its liveness is checked again before members are touched.
MenuWindow* popup_menu_window_make() { return new PopupMenuWindow(); }

}  // namespace

// Must run before submenu_open, which casts what menu_window_create returns to PopupMenuWindow.
void popup_menu_windows_install() { menu_window_factory_set(popup_menu_window_make); }

// ---- The slide ----

double menu_slide_eased(double t) {
  // A logistic curve, slow at both ends: t of 0, 0.5 and 1 gives about 0.002, 0.5 and 0.998.
  double e = std::exp(12.0 * t - 6.0);
  return e / (e + 1.0);
}

int menu_slide_offset(double t, int height) {
  // For a height of 200 the offset runs from 181 at t 0 through 90 at 0.5 to 0 at 1.
  int offset = static_cast<int>((0.9090909091 - 0.909090909 * menu_slide_eased(t)) * height);
  // Keeps at least 10 pixels showing; for heights below 10 the outer max makes the offset 0.
  return std::max(0, std::min(offset, height - 10));
}

void PopupMenuWindow::slide_step(double fraction) {
  if (!hwnd()) return;
  int height = frame.height();
  slide_offset = menu_slide_offset(fraction, height);
  // The window fades in along: where a compositor shows window opacity the
  // X window gets it; elsewhere the fade is kept as state only.
  opacity = std::min(1.0, std::max(0.0, fraction));
  opacity_set(opacity);
  Rect r = frame;
  // Direction 1 holds the bottom edge and grows upward; otherwise the top edge stays and paint
  // shifts the rows.
  if (slide_direction == 1) {
    r.top += slide_offset;
  } else {
    r.bottom -= slide_offset;
  }
  frame_rect_set(r, 1);
  invalidate();
}

void PopupMenuWindow::slide_end(bool refresh) {
  if (!slide_on) return;
  opacity = 1.0;
  opacity_set(1.0);
  MenuWindow::slide_end(refresh);
}

// ---- Submenus ----

PopupMenuWindow* PopupMenuWindow::submenu_get() const {
  return is_alive(submenu_window) ? static_cast<PopupMenuWindow*>(submenu_window) : nullptr;
}

bool PopupMenuWindow::submenu_open(WindowBase* owner_window, Menu* submenu, const Rect& position,
                                   FlagWord<MenuWindowFlag> options) {
  if (!submenu || submenu_busy) return false;
  PopupMenuWindow* open = submenu_get();
  if (open && open->menu == submenu) return false;
  if (open) submenu_close();
  // Closing the previous submenu can destroy this window.
  if (!is_alive(this)) return false;
  submenu_busy = true;
  MenuWindow* made = menu_window_create();
  auto* child = static_cast<PopupMenuWindow*>(made);
  child->parent_menu = this;
  child->control = control;
  child->keyboard_opened = options.has(MenuWindowFlag::KeyboardOpened);
  submenu_window = child;
  FlagWord<MenuWindowFlag> flags;
  flags.set(MenuWindowFlag::RunsChoice, options.has(MenuWindowFlag::RunsChoice));
  flags.set(MenuWindowFlag::KeyboardOpened, options.has(MenuWindowFlag::KeyboardOpened));
  bool opened = child->open_beside(owner_window, submenu, flags, position);
  // When this window died during the open, only the child may be touched, so submenu_busy is left
  // alone.
  if (!is_alive(this)) {
    menu_window_release(child);
    return false;
  }
  submenu_busy = false;
  if (!opened) {
    // Another window may have taken the field during the open, so only the failed child is
    // cleared.
    if (submenu_window == child) submenu_window = nullptr;
    if (is_alive(child)) child->parent_menu = nullptr;
    menu_window_release(child);
    return false;
  }
  return true;
}

void PopupMenuWindow::submenu_close() {
  if (!submenu_get() || submenu_busy) return;
  submenu_busy = true;
  MenuWindow::submenu_close();
  if (!is_alive(this)) return;
  submenu_busy = false;
  item_invalidate(highlighted);
  // Takes the mouse capture back, unless the menu is closing or a choice is ending it.
  if (hwnd() && current_operation != kCommandMenuCloseWithChoice && !is_closing()) capture_set();
  if (hwnd()) timer_set(150, kTimerMenuSelection);
}

int PopupMenuWindow::submenu_enter() {
  PopupMenuWindow* child = submenu_get();
  if (!child) return -1;
  if (!submenu_entered) {
    submenu_entered = true;
    item_invalidate(highlighted);
    child->item_invalidate(child->highlighted);
  }
  // Keeps a usable highlight in the submenu; otherwise the slide is finished first and the first
  // selectable option is taken. The result is -1 when no submenu survives.
  if (Menu::is_alive(child->menu) && !child->menu->is_unselectable(child->highlighted)) return child->highlighted;
  child->slide_end(true);
  child->first_selectable_select();
  return is_alive(child) ? child->highlighted : -1;
}
