// The open file: File, a seekable input stream and an output stream over a
// file handle, with an optional memory mode in which the whole file lives in
// a buffer and is written back on close; the FileResult codes every file
// operation reports; and the whole-file helpers (load, save, append, lock
// test, line count, content comparison) and FileContent built on File.
//
// Paths: the 8-bit forms take a path String (storage/tw_path.h), the forms
// ending in _w a UTF-16 path (a null pointer counts as empty).
#pragma once

#include <cstdint>

#include "core/tw_list.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "platform/file.h"
#include "storage/tw_file_date.h"

class DateTime;

// ---- Results ----

// 0 is success; each code has one English text (file_result_text).
using FileResult = int32_t;
constexpr FileResult kFileSuccess = 0;
constexpr FileResult kFileUnknownError = 1;
constexpr FileResult kFileInvalidName = 2;
constexpr FileResult kFileNotFound = 3;
constexpr FileResult kFileFolderNotFound = 4;
constexpr FileResult kFileLocked = 5;
constexpr FileResult kFileReadFailed = 6;
constexpr FileResult kFileWriteFailed = 7;
constexpr FileResult kFileTooManyOpen = 8;
constexpr FileResult kFileInvalidParameter = 9;
constexpr FileResult kFileExists = 10;
constexpr FileResult kFileTooManyIndexed = 11;
constexpr FileResult kFileAccessDenied = 12;
constexpr FileResult kFileReadOnly = 13;
constexpr FileResult kFileCorrupted = 14;
constexpr FileResult kFileDeleteFailed = 15;
constexpr FileResult kFileTooLarge = 16;
constexpr FileResult kFileAborted = 17;
constexpr FileResult kFileFolderCreateFailed = 18;
constexpr FileResult kFileBadNetPath = 19;
constexpr FileResult kFileNotReady = 20;
constexpr FileResult kFileNoDrive = 21;
constexpr FileResult kFileEraseVerifyFailed = 22;
constexpr FileResult kFileIsFolder = 23;
constexpr FileResult kFileTooManyTabs = 24;
constexpr FileResult kFileNoChange = 25;
constexpr FileResult kFileNotOpen = 26;
constexpr FileResult kFileChanged = 27;

// The text of a code; codes outside 0-27 (and 1) give "An unknown error
// occurred.".
const char* file_result_text(FileResult code);
// The same text as UTF-16 (ANSI code page).
void file_result_text_w(String* out, FileResult code);

// ---- Open flags ----
// Creation (low two bits).
constexpr uint32_t kFileOpenAlways = 0x0;  // create when missing
constexpr uint32_t kFileOpenExisting = 0x1;
constexpr uint32_t kFileCreateNew = 0x2;     // fail when it exists
constexpr uint32_t kFileCreateAlways = 0x3;  // truncate
constexpr uint32_t kFileCreationMask = 0x3;

constexpr uint32_t kFileNoRead = 0x8;
constexpr uint32_t kFileNoWrite = 0x10;
constexpr uint32_t kFileFatal = 0x20;      // a failure ends the program
constexpr uint32_t kFileRetryOnce = 0x40;  // retry once after 150 ms on any failure
constexpr uint32_t kFileMemory = 0x80;     // load the whole file into memory after opening
constexpr uint32_t kFileShareRead = 0x100;
constexpr uint32_t kFileShareWrite = 0x200;
constexpr uint32_t kFileAtEnd = 0x400;          // position at the end after opening
constexpr uint32_t kFileCloseAfter = 0x800;     // close again after a successful open
constexpr uint32_t kFileNoShareRetry = 0x1000;  // no retries on sharing violations
constexpr uint32_t kFileWidePath = 0x2000;      // the path String holds UTF-16

// Path kinds (top three bits).
constexpr uint32_t kFilePathKindMask = 0xE0000000u;
constexpr uint32_t kFilePathAsGiven = 0x0;
constexpr uint32_t kFileTempInTempFolder = 0x20000000u;   // path ignored
constexpr uint32_t kFileTempInFolder = 0x40000000u;       // path names the folder
constexpr uint32_t kFileInTempFolder = 0x60000000u;       // path joined to the temporary folder
constexpr uint32_t kFileTempBesideFile = 0x80000000u;     // in the folder of the named file
constexpr uint32_t kFileTempWithExtension = 0xA0000000u;  // path is the extension

// The modes used across the program.
// Existing file, read-only, sharing read (and so write, see open).
constexpr uint32_t kFileModeRead = kFileOpenExisting | kFileNoWrite | kFileShareRead;
constexpr uint32_t kFileModeWrite = kFileCreateAlways;  // create or replace for writing
// Existing file read-write, full sharing.
constexpr uint32_t kFileModeTimes = kFileOpenExisting | kFileShareRead | kFileShareWrite;
constexpr uint32_t kFileModeLockTest = kFileModeTimes | kFileCloseAfter;
// Open or create, full sharing; and the same, closed at once.
constexpr uint32_t kFileModeShared = kFileOpenAlways | kFileShareRead | kFileShareWrite;
constexpr uint32_t kFileModeTouch = kFileModeShared | kFileCloseAfter;

// (done, total, text or null, user data) -> true to stop. The text is 8-bit
// or UTF-16 as the caller's operation says.
using ProgressCallback = bool (*)(int64_t done, int64_t total, const void* text, void* user);

// Waits between open retries. Tests replace it to count and skip the waits;
// null restores the real sleep.
using FileSleepFunction = void (*)(uint32_t ms);
void file_sleep_function_set(FileSleepFunction sleep);
// Waits ms milliseconds through that function.
void file_layer_sleep(uint32_t ms);

// ---- File ----

class File : public ByteStream, public OutputStream {
 public:
  File();
  ~File() override;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // ---- Opening and closing ----
  // Opens an 8-bit path String (UTF-16 with kFileWidePath); on failure the
  // result's text becomes the error text.
  FileResult open(const String& path, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  // The same with a UTF-16 path (kFileWidePath added).
  FileResult open_w(const char16_t* path, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  FileResult open_w(const String& path, uint32_t flags, uint32_t attributes = FILE_ATTRIBUTE_NORMAL);
  // Ends memory mode (writing a dirty buffer back), closes the handle and
  // resets the state. False when the buffer of memory mode could not be
  // written back (the error text and the last error say why); the file is
  // closed either way. Closing a closed File does nothing and is true.
  bool close();
  bool is_open() const { return handle_ != nullptr; }

  // ---- Input stream ----
  // All n bytes or false (read_checked).
  bool read(void* buffer, int n) override;
  // Up to n bytes; the count read, 0 on failure.
  int read_some(void* buffer, int n) override;
  bool skip(int delta) override;
  // A file never reports its end through these: always false.
  bool at_end() override { return false; }
  bool at_end_wide() override { return false; }
  int position() override;
  bool seek(int position) override;
  bool seek_from_end(int delta) override;
  bool has_more() override;

  // n 0 is true; n < 0 and a null buffer fail with their texts; else
  // read_exact.
  bool read_checked(void* buffer, int n);
  // All n bytes or false; a short read leaves the position unchanged.
  bool read_exact(void* buffer, int n);
  // One byte / one 16-bit unit, or -1.
  int read_byte();
  int read_wchar();
  // Consumes the next unit when it equals the argument; otherwise steps
  // back and returns false.
  bool expect_byte(uint8_t b);
  bool expect_wchar(char16_t w);
  // Appends the next line, its break included; max bounds the bytes read.
  // False when nothing remains or a read fails.
  bool read_line(String* line, int max = INT_MAX);
  FileResult read_all(String* out);
  bool read_all_ok(String* out) { return read_all(out) == kFileSuccess; }

  // ---- Output stream ----
  bool write(const void* bytes, int n) override;

  // ---- Positioning and size ----
  int64_t position64();
  bool seek64(int64_t position);
  int size_get();
  int64_t size64();
  int position_push();
  int position_push_seek(int position);
  // INT_MIN (without moving) when the stack is empty.
  int position_pop();

  // ---- Changing ----
  bool rewrite(const String& content);
  bool truncate_here();
  bool flush();
  // Enters memory mode; the buffer, or null when the file cannot be read.
  String* load_to_memory();
  // Leaves memory mode, writing a dirty buffer back; false when that write
  // failed (the buffer is dropped all the same).
  bool memory_mode_end();
  bool in_memory_mode() const { return memory_mode_; }
  bool ensure_final_newline();
  bool ensure_final_newline_utf16le();
  bool ensure_final_newline_utf16be();

  // ---- Whole-file work ----
  bool content_equals(const void* bytes, int n);
  bool copy_to(File* dest, int64_t offset, int64_t count, String* buffer = nullptr);
  // Lines of 8-bit or UTF-16 (with its mark) text; -1 when closed.
  int line_count();
  bool contents_equal(File* other, ProgressCallback callback = nullptr, void* user = nullptr);

  // ---- Queries ----
  // Flags 0: the stored path. Otherwise the system's final path of the
  // open handle where it offers one, else the stored path.
  static constexpr uint32_t kPathFinal = 0x1;       // the plain form
  static constexpr uint32_t kPathGuidVolume = 0x2;  // with the volume's GUID name
  static constexpr uint32_t kPathNtVolume = 0x4;    // with the volume's NT name
  static constexpr uint32_t kPathAsOpened = 0x8;    // the name as opened
  String path_get_w(uint32_t flags = 0);
  String path_get(uint32_t flags = 0);
  // The stored path (UTF-16).
  const String& path_w() const { return path_; }
  const String& error_text() const { return error_text_; }
  String error_text_w() const;
  bool info_get(BY_HANDLE_FILE_INFORMATION* info);
  HANDLE handle() const { return handle_; }

  // ---- Times through the handle (false when closed) ----
  // Local and UTC forms; the FileDate forms take a local / UTC date. A
  // creation time cannot be set on this system: those setters fail.
  bool accessed_set(const FILETIME& local);
  bool accessed_set_utc(const FILETIME& utc);
  bool accessed_set(const FileDate& local);
  bool accessed_set_utc(const FileDate& utc);
  bool created_set(const FILETIME& local);
  bool created_set_utc(const FILETIME& utc);
  bool created_set(const FileDate& local);
  bool created_set_utc(const FileDate& utc);
  // The modification setters flush a handle that wrote first, so that
  // buffered writes do not overwrite the new time later; a handle that
  // wrote nothing (opened only to set a time) is never flushed.
  bool modified_set(const FILETIME& local);
  bool modified_set_utc(const FILETIME& utc);
  bool modified_set(const FileDate& local);
  bool modified_set_utc(const FileDate& utc);
  bool modified_get_utc(FILETIME* out);
  bool modified_get(FILETIME* out);
  bool modified_get_datetime(DateTime* out);

 private:
  FileResult open_internal(const String& wide_path, uint32_t flags, uint32_t attributes);
  void state_reset();
  void error_set(const char* text);
  void error_set_system();
  bool seek_method(int64_t distance, uint32_t method);
  bool time_set(int which, const FILETIME& utc);
  bool time_set_local(int which, const FILETIME& local);
  bool time_set_date(int which, const FileDate& date, bool local);
  void flush_if_written();

  HANDLE handle_ = nullptr;
  String path_;  // UTF-16
  List<int32_t> positions_;
  Streng memory_;
  String error_text_;
  bool memory_mode_ = false;
  bool dirty_ = false;
  bool wrote_ = false;  // bytes went to the handle (a write or a truncation)
  bool read_allowed_ = false;
  bool write_allowed_ = false;
};

// ---- Whole-file helpers ----

// Flag of file_load: the path String holds UTF-16.
constexpr uint32_t kFileLoadWidePath = 0x1;
FileResult file_load(const String& path, String* out, uint32_t flags = 0);
FileResult file_load_w(const char16_t* path, String* out);
// n INT_MAX: a zero-terminated text. An empty content leaves an empty file.
FileResult file_save(const String& path, const void* bytes, int n);
FileResult file_save_w(const char16_t* path, const void* bytes, int n);
FileResult file_save_string(const String& path, const String& content);
FileResult file_save_string_w(const char16_t* path, const String& content);

// Flags of file_append_w.
constexpr uint32_t kAppendNoWaitLocked = 0x1;  // fail at once when the file is locked
constexpr uint32_t kAppendExistingOnly = 0x2;  // do not create the file
constexpr uint32_t kAppendNewline = 0x4;       // end the file with a line break first (8-bit)
constexpr uint32_t kAppendNewlineUtf16le = 0x8;
constexpr uint32_t kAppendNewlineUtf16be = 0x10;
constexpr uint32_t kAppendUtf16 = 0x20;  // the file is UTF-16LE with its mark
// Appends data, retrying while the file is locked (up to 100 attempts 10 ms
// apart). A header (may be null) is written into an empty file; a file
// larger than max_size (when > 0) takes nothing more.
bool file_append_w(const char16_t* path, const String& data, uint32_t flags, int64_t max_size = 0,
                   const String* header = nullptr);
bool file_is_locked_w(const char16_t* path);
bool file_can_open(const String& path);
bool file_content_equals_w(const char16_t* path, const void* bytes, int n);
bool file_content_equals_string_w(const char16_t* path, const String& content);
bool file_compare_w(const char16_t* a, const char16_t* b, ProgressCallback callback = nullptr, void* user = nullptr);
int file_line_count_w(const char16_t* path);
// Copies the file into a new temporary file in folder (empty: the file's
// own folder, else the temporary folder); folder receives the new path.
bool file_copy_to_temp_w(const char16_t* path, String* folder);

// The lazily loaded content of a file.
class FileContent {
 public:
  String path;
  String content;
  bool loaded = false;

  void set(String&& text);
  FileResult load();
  bool get(String* out);
  int size();
};
