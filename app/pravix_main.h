// The product's main function and its command line: switches and
// parameters taken off the process's command line, the mode they ask for,
// the batch dulm of two folders (/ms) and of a project (/mp), and the main
// window's run.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"

// The main window's class: the program's one interactive instance per user
// is found by it.
constexpr char kMainWindowClass[] = "Pravix Window Class";
constexpr char16_t kMainWindowClassW[] = u"Pravix Window Class";

enum class PravixMode { kNone, kTest, kDulmFolders, kDulmProject, kReplicateFolder, kReplicateProject };

struct PravixCommandLine {
  PravixMode mode = PravixMode::kNone;  // set by the first mode switch only
  bool quiet = false;                   // /q
  bool minimised = false;               // /min
  int32_t word = 0;                     // the dulm option word: /q sets the quiet bit
  String user, password, host;          // /u, /p, /h: 8-bit, ANSI code page
  String password_wide;                 // /p as typed (UTF-16)
  String source, remote;                // /s"...", /t"...": UTF-16
  int port = 21;                        // /port
  int encryption = 0;                   // /tls: 2
  std::vector<String> parameters;       // every token that is not a switch (UTF-16)
  String invalid_switch;                // an unknown switch as typed minus its first character
};

// True when a token of the UTF-16 command line (without the program) is the
// switch "help" in any case: the help viewer takes the process.
bool command_line_help_asked(const String& line);

// Reads the switches and parameters of a UTF-16 command line (without the
// program). False at the first unknown switch, which is then in
// invalid_switch.
bool command_line_parse(String line, PravixCommandLine* out);


// The exit code of a batch run that started: 1 when the run was cancelled
// or left a file failed, else 0 (a batch job's caller must be able to tell
// a failed run from a good one).
int batch_run_exit_code(int run_result, int failed_files);

// The product's start, before any window is built: the framework, then
// what the layers below take from the layers above: the product's names and
// numbers, the server activities' waiting windows, and the tool controls
// with the controls' tool-window services (tools_install). pravix_main runs
// it first.
void pravix_start();

// The main function, run by the framework's program entry
// (framework_program_run): starts the framework, reads the process's
// command line, runs the mode it asks for and returns the exit code (0; -1
// after a command-line error; 1 when a batch dulm left a file failed or was
// stopped). A plain start (no mode, no parameter) while an instance of the
// user runs brings that instance's window to the front and returns 0;
// otherwise a plain start or a start with a project runs the main window
// (app/main_window/) until it closes, and /mp dulms a project through it.
int pravix_main();
