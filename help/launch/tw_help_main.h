// The help viewer's main function: the program started with "/help" (see
// help/launch/tw_help_switches.h for its switches) hands a keyword to a
// viewer of the user that already runs with the same caption, or opens a
// HelpWindow with the document and runs it until it closes. With /t it
// checks the keywords of a file against the document's index instead.
#pragma once

#include "core/tw_string.h"

// Runs the viewer for the command line (UTF-16, without the program); the
// process's exit code. Errors of the command line and a document that
// cannot be read end the program through the fatal-error report.
int help_main(const String& line);
