// Starting a program with an argument vector.
#include "system/tw_program_spawn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/win_errors.h"

namespace {

std::u16string spawn_units(const String& wide) {
  return std::u16string(wide.w_str() ? wide.w_str() : u"", wide.length_wide());
}

// Both public entries end here and differ only in search. The first argument names the program and
// must not be empty; the later ones are not checked.
bool spawn_with(const std::vector<String>& arguments, const String* folder, bool search) {
  if (arguments.empty() || arguments[0].length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::vector<std::string> args;
  args.reserve(arguments.size());
  for (const String& a : arguments) args.push_back(argument_to_linux(spawn_units(a)));
  // An empty folder counts as none.
  std::string dir = folder && folder->length ? argument_to_linux(spawn_units(*folder)) : std::string();
  int rc = platform_spawn_detached(args, dir.empty() ? nullptr : dir.c_str(), search);
  if (rc != 0) {
    // rc is an errno value; anything but a missing file or denied access becomes
    // ERROR_GEN_FAILURE.
    SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_GEN_FAILURE);
    return false;
  }
  return true;
}

}  // namespace

bool program_spawn(const std::vector<String>& arguments, const String* folder) {
  return spawn_with(arguments, folder, false);
}

bool program_spawn_searched(const std::vector<String>& arguments, const String* folder) {
  return spawn_with(arguments, folder, true);
}

bool file_is_program_w(const String& path) {
  std::string linux_path;
  if (path.length == 0 || !windows_path_to_linux(path.w_str(), &linux_path)) return false;
  struct stat st;
  // stat follows symbolic links, so a link to a program counts. The S_ISREG test is needed because
  // folders usually carry execute permission too, and access alone would accept them.
  return stat(linux_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(linux_path.c_str(), X_OK) == 0;
}
