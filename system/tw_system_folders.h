// The system's folders: the temporary folder and the Windows folder.
#pragma once

#include "core/tw_string.h"

// The temporary folder without a trailing backslash, found once and kept:
// the system's temporary folder, else the Windows folder's "temp", else
// "c:\temp" (created). UTF-16 / 8-bit path.
String temp_folder_get_w();
String temp_folder_get();
// The Windows folder: 8-bit / UTF-16.
String windows_folder_get();
String windows_folder_get_w();
