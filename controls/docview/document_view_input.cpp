// The document view's painting, selection, mouse and keys.
#include <algorithm>
#include <cstdlib>

#include "controls/control/tw_command_ids.h"
#include "controls/docview/tw_document_view.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "draw/tw_shape.h"
#include "window/tw_keys.h"

namespace {

// The reason of the drag's scrolling ticks.
constexpr uint32_t kDocumentViewTickDrag = 0x1;
// A press shorter than this that did not move is a plain click.
constexpr uint32_t kDocumentViewClickMs = 200;
// A drag over at most this many units selects nothing.
constexpr int kDocumentViewDragMinimum = 3;

// Serves both the selection and the current highlight, so the current one is red whatever its
// kind.
const Color kDocumentViewRed = Color::from_rgb(255, 0, 0);

// The low byte is red: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is masked
// away.
Color document_view_color(uint32_t bgr) {
  return Color::from_rgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                         static_cast<int>((bgr >> 16) & 0xFF));
}

// A strict order, by record and then by offset: equal positions are not before each other, so
// ordered() leaves them unswapped.
bool document_view_before(DrawingPosition a, DrawingPosition b) {
  return a.record < b.record || (a.record == b.record && a.offset < b.offset);
}

}  // namespace

// ---- Positions ----

bool DocumentViewControl::position_at(Point p, bool after, DrawingPosition* out) const {
  if (!document_) return false;
  const Artifact* best = nullptr;
  int best_index = -1;
  int64_t best_distance = INT64_MAX;
  // Takes the nearest run, not just one under the point, so a point in a margin or between lines
  // still gets a position.
  for (int i = 0; i < document_->count(); ++i) {
    const Artifact* a = document_->at(i);
    if (!a->is_run()) continue;
    // Distance: rows away first, then columns away.
    int64_t dy = p.y < a->rect.top ? a->rect.top - p.y : p.y > a->rect.bottom ? p.y - a->rect.bottom : 0;
    int64_t dx = p.x < a->rect.left ? a->rect.left - p.x : p.x > a->rect.right ? p.x - a->rect.right : 0;
    // One row outweighs any distance below a million columns: a run level with the point but 500
    // units aside scores 500, one a single row away scores 1000000.
    int64_t distance = dy * 1000000 + dx;
    // On a tie the earlier record stays.
    if (distance < best_distance) {
      best_distance = distance;
      best = a;
      best_index = i;
    }
  }
  if (!best) return false;
  int n = best->run_length();
  int x = best->rect.left, k = 0;
  // Steps over characters until the point lies before the right edge of one, or before its middle
  // when after is set. With left 0 and widths 100, 100, an x of 60 gives offset 0 without after
  // and 1 with it.
  for (; k < n; ++k) {
    int w = k < static_cast<int>(best->widths.size()) ? best->widths[static_cast<size_t>(k)] : 0;
    if (p.x < x + (after ? w / 2 : w)) break;
    x += w;
  }
  out->record = best_index;
  out->offset = std::min(k + (after && k < n && p.x >= x + best->widths[static_cast<size_t>(k)] / 2 ? 1 : 0), n);
  return true;
}

// Adds the widths of the characters before the offset to the run's left edge: left 200, widths 100
// and 120, offset 2 gives 420. Offset 0 is the left edge itself.
int32_t DocumentViewControl::position_x(DrawingPosition position) const {
  const Artifact* a = document_ ? document_->at(position.record) : nullptr;
  if (!a) return 0;
  int x = a->rect.left;
  for (int k = 0; k < position.offset && k < static_cast<int>(a->widths.size()); ++k)
    x += a->widths[static_cast<size_t>(k)];
  return x;
}

// The anchor stays where the press was, so a drag backwards leaves the end before it. Only the
// copies are swapped; the members keep their roles for the rest of the drag.
void DocumentViewControl::ordered(DrawingPosition* first, DrawingPosition* last) const {
  *first = char_anchor_;
  *last = char_end_;
  if (document_view_before(*last, *first)) std::swap(*first, *last);
}

// ---- Selection ----

void DocumentViewControl::selection_mode_set(DocumentSelectionMode mode) {
  // Character mode keeps its ends in other members than the two point modes, so a selection made
  // in one mode means nothing in another and has to go.
  mode_ = static_cast<int32_t>(mode);
  selection_clear();
}

void DocumentViewControl::selection_clear() {
  if (selecting_ == DocumentSelecting::None) return;
  // A drag still under way also holds the scrolling ticks and the mouse capture, and both must be
  // given back before the state that tells of them is lost.
  if (selecting_ == DocumentSelecting::Dragging) {
    tick_reasons_remove(kDocumentViewTickDrag);
    mouse_capture_end();
  }
  selecting_ = DocumentSelecting::None;
  anchor_ = end_ = Point(INT_MAX, INT_MAX);
  char_anchor_ = char_end_ = DrawingPosition();
  redraw();
}

void DocumentViewControl::select_all() {
  // Clearing first leaves the state at None if an early return follows.
  selection_clear();
  if (!document_) return;
  int bottom = std::max(0, document_->extent);
  int right = 0;
  for (const auto& a : document_->records)
    if (a->is_drawing()) right = std::max(right, a->rect.right);
  switch (selection_mode()) {
    case DocumentSelectionMode::Character:
      // The second probe lies one unit right of the rightmost drawing and asks for the edge after
      // a character, so that the last character is taken in. Without a run in the document nothing
      // gets selected.
      if (!position_at(Point(0, 0), false, &char_anchor_) || !position_at(Point(right + 1, bottom), true, &char_end_))
        return;
      break;
    case DocumentSelectionMode::Block:
      anchor_ = Point(0, 0);
      // Block mode reads only the rows, so the column stays 0.
      end_ = Point(0, bottom);
      break;
    case DocumentSelectionMode::Rectangle:
      anchor_ = Point(0, 0);
      end_ = Point(right, bottom);
      break;
  }
  // Goes straight to Finished: no ticks or capture were begun, so none need ending.
  selecting_ = DocumentSelecting::Finished;
  redraw();
}

String DocumentViewControl::selection_text() const {
  String out;
  if (!document_ || selecting_ == DocumentSelecting::None) return out;
  switch (selection_mode()) {
    case DocumentSelectionMode::Character: {
      DrawingPosition first, last;
      ordered(&first, &last);
      document_->text_between(first, last, &out);
      break;
    }
    case DocumentSelectionMode::Block:
      // A drag may run upwards or to the left, so the lower and higher values are sorted out here
      // and anchor_ and end_ stay as they are.
      document_->text_in_rows(std::min(anchor_.y, end_.y), std::max(anchor_.y, end_.y), &out);
      break;
    case DocumentSelectionMode::Rectangle:
      document_->text_in_rect(Rect(std::min(anchor_.x, end_.x), std::min(anchor_.y, end_.y), std::max(anchor_.x, end_.x),
                                   std::max(anchor_.y, end_.y)),
                              &out);
      break;
  }
  return out;
}

void DocumentViewControl::drag_to(Point window_point) {
  // Kept in window coordinates, so that tick() can pass the same point again after scrolling and
  // reach another part of the document.
  last_mouse_ = window_point;
  Point p = document_point(window_point);
  if (selection_mode() == DocumentSelectionMode::Character) {
    DrawingPosition at;
    // Going forward from the press, a character joins once the pointer reaches its middle; going
    // backward, as soon as the pointer is inside it. With widths of 100 from x 0, a pointer at 160
    // gives offset 2 forward and 1 backward, so the second character is selected either way.
    bool after = p.y > press_point_.y || (p.y == press_point_.y && p.x >= press_point_.x);
    if (!position_at(p, after, &at)) return;
    // An unchanged end returns before redraw(), which would make the kept picture stale for
    // nothing.
    if (at.record == char_end_.record && at.offset == char_end_.offset) return;
    char_end_ = at;
  } else {
    Point next = selection_mode() == DocumentSelectionMode::Block ? Point(0, p.y) : p;
    if (next == end_) return;
    end_ = next;
  }
  redraw();
}

void DocumentViewControl::drag_finish() {
  if (selecting_ != DocumentSelecting::Dragging) return;
  tick_reasons_remove(kDocumentViewTickDrag);
  mouse_capture_end();
  // Measured from last_mouse_, which the callers must set to the final point beforehand.
  Point p = document_point(last_mouse_);
  int distance = std::max(std::abs(p.x - press_point_.x), std::abs(p.y - press_point_.y));
  // Set before the clearing below, which would otherwise end the ticks and the capture a second
  // time.
  selecting_ = DocumentSelecting::Finished;
  // Dividing by units per pixel turns the distance into pixels: at a scale of 15, 45 units are 3
  // pixels and are dropped, 60 are 4 and stay selected.
  if (distance / scale_x_ <= kDocumentViewDragMinimum) selection_clear();
  redraw();
}

// ---- Painting ----

void DocumentViewControl::selection_paint(Canvas& canvas, const Rect& view) {
  if (selecting_ == DocumentSelecting::None || !document_) return;
  const Point origin = document_origin(view);
  // A band in document units; whole_width: from the view's left edge to its
  // right one.
  auto fill = [&](Rect r, bool whole_width = false) {
    Rect at = document_to_pixels(r);
    at.offset(origin.x, origin.y);
    if (whole_width) {
      at.left = view.left;
      at.right = view.right;
    }
    canvas.rect_fill(at, kDocumentViewRed);
  };
  // The view's right edge in document units.
  const int right = static_cast<int>((view.width() - 1) * scale_x_);
  switch (selection_mode()) {
    case DocumentSelectionMode::Block:
      fill(Rect(0, std::min(anchor_.y, end_.y), right, std::max(anchor_.y, end_.y)), true);
      break;
    case DocumentSelectionMode::Rectangle:
      fill(Rect(std::min(anchor_.x, end_.x), std::min(anchor_.y, end_.y), std::max(anchor_.x, end_.x),
                std::max(anchor_.y, end_.y)));
      break;
    case DocumentSelectionMode::Character: {
      DrawingPosition first, last;
      ordered(&first, &last);
      const Artifact* a = document_->at(first.record);
      const Artifact* b = document_->at(last.record);
      if (!a || !b) return;
      int x1 = position_x(first), x2 = position_x(last);
      if (a->rect.top == b->rect.top) {
        // Both ends are on one line. The right edge is x2 - 1 because x2 is where the next
        // character begins; equal ends paint nothing.
        if (x2 > x1) fill(Rect(x1, a->rect.top, x2 - 1, a->rect.bottom));
        return;
      }
      // The first line is filled up to the view's right edge; the maximum keeps the rectangle from
      // turning inside out when the selection starts beyond it.
      fill(Rect(x1, a->rect.top, std::max(x1, right), a->rect.bottom));
      // The rows between the two lines, if there are any: a first line ending at 299 and a last
      // one starting at 600 give 300 to 599, while one starting at 300 gives no band.
      if (b->rect.top > a->rect.bottom + 1) fill(Rect(0, a->rect.bottom + 1, right, b->rect.top - 1), true);
      if (x2 > 0) fill(Rect(0, b->rect.top, x2 - 1, b->rect.bottom));
      break;
    }
  }
}

void DocumentViewControl::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  Rect view = view_rect();
  Rect back = r;
  if (scrollbar.is_displayed()) back.right = scrollbar.rect_get().left - 1;
  canvas.rect_fill(back, document_view_color(background_));
  if (!document_) return;
  // Nothing shown changed since the last paint: the picture kept of it.
  const bool cacheable = !canvas.mapping_anisotropic_get();
  // If the kept picture cannot be drawn, the full painting below takes over.
  if (cacheable && cached_valid_ && cached_rect_ == view && canvas.bitmap_draw(cached_, view, 0)) return;
  canvas.clip_push_rect(view);
  const Point origin = document_origin(view);
  for (size_t i = 0; i < highlights_.size(); ++i) {
    Rect h = document_to_pixels(highlights_[i].rect);
    h.offset(origin.x, origin.y);
    bool current = static_cast<int32_t>(i) == current_highlight_;
    canvas.rect_fill(h, current ? kDocumentViewRed : highlight_color(highlights_[i].kind));
  }
  // Comes after the highlights and before the text, so it covers the former and the latter stays
  // readable on top.
  selection_paint(canvas, view);
  DrawingPlayer player;
  player.canvas = &canvas;
  player.origin = origin;
  // The members are document units per pixel and the player gets the inverse: 15 units per pixel
  // become 1/15.
  player.scale_x = 1.0 / scale_x_;
  player.scale_y = 1.0 / scale_y_;
  player.units_per_point = kDocumentUnitsPerPoint;
  drawing_list_play(*document_, player);
  canvas.clip_pop();
  // Kept only when the whole view was drawn (a paint of a part leaves the
  // rest of the canvas as it was).
  Rect clip;
  // Asked after clip_pop(), so the clip tested is the caller's and not the view's own. The capture
  // stands last and is made only when the other conditions hold.
  cached_valid_ = cacheable && clip_box_inclusive(canvas, &clip) && clip.left <= view.left && clip.top <= view.top &&
                  clip.right >= view.right && clip.bottom >= view.bottom && canvas.rect_capture(cached_, view);
  cached_rect_ = view;
}

// ---- Mouse ----

bool DocumentViewControl::left_press(const MouseEvent& event) {
  if (!document_ || !view_rect().contains_point(event.point)) return false;
  // Must come before the new ends are set, since clearing resets them.
  selection_clear();
  Point p = document_point(event.point);
  if (selection_mode() == DocumentSelectionMode::Character) {
    // Without a run there is nothing to drag over, but the press still counts as handled.
    if (!position_at(p, false, &char_anchor_)) return true;
    char_end_ = char_anchor_;
  } else {
    anchor_ = end_ = selection_mode() == DocumentSelectionMode::Block ? Point(0, p.y) : p;
  }
  selecting_ = DocumentSelecting::Dragging;
  // In document units, so scrolling during the drag does not move the starting point.
  press_point_ = p;
  last_mouse_ = event.point;
  mouse_capture_begin();
  tick_reasons_add(kDocumentViewTickDrag);
  press_tick_ = window() ? window()->host_clock_now() : 0;
  redraw();
  return true;
}

bool DocumentViewControl::mouse_moved(const MouseEvent& event) {
  if (selecting_ != DocumentSelecting::Dragging) return false;
  // The button is already up although no release ended the drag, so it is ended here.
  if (!event.buttons.has(MouseButton::Left)) {
    last_mouse_ = event.point;
    drag_finish();
    return true;
  }
  drag_to(event.point);
  return true;
}

bool DocumentViewControl::left_release(const MouseEvent& event) {
  if (selecting_ != DocumentSelecting::Dragging) return false;
  last_mouse_ = event.point;
  uint32_t now = window() ? window()->host_clock_now() : 0;
  bool still = document_point(event.point) == press_point_;
  drag_finish();
  if (still && now - press_tick_ < kDocumentViewClickMs) selection_clear();
  return true;
}

bool DocumentViewControl::left_click(const MouseEvent& event) {
  int32_t link = link_at(event.point);
  if (link < 0) return false;
  link_clicked(link);
  return true;
}

bool DocumentViewControl::left_double_click(const MouseEvent& event) {
  if (selection_mode() != DocumentSelectionMode::Character || !view_rect().contains_point(event.point)) return false;
  DrawingPosition at;
  if (!position_at(document_point(event.point), false, &at)) return false;
  const Artifact* a = document_->at(at.record);
  const char* s = a->text.c_str();
  int n = a->run_length();
  // Widens from the clicked character to the spaces around it, within this run alone: in "see the
  // map", offset 5 gives 4 to 7, "the". A click on a space takes the word before it.
  int first = std::min(at.offset, n), last = first;
  while (first > 0 && s[first - 1] != ' ') --first;
  while (last < n && s[last] != ' ') ++last;
  selection_clear();
  char_anchor_ = DrawingPosition{at.record, first};
  char_end_ = DrawingPosition{at.record, last};
  selecting_ = DocumentSelecting::Finished;
  redraw();
  return true;
}

bool DocumentViewControl::cursor_for_point(Point point) {
  cursor_set(link_at(point) < 0 ? ControlCursor::Arrow : ControlCursor::Hand);
  return cursor_apply();
}

void DocumentViewControl::tick(uint32_t now) {
  if (selecting_ != DocumentSelecting::Dragging) return;
  Rect view = view_rect();
  // A sixteenth of the view for each tick, at least one pixel: 25 for a height of 400.
  int step = std::max(1, visible_height() / 16);
  if (last_mouse_.y < view.top)
    scroll_to(scroll_ - step);
  else if (last_mouse_.y > view.bottom)
    scroll_to(scroll_ + step);
  else
    return;
  // The pointer has not moved but the document has, so the selection's end must be worked out
  // again.
  drag_to(last_mouse_);
}

// ---- Keys ----

bool DocumentViewControl::key_down(const KeyEvent& event) {
  const bool plain = event.modifiers.word() == 0;
  const bool ctrl = event.modifiers == KeyModifier::Ctrl;
  switch (event.key) {
    case kKeyEnd:
      // End with a modifier goes on to the scrollbar below.
      if (!plain) break;
      scroll_to_end();
      return true;
    case kKeyEsc:
      // Esc is used up only when there is a finished selection to clear; otherwise it is reported
      // as not handled.
      if (!plain || selecting_ != DocumentSelecting::Finished) break;
      selection_clear();
      return true;
    case 'A':
    case 'a':
      if (!ctrl) break;
      select_all();
      return true;
    case 'C':
    case 'c':
    case kKeyInsert:
      if (!ctrl) break;
      copy();
      return true;
    default: break;
  }
  // The scrolling keys are the scrollbar's (its line and page steps, the
  // bigger moves with Shift or Ctrl); its moves scroll the view.
  switch (event.key) {
    case kKeyUp:
    case kKeyDown:
    case kKeyLeft:
    case kKeyRight:
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeyHome:
    case kKeyEnd: return scrollbar.key_offer(event);
    default: return false;
  }
}
