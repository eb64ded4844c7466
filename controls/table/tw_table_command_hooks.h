// TableCommandHooks: the hooks around the table's commands that a table
// class may answer: the items it adds to a column's menu, the frame of a
// column tool that changes cells, and the CSV export it may write itself
// (table_menus.cpp, table_column_tools.cpp, table_export.cpp). TableControl inherits them protected; a class
// built on the table overrides them among its protected hooks. Each does
// nothing (and refuses nothing) until a class overrides it.
#pragma once

#include <cstdint>

#include "controls/control/tw_command_ids.h"
#include "controls/table/tw_table_exchange.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class Menu;

class TableCommandHooks {
 public:
  virtual ~TableCommandHooks() = default;

 protected:
  // A column menu's own items, after the table's.
  virtual void column_menu_extra(Menu& menu, int32_t column) {}
  // Around a column tool that changes cells ("Set Entire Column",
  // CommandId::ColumnFill; the trim, CommandId::ColumnTrim): before it, true
  // refuses the tool (nothing changes, no count); after it, the number of
  // cells it changed.
  virtual bool column_tool_before(CommandId tool, int32_t column, const char* title) { return false; }
  virtual void column_tool_after(CommandId tool, int32_t column, int32_t cells) {}
  // The class may write the CSV export itself (after the window declined),
  // or change the separator and the line end: true when it wrote the file.
  virtual bool csv_export_take(FlagWord<CsvExportFlag> flags, int32_t encoding, bool mark, char& separator,
                               String& line_end, const String& wide_path) {
    return false;
  }
};
