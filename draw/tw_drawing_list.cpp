// Recording, replaying and reading the text of drawing lists.
#include "draw/tw_drawing_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/tw_canvas.h"
#include "draw/tw_shape.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"

namespace {

// The byte 0xB7 is the middle dot in Windows-1252. The places that append this text pass its
// length as 2, so a longer bullet needs those changed too.
const char kBulletText[] = "\xB7 ";

// Edges count as part of both rectangles, so two that merely touch do meet.
bool rect_meets(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// A run with fewer widths than characters is cut to the widths, which lets the loops over a run
// index widths without a check of their own.
int DrawingRecord::run_length() const {
  if ((flags & kRunHasWidths) && static_cast<int>(widths.size()) < text.length) return static_cast<int>(widths.size());
  return text.length;
}

// Undoes the packing of font_add: the face is in text, the size in hundredths in value, and style,
// charset, orientation and escapement in values[0] to values[3]. A stored 975 is a size of 9.75.
FontDescriptor DrawingRecord::font() const {
  FontDescriptor f;
  f.face = text;
  f.size = value / 100.0;
  f.style = static_cast<uint32_t>(values[0]);
  f.charset = values[1];
  f.orientation = values[2];
  f.escapement = values[3];
  return f;
}

void DrawingList::clear() {
  records.clear();
  extent = 0;
}

// The list owns the record. The returned pointer stays good while more are added, because growth
// of the vector moves the unique_ptrs and not the records; clear() ends its life.
DrawingRecord* DrawingList::add(int kind) {
  records.push_back(std::make_unique<DrawingRecord>());
  records.back()->kind = kind;
  return records.back().get();
}

DrawingRecord* DrawingList::add_drawing(int kind, const Rect& rect) {
  DrawingRecord* r = add(kind);
  r->rect = rect;
  // The extent is the lowest bottom edge added so far. It is taken now, so a rectangle changed
  // later through the returned pointer does not move it.
  extent = std::max(extent, rect.bottom);
  return r;
}

DrawingRecord* DrawingList::last_of_kind(int kind) {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if ((*it)->kind == kind) return it->get();
  return nullptr;
}

DrawingRecord* DrawingList::font_add(const FontDescriptor& font) {
  // The font is packed into a probe first, so that the comparison sees the size as it would be
  // stored: 9.001 and 9 are both 900. Null means that the newest font record already holds this
  // font and nothing was added.
  DrawingRecord probe;
  probe.text = font.face;
  probe.value = static_cast<int32_t>(std::lround(font.size * 100));
  probe.values[0] = static_cast<int32_t>(font.style);
  probe.values[1] = font.charset;
  probe.values[2] = font.orientation;
  probe.values[3] = font.escapement;
  if (DrawingRecord* last = last_of_kind(kDrawFont)) {
    if (last->value == probe.value && std::equal(last->values, last->values + 4, probe.values) &&
        last->text.length == probe.text.length &&
        std::memcmp(last->text.c_str(), probe.text.c_str(), static_cast<size_t>(probe.text.length)) == 0)
      return nullptr;
  }
  DrawingRecord* r = add(kDrawFont);
  r->text = probe.text;
  r->value = probe.value;
  std::copy(probe.values, probe.values + 4, r->values);
  return r;
}

DrawingRecord* DrawingList::background_color_add(uint32_t color) {
  DrawingRecord* r = add(kDrawBackgroundColor);
  r->values[0] = static_cast<int32_t>(color);
  return r;
}

DrawingRecord* DrawingList::text_color_add(uint32_t color) {
  DrawingRecord* r = add(kDrawTextColor);
  r->values[0] = static_cast<int32_t>(color);
  return r;
}

// The style, colour and width go into values[0] to values[2], where drawing_list_play reads them.
// The width is in list units and is scaled during replay.
DrawingRecord* DrawingList::pen_add(int style, uint32_t color, int width) {
  DrawingRecord* r = add(kDrawPen);
  r->values[0] = style;
  r->values[1] = static_cast<int32_t>(color);
  r->values[2] = width;
  return r;
}

DrawingRecord* DrawingList::brush_add(int kind, uint32_t color) {
  DrawingRecord* r = add(kDrawBrush);
  r->values[3] = kind;
  r->values[4] = static_cast<int32_t>(color);
  return r;
}

DrawingRecord* DrawingList::brush_surface_add(const String& surface_text) {
  DrawingRecord* r = add(kDrawBrush);
  // Kind 2 marks a brush described by surface text in name. Replay turns it into a solid brush of
  // the surface's average colour.
  r->values[3] = 2;
  r->name = surface_text;
  return r;
}

DrawingRecord* DrawingList::switch_add(bool on) { return add(on ? kDrawSwitchOn : kDrawSwitchOff); }
DrawingRecord* DrawingList::line_break_add() { return add(kDrawLineBreak); }
DrawingRecord* DrawingList::tab_add() { return add(kDrawTab); }

DrawingRecord* DrawingList::text_add(const Rect& rect, const char* text, int length, const int32_t* widths,
                                     int value) {
  if (!text) return nullptr;
  // INT_MAX stands for zero-terminated text. Null or empty text adds no record and leaves the
  // extent alone, so callers must be ready for a null result. When widths are given there must be
  // one for each of the length bytes, since that many are copied.
  if (length == INT_MAX) length = static_cast<int>(std::strlen(text));
  if (length <= 0) return nullptr;
  DrawingRecord* r = add_drawing(kDrawText, rect);
  r->text.append(text, length);
  r->value = value;
  if (widths) {
    r->widths.assign(widths, widths + length);
    r->flags |= DrawingRecord::kRunHasWidths;
  }
  return r;
}

DrawingRecord* DrawingList::text_justified_add(const Rect& rect, const char* text, int length,
                                               const int32_t* widths) {
  DrawingRecord* r = text_add(rect, text, length, widths, 0);
  if (r) r->kind = kDrawJustifiedText;
  return r;
}

DrawingRecord* DrawingList::bitmap_add(const Rect& rect, const String& packed_dib) {
  DrawingRecord* r = add_drawing(kDrawBitmap, rect);
  r->name = packed_dib;
  return r;
}

DrawingRecord* DrawingList::line_add(const Rect& rect) { return add_drawing(kDrawLine, rect); }
DrawingRecord* DrawingList::frame_add(const Rect& rect) { return add_drawing(kDrawFrame, rect); }
DrawingRecord* DrawingList::box_add(const Rect& rect) { return add_drawing(kDrawBox, rect); }

DrawingRecord* DrawingList::circle_add(Point c, int radius) {
  // The square includes both edges: radius 5 around (10, 10) gives 5 to 15, which is 11 units
  // across. Replay adds 1 to the right and bottom for GDI, which leaves those edges out.
  return add_drawing(kDrawCircle, Rect(c.x - radius, c.y - radius, c.x + radius, c.y + radius));
}

DrawingRecord* DrawingList::disc_add(Point c, int radius) {
  return add_drawing(kDrawDisc, Rect(c.x - radius, c.y - radius, c.x + radius, c.y + radius));
}

DrawingRecord* DrawingList::fill_add(const Rect& rect, uint32_t color) {
  DrawingRecord* r = add_drawing(kDrawFill, rect);
  r->values[0] = static_cast<int32_t>(color);
  return r;
}

DrawingRecord* DrawingList::bullet_add(const Rect& rect, uint32_t color) {
  DrawingRecord* r = add_drawing(kDrawBullet, rect);
  r->values[0] = static_cast<int32_t>(color);
  return r;
}

int DrawingList::record_right_get(int index) const {
  const DrawingRecord* r = at(index);
  return r ? r->rect.right : INT_MAX;
}

// ---- Text ----

void DrawingList::text_in_rect(const Rect& rect, String* out) const {
  // Runs are taken in list order, not sorted by position. With widths, a run is cut to the
  // characters that reach into the rectangle horizontally; without them it is taken whole.
  out->clear_keep_buffer();
  bool bullet = false;
  bool have_previous = false;
  int previous_top = 0;
  for (const auto& p : records) {
    const DrawingRecord& r = *p;
    if (!r.is_drawing() || !rect_meets(r.rect, rect)) continue;
    if (r.kind == kDrawBullet) {
      bullet = true;
      continue;
    }
    if (!r.is_run()) continue;
    int n = r.run_length();
    int first = 0, last = n;
    if (r.flags & DrawingRecord::kRunHasWidths) {
      int x = r.rect.left;
      // Starting from n means that a run ending left of the rectangle yields nothing. For widths
      // of 10 from x = 0 and a rectangle from 25 to 45, first becomes 2, whose right edge is 30,
      // and last becomes 5, which starts at 50.
      first = n;
      for (int i = 0; i < n; ++i) {
        if (x + r.widths[static_cast<size_t>(i)] >= rect.left) {
          first = i;
          break;
        }
        x += r.widths[static_cast<size_t>(i)];
      }
      x = r.rect.left;
      for (int i = 0; i < n; ++i) {
        if (x >= rect.right) {
          last = i;
          break;
        }
        x += r.widths[static_cast<size_t>(i)];
      }
    }
    if (out->length > 0 && have_previous && r.rect.top != previous_top) {
      // A larger vertical gap becomes several line breaks, at least one. The extra 2 percent makes
      // up for spacing slightly under a whole number of lines: a distance of 59 with a height of
      // 20 becomes 60 and gives 3 breaks instead of 2.
      int gap = static_cast<int>(std::floor((r.rect.top - previous_top) * 1.02));
      int breaks = std::max(1, gap / std::max(10, r.rect.height()));
      for (int i = 0; i < breaks; ++i) out->append("\r\n", 2);
    }
    have_previous = true;
    previous_top = r.rect.top;
    // The bullet is held back until a run follows, so that it lands after the line breaks and
    // directly before its text. A bullet with no later run in the rectangle is dropped.
    if (bullet) {
      bullet = false;
      out->append(kBulletText, 2);
    }
    if (last > first) out->append(r.text.c_str() + first, last - first);
  }
}

bool DrawingList::text_between(DrawingPosition start, DrawingPosition end, String* out) const {
  out->clear_keep_buffer();
  // Positions are ordered by record index and then by offset, so a selection dragged backwards
  // gives the same text.
  if (start.record > end.record || (start.record == end.record && start.offset > end.offset)) std::swap(start, end);
  const DrawingRecord* first = at(start.record);
  const DrawingRecord* final = at(end.record);
  if (!first || !final) return false;
  // Line breaks and tabs are not tested by place; they are copied just when the latest run or
  // bullet before them was taken.
  bool taken_last = false;
  for (int i = 0; i < count(); ++i) {
    const DrawingRecord& r = *records[static_cast<size_t>(i)];
    if (r.kind == kDrawLineBreak || r.kind == kDrawTab) {
      if (taken_last) out->append(r.kind == kDrawLineBreak ? "\r\n" : "\t", r.kind == kDrawLineBreak ? 2 : 1);
      continue;
    }
    if (!r.is_run() && r.kind != kDrawBullet) continue;
    if (r.rect.bottom < first->rect.top) {
      taken_last = false;
      continue;
    }
    bool on_first_line = r.rect.top == first->rect.top;
    bool on_final_line = r.rect.top == final->rect.top;
    // A record must lie between the two ends in the list and also fit the selection on the page:
    // not below the final line, not left of the start on the first line, not right of the end on
    // the final one.
    if (r.rect.top > final->rect.bottom || (on_first_line && r.rect.right < first->rect.left) ||
        (on_final_line && r.rect.left > final->rect.right) || i < start.record || i > end.record) {
      taken_last = false;
      continue;
    }
    taken_last = true;
    if (r.kind == kDrawBullet) {
      out->append(kBulletText, 2);
      continue;
    }
    // The offsets matter only in the two end records, and clamping them lets an offset beyond the
    // run stand for its end.
    int from = i == start.record ? std::clamp(start.offset, 0, r.run_length()) : 0;
    int to = i == end.record ? std::clamp(end.offset, 0, r.run_length()) : r.run_length();
    if (to > from) out->append(r.text.c_str() + from, to - from);
  }
  int n = out->length;
  while (n > 0 && out->c_str()[n - 1] == '\t') --n;
  // Trailing breaks shrink to a single one: "ab", two line breaks and a tab end as "ab" and one
  // line break. Text without a trailing break gets none.
  int without_breaks = n;
  while (without_breaks > 0 && (out->c_str()[without_breaks - 1] == '\r' || out->c_str()[without_breaks - 1] == '\n'))
    --without_breaks;
  out->set_length(without_breaks);
  if (without_breaks < n) out->append("\r\n", 2);
  return true;
}

// Takes whole runs that touch the rows, whatever their horizontal place. Unlike the two methods
// above it does not clear out, so the text is added to what is there.
void DrawingList::text_in_rows(int top, int bottom, String* out) const {
  if (bottom < top) std::swap(top, bottom);
  bool have_last = false;
  int last_top = 0;
  for (const auto& p : records) {
    const DrawingRecord& r = *p;
    if (!r.is_run() || r.rect.bottom < top || r.rect.top > bottom) continue;
    if (!(have_last && r.rect.top == last_top)) out->append_after_newline(r.text.c_str(), r.run_length());
    else out->append(r.text.c_str(), r.run_length());
    have_last = true;
    last_top = r.rect.top;
  }
}

// ---- Replay ----

namespace {

// The GDI font of a descriptor on a canvas. The canvas's own font
// selection and text output will take this over.
HFONT font_of(Canvas& canvas, const FontDescriptor& f, const DrawingPlayer& player) {
  const double per_point =
      player.units_per_point > 0 ? player.units_per_point * player.scale_y : canvas.pixels_per_point_get();
  // GDI takes a negative height as the height of the characters and a positive one as that of the
  // whole cell.
  int height = -static_cast<int>(std::lround(f.size * per_point));
  return font_create(f.face.c_str(), height, f.style, f.charset, -1, f.escapement, f.orientation,
                     canvas.font_quality_get(), 0, 0, 0);
}

// A text run at its rectangle's top left, character by character at the
// recorded advances when it has them (justified runs spread them over the
// rectangle's width). The canvas's text output will take this over.
// The advances are list units, each character's place scaled from them.
void run_draw(HDC dc, const DrawingRecord& r, const Rect& at, double scale_x) {
  int n = r.run_length();
  if (!(r.flags & DrawingRecord::kRunHasWidths)) {
    TextOutA(dc, at.left, at.top, r.text.c_str(), n);
    return;
  }
  long long total = 0;
  for (int i = 0; i < n; ++i) total += r.widths[static_cast<size_t>(i)];
  // The space left over is shared among the n - 1 gaps through differences of running totals, so
  // no unit is lost: 7 units over 3 gaps give 2, 2 and 3. A run wider than its rectangle is not
  // squeezed.
  long long extra = r.kind == kDrawJustifiedText && n > 1 ? std::max<long long>(0, r.rect.width() - total) : 0;
  long long x = 0;
  // The position is summed in list units and scaled afresh for each character, so rounding does
  // not build up along the line. Advances of 3 at scale 0.5 place characters at 0, 1, 3 and 4.
  for (int i = 0; i < n; ++i) {
    TextOutA(dc, at.left + static_cast<int>(std::floor(static_cast<double>(x) * scale_x)), at.top, r.text.c_str() + i,
             1);
    x += r.widths[static_cast<size_t>(i)];
    if (extra > 0 && i < n - 1) x += extra * (i + 1) / (n - 1) - extra * i / (n - 1);
  }
}

// A list coordinate on the canvas: scaled down to the unit it starts in.
int list_unit_scaled(int value, double scale) {
  if (scale == 1.0) return value;
  // The clamp stays within a quarter of the int range on either side, which keeps the cast defined
  // and leaves room for the small sums done on the result.
  return static_cast<int>(std::clamp(std::floor(static_cast<double>(value) * scale), -1073741824.0, 1073741823.0));
}

}  // namespace

Rect drawing_rect_scaled(const Rect& r, double scale_x, double scale_y) {
  if (scale_x == 1.0 && scale_y == 1.0) return r;
  // Right and bottom are inclusive, so the unit after them is scaled and 1 taken off again.
  // Neighbours then stay neighbours: at 0.5, 0 to 9 becomes 0 to 4 and 10 to 19 becomes 5 to 9.
  // INT_MAX is not increased, as that would overflow.
  Rect out(list_unit_scaled(r.left, scale_x), list_unit_scaled(r.top, scale_y),
           list_unit_scaled(r.right == INT_MAX ? r.right : r.right + 1, scale_x) - 1,
           list_unit_scaled(r.bottom == INT_MAX ? r.bottom : r.bottom + 1, scale_y) - 1);
  // A rectangle that scales away keeps one unit: 2 to 2 at 0.5 gives left 1 and right 0, which is
  // raised to 1.
  out.right = std::max(out.right, out.left);
  out.bottom = std::max(out.bottom, out.top);
  return out;
}

// Replays the records in order and returns how many were drawn. State records are merely
// remembered, and a font, pen or brush is created when a visible drawing needs it, so state that
// applies to clipped drawings costs nothing. The canvas's objects are put back at the end.
int drawing_list_play(const DrawingList& list, DrawingPlayer& player) {
  Canvas* canvas = player.canvas;
  if (!canvas || !canvas->hdc_get() || list.records.empty()) return 0;
  HDC dc = canvas->hdc_get();
  canvas->stretch_mode_set(true);
  canvas->text_color_set(player.text_color);
  canvas->background_set(player.background_color);

  // Pending and selected state: the record that set it (null: the
  // player's initial one).
  Pen pen;
  Brush brush;
  pen.create(player.pen_style, Color::from_word(player.pen_color), list_unit_scaled(player.pen_width, player.scale_x));
  BrushSpec spec;
  spec.kind = player.brush_kind;
  spec.color = Color::from_word(player.brush_color);
  brush.create_from_spec(spec);
  if (!brush.get()) brush.create_hollow();
  canvas->object_select(pen.get() ? pen.get() : static_cast<HPEN>(GetStockObject(NULL_PEN)));
  canvas->brush_push(brush);
  HFONT initial_font = font_of(*canvas, player.font, player);
  HFONT previous_font = static_cast<HFONT>(SelectObject(dc, initial_font));
  HFONT current_font = initial_font;

  // Changes are found by comparing record pointers. Both start null and pending never returns to
  // null, so a difference means that pending can be dereferenced.
  const DrawingRecord* pending_font = nullptr;
  const DrawingRecord* selected_font = nullptr;
  const DrawingRecord* pending_pen = nullptr;
  const DrawingRecord* selected_pen = nullptr;
  const DrawingRecord* pending_brush = nullptr;
  const DrawingRecord* selected_brush = nullptr;
  uint32_t text_color = player.text_color, background = player.background_color;
  uint32_t selected_text_color = text_color, selected_background = background;
  Pen record_pen;
  Brush record_brush;

  Rect clip;
  bool clipped = clip_box_inclusive(*canvas, &clip);
  int drawn = 0;
  for (const auto& p : list.records) {
    const DrawingRecord& r = *p;
    switch (r.kind) {
      case kDrawFont: pending_font = &r; continue;
      case kDrawBackgroundColor: background = static_cast<uint32_t>(r.values[0]); continue;
      case kDrawTextColor: text_color = static_cast<uint32_t>(r.values[0]); continue;
      case kDrawPen: pending_pen = &r; continue;
      case kDrawBrush: pending_brush = &r; continue;
      default: break;
    }
    if (!r.is_drawing()) continue;
    Rect at = drawing_rect_scaled(r.rect, player.scale_x, player.scale_y);
    at.offset(player.origin.x, player.origin.y);
    if (clipped) {
      if (at.top > clip.bottom || at.bottom < clip.top) continue;
      // With whole_lines a drawing cut by the top or bottom of the clip is skipped too, so no half
      // lines appear.
      if (player.whole_lines && (at.top < clip.top || at.bottom > clip.bottom)) continue;
    }
    if (r.is_run()) {
      if (pending_font != selected_font) {
        HFONT f = font_of(*canvas, pending_font->font(), player);
        if (f) {
          SelectObject(dc, f);
          // The new font is selected before the old one is deleted, because GDI objects must not
          // be deleted while selected. If creation fails the old font stays, and marking the
          // record as selected avoids another try for each run.
          if (current_font != initial_font) DeleteObject(current_font);
          current_font = f;
        }
        selected_font = pending_font;
      }
      if (text_color != selected_text_color) canvas->text_color_set(selected_text_color = text_color);
      if (background != selected_background) canvas->background_set(selected_background = background);
    } else {
      if (pending_pen != selected_pen) {
        record_pen.create(pending_pen->values[0], Color::from_word(static_cast<uint32_t>(pending_pen->values[1])),
                          list_unit_scaled(pending_pen->values[2], player.scale_x));
        SelectObject(dc, record_pen.get() ? record_pen.get() : GetStockObject(NULL_PEN));
        selected_pen = pending_pen;
      }
      if (pending_brush != selected_brush) {
        BrushSpec b;
        b.kind = pending_brush->values[3];
        b.color = Color::from_word(static_cast<uint32_t>(pending_brush->values[4]));
        if (b.kind == 2) {
          Surface s;
          s.parse_text(pending_brush->name);
          b.kind = 1;
          b.color = s.average_color();
        }
        record_brush.create_from_spec(b);
        if (!record_brush.get()) record_brush.create_hollow();
        SelectObject(dc, record_brush.get());
        selected_brush = pending_brush;
      }
    }
    // Read for every drawing, but used just by fills and bullets, which keep their colour in
    // values[0] and don't depend on the selected brush record.
    Color color = Color::from_word(static_cast<uint32_t>(r.values[0]));
    switch (r.kind) {
      case kDrawText:
      case kDrawJustifiedText: run_draw(dc, r, at, player.scale_x); break;
      case kDrawBitmap: canvas->dib_draw(r.name.c_str(), r.name.length, at); break;
      case kDrawLine: canvas->line_draw(at); break;
      case kDrawFrame: canvas->rect_outline_hollow(at); break;
      case kDrawBox: canvas->rect_outline_current(at); break;
      // Equal start and end points make Arc draw the full ellipse outline.
      case kDrawCircle: Arc(dc, at.left, at.top, at.right + 1, at.bottom + 1, 0, 0, 0, 0); break;
      case kDrawDisc: Ellipse(dc, at.left, at.top, at.right + 1, at.bottom + 1); break;
      case kDrawFill: canvas->rect_fill(at, color); break;
      case kDrawBullet: canvas->ellipse_fill(at, color, Canvas::kEllipseSmooth); break;
      default: continue;
    }
    ++drawn;
  }
  // The record's pen and brush leave the device context before their
  // holders delete them.
  canvas->brush_pop();
  canvas->object_pop();
  // The caller's font goes back first, so that neither font deleted below is still selected.
  SelectObject(dc, previous_font);
  if (current_font != initial_font) DeleteObject(current_font);
  if (initial_font) DeleteObject(initial_font);
  return drawn;
}
