// The pickers' roots and file type texts over the platform's places.
#include "system/tw_places.h"

#include <string>

#include "platform/file_names.h"
#include "platform/places.h"
#include "platform/text_units.h"

// Each root keeps two spellings: display is the Linux path as plain UTF-16, path is the same place
// in Windows form.
std::vector<FolderRoot> folder_roots_get() {
  std::vector<FolderRoot> roots;
  for (const std::string& linux_path : file_system_roots()) {
    FolderRoot root;
    root.display.assign_wide(platform_text::from_utf8(linux_path).c_str());
    root.path.assign_wide(linux_path_to_windows(linux_path).c_str());
    roots.push_back(root);
  }
  return roots;
}

String file_type_text_get(const String& wide_name) {
  std::u16string name = wide_name.length ? std::u16string(wide_name.w_str()) : std::u16string();
  std::string linux_name;
  // A name that has no Linux form is still looked up, by its plain UTF-8 conversion.
  if (!windows_name_to_linux(name.data(), name.size(), &linux_name)) linux_name = platform_text::to_utf8(name);
  std::string description = file_type_description(linux_name);
  String out;
  if (!description.empty()) {
    out.assign_wide(platform_text::from_utf8(description).c_str());
    return out;
  }
  size_t dot = name.rfind(u'.');
  // With no description found, "notes" and "notes." both end here, since neither has an extension
  // to show.
  if (dot == std::u16string::npos || dot + 1 >= name.size()) {
    out.assign_wide(u"File");
    return out;
  }
  // The last dot counts: "a.b.xyz" gives "xyz File".
  out.assign_wide((name.substr(dot + 1) + u" File").c_str());
  return out;
}
