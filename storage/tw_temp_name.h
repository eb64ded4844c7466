// Names of new temporary files: "TWT" and a random hex number, then ".ext",
// in a folder (by default the private temporary folder). Each name is
// created as a new, empty file private to the user (0600) when it is handed
// out, so nobody else can take or replace it; the number comes from the
// system's secure random source and cannot be guessed.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Flags of temp_file_name_w.
constexpr uint32_t kTempNameNoOtherFolder = 0x1;  // never move on to the temporary folder

// Makes and creates a new temporary file in folder (null or empty: the
// temporary folder; a missing folder is created) with the extension (null
// or empty: "tmp"; a leading dot is dropped). out receives the full UTF-16
// path; false with an empty out when no file could be made.
bool temp_file_name_w(String* out, const char16_t* folder, const char16_t* extension, uint32_t flags);
// Whether a UTF-16 path (n units) is one temp_file_name_w makes in the
// temporary folder: that folder, then "TWT", 16 upper-case hex digits, "."
// and the extension (null or empty: "tmp"), and nothing else. A receiver
// that is told to delete a temporary file checks its path with this first.
bool temp_file_path_is_generated_w(const char16_t* path, int n, const char16_t* extension);
// 8-bit forms: out receives a path String.
bool temp_file_name(String* out, const String& folder, const String& extension, uint32_t flags);
bool temp_file_name_ext(String* out, const String& extension, uint32_t flags = 0);
