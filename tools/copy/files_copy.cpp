// Copying a list of files into a folder, with the per-file report.
#include "tools/copy/tw_files_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/tw_string.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "system/tw_error_text.h"

namespace {

namespace fs = std::filesystem;

// Modification times within this many seconds count as the same.
constexpr int64_t kSameDateSeconds = 2;

// Gives the path without its last part and without the slash. Both "/a" and "a" give an empty
// string, which files_common_root turns into "/".
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The seconds count from the file clock's own epoch, so they serve for comparing two files and not
// as a calendar date. Errors come back as false, not as an exception.
bool modified_seconds(const std::string& path, int64_t* seconds) {
  std::error_code error;
  const auto time = fs::last_write_time(path, error);
  if (error) return false;
  *seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  return true;
}

// Where a link leads when that is outside the folder holding it (empty for
// a plain file or a link within its folder).
std::string link_out_of_folder(const std::string& path) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return {};
  // The weakly canonical form also resolves a path whose last parts do not exist, so a dangling
  // link can still be named.
  const fs::path target = fs::weakly_canonical(path, error);
  if (error) return {};
  const std::string folder = fs::weakly_canonical(folder_of(path), error).string();
  const std::string resolved = target.string();
  // The slash after the prefix matters: "/a/bc" begins with "/a/b" but does not lie in it.
  if (resolved.size() > folder.size() && resolved.compare(0, folder.size(), folder) == 0 &&
      resolved[folder.size()] == '/') {
    return {};
  }
  return resolved;
}

// One section of the report per source folder, in the order first met.
struct FolderSection {
  std::string folder;
  std::string lines;
};

}  // namespace

// Starts with the first file's folder and shortens it until it contains every file's folder. For
// /a/b/x and /a/bd/y it starts as /a/b; /a/bd has "d" where a slash is needed, so the root becomes
// /a. An empty list gives an empty root.
std::string files_common_root(const std::vector<std::string>& files) {
  if (files.empty()) return {};
  std::string root = folder_of(files.front());
  for (const std::string& file : files) {
    const std::string folder = folder_of(file);
    while (!root.empty() &&
           !(folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                                folder[root.size()] == '/'))) {
      root = folder_of(root);
    }
  }
  return root.empty() ? std::string("/") : root;
}

// Copies the files one by one, and a file that fails does not stop the rest. The paths must be
// absolute, since the relative part is cut off by the length of the root. The list is taken by
// value, so sorting it leaves the caller's order alone.
FilesCopyResult files_copy_run(std::vector<std::string> files, const std::string& destination, CopyReplaceMode mode,
                               bool keep_structure,
                               const std::function<bool(double fraction, const std::string& path)>& step) {
  FilesCopyResult result;
  std::sort(files.begin(), files.end());
  const std::string root = files_common_root(files);
  std::vector<FolderSection> sections;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& source = files[i];
    // Asked before each file with the share already done: for four files 0, 0.25, 0.5 and 0.75.
    // True ends the run; files copied so far stay and are still reported.
    if (step && step(static_cast<double>(i) / static_cast<double>(files.size()), source)) {
      result.aborted = true;
      break;
    }
    const std::string folder = folder_of(source);
    const std::string name = name_of(source);
    std::string target;
    if (keep_structure && !root.empty()) {
      // Skips the root and the slash after it; for "/" the two are one character. With root /a,
      // the file /a/b/c.txt is cut at 3 and leaves b/c.txt.
      const std::string relative = source.substr(root == "/" ? 1 : root.size() + 1);
      target = joined(destination, relative);
      if (!folder_exists(String(folder_of(target).c_str()))) folder_create(String(folder_of(target).c_str()));
    } else {
      // Without the structure, files of the same name from different folders share one target, and
      // the replacement mode decides about the later ones.
      target = joined(destination, name);
    }
    auto section = std::find_if(sections.begin(), sections.end(), [&](const FolderSection& s) { return s.folder == folder; });
    if (section == sections.end()) {
      sections.push_back({folder, {}});
      // push_back may move the sections, so the iterator is taken anew. The reference to lines
      // below is used only until the next file.
      section = sections.end() - 1;
    }
    std::string& lines = section->lines;
    lines += name + ": ";
    // Tested before the replacement mode, because a file that is its own target would otherwise be
    // reported as existing or unchanged.
    if (target == source) {
      lines += "SAME FILE!\r\n";
      continue;
    }
    const bool exists = file_exists(String(target.c_str()));
    if (exists && mode == CopyReplaceMode::Never) {
      lines += "already exists\r\n";
      ++result.counts.already_exists;
      continue;
    }
    if (exists && mode == CopyReplaceMode::IfNewer) {
      int64_t source_time = 0, target_time = 0;
      if (!modified_seconds(source, &source_time)) {
        lines += "failed to determine source file date\r\n";
        continue;
      }
      // With a target time of 100, a source of 102 is unchanged, 97 is older and 103 is copied. If
      // the target's time cannot be read, the copy goes ahead.
      if (modified_seconds(target, &target_time)) {
        if (std::llabs(source_time - target_time) <= kSameDateSeconds) {
          lines += "unchanged\r\n";
          ++result.counts.unchanged;
          continue;
        }
        if (source_time < target_time) {
          lines += "source file is older\r\n";
          ++result.counts.target_newer;
          continue;
        }
      }
    }
    const std::string outside = link_out_of_folder(source);
    if (!file_copy(String(source.c_str()), String(target.c_str()), kFileCopyRetry)) {
      // The reason is fetched directly after the failed copy, before other calls can replace the
      // last error.
      String reason = last_error_text();
      lines += "COPY FAILED!\r\n";
      lines += reason.c_str();
      lines += "\r\n\r\n";
      ++result.counts.errors;
      continue;
    }
    lines += outside.empty() ? "ok\r\n" : "ok (a link to " + outside + ")\r\n";
    ++result.counts.copied;
  }
  std::string& report = result.report;
  report = "File Copy Operation\r\n\r\nDestination: " + destination + "\r\n";
  if (keep_structure && !root.empty()) report += "Common Root: " + root + "\r\n";
  // The sections come out in the order their folders were first met in the sorted list.
  for (const FolderSection& section : sections) {
    report += "\r\nFolder: " + section.folder + "/\r\n" + section.lines;
  }
  if (result.aborted) report += "ABORTED BY USER\r\n";
  report += "\r\n\r\n";
  // The copied count is always given, even when 0; the other totals appear only when they are not
  // 0.
  report += "Files copied: " + std::to_string(result.counts.copied) + "\r\n";
  if (result.counts.errors) report += "Errors: " + std::to_string(result.counts.errors) + "\r\n";
  if (result.counts.unchanged) report += "Total unchanged: " + std::to_string(result.counts.unchanged) + "\r\n";
  if (result.counts.target_newer) {
    report += "Target file was newer: " + std::to_string(result.counts.target_newer) + "\r\n";
  }
  if (result.counts.already_exists) {
    report += "File already exists: " + std::to_string(result.counts.already_exists) + "\r\n";
  }
  return result;
}
