// The popup menu window's input: stepping the highlight (no wrap), Left
// and Right between submenus and the menus of a menu bar, selecting and
// activating options, type-ahead, the mouse, the wheel, the scroll arrows
// and their repeat, the slide-in's timer, the item menu (Delete, Rename)
// and the window's own commands.
#include <algorithm>
#include <vector>

#include "controls/menus/tw_menu_rename.h"
#include "system/tw_message_pump.h"
#include "system/tw_sound.h"
#include "system/tw_user.h"
#include "window/tw_file_history.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"

namespace {

// Turns keys, mouse and timer events into two basic steps: item_select moves the highlight, opens
// a submenu and tells the owner, while item_activate runs an option and ends the menu through
// finish. Points are resolved by item_at_point, key steps by item_step. The state shared between
// them is the highlight, the open submenu, the slide-in and the rename box; the last two block
// selecting. Calls to the owner and the closing of menus can destroy the window, so is_alive(this)
// is asked before its members are used again.
constexpr int kMenuItemTopArrow = -2;
constexpr int kMenuItemBottomArrow = -3;
constexpr int kCommandMenuItemDelete = 11311;
constexpr int kCommandMenuItemRename = 11313;
// A held scroll arrow begins to repeat after this time. The timer ticks every 100 ms, so the ticks
// near 100 and 200 do nothing and the one near 300 makes the first repeated step.
constexpr uint32_t kMenuScrollRepeatDelayMs = 250;

bool popup_input_selectable(const Menu* menu, int index) { return Menu::is_alive(menu) && !menu->is_unselectable(index); }

// The menu's entries of the owner's recent list (commands 11023 + n, in
// order) take the list's texts and numbers again after one was deleted; a
// surplus entry goes.
void popup_input_recent_renumber(Menu* menu, const std::vector<String>& entries, int32_t range) {
  size_t next = 0;
  for (int i = 0; i < menu->count();) {
    MenuOption* o = menu->at(i);
    // The range is the list's length before the deletion, because the menu's entries still carry
    // their old numbers. After one of four is deleted, the commands for 0 to 3 are still
    // recognised and the three left become 0, 1 and 2.
    bool recent =
        o->kind == kMenuOptionCommand && o->command >= kCommandRecentFirst && o->command < kCommandRecentFirst + range;
    if (!recent) {
      ++i;
      continue;
    }
    if (next >= entries.size()) {
      // The following option moves into place i, so the index must not advance here.
      menu->remove_at(i);
      continue;
    }
    // The entries are UTF-16 paths; each item shows its new number.
    o->text_set_wide(recent_file_label(static_cast<int>(next), entries[next]).w_str());
    o->command_set(kCommandRecentFirst + static_cast<int32_t>(next));
    ++next;
    ++i;
  }
}

// Folds ASCII and Latin-1 small letters to capitals, which lie 32 lower: 0xE9 becomes 0xC9. The
// division sign 0xF7 sits among the letters and is left alone, as is 0xFF, whose capital lies
// outside Latin-1.
int32_t popup_input_upper(int32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

void popup_input_cursor(StandardCursor which) { cursor_set(standard_cursor_get(which)); }

}  // namespace

// ---- Highlight ----

void PopupMenuWindow::item_invalidate(int index) {
  Rect r;
  if (hwnd() && item_rect_get(index, &r)) invalidate_client_rect(r);
}

// Changes the highlight without telling the owner or touching submenus; item_select does that. The
// old row is invalidated before the index is overwritten, or it would stay painted as highlighted.
void PopupMenuWindow::highlight_set(int index) {
  if (index == highlighted) return;
  item_invalidate(highlighted);
  highlighted = index;
  item_invalidate(highlighted);
}

// Gives the first or last selectable option, or -1 if there is none. With five options the search
// for the last one tries 4, 3, 2, 1, 0.
int PopupMenuWindow::selectable_edge(bool first) const {
  if (!Menu::is_alive(menu)) return -1;
  int n = menu->count();
  for (int k = 0; k < n; ++k) {
    int i = first ? k : n - 1 - k;
    if (popup_input_selectable(menu, i)) return i;
  }
  return -1;
}

// Moves to the next selectable option in the given direction, passing over those that cannot be
// selected. False means that the highlight did not move on, or that the window has gone. From -1 a
// step of +1 begins at option 0, while a step of -1 leaves the range at once.
bool PopupMenuWindow::item_step(int delta) {
  if (!Menu::is_alive(menu)) return false;
  option_edit_end(false);
  if (!is_alive(this)) return false;
  int n = menu->count();
  int index = highlighted;
  for (int k = 0; k < n; ++k) {
    index += delta;
    // The highlight does not wrap around.
    if (index < 0 || index >= n) return false;
    if (popup_input_selectable(menu, index)) return item_select(index);
  }
  // The loop runs out when it started without a highlight and found nothing selectable, or when
  // the menu is empty.
  highlight_clear();
  return false;
}

void PopupMenuWindow::highlight_clear() {
  highlighted = -1;
  invalidate();
  submenu_close();
  if (is_alive(owner())) owner()->menu_client()->menu_item_selected(this, nullptr);
}

// Clearing first sets the highlight to -1, so that the step begins at option 0. The owner hears of
// the clearing and may destroy the window, hence the test between the two.
void PopupMenuWindow::first_selectable_select() {
  highlight_clear();
  if (is_alive(this)) item_step(+1);
}

// In a submenu Left goes back to the parent; in a menu opened from a menu bar it moves to the
// bar's previous menu. Both can end this window, so nothing of it is used afterwards. False means
// that neither applied.
bool PopupMenuWindow::key_left() {
  if (is_alive(parent_menu)) {
    // Back to the parent menu.
    parent_menu->submenu_close();
    return true;
  }
  if (menu_flags.has(MenuWindowFlag::FromMenuBar) && is_alive(owner())) {
    owner_bar_step(owner(), -1);
    return true;
  }
  return false;
}

// A submenu that is already open is entered; otherwise the highlighted option's submenu is opened
// first. The menu bar gets its turn only when there is no enabled submenu to go into.
bool PopupMenuWindow::key_right() {
  if (submenu_get()) {
    submenu_enter();
    return true;
  }
  MenuOption* option = Menu::is_alive(menu) ? menu->at(highlighted) : nullptr;
  if (option && option->submenu && !option->flags.has(MenuOptionFlag::Disabled)) {
    Rect r;
    if (item_rect_get(highlighted, &r)) {
      rect_client_to_screen(r);
      submenu_open(owner(), option->submenu, r, MenuWindowFlag::KeyboardOpened);
    }
    if (is_alive(this)) submenu_enter();
    return true;
  }
  if (menu_flags.has(MenuWindowFlag::FromMenuBar) && is_alive(owner())) {
    owner_bar_step(owner(), +1);
    return true;
  }
  return false;
}

// Returns an option's index, -1 for nothing, or one of the two arrow codes. These are negative as
// well, so a caller that wants an option tests for index >= 0.
int PopupMenuWindow::item_at_point(Point point) {
  Size client = client_size_get();
  if (point.x < 0 || point.y < 0 || point.x >= client.width || point.y >= client.height) return -1;
  Rect rows = rows_area_get();
  if (menu_flags.has(MenuWindowFlag::Scrolls)) {
    if (point.y < rows.top) return kMenuItemTopArrow;
    if (point.y > rows.bottom) return kMenuItemBottomArrow;
  }
  // Rows scrolled out of view still have rectangles, so the point must lie in the visible rows
  // before they are compared. Both edges of a row count as inside; on a shared edge the earlier
  // option wins.
  if (!Menu::is_alive(menu) || point.y < rows.top || point.y > rows.bottom) return -1;
  for (int i = 0; i < menu->count(); ++i) {
    Rect r;
    if (item_rect_get(i, &r) && point.y >= r.top && point.y <= r.bottom) return i;
  }
  return -1;
}

bool PopupMenuWindow::item_under_cursor_select() {
  Point p;
  if (!cursor_client_get(&p)) return false;
  int index = item_at_point(p);
  return index >= 0 && item_select(index);
}

bool PopupMenuWindow::item_select(int index) {
  // The highlight stays on the option under rename until the rename ends.
  if (slide_on || rename_editor || !Menu::is_alive(menu)) return false;
  if (!popup_input_selectable(menu, index)) return false;
  // Selecting the highlighted option again while its submenu is open must not close and reopen
  // that submenu.
  if (index == highlighted && submenu_get()) return true;
  highlight_set(index);
  // The submenu of the previous option goes before a new one may open; closing it can end this
  // window too, so the test follows before the menu is read.
  submenu_close();
  if (!is_alive(this)) return false;
  if (menu_flags.has(MenuWindowFlag::Scrolls)) item_scroll_into_view(index);
  MenuOption* option = menu->at(index);
  // A submenu opens at once (once the window itself is on the screen).
  if (option->submenu && hwnd() && IsWindowVisible(hwnd())) {
    Rect r;
    if (item_rect_get(index, &r)) {
      rect_client_to_screen(r);
      submenu_open(owner(), option->submenu, r, {});
      if (!is_alive(this)) return false;
    }
  }
  if (is_alive(owner())) owner()->menu_client()->menu_item_selected(this, option);
  if (!is_alive(this)) return false;
  selection_tick = menu_clock_now();
  // Starts the interval after which timer() repaints the highlighted row; a new selection sets the
  // tick and the timer anew.
  if (hwnd()) timer_set(150, kTimerMenuSelection);
  return true;
}

// Runs an option. False means that nothing was run: the slide-in is on, the option is missing, a
// separator or disabled, or ending an edit closed the window. True does not promise that the
// window still exists.
bool PopupMenuWindow::item_activate(int index, FlagWord<MenuWindowFlag> flags) {
  if (slide_on || !Menu::is_alive(menu)) return false;
  MenuOption* option = menu->at(index);
  if (!option || option->is_separator()) return false;
  if (option->flags.has(MenuOptionFlag::Disabled)) {
    system_sound_hand_play();
    return false;
  }
  option_edit_end(false);
  if (!is_alive(this)) return false;
  // A check item flips before its command runs.
  if (option->is_check_item()) option->checked_set(!option->checked_get());
  if (option->kind == kMenuOptionCommand && option->command != 0) {
    // The radio group is updated before the owner hears of the command, so that its handler finds
    // the new choice in place.
    if (option->is_radio()) menu->radio_select(option->radio_value, option->radio_group, false);
    bool taken = is_alive(owner()) && owner()->menu_client()->menu_item_command(option->command, option->command_extra);
    if (!is_alive(this)) return true;
    // A command the owner took is not delivered again.
    finish(taken ? nullptr : option);
    return true;
  }
  // A check item with a submenu does not open it but ends the menu with itself as the choice, as
  // does an option without a command or submenu.
  if (option->submenu && !option->is_check_item()) {
    Rect r;
    if (item_rect_get(index, &r)) {
      rect_client_to_screen(r);
      submenu_open(owner(), option->submenu, r, flags);
    }
    if (is_alive(this)) submenu_enter();
    return true;
  }
  finish(option);
  return true;
}

bool PopupMenuWindow::item_delete(int index) {
  MenuOption* option = Menu::is_alive(menu) ? menu->at(index) : nullptr;
  if (!option || !option->flags.has(MenuOptionFlag::Deletable)) {
    system_sound_hand_play();
    return false;
  }
  // The owner may refuse the deletion by returning true.
  if (is_alive(owner()) && owner()->menu_client()->menu_item_deleting(menu, index)) return false;
  if (!is_alive(this) || !Menu::is_alive(menu)) return false;
  Menu* shown = menu;
  // An entry of the owner's recent list: the menu's other entries are
  // numbered from the list again once the owner has dropped it.
  int32_t recent_range = is_alive(owner()) ? static_cast<int32_t>(owner()->command_state().recent_entries.size()) : 0;
  bool recent = option->kind == kMenuOptionCommand && option->command >= kCommandRecentFirst &&
                option->command < kCommandRecentFirst + recent_range;
  shown->remove_at(index);
  int answer = is_alive(owner()) ? owner()->menu_client()->menu_item_deleted(shown, index) : 0;
  if (!is_alive(this) || !hwnd()) return true;
  if (recent && answer != 2 && is_alive(owner()) && Menu::is_alive(shown)) {
    popup_input_recent_renumber(shown, owner()->command_state().recent_entries, recent_range);
  }
  // An answer of 2 closes this menu: a submenu is closed through its parent, a top menu closes
  // itself.
  if (answer == 2) {
    if (is_alive(parent_menu)) {
      parent_menu->submenu_close();
    } else {
      menu_close();
    }
    return true;
  }
  if (shown->has_no_text()) {
    menu_close();
    return true;
  }
  layout();
  place();
  // After the removal the same index belongs to the option that followed. If the last one went,
  // the index is pulled back by one; if that place cannot be selected either, the search starts
  // again from the top.
  if (!popup_input_selectable(menu, highlighted)) {
    highlighted = std::min(highlighted, menu->count() - 1);
    if (!popup_input_selectable(menu, highlighted)) {
      highlighted = -1;
      item_step(+1);
    }
  }
  invalidate();
  return true;
}

// ---- Scrolling ----

void PopupMenuWindow::scroll_by(int pixels) {
  Rect rows = rows_area_get();
  int most = std::max(0, rows_height - rows.height());
  int offset = std::clamp(scroll_offset + pixels, 0, most);
  if (offset == scroll_offset) return;
  scroll_offset = offset;
  invalidate();
}

void PopupMenuWindow::item_scroll_into_view(int index) {
  Rect r;
  if (!item_rect_get(index, &r)) return;
  Rect rows = rows_area_get();
  // Scrolls just as far as needed: a row ending 30 pixels below the area scrolls by 30. For a row
  // that sticks out at both ends the top edge decides.
  if (r.top < rows.top) {
    scroll_by(r.top - rows.top);
  } else if (r.bottom > rows.bottom) {
    scroll_by(r.bottom - rows.bottom);
  }
}

// An arrow moves the highlight by one option, and item_select brings that option into view. At
// most one of the two direction flags is set, so both are removed before the new one is added.
void PopupMenuWindow::scroll_arrow_press(bool up) {
  menu_flags.remove(MenuWindowFlag::ScrollingUp | MenuWindowFlag::ScrollingDown);
  menu_flags.add(up ? MenuWindowFlag::ScrollingUp : MenuWindowFlag::ScrollingDown);
  item_step(up ? -1 : +1);
  if (!is_alive(this) || !hwnd()) return;
  scroll_press_tick = menu_clock_now();
  timer_set(100, kTimerMenuScroll);
  invalidate();
}

// Only the flags are cleared; the timer sees this at its next tick and kills itself.
void PopupMenuWindow::scroll_stop() {
  if (!menu_flags.has(MenuWindowFlag::ScrollingUp | MenuWindowFlag::ScrollingDown)) return;
  menu_flags.remove(MenuWindowFlag::ScrollingUp | MenuWindowFlag::ScrollingDown);
  invalidate();
}

// ---- Keys ----

bool PopupMenuWindow::key_letter(int32_t key) {
  if (!Menu::is_alive(menu)) return false;
  int32_t wanted = popup_input_upper(key);
  // An option whose hotkey letter it is runs, whatever other texts begin
  // with.
  for (int i = 0; i < menu->count(); ++i) {
    MenuOption* o = menu->at(i);
    if (o->is_separator() || o->flags.has(MenuOptionFlag::Disabled) || o->hotkey_letter == 0) continue;
    if (popup_input_upper(o->hotkey_letter) == wanted) {
      item_select(i);
      if (is_alive(this)) item_activate(i, MenuWindowFlag::KeyboardOpened);
      return true;
    }
  }
  int n = menu->count();
  for (int k = 1; k <= n; ++k) {
    // The search starts after the highlight and wraps: with five options and highlight 3 it tries
    // 4, 0, 1, 2 and then 3 again. Repeating a letter thus moves through the options that share
    // it.
    int i = ((highlighted < 0 ? -1 : highlighted) + k) % n;
    MenuOption* o = menu->at(i);
    if (o->is_separator() || o->flags.has(MenuOptionFlag::Disabled)) continue;
    const char16_t* t = o->display_text_wide.length ? o->display_text_wide.w_str() : o->text_wide_get();
    if (t[0] && popup_input_upper(t[0]) == wanted) {
      item_select(i);
      return true;
    }
  }
  return false;
}

// Returns true when the key was used. The order of the tests matters: the rename box comes before
// the menu's own keys, so that Enter, the arrows and Ctrl+R reach the editor.
bool PopupMenuWindow::key_down_hook(int32_t key, int32_t flags) {
  // A key during the slide-in first shows the menu whole.
  if (slide_on) {
    slide_end(true);
    if (!is_alive(this) || !hwnd() || is_closing()) return true;
  }
  int32_t modifiers = flags & kKeyFlagModifiers;
  keyboard_used = true;
  int index = highlighted;
  if (rename_editor) {
    // The rename box takes every key while it is open.
    rename_editor->key_dispatch(KeyEvent::from_word(key, flags, key_repeat_now()));
    return true;
  }
  if (modifiers == kKeyFlagCtrl && (key == 'R' || key == 'r')) {
    if (!current_option_rename() && is_alive(this)) system_sound_hand_play();
    return true;
  }
  // The modifiers are cleared along with the change of key; otherwise the Alt test below would
  // send Alt+F4 away before it reached the Escape case.
  if ((modifiers == kKeyFlagCtrl || modifiers == kKeyFlagAlt) && key == kKeyF4) key = kKeyEsc, modifiers = 0;
  if (modifiers == kKeyFlagAlt) {
    if (key >= 33 && key <= 255 && is_alive(owner()) && owner()->menu_strip().bar)
      return owner_bar_open_hotkey(owner(), key);
    return false;
  }
  // Shift is let through, so that a shifted letter still finds an option.
  if (modifiers != 0 && modifiers != kKeyFlagShift) return false;
  switch (key) {
    case kKeyEnter:
    case ' ':
      if (!item_activate(index, MenuWindowFlag::KeyboardOpened) && is_alive(this) && index >= 0)
        system_sound_hand_play();
      return true;
    case kKeyEsc:
      if (is_alive(parent_menu)) {
        parent_menu->submenu_close();
      } else {
        menu_close();
      }
      return true;
    case kKeyDelete:
      item_delete(index);
      return true;
    case kKeyHome:
    case kKeyEnd: {
      int edge = selectable_edge(key == kKeyHome);
      if (edge >= 0) item_select(edge);
      return true;
    }
    case kKeyUp:
    case kKeyDown:
      item_step(key == kKeyUp ? -1 : +1);
      return true;
    case kKeyLeft: return key_left();
    case kKeyRight: return key_right();
  }
  // 0xD7 and 0xF7 are the multiplication and division signs among the Latin-1 letters and start no
  // search.
  bool letter = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') ||
                (key >= 0xC0 && key <= 0xFF && key != 0xD7 && key != 0xF7);
  return letter && key_letter(key);
}

// ---- Mouse ----

bool PopupMenuWindow::rename_box_takes(Point point, int32_t flags, bool button) {
  if (!rename_editor || !rename_editor->rect_get().contains_point(point)) return false;
  MouseEvent event = MouseEvent::from_word(point, flags);
  if (button) {
    rename_editor->pointer_button(event);
  } else {
    rename_editor->pointer_move(event);
  }
  return true;
}

void PopupMenuWindow::left_down(int x, int y, int32_t flags) {
  Point p(x, y);
  if (rename_box_takes(p, flags, true)) return;
  int index = item_at_point(p);
  // During the slide-in a press on an option or arrow is ignored, while one outside goes on and
  // can still close the menus.
  if (slide_on && index != -1) return;
  if (index == kMenuItemTopArrow || index == kMenuItemBottomArrow) {
    scroll_arrow_press(index == kMenuItemTopArrow);
    return;
  }
  Size client = client_size_get();
  bool inside = x >= 0 && y >= 0 && x < client.width && y < client.height;
  if (inside) return;  // options act on the release
  Point screen = p;
  point_client_to_screen(screen);
  // The nearest parent under the pointer closes its submenu, which takes this window along, so the
  // method returns at once. A press outside the whole chain ends the menu without a choice.
  for (MenuWindow* up = parent_menu; is_alive(up); up = up->parent_menu) {
    if (window_screen_contains(up, screen)) {
      // Back to the menu under the pointer.
      up->submenu_close();
      return;
    }
  }
  finish(nullptr);
}

void PopupMenuWindow::left_up(int x, int y, int32_t flags) {
  if (slide_on) return;
  if (rename_box_takes(Point(x, y), flags, true)) return;
  scroll_stop();
  // A release while a submenu is open leaves it open, so clicking the option that opened it does
  // not activate it again.
  if (submenu_get()) return;
  int index = item_at_point(Point(x, y));
  if (index >= 0) item_activate(index, {});
}

void PopupMenuWindow::right_down(int x, int y, int32_t flags) {
  Point p(x, y);
  Size client = client_size_get();
  bool inside = x >= 0 && y >= 0 && x < client.width && y < client.height;
  if (!inside) {
    finish(nullptr);
    return;
  }
  if (slide_on) return;
  if (flags & kKeyFlagModifiers) return;
  if (rename_editor) {
    // No item menu while an option is being renamed.
    system_sound_hand_play();
    return;
  }
  scroll_stop();
  submenu_close();
  if (!is_alive(this)) return;
  int index = item_at_point(p);
  MenuOption* option = Menu::is_alive(menu) ? menu->at(index) : nullptr;
  if (!option || option->is_separator()) return;
  // The item menu of the option: Delete and Rename where they apply, and
  // what the owners add.
  Menu item_menu;
  if (option->flags.has(MenuOptionFlag::Deletable)) item_menu.option_add("Delete\tDel", kCommandMenuItemDelete);
  if (option->flags.has(MenuOptionFlag::Renamable)) item_menu.option_add("Rename\tCtrl+R", kCommandMenuItemRename);
  // The owners are asked from the nearest outwards; one that returns true stops the item menu from
  // being shown.
  for (WindowBase* w = owner(); is_alive(w); w = w->owner()) {
    if (w->menu_client()->menu_item_menu_fill(this, option, &item_menu)) return;
    if (!is_alive(this)) return;
  }
  if (item_menu.has_no_text()) return;
  // The item menu's Delete and Rename act on the highlighted option, so the highlight must be
  // moved first. highlight_set does this without opening the option's submenu.
  highlight_set(index);
  Point screen = p;
  point_client_to_screen(screen);
  menu_popup_at(screen, &item_menu, PopupFlag::RunChoice);
}

void PopupMenuWindow::mouse_move(int x, int y, int32_t flags) {
  if (slide_on || !Menu::is_alive(menu) || menu->count() == 0 || is_closing()) return;
  Point p(x, y);
  if (rename_editor) {
    // While an option is being renamed the pointer selects nothing: over
    // the rename box it edits, elsewhere it shows the arrow.
    if (!rename_box_takes(p, flags, false)) popup_input_cursor(StandardCursor::kArrow);
    return;
  }
  Size client = client_size_get();
  bool inside = x >= 0 && y >= 0 && x < client.width && y < client.height;
  if (inside) {
    int index = item_at_point(p);
    // The scrolling is not stopped over an arrow, so a held one goes on repeating; elsewhere in
    // the window it stops.
    if (index == kMenuItemTopArrow || index == kMenuItemBottomArrow) {
      popup_input_cursor(StandardCursor::kHand);
      return;
    }
    scroll_stop();
    if (index < 0) return;
    if (!popup_input_selectable(menu, index)) {
      popup_input_cursor(StandardCursor::kNo);
      return;
    }
    popup_input_cursor(StandardCursor::kHand);
    // Pointing into a submenu also counts as entering it, and the parent's highlighted row is
    // repainted for the change. The cast relies on parent menus being PopupMenuWindow objects.
    if (is_alive(parent_menu) && !parent_menu->submenu_entered) {
      parent_menu->submenu_entered = true;
      static_cast<PopupMenuWindow*>(parent_menu)->item_invalidate(parent_menu->highlighted);
    }
    keyboard_used = false;
    if (index != highlighted) item_select(index);
    return;
  }
  Point screen = p;
  point_client_to_screen(screen);
  for (MenuWindow* up = parent_menu; is_alive(up); up = up->parent_menu) {
    if (!window_screen_contains(up, screen)) continue;
    Point there = screen;
    up->point_screen_to_client(there);
    // A move over a parent is handed on in that parent's own coordinates. If it selects another
    // option there, this submenu closes, so nothing more is done here.
    static_cast<PopupMenuWindow*>(up)->mouse_move(there.x, there.y, flags);
    return;
  }
  WindowBase* bar_owner = is_alive(owner()) ? owner() : nullptr;
  if (bar_owner && bar_owner->menu_strip().bar && owner_bar_hover(bar_owner, screen)) return;
  popup_input_cursor(StandardCursor::kArrow);
}

bool PopupMenuWindow::wheel_vertical(int x, int y, double notches) {
  if (slide_on || rename_editor || !menu_flags.has(MenuWindowFlag::Scrolls)) return true;
  int lines = std::max(1, wheel_scroll_lines_get());
  // With three lines per notch and rows 20 high, half a notch gives 30 pixels. A line count or row
  // height below 1 is taken as 1.
  scroll_by(static_cast<int>(notches * lines * std::max(1, item_height)));
  update();
  return true;
}

// ---- Timers ----

void PopupMenuWindow::timer(uint32_t id) {
  uint32_t now = menu_clock_now();
  switch (id) {
    case kTimerMenuSlide: {
      // The fraction of the slide time gone by drives the animation; from 1.0 on the slide is
      // ended, so a late tick does not overshoot.
      double t = static_cast<double>(now - slide_start) / kMenuSlideMs;
      if (!slide_on || t >= 1.0) {
        slide_end(true);
      } else {
        slide_step(t);
      }
      return;
    }
    case kTimerMenuSelection:
      // The highlighted row is repainted at each tick as long as this window has the menu keyboard
      // and a highlight; otherwise the timer stops itself.
      if (menu_popup_keyboard_window() == this && highlighted >= 0 && now - selection_tick > 149) {
        item_invalidate(highlighted);
      } else {
        timer_kill(kTimerMenuSelection);
      }
      return;
    case kTimerMenuScroll:
      if (!menu_flags.has(MenuWindowFlag::ScrollingUp | MenuWindowFlag::ScrollingDown)) {
        timer_kill(kTimerMenuScroll);
        return;
      }
      if (now - scroll_press_tick >= kMenuScrollRepeatDelayMs)
        item_step(menu_flags.has(MenuWindowFlag::ScrollingUp) ? -1 : +1);
      return;
  }
  MenuWindow::timer(id);
}

// ---- Commands ----

void PopupMenuWindow::command(int id) {
  switch (id) {
    case kCommandMenuItemDelete:
      item_delete(highlighted);
      return;
    case kCommandMenuItemRename:
      if (!current_option_rename() && is_alive(this)) system_sound_hand_play();
      return;
    case kCommandMenuRenameAccept:
    case kCommandMenuRenameCancel: option_rename_finish(id == kCommandMenuRenameCancel); return;
    case kCommandMenuRenameAcceptUp:
    case kCommandMenuRenameAcceptDown:
      // The rename has to end before the step, because item_select refuses to move the highlight
      // while the box is open.
      option_rename_finish(false);
      if (is_alive(this)) item_step(id == kCommandMenuRenameAcceptUp ? -1 : +1);
      return;
  }
  MenuWindow::command(id);
}
