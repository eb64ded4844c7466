#include "platform/file_tree.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/file_status.h"

namespace {

// A folder still to be read by the lister.
struct TreeFolder {
  std::string path;          // Linux
  std::u16string relative;   // below the root, Windows form
  std::string real;          // where it really is (links resolved), or empty when not known
  bool outside = false;
  std::vector<std::pair<uint64_t, uint64_t>> chain;  // the folders entered on this branch, itself last
};

struct TreeLister {
  std::string root_real;  // the root with its links resolved, ending in "/"
  bool avoid_known = false;
  uint64_t avoid_device = 0, avoid_inode = 0;
  FileTreeTake take = nullptr;
  void* take_user = nullptr;
  // Files whose status changed at or after this time (nanoseconds since
  // 1970) get no identity.
  int64_t recent_ns = 0;
  // Real folders that link_inside found to be no links.
  mutable std::unordered_set<std::string> folders_passed;

  // Whether the real place of a path reached through a link lies below the
  // root; *where gets that place when asked for.
  bool inside(const std::string& path, std::string* where = nullptr) const {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return false;
    bool in = std::strncmp(real, root_real.c_str(), root_real.size()) == 0;
    if (where) *where = real;
    free(real);
    return in;
  }

  // inside() for the link `name` in an open folder whose real place is
  // known. A relative link (page.html -> ../en/page.html, as sites hold by
  // the thousand) is followed from there, name by name, as long as no name
  // on its way is a link itself: a status call per name of the link instead
  // of one per level of the whole path.
  bool link_inside(const TreeFolder& folder, int dir, const char* name, const std::string& path) const {
    if (folder.real.empty()) return inside(path);
    char target[PATH_MAX];
    ssize_t n = readlinkat(dir, name, target, sizeof target - 1);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof target - 1) || target[0] == '/') return inside(path);
    target[n] = 0;
    std::string real = folder.real;  // no "/" at its end unless it is "/"
    std::string walked;              // the part of the target followed so far, from the folder
    size_t start = 0;
    while (start <= static_cast<size_t>(n)) {
      const char* end = static_cast<const char*>(std::memchr(target + start, '/', static_cast<size_t>(n) - start));
      size_t stop = end ? static_cast<size_t>(end - target) : static_cast<size_t>(n);
      std::string_view part(target + start, stop - start);
      walked.append(target + start, stop - start);
      walked.push_back('/');
      start = stop + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        size_t slash = real.rfind('/');
        real.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
        continue;
      }
      walked.pop_back();
      bool last = stop >= static_cast<size_t>(n);
      if (real.back() != '/') real.push_back('/');
      real.append(part);
      // A folder on the way that an earlier link of this listing passed
      // through is known to be no link (the links of a folder mostly lead
      // into one other folder).
      if (last || !folders_passed.count(real)) {
        struct stat st;
        if (fstatat(dir, walked.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return inside(path);
        if (!last && S_ISDIR(st.st_mode)) folders_passed.insert(real);
      }
      walked.push_back('/');
    }
    if (real.back() != '/') real.push_back('/');
    return real.compare(0, root_real.size(), root_real) == 0 && real.size() > root_real.size();
  }

  uint64_t identity_of(const LinuxFileStatus& status) const {
    if (status.changed_ns >= recent_ns) return 0;
    // FNV-1a over the five facts.
    const uint64_t facts[5] = {status.device, status.inode, status.size, static_cast<uint64_t>(status.written_ns),
                               static_cast<uint64_t>(status.changed_ns)};
    uint64_t h = 14695981039346656037ull;
    for (uint64_t fact : facts)
      for (int b = 0; b < 64; b += 8) h = (h ^ ((fact >> b) & 0xFF)) * 1099511628211ull;
    return h == 0 ? 1 : h;
  }

  void error_entry(const std::u16string& relative, DWORD attributes, int err) {
    FileTreeEntry entry;
    entry.path = relative;
    entry.attributes = attributes;
    entry.error = err == ENAMETOOLONG ? static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE) : file_error_from_errno(err);
    take(take_user, entry);
  }

  // Reads one folder: its files go to take, its folders to pending.
  void read(TreeFolder& folder, std::vector<TreeFolder>* pending) {
    int fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
      int err = errno;
      if (fd >= 0) close(fd);
      error_entry(folder.relative, FILE_ATTRIBUTE_DIRECTORY, err);
      return;
    }
    char16_t wname[MAX_PATH];
    for (;;) {
      errno = 0;
      struct dirent* d = readdir(dir);
      if (!d) {
        if (errno != 0) error_entry(folder.relative, FILE_ATTRIBUTE_DIRECTORY, errno);
        break;
      }
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      size_t n = std::strlen(name);
      size_t wn = linux_name_to_windows(name, n, wname);
      std::u16string relative = folder.relative;
      if (!relative.empty()) relative.push_back(u'\\');
      relative.append(wname, wn);
      // The path must fit the system's limit (with its terminating zero),
      // or nothing could open it.
      if (folder.path.size() + 1 + n >= PATH_MAX) {
        error_entry(relative, d->d_type == DT_DIR ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE, ENAMETOOLONG);
        continue;
      }
      LinuxFileStatus status;
      if (!linux_file_status_at(dirfd(dir), name, d->d_type, &status)) {
        error_entry(relative, FILE_ATTRIBUTE_ARCHIVE, errno);
        continue;
      }
      std::string path = folder.path;
      if (path.back() != '/') path.push_back('/');
      path.append(name, n);
      bool is_folder = S_ISDIR(status.mode) && !status.dangling;
      std::string real;  // a folder's real place
      bool outside = folder.outside;
      if (status.is_link && !status.dangling) {
        bool in = is_folder ? inside(path, &real) : link_inside(folder, dirfd(dir), name, path);
        outside = outside || !in;
      } else if (is_folder && !folder.real.empty()) {
        real = folder.real;
        if (real.back() != '/') real.push_back('/');
        real.append(name, n);
      }
      if (is_folder) {
        std::pair<uint64_t, uint64_t> id(status.device, status.inode);
        if (avoid_known && id.first == avoid_device && id.second == avoid_inode) continue;
        bool loop = false;
        for (const auto& seen : folder.chain) loop = loop || seen == id;
        if (loop) continue;
        TreeFolder sub;
        sub.path = std::move(path);
        sub.relative = std::move(relative);
        sub.real = std::move(real);
        sub.outside = outside;
        sub.chain = folder.chain;
        sub.chain.push_back(id);
        pending->push_back(std::move(sub));
        continue;
      }
      FileTreeEntry entry;
      entry.path = std::move(relative);
      entry.attributes = file_attributes_of(status, name);
      entry.size = status.size;
      entry.accessed = status.accessed;
      entry.written = status.written;
      entry.created = status.created;
      entry.identity = identity_of(status);
      entry.outside = outside;
      take(take_user, entry);
    }
    closedir(dir);
  }
};

void times_of(const FILETIME* accessed, const FILETIME* written, struct timespec times[2]) {
  auto one = [](const FILETIME* ft, struct timespec* ts) {
    if (!ft) {
      ts->tv_sec = 0;
      ts->tv_nsec = UTIME_OMIT;
      return;
    }
    int64_t rel = filetime_to_int64(*ft) - kFileTimeUnixEpoch;
    int64_t sec = rel / 10000000;
    int64_t rem = rel % 10000000;
    if (rem < 0) {
      rem += 10000000;
      --sec;
    }
    ts->tv_sec = static_cast<time_t>(sec);
    ts->tv_nsec = static_cast<long>(rem * 100);
  };
  one(accessed, &times[0]);
  one(written, &times[1]);
}

// Whether unnamed files can be given a name through /proc (checked once).
bool proc_links_work() {
  static const bool works = access("/proc/self/fd", X_OK) == 0;
  return works;
}

// A file being made to replace a target: unnamed while it is written
// (O_TMPFILE), or, where the file system has no unnamed files, under a
// temporary name beside the target.
class Replacement {
 public:
  ~Replacement() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  // Opens the new file in target's folder.
  bool open_for(const std::string& target, mode_t mode) {
    target_ = target;
    size_t slash = target.rfind('/');
    folder_ = slash == 0 ? std::string("/") : target.substr(0, slash);
    if (proc_links_work()) {
      fd_ = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd_ >= 0) return true;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(errno);
    }
    if (!temp_name()) return false;
    fd_ = open(temp_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ < 0) {
      int err = errno;
      temp_.clear();
      return fail(err);
    }
    return true;
  }
  int fd() const { return fd_; }
  // Gives the complete file its times and puts it in the target's place.
  bool commit(const FILETIME* accessed, const FILETIME* written) {
    if (accessed || written) {
      struct timespec times[2];
      times_of(accessed, written, times);
      if (futimens(fd_, times) != 0) return fail(errno);
    }
    if (temp_.empty()) {
      char proc[64];
      snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
      // An unnamed file gets a name only now, complete: the target's own
      // when no file has that name yet (one step fewer than a temporary
      // name and a rename; a link never replaces a file, so a name taken
      // meanwhile goes the longer way).
      if (linkat(AT_FDCWD, proc, AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) {
          int err = errno;
          unlink(target_.c_str());
          return fail(err);
        }
        return true;
      }
      if (errno != EEXIST) return fail(errno);
      if (!temp_name()) return false;
      if (linkat(AT_FDCWD, proc, AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        int err = errno;
        temp_.clear();
        return fail(err);
      }
    }
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return fail(errno);
    if (rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
    temp_.clear();
    return true;
  }
  bool fail(int err) {
    if (err == ENOENT || err == ENOTDIR) {
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else if (err == EFBIG) {
      // A file-size limit (ulimit -f) reads as a full disk.
      SetLastError(ERROR_DISK_FULL);
    } else {
      file_error_from_errno(err);
    }
    return false;
  }

 private:
  bool temp_name() {
    unsigned char bytes[8];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
    }
    char name[32];
    snprintf(name, sizeof name, "/.TWT%02x%02x%02x%02x%02x%02x%02x%02x.tmp", bytes[0], bytes[1], bytes[2], bytes[3],
             bytes[4], bytes[5], bytes[6], bytes[7]);
    temp_ = folder_ == "/" ? std::string(name) : folder_ + name;
    return true;
  }

  int fd_ = -1;
  std::string target_, folder_, temp_;
};

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t done = write(fd, p, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    p += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

bool exact_path(LPCWSTR path, std::string* out) { return windows_path_to_linux(path, out, false); }

}  // namespace

bool file_tree_each(LPCWSTR root, LPCWSTR avoid, FileTreeTake take, void* user) {
  TreeLister lister;
  lister.take = take;
  lister.take_user = user;
  // A few seconds cover the coarsest clock a file system stamps with.
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  lister.recent_ns = (static_cast<int64_t>(now.tv_sec) - 3) * 1000000000 + now.tv_nsec;
  TreeFolder top;
  if (!windows_path_to_linux(root, &top.path)) return false;
  char* real = realpath(top.path.c_str(), nullptr);
  if (!real) {
    file_error_from_errno(errno);
    return false;
  }
  lister.root_real = real;
  free(real);
  top.real = lister.root_real;
  if (lister.root_real.back() != '/') lister.root_real.push_back('/');
  // Folders are known by the identity the entries' status gives them.
  std::string avoid_path;
  LinuxFileStatus status;
  if (avoid && avoid[0] && windows_path_to_linux(avoid, &avoid_path) && linux_file_status_path(avoid_path, &status) &&
      !status.dangling) {
    lister.avoid_known = true;
    lister.avoid_device = status.device;
    lister.avoid_inode = status.inode;
  }
  if (!linux_file_status_path(top.path, &status)) {
    file_error_from_errno(errno);
    return false;
  }
  if (!S_ISDIR(status.mode) || status.dangling) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  top.chain.emplace_back(status.device, status.inode);
  DIR* probe = opendir(top.path.c_str());
  if (!probe) {
    file_error_from_errno(errno);
    return false;
  }
  closedir(probe);
  // Depth first, with a list of folders still to read instead of a call per
  // level: a tree may be thousands of levels deep.
  std::vector<TreeFolder> pending;
  pending.push_back(std::move(top));
  while (!pending.empty()) {
    TreeFolder folder = std::move(pending.back());
    pending.pop_back();
    lister.read(folder, &pending);
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

BOOL file_read_whole(LPCWSTR path, uint64_t size_hint, uint64_t limit, FileReadGrow grow, void* user,
                     size_t* length) {
  *length = 0;
  std::string linux_path;
  if (!exact_path(path, &linux_path)) return FALSE;
  int fd = open(linux_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : file_error_from_errno(errno));
    return FALSE;
  }
  // One byte more than expected, so that the end is met by the first read
  // that returns nothing rather than by another buffer.
  size_t capacity = static_cast<size_t>(size_hint < limit ? size_hint : limit) + 1;
  char* buffer = grow(user, 0, capacity);
  size_t used = 0;
  bool ok = buffer != nullptr;
  DWORD error = ok ? 0 : static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY);
  while (ok) {
    if (used == capacity) {
      if (used > limit) {
        error = ERROR_FILE_TOO_LARGE;
        ok = false;
        break;
      }
      capacity = capacity * 2 > limit + 1 ? static_cast<size_t>(limit) + 1 : capacity * 2;
      if (capacity <= used) capacity = used + 1;
      buffer = grow(user, used, capacity);
      if (!buffer) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        ok = false;
        break;
      }
    }
    ssize_t n = read(fd, buffer + used, capacity - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno == EAGAIN ? static_cast<DWORD>(ERROR_ACCESS_DENIED) : file_error_from_errno(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    // A short read that brings exactly the expected size is the end of a
    // regular file: no further read to be told so.
    if (used < capacity && used == size_hint && size_hint > 0) break;
  }
  if (ok && used > limit) {
    error = ERROR_FILE_TOO_LARGE;
    ok = false;
  }
  close(fd);
  *length = used;
  SetLastError(error);
  return ok ? TRUE : FALSE;
}

BOOL file_replace_with_bytes(LPCWSTR target, const void* data, size_t n, const FILETIME* accessed,
                             const FILETIME* written) {
  std::string linux_path;
  if (!exact_path(target, &linux_path)) return FALSE;
  Replacement file;
  if (!file.open_for(linux_path, 0666)) return FALSE;
  if (!write_all(file.fd(), static_cast<const char*>(data), n)) {
    file.fail(errno);
    return FALSE;
  }
  return file.commit(accessed, written) ? TRUE : FALSE;
}

BOOL file_replace_with_copy(LPCWSTR source, LPCWSTR target, const FILETIME* accessed, const FILETIME* written) {
  std::string from, to;
  if (!exact_path(source, &from) || !exact_path(target, &to)) return FALSE;
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : file_error_from_errno(errno));
    return FALSE;
  }
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Replacement file;
  bool ok = file.open_for(to, st.st_mode & 07777);
  bool kernel_copy = true;
  std::vector<char> buffer;
  while (ok) {
    ssize_t n;
    if (kernel_copy) {
      n = copy_file_range(in, nullptr, file.fd(), nullptr, 1 << 30, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        kernel_copy = false;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(1 << 17);
      n = read(in, buffer.data(), buffer.size());
      if (n > 0 && !write_all(file.fd(), buffer.data(), static_cast<size_t>(n))) n = -1;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      file.fail(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
  }
  close(in);
  if (!ok) return FALSE;
  return file.commit(accessed, written) ? TRUE : FALSE;
}

BOOL file_times_set(LPCWSTR path, const FILETIME* accessed, const FILETIME* written) {
  std::string linux_path;
  if (!exact_path(path, &linux_path)) return FALSE;
  struct timespec times[2];
  times_of(accessed, written, times);
  if (utimensat(AT_FDCWD, linux_path.c_str(), times, 0) != 0) {
    file_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL file_tree_folder_create(LPCWSTR path, bool find_case) {
  std::string linux_path;
  if (!windows_path_to_linux(path, &linux_path, find_case)) return FALSE;
  while (linux_path.size() > 1 && linux_path.back() == '/') linux_path.pop_back();
  // The deepest folder that exists, found from the end.
  std::vector<size_t> missing;  // ends of the missing levels, deepest first
  size_t end = linux_path.size();
  struct stat st;
  for (;;) {
    std::string part = linux_path.substr(0, end);
    if (stat(part.empty() ? "/" : part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        SetLastError(missing.empty() ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
        return FALSE;
      }
      break;
    }
    if (errno != ENOENT) {
      if (errno == ENAMETOOLONG) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
      } else {
        file_error_from_errno(errno);
      }
      return FALSE;
    }
    missing.push_back(end);
    size_t slash = linux_path.rfind('/', end - 1);
    if (slash == std::string::npos || slash == 0) break;
    end = slash;
  }
  for (size_t k = missing.size(); k-- > 0;) {
    std::string part = linux_path.substr(0, missing[k]);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      file_error_from_errno(errno);
      return FALSE;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
