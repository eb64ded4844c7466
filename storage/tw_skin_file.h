// Skin files, as far as the settings go: a skin ("*.skin" in the global
// folder) and "settings.ini" share one INI form, [Tarnwick] holding
// settings, [Colors] the colours of the skin elements and [Meta] the skin's
// Version and StockSkin, so "settings.ini" is loaded exactly like a skin.
// The colours are read and written by the skin element table
// (storage/tw_skin_elements.h) into the surfaces the drawing layer keeps.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class IniFile;

// The default skin file's name, in the global folder.
inline constexpr char kDefaultSkinName[] = "Dudadevudoz.adid";
// The title the built-in skin is listed and applied under, so that there
// is always a skin to choose; a skin file of that name wins over it.
inline constexpr char kBuiltInSkinTitle[] = "Default";

// Skins live in two folders: the user's own ("Skins" in the framework's
// user folder), where the skins a user saves go, and the global folder,
// which the installation brings and the program never writes. A name in
// both is the user's.
String user_skins_folder_get();
// The skin file a file name ("Air.skin") stands for: the user's when the
// user's skins folder holds it, else the global folder's.
String skin_file_path_get(const char* file_name);

// Reads a skin or settings file into memory (a text with a byte-order mark
// converted to the ANSI code page); false for a missing, unreadable or
// empty file.
bool skin_file_read_w(const char16_t* path, IniFile* file);
bool skin_file_read(const String& path, IniFile* file);
// Loads a skin or settings file (UTF-16 path / path String) with the load
// flags of storage/tw_settings.h: a missing, unreadable or empty file, or
// with kSkinLoadNeedsColors one without a [Colors] WindowBackground value,
// is unusable. A usable file is applied (skin_settings_and_colors_apply)
// and gives true. An unusable one gives false; with kSkinLoadNeedsColors
// the defaults that the flags choose are applied instead (settings, skin,
// font faces), and a file that exists with content is reported.
bool skin_file_load_w(const char16_t* path, uint32_t load_flags);
bool skin_file_load(const String& path, uint32_t load_flags);
// skin_file_load of "settings.ini".
bool settings_file_load(uint32_t load_flags);
// settings_load, then the colours; with kSettingsLoadStoreBack the colours
// are also written to "settings.ini" and the skin change is broadcast.
void skin_settings_and_colors_apply(const IniFile& file, uint32_t load_flags);
// Reads the built-in skin; with settings its settings and colours are
// applied (load flags 0x160000), else its colours only.
bool skin_default_load(bool with_settings);
// The skin elements back to their default colours, and
// TableFocusColumnBright stored as 1.1 without a broadcast.
void skin_table_defaults_apply();
// skin_file_apply of the default skin file; when that fails the built-in
// skin; when that fails too, skin_table_defaults_apply. On every path the
// settings with kSettingKeepOnReset keep their values
// (kSettingsLoadKeepOnReset).
bool skin_defaults_apply();
// Applies a skin by name (trimmed; ".skin" added when it has no
// extension; found by skin_file_path_get, and the built-in skin for
// kBuiltInSkinTitle when no file has that name) with load flags 0x50000;
// on success the name becomes SkinName and its [Meta] Version SkinVersion.
bool skin_file_apply(const char* name);
// Applies the built-in skin as skin_file_apply applies a skin file, and
// leaves SkinName and SkinVersion alone; false when the program has none.
bool skin_built_in_apply();
// At start-up: when the skin named by SkinName has a [Meta] Version above
// SkinVersion and applies with kSettingsLoadStoreBack, SkinVersion takes
// that version (an updated stock skin is applied once).
void skin_version_check();
// Every setting without kSettingKeepOnReset is stored back to its
// default; the default skin; with icon_quality, ControlIconQuality
// becomes 2; then the colours are written and the skin change broadcast.
void interface_defaults_apply(bool icon_quality);
// Writes [Colors] into a skin file and, with settings, every setting that
// belongs to the skin into its [Tarnwick] section.
void skin_file_write(const String& path, bool with_settings);
// The skin-changed broadcast: every window reloads the colours.
void skin_changed_broadcast();

// [Meta] Version of a skin file (0 when missing), set, and raised by one
// when above 0.
int skin_file_version_get(const String& path);
void skin_file_version_set(const String& path, int version);
void skin_file_version_bump(const String& path);

// SkinName and SkinVersion of "globals.ini" [ConfigEditor]: the current
// skin's file name and the Version it had when applied.
String skin_name_get();
void skin_name_set(const char* name);
int skin_version_get();
void skin_version_set(int version);
