// Project paths handed between instances of the program: a later process
// asks the running one whether a project is open there, or has it open a
// project. The request travels inline over the per-user socket of the
// single-instance service (system/tw_single_instance.h), which hears only
// processes of the same user; no file or atom carries the path.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Makes the string commands reach this process's framework windows (their
// string_message_wide); the project window does it when it is created.
void project_string_messages_install();

// Sends the path (UTF-16, made absolute against the current folder first)
// with the command (kStringProjectIsOpen or kStringProjectOpen) to the
// instance that holds the window class. True when it answered within
// timeout_ms, with its answer in *answer.
bool project_string_send(const char16_t* window_class, int id, const String& path, int64_t* answer, int timeout_ms);
