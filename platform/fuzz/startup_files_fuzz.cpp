// Fuzz target: the texts the program reads from the system while it starts:
// the user's user-dirs.dirs (the documents folder), /etc/os-release (the
// system's name for reports) and /proc/self/cmdline (the command line).
// The first byte chooses the reader. A documents folder is an absolute
// path on one line, the system's name is never empty and never breaks a
// line, and the arguments of a command line are exactly its zero-separated
// pieces, put together into a Windows command line without a zero unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/shell_folders.h"
#include "platform/version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::string folder = user_dirs_documents_folder(text, "/home/ann");
      if (!folder.empty() && folder[0] != '/') std::abort();
      if (folder.find('\n') != std::string::npos) std::abort();
      break;
    }
    case 1: {
      std::u16string name = os_release_pretty_name(text);
      if (name.empty() || name.find(u'\n') != std::u16string::npos) std::abort();
      break;
    }
    default: {
      std::vector<std::string> arguments = proc_cmdline_split(text);
      std::string joined;
      for (const std::string& a : arguments) {
        if (a.find('\0') != std::string::npos) std::abort();
        joined += a;
        joined.push_back('\0');
      }
      if (joined != text && joined != text + '\0') std::abort();
      // Arguments that begin with "/" are looked up in the file system: keep
      // the fuzzer out of it.
      for (std::string& a : arguments)
        if (!a.empty() && a[0] == '/') a[0] = '-';
      std::u16string line = command_line_from_arguments(arguments);
      if (line.find(u'\0') != std::u16string::npos) std::abort();
      break;
    }
  }
  return 0;
}
