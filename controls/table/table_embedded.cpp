// What the table carries inside it: the heading button of every column,
// the embedded control of every cell of a control column, and each row's
// own controls after the last column. The table places them over its
// columns and lines, shows and hides them with itself and with the
// scrolling, and clips them to its area; its teardown commits an open
// editor before anything goes.
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "draw/tw_canvas.h"

namespace {

// A control's rectangle that puts it nowhere.
const Rect kNowhere(-1, -1, -2, -2);

}  // namespace

void TableControl::embedded_display_set(bool on) {
  if (is_displayed() != on) return;
  ControlRef self(this);
  if (!on) {
    cell_editor_close(EditorCloseFlag::None);
    if (!self.alive()) return;
  }
  for (int32_t c = column_count() - 1; c >= 0; --c) {
    TableColumn* col = column_get(c);
    if (!col) continue;
    col->header.display_set(on);
    if (!self.alive()) return;
    if (col->type != TableColumnType::Control) continue;
    for (int32_t r = row_count() - 1; r >= 0; --r) {
      if (Control* control = cell_control_get(r, c)) control->display_set(on);
      if (!self.alive()) return;
    }
  }
  for (int32_t r = 0; r < row_count(); ++r) {
    if (!row_has_controls(r)) continue;
    for (Control* control : row_controls_get(r)) {
      if (!Control::is_alive(control)) continue;
      control->display_set(on);
      if (!self.alive()) return;
    }
  }
}

Control* TableControl::row_control_add(int32_t row, std::unique_ptr<Control> control) {
  TableRow* r = row_record(row);
  if (!r || !control) return nullptr;
  Control* c = control.get();
  r->controls.push_back(std::move(control));
  subcontrol_add(c);
  if (window()) c->window_set(window());
  ControlRef self(this);
  if (is_displayed()) {
    c->display_set(true);
    if (self.alive()) embedded_place();
  }
  return self.alive() ? c : nullptr;
}

bool TableControl::row_control_remove(int32_t row, Control* control) {
  TableRow* r = row_record(row);
  if (!r) return false;
  for (auto it = r->controls.begin(); it != r->controls.end(); ++it) {
    if (it->get() != control) continue;
    // Out of the row first: its destructor may reach back to the table.
    std::unique_ptr<Control> gone = std::move(*it);
    r->controls.erase(it);
    gone.reset();
    if (is_displayed()) embedded_place();
    return true;
  }
  return false;
}

bool TableControl::row_has_controls(int32_t row) const {
  const TableRow* r = row_record(row);
  return r && !r->controls.empty();
}

std::vector<Control*> TableControl::row_controls_get(int32_t row) const {
  std::vector<Control*> out;
  if (const TableRow* r = row_record(row)) {
    for (const auto& c : r->controls) out.push_back(c.get());
  }
  return out;
}

void TableControl::embedded_place() {
  const Rect& inner = inner_rect_get();
  if (!is_shown() || (inner.left == 0 && inner.top == 0 && inner.right == 0 && inner.bottom == 0)) return;
  ControlRef self(this);
  const Rect& box = rect_get();
  double scale_x = 1.0;
  double scale_y = 1.0;
  if (window()) window()->host_scales_get(&scale_x, &scale_y);
  const int32_t step = std::max(1, static_cast<int32_t>(std::ceil(scale_x)));
  const int32_t divider = divider_width_get();
  const Rect header_clip(box.left, box.top, box.right, box.top + header_height - 1);
  int32_t x = inner.left - horizontal_scroll;
  for (int32_t c = 0; c < column_count(); ++c) {
    TableColumn* col = column_get(c);
    if (!col) return;
    ButtonControl& header = col->header;
    const bool shown = col->is_shown();
    header.hidden_set(!shown || x > box.right || x + col->width < box.left);
    if (!self.alive()) return;
    const int32_t left = c == 0 && !row_button_get() ? x - border_px() : x;
    header.rect_set(Rect(left, box.top, x + col->width - 1, box.top + header.natural_height_get(0) - 1));
    if (!self.alive()) return;
    if (!header.is_hidden()) {
      header.region_rect_set(header_clip, this);
      header.display_set(true);
      if (!self.alive()) return;
    }
    if (col->type == TableColumnType::Control) {
      for (int32_t r = 0; r < row_count(); ++r) {
        Control* control = cell_control_get(r, c);
        if (!control) continue;
        const int32_t line = row_screen_line(r);
        if (!shown || line < 0 || line >= lines_first_count || x > inner.right || x + col->width - step < inner.left) {
          control->rect_set(kNowhere);
        } else {
          const int32_t top = rows_top() + row_height * line;
          control->rect_set(Rect(x, top, x + col->width - step, top + row_height - row_gap - 1));
          if (self.alive()) control->region_rect_set(inner, this);
        }
        if (!self.alive()) return;
      }
    }
    if (shown) x += col->width + divider;
  }
  // The rows' own controls, each row's after the last column, left to
  // right; a hidden row's or one off screen are hidden where they would be.
  for (int32_t r = 0; r < row_count(); ++r) {
    if (!row_has_controls(r)) continue;
    const int32_t line = row_screen_line(r);
    const bool on_screen = !row_hidden(r) && line >= 0 && line < lines_first_count;
    const int32_t top = rows_top() + row_height * std::max(line, 0);
    int32_t row_x = x;
    for (Control* control : row_controls_get(r)) {
      if (!Control::is_alive(control)) continue;
      ControlRef held(control);
      control->hidden_set(!on_screen);
      if (!self.alive() || !held.alive()) return;
      Rect place(row_x, top, row_x + control->natural_width_get() - 1, top + row_height - 1);
      control->rect_set(place);
      if (!self.alive() || !held.alive()) return;
      if (on_screen) {
        control->display_set(true);
        if (!self.alive() || !held.alive()) return;
        // The font follows the line's height; the width follows the font.
        control->font_size_from_pixels(true);
        const int32_t width = control->natural_width_get();
        if (place.left + width - 1 != place.right) {
          place.right = place.left + width - 1;
          control->rect_set(place);
        }
        if (!self.alive() || !held.alive()) return;
        control->region_rect_set(inner, this);
      }
      row_x = place.right + 1;
    }
  }
  cell_editor_place();
}

void TableControl::displayed_before(bool on) {
  ControlRef self(this);
  if (!on && is_displayed()) {
    // The focused cell is left (the editor stores its text) before any
    // heading or cell control stops being displayed.
    cell_editor_close(EditorCloseFlag::None);
    if (self.alive() && cell_editor_is_open()) editor_destroy();
    if (!self.alive()) return;
  }
  Control::displayed_before(on);
}

void TableControl::teardown() {
  ControlRef self(this);
  // The table is going: the editor's text is offered, and a refused
  // commit cannot keep the editor.
  if (cell_editor_is_open()) {
    cell_edit_finish();
    if (!self.alive()) return;
  }
  rows_delete_all(RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices | RowRemoveFlag::NoRefresh);
  if (!self.alive()) return;
  columns_.clear();
  row_button_.reset();
  headers_renumber();
  Control::teardown();
}

TableControl::~TableControl() { TableControl::teardown(); }
