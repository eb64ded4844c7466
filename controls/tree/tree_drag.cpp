// Tree: a branch dragged out in the tree's clipboard form (a move deletes
// it afterwards by its path), and such a branch dropped under the branch
// under the pointer, where that branch may take it. The tree's owners
// (nearest first) and then its window may veto the drag and refuse the
// drop; they hear of a branch that landed. While a drag is over the tree
// or from it, the lines scroll one at a time (at most every 250 ms) when
// the pointer rests on the first or the last visible one, the branch that
// comes under the pointer marked as the drop's target.
// Tests: controls/tests/drag_controls_test.cpp, controls/tests/drag_x11_test.cpp
#include "controls/control/tw_control_live.h"
#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_stream.h"
#include "system/tw_clipboard.h"
#include "system/tw_ticks.h"
#include "window/tw_drag_drop.h"
#include "window/tw_window.h"

namespace {

constexpr int32_t kTreeDragMove = 1;
constexpr int32_t kTreeDragCopy = 2;
// The least time between two scroll steps under a drag.
constexpr uint32_t kTreeDragStepMs = 250;

// The last name of a branch path (the whole path without a separator).
String tree_path_last_part(const String& path, char16_t separator) {
  const char16_t* text = path.w_str();
  int length = path.length_wide();
  int start = length;
  while (start > 0 && text[start - 1] != separator) --start;
  String out;
  if (length > start) out.assign_wide(text + start, length - start);
  return out;
}

}  // namespace

uint32_t TreeControl::drag_format() const { return clipboard_format_register(clipboard_format.c_str()); }

bool TreeControl::accepts_drop() const { return Control::accepts_drop() || drag_mode != 0; }

bool TreeControl::drag_over(DropEvent& event) {
  if (!is_usable()) return false;
  drag_tick_start();
  if (event.offers_format(drag_format())) {
    TreeControlBranch* target = branch_at_point(drop_point_get(event), nullptr);
    if (!target || (dragging_ && !drop_target_allowed(target))) return false;
    hot_branch_set(target);
    const bool move = dragging_ && drag_mode == kTreeDragMove;
    event.effect_set(move ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
    return true;
  }
  return Control::drag_over(event);
}

void TreeControl::drag_left() { hot_branch_set(nullptr); }

bool TreeControl::drag_start(Point press, int32_t button) {
  ControlHost* host = window();
  if (drag_mode == 0 || !host) return false;
  TreeControlBranch* branch = branch_hit(press, nullptr);
  if (!branch) return false;
  ControlRef self(this);
  if (!focus_branch_set(branch, TreeFocusFlag::Click, kTreeReasonClick) || !self.alive()) return true;
  if (focus_ != branch) return true;
  if (notice_veto(
          this, false, [&](Control* o) { return o->owner_notices().veto_branch_drag(this, branch); },
          [&](ControlHost* h) { return h->host_notices().tree_drag_veto(this, branch); }) ||
      !self.alive() || focus_ != branch) {
    return true;
  }
  hot_branch_set(nullptr);
  Streng stream;
  if (!branch_write(stream, *branch)) return true;
  DragData data;
  data.part_add(drag_format(), stream.buffer);
  data.allowed = drag_mode == kTreeDragCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  data.default_image_set(line_height_ensure());
  const String path = branch_path_build(branch, 1);
  drag_path = path;
  dragging_ = true;
  drag_tick_start();
  const bool dropped = drag_run(data, this);
  if (!self.alive()) return true;
  dragging_ = false;
  tick_reasons_remove(kTreeTickDrag);
  drag_path.free();
  if (dropped && data.performed == DROPEFFECT_MOVE) path_delete(path.w_str());
  return true;
}

bool TreeControl::drop(DropEvent& event) {
  const uint32_t format = drag_format();
  if (!is_usable() || !event.offers_format(format)) return false;
  Streng stream;
  if (!event.data_get(format, &stream.buffer)) return false;
  TreeControlBranch* target = branch_at_point(drop_point_get(event), nullptr);
  if (!target || (dragging_ && !drop_target_allowed(target))) return false;
  if (event.effect && (*event.effect & DROPEFFECT_LINK)) event.effect_set(DROPEFFECT_COPY);
  ControlRef self(this);
  if (event.button == 1) {
    ControlHost* host = window();
    if (host && host->host_drop_menu_run(event)) {
      if (self.alive()) event.effect_set(DROPEFFECT_NONE);
      return true;
    }
    if (!self.alive()) return true;
  }
  // The path the branch would have: the target's path and the dragged
  // branch's name (known from the tree it comes from).
  String name;
  if (auto* source = dynamic_cast<TreeControl*>(drag_source_get())) {
    name = tree_path_last_part(source->drag_path, source->separator);
  }
  const uint64_t removals = removals_;
  String path = branch_path_build(target, 1);
  path.append_wchar(separator);
  path.append_string(name);
  if (notice_veto(
          this, false, [&](Control* o) { return o->owner_notices().veto_branch_drop(this, target, path); },
          [&](ControlHost* h) { return h->host_notices().tree_drop_veto(this, target, path); }) ||
      !self.alive() || (removals != removals_ && !branch_is_in_tree(target))) {
    if (self.alive()) event.effect_set(DROPEFFECT_NONE);
    return true;
  }
  TreeControlBranch* landed = nullptr;
  if (!branch_read(target, stream, TreePasteFlag::Focus, &landed)) {
    if (self.alive()) event.effect_set(DROPEFFECT_NONE);
    return true;
  }
  if (!self.alive() || !landed || !branch_is_in_tree(landed)) return true;
  const String landed_path = branch_path_build(landed, 1);
  TreeControlBranch* parent = landed->parent;
  notice_owners_first(
      this, [&](Control* o) { o->owner_notices().notice_branch_dropped(this, parent, landed_path); },
      [&](ControlHost* h) { h->host_notices().tree_dropped(this, parent, landed_path); });
  return true;
}

// ---- Scrolling under the pointer ----

void TreeControl::drag_tick_start() {
  if (tick_reasons_get() & kTreeTickDrag) return;
  drag_step_time_ = window() ? window()->host_clock_now() : 0;
  tick_reasons_add(kTreeTickDrag);
}

void TreeControl::drag_tick(uint32_t now) {
  if (!(tick_reasons_get() & kTreeTickDrag)) return;
  MouseEvent pointer;
  ControlHost* host = window();
  // A drag runs while its button (primary or secondary) is held.
  if (!host || !host->host_cursor_get(&pointer) || !pointer.buttons.has(MouseButton::Left | MouseButton::Right)) {
    tick_reasons_remove(kTreeTickDrag);
    return;
  }
  if (tick_count_difference(now, drag_step_time_) < kTreeDragStepMs) return;
  TreeControlBranch* under = rect_get().contains_point(pointer.point) ? branch_at_point(pointer.point, nullptr) : nullptr;
  if (!under) return;
  TreeControlBranch* first = first_visible_line();
  TreeControlBranch* last = last_visible_line();
  bool scrolled = false;
  if (under == first) {
    scrolled = row_up();
  } else if (last && under->line_rect.top >= last->line_rect.top) {
    scrolled = row_down();
  }
  if (!scrolled) return;
  drag_step_time_ = now;
  // Another branch came under the pointer: it is the one a drop would go to.
  TreeControlBranch* now_under = branch_at_point(pointer.point, nullptr);
  if (now_under && (!dragging_ || drop_target_allowed(now_under))) hot_branch_set(now_under);
}
