// Start-up steps kept apart from the window headers.
#include "window/tw_framework_steps.h"

#include "system/tw_com.h"
#include "window/tw_keys.h"

void framework_ole_start() { ole_initialize(); }

void framework_ole_stop() { ole_uninitialize(); }

void framework_key_tables_build() { key_tables_build(); }
