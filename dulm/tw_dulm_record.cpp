/*
 * Keeps what is known about a site's pages between runs, in one cache file for each pair of input
 * and output folders. While pages are added, file names and whole file lists are stored once and
 * referred to by number; adding_end then drops the lookup tables that this needs. Saving writes
 * everything as one block closed by a hash. Loading accepts a block only if the hash, the version,
 * both folders and every number in it fit, and otherwise leaves the record empty. Lookup by page
 * path needs the key order that parsing sets up, not the order of adding.
 */
#include "dulm/tw_dulm_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dulm/tw_dulm_run.h"
#include "dulm/tw_page_dulmer.h"
#include "platform/file_tree.h"
#include "storage/tw_path.h"
#include "system/tw_cmdline.h"
#include "system/tw_known_folders.h"

namespace {

// The record's bytes, little-endian:
//   "PRAVIXDR", u32 version,
//   u32 word, text input, text output,
//   u32 name count, a text per name,
//   u32 list count, per list: u32 count, a u32 name number per file,
//   u32 page count, per page: u64 key (the hash of its path), u64
//     identity, u8 end (1: disabled by meta), u32 list number,
//   u64 FNV-1a hash of every byte before it.
// A text is a u32 count of UTF-16 units and the units.
constexpr char kRecordMagic[8] = {'P', 'R', 'A', 'V', 'I', 'X', 'D', 'R'};
// The reader refuses any other number, so a change of the layout must come with a new version.
constexpr uint32_t kRecordVersion = 1;

uint64_t record_hash(const char* p, size_t n) {
  uint64_t h = 14695981039346656037ull;
  // The cast keeps bytes from 0x80 up from being sign-extended into the high bits, and the
  // multiplication wraps modulo 2^64 as the hash requires.
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return h;
}

struct RecordWriter {
  std::string out;
  void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  void u32(uint32_t v) {
    for (int b = 0; b < 32; b += 8) out.push_back(static_cast<char>((v >> b) & 0xFF));
  }
  void u64(uint64_t v) {
    for (int b = 0; b < 64; b += 8) out.push_back(static_cast<char>((v >> b) & 0xFF));
  }
  void text(const char16_t* p, size_t n) {
    u32(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      out.push_back(static_cast<char>(p[i] & 0xFF));
      out.push_back(static_cast<char>(p[i] >> 8));
    }
  }
};

// A failed read is sticky: it clears ok, returns zero and does not advance, and later reads do the
// same. Callers can therefore read several fields and test ok once.
struct RecordReader {
  const char* p;
  size_t n;
  size_t at = 0;
  bool ok = true;
  bool has(size_t k) {
    // The position does not pass n, so the subtraction cannot wrap, whereas at + k could for a
    // huge k.
    if (!ok || n - at < k) ok = false;
    return ok;
  }
  uint8_t u8() { return has(1) ? static_cast<uint8_t>(p[at++]) : 0; }
  uint32_t u32() {
    if (!has(4)) return 0;
    uint32_t v = 0;
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300.
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<unsigned char>(p[at++])) << (8 * b);
    return v;
  }
  uint64_t u64() {
    if (!has(8)) return 0;
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(static_cast<unsigned char>(p[at++])) << (8 * b);
    return v;
  }
  bool text(std::u16string* s) {
    uint32_t count = u32();
    // A count the rest of the bytes cannot hold ends the read before any
    // room is taken for it.
    if (!has(static_cast<size_t>(count) * 2)) return false;
    s->resize(count);
    for (uint32_t i = 0; i < count; ++i, at += 2)
      (*s)[i] = static_cast<char16_t>(static_cast<unsigned char>(p[at]) | (static_cast<unsigned char>(p[at + 1]) << 8));
    return true;
  }
};

bool record_text_is(const std::u16string& text, const String& wide) {
  // The lengths are compared first, so that memcmp stays inside both texts.
  return text.size() == static_cast<size_t>(wide.length_wide()) &&
         std::memcmp(text.data(), wide.w_str(), text.size() * sizeof(char16_t)) == 0;
}

}  // namespace

// Hashes the UTF-16 units as they are, so a path must be spelled the same, including case, to give
// the same key.
uint64_t DulmRecord::page_key(std::u16string_view page) {
  return record_hash(reinterpret_cast<const char*>(page.data()), page.size() * sizeof(char16_t));
}

// A binary search, valid only while pages is sorted by key. The result points into pages and is
// lost when that vector changes.
const DulmRecordPage* DulmRecord::find(std::u16string_view page) const {
  uint64_t key = page_key(page);
  auto at = std::lower_bound(pages.begin(), pages.end(), key,
                             [](const DulmRecordPage& entry, uint64_t k) { return entry.key < k; });
  return at != pages.end() && at->key == key ? &*at : nullptr;
}

// Swapping with empty containers gives the memory back, which clear would not promise. Call it
// after the last page: later additions would no longer find the names and lists already stored.
void DulmRecord::adding_end() {
  std::unordered_map<std::u16string, uint32_t>().swap(name_ids_);
  std::map<std::vector<uint32_t>, uint32_t>().swap(list_ids_);
  std::vector<int64_t>().swap(copied_lists_);
  std::vector<uint32_t>().swap(scratch_);
}

void DulmRecord::clear() {
  word = 0;
  names.clear();
  lists.clear();
  pages.clear();
  name_ids_.clear();
  list_ids_.clear();
  copied_lists_.clear();
}

uint32_t DulmRecord::name_id(const std::u16string& name) {
  // The number offered is the index the name will get if it is new; for a known name emplace
  // changes nothing and the old number is returned.
  auto [at, added] = name_ids_.emplace(name, static_cast<uint32_t>(names.size()));
  if (added) names.push_back(name);
  return at->second;
}

uint32_t DulmRecord::list_id(std::vector<uint32_t>&& list) {
  auto at = list_ids_.find(list);
  if (at != list_ids_.end()) return at->second;
  uint32_t id = static_cast<uint32_t>(lists.size());
  // The copy into lists must come before the move into the map. Order counts: {1, 2} and {2, 1}
  // are different lists.
  lists.push_back(list);
  list_ids_.emplace(std::move(list), id);
  return id;
}

// The identity must not be zero, since parse refuses a whole record that holds such a page.
void DulmRecord::page_add(std::u16string_view page, uint64_t identity, FileResult end,
                          const std::vector<std::u16string>& files) {
  scratch_.clear();
  for (const std::u16string& file : files) scratch_.push_back(name_id(file));
  DulmRecordPage entry;
  entry.key = page_key(page);
  entry.identity = identity;
  entry.end = end;
  entry.files = list_id(std::move(scratch_));
  scratch_ = {};
  pages.push_back(entry);
}

// Takes over a page from another record, whose name and list numbers mean nothing here and have to
// be translated. Until the table is dropped, all pages must come from the same source, as only its
// size is compared.
void DulmRecord::page_copy(const DulmRecordPage& from_entry, const DulmRecord& from) {
  if (copied_lists_.size() != from.lists.size()) copied_lists_.assign(from.lists.size(), -1);
  int64_t& id = copied_lists_[from_entry.files];
  // A value of -1 marks a list not yet translated. When several pages share a list, the first does
  // the work and the others reuse the number.
  if (id < 0) {
    scratch_.clear();
    for (uint32_t name : from.lists[from_entry.files]) scratch_.push_back(name_id(from.names[name]));
    id = list_id(std::move(scratch_));
    scratch_ = {};
  }
  DulmRecordPage entry = from_entry;
  entry.files = static_cast<uint32_t>(id);
  pages.push_back(entry);
}

std::string DulmRecord::serialize(const String& input, const String& output) const {
  // The exact size, so that the bytes are one block (a record of a large
  // site doubling its way up would hold the last block and the next at once).
  size_t size = sizeof kRecordMagic + 4 + 4 + 4 + 2 * static_cast<size_t>(input.length_wide()) + 4 +
                2 * static_cast<size_t>(output.length_wide()) + 4 + 4 + 4 + pages.size() * 21 + 8;
  for (const std::u16string& name : names) size += 4 + 2 * name.size();
  for (const std::vector<uint32_t>& list : lists) size += 4 + 4 * list.size();
  RecordWriter w;
  w.out.reserve(size);
  w.out.append(kRecordMagic, sizeof kRecordMagic);
  w.u32(kRecordVersion);
  w.u32(static_cast<uint32_t>(word));
  w.text(input.w_str(), static_cast<size_t>(input.length_wide()));
  w.text(output.w_str(), static_cast<size_t>(output.length_wide()));
  w.u32(static_cast<uint32_t>(names.size()));
  for (const std::u16string& name : names) w.text(name.data(), name.size());
  w.u32(static_cast<uint32_t>(lists.size()));
  for (const std::vector<uint32_t>& list : lists) {
    w.u32(static_cast<uint32_t>(list.size()));
    for (uint32_t id : list) w.u32(id);
  }
  w.u32(static_cast<uint32_t>(pages.size()));
  for (const DulmRecordPage& entry : pages) {
    w.u64(entry.key);
    w.u64(entry.identity);
    // Only the disabled state is stored; any other result is read back as kPageUnchanged.
    w.u8(entry.end == kPageDisabled ? 1 : 0);
    w.u32(entry.files);
  }
  // The hash is computed before u64 appends anything, so it does not cover itself.
  w.u64(record_hash(w.out.data(), w.out.size()));
  // A member is not moved on return by itself; without std::move the whole block would be copied.
  return std::move(w.out);
}

bool DulmRecord::parse(const char* data, size_t n, const String& input, const String& output) {
  clear();
  // The least size is 16 bytes, the magic and the closing hash, which keeps the n - 8 below from
  // wrapping.
  if (n < sizeof kRecordMagic + 8 || std::memcmp(data, kRecordMagic, sizeof kRecordMagic) != 0) return false;
  RecordReader r{data, n - 8};
  RecordReader tail{data + n - 8, 8};
  if (tail.u64() != record_hash(data, n - 8)) return false;
  r.at = sizeof kRecordMagic;
  if (r.u32() != kRecordVersion) return false;
  // Held back until everything has been checked, so that a refused record keeps word at zero.
  int32_t made_with = static_cast<int32_t>(r.u32());
  std::u16string text;
  // The file name is only a hash of the two folders, so the full texts decide whether the record
  // belongs to them.
  if (!r.text(&text) || !record_text_is(text, input)) return false;
  if (!r.text(&text) || !record_text_is(text, output)) return false;
  bool ok = true;
  // Each count is checked against the bytes left (each item takes at least
  // four), so that no count takes room the record does not back.
  uint32_t name_count = r.u32();
  ok = r.ok && name_count <= (r.n - r.at) / 4;
  if (ok) names.reserve(name_count);
  for (uint32_t i = 0; ok && i < name_count; ++i) {
    ok = r.text(&text);
    names.push_back(text);
  }
  uint32_t list_count = ok ? r.u32() : 0;
  ok = ok && r.ok && list_count <= (r.n - r.at) / 4;
  if (ok) lists.reserve(list_count);
  for (uint32_t i = 0; ok && i < list_count; ++i) {
    uint32_t count = r.u32();
    ok = r.ok && count <= (r.n - r.at) / 4;
    std::vector<uint32_t> list;
    if (ok) list.resize(count);
    for (uint32_t k = 0; ok && k < count; ++k) {
      list[k] = r.u32();
      // Checked here because page_copy uses these numbers as indexes into names without a test of
      // its own.
      ok = list[k] < name_count;
    }
    lists.push_back(std::move(list));
  }
  uint32_t page_count = ok ? r.u32() : 0;
  // A page takes 8 + 8 + 1 + 4 = 21 bytes, so with 100 bytes left a count above 4 is refused.
  ok = ok && r.ok && page_count <= (r.n - r.at) / 21;
  if (ok) pages.resize(page_count);
  for (uint32_t i = 0; ok && i < page_count; ++i) {
    DulmRecordPage& entry = pages[i];
    entry.key = r.u64();
    entry.identity = r.u64();
    uint8_t end = r.u8();
    entry.files = r.u32();
    entry.end = end ? kPageDisabled : kPageUnchanged;
    ok = r.ok && end <= 1 && entry.identity != 0 && entry.files < list_count;
  }
  // Bytes left over after the last page also make the record invalid, and a partly filled one is
  // emptied.
  if (!ok || !r.ok || r.at != r.n) {
    clear();
    return false;
  }
  // Pages are written in the order they were added, while find needs them by key.
  std::sort(pages.begin(), pages.end(),
            [](const DulmRecordPage& a, const DulmRecordPage& b) { return a.key < b.key; });
  word = made_with;
  return true;
}

bool dulm_record_path(const String& input, const String& output, String* path) {
  String folder;
  if (!dulm_user_folder_get(u"XDG_CACHE_HOME", u".cache", &folder)) return false;
  path_append_w(&folder, u"pravix\\dulm");
  RecordWriter key;
  // The count written before each text keeps pairs apart: "ab" with "c" and "a" with "bc" give
  // different bytes.
  key.text(input.w_str(), static_cast<size_t>(input.length_wide()));
  key.text(output.w_str(), static_cast<size_t>(output.length_wide()));
  char name[32];
  // Sixteen hex digits, the seven characters of ".record" and the final zero take 24 of the 32
  // bytes.
  std::snprintf(name, sizeof name, "%016llx.record", static_cast<unsigned long long>(record_hash(key.out.data(), key.out.size())));
  std::u16string wide_name(name, name + std::strlen(name));
  path_join_w(path, folder.w_str(), wide_name.c_str());
  return true;
}

// Reports no error: without a usable file the record is simply empty.
void dulm_record_load(const String& input, const String& output, DulmRecord* record) {
  record->clear();
  String path, bytes;
  if (!dulm_record_path(input, output, &path)) return;
  // A record holds a few dozen bytes a page; one of this size is no record
  // of a site.
  constexpr int64_t kLargestRecord = 64 << 20;
  if (dulm_file_read(path.w_str(), 0, kLargestRecord, &bytes) != kFileSuccess) return;
  // The result can be ignored because parse clears the record when it fails.
  record->parse(bytes.data, static_cast<size_t>(bytes.length), input, output);
}

bool dulm_record_save(const String& input, const String& output, const DulmRecord& record) {
  String path;
  if (!dulm_record_path(input, output, &path)) return false;
  String folder;
  path_folder_w(path, &folder);
  // The folder may not exist on a first run, so it is created before the file is written.
  if (!file_tree_folder_create(folder.w_str())) return false;
  std::string bytes = record.serialize(input, output);
  return file_replace_with_bytes(path.w_str(), bytes.data(), bytes.size(), nullptr, nullptr) != 0;
}
