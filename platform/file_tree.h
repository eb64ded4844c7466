// Whole folders and whole files with the fewest system calls, for the work
// that walks a site of thousands of files: one listing of a folder tree
// (one read of each folder, one status call per entry), and reading,
// writing and copying a file in one open each, with no share locks and no
// seeks. Paths are Windows paths taken exactly as written (no name is looked
// up without regard to case), so two names that differ only in case stay
// two files, and two folders stay two folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/time.h"
#include "platform/windows_types.h"

#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223L
#endif

// One file (or one folder that could not be listed) below the listed root.
struct FileTreeEntry {
  std::u16string path;  // below the root, Windows form, "\" between the names
  DWORD attributes = 0; // as a folder search reports them
  uint64_t size = 0;
  FILETIME accessed{};
  FILETIME written{};
  FILETIME created{};
  // What the file's content is known by without reading it: a hash of its
  // device, inode, size, modification and status-change times (in
  // nanoseconds). 0 when its status changed in the last few seconds before
  // the listing: the system's clock ticks coarser than a nanosecond, so a
  // write right after this listing could leave every one of those facts as
  // it was.
  uint64_t identity = 0;
  // Reached through a symbolic link whose target lies outside the root.
  bool outside = false;
  // Not 0: this entry could not be listed or reached (a folder that cannot
  // be read, a path longer than the system takes); the Windows error.
  DWORD error = 0;
};

// Walks every file below root (a folder), recursively, following symbolic
// links to files and folders as they are placed, and hands each entry to
// take(user, entry) as it is met (take may move from it; nothing is
// gathered, so a caller that keeps entries of its own never holds the tree
// twice). A folder is never entered twice on one branch (a link back into a
// folder it is already in), and the folder `avoid` (null or empty: none),
// however it is reached, is never entered. Folders that cannot be read and
// names whose path is longer than the system takes are entries with their
// error. False with the last error set when root itself cannot be read
// (then no entry was handed over).
typedef void (*FileTreeTake)(void* user, FileTreeEntry& entry);
bool file_tree_each(LPCWSTR root, LPCWSTR avoid, FileTreeTake take, void* user);

// Where a file's content goes while it is read: grow(user, used, size)
// gives a buffer of at least size bytes that holds the first `used` bytes
// read so far.
typedef char* (*FileReadGrow)(void* user, size_t used, size_t size);

// Reads the whole regular file at path: one open, reads, one close (no
// status call: size_hint, which may be wrong, sizes the first buffer). A
// file longer than limit fails with ERROR_FILE_TOO_LARGE; *length gets the
// byte count read.
BOOL file_read_whole(LPCWSTR path, uint64_t size_hint, uint64_t limit, FileReadGrow grow, void* user,
                     size_t* length);

// Writes n bytes as the whole new content of target: into a new file in
// target's folder that has no name until it is complete, which then
// replaces target in one step. A failure (a full disk, a file-size limit)
// leaves target as it was and nothing else behind. The new file takes the
// access and modification times given (null: left as they are).
BOOL file_replace_with_bytes(LPCWSTR target, const void* data, size_t n, const FILETIME* accessed,
                             const FILETIME* written);

// The same with the content of the regular file source (copied inside the
// kernel where the file systems allow it); the new file gets source's
// permission bits.
BOOL file_replace_with_copy(LPCWSTR source, LPCWSTR target, const FILETIME* accessed, const FILETIME* written);

// Gives the file at path (its exact name; a symbolic link is followed) the
// access and modification times given (null: left as it is), in one call
// and without opening it.
BOOL file_times_set(LPCWSTR path, const FILETIME* accessed, const FILETIME* written);

// Creates the folder and the folders above it that are missing: one status
// call per missing level and one per level created, so a deep tree costs
// time in proportion to its depth. The names are taken as written, or with
// find_case, the part of the path that exists is found as the file layer
// finds names (without regard to case on a miss) and the rest is made as
// written. TRUE when it exists as a folder.
BOOL file_tree_folder_create(LPCWSTR path, bool find_case = false);
