// The statistics report of an editbox, a combobox or a table shown as a
// table of two columns, the statistic and its value: the report's lines
// "label:<tab>value" split at their first tab (the label's colon dropped),
// Copy (the whole report to the clipboard) and Close. The editbox family's
// window is sorted by the statistic and keeps its place, size and column
// widths in globals.ini ("EditboxStats"); the table's window keeps nothing
// and offers no Copy.
#include "controls/button/tw_button.h"
#include "controls/table/tw_table.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_config.h"
#include "system/tw_clipboard.h"
#include "tools/tablewin/tw_table_window.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"

namespace {

StatisticsTableHook g_statistics_table_hook = nullptr;

constexpr int32_t kStatisticColumn = 0;
constexpr int32_t kValueColumn = 1;

}  // namespace

StatisticsTableWindow::StatisticsTableWindow(StatisticsTableKind kind) : kind_(kind) {
  icon_set(&g_picture_statistics);
  const bool table_report = kind == StatisticsTableKind::Table;
  size_set(table_report ? 85 : 104, 31);
  const double width = table_report ? 3.1 : 3.5;
  const FlagWord<ColumnFlag> statistic_flags = table_report
                                                   ? ColumnFlag::ReadOnly | ColumnFlag::WideCells | ColumnFlag::RightAligned
                                                   : ColumnFlag::ReadOnly | ColumnFlag::WideCells;
  const FlagWord<ColumnFlag> value_flags = table_report ? ColumnFlag::ReadOnly | ColumnFlag::WideCells
                                                        : ColumnFlag::ReadOnly | ColumnFlag::WideCells |
                                                              ColumnFlag::SortNumeric;
  table->column_add("Statistic", statistic_flags, ColumnLayoutFlag::None, width);
  table->column_add("Value", value_flags, ColumnLayoutFlag::None, width);
  table->row_button_add();
  if (!table_report) {
    button_add("Copy", kCommandOk, "Copy the report text to the clipboard.", &g_picture_copy);
    settings_bind(globals_ini_path_get(), String("EditboxStats"));
  }
  button_add("Close", kCommandCancel, nullptr, &g_picture_cancel);
  table_fill = TableFill::ByOwner;
}

void StatisticsTableWindow::report_set(const String& wide_report) {
  report_ = wide_report;
  const char16_t* text = report_.length_wide() ? report_.w_str() : u"";
  const int32_t n = report_.length_wide();
  int32_t start = 0;
  while (start < n) {
    int32_t end = start;
    while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
    int32_t tab = start;
    while (tab < end && text[tab] != u'\t') ++tab;
    if (tab < end) {
      int32_t label_end = tab;
      if (label_end > start && text[label_end - 1] == u':') --label_end;
      String label, value;
      label.assign_wide(text + start, label_end - start);
      value.assign_wide(text + tab + 1, end - tab - 1);
      const int32_t row = table->row_add();
      table->cell_text_set_wide(row, kStatisticColumn, label);
      table->cell_text_set_wide(row, kValueColumn, value);
    }
    start = end;
    while (start < n && (text[start] == u'\r' || text[start] == u'\n')) ++start;
  }
  if (kind_ == StatisticsTableKind::Editbox) table->sort_set(kStatisticColumn, true, true);
}

void StatisticsTableWindow::before_loop() {
  if (g_statistics_table_hook) g_statistics_table_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

ServiceResult statistics_table_show(WindowBase* owner, const StatisticsTableRequest& request, bool& copied) {
  copied = false;
  // Nobody can answer a window here: the report goes out as text instead.
  if (window_system_is_headless() && !g_statistics_table_hook) return ServiceResult::NotAvailable;
  StatisticsTableWindow window(request.kind);
  window.report_set(request.report);
  if (!window.open(owner, request.title)) return ServiceResult::Refused;
  window.run(0);
  if (window.result() == 1) copied = clipboard_unicode_text_set(request.report, 0);
  return ServiceResult::Done;
}

StatisticsTableHook statistics_table_hook_set(StatisticsTableHook hook) {
  StatisticsTableHook previous = g_statistics_table_hook;
  g_statistics_table_hook = hook;
  return previous;
}
