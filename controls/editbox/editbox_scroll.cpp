// The editbox scrolled to show a position, by lines and pages, and its two
// scrollbars in step with the view (and the view with them).
#include <algorithm>

#include "controls/control/tw_scroll_reveal.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"

// Returns true when the view moved, and also when the editbox was destroyed on the way, so a
// caller that goes on using it needs its own ControlRef.
bool Editbox::position_reveal(int32_t index) {
  if (!layout_ready()) return false;
  ControlRef self(this);
  bool changed = false;
  const int32_t line = std::max(0, text_box.line_find(index));
  // Wrapped multi-line text is not scrolled sideways; its horizontal offset stays untouched.
  if (!(is_multi_line() && word_wrap_get())) {
    const int32_t x = text_box.index_x_get(index, line);
    if (x >= 0) {
      int32_t offset = reveal_text_offset(x, text_box.horizontal_scroll, text_area_get().width(),
                                          text_box.width_max_get());
      if (offset != text_box.horizontal_scroll) {
        text_box.horizontal_scroll = offset;
        changed = true;
      }
    }
  }
  if (is_multi_line()) {
    const int32_t first = text_box.first_visible_line;
    const int32_t visible = std::max(1, text_box.lines_fit());
    int32_t target = first;
    if (line < first) {
      target = line;
    } else if (line >= first + visible) {
      target = line - visible + 1;
    }
    if (target != first) {
      // Redraws and tells the window that the editbox scrolled.
      first_line_set(target, false);
      // The scroll notice sent by first_line_set may destroy the editbox.
      if (!self.alive()) return true;
      // first_line_set limits the line to the valid range, so the view may have stayed where it
      // was.
      changed = changed || text_box.first_visible_line != first;
    }
  }
  if (!changed) return false;
  caret_refresh();
  scrollbars_sync();
  if (self.alive()) invalidate();
  return true;
}

// position_reveal leaves the scrollbars alone when nothing moved, yet the text may have grown or
// shrunk, so they are synced here in that case.
bool Editbox::caret_reveal() {
  bool moved = position_reveal(caret);
  if (!moved) scrollbars_sync();
  return moved;
}

// The anchor is shown first and the caret last, so the caret wins when both don't fit in the view.
void Editbox::selection_reveal() {
  if (selection_active() && anchor >= 0) {
    ControlRef self(this);
    position_reveal(anchor);
    if (!self.alive()) return;
  }
  position_reveal(caret);
}

// Compares the line before and after, since first_line_set limits the move: false at either end of
// the text and for a single-line editbox.
bool Editbox::first_line_scroll(int32_t delta) {
  const int32_t first = text_box.first_visible_line;
  first_line_set(first + delta, false);
  if (text_box.first_visible_line == first) return false;
  scrollbars_sync();
  return true;
}

// Any of the three lowest bits of keys turns the single step into a jump to the end; the three
// methods below test the same bits.
void Editbox::line_down_or_end(int32_t keys) {
  if (keys & 7) {
    scroll_to_end();
  } else {
    first_line_scroll(1);
  }
}

void Editbox::line_up_or_top(int32_t keys) {
  first_line_scroll((keys & 7) ? -text_box.first_visible_line : -1);
}

void Editbox::page_down_or_end(int32_t keys) {
  if (keys & 7) {
    scroll_to_end();
  } else {
    first_line_scroll(std::max(1, text_box.lines_fit()));
  }
}

void Editbox::page_up_or_top(int32_t keys) {
  first_line_scroll((keys & 7) ? -text_box.first_visible_line : -std::max(1, text_box.lines_fit()));
}

void Editbox::scroll_to_end() {
  if (is_multi_line()) {
    first_line_scroll(line_count());
  } else {
    position_reveal(text_units());
  }
}

void Editbox::scrollbars_sync() {
  if (!layout_ready()) return;
  if (vertical_bar.is_displayed()) {
    // The range runs from 0 to lines - 1, and an empty text counts as one line so that the range
    // never turns negative.
    const int32_t lines = std::max(1, line_count());
    vertical_bar.state_set(0, lines - 1, std::max(1, text_box.lines_fit()), text_box.first_visible_line);
    vertical_bar.steps_recompute();
  }
  if (horizontal_bar.is_displayed()) {
    horizontal_bar.state_set(0, std::max(0, text_box.width_max_get()), std::max(1, text_area_get().width()),
                             text_box.horizontal_scroll);
    horizontal_bar.steps_recompute();
  }
}

void Editbox::scrollbars_enable(bool on) {
  vertical_bar.enable(on);
  horizontal_bar.enable(on);
}

// Sets the bar and not the text's own offset, which notice_scrollbar_changed copies from the bar.
void Editbox::horizontal_offset_set(int32_t offset) { horizontal_bar.position_set(offset, true); }

void Editbox::notice_scrollbar_changed(Scrollbar* scrollbar) {
  if (scrollbar == &horizontal_bar) {
    // Stops here when the bar merely repeats the view's offset, as after scrollbars_sync;
    // first_line_set makes the same test for the vertical bar.
    if (text_box.horizontal_scroll == horizontal_bar.position) return;
    text_box.horizontal_scroll = std::max(0, horizontal_bar.position);
    caret_refresh();
    invalidate();
  } else if (scrollbar == &vertical_bar) {
    first_line_set(vertical_bar.position, false);
  }
}
