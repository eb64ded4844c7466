// The table command: its cells collected from the running bytecode up to
// the matching tend, the column widths distributed over the table's width,
// each cell rendered as a small page of its column's width, and the
// borders, backgrounds and dividers drawn.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/tw_geometry.h"
#include "draw/tw_canvas.h"
#include "help/commands/tw_kpx_commands.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/properties/tw_kpx_properties.h"
#include "help/render/tw_kpx_render.h"
#include "help/render/tw_kpx_render_handlers.h"
#include "help/variables/tw_kpx_execute.h"

namespace {

// This bounds rows of cells and columns alike. A column's final width is held at kKPXLayoutLimit /
// kTableMaxCells, so even this many columns together stay within the layout limit.
constexpr int kTableMaxCells = 1024;
constexpr int kTableRounds = 10;
// This is 1048576. The largest sum of sides in a row's height, five values, is then 5242880, far
// below what an int holds.
constexpr int kTableSideLimit = 1 << 20;

enum class TableMode { Body, Header, Footer };

// The bytecode from one collection point to another, as a stream.
void table_take(const Streng& from, int start, int end, Streng* to) {
  // The range is half open, from start up to but not including end. The position is put at 0 so
  // that a later stream_run begins with the first command.
  to->buffer = String(from.buffer.c_str() + start, end - start);
  to->pos = 0;
}

// Reads the cells that follow the table command. False when the bytecode
// cannot be read (it ends before the tend).
bool table_collect(KPXDocument* d, KPXTable* t, int* cell_count) {
  // The running stream itself is read, so on success it stands just after the matching tend and
  // the cells' commands are not run again as ordinary page content.
  Streng* in = d->run_stream;
  if (!in) return false;
  int depth = 1, row = 0, cell = 0;
  TableMode mode = TableMode::Body;
  int start = in->pos;
  *cell_count = 0;
  KPXCommand c;
  while (true) {
    if (in->pos >= in->buffer.length) return false;
    if (!command_read(d, in, &c)) return false;
    if (c.id == kKPXTable) {
      ++depth;
      continue;
    }
    if (c.id == kKPXTend) {
      if (--depth == 0) return true;
      continue;
    }
    // Commands inside a nested table belong to that table. They are passed over without moving
    // start, so the whole nested table ends up in the bytecode of the outer cell and is laid out
    // when that cell runs.
    if (depth != 1) continue;
    Streng* target = nullptr;
    switch (c.id) {
      case kKPXTc:
        // Cells are numbered from 0 again whenever the mode changes. With two th and then a tc,
        // the headers go to columns 0 and 1 and the body cell to column 0.
        if (mode != TableMode::Body) {
          mode = TableMode::Body;
          cell = 0;
        }
        // Past the limit target stays null: the cell is dropped and not counted, but start still
        // moves on, so its content does not run into the next cell.
        if (cell < kTableMaxCells) {
          // Rows come into being only when a cell is stored. A tr with no cell after it adds no
          // row, while two tr in a row before a later cell leave an empty row between.
          if (t->rows.count <= row) t->rows.resize(row + 1);
          KPXRow* r = t->rows.at_or_null(row);
          if (r->cells.count <= cell) r->cells.resize(cell + 1);
          target = &r->cells.at_or_null(cell)->bytecode;
        }
        break;
      case kKPXTh:
      case kKPXTf: {
        TableMode wanted = c.id == kKPXTh ? TableMode::Header : TableMode::Footer;
        if (mode != wanted) {
          mode = wanted;
          cell = 0;
        }
        if (cell < kTableMaxCells) {
          KPXColumn* column = t->column_get(cell);
          target = wanted == TableMode::Header ? &column->header : &column->footer;
          (wanted == TableMode::Header ? t->has_header : t->has_footer) = true;
        }
        break;
      }
      case kKPXTr:
        ++row;
        cell = 0;
        mode = TableMode::Body;
        // Whatever stood between the last closed cell and the tr is left out, because the next
        // cell starts after the tr.
        start = in->pos;
        continue;
      // Any other command is cell content. It stays in the range because start is not moved.
      default: continue;
    }
    if (target) {
      // A cell is closed by the command that follows its content, and the range includes that
      // closing command, since the stream has already read past it.
      table_take(*in, start, in->pos, target);
      ++cell;
      *cell_count = std::max(*cell_count, cell);
    }
    start = in->pos;
  }
}

// What the table shares with its cells while it lays them out.
struct TableLayout {
  KPXTable* t = nullptr;
  int nc = 0;
  int left = 0;  // L
  int right = 0;  // R
  // Each width includes the cell's spacing and padding and, except in the last column, the divider
  // to its right.
  std::vector<int> widths;
};

struct CellResult {
  // The height of the content alone, without spacing and padding; the tallest cell decides the
  // row's height.
  int height = 0;
  int background = -1;  // index of the cell's background artifact; -1 none
};

// Lays a cell out by narrowing the document's own layout state to the column: list_indent becomes
// the left edge, page_width the right edge and Y the top. Only list_indent and page_width are
// restored here. The indents stay 0 and Y stays below the content, so kpx_table_run must set them
// once the table is done.
CellResult table_cell(KPXDocument* d, const TableLayout& layout, int column, int x, int y, Streng* content) {
  KPXTable* t = layout.t;
  CellResult out;
  for (int k : {kKPXVarIndentFirst, kKPXVarIndentLeft, kKPXVarIndentRight}) kpx_layout_set(d, k, 0);
  int saved_indent = d->list_indent, saved_width = d->page_width;
  d->list_indent = std::clamp(x + t->padding.x1 + t->spacing.x1, -kKPXLayoutLimit, kKPXLayoutLimit);
  line_reset(d);
  kpx_layout_set(d, kKPXVarParaLine, 0);
  kpx_layout_set(d, kKPXVarParaChar, 0);
  bool last = column == layout.nc - 1;
  // With x 10, a width of 100 and a divider of 2, the cell ends at 108; a right padding of 3 and
  // spacing of 1 then give a page width of 104.
  int right = x + layout.widths[static_cast<size_t>(column)] - (last ? 0 : t->divider_x);
  d->page_width = right - t->padding.x2 - t->spacing.x2;
  kpx_layout_set(d, kKPXVarY, y);
  // The background must come before the text in the drawing order, but its height is known only
  // after the text. An empty fill is recorded first and completed below. It is remembered by index
  // because more records are added in between.
  int placeholder = -1;
  if (output_active(d) && d->rendition) {
    placeholder = d->rendition->count();
    d->rendition->shape_add(kDrawFill, Rect());
  }
  // The column's template runs ahead of the content for header, body and footer cells alike, and
  // also where the row has no cell in this column.
  if (KPXColumn* c = t->columns.at_or_null(column)) stream_run(d, &c->template_code);
  if (content) stream_run(d, content);
  emit_content(d);
  int cy = kpx_layout_int(d, kKPXVarY);
  out.height = cy - y + 1;
  // An unfinished last line has not moved Y yet, so it is ended here and its height added. If y
  // and Y are both 50 and ending the line moves Y to 64, the height is 1 + 14 = 15.
  if (kpx_layout_int(d, kKPXVarLineChar) != 0) {
    line_end(d);
    out.height += kpx_layout_int(d, kKPXVarY) - cy;
    cy = kpx_layout_int(d, kKPXVarY);
  }
  if (placeholder >= 0 && d->rendition) {
    Artifact* a = d->rendition->records[static_cast<size_t>(placeholder)].get();
    int cellb = kpx_layout_int(d, kKPXVarCellBack);
    // Outside this range the cell has no background. The placeholder is then given kind 0 rather
    // than removed, which would shift the indices of the records after it.
    if (cellb >= 0 && cellb <= 0xFFFFFF) {
      a->rect = Rect(x, y - t->padding.y1 - t->spacing.y1, right, cy + t->padding.y2 + t->spacing.y2);
      a->values[0] = cellb;
      d->rendition->extent = std::max(d->rendition->extent, a->rect.bottom);
      out.background = placeholder;
    } else {
      a->kind = 0;
    }
  }
  if (d->rendition) {
    if (last)
      d->rendition->line_break_add();
    else
      d->rendition->tab_add();
  }
  d->list_indent = saved_indent;
  d->page_width = saved_width;
  return out;
}

// Renders a row of cells (body, header or footer) at K; answers the new K.
int table_row(KPXDocument* d, const TableLayout& layout, int k, const std::function<Streng*(int)>& content) {
  KPXTable* t = layout.t;
  int y = k + t->spacing.y1 + t->padding.y1;
  int h = 0;
  std::vector<int> backgrounds;
  int x = layout.left + t->border.x1;
  for (int c = 0; c < layout.nc; ++c) {
    CellResult r = table_cell(d, layout, c, x, y, content(c));
    h = std::max(h, r.height);
    if (r.background >= 0) backgrounds.push_back(r.background);
    x += layout.widths[static_cast<size_t>(c)];
  }
  k += h + t->spacing.y1 + t->padding.y1 + t->padding.y2 + t->spacing.y2 + t->divider_y;
  // The list has entries only when there is a rendition, so it needs no null check here.
  for (int b : backgrounds) {
    Artifact* a = d->rendition->records[static_cast<size_t>(b)].get();
    a->rect.bottom = k - 1;
    d->rendition->extent = std::max(d->rendition->extent, a->rect.bottom);
  }
  return k;
}

// Without a rendition the table is still measured and moves Y, but nothing is drawn.
void table_line(KPXDocument* d, int width, const Rect& r) {
  if (!d->rendition) return;
  d->rendition->pen_add(0, 0, width);
  d->rendition->shape_add(kDrawLine, r);
}

void table_fill(KPXDocument* d, const Rect& r, int color) {
  if (d->rendition) d->rendition->fill_add(r, static_cast<uint32_t>(color));
}

}  // namespace

// Starts from each column's evaluated width, then spreads the difference to total over the columns
// that can still give or take. A column stopped by its limit leaves a remainder for the next
// round. With total 300, widths of 100 and 100 and upper limits of 120 and 400, the first round
// gives 120 and 150, the second 120 and 165. The sum may still differ from total when no column
// can move or the rounds run out.
void table_widths_distribute(KPXTable* t, int nc, int total, double unit, std::vector<int>* widths) {
  widths->assign(static_cast<size_t>(nc), 0);
  std::vector<KPXWidthRange> ranges(static_cast<size_t>(nc));
  DivisionStepper shares;
  shares.start(100, nc);
  int64_t sum = 0;
  std::vector<int> shrinkable, growable;
  for (int c = 0; c < nc; ++c) {
    KPXWidthSpec spec = t->column_get(c)->width_spec;
    spec.nominal_percent = shares.next();
    KPXWidthRange& r = ranges[static_cast<size_t>(c)];
    r = width_spec_evaluate(spec, total, unit);
    (*widths)[static_cast<size_t>(c)] = r.width;
    if (r.lower < r.width) shrinkable.push_back(c);
    if (r.width < r.upper) growable.push_back(c);
    sum += r.width;
  }
  for (int round = 0; round < kTableRounds && sum != total; ++round) {
    int64_t diff = total - sum;
    const std::vector<int>& which = diff < 0 ? shrinkable : growable;
    if (which.empty()) break;
    DivisionStepper stepper;
    stepper.start(static_cast<int>(std::clamp<int64_t>(diff, INT32_MIN, INT32_MAX)), static_cast<int>(which.size()));
    for (int c : which) {
      int share = stepper.next();
      int& w = (*widths)[static_cast<size_t>(c)];
      const KPXWidthRange& r = ranges[static_cast<size_t>(c)];
      // Taking the limit together with w keeps a column already past its limit from moving against
      // the direction of the round.
      int next = diff < 0 ? std::max(w + share, std::min(r.lower, w)) : std::min(w + share, std::max(r.upper, w));
      sum += next - w;
      w = next;
    }
  }
  // A column wider than the layout's bound is held at it; the table is then
  // wider than any page anyway.
  for (int& w : *widths) w = std::clamp(w, 0, kKPXLayoutLimit / kTableMaxCells);
  for (int c = 0; c < nc; ++c) t->column_get(c)->width = (*widths)[static_cast<size_t>(c)];
}

// The table's record is the last entry of d->tables while it is laid out, and every return after
// add_new has to pop it. The templates are compiled first, then the cells collected, the widths
// settled, and the rows drawn before the lines and borders, whose extent depends on the rows'
// height.
bool kpx_table_run(KPXDocument* d, KPXCommand* c) {
  // A cell's table runs inside its cell: the depth is bounded so that no
  // document can run the stack out.
  if (d->tables.count >= kKPXMaxTableDepth) {
    render_error(d, "Tables are nested more than %d levels deep.", kKPXMaxTableDepth);
    return false;
  }
  KPXTable* t = d->tables.add_new();
  auto pop = [d] { d->tables.remove_last(); };
  String error;
  if (!table_properties_parse(t, kpx_param_text(*c, 0), &error)) {
    render_error(d, "Illegal table specification \"%s\"", error.c_str());
    pop();
    return false;
  }
  // Sides and dividers within a bound, so that no sum of them overflows.
  for (KPXSides* sides : {&t->margin, &t->spacing, &t->padding, &t->border})
    for (int* v : {&sides->x1, &sides->y1, &sides->x2, &sides->y2}) *v = std::clamp(*v, 0, kTableSideLimit);
  t->divider_x = std::clamp(t->divider_x, 0, kTableSideLimit);
  t->divider_y = std::clamp(t->divider_y, 0, kTableSideLimit);
  // Parameter k is the template for column k - 1. Compiling writes to d->output, which is pointed
  // at the column's stream meanwhile, and topics added on the way are dropped again.
  for (int k = 1; k < c->count(); ++k) {
    Streng source;
    source.buffer = kpx_param_text(*c, k);
    Streng* saved = d->output;
    int topics = d->topics.count;
    d->output = &t->column_get(k - 1)->template_code;
    compile_stream(d, &source, true);
    d->output = saved;
    while (d->topics.count > topics) d->topics.remove_last();
  }
  // Text still pending or a line still open is finished first, so that the table starts below it.
  if (!d->pending_text.is_empty() || kpx_layout_int(d, kKPXVarLineChar) != 0) {
    emit_content(d);
    line_end(d);
  }
  emit_content(d);
  int cells = 0;
  if (!table_collect(d, t, &cells)) {
    pop();
    return false;
  }
  // A negative nc means the number was not given, and the longest row of cells decides. With a
  // given number, cells beyond it are collected but not drawn.
  int nc = t->nc >= 0 ? t->nc : cells;
  if (nc == 0) {
    render_error(d, "Table cannot have 0 columns.");
    pop();
    return false;
  }
  nc = std::min(nc, kTableMaxCells);
  // Read before any cell runs, because table_cell sets all three to 0; they are put back at the
  // end.
  int il = kpx_layout_int(d, kKPXVarIndentLeft), ir = kpx_layout_int(d, kKPXVarIndentRight);
  int ih = kpx_layout_int(d, kKPXVarIndentFirst);
  // Summed in 64 bits and then clamped. With a page width of 600, a left indent of 10, margins of
  // 5 and borders of 1 on both sides, 577 is left for the columns.
  int64_t room = static_cast<int64_t>(layout_page_width(d)) - ir - 1 - il - d->list_indent - t->margin.x1 -
                 t->border.x1 - t->border.x2 - t->margin.x2;
  int available = static_cast<int>(std::clamp<int64_t>(room, -kKPXLayoutLimit, kKPXLayoutLimit));
  double unit = kpx_layout_double(d, kKPXVarFontSize) * 0.38;
  int total = width_spec_evaluate(t->width, available, unit).width;
  // With no room the table is skipped without an error. Its cells have already been read from the
  // stream, so they do not show up as page text.
  if (total <= 0) {
    pop();
    return true;
  }
  TableLayout layout;
  layout.t = t;
  layout.nc = nc;
  table_widths_distribute(t, nc, total, unit, &layout.widths);
  // The right edge follows from the widths actually reached, which may not add up to total.
  int64_t sum = 0;
  for (int w : layout.widths) sum += w;
  layout.left = std::clamp(d->list_indent + il + t->margin.x1, -kKPXLayoutLimit, kKPXLayoutLimit);
  layout.right = static_cast<int>(layout.left + t->border.x1 + sum + t->border.x2 - 1);
  const int L = layout.left, R = layout.right;
  const int y0 = kpx_layout_int(d, kKPXVarY) + t->margin.y1;
  if (t->border.y1 > 0) table_fill(d, Rect(L, y0, R, y0 + t->border.y1 - 1), t->border_color.y1);
  int k = y0 + t->border.y1;
  // The row's k already lies past the divider's strip, so the line goes half its width back: for k
  // 136 and a divider of 4 it is drawn at 134.
  auto divider = [&](int at) {
    int half = t->divider_y / 2;
    table_line(d, t->divider_y, Rect(L + half, at - half, R - half, at - half));
  };
  auto headers = [&](bool header) {
    return [t, header](int column) -> Streng* {
      KPXColumn* col = t->columns.at_or_null(column);
      return col ? (header ? &col->header : &col->footer) : nullptr;
    };
  };
  for (int r = 0; r < t->rows.count; ++r) {
    if (r == 0 && t->has_header) {
      k = table_row(d, layout, k, headers(true));
      if (t->divider_y > 0) divider(k);
    }
    KPXRow* row = t->rows.at_or_null(r);
    k = table_row(d, layout, k, [row](int column) -> Streng* {
      KPXCell* cell = row->cells.at_or_null(column);
      return cell ? &cell->bytecode : nullptr;
    });
    bool last = r == t->rows.count - 1;
    // The last row gets a line below it only if the footer follows. Its strip is counted in k
    // either way, and Q takes the final one off.
    if (t->divider_y > 0 && (!last || t->has_footer)) divider(k);
    if (last && t->has_footer) k = table_row(d, layout, k, headers(false));
  }
  const int Q = k + t->border.y2 - t->divider_y;
  if (t->divider_x > 0 && nc >= 2) {
    int x = L + t->border.x1;
    for (int col = 0; col < nc - 1; ++col) {
      // x is now the end of the column, whose last divider_x units are the divider, so the line is
      // centred half a divider back.
      x += layout.widths[static_cast<size_t>(col)];
      int at = x - t->divider_x / 2;
      table_line(d, t->divider_x, Rect(at, y0 + t->border.y1, at, Q - t->border.y2));
    }
  }
  if (t->border.x1 > 0)
    table_fill(d, Rect(L, y0 + t->border.y1 / 2, L + t->border.x1 - 1, Q - t->border.y2 / 2), t->border_color.x1);
  if (t->border.x2 > 0)
    table_fill(d, Rect(R - t->border.x2 + 1, y0 + t->border.y1 / 2, R, Q - t->border.y2 / 2), t->border_color.x2);
  if (t->border.y2 > 0) table_fill(d, Rect(L, Q - t->border.y2 + 1, R, Q), t->border_color.y2);
  // The cells left Y at their own ends, so it is set here from the table's bottom edge and margin.
  kpx_layout_set(d, kKPXVarY, Q + t->margin.y2);
  line_reset(d);
  kpx_layout_set(d, kKPXVarParaLine, 0);
  kpx_layout_set(d, kKPXVarParaChar, 0);
  kpx_layout_set(d, kKPXVarIndentFirst, ih);
  kpx_layout_set(d, kKPXVarIndentLeft, il);
  kpx_layout_set(d, kKPXVarIndentRight, ir);
  pop();
  return true;
}
