// Folder search and listing: one directory search object, FileFinder, that
// fills one FileInfo per entry, filters odd names and lets a caller's
// callback skip entries or abort; and on top of it the listers, which list
// the entries matching a pattern (optionally recursively) into a collection
// of FileInfo or of path Strings, with the total size and optional sorting.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/file.h"
#include "storage/tw_collection_sink.h"
#include "storage/tw_file_date.h"

#ifndef ERROR_REQUEST_ABORTED
#define ERROR_REQUEST_ABORTED 1235L
#endif

// One directory entry; it holds no path of its own unless a lister put one
// in its name.
struct FileInfo {
  uint32_t attributes = 0;  // Windows file attributes; 0x10 = folder
  int64_t size = 0;         // -1 marks an entry added for a missing file
  String name;              // the entry's name, or a path as the lister says
  String short_name;        // the 8.3 name (none on this system)
  uint32_t user = 0;        // copied with the entry, left 0 by the finder
  FileDate accessed;
  FileDate modified;
  FileDate created;
  // What the content is known by without reading it (the run's listings
  // fill it; see file_tree_each); 0: not known.
  uint64_t identity = 0;

  bool is_folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  // Fills this record with the entry of one path (dates in UTC when utc is
  // set, else local time); false, dates unset, when nothing matches.
  bool lookup_w(const String& path, bool utc);
  bool lookup(const String& path, bool utc);
};

// Filter callbacks answer kFilterTake, kFilterSkip or kFilterAbort (which
// ends the search). They get the candidate (its name 8-bit or UTF-16 as the
// callback's kind), the search folder in the same form, and the user data.
typedef int (*FileFilterCallback)(const FileInfo& entry, const String& folder, void* user);
constexpr int kFilterTake = 0;
constexpr int kFilterSkip = 1;
constexpr int kFilterAbort = 2;

// Lister flags.
constexpr uint32_t kListFolders = 0x1;             // take folders too
constexpr uint32_t kListRecursive = 0x2;           // recurse into subfolders (also " /s" at the pattern's end)
constexpr uint32_t kListBareNames = 0x4;           // keep bare names instead of full paths
constexpr uint32_t kListStripExtension = 0x8;      // strip the extension of each path (path lists)
constexpr uint32_t kListAppend = 0x10;             // append to the output instead of emptying it
constexpr uint32_t kListReverse = 0x20;            // reverse the sort order
constexpr uint32_t kListSortByDate = 0x40;         // sort by modification date
constexpr uint32_t kListSortByName = 0x80;         // sort by name
constexpr uint32_t kListNoPump = 0x4000;           // do not pump messages
constexpr uint32_t kListFoldersOnly = 0x10000;     // folders only
constexpr uint32_t kListLocalTime = 0x20000;       // dates in local time (otherwise UTC)
constexpr uint32_t kListSkipShellFiles = 0x80000;  // leave out "thumbs.db" and "desktop.ini"
constexpr uint32_t kListPumpInput = 0x200000;      // pump messages with user input

// What the listers return instead of a total size when the filter aborted.
constexpr int64_t kListAborted = -2;

class FileFinder {
 public:
  FileFinder() = default;
  ~FileFinder() { close(); }
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  void close();
  void callback_set(FileFilterCallback callback, void* user);
  void callback_set_w(FileFilterCallback callback, void* user);
  void callbacks_clear();

  bool find_first_w(const String& pattern, FileInfo* out);
  bool find_next_w(FileInfo* out);
  // 8-bit forms: the pattern is a path String; names are narrowed with the
  // finder's code page.
  bool find_first(const String& pattern, FileInfo* out);
  bool find_next(FileInfo* out);
  // The name of the first entry matching the pattern; empty when none.
  void first_name_w(String* out, const String& pattern);

  // Lists the entries of a pattern into a collection of FileInfo; returns
  // their total size, or kListAborted when the callback aborted. Folders reached
  // again through symbolic links are not entered twice on one branch.
  int64_t list_w(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags);
  int64_t list(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags);
  template <class C>
  int64_t list_w(const String& pattern, C& out, uint32_t flags) {
    return list_w(pattern, collection_sink<FileInfo>(out), flags);
  }
  template <class C>
  int64_t list(const String& pattern, C& out, uint32_t flags) {
    return list(pattern, collection_sink<FileInfo>(out), flags);
  }

  bool utc = true;    // dates in UTC (otherwise local time)
  int code_page = 0;  // for 8-bit names

 private:
  struct Chain;
  bool take(const WIN32_FIND_DATAW& data, FileInfo* out);
  int offer(FileInfo* out);
  int64_t list_in(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags, bool narrow,
                  Chain* chain);

  HANDLE handle_ = nullptr;
  String folder_;    // the search folder as a path String
  String folder_w_;  // and as UTF-16
  FileFilterCallback callback_ = nullptr;
  FileFilterCallback callback_w_ = nullptr;
  void* user_ = nullptr;
  bool aborted_ = false;
  int name_reserve_ = 0;          // bytes to reserve in each name (the lister's path prefix)
  String* subfolders_ = nullptr;  // when set, collects the folder names met (zero-separated)
};

// ---- Listers ----
int64_t folder_list(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags,
                    FileFilterCallback callback, void* user);
int64_t folder_list_w(const String& pattern, const CollectionSink<FileInfo>& out, uint32_t flags,
                      FileFilterCallback callback, void* user);
int64_t folder_list_paths(const String& pattern, const CollectionSink<String>& out, uint32_t flags,
                          FileFilterCallback callback, void* user);
int64_t folder_list_paths_w(const String& pattern, const CollectionSink<String>& out, uint32_t flags,
                            FileFilterCallback callback, void* user);
// folder\*.* ; -1 for an empty folder.
int64_t folder_list_all(const String& folder, const CollectionSink<String>& out, uint32_t flags,
                        FileFilterCallback callback, void* user);
int64_t folder_list_all_w(const String& folder, const CollectionSink<String>& out, uint32_t flags,
                          FileFilterCallback callback, void* user);
// Flags of folder_walk_relative_w and folder_contents_w.
constexpr uint32_t kWalkListFolders = 0x1;  // subfolders are listed too, as "name\"
constexpr uint32_t kWalkNoRecurse = 0x2;    // subfolders are not entered
// Names relative to folder; -1 when an argument is missing.
int64_t folder_walk_relative_w(const String& folder, const String& pattern, const CollectionSink<FileInfo>& out,
                               uint32_t flags);
int64_t folder_contents_w(const String& folder, const String& pattern, const CollectionSink<String>& out,
                          uint32_t flags);
// Each entry that names an existing folder is replaced by the paths of all
// its files (appended to the list).
void path_list_expand_folders_w(const CollectionSink<String>& list, uint32_t flags);

// ---- Sorting ----
// Newest first, or oldest first when ascending.
void file_info_sort_by_date(const CollectionSink<FileInfo>& list, bool ascending);
// A to Z ignoring case, or Z to A when descending.
void file_info_sort_by_name(const CollectionSink<FileInfo>& list, bool descending);
void file_info_sort_by_name_w(const CollectionSink<FileInfo>& list, bool descending);
// By the modification dates (UTC) of the files the paths name.
void path_list_sort_by_date(const CollectionSink<String>& list, bool ascending);
void path_list_sort_by_date_w(const CollectionSink<String>& list, bool ascending);

// The same, for any collection type.
template <class C>
int64_t folder_list(const String& pattern, C& out, uint32_t flags, FileFilterCallback callback = nullptr,
                    void* user = nullptr) {
  return folder_list(pattern, collection_sink<FileInfo>(out), flags, callback, user);
}
template <class C>
int64_t folder_list_w(const String& pattern, C& out, uint32_t flags, FileFilterCallback callback = nullptr,
                      void* user = nullptr) {
  return folder_list_w(pattern, collection_sink<FileInfo>(out), flags, callback, user);
}
template <class C>
int64_t folder_list_paths(const String& pattern, C& out, uint32_t flags, FileFilterCallback callback = nullptr,
                          void* user = nullptr) {
  return folder_list_paths(pattern, collection_sink<String>(out), flags, callback, user);
}
template <class C>
int64_t folder_list_paths_w(const String& pattern, C& out, uint32_t flags, FileFilterCallback callback = nullptr,
                            void* user = nullptr) {
  return folder_list_paths_w(pattern, collection_sink<String>(out), flags, callback, user);
}
template <class C>
int64_t folder_list_all(const String& folder, C& out, uint32_t flags, FileFilterCallback callback = nullptr,
                        void* user = nullptr) {
  return folder_list_all(folder, collection_sink<String>(out), flags, callback, user);
}
template <class C>
int64_t folder_list_all_w(const String& folder, C& out, uint32_t flags, FileFilterCallback callback = nullptr,
                          void* user = nullptr) {
  return folder_list_all_w(folder, collection_sink<String>(out), flags, callback, user);
}
template <class C>
int64_t folder_walk_relative_w(const String& folder, const String& pattern, C& out, uint32_t flags) {
  return folder_walk_relative_w(folder, pattern, collection_sink<FileInfo>(out), flags);
}
template <class C>
int64_t folder_contents_w(const String& folder, const String& pattern, C& out, uint32_t flags) {
  return folder_contents_w(folder, pattern, collection_sink<String>(out), flags);
}
template <class C>
void path_list_expand_folders_w(C& list, uint32_t flags) {
  path_list_expand_folders_w(collection_sink<String>(list), flags);
}
template <class C>
void file_info_sort_by_date(C& list, bool ascending) {
  file_info_sort_by_date(collection_sink<FileInfo>(list), ascending);
}
template <class C>
void file_info_sort_by_name(C& list, bool descending) {
  file_info_sort_by_name(collection_sink<FileInfo>(list), descending);
}
template <class C>
void file_info_sort_by_name_w(C& list, bool descending) {
  file_info_sort_by_name_w(collection_sink<FileInfo>(list), descending);
}
template <class C>
void path_list_sort_by_date(C& list, bool ascending) {
  path_list_sort_by_date(collection_sink<String>(list), ascending);
}
template <class C>
void path_list_sort_by_date_w(C& list, bool ascending) {
  path_list_sort_by_date_w(collection_sink<String>(list), ascending);
}
