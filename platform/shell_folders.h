// The shell's special folders, answered from Linux: the user's folders come
// from the XDG base directories, the program's shared folders lie beside
// the installed program.
//
//   CSIDL_APPDATA            $XDG_CONFIG_HOME, else ~/.config
//   CSIDL_LOCAL_APPDATA      $XDG_DATA_HOME, else ~/.local/share
//   CSIDL_PERSONAL           $XDG_DOCUMENTS_DIR, else the one named in
//                            ~/.config/user-dirs.dirs, else ~/Documents
//   CSIDL_PROFILE            $HOME (else the password database's entry)
//   CSIDL_PROGRAM_FILES(X86) the folder that holds the program's folder
//   CSIDL_PROGRAM_FILES_COMMON(X86)  <program folder>/common
//   CSIDL_COMMON_APPDATA     <program folder>/data
//   CSIDL_SYSTEM(X86)        /usr/lib
// XDG variables that do not hold an absolute path are ignored, as the XDG
// rules say. Other CSIDL values fail.
#pragma once

#include <string>

#include "platform/windows_types.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROFILE 0x0028
#define CSIDL_SYSTEMX86 0x0029
#define CSIDL_PROGRAM_FILESX86 0x002A
#define CSIDL_PROGRAM_FILES_COMMON 0x002B
#define CSIDL_PROGRAM_FILES_COMMONX86 0x002C
#define CSIDL_FLAG_CREATE 0x8000

// Writes the folder of a CSIDL (MAX_PATH characters at most, terminator
// included) to path. With create, a missing folder is made, private to the
// user when it is one of the user's own folders. FALSE for unknown CSIDLs
// and for paths that do not fit.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);

// The documents folder a user-dirs.dirs text names: the first line that
// begins with XDG_DOCUMENTS_DIR=" gives the text up to its last quote, with
// a leading "$HOME" replaced by home; empty when there is no such line or
// its folder is not an absolute path.
std::string user_dirs_documents_folder(const std::string& text, const std::string& home);

// The user's home folder ($HOME, else the password database's entry, else
// "/") and configuration folder ($XDG_CONFIG_HOME, else ~/.config), as Linux
// paths without a trailing slash (except "/").
std::string linux_home_folder();
std::string linux_config_folder();
