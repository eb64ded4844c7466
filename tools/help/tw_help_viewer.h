// Opening help: a compiled document in the framework's help viewer (the
// program itself started with "/help", the document, "/c" with the title and
// "/k" with the topic, each a separate argument), a topic that is a web
// address in the browser. Old WinHelp files have no viewer here.
#pragma once

#include <vector>

#include "core/tw_string.h"

class WindowBase;

// The framework's own help document, its default topic and its title.
inline constexpr char kFrameworkHelpFile[] = "tarnwick.kpxc";
inline constexpr char kFrameworkHelpTopic[] = "introduction";
inline constexpr char kFrameworkHelpTitle[] = "Tarnwick Help";

// The viewer's title for a document when none is given: "Tarnwick Help" for
// the framework's document (its name exactly as written), otherwise the
// program's name followed by " Help".
String help_viewer_title(const char* file, const char* title);

// The arguments of the viewer's start for a document (8-bit path; a
// relative one lies in the program's folder), topic and title: the program,
// "/help", the document as an absolute UTF-16 path, /c"<title>" and, when
// the topic is not blank, /k"<topic>" (quotes inside doubled). False
// (nothing filled) for an empty document or when the program's path is
// unknown.
bool help_viewer_arguments(const char* file, const char* topic, std::vector<String>* out,
                           const char* title = nullptr);
// Starts the viewer in the program's folder; false when it could not start.
bool help_viewer_run(const char* file, const char* topic, const char* title = nullptr);

// Opens help for the window: a topic that is a web address ("http://",
// "https://", "ftp://", "mailto:", "file:///") in the browser; a ".kpxc"
// document in the viewer; a ".hlp" document, or one that does not exist,
// answers "Failed to open the help file." in a box over the window, a viewer that cannot start "Unable to
// create process:" with the arguments and the system's reason. False for an
// empty document, another kind of file, or when nothing could be opened.
bool help_file_open(WindowBase* window, const char* file, const char* topic, const char* title);
// A test's stand-in for the viewer: while set, help_file_open hands every
// request to it as asked (the document as the window keeps it, the topic;
// either may be empty) and answers its result, opening nothing. Returns
// the previous hook.
using HelpOpenHook = bool (*)(WindowBase* window, const char* file, const char* topic);
HelpOpenHook help_open_hook_set(HelpOpenHook hook);

// The extension of the keyword lists of the viewer's keyword test.
inline constexpr char16_t kKeywordTestExtension[] = u"kpxkeys";
// Checks keywords against a document's index: writes them (one a line) into
// a new private temporary file and starts the viewer with the document
// (a relative path lies in the program's folder) and /t"<that file>"; the
// viewer reports the missing ones and deletes the file, and only a file
// made here. False when the file could not be written or the viewer not
// started (the file is deleted again then).
bool keyword_test_start(const String& document, const String& keywords);
// Starts the viewer's keyword test of the document (UTF-16; relative: in the
// program's folder) with a list file (UTF-16) the caller keeps.
bool keyword_test_file_run(const String& document, const String& list);
