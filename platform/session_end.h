// The end of the desktop session: the X session manager (XSMP, through
// libSM) tells the program that the session ends, and the program's
// top-level windows hear it as on Windows: WM_QUERYENDSESSION, which a
// window may refuse (a project with changes asks the person first), then
// WM_ENDSESSION. The session manager names itself in SESSION_MANAGER; the
// connection runs on a thread of its own, which sends the messages to the
// windows' threads and waits for their answers.
//
// A logout or shutdown (the session manager's "save yourself" with
// shutdown):
//   - when the session manager lets the program ask the person, the program
//     asks for its turn and then sends WM_QUERYENDSESSION to every top-level
//     window; a refusal cancels the shutdown (the windows that agreed hear
//     WM_ENDSESSION FALSE), else the program agrees;
//   - when it may not ask, nothing is asked and the program agrees;
//   - "die" sends WM_ENDSESSION TRUE to every top-level window (the
//     framework's windows close and the program ends), "shutdown
//     cancelled" WM_ENDSESSION FALSE to the windows that had agreed.
// From the "save yourself" with shutdown until it is cancelled the system
// metric SM_SHUTTINGDOWN is 1. A checkpoint without shutdown is answered at
// once: the program keeps nothing of a session to restore.
#pragma once

// Connects to the session manager named by SESSION_MANAGER (nothing without
// one, or when it does not answer) and serves it until the program ends.
// Called once the window system shows windows; calling it again does
// nothing while a connection runs.
void session_manager_connect();
// Whether the program is connected to a session manager now.
bool session_manager_connected();
// Ends the connection (the session manager then no longer waits for the
// program); the program's end does the same.
void session_manager_disconnect();

// Whether the session is ending (a shutdown was announced and not
// cancelled): GetSystemMetrics(SM_SHUTTINGDOWN).
bool session_is_shutting_down();

// Ends the session for this program as a session manager that lets it ask
// nothing ends it (Windows' forced end): SM_SHUTTINGDOWN becomes 1 and
// every top-level window hears WM_ENDSESSION TRUE, unasked, so that the
// framework's windows close and the program ends through its own exit. For
// an end that comes from outside the session (platform/polite_end.h): the
// message is posted, so the calling thread waits for no window and is done
// before the program's exit begins. Runs on any thread; false (nothing
// done) when the program has no top-level window to tell.
bool session_end_forced();
