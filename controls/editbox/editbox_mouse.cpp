// Editbox: the mouse. A press places the caret and starts a drag selection
// (by characters, by words after a click, a block with Alt in a multi-line
// editbox; Shift extends from the old caret); moves with the button held
// extend it and scroll the text toward the pointer; a release ends it. A
// double click selects the word under the pointer, or the whole line (with
// Shift, or on the blanks after a line's last word). A click anywhere on
// the editbox focuses it. A password field selects like any other but its
// text never leaves it (copying is refused elsewhere). A middle click in a
// writable editbox pastes the primary selection where it is clicked.
// Tests: controls/tests/editbox_mouse_test.cpp, controls/tests/input_x11_test.cpp
#include <algorithm>

#include "controls/control/tw_control_live.h"
#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"

namespace {

// Tick reason of a running drag selection (the pointer outside the text
// keeps it scrolling).
constexpr uint32_t kEditTickDrag = 0x1;

}  // namespace

int32_t Editbox::line_break_snap(int32_t position) const {
  // Never between the CR and LF of a pair (either order).
  if (position > 0 && position < text_units()) {
    int32_t before = unit_at(position - 1), at = unit_at(position);
    if ((before == '\r' && at == '\n') || (before == '\n' && at == '\r')) --position;
  }
  return position;
}

bool Editbox::drag_select_set(bool on) {
  if (on && !is_usable()) return false;
  if (on == edit_options.has(EditOption::DragSelect)) return true;
  if (on) {
    edit_options.add(EditOption::DragSelect);
    drag_scroll_delay_ = 2;
    drag_had_capture_ = capture_holder_get() == this;
    mouse_capture_begin();
    tick_reasons_add(kEditTickDrag);
  } else {
    edit_options.remove(EditOption::DragSelect);
    if (!drag_had_capture_) mouse_capture_end();
    tick_reasons_remove(kEditTickDrag);
  }
  return true;
}

void Editbox::drag_select_to(Point point) {
  drag_point_ = point;
  int32_t line = 0;
  int32_t position = position_at_point(point, &line, true);
  if (position < 0) return;
  position = line_break_snap(position);
  if (selection_mode == SelectionMode::Words && anchor >= 0) {
    int32_t start = 0, end = 0;
    if (word_bounds_at(position, start, end)) position = position >= anchor ? end : start;
  }
  if (selection_mode == SelectionMode::Block) {
    Point corner = point;
    client_to_text(corner);
    block_end = corner;
    caret_set_on_line(line, position, true);
    edit_selection_changed();
    invalidate();
  } else if (position != caret) {
    int32_t from = anchor >= 0 ? anchor : position;
    if (!edit_options.has(EditOption::SelectionBlocked)) selection_set(from, position);
  }
  if (drag_scroll_delay_ > 0) return;
  drag_scroll_delay_ = 2;
  // Toward the pointer: a line when the caret stands on the first or last
  // visible line, a step sideways when the pointer is left or right of the
  // text (unless the lines wrap).
  if (is_multi_line() && layout_ready()) {
    int32_t visible = text_box.visible_lines_get();
    int32_t caret_at = caret_line();
    if (visible > 3) {
      if (caret_at <= text_box.first_visible_line) {
        first_line_scroll(-1);
      } else if (caret_at >= text_box.first_visible_line + visible - 1) {
        first_line_scroll(1);
      }
    }
  }
  if (!(is_multi_line() && word_wrap_get())) {
    const Rect& inner = inner_rect_get();
    int32_t step = std::max(1, line_height_get());
    if (point.x < inner.left) {
      horizontal_offset_set(std::max(0, horizontal_offset_get() - step));
    } else if (point.x >= inner.right) {
      horizontal_offset_set(horizontal_offset_get() + step);
    }
  }
}

void Editbox::drag_tick() {
  if (!edit_options.has(EditOption::DragSelect)) return;
  if (drag_scroll_delay_ > 0) --drag_scroll_delay_;
  drag_select_to(drag_point_);
}

bool Editbox::left_press(const MouseEvent& event) {
  if (!is_enabled()) return input_refused();
  if (!rect_get().contains_point(event.point)) return false;
  ControlRef self(this);
  if (!inner_rect_get().contains_point(event.point)) {
    // The label or the frame: the click focuses.
    focus_request();
    return true;
  }
  const bool shift = event.modifiers.has(KeyModifier::Shift);
  const bool alt = event.modifiers.has(KeyModifier::Alt);
  const bool ctrl = event.modifiers.has(KeyModifier::Ctrl);
  const bool selecting = !edit_options.has(EditOption::SelectionBlocked);
  int32_t line = 0;
  int32_t position = position_at_point(event.point, &line, true);
  int32_t old_caret = caret;
  if (position >= 0) {
    preferred_x = event.point.x;
    position = line_break_snap(position);
    bool had_selection = selection_exists();
    if (!shift && had_selection) selection_cancel();
    caret_set_on_line(line, position, true);
    if (selecting) {
      if (!alt && !shift) {
        selection_mode = event.flags.has(MouseFlag::PressAfterClick) ? SelectionMode::Words : SelectionMode::Characters;
        anchor = caret;
        edit_selection_changed();
      } else if (shift && !alt && !had_selection) {
        selection_set(old_caret, caret);
      } else if (shift && !alt) {
        selection_set(anchor_get() >= 0 ? anchor_get() : old_caret, caret);
      } else if (alt && !shift && !ctrl && is_multi_line()) {
        selection_cancel();
        Point corner = event.point;
        client_to_text(corner);
        selection_mode = SelectionMode::Block;
        anchor = -1;
        block_start = corner;
        block_end = corner;
        edit_selection_changed();
      }
    }
  }
  if (!has_focus()) focus_request();
  if (!self.alive()) return true;
  if (position >= 0 && selecting) drag_select_set(true);
  return true;
}

bool Editbox::mouse_moved(const MouseEvent& event) {
  if (!edit_options.has(EditOption::DragSelect)) return false;
  if (!event.buttons.has(MouseButton::Left)) {
    drag_select_set(false);
    return false;
  }
  drag_select_to(event.point);
  return true;
}

bool Editbox::left_release(const MouseEvent& event) {
  if (!is_enabled()) return false;
  if (!edit_options.has(EditOption::DragSelect)) return false;
  drag_select_to(event.point);
  drag_select_set(false);
  if ((selection_mode == SelectionMode::Characters || selection_mode == SelectionMode::Words) && anchor == caret) {
    selection_cancel();
  }
  return true;
}

bool Editbox::left_double_click(const MouseEvent& event) {
  const bool shift = event.modifiers.has(KeyModifier::Shift);
  if (!is_enabled() || text_units() == 0 || event.modifiers.has(KeyModifier::Ctrl) ||
      event.modifiers.has(KeyModifier::Alt) || edit_options.has(EditOption::SelectionBlocked)) {
    return false;
  }
  int32_t line = 0;
  int32_t position = position_at_point(event.point, &line, true);
  if (position < 0) return false;
  position = line_break_snap(position);
  int32_t first = line_start(line);
  if (first < 0) return false;
  int32_t shown_end = first + line_shown(line);
  // The line's text ends before its trailing blanks.
  int32_t words_end = shown_end;
  while (words_end > first && (unit_at(words_end - 1) == ' ' || unit_at(words_end - 1) == '\t')) --words_end;
  int32_t start = 0, end = 0;
  if (!shift && position < words_end && double_click_word(position, start, end)) {
    selection_mode = SelectionMode::Characters;
    selection_set(start, end);
    return true;
  }
  // The whole line, with its line break.
  int32_t line_end = shown_end;
  if (line_end < text_units() && edit_units::is_break(unit_at(line_end))) {
    line_end = char_next(line_end);
  }
  selection_mode = SelectionMode::Characters;
  selection_set(first, line_end);
  return true;
}

bool Editbox::middle_click(const MouseEvent& event) {
  ControlHost* host = window();
  if (!host || is_read_only() || !is_usable()) return false;
  String wide;
  if (!host->host_primary_text_get(&wide) || wide.is_empty()) return false;
  ControlRef self(this);
  focus_request();
  if (!self.alive()) return true;
  int32_t position = position_at_point(event.point, nullptr, true);
  selection_cancel();
  if (position >= 0) caret_set(position);
  paste_text_wide(std::move(wide));
  return true;
}
