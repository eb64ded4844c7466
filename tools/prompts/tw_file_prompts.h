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

#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "storage/tw_file.h"

class Picture;
class WindowBase;

// ---- Validation flags (filepath_validate and the functions that validate) ----
enum class PathCheck : uint32_t {
  None = 0,
  WildcardsAllowed = 0x001,
  Relative = 0x002,             // no drive (no ":")
  RelativeNoRoot = 0x004,       // no drive, and no leading separator
  PlaceholdersRemoved = 0x008,  // "<...>" sections are left out of the checks
  Absolute = 0x010,             // a drive letter, a root separator or "\\"
  EmptyValid = 0x020,
  EmptyFileAccepted = 0x040,  // file_load_checked
  NoDriveCheck = 0x100,
};
template <>
struct FlagEnumTraits<PathCheck> {
  static constexpr bool enabled = true;
};

// ---- Flags of the opening functions (folder_explore, file_shell_open) ----
enum class OpenFlag : uint32_t {
  None = 0,
  ExploreNoCreate = 0x200000,  // a missing folder is reported, not offered for creation
  FailureSilent = 0x400000,    // a failure to open is not reported
};
template <>
struct FlagEnumTraits<OpenFlag> {
  static constexpr bool enabled = true;
};

// file_open_failure_show.
enum class OpenFailureFlag : uint32_t {
  None = 0,
  WasCreate = 0x80,      // the operation was a create
  OwnerToFront = 0x200,  // the owner comes to the front
};
template <>
struct FlagEnumTraits<OpenFailureFlag> {
  static constexpr bool enabled = true;
};

// file_created_show.
enum class CreatedFlag : uint32_t {
  None = 0,
  Sound = 0x1,  // the created sound plays
};
template <>
struct FlagEnumTraits<CreatedFlag> {
  static constexpr bool enabled = true;
};

// export_result_show.
enum class ExportFlag : uint32_t {
  None = 0,
  Lines = 0x1,         // the line count is added
  CountIsFiles = 0x2,  // the count counts files (else records)
  NoCopy = 0x4,        // no Copy button
};
template <>
struct FlagEnumTraits<ExportFlag> {
  static constexpr bool enabled = true;
};

// file_delete_declined.
enum class DeleteFlag : uint32_t {
  None = 0,
  MissingSilent = 0x1,  // a missing file is not reported
};
template <>
struct FlagEnumTraits<DeleteFlag> {
  static constexpr bool enabled = true;
};

// file_match_choose.
enum class MatchFlag : uint32_t {
  None = 0,
  Newest = 0x1,          // the newest match, without asking
  QuestionAsStar = 0x2,  // a "?" without "*" becomes "*"
};
template <>
struct FlagEnumTraits<MatchFlag> {
  static constexpr bool enabled = true;
};

// No compression figure / no count for export_result_show.
constexpr double kExportNoCompression = -1.7e308;
constexpr int64_t kExportNoCount = -1;

// The field name is null for "The filepath". True when valid; an invalid
// path has been reported.
bool filepath_validate(WindowBase* owner, const String& path, const char16_t* field, FlagWord<PathCheck> flags,
                       Picture* picture);
// The report filepath_validate would show, without showing it: empty for a
// valid path.
String filepath_problem(const String& path, const char16_t* field, FlagWord<PathCheck> flags);

// False when the user agreed to delete; true otherwise (a bad or missing
// path included).
bool file_delete_declined(WindowBase* owner, const String& path, const char16_t* title, Picture* picture,
                          FlagWord<DeleteFlag> flags);
// True when the folder exists at the end (offering to create it).
bool folder_create_prompt(WindowBase* owner, const String& path, Picture* picture, FlagWord<PathCheck> flags,
                          const char16_t* field);
// True when the folder was created (with its missing parents).
bool folder_create(WindowBase* owner, const String& path, Picture* picture, FlagWord<PathCheck> flags,
                   const char16_t* field);
// Opens the folder in the desktop's file manager; true when it was started.
bool folder_explore(WindowBase* owner, const String& path, FlagWord<OpenFlag> flags);
// An 8-bit path (ANSI, or UTF-8 after "|").
bool folder_explore_narrow(WindowBase* owner, const char* path, FlagWord<OpenFlag> flags);
// Opens the file with its associated program; true when it was started.
bool file_shell_open(WindowBase* owner, const String& path, FlagWord<OpenFlag> flags, Picture* picture);
bool file_shell_open_narrow(WindowBase* owner, const String& path, FlagWord<OpenFlag> flags, Picture* picture);
void file_created_show(WindowBase* owner, const String& path, const char16_t* title, const char16_t* text,
                       Picture* picture, FlagWord<CreatedFlag> flags);
// False when the export failed (the file cannot be read).
bool export_result_show(WindowBase* owner, const String& path, const char16_t* text, const char16_t* title,
                        Picture* picture, double compression, int64_t count, FlagWord<ExportFlag> flags);
// True for success; false after reporting the failure.
bool file_open_failure_show(WindowBase* owner, const String& path, FileResult result, Picture* picture,
                            FlagWord<OpenFailureFlag> flags);
// True when the path (UTF-16, may hold wildcards) now names one file; false
// with the path emptied when none matched or the user cancelled.
bool file_match_choose(WindowBase* owner, String* path, FlagWord<MatchFlag> flags, const char16_t* title,
                       const char16_t* prompt, Picture* picture);
// True when the file was read into out and is not empty (or empty is
// allowed by EmptyFileAccepted).
bool file_load_checked(WindowBase* owner, const String& path, String* out, FlagWord<PathCheck> flags,
                       const char16_t* field, Picture* picture);

// The range check of the number prompt: true when an error was shown (the
// prompt stays open). A minimum of -1.7e308 or a maximum of 1.7e308 means
// no bound.
bool number_range_report(WindowBase* owner, Picture* picture, int64_t value, double minimum, double maximum);
// The message of that check, empty when the value is in range.
String number_range_problem(int64_t value, double minimum, double maximum);
