// Skin files: loading, the built-in skin, applying skins by name, their
// versions, and the interface defaults.
#include "storage/tw_skin_file.h"

#include "core/tw_codepage_convert.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "storage/tw_file_query.h"
#include "storage/tw_ini.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_resources.h"
#include "storage/tw_skin_elements.h"
#include "system/tw_person_paths.h"

namespace {

// The same key serves has_colors and the problem report in skin_file_load_w, so the message names
// exactly the value that was tested.
constexpr char kElementZeroKey[] = "WindowBackground";

// A skin file's text in the 8-bit form the INI reader takes: a file with a
// byte-order mark (UTF-16 or UTF-8) is converted to the ANSI code page.
void skin_text_parse(String text, IniFile* file) {
  String converted;
  // When the conversion gives false, text keeps the bytes it came with and is parsed as they
  // stand.
  if (any_text_to_code_page(text, &converted, 1252, "?", 0)) text.take(converted);
  file->parse(text, 0);
}

bool has_colors(const IniFile& file) {
  String value;
  return file.value_get("Colors", kElementZeroKey, &value) && !value.is_empty();
}

// The built-in skin's text parsed; false when the program has none.
bool built_in_skin_read(IniFile* file) {
  String text = settings_resource_text("default.skin");
  if (text.is_empty()) return false;
  skin_text_parse(std::move(text), file);
  return true;
}

// The built-in skin applied as a skin file is, with the load flags.
bool built_in_skin_apply(uint32_t load_flags) {
  IniFile file;
  if (!built_in_skin_read(&file)) return false;
  skin_settings_and_colors_apply(file, load_flags);
  return true;
}

// skin_file_apply with more load flags.
bool skin_apply_by_name(const char* name, uint32_t extra_flags) {
  String file_name(name);
  file_name.trim_left_whitespace();
  file_name.trim_right_whitespace();
  // A blank name fails here, before a setting, a colour or the stored skin name has changed.
  if (file_name.is_empty()) return false;
  // "Air" becomes "Air.skin", while kDefaultSkinName already has an extension and is looked up as
  // it is.
  if (path_extension_find(file_name) < 0) file_name.append(".skin");
  const bool relative = path_is_relative(file_name.c_str());
  // Only a relative name is searched for in the two skin folders; an absolute path is taken as
  // given.
  String path = relative ? skin_file_path_get(file_name.c_str()) : file_name;
  const uint32_t flags = kSettingsLoadStoreBack | kSettingsLoadSkinDefaults | extra_flags;
  String title;
  path_title_get(file_name, &title);
  // The missing file is tested first so that a real file of this name wins. The title is compared
  // without regard to case, so "default" becomes "default.skin" and still finds the built-in skin.
  // An absolute path never gets here, even when its title matches.
  if (relative && !file_exists(path) && title.equals_cstr_nocase(kBuiltInSkinTitle)) {
    // No file of the built-in skin's name: the built-in skin, applied as a
    // skin file would be.
    if (!built_in_skin_apply(flags)) return false;
    skin_name_set(file_name.c_str());
    // There is no file to take a version from. With 0 stored, a file of this name that appears
    // later with Version 1 counts as newer in skin_version_check.
    skin_version_set(0);
    return true;
  }
  // These flags leave out kSkinLoadNeedsColors, so a failed load applies no defaults of its own.
  // That matters because skin_defaults_apply comes through here and is itself called by
  // skin_file_load_w for unusable files; with the flag the two could call each other without end.
  // On failure SkinName and SkinVersion keep their values.
  if (!skin_file_load(path, flags)) return false;
  // SkinName holds the file name without its folder, because skin_version_check hands it to
  // skin_file_path_get again.
  String bare;
  path_name_get(path, &bare);
  skin_name_set(bare.c_str());
  skin_version_set(skin_file_version_get(path));
  return true;
}

// skin_default_load with more load flags.
bool built_in_skin_load(bool with_settings, uint32_t extra_flags) {
  IniFile file;
  if (!built_in_skin_read(&file)) return false;
  // kSettingsLoadStoreBack is not among these flags, so unless a caller adds it the colours are
  // neither written nor broadcast here; interface_defaults_apply does both itself afterwards.
  const uint32_t flags = kSkinLoadFontFaces | kSettingsLoadSkinDefaults | kSettingsLoadDefaults | extra_flags;
  if (with_settings) {
    skin_settings_and_colors_apply(file, flags);
  } else {
    skin_colors_read(file, flags);
  }
  return true;
}

}  // namespace

String user_skins_folder_get() {
  String folder;
  path_join(&folder, user_folder_get().c_str(), "Skins");
  return folder;
}

String skin_file_path_get(const char* file_name) {
  String path;
  path_join(&path, user_skins_folder_get().c_str(), file_name);
  if (file_exists(path)) return path;
  // This path is returned without a look at the disk, so a skin in neither folder gives a path to
  // a missing file. Callers notice when they test or load it.
  path_join(&path, global_folder_get().c_str(), file_name);
  return path;
}

bool skin_file_read_w(const char16_t* path, IniFile* file) {
  String text;
  if (file_load_w(path, &text) != kFileSuccess || text.is_empty()) return false;
  skin_text_parse(std::move(text), file);
  return true;
}

bool skin_file_read(const String& path, IniFile* file) {
  String wide;
  path_to_wide(path, &wide);
  return skin_file_read_w(wide.w_str(), file);
}

bool skin_file_load_w(const char16_t* path, uint32_t load_flags) {
  IniFile file;
  bool usable = skin_file_read_w(path, &file);
  // The colours are demanded only on request: a skin applied by name may hold settings alone. A
  // file that could not be read skips this block, so it is not reported.
  if (usable && (load_flags & kSkinLoadNeedsColors) && !has_colors(file)) {
    usable = false;
    String name;
    name.assign_wide(path);
    String shown;
    // 65001 is the UTF-8 code page, so the path in the message keeps characters that 1252 lacks.
    wide_string_to_multibyte(path_for_person(name), &shown, 65001, "?", 0);
    config_problem_report("%s holds no skin ([Colors] %s is missing or empty); the default settings are used.",
                          shown.c_str(), kElementZeroKey);
  }
  if (usable) {
    skin_settings_and_colors_apply(file, load_flags);
    return true;
  }
  // The general defaults go first and the skin's defaults after them, so that the skin's values
  // are the ones that remain. The result is false even when defaults were applied: it tells
  // whether the file was used.
  if (load_flags & kSkinLoadNeedsColors) {
    if (load_flags & kSettingsLoadDefaults) settings_defaults_apply();
    if (load_flags & kSettingsLoadSkinDefaults) skin_defaults_apply();
    if (load_flags & kSkinLoadFontFaces) font_faces_default_set();
  }
  return false;
}

bool skin_file_load(const String& path, uint32_t load_flags) {
  String wide;
  path_to_wide(path, &wide);
  return skin_file_load_w(wide.w_str(), load_flags);
}

bool settings_file_load(uint32_t load_flags) { return skin_file_load(settings_ini_path_get(), load_flags); }

void skin_settings_and_colors_apply(const IniFile& file, uint32_t load_flags) {
  settings_load(file, load_flags);
  skin_colors_read(file, load_flags);
  if (load_flags & kSettingsLoadStoreBack) {
    // The colours are written before the broadcast, so the file is already up to date when the
    // windows react.
    skin_colors_write();
    skin_changed_broadcast();
  }
}

bool skin_default_load(bool with_settings) { return built_in_skin_load(with_settings, 0); }

void skin_table_defaults_apply() {
  skin_colors_defaults_apply();
  Var v;
  v.set_double(1.1);
  setting_store(kSettingTableFocusColumnBright, v, kSettingStoreNoBroadcast);
}

// The network, sound and balloon-timing settings (kSettingKeepOnReset) are
// no part of a skin: whichever way the default skin comes, they keep their
// values.
bool skin_defaults_apply() {
  // Each way is tried only when the one before it failed. Only this first one changes SkinName and
  // SkinVersion; the fallbacks leave them alone. False means that no skin was applied, though the
  // table's defaults are then in place.
  if (skin_apply_by_name(kDefaultSkinName, kSettingsLoadKeepOnReset)) return true;
  if (built_in_skin_load(true, kSettingsLoadKeepOnReset)) return true;
  skin_table_defaults_apply();
  return false;
}

bool skin_file_apply(const char* name) { return skin_apply_by_name(name, 0); }

bool skin_built_in_apply() { return built_in_skin_apply(kSettingsLoadStoreBack | kSettingsLoadSkinDefaults); }

void skin_version_check() {
  String name = skin_name_get();
  if (name.is_empty()) return;
  String path = skin_file_path_get(name.c_str());
  int version = skin_file_version_get(path);
  // With 3 stored and Version 4 in the file, the skin is loaded and 4 is stored, so the next start
  // compares 4 with 4 and does nothing. The version is stored only after a successful load;
  // otherwise a failed one would not be tried again.
  if (version > skin_version_get() && skin_file_load(path, kSettingsLoadStoreBack)) skin_version_set(version);
}

void interface_defaults_apply(bool icon_quality) {
  for (int i = 0; i < settings_count(); ++i) {
    Tarnwick_Setting* s = setting_find(i);
    // Table entries with an empty key are passed over along with the settings that survive a
    // reset.
    if (!*s->key || (s->flags & kSettingKeepOnReset)) continue;
    // The scaling below works on a copy. Changing the table's own default would multiply it again
    // at each reset.
    Var value = s->default_value;
    // Such a setting is stored as a thousandfold value: a default of 0.5 is stored as 500.
    if (s->flags & kSettingThousandths) value.set_double(s->default_value.to_double() * 1000);
    setting_store(i, value, 0);
  }
  // The skin comes after the plain defaults so that its settings replace them, and the icon
  // quality comes after the skin so that the skin cannot replace it.
  skin_defaults_apply();
  if (icon_quality) {
    Var two;
    two.set_int(2);
    setting_store(kSettingControlIconQuality, two, 0);
  }
  // Not every way through skin_defaults_apply writes the colours, so they are written here for all
  // of them.
  skin_colors_write();
  skin_changed_broadcast();
}

void skin_changed_broadcast() { settings_broadcast(kBroadcastSkinChanged, 0); }

void skin_file_write(const String& path, bool with_settings) {
  skin_colors_write_to(path);
  if (!with_settings) return;
  for (int i = 0; i < settings_count(); ++i) {
    const Tarnwick_Setting* s = setting_find(i);
    if (s->flags & kSettingSkin) setting_ini_write(s, path);
  }
}

int skin_file_version_get(const String& path) { return ini_int_get("Meta", "Version", 0, path); }

void skin_file_version_set(const String& path, int version) { ini_int_set("Meta", "Version", version, path); }

void skin_file_version_bump(const String& path) {
  int version = skin_file_version_get(path);
  // Version 3 becomes 4, but 0 stays 0: a skin without a version remains one that
  // skin_version_check never applies again.
  if (version > 0) skin_file_version_set(path, version + 1);
}

String skin_name_get() { return global_string_read("ConfigEditor", "SkinName"); }
void skin_name_set(const char* name) { global_string_set("ConfigEditor", "SkinName", name); }
// With nothing stored this gives 0, so any positive skin version counts as newer.
int skin_version_get() { return global_int_get("ConfigEditor", "SkinVersion", 0); }
void skin_version_set(int version) { global_int_set("ConfigEditor", "SkinVersion", version); }

// ---------------------------------------------------------------------------
// The compiled-in files

String settings_resource_text(const char* name) {
  const char* data = nullptr;
  int size = 0;
  // An unknown name gives an empty String, which built_in_skin_read takes to mean that there is no
  // built-in skin.
  if (!settings_resource_find(name, &data, &size)) return String();
  return String(data, size);
}
