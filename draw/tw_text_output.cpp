// The canvas's text drawing: strings at a point or aligned in a rectangle
// (8-bit text in the ANSI code page and UTF-16 text side by side), kerning
// from the font's own tables, multi-line text, hotkey underlines and
// outlined text. Everything draws with the font, text colour and background
// mode selected in the canvas.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"

namespace {

// INT_MAX asks for the length up to the terminating zero; another length is taken as given, and a
// null text counts as empty.
int length_of(const char* text, int length) {
  if (!text) return 0;
  return length == INT_MAX ? static_cast<int>(std::strlen(text)) : length;
}

// Counts UTF-16 units, so a surrogate pair counts as 2.
int length_of(const char16_t* text, int length) {
  if (!text) return 0;
  if (length != INT_MAX) return length;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// The edges of a Rect belong to it, so equal edges still hold one pixel and are not inverted.
bool inverted(const Rect& r) { return r.right < r.left || r.bottom < r.top; }

bool is_break(int c) { return c == '\r' || c == '\n'; }

// Lines of a text for vertical centring: each break (CR, LF, CR LF, LF CR)
// once, plus one when the text does not end with a break.
template <class Char>
int lines_count(const Char* text, int n) {
  // "a\r\n\r\nb" gives 3: each CR LF counts once and the unbroken end adds one. Two equal breaks
  // in a row are two lines, and an empty text is one.
  int lines = 0;
  for (int i = 0; i < n; ++i) {
    if (!is_break(text[i])) continue;
    ++lines;
    if (i + 1 < n && is_break(text[i + 1]) && text[i + 1] != text[i]) ++i;
  }
  if (n == 0 || !is_break(text[n - 1])) ++lines;
  return lines;
}

}  // namespace

// Draws at a point with the clip as the clipping and opaque rectangle. Advances from the caller
// win over kTextKerning; with kerning they come from the font, and x moves by the leading amount
// it reports. False means that nothing was drawn.
bool Canvas::text_out_clipped(int x, int y, const char* text, const Rect& clip, int flags, int length, int* advances) {
  if (!hdc || !text) return false;
  // The cap is also the size of the kerned array below, so the two must change together.
  int n = std::min(length_of(text, length), kTextRectMax);
  if (n <= 0) return false;
  UINT options = 0;
  // GDI leaves out the right and bottom edges of a RECT while Rect includes them, hence the 1
  // added to each.
  RECT r{clip.left, clip.top, clip.right + 1, clip.bottom + 1};
  if (!(flags & kTextNoClip)) options |= ETO_CLIPPED;
  if (flags & kTextOpaque) options |= ETO_OPAQUE;
  int32_t kerned[kTextRectMax];
  FontData* font = font_data_current();
  if ((flags & kTextKerning) && !advances && font) {
    int32_t leading = 0;
    font->char_advances_get(text, n, kerned, leading);
    x += leading;
    advances = kerned;
  }
  return ExtTextOutA(hdc, x, y, options, &r, text, static_cast<UINT>(n), advances);
}

// The UTF-16 twin of text_out_clipped, with the same cap, counted in units here.
bool Canvas::text_out_clipped_wide(int x, int y, const char16_t* text, const Rect& clip, int flags, int length,
                                   int* advances) {
  if (!hdc || !text) return false;
  int n = std::min(length_of(text, length), kTextRectMax);
  if (n <= 0) return false;
  UINT options = 0;
  RECT r{clip.left, clip.top, clip.right + 1, clip.bottom + 1};
  if (!(flags & kTextNoClip)) options |= ETO_CLIPPED;
  if (flags & kTextOpaque) options |= ETO_OPAQUE;
  int32_t kerned[kTextRectMax];
  FontData* font = font_data_current();
  if ((flags & kTextKerning) && !advances && font) {
    int32_t leading = 0;
    font->char_advances_get_wide(text, n, kerned, leading, hdc);
    x += leading;
    advances = kerned;
  }
  return ExtTextOutW(hdc, x, y, options, &r, text, static_cast<UINT>(n), advances);
}

// Works out the starting point from the alignment flags and leaves clipping, opaque background and
// kerning to text_out_clipped. With none of the alignment flags the text starts at the top left
// corner and is not measured.
void Canvas::text_draw(const Rect& rect, const char* text, int flags, int length, int* advances) {
  if (!text || inverted(rect)) return;
  int n = length_of(text, length);
  if (n <= 0) return;
  int x = rect.left, y = rect.top;
  if (flags & (kTextCenterV | kTextCenterH | kTextRight)) {
    // Measures no more than text_out_clipped will draw, so that the alignment fits the visible
    // text.
    Size extent = text_extent(text, std::min(n, kTextRectMax));
    FontData* font = font_data_current();
    // A vertical font's text runs downwards, so its measured length becomes the height.
    if (font && font_style_vertical(font->descriptor.style)) std::swap(extent.width, extent.height);
    if (flags & kTextCenterH)
      x = (rect.left + rect.right - extent.width) / 2;
    else if (flags & kTextRight)
      x = rect.right - extent.width;
    // Text that is too wide starts at the left edge and loses its end: in a rectangle from 10 to
    // 50 an extent of 60 centres at 0, which is raised to 10.
    x = std::max(x, rect.left);
    if (flags & kTextCenterV) {
      y = (rect.top + rect.bottom - extent.height) / 2;
      if ((flags & kTextCenterCorrect) && font) y -= font->center_correction_get();
      y = std::max(y, rect.top);
    }
  }
  text_out_clipped(x, y, text, rect, flags, n, advances);
}

// Differs from text_draw when kTextCenterH and kTextRight are given together: here the pair is a
// mode of its own, while text_draw lets kTextCenterH win.
void Canvas::text_draw_wide(const Rect& rect, const char16_t* text, int flags, int length, int* advances) {
  if (!text || inverted(rect)) return;
  int n = length_of(text, length);
  if (n <= 0) return;
  int x = rect.left, y = rect.top;
  if (flags & (kTextCenterV | kTextCenterH | kTextRight)) {
    Size extent = text_extent_wide(text, std::min(n, kTextRectMax));
    FontData* font = font_data_current();
    if (font && font_style_vertical(font->descriptor.style)) std::swap(extent.width, extent.height);
    // Negative when the text does not fit. With both flags, an extent of 120 in a rectangle from 0
    // to 100 gives -20, and x becomes -20 too.
    int free = rect.right - rect.left - extent.width;
    if ((flags & kTextCenterH) && (flags & kTextRight)) {
      // Centred when it fits, else right-aligned (its start may leave the
      // rectangle: the end of the text stays visible).
      x = free >= 0 ? (rect.left + rect.right - extent.width) / 2 : rect.right - extent.width;
    } else {
      if (flags & kTextCenterH)
        x = (rect.left + rect.right - extent.width) / 2;
      else if (flags & kTextRight)
        x = rect.right - extent.width;
      x = std::max(x, rect.left);
    }
    if (flags & kTextCenterV) y = std::max(rect.top, (rect.top + rect.bottom - extent.height) / 2);
  }
  text_out_clipped_wide(x, y, text, rect, flags, n, advances);
}

// 'a' centres and 'b' aligns right; another letter means left. The text is centred vertically in
// each case.
void Canvas::text_draw_aligned(const Rect& rect, const char* text, char alignment, int length, int* advances) {
  int flags = kTextCenterV | (alignment == 'a' ? kTextCenterH : alignment == 'b' ? kTextRight : 0);
  text_draw(rect, text, flags, length, advances);
}

void Canvas::text_draw_aligned_wide(const Rect& rect, const char16_t* text, char alignment, int length,
                                    int* advances) {
  int flags = kTextCenterV | (alignment == 'a' ? kTextCenterH : alignment == 'b' ? kTextRight : 0);
  text_draw_wide(rect, text, flags, length, advances);
}

// Draws without clipping, kerning or a background rectangle, and has a cap of its own,
// kTextPointMax.
bool Canvas::text_out(int x, int y, const char* text, int length) {
  if (!hdc || !text) return false;
  int n = std::min(length_of(text, length), kTextPointMax);
  if (n <= 0) return false;
  return TextOutA(hdc, x, y, text, n);
}

bool Canvas::text_out_wide(int x, int y, const char16_t* text, int length) {
  if (!hdc || !text) return false;
  int n = std::min(length_of(text, length), kTextPointMax);
  if (n <= 0) return false;
  return TextOutW(hdc, x, y, text, n);
}

// The empty Rect is not used: with kTextNoClip and no kTextOpaque, ExtTextOutA gets no option that
// reads it.
void Canvas::text_at(int x, int y, const char* text, int length) {
  text_out_clipped(x, y, text, Rect(), kTextNoClip | kTextKerning, length, nullptr);
}

// Draws the text in pieces, leaving out each '&' and underlining the character after it. "A&File"
// draws "A", then an underlined "F", then goes on at 3 with "ile". A doubled "&&" shows one
// underlined '&'.
void Canvas::text_hotkey_draw(int x, int y, const String& text) {
  FontData* font = font_data_current();
  if (!hdc || !font) return;
  const char* t = text.c_str();
  int n = std::min(text.length, kTextPointMax);
  int pos = 0;
  while (pos < n) {
    const char* amp = static_cast<const char*>(std::memchr(t + pos, '&', static_cast<size_t>(n - pos)));
    int stop = amp ? static_cast<int>(amp - t) : n;
    if (stop > pos) {
      text_at(x, y, t + pos, stop - pos);
      x += font->text_width_get(t + pos, stop - pos);
    }
    // An '&' at the very end has nothing to underline and is not drawn.
    if (!amp || stop + 1 >= n) return;
    unsigned char hot = static_cast<unsigned char>(t[stop + 1]);
    // Kerning inside a piece comes from text_at, but the pairs across the joins have to be added
    // by hand, here and after the hotkey.
    if (stop > 0) x += font->kerning_get(static_cast<unsigned char>(t[stop - 1]), hot);
    char one = static_cast<char>(hot);
    text_out(x, y, &one, 1);
    int width = font->widths[hot];
    Brush line;
    line.create_solid(Color::from_word(text_color_get()));
    // One row high, as FillRect leaves out the bottom edge: a font height of 16 fills the row y +
    // 14.
    RECT under{x, y + font->height - 2, x + width, y + font->height - 1};
    if (line.get()) FillRect(hdc, &under, line.get());
    x += width;
    if (stop + 2 < n) x += font->kerning_get(hot, static_cast<unsigned char>(t[stop + 2]));
    pos = stop + 2;
  }
}

namespace {

template <class Char, class Draw>
void lines_draw(Canvas& canvas, Rect rect, const Char* text, int flags, int n, Draw draw) {
  FontData* font = canvas.font_data_current();
  int line_height = font ? font->height : canvas.text_extent("X", 1).height;
  if (flags & Canvas::kTextCenterV) {
    int lines = lines_count(text, n);
    // Centres the block of lines but does not let it start above the rectangle: 3 lines of 16 in a
    // rectangle from 0 to 100 start at 26.
    rect.top = std::max(rect.top, (rect.top + rect.bottom - line_height * lines) / 2);
    // Cleared so that draw does not centre each line again in what is left of the rectangle.
    flags &= ~Canvas::kTextCenterV;
  }
  int i = 0;
  while (i < n) {
    int start = i;
    while (i < n && !is_break(text[i])) ++i;
    if (i > start) {
      draw(rect, text + start, flags, i - start);
      // The rectangle shrinks from the top with each line. Once its top passes its bottom it is
      // inverted, and text_draw and text_draw_wide draw nothing more.
      rect.top += line_height;
    }
    while (i < n && is_break(text[i])) ++i;
  }
}

}  // namespace

// Each line goes through text_draw by itself, so the horizontal flags align the lines one by one.
void Canvas::text_lines_draw(const Rect& rect, const char* text, int flags, int length) {
  if (!hdc || !text || inverted(rect)) return;
  lines_draw(*this, rect, text, flags, length_of(text, length),
             [this](const Rect& r, const char* t, int f, int n) { text_draw(r, t, f, n, nullptr); });
}

void Canvas::text_lines_draw_wide(const Rect& rect, const char16_t* text, int flags, int length) {
  if (!hdc || !text || inverted(rect)) return;
  lines_draw(*this, rect, text, flags, length_of(text, length),
             [this](const Rect& r, const char16_t* t, int f, int n) { text_draw_wide(r, t, f, n, nullptr); });
}

// Records the text as a path, which is then stroked with the outline pen and filled with the
// brush. True only when that last step ran and succeeded.
bool Canvas::text_outline_draw(const Rect& rect, const char16_t* text, Color fill, Color outline, char alignment) {
  Brush brush;
  brush.create_solid(fill);
  Pen pen;
  pen.create_solid(outline, rounded_scale_x);
  brush_push(brush);
  object_select(pen.get());
  bool drawn = false;
  int n = length_of(text, INT_MAX);
  if (hdc && n > 0 && !inverted(rect)) {
    Size extent = text_extent_wide(text, n);
    int x = rect.left, y = rect.top;
    // Both edges count, hence the 1: a rectangle from 0 to 99 and an extent of 60 leave 40, so 'a'
    // starts at 20 and 'b' at 40. Text without room to spare starts at the left edge whatever the
    // alignment.
    int free_x = rect.right - rect.left + 1 - extent.width;
    int free_y = rect.bottom - rect.top + 1 - extent.height;
    if (free_x > 0) {
      if (alignment == 'a') x += free_x / 2;
      if (alignment == 'b') x = rect.right - extent.width + 1;
    }
    if (free_y > 0) y += free_y / 2;
    path_begin();
    TextOutW(hdc, x, y, text, std::min(n, kTextPointMax));
    path_end();
    drawn = path_stroke_fill();
  }
  // Runs on every path, drawn or not: the pen and brush are local and must be out of the canvas
  // before they are destroyed on return.
  object_pop();
  brush_pop();
  return drawn;
}
