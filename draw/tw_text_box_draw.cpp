// Drawing a text box on a canvas: its visible lines at the positions its
// layout computed, the selection as bands of the selection background with
// selected text in the selection text colour, an optional block highlight,
// an optional background fill, vertical centring and horizontal scrolling.
#include <algorithm>
#include <climits>

#include "draw/tw_surface_objects.h"
#include "draw/tw_text_box.h"

namespace {

// Paints a text box onto a canvas, backgrounds first and text on top. TextBox::draw clears the
// selection bands, has the layout carried to the last visible line and hands over to render, which
// clips to the box's area, fills the background, the selection bands and the block highlight, then
// has lines_draw put out the characters. lines_draw collects them into batches sent with their
// laid-out advances, so the text lands where the layout measured it. render leaves the bands and
// block_rect behind in canvas coordinates, and selection_contains tests points against them, so
// its answers describe the last drawing.
void area_fill(Canvas& on, int left, int top, int right, int bottom, Color color) {
  if (!on.hdc || right < left || bottom < top || color.is_none()) return;
  Brush brush;
  if (!brush.create_solid(color)) return;
  // FillRect leaves out the right and bottom edges while the callers pass inclusive ones, hence
  // the + 1: left 10 and right 19 fill ten pixels.
  RECT r{left, top, right + 1, bottom + 1};
  FillRect(on.hdc, &r, brush.get());
}

void area_fill(Canvas& on, const Rect& r, Color color) { area_fill(on, r.left, r.top, r.right, r.bottom, color); }

// INT_MIN as the left edge marks a band that was not drawn; selection_contains skips such bands.
const Rect kUnset(INT_MIN, INT_MIN, INT_MIN, INT_MIN);

// A batch of characters going out in one text call.
template <class Char>
struct Batch {
  // Larger than kBatchChars because one wide character can take several units: 500 characters with
  // a few joined marks still fit into the 512 slots.
  Char chars[TextBox::kBatchUnits];
  int advances[TextBox::kBatchUnits];
  int units = 0;
  int characters = 0;
  int total = 0;
  int start_x = 0;
};

}  // namespace

bool TextBox::selection_exists() const {
  // selection_end is the last selected unit, not the one after it, so an end equal to the start
  // selects one unit.
  return selection_start >= 0 && selection_start < length_get() && selection_end >= selection_start;
}

bool TextBox::selection_contains(const Point& point) const {
  if (block_corners[0].x != INT_MIN) return block_rect.contains_point(point);
  if (selection_start < 0 || selection_start >= length_get()) return false;
  for (const Rect* band : {&band_first, &band_middle, &band_last}) {
    if (band->left != INT_MIN && band->contains_point(point)) return true;
  }
  return false;
}

bool TextBox::draw(Canvas& on, int x, int y) {
  band_first = band_middle = band_last = kUnset;
  int visible = visible_lines_get();
  int64_t last = int64_t{first_visible_line} + visible - 1;
  if (!layout_to(static_cast<int>(std::clamp<int64_t>(last, 0, INT_MAX)), INT_MAX)) return false;
  render(on, x, y, &lines, &advances, text_color, false);
  return true;
}

void TextBox::render(Canvas& on, int x, int y, const ValueVector<TextBoxLine>* with_lines,
                     const ValueVector<int16_t>* with_advances, Color color, bool plain) {
  if (!on.hdc) return;
  if (!font_style_vertical(font.style) && vertical_centring && box_height != INT_MAX) {
    // Half of the unused height goes above the text: a box of 100 with 40 needed moves y down by
    // 30. Text taller than the box stays at the top.
    int free = (box_height - height_needed_get()) / 2;
    if (free > 0) y += free;
  }
  int lh = std::max(0, line_height_get());
  int64_t height;
  // INT_MAX means no limit. With both limits set the smaller height wins: 3 lines of 16 pixels
  // give 48, which a box height of 40 cuts to 40.
  if (line_limit != INT_MAX || box_height != INT_MAX) {
    height = INT64_MAX;
    if (line_limit != INT_MAX) height = std::min<int64_t>(height, int64_t{line_limit} * lh);
    if (box_height != INT_MAX) height = std::min<int64_t>(height, box_height);
    height = std::max<int64_t>(height, 0);
  } else {
    height = int64_t{visible_lines_get()} * lh;
  }
  Rect area;
  area.left = x;
  area.top = y;
  area.right = wrap_width != INT_MAX ? static_cast<int>(std::min<int64_t>(int64_t{x} + wrap_width - 1, kAreaLimit))
                                     : kAreaLimit;
  area.bottom = static_cast<int>(std::clamp<int64_t>(int64_t{y} + height - 1, INT_MIN, INT_MAX));
  Rect clip = area;
  clip.bottom = std::min(clip.bottom, kAreaLimit);
  on.clip_push_rect(clip);

  // The end is not tested here; if it lies before the start, no unit passes both comparisons in
  // lines_draw and the colour never switches.
  bool selection = !plain && selection_start >= 0 && selection_start < length_get();
  bool banded = false;
  if (!plain && selection_exists()) {
    int sl = selection_start_line >= 0 ? selection_start_line : line_find(selection_start);
    int el = selection_end_line >= 0 ? selection_end_line : line_find(selection_end);
    // With tight line spacing the line step is smaller than the font height, so the band takes the
    // larger one to cover whole characters.
    int bh = std::max(lh, font_height_get());
    int base_x = x - horizontal_scroll;
    if (line_visible(sl)) {
      Rect band;
      band.left = base_x + unit_x(sl, selection_start);
      // The band ends one pixel before the left edge of the unit after the selection; if the
      // selection runs on to a later line, it extends to the right edge of the area.
      band.right = el == sl ? base_x + unit_x(el, selection_end + 1) - 1 : area.right;
      band.top = y + line_top_get(sl);
      band.bottom = band.top + bh - 1;
      // The background is filled around the band, not under it. What lies right of and below the
      // selection waits for the last band when that is on another line.
      if (background_fill) {
        area_fill(on, area.left, area.top, area.right, band.top - 1, background_color);
        area_fill(on, area.left, band.top, band.left - 1, band.bottom, background_color);
        if (el == sl) {
          area_fill(on, band.right + 1, band.top, area.right, band.bottom, background_color);
          area_fill(on, area.left, band.bottom + 1, area.right, area.bottom, background_color);
        }
      }
      band_first = band;
      area_fill(on, band, selection_background_color);
      banded = true;
    }
    int visible = visible_lines_get();
    if (el > sl + 1 && el - 1 >= first_visible_line && sl + 1 <= first_visible_line + visible) {
      Rect band;
      band.left = x;
      band.right = area.right;
      band.top = y + line_top_get(std::max(first_visible_line, sl + 1));
      band.bottom = line_visible(el) ? y + line_top_get(el - 1) + bh - 1 : area.bottom;
      band_middle = band;
      area_fill(on, band, selection_background_color);
      banded = true;
    }
    if (el > sl && line_visible(el)) {
      Rect band;
      band.left = x;
      band.right = base_x + unit_x(el, selection_end + 1) - 1;
      band.top = y + line_top_get(el);
      band.bottom = band.top + bh - 1;
      band_last = band;
      area_fill(on, band, selection_background_color);
      if (background_fill) {
        area_fill(on, band.right + 1, band.top, area.right, band.bottom, background_color);
        area_fill(on, area.left, band.bottom + 1, area.right, area.bottom, background_color);
      }
      banded = true;
    }
  }
  // Skipped once a band is drawn, since filling the whole area now would paint over it.
  if (!plain && background_fill && !banded) area_fill(on, area, background_color);

  bool block = !plain && block_corners[0].x != INT_MIN;
  if (block) {
    Rect r(std::min(block_corners[0].x, block_corners[1].x), std::min(block_corners[0].y, block_corners[1].y),
           std::max(block_corners[0].x, block_corners[1].x), std::max(block_corners[0].y, block_corners[1].y));
    if (lh > 0) {
      // Rounds the top down and the bottom up to whole lines. Integer division truncates towards
      // zero, so negative values need their own form: with lines of 16, a top of 20 becomes 16 and
      // -5 becomes -16, while a bottom of 20 becomes 32 and -5 becomes 0.
      r.top = (r.top >= 0 ? r.top / lh : -((-r.top + lh - 1) / lh)) * lh;
      r.bottom = (r.bottom >= 0 ? (r.bottom + lh - 1) / lh : -(-r.bottom / lh)) * lh;
    }
    int dx = x - horizontal_scroll, dy = y - first_visible_line * lh;
    block_rect = Rect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    area_fill(on, block_rect, selection_background_color);
  }

  on.text_color_set(color.word());
  int first = first_visible_line;
  // lines_draw takes an inclusive last line, so this asks for one line beyond the visible count;
  // lines_draw caps it to the laid-out lines and the clip cuts what sticks out.
  int last = static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{first} + visible_lines_get()));
  lines_draw(on, x, y + half_leading, clip.right, first, last, with_lines, with_advances, color, selection);
  // Draws the same lines a second time with the clip set to the block, so a character crossing the
  // block's edge changes colour at the edge itself.
  if (block) {
    on.clip_push_rect(block_rect);
    on.text_color_set(selection_text_color.word());
    lines_draw(on, x, y + half_leading, clip.right, first, last, with_lines, with_advances, selection_text_color,
               false);
    on.clip_pop();
    on.text_color_set(color.word());
  }
  on.clip_pop();
}

void TextBox::lines_draw(Canvas& on, int x, int y, int right_limit, int first, int last,
                         const ValueVector<TextBoxLine>* with_lines, const ValueVector<int16_t>* with_advances,
                         Color color, bool selection) {
  if (!on.hdc || first > last || first < 0) return;
  if (!layout_to(last, INT_MAX)) return;
  const ValueVector<TextBoxLine>& L = with_lines ? *with_lines : lines;
  const ValueVector<int16_t>& A = with_advances ? *with_advances : advances;
  if (first >= L.count) return;
  last = std::min(last, L.count - 1);
  const TextBoxLine& head = *L.at(first);
  // Only the first line's start state is loaded. Format codes carry across lines, so the state
  // then runs on through the loop as the codes are met.
  FormatState state{static_cast<uint32_t>(head.start_style), head.start_size, head.start_align};
  FontData* current = on.font_push(state_font(state), true);
  if (!current) return;
  int step = line_height_get();
  const int16_t* adv = A.data + A.start;
  bool wide = text_mode == kWide;
  Batch<char> narrow_batch;
  Batch<char16_t> wide_batch;
  bool in_selection = false;
  bool stopped = false;
  int line_y = y;

  // Sends the batch with the canvas's current font and colour and at line_y, so it must run before
  // one of these changes. While a batch fills, pen stays at its start; here it moves past the
  // batch, even when text beyond the right limit is not sent.
  auto flush = [&](int& pen) {
    if (wide) {
      Batch<char16_t>& b = wide_batch;
      if (b.units > 0 && b.start_x < right_limit)
        on.text_out_clipped_wide(b.start_x, line_y, b.chars, Rect(), Canvas::kTextNoClip, b.units, b.advances);
      if (b.units > 0) pen = b.start_x + b.total;
      b.units = b.characters = b.total = 0;
    } else {
      Batch<char>& b = narrow_batch;
      if (b.units > 0 && b.start_x < right_limit)
        on.text_out_clipped(b.start_x, line_y, b.chars, Rect(), Canvas::kTextNoClip, b.units, b.advances);
      if (b.units > 0) pen = b.start_x + b.total;
      b.units = b.characters = b.total = 0;
    }
  };

  for (int li = first; li <= last && !stopped; ++li) {
    const TextBoxLine& l = *L.at(li);
    int pen = x + l.leading_overhang + line_align_offset(l) - horizontal_scroll;
    int end = l.start + l.count;
    for (int p = l.start; p < end && p < A.count;) {
      Unit u = unit_read(p);
      if (selection) {
        // The characters gathered so far go out in the old colour before the switch. in_selection
        // lives outside the line loop, so a selection continues over line ends.
        if (!in_selection && p >= selection_start && p <= selection_end) {
          flush(pen);
          on.text_color_set(selection_text_color.word());
          in_selection = true;
        } else if (in_selection && p > selection_end) {
          flush(pen);
          on.text_color_set(color.word());
          in_selection = false;
        }
      }
      if (u.value >= 0x10000) {
        flush(pen);
        // If the code cannot be applied, drawing stops after this line; the font pushed above is
        // still popped at the end.
        if (!format_code_apply(u.value - 0x10000, state, on, &current)) {
          stopped = true;
          break;
        }
        p += u.units;
        continue;
      }
      if (u.value == kUnitBreak || u.value == kUnitEscapeEnd) {
        p += u.units;
        continue;
      }
      int a = adv[p];
      int batch_units = wide ? wide_batch.units : narrow_batch.units;
      // Applies before a batch has begun: with x 10, pen -5 and an advance of 8 the character ends
      // at 3 and is skipped; the next ends at 11 and starts a batch at 3, its hidden part left to
      // the clip.
      if (batch_units == 0 && pen + a <= x) {
        pen += a;  // scrolled out on the left: not sent
        p += u.units;
        continue;
      }
      int batch_chars = wide ? wide_batch.characters : narrow_batch.characters;
      int batch_total = wide ? wide_batch.total : narrow_batch.total;
      // Tested before the character is added. Joined marks can fill the unit slots before the
      // character count is reached, so wide text checks both.
      if (batch_chars >= kBatchChars || batch_total > kBatchPixels || (wide && wide_batch.units >= kBatchUnits))
        flush(pen);
      // A tab goes out as a blank whose laid-out advance makes the gap, and a password shows one
      // star per character, however many units it has.
      int shown = password ? '*' : u.value == '\t' ? ' ' : u.value;
      if (wide) {
        Batch<char16_t>& b = wide_batch;
        if (b.units == 0) b.start_x = pen;
        b.chars[b.units] = static_cast<char16_t>(shown);
        b.advances[b.units++] = a;
        b.total += a;
        ++b.characters;
        // The rest of the character (a pair's low half, joined marks)
        // follows at no advance; a full batch leaves them out.
        for (int k = 1; k < u.units && !password && b.units < kBatchUnits; ++k) {
          b.chars[b.units] = static_cast<char16_t>(unit_raw(p + k));
          b.advances[b.units++] = 0;
        }
      } else {
        Batch<char>& b = narrow_batch;
        if (b.units == 0) b.start_x = pen;
        b.chars[b.units] = static_cast<char>(shown);
        b.advances[b.units++] = a;
        b.total += a;
        ++b.characters;
      }
      p += u.units;
    }
    flush(pen);
    line_y += step;
  }
  if (in_selection) on.text_color_set(color.word());
  on.font_pop();
}
