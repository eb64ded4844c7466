// Fuzz target: a stored replication table (RU_Table) read from damaged
// bytes. The read must never size the table beyond what the bytes can
// hold, a table it accepts must write back and read again to the same
// entries, and a refused blob must leave the table as it was.
#include <cstddef>
#include <cstdint>

#include "app/replicate/replication_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  String blob(reinterpret_cast<const char*>(data), static_cast<int>(size));
  ReplicationTable table;
  ReplicationEntry* kept = table.get_or_add(String("kept"));
  kept->path = String("kept");
  if (!replication_table_read_blob(table, blob)) {
    if (table.count != 1 || !table.get(String("kept"))) __builtin_trap();
    return 0;
  }
  if (table.chain_count() > static_cast<int>(size / kReplicationEntryMinBytes) + 1) __builtin_trap();
  ReplicationTable again;
  if (!replication_table_read_blob(again, replication_table_blob(table)) || again.count != table.count)
    __builtin_trap();
  for (const ReplicationTable::Entry *a = table.oldest, *b = again.oldest; a; a = a->next, b = b->next)
    if (a->key != b->key || CompactFileDate::compare(a->value.date, b->value.date) != 0) __builtin_trap();
  return 0;
}
