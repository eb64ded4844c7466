// The combobox at work: its keys (Down, Alt+Down and F4 open the list, a
// letter opens a pick-only one at the first entry with that letter), the
// drop button (a feature button that opens the list), the wheel stepping
// through the entries, what the open list reports (a click or Enter
// chooses, Escape cancels), a press outside the open list, the
// autocompletion of typed text from the list, the commands of the
// combobox family and the glyph settings that rebuild the drop button.
// Tests: controls/tests/combobox_input_test.cpp, app/tests/main_window_x11_test.cpp
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_ticks.h"
#include "window/tw_keys.h"

namespace {

// How long the chosen entry stays visible in the list before it closes.
constexpr uint32_t kComboChoicePause = 100;
// A wheel turn within this long of the pointer moving across the combobox
// is swallowed: it was meant for what lies under the pointer further on.
constexpr uint32_t kComboWheelMoveMs = 250;
// The kinds of selection change a combobox reports.
constexpr int32_t kComboChangeByList = 2;
constexpr int32_t kComboChangeByWheel = 3;

bool combo_is_cell_editor(const Control& c) {
  for (const Control* o = c.owner_get(); o; o = o->owner_get()) {
    if (o->type() == ControlType::Table) return true;
  }
  return false;
}

bool combo_ascii_letter(int32_t key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

}  // namespace

// ---- The drop button ----

void Combobox::drop_button_create() {
  if (drop_button_get()) return;
  ButtonControl* b = feature_button_insert(0, "", command_value(CommandId::ListOpen), nullptr,
                                           FeatureOption::NoMargins | FeatureOption::NotKeyFocusable |
                                               FeatureOption::Hidden,
                                           nullptr, nullptr);
  b->icon_set(setting_int_get(is_pick_only() ? kSettingBA_Dropdown_S : kSettingBA_Dropdown_D));
  b->hidden_set(true);
  drop_button_state = 0;
}

void Combobox::displayed_after(bool on) {
  ControlRef self(this);
  Editbox::displayed_after(on);
  if (self.alive()) drop_button_refresh();
}

void Combobox::focus_changed(bool gained) {
  ControlRef self(this);
  Editbox::focus_changed(gained);
  if (self.alive() && !gained && list.is_displayed() && !combo_flags.has(ComboFlag::DropBusy)) drop_cancel();
}

// ---- Keys ----

bool Combobox::key_down(const KeyEvent& event) {
  // The open list holds the keys (it has the capture); a key that still
  // reaches the combobox is the editbox's.
  if (list.is_displayed()) return Editbox::key_down(event);
  const int32_t key = event.key;
  const FlagWord<KeyModifier> modifiers = event.modifiers;
  const bool none = modifiers == KeyModifier::None;
  const bool cell = combo_is_cell_editor(*this);
  const bool opens = (none && key == kKeyDown && !combo_flags.has(ComboFlag::DownKeepsClosed) && !cell) ||
                     (none && key == kKeyF1 + 3) || (modifiers == KeyModifier::Alt && key == kKeyDown) ||
                     (none && key == kKeyEnter && cell && !is_multi_line());
  if (opens && !list.entries.empty()) {
    drop_open_by_key();
    return true;
  }
  if (none && is_pick_only() && combo_ascii_letter(key) && !list.entries.empty()) {
    ControlRef self(this);
    drop_open_by_key();
    if (!self.alive()) return true;
    if (list.is_displayed()) list.letter_jump(key);
    return true;
  }
  return Editbox::key_down(event);
}

// ---- The wheel ----

bool Combobox::mouse_moved(const MouseEvent& event) {
  const uint32_t now = window() ? window()->host_clock_now() : 0;
  const int reach = std::max(1, static_cast<int>(std::lround(0.2 * line_height_ensure())));
  if (!wheel_move_seen_ || now - wheel_move_at_ > kComboWheelMoveMs) {
    wheel_move_point_ = event.point;
    wheel_move_at_ = now;
    wheel_move_seen_ = true;
  } else if (std::abs(event.point.x - wheel_move_point_.x) > reach ||
             std::abs(event.point.y - wheel_move_point_.y) > reach) {
    wheel_moving_at_ = now;
    wheel_moving_ = true;
    wheel_move_point_ = event.point;
    wheel_move_at_ = now;
  }
  return Editbox::mouse_moved(event);
}

bool Combobox::vwheel(const MouseEvent& event, double amount) {
  if (!is_shown()) return false;
  if (is_multi_line()) return Editbox::vwheel(event, amount);
  if (list.entries.empty()) return false;
  if (list.is_displayed()) return vwheel_route_of(list, event, amount);
  if (setting_bool_get(kSettingCBIgnoreWheel)) return false;
  const uint32_t now = window() ? window()->host_clock_now() : 0;
  if (wheel_moving_ && now - wheel_moving_at_ <= kComboWheelMoveMs) return true;
  if (!hit_test(event.point, 3)) return false;
  const int32_t step = amount > 0 ? 1 : amount < 0 ? -1 : 0;
  int32_t current = is_pick_only() ? entry_focused() : entry_matching_text();
  if (current < 0 && !is_pick_only()) current = entry_focused();
  int32_t next;
  if (current < 0) {
    wheel_index_before = -1;
    const int32_t same = entry_matching_text();
    next = same >= 0 ? same + step : 0;
  } else {
    wheel_index_before = current;
    next = current + step;
  }
  next = std::clamp(next, 0, static_cast<int32_t>(list.entries.size()) - 1);
  ControlRef self(this);
  if (next != entry_focused()) {
    selection_change_begin(kComboChangeByWheel);
    if (!self.alive()) return true;
    entry_choose(next);
    if (!self.alive()) return true;
    selection_change_end(kComboChangeByWheel);
    if (!self.alive()) return true;
  }
  if (ControlHost* host = window()) host->host_balloon_hide();
  return true;
}

// ---- The open list ----

bool Combobox::query_list_event(Control* source, int32_t event) {
  if (source != &list) return Editbox::query_list_event(source, event);
  if (!list.is_displayed()) return false;
  if (event == Listbox::kEventEscape) {
    drop_cancel();
    return true;
  }
  if (event != Listbox::kReasonLeftClick && event != Listbox::kEventEnter) return false;
  ControlRef self(this);
  selection_change_begin(kComboChangeByList);
  if (!self.alive() || !list.is_displayed()) return true;
  // The chosen entry shows for a moment before the list closes.
  list.invalidate();
  if (drop_window && drop_window->host_is_window()) {
    drop_window->host_update();
    thread_sleep(kComboChoicePause);
  }
  if (!self.alive() || !list.is_displayed()) return true;
  choice_take(false);
  if (!self.alive()) return true;
  if (!has_focus()) focus_request();
  if (!self.alive()) return true;
  selection_change_end(kComboChangeByList);
  return true;
}

void Combobox::outside_press(const MouseEvent& event) {
  list.scrollbar.press_end();
  feature_button_pressed_set(false, 0);
}

void Combobox::outside_click(const MouseEvent& event) { drop_cancel(); }

// ---- Autocompletion ----

void Combobox::after_typing(int32_t character) {
  if (!autocomplete || selection_exists() || caret != text_units()) return;
  String typed;
  units_to_wide(0, text_units(), typed);
  const int32_t typed_units = typed.length_wide();
  if (typed_units == 0) return;
  const bool exact = list.list_flags.has(ListFlag::CompareExact);
  for (int32_t i = 0; i < static_cast<int32_t>(list.entries.size()); ++i) {
    String entry = list.display_text_get(i);
    if (entry.length_wide() <= typed_units) continue;
    String head;
    head.assign_wide(entry.w_str(), typed_units);
    if (exact ? !head.equals(typed) : !head.equals_string_wide_nocase(typed)) continue;
    String rest;
    rest.assign_wide(entry.w_str() + typed_units, entry.length_wide() - typed_units);
    const int32_t typed_end = caret;
    if (!text_insert(std::move(rest), InsertFlag::Wide | InsertFlag::NoUndo, InsertSelect::CaretAfter)) return;
    selection_set(text_units(), typed_end);
    invalidate();
    return;
  }
}

// ---- Settings ----

void Combobox::setting_changed(uint32_t code, int32_t index) {
  Editbox::setting_changed(code, index);
  if (index == kSettingBA_Dropdown_D || index == kSettingBA_Dropdown_S) drop_button_icon_refresh();
}

// ---- Commands ----

bool Combobox::choice_clear() {
  if (entry_focused() < 0 && text_units() == 0) return false;
  ControlRef self(this);
  selection_change_begin(kComboChangeByList);
  if (!self.alive()) return true;
  entry_choose(-1);
  if (!self.alive()) return true;
  focus_at_open = -1;
  invalidate();
  selection_change_end(kComboChangeByList);
  return true;
}

bool Combobox::combo_command(int32_t id) {
  ControlRef self(this);
  switch (static_cast<CommandId>(id)) {
    case CommandId::ListAppend:
      append_next_choice = true;
      drop_open();
      if (self.alive() && !list.is_displayed()) append_next_choice = false;
      return true;
    case CommandId::ListClear:
      list_clear_prompt();
      return true;
    case CommandId::ListOpen:
      // The keys go to the list through the combobox: it takes the focus.
      if (!has_focus()) focus_request();
      if (!self.alive()) return true;
      drop_toggle();
      return true;
    case CommandId::SelectionClear:
      choice_clear();
      return true;
    case CommandId::ListClose:
      drop_close();
      if (self.alive() && !has_focus()) focus_request();
      return true;
    default:
      return false;
  }
}
