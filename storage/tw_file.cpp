// File: the result texts, opening and closing, memory mode, reading, writing,
// positioning and queries. Lines, comparing and copying are in
// tw_file_scan.cpp; the file times in tw_file_times.cpp.
#include "storage/tw_file.h"

#include <climits>
#include <cstring>

#include "core/tw_datetime.h"
#include "core/tw_fatal.h"
#include "platform/module.h"
#include "platform/threads.h"
#include "storage/tw_file_private.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "storage/tw_temp_name.h"
#include "system/tw_codepage.h"
#include "system/tw_error_text.h"
#include "system/tw_person_paths.h"
#include "system/tw_system_folders.h"

namespace {

// Wraps a system file handle in File, with error codes, a readable error text and an optional
// memory mode. open_internal turns the flags into a path, access, sharing and disposition, then
// retries or explains a failed open. Reads, writes and seeks work on the handle or, in memory
// mode, on a buffer that holds the whole file. Changes to that buffer reach the disk when close
// ends memory mode, so close must run while the handle and the write permission are still in
// place.
const char* const kResultTexts[] = {
    "Success.",
    "An unknown error occurred.",
    "The filename is invalid.",
    "The file was not found.",
    "The directory does not exist.",
    "The file is locked by another application.",
    "Failed to read the file into memory.",
    "Failed to write data to the file.",
    "Too many files are already open.",
    "An invalid parameter was used.",
    "The file already exists.",
    "Too many indexed files exist.",
    "Access denied.",
    "The file's Read-Only attribute is set.",
    "The file's contents are corrupted.",
    "Deletion failed.",
    "The file is too large to load into memory.",
    "Aborted by the user.",
    "Failed to create the directory.",
    "The network path is not valid.",
    "The device is not ready (usually because no disk is inserted).",
    "The drive does not exist.",
    "Erasure verification failed.",
    "The filepath points to a folder, not a file.",
    "Too many tabs are open.",
    "No change was necessary.",
    "The file is not open.",
    "The file has changed.",
};
// Counted from the table, so the range check in file_result_text follows it. A FileResult is used
// as the index, so the order of the texts must match the enum's values.
constexpr int kResultCount = static_cast<int>(sizeof kResultTexts / sizeof kResultTexts[0]);

constexpr int kWriteChunk = 1 << 20;
constexpr uint32_t kRetryOnceMs = 150;
constexpr uint32_t kShareRetryMs = 100;
constexpr int kShareRetries = 5;

void real_sleep(uint32_t ms) { Sleep(ms); }
// Never null: file_sleep_function_set puts real_sleep back when it is given null, so
// file_layer_sleep can call it unchecked.
FileSleepFunction g_sleep = real_sleep;

// The FileResult of a Windows error that has no special case.
FileResult result_of_error(DWORD error) {
  // open_internal handles file not found, path not found and access denied itself, because those
  // need a look at the path; the remaining errors come here.
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kFileLocked;
    case ERROR_TOO_MANY_OPEN_FILES: return kFileTooManyOpen;
    case ERROR_INVALID_PARAMETER: return kFileInvalidParameter;
    case ERROR_FILE_EXISTS: return kFileExists;
    case ERROR_INVALID_NAME: return kFileInvalidName;
    case ERROR_REM_NOT_LIST:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_BAD_NET_NAME:
    case ERROR_NO_NET_OR_BAD_PATH: return kFileBadNetPath;
    case ERROR_NOT_READY: return kFileNotReady;
    case ERROR_INVALID_DRIVE: return kFileNoDrive;
    default: return kFileUnknownError;
  }
}

// GetFinalPathNameByHandleW where the system offers it (bound by name).
using FinalPathFunction = DWORD (*)(HANDLE, LPWSTR, DWORD, DWORD);
FinalPathFunction final_path_function() {
  // Looked up once, on the first call; a null result is kept too, and path_get_w then falls back
  // to the stored path.
  static FinalPathFunction function = [] {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel ? reinterpret_cast<FinalPathFunction>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "GetFinalPathNameByHandleW")))
                  : nullptr;
  }();
  return function;
}

}  // namespace

const char* file_result_text(FileResult code) {
  if (code < 0 || code >= kResultCount) return kResultTexts[kFileUnknownError];
  return kResultTexts[code];
}

void file_result_text_w(String* out, FileResult code) {
  const char* text = file_result_text(code);
  if (!multibyte_to_wide(text, static_cast<int>(strlen(text)), out, -1)) out->set_length(0);
}

void file_sleep_function_set(FileSleepFunction sleep) { g_sleep = sleep ? sleep : real_sleep; }

void file_layer_sleep(uint32_t ms) { g_sleep(ms); }

// ---- Construction, opening, closing ----

File::File() { state_reset(); }

// Closing may write a changed memory buffer back, and a destructor cannot report how that went.
// Call close() first when the result matters.
File::~File() { close(); }

// Only forgets the handle, it does not close it, so an open handle must be closed before this. The
// path, the error text, the memory buffer and the saved positions are left alone.
void File::state_reset() {
  handle_ = nullptr;
  memory_mode_ = false;
  dirty_ = false;
  wrote_ = false;
  read_allowed_ = false;
  write_allowed_ = false;
}

void File::error_set(const char* text) { error_text_.assign_cstr(text); }

void File::error_set_system() { error_text_ = last_error_text(); }

String File::error_text_w() const {
  String out;
  if (!multibyte_to_wide(error_text_.c_str(), error_text_.length, &out, -1)) out.set_length(0);
  return out;
}

FileResult File::open(const String& path, uint32_t flags, uint32_t attributes) {
  String wide;
  // With kFileWidePath the String already holds UTF-16; otherwise it is an 8-bit path to convert.
  // An empty path stays empty and is judged by open_internal, since a temporary file in the temp
  // folder needs none.
  if (flags & kFileWidePath) {
    wide = path;
  } else if (!path.is_empty()) {
    path_to_wide(path, &wide, 0);
  }
  // A new open starts without the text of an earlier failure.
  error_text_.free();
  FileResult result = open_internal(wide, flags, attributes);
  if (result == kFileSuccess) return result;
  error_set(file_result_text(result));
  if (flags & kFileFatal) {
    String text;
    file_result_text_w(&text, result);
    // Shows path_, the path as resolved, not the argument: for the temporary kinds it is the
    // generated name that could not be opened.
    const String shown = path_for_person(path_);
    fatal_error_raise_formatted_wide(u"Failed to open required file:\r\n%s\r\n\r\n%s", shown.w_str(), text.w_str());
  }
  return result;
}

FileResult File::open_w(const char16_t* path, uint32_t flags, uint32_t attributes) {
  String wide;
  // A null path becomes an empty one, which open_internal refuses unless a temporary file in the
  // temp folder is wanted.
  if (path) wide.assign_wide(path);
  return open(wide, flags | kFileWidePath, attributes);
}

FileResult File::open_w(const String& path, uint32_t flags, uint32_t attributes) {
  return open(path, flags | kFileWidePath, attributes);
}

FileResult File::open_internal(const String& wide_path, uint32_t flags, uint32_t attributes) {
  // Must come first: it may write the previous file's buffer back, which still needs the old
  // handle and the old write permission that the lines below replace.
  close();
  path_.set_length(0);
  const uint32_t kind = flags & kFilePathKindMask;
  if (!(flags & kFileTempInTempFolder) && wide_path.is_empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return kFileInvalidName;
  }

  read_allowed_ = !(flags & kFileNoRead);
  write_allowed_ = !(flags & kFileNoWrite);
  DWORD access = 0;
  if (read_allowed_) access |= GENERIC_READ;
  if (write_allowed_) access |= GENERIC_WRITE;
  uint32_t share_flags = flags;
  // A reader must share writing to open a file that someone else already holds open for writing,
  // so read-only access with kFileShareRead gets both share bits. The next line does the same for
  // write-only access.
  if ((flags & kFileNoWrite) && (flags & kFileShareRead)) share_flags |= kFileShareWrite;
  if ((flags & kFileNoRead) && (flags & kFileShareWrite)) share_flags |= kFileShareRead;
  DWORD share = 0;
  if (share_flags & kFileShareRead) share |= FILE_SHARE_READ;
  if (share_flags & kFileShareWrite) share |= FILE_SHARE_WRITE;

  uint32_t creation = flags & kFileCreationMask;
  // Settles path_ for each kind of path. The three kinds that set kFileCreateAlways ignore the
  // creation bits in flags; the others keep them.
  switch (kind) {
    case kFileTempInTempFolder:
      temp_file_name_w(&path_, nullptr, nullptr, 0);
      creation = kFileCreateAlways;
      break;
    case kFileTempInFolder:
      temp_file_name_w(&path_, wide_path.w_str(), nullptr, 0);
      creation = kFileCreateAlways;
      break;
    case kFileTempBesideFile: {
      String folder;
      path_folder_w(wide_path, &folder);
      temp_file_name_w(&path_, folder.w_str(), nullptr, 0);
      creation = kFileCreateAlways;
      break;
    }
    case kFileInTempFolder:
      if (wide_path.is_empty()) {
        SetLastError(ERROR_INVALID_NAME);
        state_reset();
        return kFileInvalidName;
      }
      path_join_w(&path_, temp_folder_get_w().w_str(), wide_path.w_str());
      break;
    case kFileTempWithExtension: temp_file_name_w(&path_, nullptr, wide_path.w_str(), 0); break;
    default: path_ = wide_path; break;
  }
  // Checked only now because the path may have been generated or joined above. state_reset takes
  // back the permissions already set, so that a refused open leaves a closed File.
  if (path_.is_empty() || !path_is_valid_w(path_, 0)) {
    SetLastError(ERROR_INVALID_NAME);
    state_reset();
    return kFileInvalidName;
  }

  // The creation bits are the index, so they must lie in 0 to 3 and the order here must match
  // them: without any bits the file is opened, or created when missing.
  static const DWORD kDispositions[4] = {OPEN_ALWAYS, OPEN_EXISTING, CREATE_NEW, CREATE_ALWAYS};
  DWORD disposition = kDispositions[creation];

  HANDLE h = nullptr;
  int counter = 0;
  // Without kFileRetryOnce a sharing violation is tried again up to five times, 100 ms apart: six
  // attempts and 500 ms of waiting in all. kFileRetryOnce adds one wait of 150 ms after a first
  // failure of any kind. Both use the same counter, so that wait also uses up some of the sharing
  // retries.
  for (;;) {
    h = CreateFileW(path_.w_str(), access, share, nullptr, disposition, attributes, nullptr);
    if (handle_valid(h)) break;
    h = nullptr;
    if (flags & kFileRetryOnce) {
      if (counter++ == 0) {
        file_layer_sleep(kRetryOnceMs);
        continue;
      }
    }
    if (GetLastError() == ERROR_SHARING_VIOLATION && !(flags & kFileNoShareRetry) && counter < kShareRetries) {
      ++counter;
      file_layer_sleep(kShareRetryMs);
      continue;
    }
    break;
  }

  if (!h) {
    // Saved before state_reset clears it; the access-denied case needs it to tell a read-only
    // file. state_reset makes no system call, so GetLastError below still gives the error of
    // CreateFileW.
    bool wanted_write = write_allowed_;
    state_reset();
    DWORD error = GetLastError();
    switch (error) {
      case ERROR_FILE_NOT_FOUND: return path_is_valid_w(path_, 0) ? kFileNotFound : kFileInvalidName;
      case ERROR_PATH_NOT_FOUND: {
        FileResult result = kFileFolderNotFound;
        if (folder_exists_w(path_.w_str())) {
          result = kFileIsFolder;
        } else if (path_.length_wide() >= 2 && path_.w_str()[1] == u':') {
          // Only an ASCII unit can be a drive letter; another one becomes an empty string. For
          // "Q:\\a.txt" the letter asked about is "Q", and a missing drive gives kFileNoDrive
          // instead of kFileFolderNotFound.
          char letter[2] = {static_cast<char>(path_.w_str()[0] < 0x80 ? path_.w_str()[0] : 0), 0};
          if (!drive_exists(letter)) result = kFileNoDrive;
        }
        // The checks above may have changed the last error, so the one from CreateFileW is put
        // back for the caller.
        SetLastError(error);
        return result;
      }
      case ERROR_ACCESS_DENIED: {
        FileResult result = kFileAccessDenied;
        // Windows also answers "access denied" when a folder is opened as a file, or a read-only
        // file for writing; both get a result of their own.
        if (folder_exists_w(path_.w_str())) {
          result = kFileIsFolder;
        } else if (wanted_write && file_is_read_only_w(path_.w_str())) {
          result = kFileReadOnly;
        }
        SetLastError(error);
        return result;
      }
      default: return result_of_error(error);
    }
  }

  handle_ = h;
  if (flags & kFileMemory) {
    // A file that cannot be loaded is closed again, so a caller who asked for memory mode does not
    // get an open File that works on the disk instead.
    if (!load_to_memory()) {
      close();
      return kFileReadFailed;
    }
  }
  // Comes after the load so that in memory mode it moves the buffer's position.
  if (flags & kFileAtEnd) seek_from_end(0);
  if (flags & kFileCloseAfter) close();
  return kFileSuccess;
}

bool File::close() {
  // Before CloseHandle and state_reset, since writing the buffer back needs both the handle and
  // write_allowed_. The handle is closed even if that fails; the return value tells only about the
  // write-back.
  bool ok = memory_mode_end();
  if (handle_valid(handle_)) CloseHandle(handle_);
  positions_.clear();
  state_reset();
  return ok;
}

// ---- Memory mode ----

String* File::load_to_memory() {
  // Already in memory: the buffer is the file. Reading it again would only
  // clear the dirty flag and lose the changes made in memory.
  if (memory_mode_) return &memory_.buffer;
  String content;
  int64_t at = position64();
  if (read_all(&content) != kFileSuccess) return nullptr;
  memory_.buffer.take(content);
  // Keeps the position the file had, limited to the buffer: position 15 in a file of 10 bytes
  // becomes 10.
  memory_.pos = at < 0 ? 0 : (at > memory_.buffer.length ? memory_.buffer.length : static_cast<int>(at));
  memory_mode_ = true;
  dirty_ = false;
  return &memory_.buffer;
}

bool File::memory_mode_end() {
  if (!handle_valid(handle_) || !memory_mode_) return true;
  // Cleared before rewrite, which would otherwise seek and write in the buffer itself and not
  // reach the handle.
  memory_mode_ = false;
  bool ok = true;
  if (dirty_) {
    dirty_ = false;
    ok = rewrite(memory_.buffer);
    // rewrite can fail in seek, which sets no text; a more exact text from write or truncate_here
    // is kept.
    if (!ok && error_text_.is_empty()) error_set("Not all data could be written");
  }
  // The buffer is released whether or not the write-back worked, so the return value and the error
  // text are what tells of a failure.
  memory_.clear();
  return ok;
}

// ---- Reading ----

bool File::read(void* buffer, int n) { return read_checked(buffer, n); }

bool File::read_checked(void* buffer, int n) {
  // Nothing to read counts as success, even when the file is closed or may not be read.
  if (n == 0) return true;
  if (n < 0) {
    error_text_.format("Illegal block size %d", n);
    return false;
  }
  if (!buffer) {
    error_set("read(NULL)");
    return false;
  }
  return read_exact(buffer, n);
}

// Reads all n bytes or fails; at the end of the file a failed read leaves the position where it
// was, on which expect_byte and expect_wchar rely.
bool File::read_exact(void* buffer, int n) {
  if (!read_allowed_) {
    error_set("Read access denied");
    return false;
  }
  if (memory_mode_) {
    // Compared with what is left rather than by adding pos and n, which could overflow: with
    // length 10 and position 8, n = 3 is more than the 2 left and is refused.
    if (n < 0 || memory_.pos < 0 || n > memory_.buffer.length - memory_.pos) {
      error_set("Read past end of file");
      return false;
    }
    if (n > 0) memcpy(buffer, memory_.buffer.data + memory_.pos, static_cast<size_t>(n));
    memory_.pos += n;
    return true;
  }
  if (!handle_valid(handle_)) {
    error_set("File not open");
    return false;
  }
  int64_t before = position64();
  DWORD got = 0;
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(n), &got, nullptr)) {
    error_set_system();
    return false;
  }
  // At the end of the file ReadFile succeeds with fewer bytes and has moved the position, so it is
  // set back.
  if (got < static_cast<DWORD>(n)) {
    seek64(before);
    error_set("Read past end of file");
    return false;
  }
  return true;
}

// Unlike read_exact, returns what there is, up to n bytes. 0 means either the end of the file or
// an error; the end itself sets no error text.
int File::read_some(void* buffer, int n) {
  if (n <= 0) {
    error_text_.format("Illegal block size %d", n);
    return 0;
  }
  if (!buffer) {
    error_set("NULL block pointer");
    return 0;
  }
  if (!read_allowed_) {
    error_set("Read access denied");
    return 0;
  }
  if (memory_mode_) {
    int left = memory_.buffer.length - memory_.pos;
    if (n > left) n = left;
    if (n <= 0) return 0;
    memcpy(buffer, memory_.buffer.data + memory_.pos, static_cast<size_t>(n));
    memory_.pos += n;
    return n;
  }
  if (!handle_valid(handle_)) {
    error_set("File not open");
    return 0;
  }
  DWORD got = 0;
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(n), &got, nullptr)) {
    error_set_system();
    return 0;
  }
  return static_cast<int>(got);
}

int File::read_byte() {
  uint8_t b;
  // The byte is unsigned, so a result is 0 to 255 and -1 cannot be mistaken for the byte 0xFF.
  return read_exact(&b, 1) ? b : -1;
}

int File::read_wchar() {
  char16_t w;
  return read_exact(&w, 2) ? w : -1;
}

bool File::expect_byte(uint8_t b) {
  int got = read_byte();
  if (got < 0) return false;
  if (got == b) return true;
  // Steps back over a byte that does not match, so that the caller can try another reading at the
  // same place. A failed read needs no step back.
  skip(-1);
  return false;
}

bool File::expect_wchar(char16_t w) {
  int got = read_wchar();
  if (got < 0) return false;
  if (got == w) return true;
  // The same as in expect_byte, but one UTF-16 unit is two bytes.
  skip(-2);
  return false;
}

// Gives the whole content from offset 0, whatever the position; in memory mode that is the buffer
// with its unsaved changes. On failure out is empty, so the result must be checked to tell that
// from an empty file.
FileResult File::read_all(String* out) {
  if (!memory_mode_ && !handle_valid(handle_)) {
    out->set_length(0);
    SetLastError(ERROR_INVALID_HANDLE);
    return kFileNotOpen;
  }
  int64_t size = size64();
  if (size < 0) {
    out->set_length(0);
    return kFileUnknownError;
  }
  if (size == 0) {
    out->set_length(0);
    return kFileSuccess;
  }
  // String lengths are int, so 2,147,483,647 bytes is the limit; a size within it can still fail
  // below for lack of memory, with the same result.
  if (size > INT_MAX) {
    out->set_length(0);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return kFileTooLarge;
  }
  int n = static_cast<int>(size);
  if (!out->set_length_tight_nothrow(n)) {
    out->set_length(0);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return kFileTooLarge;
  }
  if (!read_at(out->data, n, 0)) {
    out->set_length(0);
    return kFileReadFailed;
  }
  return kFileSuccess;
}

// ---- Writing ----

bool File::write(const void* bytes, int n) {
  if (n == 0) return true;
  if (n < 0) {
    error_set("Illegal write size");
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!write_allowed_) {
    error_set("Write access denied");
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!bytes) {
    error_set("NULL block pointer");
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (memory_mode_) {
    // Only the buffer changes here; dirty_ makes memory_mode_end write it to the handle.
    if (!memory_.write(bytes, n)) return false;
    dirty_ = true;
    return true;
  }
  if (!handle_valid(handle_)) {
    error_set("File not open");
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Cleared so that the short-write case below can tell whether the system left an error code of
  // its own.
  SetLastError(0);
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    // Writes at most 1,048,576 bytes per call: 2,621,440 bytes go out as two full chunks and one
    // of 524,288.
    DWORD chunk = static_cast<DWORD>(n > kWriteChunk ? kWriteChunk : n);
    DWORD written = 0;
    if (!WriteFile(handle_, p, chunk, &written, nullptr)) {
      error_set_system();
      return false;
    }
    // Set before the check for a short write, because even a partial write has changed the file.
    if (written > 0) wrote_ = true;
    if (written < chunk) {
      error_set("Not all data could be written");
      if (GetLastError() == 0) SetLastError(ERROR_CLUSTER_PARTIAL_WRITE);
      return false;
    }
    p += written;
    n -= static_cast<int>(written);
  }
  return true;
}

bool File::rewrite(const String& content) {
  SetLastError(0);
  if (!seek(0)) return false;
  if (!write(content.data, content.length)) return false;
  // Truncating last cuts off the rest of a longer old file: 60 new bytes over 100 old ones end at
  // 60. With empty content write succeeds without writing, and the cut at 0 empties the file.
  return truncate_here();
}

bool File::truncate_here() {
  if (!write_allowed_) {
    error_set("Write access denied");
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (memory_mode_) {
    memory_.truncate();
    dirty_ = true;
    return true;
  }
  if (!handle_valid(handle_)) {
    error_set("File not open");
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!SetEndOfFile(handle_)) {
    error_set_system();
    return false;
  }
  wrote_ = true;
  return true;
}

bool File::flush() {
  if (!handle_valid(handle_)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Concerns only what was written to the handle; changes in the memory buffer get there when
  // memory mode ends.
  return FlushFileBuffers(handle_) != 0;
}

// ---- Positioning ----

bool File::seek_method(int64_t distance, uint32_t method) {
  if (memory_mode_) {
    int64_t base = method == FILE_BEGIN ? 0 : method == FILE_END ? memory_.buffer.length : memory_.pos;
    int64_t target = base + distance;
    // The buffer has no place beyond its end: with length 100, FILE_END and -10 give 90, while +1
    // is refused. A seek on the handle may go past the end.
    if (target < 0 || target > memory_.buffer.length) return false;
    memory_.pos = static_cast<int32_t>(target);
    return true;
  }
  if (!handle_valid(handle_)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  LARGE_INTEGER move;
  move.QuadPart = distance;
  return SetFilePointerEx(handle_, move, nullptr, method) != 0;
}

int64_t File::position64() {
  if (memory_mode_) return memory_.pos;
  if (!handle_valid(handle_)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  LARGE_INTEGER zero, now;
  zero.QuadPart = 0;
  // A move by 0 from the current place changes nothing and returns the position.
  if (!SetFilePointerEx(handle_, zero, &now, FILE_CURRENT)) return -1;
  return now.QuadPart;
}

int File::position() {
  int64_t p = position64();
  // A position beyond int is an error, not cut short; the -1 of a failed position64 passes
  // through.
  if (p > INT_MAX) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return -1;
  }
  return static_cast<int>(p);
}

bool File::seek(int position) { return seek_method(position, FILE_BEGIN); }

bool File::seek64(int64_t position) { return seek_method(position, FILE_BEGIN); }

bool File::seek_from_end(int delta) { return seek_method(delta, FILE_END); }

bool File::skip(int delta) {
  if (delta == 0) return true;
  return seek_method(delta, FILE_CURRENT);
}

int64_t File::size64() {
  if (memory_mode_) return memory_.buffer.length;
  if (!handle_valid(handle_)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  int64_t at = position64();
  if (at < 0) return -1;
  // The size is found by moving to the end and back, so the position is saved first and restored
  // before returning.
  if (!seek_method(0, FILE_END)) return -1;
  int64_t size = position64();
  seek64(at);
  return size;
}

int File::size_get() {
  int64_t size = size64();
  if (size > INT_MAX) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return -1;
  }
  return static_cast<int>(size);
}

bool File::has_more() {
  int64_t at = position64();
  // False at or past the end, and also when the position or the size cannot be had, since size64
  // then gives -1.
  return at >= 0 && at < size64();
}

int File::position_push() {
  int at = position();
  *positions_.add_new() = at;
  return at;
}

int File::position_push_seek(int position) {
  int at = position_push();
  seek(position);
  return at;
}

int File::position_pop() {
  int32_t* last = positions_.last();
  // INT_MIN marks an empty stack, because -1 may be a stored value from a failed position().
  // Pushes and pops must pair up, and close drops whatever is left.
  if (!last) return INT_MIN;
  int at = *last;
  positions_.remove_last();
  seek(at);
  return at;
}

// ---- Queries ----

String File::path_get_w(uint32_t flags) {
  if (flags != 0 && handle_valid(handle_)) {
    if (FinalPathFunction function = final_path_function()) {
      DWORD system_flags = 0;
      if (flags & kPathGuidVolume) system_flags |= 0x1;  // VOLUME_NAME_GUID
      if (flags & kPathNtVolume) system_flags |= 0x2;    // VOLUME_NAME_NT
      if (flags & kPathAsOpened) system_flags |= 0x8;    // FILE_NAME_OPENED
      String answer;
      // The String counts bytes, the system call counts UTF-16 units, hence the factor 2.
      char16_t* buffer = reinterpret_cast<char16_t*>(answer.set_length(4095 * 2));
      DWORD n = function(handle_, buffer, 4095, system_flags);
      // A result of 4095 or more is the size the path would need, not a path; the stored path_ is
      // returned then.
      if (n > 0 && n < 4095) {
        answer.set_length(static_cast<int>(n) * 2);
        // Removes the four-unit prefix the system puts in front: "\\\\?\\C:\\a.txt" becomes
        // "C:\\a.txt".
        if (n >= 4 && buffer[0] == u'\\' && buffer[1] == u'\\' && buffer[2] == u'?' && buffer[3] == u'\\')
          answer.keep_range_wide(4, static_cast<int>(n) - 4);
        if (!answer.is_empty()) return answer;
      }
    }
  }
  return path_;
}

String File::path_get(uint32_t flags) {
  String out;
  path_from_wide(path_get_w(flags), &out, -1);
  return out;
}

bool File::info_get(BY_HANDLE_FILE_INFORMATION* info) {
  if (!handle_valid(handle_)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Asks the handle, so in memory mode the size and times are those on disk, without the changes
  // not yet written back.
  return GetFileInformationByHandle(handle_, info) != 0;
}
