// The file-specification expander: a multi-line text of file
// specifications (wildcards, ";" lists, " /s" for subfolders, a default
// path) turned into a list of found files, with a user-readable message for
// each specification that is illegal or matches nothing.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "storage/tw_collection_sink.h"
#include "storage/tw_folder_list.h"

// The expander's arguments. Texts are 8-bit path text for file_spec_expand
// and UTF-16 for file_spec_expand_w (the messages too).
struct FileSpecRequest {
  String spec;                                  // the file patterns, one or more lines
  CollectionSink<FileInfo> out;                 // receives the found files (full paths)
  String default_path;                          // folder of relative specifications
  String* messages = nullptr;                   // problems, one line each (may be null)
  CollectionSink<int>* line_indexes = nullptr;  // the 0-based line of each found file
  int64_t* total = nullptr;                     // the total size of the found files
  uint32_t flags = 0;
  CollectionSink<String>* folders = nullptr;  // the folder of each found file
  FileFilterCallback filter = nullptr;        // the lister's filter and its data
  void* filter_user = nullptr;
  String folder_name;  // appended when a specification names an existing folder
};

// The lister flags passed on to each listing.
constexpr uint32_t kSpecListerFlags =
    kListFolders | kListRecursive | kListBareNames | kListNoPump | kListSkipShellFiles | kListPumpInput;
// Flags beyond the lister flags.
constexpr uint32_t kSpecFolderLines = 0x1;           // a line ending in "\" names a folder
constexpr uint32_t kSpecNoDuplicateCheck = 0x200;    // keep paths found twice
constexpr uint32_t kSpecNoLineNumbers = 0x100;       // no "on line %d" in messages
constexpr uint32_t kSpecEmptyIsError = 0x400;        // a blank specification is an error
constexpr uint32_t kSpecClearMessages = 0x800;       // empty the messages first
constexpr uint32_t kSpecClearIndexes = 0x2000;       // empty the line indexes first
constexpr uint32_t kSpecQuietMissing = 0x8000;       // no message for specifications without match
constexpr uint32_t kSpecSkipCommentLines = 0x40000;  // lines starting with ";" are comments
constexpr uint32_t kSpecDefaultPathAsIs = 0x100000;  // do not make the default path absolute
constexpr uint32_t kSpecKeepMissing = 0x400000;      // a missing file without wildcards is kept (sizes -1)

// Results of the expanders.
constexpr int kSpecExpandDone = 0;
constexpr int kSpecExpandAborted = 2;  // by the filter
constexpr int kSpecExpandNothing = 3;  // nothing specified (with kSpecEmptyIsError)

int file_spec_expand(const FileSpecRequest& request);
int file_spec_expand_w(const FileSpecRequest& request);

// Expands into a temporary collection and moves the found paths into a
// list of Strings.
int file_spec_expand_list(FileSpecRequest request, const CollectionSink<String>& paths);
int file_spec_expand_list_w(FileSpecRequest request, const CollectionSink<String>& paths);
template <class C>
int file_spec_expand_list(const FileSpecRequest& request, C& paths) {
  return file_spec_expand_list(request, collection_sink<String>(paths));
}
template <class C>
int file_spec_expand_list_w(const FileSpecRequest& request, C& paths) {
  return file_spec_expand_list_w(request, collection_sink<String>(paths));
}

// Flags of file_list_copy and file_spec_copy beyond those of file_copy_w,
// which are passed on to each copy (there kFileCopyCreateFolder creates the
// folder first).
constexpr uint32_t kFileListCopyStopAtFailure = 0x10;
// file_spec_copy: nothing is copied when the expansion reported a problem.
constexpr uint32_t kFileSpecCopyNoneOnProblem = 0x8;

// Copies each entry of a list of paths (trimmed, unquoted) into folder
// under its own name with file_copy_w. Each failure adds
// "Failed to copy "<entry>":  <reason>" to messages. False when any copy
// failed. The 8-bit form takes path Strings and 8-bit messages.
bool file_list_copy(const CollectionSink<String>& list, const String& folder, uint32_t flags, String* messages);
bool file_list_copy_w(const CollectionSink<String>& list, const String& folder, uint32_t flags, String* messages);
template <class C>
bool file_list_copy(C& list, const String& folder, uint32_t flags, String* messages) {
  return file_list_copy(collection_sink<String>(list), folder, flags, messages);
}
template <class C>
bool file_list_copy_w(C& list, const String& folder, uint32_t flags, String* messages) {
  return file_list_copy_w(collection_sink<String>(list), folder, flags, messages);
}

// Expands the file pattern (8-bit, with the default path and the lister
// flags) and copies the files found into folder with file_list_copy.
bool file_spec_copy(const String& spec, const String& folder, uint32_t flags, const String& default_path,
                    String* messages, uint32_t lister_flags);
