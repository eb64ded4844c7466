// The settings registry: the table of the framework's declared settings
// (their indices are in storage/tw_settings_index.h), each with a typed
// default and a typed current value, read everywhere through the getters by
// index. Values are kept as text in section "Tarnwick" of "settings.ini" in
// the user folder: multi-line values escaped, passwords encrypted with the
// per-user key (storage/tw_config.h). Every store is announced by a
// broadcast so that other windows and other processes of the program
// reload it.
//
// GUI thread only; nothing here takes a lock.
#pragma once

#include <cstdint>

#include "core/tw_var.h"
#include "core/tw_vector.h"
#include "storage/tw_settings_index.h"

class IniFile;

// One declared setting.
struct Tarnwick_Setting {
  const char* key = "";  // the INI key; empty: never read or written
  const char* display_name = "";
  Var default_value;
  const char* category = nullptr;  // "Controls\\Font"; null: not shown by the interface editor
  const char* description = "";    // the editor's form, in the dialog-layout language
  uint32_t flags = 0;
  Var value;    // null until defaults or a file are applied
  Var minimum;  // null unless declared with a range
  Var maximum;
};

TW_ELEMENT_TYPE_NAME(Tarnwick_Setting, "struct Tarnwick_Setting");

// ---- Flags of a setting ----
constexpr uint32_t kSettingScrollAsIs = 0x1;       // the editor stores a scroll position as it is
constexpr uint32_t kSettingKeepOnReset = 0x400;    // kept when the interface goes back to its defaults
constexpr uint32_t kSettingExtraRefresh = 0x800;   // the editor refreshes once more after a change
constexpr uint32_t kSettingSkin = 0x1000;          // belongs to the skin
constexpr uint32_t kSettingMenuCheck = 0x2000;     // a checkable item of the interface menu
constexpr uint32_t kSettingEscaped = 0x10000;      // stored text escaped (bytes below 32 as \XX)
constexpr uint32_t kSettingThousandths = 0x40000;  // kept in thousandths of the declared unit
constexpr uint32_t kSettingPassword = 0x100000;    // stored encrypted
// The refresh classes: which parts of windows are redone after a change
// (fonts 0x4000, non-client frame 0x200000, corners 0x400000 and others).
constexpr uint32_t kSettingRefreshMask =
    0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x200 | 0x4000 | 0x8000 | 0x20000 | 0x200000 | 0x400000;

// ---- Load flags (settings_load and the skin files) ----
constexpr uint32_t kSettingsLoadStoreBack = 0x10000;     // each value read is also stored (file and broadcast)
constexpr uint32_t kSettingsLoadDefaults = 0x20000;      // a missing key takes its default
constexpr uint32_t kSettingsLoadSkinDefaults = 0x40000;  // a missing skin setting takes its default
constexpr uint32_t kSkinLoadNeedsColors = 0x80000;       // the file is usable only with [Colors] WindowBackground
constexpr uint32_t kSkinLoadFontFaces = 0x100000;        // an unusable file sets the default font faces
// Settings with kSettingKeepOnReset are neither read from the file nor given
// their defaults: going back to the default skin never touches them.
constexpr uint32_t kSettingsLoadKeepOnReset = 0x200000;
// "settings.ini" at start-up.
constexpr uint32_t kSettingsLoadStartup = 0x1E0000;

// ---- Store flags of setting_store ----
constexpr uint32_t kSettingStoreKeepValue = 0x1;    // the in-memory value stays as it is
constexpr uint32_t kSettingStoreNoWrite = 0x2;      // "settings.ini" is not written
constexpr uint32_t kSettingStoreNoBroadcast = 0x4;  // no broadcast
constexpr uint32_t kSettingStoreForce = 0x8;        // write and broadcast even when the text is unchanged

// ---- Broadcast codes (wParam of "Tarnwick Broadcast Message 3") ----
constexpr uint32_t kBroadcastSkinChanged = 0x46053172;
constexpr uint32_t kBroadcastSettingChanged = 0x46053174;  // lParam: the setting's index

// ---- Flags of password_encrypt and password_decrypt ----
constexpr uint32_t kPasswordNoHex = 0x1;
constexpr uint32_t kPasswordNoMarker = 0x2;

// ---- Declaration and life cycle ----

// Appends a setting to the table (the index argument is not stored: the
// position is the index) and returns it.
Tarnwick_Setting* setting_declare(int index, const char* key, const char* display_name, const Var& default_value,
                                  const char* category, const char* description, uint32_t flags);
Tarnwick_Setting* setting_declare_ranged(int index, const char* key, const char* display_name, const Var& default_value,
                                         const Var& minimum, const Var& maximum, const char* category,
                                         const char* description, uint32_t flags);
// Empties the table and declares the framework's 130 settings.
void settings_declare();
// Empties the table.
void settings_table_clear();

// The record of an index; null outside the table.
Tarnwick_Setting* setting_find(int index);
int settings_count();
// Iteration in index order: settings_first, then settings_next with the
// index of the previous one; null at the end.
Tarnwick_Setting* settings_first();
Tarnwick_Setting* settings_next(int index);

// Every current value becomes its default (default x 1000 as a rational
// for kSettingThousandths).
void settings_defaults_apply();
// Reads every setting from section "Tarnwick" of an INI file in memory
// (see the load flags). A value that cannot be read as its setting's type,
// or a password that does not decrypt, is reported and that one setting
// takes its default.
void settings_load(const IniFile& file, uint32_t load_flags);
// Reads one setting from "settings.ini" again; true when its value changed.
bool setting_reload(int index);
// Sets and persists one setting (see the store flags). Writing stops at an
// unchanged text: no write and no broadcast. A password is only ever
// written encrypted: when no key can be had it is not written (reported).
void setting_store(int index, const Var& value, uint32_t store_flags);
// Writes a setting's current value text under [Tarnwick] of another INI
// file (a skin being exported); nothing for a null record or an empty key.
void setting_ini_write(const Tarnwick_Setting* setting, const String& ini_path);

// ---- Getters by index (the neutral value for an index outside the table) ----
uint32_t setting_flags_get(int index);
bool setting_bool_get(int index);
int setting_int_get(int index);
double setting_double_get(int index);
float setting_float_get(int index);
void setting_string_get(int index, String* out);
Var setting_value_get(int index);

// ---- Stored forms ----

// Blowfish-ECB under the global cipher with the per-user key; unless
// kPasswordNoHex the result becomes upper-case hex digits, and unless
// kPasswordNoMarker the bytes FF 30 go in front. False (text unchanged)
// when no key can be had.
bool password_encrypt(String* text, uint32_t flags);
// Only a text with the marker (or any text with kPasswordNoMarker) is
// decrypted: marker removed, blanks removed and hex pairs turned to bytes
// (unless kPasswordNoHex), then decrypted. Any other text is a password
// typed by hand and stays as it is. False, text emptied, when a marked text
// does not decrypt.
bool password_decrypt(String* text, uint32_t flags);
// Bytes below 32 become a backslash and two upper-case hex digits, a
// backslash two backslashes; and back.
void setting_text_escape(String* text);
void setting_text_unescape(String* text);
// The stored text of a setting turned back into its value text: decrypted
// for a password, unescaped for kSettingEscaped. False (text emptied) when
// a password does not decrypt.
bool setting_value_decode(const Tarnwick_Setting* setting, String* text);
// The stored text of a value: its text form, escaped and encrypted as the
// setting's flags say. False when a password cannot be encrypted.
bool setting_value_encode(const Tarnwick_Setting* setting, const Var& value, String* out);

// Posts "Tarnwick Broadcast Message 3" with the two values to the program's
// windows and processes (through the configuration's broadcast hook).
void settings_broadcast(uint32_t wparam, int32_t lparam);
