// The combobox's natural width: its feature buttons (the drop button among
// them) and four interface units for the text, or its widest entry.
#include <algorithm>

#include "controls/editbox/tw_combobox.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas_units.h"

int Combobox::do_natural_width_get() {
  // Without a window there is no canvas to measure with, so a fixed width is given.
  if (!window()) return 30;
  Canvas* canvas = window()->host_canvas();
  int buttons = 0;
  if (button_placement == ButtonPlacement::RowRight || button_placement == ButtonPlacement::RowLeft) {
    ButtonControl* last = nullptr;
    for (ButtonControl* b : feature_buttons) {
      // A hidden button takes no room, which includes the drop button while the list is empty.
      if (!Control::is_alive(b) || b->feature_options.has(FeatureOption::Hidden)) continue;
      buttons += b->natural_width_get();
      last = b;
    }
    if (last && last->feature_options.has(FeatureOption::InsideFrame)) buttons += border_px();
  }
  int width = 0;
  if (combo_flags.has(ComboFlag::WidestEntry)) {
    int own = buttons + inner_margins.horizontal_get(canvas);
    int lists = list.list_margins.horizontal_get(canvas) + list.entry_margins.horizontal_get(canvas);
    // Field and list share the width, so only the larger surround counts: an entry of 100, 26 for
    // buttons and inner margins against 10 for the list's margins, and borders of 1 make 128.
    width = list.widest_entry() + std::max(own, lists) + 2 * border_px();
  } else {
    width = buttons + font_units_to_pixels(4.0, canvas);
  }
  // A label on top sits above the field and adds nothing to the width.
  if (!edit_options.has(EditOption::LabelOnTop)) width += label_width();
  return width;
}
