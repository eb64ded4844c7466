// Starting a program with an argument vector: each argument is passed as it
// is, never through a shell and never re-split by quoting rules.
#pragma once

#include <vector>

#include "core/tw_string.h"

// Starts the program (the first UTF-16 argument; a drive path or a path of
// the program's folder) with the arguments that follow, in the folder
// (UTF-16; null: this process's folder). Drive paths among the arguments
// (C:\...) are handed over as the Linux paths they stand for. The child is
// collected when it ends. False (with the last error set) when it could not
// be started.
bool program_spawn(const std::vector<String>& arguments, const String* folder);

// ---- Programs found on PATH, and files that would run as programs ----
// program_spawn with a bare program name (no separator) looked for on PATH,
// as a shell finds it.
bool program_spawn_searched(const std::vector<String>& arguments, const String* folder);
// The file (UTF-16, the program's form) is a regular file that this user
// may execute: opening it through the shell would run it.
bool file_is_program_w(const String& path);
