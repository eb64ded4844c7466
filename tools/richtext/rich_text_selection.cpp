// The rich-text control's selection: whole words chosen by the mouse or the
// keys, and their text for Copy.
#include <algorithm>

#include "tools/richtext/tw_rich_text_control.h"
#include "window/tw_keys.h"

// Keeps the selection as two indexes into pieces_, anchor_ and caret_, where -1 means none and
// either may be the larger. Readers go through selection_first and selection_last, which put the
// two in order. A press sets both ends to one piece, mouse moves shift caret_ while dragging_
// holds, and the release ends the drag, clearing the selection if the mouse never reached another
// piece. Keys move caret_ through select, which clamps both ends to the laid-out pieces.
int32_t RichTextControl::selection_first() const {
  if (anchor_ < 0 || caret_ < 0 || pieces_.empty()) return -1;
  return std::min(anchor_, caret_);
}

int32_t RichTextControl::selection_last() const {
  if (selection_first() < 0) return -1;
  return std::min<int32_t>(std::max(anchor_, caret_), static_cast<int32_t>(pieces_.size()) - 1);
}

void RichTextControl::select(int32_t anchor, int32_t caret) {
  const int32_t last = static_cast<int32_t>(pieces_.size()) - 1;
  if (last < 0) {
    selection_clear();
    return;
  }
  anchor_ = std::clamp(anchor, 0, last);
  caret_ = std::clamp(caret, 0, last);
  invalidate();
}

void RichTextControl::selection_clear() {
  if (anchor_ < 0 && caret_ < 0) return;
  anchor_ = caret_ = -1;
  invalidate();
}

std::u16string RichTextControl::selected_text() const {
  const int32_t first = selection_first();
  const int32_t last = selection_last();
  std::u16string out;
  if (first < 0) return out;
  // Pieces of one run leave the inner loop empty; with words in runs 0 and 2, only run 1 is looked
  // at, and a paragraph there adds one line end.
  for (int32_t i = first; i <= last; ++i) {
    if (i > first) {
      // The breaks and tabs between two words are runs of their own.
      for (int32_t r = pieces_[i - 1].run + 1; r < pieces_[i].run; ++r) {
        const RtfRun::Kind kind = document_.runs[r].kind;
        if (kind == RtfRun::Kind::Paragraph || kind == RtfRun::Kind::LineBreak) out += u"\r\n";
        if (kind == RtfRun::Kind::Tab) out += u"\t";
      }
    }
    out += pieces_[i].text;
  }
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

int32_t RichTextControl::piece_at_or_before(Point point) const {
  const Rect area = text_area();
  // Window to document coordinates: y 50 in an area starting at 10, scrolled by 100, is 140.
  const int y = point.y - area.top + scroll_top_;
  int32_t found = -1;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Rect& r = pieces_[i].rect;
    // Relies on the pieces being in reading order, top to bottom. A point left of a line's first
    // word gives the last word of the line before.
    if (r.top > y) break;
    // A line above the point, or this line up to the point.
    if (r.bottom < y || r.left <= point.x) found = static_cast<int32_t>(i);
  }
  return found;
}

bool RichTextControl::left_press(const MouseEvent& event) {
  // A press on a link is the link's click.
  if (!link_at(event.point).empty()) return false;
  if (!focus_within()) focus_request();
  // An editable control's caret goes to the nearest position.
  if (!read_only) caret_position_set(position_at(event.point));
  const int32_t at = piece_at_or_before(event.point);
  drag_moved_ = false;
  if (at < 0) {
    selection_clear();
    return true;
  }
  dragging_ = true;
  anchor_ = caret_ = at;
  mouse_capture_begin();
  invalidate();
  return true;
}

bool RichTextControl::mouse_moved(const MouseEvent& event) {
  if (!dragging_) return false;
  const int32_t at = piece_at_or_before(event.point);
  if (at >= 0 && at != caret_) {
    // Above the first piece the old caret_ stays. Once drag_moved_ is set, dragging back to the
    // anchor keeps that one word selected.
    caret_ = at;
    drag_moved_ = true;
    invalidate();
  }
  return true;
}

bool RichTextControl::left_release(const MouseEvent& event) {
  if (!dragging_) return false;
  dragging_ = false;
  mouse_capture_end();
  // A click without a drag selects nothing.
  if (!drag_moved_ && anchor_ == caret_) selection_clear();
  return true;
}

bool RichTextControl::key_down(const KeyEvent& event) {
  const int32_t last = static_cast<int32_t>(pieces_.size()) - 1;
  const bool ctrl_only = event.modifiers == KeyModifier::Ctrl;
  if (ctrl_only && (event.key == 'C' || event.key == kKeyInsert)) {
    copy();
    return true;
  }
  if (ctrl_only && event.key == 'A') {
    if (last >= 0) {
      drag_moved_ = true;
      select(0, last);
    }
    return true;
  }
  if (!read_only && edit_key(event)) return true;
  if (event.modifiers != KeyModifier::Shift || last < 0) return Control::key_down(event);
  // With nothing selected, Right picks the first word alone; Left gives -1, which select clamps to
  // 0. From a lone piece 3, Left selects 2 to 3.
  const int32_t from = caret_ >= 0 ? caret_ : 0;
  int32_t to = from;
  switch (event.key) {
    case kKeyLeft: to = from - 1; break;
    case kKeyRight: to = caret_ >= 0 ? from + 1 : 0; break;
    case kKeyHome: to = 0; break;
    case kKeyEnd: to = last; break;
    default: return Control::key_down(event);
  }
  drag_moved_ = true;
  select(anchor_ >= 0 ? anchor_ : from, to);
  return true;
}
