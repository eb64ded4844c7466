// The popup menu window ("Tarnwick Menu"): the window a popup menu is shown
// in. This file holds the window side of it: preparing and creating the
// window for a Menu, measuring the menu (row heights, separators, the icon
// and key columns, the size; up to three passes at a smaller font when a
// menu that asks to shrink does not fit its monitor), placing it at a point
// or beside a rectangle, showing it, taking a choice and closing it or its
// chain of submenu windows; and the program-wide record of the popup that
// is open.
//
// What the window shows and how it answers keys, the mouse and its timers
// (painting, stepping the highlight, submenus and the slide-in) belong to
// the controls: controls/menus/ derives its window from MenuWindow and
// installs it as the class the popup machinery makes
// (menu_window_factory_set). Without it the window here is plain: it paints
// nothing and steps its highlight without any other effect.
//
// Lifetime: a menu window object is reference-counted. Whoever makes one
// holds the first reference and gives it back with menu_window_release;
// a close that runs inside the window holds another one for its duration,
// so the object outlives the code that closes it. The last release deletes
// it.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "core/tw_geometry.h"
#include "window/tw_caption.h"
#include "window/tw_menu.h"
#include "window/tw_window.h"

class Control;
class MenuLabelFont;

// ---- Commands and timers of the menu window ----
constexpr int kCommandMenuClose = 11543;            // a submenu window is told to close
constexpr int kCommandMenuCloseWithChoice = 11285;  // the first window of a chain closes it and keeps the choice
constexpr int kCommandMenuCloseChain = 11307;       // the close request
constexpr int kCommandMenuOpen = 11545;             // the guard of opening
constexpr int kCommandMenuCloseLater = 11546;       // a close asked for while another operation ran
constexpr int kCommandMenuSelected = 11547;         // a new item was selected
constexpr uint32_t kTimerMenuSelection = 11418;
constexpr uint32_t kTimerMenuScroll = 11118;
constexpr uint32_t kTimerMenuSlide = 11465;
constexpr uint32_t kTimerMenuBarScroll = 11306;

// The option flags the menu window reads are MenuOptionFlag's (window/tw_menu.h).

// The separator rows of an item height: the pad above and below the line
// (max(1, 15 % of the item height)) and the row's height.
struct MenuSeparatorMetrics {
  int32_t pad = 1;
  int32_t height = 4;
};
MenuSeparatorMetrics menu_separator_metrics(int item_height);

// Takes the separators a menu must not show out of it: one at the start,
// one at the end and each one followed by another.
void menu_separators_tidy(Menu* menu);

// The slide and the fade of a new menu window are possible (not in a remote
// session).
bool animations_possible();

class MenuWindow : public WindowBase {
 public:
  // ---- State ----
  int32_t references = 1;
  FlagWord<MenuWindowFlag> menu_flags;
  Menu* menu = nullptr;
  MenuWindow* parent_menu = nullptr;    // the window whose submenu this one shows
  MenuWindow* submenu_window = nullptr;  // the open submenu window
  bool submenu_entered = false;          // the keyboard or the mouse moved into the open submenu
  MenuOption* chosen = nullptr;
  Control* control = nullptr;  // the control the popup opened for; never read here
  int32_t icon_column = 0;
  int32_t highlighted = -1;
  int32_t label_width = 0;
  int32_t content_height = 0;
  int32_t content_width = 0;
  int32_t separator_height = 4;
  int32_t separator_pad = 1;
  int32_t item_height = 0;
  int32_t rows_height = 0;
  int32_t height_limit = INT_MAX;
  int32_t scroll_range = 0;
  int32_t scroll_offset = 0;  // pixels the rows are scrolled up
  bool slide_on = false;
  uint32_t slide_start = 0;
  int32_t slide_direction = 3;  // 3: the menu lies below its anchor; 1: above it
  Rect anchor{0, 0, -1, -1};
  Rect frame{0, 0, -1, -1};
  double font_scale = 1.0;
  std::vector<int32_t> row_heights;  // per option of the menu, by the last layout
  int32_t layout_passes = 0;         // measuring passes the last layout ran
  // The operation that runs (kCommandNone: none), as Window's guard.
  int32_t current_operation = kCommandNone;
  int32_t operation_flags = 0;

  MenuWindow();
  ~MenuWindow() override;

  // ---- Opening ----
  // Sets up and creates the native window for the menu and lays it out;
  // false when the owner, the menu or the owner's hooks refuse it, or the
  // menu has no option to choose.
  bool prepare(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags);
  // prepare under the guard of command 11545; then (unless NoShownHook)
  // the owner's popup-opened hook, and the window takes the mouse.
  bool open(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags);
  // Open, place and show (a point is the rectangle (x, y, x, y)).
  bool open_beside(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags, const Rect& rect);
  bool open_at(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags, int x, int y);
  // Measures the menu (see the file comment); separators it must not show
  // are taken out of it.
  void layout();
  // Places the window at the stored anchor.
  void place();
  void menu_show();
  Size size_get() const { return Size(content_width, content_height); }

  // ---- Choosing and closing ----
  // Offers the option to the owners' choice hooks; otherwise the first
  // window of the chain keeps it and closes the chain (or, with
  // MenuWindowFlag::RunsChoice, the chain closes and the option runs at once).
  bool choose(MenuOption* option);
  bool menu_close();
  // Command 11307: ends the slide and the timers, closes the submenu and
  // the window.
  bool close_request();
  // The window is the last one of the current popup's chain.
  bool is_deepest() const;

  // ---- Geometry of the rows (client coordinates) ----
  int border_get() { return menu_border_get(); }
  int scroll_arrow_height();
  // Twice the arrow height while the menu scrolls, else 0.
  int scroll_arrows_height() { return menu_flags.has(MenuWindowFlag::Scrolls) ? 2 * scroll_arrow_height() : 0; }
  int visible_rows_height();
  // The rows' area: the client area within the border and the margins.
  Rect rows_area_get();
  // The top of the row (scrolled); false for an index out of range.
  bool item_rect_get(int index, Rect* out);
  // The gutter is shown: the MenuGutter setting and an icon column.
  bool gutter_shown() const;
  // Enables or disables the option of a command in the shown menu.
  bool command_enable(int command, bool state);
  // The first window of this window's chain.
  MenuWindow* chain_first();

  // ---- The guard of the window's operations ----
  bool operation_begin(int32_t operation, int32_t flags);
  int32_t operation_end(int32_t operation);

  // ---- The parts the controls' menu window provides ----
  // The border around the rows (the static window border).
  virtual int menu_border_get();
  // Highlights the next selectable option in the direction (1 down, -1 up)
  // from the highlighted one (-1 with 1 reaches the first); no wrap.
  virtual void highlight_step(int direction);
  // The slide's frame at the elapsed fraction (0 to 1); nothing here.
  virtual void slide_step(double fraction) {}
  // Ends the slide: the full frame, the timer stopped.
  virtual void slide_end(bool refresh);
  // Closes the open submenu window.
  virtual void submenu_close();
  // Ends an in-place edit of an option's text.
  virtual void option_edit_end(bool cancel) {}

 protected:
  // ---- The owner's menu bar and the chain's windows ----
  // For the menu windows built on this one: WindowBase keeps these steps to
  // the window system, whose part a menu window plays.
  // The owner's bar opens the title delta places from the selected one.
  static bool owner_bar_step(WindowBase* owner, int delta) { return owner->menu_bar_step(delta); }
  // The owner's bar title with that hotkey opens (or closes when its menu
  // is open).
  static bool owner_bar_open_hotkey(WindowBase* owner, int character) { return owner->menu_bar_open_hotkey(character); }
  // A screen point over the owner's menu bar strip: the bar's hover runs
  // there as for a move over the owner's frame; false (nothing done) when
  // the point is off the strip.
  static bool owner_bar_hover(WindowBase* owner, Point screen) {
    Point window_point = screen;
    owner->point_screen_to_window(window_point);
    if (!owner->menu_bar_contains(window_point)) return false;
    owner->menu_bar_hover(screen.x, screen.y, kHitMenuBar);
    return true;
  }
  // The screen point is on the window (false while it is hidden or
  // minimized).
  static bool window_screen_contains(const WindowBase* window, const Point& screen) {
    return window->screen_contains(screen);
  }

  // ---- WindowBase ----
  void command(int id) override;
  void timer(uint32_t id) override;
  void closing() override;
  // The highlight moves to the option (redrawing what changed); the plain
  // window does no more.
  virtual void highlight_set(int index);
};

// Gives back a reference to the window; the last one deletes it. Nothing
// for null or a window already gone.
void menu_window_release(MenuWindow* window);

// Carries out a chosen option for the window: a command option sends its
// command and value as a window command, a keystroke option is routed as
// if the key was typed. Nothing for null, command 0 or a window gone.
void menu_option_run(WindowBase* window, MenuOption* option);

// ---- The class the popup machinery makes ----
using MenuWindowFactory = MenuWindow* (*)();
// Installs the maker of menu windows (null: the plain MenuWindow).
void menu_window_factory_set(MenuWindowFactory factory);
MenuWindow* menu_window_create();

// ---- Menu bars ----
// The pixels the bar's titles need on the screen canvas: each title's text
// (ampersand marks taken out) and a menu bar gap on either side.
int menu_bar_width(MenuBar* bar);
// Timer 11306: while a bar that overflows has the primary button held on
// one of its arrows, the row scrolls by the strip's height at most every
// 200 ms; otherwise the timer ends.
void menu_bar_scroll_timer(WindowBase* window);

// ---- The popup that is open (one chain in the whole program) ----
bool menu_popup_is_open();
// The first window of the open chain, or null.
MenuWindow* menu_popup_current();
// The last window of the open chain, or null.
MenuWindow* menu_popup_deepest();
// The window of the open chain that takes the keys: the first one, or the
// deepest submenu the keyboard or the mouse moved into. Null without a
// popup.
MenuWindow* menu_popup_keyboard_window();
// The window that opened the current popup, or null.
WindowBase* menu_popup_owner();
// True when the menu is the one the current popup shows.
bool menu_popup_shows(const Menu* menu);
// Closes the current popup chain and pumps what waits; true when one was
// open.
bool menu_popup_close_current();
// The tick count when a menu window last closed.
uint32_t menu_last_close_tick();

// The clock of the menu windows' times (the slide, the selection timer):
// GetTickCount, or a test's clock.
uint32_t menu_clock_now();
void menu_clock_set(DWORD (*clock)());

// ---- Test door ----
// Called with the first window of each popup once it is shown and before
// its loop runs; the hook may choose (MenuWindow::choose), cancel
// (menu_popup_close_current) or feed input, which the loop then takes.
// Headless, a popup without a hook closes at once with no choice: nobody
// could answer it. Null removes the hook.
using MenuPopupTestHook = void (*)(MenuWindow* window);
void menu_popup_test_hook_set(MenuPopupTestHook hook);
