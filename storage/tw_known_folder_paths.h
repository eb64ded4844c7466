// The known folders as 8-bit path Strings (a name outside the ANSI code
// page gives the "|" UTF-8 form), and the framework's two folders: the user
// folder (per user; holds "globals.ini" and "settings.ini") and the global
// folder (shared by all users), whose values the configuration start-up sets.
#pragma once

#include "core/tw_string.h"
#include "system/tw_known_folders.h"

void appdata_folder_get(String* out);
void common_files_folder_get(int kind, String* out);
void program_files_folder_get(int kind, String* out);
void documents_folder_get(String* out);
void system_folder_get(String* out);
void system_folder_x86_get(String* out);
void maker_appdata_folder_get(String* out);
void product_appdata_folder_get(String* out);

// The stored values (empty when unset).
const String& user_folder_get();
const String& global_folder_get();
void user_folder_get_w(String* out);
void global_folder_get_w(String* out);
void user_folder_set(const String& path);
void global_folder_set(const String& path);
