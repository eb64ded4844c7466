#include "platform/file_names.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/kernel.h"
#include "platform/text_units.h"

namespace {

constexpr char16_t kPrivateBase = 0xF000;

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

// Bytes Windows does not allow in a name ("/" cannot occur in a Linux name).
bool byte_is_forbidden(unsigned char b) {
  if (b >= 1 && b < 32) return true;
  switch (b) {
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return false;
  }
}

// Whether the last byte of a Linux name is shown escaped: a trailing blank
// or dot, which Windows would drop from a name, except in "." and "..".
bool is_trailing_escaped(const char* name, size_t n) {
  char last = name[n - 1];
  if (last != ' ' && last != '.') return false;
  return !(name[0] == '.' && (n == 1 || (n == 2 && name[1] == '.')));
}

// Length of the valid UTF-8 sequence at s (at most n bytes), 0 when the
// byte there does not start one. Overlong forms and surrogates are invalid.
size_t utf8_sequence(const unsigned char* s, size_t n, uint32_t* code) {
  unsigned char b = s[0];
  if (b < 0x80) {
    *code = b;
    return 1;
  }
  size_t len;
  uint32_t c;
  uint32_t min;
  if ((b & 0xE0) == 0xC0) {
    len = 2;
    c = b & 0x1F;
    min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3;
    c = b & 0x0F;
    min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4;
    c = b & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (len > n) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (s[i] & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *code = c;
  return len;
}

std::string current_directory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
    if (errno != ERANGE) return std::string("/");
    buffer.resize(buffer.size() * 2);
  }
}

// How the components of a path are looked up on disk.
enum class PathLookup {
  kExact,   // as written
  kFind,    // an existing entry: each missing component searched for
  kTarget,  // the folders as kFind, the last component as written (a name
            // to create or write)
};

// Appends a component; "." is skipped and ".." drops the last one.
void push_component(std::vector<std::string>* path, std::string component) {
  if (component.empty() || component == ".") return;
  if (component == "..") {
    if (!path->empty()) path->pop_back();
    return;
  }
  path->push_back(std::move(component));
}

// The components of an absolute Linux path, as they are.
void push_linux_path(std::vector<std::string>* path, const std::string& linux_path) {
  size_t pos = 0;
  while (pos < linux_path.size()) {
    size_t end = linux_path.find('/', pos);
    if (end == std::string::npos) end = linux_path.size();
    if (end > pos) push_component(path, linux_path.substr(pos, end - pos));
    pos = end + 1;
  }
}

// The path of the first `count` components.
std::string joined(const std::vector<std::string>& path, size_t count) {
  if (count == 0) return "/";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out.push_back('/');
    out.append(path[i]);
  }
  return out;
}

// The path of the entry name in folder (both Linux).
std::string child(const std::string& folder, const std::string& name) {
  std::string out = folder;
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

// The key of a name in a folder's case-blind index: its Windows form with
// every letter the comparison folds in upper case.
std::u16string nocase_key(const char* name, size_t n) {
  std::u16string key(n, u'\0');
  key.resize(linux_name_to_windows(name, n, key.data()));
  for (char16_t& c : key) c = file_name_char_upper(c);
  return key;
}

// The case-blind index of one folder: folded Windows name -> first Linux
// name on disk with that form. It is kept while the folder's identity and
// change time stay the same, so a miss reads a folder once, not once per
// lookup. A listing taken while the folder had just changed is used once
// and not kept: a change within the file system's time step could
// otherwise go unseen.
struct NocaseIndex {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec changed = {};
  std::unordered_map<std::u16string, std::string> names;
};

class NocaseCache {
 public:
  // Finds the Linux name in folder whose Windows form equals that of name
  // ignoring case.
  bool find(const std::string& folder, const std::string& name, std::string* found) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::u16string key = nocase_key(name.data(), name.size());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto hit = folders_.find(folder);
      if (hit != folders_.end() && same(hit->second, st)) return take(hit->second, key, found);
    }
    NocaseIndex index;
    index.device = st.st_dev;
    index.inode = st.st_ino;
    index.changed = latest(st);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    while (struct dirent* entry = readdir(dir)) {
      size_t n = std::strlen(entry->d_name);
      if ((n == 1 && entry->d_name[0] == '.') || (n == 2 && entry->d_name[0] == '.' && entry->d_name[1] == '.'))
        continue;
      index.names.emplace(nocase_key(entry->d_name, n), std::string(entry->d_name, n));
    }
    closedir(dir);
    bool ok = take(index, key, found);
    if (settled(index.changed)) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (folders_.size() >= kFolders) folders_.clear();
      folders_[folder] = std::move(index);
    }
    return ok;
  }

 private:
  static constexpr size_t kFolders = 64;

  static struct timespec latest(const struct stat& st) {
    const struct timespec& m = st.st_mtim;
    const struct timespec& c = st.st_ctim;
    return (c.tv_sec > m.tv_sec || (c.tv_sec == m.tv_sec && c.tv_nsec > m.tv_nsec)) ? c : m;
  }
  static bool same(const NocaseIndex& index, const struct stat& st) {
    struct timespec t = latest(st);
    return index.device == st.st_dev && index.inode == st.st_ino && index.changed.tv_sec == t.tv_sec &&
           index.changed.tv_nsec == t.tv_nsec;
  }
  // Whether the folder's last change lies far enough back that a later
  // change must show in its times.
  static bool settled(const struct timespec& changed) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t age_ms = (static_cast<int64_t>(now.tv_sec) - changed.tv_sec) * 1000 + (now.tv_nsec - changed.tv_nsec) / 1000000;
    return age_ms > 100;
  }
  static bool take(const NocaseIndex& index, const std::u16string& key, std::string* found) {
    auto at = index.names.find(key);
    if (at == index.names.end()) return false;
    *found = at->second;
    return true;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, NocaseIndex> folders_;
};

NocaseCache& nocase_cache() {
  static NocaseCache* cache = new NocaseCache;  // never destroyed: used until the process ends
  return *cache;
}

// Gives the components their names on disk. The path as written is tried
// first; when it is missing, the deepest part of it that exists is found
// (one status call per missing level, from the end), and each missing
// component below it is taken as the entry that matches it ignoring case
// (unless it is the last one of a target). The search stops at the first
// component found in neither way, and the rest stays as written.
std::string resolve(const std::vector<std::string>& path, PathLookup lookup) {
  std::string written = joined(path, path.size());
  if (lookup == PathLookup::kExact || path.empty()) return written;
  struct stat st;
  if (lstat(written.c_str(), &st) == 0) return written;
  if (errno != ENOENT && errno != ENOTDIR) return written;
  size_t last = path.size() - (lookup == PathLookup::kTarget ? 1 : 0);
  // path[0..have) exists as written.
  size_t have = path.size() - 1;
  while (have > 0) {
    if (lstat(joined(path, have).c_str(), &st) == 0) break;
    if (errno != ENOENT && errno != ENOTDIR) return written;
    --have;
  }
  if (have >= last) return written;
  std::string result = joined(path, have);
  for (size_t i = have; i < path.size(); ++i) {
    std::string found;
    if (i >= last || !nocase_cache().find(result, path[i], &found)) {
      for (; i < path.size(); ++i) result = child(result, path[i]);
      return result;
    }
    result = child(result, found);
  }
  return result;
}

char16_t fold_upper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower alternately; the block from 0x139
    // to 0x148 and from 0x179 to 0x17E is shifted by one.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
      return (c & 1) ? c : static_cast<char16_t>(c - 1);
    }
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? static_cast<char16_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

bool match_from(const char16_t* p, size_t pn, const char16_t* s, size_t sn) {
  // Iterative glob match with one backtrack point for the last "*".
  size_t pi = 0, si = 0;
  size_t star = SIZE_MAX, star_s = 0;
  while (si < sn) {
    if (pi < pn && (p[pi] == u'?' || fold_upper(p[pi]) == fold_upper(s[si]))) {
      ++pi;
      ++si;
    } else if (pi < pn && p[pi] == u'*') {
      star = pi++;
      star_s = si;
    } else if (star != SIZE_MAX) {
      pi = star + 1;
      si = ++star_s;
    } else {
      return false;
    }
  }
  while (pi < pn && p[pi] == u'*') ++pi;
  return pi == pn;
}

bool has_dot(const char16_t* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == u'.') return true;
  }
  return false;
}

}  // namespace

size_t linux_name_to_windows(const char* name, size_t n, char16_t* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(name);
  size_t o = 0;
  size_t i = 0;
  while (i < n) {
    uint32_t c;
    size_t len = utf8_sequence(s + i, n - i, &c);
    if (len == 0 || (len == 1 && (byte_is_forbidden(s[i]) || (i + 1 == n && is_trailing_escaped(name, n))))) {
      out[o++] = static_cast<char16_t>(kPrivateBase + s[i]);
      ++i;
      continue;
    }
    if (c >= kPrivateBase && c <= kPrivateBase + 0xFF) {
      // The escape's own characters in a name are shown byte by byte, each
      // escaped, so they never read as the character they would stand for.
      for (size_t k = 0; k < len; ++k) out[o++] = static_cast<char16_t>(kPrivateBase + s[i + k]);
      i += len;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out[o++] = static_cast<char16_t>(0xD800 + (c >> 10));
      out[o++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out[o++] = static_cast<char16_t>(c);
    }
    i += len;
  }
  return o;
}

namespace {

// The Linux form of a Windows name; with unescape, the private-use escapes
// become the bytes they stand for, else they are kept as characters.
bool name_to_linux(const char16_t* name, size_t n, std::string* out, bool allow_wildcards, bool unescape) {
  size_t start = out->size();
  bool escapes = false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = name[i];
    if (c < 0x80) {
      auto b = static_cast<unsigned char>(c);
      if (c == 0 || c == u'/' || byte_is_forbidden(b)) {
        if (!(allow_wildcards && (c == u'*' || c == u'?'))) return false;
      }
      out->push_back(static_cast<char>(b));
      continue;
    }
    if (unescape && c > kPrivateBase && c <= kPrivateBase + 0xFF) {
      // An escape of a byte that a Linux name shows escaped is that byte
      // (the name's own private-use characters arrive as the escapes of
      // their three bytes, all above 0x7F); any other is a character of its
      // own.
      auto b = static_cast<unsigned char>(c - kPrivateBase);
      if (b >= 0x80 || byte_is_forbidden(b) || (i + 1 == n && (b == ' ' || b == '.'))) {
        out->push_back(static_cast<char>(b));
        escapes = true;
        continue;
      }
    }
    uint32_t code = c;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
    }
    // A lone surrogate cannot come from a Linux name; Windows keeps such
    // names, so it is kept in the generalised UTF-8 form.
    char bytes[4];
    out->append(bytes, static_cast<size_t>(utf8_encode(code, bytes)));
  }
  // An escape never makes a path step: a name that would read as "." or
  // ".." only through one keeps its characters.
  size_t made = out->size() - start;
  if (escapes && (made == 1 || made == 2) && out->find_first_not_of('.', start) == std::string::npos) {
    out->resize(start);
    return name_to_linux(name, n, out, allow_wildcards, false);
  }
  return true;
}

// Maps the path; false with the last error set.
bool path_to_linux(LPCWSTR path, size_t n, std::string* out, PathLookup lookup) {
  if (!path || n == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  size_t i = 0;
  // "\\?\" and "\\.\" prefixes: the rest is an ordinary path.
  if (n >= 4 && is_separator(path[0]) && is_separator(path[1]) && (path[2] == u'?' || path[2] == u'.') &&
      is_separator(path[3])) {
    i = 4;
  } else if (n >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    SetLastError(ERROR_BAD_NETPATH);
    return false;
  }
  std::vector<std::string> components;
  {
    // One slot per name, so that a deep path is not copied as it grows.
    size_t separators = 0;
    for (size_t k = i; k < n; ++k) separators += is_separator(path[k]);
    components.reserve(separators + 64);
  }
  bool rooted = false;
  if (i + 1 < n && path[i + 1] == u':') {
    char16_t drive = path[i];
    if (drive != u'C' && drive != u'c') {
      bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
      SetLastError(letter ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
      return false;
    }
    i += 2;
    rooted = i < n && is_separator(path[i]);
  } else {
    rooted = i < n && is_separator(path[i]);
  }
  if (!rooted) push_linux_path(&components, current_directory());
  while (i < n) {
    while (i < n && is_separator(path[i])) ++i;
    size_t start = i;
    while (i < n && !is_separator(path[i])) ++i;
    if (i == start) break;
    std::string component;
    if (!name_to_linux(path + start, i - start, &component, false, true)) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
    push_component(&components, std::move(component));
  }
  *out = resolve(components, lookup);
  return true;
}

}  // namespace

bool windows_name_to_linux(const char16_t* name, size_t n, std::string* out, bool allow_wildcards) {
  return name_to_linux(name, n, out, allow_wildcards, true);
}

bool windows_path_to_linux_n(LPCWSTR path, size_t n, std::string* out, bool find_case) {
  return path_to_linux(path, n, out, find_case ? PathLookup::kFind : PathLookup::kExact);
}

bool windows_path_to_linux(LPCWSTR path, std::string* out, bool find_case) {
  return windows_path_to_linux_n(path, platform_text::length(path), out, find_case);
}

bool windows_target_path_to_linux(LPCWSTR path, std::string* out) {
  return path_to_linux(path, platform_text::length(path), out, PathLookup::kTarget);
}

std::u16string linux_path_to_windows(const std::string& path) {
  std::u16string out = u"C:";
  size_t pos = 0;
  char16_t buffer[512];
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) {
      out.push_back(u'\\');
      size_t n = end - pos;
      if (n <= sizeof(buffer) / sizeof(buffer[0])) {
        out.append(buffer, linux_name_to_windows(path.data() + pos, n, buffer));
      } else {
        std::u16string big(n, u'\0');
        out.append(big.data(), linux_name_to_windows(path.data() + pos, n, big.data()));
      }
    }
    pos = end + 1;
  }
  if (out.size() == 2) out.push_back(u'\\');
  return out;
}

bool windows_path_real(LPCWSTR path, std::u16string* out) {
  std::string linux_path;
  if (!windows_path_to_linux(path, &linux_path)) return false;
  char* real = realpath(linux_path.c_str(), nullptr);
  if (!real) {
    file_error_from_errno(errno);
    return false;
  }
  *out = linux_path_to_windows(real);
  free(real);
  SetLastError(ERROR_SUCCESS);
  return true;
}

char16_t file_name_char_upper(char16_t c) { return fold_upper(c); }

bool file_names_equal_nocase(const char16_t* a, size_t an, const char16_t* b, size_t bn) {
  if (an != bn) return false;
  for (size_t i = 0; i < an; ++i) {
    if (a[i] != b[i] && fold_upper(a[i]) != fold_upper(b[i])) return false;
  }
  return true;
}

bool file_name_matches(const char16_t* pattern, size_t pn, const char16_t* name, size_t nn) {
  if ((pn == 1 && pattern[0] == u'*') || (pn == 3 && pattern[0] == u'*' && pattern[1] == u'.' && pattern[2] == u'*')) {
    return true;
  }
  if (match_from(pattern, pn, name, nn)) return true;
  if (pn >= 2 && pattern[pn - 2] == u'.' && pattern[pn - 1] == u'*' && !has_dot(name, nn)) {
    return match_from(pattern, pn - 2, name, nn);
  }
  if (pn >= 1 && pattern[pn - 1] == u'.' && !has_dot(name, nn)) {
    return match_from(pattern, pn - 1, name, nn);
  }
  return false;
}

DWORD file_error_from_errno(int err) {
  DWORD code;
  switch (err) {
    case 0: code = ERROR_SUCCESS; break;
    case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: code = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: code = ERROR_ACCESS_DENIED; break;
    case EEXIST: code = ERROR_ALREADY_EXISTS; break;
    case ENOTEMPTY: code = ERROR_DIR_NOT_EMPTY; break;
    case ENOSPC:
    case EDQUOT: code = ERROR_DISK_FULL; break;
    case EMFILE:
    case ENFILE: code = ERROR_TOO_MANY_OPEN_FILES; break;
    case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case EXDEV: code = ERROR_NOT_SAME_DEVICE; break;
    case ENAMETOOLONG: code = ERROR_FILENAME_EXCED_RANGE; break;
    case ELOOP: code = ERROR_CANT_RESOLVE_FILENAME; break;
    case EBADF: code = ERROR_INVALID_HANDLE; break;
    case EINVAL: code = ERROR_INVALID_PARAMETER; break;
    case EBUSY: code = ERROR_BUSY; break;
    case EAGAIN: code = ERROR_SHARING_VIOLATION; break;
    case ENOTSUP: code = ERROR_NOT_SUPPORTED; break;
    case EFBIG: code = ERROR_HANDLE_DISK_FULL; break;
    case EIO: code = ERROR_GEN_FAILURE; break;
    default: code = ERROR_GEN_FAILURE; break;
  }
  SetLastError(code);
  // The system's own reason goes with it (platform/error_reason.h).
  last_error_errno_note(code, err);
  return code;
}

std::u16string program_file_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return u"C:\\";
    if (static_cast<size_t>(n) < buffer.size()) {
      return linux_path_to_windows(std::string(buffer.data(), static_cast<size_t>(n)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

int uri_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool file_uri_to_linux_path(const std::string& uri, std::string* path) {
  path->clear();
  if (uri.compare(0, 5, "file:") != 0) return false;
  std::string rest = uri.substr(5);
  if (rest.compare(0, 2, "//") == 0) {
    size_t slash = rest.find('/', 2);
    if (slash == std::string::npos) return false;
    std::string host = rest.substr(2, slash - 2);
    if (!host.empty() && host != "localhost") return false;
    rest = rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return false;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && uri_hex_value(rest[i + 1]) >= 0 && uri_hex_value(rest[i + 2]) >= 0) {
      *path += static_cast<char>(uri_hex_value(rest[i + 1]) * 16 + uri_hex_value(rest[i + 2]));
      i += 2;
    } else if (rest[i] == '?' || rest[i] == '#') {
      break;  // a query or fragment is no part of a file's name
    } else {
      *path += rest[i];
    }
  }
  // A zero byte cannot be in a Linux path.
  return path->find('\0') == std::string::npos;
}
