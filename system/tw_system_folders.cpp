/*
 * Looks up the Windows folder and the temporary folder and returns them as String values. The
 * temporary folder is worked out once, in a static initializer, and uses the UTF-16 Windows folder
 * as a fallback; failed Windows lookups give an empty String.
 */
#include "system/tw_system_folders.h"

#include <string>

#include "platform/file.h"
#include "platform/module.h"
#include "system/tw_system_private.h"

using system_private::folder_exists;

String windows_folder_get() {
  char buffer[1024];
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  // For a path that does not fit, n is the size needed rather than a length, and the buffer holds
  // no usable path.
  if (n == 0 || n >= sizeof buffer) return String();
  return String(buffer, static_cast<int>(n));
}

String windows_folder_get_w() {
  WCHAR buffer[1024];
  UINT n = GetWindowsDirectoryW(buffer, 1024);
  String out;
  if (n > 0 && n < 1024) out.assign_wide(buffer, static_cast<int>(n));
  return out;
}

String temp_folder_get_w() {
  static const String* folder = [] {
    auto* f = new String;
    WCHAR buffer[1024];
    DWORD n = GetTempPathW(1024, buffer);
    std::u16string path = n > 0 && n < 1024 ? std::u16string(buffer, n) : std::u16string();
    if (path.empty() || !folder_exists(path)) {
      String windows = windows_folder_get_w();
      path = std::u16string(windows.w_str(), static_cast<size_t>(windows.length_wide())) + u"\\temp";
      if (!folder_exists(path)) {
        path = u"c:\\temp";
        CreateDirectoryW(path.c_str(), nullptr);
      }
    }
    while (path.size() > 3 && path.back() == u'\\') path.pop_back();
    f->assign_wide(path.data(), static_cast<int>(path.size()));
    return f;
  }();
  return *folder;
}
