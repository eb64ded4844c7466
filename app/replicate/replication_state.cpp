/*
 * Turns the replication table into a byte blob and back, and moves it with the replication date in
 * and out of a project's value store. replication_state_exchange hands the store a small adapter
 * whose write and read call the table functions here. Integers are put together byte by byte, so
 * the format does not depend on the machine's byte order.
 */
#include "app/replicate/replication_state.h"

template class HashTable<ReplicationEntry, String>;

namespace {

// The bytes 19 B6 88 3C load as 0x3C88B619. Widening before the shift keeps a high top byte out of
// the sign bit of an int.
uint32_t replication_u32_load(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void replication_u32_store(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool replication_table_read(ReplicationTable& table, ByteStream& in) {
  uint8_t head[8];
  if (!in.read(head, 4) || replication_u32_load(head) != kReplicationTableMagic) return false;
  if (!in.read(head + 4, 4)) return false;
  uint32_t count = replication_u32_load(head + 4);
  // Every entry takes at least its length and its date: a count the bytes
  // left cannot hold is damage, and would otherwise size the table.
  int here = in.position();
  // Going to the end measures the bytes left; the seek back puts the reader at the first entry
  // again.
  if (here < 0 || !in.seek_from_end(0)) return false;
  int64_t left = static_cast<int64_t>(in.position()) - here;
  in.seek(here);
  // With 25 bytes left, 25 / 10 allows 2 entries, so a count of 3 is refused.
  if (left < 0 || count > static_cast<uint64_t>(left) / kReplicationEntryMinBytes) return false;
  // The first change to the table: every refusal has to come before this line.
  table.reset_buckets(static_cast<int>(count));
  String key;
  for (uint32_t i = 0; i < count; ++i) {
    // key is reused between turns, so a failed read must empty it or the previous path could be
    // entered again.
    if (!in.read_string16(key)) key.free();
    ReplicationEntry* entry = table.get_or_add(key);
    entry->path = key;
    entry->date.read(in);
  }
  return true;
}

bool replication_table_read_blob(ReplicationTable& table, const String& blob) {
  Streng in;
  in.buffer = blob;
  return replication_table_read(table, in);
}

bool replication_table_write(const ReplicationTable& table, OutputStream& out) {
  uint8_t head[8];
  replication_u32_store(head, kReplicationTableMagic);
  replication_u32_store(head + 4, static_cast<uint32_t>(table.count));
  out.write(head, 8);
  // Follows the insertion links, so reading the blob back rebuilds the same order.
  for (const ReplicationTable::Entry* e = table.oldest; e; e = e->next) {
    out.write_block16(e->value.path.data, e->value.path.length);
    e->value.date.write(out);
  }
  return true;
}

String replication_table_blob(const ReplicationTable& table) {
  Streng out;
  replication_table_write(table, out);
  String blob;
  blob.take(out.buffer);
  return blob;
}

namespace {

// The table as the store's blob exchange sees it: an object that writes
// itself to a byte stream and reads itself back.
struct ReplicationTableBlob {
  ReplicationTable* table;
  bool write(Streng& out) { return replication_table_write(*table, out); }
  bool read(Streng& in) { return replication_table_read(*table, in); }
};

}  // namespace

bool replication_state_exchange(VarStore& store, ReplicationState& state) {
  Var date;
  if (store.writing) {
    date.set_datetime(state.date);
    store.exchange(kReplicationDateKey, date);
  } else if (store.exchange(kReplicationDateKey, date)) {
    state.date = date.to_datetime();
  }
  ReplicationTableBlob blob{&state.table};
  store.exchange_object(kReplicationTableKey, &blob);
  return true;
}
