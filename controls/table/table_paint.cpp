// The table's look: the skin background scrolled with the rows, the
// alternating row shade, the cells painted by column type (text, numbers,
// check boxes, glyphs, colour swatches, pictures, meter bars), the row and
// column dividers, the drop marker, the focus outline and the hint of an
// empty table. Password cells are masked whatever the width of their text.
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "controls/table/tw_table.h"
#include "draw/tw_border.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "system/tw_gdi_font.h"

namespace {

// A mode word: 0 off, 1 as the setting says, 2 (or anything else) on.
bool table_paint_mode_on(int32_t mode, int setting) {
  if (mode == 0) return false;
  if (mode == 1) return setting_bool_get(setting);
  return true;
}

// Decimal digits with a separator every three from the right.
String table_paint_grouped(const String& digits) {
  std::string in(digits.c_str()), out;
  // A leading sign is copied ahead and left out of the count, so that no separator can follow it
  // directly.
  size_t start = !in.empty() && (in[0] == '-' || in[0] == '+') ? 1 : 0;
  out.append(in, 0, start);
  const size_t count = in.size() - start;
  for (size_t i = 0; i < count; ++i) {
    // A comma goes in where a multiple of three digits remains. For -1234567 the count is 7 and
    // commas precede digits 1 and 4, giving -1,234,567. The test on i prevents a leading comma for
    // 123456.
    if (i > 0 && (count - i) % 3 == 0) out.push_back(',');
    out.push_back(in[start + i]);
  }
  return String(out.c_str());
}

// One "*" per character: UTF-16 surrogate pairs count once, and 8-bit
// text counts its bytes (the table's code pages are single-byte).
String table_paint_mask(const TableCell& cell) {
  int count = 0;
  if (cell.is_wide()) {
    const char16_t* text = cell.text.w_str();
    const int n = cell.text.length_wide();
    for (int i = 0; i < n; ++i) {
      // Skips the second half of a valid pair, so a letter followed by one pair, three units in
      // all, gives two stars. A half without its partner counts as a character of its own.
      if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
      ++count;
    }
  } else {
    count = cell.text.length;
  }
  return String(std::string(static_cast<size_t>(count), '*').c_str());
}

// A single line of 8-bit text: CR, LF, CR LF and LF CR each one blank.
String table_paint_one_line(const char* text, int length) {
  std::string out;
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // The second character is swallowed just when it differs from the first, so CR LF becomes
      // one blank while LF LF, an empty line in between, becomes two.
      if (i + 1 < length && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return String(out.c_str());
}

// The same for UTF-16 text.
String table_paint_one_line_wide(const char16_t* text, int length) {
  std::u16string out;
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const char16_t c = text[i];
    // Testing unit by unit is enough here, because CR and LF never occur as part of a surrogate
    // pair.
    if (c == u'\r' || c == u'\n') {
      if (i + 1 < length && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c) ++i;
      out.push_back(u' ');
    } else {
      out.push_back(c);
    }
  }
  String wide;
  wide.assign_wide(out.c_str(), static_cast<int>(out.size()));
  return wide;
}

// A column divider in its style: a plain fill, or a fill under bevelled
// bands that meet in the middle (raised, sunken, domed or bowled).
void divider_paint(Canvas& canvas, const Rect& line, Color color, TableDividerStyle style) {
  // The fill comes first and is the whole result for a style without a bevel; the bands go over
  // it.
  canvas.rect_fill(line, color);
  int type = kBorderSolid;
  switch (style) {
    case TableDividerStyle::Outset: type = kBorderOutset; break;
    case TableDividerStyle::Inset: type = kBorderInset; break;
    case TableDividerStyle::Dome: type = kBorderDome; break;
    case TableDividerStyle::Bowl: type = kBorderBowl; break;
    default: return;
  }
  const int width = line.right - line.left + 1;
  // Both edges belong to the rectangle, hence the + 1 in the width. A single pixel has no room for
  // a light and a dark side and keeps the plain fill.
  if (width < 2) return;
  // Half the width, rounded up, makes the bands from both sides meet: 4 pixels take 2 bands, 5
  // take 3.
  canvas.border_draw(line, type, color, (width + 1) / 2, 0);
}

}  // namespace

// ---- Layout values the paint reads ----

TableControl& TablePaintServices::table() { return static_cast<TableControl&>(*this); }

const TableControl& TablePaintServices::table() const { return static_cast<const TableControl&>(*this); }

int32_t TablePaintServices::rows_top_get() const { return table().rows_top(); }

int32_t TablePaintServices::line_top_get(int32_t line) const {
  return rows_top_get() + table().row_height * (line - table().top_row_get());
}

// Fills in the heights that the rest of the paint divides and multiplies by, so it must run before
// them, and with the table's font already selected, since the row height is taken from the current
// font.
void TableControl::paint_metrics_update(Canvas& canvas) {
  if (header_height <= 0 && column_count() > 0) header_height_update();
  // A height of 1 or less counts as not measured yet; a larger one is kept from paint to paint.
  if (row_height <= 1) {
    FontData* font = canvas.font_data_current();
    const int line = font && font->height > 0 ? font->height : line_height_ensure();
    // The line gets an eighth of its height as margin above and below, at least one pixel each: a
    // line of 16 with a gap of 1 gives 16 + 4 + 1 = 21. The minimum of 2 also keeps the division
    // below from meeting a zero.
    row_height = std::max(2, line + 2 * std::max(1, line / 8) + row_gap);
  }
  const Rect& inner = inner_rect_get();
  const int32_t rows_area = inner.bottom - rows_top_get() + 1;
  // Rounded up so that a partly visible last row counts and is painted: an area of 105 with rows
  // of 20 gives 6 lines.
  lines_visible = rows_area > 0 ? (rows_area + row_height - 1) / row_height : 0;
}

bool TablePaintServices::alternating_rows_get() const {
  return table_paint_mode_on(table().alternating_rows_mode, kSettingAlternatingRows);
}

// Tells just whether the dividers are wanted. The paint also needs a row gap, because the strips
// are drawn inside it.
bool TablePaintServices::row_dividers_get() const {
  return table_paint_mode_on(table().row_dividers_mode, kSettingRowDividers);
}

// When this is off the dividers still run through the heading band, and the cells' backgrounds
// widen to cover the space they leave between the rows' columns.
bool TablePaintServices::column_dividers_get() const {
  return table_paint_mode_on(table().column_divider_mode, kSettingShowColumnDividers);
}

// ---- The hooks' defaults ----

TableControl& TablePaintHooks::table() { return static_cast<TableControl&>(*this); }

// Text and background come in with the caller's defaults and are changed in place. The background
// is a skin element number, where a negative value means that nothing is painted behind the cell.
void TablePaintHooks::cell_style(Color& text, int& background, int32_t row, int32_t column, const TableCell& cell,
                                 TableColumnType type, char& alignment) {
  // The selection shows as the highlight pair: a selected row in the row
  // modes, the focused or a marked cell in the cell mode.
  if (type == TableColumnType::Colour) return;
  TableControl& t = table();
  const bool focused = row == t.focus_row() && column == t.focus_column();
  const auto state_colours = [&] {
    t.cell_colors_get(text, background, row, column,
                      !focused ? CellDrawState::Normal
                               : (t.cell_editor_is_open() ? CellDrawState::FocusedEditing : CellDrawState::Focused),
                      t.cell_color_flags);
  };
  // Without a visible selection each cell takes its state colours, including the focused one.
  if (!t.paint_state_.show_selection) return state_colours();
  bool highlighted = false;
  switch (t.selection_mode_get()) {
    case TableSelection::SingleRow: highlighted = row == t.focus_row(); break;
    case TableSelection::MultipleRows: highlighted = t.row_selected(row); break;
    case TableSelection::Cells:
      highlighted = (row == t.focus_row() && column == t.focus_column()) || cell.flags.has(CellFlag::Marked);
      break;
  }
  if (!highlighted) return state_colours();
  background = t.skin().highlight_background;
  const Color highlight_text = skin_color_get(t.skin().highlight_text);
  // The highlight text overrides even a cell's own colour; a skin that defines none leaves the
  // text as it was.
  if (!highlight_text.is_none()) text = highlight_text;
}

// INT_MAX is the caller's mark for the right-hand padding of right-aligned text, and it is
// answered with the indent of column 0.
int32_t TablePaintHooks::cell_padding(int32_t column) {
  return table().cell_indent_pixels(column == INT_MAX ? 0 : column);
}

// ---- Painting ----

void TableControl::paint(Canvas& canvas, const LookState& look) {
  // The selected font stays pushed on the canvas, so the exits after this one must pop it.
  if (!font_select(canvas)) return;
  paint_metrics_update(canvas);
  const Rect& inner = inner_rect_get();
  const int32_t divider = divider_width_get();
  const LookElements pair = look_elements_get(skin(), look);
  // Reset for each paint; cell_paint and cell_style read the colours and selection state from
  // here, so it has to be filled before the first cell.
  paint_state_ = PaintState{};
  paint_state_.text = skin_color_get(pair.text);
  paint_state_.background = pair.background;

  // 1. The background, its image moving with the scrolled rows.
  // The inner rectangle is the rows' area; the background reaches up over
  // the headings' band too, so that right of the last heading it shows.
  Rect area = inner;
  // A negative deflation grows the rectangle outwards by the border, since the inner rectangle
  // lies inside it.
  area.deflate(-border_px());
  area.top = rect_get().top;
  // Under the row button's corner too; the band of feature buttons below
  // is theirs and the window's.
  area.left = rect_get().left;
  // If the background cannot be painted, the rows are skipped, but the font is still popped and
  // the dividers are still laid out and drawn.
  if (!paint_element(canvas, area, pair.background, border_px(), PaintFlag::Sunken, 1.0,
                     Point(horizontal_scroll, top_row_get() * row_height))) {
    canvas.font_pop();
    column_dividers_paint(canvas);
    return;
  }
  const bool printing = canvas.is_print_target();
  const int32_t rows_top = rows_top_get();
  // Right edge of the last column, inclusive: an inner left of 10, a scroll of 30 and a span of
  // 400 give 379. It can lie to either side of the view's edge.
  const int32_t columns_right = inner.left - horizontal_scroll + columns_span_width() - 1;
  const bool column_dividers = column_dividers_get();
  const int32_t first = top_row_get();
  const int32_t last = std::min(row_count(), first + lines_visible);  // one past the last visible line

  // On a print target none of the row area is drawn here; the background before it and the
  // dividers after it still are.
  if (!printing) {
    // 2a. Every row at an odd position of the display order, shaded.
    if (alternating_rows_get()) {
      const Rect rows_area(inner.left, rows_top, columns_right + (column_dividers ? 0 : divider), inner.bottom);
      if (canvas.clip_push_rect(rows_area)) {
        const double brightness = setting_double_get(kSettingOddRowBrightness);
        // Setting the lowest bit gives the first odd position at or after the top row: 4 becomes
        // 5, and 5 stays. The shade thus belongs to the position in the order and does not flicker
        // between rows while scrolling.
        for (int32_t line = first | 1; line < last; line += 2) {
          const TableRow* r = row_record_at_position(line);
          if (!r || r->hidden) continue;
          const int32_t top = line_top_get(line);
          paint_element_render(canvas, Rect(rows_area.left, top, rows_area.right, top + row_height - row_gap - 1),
                               pair.background, brightness);
        }
        canvas.clip_pop();
      }
    }
    // 2b. The header strip right of the last column.
    if (paint_options.has(TablePaintOption::HeaderFiller) && header_height > 0 && columns_right < inner.right) {
      paint_element_render(canvas, Rect(columns_right + 1, rect_get().top + border_px(), inner.right, rows_top - 1),
                           kSkinWindowBackground, 1.0);
    }

    // 2c. The cells, clipped below the header.
    if (canvas.clip_push_rect(Rect(inner.left, rows_top, inner.right, inner.bottom))) {
      paint_state_.check_size = row_height * 3 / 4;
      // The highlight disappears when the keyboard focus is elsewhere, unless the table asks to
      // keep it.
      paint_state_.show_selection =
          look.keyboard_focus || paint_options.has(TablePaintOption::AlwaysShowSelection);
      paint_state_.enabled = look.enabled;
      Color row_divider = skin_element_color_get(kSkinTableDividerX);
      if (!look.enabled) row_divider = row_divider.brightness_adjusted(-0.15);
      const Color focus_divider = skin_element_color_get(kSkinTableDividerFocusX);
      const bool row_dividers = row_dividers_get() && row_gap > 0;
      const int32_t focus_line = focus_row_valid() ? row_position(focus_row()) : -1;
      // Runs along the columns in view coordinates. It must advance for a shown column even when
      // that one is skipped, or the later ones would be drawn too far left.
      int32_t x = inner.left - horizontal_scroll;
      for (int32_t c = 0; c < column_count(); ++c) {
        const TableColumn* col = column_get(c);
        if (!col->is_shown()) continue;
        const int32_t left = x;
        x += col->width + divider;
        if (left + col->width - 1 < inner.left) continue;
        // Columns follow from left to right, so once one begins beyond the view the rest do too.
        if (left > inner.right) break;
        // Control cells are not painted here, yet their column still gets its row dividers below.
        if (col->type != TableColumnType::Control) {
          for (int32_t line = first; line < last; ++line) {
            const int32_t row = row_at_position(line);
            const TableRow* r = row_record(row);
            if (!r || c >= static_cast<int32_t>(r->cells.size())) break;
            if (r->hidden) continue;
            const int32_t top = line_top_get(line);
            const Rect cell_rect(left, top, left + col->width - 1, top + row_height - row_gap - 1);
            // Without column dividers the cell's background also covers the gap to its right, so a
            // highlighted row shows no breaks.
            cell_paint(canvas, cell_rect, row, c, column_dividers ? 0 : divider);
          }
        }
        if (!row_dividers) continue;
        for (int32_t line = first; line < last; ++line) {
          const TableRow* r = row_record_at_position(line);
          if (!r || r->hidden) continue;
          const int32_t bottom = line_top_get(line) + row_height - 1;
          // The strip takes up the gap at the foot of the row. With a top of 40, a height of 20
          // and a gap of 1, the cell covers 40 to 58 and the strip is 59.
          const Rect strip(left, bottom - row_gap + 1, left + col->width - 1 + (column_dividers ? 0 : divider), bottom);
          // The focus colour goes to two strips: the one under the focused row and the one under
          // the line before it, which together frame the row.
          const bool at_focus = (line == focus_line || line + 1 == focus_line) && look.enabled &&
                                !paint_options.has(TablePaintOption::NoFocusRowDividers);
          canvas.rect_fill(strip, at_focus ? focus_divider : row_divider);
        }
      }

      // 3. The drop marker: where a dragged row would land.
      if (drop_row >= 0 && drop_row <= row_count()) {
        // A value equal to the row count means behind the last row. That position has no row to
        // look up, so the count itself serves as the line.
        const int32_t line = drop_row < row_count() ? row_position(drop_row) : row_count();
        if (line >= first && line <= last) {
          const int32_t top = line_top_get(line);
          // The marker reaches this far above and below the boundary: a row height of 20 gives
          // 1.2, cut to 1, so the bar is 3 pixels thick and 40 wide.
          const int32_t h = std::max(1, static_cast<int32_t>(0.06 * row_height));
          canvas.rect_fill(Rect(inner.left - horizontal_scroll, top - h, inner.left - horizontal_scroll + 2 * row_height, top + h),
                           focus_divider);
        }
      }

      // 4. The focus outline around the focused row.
      if (paint_options.has(TablePaintOption::FocusRect) && look.keyboard_focus && focus_line >= first &&
          focus_line < last) {
        const int32_t top = line_top_get(focus_line);
        const Rect outline(inner.left - horizontal_scroll, top, std::min(inner.right, columns_right),
                           top + row_height - row_gap - 1);
        paint_focus_rect(canvas, outline,
                         skin_color_get(selection_mode_get() == TableSelection::Cells ? kSkinTableText
                                                                                       : kSkinHighlight2Text));
      }

      // 5. The hint of an empty table.
      if (row_count() == 0 && look.enabled && hint.length_wide() > 0) {
        paint_hint(canvas, Rect(inner.left, rows_top, inner.right, inner.bottom), hint, font_get(),
                   hint_color_get(paint_state_.text, skin_element_color_get(pair.background)));
      }
      canvas.clip_pop();
    }
  }
  canvas.font_pop();
  // Comes after the clip is released, because the dividers also run through the heading band, and
  // last, so that they lie over the cells.
  column_dividers_paint(canvas);
}

// The rectangle is the cell without its gap; extra_right widens just the background. What the cell
// shows stays within the original rectangle.
void TableControl::cell_paint(Canvas& canvas, const Rect& rect, int32_t row, int32_t column, int32_t extra_right) {
  const TableColumn* col = column_get(column);
  const TableCell* cell = cell_get(row, column);
  if (!col || !cell) return;
  Color text = cell->color.is_none() ? paint_state_.text : cell->color;
  // An owner-drawn cell gets the first chance and ends the work if it draws. Check cells are left
  // out, as their own hook runs later, once the background and box fill are known.
  if (col->flags.has(ColumnFlag::OwnerDrawn) && col->type != TableColumnType::Check &&
      cell_owner_draw(canvas, rect, row, column)) {
    return;
  }
  // Stays -1 unless the style asks for an element, in which case it is painted; otherwise the row
  // shade underneath remains visible.
  int background = -1;
  char alignment = col->alignment_get();
  cell_style(text, background, row, column, *cell, col->type, alignment);
  Rect wide_rect = rect;
  wide_rect.right += extra_right;

  switch (col->type) {
    case TableColumnType::Check: {
      Color fill = skin_element_color_get(paint_state_.enabled ? kSkinCheckmarkBG : kSkinControlBackgroundDisabled);
      if (background >= 0 && paint_element_render(canvas, wide_rect, background, 1.0)) {
        // On a coloured background the box takes a slightly lighter tone of that colour, so that
        // it still stands out from the highlight.
        fill = skin_element_color_get(background).brightness_adjusted(0.13);
      }
      if (col->flags.has(ColumnFlag::OwnerDrawn) && check_cell_owner_draw(canvas, rect, row, column, text, fill)) return;
      Rect box_area = rect;
      if (col->cell_buttons()) {
        // A square of one row height is kept free at the right, and the box is centred in what
        // remains.
        box_area.right -= row_height;
        if (Picture* picture = cell->picture_get()) {
          const int32_t mid = (rect.left + rect.right + 1) / 2;
          canvas.picture_draw(*picture, Rect(mid, rect.top, mid + row_height - 1, rect.bottom), Canvas::kDrawTransparent,
                              setting_int_get(kSettingControlIconQuality), 1.0);
        }
      }
      const int32_t size = paint_state_.check_size;
      // Centres with inclusive edges: a cell from 0 to 99 and a box of 15 give (100 - 15) / 2 =
      // 42, so the box covers 42 to 56.
      const int32_t bx = (box_area.left + box_area.right + 1 - size) / 2;
      const int32_t by = (box_area.top + box_area.bottom + 1 - size) / 2;
      const int style = setting_bool_get(kSettingBlackControlEdge) ? 3 : 1;
      canvas.check_box_draw(Rect(bx, by, bx + size - 1, by + size - 1), fill,
                            skin_element_color_get(paint_state_.enabled ? kSkinCheckmarkFG : kSkinControlTextDisabled),
                            style | (cell_checked(row, column) ? Canvas::kDrawChecked : 0));
      return;
    }
    case TableColumnType::Glyph: {
      // The cell's text holds the glyph number. Empty or non-numeric text converts to 0 and leaves
      // just the background.
      const int glyph = std::atoi(cell->text.c_str());
      if (glyph <= 0) {
        if (background >= 0) paint_element_render(canvas, wide_rect, background, 1.0);
        return;
      }
      const Surface* surface = background >= 0 ? skin_element_get(background) : nullptr;
      // With a background surface at hand, the glyph and the surface go to the canvas in one call;
      // the plain path below insets the cell and squares it so the glyph keeps its proportions.
      if (surface) {
        canvas.surface_glyph_draw(rect, static_cast<unsigned>(glyph), text, *surface, 0, 0, 0.12f, 1.0);
        return;
      }
      Rect square = rect;
      square.deflate_by_fraction(0.12);
      square.make_square();
      glyph_draw(canvas, static_cast<unsigned>(glyph), square, text);
      return;
    }
    case TableColumnType::Colour:
      canvas.rect_fill(rect, Color::from_word(static_cast<uint32_t>(cell->slot)));
      return;
    default: break;
  }

  // Text, plain text and integer cells.
  const bool integer = col->type == TableColumnType::Integer;
  const double fraction = integer ? 0.0 : cell->fraction_get();
  // The meter's trough yields to a highlight, while the filled bar is painted in either case.
  if (fraction > 0 && background < 0) background = kSkinMeterBG;
  if (background >= 0) paint_element_render(canvas, wide_rect, background, 1.0);
  // An empty cell ends here with its background alone; even a cell with a fraction gets no filled
  // bar unless it has text.
  if (integer ? cell->flags.has(CellFlag::Empty) : cell->text.length == 0 && cell->text.length_wide() == 0) return;
  if (fraction > 0) {
    const int32_t w = rect.right - rect.left + 1;
    // Fractions above 1 are cut to the full width: 80 pixels at 0.33 give 26, at 1.5 they give 80.
    const int32_t filled = static_cast<int32_t>(std::lround(w * std::min(fraction, 1.0)));
    if (filled > 0) {
      paint_element_render(canvas, Rect(rect.left, rect.top, rect.left + filled - 1, rect.bottom), kSkinMeterFG, 1.0);
    }
  }
  Rect text_rect = rect;
  if (!integer && cell->flags.has(CellFlag::Picture | CellFlag::Number)) {
    // The picture takes four fifths of the row height, centred in a square as wide as the row is
    // high: 20 gives a side of 16 and a margin of 2.
    const int32_t side = static_cast<int32_t>(0.8 * row_height);
    const int32_t sx = rect.left + (row_height - side) / 2;
    const int32_t sy = rect.top + (rect.height() - side) / 2;
    const Rect square(sx, sy, sx + side - 1, sy + side - 1);
    if (Picture* picture = cell->picture_get()) {
      canvas.picture_draw(*picture, square, Canvas::kDrawTransparent, setting_int_get(kSettingControlIconQuality), 1.0);
    } else if (cell->slot > 0) {
      glyph_draw(canvas, static_cast<unsigned>(cell->slot), square, text);
    }
    // The text moves over even if neither picture nor glyph was drawn, which keeps it in line with
    // the rows that have one.
    text_rect.left += row_height;
  }
  // Just the text is withheld; background, meter bar and picture are on the canvas by now.
  if (!integer && col->layout_flags.has(ColumnLayoutFlag::ReadOnlyTextHidden) && cell->flags.has(CellFlag::Disabled)) {
    return;
  }
  if (text.is_none()) return;

  int flags = Canvas::kTextKerning | Canvas::kTextCenterV;
  if (alignment == kColumnAlignCentre) {
    flags |= Canvas::kTextCenterH;
  } else if (alignment == kColumnAlignRight) {
    flags |= Canvas::kTextRight;
    text_rect.right -= cell_padding(INT_MAX);
  } else {
    text_rect.left += cell_padding(column);
  }
  canvas.text_color_set(text.word());
  // A bold cell takes the bold face unless the table's font is bold.
  const bool bold = cell->flags.has(CellFlag::Bold) && !(font_get().style & kFontBold);
  if (bold) {
    FontDescriptor face = font_get();
    face.style |= kFontBold;
    // A failed push leaves nothing to pop, so the return here keeps the font stack balanced.
    if (!canvas.font_push(face, true)) return;
  }
  cell_text_paint(canvas, text_rect, *cell, *col, flags);
  if (bold) canvas.font_pop();
}

void TableControl::cell_text_paint(Canvas& canvas, Rect text_rect, const TableCell& shown, const TableColumn& of,
                                   int flags) {
  const TableCell* cell = &shown;
  const TableColumn* col = &of;
  const bool integer = col->type == TableColumnType::Integer;
  const bool multi_line = lines_per_row > 1;
  // Text of several lines begins at the top of the cell, so the vertical centring set by the
  // caller is taken out.
  if (multi_line) flags &= ~Canvas::kTextCenterV;

  // What the cell shows: a masked password, the grouped number, or its
  // text on one line.
  if (integer) {
    String shown = table_integer_text(*cell);
    if (col->layout_flags.has(ColumnLayoutFlag::DigitsGrouped)) shown = table_paint_grouped(shown);
    canvas.text_draw(text_rect, shown.c_str(), flags, shown.length, nullptr);
    return;
  }
  // Tested ahead of the wide and multi-line branches, so both widths of text are masked, and the
  // stars stay on a single line.
  if (col->is_password()) {
    const String mask = table_paint_mask(*cell);
    canvas.text_draw(text_rect, mask.c_str(), flags, mask.length, nullptr);
    return;
  }
  if (cell->is_wide()) {
    // Rows several lines high keep the text's own line breaks; the single-line path turns them
    // into blanks first.
    if (multi_line) {
      canvas.text_lines_draw_wide(text_rect, cell->text.w_str(), flags, cell->text.length_wide());
      return;
    }
    const String line = table_paint_one_line_wide(cell->text.w_str(), cell->text.length_wide());
    canvas.text_draw_wide(text_rect, line.w_str(), flags, line.length_wide(), nullptr);
    return;
  }
  if (multi_line) {
    canvas.text_lines_draw(text_rect, cell->text.c_str(), flags, cell->text.length);
    return;
  }
  const String line = table_paint_one_line(cell->text.c_str(), cell->text.length);
  canvas.text_draw(text_rect, line.c_str(), flags, line.length, nullptr);
}

// Besides drawing, this stores each shown column's divider rectangle in the column, including
// those scrolled out of view.
void TablePaintServices::column_dividers_paint(Canvas& canvas) {
  const int32_t divider = table().divider_width_get();
  if (divider < 1) return;
  Color normal = skin_element_color_get(kSkinTableDividerY);
  if (!table().is_enabled()) normal = normal.brightness_adjusted(-0.15);
  const Color focus = skin_element_color_get(kSkinTableDividerFocusY);
  const Rect& inner = table().inner_rect_get();
  const bool full = column_dividers_get();
  const TableDividerStyle style = static_cast<TableDividerStyle>(setting_int_get(kSettingTableDividerStyle));
  const bool focus_allowed = !table().table_flags.has(TableFlag::NoFocusHighlight) && table().is_enabled() &&
                             !table().paint_options.has(TablePaintOption::NoFocusColumnDividers);
  int32_t x = inner.left - table().horizontal_scroll;
  for (int32_t c = 0; c < table().column_count(); ++c) {
    TableColumn* col = table().column_get(c);
    if (!col->is_shown()) continue;
    // Next shown column, or the column count when none follows; the drop and focus tests below
    // both depend on it.
    const int32_t next = table().column_next_shown(c + 1);
    const int32_t left = x + col->width;
    x += col->width + divider;
    bool runs_down = full;
    // While a column is dragged, the divider at its landing place runs down through the rows. If
    // column 3 is hidden between 2 and 4, targets 3 and 4 both mean the divider after column 2.
    if (!runs_down && table().column_drop_target >= c + 1 && table().column_drop_target <= next) runs_down = true;
    const Rect line(left, table().rect_get().top, left + divider - 1, runs_down ? inner.bottom : rows_top_get() - 1);
    col->divider_rect = line;
    if (line.left > inner.right || line.right < inner.left) continue;
    // Highlights both sides of the focused column: its own divider and that of the shown column
    // before it.
    const bool at_focus = focus_allowed && (c == table().focus_column() ||
                                            (next < table().column_count() && next == table().focus_column()));
    divider_paint(canvas, line, at_focus ? focus : normal, style);
  }
}
