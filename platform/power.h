// Keeping the system awake while the program works (SetThreadExecutionState)
// through logind's inhibitors on the system bus: while a continuous state
// asks for the system or the display, the program holds a "sleep:idle"
// inhibitor (the machine neither suspends nor goes idle); the normal state
// lets it go. The state is the process's (logind knows no threads).
#pragma once

#include "platform/windows_types.h"

typedef DWORD EXECUTION_STATE;
#define ES_SYSTEM_REQUIRED 0x00000001u
#define ES_DISPLAY_REQUIRED 0x00000002u
#define ES_CONTINUOUS 0x80000000u

// With ES_CONTINUOUS the state lasts until it is set again: with the system
// or the display required the inhibitor is taken (once), with neither it is
// let go. Without ES_CONTINUOUS (Windows' one-time reset of its idle timers)
// nothing changes. The state before the call, or 0 when the inhibitor could
// not be taken (no system bus, no logind: ERROR_NOT_SUPPORTED); the first
// such failure of a process is written to standard error once.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags);

// With quiet, a failure to take the inhibitor is not written to standard
// error (a quiet batch run prints nothing but its own failures); the call
// still fails as above.
void execution_state_failure_quiet_set(bool quiet);

// Whether the process holds an inhibitor now.
bool execution_state_inhibiting();
// Test door: lets an inhibitor go, forgets the state and the failure
// already written.
void execution_state_test_reset();
