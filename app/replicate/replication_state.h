// The replication state of a project: the date of the last successful
// replication and the table of every local file with the date it had then.
// Replicate uploads only what changed against this table and replaces it as
// a whole after an upload that succeeded; the project keeps both values
// (RU_Date and RU_Table) through its document exchange.
//
// RU_Table, all integers little-endian: u32 magic 0x3C88B619, u32 entry
// count, then per entry a u16 byte length, the full local path (UTF-16LE,
// no terminator) and the 8-byte compact file date.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_element_types.h"
#include "core/tw_hashtable.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "core/tw_varstore.h"

constexpr uint32_t kReplicationTableMagic = 0x3C88B619;
// The fewest bytes one stored entry takes: the length and the date.
constexpr int kReplicationEntryMinBytes = 10;

// One local file: its date when it was last replicated, and its full local
// path (the same text as its key).
struct ReplicationEntry {
  CompactFileDate date;
  String path;
};
TW_ELEMENT_TYPE_NAME(ReplicationEntry, "struct ReplicationEntry");

// Full local path (UTF-16, exactly as the folder lister gave it: compared
// byte for byte) to its entry, in the order of the scan that built it.
using ReplicationTable = HashTable<ReplicationEntry, String>;

// Reads a blob into the table. False, the table untouched, when the magic
// is wrong or the count cannot be true (more entries than the bytes left
// could hold: a damaged count must not size the table). Otherwise the table
// is emptied and filled; a blob that ends early gives entries with empty
// keys or zero dates, which match no file.
bool replication_table_read(ReplicationTable& table, ByteStream& in);
// The same over a whole blob.
bool replication_table_read_blob(ReplicationTable& table, const String& blob);
// Writes the table as a blob in its insertion order; a path longer than
// 65535 bytes is cut to that length.
bool replication_table_write(const ReplicationTable& table, OutputStream& out);
String replication_table_blob(const ReplicationTable& table);

// The project's names of the two values.
constexpr const char* kReplicationDateKey = "RU_Date";
constexpr const char* kReplicationTableKey = "RU_Table";

// The state a project carries: the stored table and the replication date
// (no date and no time when the project was never replicated).
struct ReplicationState {
  ReplicationTable table;
  DateTime date = DateTime::none();

  // A new, closed or re-opened project: never replicated.
  void reset() {
    table.clear();
    date = DateTime::none();
  }
  bool replicated() const { return !date.date_is_invalid(); }
};

// The replication state's part of the project's document exchange, in
// either direction of the store. Writing stores the date as a date/time
// value under "RU_Date" and the table's blob as a text value holding its
// bytes under "RU_Table". Reading takes each value that the store holds: a
// missing key leaves that half of the state as it was, and a blob the
// reader refuses leaves the table as it was (a project whose table is
// damaged replicates every file again). Returns true.
bool replication_state_exchange(VarStore& store, ReplicationState& state);
