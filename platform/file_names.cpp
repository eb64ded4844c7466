#include "platform/file_names.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file.h"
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

void append_utf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string current_directory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
    if (errno != ERANGE) return std::string("/");
    buffer.resize(buffer.size() * 2);
  }
}

// Appends Linux path components: out is "/" or "/a/b"; name is one
// component in Linux bytes.
void push_component(std::string* out, const std::string& name) {
  if (name.empty() || name == ".") return;
  if (name == "..") {
    size_t slash = out->rfind('/');
    if (slash == 0 || slash == std::string::npos) {
      out->assign("/");
    } else {
      out->resize(slash);
    }
    return;
  }
  if (out->back() != '/') out->push_back('/');
  out->append(name);
}

// Finds, in folder (a Linux path), an entry whose Windows name equals name
// (a Linux name) ignoring case; stores its Linux name.
bool find_name_nocase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  std::u16string wanted(name.size(), u'\0');
  wanted.resize(linux_name_to_windows(name.data(), name.size(), wanted.data()));
  char16_t candidate[512];
  bool ok = false;
  while (struct dirent* entry = readdir(dir)) {
    size_t n = std::strlen(entry->d_name);
    // Every pair of letters the comparison folds has the same UTF-8 length,
    // so only names of the same byte length can match.
    if (n != name.size()) continue;
    size_t cn = linux_name_to_windows(entry->d_name, n, candidate);
    if (file_names_equal_nocase(candidate, cn, wanted.data(), wanted.size())) {
      found->assign(entry->d_name, n);
      ok = true;
      break;
    }
  }
  closedir(dir);
  return ok;
}

// Gives each component of an absolute Linux path that is missing as written
// the case of an existing entry, where one matches ignoring case.
void resolve_case(std::string* path) {
  struct stat st;
  if (lstat(path->c_str(), &st) == 0) return;
  if (errno != ENOENT && errno != ENOTDIR) return;
  std::string result = "/";
  size_t pos = 1;
  bool searching = true;
  while (pos <= path->size()) {
    size_t end = path->find('/', pos);
    if (end == std::string::npos) end = path->size();
    std::string component = path->substr(pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    if (searching) {
      std::string candidate = result;
      if (candidate.back() != '/') candidate.push_back('/');
      candidate.append(component);
      if (lstat(candidate.c_str(), &st) != 0) {
        std::string found;
        if (errno == ENOENT && find_name_nocase(result, component, &found)) {
          component = found;
        } else {
          searching = false;
        }
      }
    }
    if (result.back() != '/') result.push_back('/');
    result.append(component);
  }
  path->swap(result);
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
    if (len == 0 || (len == 1 && byte_is_forbidden(s[i]))) {
      out[o++] = static_cast<char16_t>(kPrivateBase + s[i]);
      ++i;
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

bool windows_name_to_linux(const char16_t* name, size_t n, std::string* out, bool allow_wildcards) {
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
    if (c > kPrivateBase && c <= kPrivateBase + 0xFF) {
      unsigned b = c - kPrivateBase;
      if (b >= 0x80 || byte_is_forbidden(static_cast<unsigned char>(b))) {
        out->push_back(static_cast<char>(b));
        continue;
      }
    }
    uint32_t code = c;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone surrogate cannot come from a Linux name; Windows keeps such
      // names, so it is kept in the generalised UTF-8 form.
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
      continue;
    }
    append_utf8(out, code);
  }
  return true;
}

bool windows_path_to_linux_n(LPCWSTR path, size_t n, std::string* out, bool find_case) {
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
  std::string result;
  if (i + 1 < n && path[i + 1] == u':') {
    char16_t drive = path[i];
    if (drive != u'C' && drive != u'c') {
      bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
      SetLastError(letter ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
      return false;
    }
    i += 2;
    if (i < n && is_separator(path[i])) {
      result = "/";
    } else {
      result = current_directory();
    }
  } else if (i < n && is_separator(path[i])) {
    result = "/";
  } else {
    result = current_directory();
  }
  std::string component;
  while (i < n) {
    while (i < n && is_separator(path[i])) ++i;
    size_t start = i;
    while (i < n && !is_separator(path[i])) ++i;
    if (i == start) break;
    component.clear();
    if (!windows_name_to_linux(path + start, i - start, &component)) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
    push_component(&result, component);
  }
  if (find_case) resolve_case(&result);
  out->swap(result);
  return true;
}

bool windows_path_to_linux(LPCWSTR path, std::string* out, bool find_case) {
  size_t n = platform_text::length(path);
  return windows_path_to_linux_n(path, n, out, find_case);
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
