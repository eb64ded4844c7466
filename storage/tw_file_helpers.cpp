// Whole-file helpers over File, and FileContent.
#include <climits>
#include <cstring>

#include "storage/tw_file.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_codepage.h"
#include "system/tw_system_folders.h"

namespace {

// These helpers read, write, append to, compare and copy whole files, each through a local File
// opened for that one call. The two 8-bit and two UTF-16 save entry points meet in save, which
// checks the path before opening anything. Appending is the longest path: it reopens the file
// while another holder locks it, settles encoding, header and size limit, and only then writes at
// the end. FileContent sits on top of file_load and keeps the text once it has been loaded or set.
constexpr int kAppendAttempts = 100;
// At most 99 waits fall between the 100 attempts, so a file that stays locked costs about 990 ms
// of waiting, plus the opens.
constexpr uint32_t kAppendWaitMs = 10;
constexpr int64_t kLineCountInMemory = 5000000;

// A null path becomes an empty String, which save then refuses as blank.
String wide_string(const char16_t* path) {
  String s;
  if (path) s.assign_wide(path);
  return s;
}

// An empty string counts as blank, because the loop finds nothing to object to.
bool is_blank(const String& wide) {
  for (int i = 0; i < wide.length_wide(); ++i) {
    char16_t c = wide.w_str()[i];
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  }
  return true;
}

// The wide copy in probe serves the blank test alone; the open gets the path in its own form, with
// wide_flag telling which.
FileResult save(const String& path, uint32_t wide_flag, const void* bytes, int n) {
  String probe;
  if (wide_flag)
    probe = path;
  else if (!path.is_empty())
    path_to_wide(path, &probe, 0);
  if (is_blank(probe)) {
    SetLastError(ERROR_INVALID_NAME);
    return kFileInvalidName;
  }
  // INT_MAX means zero-terminated 8-bit text: "abc" gives 3, and null gives 0. Binary data or
  // UTF-16 needs its real length, since strlen stops at the first zero byte.
  if (n == INT_MAX) n = bytes ? static_cast<int>(strlen(static_cast<const char*>(bytes))) : 0;
  File f;
  FileResult result = f.open(path, kFileModeWrite | wide_flag, FILE_ATTRIBUTE_NORMAL);
  if (result != kFileSuccess) return result;
  if (n > 0 && !f.write(bytes, n)) return kFileWriteFailed;
  return kFileSuccess;
}

// Rewrites an 8-bit file as UTF-16LE with its mark.
bool convert_to_utf16(File& f) {
  String text;
  if (f.read_all(&text) != kFileSuccess) return false;
  String wide;
  if (!multibyte_to_wide(text.data, text.length, &wide, -1)) return false;
  String content("\xFF\xFE", 2);
  content.append_string(wide);
  return f.seek(0) && f.write(content.data, content.length);
}

}  // namespace

FileResult file_load(const String& path, String* out, uint32_t flags) {
  File f;
  uint32_t mode = kFileModeRead | ((flags & kFileLoadWidePath) ? kFileWidePath : 0u);
  FileResult result = f.open(path, mode, FILE_FLAG_SEQUENTIAL_SCAN);
  if (result != kFileSuccess) {
    // Emptied so that the caller can't take earlier text for the content of a file that failed to
    // open.
    out->set_length(0);
    return result;
  }
  return f.read_all(out);
}

FileResult file_load_w(const char16_t* path, String* out) {
  return file_load(wide_string(path), out, kFileLoadWidePath);
}

FileResult file_save(const String& path, const void* bytes, int n) { return save(path, 0, bytes, n); }

FileResult file_save_w(const char16_t* path, const void* bytes, int n) {
  return save(wide_string(path), kFileWidePath, bytes, n);
}

// The length is passed along, so zero bytes inside the content are written too.
FileResult file_save_string(const String& path, const String& content) {
  return save(path, 0, content.data, content.length);
}

FileResult file_save_string_w(const char16_t* path, const String& content) {
  return save(wide_string(path), kFileWidePath, content.data, content.length);
}

bool file_append_w(const char16_t* path, const String& data, uint32_t flags, int64_t max_size, const String* header) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  const uint32_t mode = kFileNoShareRetry | ((flags & kAppendExistingOnly) ? kFileOpenExisting : kFileOpenAlways);
  for (int attempt = 0; attempt < kAppendAttempts; ++attempt) {
    if (attempt > 0) {
      file_layer_sleep(kAppendWaitMs);
    }
    File f;
    FileResult result = f.open_w(path, mode);
    // Only a lock is worth another attempt; other open failures end the call at once.
    if (result == kFileLocked) {
      if (flags & kAppendNoWaitLocked) return false;
      continue;
    }
    if (result != kFileSuccess) return false;

    if (flags & kAppendUtf16) {
      unsigned char mark[2];
      // A file of two or more bytes without the FF FE mark is taken as 8-bit text and converted
      // first, so that one file doesn't mix both encodings.
      if (f.size64() >= 2 && f.read_exact(mark, 2) && !(mark[0] == 0xFF && mark[1] == 0xFE)) {
        if (!convert_to_utf16(f)) return false;
      }
    }
    if ((header && !header->is_empty()) || max_size > 0) {
      // The size is taken before the header is written, so a header never counts against the limit
      // in the same call.
      int64_t size = f.size64();
      if (header && !header->is_empty() && size == 0 && !f.write(header->data, header->length)) return false;
      // A full file drops the data yet reports success. With max_size 1000, a file of 1000 bytes
      // still takes the data, one of 1001 does not.
      if (max_size > 0 && size > max_size) return true;
    }
    if ((flags & kAppendUtf16) && f.size64() == 0 && !f.write("\xFF\xFE", 2)) return false;
    if (flags & kAppendNewline) f.ensure_final_newline();
    if (flags & kAppendNewlineUtf16le) f.ensure_final_newline_utf16le();
    if (flags & kAppendNewlineUtf16be) f.ensure_final_newline_utf16be();

    // Header, mark and final newline are already handled here, so empty data can be used for those
    // alone.
    if (data.is_empty()) return true;
    if (!f.seek_from_end(0)) return false;
    // UTF-16 units must start at even offsets: in a file of 7 bytes the write starts at 6, over
    // the stray last byte.
    if ((flags & kAppendUtf16) && (f.position64() & 1)) f.skip(-1);
    if (f.write(data.data, data.length)) return true;
    if (flags & kAppendNoWaitLocked) return false;
  }
  return false;
}

// False also covers a file that failed to open for another reason, so it doesn't promise that
// opening will work.
bool file_is_locked_w(const char16_t* path) {
  File f;
  return f.open_w(path, kFileModeLockTest) == kFileLocked;
}

bool file_can_open(const String& path) {
  File f;
  return f.open(path, kFileModeLockTest) == kFileSuccess;
}

bool file_content_equals_w(const char16_t* path, const void* bytes, int n) {
  if (!path || !*path) return false;
  File f;
  if (f.open_w(path, kFileModeRead, FILE_FLAG_SEQUENTIAL_SCAN) != kFileSuccess) return false;
  return f.content_equals(bytes, n);
}

bool file_content_equals_string_w(const char16_t* path, const String& content) {
  return file_content_equals_w(path, content.data, content.length);
}

// False can mean that either file could not be opened, not just that the contents differ.
bool file_compare_w(const char16_t* a, const char16_t* b, ProgressCallback callback, void* user) {
  if (!a || !*a || !b || !*b) return false;
  File fa, fb;
  if (fa.open_w(a, kFileModeRead, FILE_FLAG_SEQUENTIAL_SCAN) != kFileSuccess) return false;
  if (fb.open_w(b, kFileModeRead, FILE_FLAG_SEQUENTIAL_SCAN) != kFileSuccess) return false;
  return fa.contents_equal(&fb, callback, user);
}

int file_line_count_w(const char16_t* path) {
  File f;
  if (f.open_w(path, kFileModeRead) != kFileSuccess) return -1;
  // Files below 5,000,000 bytes are counted from memory; the load's result isn't checked, and
  // counting follows either way.
  if (f.size64() < kLineCountInMemory) f.load_to_memory();
  return f.line_count();
}

// On input folder says where the copy goes (empty: the source's folder, then the temp folder); on
// success it holds the copy's full path.
bool file_copy_to_temp_w(const char16_t* path, String* folder) {
  File source;
  if (source.open_w(path, kFileModeRead) != kFileSuccess) return false;
  if (folder->is_empty()) path_folder_w(wide_string(path), folder);
  if (folder->is_empty()) *folder = temp_folder_get_w();
  File copy;
  if (copy.open_w(*folder, kFileTempInFolder) != kFileSuccess) return false;
  // Taken while the copy is open, since it is needed after the close, for the result or the
  // deletion.
  String copy_path = copy.path_get_w();
  // A failed close counts as a failed copy.
  if (!source.copy_to(&copy, 0, source.size64()) || !copy.close()) {
    // A partial copy is of no use to anybody: take it away again.
    copy.close();
    DeleteFileW(copy_path.w_str());
    return false;
  }
  *folder = copy_path;
  return true;
}

// ---- FileContent ----

void FileContent::set(String&& text) {
  content = static_cast<String&&>(text);
  loaded = true;
}

FileResult FileContent::load() {
  // Loading into a local keeps the present content and the loaded state when the read fails.
  String text;
  FileResult result = file_load(path, &text, 0);
  if (result == kFileSuccess) set(static_cast<String&&>(text));
  return result;
}

bool FileContent::get(String* out) {
  // After a failure loaded stays false, so the next call tries the file again.
  if (!loaded && load() != kFileSuccess) return false;
  *out = content;
  return true;
}

int FileContent::size() {
  if (loaded) return content.length;
  // Asks for the size without loading the text; an error gives 0, the same as an empty file.
  int size = file_size32(path);
  return size < 0 ? 0 : size;
}
