// Starting a program with an argument vector.
#include "system/tw_program_spawn.h"

#include <cerrno>
#include <string>

#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/win_errors.h"

namespace {

std::u16string spawn_units(const String& wide) {
  return std::u16string(wide.w_str() ? wide.w_str() : u"", wide.length_wide());
}

}  // namespace

bool program_spawn(const std::vector<String>& arguments, const String* folder) {
  if (arguments.empty() || arguments[0].length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::vector<std::string> args;
  args.reserve(arguments.size());
  for (const String& a : arguments) args.push_back(argument_to_linux(spawn_units(a)));
  std::string dir = folder && folder->length ? argument_to_linux(spawn_units(*folder)) : std::string();
  int rc = platform_spawn_detached(args, dir.empty() ? nullptr : dir.c_str(), false);
  if (rc != 0) {
    SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_GEN_FAILURE);
    return false;
  }
  return true;
}
