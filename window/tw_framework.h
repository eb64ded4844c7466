// The framework's start-up and shutdown around the program's windows, the
// program entry that wraps the product's main function, the framework
// command hooks and the program registered to run at exit.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/user.h"

class WindowBase;

constexpr uint32_t kStartupDocumentsCheck = 0x1;

// Runs the start-up once (a second call answers true at once): the fault
// report, OLE, GDI+, the settings (which also say whether interface sounds
// play), the window classes, cursors, key tables and messages. With
// kStartupDocumentsCheck the user's Documents folder must exist: when it
// does not, an error box says so (headless: on standard error, never
// waiting) and the answer is false.
bool framework_startup(uint32_t flags);
// Undoes the start-up; nothing when it did not run. Sets the shutdown flag,
// which ends every message loop and pump at its next check.
void framework_shutdown();
bool framework_is_started();
// How long the last start-up took, in milliseconds (0 before any).
uint32_t framework_startup_ms();
// True when no window system shows the windows (the headless presenter):
// nobody can answer a window, so the waiting windows answer for the user.
bool window_system_is_headless();

// The program-wide no-shutdown flag: while it is set, every framework window
// refuses the end of the session (a long operation that must not be cut
// off sets it around its work).
void no_shutdown_set(bool on);
bool no_shutdown_get();

// False with the error box when the Documents folder is missing.
bool documents_folder_check();

// Functions (window, command) -> handled, asked in order for the commands
// a window does not handle itself.
using FrameworkCommandHook = bool (*)(WindowBase* window, int command);
void framework_command_hook_add(FrameworkCommandHook hook);
bool framework_command_hooks_run(WindowBase* window, int command);

// The standard cursors loaded at start-up (the arrow when the system lacks
// a shape).
enum class StandardCursor {
  kArrow,
  kAppStarting,
  kNo,
  kCross,
  kIBeam,
  kSizeAll,
  kSizeNeSw,
  kSizeNs,
  kSizeNwSe,
  kSizeWe,
  kUpArrow,
  kWait,
  kHand,
  kHelp
};
HCURSOR standard_cursor_get(StandardCursor which);

// The registered "Tarnwick KeyUp" and "Tarnwick KeyDown" messages, the
// "TaskbarCreated" and "TaskbarButtonCreated" numbers (0 before start-up).
uint32_t taskbar_created_message_get();

// Last-input and last-activity ticks.
uint32_t last_input_tick_get();
uint32_t last_activity_tick_get();
void last_input_tick_set(uint32_t tick);
void last_activity_tick_set(uint32_t tick);

// ---- Program entry ----

// Runs the product's main function between the process-wide start-up and
// the framework's shutdown: builds the process globals, records the start
// tick and the show command, calls product_main, then stops and awaits the
// sound worker, runs the GUI thread's TLS clean-up, shuts the framework down,
// stops GDI+, starts the program registered to run at exit and removes the
// fault filter. Returns the main function's result.
int framework_program_run(int (*product_main)(), int show_command);
uint32_t program_start_tick_get();
int program_show_command_get();

// A program the user asked to start once this one has ended (the product
// registers a downloaded new version this way): the file must be an
// existing executable regular file; it is started through posix_spawn with
// the file as the first argument and the parameters split as a command
// line, never through a shell. An empty file clears the request.
bool run_at_exit_set(const String& file_wide, const String& parameters_wide, const String& folder_wide);
// Starts the registered program (if any) and forgets it; true when one was
// started.
bool run_at_exit();
