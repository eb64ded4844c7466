// The text box's layout: breaking its text into lines at word breaks and
// the wrap width, applying the inline format codes, measuring each line's
// advances, justifying, laying out only as far as a query needs, and
// keeping the lines up to date as the text changes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "draw/tw_text_box.h"
#include "draw/tw_text_box_internal.h"

using text_box_internal::high_surrogate;
using text_box_internal::low_surrogate;
using text_box_internal::round_away;

namespace {

// Advances are 16-bit.
int16_t advance_clamped(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// Forgets everything measured with the current font: the lines, the per-unit advances and both
// heights, where -1 marks a height as not known. Use layout_drop instead when only the line breaks
// are out of date.
void TextBox::layout_reset() {
  layout_drop();
  advances.clear();
  font_height = -1;
  line_height = -1;
}

// With last_line at -1 the next layout_to starts again at position 0 in the box's own style. The
// advances array is left as it is; advances_fit resizes it and line_measure overwrites it.
void TextBox::layout_drop() {
  lines.clear();
  last_line = -1;
  layout_complete_ = false;
}

// Text in a vertical font runs down the box, so its lines are limited by the box's height and not
// by the wrap width.
int TextBox::wrap_limit() const { return font_style_vertical(font.style) ? box_height : wrap_width; }

// The result is at least 1, so the callers' x / tab cannot divide by zero. Without a canvas an
// inch counts as 100 units, so a tab_value of 0.75 in kTabInches gives 75.
int TextBox::tab_width_get(const FontData* data) const {
  int width;
  switch (tab_mode) {
    case kTabDevicePixels:
      width = canvas ? round_away(tab_value / canvas->scale_x) : round_away(tab_value);
      break;
    case kTabInches:
      width = canvas ? round_away(tab_value * canvas->dpi_get().width * canvas->scale_x) : round_away(tab_value * 100);
      break;
    case kTabAverageChars:
      width = round_away((data ? (canvas ? data->average_char_width() : data->average_width) : 0) * tab_value);
      break;
    default:
      width = round_away(tab_value);
  }
  // A tab stop wider than the wrap width would lie beyond the line, so wrapped text caps it there.
  if (word_wrap && wrap_width != INT_MAX) width = std::min(width, wrap_width);
  return std::max(width, 1);
}

// Sizes are worked out from the box's own font and not from the previous state, so repeated codes
// do not compound: with a size of 12, 'F' gives 9 and a second 'F' still gives 9, while 'f' gives
// 15. The result is held between 2 and 200.
FontDescriptor TextBox::state_font(const FormatState& state) const {
  FontDescriptor d = font;
  d.style = state.style;
  if (state.size_code == 'F') d.size = std::clamp(font.size * 0.75, 2.0, 200.0);
  if (state.size_code == 'f') d.size = std::clamp(font.size * 1.25, 2.0, 200.0);
  return d;
}

// Expects the font of the current state on top of the canvas's font stack and swaps it for the new
// state's font, so callers need no extra pop. Alignment codes and unknown letters return before
// the stack is touched. False means that the new font could not be made; state already holds the
// change by then, and *current is null.
bool TextBox::format_code_apply(int letter, FormatState& state, Canvas& on, FontData** current) {
  switch (letter) {
    case 'B': state.style |= kFontBold; break;
    case 'b': state.style &= ~kFontBold; break;
    case 'I': state.style |= kFontItalic; break;
    case 'i': state.style &= ~kFontItalic; break;
    case 'U': state.style |= kFontUnderline; break;
    case 'u': state.style &= ~kFontUnderline; break;
    case 'F':
    case 'f': state.size_code = letter; break;
    case 'L': state.align = 1; return true;
    case 'C': state.align = 2; return true;
    case 'R': state.align = 3; return true;
    default: return true;
  }
  on.font_pop();
  *current = on.font_push(state_font(state), true);
  return *current != nullptr;
}

namespace {

// The line flags of an alignment state: 1 left, 2 centred, 3 right, 0 the
// box's own.
int32_t align_flags(int32_t align, int32_t box_alignment) {
  // A code in the text wins over the box's alignment, which counts only while align is 0. The
  // justified alignments fall through to 0, as left does, and line_justify relies on that.
  if (align == 2 || (align == 0 && box_alignment == TextBox::kAlignCentre)) return TextBox::kLineCentred;
  if (align == 3 || (align == 0 && box_alignment == TextBox::kAlignRight)) return TextBox::kLineRight;
  return 0;
}

}  // namespace

// The state at the line's start lets line_measure replay the line's codes, and text_changed resume
// at this line, without reading the text from its beginning.
void TextBox::line_state_open(TextBoxLine& l, const FormatState& state) const {
  l.start_style = static_cast<int32_t>(state.style);
  l.start_size = state.size_code;
  l.start_align = state.align;
}

// The end state is where layout_to picks up for the next line. The alignment flags come from this
// end state too, so a code anywhere in the line aligns the whole line.
void TextBox::line_state_close(TextBoxLine& l, const FormatState& state) const {
  l.end_style = static_cast<int32_t>(state.style);
  l.end_size = state.size_code;
  l.end_align = state.align;
  l.flags = l.start_style | align_flags(state.align, alignment);
}

// The position is needed besides the unit, to read the second half of a surrogate pair and the
// following unit for kerning. The overhang is the ink that reaches past the advance: a = -1, b =
// 10, c = -2 gives a width of 7, an overhang of 2 and an a_width of -1, before kerning.
int TextBox::unit_width(const Unit& u, int position, FontData* f, int* overhang, int* a_width) {
  *overhang = 0;
  *a_width = 0;
  if (!f) return 0;
  // A fixed-width font returns before any kerning, with both overhang and a_width left at 0.
  if (f->fixed_width) return f->fixed_width;
  FontData::Abc w;
  int c = u.value;
  HDC dc = canvas ? canvas->hdc : nullptr;
  if (password) {
    // Every unit of a password measures as an asterisk and skips the kerning below, so the widths
    // give no hint of the real characters.
    w = f->abc[int{'*'}];
  } else if (text_mode == kNarrow) {
    w = f->abc[c & 0xFF];
  } else if (u.units >= 2 && high_surrogate(c)) {
    w = f->pair_abc_get(static_cast<char16_t>(c), static_cast<char16_t>(unit_raw(position + 1)), dc);
  } else if (low_surrogate(c)) {
    w = FontData::Abc{};
  } else {
    w = f->char_abc_get(static_cast<char16_t>(c), dc);
  }
  int width = w.a + w.b + w.c;
  int next = position + u.units;
  if (!password && next < length_get()) {
    int n = unit_raw(next);
    // A following space, tab or line break is 32 or less and takes no kerning.
    if (n > 32) width += f->kerning_get(static_cast<uint32_t>(c), static_cast<uint32_t>(n));
  }
  *overhang = w.c < 0 ? -w.c : 0;
  *a_width = w.a;
  return width;
}

// Finds where one line ends and moves position to the start of the next. line.count is the units
// shown, line.length also takes in the break or spaces swallowed at the end, so the next line
// starts at start + length. True means the text is used up; after a final line break the result is
// false with position at n, which tells the callers to add an empty line.
bool TextBox::line_break(TextBoxLine& line, int& position, FormatState& state, FontData** current) {
  int n = length_get();
  line.start = position;
  line.count = 0;
  line.length = 0;
  if (position >= n) return true;
  int limit = wrap_limit();
  int tab = tab_width_get(*current);
  int x = 0, count = 0;
  // The latest place where the line may wrap: its position, the units shown if the line ends
  // there, and the format state at that point. -1 means there is none yet.
  int break_position = -1, break_count = 0;
  FormatState break_state;
  bool first = true;
  bool reached_end = false;
  for (;;) {
    Unit u = unit_read(position);
    if (u.value == kUnitBreak) {
      position += u.units;
      break;
    }
    // This unit ends the layout of the whole text and, unlike a line break, is included in the
    // line's count.
    if (u.value == kUnitEscapeEnd) {
      position += 1;
      count += 1;
      reached_end = true;
      break;
    }
    // Values from 0x10000 up are format codes with the letter added on, out of reach of a single
    // UTF-16 unit. A code adds nothing to x, but its units count in both count and length so that
    // positions keep matching the text.
    if (u.value >= 0x10000) {
      if (!format_code_apply(u.value - 0x10000, state, *canvas, current)) {
        // The font cannot be made: the line ends here.
        position += u.units;
        count += u.units;
        reached_end = position >= n;
        break;
      }
      position += u.units;
      count += u.units;
      if (position >= n) {
        reached_end = true;
        break;
      }
      continue;
    }
    int c = u.value;
    if (c == '\t') {
      if (break_position < 0 || break_position != position - 1) {
        break_position = position;
        break_count = count;
        break_state = state;
      }
      // Moves to the next stop strictly beyond x: with stops every 40, x = 35 goes to 40 and x =
      // 40 goes to 80.
      if (tab > 0) x = (x / tab + 1) * tab;
      count += 1;
      position += 1;
      first = false;
      if (position >= n) {
        reached_end = true;
        break;
      }
      continue;
    }
    // The first space of a run is the break point.
    if (word_wrap && c == ' ' && !(position > line.start && unit_raw(position - 1) == ' ')) {
      break_position = position;
      break_count = count;
      break_state = state;
    }
    int overhang, a;
    int w = unit_width(u, position, *current, &overhang, &a);
    // The test on count lets a line take its first unit however narrow the limit is; without it
    // position would not move and the layout would not end. The sum is 64-bit because x and the
    // limit may both be near INT_MAX.
    if (count > 0 && static_cast<int64_t>(x) + w + overhang > limit) {
      // Going back to a break: in "ab cd" overflowing at 'd', the space at 2 gives position 3,
      // count 2 and length 3. With no break point the line is cut just before the unit that did
      // not fit.
      if (break_position > line.start) {
        position = break_position + 1;
        count = break_count;
        // Codes read after the break point will be read again by the next line, so their effect
        // must be undone here, on the canvas's font as well as in the state.
        if (break_state.style != state.style || break_state.size_code != state.size_code) {
          state = break_state;
          canvas->font_pop();
          *current = canvas->font_push(state_font(state), true);
        }
        state.align = break_state.align;
      }
      // Up to two more spaces stay with this line instead of opening the next, and the second one
      // raises count. With three spaces at 2, 3 and 4 and the break at 2, position goes from 3 to
      // 5 and count from 2 to 3.
      if (position < n && unit_raw(position) == ' ') {
        ++position;
        if (position < n && unit_raw(position) == ' ') {
          ++position;
          ++count;
        }
      }
      break;
    }
    // A first glyph that reaches left of its origin pushes the line right by that much, so the
    // room for it counts against the limit: a = -2 and w = 10 leave x at 12.
    if (first && !(*current && (*current)->fixed_width) && a < 0) x = -a;
    x += w;
    // The box's word_break may allow a wrap after a character that is not a space. That character
    // stays on this line, hence the units added to the count.
    if (c != ' ' && word_break && word_break(c)) {
      break_position = position;
      break_count = count + u.units;
      break_state = state;
    }
    position += u.units;
    count += u.units;
    first = false;
    if (position >= n) {
      reached_end = true;
      break;
    }
  }
  line.count = count;
  line.length = position - line.start;
  return reached_end;
}

// Keeps one advance per unit of text, because line_measure indexes the array by text position.
void TextBox::advances_fit(int position) {
  int n = length_get();
  if (advances.count != n) advances.resize(n);
  (void)position;  // every unit of a new line gets its advance when the line is measured
}

// Replays the line's codes from its saved start state and stores the advance of each unit. It
// needs advances_fit first and a font on the canvas's stack, which it replaces, so the depth of
// the stack does not change.
void TextBox::line_measure(int index, FontData** current) {
  TextBoxLine& l = *lines.at(index);
  FormatState state{static_cast<uint32_t>(l.start_style), l.start_size, l.start_align};
  canvas->font_pop();
  *current = canvas->font_push(state_font(state), true);
  if (!*current) return;
  int16_t* adv = advances.data + advances.start;
  int tab = tab_width_get(*current);
  int x = 0, sum = 0, trailing = 0, leading = 0;
  bool first = true;
  int position = l.start;
  int shown_end = l.start + l.count;
  int end = l.start + l.length;
  while (position < shown_end) {
    Unit u = unit_read(position);
    if (u.value == kUnitBreak || u.value == kUnitEscapeEnd) {
      for (int k = 0; k < u.units && position + k < end; ++k) adv[position + k] = 0;
      position += u.units;
      continue;
    }
    if (u.value >= 0x10000) {
      for (int k = 0; k < u.units; ++k) adv[position + k] = 0;
      if (!format_code_apply(u.value - 0x10000, state, *canvas, current)) break;
      position += u.units;
      continue;
    }
    int w;
    if (u.value == '\t') {
      // x includes the leading overhang, as in line_break, so that both find the same tab stops.
      // The tab's advance is the distance to the stop: x = 35 with stops every 40 gives 5.
      int stop = tab > 0 ? (x / tab + 1) * tab : x;
      w = stop - x;
      trailing = 0;
    } else {
      int overhang, a;
      w = unit_width(u, position, *current, &overhang, &a);
      // The leading overhang moves x but not sum; it is kept apart in leading_overhang and is not
      // part of the line's width.
      if (first && !((*current) && (*current)->fixed_width) && a < 0) {
        leading = -a;
        x = -a;
      }
      trailing = overhang;
    }
    first = false;
    adv[position] = advance_clamped(w);
    // A character of several units has its whole advance on the first one, so adding up a range of
    // advances does not count it twice.
    for (int k = 1; k < u.units && position + k < end; ++k) adv[position + k] = 0;
    x += w;
    sum += w;
    position += u.units;
  }
  // The break or spaces swallowed at the line's end take no room.
  for (; position < end; ++position) adv[position] = 0;
  // Only the last unit's overhang counts, since earlier ones lie over the unit that follows:
  // advances of 10 and 8 with a final overhang of 2 give 20.
  l.width = sum + trailing;
  l.leading_overhang = leading;
}

// Spreads the difference between the wrap width and the line's width over its advances. It must
// follow line_measure, which sets both, and run once per measuring, as it adds to the advances in
// place. A line wider than the wrap width gives a negative d and is squeezed.
void TextBox::line_justify(int index) {
  if ((alignment != kAlignJustifyAll && alignment != kAlignJustifySpaces) || wrap_width == INT_MAX) return;
  TextBoxLine& l = *lines.at(index);
  if (l.flags & (kLineCentred | kLineRight)) return;
  int d = wrap_width - l.width;
  if (d == 0) return;
  int chars = 0, spaces = 0;
  int shown_end = l.start + l.count;
  for (int p = l.start; p < shown_end;) {
    Unit u = unit_read(p);
    if (u.value >= 0 && u.value < 0x10000) {
      ++chars;
      if (u.value == ' ') ++spaces;
    }
    p += u.units;
  }
  // A line without spaces, or one that must shrink, is adjusted between all its characters even in
  // the spaces mode.
  bool at_spaces = alignment == kAlignJustifySpaces && spaces > 0 && d > 0;
  // The last character takes no share, since growing it would leave its ink short of the edge. A
  // line of one character therefore stays as it is.
  int n = at_spaces ? spaces : chars - 1;
  if (n <= 0) return;
  // The remainder is spread by an accumulator instead of being given to one place: d = 7 over n =
  // 3 has q = 2 and r = 1, and the places grow by 2, 2 and 3. A d of -7 gives -2, -2 and -3.
  int q = d / n, r = d % n;
  int accumulator = 0, done = 0;
  int16_t* adv = advances.data + advances.start;
  for (int p = l.start; p < shown_end && done < n;) {
    Unit u = unit_read(p);
    bool takes = u.value >= 0 && u.value < 0x10000 && (!at_spaces || u.value == ' ');
    if (takes) {
      int grow = q;
      accumulator += std::abs(r);
      if (accumulator >= n) {
        accumulator -= n;
        grow += r < 0 ? -1 : 1;
      }
      adv[p] = advance_clamped(adv[p] + grow);
      ++done;
    }
    p += u.units;
  }
  l.width += d;
}

// Lays out further lines until the given line exists or the given offset lies inside a laid-out
// line; INT_MAX for one of them leaves the decision to the other, and for both lays out the whole
// text. Finished lines are kept, and work goes on from the end state of the last one.
bool TextBox::layout_to(int line, int offset) {
  if (layout_busy || line < 0 || offset < 0 || wrap_limit() < 1) return false;
  if (!canvas || !canvas->hdc) return false;
  if (layout_complete_) return true;
  auto covered = [&]() {
    if (last_line < 0) return false;
    if (line != INT_MAX && last_line >= line) return true;
    const TextBoxLine& l = *lines.at(last_line);
    return offset != INT_MAX && l.start + l.length > offset;
  };
  if (covered()) return true;
  layout_busy = true;
  // Two fonts are pushed, the box's own and the state's. Everything below replaces only the upper
  // one, so the two pops at the end restore the stack.
  FontData* base = canvas->font_push(font, true);
  if (!base) {
    layout_busy = false;
    return false;
  }
  if (lines.count > last_line + 1) lines.truncate(last_line + 1);
  int first_new = last_line + 1;
  int position = 0;
  FormatState state{font.style, 0, 0};
  if (last_line >= 0) {
    const TextBoxLine& prev = *lines.at(last_line);
    position = prev.start + prev.length;
    state = FormatState{static_cast<uint32_t>(prev.end_style), prev.end_size, prev.end_align};
  }
  FontData* current = canvas->font_push(state_font(state), true);
  advances_fit(position);
  int n = length_get();
  bool ok = current != nullptr;
  while (ok) {
    TextBoxLine l;
    line_state_open(l, state);
    bool reached_end;
    if (single_line) {
      // One line holding everything; its format codes still count.
      l.start = position;
      int p = position;
      while (p < n) {
        Unit u = unit_read(p);
        if (u.value >= 0x10000 && !format_code_apply(u.value - 0x10000, state, *canvas, &current)) break;
        p += u.units;
      }
      l.count = n - position;
      l.length = n - position;
      position = n;
      reached_end = true;
    } else {
      reached_end = line_break(l, position, state, &current);
    }
    line_state_close(l, state);
    lines.add(l);
    ++last_line;
    // The line at which the font failed stays in the list, but the call returns false.
    if (!current) {
      ok = false;
      break;
    }
    if (reached_end) {
      layout_complete_ = true;
      break;
    }
    if (position >= n) {
      // The text ends with a line break: one more, empty line.
      TextBoxLine empty;
      empty.start = n;
      line_state_open(empty, state);
      line_state_close(empty, state);
      lines.add(empty);
      ++last_line;
      layout_complete_ = true;
      break;
    }
    if ((line != INT_MAX && last_line >= line) || (offset != INT_MAX && position > offset)) break;
  }
  // Breaking only finds where lines start and end; the stored advances are filled in here, for the
  // new lines alone.
  for (int i = first_new; i <= last_line; ++i) {
    line_measure(i, &current);
    line_justify(i);
  }
  canvas->font_pop();
  canvas->font_pop();
  layout_busy = false;
  return ok;
}

// Expects the text to be changed already: position and end mark the edit in the old text, while
// length_get and line_break see the new one. It keeps the lines before the edit, lays out again
// around it and, where it can, reuses the old lines after it.
void TextBox::text_changed(int position, int end, int length_change) {
  bool was_complete = layout_complete_;
  layout_complete_ = false;
  if (single_line || !canvas || length_get() < kIncrementalMin) {
    layout_drop();
    return;
  }
  if (last_line < 0) return;
  const TextBoxLine& tail = *lines.at(last_line);
  int laid_end = tail.start + tail.length;
  // The edit lies behind everything laid out. Only the last line can change, as its wrap may
  // depend on what follows, so it is dropped for layout_to to redo.
  if (position >= laid_end) {
    lines.remove_last();
    --last_line;
    return;
  }
  // The line holding the position.
  int lo = 0, hi = last_line;
  while (lo < hi) {
    // Rounding up matters: with lo = 3 and hi = 4 a mid of 3 would set lo to 3 again without end.
    int mid = (lo + hi + 1) / 2;
    if (lines.at(mid)->start <= position)
      lo = mid;
    else
      hi = mid - 1;
  }
  int held = lo;
  // The advances follow the text.
  if (length_change > 0) {
    // Inserting 2 units at 5 in a text of 10 moves the advances of 5 to 9 up to 7 to 11 and clears
    // 5 and 6. The pointer is taken after the resize so that it refers to the resized storage.
    int old = advances.count;
    advances.resize(old + length_change);
    int16_t* adv = advances.data + advances.start;
    std::memmove(adv + position + length_change, adv + position, static_cast<size_t>(old - position) * sizeof(int16_t));
    std::memset(adv + position, 0, static_cast<size_t>(length_change) * sizeof(int16_t));
  } else if (length_change < 0) {
    int cut = std::min(-length_change, advances.count - position);
    if (cut > 0) advances.remove_range(position, position + cut - 1);
  }
  if (last_line <= held + 1) {
    int keep = std::max(-1, held - 2);
    lines.truncate(keep + 1);
    last_line = keep;
    return;
  }
  if (layout_busy || !canvas->hdc) {
    layout_drop();
    return;
  }
  layout_busy = true;
  // Starts one line early, because a shorter first word may now fit at the end of the line before.
  int from = std::max(0, held - 1);
  FontData* base = canvas->font_push(font, true);
  const TextBoxLine& start_line = *lines.at(from);
  FormatState state{static_cast<uint32_t>(start_line.start_style), start_line.start_size, start_line.start_align};
  FontData* current = base ? canvas->font_push(state_font(state), true) : nullptr;
  advances_fit(0);
  int n = length_get();
  int p = start_line.start;
  // New lines are gathered apart, so the old ones stay intact for the comparison below.
  ValueVector<TextBoxLine> fresh;
  int reuse = -1;
  bool complete = false;
  int k = held + 1;
  while (current) {
    TextBoxLine l;
    line_state_open(l, state);
    bool reached_end = line_break(l, p, state, &current);
    line_state_close(l, state);
    fresh.add(l);
    if (reached_end) {
      complete = true;
      break;
    }
    if (p >= n) {
      TextBoxLine empty;
      empty.start = n;
      line_state_open(empty, state);
      line_state_close(empty, state);
      fresh.add(empty);
      complete = true;
      break;
    }
    // An old line after the edit that starts where this layout stands, in
    // the same format state, and everything after it, stay as they were.
    while (k <= last_line && (lines.at(k)->start < end || lines.at(k)->start + length_change < p)) ++k;
    // No old line is left to meet, so the layout stops here unfinished and layout_to continues it
    // when asked.
    if (k > last_line) break;
    const TextBoxLine& old = *lines.at(k);
    if (old.start + length_change == p && old.start_style == static_cast<int32_t>(state.style) &&
        old.start_size == state.size_code && old.start_align == state.align) {
      reuse = k;
      break;
    }
  }
  int replaced_end = reuse >= 0 ? reuse : last_line + 1;
  lines.remove_range(from, replaced_end - 1);
  for (int i = 0; i < fresh.count; ++i) lines.insert(from + i, *fresh.at(i));
  // Reused lines keep their widths and advances, which were moved with the text above; only their
  // starts shift.
  if (reuse >= 0) {
    for (int i = from + fresh.count; i < lines.count; ++i) lines.at(i)->start += length_change;
  }
  last_line = lines.count - 1;
  // A reused tail reaches as far as it did before the edit; otherwise the layout is complete only
  // if the loop came to the end of the text.
  layout_complete_ = reuse >= 0 ? was_complete : complete;
  if (current) {
    for (int i = from; i < from + fresh.count; ++i) {
      line_measure(i, &current);
      line_justify(i);
    }
  } else {
    lines.truncate(from);
    last_line = from - 1;
  }
  if (current) canvas->font_pop();
  if (base) canvas->font_pop();
  layout_busy = false;
}
