// The typed-path prompt: where the desktop has no file chooser, the
// system's open, save and folder dialogs ask for a path to be typed (a
// Linux path, or the program's own form), with the dialog's file types
// named, and the question before a file is replaced. Installed into the
// system's dialogs by tools_install (system/tw_shell.h, FileDialogDoor).
#pragma once

#include <string>

#include "core/tw_string.h"
#include "system/tw_shell.h"

// Asks for the path; path holds the start path and, on OK, the answer (the
// program's form). A missing file that must exist, a folder where a file is
// wanted and a path of illegal syntax are reported, and the prompt stays.
bool path_prompt_ask(const PathPromptRequest& request, String* path);
// "<name> already exists.\nDo you want to replace it?"; true for Yes.
bool path_replace_question(HWND owner, const std::u16string& path, const std::u16string& title);

// The prompt's text for a request: what to type, and the file types of
// the filter list.
String path_prompt_text(const PathPromptRequest& request);
