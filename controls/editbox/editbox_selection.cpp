// Editbox: the selection as the window shows it: text coordinates and the
// control's coordinates, the block corners on the line grid, the
// selection's rectangle, the first shown line and the selection pulse of
// the spell check.
#include <algorithm>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"

namespace {

// The tick reason of the selection pulse.
constexpr uint32_t kSelectionPulseTick = 2;

}  // namespace

void Editbox::text_to_client(Point& point) {
  Point origin = text_origin();
  point.x += origin.x - text_box.horizontal_scroll;
  point.y += origin.y - text_box.first_visible_line * std::max(0, text_box.line_height_get());
}

// The exact inverse of text_to_client; a change to one must be made in the other, or points no
// longer come back to where they started.
void Editbox::client_to_text(Point& point) {
  Point origin = text_origin();
  point.x -= origin.x - text_box.horizontal_scroll;
  point.y -= origin.y - text_box.first_visible_line * std::max(0, text_box.line_height_get());
}

void Editbox::text_rect_to_client(Rect& rect) {
  Point a(rect.left, rect.top), b(rect.right, rect.bottom);
  text_to_client(a);
  text_to_client(b);
  rect = Rect(a.x, a.y, b.x, b.y);
}

void Editbox::block_rect_get(Point& start, Point& end, FlagWord<BlockRectFlag> flags) {
  // The block may have been drawn in any direction, so the smaller and larger coordinates are
  // sorted out first.
  start = Point(std::min(block_start.x, block_end.x), std::min(block_start.y, block_end.y));
  end = Point(std::max(block_start.x, block_end.x), std::max(block_start.y, block_end.y));
  // At least 1, because the height is a divisor below.
  int32_t height = std::max(1, text_box.line_height_get());
  start.y = (start.y / height) * height;
  // The top is rounded down and the bottom up to whole lines: with height 16, y from 20 to 40
  // becomes 16 to 48. A bottom already on the grid stays where it is.
  end.y = ((end.y + height - 1) / height) * height;
  // Raw corners are sorted and on the line grid, but neither limited to 0 nor scaled.
  if (flags.has(BlockRectFlag::Raw)) return;
  start.x = std::max(0, start.x);
  start.y = std::max(0, start.y);
  end.x = std::max(0, end.x);
  end.y = std::max(0, end.y);
  // The scale is applied to x alone; y stays on the line grid, which selection_rect_get relies on
  // when it divides by the line height.
  double scale = scale_x_get();
  start.x = static_cast<int32_t>(start.x * scale);
  end.x = static_cast<int32_t>(end.x * scale);
}

// Gives the shown part of the selection in the control's coordinates. On false, out is left
// untouched.
bool Editbox::selection_rect_get(Rect& out) {
  if (!is_displayed() || !layout_ready() || !selection_exists()) return false;
  int32_t height = std::max(1, text_box.line_height_get());
  int32_t first_shown = text_box.first_visible_line;
  int32_t last_shown = first_shown + std::max(1, text_box.visible_lines_get()) - 1;
  if (selection_mode == SelectionMode::Block) {
    Point a, b;
    block_rect_get(a, b, BlockRectFlag::None);
    if (b.y / height <= first_shown || a.y / height > last_shown) return false;
    out = Rect(a.x, a.y, b.x, b.y - 1);
    text_rect_to_client(out);
    return true;
  }
  int32_t low = selection_start(), high = selection_end();
  int32_t first = line_of(low), last = line_of(high);
  if (last < first_shown || first > last_shown) return false;
  // Lines scrolled out of view are cut off before the rectangle is built.
  first = std::max(first, first_shown);
  last = std::min(last, last_shown);
  // Over several lines the rectangle takes the full inner width, whatever the ends of the
  // selection; the bottom is inclusive, hence the - 1.
  out = Rect(0, first * height, inner_rect_get().right - inner_rect_get().left, (last + 1) * height - 1);
  if (first == last) {
    // The limits keep the left edge from falling below 0 and the right edge from falling left of
    // it.
    int32_t x1 = std::max(0, text_box.index_x_get(low, first));
    int32_t x2 = std::max(x1, text_box.index_x_get(high, first));
    out.left = x1;
    out.right = x2;
  }
  text_rect_to_client(out);
  return true;
}

bool Editbox::selection_rect_screen_get(Rect& out) {
  if (!selection_rect_get(out)) return false;
  double sx = scale_x_get(), sy = scale_y_get();
  // The scale is divided out before the window's screen origin is added; a scale of 0 skips the
  // division.
  if (sx > 0 && sy > 0) {
    out = Rect(static_cast<int32_t>(out.left / sx), static_cast<int32_t>(out.top / sy),
               static_cast<int32_t>(out.right / sx), static_cast<int32_t>(out.bottom / sy));
  }
  Point origin = window() ? window()->host_client_origin_screen_get() : Point();
  out = Rect(out.left + origin.x, out.top + origin.y, out.right + origin.x, out.bottom + origin.y);
  return true;
}

// Limits the line so that the last page stays full: with 100 lines and 20 fitting, the highest
// first line is 80. Single-line editboxes ignore the call.
void Editbox::first_line_set(int32_t line, bool notify) {
  if (!is_multi_line()) return;
  int32_t visible = layout_ready() ? std::max(1, text_box.lines_fit()) : 1;
  int32_t highest = std::max(0, line_count() - visible);
  line = std::clamp(line, 0, highest);
  // Nothing is redrawn or reported for a line already on top, which also ends the round between
  // the view and its scrollbar.
  if (line == text_box.first_visible_line) return;
  if (!text_box.scrolling_enabled) text_box.scrolling_enable(true);
  text_box.first_line_set(line);
  // The cached caret line is dropped before the caret is refreshed, so that the refresh can't use
  // the old one.
  caret_line_cache_ = -1;
  caret_refresh();
  // notify decides only this step; the window hears of the scroll either way.
  if (notify) caret_scroll_into_view();
  invalidate();
  // Comes last because the window's answer may destroy the editbox; position_reveal checks for
  // that after the call.
  if (ControlHost* host = window()) host->host_notices().editbox_scrolled(this);
}

// Switching on needs a selection and notes the start time for the ticks; switching off stops the
// ticks and redraws.
void Editbox::selection_pulse_set(bool on) {
  if (on) {
    if (!selection_exists()) return;
    edit_options2.add(EditOption2::SelectionPulse);
    selection_pulse_start = static_cast<int32_t>(window() ? window()->host_clock_now() : 0);
    tick_reasons_add(kSelectionPulseTick);
    edit_options2.remove(EditOption2::SelectionPulsePhase);
    return;
  }
  edit_options2.remove(EditOption2::SelectionPulse);
  tick_reasons_remove(kSelectionPulseTick);
  invalidate();
}

void Editbox::selection_pulse_phase_set(bool on) { edit_options2.set(EditOption2::SelectionPulsePhase, on); }

// The spell check switches this on for its run, then puts the former value back.
void Editbox::selection_always_show_set(bool on) { edit_options.set(EditOption::SelectionAlwaysShown, on); }
