/*
 * Lists files on disk through the Win32 find functions, works in UTF-16 inside and narrows names
 * only for the 8-bit forms. A finder runs one search at a time: each raw entry is screened by
 * name, copied into the caller's FileInfo, then offered to an optional filter that takes it, skips
 * it or aborts the listing. Recursive listing finishes the search of one folder before it enters
 * the subfolders, because the nested calls reuse the same finder. The path listers collect into a
 * temporary list, then sort and trim only what they added. The relative walk uses a separate
 * finder per folder level, and the sorts copy a list out, order it and put it back.
 */
#include "storage/tw_folder_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/tw_cstr.h"
#include "core/tw_stable_sort.h"
#include "platform/file_names.h"
#include "storage/tw_path.h"

namespace {

// The tests run left to right and stop at the terminator, so a one-character name is never read
// past its end.
bool is_dots(const char16_t* name) { return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0)); }

// Names the finder never reports: empty ones, "." and "..", and names
// holding a character that cannot travel in the program's path texts.
bool name_passes(const char16_t* name) {
  if (!name[0] || is_dots(name)) return false;
  for (const char16_t* p = name; *p; ++p) {
    switch (*p) {
      case u'/':
      case u'"':
      case u'<':
      case u'>':
      case u'|':
      case u'*':
      case u'?':
      // Windows allows a semicolon in file names, so a real file such as "a;b.txt" is passed over
      // by every search of the finder.
      case u';': return false;
      default: break;
    }
  }
  return true;
}

void fill_date(FileDate* date, const FILETIME& time, bool utc) {
  if (utc) {
    file_date_from_filetime(date, time);
  } else {
    file_date_from_filetime_local(date, time);
  }
}

// Lengths are compared first, in UTF-16 units; memcmp then needs the count in bytes, hence the
// doubling.
bool wide_equals(const String& s, const char16_t* text) {
  int n = wstr_length(text);
  return s.length_wide() == n && std::memcmp(s.w_str(), text, static_cast<size_t>(n) * 2) == 0;
}

// Only the wide side is folded to lower case, so ascii must be given in lower case already. Both
// texts must end together: "Thumbs.db" matches "thumbs.db", while "thumbs.db2" stops at i = 9 with
// n = 10 and fails.
bool equals_ascii_nocase(const String& wide_name, const char* ascii) {
  int n = wide_name.length_wide();
  const char16_t* w = wide_name.w_str();
  int i = 0;
  for (; i < n && ascii[i]; ++i) {
    char16_t c = w[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != static_cast<char16_t>(ascii[i])) return false;
  }
  return i == n && !ascii[i];
}

// Removes a trailing " /s" (any case); true when it was there.
bool remove_recursive_switch(String* pattern) {
  // The switch counts only as the last three characters, so a blank after it hides it. String
  // lengths are in bytes: "*.c /s" has 6 characters, 3 remain, and set_length gets 6.
  int n = pattern->length_wide();
  const char16_t* w = pattern->w_str();
  if (n >= 3 && w[n - 3] == u' ' && w[n - 2] == u'/' && (w[n - 1] == u's' || w[n - 1] == u'S')) {
    pattern->set_length((n - 3) * 2);
    return true;
  }
  return false;
}

String folder_widen(const String& path) {
  String wide;
  path_to_wide(path, &wide);
  return wide;
}

// Identity of a folder: volume and file index; false when it cannot be
// opened.
bool folder_identity(const String& folder_w, uint64_t* volume, uint64_t* index) {
  // FILE_FLAG_BACKUP_SEMANTICS is required to open a folder at all, and access 0 asks for its
  // metadata only. Without FILE_FLAG_OPEN_REPARSE_POINT a link is followed, so a link and its
  // target give the same identity, which is what the loop checks rely on.
  HANDLE h = CreateFileW(folder_w.w_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  // On failure the two outputs stay as they were, so callers must test the result before using
  // them.
  if (!ok) return false;
  *volume = info.dwVolumeSerialNumber;
  *index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

// The folders entered on the current branch of a recursive listing, so a
// symbolic link back to one of them is not followed into a loop.
struct FileFinder::Chain {
  // Volume serial number and file index; the index alone is unique only within its volume. Entries
  // are popped when a folder is done, so two sibling links to one folder are both listed, and only
  // a link to a folder still being listed is refused.
  std::vector<std::pair<uint64_t, uint64_t>> folders;
};

// ---- FileInfo ----

bool FileInfo::lookup_w(const String& path, bool in_utc) {
  // No filter is set on this finder, so the first acceptable match is the answer. When nothing is
  // found the FileInfo keeps its previous contents.
  FileFinder finder;
  finder.utc = in_utc;
  return finder.find_first_w(path, this);
}

bool FileInfo::lookup(const String& path, bool in_utc) {
  FileFinder finder;
  finder.utc = in_utc;
  return finder.find_first(path, this);
}

// ---- FileFinder ----

void FileFinder::close() {
  if (handle_) {
    FindClose(handle_);
    handle_ = nullptr;
  }
}

// The 8-bit and the UTF-16 filter exclude each other: setting one clears the other, and both share
// the one user pointer.
void FileFinder::callback_set(FileFilterCallback callback, void* user) {
  callback_ = callback;
  callback_w_ = nullptr;
  user_ = user;
}

void FileFinder::callback_set_w(FileFilterCallback callback, void* user) {
  callback_w_ = callback;
  callback_ = nullptr;
  user_ = user;
}

void FileFinder::callbacks_clear() {
  callback_ = nullptr;
  callback_w_ = nullptr;
  user_ = nullptr;
}

bool FileFinder::take(const WIN32_FIND_DATAW& data, FileInfo* out) {
  // Subfolder names are gathered before the filter or the listing flags are consulted, so a folder
  // that is not reported is still entered. They form one text of zero-terminated names, which
  // list_in splits again.
  if (subfolders_ && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    subfolders_->append_wide(data.cFileName);
    subfolders_->append_wchar(0);
  }
  out->attributes = data.dwFileAttributes;
  // The two 32-bit halves make one 64-bit size: high 1 and low 0 give 4294967296.
  out->size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  int n = wstr_length(data.cFileName);
  // Leaves room for the folder prefix that list_in inserts later. For the prefix "C:\a\" (10
  // bytes) and the name "b.txt" (10 bytes) it reserves 24 bytes, terminator included.
  if (name_reserve_ > 0) out->name.reserve(name_reserve_ + n * 2 + 4);
  out->name.assign_wide(data.cFileName, n);
  if (data.cAlternateFileName[0]) {
    out->short_name.assign_wide(data.cAlternateFileName);
  } else {
    // The FileInfo may be reused from a skipped entry, so an old short name has to be dropped
    // here.
    out->short_name.free();
  }
  out->user = 0;
  fill_date(&out->accessed, data.ftLastAccessTime, utc);
  fill_date(&out->modified, data.ftLastWriteTime, utc);
  fill_date(&out->created, data.ftCreationTime, utc);
  return true;
}

int FileFinder::offer(FileInfo* out) {
  if (callback_w_) return callback_w_(*out, folder_w_, user_);
  if (callback_) {
    // The 8-bit filter gets a narrowed copy, because the entry itself must stay UTF-16 for the
    // rest of the search.
    FileInfo narrow = *out;
    path_narrow(&narrow.name, code_page);
    return callback_(narrow, folder_, user_);
  }
  return kFilterTake;
}

bool FileFinder::find_first_w(const String& pattern, FileInfo* out) {
  // The finder holds one search handle, so starting a new search ends the previous one. An earlier
  // abort is forgotten here as well.
  close();
  aborted_ = false;
  String search = pattern;
  int n = search.length_wide();
  // A trailing backslash is cut so that "C:\dir\" finds the entry of the folder itself.
  if (n > 0 && search.w_str()[n - 1] == u'\\') search.set_length((n - 1) * 2);
  // The folder is kept in both encodings because the filter receives it next to the bare name, in
  // the form that matches the filter.
  path_folder_w(search, &folder_w_);
  path_from_wide(folder_w_, &folder_, code_page);
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(search.w_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  handle_ = h;
  if (name_passes(data.cFileName)) {
    take(data, out);
    int answer = offer(out);
    if (answer == kFilterTake) return true;
    if (answer == kFilterAbort) {
      close();
      aborted_ = true;
      // The error is set after close(), so that FindClose cannot replace the code the caller
      // reads.
      SetLastError(ERROR_REQUEST_ABORTED);
      return false;
    }
  }
  // The first entry was screened out or skipped by the filter, so the search goes on until one is
  // taken or none is left.
  return find_next_w(out);
}

bool FileFinder::find_next_w(FileInfo* out) {
  // The abort sticks: further calls keep failing with the same error until find_first_w starts a
  // new search.
  if (aborted_) {
    SetLastError(ERROR_REQUEST_ABORTED);
    return false;
  }
  if (!handle_) return false;
  WIN32_FIND_DATAW data;
  while (FindNextFileW(handle_, &data)) {
    if (!name_passes(data.cFileName)) continue;
    take(data, out);
    int answer = offer(out);
    if (answer == kFilterTake) return true;
    if (answer == kFilterAbort) {
      close();
      aborted_ = true;
      SetLastError(ERROR_REQUEST_ABORTED);
      return false;
    }
  }
  close();
  return false;
}

bool FileFinder::find_first(const String& pattern, FileInfo* out) {
  // Narrowing comes after the search has accepted the entry, so screening and a UTF-16 filter see
  // the full name.
  if (!find_first_w(folder_widen(pattern), out)) return false;
  path_narrow(&out->name, code_page);
  return true;
}

bool FileFinder::find_next(FileInfo* out) {
  if (!find_next_w(out)) return false;
  path_narrow(&out->name, code_page);
  return true;
}

void FileFinder::first_name_w(String* out, const String& pattern) {
  FileInfo info;
  // The filters are set aside for this one lookup and put back afterwards; user_ is not touched,
  // so they find their data again.
  FileFilterCallback saved = callback_, saved_w = callback_w_;
  callback_ = nullptr;
  callback_w_ = nullptr;
  if (find_first_w(pattern, &info)) {
    *out = std::move(info.name);
  } else {
    out->free();
  }
  close();
  callback_ = saved;
  callback_w_ = saved_w;
}

int64_t FileFinder::list_w(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags) {
  Chain chain;
  return list_in(pattern, out, flags, false, &chain);
}

int64_t FileFinder::list(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags) {
  Chain chain;
  return list_in(folder_widen(pattern), out, flags, true, &chain);
}

int64_t FileFinder::list_in(const String& pattern_in, const CollectionSink<FileInfo>& out, uint32_t flags, bool narrow,
                            Chain* chain) {
  // Nested calls pass kListAppend, so only the outermost call can empty the list.
  if (!(flags & kListAppend)) out.clear(out.target);
  String pattern = pattern_in;
  if (remove_recursive_switch(&pattern)) flags |= kListRecursive;
  // Replaces whatever the caller had stored in utc; for listings the flag decides.
  utc = !(flags & kListLocalTime);
  int n = pattern.length_wide();
  if (n > 0 && pattern.w_str()[n - 1] == u'\\') pattern.set_length((n - 1) * 2);
  path_canonicalize_w(&pattern);
  String folder;
  path_folder_w(pattern, &folder);
  String prefix = folder;  // the full-path prefix: the folder and a "\"
  if (prefix.length > 0 && prefix.w_str()[prefix.length_wide() - 1] != u'\\') {
    prefix.append_wchar(u'\\');
  }
  bool bare = (flags & kListBareNames) != 0;
  name_reserve_ = bare ? 0 : prefix.length;

  // When the pattern matches every name, the folders met by the search are
  // the subfolders to recurse into, and no second search is needed.
  String name;
  path_name_w(pattern, &name);
  // Both patterns match every name on Windows, with or without a dot. For something like "*.txt"
  // the search would miss most subfolders, so a separate walk finds them below.
  bool all_names = wide_equals(name, u"*") || wide_equals(name, u"*.*");
  String subfolders;
  subfolders_ = (flags & kListRecursive) && all_names ? &subfolders : nullptr;

  int64_t total = 0;
  // The list always holds one spare element that the search fills in place. Once an entry is taken
  // a new spare is added; an entry that is not taken is simply overwritten by the next one.
  FileInfo* element = out.add();
  bool found = find_first_w(pattern, element);
  while (found) {
    bool folder_entry = element->is_folder();
    bool taken;
    if (folder_entry) {
      taken = (flags & (kListFolders | kListFoldersOnly)) != 0;
    } else {
      taken = !(flags & kListFoldersOnly);
      if (taken && (flags & kListSkipShellFiles)) {
        taken = !equals_ascii_nocase(element->name, "thumbs.db") && !equals_ascii_nocase(element->name, "desktop.ini");
      }
    }
    if (taken) {
      // The prefix goes in while the name is still UTF-16, as the prefix is too. The filter has
      // already run by now and saw the name without it.
      if (!bare && prefix.length > 0) element->name.replace_range(0, 0, prefix.data, prefix.length);
      if (narrow) path_narrow(&element->name, code_page);
      if (element->size > 0) total += element->size;
      element = out.add();
    }
    found = find_next_w(element);
  }
  // Drops the spare element. This comes before the abort check, so an aborted listing also leaves
  // only completed entries.
  out.remove_last(out.target);
  name_reserve_ = 0;
  // The pointer refers to a local of this call, so it must be gone before the function returns or
  // a nested call starts another search.
  subfolders_ = nullptr;
  if (aborted_) {
    SetLastError(ERROR_REQUEST_ABORTED);
    return kListAborted;
  }
  if (!(flags & kListRecursive)) return total;

  // Recursion: the same pattern name in every subfolder.
  uint64_t volume = 0, index = 0;
  bool known = folder_identity(folder, &volume, &index);
  if (known) chain->folders.emplace_back(volume, index);
  int64_t result = total;
  // Handles one subfolder; false means that the filter aborted and the remaining subfolders must
  // be left alone. Folders that are skipped return true.
  auto enter = [&](const char16_t* sub_name, DWORD attributes) -> bool {
    if (is_dots(sub_name) || !name_passes(sub_name)) return true;
    String sub = prefix;
    sub.append_wide(sub_name);
    // A real folder cannot contain itself, so only links are compared with the chain, which spares
    // opening every subfolder here. A link that cannot be opened is skipped.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      uint64_t v = 0, i = 0;
      if (!folder_identity(sub, &v, &i)) return true;
      for (const auto& f : chain->folders) {
        if (f.first == v && f.second == i) return true;  // a link back up this branch
      }
    }
    sub.append_wchar(u'\\');
    sub.append_string(name);
    // The nested call gets the name part only, without " /s"; the recursion travels in flags
    // instead. It also runs on this finder, whose own search is finished by now.
    int64_t part = list_in(sub, out, flags | kListAppend, narrow, chain);
    if (part == kListAborted) {
      result = kListAborted;
      return false;
    }
    result += part;
    return true;
  };
  if (all_names) {
    const char16_t* p = subfolders.w_str();
    const char16_t* end = p + subfolders.length_wide();
    while (p < end) {
      const char16_t* sub_name = p;
      while (*p) ++p;
      ++p;
      String probe = prefix;
      probe.append_wide(sub_name);
      // Only names were gathered, so the attributes are read again to tell links from plain
      // folders. A folder that has vanished meanwhile is skipped; p is already past its name.
      DWORD attributes = GetFileAttributesW(probe.w_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) continue;
      if (!enter(sub_name, attributes)) break;
    }
  } else {
    String walk = prefix;
    walk.append_wide(u"*.*");
    WIN32_FIND_DATAW data;
    // This walk needs its own handle, because enter() starts searches on the finder while the loop
    // is still running.
    HANDLE h = FindFirstFileW(walk.w_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        // In a do-while loop, continue goes to the FindNextFileW condition, so the walk still
        // advances past a file.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (!enter(data.cFileName, data.dwFileAttributes)) break;
      } while (FindNextFileW(h, &data));
      FindClose(h);
    }
  }
  // Reached after an abort too, since the loops only break; the push and the pop must stay paired
  // under the same condition.
  if (known) chain->folders.pop_back();
  if (result == kListAborted) SetLastError(ERROR_REQUEST_ABORTED);
  return result;
}

// ---- Listers ----

int64_t folder_list_w(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags,
                      FileFilterCallback callback, void* user) {
  FileFinder finder;
  if (callback) finder.callback_set_w(callback, user);
  int64_t total = finder.list_w(pattern, out, flags);
  finder.close();
  return total;
}

int64_t folder_list(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags,
                    FileFilterCallback callback, void* user) {
  FileFinder finder;
  if (callback) finder.callback_set(callback, user);
  int64_t total = finder.list(pattern, out, flags);
  finder.close();
  return total;
}

namespace {

// A growable array standing in for the temporary list of the listers.
struct TempInfos {
  // The list owns its items. count repeats the size of items and has to be updated with each
  // change.
  std::vector<FileInfo*> items;
  int count = 0;
  ~TempInfos() { clear(); }
  FileInfo* add_from(const FileInfo* value) {
    FileInfo* f = value ? new FileInfo(*value) : new FileInfo;
    items.push_back(f);
    count = static_cast<int>(items.size());
    return f;
  }
  bool remove_last() {
    if (items.empty()) return false;
    delete items.back();
    items.pop_back();
    count = static_cast<int>(items.size());
    return true;
  }
  void clear() {
    for (FileInfo* f : items) delete f;
    items.clear();
    count = 0;
  }
  void copy_to(FileInfo* out) const {
    for (size_t i = 0; i < items.size(); ++i) out[i] = *items[i];
  }
};

std::vector<String> take_all(const CollectionSink<String>& list) {
  std::vector<String> items(static_cast<size_t>(list.size()));
  if (!items.empty()) list.copy_to(list.target, items.data());
  return items;
}

// Replaces the whole list, so items must also contain the entries that are meant to stay.
void put_all(const CollectionSink<String>& list, std::vector<String>& items) {
  list.clear(list.target);
  for (String& s : items) list.add_taken(s);
}

std::vector<FileInfo> take_all(const CollectionSink<FileInfo>& list) {
  std::vector<FileInfo> items(static_cast<size_t>(list.size()));
  if (!items.empty()) list.copy_to(list.target, items.data());
  return items;
}

void put_all(const CollectionSink<FileInfo>& list, std::vector<FileInfo>& items) {
  list.clear(list.target);
  for (FileInfo& f : items) {
    FileInfo* e = list.add();
    *e = std::move(f);
  }
}

int64_t list_paths(const String& pattern, const CollectionSink<String>& out, uint32_t flags,
                   FileFilterCallback callback, void* user, bool wide) {
  if (!(flags & kListAppend)) out.clear(out.target);
  TempInfos temp;
  FileFinder finder;
  int64_t total;
  if (wide) {
    if (callback) finder.callback_set_w(callback, user);
    // The temporary list is fresh, so appending has no meaning for it. Full paths are requested
    // even for bare names, because the date sort looks each file up by its path.
    total = finder.list_w(pattern, temp, (flags & ~(kListBareNames | kListAppend)));
  } else {
    if (callback) finder.callback_set(callback, user);
    total = finder.list(pattern, temp, (flags & ~(kListBareNames | kListAppend)));
  }
  // Marks where the new paths begin. With 3 paths present and 2 found, first_new is 3, and only
  // the last 2 are sorted and trimmed below.
  int first_new = out.size();
  for (FileInfo* f : temp.items) out.add_taken(f->name);
  temp.clear();
  const uint32_t sort = flags & (kListSortByDate | kListSortByName);
  if (sort == kListSortByDate || (flags & (kListBareNames | kListStripExtension)) || sort == kListSortByName) {
    std::vector<String> items = take_all(out);
    std::vector<String> mine(std::make_move_iterator(items.begin() + first_new), std::make_move_iterator(items.end()));
    items.resize(static_cast<size_t>(first_new));
    CollectionSink<String> sink;  // sorting works on a sink over a vector
    VectorSink<String> vec{&mine, static_cast<int>(mine.size())};
    sink = collection_sink<String>(vec);
    if (sort == kListSortByDate) {
      if (wide) {
        // The second argument means ascending, so the newest file comes first unless kListReverse
        // is given.
        path_list_sort_by_date_w(sink, (flags & kListReverse) != 0);
      } else {
        path_list_sort_by_date(sink, (flags & kListReverse) != 0);
      }
    }
    // Folders and extensions are removed after the date sort, which needs complete paths, and
    // before the name sort, which therefore orders the texts the caller will see.
    for (String& s : mine) {
      if (wide) {
        if (flags & kListBareNames) path_folder_remove_w(&s);
        if (flags & kListStripExtension) path_extension_remove_w(&s);
      } else {
        if (flags & kListBareNames) path_folder_remove(&s);
        if (flags & kListStripExtension) path_extension_remove(&s);
      }
    }
    if (sort == kListSortByName) {
      bool reverse = (flags & kListReverse) != 0;
      stable_sort_by(mine.begin(), mine.end(), [&](const String& a, const String& b) {
        int c = wide ? path_compare_w(a.w_str(), b.w_str()) : path_compare(a.c_str(), b.c_str());
        return reverse ? c > 0 : c < 0;
      });
    }
    for (String& s : mine) items.push_back(std::move(s));
    put_all(out, items);
  }
  return total;
}

}  // namespace

int64_t folder_list_paths(const String& pattern, const CollectionSink<String>& out, uint32_t flags,
                          FileFilterCallback callback, void* user) {
  return list_paths(pattern, out, flags, callback, user, false);
}

int64_t folder_list_paths_w(const String& pattern, const CollectionSink<String>& out, uint32_t flags,
                            FileFilterCallback callback, void* user) {
  return list_paths(pattern, out, flags, callback, user, true);
}

int64_t folder_list_all(const String& folder, const CollectionSink<String>& out, uint32_t flags,
                        FileFilterCallback callback, void* user) {
  // An empty folder is refused with -1, and the list is left untouched, even without kListAppend.
  if (folder.length == 0) return -1;
  String pattern;
  path_join(&pattern, folder.c_str(), "*.*");
  return folder_list_paths(pattern, out, flags, callback, user);
}

int64_t folder_list_all_w(const String& folder, const CollectionSink<String>& out, uint32_t flags,
                          FileFilterCallback callback, void* user) {
  if (folder.length == 0) return -1;
  String pattern;
  path_join_w(&pattern, folder.w_str(), u"*.*");
  return folder_list_paths_w(pattern, out, flags, callback, user);
}

namespace {

// Walks folder\pattern into acc, names relative to folder.
int64_t walk_relative(const String& folder, const String& pattern, std::vector<FileInfo>* acc, uint32_t flags,
                      std::vector<std::pair<uint64_t, uint64_t>>* chain) {
  // The same pattern selects files and subfolders, so with "*.txt" only folders whose own names
  // match are entered.
  String search;
  path_join_w(&search, folder.w_str(), pattern.w_str());
  uint64_t volume = 0, index = 0;
  bool known = folder_identity(folder, &volume, &index);
  if (known) {
    for (const auto& f : *chain) {
      // Every folder is checked here, not only links, and the return comes before the push, so the
      // chain stays balanced.
      if (f.first == volume && f.second == index) return 0;  // a link back up this branch
    }
    chain->emplace_back(volume, index);
  }
  FileFinder finder;
  int64_t total = 0;
  FileInfo entry;
  // The finder is local to this call, so this search stays open while the nested walks run.
  bool found = finder.find_first_w(search, &entry);
  while (found) {
    if (!entry.is_folder()) {
      if (entry.size > 0) total += entry.size;
      acc->push_back(std::move(entry));
    } else if (!(flags & kWalkNoRecurse)) {
      String sub;
      path_join_w(&sub, folder.w_str(), entry.name.w_str());
      // Copied before the entry may be moved into acc, since the prefix is needed after the nested
      // walk.
      String prefix = entry.name;
      prefix.append_wchar(u'\\');
      if (flags & kWalkListFolders) {
        entry.name.append_wchar(u'\\');
        acc->push_back(std::move(entry));
      }
      // Taken after the folder's own entry was added, so that entry is not prefixed with itself.
      // Each level adds its part on the way back: "x.txt" becomes "b\x.txt" and then "a\b\x.txt".
      size_t first = acc->size();
      total += walk_relative(sub, pattern, acc, flags, chain);
      for (size_t i = first; i < acc->size(); ++i) {
        (*acc)[i].name.replace_range(0, 0, prefix.data, prefix.length);
      }
    }
    // The entry may have been moved from, so the next search step gets a fresh one.
    entry = FileInfo();
    found = finder.find_next_w(&entry);
  }
  if (known) chain->pop_back();
  return total;
}

}  // namespace

int64_t folder_walk_relative_w(const String& folder, const String& pattern, const CollectionSink<FileInfo>& out,
                               uint32_t flags) {
  if (folder.length == 0 || pattern.length == 0) return -1;
  std::vector<std::pair<uint64_t, uint64_t>> chain;
  std::vector<FileInfo> acc;
  int64_t total = walk_relative(folder, pattern, &acc, flags, &chain);
  // Results are added to what the list already holds; it is not cleared.
  for (FileInfo& f : acc) *out.add() = std::move(f);
  return total;
}

int64_t folder_contents_w(const String& folder, const String& pattern, const CollectionSink<String>& out,
                          uint32_t flags) {
  TempInfos temp;
  int64_t total = folder_walk_relative_w(folder, pattern, temp, flags);
  for (FileInfo* f : temp.items) out.add_taken(f->name);
  return total;
}

void path_list_expand_folders_w(const CollectionSink<String>& list, uint32_t flags) {
  std::vector<String> items = take_all(list);
  std::vector<String> kept, folders;
  for (String& s : items) {
    // A path whose attributes cannot be read counts as a file and is kept.
    DWORD attributes = GetFileAttributesW(s.w_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      folders.push_back(std::move(s));
    } else {
      kept.push_back(std::move(s));
    }
  }
  if (folders.empty()) {
    put_all(list, kept);
    return;
  }
  put_all(list, kept);
  for (const String& folder : folders) {
    // kListAppend protects the kept paths and the contents of earlier folders. The folders
    // themselves disappear from the list, and their contents follow all kept paths.
    folder_list_all_w(folder, list, flags | kListAppend, nullptr, nullptr);
  }
}

// ---- Sorting ----

void file_info_sort_by_date(const CollectionSink<FileInfo>& list, bool ascending) {
  std::vector<FileInfo> items = take_all(list);
  stable_sort_by(items.begin(), items.end(), [&](const FileInfo& a, const FileInfo& b) {
    int c = file_date_compare(a.modified, b.modified);
    // Descending order turns the comparison round rather than the finished list, so files with
    // equal dates keep their given order either way.
    return ascending ? c < 0 : c > 0;
  });
  put_all(list, items);
}

void file_info_sort_by_name(const CollectionSink<FileInfo>& list, bool descending) {
  std::vector<FileInfo> items = take_all(list);
  stable_sort_by(items.begin(), items.end(), [&](const FileInfo& a, const FileInfo& b) {
    int c = path_compare(a.name.c_str(), b.name.c_str());
    return descending ? c > 0 : c < 0;
  });
  put_all(list, items);
}

void file_info_sort_by_name_w(const CollectionSink<FileInfo>& list, bool descending) {
  std::vector<FileInfo> items = take_all(list);
  stable_sort_by(items.begin(), items.end(), [&](const FileInfo& a, const FileInfo& b) {
    int c = path_compare_w(a.name.w_str(), b.name.w_str());
    return descending ? c > 0 : c < 0;
  });
  put_all(list, items);
}

namespace {

// Each path's modification date is looked up once, then the paths are
// ordered by it.
void sort_paths_by_date(const CollectionSink<String>& list, bool ascending, bool wide) {
  std::vector<String> items = take_all(list);
  // Each date travels with the index of its path. For dates 3, 1, 2 in ascending order the sorted
  // indexes are 1, 2, 0, and the paths are then moved once, in that order.
  std::vector<std::pair<FileDate, size_t>> keys(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    FileInfo info;
    if (wide) {
      // The result is not checked: a path that cannot be found keeps the date of a new FileInfo
      // and is sorted by that, not dropped.
      info.lookup_w(items[i], true);
    } else {
      info.lookup(items[i], true);
    }
    keys[i] = {info.modified, i};
  }
  stable_sort_by(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    int c = file_date_compare(a.first, b.first);
    return ascending ? c < 0 : c > 0;
  });
  std::vector<String> sorted;
  sorted.reserve(items.size());
  for (const auto& k : keys) sorted.push_back(std::move(items[k.second]));
  put_all(list, sorted);
}

}  // namespace

void path_list_sort_by_date(const CollectionSink<String>& list, bool ascending) {
  sort_paths_by_date(list, ascending, false);
}

void path_list_sort_by_date_w(const CollectionSink<String>& list, bool ascending) {
  sort_paths_by_date(list, ascending, true);
}
