/*
 * Maps Windows folder numbers to Linux paths and writes them back in Windows form.
 * SHGetSpecialFolderPathW picks the path from the environment, the user-dirs file, the password
 * database or the location of the running executable, makes it on request and then converts it.
 * The home folder is the base of the user's fallbacks, and its lookup never gives an empty text,
 * which the helpers rely on when they look at its last character. Nothing is cached, so a changed
 * environment shows at the next call.
 */
#include "platform/shell_folders.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_names.h"

namespace {

std::string home_folder() { return linux_home_folder(); }

std::string xdg_folder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home = home_folder();
  // Keeps a home of "/" from giving a double slash: "/" becomes "/.config", "/home/u" becomes
  // "/home/u/.config".
  if (home.back() != '/') home.push_back('/');
  return home + fallback;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in the user-dirs file.
std::string documents_folder() {
  const char* value = std::getenv("XDG_DOCUMENTS_DIR");
  if (value && value[0] == '/') return value;
  std::string home = home_folder();
  // A missing or unreadable file reads as an empty text, which names no folder, so the search goes
  // on to the fallback below.
  std::ifstream file(xdg_folder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string path = user_dirs_documents_folder(text, home);
  if (!path.empty()) return path;
  if (home.back() != '/') home.push_back('/');
  return home + "Documents";
}

std::string program_folder() {
  std::vector<char> buffer(4096);
  // readlink writes no terminator, so the path is built from the returned length.
  // "/opt/app/bin/prog" gives "/opt/app/bin".
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "/";
  std::string path(buffer.data(), static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string parent_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return path.substr(0, slash);
}

// Makes a folder and its missing parents.
void make_folders(const std::string& path, mode_t mode) {
  if (path.size() <= 1) return;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return;
  make_folders(parent_of(path), mode);
  mkdir(path.c_str(), mode);
}

}  // namespace

std::string user_dirs_documents_folder(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The key takes in the opening quote, so the value starts right at key.size(), which is 19.
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t end = line.rfind('"');
    // With no closing quote the last quote is the opening one at 18, and an empty value has its
    // closing quote at 19; both end the search without a folder.
    if (end <= key.size()) break;
    std::string path = line.substr(key.size(), end - key.size());
    // With home "/home/u" the value "$HOME/Docs" becomes "/home/u/Docs".
    if (path.compare(0, 5, "$HOME") == 0) path = home + path.substr(5);
    if (!path.empty() && path[0] == '/') return path;
    break;
  }
  return std::string();
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The flag inside csidl asks for creation just as the parameter does. The switch masks it off:
  // 0x801A is looked up as 0x1A.
  create = create || (csidl & CSIDL_FLAG_CREATE);
  std::string folder;
  bool user_owned = true;
  switch (csidl & 0xFF) {
    case CSIDL_APPDATA: folder = xdg_folder("XDG_CONFIG_HOME", ".config"); break;
    case CSIDL_LOCAL_APPDATA: folder = xdg_folder("XDG_DATA_HOME", ".local/share"); break;
    case CSIDL_PERSONAL: folder = documents_folder(); break;
    case CSIDL_PROFILE: folder = home_folder(); break;
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILESX86:
      folder = parent_of(program_folder());
      user_owned = false;
      break;
    case CSIDL_PROGRAM_FILES_COMMON:
    case CSIDL_PROGRAM_FILES_COMMONX86:
      folder = program_folder() + "/common";
      user_owned = false;
      break;
    case CSIDL_COMMON_APPDATA:
      folder = program_folder() + "/data";
      user_owned = false;
      break;
    case CSIDL_SYSTEM:
    case CSIDL_SYSTEMX86:
      folder = "/usr/lib";
      user_owned = false;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  // The user's own folders are closed to others (0700); the program's shared ones stay readable
  // for everyone (0755).
  if (create) make_folders(folder, user_owned ? 0700 : 0755);
  std::u16string windows = linux_path_to_windows(folder);
  // A length equal to MAX_PATH is refused too, because the terminator needs the last place.
  if (windows.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  std::memcpy(path, windows.data(), windows.size() * sizeof(char16_t));
  path[windows.size()] = 0;
  return TRUE;
}

std::string linux_home_folder() {
  const char* home = std::getenv("HOME");
  std::string folder = "/";
  // The strings that pw points to lie in this buffer, so it must live until the folder has been
  // copied out of it.
  std::vector<char> buffer(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (home && home[0] == '/') {
    folder = home;
  } else if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
             found->pw_dir[0] == '/') {
    folder = found->pw_dir;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string linux_config_folder() {
  // The variable's value is taken as it was written, so slashes at its end are cut off here:
  // "/x/cfg/" becomes "/x/cfg".
  std::string folder = xdg_folder("XDG_CONFIG_HOME", ".config");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}
