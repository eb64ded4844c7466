/*
 * Turns statx results into the Windows view of a file: first a LinuxFileStatus, then attribute
 * bits derived from it. Lookups by name, path and descriptor share one mask and fill(), so the
 * same file gets the same device and inode whichever way it is reached. fill() leaves is_link and
 * dangling alone; the lookups set them, and file_attributes_of weighs them against the mode.
 */
#include "platform/file_status.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/file_names.h"

namespace {

FILETIME filetime_of(const struct statx_timestamp& ts) { return filetime_from_unix(ts.tv_sec, ts.tv_nsec); }

bool caller_may_write(const struct statx& sx) {
  static const uid_t uid = geteuid();
  static const gid_t gid = getegid();
  if (uid == 0) return true;
  // The first class that matches decides, as in the kernel: an owner with mode 0466 gets false
  // although group and others may write.
  if (sx.stx_uid == uid) return (sx.stx_mode & S_IWUSR) != 0;
  if (sx.stx_gid == gid) return (sx.stx_mode & S_IWGRP) != 0;
  return (sx.stx_mode & S_IWOTH) != 0;
}

void fill(const struct statx& sx, LinuxFileStatus* out) {
  out->mode = sx.stx_mode;
  out->size = S_ISREG(sx.stx_mode) ? sx.stx_size : 0;
  // Major number in the upper half: 8:1 becomes 0x800000001.
  out->device = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  out->inode = sx.stx_ino;
  out->links = sx.stx_nlink;
  out->writable = caller_may_write(sx);
  out->accessed = filetime_of(sx.stx_atime);
  out->written = filetime_of(sx.stx_mtime);
  // Without a birth time in the returned mask, the status-change time stands in.
  out->created = (sx.stx_mask & STATX_BTIME) ? filetime_of(sx.stx_btime) : filetime_of(sx.stx_ctime);
  out->changed_ns = static_cast<int64_t>(sx.stx_ctime.tv_sec) * 1000000000 + sx.stx_ctime.tv_nsec;
  out->written_ns = static_cast<int64_t>(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
}

constexpr unsigned kMask = STATX_BASIC_STATS | STATX_BTIME;

}  // namespace

bool linux_file_status_at(int dirfd, const char* name, unsigned char type_hint, LinuxFileStatus* out) {
  struct statx sx;
  out->is_link = false;
  out->dangling = false;
  // A DT_LNK hint saves the no-follow call; any other hint has the link test made here.
  if (type_hint != DT_LNK) {
    if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &sx) != 0) return false;
    if (!S_ISLNK(sx.stx_mode)) {
      fill(sx, out);
      return true;
    }
  }
  out->is_link = true;
  if (statx(dirfd, name, AT_NO_AUTOMOUNT, kMask, &sx) == 0) {
    fill(sx, out);
    return true;
  }
  // Following failed, so the link itself is described; if this fails too, its errno is the one
  // left.
  if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &sx) != 0) return false;
  fill(sx, out);
  out->dangling = true;
  out->size = 0;
  return true;
}

bool linux_file_status_path(const std::string& path, LinuxFileStatus* out) {
  return linux_file_status_at(AT_FDCWD, path.c_str(), DT_UNKNOWN, out);
}

bool linux_file_status_fd(int fd, LinuxFileStatus* out) {
  struct statx sx;
  if (statx(fd, "", AT_EMPTY_PATH, kMask, &sx) != 0) {
    file_error_from_errno(errno);
    return false;
  }
  out->is_link = false;
  out->dangling = false;
  fill(sx, out);
  return true;
}

uint32_t file_attributes_of(const LinuxFileStatus& status, const char* name) {
  uint32_t attributes = 0;
  if (S_ISDIR(status.mode) && !status.dangling) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
    if (!S_ISREG(status.mode) && !status.dangling) attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (!status.writable) attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if (status.is_link) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  // ".a" and "..a" are hidden, "." and ".." are not; a null name skips the test.
  if (name && name[0] == '.' && name[1] != 0 && !(name[1] == '.' && name[2] == 0)) {
    attributes |= FILE_ATTRIBUTE_HIDDEN;
  }
  return attributes;
}
