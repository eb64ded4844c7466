// BlockFile: the heap of variable-size blocks inside a file.
//
// Every operation checks the heads it relies on and walks the chain only
// forward along offsets that strictly grow (a block's next offset must lie
// right after its data), so a damaged chain ends a walk instead of looping,
// and no length taken from the file is allocated before it has been checked
// against the bytes the file really holds.
#include <climits>
#include <cstring>

#include "platform/file.h"
#include "storage/tw_glob_file.h"

namespace {

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Shifting an unsigned copy keeps negative values exact: -2 is stored low byte first as FE FF FF
// FF, and get32 turns it back into -2.
void block_put32(uint8_t* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int32_t get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// The offset just past a block's data.
int64_t block_end(int32_t offset, const BlockHead& head) {
  return static_cast<int64_t>(offset) + kBlockHeadSize + head.capacity;
}

}  // namespace

bool BlockFile::bytes_read_at(int64_t offset, void* buffer, int n) {
  if (offset < 0 || offset > INT_MAX) return false;
  return seek(static_cast<int>(offset)) && read_checked(buffer, n);
}

// Refusing a write that would end past INT_MAX keeps offsets within the signed 32-bit fields that
// the heads and the header store.
bool BlockFile::bytes_write_at(int64_t offset, const void* bytes, int n) {
  if (offset < 0 || offset + n > INT_MAX) return false;
  return seek(static_cast<int>(offset)) && write(bytes, n);
}

bool BlockFile::file_close() {
  header_reset();
  return File::close();
}

void BlockFile::header_reset() {
  file_magic = 0;
  first_block = 0;
  last_block = 0;
}

// Stores the magic in bytes 0 and 1, first_block from byte 2 and last_block from byte 6. It must
// follow a change of either offset, because the chain walks compare last_block with the chain.
bool BlockFile::header_write() {
  uint8_t b[kBlockFileHeaderSize];
  put16(b, file_magic);
  block_put32(b + 2, first_block);
  block_put32(b + 6, last_block);
  return bytes_write_at(0, b, sizeof b);
}

bool BlockFile::create(const String& path) {
  header_reset();
  if (File::open(path, 3, FILE_ATTRIBUTE_NORMAL) != kFileSuccess) return false;
  file_magic = kBlockFileMagic;
  if (!header_write()) {
    BlockFile::file_close();
    return false;
  }
  return true;
}

int BlockFile::open(const String& path, bool read_only) {
  header_reset();
  // Read-only: sharing read and write; otherwise read and write, unshared.
  if (File::open(path, read_only ? 0x111 : 1, FILE_ATTRIBUTE_NORMAL) != kFileSuccess) return kBlockFileCannotOpen;
  uint8_t b[kBlockFileHeaderSize];
  int64_t size = size64();
  bool valid = bytes_read_at(0, b, sizeof b) && get16(b) == kBlockFileMagic;
  if (valid) {
    file_magic = get16(b);
    first_block = get32(b + 2);
    last_block = get32(b + 6);
    // The first block always lies right after the header; without blocks
    // both offsets are 0, otherwise the last block's head lies in the file.
    if (first_block == 0)
      valid = last_block == 0;
    else
      valid = first_block == kBlockFileHeaderSize && last_block >= kBlockFileHeaderSize &&
              static_cast<int64_t>(last_block) + kBlockHeadSize <= size;
  }
  if (!valid) {
    BlockFile::file_close();
    return kBlockFileNotBlockFile;
  }
  return kBlockFileOpened;
}

// Reads one head and refuses it unless its numbers fit together. A nonzero next must equal the end
// of the data: a block at 1000 with capacity 50 can name only 1050 + kBlockHeadSize. Whether the
// neighbours' links agree is left to the caller.
bool BlockFile::head_read(int32_t offset, BlockHead* head) {
  if (offset < kBlockFileHeaderSize) return false;
  uint8_t b[kBlockHeadSize];
  if (!bytes_read_at(offset, b, sizeof b)) return false;
  head->mark = b[0];
  head->used = get32(b + 1);
  head->capacity = get32(b + 5);
  head->next = get32(b + 9);
  head->previous = get32(b + 13);
  if (head->mark != kBlockMarkUsed && head->mark != kBlockMarkFree) return false;
  if (head->used < 0 || head->capacity < head->used) return false;
  if (head->next != 0 && head->next != block_end(offset, *head)) return false;
  return head->previous >= 0 && head->previous < offset;
}

// Lengthens the file by writing one zero as its last byte: with 100 bytes and end 150, the byte
// goes to 149. A new block needs this because block_data_read refuses a used size that runs past
// the file.
bool BlockFile::extend_to(int64_t end) {
  int64_t size = size64();
  if (size < 0) return false;
  if (end <= size) return true;
  static const uint8_t kZero = 0;
  return bytes_write_at(end - 1, &kZero, 1);
}

bool BlockFile::head_write(int32_t offset, const BlockHead& head) {
  uint8_t b[kBlockHeadSize];
  b[0] = head.mark;
  block_put32(b + 1, head.used);
  block_put32(b + 5, head.capacity);
  block_put32(b + 9, head.next);
  block_put32(b + 13, head.previous);
  return bytes_write_at(offset, b, sizeof b);
}

// Walks from first_block to the block whose head starts at offset; an offset between two heads is
// refused. For the first block previous is 0 and previous_head means nothing, so callers test
// previous before using it.
bool BlockFile::block_locate(int32_t offset, BlockHead* head, int32_t* previous, BlockHead* previous_head) {
  if (!is_open() || first_block == 0 || offset < first_block) return false;
  int32_t at = first_block, before = 0;
  BlockHead h, before_head;
  // Offsets grow strictly along the chain, so the walk ends at the latest
  // when it passes offset or runs off the file.
  for (;;) {
    if (!head_read(at, &h) || h.previous != before) return false;
    bool last = h.next == 0;
    // The chain and the header must name the same last block; a mismatch either way ends the walk
    // as damage.
    if (last != (at == last_block)) return false;
    if (at == offset) break;
    if (last || h.next > offset) return false;
    before = at;
    before_head = h;
    at = h.next;
  }
  *head = h;
  if (previous) *previous = before;
  if (previous_head) *previous_head = before_head;
  return true;
}

// Merges the free block after offset into head. The absorbed head becomes data room too, so
// capacities 100 and 40 give 140 + kBlockHeadSize. The grown head exists only in memory until the
// caller writes it.
bool BlockFile::successor_absorb(int32_t offset, BlockHead* head) {
  int32_t successor = head->next;
  BlockHead s;
  if (!head_read(successor, &s) || s.previous != offset || s.mark != kBlockMarkFree) return false;
  static const uint8_t kZero = 0;
  int64_t grown = static_cast<int64_t>(head->capacity) + s.capacity + kBlockHeadSize;
  if (grown > INT_MAX) return false;
  head->capacity = static_cast<int32_t>(grown);
  head->next = s.next;
  if (!bytes_write_at(successor, &kZero, 1)) return false;
  // The block behind the absorbed one must point back to offset, or later walks would stop there
  // on its previous link.
  if (s.next != 0) {
    BlockHead after;
    if (!head_read(s.next, &after)) return false;
    after.previous = offset;
    return head_write(s.next, after);
  }
  last_block = offset;
  return header_write();
}

// Cuts the unused end off a block that has a successor; the caller has already set head's mark and
// used size. With capacity 200 and used 60, the free block gets 140 - kBlockHeadSize, since its
// own head comes out of the remainder.
bool BlockFile::block_split(int32_t offset, BlockHead* head) {
  int32_t rest = offset + kBlockHeadSize + head->used;
  BlockHead free_head;
  free_head.mark = kBlockMarkFree;
  free_head.capacity = head->capacity - head->used - kBlockHeadSize;
  free_head.next = head->next;
  free_head.previous = offset;
  BlockHead s;
  if (!head_read(head->next, &s) || s.previous != offset) return false;
  if (s.mark == kBlockMarkUsed) {
    s.previous = rest;
    if (!head_write(head->next, s)) return false;
  } else if (!successor_absorb(rest, &free_head)) {
    return false;
  }
  if (!head_write(rest, free_head)) return false;
  head->capacity = head->used;
  head->next = rest;
  return head_write(offset, *head);
}

// First fit along the chain, falling back to its end. The result is the offset of the data, not of
// the head; 0 means failure, since the file header lies there. The data bytes are not cleared.
int32_t BlockFile::block_alloc(int32_t n) {
  if (!is_open() || n <= 0 || n > INT_MAX - 2 * kBlockHeadSize) return 0;
  if (first_block == 0) {
    int64_t end = static_cast<int64_t>(kBlockFileHeaderSize) + kBlockHeadSize + n;
    if (end > INT_MAX) return 0;
    BlockHead h{kBlockMarkUsed, n, n, 0, 0};
    if (!head_write(kBlockFileHeaderSize, h) || !extend_to(end)) return 0;
    first_block = last_block = kBlockFileHeaderSize;
    if (!header_write()) return 0;
    return kBlockFileHeaderSize + kBlockHeadSize;
  }
  int32_t at = first_block, before = 0;
  BlockHead h;
  for (;;) {
    if (!head_read(at, &h) || h.previous != before) return 0;
    bool last = h.next == 0;
    if (last != (at == last_block)) return 0;
    // A free last block is left to the case below, where its capacity sets no limit.
    if (h.mark == kBlockMarkFree && !last && h.capacity >= n) {
      h.mark = kBlockMarkUsed;
      h.used = n;
      // A small remainder stays with the block as spare capacity, into which block_realloc can
      // grow it without a move.
      if (h.capacity - n > kBlockSplitSlack) return block_split(at, &h) ? at + kBlockHeadSize : 0;
      return head_write(at, h) ? at + kBlockHeadSize : 0;
    }
    if (h.mark == kBlockMarkFree && last) {
      if (static_cast<int64_t>(at) + kBlockHeadSize + n > INT_MAX) return 0;
      h.mark = kBlockMarkUsed;
      // The last block takes exactly the wanted size: from capacity 20, n = 80 grows it, while n =
      // 5 shrinks it without shortening the file.
      h.used = h.capacity = n;
      if (!head_write(at, h) || !extend_to(block_end(at, h))) return 0;
      return header_write() ? at + kBlockHeadSize : 0;
    }
    if (last) break;
    before = at;
    at = h.next;
  }
  // A used last block: cut it to its used size and append after it.
  int64_t fresh = static_cast<int64_t>(at) + kBlockHeadSize + h.used;
  if (fresh + kBlockHeadSize + n > INT_MAX || fresh > size64()) return 0;
  // head_read accepts next only right after the capacity, so the spare capacity is given up to the
  // new block.
  h.capacity = h.used;
  h.next = static_cast<int32_t>(fresh);
  BlockHead f{kBlockMarkUsed, n, n, 0, at};
  // The new block is written before the old last block links to it, so a failure up to there
  // leaves the stored chain intact.
  if (!head_write(h.next, f) || !extend_to(block_end(h.next, f)) || !head_write(at, h)) return 0;
  last_block = h.next;
  if (!header_write()) return 0;
  return last_block + kBlockHeadSize;
}

// Frees a used block and joins it with free neighbours: a free 30, this 50 and a free 20 become
// one free block of 100 + 2 * kBlockHeadSize. It returns false for a block that is already free.
bool BlockFile::block_free(int32_t data_offset) {
  int32_t at = data_offset - kBlockHeadSize;
  BlockHead h, p;
  int32_t before = 0;
  if (data_offset < kBlockHeadSize || !block_locate(at, &h, &before, &p)) return false;
  if (h.mark != kBlockMarkUsed) return false;
  if (h.next != 0) {
    BlockHead s;
    if (!head_read(h.next, &s) || s.previous != at) return false;
    // Absorbing the successor first lets the join below pass on the grown capacity and the new
    // next link.
    if (s.mark == kBlockMarkFree && !successor_absorb(at, &h)) return false;
  }
  if (before != 0 && p.mark == kBlockMarkFree) {
    // The block joins its free predecessor.
    static const uint8_t kZero = 0;
    int64_t grown = static_cast<int64_t>(p.capacity) + h.capacity + kBlockHeadSize;
    if (grown > INT_MAX) return false;
    p.capacity = static_cast<int32_t>(grown);
    p.next = h.next;
    if (!bytes_write_at(at, &kZero, 1)) return false;
    if (h.next != 0) {
      BlockHead after;
      if (!head_read(h.next, &after)) return false;
      after.previous = before;
      if (!head_write(h.next, after)) return false;
    } else {
      last_block = before;
      if (!header_write()) return false;
    }
    return head_write(before, p);
  }
  h.mark = kBlockMarkFree;
  h.used = 0;
  return head_write(at, h);
}

bool BlockFile::block_data_read(int32_t data_offset, String* out) {
  out->free();
  BlockHead h;
  if (!is_open() || data_offset < kBlockFileHeaderSize + kBlockHeadSize || !head_read(data_offset - kBlockHeadSize, &h))
    return false;
  // The used size is a claim of the file: it must fit in what the file holds.
  if (static_cast<int64_t>(data_offset) + h.used > size64()) return false;
  if (h.used == 0) return true;
  char* p = out->set_length_tight_nothrow(h.used);
  if (!p || !bytes_read_at(data_offset, p, h.used)) {
    out->free();
    return false;
  }
  return true;
}

// Frees the block and allocates it again, so the data can slide into an earlier gap. An empty,
// unreadable or unfreeable block keeps its offset; 0 means it was freed but not stored again.
int32_t BlockFile::block_move(int32_t data_offset) {
  String bytes;
  // The bytes are held in memory because the new place may overlap the old one once free
  // neighbours are joined.
  if (!block_data_read(data_offset, &bytes) || bytes.length == 0) return data_offset;
  if (!block_free(data_offset)) return data_offset;
  int32_t moved = block_alloc(bytes.length);
  if (moved == 0 || !bytes_write_at(moved, bytes.data, bytes.length)) return 0;
  return moved;
}

// A block with a successor stays in place while n fits its capacity and moves otherwise; the last
// block is resized where it is. Callers must go on with the returned offset. A data_offset below 1
// makes this a plain block_alloc.
int32_t BlockFile::block_realloc(int32_t data_offset, int32_t n) {
  if (n <= 0) return 0;
  if (data_offset < 1) return block_alloc(n);
  int32_t at = data_offset - kBlockHeadSize;
  BlockHead h;
  if (data_offset < kBlockHeadSize || !block_locate(at, &h, nullptr, nullptr)) return 0;
  if (h.mark == kBlockMarkFree || h.used == n) return data_offset;
  if (h.next != 0 && h.capacity < n) {
    String bytes;
    if (!block_data_read(data_offset, &bytes) || !block_free(data_offset)) return 0;
    int32_t moved = block_alloc(n);
    int keep = n < bytes.length ? n : bytes.length;
    if (moved == 0 || !bytes_write_at(moved, bytes.data, keep)) return 0;
    return moved;
  }
  if (h.next != 0) {
    h.used = n;
    if (h.capacity - n > kBlockSplitSlack) return block_split(at, &h) ? data_offset : 0;
    return head_write(at, h) ? data_offset : 0;
  }
  if (static_cast<int64_t>(data_offset) + n > INT_MAX) return 0;
  // Nothing follows the last block, so its capacity can simply track n, and the header stays valid
  // because last_block does not change.
  h.used = h.capacity = n;
  return head_write(at, h) && extend_to(block_end(at, h)) ? data_offset : 0;
}

// Starts a last block of unknown length and leaves the file position at its data. The caller
// writes on from there and then calls tail_close; no other seek or block operation may come
// between.
bool BlockFile::tail_open() {
  if (!is_open()) return false;
  if (first_block == 0) {
    int32_t d = block_alloc(kBlockFileHeaderSize);
    return d != 0 && seek(d);
  }
  BlockHead h;
  if (!block_locate(last_block, &h, nullptr, nullptr)) return false;
  if (h.mark == kBlockMarkFree) return seek(last_block + kBlockHeadSize);
  int64_t fresh = static_cast<int64_t>(last_block) + kBlockHeadSize + h.used;
  if (fresh + kBlockHeadSize > INT_MAX || fresh > size64()) return false;
  h.capacity = h.used;
  h.next = static_cast<int32_t>(fresh);
  BlockHead tail{kBlockMarkUsed, 0, 0, 0, last_block};
  if (!head_write(h.next, tail) || !head_write(last_block, h)) return false;
  last_block = h.next;
  if (!header_write()) return false;
  return seek(last_block + kBlockHeadSize);
}

// Sets the size of the block begun by tail_open and passes it to block_move, so the final offset
// is the returned one.
int32_t BlockFile::tail_close() {
  if (!is_open() || last_block == 0) return 0;
  BlockHead h;
  int32_t data = last_block + kBlockHeadSize;
  // The position is taken before head_read, which seeks and would lose the end of the written
  // data.
  int end = position();
  if (!head_read(last_block, &h) || h.next != 0 || end < data) return 0;
  h.mark = kBlockMarkUsed;
  h.used = h.capacity = end - data;
  if (!head_write(last_block, h)) return 0;
  return block_move(data);
}
