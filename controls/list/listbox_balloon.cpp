// The listbox's balloon over an entry whose text the list cuts off at its
// right edge: the balloon shows the whole text (in the list's font, at
// once), and follows the pointer from entry to entry.
// Tests: controls/tests/item_balloon_test.cpp
#include <algorithm>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_canvas.h"

bool Listbox::entry_text_clipped(int32_t index, String* text) {
  if (index < 0 || index >= static_cast<int32_t>(entries.size()) || !window()) return false;
  const ListboxEntry& entry = entries[index];
  const bool wide = entry.text_wide.length_wide() > 0;
  const String& label = wide ? entry.text_wide : entry.text;
  const int length = wide ? label.length_wide() : label.length;
  if (length <= 0) return false;
  // An entry of two columns is laid out in them.
  if (columns >= 2) {
    for (int i = 0; i < length; ++i) {
      if ((wide ? label.w_str()[i] : label.data[i]) == '\t') return false;
    }
  }
  const Rect row = entry_rect(index);
  Canvas* canvas = window()->host_canvas();
  if (!canvas || !canvas->hdc || !font_select(*canvas)) return false;
  const int width = wide ? canvas->text_width_wide(label.w_str(), length) : canvas->text_width(label.c_str(), length);
  canvas->font_pop();
  // The text starts where the last paint put it; it ends at the row's
  // right edge, before the focused entry's marker when there is one.
  const int left = entry.text_x > row.left ? entry.text_x : row.left;
  int right = row.right;
  if (marker_glyph != 0 && index == focus_index) right -= row.height();
  const Rect visible = inner_rect_visible_get();
  right = std::min(right, visible.right);
  if (left + width - 1 <= right) return false;
  if (text) {
    if (wide) {
      text->assign("\xFF\xFE", 2);
      text->append_string(label);
    } else {
      *text = label;
    }
  }
  return true;
}

bool Listbox::balloon_request_fill(BalloonRequest& request, Point point) {
  balloon_entry_ = -1;
  if (request.control != this || is_renaming() || !window()) return false;
  if (!inner_rect_visible_get().contains_point(point)) return false;
  const int32_t index = index_at_point(point.x, point.y);
  String text;
  if (!entry_text_clipped(index, &text)) return false;
  balloon_request_item_set(request, *this, text, entry_rect(index));
  balloon_entry_ = index;
  return false;
}

void Listbox::balloon_entry_track(Point point) {
  const int32_t index = is_renaming() ? -1 : index_at_point(point.x, point.y);
  if (index == balloon_hover_) return;
  balloon_hover_ = index;
  if (balloon_entry_ >= 0 || entry_text_clipped(index, nullptr)) balloon_refresh(point);
}
