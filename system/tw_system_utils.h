// System utilities: tick counts and durations, processes, error texts, the
// system's version record, and the header and closing lines of the logs of
// long operations.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class OutputStream;
#include "platform/time.h"
#include "platform/version.h"
#include "platform/windows_types.h"

// ---- Tick counts and durations ----

// Tick counts are 32-bit milliseconds that wrap; these compare across the
// wrap.
uint32_t tick_count_deadline(uint32_t ms);
bool tick_count_deadline_passed(uint32_t deadline);
uint32_t tick_count_difference(uint32_t a, uint32_t b);
uint32_t tick_count_elapsed(uint32_t start);

// "999 milliseconds", "1.5 seconds", "1 minute, 40 seconds",
// "1 hour, 0 minutes", "1 day, 1 hours".
String duration_text(int64_t ms);
String duration_text_w(int64_t ms);
int thread_sleep(uint32_t ms);
// Mixes the tick count into the framework's random generator: the state
// grows by the tick count.
void random_seed_from_clock();

// ---- Pointer checks ----

// Whether bytes bytes at pointer can be read / written without a fault;
// false for null and for sizes of 0 or less.
bool memory_is_readable(const void* pointer, int bytes);
bool memory_is_writable(void* pointer, int bytes);

// ---- Processes ----

// Flags of process_run.
enum : unsigned {
  kProcessRunWait = 0x1,
  kProcessRunNewConsole = 0x2,
  kProcessRunIdle = 0x4,
  kProcessRunHigh = 0x8,
  kProcessRunHidden = 0x10,
  kProcessRunMaximized = 0x20,
  kProcessRunMinimized = 0x40,
  kProcessRunReportFailure = 0x80,
  kProcessRunPumpWhileWaiting = 0x100,
  kProcessRunInheritHandles = 0x200,
  kProcessRunInProgramFolder = 0x800,
};
constexpr uint32_t kProcessRunNotStarted = 0x80000000u;
constexpr uint32_t kProcessRunNoExitCode = 0x80000001u;

// Starts the program of a UTF-16 command line; with kProcessRunWait waits
// for it and gives its exit code. kProcessRunNotStarted when it could not
// start, kProcessRunNoExitCode when it started but no exit code is known.
uint32_t process_run(const String& command_line, unsigned flags, const String* working_folder,
                     uint32_t* process_id);
[[noreturn]] void process_exit(int code);
// The times of a process: creation and exit in local time (the exit all
// zero while it runs), kernel and user time in milliseconds.
struct ProcessTimes {
  SYSTEMTIME creation;
  SYSTEMTIME exit;
  uint64_t kernel_ms;
  uint64_t user_ms;
};
// The times of a process (null: the current one); false (with
// ERROR_CALL_NOT_IMPLEMENTED when the system lacks the call) when they cannot
// be had.
bool process_times_get(HANDLE process, ProcessTimes* out);
// Ends a process (null: the current one) with the given code.
bool process_terminate(HANDLE process, int code);
// "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical", "Unknown".
const char* priority_level_name(int level);
// Keeps the system (kind 1) or the system and the display (kind 2) awake;
// any other kind returns to the normal state.
bool keep_awake(int kind);
bool wow64_redirection_disable(void** state);
bool wow64_redirection_revert(void* state);

// ---- Errors ----

// The system's text for an error code in UTF-16: empty for 0,
// "Incorrect password." for 86, "Error 0x%08X" for an unknown code.
String system_error_text(uint32_t code, uint32_t language);
String error_code_text_w(uint32_t code);
String error_code_text(uint32_t code);
String last_error_text();
String last_error_text_w();
uint32_t last_error_or_set(uint32_t code);
void last_error_clear();
int last_error_set(uint32_t code);
void last_error_set_invalid_parameter();

// ---- Log lines of long operations ----

// Flags of the report header.
enum : unsigned {
  kHeaderNoProductName = 0x1,
  kHeaderNoVersion = 0x2,
  kHeaderNoTickNote = 0x4,
  kHeaderNoLineBreak = 0x8,
};
// Flag of the completion note: append without trimming and spacing.
constexpr unsigned kCompletionDirect = 0x10;

// Appends the header of an operation report: the product's name and
// version, then "<verb> performed on <date and time>\r\n".
void performed_on_header_append(String& out, const char* verb, unsigned flags);
void performed_on_header_append_w(String& out, const char* verb, unsigned flags);
// The same written to a stream, 8-bit / UTF-16.
void performed_on_header_write(OutputStream& out, const char* verb, unsigned flags);
void performed_on_header_write_w(OutputStream& out, const char* verb, unsigned flags);
void header_tick_note();
uint32_t header_elapsed_ms();
// Appends "Operation completed: <date and time>\r\nElapsed time: <duration>".
void completion_note_append(String& out, unsigned flags, int64_t ms);
void completion_note_append_w(String& out, unsigned flags, int64_t ms);
void completion_note_since_header(String& out, unsigned flags);
// The stream forms cannot look back, so they never trim: "\r\n\r\n" and
// the note, or with kCompletionDirect the note alone.
void completion_note_write(OutputStream& out, unsigned flags, int64_t ms);
void completion_note_write_w(OutputStream& out, unsigned flags, int64_t ms);

// ---- The system's version ----

// The version record, filled once per process on first use.
struct OsVersionRecord {
  OSVERSIONINFOEXW version;
  uint32_t product_kind;  // GetProductInfo's value (major version above 5)
  SYSTEM_INFO processor;  // GetNativeSystemInfo (major version above 4)
  bool is_64bit;
  const char* wine_version;  // null when not running on WINE
};

const OsVersionRecord& os_version_info_get();

bool os_is_nt();
bool os_is_nt5_or_later();
bool os_is_xp_or_later();
bool os_is_vista_or_later();
bool os_is_version5_or_later();
bool os_is_windows95();
bool os_is_vista();
bool os_is_windows7();
bool os_is_workstation();
bool os_is_64bit();
// Suite-mask tests.
bool os_is_enterprise();
bool os_is_embedded();
bool os_is_datacenter();
bool os_is_personal();
bool os_is_blade();
bool os_is_storage_server();
bool os_is_compute_server();
bool os_is_home_server();

// The one bit of the system family (1 for anything unknown).
uint32_t os_family_bit();
uint32_t os_family_bit_for(const OsVersionRecord& record);

// Flags of the description: 1 no service pack, 2 no edition details, 4 the
// bare name only.
enum : unsigned { kOsNoServicePack = 0x1, kOsNoEdition = 0x2, kOsBareName = 0x4 };
// "Windows 10 x64 ...", built from the version record.
String os_description_text(unsigned flags);
String os_description_text_for(const OsVersionRecord& record, unsigned flags);

// ---- Heap and global memory ----

// The usable size of a heap block (heap null: the process heap).
size_t heap_block_size(const void* block, HANDLE heap);
// Gives free memory of a heap back to the system (null: the process heap).
void heap_compact(HANDLE heap);
void heaps_compact_all();
HANDLE global_alloc(size_t size);
void global_free(HANDLE block);
void* global_lock(HANDLE block);
bool global_unlock(HANDLE block);
size_t global_size(HANDLE block);
// A movable block holding the String's bytes; null for an empty String.
HANDLE global_from_string(const String& text);
// The block's bytes; false and an empty out when it cannot be locked.
bool global_to_string(HANDLE block, String* out);

// ---- Folders ----

// The temporary folder without a trailing backslash, found once and kept:
// the system's temporary folder, else the Windows folder's "temp", else
// "c:\temp" (created). UTF-16 / 8-bit path.
String temp_folder_get_w();
String temp_folder_get();
// The Windows folder: 8-bit / UTF-16.
String windows_folder_get();
String windows_folder_get_w();
