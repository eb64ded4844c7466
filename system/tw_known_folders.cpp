/*
 * Looks up each folder by trying sources in turn while the result is still empty: the shell, for
 * some folders the registry, then another folder or a fixed path. The 64-bit Program Files and
 * Common Files start from an environment variable instead. Paths are UTF-16 held in Strings, so
 * positions count characters while set_length counts bytes, hence the factors of 2. The maker and
 * product folders build on application data and are the only ones created on disk.
 */
#include "system/tw_known_folders.h"

#include <cstring>

#include "core/tw_cstr.h"
#include "core/tw_product.h"
#include "platform/file.h"
#include "platform/shell_folders.h"
#include "system/tw_cmdline.h"
#include "system/tw_os_version.h"
#include "system/tw_registry.h"

namespace {

void append_name(String* path, const char16_t* name) {
  int n = path->length_wide();
  // The separator is added only where it is missing, so both "C:\" and "C:\Data" can be extended
  // without a doubled backslash.
  if (n > 0 && path->w_str()[n - 1] != u'\\') path->append_wchar(u'\\');
  path->append_wide(name);
}

// Removes the last component (keeping "C:\").
void parent_of(String* path) {
  int n = path->length_wide();
  const char16_t* w = path->w_str();
  int i = n - 1;
  while (i >= 0 && w[i] != u'\\') --i;
  if (i < 0) return;
  // For "C:\Users\Public" the last backslash is at 8, which leaves "C:\Users". For "C:\Users" it
  // is at 2, and the step to 3 keeps the root's backslash. A path without a backslash is left
  // unchanged.
  if (i == 2 && w[1] == u':') ++i;
  path->set_length(i * 2);
}

void environment_get_w(const char16_t* name, String* out) {
  if (!environment_variable_get(name, out)) out->free();
}

// The first occurrence of " (x86)", exactly, taken out.
void remove_x86(String* path) {
  const char16_t* w = path->w_str();
  int n = path->length_wide();
  static const char16_t kX86[] = u" (x86)";
  for (int i = 0; i + 6 <= n; ++i) {
    // Six UTF-16 characters are 12 bytes.
    if (std::memcmp(w + i, kX86, 12) == 0) {
      path->replace_range_wide(i, 6, nullptr, 0);
      return;
    }
  }
}

// Creates a folder and its missing parents, private to the user.
void folder_create_private(const String& path) {
  // Anything that already exists under this name is left alone, so an existing folder keeps its
  // permissions.
  if (GetFileAttributesW(path.w_str()) != INVALID_FILE_ATTRIBUTES) return;
  String parent = path;
  parent_of(&parent);
  // CreateDirectoryW makes only the last component, so parents come first. The recursion ends at a
  // drive root (3 characters), at an existing folder, or when parent_of could not shorten the
  // path.
  if (parent.length_wide() > 3 && parent.length != path.length) folder_create_private(parent);
  SECURITY_ATTRIBUTES sa = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
  CreateDirectoryW(path.w_str(), &sa);
}

// A folder named by a registry value, as UTF-16 text of at most 4096
// characters; a trailing backslash is removed unless the text is a drive
// root ("C:\"). Empty when the value cannot be read.
void registry_folder_read(HKEY root, const String& key_and_value, String* out) {
  RegistryKey::text_read_path(out, root, key_and_value.c_str(), "", kRegistryWide);
  if (out->length_wide() > 4096) out->set_length(4096 * 2);
  int n = out->length_wide();
  const char16_t* w = out->w_str();
  if (n > 0 && w[n - 1] == u'\\' && !(n == 3 && w[1] == u':')) out->set_length((n - 1) * 2);
}

// A value of the Shell Folders key of the current user, or of the machine.
void shell_folders_value_get(const char* name, bool machine, String* out) {
  String path("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\");
  path.append(name);
  registry_folder_read(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, path, out);
}

// A value of the machine's Windows CurrentVersion key.
void windows_current_version_value_get(const char* name, String* out) {
  String path("Software\\Microsoft\\Windows\\CurrentVersion\\");
  path.append(name);
  registry_folder_read(HKEY_LOCAL_MACHINE, path, out);
}

}  // namespace

int folder_kind_normalize(int kind) {
  if (!os_is_64bit()) return kFolderKindOwn;
  if (kind == kFolderKindNative) return kFolderKind64Bit;
  if (kind == kFolderKind32Bit) return kFolderKindOwn;
  return kind;
}

void special_folder_path_get_w(int csidl, String* out) {
  char16_t buffer[MAX_PATH];
  if (SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) {
    out->assign_wide(buffer, wstr_length(buffer));
  } else {
    // An empty result is the signal on which the callers move to their next source.
    out->free();
  }
}

void appdata_folder_get_w(String* out) {
  special_folder_path_get_w(CSIDL_APPDATA, out);
  if (out->length == 0) shell_folders_value_get("AppData", false, out);
  // This chain ends in a fixed path, so the result is not left empty.
  if (out->length == 0) common_files_folder_get_w(kFolderKindOwn, out);
}

void program_files_folder_get_w(int kind, String* out) {
  kind = folder_kind_normalize(kind);
  if (kind == kFolderKind64Bit) {
    // Windows sets this variable to the 64-bit folder even for 32-bit processes, for which the
    // shell would name the "(x86)" one.
    environment_get_w(u"ProgramW6432", out);
    if (out->length > 0) return;
    // The own kind passes normalization unchanged, so this call takes the branch below and
    // recurses no further.
    program_files_folder_get_w(kFolderKindOwn, out);
    remove_x86(out);
    return;
  }
  special_folder_path_get_w(CSIDL_PROGRAM_FILES, out);
  if (out->length == 0) windows_current_version_value_get("ProgramFilesDir", out);
  if (out->length == 0) out->assign_wide(u"C:\\Program Files");
}

void common_files_folder_get_w(int kind, String* out) {
  kind = folder_kind_normalize(kind);
  if (kind == kFolderKind64Bit) {
    environment_get_w(u"CommonProgramW6432", out);
    if (out->length > 0) return;
    common_files_folder_get_w(kFolderKindOwn, out);
    remove_x86(out);
    return;
  }
  special_folder_path_get_w(CSIDL_PROGRAM_FILES_COMMON, out);
  if (out->length == 0) windows_current_version_value_get("CommonFilesDir", out);
  if (out->length > 0) return;
  // Last resort, built from Program Files: at worst "C:\Program Files\Common Files".
  program_files_folder_get_w(kFolderKindOwn, out);
  append_name(out, u"Common Files");
}

void documents_folder_get_w(String* out) {
  special_folder_path_get_w(CSIDL_PERSONAL, out);
  if (out->length == 0) shell_folders_value_get("Personal", false, out);
  if (out->length == 0) out->assign_wide(u"C:\\My Documents");
}

void system_folder_get_w(String* out) {
  special_folder_path_get_w(CSIDL_SYSTEM, out);
  if (out->length == 0) out->assign_wide(u"C:\\usr\\lib");
}

void system_folder_x86_get_w(String* out) {
  special_folder_path_get_w(CSIDL_SYSTEMX86, out);
  if (out->length == 0) system_folder_get_w(out);
}

void user_profile_folder_get_w(String* out) {
  special_folder_path_get_w(CSIDL_PROFILE, out);
  if (out->length == 0) out->assign_wide(u"C:\\");
}

void profiles_folder_get_w(String* out) {
  user_profile_folder_get_w(out);
  // If the profile lookup fell back to "C:\", parent_of keeps that root, so the result is still a
  // folder.
  parent_of(out);
}

void maker_appdata_folder_get_w(String* out) {
  appdata_folder_get_w(out);
  append_name(out, kProductMakerShortNameW);
  folder_create_private(*out);
}

void product_appdata_folder_get_w(String* out) {
  // The maker's folder is created by this call before the product's folder is added below it. A
  // failed creation is not reported; out holds the path either way.
  maker_appdata_folder_get_w(out);
  append_name(out, kProductNumberW);
  folder_create_private(*out);
}
