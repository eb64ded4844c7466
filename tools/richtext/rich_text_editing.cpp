// The rich-text control's editable mode: the caret as a document position,
// placed and drawn by the laid-out words (measured inside a word), typing,
// deleting, Enter and Tab, the movement keys, cut and paste of text, and
// undo. The selection stays whole words: typing, deleting or pasting over
// it replaces the selected words.
#include <algorithm>
#include <cstdlib>

#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "tools/richtext/tw_rich_text_control.h"
#include "tools/richtext/tw_rtf_edit.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"

namespace {

// Undo keeps as many steps as a user would go back through.
constexpr size_t kRichUndoSteps = 100;

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

// ---- Where the caret stands ----

size_t RichTextControl::line_of(size_t position) const {
  // The last line starting at or before the position: a wrapped line's
  // end is the next line's start, where the caret shows.
  size_t found = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].start <= position) found = i;
  }
  return found;
}

int32_t RichTextControl::x_of(size_t position) const {
  if (lines_.empty()) return text_area().left;
  const Line& line = lines_[line_of(position)];
  for (const auto& [at, x] : line.marks) {
    if (at == position) return x;
  }
  for (const Piece& piece : pieces_) {
    if (piece.rect.top < line.top || piece.rect.top >= line.top + line.height) continue;
    if (position < piece.start || position > piece.start + piece.text.size()) continue;
    if (position == piece.start + piece.text.size()) return piece.rect.right + 1;
    if (position == piece.start) return piece.rect.left;
    // Inside a word: its first units measured in the word's font.
    Canvas* canvas = window() ? window()->host_canvas() : nullptr;
    if (!canvas) return piece.rect.left;
    FontData* font = run_font_push(*canvas, document_.runs[piece.run], !piece.link.empty(), true);
    if (!font) return piece.rect.left;
    const int w = canvas->text_width_wide(piece.text.data(), static_cast<int>(position - piece.start));
    canvas->font_pop();
    return piece.rect.left + w;
  }
  // Past the line's last word.
  int32_t x = line.marks.empty() ? text_area().left : line.marks.back().second;
  for (const Piece& piece : pieces_) {
    if (piece.rect.top >= line.top && piece.rect.top < line.top + line.height && piece.start < position) {
      x = std::max(x, piece.rect.right + 1);
    }
  }
  return x;
}

Rect RichTextControl::caret_rect() const {
  if (read_only || lines_.empty() || laid_width_ < 0) return Rect(0, 0, -1, -1);  // none
  const Line& line = lines_[line_of(edit_caret_)];
  const Rect area = text_area();
  const int32_t x = x_of(edit_caret_);
  const int32_t top = area.top + line.top - scroll_top_;
  return Rect(x, top, x + 1, top + line.height - 1);
}

size_t RichTextControl::line_last(size_t index) const {
  const Line& line = lines_[index];
  if (line.broken || index + 1 == lines_.size()) return line.end;
  // A wrapped line ends before the blank it wrapped at.
  size_t end = line.end;
  for (const Piece& piece : pieces_) {
    if (piece.start + piece.text.size() == end && !piece.text.empty() && is_blank(piece.text.back())) {
      return end - 1;
    }
  }
  return end;
}

size_t RichTextControl::position_on_line(size_t index, int32_t x) const {
  const Line& line = lines_[index];
  size_t best = line.start;
  int32_t best_distance = std::abs(x_of(line.start) - x);
  // The line's positions by their x: the word edges and tab sides first,
  // then the units of the word under the point.
  const size_t last = line_last(index);
  for (const Piece& piece : pieces_) {
    if (piece.rect.top < line.top || piece.rect.top >= line.top + line.height) continue;
    if (x < piece.rect.left - 1 || x > piece.rect.right + 1) continue;
    for (size_t p = piece.start; p <= piece.start + piece.text.size() && p <= last; ++p) {
      const int32_t d = std::abs(x_of(p) - x);
      if (d < best_distance) best = p, best_distance = d;
    }
  }
  for (const auto& [at, mark_x] : line.marks) {
    if (at <= last && std::abs(mark_x - x) < best_distance) best = at, best_distance = std::abs(mark_x - x);
  }
  if (x > x_of(last) && best_distance > std::abs(x_of(last) - x)) best = last;
  return std::min(best, last);
}

size_t RichTextControl::position_at(Point point) const {
  if (lines_.empty()) return 0;
  const Rect area = text_area();
  const int32_t y = point.y - area.top + scroll_top_;
  size_t index = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].top <= y) index = i;
  }
  return position_on_line(index, point.x);
}

void RichTextControl::caret_position_set(size_t position) {
  edit_caret_ = std::min(position, rtf_length(document_));
  caret_x_wanted_ = -1;
  typing_ = false;
  invalidate();
}

void RichTextControl::focus_changed(bool gained) { invalidate(); }

// ---- Changing the document ----

void RichTextControl::edit_begin(bool typing) {
  // Typing after typing joins its undo step.
  if (!(typing && typing_)) {
    if (undo_steps_.size() == kRichUndoSteps) undo_steps_.erase(undo_steps_.begin());
    undo_steps_.push_back(UndoStep{document_, edit_caret_});
  }
  typing_ = typing;
}

void RichTextControl::edited(size_t caret) {
  modified_ = true;
  anchor_ = caret_ = -1;
  edit_caret_ = std::min(caret, rtf_length(document_));
  caret_x_wanted_ = -1;
  // The words and lines are laid anew (now, or at the next paint).
  pieces_.clear();
  lines_.clear();
  laid_width_ = -1;
  relayout();
  caret_reveal();
  invalidate();
}

void RichTextControl::caret_reveal() {
  if (lines_.empty()) return;
  const Line& line = lines_[line_of(edit_caret_)];
  const int visible = std::max(1, text_area().height());
  if (line.top < scroll_top_) scroll_top_set(line.top);
  if (line.top + line.height > scroll_top_ + visible) scroll_top_set(line.top + line.height - visible);
}

bool RichTextControl::selection_erase() {
  const int32_t first = selection_first();
  const int32_t last = selection_last();
  if (first < 0) return false;
  const size_t from = pieces_[first].start;
  const size_t to = pieces_[last].start + pieces_[last].text.size();
  rtf_erase(document_, from, to);
  edit_caret_ = from;
  return true;
}

bool RichTextControl::text_type(std::u16string_view text) {
  if (read_only) return false;
  edit_begin(!has_selection());
  selection_erase();
  rtf_text_insert(document_, edit_caret_, text);
  edited(edit_caret_ + text.size());
  return true;
}

bool RichTextControl::undo() {
  if (read_only || undo_steps_.empty()) return false;
  UndoStep step = std::move(undo_steps_.back());
  undo_steps_.pop_back();
  document_ = std::move(step.document);
  typing_ = false;
  edited(step.caret);
  return true;
}

// ---- Keys ----

bool RichTextControl::edit_key(const KeyEvent& event) {
  const int32_t key = event.key;
  const bool ctrl = event.modifiers == KeyModifier::Ctrl;
  const bool plain = event.modifiers == KeyModifier::None;
  const size_t length = rtf_length(document_);
  if (ctrl && key == 'Z') {
    undo();
    return true;
  }
  // Cut the selected words; paste text, its line ends as paragraph breaks.
  if (ctrl && key == 'X') {
    if (!has_selection() || !copy()) return true;
    edit_begin(false);
    selection_erase();
    edited(edit_caret_);
    return true;
  }
  if (ctrl && key == 'V') {
    String pasted;
    if (!window() || !window()->host_clipboard_text_get(pasted) || pasted.length_wide() <= 0) return true;
    const std::u16string text(pasted.w_str(), static_cast<size_t>(pasted.length_wide()));
    edit_begin(false);
    selection_erase();
    size_t at = edit_caret_;
    size_t from = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      const bool end = i == text.size();
      if (!end && text[i] != u'\r' && text[i] != u'\n' && text[i] != u'\t') continue;
      rtf_text_insert(document_, at, std::u16string_view(text).substr(from, i - from));
      at += i - from;
      from = i + 1;
      if (end) break;
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i, ++from;
      rtf_break_insert(document_, at, text[i] == u'\t' ? RtfRun::Kind::Tab : RtfRun::Kind::Paragraph);
      ++at;
    }
    edited(at);
    return true;
  }
  // Breaks, tabs and deleting.
  if (plain && (key == kKeyEnter || key == kKeyTab)) {
    edit_begin(false);
    selection_erase();
    rtf_break_insert(document_, edit_caret_, key == kKeyEnter ? RtfRun::Kind::Paragraph : RtfRun::Kind::Tab);
    edited(edit_caret_ + 1);
    return true;
  }
  if (event.modifiers == KeyModifier::Shift && key == kKeyEnter) {
    edit_begin(false);
    selection_erase();
    rtf_break_insert(document_, edit_caret_, RtfRun::Kind::LineBreak);
    edited(edit_caret_ + 1);
    return true;
  }
  if (plain && (key == kKeyBackspace || key == kKeyDelete)) {
    if (has_selection()) {
      edit_begin(false);
      selection_erase();
      edited(edit_caret_);
      return true;
    }
    const bool back = key == kKeyBackspace;
    if (back ? edit_caret_ == 0 : edit_caret_ >= length) return true;
    edit_begin(false);
    const size_t from = back ? edit_caret_ - 1 : edit_caret_;
    rtf_erase(document_, from, from + 1);
    edited(from);
    return true;
  }
  // Movement (plain or with Ctrl); a move ends the selection.
  if (plain || ctrl) {
    size_t to = edit_caret_;
    bool keep_x = false;
    const size_t line = lines_.empty() ? 0 : line_of(edit_caret_);
    switch (key) {
      case kKeyLeft: to = edit_caret_ > 0 ? edit_caret_ - 1 : 0; break;
      case kKeyRight: to = std::min(edit_caret_ + 1, length); break;
      case kKeyHome: to = ctrl || lines_.empty() ? 0 : lines_[line].start; break;
      case kKeyEnd: to = ctrl || lines_.empty() ? length : line_last(line); break;
      case kKeyUp:
      case kKeyDown: {
        if (ctrl || lines_.empty()) return false;
        if (caret_x_wanted_ < 0) caret_x_wanted_ = x_of(edit_caret_);
        const bool up = key == kKeyUp;
        if (up ? line == 0 : line + 1 >= lines_.size()) return true;
        to = position_on_line(up ? line - 1 : line + 1, caret_x_wanted_);
        keep_x = true;
        break;
      }
      default: to = length + 1; break;
    }
    if (to <= length) {
      if (ctrl && (key == kKeyLeft || key == kKeyRight)) {
        // Ctrl moves by words: to the start of this or the previous word,
        // or of the next one.
        to = edit_caret_;
        for (const Piece& piece : pieces_) {
          if (key == kKeyLeft && piece.start < edit_caret_) to = piece.start;
          if (key == kKeyRight && piece.start > edit_caret_) {
            to = piece.start;
            break;
          }
        }
        if (key == kKeyRight && to == edit_caret_) to = length;
        if (key == kKeyLeft && to == edit_caret_) to = 0;
      }
      const int32_t wanted = caret_x_wanted_;
      selection_clear();
      caret_position_set(to);
      if (keep_x) caret_x_wanted_ = wanted;  // Up and Down keep their column
      caret_reveal();
      return true;
    }
  }
  // Typing.
  if ((plain || event.modifiers == KeyModifier::Shift) && key >= 32 && key < kKeySpecial) {
    std::u16string unit;
    if (key >= 0x10000) {
      if (key > 0x10FFFF) return false;
      unit.push_back(static_cast<char16_t>(0xD800 + ((key - 0x10000) >> 10)));
      unit.push_back(static_cast<char16_t>(0xDC00 + ((key - 0x10000) & 0x3FF)));
    } else {
      unit.push_back(static_cast<char16_t>(key));
    }
    return text_type(unit);
  }
  return false;
}
