// The status of a Linux file in Windows terms, shared by the handle,
// attribute and search functions of the file family.
#pragma once

#include <string>

#include "platform/time.h"

struct LinuxFileStatus {
  uint32_t mode = 0;  // st_mode of the target (of the link itself when dangling)
  bool is_link = false;
  bool dangling = false;
  bool writable = false;  // the caller may write it
  uint64_t size = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint32_t links = 0;
  FILETIME created{};
  FILETIME accessed{};
  FILETIME written{};
  // The status-change time (ctime) in nanoseconds since 1970: every write,
  // rename, link or change of mode moves it, and no call sets it back.
  int64_t changed_ns = 0;
  // The modification time in nanoseconds since 1970.
  int64_t written_ns = 0;
};

// Status of a name in an open folder (dirfd), following a symbolic link;
// a dangling link reports the link itself. type_hint is the folder entry's
// d_type (DT_UNKNOWN when not known). False with errno set.
bool linux_file_status_at(int dirfd, const char* name, unsigned char type_hint, LinuxFileStatus* out);
bool linux_file_status_path(const std::string& path, LinuxFileStatus* out);
bool linux_file_status_fd(int fd, LinuxFileStatus* out);

// The Windows attributes of a file with that status and Linux name.
uint32_t file_attributes_of(const LinuxFileStatus& status, const char* name);
