// Popping up a menu: the menu window for a point or a rectangle, its modal
// loop, the choice, and the program-wide record of the popup that is open.
#include <cstring>

#include "platform/presenter.h"
#include "platform/threads.h"
#include "system/tw_message_pump.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_menu_private.h"
#include "window/tw_menu_window.h"
#include "window/tw_window_private.h"

namespace {

// Runs a popup menu from the request to the returned choice and keeps the record of the popup that
// is open. WindowBase::menu_popup_at and menu_popup_beside both go through popup_run, which closes
// an unrelated popup, opens a menu window, runs its modal loop and hands the choice to the
// window's menu client. The current menu window and its owner are set and cleared as a pair, and
// PopupRun puts the outer pair back after a nested popup. Hooks and message pumps can destroy the
// windows or the menu, so popup_run tests them with is_alive after such calls.
MenuWindow* g_popup_current = nullptr;
WindowBase* g_popup_owner = nullptr;
MenuWindowFactory g_menu_window_factory = nullptr;
MenuPopupTestHook g_menu_popup_test_hook = nullptr;
DWORD (*g_menu_clock)() = nullptr;
uint32_t g_menu_last_close = 0;
int g_skins_current_option = -1;  // the skin in use in the skins menu last filled

// The menu window's flags of the popup flags.
FlagWord<MenuWindowFlag> popup_menu_window_flags(FlagWord<PopupFlag> popup_flags) {
  // NoShownHook is set for a popup because popup_run calls menu_popup_opened itself, once the
  // window is recorded as current. RunChoice and KeepCaret have no counterpart here; popup_run and
  // menu_choice read them from the popup flags. ByKeyboard (0x70), for example, becomes 0x5C0000:
  // WholeMonitor, KeyboardMark, Foreground and NoShownHook.
  FlagWord<MenuWindowFlag> flags = MenuWindowFlag::NoShownHook;
  if (popup_flags.has(PopupFlag::NoKeyColumn)) flags.add(MenuWindowFlag::NoKeyColumn);
  if (popup_flags.has(PopupFlag::FromMenuBar)) flags.add(MenuWindowFlag::FromMenuBar | MenuWindowFlag::ClipVertically);
  if (popup_flags.has(PopupFlag::WholeMonitor)) flags.add(MenuWindowFlag::WholeMonitor);
  if (popup_flags.has(PopupFlag::KeyboardMark)) flags.add(MenuWindowFlag::KeyboardMark);
  if (popup_flags.has(PopupFlag::Foreground)) flags.add(MenuWindowFlag::Foreground);
  if (popup_flags.has(PopupFlag::BelowRight)) flags.add(MenuWindowFlag::BelowRight);
  if (popup_flags.has(PopupFlag::PreferAbove)) flags.add(MenuWindowFlag::PreferAbove);
  return flags;
}

bool popup_presenter_is_headless() { return std::strcmp(user_presenter()->name(), "headless") == 0; }

// The option is one of the menu's, at any depth.
bool popup_menu_holds(const Menu* menu, const MenuOption* option, int depth) {
  // The depth limit ends the search if submenus refer back to each other. The option is only
  // compared by address and not read, so a pointer to a deleted option may be passed; null is not
  // found.
  if (!Menu::is_alive(menu) || depth > 64) return false;
  for (int i = 0; i < menu->count(); ++i) {
    const MenuOption* o = menu->at(i);
    if (o == option) return true;
    if (o->submenu && popup_menu_holds(o->submenu, option, depth + 1)) return true;
  }
  return false;
}

// One popup's hold on its menu window and on the marks it sets: released
// on every way out, an exception included.
class PopupRun {
 public:
  PopupRun(WindowBase* owner, MenuWindow* window)
      : owner_(owner), window_(window), saved_current_(g_popup_current), saved_owner_(g_popup_owner) {}
  ~PopupRun() {
    // MenuWindow::menu_close may already have cleared the record, so a dead or null current counts
    // as this popup's too. The saved pair comes back only if its window still lives, which after a
    // nested popup is the outer menu.
    if (g_popup_current == window_ || !WindowBase::is_alive(g_popup_current)) {
      g_popup_current = WindowBase::is_alive(saved_current_) ? saved_current_ : nullptr;
      g_popup_owner = g_popup_current ? saved_owner_ : nullptr;
    }
    if (WindowBase::is_alive(owner_)) owner_->state_words().flags &= ~kStatePopupRunning;
    if (WindowBase::is_alive(window_)) {
      // A window still open (the loop ended for the program's end, or an
      // exception left it) goes now: it must not keep the pointer.
      if (window_->hwnd()) window_->close(CloseFlag::Forced);
      // Gives up the reference that came with menu_window_create. Until here the closed window
      // stays readable, which popup_run needs to fetch the choice from it.
      menu_window_release(window_);
    }
  }
  PopupRun(const PopupRun&) = delete;
  PopupRun& operator=(const PopupRun&) = delete;

  void make_current() {
    g_popup_current = window_;
    g_popup_owner = owner_;
  }

 private:
  WindowBase* owner_;
  MenuWindow* window_;
  MenuWindow* saved_current_;
  WindowBase* saved_owner_;
};

MenuOption* popup_run(WindowBase* w, const Rect& anchor, bool beside, Menu* menu, FlagWord<PopupFlag> popup_flags,
                      Control* control) {
  // A window runs one popup at a time.
  if (!menu || !WindowBase::is_alive(w) || w->popup_running()) return nullptr;
  // Another popup closes first; a menu window opening a popup of its own
  // (an option's item menu) keeps its chain open.
  MenuWindow* current = menu_popup_current();
  // Kind 1 is what the MenuWindow constructor sets, so it has to be tested before the cast.
  bool nested = current && w->window_identity().kind == 1 && static_cast<MenuWindow*>(w)->chain_first() == current;
  if (!nested) menu_popup_close_current();
  // Closing the other popup pumps messages, and their handlers may have destroyed this window or
  // opened a popup on it, so both conditions are asked again.
  if (!WindowBase::is_alive(w) || w->popup_running()) return nullptr;
  // The added flag also reaches menu_choice below, so for a minimized window the caret is neither
  // forgotten now nor restored afterwards.
  if (w->is_minimized()) popup_flags.add(PopupFlag::KeepCaret);
  if (!popup_flags.has(PopupFlag::KeepCaret)) WindowRoutes::caret_forget(w);
  w->state_words().flags |= kStatePopupRunning;
  MenuWindow* window = menu_window_create();
  PopupRun run(w, window);
  window->control = control;
  FlagWord<MenuWindowFlag> flags = popup_menu_window_flags(popup_flags);
  w->menu_client()->menu_popup_flags_adjust(menu, &flags);
  if (!WindowBase::is_alive(w) || !Menu::is_alive(menu)) return nullptr;
  // BelowLeft keeps place() from choosing the beside placement for a rectangle. If the popup flags
  // asked for BelowRight as well, place() tests that first and it wins.
  bool opened = beside ? window->open_beside(w, menu, flags.with(MenuWindowFlag::BelowLeft), anchor)
                       : window->open_at(w, menu, flags, anchor.left, anchor.top);
  if (!opened || !WindowBase::is_alive(w) || !WindowBase::is_alive(window) || !window->hwnd()) return nullptr;
  run.make_current();
  w->menu_client()->menu_popup_opened(window, menu);
  if (!WindowBase::is_alive(w) || !WindowBase::is_alive(window)) return nullptr;
  // The opened hook may have moved the highlight or changed the options. Starting again from -1
  // lets the step find the first selectable row.
  if (window->hwnd() && menu->is_unselectable(window->highlighted)) {
    window->highlighted = -1;
    window->highlight_step(1);
  }
  // Messages left over from opening are handled before the loop starts. One of them may be a
  // postponed close, so the window is tested again before it is used.
  message_queue_pump();
  if (WindowBase::is_alive(window) && window->hwnd()) {
    if (g_menu_popup_test_hook) {
      g_menu_popup_test_hook(window);
    } else if (popup_presenter_is_headless()) {
      // Nobody could answer the menu.
      window->menu_close();
    }
  }
  if (WindowBase::is_alive(window) && window->hwnd() && !window->is_closing()) {
    int32_t code = window->message_loop_run();
    // The loop ended with the window still open: the program quits. The
    // quit belongs to the loop outside.
    if (WindowBase::is_alive(window) && window->hwnd() && !framework_is_stopping()) PostQuitMessage(code);
  }
  MenuOption* option = WindowBase::is_alive(window) ? window->chosen : nullptr;
  // The chosen option is a bare pointer, and handlers that ran during the loop may have deleted
  // it. It counts only if it is still found in the menu, which also turns it into null when the
  // menu itself is gone.
  if (!popup_menu_holds(menu, option, 0)) option = nullptr;
  if (!WindowBase::is_alive(w)) return nullptr;
  // Cleared before the client gets the choice, because the command it carries out may open another
  // popup on this same window, and popup_run refuses a window still marked as running one.
  w->state_words().flags &= ~kStatePopupRunning;
  // A choice ends the menu bar's keyboard mode.
  if (option && WindowRoutes::menu_bar_keyboard_mode_get(w)) WindowRoutes::menu_bar_keyboard_mode_set(w, false);
  if (!WindowBase::is_alive(w)) return nullptr;
  // The client is called without a choice too, since the default restores the caret here. It
  // returns false even after carrying the option out, so a caller that passed RunChoice still gets
  // the option back and must not run it again.
  bool taken = w->menu_client()->menu_choice(menu, option, popup_flags, control);
  if (taken || !Menu::is_alive(menu) || !popup_menu_holds(menu, option, 0)) return nullptr;
  return option;
}

}  // namespace

namespace menu_popup_detail {

void current_clear() {
  g_popup_current = nullptr;
  g_popup_owner = nullptr;
}

void last_close_note(uint32_t tick) { g_menu_last_close = tick; }

}  // namespace menu_popup_detail

// ---- The maker of menu windows ----

void menu_window_factory_set(MenuWindowFactory factory) { g_menu_window_factory = factory; }

MenuWindow* menu_window_create() { return g_menu_window_factory ? g_menu_window_factory() : new MenuWindow(); }

// ---- The popup that is open ----

MenuWindow* menu_popup_current() {
  // A menu window destroyed without going through menu_close would leave its pointer here, so a
  // dead one is dropped on the way.
  if (g_popup_current && !WindowBase::is_alive(g_popup_current)) menu_popup_detail::current_clear();
  return g_popup_current;
}

bool menu_popup_is_open() { return menu_popup_current() != nullptr; }

MenuWindow* menu_popup_deepest() {
  MenuWindow* w = menu_popup_current();
  // The step limit ends the walk even if the links formed a ring.
  for (int steps = 0; steps < 1000 && w && WindowBase::is_alive(w->submenu_window); ++steps) w = w->submenu_window;
  return w;
}

MenuWindow* menu_popup_keyboard_window() {
  MenuWindow* w = menu_popup_current();
  // Goes down only into submenus that have been entered. With A showing submenu B that is not
  // entered yet, this gives A while menu_popup_deepest gives B.
  for (int steps = 0; steps < 1000 && w && w->submenu_entered && WindowBase::is_alive(w->submenu_window); ++steps) {
    w = w->submenu_window;
  }
  return w;
}

WindowBase* menu_popup_owner() {
  return menu_popup_current() && WindowBase::is_alive(g_popup_owner) ? g_popup_owner : nullptr;
}

bool menu_popup_shows(const Menu* menu) {
  MenuWindow* w = menu_popup_current();
  return w && menu && w->menu == menu;
}

// True means that a popup was open, not that it has closed: a busy menu window only posts its
// close, and the pump gives that message a chance to run.
bool menu_popup_close_current() {
  MenuWindow* w = menu_popup_current();
  if (!w) return false;
  w->menu_close();
  message_queue_pump();
  return true;
}

uint32_t menu_last_close_tick() { return g_menu_last_close; }

// GetTickCount wraps to zero after about 49.7 days, so ticks should be compared by their unsigned
// difference.
uint32_t menu_clock_now() { return g_menu_clock ? g_menu_clock() : GetTickCount(); }

void menu_clock_set(DWORD (*clock)()) { g_menu_clock = clock; }

void menu_popup_test_hook_set(MenuPopupTestHook hook) { g_menu_popup_test_hook = hook; }

void menu_option_run(WindowBase* window, MenuOption* option) {
  if (!option || option->command == 0 || !WindowBase::is_alive(window)) return;
  if (option->kind == kMenuOptionCommand) {
    window->command_send(option->command, option->command_extra);
  } else if (option->kind == kMenuOptionKeystroke) {
    window->key_route(option->command, option->key_flags);
  }
}

// ---- WindowBase ----

MenuOption* WindowBase::menu_popup_at(Point screen_point, Menu* menu, FlagWord<PopupFlag> popup_flags,
                                      Control* control) {
  return popup_run(this, Rect(screen_point.x, screen_point.y, screen_point.x, screen_point.y), false, menu,
                   popup_flags, control);
}

MenuOption* WindowBase::menu_popup_beside(const Rect& screen_rect, Menu* menu, FlagWord<PopupFlag> popup_flags,
                                          Control* control) {
  return popup_run(this, screen_rect, true, menu, popup_flags, control);
}

bool WindowBase::menu_command_enable(int command, bool state) {
  // The menu bar comes first, and the open popup is tried only when the bar does not report
  // success for the command.
  if (menu_strip().bar && menu_strip().bar->enable(command, state)) return true;
  MenuWindow* current = menu_popup_current();
  if (!current || current == this) return false;
  return current->command_enable(command, state);
}

// ---- The default menu client ----

MenuClient::~MenuClient() {
  // An installed client that goes away hands the window back its default.
  if (window_ && window_->menu_client() == this) window_->menu_client_set(nullptr);
}

bool MenuClient::menu_popup_shown(MenuWindow* window, Menu* menu) {
  if (!menu) return false;
  switch (menu->id) {
    case kMenuInterfaceSettings:
      interface_settings_menu_update(menu);
      break;
    case kMenuSkins:
      // MenuWindow::prepare applies the bound variable to the radio marks right after this hook.
      // With null it skips that step and leaves the marks as the fill made them.
      menu->bound_variable = nullptr;
      while (menu->count() > 0) menu->remove_at(menu->count() - 1);
      g_skins_current_option = skins_menu_fill(menu);
      break;
    case kMenuIdWindow:
      menu->bound_variable = nullptr;
      while (menu->count() > 0) menu->remove_at(menu->count() - 1);
      window_->window_menu_build(menu, WindowMenuFlag::None);
      break;
  }
  return false;
}

void MenuClient::menu_popup_opened(MenuWindow* window, Menu* menu) {
  if (!window || !menu || menu->id != kMenuSkins || g_skins_current_option < 0) return;
  // In popup_run this hook comes after menu_show has highlighted the first selectable row, so the
  // index set here replaces that one.
  if (!menu->is_unselectable(g_skins_current_option)) window->highlighted = g_skins_current_option;
}

bool MenuClient::menu_choice(Menu* menu, MenuOption* option, FlagWord<PopupFlag> popup_flags, Control* control) {
  // The window is kept in a local because the client may be a member of it and can go away with it
  // while messages are pumped.
  WindowBase* w = window_;
  if (!popup_flags.has(PopupFlag::KeepCaret)) w->caret_restore();
  if (option && popup_flags.has(PopupFlag::RunChoice) && WindowBase::is_alive(w)) {
    message_queue_pump_without_input();
    if (WindowBase::is_alive(w)) menu_option_run(w, option);
  }
  return false;
}

MenuOption* MenuClient::menu_option_find(int command) { return window_->command_state().window_menu.find(command); }
