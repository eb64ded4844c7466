#include "platform/profile.h"

#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/shell_folders.h"
#include "platform/text_units.h"

namespace {

// How the file's text is stored.
enum class Encoding { kAnsi, kUtf8, kUtf16 };

// One line of the file: its text as read (without the line break) and what
// it is.
struct Line {
  enum Kind { kOther, kSection, kEntry };
  Kind kind = kOther;
  std::u16string text;
  std::u16string name;   // the section name or the key, trimmed
  std::u16string value;  // the entry's value, trimmed
};

struct Profile {
  Encoding encoding = Encoding::kAnsi;
  bool exists = false;
  std::vector<Line> lines;
};

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r'; }

std::u16string trimmed(const std::u16string& s, size_t begin, size_t end) {
  while (begin < end && is_blank(s[begin])) ++begin;
  while (end > begin && is_blank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

bool names_equal(const std::u16string& a, const char16_t* b) {
  size_t n = platform_text::length(b);
  // The names given are compared as trimmed, like the names in the file.
  size_t begin = 0;
  while (begin < n && is_blank(b[begin])) ++begin;
  while (n > begin && is_blank(b[n - 1])) --n;
  return file_names_equal_nocase(a.data(), a.size(), b + begin, n - begin);
}

Line classify(std::u16string text) {
  Line line;
  size_t begin = 0, end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  if (begin < end && text[begin] == u'[') {
    // A header without "]" names the section by the rest of its line.
    size_t close = text.find(u']', begin + 1);
    line.kind = Line::kSection;
    line.name = trimmed(text, begin + 1, close == std::u16string::npos ? end : close);
  } else if (begin < end && text[begin] != u';') {
    size_t equals = text.find(u'=', begin);
    if (equals != std::u16string::npos) {
      line.kind = Line::kEntry;
      line.name = trimmed(text, begin, equals);
      line.value = trimmed(text, equals + 1, end);
    }
  }
  line.text = std::move(text);
  return line;
}

std::u16string decode(const std::string& bytes, Encoding* encoding) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    *encoding = Encoding::kUtf16;
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                      static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    }
    return text;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    *encoding = Encoding::kUtf8;
    return platform_text::from_utf8(bytes.substr(3));
  }
  *encoding = Encoding::kAnsi;
  return platform_text::from_cp1252(bytes.data(), bytes.size());
}

std::string encode(const std::u16string& text, Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf16: {
      std::string bytes("\xFF\xFE", 2);
      bytes.reserve(2 + text.size() * 2);
      for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
      return bytes;
    }
    case Encoding::kUtf8: return "\xEF\xBB\xBF" + platform_text::to_utf8(text);
    case Encoding::kAnsi: break;
  }
  return platform_text::to_cp1252(text);
}

// Splits at CR LF, a single CR or a single LF.
void split_lines(const std::u16string& text, std::vector<Line>* lines) {
  size_t start = 0, n = text.size();
  while (start < n) {
    size_t i = start;
    while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;
    lines->push_back(classify(text.substr(start, i - start)));
    if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
}

bool has_folder_part(const char16_t* name) {
  for (; *name; ++name) {
    if (*name == u'\\' || *name == u'/' || *name == u':') return true;
  }
  return false;
}

// The Linux path of a profile file name; false with the last error set.
bool profile_path(LPCWSTR file, std::string* out, bool* in_profile_folder) {
  if (!file || !*file) file = u"WIN.INI";
  *in_profile_folder = !has_folder_part(file);
  if (!*in_profile_folder) return windows_path_to_linux(file, out, true);
  std::string name;
  if (!windows_name_to_linux(file, platform_text::length(file), &name)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::string folder = profile_folder_path();
  // A bare name is looked up without regard to case, like any other path.
  std::u16string windows = linux_path_to_windows(folder) + u"\\" + file;
  if (!windows_path_to_linux(windows.c_str(), out, true)) *out = folder + "/" + name;
  return true;
}

bool read_all(const std::string& path, std::string* bytes) {
  // Non-blocking, so a FIFO cannot hang the open; only regular files are
  // profiles (a device could be read without end).
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EACCES;
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

// Reads the file; a missing file is an empty profile. False with the last
// error set when the file exists and cannot be read.
bool load(const std::string& path, Profile* profile) {
  std::string bytes;
  if (!read_all(path, &bytes)) {
    if (errno == ENOENT || errno == ENOTDIR) return true;
    file_error_from_errno(errno);
    return false;
  }
  profile->exists = true;
  split_lines(decode(bytes, &profile->encoding), &profile->lines);
  return true;
}

// The range of lines [header, end) of the first section of that name;
// false when there is none.
bool section_find(const Profile& profile, LPCWSTR app, size_t* header, size_t* end) {
  const std::vector<Line>& lines = profile.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != Line::kSection || !names_equal(lines[i].name, app)) continue;
    size_t j = i + 1;
    while (j < lines.size() && lines[j].kind != Line::kSection) ++j;
    *header = i;
    *end = j;
    return true;
  }
  return false;
}

// The first line of the key in the section, or lines.size().
size_t key_find(const Profile& profile, size_t header, size_t end, LPCWSTR key) {
  for (size_t i = header + 1; i < end; ++i) {
    if (profile.lines[i].kind == Line::kEntry && names_equal(profile.lines[i].name, key)) return i;
  }
  return profile.lines.size();
}

std::u16string unquoted(const std::u16string& value) {
  size_t n = value.size();
  if (n >= 2 && (value[0] == u'"' || value[0] == u'\'') && value[n - 1] == value[0]) {
    return value.substr(1, n - 2);
  }
  return value;
}

// Looks the value up; false (last error set) when the file cannot be read or
// the section or key is missing.
bool value_find(LPCWSTR app, LPCWSTR key, LPCWSTR file, std::u16string* value) {
  std::string path;
  bool bare = false;
  Profile profile;
  if (!profile_path(file, &path, &bare) || !load(path, &profile)) return false;
  size_t header, end;
  if (section_find(profile, app, &header, &end)) {
    size_t i = key_find(profile, header, end, key);
    if (i < profile.lines.size()) {
      *value = unquoted(profile.lines[i].value);
      return true;
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return false;
}

// Copies text cut to fit size characters with its terminator.
DWORD profile_copy_out(const std::u16string& text, LPWSTR out, DWORD size) {
  if (text.size() < size) {
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    out[text.size()] = 0;
    return static_cast<DWORD>(text.size());
  }
  std::memcpy(out, text.data(), (size - 1) * sizeof(char16_t));
  out[size - 1] = 0;
  SetLastError(ERROR_MORE_DATA);
  return size - 1;
}

// Copies a list of zero-terminated names and the final zero; a list that
// does not fit is cut to size - 2 characters followed by two zeros.
DWORD copy_list(const std::u16string& list, LPWSTR out, DWORD size) {
  if (list.size() + 1 <= size) {
    std::memcpy(out, list.data(), list.size() * sizeof(char16_t));
    out[list.size()] = 0;
    return static_cast<DWORD>(list.size());
  }
  SetLastError(ERROR_MORE_DATA);
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  std::memcpy(out, list.data(), (size - 2) * sizeof(char16_t));
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

DWORD names_list(LPCWSTR app, LPWSTR out, DWORD size, LPCWSTR file) {
  std::string path;
  bool bare = false;
  Profile profile;
  std::u16string list;
  if (profile_path(file, &path, &bare) && load(path, &profile)) {
    size_t header = 0, end = profile.lines.size();
    if (!app || section_find(profile, app, &header, &end)) {
      for (size_t i = app ? header + 1 : 0; i < end; ++i) {
        const Line& line = profile.lines[i];
        if (line.kind != (app ? Line::kEntry : Line::kSection)) continue;
        list += line.name;
        list.push_back(0);
      }
    }
  }
  SetLastError(ERROR_SUCCESS);
  return copy_list(list, out, size);
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool profile_write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Sets the last error for a failed creation in a folder: a missing folder is
// ERROR_PATH_NOT_FOUND, as on Windows.
void creation_error(int err) {
  if (err == ENOENT || err == ENOTDIR) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else {
    file_error_from_errno(err);
  }
}

// The file that a path names once its symbolic links are followed, also when
// the last one names a file that does not exist yet (it is then created
// there, as an open of the link would); at most 40 links, like the system.
std::string link_followed(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) break;
    std::string next(target, static_cast<size_t>(n));
    path = next[0] == '/' ? next : folder_of(path) + "/" + next;
  }
  return path;
}

// Puts the bytes in place of the file at path: a temporary file in the same
// folder is written, flushed, given the old file's mode (0600 for a new
// file) and renamed over it. The path names the file itself, its symbolic
// links already followed, so that a link stays a link.
bool replace_file(const std::string& path, const std::string& bytes) {
  struct stat old;
  bool exists = stat(path.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
      file_error_from_errno(errno);
      return false;
    }
  }
  std::string folder = folder_of(path);
  // The temporary name stays within the file system's name length.
  std::string name = path.substr(path.rfind('/') + 1, 200);
  std::string temp = folder + "/." + name + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    creation_error(errno);
    return false;
  }
  bool ok = profile_write_all(fd, bytes) && fsync(fd) == 0;
  if (ok && exists) {
    // Ownership can only be kept by a privileged process; elsewhere the
    // file is the caller's own anyway.
    if (geteuid() == 0) (void)!fchown(fd, old.st_uid, old.st_gid);
    ok = fchmod(fd, old.st_mode & 07777) == 0;
  } else if (ok) {
    ok = fchmod(fd, 0600) == 0;
  }
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    file_error_from_errno(err);
    return false;
  }
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

// An exclusive advisory lock (flock) on the folder that holds a profile
// file, held while one writer reads the file, changes it and puts the new
// text in its place: writers of several processes (and threads, each with
// its own open) take turns, so each change is made to the newest text and
// none is lost. Readers need no lock, since the file is replaced in one
// step. Where the folder cannot be opened or locked, the write goes on
// without it.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

void make_private_folders(const std::string& path) {
  if (path.size() <= 1) return;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return;
  make_private_folders(folder_of(path));
  mkdir(path.c_str(), 0700);
}

}  // namespace

std::string profile_folder_path() { return linux_config_folder() + "/pravix"; }

DWORD GetPrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR default_value, LPWSTR out, DWORD size, LPCWSTR file) {
  if (!out || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!app || !key) return names_list(app, out, size, file);
  std::u16string value;
  if (value_find(app, key, file, &value)) {
    SetLastError(ERROR_SUCCESS);
    return profile_copy_out(value, out, size);
  }
  // The last error tells why the default is given (ERROR_FILE_NOT_FOUND for
  // a missing file, section or key); copying it keeps that error.
  DWORD error = GetLastError();
  std::u16string fallback = default_value ? std::u16string(default_value) : std::u16string();
  while (!fallback.empty() && (fallback.back() == u' ' || fallback.back() == u'\t')) fallback.pop_back();
  DWORD n = profile_copy_out(fallback, out, size);
  if (GetLastError() != ERROR_MORE_DATA) SetLastError(error);
  return n;
}

UINT GetPrivateProfileIntW(LPCWSTR app, LPCWSTR key, int default_value, LPCWSTR file) {
  std::u16string value;
  if (!app || !key || !value_find(app, key, file, &value)) return static_cast<UINT>(default_value);
  SetLastError(ERROR_SUCCESS);
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) negative = value[i++] == u'-';
  uint32_t result = 0;
  if (i + 1 < value.size() && value[i] == u'0' && (value[i + 1] == u'x' || value[i + 1] == u'X')) {
    for (i += 2; i < value.size(); ++i) {
      char16_t c = value[i];
      int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                           : -1;
      if (digit < 0) break;
      result = result * 16 + static_cast<uint32_t>(digit);
    }
  } else {
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
      result = result * 10 + static_cast<uint32_t>(value[i] - u'0');
    }
  }
  return negative ? 0u - result : result;
}

BOOL WritePrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (!app) {
    if (!key && !value) return FALSE;  // flush: nothing is cached
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path;
  bool bare = false;
  Profile profile;
  if (!profile_path(file, &path, &bare)) return FALSE;
  // Setting a value always writes; the configuration folder is made first,
  // so that the lock has a folder to hold.
  if (bare && key && value) make_private_folders(folder_of(path));
  // The file a link names is the one read and replaced, and its folder the
  // one locked (the lock is on the folder's inode, whatever path reaches it).
  path = link_followed(path);
  FolderLock lock(folder_of(path));
  if (!load(path, &profile)) return FALSE;
  std::vector<Line>& lines = profile.lines;
  bool changed = false;
  size_t header, end;
  if (!key) {
    while (section_find(profile, app, &header, &end)) {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(header), lines.begin() + static_cast<ptrdiff_t>(end));
      changed = true;
    }
  } else if (!value) {
    if (section_find(profile, app, &header, &end)) {
      for (size_t i = end; i-- > header + 1;) {
        if (lines[i].kind == Line::kEntry && names_equal(lines[i].name, key)) {
          lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
          changed = true;
        }
      }
    }
  } else {
    std::u16string k(key), v(value);
    if (!section_find(profile, app, &header, &end)) {
      lines.push_back(classify(u"[" + std::u16string(app) + u"]"));
      lines.push_back(classify(k + u"=" + v));
      changed = true;
    } else {
      size_t i = key_find(profile, header, end, key);
      if (i < lines.size()) {
        // The key keeps the spelling it has in the file.
        std::u16string text = lines[i].name + u"=" + v;
        if (text != lines[i].text) {
          lines[i] = classify(text);
          changed = true;
        }
      } else {
        // After the section's last line that is not blank, so blank lines
        // before the next section stay where they are.
        size_t at = end;
        while (at > header + 1 && trimmed(lines[at - 1].text, 0, lines[at - 1].text.size()).empty()) --at;
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(at), classify(k + u"=" + v));
        changed = true;
      }
    }
  }
  if (!changed) {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  std::u16string text;
  for (const Line& line : lines) {
    text += line.text;
    text += u"\r\n";
  }
  if (!replace_file(path, encode(text, profile.encoding))) return FALSE;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
