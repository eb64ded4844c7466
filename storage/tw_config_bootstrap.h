// The two start-up steps that prepare the settings files before they are
// loaded (the order of all start-up steps is in storage/tw_config.h): the
// folder-access check makes sure "globals.ini" in the user folder can be
// opened, and the version migration installs the default settings files on
// a first start and brings the files of older framework versions up to
// date, one step per version boundary.
#pragma once

#include "core/tw_string.h"

// The framework version the files are brought to ("Version" in [Tarnwick]
// of "globals.ini").
inline constexpr char kConfigVersion[] = "18.1";

// Opens (and creates, private to the user) "globals.ini"; when neither the
// file nor its folder can be made, an error box says so and start-up goes
// on (headless: to standard error). A "globals.ini" that begins with a
// UTF-8 byte-order mark is rewritten without it, in the ANSI code page the
// file is then read in.
void config_folder_check();

// The version migration: the framework's key bindings; the default files
// ("settings.ini" from "tarnwick.ini", and "globals.ini") when
// "settings.ini" is missing or empty, taken from the global folder when
// the installation put them there, else the copies compiled into the
// program, never over a file with content; then, below version 18.1, the
// old stock skins are removed, a first start is marked, the upgrade steps
// of a stored older version run, a first start gets the default skin and
// font faces, and the stored version becomes 18.1. Failures are ignored.
void config_migrate();

// Set by the migration when the stored version was below 2.0 (a first
// start).
bool first_run_get();
void first_run_set(bool value);

// All start-up steps of the settings, in order: config_init,
// config_folder_check, settings_declare, config_migrate,
// settings_file_load (kSettingsLoadStartup) and skin_version_check. The
// batch modes call it while no window system runs the framework's start-up.
void config_startup();
