// Fatal errors: a broken internal invariant, an index out of range or memory
// that cannot be had ends the program at once with a message box and exit
// code -1 (seen by the shell as 255).
#pragma once

// Shows a fatal-error message (8-bit / UTF-16 text).
using FatalCallback = void (*)(const char* message);
using FatalCallbackWide = void (*)(const char16_t* message);
// Hears of the first fatal error of the process before the callback shows it.
using FatalListener = void (*)(const char* message);

// On the first fatal error of the process: passes the message to the
// registered listeners (fatal_error_listeners_notify), then to the fatal
// callback when one is set. A later call (from a listener or the callback,
// say) skips both. Every call ends the process with exit code -1.
[[noreturn]] void fatal_error_raise(const char* message);

// The same for a UTF-16 message: on the first fatal error it goes to the wide
// callback when one is set, else, converted to the ANSI code page ("?" for
// characters it lacks), to the fatal callback.
[[noreturn]] void fatal_error_raise_wide(const char16_t* message);

// Formats the message printf-style into a 4096-byte buffer (a longer result
// is cut there, always terminated) and ends the program through
// fatal_error_raise.
[[noreturn]] void fatal_error_raise_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a UTF-16 format, with the framework's own printf conventions
// (%s a UTF-16 text, %S an 8-bit one), into 4096 UTF-16 units, through
// fatal_error_raise_wide. A format the formatter refuses is shown as it
// stands.
[[noreturn]] void fatal_error_raise_formatted_wide(const char16_t* format, ...);

// "Internal Fatal Error\r\nModule: %s\r\nLine: %d" with the module name of
// the failed check (tw_core, tw_thread, ...) and its line, through
// fatal_error_raise_formatted.
[[noreturn]] void internal_error_raise(const char* module, int line);

// Whether a fatal error was raised; code that would draw or run timers keeps
// out of the way while it is true.
bool fatal_error_in_progress();

// Install the callbacks (null: none). At start-up both are the default box,
// captioned "FATAL ERROR - <product name>".
void fatal_error_callback_set(FatalCallback callback);
void fatal_error_callback_wide_set(FatalCallbackWide callback);

// Adds a listener; each listener is called at most once, by the first fatal
// error.
void fatal_error_listener_add(FatalListener listener);

// Up to 100 rounds: takes the first listener off the list and calls it with
// the text, until the list is empty. Exceptions are swallowed.
void fatal_error_listeners_notify(const char* message);
