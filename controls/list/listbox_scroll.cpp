// The listbox scrolled to show an entry, and its scrollbar in step.
#include <algorithm>

#include "controls/control/tw_scroll_reveal.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_canvas.h"

// Moves top_index either to bring an entry into view or to follow the scrollbar, and drops the
// hovered entry whenever the rows move. entry_reveal passes its new position on to the bar through
// scrollbar_sync, and notice_scrollbar_changed takes the bar's position back. Both leave early
// when nothing changes.
int Listbox::rows_fitting_get() {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (!canvas || !canvas->hdc || !font_select(*canvas)) return 0;
  Rect content = entries_rect_get(*canvas);
  int rows = content.is_empty() ? 0 : content.height() / row_height_get(*canvas);
  canvas->font_pop();
  return rows;
}

bool Listbox::entry_reveal(int32_t index, int32_t mode) {
  if (!is_displayed()) return false;
  const int visible = rows_fitting_get();
  if (visible < 1) return false;
  const int count = static_cast<int>(entries.size());
  const int first = reveal_first_item(index, top_index, visible, count, static_cast<RevealMode>(std::clamp(mode, 0, 3)));
  if (first == top_index) return false;
  top_index = first;
  hover_index = -32768;
  ControlRef self(this);
  invalidate();
  scrollbar_sync();
  // True means that the list scrolled and is still alive after the calls above; false also covers
  // the case where it was already in position.
  return self.alive();
}

void Listbox::focus_reveal_mode(int32_t mode) {
  if (focus_index >= 0 && focus_index < static_cast<int32_t>(entries.size())) entry_reveal(focus_index, mode);
}

void Listbox::scrollbar_sync() {
  // When the bar has to appear or go, the layout does it and sets the range as well, so there is
  // nothing left to do here.
  if (scrollbar_needed() != scrollbar.is_displayed()) {
    relayout();
    return;
  }
  if (!scrollbar.is_displayed()) return;
  const int count = static_cast<int>(entries.size());
  scrollbar.state_set(0, std::max(0, count - 1), std::max(1, rows_fitting_get()), top_index);
}

void Listbox::notice_scrollbar_changed(Scrollbar* bar) {
  if (bar != &scrollbar) return;
  const int count = static_cast<int>(entries.size());
  const int first = std::clamp(scrollbar.position, 0, std::max(0, count - 1));
  if (first == top_index) return;
  top_index = first;
  hover_index = -32768;
  invalidate();
}
