// The rows of a table: TableRow (the cells of one row and its per-row
// state) and TableRowOrder, the one object that maps row indexes (the
// order of the row store) to display positions (lines) and back. Every
// insert, move and removal of rows goes through it.
//
// While the display order is the store order (no sort has reordered the
// rows) the mapping holds no per-row data at all, so an insert, a move or a
// removal costs nothing here whatever the size of the table; a sort hands
// it a permutation, which it then keeps in both directions and updates for
// the rows a change touches.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/table/tw_table_cells.h"
#include "core/tw_string.h"

struct TableRow {
  TableRow() = default;
  // A copy has the cells and the state; the row's own controls are the
  // copier's to clone.
  TableRow(const TableRow& other)
      : cells(other.cells), stored_number(other.stored_number), data_text(other.data_text), marked(other.marked),
        hidden(other.hidden), trailing(other.trailing) {}
  TableRow& operator=(const TableRow&) = delete;

  std::vector<TableCell> cells;  // one per column, in column order
  int32_t stored_number = 0;  // the program's number for the row (TableControl::row_stored_number)
  String data_text;           // the program's text kept with the row
  bool marked = false;  // selected (multiple-row selection)
  bool hidden = false;  // filtered out: skipped by every walk over shown rows
  bool trailing = false;  // a sort always shows it after the other rows
  // The row's own controls, laid out one after another right of the last
  // column on the row's line; they go with the row.
  std::vector<std::unique_ptr<Control>> controls;
};

class TableRowOrder {
 public:
  int32_t count() const { return count_; }
  bool is_identity() const { return line_.empty(); }
  // The display position of a row and the row at a position; -1 out of
  // range.
  int32_t line_of(int32_t row) const;
  int32_t row_at(int32_t line) const;

  // A row inserted into the store at index `row`: in an identity order it
  // is shown at the same place; otherwise it is shown last (the next sort
  // places it).
  void insert(int32_t row);
  // The rows first..last left the store.
  void remove(int32_t first, int32_t last);
  // A row of the store moved from one index to another (the rows between
  // shifted by one). An order that is the store order stays so (the row is
  // shown at its new index); a sorted order keeps each row on its line
  // until the next sort.
  void move(int32_t from, int32_t to);
  // A new display order: rows[p] is the row shown at position p (a
  // permutation of 0 .. count - 1; anything else is refused with false).
  bool assign(const std::vector<int32_t>& rows);
  // Back to the store order.
  void reset_identity() {
    line_.clear();
    display_.clear();
  }
  void clear() {
    reset_identity();
    count_ = 0;
  }
  // How many mapping entries the changes wrote since the order was made:
  // a change touches the entries of the rows it moves, never the whole
  // table (the large-table test reads it).
  int64_t entries_written() const { return written_; }

 private:
  int32_t count_ = 0;
  std::vector<int32_t> line_;     // row -> position; empty while the order is the store order
  std::vector<int32_t> display_;  // position -> row
  int64_t written_ = 0;
};
