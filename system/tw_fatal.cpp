/*
 * Ends the process on a fatal error: the formatted and the internal form build their text and hand
 * it to fatal_error_raise, which writes it to stderr and exits with code -1.
 */
#include "system/tw_fatal.h"

#include <cstdarg>
#include <cstdio>

#include "platform/kernel.h"
#include "system/tw_system_utils.h"

void fatal_error_raise(const char* message) {
  std::fprintf(stderr, "FATAL ERROR - %s\n%s\n", "Pravix", message ? message : "");
  process_exit(-1);
}

void fatal_error_raise_formatted(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  fatal_error_raise(buffer);
}

void internal_error_raise(const char* module, int line) {
  fatal_error_raise_formatted("Internal Fatal Error\r\nModule: %s\r\nLine: %d", module, line);
}
