// What File's sources share among themselves (not for other users).
#pragma once

#include "platform/file.h"

inline bool handle_valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
