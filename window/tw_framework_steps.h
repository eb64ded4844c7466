// Start-up steps whose headers cannot share a source file with the window
// headers (they define the same mouse-key and key-flag names differently).
#pragma once

// OLE once per process; its clean-up.
void framework_ole_start();
void framework_ole_stop();
// The key table and the numeric-keypad table.
void framework_key_tables_build();
