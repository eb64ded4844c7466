// The typed key/value store file.
//
// BlockFile is a File that keeps a heap of variable-size blocks: a 10-byte
// file header {u16 magic 0xFA9E, i32 first block, i32 last block} followed by
// blocks in file order, each a 17-byte head {u8 mark 0xE9 used / 0xC3 free,
// i32 used size, i32 capacity, i32 next, i32 previous} and `capacity` bytes
// of data. The next block always begins right after the data. Blocks are
// handed out first fit, oversized free blocks are split, neighbouring free
// blocks merge, and a block that outgrows its place moves.
//
// GlobFile is a BlockFile holding numbered records: the first block carries
// the store header {u16 magic 0xBCF1, i32 index block, i32 slot count}, the
// index block one i32 data offset per record, and each record is a table of
// named, typed cells in a block of its own. It is also a VarStore: code that
// exchanges named values with a store writes a record through it and reads
// the same values back.
//
// All numbers in the file are little-endian. A store file comes from outside:
// every length and count read from it is checked against the bytes that are
// really there before anything is allocated, nesting is bounded, and block
// walks follow strictly increasing offsets, so a damaged file gives a failure
// result and nothing worse.
#pragma once

#include <cstdint>

#include "core/tw_element_types.h"
#include "core/tw_hashtable.h"
#include "core/tw_varstore.h"
#include "core/tw_vector.h"
#include "storage/tw_file.h"

// ---------------------------------------------------------------------------
// BlockFile

constexpr uint16_t kBlockFileMagic = 0xFA9E;
constexpr int kBlockFileHeaderSize = 10;
constexpr int kBlockHeadSize = 17;
constexpr uint8_t kBlockMarkUsed = 0xE9;
constexpr uint8_t kBlockMarkFree = 0xC3;
// A free block is split when it exceeds a request by more than this.
constexpr int kBlockSplitSlack = 57;

// Results of BlockFile::open.
constexpr int kBlockFileOpened = 7;
constexpr int kBlockFileCannotOpen = 12;
constexpr int kBlockFileNotBlockFile = 17;

struct BlockHead {
  uint8_t mark = 0;
  int32_t used = 0;
  int32_t capacity = 0;
  int32_t next = 0;
  int32_t previous = 0;
};

class BlockFile : public File {
 public:
  uint16_t file_magic = 0;
  int32_t first_block = 0;
  int32_t last_block = 0;

  // Creates or replaces the file and writes an empty header.
  bool create(const String& path);
  // 7 opened, 12 the file cannot be opened, 17 not a block file (closed).
  int open(const String& path, bool read_only);
  // Closes the file (through file_close, which a store extends); false when
  // File::close reports a failure.
  bool close() { return file_close(); }

  // Data offset of a new used block of size bytes; 0 on failure.
  int32_t block_alloc(int32_t size);
  bool block_free(int32_t data_offset);
  // The block's data offset after resizing (it may move); 0 on failure. A
  // data offset below 1 allocates.
  int32_t block_realloc(int32_t data_offset, int32_t size);
  // The used bytes of the block.
  bool block_data_read(int32_t data_offset, String* out);
  // Moves the block into the first earlier hole that holds it; the old
  // offset when it cannot be read or freed, 0 when the bytes are lost.
  int32_t block_move(int32_t data_offset);

  // Sequential writing at the end of the file: tail_open positions the file
  // at the data of an open last block; tail_close makes the bytes written
  // since then a used block, moves it into the first hole that holds it and
  // returns its data offset (0 on failure).
  bool tail_open();
  int32_t tail_close();

  // The head of the block at offset (not its data offset), checked: a known
  // mark, 0 <= used <= capacity, and a next offset that is 0 or right after
  // the data.
  bool head_read(int32_t offset, BlockHead* head);

 protected:
  virtual bool file_close();
  bool bytes_read_at(int64_t offset, void* buffer, int n);
  bool bytes_write_at(int64_t offset, const void* bytes, int n);
  bool head_write(int32_t offset, const BlockHead& head);
  // Makes the file at least end bytes long, so that a block's data always
  // lies inside the file.
  bool extend_to(int64_t end);
  bool header_write();
  void header_reset();

 private:
  // Walks the chain from the first block to the block at offset, checking
  // every head and link; gives its head and its predecessor (0 for none).
  bool block_locate(int32_t offset, BlockHead* head, int32_t* previous, BlockHead* previous_head);
  // Gives the block at offset (head already used, with used size set) its
  // used size as capacity and the rest as a free block.
  bool block_split(int32_t offset, BlockHead* head);
  // Absorbs the free block that follows the block at offset into it.
  bool successor_absorb(int32_t offset, BlockHead* head);
};

// ---------------------------------------------------------------------------
// Cells and tables

// Cell codes (bits 0-6 of an entry's code byte).
constexpr uint8_t kGlobString32 = 3;
constexpr uint8_t kGlobString = 103;
constexpr uint8_t kGlobInt8 = 7;
constexpr uint8_t kGlobUint8 = 12;
constexpr uint8_t kGlobInt16 = 26;
constexpr uint8_t kGlobUint16 = 29;
constexpr uint8_t kGlobInt32 = 46;
constexpr uint8_t kGlobFloat = 68;
constexpr uint8_t kGlobDouble = 81;
constexpr uint8_t kGlobInt64 = 89;
constexpr uint8_t kGlobTables = 126;
// Set in the code byte when the entry holds exactly one element and no
// count follows.
constexpr uint8_t kGlobSingle = 0x80;

constexpr int kGlobMaxEntries = 1000000;
// Tables nest at most this deep below a record's table, in reading and in
// writing alike, so every record written can be read back.
constexpr int kGlobMaxDepth = 64;

// Line numbers of the internal errors of the store file (module "tw_globfile").
constexpr int kLineGlobBucketFree = 66;
constexpr int kLineGlobBucketCopy = 119;

class GlobBucket;
using GlobTable = HashTable<GlobBucket, String>;
using GlobTableVector = PointerVector<GlobTable>;

// One cell: its code, its element count and the elements: an array of count
// Strings (codes 3 and 103), count x width bytes (numeric codes) or a vector
// of count tables (code 126). A cell without elements holds no data.
class GlobBucket {
 public:
  uint8_t code = 0;
  int32_t count = 0;
  void* data = nullptr;

  GlobBucket() = default;
  GlobBucket(const GlobBucket& other) { copy_from(other); }
  GlobBucket& operator=(const GlobBucket& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  ~GlobBucket() { release(); }

  // Frees the elements by code; the cell is left empty.
  void release();
  // Frees this cell's elements and becomes a deep copy of other.
  void copy_from(const GlobBucket& other);
  // Releases the elements and makes room for count new ones of the code
  // (zero-filled numbers, empty strings, empty tables); false for an unknown
  // code or a count below 1.
  bool elements_allocate(uint8_t code, int32_t count);

  String* strings() const { return static_cast<String*>(data); }
  GlobTableVector* tables() const { return static_cast<GlobTableVector*>(data); }
  uint8_t* bytes() const { return static_cast<uint8_t*>(data); }

  // Bytes per element of a numeric code; 0 for the others.
  static int element_width(uint8_t code);
  static bool code_is_known(uint8_t code);
};

TW_ELEMENT_TYPE_NAME(GlobBucket, "class GlobBucket");

// The reading cursor saved by GlobFile::child_enter.
struct GlobReadState {
  GlobTable* table = nullptr;
  GlobTableVector* nested = nullptr;
  int32_t position = 0;
};

TW_ELEMENT_TYPE_NAME(GlobReadState, "struct GlobReadState");

// ---------------------------------------------------------------------------
// GlobFile

constexpr uint16_t kGlobStoreMagic = 0xBCF1;
constexpr int kGlobStoreHeaderSize = 10;

// Results of GlobFile::open.
constexpr int kGlobFileOpened = 8;
constexpr int kGlobFileCannotOpen = 13;
constexpr int kGlobFileNotStoreFile = 18;

// The VarStore operations that leave (close) and enter a child, under the
// names the store file gives them, so that GlobFile::close remains the
// file's own close (BlockFile::close, brought in by a using-declaration).
class GlobVarStore : public VarStore {
 public:
  void close() final { child_leave(); }
  bool enter(const char* part) final { return child_enter(part); }
  virtual bool child_enter(const char* name) = 0;
  virtual bool child_leave() = 0;
};

class GlobFile : public BlockFile, public GlobVarStore {
 public:
  uint16_t store_magic = 0;
  int32_t index_offset = 0;  // data offset of the index block, 0 for none
  int32_t slot_count = 0;
  GlobTable root;                // the record read last
  GlobTable* current = nullptr;  // the table exchanges read from
  GlobTableVector* nested = nullptr;
  int32_t nested_position = 0;

  GlobFile() = default;
  ~GlobFile() override;

  // A fresh store file: 37 bytes, no records.
  bool create(const String& path);
  // 8 opened, 13 the file cannot be opened, 18 not a store file (closed).
  int open(const String& path, bool read_only);
  // Closes the file and empties the root table and every cursor.
  using BlockFile::close;

  // Writes the empty store header into a new first block.
  bool header_init();

  // Reads record index into the root table and makes it the current table.
  bool record_read(int32_t index);
  // Begins writing record index (an existing record of that number is
  // deleted first); values go in through the VarStore view or the writers
  // below until record_write_end, which is false when any write of the
  // record failed on the way (a full disk), even one whose own result was
  // not looked at: such a record is not whole.
  bool record_write_begin(int32_t index);
  bool record_write_end();
  // Frees the record's block and empties its slot; false when there is no
  // such record.
  bool record_delete(int32_t index);

  // Parses one table (entry count and entries) from bytes into table; the
  // table must fill the bytes exactly. The table keeps what was read up to
  // a failure.
  static bool table_read(GlobTable* table, const char* bytes, int length);

  // ---- Writing entries of the open table ----
  // Key (at most 255 bytes, never empty), code byte and, unless count is 1,
  // the count.
  bool entry_head_write(const char* key, uint8_t code, int32_t count);
  // A nested entry of tables; each table between table_write_begin and
  // table_write_end.
  bool array_write_begin(const char* key);
  bool array_write_end();
  bool table_write_begin();
  bool table_write_end();
  // One entry of count elements (nothing for count <= 0).
  bool values_write(const char* key, const int8_t* values, int32_t count);
  bool values_write(const char* key, const uint8_t* values, int32_t count);
  bool values_write(const char* key, const int16_t* values, int32_t count);
  bool values_write(const char* key, const uint16_t* values, int32_t count);
  bool values_write(const char* key, const int32_t* values, int32_t count);
  bool values_write(const char* key, const float* values, int32_t count);
  bool values_write(const char* key, const double* values, int32_t count);
  bool values_write(const char* key, const int64_t* values, int32_t count);
  bool values_write(const char* key, const String* values, int32_t count);

  // The file's write, noting a failure inside a record.
  bool write(const void* bytes, int n) override;

  // ---- VarStore view ----
  bool exchange(const char* name, Var& value) override;
  bool child_enter(const char* name) override;
  bool child_leave() override;

 protected:
  bool file_close() override;

 private:
  // Writing state; record_number is -1 while no record is being written.
  int32_t record_number = -1;
  bool record_write_failed = false;  // a write of the record at hand failed
  int32_t entry_count = 0;
  int32_t table_count = 0;
  ValueVector<int32_t> entry_placeholders;
  ValueVector<int32_t> entry_counts;
  ValueVector<int32_t> table_placeholders;
  ValueVector<int32_t> table_counts;
  // Reading state.
  ValueVector<GlobReadState> read_states;

  void cursors_reset();
  bool store_header_write();
  bool store_header_read();
  // The head of the index block, which must be a used block.
  bool index_block_head(BlockHead* head);
  // The file offset of record index's slot, checked against the index block.
  bool slot_position(int32_t index, int32_t* position);
  bool slot_get(int32_t index, int32_t* value);
  bool slot_set(int32_t index, int32_t value);
  bool count_patch(int32_t placeholder, int32_t value);
  bool numbers_write(const char* key, uint8_t code, const void* values, int32_t count, int width);
  bool array_enter(const char* name);
};
