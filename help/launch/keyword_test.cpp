// The viewer's keyword test.
#include <string>
#include <vector>

#include "help/launch/tw_keyword_test.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_temp_name.h"
#include "system/tw_person_paths.h"
#include "tools/help/tw_help_viewer.h"

KeywordTestResult keyword_test_run(const HelpNavigator& navigator, const String& file) {
  KeywordTestResult result;
  String bytes;
  FileResult loaded = file_load_w(file.w_str(), &bytes);
  if (loaded != kFileSuccess) {
    String reason;
    file_result_text_w(&reason, loaded);
    result.text.assign_wide(u"Failed to open \"");
    result.text.append_string(path_for_person(file));
    result.text.append_wide(u"\"\r\n");
    result.text.append_string(reason);
    return result;
  }
  result.read = true;
  // Copied by length, so a zero byte in the file does not cut the list short.
  std::string all(bytes.c_str(), static_cast<size_t>(bytes.length));
  int count = 0;
  std::string missing;
  size_t at = 0;
  // The end itself is a valid start. For "a\nb" (3 bytes) the lines start at 0 and 2, then at
  // becomes 4 and the loop ends. For "a\n" the last pass sees an empty line, which is skipped.
  while (at <= all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    at = end + 1;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    ++count;
    // index_find lowers the case of the keyword, so spelling differs from the index in letter case
    // without harm. Missing ones are listed as typed, in file order, repeats included.
    if (!navigator.document.index_find(String(line.data(), static_cast<int>(line.size())))) missing += line + "\r\n";
  }
  if (temp_file_path_is_generated_w(file.w_str(), file.length_wide(), kKeywordTestExtension))
    result.deleted = file_delete_w(file.w_str(), 0);
  // A file of blank lines ends up here too, with a count of 0.
  if (missing.empty()) {
    result.text = String::init_format("%d keywords are all valid", count);
  } else {
    missing = "Invalid keywords:\r\n" + missing;
    result.text = String(missing.data(), static_cast<int>(missing.size()));
  }
  return result;
}
