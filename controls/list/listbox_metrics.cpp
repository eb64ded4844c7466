// The listbox's metrics: the height of its visible rows and the width of
// its widest entry; its scrollbar kept off until its layout shows it.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_canvas.h"

int Listbox::widest_entry() {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (!canvas || !canvas->hdc || !canvas->font_push(font_get(), true)) return 0;
  int widest = 0;
  for (const ListboxEntry& entry : entries) {
    int width = entry.text_wide.length_wide() > 0
                    ? canvas->text_width_wide(entry.text_wide.w_str(), entry.text_wide.length_wide())
                    : canvas->text_width(entry.text.c_str(), entry.text.length);
    widest = std::max(widest, width);
  }
  canvas->font_pop();
  return widest;
}

int Listbox::do_natural_height_get(int width) {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  int row = line_height_ensure() + entry_margins.vertical_get(canvas);
  const int band = feature_buttons.empty() ? 0 : feature_buttons.back()->natural_height_get(0);
  return std::max(1, rows_visible) * row + list_margins.vertical_get(canvas) + 2 * border_px() + 1 + band +
         caption.height_get(*this);
}

void Listbox::displayed_after(bool on) {
  ControlRef self(this);
  Control::displayed_after(on);
  if (self.alive() && on) scrollbar.display_set(false);
  // The layout shows the scrollbar the entries need and places the buttons.
  if (self.alive() && on && has_rect()) relayout();
  if (self.alive() && on) feature_buttons_enable();
}

void Listbox::focus_changed(bool gained) {
  ControlRef self(this);
  // An entry being renamed: its editor takes the focus the list gets.
  if (gained && rename_editor) rename_editor->focus_request();
  // Buttons that need the focus follow it.
  if (self.alive()) feature_buttons_enable();
}

void Listbox::enabled_changed(bool enabled) {
  ControlRef self(this);
  // The root gave every part the new state; enabled again, the feature
  // buttons take theirs from their options.
  Control::enabled_changed(enabled);
  if (self.alive() && enabled) feature_buttons_enable();
}
