// Copying the files of a file specification into a folder, and the report
// of what happened to each. Paths are the platform's (Linux paths, "/"
// between names, compared exactly). With the folder structure kept, each
// file goes to the destination below its path relative to the files'
// common root (missing folders are made); otherwise every file goes
// straight into the destination. A file that fails to copy is reported
// with the system's reason and the run goes on; a file that is a link to a
// place outside its own folder is copied as what it points to, and its
// line says so.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class CopyReplaceMode : int32_t {
  Never = 0,
  IfNewer = 1,
  Always = 2,
};

struct FilesCopyCounts {
  int32_t copied = 0;
  int32_t errors = 0;
  int32_t unchanged = 0;
  int32_t target_newer = 0;
  int32_t already_exists = 0;
};

struct FilesCopyResult {
  FilesCopyCounts counts;
  bool aborted = false;
  std::string report;  // UTF-8, CR LF line ends
};

// The folder every file lies in ("/a/b" for /a/b/x and /a/b/c/y), empty
// for no files.
std::string files_common_root(const std::vector<std::string>& files);

// Copies the files (sorted first) into the destination folder, which must
// exist. `step`, when given, is asked before each file with the fraction
// done and the file; true stops the run (the report says "ABORTED BY
// USER").
FilesCopyResult files_copy_run(std::vector<std::string> files, const std::string& destination, CopyReplaceMode mode,
                               bool keep_structure,
                               const std::function<bool(double fraction, const std::string& path)>& step = nullptr);
