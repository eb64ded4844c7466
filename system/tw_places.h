// What the framework's file and folder pickers start from: the roots of the
// file systems a person browses, and the text that names a file's type.
#pragma once

#include <vector>

#include "core/tw_string.h"

// One root of the pickers' folder tree.
struct FolderRoot {
  String display;  // UTF-16, as a person reads it: "/", "/home/ann", "/mnt/usb"
  String path;     // UTF-16, the program's form: "C:\", "C:\home\ann"
};

// "/", the home folder and the mounted file systems that hold files (pseudo
// file systems left out), each once.
std::vector<FolderRoot> folder_roots_get();

// The type text of a file name (UTF-16): the desktop's description of its
// type ("PNG image"), else the extension without its dot followed by
// " File" ("dulm File"), and "File" for a name without an extension.
String file_type_text_get(const String& wide_name);
