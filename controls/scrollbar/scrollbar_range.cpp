// The scrollbar's range, position, steps and notches: setting them, the
// position under a point, the parts of the bar under a point, page and line
// steps (offered to the owner first) and the notched outline of a slider.
//
// The range's arithmetic runs in 64 bits: a range may span every 32-bit
// value.
#include <algorithm>
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_geometry.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_surface_objects.h"
#include "window/tw_keys.h"

namespace {

// std::clamp needs low <= high, so callers must pass ordered limits.
int32_t scrollbar_clamp64(int64_t value, int64_t low, int64_t high) {
  return static_cast<int32_t>(std::clamp(value, low, high));
}

int32_t scrollbar_round(double value) {
  // The value is limited while still a double, because casting one outside the 32-bit range is
  // undefined.
  return static_cast<int32_t>(std::clamp(std::round(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

void Scrollbar::vertical_set(bool vertical) {
  // Both the flag and the control state must already match; if only one does, both are written
  // again.
  if (is_vertical() == vertical && state_has(ControlState::FillsRowHeight) == vertical) return;
  flags.set(ScrollbarFlag::Horizontal, !vertical);
  state_set(ControlState::FillsRowHeight, vertical);
  invalidate();
}

// ---- Range and position ----

void Scrollbar::range_set(int32_t low, int32_t high) {
  // A reversed pair collapses to its high end here: 20 and 5 give 5 to 5. The four-value state_set
  // goes the other way and gives 20 to 20.
  if (low > high) low = high;
  if (low == minimum && high == maximum) return;
  minimum = low;
  maximum = high;
  int64_t size = int64_t{high} - low + 1;
  // Only the page is adjusted. The position may now lie outside the range until position_reclamp
  // or a later position_set, and the steps stay as they were until steps_recompute or page_get
  // runs.
  if (page > size) page = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
  invalidate();
}

bool Scrollbar::state_set(int32_t low, int32_t high, int32_t new_page, int32_t new_position) {
  if (high < low) high = low;
  int64_t size = int64_t{high} - low + 1;
  // The page is clamped before the position because the position's limit depends on it. On 0 to
  // 100 with page 10 the highest position is 91. A page of at most the range's size also keeps
  // that limit from falling below low.
  new_page = scrollbar_clamp64(new_page, 1, std::min<int64_t>(size, INT32_MAX));
  new_position = scrollbar_clamp64(new_position, low, int64_t{high} - new_page + 1);
  if (low == minimum && high == maximum && new_page == page && new_position == position) return false;
  bool moved = new_position != position;
  minimum = low;
  maximum = high;
  page = new_page;
  position = new_position;
  ControlRef self(this);
  if (is_displayed()) invalidate();
  // Everything is stored before the notice, so the listener sees the new range, page and position
  // together. It may destroy the control, in which case false is returned despite the change.
  if (moved) changed_notice();
  return self.alive();
}

void Scrollbar::position_clamp(int32_t& value) const {
  // With a page the thumb's far end has to stay in the range, so the limit drops by page - 1. A
  // page as large as the range leaves only the minimum.
  int64_t largest = page > 0 ? int64_t{maximum} - page + 1 : maximum;
  if (largest > minimum) {
    value = scrollbar_clamp64(value, minimum, largest);
  } else {
    value = minimum;
  }
  if (flags.has(ScrollbarFlag::NotchMode) && notch_count > 0) {
    // The snap follows the clamp. With 3 notches on 0 to 100, 30 lies at 4 * 30 / 100 = 1.2,
    // rounds to notch 1 and becomes 25.
    value = scrollbar_clamp64(position_of_notch(notch_of(value)), minimum, maximum);
  }
}

bool Scrollbar::position_set(int32_t value, bool notify) {
  // Clamping before the comparison means that pushing against an end counts as no change: at 91
  // with page 10 on 0 to 100, a value of 200 returns false without a redraw or notice.
  position_clamp(value);
  if (value == position) return false;
  position = value;
  ControlRef self(this);
  if (window()) window()->host_balloon_hide();
  // The position did change, so the answer is true even when hiding the balloon destroyed the
  // control.
  if (!self.alive()) return true;
  invalidate();
  if (notify) changed_notice();
  return true;
}

bool Scrollbar::position_within(int32_t low, int32_t high) {
  int32_t value = position;
  // Reversed limits are ignored, as std::clamp requires low <= high; the current position is then
  // only clamped again.
  if (low <= high) value = std::clamp(value, low, high);
  return position_set(value, true);
}

int32_t Scrollbar::position_reclamp() {
  int32_t value = position;
  position_clamp(value);
  position_set(value, false);
  return position;
}

// ---- Points and parts ----

Rect Scrollbar::track_get() const {
  // The arrow rectangles come from do_relayout, so the track is only as current as the last
  // layout.
  const Rect& r = rect_get();
  if (flags.has(ScrollbarFlag::NoArrows)) return r;
  if (is_horizontal()) return Rect(low_arrow_rect.right + 1, r.top, high_arrow_rect.left - 1, r.bottom);
  return Rect(r.left, low_arrow_rect.bottom + 1, r.right, high_arrow_rect.top - 1);
}

void Scrollbar::thumb_geometry(const Rect& track, int* length, int* offset) const {
  *length = 0;
  if (offset) *offset = 0;
  const bool horizontal = is_horizontal();
  const int64_t track_length = horizontal ? int64_t{track.right} - track.left + 1 : int64_t{track.bottom} - track.top + 1;
  const int64_t thickness = horizontal ? int64_t{track.bottom} - track.top + 1 : int64_t{track.right} - track.left + 1;
  if (track_length <= 0) return;
  // A difference of 0x7fffffff or more gives no thumb. The cast to unsigned also catches a
  // reversed range: a difference of -1 becomes 0xffffffff.
  if (static_cast<uint32_t>(static_cast<int64_t>(maximum) - minimum) >= 0x7fffffffu) return;
  const int64_t range = int64_t{maximum} - minimum + 1;
  double wanted;
  if (page <= 0) {
    wanted = static_cast<double>(thickness) * thumb_factor;
  } else {
    // The thumb takes the page's share of the track: page 10 of 101 values on 200 pixels gives
    // 19.8, rounded to 20. The minimum size is applied afterwards, so a long range still leaves
    // something to grab.
    wanted = static_cast<double>(page) * static_cast<double>(track_length) / static_cast<double>(range);
    Canvas* canvas = window() ? window()->host_canvas() : nullptr;
    wanted = std::max(wanted, static_cast<double>(font_units_to_pixels(0.8, canvas)));
  }
  // On a very short track the minimum size could exceed the track, so the thumb then fills it.
  const int64_t thumb = std::clamp<int64_t>(std::llround(wanted), 0, track_length);
  *length = static_cast<int>(thumb);
  if (!offset) return;
  // The number of steps the position can take: 101 - 10 = 91 with a page, 100 without. At least 1,
  // so that a page covering the whole range does not divide by zero.
  const int64_t span = std::max<int64_t>(1, page > 0 ? range - page : range - 1);
  const int64_t room = track_length - thumb;
  // With 180 pixels of room, position 45 gives 180 * 45 / 91 = 89. From thumb_last on the offset
  // is the whole room, so rounding cannot leave a gap at the end.
  if (position < thumb_last()) {
    *offset = static_cast<int>(std::clamp<int64_t>(room * (int64_t{position} - minimum) / span, 0, room));
  } else {
    *offset = static_cast<int>(room);
  }
}

Rect Scrollbar::thumb_rect_get(const Rect& track) const {
  int length = 0, offset = 0;
  thumb_geometry(track, &length, &offset);
  if (length <= 0) return Rect(0, 0, -1, -1);
  if (is_horizontal()) return Rect(track.left + offset, track.top, track.left + offset + length - 1, track.bottom);
  return Rect(track.left, track.top + offset, track.right, track.top + offset + length - 1);
}

int32_t Scrollbar::position_at_point(int x, int y) const {
  Rect track = track_get();
  int64_t length = is_horizontal() ? int64_t{track.right} - track.left : int64_t{track.bottom} - track.top;
  // An empty track has length -1 here, and the division by length + 1 below would be by zero.
  if (length < 0) return position;
  int64_t offset = is_horizontal() ? int64_t{x} - track.left : int64_t{track.bottom} - y;
  int64_t span = int64_t{maximum} - minimum + 1;
  // The length is one less than the pixel count, hence the + 1. On a horizontal track of 200
  // pixels, 100 pixels in on a range of 0 to 100 gives 100 * 101 / 200 = 50. Points beyond the
  // track are clamped to the ends below.
  int64_t value = offset * span / (length + 1) + minimum;
  return scrollbar_clamp64(value, minimum, maximum);
}

bool Scrollbar::position_to_point(int x, int y) { return position_set(position_at_point(x, y), true); }

// Both zones are measured from thumb_rect as paint last stored it, so they match the thumb on
// screen and not a position set since then.
void Scrollbar::zone_before_thumb(Rect& out) const {
  out = track_get();
  if (is_horizontal()) {
    out.right = thumb_rect.left - 1;
  } else {
    out.bottom = thumb_rect.top - 1;
  }
}

void Scrollbar::zone_after_thumb(Rect& out) const {
  out = track_get();
  if (is_horizontal()) {
    out.left = thumb_rect.right + 1;
  } else {
    out.top = thumb_rect.bottom + 1;
  }
}

int Scrollbar::part_at_point(Point point, int32_t key_flags) const {
  const bool shift = (key_flags & kKeyFlagShift) != 0, ctrl = (key_flags & kKeyFlagCtrl) != 0;
  if (!flags.has(ScrollbarFlag::NoArrows)) {
    // Shift is tested first, so Shift with Ctrl counts as Shift.
    if (low_arrow_rect.contains_point(point)) return shift ? 4 : ctrl ? 8 : 2;
    if (high_arrow_rect.contains_point(point)) return shift ? 5 : ctrl ? 9 : 3;
  }
  if (thumb_rect.contains_point(point)) return 1;
  Rect zone;
  zone_before_thumb(zone);
  if (zone.contains_point(point)) return shift ? 6 : 4;
  zone_after_thumb(zone);
  if (zone.contains_point(point)) return shift ? 7 : 5;
  return 0;
}

// ---- Steps ----

void Scrollbar::steps_recompute() {
  int64_t span = int64_t{maximum} - minimum;
  if (flags.has(ScrollbarFlag::NotchMode) && notch_count > 0) {
    int64_t parts = int64_t{notch_count} + 1;
    // The notches divide the range into one part more than their count, and the size is rounded
    // up: 3 notches on 0 to 100 give (101 + 3) / 4 = 26, and a page step of 52.
    int64_t line = std::max<int64_t>(1, (span + 1 + parts - 1) / parts);
    line_step = static_cast<int32_t>(std::min<int64_t>(line, INT32_MAX));
    page_step = static_cast<int32_t>(std::min<int64_t>(2 * line, INT32_MAX));
    return;
  }
  int64_t step = page > 0 ? page - 1 : (span + 1) / 10;
  page_step = static_cast<int32_t>(std::clamp<int64_t>(step, 1, INT32_MAX));
  line_step = std::max(1, page_step / 10);
}

bool Scrollbar::page_down() {
  // When the owner takes the action, true is returned without touching the position here.
  if (action_query(5)) return true;
  // The sum is formed in 64 bits so that it cannot wrap near the ends of the 32-bit range;
  // position_set then brings it into the bar's own range.
  return position_set(scrollbar_clamp64(int64_t{position} + page_step, INT32_MIN, INT32_MAX), true);
}

bool Scrollbar::page_up() {
  if (action_query(4)) return true;
  return position_set(scrollbar_clamp64(int64_t{position} - page_step, INT32_MIN, INT32_MAX), true);
}

bool Scrollbar::pages_down() {
  if (action_query(7)) return true;
  // Five page steps in one move: the default page step of 9 moves by 45. The factor is widened
  // before multiplying, as the product may not fit 32 bits.
  return position_set(scrollbar_clamp64(int64_t{position} + 5 * int64_t{page_step}, INT32_MIN, INT32_MAX), true);
}

bool Scrollbar::pages_up() {
  if (action_query(6)) return true;
  return position_set(scrollbar_clamp64(int64_t{position} - 5 * int64_t{page_step}, INT32_MIN, INT32_MAX), true);
}

bool Scrollbar::line_down() {
  if (action_query(3)) return true;
  // Moves by notch number instead of adding line_step, whose rounded size would drift away from
  // the notch positions.
  if (flags.has(ScrollbarFlag::NotchMode) && notch_count > 0) return notch_step(1);
  return position_set(scrollbar_clamp64(int64_t{position} + line_step, INT32_MIN, INT32_MAX), true);
}

bool Scrollbar::line_up() {
  if (action_query(2)) return true;
  if (flags.has(ScrollbarFlag::NotchMode) && notch_count > 0) return notch_step(-1);
  return position_set(scrollbar_clamp64(int64_t{position} - line_step, INT32_MIN, INT32_MAX), true);
}

// ---- Notches ----

void Scrollbar::notches_set(int32_t count) {
  if (count < 0) count = 0;
  if (count == notch_count && flags.has(ScrollbarFlag::NotchMode) == (count > 0)) return;
  notch_count = count;
  // NotchModeSet shares its bit with PageJumps, so notches also make a press beside the thumb jump
  // to the point, and a count of 0 turns that off.
  flags.set(ScrollbarFlag::NotchMode | ScrollbarFlag::NotchModeSet, count > 0);
  // Must follow the count and the flag, since the steps are derived from both.
  steps_recompute();
  transparent_set(count > 0 || track_factor < 1.0f);
}

int32_t Scrollbar::notch_of(int32_t value) const {
  double span = static_cast<double>(maximum) - minimum;
  if (span <= 0) return 0;
  // Notch 0 is the minimum and notch_count + 1 the maximum; the marked notches lie between. With 3
  // notches on 0 to 100, 60 gives 2.4 and so notch 2, which position_of_notch puts back at 50.
  return scrollbar_round((static_cast<double>(notch_count) + 1) * (static_cast<double>(value) - minimum) / span);
}

int32_t Scrollbar::position_of_notch(int32_t notch) const {
  double span = static_cast<double>(maximum) - minimum;
  return scrollbar_round(static_cast<double>(notch) * span / (static_cast<double>(notch_count) + 1) + minimum);
}

bool Scrollbar::notch_go(int32_t notch) { return position_set(position_of_notch(notch), true); }

bool Scrollbar::notch_step(int32_t delta) {
  // Starts from the notch nearest the current position. A number beyond either end does no harm,
  // because position_clamp brings the resulting position back into the range.
  return notch_go(scrollbar_clamp64(int64_t{notch_current()} + delta, INT32_MIN, INT32_MAX));
}

std::vector<Point> Scrollbar::notch_outline(const Rect& r) const {
  std::vector<Point> points;
  const bool horizontal = is_horizontal();
  const int n = notch_count;
  const int bar_length = horizontal ? r.width() : r.height();
  // More notches than pixels would mark nothing visible (and cost memory).
  if (n <= 0 || r.is_empty() || n > bar_length) {
    points = {Point(r.left, r.top), Point(r.right, r.top), Point(r.right, r.bottom), Point(r.left, r.bottom)};
    return points;
  }
  const int thickness = horizontal ? r.height() : r.width();
  const int length = horizontal ? r.width() : r.height();
  // Each mark is d deep and reaches d to either side: thickness 20 gives 3. Below a thickness of 6
  // it is 0, and the marks on the first edge vanish.
  const int d = thickness / 6;
  // The centres, spread evenly over the length less the thickness.
  std::vector<int> centres(static_cast<size_t>(n));
  DivisionStepper stepper;
  stepper.start(std::max(0, length - thickness + 1), n + 1);
  // Starting half a thickness in puts the marks where the centre of a thumb as long as the bar is
  // thick comes to rest. For length 100, thickness 20 and 3 notches the first mark is near 30: the
  // thumb's offset of 20 plus half its length.
  int centre = (horizontal ? r.left : r.top) + thickness / 2;
  for (int i = 0; i < n; ++i) {
    centre += stepper.next();
    centres[i] = centre;
  }
  auto depth = [&](int i) { return (n % 2 == 1 && i == n / 2) ? 2 * d : d; };
  // Along the first edge, forwards; then along the second, backwards. For
  // a vertical bar x and y trade places.
  auto at = [&](int along, int across) { return horizontal ? Point(along, across) : Point(across, along); };
  const int first_edge = horizontal ? r.top : r.left;
  const int second_edge = horizontal ? r.bottom : r.right;
  const int low_end = horizontal ? r.left : r.top;
  const int high_end = horizontal ? r.right : r.bottom;
  points.push_back(at(low_end, first_edge));
  for (int i = 0; i < n; ++i) {
    int c = centres[i];
    points.push_back(at(c - d, first_edge));
    points.push_back(at(c, first_edge + depth(i)));
    points.push_back(at(c + d, first_edge));
  }
  points.push_back(at(high_end, first_edge));
  points.push_back(at(high_end, second_edge));
  // Running backwards keeps the points one closed loop; forwards, the outline would cross itself.
  for (int i = n - 1; i >= 0; --i) {
    int c = centres[i];
    points.push_back(at(c + d + 1, second_edge));
    points.push_back(at(c, second_edge - depth(i) - 1));
    points.push_back(at(c - d - 1, second_edge));
  }
  points.push_back(at(low_end, second_edge));
  return points;
}

void Scrollbar::notch_region_build(Region& region, const Rect& r) const {
  // The same limits as in notch_outline, so a bar without usable notches gets a plain rectangle
  // and skips building the points.
  if (notch_count <= 0 || notch_count > (is_horizontal() ? r.width() : r.height())) {
    region.create_rect(r);
    return;
  }
  std::vector<POINT> points;
  for (const Point& p : notch_outline(r)) points.push_back(POINT{p.x, p.y});
  region.create_polygon(points.data(), static_cast<int>(points.size()), false);
}
