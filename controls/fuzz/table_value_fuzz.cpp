// The table's value as comma-separated text and its saved record, as a
// file, a paste or a settings store gives them: read into a table with a
// column of each kind (text, integer, check, colour, multi-line text,
// UTF-16 text, password) in each encoding. A text that is refused leaves
// the table as it was; a text that is taken, written out and read again
// gives the same bytes back; the saved record read back from the same
// store ends in the same state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "controls/table/tw_table.h"
#include "core/fuzz/fuzz_input.h"
#include "core/tw_varstore.h"

namespace {

// A store that answers every name with the same stored text and keeps what
// is written.
class TableFuzzStore : public VarStore {
 public:
  String stored;
  String written;
  bool exchange(const char* name, Var& value) override {
    if (writing) {
      value.format_into(&written);
      return true;
    }
    value.as_string()->assign_bytes_string(stored);
    return true;
  }
};

void table_fuzz_columns(TableControl& table, int32_t encoding) {
  table.name_set("Grid");
  table.value_kind_set(TableValueKind::Csv);
  table.text_encoding = encoding;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  TableColumn* colour = table.column_add_plain("Colour", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  colour->type = TableColumnType::Colour;
  table.column_add("Note", ColumnFlag::MultiLine, ColumnLayoutFlag::None, 1.0);
  table.column_add("Wide", ColumnFlag::WideCells, ColumnLayoutFlag::None, 1.0);
  table.column_add("Secret", ColumnFlag::None, ColumnLayoutFlag::Password, 1.0);
}

String table_fuzz_value(const TableControl& table) {
  String out;
  table.csv_write(out);
  return out;
}

bool same_bytes(const String& a, const String& b) {
  return a.length == b.length && (a.length == 0 || std::memcmp(a.data, b.data, static_cast<size_t>(a.length)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.byte();
  const int32_t encoding = choice % 3;
  const String bytes = fuzz_string(input.rest());

  // The comma-separated value.
  TableControl table;
  table_fuzz_columns(table, encoding);
  const int32_t seeded = table.row_add();
  table.cell_text_set(seeded, 0, "kept");
  const String before = table_fuzz_value(table);
  if (!table.csv_read(bytes)) {
    if (!same_bytes(table_fuzz_value(table), before)) std::abort();
  } else {
    const String first = table_fuzz_value(table);
    TableControl again;
    table_fuzz_columns(again, encoding);
    if (!again.csv_read(first)) std::abort();
    if (!same_bytes(table_fuzz_value(again), first)) std::abort();
  }

  // The saved record, escaped, through a store.
  TableControl saved;
  table_fuzz_columns(saved, encoding);
  TableFuzzStore store;
  store.stored = bytes;
  saved.value_exchange(store);
  TableFuzzStore out;
  out.writing = true;
  saved.value_exchange(out);
  TableControl restored;
  table_fuzz_columns(restored, encoding);
  TableFuzzStore back;
  back.stored = out.written;
  restored.value_exchange(back);
  if (!same_bytes(table_fuzz_value(restored), table_fuzz_value(saved))) std::abort();
  return 0;
}
