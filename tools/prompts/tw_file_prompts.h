// The standard talk about files and folders: validating a typed path,
// asking before a file is deleted, offering to create a missing folder,
// opening a folder or a file with the desktop, reporting a created or
// exported file, reporting a file that could not be opened, choosing one
// file among the matches of a wildcard path, loading a file with all these
// checks, and the range check of the number prompt.
//
// Paths are UTF-16 Windows-form paths as the program sees them (drive C: is
// the Linux root; "\" and "/" both separate). Messages go to the
// framework's error boxes and messages, owned by the window given; titles
// are "Error" unless one is passed. Headless they are written out and
// answered with their default.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "storage/tw_file.h"

class Picture;
class WindowBase;

// ---- Validation flags ----
constexpr uint32_t kPathWildcardsAllowed = 0x001;
constexpr uint32_t kPathRelative = 0x002;            // no drive (no ":")
constexpr uint32_t kPathRelativeNoRoot = 0x004;      // no drive, and no leading separator
constexpr uint32_t kPathPlaceholdersRemoved = 0x008;  // "<...>" sections are left out of the checks
constexpr uint32_t kPathAbsolute = 0x010;            // a drive letter, a root separator or "\\"
constexpr uint32_t kPathEmptyValid = 0x020;
constexpr uint32_t kPathEmptyFileAccepted = 0x040;   // file_load_checked
constexpr uint32_t kPathNoDriveCheck = 0x100;

// ---- Flags of the opening and reporting functions ----
constexpr uint32_t kExploreNoCreate = 0x200000;    // a missing folder is reported, not offered for creation
constexpr uint32_t kOpenFailureSilent = 0x400000;  // a failure to open is not reported
constexpr uint32_t kFailureWasCreate = 0x80;       // file_open_failure_show: the operation was a create
constexpr uint32_t kFailureOwnerToFront = 0x200;   // file_open_failure_show: the owner comes to the front
constexpr uint32_t kCreatedSound = 0x1;            // file_created_show: the created sound plays
constexpr uint32_t kExportLines = 0x1;             // export_result_show: the line count is added
constexpr uint32_t kExportCountIsFiles = 0x2;      // the count counts files (else records)
constexpr uint32_t kExportNoCopy = 0x4;            // no Copy button
constexpr uint32_t kDeleteMissingSilent = 0x1;     // file_delete_declined: a missing file is not reported
// file_match_choose.
constexpr uint32_t kMatchNewest = 0x1;           // the newest match, without asking
constexpr uint32_t kMatchQuestionAsStar = 0x2;  // a "?" without "*" becomes "*"

// No compression figure / no count for export_result_show.
constexpr double kExportNoCompression = -1.7e308;
constexpr int64_t kExportNoCount = -1;

// The field name is null for "The filepath". True when valid; an invalid
// path has been reported.
bool filepath_validate(WindowBase* owner, const String& path, const char16_t* field, uint32_t flags, Picture* picture);
// The report filepath_validate would show, without showing it: empty for a
// valid path.
String filepath_problem(const String& path, const char16_t* field, uint32_t flags);

// False when the user agreed to delete; true otherwise (a bad or missing
// path included).
bool file_delete_declined(WindowBase* owner, const String& path, const char16_t* title, Picture* picture,
                          uint32_t flags);
// True when the folder exists at the end (offering to create it).
bool folder_create_prompt(WindowBase* owner, const String& path, Picture* picture, uint32_t flags,
                          const char16_t* field);
// True when the folder was created (with its missing parents).
bool folder_create(WindowBase* owner, const String& path, Picture* picture, uint32_t flags, const char16_t* field);
// Opens the folder in the desktop's file manager; true when it was started.
bool folder_explore(WindowBase* owner, const String& path, uint32_t flags);
// An 8-bit path (ANSI, or UTF-8 after "|").
bool folder_explore_narrow(WindowBase* owner, const char* path, uint32_t flags);
// Opens the file with its associated program; true when it was started.
bool file_shell_open(WindowBase* owner, const String& path, uint32_t flags, Picture* picture);
bool file_shell_open_narrow(WindowBase* owner, const String& path, uint32_t flags, Picture* picture);
void file_created_show(WindowBase* owner, const String& path, const char16_t* title, const char16_t* text,
                       Picture* picture, uint32_t flags);
// False when the export failed (the file cannot be read).
bool export_result_show(WindowBase* owner, const String& path, const char16_t* text, const char16_t* title,
                        Picture* picture, double compression, int64_t count, uint32_t flags);
// True for success; false after reporting the failure.
bool file_open_failure_show(WindowBase* owner, const String& path, FileResult result, Picture* picture,
                            uint32_t flags);
// True when the path (UTF-16, may hold wildcards) now names one file; false
// with the path emptied when none matched or the user cancelled.
bool file_match_choose(WindowBase* owner, String* path, uint32_t flags, const char16_t* title,
                       const char16_t* prompt, Picture* picture);
// True when the file was read into out and is not empty (or empty is
// allowed by kPathEmptyFileAccepted).
bool file_load_checked(WindowBase* owner, const String& path, String* out, uint32_t flags, const char16_t* field,
                       Picture* picture);

// The range check of the number prompt: true when an error was shown (the
// prompt stays open). A minimum of -1.7e308 or a maximum of 1.7e308 means
// no bound.
bool number_range_report(WindowBase* owner, Picture* picture, int64_t value, double minimum, double maximum);
// The message of that check, empty when the value is in range.
String number_range_problem(int64_t value, double minimum, double maximum);
