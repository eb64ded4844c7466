// The default settings files of the framework, compiled into the program
// from resources/settings/ when it is built, so that a first start needs no
// installed files: "tarnwick.ini" (the default "settings.ini"),
// "globals.ini" and "default.skin" (the built-in skin).
#pragma once

#include "core/tw_string.h"

// The bytes of a file by name (the data is followed by a zero byte that
// size does not count); false for a name that is not compiled in.
bool settings_resource_find(const char* name, const char** data, int* size);
// The same as a String; empty for an unknown name.
String settings_resource_text(const char* name);
