// Starting the framework's help viewer: the program itself with "/help",
// the document and "/t" followed by the topic, each a separate argument.
#pragma once

#include <vector>

#include "core/tw_string.h"

// The arguments of the viewer's start for a document (8-bit path; a
// relative one lies in the program's folder) and topic: the program, "/help",
// the document as an absolute UTF-16 path and "/t<topic>". False (nothing
// filled) for an empty document or when the program's path is unknown.
bool help_viewer_arguments(const char* file, const char* topic, std::vector<String>* out);
// Starts the viewer in the program's folder; false when it could not start.
bool help_viewer_run(const char* file, const char* topic);
