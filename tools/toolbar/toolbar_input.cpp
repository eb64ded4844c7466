// ToolbarCore: the mouse (hot item with its hints, press, release and
// auto-repeat, toggles and radios, drop-down menus, Ctrl+wheel sizes), the
// timer, the context menu, the toolbar commands and the diagnostic report.
#include <algorithm>
#include <cstdio>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/window/tw_window.h"
#include "system/tw_ticks.h"
#include "tools/small/tw_status_bar.h"
#include "tools/toolbar/tw_toolbar_core.h"
#include "window/tw_menu.h"

// ---- The window's side (defaults) ----

void ToolbarCore::toolbar_changed() { command_to_window(kToolbarCommandChanged); }

// No request is sent for a toolbar that is hidden or minimized.
void ToolbarCore::owner_rearrange_request() {
  if (window_ && owner_is_visible()) command_to_window(kToolbarCommandRearrange);
}

void ToolbarCore::command_to_window(int32_t command) {
  if (window_ && WindowBase::is_alive(window_)) window_->command_send(command, 0);
}

// press and tick both take their time from here, so that a repeat is measured on one clock.
uint32_t ToolbarCore::now() const { return window_ ? window_->host_clock_now() : tick_count_deadline(0); }

bool ToolbarCore::owner_is_visible() const {
  return window_ && window_->hwnd() && shown && !window_->is_minimized_or_owner_minimized();
}

// The period is the shortest repeat interval, at most 150: intervals of 100 and 40 give 40. A
// running timer keeps its period, so an item added meanwhile counts only after a stop and a new
// start.
void ToolbarCore::timer_start() {
  if (timer_running_) return;
  uint32_t period = 150;
  for (const auto& item : items_) {
    if (item->repeat_interval > 0) period = std::min(period, static_cast<uint32_t>(item->repeat_interval));
  }
  timer_running_ = true;
  timer_start_op(period);
}

// May be called at any time, since without a running timer it does nothing.
void ToolbarCore::timer_stop() {
  if (!timer_running_) return;
  timer_running_ = false;
  timer_stop_op();
}

// Null stands for the whole toolbar and invalidates the entire window. An item without a place is
// passed over, as its rectangle is inverted.
void ToolbarCore::item_repaint(const ToolItem* item) {
  if (!window_ || !WindowBase::is_alive(window_)) return;
  if (!item) {
    window_->invalidate();
    return;
  }
  if (item->has_place()) window_->invalidate_rect(item->rect);
}

// ---- Hit testing and hover ----

int ToolbarCore::item_index_at(int x, int y) const {
  // The result is a position in the display order, not an index into items_; item_at_display turns
  // it into the item. hot_item_ holds the same kind of position.
  std::vector<int32_t> order = display_order();
  for (size_t i = 0; i < order.size(); ++i) {
    const ToolItem* item = item_at(order[i]);
    if (!item || item->is_hidden() || !item->has_place()) continue;
    if (item->rect.contains_point(Point(x, y))) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// A position of -1, meaning no item, comes out as null, so callers can pass the result of
// item_index_at straight in.
ToolItem* item_at_display(const ToolbarCore& core, int display_index) {
  std::vector<int32_t> order = core.display_order();
  if (display_index < 0 || display_index >= static_cast<int>(order.size())) return nullptr;
  return core.item_at(order[static_cast<size_t>(display_index)]);
}

}  // namespace

// Called with the pointer's position. When the item under it changes, both the old and the new one
// are repainted; if either is missing, item_repaint gets null and the whole window is invalidated.
void ToolbarCore::hover(int x, int y) {
  const int i = item_index_at(x, y);
  const bool changed = i != hot_item_;
  if (changed) {
    item_repaint(item_at_display(*this, i));
    item_repaint(item_at_display(*this, hot_item_));
    if (status_bar) status_bar->pane_text_set("", 0);
    hot_item_ = i;
    // Leaving the item ends its repeat and disarms it, so a release does not click it even if the
    // pointer has come back.
    next_repeat_ = 0;
    armed_ = nullptr;
  }
  ToolItem* item = item_at_display(*this, i);
  if (item) hint_show(item, changed);
  if (hot_item_ >= 0) timer_start();
}

// An item's own description comes first, with its label as the title; the status bar's hint for
// the command serves only when the description is empty. While the pointer stays on the same item,
// a balloon already showing is left alone.
void ToolbarCore::hint_show(ToolItem* item, bool hot_changed) {
  const bool balloon_showing = balloon_is_shown();
  if (!hot_changed && balloon_showing) return;
  const bool tips_off = tips_disabled && *tips_disabled;
  BalloonRequest request;
  request.window = window_;
  request.anchor = item->rect;
  request.icon = item->picture;
  request.hotkey = item->hotkey;
  request.control = item->control;
  bool show = false;
  if (!item->description.is_empty() && !tips_off) {
    String text = item->description;
    text.trim_right_whitespace();
    request.text = text;
    request.title = item->label_get();
    show = true;
  }
  if (status_bar && item->command > 0) {
    const String* hint = status_bar->command_hint(item->command);
    if (hint && !hint->is_empty() && item->description.is_empty() && !tips_off) {
      request.text = *hint;
      show = true;
    }
  }
  if (show && window_) balloon_help_show(request);
}

// Stopping the timer also halts any repeat in progress. armed_ is left as it is, unlike in
// pressed_clear.
void ToolbarCore::hot_clear() {
  if (hot_item_ >= 0) item_repaint(item_at_display(*this, hot_item_));
  hot_item_ = -1;
  next_repeat_ = 0;
  timer_stop();
}

void ToolbarCore::pressed_clear() {
  if (pressed_) item_repaint(pressed_);
  pressed_ = nullptr;
  armed_ = nullptr;
}

// ---- Press, release, repeat ----

bool ToolbarCore::press(int x, int y) {
  pressed_ = nullptr;
  ToolItem* item = item_at_display(*this, item_index_at(x, y));
  // True means the press is dealt with, and that includes one on empty space, a disabled item or a
  // text. False, for a hosted control, leaves the press to the control.
  if (!item || item->is_disabled() || item->kind == ToolItemKind::Text) return true;
  if (item->control) return false;
  armed_ = item;
  item_repaint(item);
  // A plain item with a menu opens it on the press, and release skips items that have a menu, so
  // no click follows.
  if (item->group == kToolGroupPlain && item->menu) {
    if (drop_menu_declined(item) || !window_) return true;
    Rect screen = item->rect;
    window_->rect_client_to_screen_plain(screen);
    MenuOption* chosen = window_->menu_popup_beside(screen, item->menu, {});
    if (chosen && chosen->command > 0) command_send(chosen->command);
    return true;
  }
  if (item->group == kToolGroupPlain) pressed_ = item;
  if (item->repeat_interval > 0) {
    click_happened_ = false;
    // Set one interval early because tick waits a full interval from this time. Pressed at 1000
    // with a delay of 400 and an interval of 100, it holds 1300 and the first repeat comes at
    // 1400.
    next_repeat_ = now() + static_cast<uint32_t>(item->repeat_delay) - static_cast<uint32_t>(item->repeat_interval);
    timer_start();
  }
  return true;
}

// An item is clicked only if the release falls on the one that was armed by the press, and not if
// the repeat has already clicked it. A repeating button let go before its first repeat therefore
// still clicks once.
bool ToolbarCore::release(int x, int y) {
  ToolItem* item = item_at_display(*this, item_index_at(x, y));
  if (item && item->control) return false;
  ToolItem* was_pressed = pressed_;
  const bool repeated = next_repeat_ != 0 && click_happened_;
  pressed_ = nullptr;
  if (item && !repeated && !item->menu && item == armed_) {
    // The command may close or delete the toolbar's window.
    Window* window = window_;
    item_click(item);
    if (window && !WindowBase::is_alive(window)) return true;
  }
  next_repeat_ = 0;
  if (was_pressed) item_repaint(was_pressed);
  return true;
}

// False means that the command closed the window, and the caller must not touch the toolbar after
// it.
bool ToolbarCore::tick() {
  if (next_repeat_ != 0 && armed_ && armed_->repeat_interval > 0) {
    const uint32_t t = now();
    const uint32_t elapsed = t - next_repeat_;
    // The signed test rejects a start that still lies ahead, as during the delay after a press;
    // the unsigned difference stays right when the clock wraps round.
    if (static_cast<int32_t>(elapsed) >= 0 && elapsed >= static_cast<uint32_t>(armed_->repeat_interval)) {
      // The next repeat is due an interval after this one was; the timer
      // may tick coarser than the interval, so the repeats keep their rate
      // on average, and one that lags by more than an interval starts over.
      const uint32_t interval = static_cast<uint32_t>(armed_->repeat_interval);
      // With an interval of 100 and a start of 1300, a tick at 1430 moves the start to 1400, while
      // one at 1520 has 220 elapsed and sets it to 1520.
      next_repeat_ = elapsed >= 2 * interval ? t : next_repeat_ + interval;
      // The command may close or delete the toolbar's window: then the
      // repeat ends here.
      Window* window = window_;
      item_click(armed_);
      if (window && !WindowBase::is_alive(window)) return false;
    }
  }
  if (animated_hot_outline) {
    if (popup_active()) {
      hot_item_ = -1;
    } else if (hot_item_ >= 0 && now() - outline_step_ >= 150) {
      outline_step_ = now();
      item_repaint(item_at_display(*this, hot_item_));
    }
  }
  return true;
}

// A toggle flips, a positive group goes to radio_select, and the rest just send their command. The
// state and click_happened_ are set before the command goes out and no member is touched after it,
// because the command may delete the toolbar.
void ToolbarCore::item_click(ToolItem* item) {
  if (!item) return;
  if (item->group == kToolGroupToggle) {
    item->flags.set(ToolItemFlag::Checked, !item->is_checked());
    item_repaint(item);
    click_happened_ = true;
    if (item->command > 0) command_send(item->command);
    return;
  }
  click_happened_ = true;
  if (item->group > 0) {
    radio_select(item->group, item->command);
  } else if (item->command > 0) {
    command_send(item->command);
  }
}

// Items in the group that share the command are all checked, and a command that matches none
// clears the group. The command is sent after the loop, so its handler finds the new state
// complete.
void ToolbarCore::radio_select(int32_t group, int32_t command) {
  for (auto& other : items_) {
    if (other->group != group) continue;
    if (other->checked_set(other->command == command)) item_repaint(other.get());
  }
  if (command > 0) command_send(command);
}

// The handler is asked first, and the window gets the command only if the handler does not take
// it.
void ToolbarCore::command_send(int32_t command) {
  if (command <= 0) return;
  if (command_handler && command_handler->toolbar_command(command)) return;
  command_to_window(command);
}

// False leaves *cursor untouched.
bool ToolbarCore::cursor_for(int x, int y, int* cursor) {
  ToolItem* item = item_at_display(*this, item_index_at(x, y));
  if (!item || item->control) return false;
  if (item->is_disabled()) {
    *cursor = 4;  // not allowed
    return true;
  }
  if (item->kind != ToolItemKind::Button) return false;
  *cursor = 2;  // hand
  return true;
}

// Ctrl+wheel counts as handled even when the size is already at the end of the table.
bool ToolbarCore::wheel(bool ctrl, bool shift, bool alt, bool toward_user) {
  if (!ctrl || shift || alt) return false;
  size_step(toward_user ? -1 : 1);
  return true;
}

// ---- Menu, commands, reports ----

void ToolbarCore::size_menu_fill(Menu* menu) {
  for (int i = 0; i < kToolbarSizeCount; ++i) {
    // The command is the first size command plus the index; command() subtracts it again to get
    // the size.
    menu->value_item_add(toolbar_size_get(i)->name, kToolbarCommandSizeFirst + i, 1, MenuOptionFlag::ValueIsCommand);
  }
  menu->radio_select(kToolbarCommandSizeFirst + size_, 1, false);
  menu->separator_add();
  menu->option_add("or use Ctrl+Wheel", kToolbarCommandNone);
}

// The entries for showing the toolbar and for balloon help appear only when the toolbar was given
// the variable they are tied to.
void ToolbarCore::context_menu_build(Menu* menu) {
  if (!menu) return;
  if (!customisation_disabled) menu->option_add("Customize toolbar", kToolbarCommandCustomize);
  if (Menu* sizes = menu->submenu_add("Toolbar size", nullptr, 0)) size_menu_fill(sizes);
  if (show_toolbar) menu->option_add_with_data("Show toolbar", kToolbarCommandShow, show_toolbar);
  if (tips_disabled) menu->option_add_with_data("Balloon help disabled", kToolbarCommandTipsDisabled, tips_disabled);
  menu->separator_add();
}

bool ToolbarCore::command(int32_t id) {
  if (id == kToolbarCommandCustomize) {
    if (!customises_itself) return false;
    customize();
    return true;
  }
  // The menu entry is tied to the tips_disabled variable, so here the command is merely claimed.
  if (id == kToolbarCommandTipsDisabled) return true;
  if (id >= kToolbarCommandSizeFirst && id < kToolbarCommandSizeFirst + kToolbarSizeCount) {
    size_set(id - kToolbarCommandSizeFirst, true);
    return true;
  }
  for (const auto& item : items_) {
    // A combobox's command goes straight to the window without asking command_handler. Boxes with
    // no command carry kToolbarCommandNone, which must not match here.
    if (item->kind == ToolItemKind::Combobox && item->command == id && id != kToolbarCommandNone) {
      command_to_window(id);
      return true;
    }
  }
  return false;
}

void ToolbarCore::diagnostics_append(String& report) {
  char line[96];
  auto add = [&](const char* format, int value) {
    std::snprintf(line, sizeof line, format, value);
    report.append(line);
  };
  add("Toolbar height: %d\r\n", toolbar_height_);
  add("Toolbar item height: %d\r\n", item_height_);
  add("Toolbar row height: %d\r\n", row_height_);
  add("Toolbar padding: %d\r\n", padding());
  add("Toolbar separator width: %d\r\n", separator_width_);
  // This test drops an order whose length no longer fits the items, so writing the report can
  // change order_.
  add("toolbar_order_is_default(): %d\r\n", toolbar_order_is_default() ? 1 : 0);
  add("items_config_is_default(): %d\r\n", items_config_is_default() ? 1 : 0);
}

void ToolbarCore::commands_list(std::vector<std::pair<String, String>>& list) const {
  for (const auto& item : items_) {
    String text = item->label;
    text.append("\r\n");
    text.append_string(item->description);
    text.append("\r\n");
    text.append_string(item->alternative_label);
    // With label, description and alternative label all empty, just the two line breaks remain,
    // and the item is left out.
    if (text.equals_cstr("\r\n\r\n")) continue;
    list.emplace_back(text, item->label);
  }
}
