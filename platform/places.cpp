// The roots of the file systems and the desktop's file types.
#include "platform/places.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace {

// File systems that hold no files of a person's: kernel views, control
// groups, device nodes, memory-backed scratch space and mount helpers.
bool places_pseudo_type(std::string_view type) {
  // The comparison is exact and a type missing here counts as a real file system: "fuse.portal" is
  // dropped, while "fuse.sshfs" passes.
  static constexpr std::string_view kPseudo[] = {
      "proc",      "sysfs",   "devtmpfs",  "devpts",   "tmpfs",       "ramfs",      "cgroup",
      "cgroup2",   "securityfs", "pstore", "debugfs",  "tracefs",     "configfs",   "fusectl",
      "mqueue",    "hugetlbfs", "bpf",     "autofs",   "binfmt_misc", "efivarfs",   "rpc_pipefs",
      "nsfs",      "selinuxfs", "overlay", "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd",
      "devfs",     "usbfs",   "sockfs",    "pipefs",   "anon_inodefs", "cpuset",    "none"};
  for (std::string_view p : kPseudo)
    if (type == p) return true;
  return false;
}

// Matches whole path components: "/proc" and "/proc/bus" are below "/proc", "/process" is not. The
// folder must come without a trailing slash, since the character right after it has to be the
// slash.
bool places_below(const std::string& path, std::string_view folder) {
  return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

// "\ooo" escapes of the mounts table (blank, tab, newline, backslash).
std::string places_unescape(std::string_view field) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // The size test makes sure three more characters follow the backslash; a shorter or non-octal
    // sequence is kept as it stands.
    if (field[i] == '\\' && field.size() - i > 3 && octal(field[i + 1]) &&
        octal(field[i + 2]) && octal(field[i + 3])) {
      // Each digit gives three bits: "\040" is 0, 4 << 3 and 0, so 32, a blank.
      out.push_back(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.push_back(field[i]);
  }
  return out;
}

// Splits into at most `most` fields, the last of which keeps the rest with its separators: "a b c
// d e" with most 4 ends in "d e". Runs of blanks before that count as one separator; with other
// separators empty fields are kept, so positions stay fixed. The fields are views into the line,
// whose storage must outlive them.
std::vector<std::string_view> places_fields(std::string_view line, char separator, size_t most) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (fields.size() + 1 < most) {
    size_t end = line.find(separator, start);
    if (end == std::string_view::npos) break;
    if (separator != ' ' || end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  // A separator at the very end leaves start equal to the size, which adds one empty field;
  // callers that split a text by line skip that empty line.
  if (start <= line.size()) fields.push_back(line.substr(start));
  return fields;
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// does not.
bool places_is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string places_file_read(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  // The buffer is sized by the limit, not by the file's size, because files under /proc report a
  // size of zero. A longer file is silently cut at the limit, and gcount trims the buffer to what
  // was read.
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// The shared-mime-info folders, the user's first.
std::vector<std::string> places_mime_folders() {
  std::vector<std::string> folders;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is ignored in favour of the default below HOME. The order of the list
  // matters: file_type_description takes the first folder that has a comment.
  if (data_home && data_home[0] == '/') {
    folders.push_back(std::string(data_home) + "/mime");
  } else if (home && home[0] == '/') {
    folders.push_back(std::string(home) + "/.local/share/mime");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && dirs[0] ? dirs : "/usr/local/share:/usr/share";
  for (std::string_view dir : places_fields(list, ':', SIZE_MAX))
    if (!dir.empty() && dir[0] == '/') folders.push_back(std::string(dir) + "/mime");
  return folders;
}

constexpr size_t kGlobsLimit = 8 << 20;
constexpr size_t kTypeFileLimit = 1 << 20;

}  // namespace

std::vector<std::string> mount_points_parse(std::string_view table) {
  std::vector<std::string> points;
  std::set<std::string> seen;
  for (std::string_view line : places_fields(table, '\n', SIZE_MAX)) {
    // The fields used are the second, the mount point, and the third, the type; the fourth takes
    // the options and everything after them.
    std::vector<std::string_view> fields = places_fields(line, ' ', 4);
    if (fields.size() < 3 || places_pseudo_type(fields[2])) continue;
    // Decoding must come after the split, or a blank inside a folder's name would divide the
    // field.
    std::string point = places_unescape(fields[1]);
    if (point.empty() || point[0] != '/' || point == "/") continue;
    if (places_below(point, "/proc") || places_below(point, "/sys") || places_below(point, "/dev")) continue;
    // The set only detects repeats; the vector keeps the table's order.
    if (seen.insert(point).second) points.push_back(point);
  }
  return points;
}

std::vector<std::string> file_system_roots() {
  std::vector<std::string> roots{"/"};
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/' && std::string(home) != "/" && places_is_folder(home)) roots.push_back(home);
  for (const std::string& point : mount_points_parse(places_file_read("/proc/self/mounts", 4 << 20))) {
    // The folder test also drops mounts placed over a single file. The search runs first, so a
    // path already listed is not examined again.
    if (std::find(roots.begin(), roots.end(), point) == roots.end() && places_is_folder(point)) roots.push_back(point);
  }
  return roots;
}

std::vector<MimeGlob> mime_globs_parse(std::string_view table) {
  std::vector<MimeGlob> globs;
  for (std::string_view line : places_fields(table, '\n', SIZE_MAX)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> fields = places_fields(line, ':', 4);
    // At most three digits are accepted, which bounds the weight at 999 and keeps the sum below
    // from overflowing.
    if (fields.size() < 3 || fields[0].empty() || fields[0].size() > 3 || fields[1].empty() || fields[2].empty())
      continue;
    MimeGlob glob;
    glob.weight = 0;
    bool digits = true;
    for (char c : fields[0]) {
      if (c < '0' || c > '9') digits = false;
      else glob.weight = glob.weight * 10 + (c - '0');
    }
    if (!digits) continue;
    glob.type = std::string(fields[1]);
    glob.pattern = std::string(fields[2]);
    // Real tables hold short patterns with a star or two; others are not
    // matched, which keeps a match linear in the name.
    if (glob.pattern.size() > 255 || std::count(glob.pattern.begin(), glob.pattern.end(), '*') > 2) continue;
    if (fields.size() > 3) glob.case_sensitive = fields[3].find("cs") != std::string_view::npos;
    globs.push_back(std::move(glob));
  }
  return globs;
}

// One pass that keeps the best match so far. The result depends on the order of the globs only for
// equal weight and equal pattern length, where the earlier one stays.
std::string mime_type_match(const std::vector<MimeGlob>& globs, const std::string& name) {
  const MimeGlob* best = nullptr;
  // Only ASCII letters are lowered; the bytes of other UTF-8 characters pass unchanged.
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const MimeGlob& glob : globs) {
    // A glob that could not win is skipped before the costlier match. For "a.tar.gz" at equal
    // weights, "*.tar.gz" (8 characters) replaces "*.gz" (4), but not the reverse.
    if (best && (glob.weight < best->weight ||
                 (glob.weight == best->weight && glob.pattern.size() <= best->pattern.size()))) {
      continue;
    }
    // The common "*.ext" form is a plain suffix compare; the others go to
    // fnmatch.
    bool matched;
    const std::string& subject = glob.case_sensitive ? name : lower;
    if (glob.pattern.size() > 1 && glob.pattern[0] == '*' &&
        glob.pattern.find_first_of("*?[", 1) == std::string::npos) {
      std::string suffix = glob.pattern.substr(1);
      if (!glob.case_sensitive)
        for (char& c : suffix)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      // "*.PNG" becomes ".png" and is compared with the last four characters of "photo.png"; the
      // size test keeps the start position from going below zero.
      matched = subject.size() >= suffix.size() && subject.compare(subject.size() - suffix.size(), suffix.size(), suffix) == 0;
    } else {
      matched = fnmatch(glob.pattern.c_str(), subject.c_str(), glob.case_sensitive ? 0 : FNM_CASEFOLD) == 0;
    }
    if (matched) best = &glob;
  }
  return best ? best->type : std::string();
}

std::string mime_comment_parse(std::string_view xml) {
  static constexpr std::string_view kOpen = "<comment>";
  // Translated comments carry a language attribute in the tag, so this exact text passes over
  // them.
  size_t open = xml.find(kOpen);
  if (open == std::string_view::npos) return std::string();
  size_t from = open + kOpen.size();
  size_t close = xml.find("</comment>", from);
  if (close == std::string_view::npos) return std::string();
  std::string_view raw = xml.substr(from, close - from);
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&') {
      static constexpr std::pair<std::string_view, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool taken = false;
      for (const auto& [entity, c] : kEntities) {
        if (raw.substr(i, entity.size()) == entity) {
          out.push_back(c);
          // Steps to the entity's last character, and the loop moves past it. Decoded text is not
          // looked at again: "&amp;lt;" gives "&lt;", not "<".
          i += entity.size() - 1;
          taken = true;
          break;
        }
      }
      if (taken) continue;
    }
    // An unknown entity keeps its "&" as plain text. Each line break or tab turns into one blank;
    // runs are not merged.
    out.push_back(raw[i] == '\n' || raw[i] == '\r' || raw[i] == '\t' ? ' ' : raw[i]);
  }
  return out;
}

std::string file_type_description(const std::string& name) {
  static std::once_flag once;
  static std::vector<MimeGlob>* globs = nullptr;
  static std::vector<std::string>* folders = nullptr;
  // After this the tables are only read, so concurrent callers need no further lock. They are
  // never freed.
  std::call_once(once, [] {
    globs = new std::vector<MimeGlob>();
    folders = new std::vector<std::string>(places_mime_folders());
    for (const std::string& folder : *folders) {
      std::vector<MimeGlob> more = mime_globs_parse(places_file_read(folder + "/globs2", kGlobsLimit));
      // Folder order is kept, so on a full tie the user's own pattern wins.
      globs->insert(globs->end(), more.begin(), more.end());
    }
  });
  std::string type = mime_type_match(*globs, name);
  // A type names a file below the folder: "text/html" -> text/html.xml.
  if (type.empty() || type.find("..") != std::string::npos || type.find('/') == std::string::npos) return std::string();
  for (const std::string& folder : *folders) {
    // Type files are read again on each call; a folder without the file or without a comment gives
    // an empty string and the next one is tried.
    std::string comment = mime_comment_parse(places_file_read(folder + "/" + type + ".xml", kTypeFileLimit));
    if (!comment.empty()) return comment;
  }
  return std::string();
}
