// The controls' popup menu window: what a popup menu shows and how it
// answers the user. The window system's MenuWindow (window/tw_menu_window.h)
// measures, places, shows and closes the window; this class paints its rows
// (popup_menu_paint.cpp), steps and selects its options, answers keys, the
// mouse, the wheel and its timers (popup_menu_input.cpp), and opens one
// submenu at a time in a window of its own, which slides into view
// (popup_menu_window.cpp). popup_menu_windows_install makes it the class
// every popup opens in.
#pragma once

#include <cstdint>

#include "window/tw_menu_window.h"

class Canvas;
class MenuRenameEditbox;
class MenuRenameHost;

// The slide-in of a new menu window: the eased fraction of the elapsed time
// fraction t (0 to 1), and the offset of the moving edge of a window of the
// height (at most height - 10, never below 0).
double menu_slide_eased(double t);
int menu_slide_offset(double t, int height);
// The slide and the fade take this long.
constexpr uint32_t kMenuSlideMs = 110;

class PopupMenuWindow : public MenuWindow {
 public:
  // ---- Submenus and the slide ----
  bool submenu_busy = false;     // an open or close of the submenu runs
  bool keyboard_opened = false;  // this submenu was opened by the keyboard
  int32_t slide_offset = 0;
  double opacity = 1.0;  // the fade-in; applied where the window system can
  // ---- Input ----
  uint32_t selection_tick = 0;  // when an option was last selected
  uint32_t scroll_press_tick = 0;
  bool keyboard_used = false;  // the last selection came from the keyboard

  // ---- In-place rename (menu_rename.cpp) ----
  MenuRenameHost* rename_host = nullptr;  // owned; holds the editor while a rename runs
  MenuRenameEditbox* rename_editor = nullptr;
  int32_t rename_index = -1;

  PopupMenuWindow() = default;
  ~PopupMenuWindow() override;

  // ---- In-place rename ----
  // Lays an editbox holding the option's text over a renamable option;
  // false without an owner or a menu, while closing or renaming, for an
  // option that is not renamable or not in view, or when the owner refuses.
  bool option_rename_begin(int index);
  // option_rename_begin on the highlighted option.
  bool current_option_rename();
  // Ends the rename: unless cancelled, a changed and acceptable text
  // replaces the option's (its '&' shown literally) once the owner agrees.
  void option_rename_finish(bool cancel);
  void option_edit_end(bool cancel) override { option_rename_finish(cancel); }

  // ---- Submenus ----
  // Opens the submenu beside the screen rectangle in a new window whose
  // parent is this one; false for null, while busy, or when that submenu is
  // already open (another one is closed first).
  bool submenu_open(WindowBase* owner_window, Menu* submenu, const Rect& position, FlagWord<MenuWindowFlag> options);
  void submenu_close() override;
  // Moves the keyboard into the open submenu; answers its highlighted
  // option's index (-1 without a submenu).
  int submenu_enter();
  PopupMenuWindow* submenu_get() const;

  // ---- The slide ----
  void slide_step(double fraction) override;
  void slide_end(bool refresh) override;

  // ---- Stepping and selection ----
  void highlight_step(int direction) override { item_step(direction); }
  // Moves the highlight by -1 or +1 to the next selectable option; no wrap.
  bool item_step(int delta);
  void highlight_clear();
  void first_selectable_select();
  bool key_left();
  bool key_right();
  // The option under a client point: its index, -1 none, -2 the top scroll
  // arrow, -3 the bottom one.
  int item_at_point(Point point);
  bool item_under_cursor_select();
  bool item_select(int index);
  // Carries out the option (flags go to a submenu it opens); false for a
  // disabled one, which beeps.
  bool item_activate(int index, FlagWord<MenuWindowFlag> flags);
  bool item_delete(int index);
  // Closes the chain and delivers the option (null: none).
  void finish(MenuOption* option) { choose(option); }
  void scroll_arrow_press(bool up);
  void scroll_stop();
  // Scrolls the rows so that the option is in view.
  void item_scroll_into_view(int index);
  void scroll_by(int pixels);

 protected:
  void highlight_set(int index) override;

  // ---- WindowBase ----
  void paint(Canvas* canvas, const Rect& rect) override;
  bool key_down_hook(int32_t key, int32_t flags) override;
  void left_down(int x, int y, int32_t flags) override;
  void left_up(int x, int y, int32_t flags) override;
  void right_down(int x, int y, int32_t flags) override;
  void mouse_move(int x, int y, int32_t flags) override;
  bool wheel_vertical(int x, int y, double notches) override;
  void timer(uint32_t id) override;
  void command(int id) override;

 private:
  bool key_letter(int32_t key);
  // A left button event (button) or a move at a client point over the open
  // rename box goes to the box; false when there is none or the point lies
  // elsewhere.
  bool rename_box_takes(Point point, int32_t flags, bool button);
  // Repaints one option's row.
  void item_invalidate(int index);
  // The first or last selectable option, -1 for none.
  int selectable_edge(bool first) const;
};

// Makes PopupMenuWindow the class every popup menu opens in.
void popup_menu_windows_install();
