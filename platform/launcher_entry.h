// The program's button in the desktop's launcher (a dock or task bar: KDE
// Plasma, Dash to Dock and others): its progress bar and its urgent mark,
// sent as the com.canonical.Unity.LauncherEntry "Update" signal on the
// session bus. The launcher matches the signal to the program by its
// desktop file, "application://<program class in lower case>.desktop".
#pragma once

#include <string>

struct LauncherEntryState {
  bool progress_visible = false;
  double progress = 0;  // 0 to 1
  bool urgent = false;
};

// Opens (again) the connection the signals go out on; false when there is
// no session bus.
bool launcher_entry_open();
// Shows nothing any more (progress and urgent mark cleared) and closes the
// connection.
void launcher_entry_close();
// Sends the state; false when the connection is not open or the bus went
// away.
bool launcher_entry_update(const LauncherEntryState& state);
// "application://pravix.desktop".
std::string launcher_entry_app_uri();
