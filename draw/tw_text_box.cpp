// The text box's text, settings, layout and queries.
#include "draw/tw_text_box.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas_units.h"

namespace {

// Round half away from zero.
int round_away(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

bool high_surrogate(int c) { return c >= 0xD800 && c < 0xDC00; }
bool low_surrogate(int c) { return c >= 0xDC00 && c < 0xE000; }

// Characters that join the one before them: combining marks, spacing
// marks, the zero-width joiner, variation selectors.
bool joins_previous(UChar32 c) {
  int gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
  return gcb == U_GCB_EXTEND || gcb == U_GCB_SPACING_MARK || gcb == U_GCB_ZWJ;
}

// Advances are 16-bit.
int16_t advance_clamped(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

TextBox::TextBox() { font.set("Arial", 11.0, 0); }

bool TextBox::word_break_standard(int c) { return c > 0 && c < 128 && std::strchr(" -;>\t/\\", c) != nullptr; }

// ---- Units ----

int TextBox::length_get() const {
  if (text_mode == kNarrow) return text.length;
  if (text_mode == kWide) return text.length / 2;
  return 0;
}

int TextBox::unit_raw(int index) const {
  if (text_mode == kNarrow) return static_cast<unsigned char>(text.data[index]);
  return text.wdata()[index];
}

TextBox::Unit TextBox::unit_read(int position) const {
  int n = length_get();
  int c = unit_raw(position);
  if (c == '\n' || c == '\r') {
    int other = c == '\n' ? '\r' : '\n';
    return Unit{kUnitBreak, position + 1 < n && unit_raw(position + 1) == other ? 2 : 1};
  }
  if (escape && c == escape) {
    if (position + 1 >= n) return Unit{kUnitEscapeEnd, 1};
    int d = unit_raw(position + 1);
    if (d == escape) return Unit{escape, 2};
    // A code "letter" that is a surrogate pair is taken whole.
    bool pair = text_mode == kWide && high_surrogate(d) && position + 2 < n && low_surrogate(unit_raw(position + 2));
    return Unit{0x10000 + d, pair ? 3 : 2};
  }
  if (text_mode != kWide) return Unit{c, 1};
  int units = 1;
  if (high_surrogate(c) && position + 1 < n && low_surrogate(unit_raw(position + 1))) units = 2;
  // Marks that join the character stay with it.
  while (position + units < n) {
    int m = unit_raw(position + units);
    int m_units = 1;
    UChar32 cp = m;
    if (high_surrogate(m) && position + units + 1 < n && low_surrogate(unit_raw(position + units + 1))) {
      cp = 0x10000 + ((m - 0xD800) << 10) + (unit_raw(position + units + 1) - 0xDC00);
      m_units = 2;
    }
    if (escape && m == escape) break;
    if (!joins_previous(cp)) break;
    units += m_units;
  }
  return Unit{c, units};
}

// ---- Text ----

void TextBox::text_set(const String& value) {
  text = value;
  layout_reset();
}

void TextBox::text_set_narrow(const char* value) {
  text = value ? value : "";
  text_mode = kNarrow;
  layout_reset();
}

void TextBox::text_set_wide(const char16_t* value) {
  int n = 0;
  while (value && value[n]) ++n;
  text.replace_range(0, text.length, value, n * 2);
  text_mode = kWide;
  layout_reset();
}

void TextBox::text_append(const char* value) {
  if (!value || !*value) return;
  if (length_get() == 0) {
    text_set_narrow(value);
    return;
  }
  if (text_mode == kWide) {
    String wide;
    multibyte_to_wide(value, INT_MAX, &wide, -1);
    text.append(wide.data, wide.length);
  } else {
    text.append(value, static_cast<int>(std::strlen(value)));
  }
  if (last_line >= 0) {
    lines.remove_last();
    --last_line;
  }
  layout_complete_ = false;
}

void TextBox::text_append_wide(const char16_t* value) {
  if (!value || !*value) return;
  if (length_get() == 0) {
    text_set_wide(value);
    return;
  }
  int n = 0;
  while (value[n]) ++n;
  if (text_mode == kNarrow) {
    String narrow;
    wide_to_multibyte(value, n, &narrow, -1, "?", 0);
    text.append(narrow.data, narrow.length);
  } else {
    text.append(value, n * 2);
  }
  if (last_line >= 0) {
    lines.remove_last();
    --last_line;
  }
  layout_complete_ = false;
}

void TextBox::text_replace(int position, int count, const String& converted, int maximum_length) {
  int length = length_get();
  position = std::clamp(position, 0, length);
  count = std::clamp(count, 0, length - position);
  int unit = text_mode == kWide ? 2 : 1;
  text.replace_range(position * unit, count * unit, converted.data, converted.length);
  int inserted = converted.length / unit;
  int end = position + count;
  if (maximum_length != INT_MAX && maximum_length >= 0 && length_get() > maximum_length) {
    text.replace_range(maximum_length * unit, (length_get() - maximum_length) * unit, nullptr, 0);
    // Everything from the position (or the cut, when that comes first) on
    // may have changed.
    int from = std::min(position, maximum_length);
    text_changed(from, length, length_get() - length);
    return;
  }
  text_changed(position, end, inserted - count);
}

void TextBox::text_insert(const String& value, int position, int count, int maximum_length) {
  if (text_mode == kWide) {
    String wide;
    multibyte_to_wide(value.data ? value.data : "", value.length, &wide, -1);
    text_replace(position, count, wide, maximum_length);
  } else {
    text_replace(position, count, value, maximum_length);
  }
}

void TextBox::text_insert_wide(const String& value, int position, int count, int maximum_length) {
  if (text_mode == kNarrow) {
    String narrow;
    if (value.length > 0) wide_to_multibyte(value.w_str(), value.length / 2, &narrow, -1, "?", 0);
    text_replace(position, count, narrow, maximum_length);
  } else {
    text_replace(position, count, value, maximum_length);
  }
}

void TextBox::char_insert(int c, int position) {
  if (text_mode == kWide) {
    char16_t unit = static_cast<char16_t>(c);
    String one(reinterpret_cast<const char*>(&unit), 2);
    text_replace(position, 0, one, INT_MAX);
  } else {
    char byte = static_cast<char>(c);
    text_replace(position, 0, String(&byte, 1), INT_MAX);
  }
}

void TextBox::chars_insert_narrow(const char* value, int position) {
  if (!value) return;
  text_insert(String(value), position, 0, INT_MAX);
}

void TextBox::chars_insert_wide(const char16_t* value, int position) {
  if (!value) return;
  int n = 0;
  while (value[n]) ++n;
  text_insert_wide(String(reinterpret_cast<const char*>(value), n * 2), position, 0, INT_MAX);
}

bool TextBox::text_erase(int position, int count) {
  int length = length_get();
  if (position < 0 || position >= length || count <= 0) return false;
  count = std::min(count, length - position);
  int unit = text_mode == kWide ? 2 : 1;
  text.replace_range(position * unit, count * unit, nullptr, 0);
  text_changed(position, position + count, -count);
  return true;
}

String TextBox::text_get() const {
  if (text_mode == kNarrow) return text;
  String out;
  if (text_mode == kWide && text.length >= 2) wide_to_multibyte(text.w_str(), text.length / 2, &out, -1, "?", 0);
  return out;
}

int TextBox::char_at(int index) const {
  if (index < 0 || index >= length_get()) return 0;
  return unit_raw(index);
}

int TextBox::trailing_whitespace_trim() {
  int length = length_get();
  int n = length;
  while (n > 0) {
    int c = unit_raw(n - 1);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    --n;
  }
  if (n == length) return 0;
  text_erase(n, length - n);
  return length - n;
}

// ---- Settings ----

void TextBox::canvas_set(Canvas* value) {
  if (value == canvas) return;
  canvas = value;
  layout_reset();
}

void TextBox::font_set(const FontDescriptor& value) {
  font = value;
  layout_reset();
}

void TextBox::font_face_set(const char* face) {
  font.face = face ? face : "";
  layout_reset();
}

void TextBox::font_size_set(double points) {
  font.size = std::clamp(points, 2.0, 200.0);
  layout_reset();
}

void TextBox::font_style_set(uint32_t style) {
  font.style = style;
  layout_reset();
}

void TextBox::line_spacing_set(double value) {
  line_spacing = value;
  layout_reset();
}

void TextBox::alignment_set(int value) {
  alignment = value;
  layout_drop();
}

void TextBox::wrap_width_set(int pixels) {
  if (pixels == wrap_width) return;
  wrap_width = pixels;
  layout_drop();
}

void TextBox::tab_set(double value, int mode) {
  tab_value = value;
  tab_mode = mode;
  layout_drop();
}

void TextBox::first_line_set(int line) {
  if (scrolling_enabled) first_visible_line = std::max(0, line);
}

void TextBox::scrolling_enable(bool on) {
  scrolling_enabled = on;
  first_visible_line = 0;
}

FontData* TextBox::font_push(Canvas& on) { return on.font_push(font, true); }

void TextBox::word_next(int& position, uint32_t flags) const {
  if (text_mode == kWide)
    text.next_word_wide(&position, static_cast<int>(flags));
  else
    text.next_word(&position, static_cast<int>(flags));
}

void TextBox::word_previous(int& position, uint32_t flags) const {
  if (text_mode == kWide)
    text.previous_word_wide(&position, static_cast<int>(flags));
  else
    text.previous_word(&position, static_cast<int>(flags));
}

// ---- Layout ----

void TextBox::layout_reset() {
  layout_drop();
  advances.clear();
  font_height = -1;
  line_height = -1;
}

void TextBox::layout_drop() {
  lines.clear();
  last_line = -1;
  layout_complete_ = false;
}

int TextBox::wrap_limit() const { return font_style_vertical(font.style) ? box_height : wrap_width; }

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
  if (word_wrap && wrap_width != INT_MAX) width = std::min(width, wrap_width);
  return std::max(width, 1);
}

FontDescriptor TextBox::state_font(const FormatState& state) const {
  FontDescriptor d = font;
  d.style = state.style;
  if (state.size_code == 'F') d.size = std::clamp(font.size * 0.75, 2.0, 200.0);
  if (state.size_code == 'f') d.size = std::clamp(font.size * 1.25, 2.0, 200.0);
  return d;
}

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
  if (align == 2 || (align == 0 && box_alignment == TextBox::kAlignCentre)) return TextBox::kLineCentred;
  if (align == 3 || (align == 0 && box_alignment == TextBox::kAlignRight)) return TextBox::kLineRight;
  return 0;
}

}  // namespace

void TextBox::line_state_open(TextBoxLine& l, const FormatState& state) const {
  l.start_style = static_cast<int32_t>(state.style);
  l.start_size = state.size_code;
  l.start_align = state.align;
}

void TextBox::line_state_close(TextBoxLine& l, const FormatState& state) const {
  l.end_style = static_cast<int32_t>(state.style);
  l.end_size = state.size_code;
  l.end_align = state.align;
  l.flags = l.start_style | align_flags(state.align, alignment);
}

int TextBox::unit_width(const Unit& u, int position, FontData* f, int* overhang, int* a_width) {
  *overhang = 0;
  *a_width = 0;
  if (!f) return 0;
  if (f->fixed_width) return f->fixed_width;
  FontData::Abc w;
  int c = u.value;
  HDC dc = canvas ? canvas->hdc : nullptr;
  if (password) {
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
    if (n > 32) width += f->kerning_get(static_cast<uint32_t>(c), static_cast<uint32_t>(n));
  }
  *overhang = w.c < 0 ? -w.c : 0;
  *a_width = w.a;
  return width;
}

bool TextBox::line_break(TextBoxLine& line, int& position, FormatState& state, FontData** current) {
  int n = length_get();
  line.start = position;
  line.count = 0;
  line.length = 0;
  if (position >= n) return true;
  int limit = wrap_limit();
  int tab = tab_width_get(*current);
  int x = 0, count = 0;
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
    if (u.value == kUnitEscapeEnd) {
      position += 1;
      count += 1;
      reached_end = true;
      break;
    }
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
    if (count > 0 && static_cast<int64_t>(x) + w + overhang > limit) {
      if (break_position > line.start) {
        position = break_position + 1;
        count = break_count;
        if (break_state.style != state.style || break_state.size_code != state.size_code) {
          state = break_state;
          canvas->font_pop();
          *current = canvas->font_push(state_font(state), true);
        }
        state.align = break_state.align;
      }
      if (position < n && unit_raw(position) == ' ') {
        ++position;
        if (position < n && unit_raw(position) == ' ') {
          ++position;
          ++count;
        }
      }
      break;
    }
    if (first && !(*current && (*current)->fixed_width) && a < 0) x = -a;
    x += w;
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

void TextBox::advances_fit(int position) {
  int n = length_get();
  if (advances.count != n) advances.resize(n);
  (void)position;  // every unit of a new line gets its advance when the line is measured
}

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
      int stop = tab > 0 ? (x / tab + 1) * tab : x;
      w = stop - x;
      trailing = 0;
    } else {
      int overhang, a;
      w = unit_width(u, position, *current, &overhang, &a);
      if (first && !((*current) && (*current)->fixed_width) && a < 0) {
        leading = -a;
        x = -a;
      }
      trailing = overhang;
    }
    first = false;
    adv[position] = advance_clamped(w);
    for (int k = 1; k < u.units && position + k < end; ++k) adv[position + k] = 0;
    x += w;
    sum += w;
    position += u.units;
  }
  for (; position < end; ++position) adv[position] = 0;
  l.width = sum + trailing;
  l.leading_overhang = leading;
}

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
  bool at_spaces = alignment == kAlignJustifySpaces && spaces > 0 && d > 0;
  int n = at_spaces ? spaces : chars - 1;
  if (n <= 0) return;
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
  for (int i = first_new; i <= last_line; ++i) {
    line_measure(i, &current);
    line_justify(i);
  }
  canvas->font_pop();
  canvas->font_pop();
  layout_busy = false;
  return ok;
}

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
  if (position >= laid_end) {
    lines.remove_last();
    --last_line;
    return;
  }
  // The line holding the position.
  int lo = 0, hi = last_line;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (lines.at(mid)->start <= position)
      lo = mid;
    else
      hi = mid - 1;
  }
  int held = lo;
  // The advances follow the text.
  if (length_change > 0) {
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
  int from = std::max(0, held - 1);
  FontData* base = canvas->font_push(font, true);
  const TextBoxLine& start_line = *lines.at(from);
  FormatState state{static_cast<uint32_t>(start_line.start_style), start_line.start_size, start_line.start_align};
  FontData* current = base ? canvas->font_push(state_font(state), true) : nullptr;
  advances_fit(0);
  int n = length_get();
  int p = start_line.start;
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
  if (reuse >= 0) {
    for (int i = from + fresh.count; i < lines.count; ++i) lines.at(i)->start += length_change;
  }
  last_line = lines.count - 1;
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

// ---- Queries ----

int TextBox::line_count_get() {
  if (single_line || length_get() == 0) return 1;
  layout_to(INT_MAX, INT_MAX);
  return last_line + 1;
}

int TextBox::line_count_visible_get() {
  int n = line_count_get();
  if (last_line >= 0 && lines.at(last_line)->count == 0 && n > 1) --n;
  return n;
}

bool TextBox::line_exists(int line) {
  if (line < 0) return false;
  layout_to(line, INT_MAX);
  return line <= last_line;
}

int TextBox::line_find(int offset) {
  if (single_line || offset <= 0) return 0;
  if (offset >= length_get()) {
    layout_to(INT_MAX, INT_MAX);
    return std::max(0, last_line);
  }
  layout_to(INT_MAX, offset);
  if (last_line < 0) return 0;
  int lo = 0, hi = last_line;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (lines.at(mid)->start <= offset)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

int TextBox::line_start_get(int line) { return line_exists(line) ? lines.at(line)->start : -1; }

int TextBox::line_end_get(int line) {
  return line_exists(line) ? lines.at(line)->start + lines.at(line)->count - 1 : -1;
}

int TextBox::line_char_count_get(int line) { return line_exists(line) ? lines.at(line)->count : -1; }

String TextBox::line_text_get(int line, bool with_break) {
  String out;
  if (!line_exists(line)) return out;
  const TextBoxLine& l = *lines.at(line);
  int units = with_break ? l.length : l.count;
  int unit = text_mode == kWide ? 2 : 1;
  out.replace_range(0, 0, text.data + l.start * unit, units * unit);
  return out;
}

int TextBox::font_height_get() {
  if (font_height >= 0) return font_height;
  if (!canvas) return -1;
  font_height = canvas->font_height_get(font);
  return font_height;
}

int TextBox::line_height_get() {
  if (line_height >= 0) return line_height;
  int fh = font_height_get();
  if (fh < 0) return -1;
  line_height = round_away(fh * line_spacing);
  half_leading = std::max(0, (line_height - fh) / 2);
  return line_height;
}

bool TextBox::line_visible(int line) {
  return line >= first_visible_line && line <= first_visible_line + visible_lines_get();
}

int TextBox::lines_fit() {
  if (box_height == INT_MAX) return line_limit;
  int lh = line_height_get();
  if (lh <= 0) return line_limit;
  return std::min(line_limit, std::max(0, (box_height - font_height_get()) / lh) + 1);
}

int TextBox::visible_lines_get() {
  int fit = lines_fit();
  int want = fit == INT_MAX ? INT_MAX : static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{first_visible_line} + fit));
  layout_to(want, INT_MAX);
  return std::min(fit, last_line + 1);
}

int TextBox::lines_below_get() { return line_count_get() - visible_lines_get(); }

int TextBox::lines_height_get(int n) {
  if (n <= 0) return 0;
  int line = line_height_get();
  return (n - 1) * line + std::max(line, font_height_get());
}

int TextBox::lines_height_total() {
  if (wrap_width < 0) return line_height_get();
  return lines_height_get(line_count_get());
}

int TextBox::height_needed_get() {
  int margins_px = canvas ? font_units_to_pixels(margins.top + margins.bottom, canvas) : 0;
  return margins_px + lines_height_total();
}

int TextBox::extent_get() {
  if (font_style_vertical(font.style)) {
    layout_to(INT_MAX, INT_MAX);
    return width_max_get();
  }
  return lines_height_total();
}

int TextBox::extent_needed_get() {
  int margins_px = canvas ? font_units_to_pixels(margins.top + margins.bottom, canvas) : 0;
  return margins_px + extent_get();
}

int TextBox::width_max_get() const { return width_max_range(0, last_line); }

int TextBox::width_max_range(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, last_line);
  int widest = 0;
  for (int i = first; i <= last; ++i) widest = std::max(widest, lines.at(i)->width);
  return widest;
}

int TextBox::width_max_visible() {
  int visible = visible_lines_get();
  return width_max_range(first_visible_line, first_visible_line + visible - 1);
}

int TextBox::line_align_offset(const TextBoxLine& l) const {
  if (wrap_width == INT_MAX) return 0;
  if (l.flags & kLineCentred) return std::max(0, (wrap_width - l.width) / 2);
  if (l.flags & kLineRight) return std::max(0, wrap_width - l.width);
  return 0;
}

int TextBox::char_at_x(int line, int x) {
  if (line < 0 || !layout_to(line, INT_MAX)) return -1;
  if (line > last_line) return length_get();
  const TextBoxLine& l = *lines.at(line);
  int position = line_align_offset(l);
  const int16_t* adv = advances.data + advances.start;
  for (int i = l.start; i < l.start + l.count; ++i) {
    if (i >= advances.count) return i;
    int a = adv[i];
    if (x < position + (a >> 1)) return i;
    position += a;
  }
  return l.start + l.count;
}

int TextBox::unit_x(int line, int index) {
  if (line < 0 || line > last_line) return 0;
  const TextBoxLine& l = *lines.at(line);
  int x = line_align_offset(l);
  const int16_t* adv = advances.data + advances.start;
  int stop = std::min(index, advances.count);
  for (int i = l.start; i < stop; ++i) x += adv[i];
  return x;
}

// ---- Text positions ----

int TextBox::code_point_at(int index) const {
  int n = length_get();
  if (index < 0 || index >= n) return 0;
  int c = unit_raw(index);
  if (text_mode == kWide && high_surrogate(c) && index + 1 < n) {
    int low = unit_raw(index + 1);
    if (low_surrogate(low)) return (c - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
  }
  return c;
}

int TextBox::index_x_get(int index, int line_hint) {
  if (index < 0 || !layout_to(INT_MAX, index)) return -1;
  auto holds = [&](int line) {
    if (line < 0 || line > last_line) return false;
    const TextBoxLine& l = *lines.at(line);
    return index >= l.start && (index < l.start + l.length || line == last_line);
  };
  int line = holds(line_hint) ? line_hint : line_find(index);
  if (line < 0 || line > last_line) return -1;
  const TextBoxLine& l = *lines.at(line);
  if (advances.count <= l.start) return 0;
  int stop = std::min({index, l.start + l.length, advances.count});
  const int16_t* adv = advances.data + advances.start;
  int x = 0;
  for (int i = l.start; i < stop; ++i) x += adv[i];
  return x;
}

int TextBox::advance_get(int index) {
  if (index < 0 || index >= length_get() || !layout_to(INT_MAX, index)) return -1;
  if (index >= advances.count || last_line < 0) return -1;
  const TextBoxLine& l = *lines.at(last_line);
  if (index >= l.start + l.length) return -1;  // not laid out yet
  return *advances.at(index);
}

int TextBox::column_get(int index) {
  int start = line_start_get(line_find(index));
  return start < 0 ? -1 : index - start;
}
