#include "storage/tw_command_line_path.h"

#include <string>
#include <vector>

#include "storage/tw_path.h"
#include "system/tw_person_paths.h"

String command_line_path_resolve(const String& typed) {
  String folder;
  const char16_t* t = typed.w_str();
  if (typed.length_wide() > 0 && t[0] == u'/') {
    // A Linux path: each name in the program's form.
    folder = path_from_person(typed);
  } else if (path_is_absolute_w(t)) {
    // The drive form: the command line's own for a path that exists.
    folder = typed;
    folder.replace_wchar(u'/', u'\\');
  } else {
    // Relative: its names in the program's form (as under the root), then
    // taken from the current folder.
    String rooted;
    rooted.assign_wide(u"/");
    rooted.append_string(typed);
    folder = path_from_person(rooted);
    const char16_t* f = folder.w_str();
    int skip = 2;
    while (skip < folder.length_wide() && f[skip] == u'\\') ++skip;
    folder.remove_left_wide(skip);
    path_from_current_folder_w(&folder);
  }
  // One "\" between names, none at the end; "." and ".." resolved.
  const char16_t* p = folder.w_str();
  int n = folder.length_wide();
  if (n < 2 || p[1] != u':') return folder;
  std::u16string out(p, 2);
  std::vector<size_t> starts;  // where each name of out begins (its "\")
  int i = 2;
  while (i < n) {
    while (i < n && p[i] == u'\\') ++i;
    int start = i;
    while (i < n && p[i] != u'\\') ++i;
    int length = i - start;
    if (length == 0 || (length == 1 && p[start] == u'.')) continue;
    if (length == 2 && p[start] == u'.' && p[start + 1] == u'.') {
      if (!starts.empty()) {
        out.resize(starts.back());
        starts.pop_back();
      }
      continue;
    }
    starts.push_back(out.size());
    out.push_back(u'\\');
    out.append(p + start, static_cast<size_t>(length));
  }
  if (out.size() == 2) out.push_back(u'\\');
  String resolved;
  resolved.assign_wide(out.data(), static_cast<int>(out.size()));
  return resolved;
}
