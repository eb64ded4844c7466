// What a listbox measures for the windows that size it: how many entries a
// height shows, the width its widest entry needs, and the height of its
// feature-button row.
#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_canvas.h"

namespace {

// Counts and widths are worked out on demand from the line height, margins, border and feature
// buttons; no result is kept between calls. Measuring runs on the host window's canvas, or on the
// screen canvas while the list has no window or its window gives none, so a list can be measured
// before it is placed. The entry height is the common unit: both fitting counts divide by it, and
// the width adds it once for an icon.
Canvas* measures_canvas(Listbox* list) {
  Canvas* canvas = list->window() ? list->window()->host_canvas() : nullptr;
  return canvas ? canvas : screen_canvas_get();
}

}  // namespace

int Listbox::entry_height_get(Canvas* canvas) {
  if (!canvas) return 0;
  return line_height_ensure() + entry_margins.vertical_get(canvas);
}

int Listbox::feature_row_height_get() {
  for (Control* sub : subcontrols()) {
    auto* button = dynamic_cast<ButtonControl*>(sub);
    if (!button || !button->button_flags.has(ButtonFlag::FeatureButton)) continue;
    int height = button->natural_height_get(0);
    // The first feature button found decides. The row gets its height only if the list is at least
    // twice as high as the button: with a button of 24, a list of 47 yields 0 and one of 48 yields
    // 24.
    return rect_get().height() < 2 * height ? 0 : height;
  }
  return 0;
}

int Listbox::entries_fitting(int height) {
  Canvas* canvas = measures_canvas(this);
  int entry = entry_height_get(canvas);
  if (entry <= 0) return 0;
  int room = height - feature_row_height_get() - list_margins.vertical_get(canvas) - 2 * border_px();
  return std::max(0, room) / entry;
}

int Listbox::entries_fitting_up(int height) {
  Canvas* canvas = measures_canvas(this);
  int entry = entry_height_get(canvas);
  if (entry <= 0) return 0;
  int room = height - feature_row_height_get() - list_margins.vertical_get(canvas) - 2 * border_px();
  // Rounds up, so a partly visible entry counts: room 50 with entries of 20 gives 69 / 20 = 3,
  // where entries_fitting gives 2.
  return std::max(0, room + entry - 1) / entry;
}

int Listbox::page_entries() { return entries_fitting(rect_get().height()); }

int Listbox::page_entries_up() { return entries_fitting_up(rect_get().height()); }

int Listbox::widest_entry_on(Canvas* canvas) {
  if (!canvas) canvas = measures_canvas(this);
  if (!canvas || !canvas->hdc || !canvas->font_push(font_get(), true)) return 0;
  int widest = 0;
  bool icons = false;
  for (const ListboxEntry& entry : entries) {
    int width = entry.text_wide.length_wide() > 0
                    ? canvas->text_width_wide(entry.text_wide.w_str(), entry.text_wide.length_wide())
                    : canvas->text_width(entry.text.c_str(), entry.text.length);
    widest = std::max(widest, width);
    if (entry.picture.get() || entry.word != 0) icons = true;
  }
  canvas->font_pop();
  // One icon anywhere widens the result for the whole list, by a square cell as wide as an entry
  // is high.
  if (icons) widest += entry_height_get(canvas);
  return widest;
}

int Listbox::preferred_width(Canvas* canvas) {
  if (!canvas) canvas = measures_canvas(this);
  int width = widest_entry_on(canvas) + list_margins.horizontal_get(canvas) + 2 * border_px();
  int row = 0;
  for (Control* sub : subcontrols()) {
    auto* button = dynamic_cast<ButtonControl*>(sub);
    if (button && button->button_flags.has(ButtonFlag::FeatureButton)) row += button->natural_width_get();
  }
  return std::max(width, row);
}

bool Listbox::entry_text_set(int32_t index, const char* text8) {
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return false;
  entries[static_cast<size_t>(index)].text = text8 ? text8 : "";
  entry_invalidate(index);
  return true;
}
