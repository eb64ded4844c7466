// The store-file check shared by the store file's libFuzzer target
// (storage/fuzz/store_file_fuzz.cpp) and its gtest loop
// (storage/tests/glob_file_fuzz_test.cpp).
//
// store_file_fuzz_one takes the bytes of a would-be store file, opens them
// as a GlobFile, reads every record and walks every child, then writes,
// deletes and moves records and blocks in the same file. It returns 0 when
// everything held and 1 when a check failed: a record written successfully
// that does not read back as written, or a file whose block chain was sound
// before the changes and after them is not, no longer opens as a store or
// holds another content in a record nobody changed. A crash, a hang or an
// allocation the file merely claims shows up under the sanitizers. The
// bytes are written to a file in a private temporary folder, removed at
// exit.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_names.h"
#include "storage/tw_glob_file.h"

namespace {

std::string& fuzz_folder() {
  static std::string folder = [] {
    // In memory where the machine offers it: every run writes the file
    // and syncs it.
    std::string templ = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/pravix-store-fuzz-XXXXXX";
    const char* made = mkdtemp(templ.data());
    return std::string(made ? made : "");
  }();
  // Registered once the folder's name is complete, so it runs before the
  // name is destroyed.
  static const bool removed_at_exit = [] {
    if (!folder.empty()) {
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
      });
    }
    return true;
  }();
  (void)removed_at_exit;
  // Made again after fuzz_folder_remove, for a later test of the process.
  if (!folder.empty()) mkdir(folder.c_str(), 0700);
  return folder;
}

String windows_path(const std::string& linux_path) {
  std::u16string w = linux_path_to_windows(linux_path);
  return String(std::string(w.begin(), w.end()).c_str());
}

bool store_check_file_write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(f);
}

// Reads every value of the table and enters every child, as a loader would.
void table_walk(GlobFile& g, int depth) {
  GlobTable* table = g.current;
  if (!table || depth > kGlobMaxDepth + 1) return;
  for (GlobTable::Entry* e = table->oldest; e; e = e->next) {
    Var v;
    g.exchange(e->key.c_str(), v);
    if (e->value.code == kGlobTables && g.child_enter(e->key.c_str())) {
      table_walk(g, depth + 1);
      if (!g.child_leave() || g.current != table) std::abort();
    }
  }
}

// The chain from the first block: sound heads and links, ending at the last
// block, inside the file.
bool chain_sound(BlockFile& f) {
  if (f.first_block == 0) return f.last_block == 0;
  int64_t size = f.size64();
  int32_t at = f.first_block, before = 0;
  for (;;) {
    BlockHead h;
    if (!f.head_read(at, &h) || h.previous != before) return false;
    if (h.next == 0) return at == f.last_block && at + kBlockHeadSize + static_cast<int64_t>(h.used) <= size;
    if (at == f.last_block) return false;
    before = at;
    at = h.next;
  }
}

// A canonical text of a table: keys, codes, counts and elements, nested
// tables inline.
void table_text(const GlobTable& table, std::string* out) {
  out->append("{");
  for (GlobTable::Entry* e = table.oldest; e; e = e->next) {
    const GlobBucket& cell = e->value;
    out->append(e->key.data ? e->key.data : "", static_cast<size_t>(e->key.length));
    out->append(":" + std::to_string(cell.code) + "x" + std::to_string(cell.count) + "=");
    if (!cell.data) continue;
    if (cell.code == kGlobTables) {
      for (int i = 0; i < cell.count; ++i) table_text(*cell.tables()->at(i), out);
    } else if (cell.code == kGlobString || cell.code == kGlobString32) {
      for (int i = 0; i < cell.count; ++i) {
        const String& t = cell.strings()[i];
        out->append(std::to_string(t.length) + "'");
        out->append(t.data ? t.data : "", static_cast<size_t>(t.length));
      }
    } else {
      out->append(static_cast<const char*>(cell.data),
                  static_cast<size_t>(cell.count) * static_cast<size_t>(GlobBucket::element_width(cell.code)));
    }
  }
  out->append("}");
}

std::string record_text(GlobFile& g, int index) {
  std::string out;
  if (g.record_read(index)) table_text(g.root, &out);
  return out;
}

// The used blocks of a sound chain, by data offset.
std::vector<int32_t> used_blocks(BlockFile& f) {
  std::vector<int32_t> out;
  for (int32_t at = f.first_block; at != 0;) {
    BlockHead h;
    if (!f.head_read(at, &h)) break;
    if (h.mark == kBlockMarkUsed) out.push_back(at + kBlockHeadSize);
    at = h.next;
  }
  return out;
}

// Whether the index block and every record are used blocks of their own, so
// that changing one record must leave the others as they were.
bool records_separate(GlobFile& g, const uint8_t* data, size_t size, int records) {
  std::vector<int32_t> used = used_blocks(g);
  auto is_used = [&](int32_t d) { return std::find(used.begin(), used.end(), d) != used.end(); };
  std::vector<int32_t> seen{kBlockFileHeaderSize + kBlockHeadSize};
  if (g.index_offset == 0) return records == 0;
  if (!is_used(g.index_offset) || g.index_offset == seen[0]) return false;
  seen.push_back(g.index_offset);
  for (int i = 0; i < records; ++i) {
    size_t at = static_cast<size_t>(g.index_offset) + 4 * static_cast<size_t>(i);
    if (at + 4 > size) return false;
    int32_t slot;
    std::memcpy(&slot, data + at, 4);
    if (slot == 0) continue;
    if (!is_used(slot) || std::find(seen.begin(), seen.end(), slot) != seen.end()) return false;
    seen.push_back(slot);
  }
  return true;
}

// A record written from the input's own bytes, read back and compared.
int record_round_trip(GlobFile& g, int index, const uint8_t* data, size_t size) {
  String text;
  text.assign(data, static_cast<int>(size < 300 ? size : 300));
  int number = static_cast<int>(size);
  g.writing = true;
  if (!g.record_write_begin(index)) return 0;
  bool written = g.value_exchange("text", &text) && g.int_exchange("number", &number) && g.child_enter("child") &&
                 g.value_exchange("inner", &text) && g.child_leave();
  if (!g.record_write_end() || !written) return 0;
  g.writing = false;
  if (!g.record_read(index)) return 1;
  String text_back, inner_back;
  int number_back = 0;
  if (!g.value_exchange("text", &text_back) || !(text_back == text)) return 1;
  if (!g.int_exchange("number", &number_back) || number_back != number) return 1;
  if (!g.child_enter("child") || !g.value_exchange("inner", &inner_back) || !(inner_back == text)) return 1;
  return 0;
}

int store_file_fuzz_one(const uint8_t* data, size_t size) {
  if (fuzz_folder().empty()) return 0;
  std::string path = fuzz_folder() + "/input.dulm";
  if (!store_check_file_write(path, data, size)) return 0;
  String wpath = windows_path(path);

  // Reading, as a project load does.
  {
    GlobFile g;
    if (g.open(wpath, true) != kGlobFileOpened) return 0;
    int records = g.slot_count < 8 ? g.slot_count : 8;
    for (int i = -1; i <= records; ++i) {
      if (!g.record_read(i)) continue;
      table_walk(g, 0);
      GlobTable copy(g.root);  // deep copies every cell
      if (copy.count != g.root.count) return 1;
    }
  }

  // Changes in place.
  GlobFile g;
  if (g.open(wpath, false) != kGlobFileOpened) return 0;
  bool sound = chain_sound(g);
  int records = g.slot_count < 8 ? g.slot_count : 8;
  bool separate = sound && records_separate(g, data, size, records);
  std::vector<std::string> before;
  for (int i = 0; i < records; ++i) before.push_back(record_text(g, i));

  uint8_t pick = size > 0 ? data[size / 2] : 0;
  int first = pick % 4, deleted = (pick >> 2) % 4, second = (pick >> 4) % 4;
  if (record_round_trip(g, first, data, size)) return 1;
  g.record_delete(deleted);
  int32_t a = g.block_alloc(1 + pick);
  int32_t b = g.block_alloc(100);
  if (a) g.block_realloc(a, 200 + pick);
  if (b) g.block_free(b);
  if (a) g.block_move(a);
  if (record_round_trip(g, second, data + size / 3, size - size / 3)) return 1;
  if (sound && !chain_sound(g)) return 1;
  g.close();
  if (!sound) return 0;
  // A sound store stays a store, and the records nobody touched read as
  // before.
  GlobFile again;
  if (again.open(wpath, true) != kGlobFileOpened || !chain_sound(again)) return 1;
  if (separate) {
    for (int i = 0; i < records; ++i) {
      if (i != first && i != deleted && i != second && record_text(again, i) != before[static_cast<size_t>(i)])
        return 1;
    }
  }
  return 0;
}

}  // namespace
