// What the configuration's sources share among themselves.
#pragma once

#include "core/tw_string.h"

namespace config_detail {
// Forgets the cipher key (read again from the key file when next needed).
void cipher_forget();
// Forgets the control font's code page that the accessors keep.
void caches_forget();
// Creates a folder with its missing parents, the last one private to the
// user; true when it exists afterwards.
bool private_folder_create(const String& path);
// Creates the file empty and private to the user when it is missing; true
// when it exists afterwards.
bool private_file_create(const String& path);
// A path (an 8-bit path String) as a person reads it, a Linux path, in the
// code page (1252 for the boxes, 65001 for standard error).
String path_shown(const String& path, int code_page);
}  // namespace config_detail
