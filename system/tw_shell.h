// The shell's dialogs and launcher: folder and file pickers, opening
// documents, folders and links, running command lines, and the plain and
// fatal message boxes.
//
// The pickers are the desktop's file chooser (platform/file_chooser.h:
// the desktop portal, zenity or kdialog), modal over the owner's window;
// where the desktop has none, the framework's own file and directory
// pickers installed by the tools ask instead (else the typed-path prompt).
// Without a window system nobody could answer: the framework's pickers
// then answer through their test hooks, and without them the dialogs
// answer as cancelled (false, ERROR_CANCELLED) and leave the caller's texts
// alone. Nothing is ever run with raised privileges: a
// launch that is refused is not retried as administrator.
#pragma once

#include <cstdint>
#include <string>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "platform/shell.h"
#include "platform/windows_types.h"

// Flags of FolderBrowseRequest.
constexpr uint32_t kFolderBrowseRootMask = 0xFFFF;
constexpr uint32_t kFolderBrowseFileSystemOnly = 0x20000;
constexpr uint32_t kFolderBrowseEditBox = 0x40000;
constexpr uint32_t kFolderBrowseRelative = 0x80000;
constexpr uint32_t kFolderBrowseRunning = 0x100000;

struct FolderBrowseRequest {
  HWND owner = nullptr;
  void* reserved = nullptr;
  String title;   // UTF-16
  uint32_t flags = 0;
  String folder;  // UTF-16: selected when the dialog opens
  String result;  // UTF-16: the chosen folder
};

// Flags of file_dialog.
enum class FileDialogFlag : uint32_t {
  None = 0,
  Save = 0x1,         // a save dialog (else an open dialog)
  Multiple = 0x2,     // open: several files may be chosen
  Create = 0x4,       // save: a file that does not exist yet is created
  MustExist = 0x8,    // open: the file must exist
  FullPaths = 0x10,   // several files: each as its full path, not its name
  Lines = 0x20,       // several files: one a line, not ";"-separated
  NotRecent = 0x40,   // not added to the recent documents
  Documents = 0x100,  // without a path: start in the documents folder
};
template <>
struct FlagEnumTraits<FileDialogFlag> {
  static constexpr bool enabled = true;
};

// Flags of shell_folder_show.
constexpr uint32_t kFolderShowOpen = 0x10000;       // the default verb (else "explore")
constexpr uint32_t kFolderShowFileFolder = 0x800000;  // the path names a file: show its folder

// Flags of program_run.
constexpr uint32_t kProgramRunElevated = 0x1;
constexpr uint32_t kProgramRunNative = 0x2;

// The typed-path prompt, asked where the desktop has no file chooser: the
// kind of path wanted, the dialog's title and filter list (null: none);
// path holds the start path (UTF-16, the program's form) and takes the
// answer. True for OK.
constexpr uint32_t kPathPromptOpen = 0x1;
constexpr uint32_t kPathPromptSave = 0x2;
constexpr uint32_t kPathPromptFolder = 0x4;
constexpr uint32_t kPathPromptMustExist = 0x8;
constexpr uint32_t kPathPromptMultiple = 0x10;  // the framework's file picker: several files, one per line
struct PathPromptRequest {
  HWND owner;
  uint32_t kind;
  std::u16string title;
  const char16_t* filter;
};
// What the tools lend the dialogs: the typed-path prompt, and the question
// before a file is replaced ("<name> already exists. Do you want to
// replace it?", true for Yes) in the framework's own message window.
// Without them the question is the window manager's message box and a
// desktop without a chooser is only reported.
struct FileDialogDoor {
  bool (*path_prompt)(const PathPromptRequest& request, String* path) = nullptr;
  // The framework's own file and directory pickers, asked in the typed-path
  // prompt's place, and headless too (they answer through their test hooks
  // there, or as cancelled).
  bool (*picker)(const PathPromptRequest& request, String* path) = nullptr;
  bool (*replace_question)(HWND owner, const std::u16string& path, const std::u16string& title) = nullptr;
};
void file_dialog_door_set(const FileDialogDoor& door);

bool folder_browse(FolderBrowseRequest& request);
bool folder_browse_simple(HWND owner, String* folder, const char16_t* title, uint32_t flags);
bool file_dialog(HWND owner, FlagWord<FileDialogFlag> flags, String* path, const char16_t* filter,
                 const char16_t* default_extension, const char16_t* title);

// Opens or runs the file (see ShellExecuteW). An 8-bit file or folder that
// begins with "|" is UTF-8; "file:///" + a path (as it stands, or
// percent-decoded, or percent-decoded UTF-8) opens that path. False with the
// last error set on failure; an empty file gives ERROR_INVALID_NAME.
bool shell_execute(const char* file, const char* parameters, const char* folder, const char* verb, int show);
bool shell_execute_w(const char16_t* file, const char16_t* parameters, const char16_t* folder, const char16_t* verb,
                     int show);
bool shell_open(const char* file, const char* folder, int show);
bool shell_open_default(const char* file);
bool shell_open_w(const char16_t* file, const char16_t* folder, int show);
bool shell_edit_w(const char16_t* file, const char16_t* folder, int show);
// Shows a folder in the file manager. ERROR_DIRECTORY for a path that
// cannot name a folder, ERROR_PATH_NOT_FOUND for a missing one.
bool shell_folder_show(const char* path, uint32_t flags);
bool shell_folder_show_w(const char16_t* path, uint32_t flags);
// Runs a command line (program, a blank, its parameters; the program may be
// quoted and may hold blanks) in the folder (null: the system folder).
// kProgramRunElevated fails with ERROR_ACCESS_DENIED: nothing is run with
// raised privileges. kProgramRunNative means nothing here.
bool program_run(const String& command_line, const char* folder, uint32_t flags);

// A message box with the text and caption; headless (until the window
// system shows boxes) it writes both to standard error and returns IDOK.
int message_box_plain(HWND owner, const char* text, const char* caption, uint32_t type);
// The fatal-error box, captioned "FATAL ERROR - <product name>".
int fatal_error_box(const char* text);
int fatal_error_box_w(const char16_t* text);
