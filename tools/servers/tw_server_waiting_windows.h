// The framework's own windows behind the server activities: transfers show
// a ProgressWindow (Abort stops them), waits of unknown length a
// BusyWindow with an Abort button. The program installs them once at
// start-up; the report of a server test keeps its report box.
#pragma once

// Installs the progress and busy makers (server_windows_install).
void server_waiting_windows_install();
