// The text box's text, settings and queries; its layout (breaking the text
// into lines, measuring and justifying them, keeping them up to date as the
// text changes) is in tw_text_box_layout.cpp.
#include "draw/tw_text_box.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_text_box_internal.h"

using text_box_internal::high_surrogate;
using text_box_internal::low_surrogate;
using text_box_internal::round_away;

namespace {

// Characters that join the one before them: combining marks, spacing
// marks, the zero-width joiner, variation selectors.
bool joins_previous(UChar32 c) {
  // Variation selectors carry the Extend property, so they need no test of their own. The
  // zero-width joiner stays with the character before it, but the character after it starts a new
  // unit.
  int gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
  return gcb == U_GCB_EXTEND || gcb == U_GCB_SPACING_MARK || gcb == U_GCB_ZWJ;
}

}  // namespace

TextBox::TextBox() { font.set("Arial", 11.0, 0); }

// Both range tests are needed: strchr would find the terminator for 0, and it narrows its argument
// to a char, so 0x120 would pass as a space (0x20).
bool TextBox::word_break_standard(int c) { return c > 0 && c < 128 && std::strchr(" -;>\t/\\", c) != nullptr; }

// ---- Units ----

int TextBox::length_get() const {
  // Lengths and positions in this class count units: bytes in narrow text, 16-bit units in wide
  // text, where 10 stored bytes are 5 units. With neither mode set the box counts as empty.
  if (text_mode == kNarrow) return text.length;
  if (text_mode == kWide) return text.length / 2;
  return 0;
}

int TextBox::unit_raw(int index) const {
  // The cast keeps bytes above 127 positive: 0xE9 reads as 233, not -23. The index is not checked
  // here; callers compare it with length_get first.
  if (text_mode == kNarrow) return static_cast<unsigned char>(text.data[index]);
  return text.wdata()[index];
}

// Reads what starts at the position, which must lie inside the text, and tells how many units it
// takes, so that a caller can step on without splitting a pair, a break or an escape code.
TextBox::Unit TextBox::unit_read(int position) const {
  int n = length_get();
  int c = unit_raw(position);
  if (c == '\n' || c == '\r') {
    // A carriage return and a line feed form one break in either order, while two equal ones are
    // two breaks.
    int other = c == '\n' ? '\r' : '\n';
    return Unit{kUnitBreak, position + 1 < n && unit_raw(position + 1) == other ? 2 : 1};
  }
  if (escape && c == escape) {
    // An escape character with nothing after it still takes one unit, so a reader can step past
    // it.
    if (position + 1 >= n) return Unit{kUnitEscapeEnd, 1};
    int d = unit_raw(position + 1);
    // Doubling the escape character gives the character itself, as plain text.
    if (d == escape) return Unit{escape, 2};
    // A code "letter" that is a surrogate pair is taken whole.
    bool pair = text_mode == kWide && high_surrogate(d) && position + 2 < n && low_surrogate(unit_raw(position + 2));
    // Adding 0x10000 lifts a code above every 16-bit unit, so it cannot be taken for a character:
    // escape followed by b (0x62) gives 0x10062. For a pair the value holds just the high half.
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
      // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((m - 0xD800) << 10) + (unit_raw(position + units + 1) - 0xDC00);
      m_units = 2;
    }
    // The escape character is never absorbed as a mark, or the code it begins would be lost.
    if (escape && m == escape) break;
    if (!joins_previous(cp)) break;
    units += m_units;
  }
  // The value is the first unit alone, while the count covers everything joined to it: e followed
  // by a combining accent gives e and 2. code_point_at combines a surrogate pair.
  return Unit{c, units};
}

// ---- Text ----

void TextBox::text_set(const String& value) {
  // The mode is left as it was, so the value must already be in the box's form, unlike in
  // text_set_narrow and text_set_wide, which switch it.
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
  // String measures bytes, hence n * 2. A null value leaves n at 0 and empties the text.
  text.replace_range(0, text.length, value, n * 2);
  text_mode = kWide;
  layout_reset();
}

void TextBox::text_append(const char* value) {
  if (!value || !*value) return;
  // An empty box takes over the form of what is appended; a box with text keeps its mode and the
  // addition is converted to it.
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
  // The new text may continue the last line, so that line is dropped to be laid out again.
  // Clearing layout_complete_ makes the layout go on from there.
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

// All insertions end up here. Position and count are in units and are clamped to the text;
// converted must already be in the box's form, since its bytes are copied as they are.
void TextBox::text_replace(int position, int count, const String& converted, int maximum_length) {
  int length = length_get();
  position = std::clamp(position, 0, length);
  count = std::clamp(count, 0, length - position);
  int unit = text_mode == kWide ? 2 : 1;
  text.replace_range(position * unit, count * unit, converted.data, converted.length);
  int inserted = converted.length / unit;
  int end = position + count;
  // The limit applies to the whole text after the insertion, so the tail is lost, not the inserted
  // part: 3 units put at position 2 of a full box of 10 push out the last 3. A negative limit or
  // INT_MAX means none.
  if (maximum_length != INT_MAX && maximum_length >= 0 && length_get() > maximum_length) {
    text.replace_range(maximum_length * unit, (length_get() - maximum_length) * unit, nullptr, 0);
    // Everything from the position (or the cut, when that comes first) on
    // may have changed.
    int from = std::min(position, maximum_length);
    text_changed(from, length, length_get() - length);
    return;
  }
  // The arguments are the start of the change, its end in the old text and the growth: replacing 2
  // units at 4 by 5 gives (4, 6, 3). The text must already be changed at this point.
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

// Inserts a single unit. A character that needs a surrogate pair has to come through
// chars_insert_wide.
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
  // Unlike text_replace, a position outside the text is refused, not clamped; only the count is
  // cut to what is left.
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
  // The result is the number of units removed: 3 for "ab" followed by a space, a carriage return
  // and a line feed.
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

// Settings that change measured sizes (canvas, font, line spacing) call layout_reset; alignment,
// wrap width and tabs call layout_drop.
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
  // Ignored while scrolling is off. There is no upper bound here, so the line may lie past the end
  // of the text.
  if (scrolling_enabled) first_visible_line = std::max(0, line);
}

void TextBox::scrolling_enable(bool on) {
  scrolling_enabled = on;
  // Turning scrolling on or off returns to the top.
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

// ---- Queries ----

int TextBox::line_count_get() {
  if (single_line || length_get() == 0) return 1;
  // Counting needs the whole text laid out. last_line is an index, -1 when there are no lines, so
  // the count is one more.
  layout_to(INT_MAX, INT_MAX);
  return last_line + 1;
}

int TextBox::line_count_visible_get() {
  int n = line_count_get();
  // An empty last line, such as the one after a closing break, is not counted, but the result does
  // not fall below 1.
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
  // The end is inclusive and leaves out the break: start 10 and count 5 give 14. An empty line
  // gives its start less one.
  return line_exists(line) ? lines.at(line)->start + lines.at(line)->count - 1 : -1;
}

int TextBox::line_char_count_get(int line) { return line_exists(line) ? lines.at(line)->count : -1; }

String TextBox::line_text_get(int line, bool with_break) {
  String out;
  if (!line_exists(line)) return out;
  const TextBoxLine& l = *lines.at(line);
  // length includes the line's break and count does not; both are in units and become bytes below.
  int units = with_break ? l.length : l.count;
  int unit = text_mode == kWide ? 2 : 1;
  out.replace_range(0, 0, text.data + l.start * unit, units * unit);
  return out;
}

int TextBox::font_height_get() {
  // A negative value means not measured yet. Without a canvas nothing is stored, so a later call
  // with one can still measure.
  if (font_height >= 0) return font_height;
  if (!canvas) return -1;
  font_height = canvas->font_height_get(font);
  return font_height;
}

int TextBox::line_height_get() {
  if (line_height >= 0) return line_height;
  int fh = font_height_get();
  if (fh < 0) return -1;
  // Also sets half_leading, which is current only once this has run. A font height of 16 at
  // spacing 1.5 gives 24 and a half leading of 4; at spacing 0.8 it gives 13 and 0, as the leading
  // is never negative.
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
  // The first line needs just the font height, each further one a line height: a box of 100 with
  // font height 16 and line height 24 holds 84 / 24 + 1 = 4. At least one line fits unless
  // line_limit is lower.
  return std::min(line_limit, std::max(0, (box_height - font_height_get()) / lh) + 1);
}

int TextBox::visible_lines_get() {
  int fit = lines_fit();
  // The sum is made in 64 bits because a large first line plus the fit could overflow an int; it
  // is then capped at INT_MAX, which asks for all lines.
  int want = fit == INT_MAX ? INT_MAX : static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{first_visible_line} + fit));
  layout_to(want, INT_MAX);
  return std::min(fit, last_line + 1);
}

int TextBox::lines_below_get() { return line_count_get() - visible_lines_get(); }

int TextBox::lines_height_get(int n) {
  if (n <= 0) return 0;
  int line = line_height_get();
  // With tight spacing the last line still needs its full font height: 3 lines of height 13 in a
  // font of 16 take 2 * 13 + 16 = 42.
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
  // Text in a vertical font runs along this axis, so the extent is the longest line instead of the
  // stacked heights. The layout has to be complete first, as width_max_get looks only at lines
  // already made.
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
  // The range is cut to the lines that exist; an empty one gives 0.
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
  // adv is indexed by position in the whole text, not in the line, and the vector's data begins at
  // its start offset.
  const int16_t* adv = advances.data + advances.start;
  for (int i = l.start; i < l.start + l.count; ++i) {
    if (i >= advances.count) return i;
    int a = adv[i];
    // The left half of a character gives its own index, the right half the next: with two advances
    // of 10, x = 4 gives the first and x = 5 the second. Past the end of the line the result is
    // the position before its break.
    if (x < position + (a >> 1)) return i;
    position += a;
  }
  return l.start + l.count;
}

int TextBox::unit_x(int line, int index) {
  // Does no layout itself, so a line not made yet gives 0. The result includes the alignment
  // offset, which index_x_get leaves out.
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
    // The last line also accepts the index just past the text, where a caret can stand. A hint
    // that does not hold the index is replaced by a search.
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
  // Advances can exist beyond the lines made so far; those are withheld until a line covers them.
  if (index >= l.start + l.length) return -1;  // not laid out yet
  return *advances.at(index);
}

int TextBox::column_get(int index) {
  int start = line_start_get(line_find(index));
  return start < 0 ? -1 : index - start;
}
