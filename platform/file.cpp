/*
 * Carries out the Windows file calls on Linux: each takes a Windows path or handle, works through
 * system calls and reports failure through the last-error value. Path calls first turn the name
 * into a Linux path, with resolve for entries that exist and resolve_target for names to be
 * written, and CreateFileW wraps the opened descriptor in a FileHandle that the handle calls get
 * back through file_of. Share modes live as locks on the open file itself, so they last as long as
 * the handle's descriptors. The path-text functions work on UTF-16 strings with "\" separators and
 * present the Linux tree as drive C:. Errno has to be read before any further system call, which
 * is why many failure paths save it first.
 */
#include "platform/file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/file_status.h"
#include "platform/text_units.h"

namespace {

// What a file HANDLE points to. CreateFileW allocates it and fills it in, and close_file, stored
// in its close member, frees it. The path is the Linux one used at opening; later calls need it
// for deletion on close, for the attributes by name and for setting times when path_only is set.
struct FileHandle : PlatformHandle {
  int fd = -1;
  int lock_fd = -1;        // a second open of the file holding the share locks, when fd cannot
  bool path_only = false;  // opened without data access (O_PATH)
  bool delete_on_close = false;
  std::string path;
};

// Closing lock_fd and fd also gives up the share locks, because open-file-description locks end
// with the last descriptor of their open. The handle is freed even when close reports an error, so
// it must not be used again after a failure. The deletion goes by path and comes last, once the
// descriptors are closed.
bool close_file(PlatformHandle* h) {
  auto* f = static_cast<FileHandle*>(h);
  bool ok = true;
  if (f->lock_fd >= 0) close(f->lock_fd);
  if (f->fd >= 0 && close(f->fd) != 0) {
    file_error_from_errno(errno);
    ok = false;
  }
  if (f->delete_on_close) unlink(f->path.c_str());
  delete f;
  return ok;
}

// Turns a HANDLE into its FileHandle, or sets ERROR_INVALID_HANDLE and returns null when it is not
// a file handle. Callers therefore just return FALSE on null, with the error already in place.
FileHandle* file_of(HANDLE handle) {
  auto* h = static_cast<FileHandle*>(platform_handle_of(handle, kHandleKindFile));
  if (!h) SetLastError(ERROR_INVALID_HANDLE);
  return h;
}

// Compares the address alone: the descriptor is a marker and its content is not read. A match
// makes CreateFileW use mode 0600 and CreateDirectoryW 0700; any other descriptor gives the
// ordinary modes.
bool is_private_descriptor(const SECURITY_ATTRIBUTES* security) {
  return security && security->lpSecurityDescriptor == platform_private_security_descriptor();
}

// The error of a path that could not be reached: a missing file, or a
// missing (or non-folder) parent.
DWORD missing_path_error(const std::string& path, int err) {
  // ENOENT does not tell which part of the path is missing, so the parent is looked at. For /a/b/c
  // the parent is /a/b: if that is no folder the answer is ERROR_PATH_NOT_FOUND, else
  // ERROR_FILE_NOT_FOUND. For /c the slash is at 0 and the parent is "/", not an empty string.
  if (err == ENOENT) {
    size_t slash = path.rfind('/');
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return ERROR_PATH_NOT_FOUND;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return ERROR_FILE_NOT_FOUND;
  }
  return file_error_from_errno(err);
}

// The Linux path of an existing entry (found without regard to case when
// the exact name is missing) and of a name to create or write (the exact
// name, so that it never lands in another file).
bool resolve(LPCWSTR path, std::string* out) { return windows_path_to_linux(path, out, true); }
// Used for names that may be created: a lookup that ignores case could pick an existing entry with
// another spelling and overwrite it.
bool resolve_target(LPCWSTR path, std::string* out) { return windows_target_path_to_linux(path, out); }

// Converts 100-nanosecond ticks to seconds and nanoseconds since 1970. The values 0 and -1 mean
// "leave this time alone" and become UTIME_OMIT, which utimensat and futimens understand.
struct timespec timespec_from_filetime(const FILETIME* ft) {
  struct timespec ts;
  int64_t ticks = filetime_to_int64(*ft);
  if (ticks == 0 || ticks == -1) {
    ts.tv_sec = 0;
    ts.tv_nsec = UTIME_OMIT;
    return ts;
  }
  int64_t rel = ticks - kFileTimeUnixEpoch;
  int64_t sec = rel / 10000000;
  int64_t rem = rel % 10000000;
  // Division rounds toward zero, but tv_nsec may not be negative, so times before 1970 borrow a
  // second. One tick before the epoch gives sec 0 and rem -1, which becomes sec -1 and rem
  // 9999999, that is 999999900 ns.
  if (rem < 0) {
    rem += 10000000;
    --sec;
  }
  ts.tv_sec = static_cast<time_t>(sec);
  ts.tv_nsec = static_cast<long>(rem * 100);
  return ts;
}

// Share modes are advisory locks among the program's own opens (in this
// process and others): open-file-description locks on four bytes far past
// any content, one per fact: someone reads, someone writes, someone denies
// reading, someone denies writing. Each open holds shared locks on the bytes
// of its facts; an open tests first that no other open holds a byte that
// conflicts with it.
constexpr off_t kShareLockBase = 0x7FFFFFFFFFFF0000LL;
// Offsets of the four lock bytes from kShareLockBase. All programs that share files this way must
// agree on them, since the locks are also seen by other processes.
enum { kLockReads = 0, kLockWrites = 1, kLockDeniesRead = 2, kLockDeniesWrite = 3 };

// Asks whether a write lock could be placed, since a write lock conflicts with the shared locks
// other opens hold; locks of this same open do not count. When the query itself fails the byte is
// taken as free, so a file system without such locks does not stop files from being opened.
bool lock_byte_held(int fd, int byte) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kShareLockBase + byte;
  probe.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

// Takes a shared lock, so several opens can state the same fact at once, such as two readers both
// holding kLockReads. The call does not wait, and the descriptor must be open for reading.
bool lock_byte_take(int fd, int byte) {
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareLockBase + byte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Tests the share modes of the other opens and takes this open's locks;
// false (ERROR_SHARING_VIOLATION) on a conflict. The locks go on fd when it
// is readable, else on a second read-only open kept in *lock_fd; a file that
// cannot be opened for reading takes part in no sharing.
bool share_locks_take(int fd, int read_fd_flags, const std::string& path, bool reads, bool writes, DWORD share,
                      int* lock_fd) {
  // Windows states what others may do; the locks record the opposite, what this open forbids. An
  // open for reading with share 0 therefore holds kLockReads, kLockDeniesRead and
  // kLockDeniesWrite.
  bool denies_read = !(share & FILE_SHARE_READ);
  bool denies_write = !(share & FILE_SHARE_WRITE);
  // The check runs both ways: this open's access against what others deny, and what this open
  // denies against the access others have. A writer that comes while a reader without
  // FILE_SHARE_WRITE is open fails on the second test, and a reader that denies writing fails on
  // the last one while a writer is open.
  if ((reads && lock_byte_held(fd, kLockDeniesRead)) || (writes && lock_byte_held(fd, kLockDeniesWrite)) ||
      (denies_read && lock_byte_held(fd, kLockReads)) || (denies_write && lock_byte_held(fd, kLockWrites))) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  int holder = fd;
  // A shared lock needs a descriptor that can read, which a write-only one cannot. The extra open
  // is kept in the handle, because closing it would drop the locks.
  if (read_fd_flags == O_WRONLY) {
    *lock_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (*lock_fd < 0) return true;
    holder = *lock_fd;
  }
  if (reads) lock_byte_take(holder, kLockReads);
  if (writes) lock_byte_take(holder, kLockWrites);
  if (denies_read) lock_byte_take(holder, kLockDeniesRead);
  if (denies_write) lock_byte_take(holder, kLockDeniesWrite);
  return true;
}

// GENERIC_ALL counts both here and in has_read_access. An access with none of the bits in either,
// such as 0, is an attribute-only open: CreateFileW then takes no share locks for it.
bool has_write_access(DWORD access) {
  return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

bool has_read_access(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0; }

}  // namespace

// The address of a static variable is unique in the process and stays valid, so it can stand for
// "private to the user" in SECURITY_ATTRIBUTES. GetTempFileNameW passes it for the files it
// creates.
void* platform_private_security_descriptor() {
  static int token;
  return &token;
}

// ---- Open files ----

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE template_file) {
  std::string linux_path;
  // A disposition that may create takes the name as written; opening what
  // exists (for reading or writing) finds it whatever its case.
  bool may_create = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  if (!(may_create ? resolve_target(path, &linux_path) : resolve(path, &linux_path))) return INVALID_HANDLE_VALUE;
  bool want_write = has_write_access(access);
  bool want_read = has_read_access(access);
  // O_NONBLOCK keeps the open from hanging on a special file, such as a pipe with no one at the
  // other end; ReadFile accordingly expects EAGAIN. O_CLOEXEC keeps the descriptor out of programs
  // started later.
  int oflags = O_CLOEXEC | O_NONBLOCK;
  switch (disposition) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Emptying a file needs write access, so the request is refused here, before the path is
      // opened.
      if (!want_write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      oflags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  struct stat before;
  // Taken before the open, because afterwards a file that was just created looks like one that was
  // there already. The answer decides the folder rules, the clean-up after a sharing conflict and
  // the ERROR_ALREADY_EXISTS result.
  bool existed = stat(linux_path.c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) {
    // A folder opens only for its times and identity, and only when asked.
    if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
        disposition == TRUNCATE_EXISTING) {
      SetLastError(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // Replaces the flags gathered so far instead of adding to them: OPEN_ALWAYS has put in
    // O_CREAT, which cannot be used to open a folder.
    oflags = O_CLOEXEC | O_RDONLY | O_DIRECTORY;
  } else if (want_write) {
    oflags |= want_read ? O_RDWR : O_WRONLY;
  } else {
    oflags |= O_RDONLY;
  }
  if (existed && disposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  // The process's umask still trims this mode for a new file, and a file that exists keeps its
  // own. Clearing the write bits for FILE_ATTRIBUTE_READONLY does not hinder this open: the mode
  // of a file just created applies to later opens.
  mode_t mode = is_private_descriptor(security) ? 0600 : 0666;
  if (flags & FILE_ATTRIBUTE_READONLY) mode &= ~0222;
  bool path_only = false;
  // Truncation waits until the share modes of other opens were checked.
  bool truncate = (oflags & O_TRUNC) != 0;
  oflags &= ~O_TRUNC;
  int fd = open(linux_path.c_str(), oflags, mode);
  if (fd < 0 && errno == EACCES && !want_read && !want_write && !(oflags & O_CREAT)) {
    // Attribute-only access to an unreadable file still reaches its times.
    fd = open(linux_path.c_str(), O_PATH | O_CLOEXEC);
    path_only = fd >= 0;
  }
  if (fd < 0) {
    int err = errno;
    // O_EXCL reports this when the file appeared after the stat above, so CREATE_NEW still gives
    // one error for a name that is taken, whichever check found it.
    if (err == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      missing_path_error(linux_path, err);
    }
    return INVALID_HANDLE_VALUE;
  }
  int lock_fd = -1;
  struct stat opened;
  bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  // Only regular files opened for data take part in sharing. Folders, devices, pipes and
  // attribute-only opens pass without a test, so reading a file's times works even while another
  // open denies everything.
  if (regular && !path_only && (want_read || want_write) &&
      !share_locks_take(fd, oflags & O_ACCMODE, linux_path, want_read, want_write, share, &lock_fd)) {
    close(fd);
    // A file this call created is removed again.
    if (!existed && (oflags & O_CREAT)) unlink(linux_path.c_str());
    return INVALID_HANDLE_VALUE;
  }
  // Emptying the file waits until here so that a sharing conflict leaves the other open's content
  // untouched; O_TRUNC given to open would have destroyed it before the test.
  if (truncate && regular && ftruncate(fd, 0) != 0) {
    int err = errno;
    if (lock_fd >= 0) close(lock_fd);
    close(fd);
    file_error_from_errno(err);
    return INVALID_HANDLE_VALUE;
  }
  auto* h = new FileHandle;
  h->kind = kHandleKindFile;
  h->close = close_file;
  h->fd = fd;
  h->lock_fd = lock_fd;
  h->path_only = path_only;
  h->delete_on_close = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  h->path = std::move(linux_path);
  // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still set ERROR_ALREADY_EXISTS,
  // as Windows does. On success the handle is what tells, not the last error; in the other cases
  // the value is cleared to ERROR_SUCCESS.
  bool report_existing = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  SetLastError(report_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// Repeats read until count bytes have arrived or nothing more comes, since one read may return
// less. The end of the file is a success with a short count: asking for 100 bytes with 60 left
// gives TRUE and 60, and the next call TRUE and 0. On an error *read_count still tells how much
// reached the buffer.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read_count, void* overlapped) {
  FileHandle* h = file_of(file);
  if (read_count) *read_count = 0;
  if (!h) return FALSE;
  if (!buffer && count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char* p = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < count) {
    ssize_t n = read(h->fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;  // a special file with nothing to read
      file_error_from_errno(errno == EISDIR ? EACCES : errno);
      if (read_count) *read_count = done;
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read_count) *read_count = done;
  return TRUE;
}

// Repeats write until the whole buffer is out, as a single write may take only part of it. On
// failure *written holds the bytes already written, which stay in the file.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped) {
  FileHandle* h = file_of(file);
  if (written) *written = 0;
  if (!h) return FALSE;
  if (!buffer && count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const char* p = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < count) {
    ssize_t n = write(h->fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // EBADF here means the descriptor was not opened for writing, since file_of has already
      // accepted the handle; the caller is told that access is denied.
      file_error_from_errno(errno == EBADF ? EACCES : errno);
      if (written) *written = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

// Moves the position and returns the new one, counted from the start of the file. Positions past
// the end are allowed, and the file does not grow until something is written there or SetEndOfFile
// is called.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method) {
  FileHandle* h = file_of(file);
  if (!h) return FALSE;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Finds the starting point so that a move to before the file's start gets its own error: from
  // position 10, FILE_CURRENT with -20 would give -10 and answers ERROR_NEGATIVE_SEEK. FILE_BEGIN
  // with a distance of 0 or more cannot go below zero and skips this.
  if (whence != SEEK_SET || distance.QuadPart < 0) {
    off_t current = lseek(h->fd, 0, whence);
    if (current < 0) {
      file_error_from_errno(errno);
      return FALSE;
    }
    if (distance.QuadPart < 0 && current + distance.QuadPart < 0) {
      SetLastError(ERROR_NEGATIVE_SEEK);
      return FALSE;
    }
  }
  off_t pos = lseek(h->fd, static_cast<off_t>(distance.QuadPart), whence);
  if (pos < 0) {
    file_error_from_errno(errno);
    return FALSE;
  }
  if (new_position) new_position->QuadPart = pos;
  return TRUE;
}

// The 32-bit form of SetFilePointerEx. With distance_high the two halves make one signed 64-bit
// distance, where high 1 and low 5 mean 0x100000005; without it the distance is a signed 32-bit
// number, so -1 steps back one byte.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
  LARGE_INTEGER d;
  if (distance_high) {
    d.QuadPart = static_cast<LONGLONG>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                       static_cast<uint32_t>(distance));
  } else {
    d.QuadPart = distance;
  }
  LARGE_INTEGER pos;
  if (!SetFilePointerEx(file, d, &pos, method)) return INVALID_SET_FILE_POINTER;
  if (distance_high) *distance_high = static_cast<LONG>(pos.QuadPart >> 32);
  // A valid position may have a low half equal to INVALID_SET_FILE_POINTER, so the cleared error
  // is how a caller tells it from a failure. GetFileSize does the same for INVALID_FILE_SIZE.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos.QuadPart & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  FileHandle* h = file_of(file);
  if (!h) return FALSE;
  struct stat st;
  if (fstat(h->fd, &st) != 0) {
    file_error_from_errno(errno);
    return FALSE;
  }
  // Folders, pipes and devices report 0, since st_size is not a content length for them.
  size->QuadPart = S_ISREG(st.st_mode) ? st.st_size : 0;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* size_high) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (size_high) *size_high = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFFu);
}

// Makes the current position the file's end: content beyond it is cut off, and a position past the
// old end extends the file with zeros. EINVAL and EBADF come from a descriptor that is not open
// for writing and are reported as denied access.
BOOL SetEndOfFile(HANDLE file) {
  FileHandle* h = file_of(file);
  if (!h) return FALSE;
  off_t pos = lseek(h->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(h->fd, pos) != 0) {
    file_error_from_errno(errno == EINVAL || errno == EBADF ? EACCES : errno);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  FileHandle* h = file_of(file);
  if (!h) return FALSE;
  // EINVAL comes from files that have nothing to synchronize, such as pipes, and EROFS from a
  // read-only file system; both count as flushed.
  if (fdatasync(h->fd) != 0 && errno != EINVAL && errno != EROFS) {
    file_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME* created, FILETIME* accessed, FILETIME* written) {
  FileHandle* h = file_of(file);
  if (!h) return FALSE;
  LinuxFileStatus status;
  if (!linux_file_status_fd(h->fd, &status)) return FALSE;
  if (created) *created = status.created;
  if (accessed) *accessed = status.accessed;
  if (written) *written = status.written;
  return TRUE;
}

// Starts with both times marked UTIME_OMIT, index 0 for access and 1 for modification, and fills
// in those the caller gave. When both stay omitted no system call is made.
BOOL SetFileTime(HANDLE file, const FILETIME* created, const FILETIME* accessed, const FILETIME* written) {
  FileHandle* h = file_of(file);
  if (!h) return FALSE;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  if (accessed) times[0] = timespec_from_filetime(accessed);
  if (written) times[1] = timespec_from_filetime(written);
  if (times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) {
    // futimens does not work on an O_PATH descriptor, so attribute-only handles set the times
    // through the path they were opened by.
    int rc = h->path_only ? utimensat(AT_FDCWD, h->path.c_str(), times, 0) : futimens(h->fd, times);
    if (rc != 0) {
      file_error_from_errno(errno);
      return FALSE;
    }
  }
  if (created && filetime_to_int64(*created) != 0) {
    // The access and modification times given were set; the creation time
    // is the file system's own.
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return TRUE;
}

// The volume number and the file index come from the device and inode numbers, so two handles on
// the same file give equal values. The 64-bit device number is folded into 32 bits by XOR, while
// size and inode are split into halves: a size of 0x100000005 gives high 1 and low 5.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
  FileHandle* h = file_of(file);
  if (!h) return FALSE;
  LinuxFileStatus status;
  if (!linux_file_status_fd(h->fd, &status)) return FALSE;
  size_t slash = h->path.rfind('/');
  const char* name = h->path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  info->dwFileAttributes = file_attributes_of(status, name);
  info->ftCreationTime = status.created;
  info->ftLastAccessTime = status.accessed;
  info->ftLastWriteTime = status.written;
  info->dwVolumeSerialNumber = static_cast<DWORD>(status.device ^ (status.device >> 32));
  info->nFileSizeHigh = static_cast<DWORD>(status.size >> 32);
  info->nFileSizeLow = static_cast<DWORD>(status.size & 0xFFFFFFFFu);
  info->nNumberOfLinks = status.links;
  info->nFileIndexHigh = static_cast<DWORD>(status.inode >> 32);
  info->nFileIndexLow = static_cast<DWORD>(status.inode & 0xFFFFFFFFu);
  return TRUE;
}

// ---- Attributes ----

DWORD GetFileAttributesW(LPCWSTR path) {
  std::string linux_path;
  if (!resolve(path, &linux_path)) return INVALID_FILE_ATTRIBUTES;
  LinuxFileStatus status;
  if (!linux_file_status_path(linux_path, &status)) {
    missing_path_error(linux_path, errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  // file_attributes_of gets the last component next to the status, because it judges by name as
  // well as by status. For a path ending in a slash that name is empty.
  size_t slash = linux_path.rfind('/');
  return file_attributes_of(status, linux_path.c_str() + slash + 1);
}

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, void* info) {
  if (level != GetFileExInfoStandard || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string linux_path;
  if (!resolve(path, &linux_path)) return FALSE;
  LinuxFileStatus status;
  if (!linux_file_status_path(linux_path, &status)) {
    missing_path_error(linux_path, errno);
    return FALSE;
  }
  size_t slash = linux_path.rfind('/');
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
  data->dwFileAttributes = file_attributes_of(status, linux_path.c_str() + slash + 1);
  data->ftCreationTime = status.created;
  data->ftLastAccessTime = status.accessed;
  data->ftLastWriteTime = status.written;
  data->nFileSizeHigh = static_cast<DWORD>(status.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(status.size & 0xFFFFFFFFu);
  return TRUE;
}

// FILE_ATTRIBUTE_READONLY is the one attribute that has an effect: it maps to the write bits of
// the file's mode. Other bits in the argument are ignored and the call still succeeds.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  std::string linux_path;
  if (!resolve(path, &linux_path)) return FALSE;
  struct stat st;
  if (stat(linux_path.c_str(), &st) != 0) {
    missing_path_error(linux_path, errno);
    return FALSE;
  }
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    mode &= ~0222;
  } else if (!(mode & 0222)) {
    // Write permission comes back as a newly created file would have it. umask can be read only by
    // setting it, hence the two calls. With umask 022 a file of mode 0444 gains 0200 and becomes
    // 0644; the owner's bit is added in any case, so that a strict umask cannot leave the file
    // read-only. A file with some write bit already is left alone.
    mode_t mask = umask(0);
    umask(mask);
    mode |= 0222 & ~mask;
    mode |= S_IWUSR;
  }
  if (mode != (st.st_mode & 07777) && chmod(linux_path.c_str(), mode) != 0) {
    file_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

// ---- Folders and names ----

BOOL CreateDirectoryW(LPCWSTR path, SECURITY_ATTRIBUTES* security) {
  std::string linux_path;
  if (!resolve_target(path, &linux_path)) return FALSE;
  if (mkdir(linux_path.c_str(), is_private_descriptor(security) ? 0700 : 0777) != 0) {
    int err = errno;
    if (err == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
    } else if (err == ENOENT || err == ENOTDIR) {
      // mkdir makes only the last component, so these errors mean that a folder above it is
      // missing or is not a folder.
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else {
      file_error_from_errno(err);
    }
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  std::string linux_path;
  if (!resolve(path, &linux_path)) return FALSE;
  struct stat st;
  if (lstat(linux_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link to a folder is removed as the link, as Windows removes a
    // directory junction.
    struct stat target;
    if (stat(linux_path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
      if (unlink(linux_path.c_str()) == 0) return TRUE;
      file_error_from_errno(errno);
      return FALSE;
    }
  }
  if (rmdir(linux_path.c_str()) != 0) {
    int err = errno;
    if (err == ENOTDIR) {
      SetLastError(ERROR_DIRECTORY);
    } else if (err == EEXIST) {
      // POSIX lets rmdir report a folder with content as EEXIST or ENOTEMPTY. EEXIST is mapped
      // here because the general mapping would call it "already exists".
      SetLastError(ERROR_DIR_NOT_EMPTY);
    } else {
      missing_path_error(linux_path, err);
    }
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  std::string linux_path;
  if (!resolve(path, &linux_path)) return FALSE;
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link, even one to a folder or to nothing, is
  // deleted as a link and its target stays.
  if (lstat(linux_path.c_str(), &st) != 0) {
    missing_path_error(linux_path, errno);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    // Folders are refused with the mapped EISDIR error; RemoveDirectoryW is the call that removes
    // them.
    file_error_from_errno(EISDIR);
    return FALSE;
  }
  // As on Windows, a read-only file is not deleted.
  if (S_ISREG(st.st_mode) && access(linux_path.c_str(), W_OK) != 0 && errno == EACCES) {
    file_error_from_errno(EACCES);
    return FALSE;
  }
  if (unlink(linux_path.c_str()) != 0) {
    file_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

namespace {

// Copies content, permission bits and times, and sets the last error on failure. Used by
// CopyFileW, and by MoveFileExW when a rename would cross file systems. The caller must make sure
// that the two paths are not the same file, because opening the target empties it.
bool copy_file_content(const std::string& from, const std::string& to, bool fail_if_exists, bool private_mode) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) {
    missing_path_error(from, errno);
    return false;
  }
  struct stat st;
  const bool stated = fstat(in, &st) == 0;
  if (!stated || S_ISDIR(st.st_mode)) {
    // Errno is picked up before close, which may change it; a folder opens for reading without
    // trouble and is turned away here.
    int err = stated ? EISDIR : errno;
    close(in);
    file_error_from_errno(err);
    return false;
  }
  mode_t mode = private_mode ? 0600 : (st.st_mode & 0777);
  int oflags = O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC);
  // The owner's write bit is added while the copy is under way. A read-only source of mode 0444
  // gives a target created with 0644 at most, which fchmod sets to 0444 at the end.
  int out = open(to.c_str(), oflags, mode | S_IWUSR);
  if (out < 0) {
    int err = errno;
    close(in);
    if (err == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      missing_path_error(to, err);
    }
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  int err = 0;
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      err = errno;
      ok = false;
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    // write may accept fewer bytes than asked, so the rest of the block is offered again from done
    // onward.
    while (done < n) {
      ssize_t w = write(out, buffer.data() + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        err = errno;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  if (ok) {
    // Set after the last write, since writing changes the modification time. The results are not
    // checked: a file system that cannot keep times or modes does not make the copy fail. fchmod
    // also restores bits that the umask removed at creation.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
    fchmod(out, mode);
  }
  close(in);
  // Some file systems report a failed write only at close, so its result counts as part of the
  // copy.
  if (close(out) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    // A failed copy leaves no partial file under the target name. err holds the first failure,
    // which unlink's own errno must not replace.
    unlink(to.c_str());
    file_error_from_errno(err);
  }
  return ok;
}

}  // namespace

// Renames when it can, and copies then deletes the source when the target lies on another file
// system and MOVEFILE_COPY_ALLOWED is given. The source is examined with lstat first, so a missing
// source is reported before the target is considered.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  std::string from_path;
  std::string to_path;
  if (!resolve(from, &from_path)) return FALSE;
  struct stat st;
  if (lstat(from_path.c_str(), &st) != 0) {
    missing_path_error(from_path, errno);
    return FALSE;
  }
  // The target is the name as written: a rename that changes only the case
  // of a name renames, and a move never lands on another entry whose name
  // differs in case.
  if (!resolve_target(to, &to_path)) return FALSE;
  if (to_path == from_path) return TRUE;
  struct stat existing;
  bool same_file = false;
  if (lstat(to_path.c_str(), &existing) == 0) {
    // Device and inode tell whether the target entry is the source itself under another spelling,
    // as happens on a file system that ignores case. Such an entry is no obstacle, so a change
    // from "a.txt" to "A.txt" goes through without MOVEFILE_REPLACE_EXISTING.
    same_file = existing.st_dev == st.st_dev && existing.st_ino == st.st_ino;
    if (!same_file && !(flags & MOVEFILE_REPLACE_EXISTING)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // An existing folder is not replaced, even with MOVEFILE_REPLACE_EXISTING.
    if (!same_file && S_ISDIR(existing.st_mode)) {
      file_error_from_errno(EISDIR);
      return FALSE;
    }
  }
  if (rename(from_path.c_str(), to_path.c_str()) == 0) return TRUE;
  int err = errno;
  if (err == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(st.st_mode)) {
    if (!copy_file_content(from_path, to_path, false, false)) return FALSE;
    // The source goes only after the copy has succeeded. If it cannot be removed the call fails
    // and both files remain.
    if (unlink(from_path.c_str()) != 0) {
      file_error_from_errno(errno);
      return FALSE;
    }
    return TRUE;
  }
  // The source was found above, so ENOENT is taken to mean that the target's folder is missing.
  if (err == ENOENT) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else {
    file_error_from_errno(err);
  }
  return FALSE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
  std::string from_path;
  std::string to_path;
  if (!resolve(from, &from_path) || !resolve_target(to, &to_path)) return FALSE;
  struct stat a, b;
  // Compares device and inode, which also catches hard links and symbolic links to the same file.
  // Without this test, opening the target with O_TRUNC would empty the source before it was read.
  if (stat(from_path.c_str(), &a) == 0 && stat(to_path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
      a.st_ino == b.st_ino) {
    SetLastError(fail_if_exists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  return copy_file_content(from_path, to_path, fail_if_exists != 0, false) ? TRUE : FALSE;
}

// ---- Current directory and full path names ----

namespace {

// The length convention of the path calls: on success the characters copied without the
// terminating zero, else the size needed with it and an untouched buffer. "C:\" returns 4 for a
// size of 3, and 3 for a size of 4. A caller knows that the buffer was too small when the result
// exceeds the text's length.
DWORD copy_out(const std::u16string& text, DWORD size, LPWSTR buffer) {
  if (!buffer || size < text.size() + 1) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

std::u16string current_directory_windows() {
  std::vector<char> buffer(4096);
  // ERANGE means the path is longer than the buffer, which doubles until it fits. For any other
  // failure, such as a current folder that was deleted, the root stands in.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return u"C:\\";
    buffer.resize(buffer.size() * 2);
  }
  return linux_path_to_windows(std::string(buffer.data()));
}

// Resolves "." and ".." in the components after a root of root_length
// characters; separators are already "\".
std::u16string normalize_components(const std::u16string& text, size_t root_length) {
  std::u16string out = text.substr(0, root_length);
  // The length of the output before each component was added, separator included, so ".." can undo
  // the last one by cutting back. In C:\a\b\..\c the entries are 3 and 4; ".." cuts C:\a\b back to
  // 4 characters, and the result is C:\a\c.
  std::vector<size_t> starts;
  size_t i = root_length;
  while (i < text.size()) {
    size_t end = text.find(u'\\', i);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view part(text.data() + i, end - i);
    i = end + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      // With nothing left to undo, ".." is dropped, so a path cannot climb above its root: C:\..\x
      // becomes C:\x.
      if (!starts.empty()) {
        out.resize(starts.back());
        starts.pop_back();
      }
      continue;
    }
    starts.push_back(out.size());
    // The root carries its own separator, if it has one, so the first component follows it
    // directly.
    if (out.size() > root_length) out.push_back(u'\\');
    out.append(part);
  }
  bool trailing = text.size() > root_length && text.back() == u'\\';
  if (trailing && out.size() > root_length) out.push_back(u'\\');
  return out;
}

// Makes the full path by text alone, whether or not the file exists. After "/" becomes "\" there
// are five cases: a network path, a drive with a root, a drive without one, a path from the root,
// and a name relative to the current folder.
std::u16string full_path_text(const char16_t* path, size_t n) {
  std::u16string text(path, n);
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  // UNC and device paths: \\server\share stays as the root.
  if (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\') {
    // The share belongs to the root, so ".." cannot remove it: \\srv\share\..\x becomes
    // \\srv\share\x. A path with nothing after the share name, or with no share at all, is
    // returned without further work.
    size_t server_end = text.find(u'\\', 2);
    if (server_end == std::u16string::npos) return text;
    size_t share_end = text.find(u'\\', server_end + 1);
    if (share_end == std::u16string::npos) return text;
    return normalize_components(text, share_end + 1);
  }
  bool drive = text.size() >= 2 && text[1] == u':' &&
               ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'));
  std::u16string combined;
  if (drive && text.size() >= 3 && text[2] == u'\\') {
    combined = text;
  } else if (drive) {
    // Only C: has a current folder here. With C:\home as the current folder, C:x gives C:\home\x,
    // while D:x gives D:\x.
    bool c_drive = text[0] == u'C' || text[0] == u'c';
    combined = c_drive ? current_directory_windows() : text.substr(0, 2) + u"\\";
    if (combined.back() != u'\\') combined.push_back(u'\\');
    combined.append(text, 2, std::u16string::npos);
  } else if (!text.empty() && text[0] == u'\\') {
    combined = u"C:" + text;
  } else {
    combined = current_directory_windows();
    if (combined.back() != u'\\') combined.push_back(u'\\');
    combined.append(text);
  }
  // The drive letter c is written as a capital, so that both spellings give the same text. The 3
  // that follows is the length of a root such as "C:\".
  combined[0] = combined[0] == u'c' ? u'C' : combined[0];
  return normalize_components(combined, 3);
}

}  // namespace

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) { return copy_out(current_directory_windows(), size, buffer); }

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  std::string linux_path;
  if (!resolve(path, &linux_path)) return FALSE;
  if (chdir(linux_path.c_str()) != 0) {
    int err = errno;
    if (err == ENOTDIR) {
      SetLastError(ERROR_DIRECTORY);
    } else {
      missing_path_error(linux_path, err);
    }
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* file_part) {
  if (file_part) *file_part = nullptr;
  if (!path || !path[0]) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  size_t n = platform_text::length(path);
  std::u16string full = full_path_text(path, n);
  DWORD result = copy_out(full, size, buffer);
  // The pointer goes into the caller's buffer, so it is set only when the text was really copied.
  // A path that ends in "\" names a folder and has no file part; *file_part then stays null.
  if (result == full.size() && file_part && !full.empty() && full.back() != u'\\') {
    size_t slash = full.rfind(u'\\');
    *file_part = buffer + (slash == std::u16string::npos ? 0 : slash + 1);
  }
  return result;
}

namespace {

DWORD existing_path_copy(LPCWSTR path, LPWSTR buffer, DWORD size) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The file must exist, and on failure GetFileAttributesW has set the error. No short names are
  // made up, so the long and the short form are both the text as given.
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 0;
  std::u16string text(path);
  return copy_out(text, size, buffer);
}

}  // namespace

DWORD GetLongPathNameW(LPCWSTR short_path, LPWSTR buffer, DWORD size) {
  return existing_path_copy(short_path, buffer, size);
}

DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR buffer, DWORD size) {
  return existing_path_copy(long_path, buffer, size);
}

// Works on the text alone and treats only "\" as a separator. No size is passed, so out must have
// room for the path with its terminating zero, and for at least two characters, as an empty result
// becomes "\".
BOOL PathCanonicalizeW(LPWSTR out, LPCWSTR path) {
  if (!out || !path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string text(path);
  size_t root = 0;
  if (text.size() >= 2 && text[1] == u':') {
    // The root is what ".." cannot remove. For "C:x" it is the two characters "C:", and no
    // separator is put between them and the name.
    root = text.size() >= 3 && text[2] == u'\\' ? 3 : 2;
  } else if (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\') {
    size_t server_end = text.find(u'\\', 2);
    root = server_end == std::u16string::npos ? text.size() : server_end + 1;
  } else if (!text.empty() && text[0] == u'\\') {
    root = 1;
  }
  std::u16string result = normalize_components(text, root);
  if (result.empty()) result = u"\\";
  std::memcpy(out, result.data(), result.size() * sizeof(char16_t));
  out[result.size()] = 0;
  return TRUE;
}

BOOL PathIsRootW(LPCWSTR path) {
  if (!path || !path[0]) return FALSE;
  // Either slash counts as a separator. The tests below read one character at a time and stop at
  // the terminating zero, so short strings are not read past their end.
  auto sep = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (sep(path[0]) && !path[1]) return TRUE;
  bool letter = (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
  if (letter && path[1] == u':' && sep(path[2]) && !path[3]) return TRUE;
  if (sep(path[0]) && sep(path[1])) {
    // \\server, \\server\ and \\server\share, each with an optional "\".
    size_t i = 2;
    int parts = 0;
    while (path[i]) {
      size_t start = i;
      while (path[i] && !sep(path[i])) ++i;
      // An empty component, as in \\srv\\share, is no root. A third component ends the search:
      // \\srv\share is a root and \\srv\share\x is not, and "\\" alone fails because it has no
      // parts.
      if (i == start) return FALSE;
      ++parts;
      if (path[i]) ++i;
      if (parts > 2) return FALSE;
    }
    return parts >= 1 ? TRUE : FALSE;
  }
  return FALSE;
}

namespace {

// A folder fit to hold the user's temporary files: a real folder, owned by
// the user, closed to everyone else.
bool folder_is_private(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link to a fitting folder is refused too.
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Chooses the folder for temporary files: one inside the user's runtime folder when that is an
// absolute path and belongs to the user, else one under /tmp with the user's number in its name.
std::string private_temp_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string candidate;
  struct stat st;
  if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
    candidate = std::string(runtime) + "/pravix";
  } else {
    candidate = "/tmp/pravix-" + std::to_string(geteuid());
  }
  // The result is not looked at, since the folder may be there from an earlier run; the test that
  // follows decides whether it can be used.
  mkdir(candidate.c_str(), 0700);
  if (folder_is_private(candidate)) return candidate;
  // Someone else's folder (or a link) stands where ours belongs: use a
  // fresh one of our own.
  std::string templ = "/tmp/pravix-" + std::to_string(geteuid()) + "-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated copy. It
  // creates the folder with mode 0700.
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back(0);
  if (mkdtemp(buffer.data())) return std::string(buffer.data());
  return candidate;
}

}  // namespace

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  // Chosen once per process, so all callers get the same folder even if the environment changes
  // later.
  static const std::string folder = private_temp_folder();
  std::u16string text = linux_path_to_windows(folder);
  if (text.back() != u'\\') text.push_back(u'\\');
  // Makes the folder again if it was removed while the program runs.
  if (!folder_is_private(folder)) mkdir(folder.c_str(), 0700);
  return copy_out(text, size, buffer);
}

// Builds names from the folder, up to three characters of the prefix, a hexadecimal number and
// ".TMP"; prefix "abc" and number 0x1A2B give abc1A2B.TMP. A number given by the caller only forms
// the name and creates no file; with 0 a free number is looked for and the file is created, empty.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out) {
  if (!folder || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string base(folder);
  if (base.empty() || (base.back() != u'\\' && base.back() != u'/')) base.push_back(u'\\');
  for (int i = 0; prefix && prefix[i] && i < 3; ++i) base.push_back(prefix[i]);
  auto name_for = [&](UINT number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number & 0xFFFFu);
    std::u16string name = base;
    for (const char* p = hex; *p; ++p) name.push_back(static_cast<char16_t>(*p));
    name += u".TMP";
    return name;
  };
  auto copy_name = [&](const std::u16string& name) -> bool {
    // The caller's buffer is taken to hold MAX_PATH characters, the terminating zero included.
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return false;
    }
    std::memcpy(out, name.data(), name.size() * sizeof(char16_t));
    out[name.size()] = 0;
    return true;
  };
  if (unique != 0) return copy_name(name_for(unique)) ? (unique & 0xFFFFu) : 0;
  DWORD attributes = GetFileAttributesW(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  SECURITY_ATTRIBUTES sa = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
  // Process number and time spread the starting points, so that programs running at once seldom
  // try the same names.
  UINT start = static_cast<UINT>((getpid() ^ time(nullptr)) & 0xFFFF);
  for (UINT k = 0; k < 0x10000; ++k) {
    // Skips 0, which as a result would mean failure, and wraps within 16 bits: after 0xFFFF comes
    // 1.
    UINT number = ((start + k) & 0xFFFF) ? ((start + k) & 0xFFFF) : 1;
    std::u16string name = name_for(number);
    // CREATE_NEW makes testing and taking the name one step, so two programs cannot both get it.
    // The file is private to the user and stays after CloseHandle, which keeps the name reserved.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      if (!copy_name(name)) {
        DeleteFileW(name.c_str());
        return 0;
      }
      SetLastError(ERROR_SUCCESS);
      return number;
    }
    // A taken name leads to the next number; any other error, such as a folder without write
    // permission, would come back each time and ends the search.
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// C: is the one drive there is, with or without a slash after it; a single slash, null and an
// empty text mean the current drive. Other text, a longer path on C: included, gives
// DRIVE_NO_ROOT_DIR.
UINT GetDriveTypeW(LPCWSTR root) {
  if (!root || !root[0]) return DRIVE_FIXED;  // the current drive
  if ((root[0] == u'\\' || root[0] == u'/') && !root[1]) return DRIVE_FIXED;
  bool c_drive = (root[0] == u'C' || root[0] == u'c') && root[1] == u':' &&
                 (!root[2] || ((root[2] == u'\\' || root[2] == u'/') && !root[3]));
  return c_drive ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

UINT GetDriveTypeA(LPCSTR root) {
  char16_t wide[8] = {0};
  for (int i = 0; root && root[i] && i < 7; ++i) wide[i] = static_cast<unsigned char>(root[i]);
  // Text longer than the small buffer cannot be one of the accepted roots, so it is refused
  // instead of being judged by its first seven characters.
  if (root && std::strlen(root) > 7) return DRIVE_NO_ROOT_DIR;
  return GetDriveTypeW(root ? wide : nullptr);
}

// One bit for each drive letter, beginning with A at bit 0; bit 2 is C.
DWORD GetLogicalDrives() { return 1u << 2; }
