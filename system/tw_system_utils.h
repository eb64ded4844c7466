// System utilities.
#pragma once

// Ends the process with the given exit code (-1 is seen by the shell as 255).
[[noreturn]] void process_exit(int code);
