// Paths as the user, projects and listings give them (UTF-16 and 8-bit):
// the validity tests, splitting into folder, name and extension, parents,
// canonical and relative forms, and path lists. Each takes any text without
// reading out of bounds, and walking up through the parents comes to an end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_element_types.h"
#include "storage/tw_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint32_t flags = input.byte() | input.byte() << 8;
  const std::string first = input.text();
  const String path = fuzz_wide(first);
  const String other = fuzz_wide(input.rest());
  const char16_t* w = path.w_str();

  path_is_valid_w(path, flags);
  path_is_usable_w(w);
  file_name_is_valid_w(w, flags & 7);
  path_is_absolute_w(w);
  path_is_drive_root_w(w);
  path_is_blank_w(w);
  String folder, name, extension;
  path_folder_w(path, &folder);
  path_name_w(path, &name);
  path_title_w(path, &name);
  path_extension_w(path, &extension);
  path_extension_dot_w(path, &extension);
  path_split_w(path, &folder, &name);
  path_split_name_ext_w(path, &name, &extension);
  path_drive_letter_w(path, u'C');
  String edited = path;
  path_extension_replace_w(&edited, other.w_str());
  path_name_replace_w(&edited, other.w_str());
  path_append_w(&edited, other.w_str());
  String canonical = path;
  path_canonicalize_w(&canonical);
  String relative = path;
  path_is_in_folder_w(&relative, other);
  String lines = path;
  text_paths_make_relative_w(&lines, other);
  String absolute = path;
  path_make_absolute_w(&absolute, other, flags);
  paths_equal_w(w, other.w_str());
  String common;
  common_folder_w(path, &common);
  String list = path;
  PointerVector<String> parts;
  path_list_split_w(&list, &parts);

  String up = path;
  for (int steps = 0; path_parent_w(&up); ++steps) {
    if (steps > path.length) std::abort();
  }

  // The 8-bit forms.
  const String narrow = fuzz_string(first);
  path_is_valid(narrow, flags);
  String narrow_folder;
  path_folder_get(narrow, &narrow_folder);
  String narrow_wide;
  path_to_wide(narrow, &narrow_wide);
  String narrow_relative = narrow;
  path_make_relative(&narrow_relative, fuzz_string(first.substr(0, first.size() / 2)));
  return 0;
}
