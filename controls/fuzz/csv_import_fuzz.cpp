// A CSV file as anything may give it, imported into a table with a column
// of each kind: by title or by position, as rows or as new columns, in any
// encoding its first bytes name, with comments, backslash escapes or kept
// spaces. Nothing crashes or hangs, the row that was there stays as it
// was, and every record is either imported or counted as skipped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "core/fuzz/fuzz_input.h"

namespace {

class CsvFuzzHost : public ControlHost {};

void csv_fuzz_columns(TableControl& table) {
  table.name_set("Grid");
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  TableColumn* colour = table.column_add_plain("Colour", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  colour->type = TableColumnType::Colour;
  table.column_add("Note", ColumnFlag::MultiLine, ColumnLayoutFlag::None, 1.0);
  table.column_add("Wide", ColumnFlag::WideCells, ColumnLayoutFlag::None, 1.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.byte();
  const String bytes = fuzz_string(input.rest());
  FlagWord<CsvImportFlag> flags = CsvImportFlag::Quiet;
  if (choice & 0x1) flags.add(CsvImportFlag::NoHeader);
  if (choice & 0x2) flags.add(CsvImportFlag::MapByName);
  if (choice & 0x4) flags.add(CsvImportFlag::Backslash);
  if (choice & 0x8) flags.add(CsvImportFlag::Comments);
  if (choice & 0x10) flags.add(CsvImportFlag::KeepSpaces);
  if (choice & 0x20) flags.add(CsvImportFlag::SingleColumn);
  const char delimiters[] = {0, ',', ';', '\t'};
  const char delimiter = delimiters[(choice >> 6) & 3];

  CsvFuzzHost host;
  TableControl table;
  csv_fuzz_columns(table);
  table.window_set(&host);
  table.imports().mode_set((choice & 0x40) && (choice & 0x80) ? 2 : 0);
  const int32_t kept = table.row_add();
  table.cell_text_set(kept, 0, "kept");
  const int32_t columns_before = table.column_count();
  int32_t skipped = -1;
  const bool done = table.imports().csv_import_bytes(bytes, flags, 1252, delimiter, &skipped);
  if (table.row_count() < 1 || table.cell_text_get(0, 0) != String("kept")) std::abort();
  if (!done && (table.row_count() != 1 || table.column_count() != columns_before)) std::abort();
  if (done && skipped < 0) std::abort();
  table.window_set(nullptr);
  return 0;
}
