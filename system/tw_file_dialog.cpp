// The system's open, save and folder dialogs: the desktop's file chooser
// (platform/file_chooser.h) over Windows-form paths, modal to the owner's
// window while it runs; where the desktop has none, the framework's own
// pickers (or the typed-path prompt) the tools install.
#include <cstring>
#include <string>

#include "platform/file.h"
#include "platform/file_chooser.h"
#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/presenter.h"
#include "platform/text_units.h"
#include "platform/user.h"
#include "system/tw_known_folders.h"
#include "system/tw_message_pump.h"
#include "system/tw_shell.h"

namespace {

FileDialogDoor g_file_dialog_door;

constexpr int kDialogOverwriteQuestions = 5;

std::u16string dialog_wide_of(const String& s) { return s.length ? std::u16string(s.w_str()) : std::u16string(); }

String dialog_string_of(const std::u16string& text) {
  String out;
  out.assign_wide(text.c_str());
  return out;
}

bool dialog_is_folder(const std::u16string& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool dialog_exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool dialog_ends_with_separator(const std::u16string& path) {
  return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

// The nearest folder at or above the path that exists (as a Linux path);
// empty when none does.
std::string dialog_nearest_folder(std::u16string folder) {
  while (!folder.empty()) {
    while (folder.size() > 3 && dialog_ends_with_separator(folder)) folder.pop_back();
    std::string linux_path;
    if (dialog_is_folder(folder) && windows_path_to_linux(folder.c_str(), &linux_path)) return linux_path;
    size_t cut = folder.find_last_of(u"\\/");
    if (cut == std::u16string::npos || folder.size() <= 3) break;
    folder.resize(cut + (cut == 2 ? 1 : 0));
  }
  return "";
}

bool dialog_name_is_valid(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name)
    if (c < 32 || std::u16string(u"\\/:*?\"<>|").find(c) != std::u16string::npos) return false;
  return true;
}

// No window system to show a chooser on: nobody could answer it.
bool dialog_nobody_can_answer() { return std::strcmp(user_presenter()->name(), "headless") == 0; }

HWND dialog_top_window(HWND owner) { return owner ? GetAncestor(owner, GA_ROOT) : nullptr; }

// Runs the chooser modally over the owner's window: the owner takes no
// input meanwhile and keeps being painted.
FileChooserResult dialog_chooser_run(const FileChooserRequest& request) {
  HWND top = dialog_top_window(request.owner);
  bool disabled = top && IsWindowEnabled(top);
  if (disabled) EnableWindow(top, FALSE);
  FileChooserResult result = file_chooser_run(request, [] { message_queue_pump_without_input(); });
  if (disabled && IsWindow(top)) {
    EnableWindow(top, TRUE);
    SetActiveWindow(top);
  }
  return result;
}

// "<name> already exists. Do you want to replace it?"; true for Yes.
bool dialog_replace_asked(HWND owner, const std::u16string& path, const std::u16string& title) {
  if (g_file_dialog_door.replace_question) return g_file_dialog_door.replace_question(owner, path, title);
  std::u16string name = path.substr(path.find_last_of(u"\\/") + 1);
  std::u16string text = name + u" already exists.\nDo you want to replace it?";
  return MessageBoxW(dialog_top_window(owner), text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The desktop has no chooser and no prompt stands in for it: the person is
// told rather than left with nothing.
bool dialog_no_chooser_told(HWND owner) {
  MessageBoxW(dialog_top_window(owner),
              u"No file chooser is available on this desktop (the desktop portal, zenity or kdialog).", u"Error",
              MB_OK | MB_ICONERROR);
  SetLastError(ERROR_CANCELLED);
  return false;
}

}  // namespace

void file_dialog_door_set(const FileDialogDoor& door) { g_file_dialog_door = door; }

bool folder_browse(FolderBrowseRequest& request) {
  request.flags |= kFolderBrowseRunning;
  std::u16string title = request.title.length ? dialog_wide_of(request.title) : u"Browse For Folder";
  std::u16string start = dialog_wide_of(request.folder);
  if (request.flags & kFolderBrowseRelative) {
    // Relative to the root of the tree: the desktop folder here.
    String root;
    special_folder_path_get_w(0, &root);
    if (!root.is_empty() && !(start.size() > 1 && start[1] == u':') && !(start.size() && (start[0] == u'\\'))) {
      std::u16string joined = dialog_wide_of(root);
      if (!dialog_ends_with_separator(joined)) joined.push_back(u'\\');
      start = joined + start;
    }
  }
  const bool headless = dialog_nobody_can_answer();
  if (headless && !g_file_dialog_door.picker) {
    SetLastError(ERROR_CANCELLED);
    return false;
  }
  FileChooserResult result;
  if (!headless) {
    FileChooserRequest chooser;
    chooser.kind = FileChooserKind::Folder;
    chooser.owner = request.owner;
    chooser.title = platform_text::to_utf8(title);
    chooser.folder = dialog_nearest_folder(start);
    result = dialog_chooser_run(chooser);
  }
  std::u16string chosen;
  if (result.answer == FileChooserAnswer::Chosen) {
    chosen = linux_path_to_windows(result.paths.front());
  } else if (result.answer == FileChooserAnswer::Unavailable) {
    auto ask = g_file_dialog_door.picker ? g_file_dialog_door.picker : g_file_dialog_door.path_prompt;
    if (!ask) return dialog_no_chooser_told(request.owner);
    String typed = dialog_string_of(start);
    PathPromptRequest prompt{request.owner, kPathPromptFolder, title, nullptr};
    if (!ask(prompt, &typed)) {
      SetLastError(ERROR_CANCELLED);
      return false;
    }
    chosen = dialog_wide_of(typed);
  } else {
    SetLastError(ERROR_CANCELLED);
    return false;
  }
  if (request.flags & kFolderBrowseRelative) {
    String root;
    special_folder_path_get_w(0, &root);
    std::u16string prefix = dialog_wide_of(root);
    if (!dialog_ends_with_separator(prefix)) prefix.push_back(u'\\');
    if (chosen.size() > prefix.size() &&
        file_names_equal_nocase(chosen.c_str(), prefix.size(), prefix.c_str(), prefix.size())) {
      chosen = chosen.substr(prefix.size());
    }
  }
  request.result = dialog_string_of(chosen);
  SetLastError(0);
  return true;
}

bool folder_browse_simple(HWND owner, String* folder, const char16_t* title, uint32_t flags) {
  FolderBrowseRequest request;
  request.owner = owner;
  request.title.assign_wide(title ? title : u"");
  request.flags = flags;
  request.folder = *folder;
  if (!folder_browse(request)) return false;
  *folder = request.result;
  return true;
}

bool file_dialog(HWND owner, FlagWord<FileDialogFlag> flags, String* path, const char16_t* filter,
                 const char16_t* default_extension, const char16_t* title) {
  const bool save = flags.has(FileDialogFlag::Save);
  std::u16string start = dialog_wide_of(*path);
  if (flags.has(FileDialogFlag::Documents) && start.empty()) {
    String documents;
    documents_folder_get_w(&documents);
    start = dialog_wide_of(documents);
    *path = documents;
  }
  if (!start.empty() && !dialog_ends_with_separator(start) && dialog_is_folder(start)) {
    start.push_back(u'\\');
    *path = dialog_string_of(start);
  }
  const bool headless = dialog_nobody_can_answer();
  if (headless && !g_file_dialog_door.picker) {
    SetLastError(ERROR_CANCELLED);
    return false;
  }
  std::u16string folder = start, name;
  if (!dialog_ends_with_separator(start)) {
    size_t cut = start.find_last_of(u"\\/");
    name = cut == std::u16string::npos ? start : start.substr(cut + 1);
    folder = cut == std::u16string::npos ? u"" : start.substr(0, cut + 1);
    if (!dialog_name_is_valid(name)) name.clear();
  }
  std::u16string extension = default_extension ? default_extension : u"";
  if (!extension.empty() && extension[0] == u'.') extension.erase(0, 1);
  std::u16string shown_title = title && *title ? title : (save ? u"Save" : u"Open");

  FileChooserRequest chooser;
  chooser.kind = save ? FileChooserKind::Save : FileChooserKind::Open;
  chooser.owner = owner;
  chooser.title = platform_text::to_utf8(shown_title);
  chooser.folder = dialog_nearest_folder(folder.empty() ? u"." : folder);
  chooser.name = platform_text::to_utf8(name);
  chooser.filters = file_chooser_filters_parse(filter);
  chooser.multiple = !save && flags.has(FileDialogFlag::Multiple);

  std::vector<std::u16string> chosen;
  std::u16string typed_start = start;
  for (int question = 0; question < kDialogOverwriteQuestions && chosen.empty(); ++question) {
    FileChooserResult result;
    if (!headless) result = dialog_chooser_run(chooser);
    if (result.answer == FileChooserAnswer::Cancelled) {
      SetLastError(ERROR_CANCELLED);
      return false;
    }
    if (result.answer == FileChooserAnswer::Unavailable) {
      auto ask = g_file_dialog_door.picker ? g_file_dialog_door.picker : g_file_dialog_door.path_prompt;
      if (!ask) return dialog_no_chooser_told(owner);
      String typed = dialog_string_of(typed_start);
      PathPromptRequest prompt{owner, save ? kPathPromptSave : kPathPromptOpen, shown_title, filter};
      if (flags.has(FileDialogFlag::MustExist)) prompt.kind |= kPathPromptMustExist;
      if (chooser.multiple && g_file_dialog_door.picker) prompt.kind |= kPathPromptMultiple;
      if (!ask(prompt, &typed)) {
        SetLastError(ERROR_CANCELLED);
        return false;
      }
      // The framework's picker answers several files one per line.
      std::u16string answer = dialog_wide_of(typed);
      size_t from = 0;
      while (from <= answer.size()) {
        size_t end = answer.find(u"\r\n", from);
        if (end == std::u16string::npos) end = answer.size();
        if (end > from) chosen.push_back(answer.substr(from, end - from));
        from = end + 2;
      }
      if (chosen.empty()) {
        SetLastError(ERROR_CANCELLED);
        return false;
      }
    } else {
      for (const std::string& p : result.paths) chosen.push_back(linux_path_to_windows(p));
    }
    if (!save) break;
    std::u16string& file = chosen.front();
    if (dialog_ends_with_separator(file) || dialog_is_folder(file)) {
      // A folder is no file to save into (nor is "<folder>\.dulm" one):
      // the chooser opens again in that folder, the name still proposed.
      std::u16string there = file;
      if (!dialog_ends_with_separator(there)) there.push_back(u'\\');
      chooser.folder = dialog_nearest_folder(there);
      typed_start = there + name;
      chosen.clear();
      continue;
    }
    // A name without an extension takes the default one, as Windows' own
    // dialog gives it; a file that this makes the choice, or one chosen
    // where nobody asked, is asked about here.
    std::u16string last = file.substr(file.find_last_of(u"\\/") + 1);
    bool appended = false;
    if (!extension.empty() && last.find(u'.') == std::u16string::npos) {
      file += u"." + extension;
      appended = true;
    }
    if ((appended || !result.overwrite_asked) && dialog_exists(file) && !dialog_replace_asked(owner, file, shown_title)) {
      // Back to the chooser (or the prompt) with the name proposed.
      std::string linux_path;
      windows_path_to_linux(file.c_str(), &linux_path, false);
      chooser.folder = linux_path.substr(0, linux_path.rfind('/') + 1);
      chooser.name = linux_path.substr(linux_path.rfind('/') + 1);
      typed_start = file;
      chosen.clear();
    }
  }
  if (chosen.empty()) {
    SetLastError(ERROR_CANCELLED);
    return false;
  }
  std::u16string answer = chosen.front();
  if (chosen.size() > 1) {
    // The first full path, then each further one after the separator:
    // full with 0x10, else its bare name.
    const std::u16string separator = flags.has(FileDialogFlag::Lines) ? u"\r\n" : u";";
    for (size_t i = 1; i < chosen.size(); ++i) {
      answer += separator;
      answer += flags.has(FileDialogFlag::FullPaths) ? chosen[i] : chosen[i].substr(chosen[i].find_last_of(u"\\/") + 1);
    }
  }
  if (save && flags.has(FileDialogFlag::Create) && !dialog_exists(answer)) {
    // The file is made private: what is saved into it next (a project)
    // keeps the permissions of the file it replaces.
    SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
    HANDLE created = CreateFileW(answer.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) CloseHandle(created);
  }
  *path = dialog_string_of(answer);
  SetLastError(0);
  return true;
}
