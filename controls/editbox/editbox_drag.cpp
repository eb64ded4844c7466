// Editbox: its selected text dragged out (never from a password field),
// text dragged over it and dropped on it (a move within the editbox done
// in one step), and files dropped on it through its window's walk.
// Tests: controls/tests/drag_controls_test.cpp
#include <algorithm>

#include "controls/control/tw_control_live.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_picture_globals.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_surface.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_user.h"
#include "window/tw_drag_drop.h"
#include "window/tw_window.h"

namespace {

// The setting's values: no dragging, dragged as a copy, dragged as a move.
constexpr int kTextDragOff = 0;
// Only 0 and 2 are told apart in drag_start(); any other value allows dragging as a copy.
constexpr int kTextDragMove = 2;

}  // namespace

bool Editbox::accepts_drop() const {
  // Text is taken from drags inside the program; its window becomes a drop
  // target for them when one starts (so a window with a drop target of its
  // own keeps it).
  return Control::accepts_drop() || files_accepted() || (!is_read_only() && drag_is_running());
}

bool Editbox::drag_over(DropEvent& event) {
  // drop_running_ is set while text_drop() has its menu open, so the drop position cannot shift
  // under the menu.
  if (is_read_only() || !is_usable() || drop_running_) return false;
  const int32_t old_drop = drop_caret;
  drop_caret = -1;
  if (!event.offers_format(kDragFormatText) && !event.offers_format(kDragFormatUnicodeText) && !event.offers_format(kDragFormatFiles)) {
    if (old_drop >= 0) invalidate();
    return Control::drag_over(event);
  }
  if (ControlHost* host = window()) {
    Point point(event.x, event.y);
    host->host_point_from_screen(point);
    int32_t at = position_at_point(point, nullptr, true);
    // With a selection the caret stays put and drop_caret marks the target, leaving the selection
    // alone. Without one the caret itself moves along with the pointer.
    if (selection_exists() && !selection_empty()) {
      drop_caret = at;
    } else if (at >= 0) {
      caret_set(at, true);
    }
  }
  if (drop_caret != old_drop) invalidate();
  event.effect_set(DROPEFFECT_COPY);
  return true;
}

void Editbox::drag_left() {
  if (drop_caret < 0) return;
  drop_caret = -1;
  invalidate();
}

// Runs the whole drag before it returns. False means that no drag began; true means that one ran,
// even if nothing was dropped or the editbox was destroyed meanwhile.
bool Editbox::drag_start(Point press, int32_t button) {
  // A password field's text never leaves it: no drag starts from it.
  const int mode = setting_int_get(kSettingEditboxTextDragable);
  if (copy_forbidden || mode == kTextDragOff || edit_options2.has(EditOption2::NoTextDrag) || !selection_exists() ||
      selection_empty()) {
    return false;
  }
  const bool block = selection_mode == SelectionMode::Block;
  DragData data;
  String text;
  if (is_wide()) {
    selected_text_get_wide(text);
    data.part_add(kDragFormatUnicodeText, text);
  } else {
    selected_text_get_narrow(text);
    data.part_add(kDragFormatText, text);
  }
  // A block selection is offered as a copy only, even when the setting allows moves.
  data.allowed = (mode == kTextDragMove && !block) ? DROPEFFECT_MOVE | DROPEFFECT_COPY : DROPEFFECT_COPY;
  drag_image_make(data);
  int32_t low = 0, high = 0;
  // Two forms of the range are kept: the ordered one tells text_drop() where the dragged text
  // lies, while the anchor and caret restore the selection in its own direction.
  selection_range_ordered(low, high);
  int32_t anchor_saved = 0, caret_saved = 0;
  selection_range(anchor_saved, caret_saved);
  drag_range_low_ = low;
  drag_range_high_ = high;
  dragging_text_ = true;
  ControlRef self(this);
  const bool dropped = drag_run(data, this);
  // The drop may run code that destroys this editbox, so no member may be touched before this
  // test.
  if (!self.alive()) return true;
  dragging_text_ = false;
  // Reached when the text moved to another target: the source is deleted here. A move within this
  // editbox is reported by text_drop() as a copy, so its text is not deleted twice. The selection
  // is put back first because selection_delete() works on the current one.
  if (dropped && data.performed == DROPEFFECT_MOVE) {
    selection_set(anchor_saved, caret_saved);
    selection_delete();
    if (!self.alive()) return true;
  }
  drop_caret = -1;
  caret_refresh();
  invalidate();
  return true;
}

void Editbox::drag_image_make(DragData& data) {
  String wide;
  selected_text_get_wide(wide);
  // The first line, trimmed.
  const char16_t* w = wide.w_str();
  int n = wide.length_wide(), start = 0, end = 0;
  while (end < n && w[end] != u'\r' && w[end] != u'\n') ++end;
  while (start < end && (w[start] == u' ' || w[start] == u'\t')) ++start;
  while (end > start && (w[end - 1] == u' ' || w[end - 1] == u'\t')) --end;
  const int line = std::max(8, text_box.line_height_get());
  OffscreenSurface surface;
  if (end > start && window() && surface.create(Size(screen_width_get(), line), 32, nullptr)) {
    Canvas& canvas = surface.canvas;
    font_select(canvas);
    const int text_width = canvas.text_width_wide(w + start, end - start);
    // A margin of a third of the line height stands on either side: text 100 wide on a line of 18
    // gives 100 + 12 = 112, cut to the screen's width.
    const int width = std::min(text_width + 2 * line / 3, screen_width_get());
    if (width > 0) {
      canvas.rect_fill(Rect(0, 0, width - 1, line - 1), skin_color_get(skin().highlight_background));
      canvas.transparent_set(true);
      canvas.text_color_set(skin_color_get(skin().highlight_text).word() & 0xFFFFFF);
      canvas.text_out_wide(line / 3, 0, w + start, end - start);
      if (canvas.rect_capture(data.image, Rect(0, 0, width - 1, line - 1))) {
        data.offset = Point(INT_MIN, INT_MIN);
        return;
      }
    }
  }
  // Used when the first line is blank, there is no window, or the picture could not be drawn or
  // captured.
  data.default_image_set(line);
}

bool Editbox::files_drop_event(DropEvent& event, const std::vector<String>& wide_paths) {
  if (!files_accepted() || is_read_only()) return false;
  Point point(event.x, event.y);
  if (ControlHost* host = window()) host->host_point_from_screen(point);
  ControlRef self(this);
  // Set before files_drop(), whose drop_caret_apply() turns it into the caret position and resets
  // it to -1.
  drop_caret = position_at_point(point, nullptr, true);
  String intro;
  intro.format_wide(u"You have dropped %d file%s into an editbox.", static_cast<int>(wide_paths.size()),
                    wide_paths.size() == 1 ? u"" : u"s");
  bool taken = files_drop(wide_paths, u"Drop Files", intro.w_str(), &g_picture_drop, DropFlag::None);
  if (self.alive() && taken) focus_request();
  if (taken) event.effect_set(DROPEFFECT_COPY);
  return taken;
}

bool Editbox::text_drop(DropEvent& event, const String& text, const String& wide) {
  if (is_read_only()) return false;
  if (event.effect && (*event.effect & DROPEFFECT_LINK)) event.effect_set(DROPEFFECT_COPY);
  Point point(event.x, event.y);
  ControlHost* host = window();
  if (host) host->host_point_from_screen(point);
  drop_caret = -1;
  int32_t at = position_at_point(point, nullptr, true);
  if (at < 0) return false;
  const bool from_here = dragging_text_ && drag_source_get() == this;
  const bool block = selection_mode == SelectionMode::Block;
  bool at_edge = false;
  if (from_here) {
    // For a dragged range of 10 to 15, a drop at 12 is refused, while one at 10 or 15 becomes a
    // copy, since a move there would change nothing.
    if (at > drag_range_low_ && at < drag_range_high_) return false;
    at_edge = at == drag_range_low_ || at == drag_range_high_;
    if (at_edge) event.effect_set(DROPEFFECT_COPY);
  }
  ControlRef self(this);
  // A drag with the secondary button asks what to do.
  if (event.button == 1 && !block && !at_edge && host && host->dialog_owner()) {
    drop_running_ = true;
    const bool cancelled = host->host_drop_menu_run(event);
    if (!self.alive()) return true;
    drop_running_ = false;
    if (cancelled) {
      event.effect_set(DROPEFFECT_NONE);
      caret_refresh();
      return true;
    }
  }
  const bool move_here = from_here && !at_edge && !block && event.effect && *event.effect == DROPEFFECT_MOVE;
  String insert = is_wide() ? wide : text;
  const FlagWord<InsertFlag> flags = is_wide() ? InsertFlag::Wide : InsertFlag::None;
  if (move_here) {
    // Done here in one step: the source only sees a copy.
    event.effect_set(DROPEFFECT_COPY);
    const int32_t length = drag_range_high_ - drag_range_low_;
    // One snapshot is taken, then recording is held back until undo_resume(), so the insertion and
    // the deletion are undone together.
    undo_snapshot();
    undo_suppress();
    selection_cancel();
    caret_set(at, false);
    text_insert(std::move(insert), flags, InsertSelect::CaretAfter);
    if (!self.alive()) return true;
    int32_t low = drag_range_low_, high = drag_range_high_;
    // Text inserted at or before the range pushes it right. With range 10 to 15 dropped at 4, the
    // old text now lies at 15 to 20; dropped at 20, it stays at 10 to 15.
    if (low >= at) {
      low += length;
      high += length;
    }
    range_delete(low, high - 1, true);
    if (!self.alive()) return true;
    undo_resume();
    // Deleting text that lay before the drop point pulls the new text left: the drop at 20 ends up
    // at 15 to 20, and the one at 4 stays at 4 to 9.
    const int32_t start = at < low ? at : at - length;
    selection_set(start, start + length);
    invalidate();
    return true;
  }
  // The selection's end is exclusive, so a drop exactly there inserts beside the selection instead
  // of replacing it.
  if (!from_here && selection_exists() && !block && !selection_empty() && at >= selection_start() &&
      at < selection_end()) {
    // Dropped inside the selection: the text replaces it.
  } else {
    selection_cancel();
    caret_set(at, false);
  }
  text_insert(std::move(insert), flags, InsertSelect::CaretAfter);
  if (!self.alive()) return true;
  if (!from_here) focus_request();
  return true;
}
