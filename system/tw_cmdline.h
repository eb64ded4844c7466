// The process's command line and environment: tokens taken off a command
// line the way the program's switches expect them, switch prefixes, the
// fatal end on an invalid switch or parameter, the program's path and
// environment variables.
#pragma once

#include "core/tw_string.h"
#include "platform/windows_types.h"

// Removes leading white space (space, tab, CR, LF) from the line and takes
// one token off its front: up to the next white space outside quotes; a
// quoted part belongs to the token with its quotes, and two quotes in a row
// inside it stand for one, and an even run of backslashes before a quote
// inside it for half as many (the command line's writer doubles them). The
// white space that ends the token is consumed.
String command_token_take(String& line);
// The same on UTF-16 text.
String command_token_take_w(String& line);
// The command line without its first token (the program), leading white
// space removed: 8-bit (ANSI code page) and UTF-16.
String command_line_arguments_get();
String command_line_arguments_get_w();
// When the UTF-16 token begins with "/" or "-", removes it and returns true.
bool command_switch_strip(String& token);
// End the program through the fatal-error path with "Invalid command line
// switch:\r\n%s" / "Invalid command line parameter:\r\n%s".
[[noreturn]] void command_switch_invalid(const char16_t* text);
[[noreturn]] void command_parameter_invalid(const char16_t* text);

// The path of a module (null: the program) in UTF-16; false when it cannot
// be had whole within 1024 units.
bool module_path_get_w(HMODULE module, String* out);
bool program_path_get_w(String* out);
// The program's path as an 8-bit path.
bool program_path_get(String* out);

// Expands %NAME% references of set variables in place (unknown ones stay).
// False when the expansion fails or does not fit 32000 units.
bool environment_expand(String& text);
bool environment_expand_w(String& text);
// The value of an environment variable as UTF-16; false (out untouched) when
// it is missing or needs 65536 units or more.
bool environment_variable_get(const char16_t* name, String* out);
