// Temporary files: new files with generated names in the temporary folder,
// filled with given bytes, and the small holders that delete them again.
// Names come from the file layer's temporary kinds (storage/tw_file.h) and
// temp_file_name (storage/tw_temp_name.h); every such file is private to
// the user.
#pragma once

#include "core/tw_string.h"

// A new file in the temporary folder holding n bytes; name receives its
// path (a path String, or UTF-16 for the _w form). False, with an empty
// name and no file left behind, when it cannot be made or written.
bool temp_file_create(const void* bytes, int n, String* name);
bool temp_file_create_w(const void* bytes, int n, String* name);
bool temp_file_create_empty(String* name);

// A new temporary file with that extension holding the bytes; out receives
// its path String, empty (and false) when the file could not be written.
bool temp_file_with_extension(String* out, const void* bytes, int n, const char* extension);
bool temp_file_with_extension(String* out, const String& content, const char* extension);

// A temporary file's path String and whether this holder owns the file;
// an owned file is deleted by release and by the destructor.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const String& path, bool owned) : path(path), owned(owned) {}
  ~TempFile() { release(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Deletes the file when the path is set and owned, then clears both;
  // false when there was nothing to release.
  bool release();

  String path;
  bool owned = false;
};

// When the String names a file: deletes it and empties the String.
void temp_path_reset(String* path);
// Resets, then makes a new temporary file with the bytes and keeps its
// name in the String.
bool temp_path_recreate(String* path, const void* bytes, int n);

// The program's list of temporary files handed to other programs: a copy of
// the path is kept (an empty path is ignored), and at exit every file of the
// list is deleted as it stands (nothing overwrites it first) and the list
// emptied.
void temp_file_register(const String& path);
void temp_files_delete();
