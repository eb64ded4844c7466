// The self diagnostics: random test pages built from a fixed set of
// snippets, each with the output it must give under a random choice of
// options and meta switches, dulmed through the page dulmer exactly as the
// dulm run does and compared byte for byte, cycle after cycle until the user
// stops them.
#pragma once

#include "core/tw_string.h"

// What the run shows of itself: the busy window, first with "Testing..."
// while the test files are written, then with the cycle count, and message
// boxes captioned "Self-Diagnostics".
class SelfDiagnosticsDisplay {
 public:
  virtual ~SelfDiagnosticsDisplay() = default;
  // Shows that the run has begun, before the test files are written.
  virtual void start_show() {}
  // Shows the number of the cycle about to run and lets pending messages
  // run; false when the user closed the window (the cycles end there).
  virtual bool cycle_show(int cycle) = 0;
  // A message box (8-bit text).
  virtual void message_show(const String& text) = 0;
};

// Writes the six test files into the source folder (UTF-16) and runs
// cycles into the target folder until the display says stop. True when the
// user ended the cycles without a failure; after a failure the folders keep
// what it left, "answer.txt" in the target folder holding the expected page
// when a page differed.
bool self_diagnostics_run(SelfDiagnosticsDisplay& display, const String& source, const String& target);

// The whole command: the folders "Pravix Test Source" and "Pravix Test
// Target" in the user's state folder (dulm_data_folder_get) are made anew,
// the cycles run, and the folders go again after a successful end.
bool self_diagnostics_command(SelfDiagnosticsDisplay& display);
