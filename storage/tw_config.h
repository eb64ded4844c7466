// The framework's configuration: its two folders, the paths of "globals.ini"
// and "settings.ini", the registered messages, the per-user key of the
// password cipher, helpers for values kept in "globals.ini", and the hooks
// through which the window system (once it exists) takes over what a
// headless program does on its own.
//
// Start-up runs these steps once, in this order, before any setting is
// read (config_startup() in storage/tw_config_bootstrap.h runs all six, for
// the batch modes and for tests that start the framework again):
//   config_init();             this header: folders, paths, messages, key state
//   config_folder_check();     tw_config_bootstrap.h: "globals.ini" can be opened
//   settings_declare();        tw_settings.h: the 130 settings
//   config_migrate();          tw_config_bootstrap.h: default files, version steps
//   settings_file_load(kSettingsLoadStartup);   tw_skin_file.h: "settings.ini"
//   skin_version_check();      tw_skin_file.h
// Every step may run again (a test starting the framework anew in another
// HOME): config_init forgets what the previous run found.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class IniFile;

// ---- Hooks ----
// What the window system, the drawing layer and the per-user socket supply
// when they exist (the skin's surfaces come through skin_surface_store_set,
// storage/tw_skin_elements.h). A null member means "not there": the settings then work
// headless, as each member's comment says.
struct ConfigHooks {
  // Registers a window message by name; null: the configuration numbers the
  // names itself from 0xC000 up, in the order they are first registered.
  uint32_t (*message_register)(const char* name) = nullptr;
  // Posts a message to every top-level window of the program and to its
  // other processes; null: nothing is posted.
  void (*broadcast_post)(uint32_t message, uint32_t wparam, int32_t lparam) = nullptr;
  // The primary screen's size in pixels; null or false: 1920 x 1080.
  bool (*primary_screen_size)(int* width, int* height) = nullptr;
  // The screen's vertical dots per inch; null: 96.
  int (*screen_dpi_y)() = nullptr;
  // The first installed face of a comma list of font faces, with the
  // system's fall-backs; null: the declared defaults stay.
  bool (*font_face_choose)(const char* faces, String* out) = nullptr;
  // Shows an error box without owner (caption and text in the ANSI code
  // page); null: both go to standard error and start-up goes on.
  void (*error_box)(const char* caption, const char* text) = nullptr;
  // Reports a problem with a settings file (a value that cannot be read, a
  // key file that cannot be used); null: standard error.
  void (*problem_report)(const char* text) = nullptr;
  // Binds a key (with modifiers) to a command in the framework's key table;
  // null: there is no key table and nothing is bound.
  void (*key_bind)(uint32_t key, uint32_t modifiers, int command) = nullptr;
};

// The hooks in force; members are set by their owners at start-up.
ConfigHooks& config_hooks();

// A problem with a settings file, through the hook or to standard error
// (one line, "Settings: " in front).
void config_problem_report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Start-up ----

// The user folder becomes "Tarnwick" in the application-data folder and the
// global folder "Tarnwick" in the Common Files folder (created when missing;
// a failure is not reported); the paths of "globals.ini" and "settings.ini"
// follow from the user folder; the three messages are registered; the
// cipher key is forgotten, to be read from the key file when a password is
// first stored or read; the cached developer flag and code page are
// forgotten.
void config_init();

// "globals.ini" and "settings.ini" in the user folder (8-bit path Strings).
const String& globals_ini_path_get();
const String& settings_ini_path_get();

// The registered messages ("Tarnwick End-Idle Message", "Tarnwick Tray
// Message", "Tarnwick Broadcast Message 3"); 0 before config_init.
uint32_t end_idle_message_get();
uint32_t tray_message_get();
uint32_t broadcast_message_get();

// ---- The cipher key ----
// Passwords are encrypted with a key of this user, never one built into the
// program: 56 random bytes in "settings.key" in the user folder, private to
// the user (0600), made on the first encryption. A key file of another size
// or one that cannot be read is never replaced: passwords then neither
// decrypt nor store, and each refusal is reported.

constexpr int kConfigKeyBytes = 56;

// Keys the global cipher from the key file when that has not been done.
// With create, a missing key file (and the user folder) is made first.
// False when no usable key can be had.
bool config_cipher_ready(bool create);
// The key file's path.
void config_key_path_get(String* out);

// ---- Values in "globals.ini" ----
bool global_string_get(const char* section, const char* key, String* out);
String global_string_read(const char* section, const char* key);
// The text as a UTF-16 path.
bool global_path_get(const char* section, const char* key, String* out);
// The stored UTF-8 text as UTF-16.
bool global_utf8_string_get(const char* section, const char* key, String* out);
bool global_bool_get(const char* section, const char* key, bool default_value);
int global_int_get(const char* section, const char* key, int default_value);
bool global_string_set(const char* section, const char* key, const char* value);
// A UTF-16 path stored as a path String.
bool global_path_set(const char* section, const char* key, const String& wide_path);
// UTF-16 text stored as UTF-8.
bool global_utf8_string_set(const char* section, const char* key, const String& wide_text);
bool global_bool_set(const char* section, const char* key, bool value);
bool global_int_set(const char* section, const char* key, int value);

// The last export paths of tables ([Table] ExportFP and ExportHTMLFP).
String table_export_path_get();
void table_export_path_set(const char* path);
String table_export_html_path_get();
void table_export_html_path_set(const char* path);

// The developer flag: [Tarnwick] Developer of "globals.ini", read once and
// kept.
bool developer_flag_get();

// Files in the user folder: "quick_text.txt" (UTF-16 path) and
// "unicode_favorites2.dat" (path String).
void quick_text_path_get(String* out);
void unicode_favorites_path_get(String* out);

// Deletes the saved window positions of the framework's tool windows from
// "globals.ini", and the spell checker's window keys from its "speller.ini"
// ("Speller" in the global folder), so that they reopen at their default
// places.
void window_positions_reset();

// ---- Internal ----
namespace config_detail {
// The argument-order check of start-up: a fault ends the program unless
// the arguments arrive as 1, 2, 3, 4, 5.
void argument_order_check(int a, int b, int c, int d, int e);
}  // namespace config_detail
