// The desktop's file chooser, behind the system's open, save and folder
// dialogs: the XDG desktop portal's FileChooser when the session bus has
// one, else zenity, else kdialog, each started with an argument vector
// (never through a shell) and kept over the owner window. Paths are Linux
// paths (UTF-8 bytes as the file system has them).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/windows_types.h"

enum class FileChooserKind { Open, Save, Folder };

struct FileChooserFilter {
  std::string name;                   // "Pravix Project (*.dulm)"
  std::vector<std::string> patterns;  // "*.dulm"; "*" for every file
};

struct FileChooserRequest {
  FileChooserKind kind = FileChooserKind::Open;
  HWND owner = nullptr;  // the chooser stays over its top-level window
  std::string title;     // UTF-8
  std::string folder;    // where it opens; empty: the chooser's choice
  std::string name;      // the file name it proposes (Save)
  std::vector<FileChooserFilter> filters;
  bool multiple = false;  // Open: several files may be chosen
};

enum class FileChooserAnswer {
  Chosen,
  Cancelled,
  Unavailable,  // no chooser could be shown
};

struct FileChooserResult {
  FileChooserAnswer answer = FileChooserAnswer::Unavailable;
  std::vector<std::string> paths;  // Chosen: absolute Linux paths
  std::string chooser;             // "portal", "zenity" or "kdialog": the one that answered
  // The chooser itself asked before a file that exists was chosen to save
  // over (each of them does for a save).
  bool overwrite_asked = false;
};

// Shows the first chooser the desktop has and waits for the person's
// answer, calling waiting about every 25 ms meanwhile (the caller keeps its
// windows painted). A chooser that cannot be started, or that fails before
// it answers, gives way to the next one.
FileChooserResult file_chooser_run(const FileChooserRequest& request, const std::function<void()>& waiting);

// The filters of a Windows filter list: pairs of a name and its patterns
// (";" between patterns), each ended by a zero character, the list by an
// empty name. "*.*" becomes "*".
std::vector<FileChooserFilter> file_chooser_filters_parse(const char16_t* list);
