// Error texts: the system's text of an error code and the thread's last
// error value.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// The system's text for an error code in UTF-16: empty for 0,
// "Incorrect password." for 86; an error of the system's files, memory and
// processes in Linux's own words as a sentence ("Permission denied.",
// platform/error_reason.h), any other known code in its Windows text,
// "Error 0x%08X" for an unknown code.
String system_error_text(uint32_t code, uint32_t language);
// The number shown with an error's text ("code %d: %s"): the system's own
// error number where the error came from the system (13 for a permission
// denied), else the code itself.
int error_code_shown(uint32_t code);
String error_code_text_w(uint32_t code);
String error_code_text(uint32_t code);
String last_error_text();
String last_error_text_w();
uint32_t last_error_or_set(uint32_t code);
void last_error_clear();
int last_error_set(uint32_t code);
void last_error_set_invalid_parameter();
