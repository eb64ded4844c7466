// A file or folder a person names on the command line, as the program's
// drive path: the parameters of the batch modes, the value of /s, the help
// viewer's document and its keyword file (/t).
#pragma once

#include "core/tw_string.h"

// The full drive path the typed path names. It may be a Linux path
// ("/home/ann/site"), the drive form the command line gives a path that
// exists ("C:\home\ann\site"), or relative to the current folder
// ("site/public", "./site", "../site", "-x/in"); "/" and "\" both separate,
// doubled separators count once, "." and ".." are resolved, and every name
// keeps what Linux allows in it (a blank or a dot at its end, a quote, ":").
// Nothing is trimmed.
String command_line_path_resolve(const String& typed);
