// GlobFile: records of typed cells in a BlockFile, and GlobBucket, the cell.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/tw_datetime.h"
#include "core/tw_fatal.h"
#include "storage/tw_glob_file.h"

// ---------------------------------------------------------------------------
// GlobBucket

int GlobBucket::element_width(uint8_t code) {
  // Zero means that the code has no fixed element width. Callers use this to tell plain numbers
  // from strings, nested tables and unknown codes, so a new numeric code has to be added here to
  // be accepted.
  switch (code) {
    case kGlobInt8:
    case kGlobUint8: return 1;
    case kGlobInt16:
    case kGlobUint16: return 2;
    case kGlobInt32:
    case kGlobFloat: return 4;
    case kGlobDouble:
    case kGlobInt64: return 8;
    default: return 0;
  }
}

bool GlobBucket::code_is_known(uint8_t code) {
  return code == kGlobString32 || code == kGlobString || code == kGlobTables || element_width(code) > 0;
}

// The code selects how the memory is freed, so it must still describe data when this runs; a
// caller that changes the code releases first. The code itself is kept, and with data null and
// count 0 a second call does nothing.
void GlobBucket::release() {
  if (data) {
    if (code == kGlobString32 || code == kGlobString)
      delete[] strings();
    else if (code == kGlobTables)
      delete tables();
    else if (element_width(code) > 0)
      std::free(data);
    else
      internal_error_raise("tw_globfile", kLineGlobBucketFree);
  }
  data = nullptr;
  count = 0;
}

// Replaces whatever the cell held with n default elements. On failure the cell is left empty,
// because the old elements are released before the arguments are checked.
bool GlobBucket::elements_allocate(uint8_t new_code, int32_t n) {
  release();
  if (n < 1 || !code_is_known(new_code)) return false;
  if (new_code == kGlobString32 || new_code == kGlobString) {
    data = new String[n];
  } else if (new_code == kGlobTables) {
    auto* vector = new GlobTableVector;
    vector->resize(n);
    data = vector;
  } else {
    // The size is worked out in 64 bits so that it cannot wrap: 268435456 doubles need 2147483648
    // bytes, one more than INT_MAX, and are refused.
    int64_t bytes = static_cast<int64_t>(n) * element_width(new_code);
    if (bytes > INT_MAX) return false;
    data = std::calloc(static_cast<size_t>(bytes), 1);
    if (!data) return false;
  }
  // Code and count are set last, so a failed allocation does not leave a count without elements
  // behind it.
  code = new_code;
  count = n;
  return true;
}

// Makes a deep copy: strings, nested tables and numbers get storage of their own. The other cell
// must not be this one, since the elements here are freed before anything is copied.
void GlobBucket::copy_from(const GlobBucket& other) {
  release();
  // The code is taken over even when there are no elements, so an empty cell keeps its type.
  code = other.code;
  if (!other.data) return;
  if (other.code == kGlobString32 || other.code == kGlobString) {
    String* copy = new String[other.count];
    for (int i = 0; i < other.count; ++i) copy[i] = other.strings()[i];
    data = copy;
  } else if (other.code == kGlobTables) {
    auto* copy = new GlobTableVector;
    copy->copy_from(*other.tables());
    data = copy;
  } else if (int width = element_width(other.code); width > 0) {
    size_t bytes = static_cast<size_t>(other.count) * static_cast<size_t>(width);
    data = std::malloc(bytes);
    if (!data) exhaustion_raise(static_cast<int>(bytes));
    std::memcpy(data, other.data, bytes);
  } else {
    internal_error_raise("tw_globfile", kLineGlobBucketCopy);
  }
  count = other.count;
}

// ---------------------------------------------------------------------------
// Table parsing

namespace {

// Stores the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
// Going through an unsigned value keeps the shifts well defined for negative numbers.
void put32(uint8_t* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A reader over the bytes of a record: every take checks what is left.
struct Reader {
  const uint8_t* p;
  const uint8_t* end;

  // Reads compare their length with this distance instead of adding the length to p, so a huge
  // length cannot push the pointer past the end or wrap it.
  int64_t left() const { return end - p; }
  // Copies n bytes and moves on, or returns false with the position and the output untouched. The
  // other fixed-size reads are built on this one.
  bool take(void* out, int64_t n) {
    if (n < 0 || n > left()) return false;
    if (n > 0) std::memcpy(out, p, static_cast<size_t>(n));
    p += n;
    return true;
  }
  bool u8(uint8_t* v) { return take(v, 1); }
  bool u16(uint16_t* v) {
    uint8_t b[2];
    if (!take(b, 2)) return false;
    *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool u32(uint32_t* v) {
    uint8_t b[4];
    if (!take(b, 4)) return false;
    *v = 0;
    // Bytes are joined lowest first, the reverse of put32: 04 03 02 01 gives 0x01020304.
    for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(b[i]) << (8 * i);
    return true;
  }
  bool i32(int32_t* v) {
    uint32_t u;
    if (!u32(&u)) return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  // The length comes from the record as an unsigned number, so it is checked both against the
  // bytes left and against INT_MAX before it is narrowed to int.
  bool string(String* out, uint32_t n) {
    if (n > static_cast<uint64_t>(left()) || n > INT_MAX) return false;
    if (!out->assign_nothrow(p, static_cast<int>(n))) return false;
    p += n;
    return true;
  }
};

// The fewest bytes an entry can take: a key of one byte with its length, a
// code byte and one 8-bit element.
constexpr int kMinEntryBytes = 4;
// The fewest bytes a table can take: its entry count.
constexpr int kMinTableBytes = 4;

// Declared early because tables and cells parse each other: a cell of nested tables calls back
// here with the depth raised by one.
bool table_parse(Reader& r, GlobTable* table, int depth);

// The elements of a cell, whose count has been checked against the bytes
// that remain.
bool elements_parse(Reader& r, GlobBucket* cell, int depth) {
  int n = cell->count;
  switch (cell->code) {
    case kGlobString32:
      for (int i = 0; i < n; ++i) {
        // This form spends four bytes on the length of each string, without the short form used
        // for kGlobString.
        uint32_t length;
        if (!r.u32(&length) || !r.string(cell->strings() + i, length)) return false;
      }
      return true;
    case kGlobString:
      for (int i = 0; i < n; ++i) {
        uint16_t short_length;
        uint32_t length;
        if (!r.u16(&short_length)) return false;
        length = short_length;
        // A short length of 0xFFFF is not a length but a mark that the real one follows in four
        // bytes. A string of 65534 bytes still uses the short form; one of 65535 needs the long
        // one.
        if (short_length == 0xFFFF && !r.u32(&length)) return false;
        if (!r.string(cell->strings() + i, length)) return false;
      }
      return true;
    case kGlobTables:
      // Bounds the recursion, so a record with deeply nested tables cannot exhaust the stack.
      // array_write_begin keeps to the same limit when writing.
      if (depth >= kGlobMaxDepth) return false;
      for (int i = 0; i < n; ++i) {
        if (!table_parse(r, cell->tables()->at(i), depth + 1)) return false;
      }
      return true;
    // Numbers are copied in one block. Their code was checked by table_parse and their memory was
    // sized by elements_allocate, so the width is not zero here.
    default: return r.take(cell->data, static_cast<int64_t>(n) * GlobBucket::element_width(cell->code));
  }
}

// The fewest bytes count elements of the code can take.
int64_t elements_min_bytes(uint8_t code, int32_t count) {
  // For strings the unit is just the length field, as the text may be empty. So 1000 kGlobString
  // elements need at least 2000 bytes, and a cell claiming them with 100 bytes left is refused
  // before memory is allocated.
  int unit = GlobBucket::element_width(code);
  if (code == kGlobString32) unit = 4;
  if (code == kGlobString) unit = 2;
  if (code == kGlobTables) unit = kMinTableBytes;
  return static_cast<int64_t>(count) * unit;
}

// Reads an entry count and then, for each entry, the key length, key, code byte, an optional count
// and the elements. False can leave the table partly filled, so its contents count only when this
// returns true.
bool table_parse(Reader& r, GlobTable* table, int depth) {
  int32_t entries;
  if (!r.i32(&entries)) return false;
  if (entries == 0) {
    table->clear();
    return true;
  }
  if (entries < 0 || entries > kGlobMaxEntries) return false;
  // A count larger than the remaining bytes can hold is refused before the
  // table is sized for it.
  if (entries > r.left() / kMinEntryBytes) return false;
  // The count has passed the checks by now; for example, 400 bytes left allow at most 100 entries,
  // so a claim of 1000 does not get this far.
  table->reset_for(entries);
  String key;
  for (int32_t i = 0; i < entries; ++i) {
    uint8_t key_length, code;
    if (!r.u8(&key_length) || key_length == 0 || !r.string(&key, key_length)) return false;
    // A repeated key finds the cell filled earlier, so the last entry with that key wins. The cell
    // must be released while its code still matches the old elements, before the new code is
    // stored below.
    GlobBucket* cell = table->get_or_add(key);
    cell->release();
    if (!r.u8(&code)) return false;
    // The kGlobSingle bit in the code byte stands for a count of one and saves the four count
    // bytes. It is removed before the code is stored or compared with the known codes.
    int32_t count = 1;
    if (code & kGlobSingle)
      code = static_cast<uint8_t>(code & ~kGlobSingle);
    else if (!r.i32(&count) || count < 0)
      return false;
    cell->code = code;
    // An empty cell keeps its code and has no data. This comes before the check for known codes,
    // so an entry without elements is accepted whatever its code.
    if (count == 0) continue;
    if (!GlobBucket::code_is_known(code) || elements_min_bytes(code, count) > r.left()) return false;
    if (!cell->elements_allocate(code, count) || !elements_parse(r, cell, depth)) return false;
  }
  return true;
}

}  // namespace

// Parses one whole record held in memory. The bytes are copied into the table, so the buffer can
// go once this returns.
bool GlobFile::table_read(GlobTable* table, const char* bytes, int length) {
  if (!bytes || length < 0) return false;
  Reader r{reinterpret_cast<const uint8_t*>(bytes), reinterpret_cast<const uint8_t*>(bytes) + length};
  // A record is its table and nothing more: bytes left after the entries
  // (a count cut down by damage) mean the table was not read whole.
  return table_parse(r, table, 0) && r.left() == 0;
}

// ---------------------------------------------------------------------------
// GlobFile: opening and the store header

GlobFile::~GlobFile() { cursors_reset(); }

// Drops both the read position and any unfinished write. current and nested point at tables inside
// root, so they must be dropped whenever root is cleared.
void GlobFile::cursors_reset() {
  root.clear();
  current = nullptr;
  nested = nullptr;
  nested_position = 0;
  read_states.clear();
  record_number = -1;
  entry_count = 0;
  table_count = 0;
  entry_placeholders.clear();
  entry_counts.clear();
  table_placeholders.clear();
  table_counts.clear();
}

// The layout is the two-byte magic, then the index offset at byte 2 and the slot count at byte 6,
// lowest byte first. store_header_read takes the fields in the same order.
bool GlobFile::store_header_write() {
  uint8_t b[kGlobStoreHeaderSize];
  b[0] = static_cast<uint8_t>(store_magic);
  b[1] = static_cast<uint8_t>(store_magic >> 8);
  put32(b + 2, index_offset);
  put32(b + 6, slot_count);
  return bytes_write_at(kBlockFileHeaderSize + kBlockHeadSize, b, sizeof b);
}

bool GlobFile::store_header_read() {
  uint8_t b[kGlobStoreHeaderSize];
  // The store header is the data of a used first block that holds it whole;
  // a shorter block would let the next block's head overlap it.
  BlockHead first;
  if (first_block != kBlockFileHeaderSize || !head_read(first_block, &first) || first.mark != kBlockMarkUsed ||
      first.used < kGlobStoreHeaderSize || !bytes_read_at(kBlockFileHeaderSize + kBlockHeadSize, b, sizeof b))
    return false;
  Reader r{b, b + sizeof b};
  r.u16(&store_magic);
  r.i32(&index_offset);
  r.i32(&slot_count);
  // The index block is a block of its own, never the store header's.
  return store_magic == kGlobStoreMagic && slot_count >= 0 && index_offset >= 0 &&
         index_offset != kBlockFileHeaderSize + kBlockHeadSize;
}

// The header has to be the first block allocated in a new file, because it is later looked for at
// this fixed position and not through a stored offset. Index offset 0 means that there is no index
// yet.
bool GlobFile::header_init() {
  store_magic = kGlobStoreMagic;
  index_offset = 0;
  slot_count = 0;
  return block_alloc(kGlobStoreHeaderSize) == kBlockFileHeaderSize + kBlockHeadSize && store_header_write();
}

bool GlobFile::create(const String& path) {
  close();
  if (!BlockFile::create(path)) return false;
  if (!header_init()) {
    close();
    return false;
  }
  return true;
}

// Tells a file that cannot be opened from one that opens but does not hold a valid store. In the
// second case the file is closed again, so a failed open leaves nothing open.
int GlobFile::open(const String& path, bool read_only) {
  close();
  int result = BlockFile::open(path, read_only);
  if (result == kBlockFileCannotOpen) return kGlobFileCannotOpen;
  if (result != kBlockFileOpened || !store_header_read()) {
    close();
    return kGlobFileNotStoreFile;
  }
  return kGlobFileOpened;
}

bool GlobFile::file_close() {
  store_magic = 0;
  index_offset = 0;
  slot_count = 0;
  cursors_reset();
  return BlockFile::file_close();
}

// ---------------------------------------------------------------------------
// The record index

bool GlobFile::index_block_head(BlockHead* head) {
  // index_offset names the data of the index block, whose head lies directly before it. The first
  // test keeps the subtraction from giving a negative position.
  return index_offset >= kBlockHeadSize && head_read(index_offset - kBlockHeadSize, head) &&
         head->mark == kBlockMarkUsed;
}

bool GlobFile::slot_position(int32_t index, int32_t* position) {
  if (index < 0 || index >= slot_count || index_offset <= 0) return false;
  // The slot must lie inside the index block, whatever the store header says.
  BlockHead h;
  // The whole four-byte slot must fit: index 5 covers bytes 20 to 23, so at least 24 used bytes
  // are needed. The product is taken in 64 bits because the index may be large.
  if (!index_block_head(&h) || static_cast<int64_t>(index) * 4 + 4 > h.used) return false;
  *position = index_offset + index * 4;
  return true;
}

bool GlobFile::slot_get(int32_t index, int32_t* value) {
  int32_t at;
  uint8_t b[4];
  if (!slot_position(index, &at) || !bytes_read_at(at, b, 4)) return false;
  Reader r{b, b + 4};
  return r.i32(value);
}

bool GlobFile::slot_set(int32_t index, int32_t value) {
  int32_t at;
  uint8_t b[4];
  put32(b, value);
  return slot_position(index, &at) && bytes_write_at(at, b, 4);
}

// Loads one record into root and makes it the current table. The old table and cursors are dropped
// first, so after a failure current is null and lookups through exchange fail instead of seeing
// the previous record.
bool GlobFile::record_read(int32_t index) {
  root.clear();
  current = nullptr;
  nested = nullptr;
  nested_position = 0;
  read_states.clear();
  int32_t data;
  String bytes;
  // A slot value of 0 marks an index without a record; otherwise it is the position of the
  // record's data.
  if (!is_open() || !slot_get(index, &data) || data <= 0) return false;
  if (!block_data_read(data, &bytes) || !table_read(&root, bytes.data, bytes.length)) return false;
  current = &root;
  return true;
}

bool GlobFile::record_delete(int32_t index) {
  int32_t data;
  if (!is_open() || !slot_get(index, &data) || data <= 0) return false;
  // A slot that names the store header or the index block is damage; freeing
  // that block would lose every record.
  if (data == kBlockFileHeaderSize + kBlockHeadSize || data == index_offset) return false;
  // The slot is cleared only after the block was freed, so a failed free leaves the slot still
  // naming its record.
  return block_free(data) && slot_set(index, 0);
}

// ---------------------------------------------------------------------------
// Writing a record

bool GlobFile::record_write_begin(int32_t index) {
  // Opens a record for writing. The calls must then nest: entries go into an open table,
  // array_write_begin and table_write_begin open children, and record_write_end stores the slot.
  if (!is_open() || index < 0) return false;
  if (index < slot_count) {
    int32_t data;
    if (!slot_get(index, &data)) return false;
    // The old record goes before the new one is written, so the slot stays empty until
    // record_write_end. Giving up midway does not bring the old record back.
    if (data > 0 && !record_delete(index)) return false;
  } else {
    // Keeps the size of the grown index, (index + 1) * 4, and two block heads within an int.
    if (index >= (INT_MAX - 2 * kBlockHeadSize) / 4) return false;
    // An index offset that names no used block is damage: growing a free
    // block would hand its place to the next allocation.
    BlockHead h;
    if (index_offset != 0 && !index_block_head(&h)) return false;
    int32_t old = slot_count;
    int32_t moved = block_realloc(index_offset, (index + 1) * 4);
    if (moved == 0) return false;
    // The new slots start empty; zeros are written in small steps.
    static const uint8_t kZeros[256] = {};
    // Only the added slots are cleared. Growing from 3 slots for index 9 writes bytes 12 to 39 of
    // the index, 28 bytes in a single step; a full step of 256 bytes clears 64 slots.
    for (int64_t at = static_cast<int64_t>(moved) + 4 * old,
                 end = static_cast<int64_t>(moved) + 4 * (static_cast<int64_t>(index) + 1);
         at < end; at += sizeof kZeros) {
      int n = static_cast<int>(end - at < static_cast<int64_t>(sizeof kZeros) ? end - at : sizeof kZeros);
      if (!bytes_write_at(at, kZeros, n)) return false;
    }
    // The header is updated after the zeros are written, so the stored slot count does not cover
    // slots with leftover bytes that would read as record positions.
    index_offset = moved;
    slot_count = index + 1;
    if (!store_header_write()) return false;
  }
  entry_count = 0;
  table_count = 0;
  entry_placeholders.clear();
  entry_counts.clear();
  table_placeholders.clear();
  table_counts.clear();
  static const uint8_t kPlaceholder[4] = {};
  // The record starts with room for the entry count of its own table, which is not known until
  // record_write_end fills it in.
  if (!tail_open() || !write(kPlaceholder, 4)) return false;
  // A record number of zero or more is what marks a record as open; the entry and child writers
  // refuse to work below zero.
  record_number = index;
  record_write_failed = false;
  return true;
}

bool GlobFile::record_write_end() {
  if (record_number < 0) return false;
  int32_t index = record_number;
  // Children left open are closed, so the record stays readable.
  while (table_placeholders.count > 0) {
    // Equal counts mean that a nested table is open inside the innermost array, so the table is
    // closed before its array. With two arrays and two tables open, the order is table, array,
    // table, array.
    if (entry_placeholders.count == table_placeholders.count && !table_write_end()) break;
    if (!array_write_end()) break;
  }
  record_number = -1;
  int32_t data = tail_close();
  if (data == 0) return false;
  uint8_t b[4];
  put32(b, entry_count);
  // The record's data begins with the four placeholder bytes, so the entry count goes to the very
  // position that the slot receives.
  bool closed = slot_set(index, data) && bytes_write_at(data, b, 4);
  return closed && !record_write_failed;
}

// Remembers a failure for as long as the record is open, so record_write_end reports it even if a
// caller ignored the result of a single write.
bool GlobFile::write(const void* bytes, int n) {
  if (File::write(bytes, n)) return true;
  if (record_number >= 0) record_write_failed = true;
  return false;
}

bool GlobFile::count_patch(int32_t placeholder, int32_t value) {
  // Patching goes back into bytes already written, so the current position is saved and restored;
  // without that the next entry would not continue at the end of the record.
  int back = position();
  uint8_t b[4];
  put32(b, value);
  if (back >= 0 && bytes_write_at(placeholder, b, 4) && seek(back)) return true;
  record_write_failed = true;
  return false;
}

namespace {

// Key length, key bytes, code byte and count.
constexpr int kEntryHeadMax = 1 + 255 + 1 + 4;

// Puts the key (its first 255 bytes, after their length) and the code byte;
// returns the bytes put.
int key_and_code_put(uint8_t* head, const char* key, uint8_t code_byte) {
  // The length has a single byte, so longer keys are cut to 255 bytes. key_of cuts names the same
  // way, and the two must agree or a long name could not be found again.
  size_t key_length = std::strlen(key);
  if (key_length > 255) key_length = 255;
  head[0] = static_cast<uint8_t>(key_length);
  std::memcpy(head + 1, key, key_length);
  head[1 + key_length] = code_byte;
  // This is also the offset at which a count belongs: for the key "size" it is 6, after one length
  // byte, four key bytes and the code byte.
  return static_cast<int>(key_length) + 2;
}

}  // namespace

bool GlobFile::entry_head_write(const char* key, uint8_t code, int32_t count) {
  // Entries go into an open table: the record's own or a nested one, never
  // straight into a nested entry between its tables.
  if (record_number < 0 || !key || !*key || count < 0) return false;
  // Each open array has a placeholder in one list and each open nested table one in the other.
  // Equal counts therefore mean that a table is open; one more array than tables means a position
  // between an array's tables.
  if (entry_placeholders.count != table_placeholders.count) return false;
  // A reader refuses an empty key or more entries than the limit, so neither
  // is written.
  if (entry_count >= kGlobMaxEntries) return false;
  uint8_t head[kEntryHeadMax];
  // A single element is flagged in the code byte and has no count, matching table_parse. One value
  // under "id" has a head of 4 bytes; three values have one of 8.
  int n = key_and_code_put(head, key, count == 1 ? static_cast<uint8_t>(code | kGlobSingle) : code);
  if (count != 1) {
    put32(head + n, count);
    n += 4;
  }
  if (!write(head, n)) return false;
  ++entry_count;
  return true;
}

bool GlobFile::array_write_begin(const char* key) {
  if (record_number < 0 || !key || !*key) return false;
  if (entry_placeholders.count != table_placeholders.count) return false;
  if (table_placeholders.count >= kGlobMaxDepth || entry_count >= kGlobMaxEntries) return false;
  uint8_t head[kEntryHeadMax] = {};
  int n = key_and_code_put(head, key, kGlobTables);
  // The count field follows the key and code, and its position is noted before the head is
  // written. The field holds zeros until array_write_end patches it.
  int placeholder = position() + n;
  n += 4;
  // A negative position makes the placeholder smaller than n, so this test also catches a failed
  // position call.
  if (placeholder < n || !write(head, n)) return false;
  *table_placeholders.add_new() = placeholder;
  *table_counts.add_new() = table_count;
  // The outer array's table count was saved just above, so counting can start afresh for this
  // array; array_write_end restores it.
  table_count = 0;
  return true;
}

bool GlobFile::array_write_end() {
  if (record_number < 0 || table_placeholders.count == 0) return false;
  if (table_placeholders.count != entry_placeholders.count + 1) return false;
  int32_t placeholder = table_placeholders.pop_last_value();
  int32_t tables = table_count;
  table_count = table_counts.pop_last_value();
  // The whole array is one entry of the table around it, however many tables it holds.
  // table_write_end has already restored that table's own entry count.
  ++entry_count;
  return count_patch(placeholder, tables);
}

bool GlobFile::table_write_begin() {
  if (record_number < 0 || table_placeholders.count != entry_placeholders.count + 1) return false;
  static const uint8_t kPlaceholder[4] = {};
  int placeholder = position();
  if (placeholder < 0 || !write(kPlaceholder, 4)) return false;
  *entry_placeholders.add_new() = placeholder;
  *entry_counts.add_new() = entry_count;
  // Counts the new table's entries from zero; the count of the surrounding table waits in
  // entry_counts until table_write_end.
  entry_count = 0;
  return true;
}

bool GlobFile::table_write_end() {
  if (record_number < 0 || entry_placeholders.count == 0) return false;
  if (entry_placeholders.count != table_placeholders.count) return false;
  int32_t placeholder = entry_placeholders.pop_last_value();
  int32_t entries = entry_count;
  entry_count = entry_counts.pop_last_value();
  // The finished table counts toward its array, not as an entry; array_write_end writes this
  // number into the array's head.
  ++table_count;
  return count_patch(placeholder, entries);
}

bool GlobFile::numbers_write(const char* key, uint8_t code, const void* values, int32_t count, int width) {
  // Nothing is written for an empty list, yet it counts as success. On reading, the key is then
  // absent and not an empty cell.
  if (count <= 0) return true;
  if (!values || static_cast<int64_t>(count) * width > INT_MAX) return false;
  // The numbers are stored little-endian, as they lie in memory here.
  return entry_head_write(key, code, count) && write(values, count * width);
}

bool GlobFile::values_write(const char* key, const int8_t* values, int32_t count) {
  return numbers_write(key, kGlobInt8, values, count, 1);
}
bool GlobFile::values_write(const char* key, const uint8_t* values, int32_t count) {
  return numbers_write(key, kGlobUint8, values, count, 1);
}
bool GlobFile::values_write(const char* key, const int16_t* values, int32_t count) {
  return numbers_write(key, kGlobInt16, values, count, 2);
}
bool GlobFile::values_write(const char* key, const uint16_t* values, int32_t count) {
  return numbers_write(key, kGlobUint16, values, count, 2);
}
bool GlobFile::values_write(const char* key, const int32_t* values, int32_t count) {
  return numbers_write(key, kGlobInt32, values, count, 4);
}
bool GlobFile::values_write(const char* key, const float* values, int32_t count) {
  return numbers_write(key, kGlobFloat, values, count, 4);
}
bool GlobFile::values_write(const char* key, const double* values, int32_t count) {
  return numbers_write(key, kGlobDouble, values, count, 8);
}
bool GlobFile::values_write(const char* key, const int64_t* values, int32_t count) {
  return numbers_write(key, kGlobInt64, values, count, 8);
}

bool GlobFile::values_write(const char* key, const String* values, int32_t count) {
  if (count <= 0) return true;
  if (!values || !entry_head_write(key, kGlobString, count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const String& s = values[i];
    uint8_t head[6];
    int n = 2;
    // Lengths from 0xFFFF up take the long form, since 0xFFFF itself is the mark. A string of
    // 70000 bytes is stored as FF FF, then 70 11 01 00, then its text.
    if (s.length < 0xFFFF) {
      head[0] = static_cast<uint8_t>(s.length);
      head[1] = static_cast<uint8_t>(s.length >> 8);
    } else {
      head[0] = head[1] = 0xFF;
      put32(head + 2, s.length);
      n = 6;
    }
    if (!write(head, n) || !write(s.data, s.length)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The VarStore view

namespace {

// How dates are written into a cell: the program's default forms with a
// four-digit year ("3/7/2024 2:05:09p").
constexpr char kGlobDateFormat[] = "m/d/yy";
constexpr char kGlobDateTimeFormat[] = "m/d/yy h:ii:ssap";

// The key a name is stored under: its first 255 bytes.
String key_of(const char* name) {
  size_t n = std::strlen(name);
  return String(name, static_cast<int>(n > 255 ? 255 : n));
}

template <class T>
T element0(const GlobBucket& cell) {
  T v;
  // The cell's data is an untyped buffer, so the value is copied out by bytes. The cell must hold
  // at least one element of exactly the size of T.
  std::memcpy(&v, cell.data, sizeof v);
  return v;
}

}  // namespace

bool GlobFile::exchange(const char* name, Var& value) {
  if (!name) return false;
  // One call serves both directions: it writes value as an entry, or replaces value with what the
  // current table holds under the name.
  if (writing) {
    switch (value.type) {
      case kVarString: return values_write(name, &value.text, 1);
      case kVarDate:
      case kVarDateTime: {
        // With the whole year: a two-digit year reads back in the century
        // nearest the day it is read, so an old date would move.
        String text;
        value.date_format(&text, value.type == kVarDate ? kGlobDateFormat : kGlobDateTimeFormat);
        return values_write(name, &text, 1);
      }
      case kVarBool:
      case kVarChar: {
        // A bool is stored as 0 or 1 in an int8 cell, the same as a char, so it comes back through
        // set_char and its bool type is not kept.
        int8_t v = value.type == kVarBool ? (value.integer != 0) : static_cast<int8_t>(value.integer);
        return values_write(name, &v, 1);
      }
      case kVarByte: {
        auto v = static_cast<uint8_t>(value.integer);
        return values_write(name, &v, 1);
      }
      case kVarShort: {
        auto v = static_cast<int16_t>(value.integer);
        return values_write(name, &v, 1);
      }
      case kVarUnsignedShort: {
        auto v = static_cast<uint16_t>(value.integer);
        return values_write(name, &v, 1);
      }
      case kVarInt:
      case kVarUnsigned:
      case kVarTernary: {
        // The low 32 bits are kept and stored as signed. An unsigned 4294967295 is written as -1
        // and reads back as an int of -1, so the caller has to convert it.
        auto v = static_cast<int32_t>(static_cast<uint32_t>(value.integer));
        return values_write(name, &v, 1);
      }
      case kVarFloat: {
        auto v = static_cast<float>(value.floating);
        return values_write(name, &v, 1);
      }
      case kVarDouble: return values_write(name, &value.floating, 1);
      case kVarInt64:
      case kVarUint64: return values_write(name, &value.integer, 1);
      default: return false;
    }
  }
  if (!current) return false;
  const GlobBucket* cell = current->get(key_of(name));
  if (!cell) return false;
  // An entry without elements counts as found, but leaves value as it was.
  if (!cell->data || cell->count < 1) return true;
  // The stored code decides the type that value receives, not the type it had before; dates, for
  // instance, come back as strings.
  switch (cell->code) {
    case kGlobString32:
    case kGlobString: value.set_string(cell->strings()[0]); break;
    case kGlobInt8: value.set_char(element0<int8_t>(*cell)); break;
    case kGlobUint8: value.set_byte(element0<uint8_t>(*cell)); break;
    case kGlobInt16: value.set_small_int(element0<int16_t>(*cell)); break;
    case kGlobUint16: value.set_unsigned_small(element0<uint16_t>(*cell)); break;
    case kGlobInt32: value.set_int(element0<int32_t>(*cell)); break;
    case kGlobFloat: value.set_float(element0<float>(*cell)); break;
    case kGlobDouble: value.set_double(element0<double>(*cell)); break;
    case kGlobInt64: value.set_int64(element0<int64_t>(*cell)); break;
    default: break;  // nested tables have no single value
  }
  return true;
}

bool GlobFile::array_enter(const char* name) {
  *read_states.add_new() = GlobReadState{current, nested, nested_position};
  const GlobBucket* cell = current && name ? current->get(key_of(name)) : nullptr;
  if (cell && cell->code == kGlobTables && cell->data && cell->count >= 1) {
    nested = cell->tables();
    nested_position = 0;
    // Reading starts in the first table of the array; the saved state is what child_leave uses to
    // return to the table around it.
    current = nested->at(0);
    return true;
  }
  read_states.remove_last();
  return false;
}

// When writing, a child is an array holding a single table, so both are opened here and
// child_leave closes both in reverse order. When reading, the matching step is to enter the first
// table of the array.
bool GlobFile::child_enter(const char* name) {
  if (!writing) return array_enter(name);
  if (!array_write_begin(name)) return false;
  if (table_write_begin()) return true;
  return false;
}

bool GlobFile::child_leave() {
  if (writing) return table_write_end() && array_write_end();
  // With nothing saved, the position is the record's own table, which has no parent to return to.
  if (read_states.count == 0) return false;
  GlobReadState saved = read_states.pop_last_value();
  current = saved.table;
  nested = saved.nested;
  nested_position = saved.position;
  return true;
}
