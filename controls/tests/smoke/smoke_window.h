// The frame of a smoke program with one window of controls: the framework
// started, the window created with its title and shown, its message loop
// run. The program's first argument, when given, is how long the window
// stays (milliseconds); the program exits 0 when the window ended with exit
// code 5 (closed by its own timer or by what drove it) and prints
// "done <code>" last.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "window/tw_framework.h"
#include "window/tw_window.h"

// How long the window stays before its timer closes it.
inline int g_smoke_hold_ms = 10000;

template <class SmokeWindow>
int smoke_window_main() {
  if (!framework_startup(0)) return 2;
  SmokeWindow window;
  window.window_identity().exit_code = 5;
  window.title_set(SmokeWindow::kTitle);
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.invalidate();
  return window.message_loop_run();
}

template <class SmokeWindow>
int smoke_window_program(int argc, char** argv) {
  if (argc > 1) g_smoke_hold_ms = std::atoi(argv[1]);
  int code = framework_program_run(smoke_window_main<SmokeWindow>, SW_SHOWNORMAL);
  std::printf("done %d\n", code);
  return code == 5 ? 0 : 1;
}
