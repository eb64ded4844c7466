// Fatal errors: a broken internal invariant ends the program at once with a
// message box and exit code -1.
#pragma once

// Passes the message (on the first fatal error of the process) to the
// registered listeners and the fatal callback, then ends the process.
[[noreturn]] void fatal_error_raise(const char* message);

// Formats the message printf-style into a 4096-byte buffer (cut there) and
// ends the program through fatal_error_raise.
[[noreturn]] void fatal_error_raise_formatted(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// "Internal Fatal Error\r\nModule: %s\r\nLine: %d".
[[noreturn]] void internal_error_raise(const char* module, int line);
