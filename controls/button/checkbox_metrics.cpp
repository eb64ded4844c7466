// The check box's metrics and layout: the box line, the mark and its gaps,
// the natural sizes (a box heading a group is as high as its line plus its
// dependants), the caption's wrap width, the dependants' arrangement below
// the caption, and where the focus goes after a check change.
#include <algorithm>
#include <cmath>

#include "controls/button/tw_checkbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_text_measure.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"

namespace {

Canvas* checkbox_canvas(const Control* c) { return c->window() ? c->window()->host_canvas() : nullptr; }

// In these two arrangements the caption adds its own lines to the height instead of sharing the
// mark's line.
bool checkbox_caption_stacked(int32_t arrangement) { return arrangement == 2 || arrangement == 4; }

// A caption set without its text box (the text setters fill both) is
// measured from the caption.
void checkbox_caption_load(CheckboxControl& box) {
  // Only an empty text box is filled, so text already there with hotkey codes or state text is not
  // overwritten.
  if (box.caption_box.length_get() == 0 && box.caption.length_wide() > 0) {
    box.caption_box.text_set_wide(box.caption.w_str());
  }
}

}  // namespace

// ---- Box metrics ----

int CheckboxControl::box_line() {
  if (box_style == 2) return 0;
  if (!window()) return 2;
  double font_pixels = Canvas::screen_points_to_pixels(control_font_size_get());
  // Rounded down: a 20 pixel font with a thickness of 0.1 gives 1.24, so a line of 1 pixel.
  return static_cast<int>(std::floor(font_pixels * setting_double_get(kSettingControlBoxThickness) * 0.62));
}

int CheckboxControl::gap() { return window() ? window()->host_gap_get() : 1; }

int CheckboxControl::mark_offset() {
  if (box_style != 1) return 0;
  int mark = check_flags.has(CheckFlag::NoMark) ? 0 : line_height_ensure();
  // Puts the line level with the middle of the mark: a mark of 16 and a line of 2 give 7, so the
  // line covers pixels 7 and 8.
  return (mark - box_line()) / 2;
}

int CheckboxControl::mark_block() {
  if (check_flags.has(CheckFlag::NoMark)) return 0;
  Canvas* canvas = checkbox_canvas(this);
  int mark = mark_size_units == kUnsetLow ? line_height_ensure() : font_units_to_pixels(mark_size_units, canvas);
  // The gap counts on both sides of the mark: 16 pixels with a gap of 3 take 22.
  return mark + 2 * font_units_to_pixels(mark_gap_units, canvas);
}

// ---- The mark's metrics ----

int CheckboxControl::mark_size() const { return check_flags.has(CheckFlag::NoMark) ? 0 : line_height_get(); }

int CheckboxControl::mark_inner_size() const {
  const int size = mark_size();
  // The same whole number comes off both sides, which keeps the inner part centred: for 16,
  // floor(1.6) = 1 per side leaves 14.
  return size - 2 * static_cast<int>(std::floor(size * 0.2 / 2));
}

int CheckboxControl::mark_gap() const {
  if (appearance_get() == 2) return 0;
  const double factor = mark_gap_factor == kUnsetLow ? 0.5 : mark_gap_factor;
  const int unit = window() ? window()->host_gap_get() : 1;
  return static_cast<int>(factor * unit);
}

int CheckboxControl::caption_gap() const {
  const int unit = window() ? window()->host_gap_get() : 1;
  // The fraction is cut off, so a unit of 4 gives no gap and a unit of 5 gives 1 pixel.
  return static_cast<int>(0.2 * unit);
}

int CheckboxControl::mark_width_total() const { return mark_size() + mark_gap() + caption_gap(); }

int CheckboxControl::mark_box_height() const { return table_cell ? line_height_get() : rect_get().height(); }

// Outside a table this is the whole rectangle. In a cell it shrinks to one line and, except in box
// style 2, to the width of the mark and caption.
Rect CheckboxControl::cell_rect_get() {
  Rect r = rect_get();
  if (!table_cell) return r;
  r.bottom = r.top + line_height_ensure() - 1;
  if (box_style == 2) return r;
  int width = mark_width_total();
  if (text_box_prepare(caption_box, *this)) {
    width += text_box_unwrapped_width(caption_box) + caption_box.margins.horizontal_get(checkbox_canvas(this));
  }
  // mark_gap() is 0 here, because appearance_get() answers 2 for a table cell; a line of 16 shifts
  // the left edge by 4. The right edge is set afterwards, so the shift does not eat into the
  // width.
  if (box_style == 0) r.left += line_height_ensure() / 4 + 2 * mark_gap();
  r.right = r.left + width - 1;
  return r;
}

void CheckboxControl::group_area(Rect& out) {
  out = inner_rect_get();
  // Without dependants the top moves just past the bottom, from 10 to 30 when the bottom is 29,
  // which leaves an area of no height.
  out.top += dependents.empty() ? out.bottom - out.top + 1 : line_height_ensure();
  out.left += mark_offset();
}

void CheckboxControl::group_inner_rect(Rect& out) {
  group_area(out);
  int t = box_line();
  int g = gap();
  // The sides lose line and gap, the top only the gap and the bottom only the line.
  // do_natural_height_get repeats these sums, so the two must change together.
  out.left += t + g;
  out.right -= t + g;
  out.top += g;
  out.bottom -= t;
}

bool CheckboxControl::group_open() const {
  if (dependents.empty()) return false;
  if (check_flags.has(CheckFlag::DependentsOpenWhenChecked)) return checked_get();
  return true;
}

// ---- Dependants ----

void CheckboxControl::dependents_add(std::initializer_list<ControlPosition> pairs) {
  ControlRef self(this);
  for (const ControlPosition& pair : pairs) {
    // A null control ends the list; pairs after it are not added.
    if (!pair.control) break;
    dependents.push_back(pair);
    if (window()) pair.control->window_set(window());
    // Handing over the window can run code that destroys this box, so it is tested before its
    // members are used again.
    if (!self.alive()) return;
    subcontrol_add(pair.control);
    pair.control->options_set(ControlOption::IndependentlyFocusable | ControlOption::FocusLookStaysHere, true);
  }
  if (is_displayed()) {
    relayout();
    if (self.alive()) layout_request();
  }
}

void CheckboxControl::focus_after_check() {
  ControlHost* host = window();
  if (!host) return;
  Control* target = nullptr;
  if (checked_get()) {
    if (Control::is_alive(follow_up)) {
      target = follow_up;
    } else if (check_flags.has(CheckFlag::FocusNextWhenChecked)) {
      for (Control* c = next(); c; c = c->next()) {
        if (!c->state_has(ControlState::NotFocusable)) {
          target = c;
          break;
        }
      }
    }
    // While checked, KeepFocusAway only blocks the fall back to the box itself; a follow-up or
    // next control found above still gets the focus. Unchecked, it blocks any move.
    if (!target && check_flags.has(CheckFlag::KeepFocusAway)) return;
    if (!target) target = this;
  } else {
    if (check_flags.has(CheckFlag::KeepFocusAway)) return;
    target = this;
  }
  // The target may go while it receives the focus, so it is watched and tested before the last
  // call.
  ControlRef ref(target);
  if (host->focus_control(target) && ref.alive()) target->focus_given_by_checkbox();
}

// ---- Natural sizes ----

int CheckboxControl::do_natural_width_get() {
  Canvas* canvas = checkbox_canvas(this);
  int width = mark_block();
  // This minimum only counts without a caption; a caption's width replaces it below.
  if (checkbox_caption_stacked(caption_arrangement)) width = std::max(width, line_height_ensure());
  checkbox_caption_load(*this);
  if (text_box_prepare(caption_box, *this) && caption_box.length_get() > 0) {
    width = text_box_unwrapped_width(caption_box) + caption_box.margins.horizontal_get(canvas) + mark_block();
  }
  return width + 2 * border_px();
}

int CheckboxControl::do_natural_height_get(int width) {
  Canvas* canvas = checkbox_canvas(this);
  checkbox_caption_load(*this);
  bool measured = text_box_prepare(caption_box, *this);
  int margins = caption_box.margins.vertical_get(canvas);
  if (checkbox_caption_stacked(caption_arrangement)) {
    int box = measured ? text_box_lines_height(caption_box, width - 2 * border_px()) : line_height_ensure();
    return box + Control::do_natural_height_get(width) + margins;
  }
  int height = line_height_ensure() + 2 * border_px();
  bool has_caption = caption_box.length_get() > 0;
  if (!has_caption) height += margins;
  if (has_caption && window() && group_open()) {
    int t = box_line();
    int g = gap();
    // The width left for the dependants, as in group_inner_rect: 200 with a border of 1, an offset
    // of 7, a line of 2 and a gap of 4 leaves 179.
    int inner = width - 2 * border_px() - mark_offset() - 2 * (t + g);
    FlagWord<ArrangeFlag> flags = ArrangeFlag::MeasureOnly | ArrangeFlag::NoRowGrows | ArrangeFlag::NoDisplay;
    // A measuring pass: the controls are not placed, and only the height they need is kept. The
    // right edge is inner - 1 because edges are inclusive.
    dependents_height = std::max(0, arrange_controls(window(), flags, dependents, Rect(0, 0, inner - 1, 0)));
    height += g + dependents_height + t;
  }
  return height;
}

// ---- Re-layout ----

void CheckboxControl::do_relayout() {
  Control::do_relayout();
  ControlRef self(this);
  if (is_displayed() && text_box_prepare(caption_box, *this)) {
    Canvas* canvas = checkbox_canvas(this);
    Rect inner = inner_rect_get();
    int width = inner.right - inner.left + 1 - mark_block() - caption_box.margins.horizontal_get(canvas);
    caption_box.wrap_width_set(std::max(0, width));
    // With dependants the caption has just the first line, and group_area starts below it; without
    // them it has the full height.
    int line = dependents.empty() ? inner.bottom - inner.top + 1 : line_height_ensure();
    // The margins give way before the caption's first line does: a box as
    // high as one line shows that line whole, descenders included.
    int box = line - caption_box.margins.vertical_get(canvas);
    int first = caption_box.line_height_get();
    // With a line of 18, margins of 4 and text 16 high, 14 is too little, so the box grows to 16.
    // It never exceeds the line.
    if (box < first) box = std::min(line, first);
    caption_box.box_height = std::max(0, box);
  }
  if (dependents.empty() || !window()) return;
  if (group_open()) {
    Rect area;
    group_inner_rect(area);
    FlagWord<ArrangeFlag> flags;
    if (is_hidden()) flags.add(ArrangeFlag::HideAll);
    if (!is_displayed()) flags.add(ArrangeFlag::NoDisplay);
    arrange_controls(window(), flags, dependents, area);
    return;
  }
  // A closed group is not arranged; its dependants are only hidden.
  for (const ControlPosition& d : dependents) {
    if (!self.alive()) return;
    if (Control::is_alive(d.control)) d.control->hidden_set(true);
  }
}

void CheckboxControl::font_apply(bool from_fit) {
  ControlRef self(this);
  Control::font_apply(from_fit);
  if (!self.alive()) return;
  if (caption_box.canvas) caption_box.font_set(font_get());
  // The mark and the wrap width follow from the line height, so a new font needs a new layout.
  if (is_displayed()) relayout();
}
