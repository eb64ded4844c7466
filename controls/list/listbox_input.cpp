// The listbox's mouse: selecting by click with Shift and Ctrl (or already
// on the press), the focus following a held button in a single-selection
// list, selecting by dragging in a multiple-selection list (scrolled toward
// the pointer on the tick), the double click (rename, the list event, the
// double-click command), the hovered entry, the right click, the wheel and
// the cursor. Drags of entries out of the list are armed at the window
// (WindowBase::drag_arm) for drag and drop to start.
// Tests: controls/tests/listbox_input_test.cpp
#include <algorithm>
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "controls/list/tw_listbox.h"
#include "window/tw_menu_window.h"
#include "window/tw_window.h"

namespace {

// A press becomes a drag once the pointer left the pressed entry with the
// button held, and not before this long after the press.
constexpr uint32_t kListDragDelayMs = 200;
// A drag selection scrolls one row toward the pointer at most this often.
constexpr uint32_t kListDragScrollMs = 110;

uint32_t list_clock(const Control& list) { return list.window() ? list.window()->host_clock_now() : 0; }

void list_drag_arm(Listbox& list, int32_t button, const Rect& rect) {
  ControlHost* host = list.window();
  if (host) host->host_drag_arm(button, rect, &list);
}

}  // namespace

// ---- Where the list takes the mouse ----

bool Listbox::press_on_part(Point point) {
  // The feature buttons and the scrollbar take their own events.
  for (Control* part : subcontrols()) {
    if (part->is_shown() && part->rect_get().contains_point(point)) return true;
  }
  return false;
}

bool Listbox::do_hit_test(Point point, int32_t mode) {
  return Control::do_hit_test(point, mode) && !press_on_part(point);
}

int32_t Listbox::index_near_point(Point point) {
  const int32_t count = static_cast<int32_t>(entries.size());
  if (count == 0) return -1;
  const Rect first = entry_rect(top_index);
  const int height = std::max(1, first.height());
  const int32_t last_shown = std::min(count - 1, top_index + visible_rows_get() - 1);
  const int32_t row = point.y < first.top ? -1 : (point.y - first.top) / height;
  return std::clamp(top_index + row, std::min(top_index, last_shown), last_shown);
}

// ---- The left button ----

bool Listbox::left_press(const MouseEvent& event) {
  focus_moved_ = false;
  drag_select_ended_ = false;
  press_index_ = -1;
  if (rename_editor) return false;
  if (!is_enabled()) return input_refused();
  ControlRef self(this);
  const bool on_press = list_flags.has(ListFlag::SelectOnPress);
  if (mouse_selects) {
    const int32_t index = index_at_point(event.point.x, event.point.y);
    if (on_press && !event.modifiers.has(KeyModifier::Alt)) {
      click_select(event.point, event.modifiers, kReasonLeftClick);
      if (!self.alive()) return true;
    }
    if (!index_invalid(index)) {
      const bool unselected = !entries[static_cast<size_t>(index)].flags.has(ListEntryFlag::Selected);
      if (drag_mode != kNoDrag || (list_flags.has(ListFlag::MultipleSelection) && unselected)) {
        press_index_ = index;
        press_rect_ = entry_rect(index);
        press_time_ = list_clock(*this);
        press_shift_ = event.modifiers.has(KeyModifier::Shift);
        list_drag_arm(*this, 0, press_rect_);
        if (!self.alive()) return true;
      }
    }
  }
  if (on_press) focus_request();
  return true;
}

bool Listbox::left_click(const MouseEvent& event) {
  focus_moved_ = false;
  if (!is_usable() || rename_editor) return false;
  ControlRef self(this);
  focus_request();
  if (!self.alive()) return true;
  // A release that ended a drag selection selected what it covered.
  if (drag_select_ended_) {
    drag_select_ended_ = false;
    return true;
  }
  if (!mouse_selects) return true;
  click_index_ = index_at_point(event.point.x, event.point.y);
  // A list that selects on the press did so already.
  if (!event.modifiers.has(KeyModifier::Alt) && !list_flags.has(ListFlag::SelectOnPress)) {
    click_select(event.point, event.modifiers, kReasonLeftClick);
  }
  return true;
}

bool Listbox::left_release(const MouseEvent& event) {
  drag_select_ended_ = drag_selecting();
  drag_select_end();
  press_index_ = -1;
  if (!is_usable() || rename_editor) return false;
  if (!mouse_selects || list_flags.has(ListFlag::SelectOnPress)) return true;
  if (event.modifiers.has(KeyModifier::Alt)) return true;
  if (!focus_moved_) return false;
  // The focus followed the held button: the entry under the release is
  // the one chosen.
  focus_moved_ = false;
  ControlRef self(this);
  click_select(event.point, event.modifiers, kReasonLeftClick);
  if (self.alive()) focus_request();
  return true;
}

bool Listbox::left_double_click(const MouseEvent& event) {
  if (!is_enabled() || selection_busy_) return false;
  const int32_t index = index_at_point(event.point.x, event.point.y);
  if (index < 0 || index != click_index_) return true;
  click_index_ = -1;
  ControlRef self(this);
  if (!entry_is_selected(index)) {
    click_select(event.point, event.modifiers, kReasonLeftClick);
    if (!self.alive() || !list_flags.has(ListFlag::DoubleClickSelects)) return true;
  }
  if (list_flags.has(ListFlag::DoubleClickRenames)) {
    rename_begin(index, ListRenameFlag::None, kReasonLeftClick);
    return true;
  }
  if (event_raise(kEventDoubleClick) || !self.alive()) return true;
  if (list_command != kCommandNone) command_run(list_command, CommandRunFlag::ToWindow, 0);
  return true;
}

// ---- The right button ----

bool Listbox::right_press(const MouseEvent& event) {
  if (rename_editor || !is_enabled()) return false;
  const int32_t index = index_at_point(event.point.x, event.point.y);
  if (index >= 0 && drag_mode != kNoDrag && entry_is_selected(index)) list_drag_arm(*this, 1, entry_rect(index));
  return false;
}

bool Listbox::right_click(const MouseEvent& event) {
  // The entry under the pointer is selected for the context menu that
  // follows; a selected entry keeps the rest of a multiple selection.
  if (!is_enabled() || event.modifiers != KeyModifier::None || list_flags.has(ListFlag::RightClickKeeps)) return false;
  if (mouse_selects) click_select(event.point, KeyModifier::None, kReasonRightClick);
  return false;
}

// ---- Moves, hover and the cursor ----

void Listbox::mouse_enter(const MouseEvent& event) { focus_moved_ = false; }

void Listbox::mouse_leave() {
  balloon_hover_ = -1;
  balloon_entry_ = -1;
  hover_set(-1);
}

bool Listbox::mouse_moved(const MouseEvent& event) {
  ControlRef self(this);
  balloon_entry_track(event.point);
  if (!self.alive()) return true;
  if (!is_enabled() || !mouse_selects || list_flags.has(ListFlag::NoDragSelect)) return false;
  const bool held = event.buttons.has(MouseButton::Left);
  if (drag_selecting()) {
    if (!held) {
      drag_select_end();
    } else {
      drag_select_extend(index_near_point(event.point));
    }
    return true;
  }
  // A press on an entry that is not selected becomes a drag selection once
  // the pointer has left the entry with the button held. (A press that
  // may drag entries out starts through the window's drag.)
  if (press_index_ >= 0) {
    if (!held) {
      press_index_ = -1;
    } else if (!press_rect_.contains_point(event.point) &&
               list_clock(*this) - press_time_ >= kListDragDelayMs) {
      if (list_flags.has(ListFlag::MultipleSelection) && !entry_is_selected(press_index_)) {
        drag_select_begin(index_near_point(event.point));
        return true;
      }
      press_index_ = -1;
    }
  }
  ControlHost* host = window();
  if (host && host->focused_control() && host->focused_control() != this) return false;
  const int32_t index = index_at_point(event.point.x, event.point.y);
  if (index < 0) {
    hover_set(-1);
    return false;
  }
  if (!held || list_flags.has(ListFlag::MultipleSelection)) {
    if (!hover_tracking || menu_popup_is_open()) return false;
    hover_set(index);
    return true;
  }
  if (index == focus_index) return false;
  focus_set(index, kReasonDrag, ListFocusFlag::None);
  if (self.alive()) focus_moved_ = true;
  return true;
}

bool Listbox::cursor_for_point(Point point) {
  if (drag_selecting() && window()) {
    window()->host_cursor_show(ControlCursor::Arrow);
    return true;
  }
  return Control::cursor_for_point(point);
}

// ---- Drag selection ----

void Listbox::drag_select_begin(int32_t current) {
  const int32_t pressed = press_index_;
  press_index_ = -1;
  if (index_invalid(pressed) || index_invalid(current) || selection_busy_) return;
  ControlRef self(this);
  selection_busy_ = true;
  list_event_notice(kReasonDrag);
  if (!self.alive()) return;
  if (index_invalid(pressed) || index_invalid(current)) {
    selection_busy_ = false;
    return;
  }
  // The press and the entry under the pointer, and the entries between;
  // with Shift the selection made before stays.
  if (!press_shift_) {
    for (ListboxEntry& e : entries) e.flags.remove(ListEntryFlag::Selected);
  }
  range_select(std::min(pressed, current), std::max(pressed, current), true);
  drag_range_anchor_ = pressed;
  drag_anchor_ = current;
  focus_index = current;
  drag_step_time_ = list_clock(*this);
  tick_reasons_add(kTickDragSelect);
  mouse_capture_begin();
  entry_reveal(current, 0);
  if (!self.alive()) return;
  invalidate();
  list_event_query(kReasonDrag);
  if (self.alive()) selection_busy_ = false;
}

void Listbox::drag_select_extend(int32_t current) {
  if (!drag_selecting() || index_invalid(current) || current == drag_anchor_ || selection_busy_) return;
  const int32_t anchor = std::clamp<int32_t>(drag_range_anchor_, 0, static_cast<int32_t>(entries.size()) - 1);
  const int32_t old = std::clamp<int32_t>(drag_anchor_, 0, static_cast<int32_t>(entries.size()) - 1);
  ControlRef self(this);
  selection_busy_ = true;
  list_event_notice(kReasonDrag);
  if (!self.alive()) return;
  if (index_invalid(current)) {
    selection_busy_ = false;
    return;
  }
  // What the old range covered beyond the pointer is given up; the range
  // from the anchor to the pointer is selected.
  const int32_t low = std::min(anchor, current), high = std::max(anchor, current);
  for (int32_t i = std::min(anchor, old); i <= std::max(anchor, old); ++i) {
    if (index_invalid(i) || (i >= low && i <= high)) continue;
    entries[static_cast<size_t>(i)].flags.remove(ListEntryFlag::Selected);
  }
  range_select(low, high, true);
  drag_anchor_ = current;
  focus_index = current;
  invalidate();
  list_event_query(kReasonDrag);
  if (self.alive()) selection_busy_ = false;
}

void Listbox::drag_select_end() {
  if (!drag_selecting()) return;
  drag_anchor_ = -1;
  drag_range_anchor_ = -1;
  tick_reasons_remove(kTickDragSelect);
  if (options_has(ControlOption::HasCapture)) mouse_capture_end();
}

void Listbox::tick(uint32_t now) {
  const uint32_t reasons = tick_reasons_get();
  if (reasons & kTickDragSelect) {
    if (!drag_selecting() || index_invalid(drag_anchor_)) {
      tick_reasons_remove(kTickDragSelect);
      return;
    }
    if (now - drag_step_time_ <= kListDragScrollMs) return;
    drag_step_time_ = now;
    MouseEvent pointer;
    if (!window() || !window()->host_cursor_get(&pointer)) return;
    // The pointer on the first shown row or above it scrolls up one; on
    // the last whole row or below it, down one. The selection follows to
    // the entry that came into view.
    const int32_t count = static_cast<int32_t>(entries.size());
    const int32_t under = index_near_point(pointer.point);
    const int32_t last_whole = std::min(count - 1, top_index + std::max(1, rows_fitting_get()) - 1);
    int32_t target = -1;
    if (under <= top_index && top_index > 0) target = top_index - 1;
    if (under >= last_whole && last_whole < count - 1) target = last_whole + 1;
    if (target < 0) return;
    ControlRef self(this);
    entry_reveal(target, 0);
    if (!self.alive()) return;
    drag_select_extend(target);
    return;
  }
  if ((reasons & kTickHover) && !cursor_inside()) hover_set(-1);
}

// ---- The wheel ----

bool Listbox::vwheel(const MouseEvent& event, double amount) {
  // Only a list with more entries than rows scrolls.
  if (static_cast<int32_t>(entries.size()) <= visible_rows_get()) return false;
  ControlRef self(this);
  if (list_flags.has(ListFlag::WheelByLines) || !scrollbar.is_shown()) {
    // Without its scrollbar shown the list scrolls itself, by the lines of
    // the system's wheel setting.
    top_index_set(top_index + static_cast<int32_t>(std::lround(input_wheel_lines() * amount)));
  } else {
    vwheel_route_of(scrollbar, event, amount);
  }
  if (self.alive() && window()) window()->host_update();
  return true;
}
