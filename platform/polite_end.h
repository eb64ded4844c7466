// A polite end of the program from outside: SIGTERM (a `kill`, the system
// stopping its services) and SIGHUP (the terminal the program was started
// from went away). Once watched, either ends the program as the end of the
// desktop session does when nobody may be asked (session_end_forced,
// platform/session_end.h): every top-level window hears WM_ENDSESSION TRUE,
// the framework's windows close without a question (a changed project is
// not saved, as at a forced end of the session; the settings and the
// recent projects are; a question already open, such as File > Exit's
// "Save changes?", goes unanswered and the close it belongs to goes on the
// same way) and the program ends through its own exit.
#pragma once

// Installs the watch: the two signals' handlers (a signal the program was
// started with ignored, as under nohup, stays ignored) and the thread that
// serves them outside the signal handler. A signal that comes while the
// program has no window to tell, or a second one while the first is
// served, ends the program at once by that signal, as it would without the
// watch; so does the first when the program has not ended a minute after
// its windows were told (a window thread that is stuck). The X11 presenter
// installs it when it is made. Calling it again does nothing.
void polite_end_watch();
