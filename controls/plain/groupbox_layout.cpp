// The group box's metrics and layout: its insets and caption band, the
// natural sizes measured through its members, the flow of its members into
// rows, their arrangement in the inner rectangle and the scrollbar a group
// shows when its members do not fit.
#include <algorithm>
#include <climits>

#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_interface_units.h"
#include "controls/paint/tw_skin_colors.h"
#include "controls/plain/tw_plain.h"
#include "draw/tw_canvas.h"

namespace {

// A measured height beyond this stands for members that could not be
// measured sensibly; the group then takes one control's height.
constexpr int kGroupboxMeasureLimit = 99000;
// The row flags items_flow writes into the members. They stay there between layouts, so
// items_arrange clears them before it measures a flowing group.
constexpr LayoutFlag kGroupboxRowFlags = LayoutFlag::NewRow | LayoutFlag::NoBreak;

Canvas* groupbox_canvas(const Control* c) { return c->window() ? c->window()->host_canvas() : nullptr; }

}  // namespace

// ---- Insets ----

int Groupbox::inset_left() {
  Canvas* canvas = groupbox_canvas(this);
  return border_px() + font_units_to_pixels(inner_margins.left, canvas) + margins_gap_left(frame_margins, canvas);
}

int Groupbox::inset_right() {
  Canvas* canvas = groupbox_canvas(this);
  return border_px() + font_units_to_pixels(inner_margins.right, canvas) + margins_gap_right(frame_margins, canvas);
}

int Groupbox::caption_band() {
  Canvas* canvas = groupbox_canvas(this);
  bool has_caption = !title.is_empty() && title.length_wide() > 0;
  // A caption's line takes the place of the top border. With a line height of 16 and an inner
  // margin of 4 pixels the band is 16 + 2 + 4 = 22; without a caption and with a border of 1 it is
  // 5.
  int band = has_caption ? line_height_ensure() + 2 : border_px();
  return band + font_units_to_pixels(inner_margins.top, canvas);
}

int Groupbox::inset_top() { return caption_band() + margins_gap_top(frame_margins, groupbox_canvas(this)); }

int Groupbox::inset_bottom() {
  Canvas* canvas = groupbox_canvas(this);
  return border_px() + font_units_to_pixels(inner_margins.bottom, canvas) + margins_gap_bottom(frame_margins, canvas);
}

// ---- Styles ----

void Groupbox::plain_style_set() {
  borderless_set(true);
  state_set(ControlState::FillsRowHeight, false);
  inner_factors[0] = 0.7;
  inner_factors[1] = 0.0;
}

void Groupbox::margins_clear() {
  borderless_set(true);
  inner_margins.clear();
}

Color Groupbox::background_colour_get() const { return skin_color_get(90); }

// ---- Members ----

std::vector<ControlPosition> Groupbox::item_entries() const {
  std::vector<ControlPosition> entries;
  entries.reserve(items.size());
  for (const GroupboxItem& item : items) {
    // Members that no longer exist are left out, so the entries can be fewer than the items and
    // their indexes need not match.
    if (!Control::is_alive(item.control)) continue;
    entries.emplace_back(item.control, item.flags);
  }
  return entries;
}

void Groupbox::items_flow(const Rect& area) {
  const int n = static_cast<int>(items.size());
  if (n < 1 || !Control::is_alive(items.front().control)) return;
  // The first member's height stands for all of them when the rows are counted. If it is gone or
  // has no height, the flags stay as they were.
  int h = items.front().control->natural_height_get(0);
  if (h < 1) return;
  int g = window() ? window()->host_gap_get() : 1;
  int height = area.bottom - area.top + 1;
  // Without a gap after the last row, one gap more fits into the height: for 56 pixels, members of
  // 16 and a gap of 4, that is 60 / 20 = 3 rows instead of 56 / 20 = 2.
  int rows = arrangement.has(ArrangeFlag::NoLastGap) ? (height + g) / (h + g) : height / (h + g);
  rows = std::max(1, rows);
  int placed = 0;
  int started = 0;
  int row_end = 0;  // the index after the last item of the current row
  for (int i = 0; i < n; ++i) {
    FlagWord<LayoutFlag>& f = items[i].flags;
    if (i == row_end) {
      f.add(LayoutFlag::NewRow);
      f.remove(LayoutFlag::NoBreak);
      int left_items = n - placed;
      int left_rows = std::max(1, rows - started);
      // The remaining items are divided by the remaining rows, rounded up, so the earlier rows
      // take the surplus: 7 items in 3 rows become 3, 2 and 2.
      row_end = i + (left_items + left_rows - 1) / left_rows;
      ++started;
    } else {
      f.remove(LayoutFlag::NewRow);
      f.add(LayoutFlag::NoBreak);
    }
    ++placed;
  }
}

int Groupbox::items_arrange(const Rect& rect, FlagWord<ArrangeFlag> flags) {
  if (!window()) return 0;
  if (flow) {
    if (flags.has(ArrangeFlag::MeasureOnly)) {
      // The measuring calls pass a rectangle of a single row, which says nothing about the final
      // height, so items_flow cannot count rows from it and the old row breaks are dropped
      // instead.
      for (GroupboxItem& item : items) item.flags.remove(kGroupboxRowFlags);
    } else {
      items_flow(rect);
    }
  }
  std::vector<ControlPosition> entries = item_entries();
  if (entries.empty()) return 0;
  return std::max(0, arrange_controls(window(), flags, entries, rect));
}

void Groupbox::items_relayout() {
  if (!window()) return;
  FlagWord<ArrangeFlag> flags = layout_flags_get();
  Rect area = inner_rect_get();
  // Scrolling moves the members, not the group: at an offset of 30 a member 50 pixels down the
  // content lands 20 below the inner top.
  area.offset(0, -scroll_offset_);
  // Arranging members may end the group itself, so the reference is asked before the object is
  // touched again.
  ControlRef self(this);
  items_arrange(area, flags);
  if (self.alive()) invalidate();
}

// ---- Natural sizes ----

int Groupbox::do_natural_width_get() {
  if (!window()) return 0;
  int width = 0;
  switch (member_arrangement) {
    case MemberArrangement::Fixed:
      // A fixed width is the whole answer: the insets are not added, and an unset value counts as
      // 0.
      return fixed_width == kUnsetInt ? 0 : font_units_to_pixels(fixed_width, nullptr);
    case MemberArrangement::Column:
      for (const ControlPosition& e : item_entries()) width = std::max(width, e.control->natural_width_get());
      break;
    case MemberArrangement::Rows: {
      // Neighbours stand one gap apart unless the no-gap switch is on: it
      // starts as the group's own, and a member's switches hold for the
      // gaps after it.
      bool no_gap = layout_word.has(ArrangeFlag::NoHorizontalGaps);
      int gap = window()->host_gap_get();
      int row = 0;
      int pending_gap = 0;
      bool first_in_row = true;
      for (const ControlPosition& e : item_entries()) {
        if (e.flags.has(LayoutFlag::NotAdded)) continue;
        // A new row starts counting at 0 again, while width keeps the widest row met so far.
        if (e.flags.has(LayoutFlag::NewRow)) {
          row = 0;
          first_in_row = true;
        }
        // The gap is the one left by the member before. Widths of 50, 30 and 40 with a gap of 4
        // make 128; if the second member switches gaps off, the 4 before the third goes and the
        // row is 124.
        if (!first_in_row) row += pending_gap;
        row += e.control->natural_width_get();
        width = std::max(width, row);
        if (e.flags.has(LayoutFlag::NoHorizontalGap)) no_gap = true;
        if (e.flags.has(LayoutFlag::HorizontalGapAgain)) no_gap = false;
        pending_gap = no_gap ? 0 : gap;
        first_in_row = false;
      }
      break;
    }
    case MemberArrangement::Other:
      break;
  }
  return width + inset_left() + inset_right();
}

int Groupbox::do_natural_height_get(int width) {
  if (!window()) return INT32_MAX;
  int height = 0;
  // A fixed height above 0 is taken without insets and spares the measuring; the maximum at the
  // end still limits it.
  if (fixed_height != kUnsetInt && fixed_height > 0) {
    height = fixed_height;
  } else {
    FlagWord<ArrangeFlag> flags = layout_word;
    // The flags are added to a local copy, so the group's own layout word stays fit for the real
    // arrangement.
    flags.add(ArrangeFlag::MeasureOnly | ArrangeFlag::NoRowGrows | ArrangeFlag::NoDisplay);
    int inner_width = width - inset_left() - inset_right();
    // The right edge is inclusive, hence the - 1; the height comes from the answer, not from the
    // rectangle.
    int content = items_arrange(Rect(0, 0, inner_width - 1, 0), flags);
    if (content > kGroupboxMeasureLimit) content = control_height_for_font(window()->host_canvas(), font_get(), border_px());
    height = content + insets_vertical();
  }
  return std::min(height, maximum_height);
}

// ---- Re-layout ----

void Groupbox::do_relayout() {
  Rect r = rect_get();
  Rect inner(r.left + inset_left(), r.top + inset_top(), r.right - inset_right(), r.bottom - inset_bottom());
  inner_rect_set(inner);
  // This must run between setting the inner rectangle and arranging the members: it may narrow
  // that rectangle for the bar and sets the scroll offset, and items_relayout reads both.
  if (is_shown()) scrollbar_place(inner);
  items_relayout();
}

void Groupbox::scrollbar_place(const Rect& inner) {
  ControlRef self(this);
  FlagWord<ArrangeFlag> measure = layout_word;
  measure.add(ArrangeFlag::MeasureOnly | ArrangeFlag::NoRowGrows | ArrangeFlag::NoDisplay);
  int visible = inner.bottom - inner.top + 1;
  int content = 0;
  // A bar that is always shown needs no measurement to decide on it; its content is measured
  // below, at the narrowed width.
  if (scroll_mode != ScrollMode::Always) content = items_arrange(Rect(0, 0, inner.right - inner.left, 0), measure);
  if (!self.alive()) return;
  if (scroll_mode == ScrollMode::Never || (scroll_mode == ScrollMode::WhenNeeded && content <= visible)) {
    // Without a bar the offset must go back to 0, or members scrolled earlier would stay shifted
    // with no way to bring them back.
    scroll_offset_ = 0;
    inner_bar.hidden_set(true);
    inner_bar.minimum = 0;
    inner_bar.maximum = 0;
    inner_bar.position = 0;
    inner_bar.display_set(false);
    return;
  }
  int bar_width = inner_bar.natural_width_get();
  Rect r = rect_get();
  // The bar stands just inside the right border: with the group's right edge at 199, a border of 1
  // and a bar 16 wide, it covers 183 to 198.
  Rect bar(r.right - border_px() - bar_width + 1, inner.top, r.right - border_px(), inner.bottom);
  inner_bar.window_set(window());
  inner_bar.hidden_set(is_hidden());
  inner_bar.rect_set(bar);
  inner_bar.display_set(is_displayed());
  if (!self.alive()) return;
  Rect narrowed = inner;
  narrowed.right = bar.left - 1;
  inner_rect_set(narrowed);
  // The members are measured again because the bar took some of their width, and narrower rows can
  // make the content higher.
  content = items_arrange(Rect(0, 0, narrowed.right - narrowed.left, 0), measure);
  if (!self.alive()) return;
  inner_bar.minimum = 0;
  inner_bar.maximum = std::max(0, content - 1);
  inner_bar.page = visible;
  // Content of 300 in 100 visible pixels gives a maximum of 299 but a last position of 200, where
  // the content's end meets the bottom. The clamp also pulls the position back when the content
  // has shrunk.
  inner_bar.position = std::clamp(inner_bar.position, 0, std::max(0, content - visible));
  scroll_offset_ = inner_bar.position;
}

void Groupbox::font_apply(bool from_fit) {
  ControlRef self(this);
  Control::font_apply(from_fit);
  // The base class's font change may have ended the group, so that is tested before any member is
  // read. A group not on display skips the new layout.
  if (!self.alive() || !window() || !is_displayed()) return;
  // The caption band follows the font: the members move, and the group's
  // own size may have changed.
  relayout();
  if (self.alive()) layout_request();
}

void Groupbox::displayed_after(bool on) {
  ControlRef self(this);
  Control::displayed_after(on);
  if (!self.alive() || !on) return;
  // The members were switched on with the group; the scrollbar only as far
  // as the group needs it.
  if (inner_bar.is_hidden()) inner_bar.display_set(false);
}

// ---- The debug window's lines ----

void Groupbox::debug_lines_append(String& out) {
  Canvas* canvas = groupbox_canvas(this);
  const Margins& p = inner_margins;
  // Pixels come first and the units they were converted from follow in brackets, both in the order
  // left, top, right, bottom.
  out.append_format("Padding: %d,%d,%d,%d (%.2f,%.2f,%.2f,%.2f)\n", font_units_to_pixels(p.left, canvas),
                    font_units_to_pixels(p.top, canvas), font_units_to_pixels(p.right, canvas),
                    font_units_to_pixels(p.bottom, canvas), p.left, p.top, p.right, p.bottom);
  const Margins& m = frame_margins;
  out.append_format("Margin: %d,%d,%d,%d (%.2f,%.2f,%.2f,%.2f)\n", margins_gap_left(m, canvas),
                    margins_gap_top(m, canvas), margins_gap_right(m, canvas), margins_gap_bottom(m, canvas), m.left,
                    m.top, m.right, m.bottom);
}
