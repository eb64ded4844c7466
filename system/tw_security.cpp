/*
 * Checks names and object types, then hands the work to the platform's file security calls,
 * passing their error codes back unchanged. The 8-bit forms widen the path and call their UTF-16
 * twins. Those meet in one helper that checks the object's kind, clears attributes and ends in a
 * read of the object's security.
 */
#include "system/tw_security.h"

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "system/tw_system_private.h"

namespace {

bool security_name_empty(const char16_t* text) { return !text || !*text; }

// A path of the wrong kind is reported as a missing one: a plain file given to the folder form
// yields ERROR_PATH_NOT_FOUND.
uint32_t security_path_open_to_everyone(const char16_t* path, bool folder) {
  DWORD attributes = GetFileAttributesW(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a folder.
  bool is_folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (attributes == INVALID_FILE_ATTRIBUTES || is_folder != folder)
    return folder ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
  DWORD cleared = attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // The result is not looked at, so a failed clearing does not change the code returned below.
  if (cleared != attributes) SetFileAttributesW(path, cleared);
  return security_open_to_everyone(path, kSecurityFileObject);
}

}  // namespace

uint32_t security_dacl_copy(const char16_t* source, const char16_t* target, int object_type) {
  if (security_name_empty(source) || security_name_empty(target)) return ERROR_INVALID_PARAMETER;
  // The names are checked first, so an empty one is an error even for object types that have
  // nothing to copy.
  if (object_type != kSecurityFileObject) return 0;
  FileSecurity security;
  if (DWORD e = file_security_get(source, &security)) return e;
  return file_security_set(target, security, true);
}

uint32_t file_dacl_copy(const char16_t* source, const char16_t* target) {
  return security_dacl_copy(source, target, kSecurityFileObject);
}

uint32_t security_owner_take(const char16_t* name, int object_type) {
  if (security_name_empty(name)) return ERROR_INVALID_PARAMETER;
  if (object_type != kSecurityFileObject) return 0;
  return file_owner_take(name);
}

uint32_t security_open_to_everyone(const char16_t* name, int object_type) {
  if (security_name_empty(name)) return ERROR_INVALID_PARAMETER;
  if (object_type != kSecurityFileObject) return 0;
  FileSecurity security;
  // The security read here is dropped; the call serves only to return the object's error code.
  return file_security_get(name, &security);
}

uint32_t folder_open_to_everyone_w(const char16_t* path) {
  if (security_name_empty(path)) return ERROR_BAD_PATHNAME;
  return security_path_open_to_everyone(path, true);
}

uint32_t folder_open_to_everyone(const char* path) {
  if (!path || !*path) return ERROR_BAD_PATHNAME;
  return folder_open_to_everyone_w(system_private::path_widen_text(path).w_str());
}

uint32_t file_open_to_everyone_w(const char16_t* path) {
  if (security_name_empty(path)) return ERROR_INVALID_NAME;
  return security_path_open_to_everyone(path, false);
}

uint32_t file_open_to_everyone(const char* path) {
  if (!path || !*path) return ERROR_INVALID_NAME;
  return file_open_to_everyone_w(system_private::path_widen_text(path).w_str());
}

bool privilege_set(const char*, bool, void*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}
