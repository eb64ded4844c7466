// File and folder permissions: copying one object's permissions to
// another, taking ownership, privileges, and the framework's requests to
// open a shared file or folder "to everyone".
//
// On Linux permissions are the mode bits and the owner and group (where the
// process may set them). Nothing is ever opened to everyone: the "open to
// everyone" operations check the object, clear its read-only, hidden and
// system attributes as far as they can, and keep its permissions as they
// are. Windows privileges do not exist here.
//
// Results are 0 or a Windows error code.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Object types.
constexpr int kSecurityFileObject = 1;
constexpr int kSecurityRegistryKey = 4;

// ERROR_INVALID_PARAMETER for a missing name. Files and folders: the
// target gets the source's permission bits, and its owner and group where
// permitted. Registry keys share their store's protection: nothing to copy.
uint32_t security_dacl_copy(const char16_t* source, const char16_t* target, int object_type);
uint32_t file_dacl_copy(const char16_t* source, const char16_t* target);
// Makes the process's user the owner (ERROR_ACCESS_DENIED when it may not).
uint32_t security_owner_take(const char16_t* name, int object_type);
// ERROR_INVALID_PARAMETER for an empty name; the object's error when it
// cannot be read; else 0, leaving its permissions as they are.
uint32_t security_open_to_everyone(const char16_t* name, int object_type);
// ERROR_BAD_PATHNAME for an empty path, ERROR_PATH_NOT_FOUND for a missing
// folder; else the attributes are cleared and security_open_to_everyone.
uint32_t folder_open_to_everyone(const char* path);
uint32_t folder_open_to_everyone_w(const char16_t* path);
// ERROR_INVALID_NAME for an empty path, ERROR_FILE_NOT_FOUND for a missing
// file; else as the folder form.
uint32_t file_open_to_everyone(const char* path);
uint32_t file_open_to_everyone_w(const char16_t* path);
// No privileges exist here: false with ERROR_CALL_NOT_IMPLEMENTED.
bool privilege_set(const char* name, bool enable, void* process);
