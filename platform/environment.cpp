#include "platform/environment.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/text_units.h"

extern char** environ;

namespace {

std::vector<std::string> process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return proc_cmdline_split(all);
}

struct CommandLines {
  std::u16string wide;
  std::string ansi;
};

const CommandLines& command_lines() {
  static CommandLines* lines = [] {
    auto* l = new CommandLines;
    l->wide = command_line_from_arguments(process_arguments());
    l->ansi = platform_text::to_cp1252(l->wide);
    return l;
  }();
  return *lines;
}

std::mutex& environment_mutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// The value of a variable, exact name first, then without regard to case.
bool variable_find(const std::string& name, std::string* value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  if (const char* v = std::getenv(name.c_str())) {
    *value = v;
    return true;
  }
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq && static_cast<size_t>(eq - *e) == name.size() && strncasecmp(*e, name.c_str(), name.size()) == 0) {
      *value = eq + 1;
      return true;
    }
  }
  return false;
}

std::u16string expand(const std::u16string& source) {
  std::u16string out;
  size_t i = 0;
  while (i < source.size()) {
    if (source[i] == u'%') {
      size_t end = source.find(u'%', i + 1);
      if (end != std::u16string::npos && end > i + 1) {
        std::string value;
        if (variable_find(platform_text::to_utf8(source.substr(i + 1, end - i - 1)), &value)) {
          out += platform_text::from_utf8(value);
          i = end + 1;
          continue;
        }
        // An unknown name stays; its closing % may open the next reference.
        out += source.substr(i, end - i);
        i = end;
        continue;
      }
    }
    out.push_back(source[i++]);
  }
  return out;
}

// A switch whose value is quoted as it would be typed on Windows
// (/s"C:\My Site"): its quotes come in pairs and every blank or line break
// lies between them. It goes into the line as it stands, so the program
// reads the switch with its quoted value; quoted as a whole it would read
// as a parameter.
bool switch_value_quoted(const std::u16string& wide) {
  if (wide.size() < 2 || (wide[0] != u'/' && wide[0] != u'-')) return false;
  bool inside = false, quoted = false;
  for (char16_t c : wide) {
    if (c == u'"') {
      inside = !inside;
      quoted = true;
    } else if (!inside && (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')) {
      return false;
    }
  }
  return quoted && !inside;
}

}  // namespace

std::vector<std::string> proc_cmdline_split(const std::string& bytes) {
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') {
      args.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < bytes.size()) args.push_back(bytes.substr(start));
  return args;
}

std::u16string command_line_argument(const std::string& argument, bool program) {
  struct stat st;
  if (argument.empty() || stat(argument.c_str(), &st) != 0) return platform_text::from_utf8(argument);
  if (argument[0] == '/') return linux_path_to_windows(argument);
  // A relative name that exists is passed whole too, so that every name
  // Linux allows ("a:b", "x\"y", a trailing blank) reaches the program as
  // itself; "-" begins a switch, and the program's own name stays as typed.
  if (program || argument[0] == '-') return platform_text::from_utf8(argument);
  char folder[4096];
  if (!getcwd(folder, sizeof folder)) return platform_text::from_utf8(argument);
  std::string full = folder;
  if (full.empty() || full.back() != '/') full.push_back('/');
  return linux_path_to_windows(full + argument);
}

bool command_line_switch_value_quoted(const std::u16string& wide) { return switch_value_quoted(wide); }

std::u16string command_line_quote(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& wide = arguments[i];
    bool quote = wide.empty() && i > 0;
    for (char16_t c : wide) quote = quote || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"';
    if (i > 0) line.push_back(u' ');
    if (!quote || switch_value_quoted(wide)) {
      line += wide;
      continue;
    }
    // Inside the quotes a quote is doubled (both readings take "" as one),
    // and backslashes that stand before a quote or the closing one are
    // doubled for the run-time library's reading, which would otherwise
    // take the quote as escaped. (Paths reach here as drive paths, which
    // never end in a backslash.)
    line.push_back(u'"');
    size_t backslashes = 0;
    for (char16_t c : wide) {
      if (c == u'\\') {
        ++backslashes;
        continue;
      }
      line.append(c == u'"' ? 2 * backslashes : backslashes, u'\\');
      backslashes = 0;
      line.push_back(c);
      if (c == u'"') line.push_back(u'"');
    }
    line.append(2 * backslashes, u'\\');
    line.push_back(u'"');
  }
  return line;
}

std::u16string command_line_from_arguments(const std::vector<std::string>& arguments) {
  std::vector<std::u16string> wide;
  wide.reserve(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) wide.push_back(command_line_argument(arguments[i], i == 0));
  return command_line_quote(wide);
}

const WCHAR* GetCommandLineW() { return command_lines().wide.c_str(); }

const char* GetCommandLineA() { return command_lines().ansi.c_str(); }

DWORD GetEnvironmentVariableW(const WCHAR* name, WCHAR* buffer, DWORD size) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string value;
  {
    std::lock_guard<std::mutex> lock(environment_mutex());
    if (!variable_find(platform_text::to_utf8(std::u16string(name, platform_text::length(name))), &value)) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
  }
  std::u16string wide = platform_text::from_utf8(value);
  if (!buffer || size < wide.size() + 1) return static_cast<DWORD>(wide.size() + 1);
  std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(wide.size());
}

BOOL SetEnvironmentVariableW(const WCHAR* name, const WCHAR* value) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string n = platform_text::to_utf8(std::u16string(name, platform_text::length(name)));
  if (n.find('=') != std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(environment_mutex());
  int rc =
      value ? setenv(n.c_str(), platform_text::to_utf8(std::u16string(value, platform_text::length(value))).c_str(), 1)
            : unsetenv(n.c_str());
  if (rc != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

DWORD ExpandEnvironmentStringsW(const WCHAR* source, WCHAR* buffer, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out;
  {
    std::lock_guard<std::mutex> lock(environment_mutex());
    out = expand(std::u16string(source, platform_text::length(source)));
  }
  DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (buffer && size >= needed) std::memcpy(buffer, out.c_str(), needed * sizeof(WCHAR));
  return needed;
}

DWORD ExpandEnvironmentStringsA(const char* source, char* buffer, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string out;
  {
    std::lock_guard<std::mutex> lock(environment_mutex());
    out = platform_text::to_cp1252(expand(platform_text::from_cp1252(source, std::strlen(source))));
  }
  DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (buffer && size >= needed) std::memcpy(buffer, out.c_str(), needed);
  return needed;
}
