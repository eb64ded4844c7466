// Opening a file in a text editor without ever running it: the path boxes'
// "Edit" and "Open" and the file list's "Edit files" come here.
//
// A file the user could execute is refused (the desktop's opener, or the
// shell's "open", would run it). Otherwise the editor named by $VISUAL, else
// $EDITOR, is started with the file as its last argument (the variable's
// words, split at blanks, are the program and its first arguments; no shell
// reads them); without either, the desktop's opener (xdg-open) is asked,
// and only for a file whose type is text. Each program is started with an
// argument vector.
#pragma once

#include "core/tw_string.h"

// Starts the editor on the file (UTF-16, the program's form). Empty when
// it was started; otherwise why not (UTF-16), to be reported by the caller.
String file_editor_start(const String& path);
