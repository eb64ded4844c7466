// Known folders: the standard folders (application data, Common Files,
// Program Files, Documents, the system folder, the user's profile) found
// through a chain of sources, first non-empty wins, down to a fixed
// default, so a lookup always gives a folder text. Results are UTF-16
// Strings without a trailing backslash. The 8-bit path forms and the
// framework's user and global folders are in storage/tw_known_folder_paths.h.
#pragma once

#include "core/tw_string.h"

// Folder kinds of Program Files and Common Files.
constexpr int kFolderKind32Bit = 1;   // the 32-bit folder
constexpr int kFolderKind64Bit = 2;   // the 64-bit folder
constexpr int kFolderKindOwn = 3;     // the folder that fits this program (the default)
constexpr int kFolderKindNative = 4;  // the system's native folder
// On a 64-bit system the native kind becomes the 64-bit one and the 32-bit
// kind the program's own; on a 32-bit system every kind becomes the
// program's own.
int folder_kind_normalize(int kind);

// The shell's folder of a CSIDL, not created; empty when there is none.
void special_folder_path_get_w(int csidl, String* out);

void appdata_folder_get_w(String* out);
void common_files_folder_get_w(int kind, String* out);
void program_files_folder_get_w(int kind, String* out);
void documents_folder_get_w(String* out);
void system_folder_get_w(String* out);
void system_folder_x86_get_w(String* out);
void user_profile_folder_get_w(String* out);
void profiles_folder_get_w(String* out);
// The maker's folder in the application data folder, and the product's
// folder in it (named by the product number); created when missing,
// private to the user.
void maker_appdata_folder_get_w(String* out);
void product_appdata_folder_get_w(String* out);
