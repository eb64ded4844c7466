// Column widths: the minimum, default and content widths, fitting columns
// to their content, minimizing them, spreading the table's width over
// them, widths restored from text, the sums of widths, the divider between
// columns and the cell indent.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_user.h"
#include "window/tw_window.h"

namespace {

// The divider between columns without a window.
constexpr int32_t kDividerWithoutWindow = 4;
// The header's room beyond its caption.
constexpr int32_t kHeaderExtra = 4;

// Null without a window. Text cannot be measured then, and column_content_width answers 0.
Canvas* widths_canvas(const TableControl* table) {
  return table->window() ? table->window()->host_canvas() : nullptr;
}

}  // namespace

// The downcast holds because TableControl inherits TableWidths. An object of this class that is
// not part of a table must not call it.
TableControl& TableWidths::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableWidths::table() const { return static_cast<const TableControl&>(*this); }

int32_t TableWidths::column_width_get(int32_t column) const {
  TableColumn* col = table().column_get(column);
  return col ? col->width : -1;
}

// Raises the width to kColumnWidthMinimum and clears the provisional mark, so that
// provisional_widths_measure leaves a width set here alone. It requests no layout; that is left to
// the caller.
bool TableWidths::column_width_set(int32_t column, int32_t width) {
  TableColumn* col = table().column_get(column);
  if (!col) return false;
  col->width = std::max(kColumnWidthMinimum, width);
  col->width_provisional = false;
  return true;
}

// A heading can be measured for good only once the host is a real window with some client width.
// Until then default widths are marked provisional.
bool TableWidths::widths_measurable() const {
  const ControlHost* host = table().window();
  return host && host->host_is_window() && host->host_client_width() > 0;
}

// Gives each provisional column its default width anew. As the widths are measurable here,
// column_width_default clears the mark, and a second call leaves those columns alone.
void TableWidths::provisional_widths_measure() {
  if (!widths_measurable()) return;
  for (int32_t c = 0; c < table().column_count(); ++c) {
    if (table().columns_[c]->width_provisional) column_width_default(c);
  }
}

// The heading's natural width, a little extra room and, unless it is left out, one line height for
// the sort mark. A heading of 50 with a line height of 16 gives 50 + 4 + 16 = 70, or 54 with
// NoSortMark.
int32_t TableControl::column_min_width(int32_t column, FlagWord<ColumnWidthFlag> flags) {
  TableColumn* col = column_get(column);
  if (!col || !window()) return kColumnWidthMinimum;
  int32_t width = col->header.natural_width_get() + kHeaderExtra;
  if (!flags.has(ColumnWidthFlag::NoSortMark) && !col->layout_flags.has(ColumnLayoutFlag::NoSortMarkSpace) &&
      col->type != TableColumnType::Check) {
    width += line_height_ensure();
  }
  return std::max(kColumnWidthMinimum, width);
}

// The least width times the column's factor, capped at half the window. A least width of 70 with a
// factor of 2 wants 140, but a client width of 200 caps it at 100. The cap can therefore take a
// column below its column_min_width, though not below kColumnWidthMinimum.
int32_t TableWidths::column_default_width(int32_t column) {
  TableColumn* col = table().column_get(column);
  if (!col) return kColumnWidthMinimum;
  const double wanted = table().column_min_width(column, ColumnWidthFlag::None) * col->width_factor;
  // Half the window's width; half the screen's before the window has one.
  int32_t half = screen_width_get() / 2;
  if (ControlHost* host = table().window(); host && host->host_client_width() > 0) half = host->host_client_width() / 2;
  // Compared as doubles before the cast, so that a large factor is capped first and cannot
  // overflow the integer.
  const int32_t width = static_cast<int32_t>(std::min(wanted, static_cast<double>(half)));
  return std::max(kColumnWidthMinimum, width);
}

int32_t TableWidths::column_width_default(int32_t column) {
  const int32_t width = column_default_width(column);
  // This clears the provisional mark, so the mark has to be set after it, not before.
  column_width_set(column, width);
  // Made before the window could measure its heading: measured again once
  // it can.
  if (TableColumn* col = table().column_get(column)) col->width_provisional = !widths_measurable();
  return width;
}

// The widest display text among the rows that are not hidden, without the cell indent. Check and
// glyph columns give 0, as does a table without a canvas.
int32_t TableWidths::column_content_width(int32_t column) {
  TableColumn* col = table().column_get(column);
  if (!col || col->type == TableColumnType::Check || col->type == TableColumnType::Glyph) return 0;
  Canvas* canvas = widths_canvas(&table());
  if (!canvas || !canvas->hdc) return 0;
  // An editor open in this column may hold text that its cell lacks, so it is finished before the
  // cells are measured. Finishing it can destroy the table, hence the check after it.
  if (column == table().focus_column_) {
    ControlRef self(&table());
    table().cell_edit_finish();
    if (!self.alive()) return 0;
  }
  if (!canvas->font_push(table().font_get(), true)) return 0;
  int32_t widest = 0;
  for (int32_t r = 0; r < table().row_count(); ++r) {
    if (table().row_hidden(r)) continue;
    String text = table().cell_display_text_get(r, column);
    widest = std::max(widest, canvas->text_width_wide(text.w_str(), text.length_wide()));
  }
  // Pairs with the font_push above; a return added between the two would leave the font on the
  // canvas.
  canvas->font_pop();
  return widest;
}

// Fits one column to its content, its indents on both sides and its editor's buttons. Content of
// 80 with an indent of 3 and one button of 20 gives 106. A fixed-width column gets its default
// width instead.
bool TableWidths::column_fit(int32_t column, FlagWord<ColumnWidthFlag> flags) {
  TableColumn* col = table().column_get(column);
  if (!col) return false;
  if (col->layout_flags.has(ColumnLayoutFlag::FixedWidth)) {
    column_width_default(column);
  } else {
    int32_t width = std::max(0, column_content_width(column)) + 2 * cell_indent_pixels(column);
    col = table().column_get(column);
    if (!col) return false;
    if (!flags.has(ColumnWidthFlag::NoButtons)) {
      if (const Combobox* choices = col->choices.get()) {
        // The choices' buttons stand beside the text in the editor.
        const auto& buttons = choices->feature_buttons;
        // The first button counts only with DropButtonAlways; otherwise the sum starts at the
        // second.
        const bool first = choices->combo_flags.has(ComboFlag::DropButtonAlways);
        for (size_t i = first ? 0 : 1; i < buttons.size(); ++i) width += buttons[i]->natural_width_get();
      } else if (col->flags.has(ColumnFlag::NoChoices)) {
        width += table().row_height;
      }
    }
    width = std::min(width, inner_width_get() - divider_width_get() + 1);
    // Applied after the cap, so the heading's least width wins even where it is wider than the
    // view.
    width = std::max(
        width, table().column_min_width(column, flags.has(ColumnWidthFlag::NoSortMark) ? ColumnWidthFlag::NoSortMark
                                                                                       : ColumnWidthFlag::None));
    column_width_set(column, width);
  }
  // NoRelayout leaves out the reveal as well as the layout. The reveal can destroy the table, so
  // the layout is requested only while it lives.
  if (!flags.has(ColumnWidthFlag::NoRelayout)) {
    ControlRef self(&table());
    table().column_reveal(column, TableRevealFlag::None);
    if (self.alive()) table().layout_request();
  }
  return true;
}

bool TableWidths::column_width_minimize(int32_t column, FlagWord<ColumnWidthFlag> flags) {
  if (!table().column_get(column)) return false;
  int32_t width = table().column_min_width(column, ColumnWidthFlag::None);
  // At least one inch at the window's resolution, taken as 96 pixels without a window.
  if (flags.has(ColumnWidthFlag::AtLeastDpi))
    width = std::max(width, table().window() ? table().window()->host_dpi_x() : 96);
  column_width_set(column, width);
  ControlRef self(&table());
  if (!flags.has(ColumnWidthFlag::NoReveal)) table().column_reveal(column, TableRevealFlag::None);
  if (self.alive() && !flags.has(ColumnWidthFlag::NoRelayout)) table().layout_request();
  return true;
}

// Without rows there is nothing to fit, so the columns take their default widths and no notice is
// sent. Otherwise the notices enclose the whole change.
void TableWidths::columns_fit(FlagWord<ColumnWidthFlag> flags) {
  if (table().row_count() == 0) {
    for (int32_t c = 0; c < table().column_count(); ++c) column_width_default(c);
  } else {
    ControlRef self(&table());
    table().columns_width_notice(11456, false);
    if (!self.alive()) return;
    for (int32_t c = 0; c < table().column_count() && self.alive(); ++c) {
      // The single fits request no layout of their own, which spares one layout for each column.
      FlagWord<ColumnWidthFlag> each = ColumnWidthFlag::NoRelayout;
      each.set(ColumnWidthFlag::NoSortMark, flags.has(ColumnWidthFlag::NoSortMark));
      each.set(ColumnWidthFlag::NoButtons, flags.has(ColumnWidthFlag::NoButtons));
      column_fit(c, each);
    }
    if (!self.alive()) return;
    // Kind 3 starts from the widths just fitted, and WholePixels refuses when no room is left, so
    // this step widens columns but does not shrink them.
    if (flags.has(ColumnWidthFlag::Distribute)) column_widths_distribute(3, ColumnWidthFlag::WholePixels);
    table().columns_width_notice(11456, true);
    if (!self.alive()) return;
  }
  if (!flags.has(ColumnWidthFlag::NoRelayout)) table().layout_request();
}

void TableWidths::columns_minimize(FlagWord<ColumnWidthFlag> flags) {
  ControlRef self(&table());
  table().columns_width_notice(11145, false);
  if (!self.alive()) return;
  for (int32_t c = 0; c < table().column_count(); ++c) {
    // The caller's other flags, such as AtLeastDpi, still reach each column; the layout follows
    // once, after the loop.
    column_width_minimize(c, flags.with(ColumnWidthFlag::NoRelayout | ColumnWidthFlag::NoReveal));
  }
  table().columns_width_notice(11145, true);
  if (self.alive() && !flags.has(ColumnWidthFlag::NoRelayout)) table().layout_request();
}

void TableWidths::column_widths_default(FlagWord<ColumnWidthFlag> flags) {
  ControlRef self(&table());
  table().columns_width_notice(11064, false);
  if (!self.alive()) return;
  for (int32_t c = 0; c < table().column_count(); ++c) column_width_default(c);
  table().columns_width_notice(11064, true);
  if (self.alive() && !flags.has(ColumnWidthFlag::NoRelayout)) table().layout_request();
}

// Takes a basis width for each column, then shares what is left of the table's width among the
// columns that are not fixed. The kind picks the basis: 1 the default widths, 3 the present ones,
// 5 the content, others the least widths.
bool TableWidths::column_widths_distribute(int32_t kind, FlagWord<ColumnWidthFlag> flags) {
  if (kind == 0 || !table().is_displayed() || table().columns_.empty()) return false;
  const int32_t count = table().column_count();
  const int32_t available = inner_width_get() - count * divider_width_get();
  if (available <= 0) return false;
  std::vector<int32_t> basis(count);
  int64_t sum = 0;
  bool any_free = false;
  for (int32_t c = 0; c < count; ++c) {
    switch (kind) {
      case 1: basis[c] = column_default_width(c); break;
      case 3: basis[c] = table().columns_[c]->width; break;
      case 5: {
        int32_t content = column_content_width(c) + 2 * cell_indent_pixels(c);
        content = std::max(content, table().column_min_width(c, ColumnWidthFlag::None));
        if (flags.has(ColumnWidthFlag::AtLeastDefault)) content = std::max(content, column_default_width(c));
        basis[c] = content;
        break;
      }
      default: basis[c] = table().column_min_width(c, ColumnWidthFlag::None); break;
    }
    // Kind 4 leaves the sum at 0, so the whole available width is shared out, not just what the
    // basis leaves over.
    if (kind != 4) sum += basis[c];
    if (!table().columns_[c]->layout_flags.has(ColumnLayoutFlag::FixedWidth)) any_free = true;
  }
  int64_t extra = available - sum;
  if (extra == 0 || (flags.has(ColumnWidthFlag::WholePixels) && extra < 1) || !any_free) return false;
  // Negative room would shrink the free columns below their basis; with this flag they keep it and
  // the table may be wider than its view.
  if (flags.has(ColumnWidthFlag::AtLeastDefault) && extra < 0) extra = 0;
  if (kind == 5) extra = 0;
  int32_t free_count = 0;
  for (int32_t c = 0; c < count; ++c) {
    if (!table().columns_[c]->layout_flags.has(ColumnLayoutFlag::FixedWidth)) ++free_count;
  }
  // Whole pixels, stepped so that the remainder spreads evenly.
  int64_t given = 0;
  int32_t k = 0;
  for (int32_t c = 0; c < count; ++c) {
    int64_t width = basis[c];
    if (!table().columns_[c]->layout_flags.has(ColumnLayoutFlag::FixedWidth)) {
      // Each share is the difference of two running totals, so the shares add up to extra exactly.
      // With 10 pixels and 3 free columns the totals are 3, 6 and 10, and the shares 3, 3 and 4.
      const int64_t upto = extra * (k + 1) / free_count;
      const int64_t mine = upto - given;
      given = upto;
      ++k;
      // For kind 4 the larger of the basis and the equal share: with 300 pixels and least widths
      // of 70 and 200, the shares of 150 give 150 and 200.
      width = kind == 4 ? std::max<int64_t>(basis[c], mine) : basis[c] + mine;
    }
    if (flags.has(ColumnWidthFlag::InnerWidthCap)) width = std::min<int64_t>(width, inner_width_get());
    width = std::clamp<int64_t>(width, kColumnWidthMinimum, INT32_MAX);
    table().columns_[c]->width = static_cast<int32_t>(width);
    table().columns_[c]->width_provisional = false;
  }
  if (!flags.has(ColumnWidthFlag::NoRelayout)) table().layout_request();
  return true;
}

// Reads widths such as "120,80,60". Null or empty text sets the defaults and still answers false.
// They are collected first and applied only if the whole text parses and their number matches the
// columns, so bad text changes nothing.
bool TableWidths::column_widths_from_text(const char* text) {
  if (!text || !*text) {
    for (int32_t c = 0; c < table().column_count(); ++c) column_width_default(c);
    return false;
  }
  std::vector<int32_t> widths;
  const char* p = text;
  for (;;) {
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // No digits where a number must stand, as after a trailing comma.
    if (end == p) return false;
    widths.push_back(static_cast<int32_t>(std::clamp<long>(value, kColumnWidthRestoredMinimum, INT32_MAX)));
    while (*end == ' ') ++end;
    if (*end == 0) break;
    if (*end != ',') return false;
    p = end + 1;
  }
  if (static_cast<int32_t>(widths.size()) != table().column_count()) return false;
  for (int32_t c = 0; c < table().column_count(); ++c) {
    table().columns_[c]->width = widths[c];
    table().columns_[c]->width_provisional = false;
  }
  return true;
}

// Shown columns, each with its divider. With widths 100, 50 (hidden) and 80 and a divider of 4,
// this gives 188, columns_width_sum 180 and columns_span_width 192.
int32_t TableWidths::columns_width_total() const {
  int32_t total = 0;
  for (const auto& col : table().columns_) {
    if (col->is_shown()) total += col->width + divider_width_get();
  }
  return total;
}

int32_t TableWidths::columns_width_sum() const {
  int32_t total = 0;
  for (const auto& col : table().columns_) {
    if (col->is_shown()) total += col->width;
  }
  return total;
}

// Unlike columns_width_total, a hidden column still counts its divider here.
int32_t TableWidths::columns_span_width() const {
  int32_t total = 0;
  for (const auto& col : table().columns_) total += (col->is_shown() ? col->width : 0) + divider_width_get();
  return total;
}

// The distance from the first column's left edge to column n, hidden columns taking no room. The
// column count itself is out of range and gives -1.
int32_t TableWidths::column_offset(int32_t n) const {
  if (n < 0 || n >= table().column_count()) return -1;
  int32_t offset = 0;
  for (int32_t c = 0; c < n; ++c) {
    if (table().columns_[c]->is_shown()) offset += table().columns_[c]->width + divider_width_get();
  }
  return offset;
}

// Fewer than fit when the rows end early: 20 visible lines over 50 shown rows with the first line
// at 45 give 5.
int32_t TableWidths::lines_shown() const {
  return std::max(0, std::min(table().lines_visible, table().shown_rows_ - table().first_line_));
}

int32_t TableWidths::lines_first_count_shown() const {
  return std::max(0, std::min(table().lines_first_count, table().shown_rows_ - table().first_line_));
}

// Scales with the resolution and the font size. A setting of 0.25 at 96 dpi and size 10 gives 3.6,
// rounded up to 4, so a setting above zero never loses its divider to rounding.
int32_t TableWidths::divider_width_get() const {
  if (!table().window()) return kDividerWithoutWindow;
  const double width =
      setting_double_get(kSettingTableDividerWidth) * table().window()->host_dpi_x() * control_font_size_get() * 0.015;
  return std::max(0, static_cast<int32_t>(std::ceil(width)));
}

// In font units, not pixels; the first column of a borderless table gets twice the indent.
double TableWidths::cell_indent_get(int32_t column) const {
  return column == 0 && table().state_has(ControlState::Borderless) ? 2 * table().cell_indent : table().cell_indent;
}

int32_t TableWidths::cell_indent_pixels(int32_t column) const {
  return font_units_to_pixels(cell_indent_get(column), widths_canvas(&table()));
}

int32_t TableWidths::inner_width_get() const {
  const Rect& inner = table().inner_rect_get();
  // The rectangle's right edge is inclusive: left 0 and right 499 make 500 pixels.
  return inner.right - inner.left + 1;
}
