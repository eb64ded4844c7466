/*
 * Turns a Windows launch request into one spawned child process. ShellExecuteA widens its texts
 * and calls ShellExecuteW, which checks the verb and the working folder, then sends a URL to the
 * desktop opener, runs a program with its split arguments, or hands another existing file or
 * folder to the desktop opener. Every outcome ends in a small integer dressed as an HINSTANCE,
 * with the last error set beside it. Nothing is kept between calls.
 */
#include "platform/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/text_units.h"

extern char** environ;

#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif

namespace {

HINSTANCE result_of(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// Pairs the two answers a caller may look at: the small SE_ERR code as the result and the detailed
// reason as the last error.
HINSTANCE failure(intptr_t code, DWORD error) {
  SetLastError(error);
  return result_of(code);
}

// A null text becomes an empty one, so the code after it tests only for empty.
std::u16string text_of(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// Compares without regard to ASCII case; name must be given in lower case, since only the verb's
// letters are lowered. The length test at the end rejects longer verbs: "Open" matches "open",
// "opened" stops at i = 4 of 6 and does not.
bool verb_is(const std::u16string& verb, const char* name) {
  size_t i = 0;
  for (; name[i]; ++i) {
    if (i >= verb.size()) return false;
    char16_t c = verb[i];
    if (c >= u'A' && c <= u'Z') c += 32;
    if (c != static_cast<unsigned char>(name[i])) return false;
  }
  return i == verb.size();
}

// A scheme of two letters or more and a colon: "https:", "mailto:", "file:".
// A drive letter ("C:") is one letter and names a path.
bool is_url(const std::u16string& file) {
  // Digits, "+", "-" and "." count only after the first letter. "https:" stops at i = 5 on the
  // colon and is a URL, "C:" stops at i = 1 and is not, and "readme.txt" runs to its end without a
  // colon and is not.
  size_t i = 0;
  while (i < file.size() && ((file[i] >= u'a' && file[i] <= u'z') || (file[i] >= u'A' && file[i] <= u'Z') ||
                             (i > 0 && ((file[i] >= u'0' && file[i] <= u'9') || file[i] == u'+' || file[i] == u'-' ||
                                        file[i] == u'.'))))
    ++i;
  return i >= 2 && i < file.size() && file[i] == u':';
}

// The parameters, split by the run-time library's rules, drive paths as
// Linux paths.
void arguments_add(std::vector<std::string>* args, LPCWSTR parameters) {
  // The splitter expects a program name first, so a dummy "x" stands in its place and the loop
  // starts at 1. Null parameters leave just the "x" and add nothing.
  std::vector<std::u16string> split = command_line_split(u"x " + text_of(parameters));
  for (size_t i = 1; i < split.size(); ++i) args->push_back(argument_to_linux(split[i]));
}

bool has_separator(const std::u16string& s) { return s.find_first_of(u"\\/:") != std::u16string::npos; }

// Starts args[0] (searched on PATH when search is set) in the folder (empty:
// this process's); a thread collects it.
bool spawn(const std::vector<std::string>& args, const std::string& folder, bool search, int* error) {
  *error = platform_spawn_detached(args, folder.empty() ? nullptr : folder.c_str(), search);
  return *error == 0;
}

// Errors without a case of their own, such as a file that is no valid executable, become
// ERROR_BAD_FORMAT.
DWORD error_from_errno(int e) {
  switch (e) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_BAD_FORMAT;
  }
}

// 42 is simply a value above 32, which callers read as success. On failure the result has just
// three forms: ERROR_BAD_FORMAT also gives SE_ERR_FNF, and the last error alone tells it from a
// missing file.
HINSTANCE started_or_failed(bool started, int error) {
  if (started) {
    SetLastError(0);
    return result_of(42);
  }
  DWORD code = error_from_errno(error);
  return failure(code == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : code == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF,
                 code);
}

HINSTANCE open_with_desktop(const std::string& target, const std::string& folder) {
  int error = 0;
  if (spawn({"xdg-open", target}, folder, true, &error)) {
    SetLastError(0);
    return result_of(42);
  }
  // The folder was checked before, so ENOENT is read as xdg-open itself not being on PATH.
  if (error == ENOENT) return failure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  return started_or_failed(false, error);
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb_text, LPCWSTR file_text, LPCWSTR parameters, LPCWSTR folder_text, int) {
  std::u16string verb = text_of(verb_text), file = text_of(file_text), folder = text_of(folder_text);
  if (file.empty()) return failure(SE_ERR_FNF, ERROR_INVALID_NAME);
  bool open = verb.empty() || verb_is(verb, "open");
  if (verb_is(verb, "runas")) return failure(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
  if (!open && !verb_is(verb, "edit") && !verb_is(verb, "explore")) return failure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);

  std::string linux_folder;
  // The folder is checked before anything starts, so a bad one is reported as SE_ERR_PNF and not
  // as a failed start.
  if (!folder.empty() && !windows_path_to_linux(folder.c_str(), &linux_folder))
    return failure(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
  struct stat st;
  if (!linux_folder.empty() && (stat(linux_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return failure(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);

  if (is_url(file) && !(file.size() > 1 && file[1] == u':')) return open_with_desktop(platform_text::to_utf8(file), linux_folder);

  // A relative path is taken from the folder.
  std::u16string full = file;
  bool absolute = (file.size() >= 2 && file[1] == u':') || file[0] == u'\\' || file[0] == u'/';
  if (!absolute && !folder.empty() && has_separator(file)) full = folder + u"\\" + file;
  // A bare name is taken from the folder only when it exists there; otherwise it stays bare, so
  // that the PATH search below can still find it.
  if (!absolute && !folder.empty() && !has_separator(file)) {
    std::u16string candidate = folder + u"\\" + file;
    std::string path;
    if (windows_path_to_linux(candidate.c_str(), &path) && stat(path.c_str(), &st) == 0) full = candidate;
  }

  std::string path;
  // When found is true, st describes this very path; the test for a program below relies on that.
  bool found = windows_path_to_linux(full.c_str(), &path) && stat(path.c_str(), &st) == 0;
  if (!found) {
    // A bare program name is looked for on PATH.
    if (open && !has_separator(file)) {
      std::vector<std::string> args{platform_text::to_utf8(file)};
      arguments_add(&args, parameters);
      int error = 0;
      bool started = spawn(args, linux_folder, true, &error);
      return started_or_failed(started, error);
    }
    // Tells a missing folder from a missing file: for "C:\docs\a.txt" the parent is "C:\docs", and
    // if that does not exist the answer is SE_ERR_PNF, else SE_ERR_FNF. A name without a slash has
    // an empty parent and gives SE_ERR_FNF.
    std::u16string parent = full.substr(0, full.find_last_of(u"\\/") == std::u16string::npos ? 0 : full.find_last_of(u"\\/"));
    std::string parent_path;
    if (!parent.empty() && !(windows_path_to_linux(parent.c_str(), &parent_path) && stat(parent_path.c_str(), &st) == 0))
      return failure(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
    return failure(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  }
  // Folders usually carry the execute bit too, so the regular file test keeps them out.
  bool program = S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  // With "edit" or "explore" even an executable file goes to the desktop opener and is not run.
  if (open && program) {
    std::vector<std::string> args{path};
    arguments_add(&args, parameters);
    int error = 0;
    bool started = spawn(args, linux_folder, false, &error);
    return started_or_failed(started, error);
  }
  return open_with_desktop(path, linux_folder);
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int show) {
  auto widen = [](LPCSTR text) -> std::u16string {
    if (!text) return std::u16string();
    // The length -1 makes the count include the terminator, which the resize takes off again:
    // "abc" gives n = 4 and a text of 3 characters. A failed conversion gives an empty text.
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::u16string out(n > 0 ? n : 1, u'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
  };
  std::u16string v = widen(verb), f = widen(file), p = widen(parameters), d = widen(folder);
  return ShellExecuteW(owner, verb ? v.c_str() : nullptr, f.c_str(), parameters ? p.c_str() : nullptr,
                       folder ? d.c_str() : nullptr, show);
}
