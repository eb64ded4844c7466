// The command line's FTP modes: /rs (replicate a folder without a project)
// and /test (test an FTP account), both without a window.
#pragma once

#include "app/pravix_main.h"
#include "core/tw_string.h"

// /rs: checks the switches, then replicates the source folder (/s) to the
// remote path (/t) on the server (/h, /port, /u, password, /tls) without
// the confirmation list. Returns -1 after a command-line error (reported
// on standard error unless quiet), 1 when the run failed or was stopped
// (its report on standard error, quiet or not), 0 when it succeeded.
int folder_replicate_batch(const PravixCommandLine& c);

// /rp: opens the one project file given, replicates it without the
// confirmation list and without a box when nothing changed, and stores the
// renewed replication state through the project's save. Returns -1 after a
// command-line error or when the project cannot be opened, 1 when the run
// failed or was stopped (its report on standard error, quiet or not; the
// project is then left as it was), 0 when it succeeded.
int project_replicate_batch(const PravixCommandLine& c);

// /test: connects and logs in (with TLS when /tls asks for it), writes the
// connection log to standard output and returns 1 when the connection
// failed, else 0.
int ftp_test_batch(const PravixCommandLine& c);

// The password of the FTP modes: /p, else the environment variable
// PRAVIX_FTP_PASSWORD (which, unlike /p, other users of the machine cannot
// see), in the ANSI code page; and the same as typed (UTF-16), which
// decides how it is sent.
String command_line_ftp_password(const PravixCommandLine& c);
String command_line_ftp_password_wide(const PravixCommandLine& c);
