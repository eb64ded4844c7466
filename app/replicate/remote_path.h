// Local paths to remote paths: the part of a local file's path below the
// local root, put under the remote root with "/" separators.
#pragma once

#include "core/tw_string.h"

// Turns *path, a full local path (UTF-16, "C:\Site\img\a.png"), into its
// remote path under remote_root ("/www" gives "/www/img/a.png"). False,
// *path unchanged, when either root is empty or the path does not lie under
// the local root. The local root is trimmed and compared exactly (file
// names on this system are case-sensitive), "\" and "/" alike as
// separators. The result always begins with "/". Characters that stand for
// a byte of a Linux name that Windows forbids (U+F000 + the byte: ":",
// "?", a trailing dot or blank, control characters) become that character
// again, so the file goes up under its own name.
bool remote_path_join(String* path, const String& local_root, const String& remote_root);

// The remote root as the run uses it: "\" turned into "/", and a "/" in
// front, so that it names the folder remote_path_join puts files into.
String remote_root_normalize(const String& remote_root);
