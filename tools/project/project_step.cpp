// Ctrl+Alt+F11 / Ctrl+Alt+F12: the previous or next project file of the
// project's folder, in name order, wrapping around at either end.
#include <algorithm>
#include <vector>

#include "core/tw_list.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "tools/project/tw_project_window.h"

namespace {

// Name order: without regard to ASCII case first, then by code unit, so
// that names differing only in case keep one fixed order.
bool project_step_name_less(const String& a, const String& b) {
  int n = std::min(a.length_wide(), b.length_wide());
  const char16_t* x = a.w_str();
  const char16_t* y = b.w_str();
  for (int i = 0; i < n; ++i) {
    char16_t p = x[i] >= u'A' && x[i] <= u'Z' ? static_cast<char16_t>(x[i] + 32) : x[i];
    char16_t q = y[i] >= u'A' && y[i] <= u'Z' ? static_cast<char16_t>(y[i] + 32) : y[i];
    if (p != q) return p < q;
  }
  if (a.length_wide() != b.length_wide()) return a.length_wide() < b.length_wide();
  for (int i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] < y[i];
  return false;
}

}  // namespace

bool ProjectWindow::project_step(int delta) {
  const String current = !project_path.is_empty() ? project_path : last_open_project;
  if (path_is_blank_w(current.w_str()) || file_extension.is_empty()) return false;
  String folder;
  String name;
  path_split_w(current, &folder, &name);
  String pattern = folder;
  String mask;
  mask.assign_wide(u"*.");
  mask.append_string(file_extension);
  path_append_w(&pattern, mask.w_str());
  FileFinder finder;
  List<FileInfo> found;
  finder.list_w(pattern, found, kListBareNames | kListNoPump);
  std::vector<FileInfo> infos(static_cast<size_t>(found.count));
  if (found.count > 0) found.copy_to(infos.data());
  std::vector<String> names;
  names.reserve(infos.size());
  for (FileInfo& info : infos) {
    if (info.is_folder()) continue;
    String bare;
    path_name_w(info.name, &bare);
    names.push_back(std::move(bare));
  }
  std::sort(names.begin(), names.end(), project_step_name_less);
  // The current file by its exact name: another file differing in case only
  // is another file here.
  int index = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].equals(name)) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) return false;
  const int count = static_cast<int>(names.size());
  index = ((index + delta) % count + count) % count;
  String target = folder;
  path_append_w(&target, names[static_cast<size_t>(index)].w_str());
  return project_open_path(target, ProjectFlag::None) == kProjectOpened;
}
