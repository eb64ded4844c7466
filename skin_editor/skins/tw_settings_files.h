// The interface's files: skins ("*.skin" in the global folder) saved,
// exported and imported, and settings files ("*.TWS": the same INI text
// restricted to chosen categories) exported and imported.
//
// Passwords never leave in a file: the exports and the whole-state file
// leave password settings out. A file to import is outside input: it is
// read through the INI reader's limits, what it would change is listed and
// confirmed before anything is applied, and a file that carries a password
// in clear text is refused.
#pragma once

#include <vector>

#include "core/tw_string.h"

class IniFile;
class ChoiceWindow;
class WindowBase;

// ---- Files ----

// Writes every skin element's surface to [Colors] and every declared
// setting's current value to [Tarnwick] of the file (password settings
// left out); read back with skin_file_load.
void interface_state_write(const String& path);
// "Skin" and every distinct non-empty category path of the declared
// settings, sorted (without regard to case), "\\" as in the declarations.
std::vector<String> settings_categories_list();
// The category as the export's check list shows it ("\\" as blanks).
String settings_category_display(const String& category);
// Writes the chosen categories into the file: "Skin" the elements' surfaces
// to [Colors], any other category every (non-password) setting of exactly
// that path to [Tarnwick]. With overwrite an existing file is deleted
// first; else its other keys stay. False when the file could not be
// written.
bool settings_export_write(const String& path, const std::vector<String>& categories, bool overwrite);
// Writes a skin file: [Colors] and the skin's own settings; then raises its
// [Meta] Version when it has one.
void skin_file_save(const String& path);

// ---- Import ----

struct ImportPreview {
  bool readable = false;
  // Set when the file may not be imported (a clear-text password); the
  // reason, for the user.
  String refusal;
  // One line per change: "<setting or element name>: <now> -> <in file>".
  std::vector<String> changes;
};
// What importing the file would change, read without applying anything.
ImportPreview import_preview(const String& path);
// The same for a file already read into memory.
ImportPreview import_preview(const IniFile& file);
// Shows the preview over the owner and, once confirmed, loads the file as
// a skin (its settings applied and stored, its colours made the current
// skin's). The title is the confirmation's. False when nothing was
// imported (refused, unreadable, declined, or a load that failed: "Import
// failed.").
bool import_confirmed(WindowBase* owner, const String& path, const char* title);

// ---- The editor's file commands (the owner is the interface editor) ----

// "&Save skin": the current skin file in the global folder, after the
// overwrite question; with no current skin, skin_export(save_as true).
bool skin_save(WindowBase* owner);
// "Export skin" / "Save skin &as": the save prompt on the export skin path;
// save as into the global folder makes the file the current skin.
bool skin_export(WindowBase* owner, bool save_as);
// "Import skin": the open prompt, then import_confirmed.
bool skin_import(WindowBase* owner);
// "Export settings": the category choice, the save prompt, the write.
bool settings_export(WindowBase* owner);
// The category choice of "Export settings" over the categories as shown
// (all checked): its texts, "Check All" and "Uncheck All", the "Overwrite
// file" box with its balloon, its help topic and size.
void settings_export_choice_prepare(ChoiceWindow& choice, WindowBase* owner, const std::vector<String>& shown);
// "Import settings": the open prompt, then import_confirmed.
bool settings_import(WindowBase* owner);

// The editor's two remembered paths ("ExportSkinFilepath",
// "ExportFilepath" of section "ConfigEditor" in "globals.ini").
String export_skin_path_get();
String export_settings_path_get();
