/*
 * Fetches known folders as 8-bit paths and keeps the user and global folders. Each lookup writes
 * UTF-16 into a temporary, which path_from_wide then narrows into the caller's String. The two
 * kept folders live in function-local statics that the setters overwrite and the getters return by
 * reference, so a reference taken earlier shows a later set.
 */
#include "storage/tw_known_folder_paths.h"

#include "storage/tw_path.h"

namespace {

// Built on first call, so a static initializer in another source file can use it whatever the
// initialization order.
String& user_folder() {
  static String value;
  return value;
}

String& global_folder() {
  static String value;
  return value;
}

template <class F>
void narrowed(String* out, F lookup) {
  String wide;
  lookup(&wide);
  path_from_wide(wide, out);
}

}  // namespace

void appdata_folder_get(String* out) { narrowed(out, appdata_folder_get_w); }
void common_files_folder_get(int kind, String* out) {
  narrowed(out, [kind](String* w) { common_files_folder_get_w(kind, w); });
}
void program_files_folder_get(int kind, String* out) {
  narrowed(out, [kind](String* w) { program_files_folder_get_w(kind, w); });
}
void documents_folder_get(String* out) { narrowed(out, documents_folder_get_w); }
void system_folder_get(String* out) { narrowed(out, system_folder_get_w); }
void system_folder_x86_get(String* out) { narrowed(out, system_folder_x86_get_w); }
void maker_appdata_folder_get(String* out) { narrowed(out, maker_appdata_folder_get_w); }
void product_appdata_folder_get(String* out) { narrowed(out, product_appdata_folder_get_w); }

const String& user_folder_get() { return user_folder(); }
const String& global_folder_get() { return global_folder(); }
void user_folder_get_w(String* out) { path_to_wide(user_folder(), out); }
void global_folder_get_w(String* out) { path_to_wide(global_folder(), out); }
void user_folder_set(const String& path) { user_folder() = path; }
void global_folder_set(const String& path) { global_folder() = path; }
