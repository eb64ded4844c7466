// The framework's debug window (Ctrl+Alt+G in any framework window): a
// report of build, process, screen and library facts of this Linux process,
// with buttons for a few developer checks; and the exception tester, which
// raises a chosen fault after the user confirmed that the program will end,
// so that the crash report can be tried.
#pragma once

#include "core/tw_string.h"

class Window;
class WindowBase;

// The report of the window (its focused control, if any, included).
String debug_report_build(Window& window);
// Shows the report titled "Tarnwick Debug Window" with its buttons, and
// runs the button pressed.
void debug_window_open(Window& window);

// ---- The buttons' checks ----
// "Test Help File": the help topic of every control of the window, one a
// line, checked by the help viewer's keyword test against the window's
// help document (the framework's own when it has none); false when the
// test could not start.
bool help_file_test(Window& window);
// "Reset dialogs": every saved window position and column widths in
// "globals.ini" removed, then the window back at its default place and
// size, its splitter bars and its tables' column widths at their defaults;
// the number of values removed.
int dialogs_reset(Window& window);
// Whether a key of "globals.ini" holds a window's position or a table's
// column widths.
bool saved_layout_key_is(const char* key);
// "Take screenshots": the window, its skin saved, moved to the screen's
// top-left corner and shown normally; its hooks prepare and take the
// pictures; then its place and the skin come back.
bool screenshots_take(Window& window);

// ---- The exception tester ----
constexpr int kTestExceptionCount = 16;
// The entry texts of the tester's choice ("Access violation/read", ...).
const char* test_exception_name(int index);
// Whether the entry ends the program (all but "Out of memory (Exhaustable
// warning)" and "Show call stack"; the allocations may happen to succeed).
bool test_exception_ends_program(int index);
// The choice, the confirmation naming the effect, then the fault.
void raise_test_exception(WindowBase* window);
// Raises the entry's fault at once (the crash handler takes it); the call
// stack entry answers the stack as text in *stack.
void test_exception_raise_now(int index, String* stack);
