// A control's context menu (ControlContextMenu, and the root's hooks that
// raise it from the keyboard and give the classes' items): the popup menu
// assembled from the window's hook, the control and each owner up its
// chain, the window's additions and the framework's own closing items;
// where it opens; and carrying out the chosen item as the control's command
// or keystroke.
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/menus/tw_class_menus.h"
#include "draw/tw_picture_globals.h"

namespace {

// The context menu's popup flags from the keyboard: below and right-aligned
// at the corner, above it when there is room.
constexpr PopupFlag kContextMenuKeyboardFlags = PopupFlag::BelowRight | PopupFlag::PreferAbove;

// The size classes of the "Font size" submenu, largest first.
struct ContextFontSize {
  const char* label;
  CommandId command;
};
constexpr ContextFontSize kContextFontSizes[] = {
    {"Huge", CommandId::FontSizeHuge},     {"Large", CommandId::FontSizeLarge}, {"Big", CommandId::FontSizeBig},
    {"Normal", CommandId::FontSizeNormal}, {"Small", CommandId::FontSizeSmall}, {"Tiny", CommandId::FontSizeTiny},
};

// A canvas point of the control's window on the screen.
Point context_menu_screen_point(const Control* control, Point point, bool window_coordinates) {
  Rect r(point.x, point.y, point.x, point.y);
  if (!window_coordinates) control->rect_to_window(r);
  ControlHost* host = control->window();
  if (!host) return Point(r.left, r.top);
  Point client = host->host_client_origin_screen_get();
  Point origin = host->host_origin_get();
  return Point(r.left + client.x - origin.x, r.top + client.y - origin.y);
}

// Takes out of a submenu copied into the popup the commands the control's
// families cannot carry out yet, and the submenus that stay empty.
void context_menu_filter(Menu& menu, ControlType type, int depth) {
  for (int i = menu.count() - 1; i >= 0; --i) {
    MenuOption* item = menu.at(i);
    if (item->submenu && depth < 16) {
      context_menu_filter(*item->submenu, type, depth + 1);
      if (item->submenu->has_no_text()) menu.remove_at(i);
    } else if (item->kind == kMenuOptionCommand && !context_menu_command_offered(item->command, type)) {
      menu.remove_at(i);
    }
  }
}

// The point of a rectangle that the anchor names.
Point context_menu_anchor_point(const Rect& r, MenuAnchor anchor) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (anchor) {
    case MenuAnchor::Center: return Point(cx, cy);
    case MenuAnchor::TopCenter: return Point(cx, r.top);
    case MenuAnchor::TopRight: return Point(r.right, r.top);
    case MenuAnchor::RightMiddle: return Point(r.right, cy);
    case MenuAnchor::BottomRight: return Point(r.right, r.bottom);
    case MenuAnchor::BottomCenter: return Point(cx, r.bottom);
    case MenuAnchor::BottomLeft: return Point(r.left, r.bottom);
    case MenuAnchor::LeftMiddle: return Point(r.left, cy);
    case MenuAnchor::TopLeft: return Point(r.left, r.top);
  }
  return Point(r.left, r.bottom);
}

}  // namespace

// ---- The control's own items ----

MenuOption* ControlContextMenu::item_add(const char* text, int32_t command, Picture* icon,
                                         FlagWord<MenuOptionFlag> flags) {
  if (command < 1 || command > kCommandIdMenuMax) return nullptr;
  return items_.option_add(text, command, icon, flags);
}

MenuOption* ControlContextMenu::command_item_add(const char* text, int32_t command, int32_t argument,
                                                 FlagWord<MenuOptionFlag> flags) {
  MenuOption* item = item_add(text, command, nullptr, flags);
  if (item) item->command_extra = argument;
  return item;
}

MenuOption* ControlContextMenu::key_item_add(const char* text, int32_t key, int32_t modifiers, Picture* icon,
                                             FlagWord<MenuOptionFlag> flags) {
  if (key == 0 || modifiers == -1) return nullptr;
  return items_.key_option_add(text, key, modifiers, icon, flags);
}

Menu* ControlContextMenu::submenu_add(const char* text, Picture* icon, int32_t command) {
  return items_.submenu_add(text, icon, command);
}

Menu* ControlContextMenu::font_size_add(Menu& menu, Picture* icon) {
  Menu* sizes = menu.submenu_add("Font size", icon, command_value(CommandId::FontSizeMenu));
  int32_t current = command_value(CommandId::FontSizeNormal) + control_.size_class_get();
  for (const ContextFontSize& size : kContextFontSizes) {
    int32_t command = command_value(size.command);
    MenuOption* item = sizes->value_item_add(size.label, command, 0, MenuOptionFlag::ValueIsCommand);
    item->checked_set(command == current);
  }
  return sizes;
}

// ---- Assembling ----

bool ControlContextMenu::build_all(Menu& menu, int32_t trigger, Point point) {
  Control& control = control_;
  ControlHost* host = control.window();
  if (!host) return false;
  placement_.trigger = trigger;
  ControlRef self(&control);
  if (host->host_notices().control_menu_take(&control, menu, trigger, point)) return false;
  if (!self.alive() || !control.window()) return false;
  bool help_wanted = false;
  // The chain is taken first: a builder may take an owner apart, and a dead
  // one is passed over.
  std::vector<ControlRef> chain;
  for (Control* c = &control; c; c = c->owner_get()) chain.emplace_back(c);
  for (const ControlRef& link : chain) {
    Control* c = link.get();
    if (!c) continue;
    Menu& items = c->context_menu().items_;
    int kept = items.count();
    if (!c->help_topic_get().is_empty()) help_wanted = true;
    bool complete = c->context_menu_build(&control, point.x, point.y);
    if (!self.alive()) return false;
    if (!link.alive()) continue;
    if (complete) {
      while (items.count() > kept) items.remove_at(items.count() - 1);
      break;
    }
    for (int i = 0; i < items.count(); ++i) {
      MenuOption* item = items.at(i);
      if (item->flags.has(MenuOptionFlag::NeedsEnabled) && !c->is_enabled()) continue;
      if (item->flags.has(MenuOptionFlag::NeedsText) && c->text_is_empty()) continue;
      if (item->kind == kMenuOptionCommand && !context_menu_command_offered(item->command, c->type())) continue;
      MenuOption* copy = menu.option_copy_add(*item);
      if (copy->submenu) {
        context_menu_filter(*copy->submenu, c->type(), 0);
        if (copy->submenu->has_no_text()) menu.remove_at(menu.count() - 1);
      }
    }
    while (items.count() > kept) items.remove_at(items.count() - 1);
    if (c->state_has(ControlState::NoOwnerMenuItems)) break;
  }
  host->host_notices().control_menu_extend(&control, menu);
  if (!self.alive() || !control.window()) return false;
  menu.separator_add();
  // The framework's items carry their pictures only in a menu that shows
  // pictures or marks already, or has nothing yet.
  bool pictures = menu.has_no_text() || menu.needs_gutter();
  if (control.options_has(ControlOption::FontSizeMenu) && !control.state_has(ControlState::NoFontSizeMenu)) {
    font_size_add(menu, pictures ? &g_picture_font : nullptr);
  }
  if (control.is_enabled() && control.options_has(ControlOption::OffersLoadDefault)) {
    menu.option_add("Load default value", command_value(CommandId::LoadDefault), pictures ? &g_picture_undo : nullptr);
  }
  int32_t capture = command_value(CommandId::CaptureImage);
  if (!control.no_capture_item() && context_menu_command_offered(capture, control.type())) {
    menu.option_add("Capture control image", capture, pictures ? &g_picture_capture : nullptr);
  }
  if (help_wanted) control.help_item_add(menu);
  return !menu.has_no_text();
}

// ---- Showing ----

bool ControlContextMenu::popup(int x, int y, int track_x, int track_y, FlagWord<PopupFlag> popup_flags) {
  Control& control = control_;
  ControlHost* host = control.window();
  if (!host || !control.is_displayed() || host->host_is_closing()) return false;
  ControlRef self(&control);
  Menu menu;
  if (!build_all(menu, 1, Point(x, y))) return false;
  if (!self.alive() || !control.window()) return false;
  host = control.window();
  Point point(x, y);
  bool window_coordinates = false;
  if (x == kUnsetInt || y == kUnsetInt) {
    point = context_menu_anchor_point(control.rect_unscaled_get(), placement_.anchor);
    window_coordinates = true;
  }
  Point track = point;
  if (track_x != kUnsetInt && track_y != kUnsetInt) {
    track = Point(track_x, track_y);
    window_coordinates = true;
  }
  Point screen = context_menu_screen_point(&control, track, window_coordinates);
  bool had_capture = control.options_has(ControlOption::HasCapture);
  if (had_capture) host->control_capture_set(&control, false);
  control.options_set(ControlOption::MenuOpen, true);
  uint64_t before = control.serial();
  MenuOption* chosen = host->host_menu_popup(&menu, screen, popup_flags.with(placement_.track_flags), &control);
  // A control or window that went away meanwhile carries out nothing.
  if (!self.alive() || control.serial() != before) return false;
  control.options_set(ControlOption::MenuOpen, false);
  if (had_capture && control.window()) control.window()->control_capture_set(&control, true);
  if (!chosen || !self.alive()) return false;
  item_run(chosen);
  return true;
}

void Control::context_menu_keyboard() {
  Rect r = rect_unscaled_get();
  context_menu_.popup(kUnsetInt, kUnsetInt, r.right, r.bottom, kContextMenuKeyboardFlags);
}

bool Control::context_menu_build(Control* origin, int x, int y) { return class_menu_build(this, origin, x, y); }

// ---- Carrying out ----

bool ControlContextMenu::item_run(MenuOption* item) {
  Control& control = control_;
  if (!item || !control.window()) return false;
  if (item->kind == kMenuOptionCommand) {
    return control.command_run(item->command, CommandRunFlag::ToWindow, item->command_extra);
  }
  if (item->kind != kMenuOptionKeystroke || item->command <= 0) return false;
  const KeyEvent event = KeyEvent::from_word(item->command, item->key_flags);
  ControlRef self(&control);
  ControlHost* host = control.window();
  if (host->host_notices().control_key(&control, event)) return true;
  if (!self.alive()) return false;
  // The keystroke as typed into the control (its inner focus holder and
  // the owner that sees keys first included), then offered to its owners.
  std::vector<ControlRef> owners;
  for (Control* o = control.owner_get(); o; o = o->owner_get()) owners.emplace_back(o);
  if (control.key_dispatch(event)) return true;
  if (!self.alive()) return false;
  for (const ControlRef& link : owners) {
    Control* owner = link.get();
    if (owner && owner->key_offer(event)) return true;
    if (!self.alive()) return false;
  }
  return control.window() && control.window()->host_key_run(event);
}
