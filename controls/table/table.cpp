// The table's look, scrollbars, copy and reports.
#include "controls/table/tw_table.h"

#include "controls/control/tw_control_notices.h"
#include "controls/factory/tw_control_factory.h"

namespace {

// Builds and copies the table control and reports its events to the outside. Both constructors
// register the two scrollbars as subcontrols; a copy then goes through model_copy, which rebuilds
// columns, rows and embedded controls as objects of its own. The reporting methods sit in a base
// class that casts back to the table and passes events to the owner controls, the window or both,
// in an order that depends on the event. Handlers may destroy the table while they run, so the
// veto helper tracks whether it is still alive.
constexpr int32_t kTableHorizontalRange = 10000;

// A veto asked of the window first, then of the table itself and each owner;
// true when refused (or when the table died on the way).
template <class WindowFn, class ControlFn>
bool table_veto_window_first(TableControl* table, WindowFn&& window_fn, ControlFn&& control_fn) {
  // Created before the first handler runs, since window_fn may already destroy the table and the
  // walk is what can tell afterwards.
  NoticeWalk walk(table);
  if (ControlHost* window = walk.window(); window && window_fn(window)) return true;
  // A dead table counts as a refusal, so the caller does not carry on with a move on it;
  // control_fn must not get the pointer either.
  if (!walk.source_alive()) return true;
  if (control_fn(table)) return true;
  if (walk.owners_until(control_fn)) return true;
  // The last owner may have agreed and still destroyed the table, hence one more check before
  // answering that nothing was refused.
  return !walk.source_alive();
}

}  // namespace

TableControl::TableControl() : TableState(*this) {
  type_set(ControlType::Table);
  state_set(ControlState::FocusToChild | ControlState::KeysToHostControl | ControlState::WantsDoubleClicks |
                ControlState::FillsRowHeight,
            true);
  options_set(ControlOption::RectFromOwner | ControlOption::NoFocusBrightness | ControlOption::NoFocusLook, true);
  unread_edit().focus_rank = 0;
  skin_edit().normal_background = 52;  // TableBackground
  skin_edit().normal_text = 53;        // TableText
  vertical_bar.style = 1;
  horizontal_bar.vertical_set(false);
  horizontal_bar.minimum = 0;
  // The bar runs over a fixed 0..10000, set here without regard to the columns.
  horizontal_bar.maximum = kTableHorizontalRange;
  for (Scrollbar* bar : {&vertical_bar, &horizontal_bar}) {
    bar->state_set(ControlState::NeverDisabled, true);
    bar->options2_set(ControlOption2::PartOfOwner, true);
    bar->options_set(ControlOption::DisplayManual, true);  // displayed by the table
  }
  subcontrols_register();
}

// TableFields starts from its defaults and TableState is bound to this table, not to the other
// one. State held in those two bases therefore survives a copy only if model_copy assigns it; a
// new setting there needs a line in that method.
TableControl::TableControl(const TableControl& other)
    : Control(other),
      TableFields(),
      TableState(*this),
      vertical_bar(other.vertical_bar),
      horizontal_bar(other.horizontal_bar) {
  subcontrols_register();
  model_copy(other);
}

// Expects a table without columns and rows: both are appended to what is there, not replaced. Only
// order_ is cleared first.
void TableControl::model_copy(const TableControl& other) {
  auto_redraw = other.auto_redraw;
  cell_indent = other.cell_indent;
  column_divider_mode = other.column_divider_mode;
  table_flags = other.table_flags;
  table_options = other.table_options;
  row_navigation = other.row_navigation;
  for (int i = 0; i < 3; ++i) {
    sort_columns[i] = other.sort_columns[i];
    header_columns[i] = other.header_columns[i];
  }
  sort_ascending = other.sort_ascending;
  row_switch_column = other.row_switch_column;
  row_number_column = other.row_number_column;
  row_lock_column = other.row_lock_column;
  text_encoding = other.text_encoding;
  drag_format = other.drag_format;
  drag_text_wide = other.drag_text_wide;
  drag_column = other.drag_column;
  selection_ = other.selection_;
  value_kind_ = other.value_kind_;
  for (const auto& column : other.columns_) {
    columns_.push_back(std::make_unique<TableColumn>(*column));
    TableColumn& mine = *columns_.back();
    // The header registered is the copy's own, inside a heap-allocated column, so its address
    // stays valid while columns_ grows.
    subcontrol_add(&mine.header);
  }
  headers_renumber();
  for (const auto& row : other.rows_) {
    auto copy = std::make_unique<TableRow>(*row);
    for (size_t c = 0; c < copy->cells.size(); ++c) {
      // The control is looked up in the source row, and the new cell gets a clone, so the two
      // tables never share an embedded control.
      const Control* source = row->cells[c].control_get();
      if (!source) continue;
      Control* clone = clone_control_by_type(source);
      if (!clone) {
        // A control that cannot be cloned leaves a plain cell; without removing the flag the cell
        // would still claim to hold a control.
        copy->cells[c].flags.remove(CellFlag::Control);
        continue;
      }
      copy->cells[c].control.reset(clone);
      subcontrol_add(clone);
      ++cell_controls_;
    }
    // Controls held by the row itself are cloned too, but they do not count in cell_controls_, and
    // one that cannot be cloned is left out.
    for (const auto& control : row->controls) {
      if (Control* clone = clone_control_by_type(control.get())) {
        copy->controls.emplace_back(clone);
        subcontrol_add(clone);
      }
    }
    rows_.push_back(std::move(copy));
  }
  // The order is rebuilt rather than copied, once all rows are in place: with three rows, 0, 1 and
  // 2 are inserted in turn.
  order_.clear();
  for (int32_t r = 0; r < row_count(); ++r) order_.insert(r);
  shown_rows_ = other.shown_rows_;
  cell_controls_number();
}

void TableControl::subcontrols_register() {
  subcontrol_add(&vertical_bar);
  subcontrol_add(&horizontal_bar);
}

int TableControl::window_attach_after(ControlHost* host) {
  // The root passes the window on to every subcontrol: the scrollbars, the
  // headers, the embedded controls and the feature buttons.
  Control::window_attach_after(host);
  if (row_button_) row_button_->window_set(host);
  return 1;
}

// The cast is valid only because this base is always part of a TableControl; a TableReports object
// on its own would make it undefined behaviour.
TableControl& TableReports::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableReports::table() const { return static_cast<const TableControl&>(*this); }

bool TableReports::cell_button_clicked(int32_t row, int32_t column) {
  return notice_offer(
      &table(), [&](Control* o) { return o->owner_notices().notice_cell_button(&table(), row, column); },
      [&](ControlHost* w) { return w->host_notices().table_cell_button_clicked(&table(), row, column); });
}

bool TableReports::cell_value_notice(int32_t row, int32_t column, Control* source) {
  // Set before the handlers are called, so they already see the table as modified and the table
  // need not be touched once they return.
  table().options_set(ControlOption::Modified, true);
  return notice_offer(
      &table(), [&](Control* o) { return o->owner_notices().notice_cell_value(&table(), row, column, source); },
      [&](ControlHost* w) { return w->host_notices().table_cell_value(&table(), row, column, source); });
}

bool TableReports::cell_focus_veto(int32_t row, int32_t column, bool entering) {
  if (row < 0 || column < 0) return true;  // an invalid cell counts as vetoed
  return notice_veto(
      &table(), false, [&](Control* o) { return o->owner_notices().veto_cell_focus(&table(), row, column, entering); },
      [&](ControlHost* w) { return w->host_notices().table_cell_focus_veto(&table(), row, column, entering); });
}

void TableReports::cell_focus_notify(int32_t row, int32_t column, bool entering) {
  // Where cell_focus_veto refuses a negative index, the notice is dropped silently, so no handler
  // receives one.
  if (row < 0 || column < 0) return;
  notice_owners_first(
      &table(), [&](Control* o) { o->owner_notices().notice_cell_focus(&table(), row, column, entering); },
      [&](ControlHost* w) { w->host_notices().table_cell_focus(&table(), row, column, entering); });
}

// Unlike the focus reports, this one does not check the indexes: a negative row or column reaches
// the handlers as it is.
bool TableReports::selection_notice(int32_t row, int32_t column, int32_t state) {
  return notice_offer(
      &table(), [&](Control* o) { return o->owner_notices().notice_table_selection(&table(), row, column, state); },
      [&](ControlHost* w) { return w->host_notices().table_selection(&table(), row, column, state); });
}

// The window is asked first, then the table's own notices, then its owners; the first refusal ends
// the round. True can also mean that the table died while asking, so a caller must not take it as
// a sign that the table still exists.
bool TableReports::column_move_veto(int32_t from, int32_t to) {
  return table_veto_window_first(
      &table(), [&](ControlHost* w) { return w->host_notices().table_column_move_veto(&table(), from, to); },
      [&](Control* c) { return c->owner_notices().veto_column_move(&table(), from, to); });
}

// Returns nothing, so a caller that goes on using the table needs its own liveness check, such as
// a ControlRef taken beforehand.
void TableReports::column_move_notice(int32_t from, int32_t to) {
  notice_window_first(
      &table(), [&](ControlHost* w) { w->host_notices().table_column_moved(&table(), from, to); },
      [&](Control* c) { c->owner_notices().notice_column_move(&table(), from, to); });
}

bool TableReports::row_move_veto(int32_t from, int32_t to) {
  return table_veto_window_first(
      &table(), [&](ControlHost* w) { return w->host_notices().table_row_move_veto(&table(), from, to); },
      [&](Control* c) { return c->owner_notices().veto_row_move(&table(), from, to); });
}

void TableReports::row_move_notice(int32_t from, int32_t to) {
  notice_window_first(
      &table(), [&](ControlHost* w) { w->host_notices().table_row_moved(&table(), from, to); },
      [&](Control* c) { c->owner_notices().notice_row_move(&table(), from, to); });
}

// Goes to the table itself and then to its owners; the window is not told.
void TableReports::column_visibility_notice(int32_t column) {
  NoticeWalk walk(&table());
  table().notice_column_visibility(&table(), column);
  walk.owners_until([&](Control* o) {
    o->owner_notices().notice_column_visibility(&table(), column);
    // False keeps the walk going, so an owner cannot stop the notice from reaching the next one.
    return false;
  });
}

// Only the window hears of a mark; a table without a window drops the notice.
void TableReports::cell_mark_notice(int32_t row, int32_t column, bool marked) {
  if (ControlHost* w = table().window()) w->host_notices().table_cell_mark_changed(&table(), row, column, marked);
}

// Meant as a pair around a width change: `after` false announces it, true reports it done, with
// the same command passed through.
void TableReports::columns_width_notice(int32_t command, bool after) {
  ControlHost* w = table().window();
  if (!w) return;
  if (after) {
    w->host_notices().table_widths_changed(&table(), command);
  } else {
    w->host_notices().table_widths_changing(&table(), command);
  }
}
