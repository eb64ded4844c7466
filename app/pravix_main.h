// The product's main function and its command line: switches and
// parameters taken off the process's command line, the mode they ask for,
// and the batch dulm of two folders (/ms).
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"

enum class PravixMode { kNone, kTest, kDulmFolders, kDulmProject, kReplicateFolder, kReplicateProject };

struct PravixCommandLine {
  PravixMode mode = PravixMode::kNone;  // set by the first mode switch only
  bool quiet = false;                   // /q
  bool minimised = false;               // /min
  int32_t word = 0;                     // the dulm option word: /q sets the quiet bit
  String user, password, host;          // /u, /p, /h: 8-bit, ANSI code page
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

// The main function, run by the framework's program entry
// (framework_program_run): starts the framework, reads the process's
// command line, runs the mode it asks for and returns the exit code (0; -1
// after a command-line error; 1 when a batch dulm left a file failed or was
// stopped).
int pravix_main();
