/*
 * Launches files, folders and command lines, and shows message boxes. Every launch ends in
 * shell_execute_w, the one caller of ShellExecuteW; the functions before it only convert texts to
 * UTF-16, resolve file links, tidy folder paths or split a command line. Failures come back as
 * false with the reason in the thread's last error. The message boxes stand apart from this path
 * and go straight to the fatal box.
 */
#include "system/tw_shell.h"

#include <cstdio>
#include <string>

#include "core/tw_codec.h"
#include "core/tw_product.h"
#include "platform/codepage.h"
#include "platform/fatal_box.h"
#include "platform/file.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "system/tw_known_folders.h"
#include "system/tw_system_private.h"

namespace {

// A UTF-16 String of an 8-bit text: "|" + UTF-8 as a path, else the ANSI
// code page.
String widened(const char* text, bool path) {
  if (path) return system_private::path_widen_text(text);
  String out;
  if (text) multibyte_to_wide(text, INT_MAX, &out, -1);
  return out;
}

// Keeps an argument that was not given null instead of turning it into an empty text. The pointer
// belongs to the String passed in, which must outlive its use.
const char16_t* wide_or_null(const char* text, const String& wide) { return text ? wide.w_str() : nullptr; }

bool exists(const String& wide) { return GetFileAttributesW(wide.w_str()) != INVALID_FILE_ATTRIBUTES; }

bool launched(HINSTANCE result) {
  // ShellExecuteW returns a number posing as a handle: above 32 is success, while 32 or less, such
  // as 2 for a missing file, is a failure. In that case the last error is left as the call set it.
  if (reinterpret_cast<intptr_t>(result) > 32) {
    SetLastError(0);
    return true;
  }
  return false;
}

}  // namespace

bool shell_execute_w(const char16_t* file, const char16_t* parameters, const char16_t* folder, const char16_t* verb,
                     int show) {
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // Clears any older error, so that a code found after a failed launch does not stem from earlier
  // work.
  SetLastError(0);
  return launched(ShellExecuteW(nullptr, verb, file, parameters, folder, show));
}

bool shell_execute(const char* file, const char* parameters, const char* folder, const char* verb, int show) {
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  String wide_file = widened(file, true), wide_parameters = widened(parameters, false);
  String wide_folder = widened(folder, true), wide_verb = widened(verb, false);
  // The search is pinned to position 0 and minds case, so only a text that begins with exactly
  // this prefix is treated as a link.
  if (std::string(file).rfind("file:///", 0) == 0) {
    // The rest as it stands, percent-decoded, or percent-decoded UTF-8.
    // file:///C:/... names a drive path, file:///home/... a path from the
    // root.
    String rest(file + 7);
    if (file[8] && file[9] == ':') rest.assign_cstr(file + 8);
    String candidate = widened(rest.c_str(), false);
    // The undecoded name is tried first, so a file whose real name contains "%20" is found before
    // decoding changes it. The last candidate is used even if it does not exist, which leaves the
    // error to the launch.
    if (!exists(candidate)) {
      url_decode(&rest);
      candidate = widened(rest.c_str(), false);
      if (!exists(candidate)) {
        String utf8("|");
        utf8.append_string(rest);
        candidate = widened(utf8.c_str(), true);
      }
    }
    wide_file = candidate;
  }
  return shell_execute_w(wide_file.w_str(), wide_or_null(parameters, wide_parameters), wide_or_null(folder, wide_folder),
                         wide_or_null(verb, wide_verb), show);
}

bool shell_open(const char* file, const char* folder, int show) { return shell_execute(file, nullptr, folder, nullptr, show); }

bool shell_open_default(const char* file) { return shell_open(file, nullptr, SW_SHOWNORMAL); }

bool shell_open_w(const char16_t* file, const char16_t* folder, int show) {
  return shell_execute_w(file, nullptr, folder, nullptr, show);
}

bool shell_edit_w(const char16_t* file, const char16_t* folder, int show) {
  return shell_execute_w(file, nullptr, folder, u"edit", show);
}

bool shell_folder_show_w(const char16_t* path, uint32_t flags) {
  String folder;
  folder.assign_wide(path ? path : u"");
  // Strips trailing separators one at a time but keeps the one in "C:\", since "C:" alone would
  // not name the root. Lengths set here are in bytes, two per character. A path of separators
  // alone ends up empty and is refused below.
  while (folder.length_wide() > 0 && (folder.wdata()[folder.length_wide() - 1] == u'\\' ||
                                      folder.wdata()[folder.length_wide() - 1] == u'/') &&
         !(folder.length_wide() == 3 && folder.wdata()[1] == u':'))
    folder.set_length(folder.length - 2);
  if (folder.is_empty()) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  if (flags & kFolderShowFileFolder) {
    // Cuts after the last separator. "C:\dir\a.txt" stops at n = 7 and keeps 6 characters,
    // "C:\dir"; "C:\a.txt" stops at n = 3 and keeps all three, "C:\". Trailing separators are
    // already gone, so "C:\dir\" counts as an item "dir" in "C:\".
    int n = folder.length_wide();
    while (n > 0 && folder.wdata()[n - 1] != u'\\' && folder.wdata()[n - 1] != u'/') --n;
    if (n == 0) {
      SetLastError(ERROR_DIRECTORY);
      return false;
    }
    folder.set_length((n == 3 && folder.wdata()[1] == u':') ? n * 2 : (n - 1) * 2);
  }
  DWORD attributes = GetFileAttributesW(folder.w_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (folder.wdata()[folder.length_wide() - 1] != u'\\') folder.append_wchar(u'\\');
  return shell_execute_w(folder.w_str(), nullptr, nullptr, (flags & kFolderShowOpen) ? nullptr : u"explore",
                         SW_SHOWNORMAL);
}

bool shell_folder_show(const char* path, uint32_t flags) {
  String wide = widened(path, true);
  return shell_folder_show_w(wide.w_str(), flags);
}

bool program_run(const String& command_line, const char* folder, uint32_t flags) {
  if (flags & kProgramRunElevated) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // The whole line is read in the ANSI code page, so a leading "|" does not mark UTF-8 here as it
  // does for the folder.
  String wide_line = widened(command_line.c_str(), false);
  std::u16string line(wide_line.w_str(), wide_line.length_wide());
  size_t rest = 0;
  std::u16string program = command_line_program(line, &rest);
  // The comparison guards substr, which throws for an offset past the end.
  std::u16string parameters = rest < line.size() ? line.substr(rest) : std::u16string();
  // Drops the blanks between program and parameters; a remainder of blanks alone becomes empty and
  // is passed on as null.
  size_t first = parameters.find_first_not_of(u" \t");
  parameters = first == std::u16string::npos ? std::u16string() : parameters.substr(first);
  String wide_folder;
  if (folder) {
    wide_folder = widened(folder, true);
  } else {
    // The system folder when it exists (it is a name only on Linux, and the
    // program then runs in the current folder).
    system_folder_x86_get_w(&wide_folder);
    if (!exists(wide_folder)) wide_folder.free();
  }
  return shell_execute_w(program.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                         wide_folder.is_empty() ? nullptr : wide_folder.w_str(), nullptr, SW_SHOWNORMAL);
}

// The owner and the box type are ignored, so the answer is IDOK whatever buttons were asked for.
int message_box_plain(HWND, const char* text, const char* caption, uint32_t) {
  fatal_box_show(caption ? caption : "", text ? text : "");
  return 1;  // IDOK
}

int fatal_error_box(const char* text) {
  char caption[128];
  std::snprintf(caption, sizeof caption, "FATAL ERROR - %s", kProductName);
  fatal_box_show(caption, text ? text : "");
  return 1;
}

int fatal_error_box_w(const char16_t* text) {
  char narrow[128];
  std::snprintf(narrow, sizeof narrow, "FATAL ERROR - %s", kProductName);
  char16_t caption[128];
  int i = 0;
  // The cast keeps a byte such as 0xE9 at 0x00E9 where a signed char would widen to 0xFFE9.
  // Stopping at 127 leaves room for the terminating zero.
  for (; narrow[i] && i < 127; ++i) caption[i] = static_cast<unsigned char>(narrow[i]);
  caption[i] = 0;
  fatal_box_show_wide(caption, text ? text : u"");
  return 1;
}
