// The window's side of the layout engine: the area its controls are
// arranged in, and fitting the window's height to them.
#include <algorithm>

#include "controls/layout/tw_arrange.h"
#include "controls/window/tw_window.h"

int Window::controls_arrange(FlagWord<ArrangeFlag> flags, const ArrangeList& list, const Rect& rect) {
  return arrange_controls(this, flags, list.block_get(), rect);
}

Rect Window::client_area_inner_get() {
  Rect area;
  client_area_canvas_get(&area);
  return area;
}

// Works back from the wanted area height to a client height. With a client 600 high and an area
// 560 high, 40 is reserved, so a height of 300 asks for a client of 340. An area taller than the
// client reserves nothing.
void Window::client_area_height_set(int height) {
  Rect client;
  Rect area;
  client_rect_get(&client);
  client_area_get(&area);
  int reserved = (client.bottom - client.top) - (area.bottom - area.top);
  client_height_set(height + std::max(0, reserved));
}

int Window::controls_arrange_fit(FlagWord<ArrangeFlag> flags, std::span<const ControlPosition> entries) {
  // Returns the content height with gap, margins and status strip, the height applied when the
  // window was resized, or -1 when there is no native window, arranging failed or the window was
  // destroyed on the way.
  if (!hwnd()) return -1;
  Rect inner = client_area_inner_get();
  rect_unscale(inner);
  // The status text keeps a strip along the bottom, under the content.
  const int status = status_text_height();
  Rect area = inner;
  area.bottom -= status;
  int gap = gap_get();
  if (!flags.has(ArrangeFlag::NoHorizontalGaps)) area.deflate_x(gap);
  if (!flags.has(ArrangeFlag::NoVerticalGaps)) area.top += gap;
  Rect margin = margins_.pixels_get(this);
  area.left += margin.left;
  area.top += margin.top;
  area.right -= margin.right;
  area.bottom -= margin.bottom;
  int height = arrange_controls(this, flags, entries, area);
  if (height < 0 || !WindowBase::is_alive(this)) return -1;
  // The gap and margins taken off the area before arranging are added back, so the height can be
  // compared with the whole inner area.
  if (!flags.has(ArrangeFlag::NoVerticalGaps)) height += gap;
  height += margin.top + margin.bottom;
  if (height < 0) return -1;
  if (status_text_) {
    status_text_->rect_set(Rect(inner.left + gap, inner.bottom - status + 1, inner.right - gap, inner.bottom));
    status_text_->display_set(true);
    if (!WindowBase::is_alive(this)) return -1;
    height += status;
  }
  // The nested call made after a resize returns here because arrange_resizing_ is set, which keeps
  // the recursion one level deep.
  if (is_minimized() || is_maximized() || is_fixed() || arrange_resizing_) return height;
  // The bottom edge is inclusive: an inner area from 0 to 399 is 400 high.
  int current = inner.bottom - inner.top + 1;
  bool grow = flags.has(ArrangeFlag::WindowGrows) && height > current;
  bool fit = flags.has(ArrangeFlag::WindowFits) && height != current;
  if (!grow && !fit) return height;
  Rect window_box;
  Rect client;
  window_rect_get(&window_box);
  client_rect_get(&client);
  int frame_height = (window_box.bottom - window_box.top) - (client.bottom - client.top);
  Rect work = work_area_get();
  int limit = work.bottom - work.top + 1 - frame_height;
  // The limit is in window pixels while the content height is unscaled. At a scale of 1.5, a limit
  // of 1000 becomes 666, and the setter below turns that back into 999.
  if (anisotropic && scale_y > 0) limit = static_cast<int>(limit / scale_y);
  int target = std::min(height, limit);
  // Content taller than the work area ends here once the window has reached the limit, so it isn't
  // resized again.
  if (target == current) return height;
  arrange_resizing_ = true;
  client_area_height_set(anisotropic && scale_y > 0 ? double_round(target * scale_y) : target);
  if (!WindowBase::is_alive(this)) return target;
  // The rows that grow take the new height.
  controls_arrange_fit(flags, entries);
  if (WindowBase::is_alive(this)) arrange_resizing_ = false;
  return target;
}

namespace {

// The framework broadcast codes after which the controls' fonts and borders
// may differ: the skin, a setting stored, a setting applied.
constexpr uint32_t kLayoutBroadcastSkinChanged = 0x46053172;
constexpr uint32_t kLayoutBroadcastSettingChanged = 0x46053174;
constexpr uint32_t kLayoutBroadcastSettingApplied = 0x46053175;

}  // namespace

void Window::broadcast(uint32_t code, int32_t argument) {
  bool setting = code == kLayoutBroadcastSettingChanged || code == kLayoutBroadcastSettingApplied;
  if (setting) {
    // Controls hear of a setting before the borders and fonts are refreshed, and again through
    // controls_setting_changed after the base class has handled the broadcast.
    controls_setting_changing(code, argument);
    if (!WindowBase::is_alive(this)) return;
  }
  if (code == kLayoutBroadcastSkinChanged || setting) {
    border_thickness_update();
    controls_border_update();
    if (!WindowBase::is_alive(this)) return;
    controls_font_refresh();
    if (!WindowBase::is_alive(this)) return;
    controls_mark_dirty();
  }
  WindowBase::broadcast(code, argument);
  if (setting && WindowBase::is_alive(this)) controls_setting_changed(code, argument);
}

void Window::arrange_before_sizing() {
  if (layout_.empty()) return;
  controls_arrange_fit(layout_flags_, layout_.block_get());
}

int window_controls_arrange_list(Window* window, FlagWord<ArrangeFlag> flags, const ArrangeList& list) {
  // The caller's pointer may outlive the window, so it is checked before use; a dead window gives
  // -1.
  if (!WindowBase::is_alive(window)) return -1;
  return window->controls_arrange_fit(flags, list.block_get());
}

int window_controls_arrange(Window* window, FlagWord<ArrangeFlag> flags, std::initializer_list<ControlPosition> pairs) {
  ArrangeList list;
  list.entries_add(pairs);
  return window_controls_arrange_list(window, flags, list);
}
