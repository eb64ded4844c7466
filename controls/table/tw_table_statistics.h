// TableStatistics: the column sums and date range of the table and its
// statistics report (the rows, what is hidden, focused, selected and in
// view, then the figures of each shown column; a password column is never
// quoted), with the row left out of the sums. The table owns one
// (TableControl::stats); its statistics_text and statistics hooks forward
// to the report.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"

class TableControl;

class TableStatistics {
 public:
  explicit TableStatistics(TableControl& table) : table_(table) {}
  TableStatistics(const TableStatistics&) = delete;
  TableStatistics& operator=(const TableStatistics&) = delete;

  // The row left out of the sums (-1 none).
  int32_t summary_row() const { return summary_row_; }
  void summary_row_set(int32_t row) { summary_row_ = row; }
  // The sums skip hidden rows and the summary row; min and max start at
  // the extremes and stay there when no cell counts.
  double column_sum_double(int32_t column, double& min, double& max) const;
  double column_sum_size(int32_t column, double& min, double& max) const;
  int64_t column_sum_int(int32_t column, int32_t& min, int32_t& max) const;
  bool column_date_range(int32_t column, DateTime& earliest, DateTime& latest) const;
  // The report: lines of a label, a tab, a value and CR LF (UTF-16).
  void report_text(String& wide_out);
  // The table's report (its statistics_text) in the report window.
  void report_show();

 private:
  TableControl& table_;
  int32_t summary_row_ = -1;
};
