// The folder-access check and the version migration of the settings files.
#include "storage/tw_config_bootstrap.h"

#include <cstdio>
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "core/tw_parse.h"
#include "storage/tw_config.h"
#include "storage/tw_config_private.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_ini.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_resources.h"
#include "storage/tw_skin_file.h"
#include "system/tw_os_version.h"

namespace {

bool& first_run_flag() {
  static bool flag = false;
  return flag;
}

// The stock skins of old framework versions, removed by the migration.
const char* const kOldStockSkins[] = {
    "american",         "aqua",    "aquamarine", "caution", "chiefs", "copper", "earth", "easter",
    "enhanced default", "floored", "grurple",    "jets",    "nature", "rasta",  "reds",  "rock",
    "soothing",         "default", "brick"};

String wide_of(const String& path) {
  String wide;
  path_to_wide(path, &wide);
  return wide;
}

void error_box(const char* caption, const String& text) {
  if (config_hooks().error_box) {
    config_hooks().error_box(caption, text.c_str());
    return;
  }
  // Headless nobody can answer a box: its text goes to standard error and
  // start-up goes on, as the box's only answer would have it.
  std::fprintf(stderr, "%s\n%s\n", caption, text.c_str());
  std::fflush(stderr);
}

void bom_remove(const String& path) {
  String text;
  if (file_load(path, &text) != kFileSuccess || text.length < 3 || std::memcmp(text.data, "\xEF\xBB\xBF", 3) != 0) {
    return;
  }
  text.replace_range(0, 3, nullptr, 0);
  // Without its mark the file is read in the ANSI code page: the UTF-8
  // text is converted to it, so that its values read as they did.
  utf8_string_to_code_page(text, 1252, "?");
  String message;
  file_save_safe_w(wide_of(path).w_str(), text, &message, 0);
}

void access_failure_report(const String& path, FileResult result) {
  String folder;
  path_folder_get(path, &folder);
  String text;
  text.append(folder_exists(folder) ? "Failed to access file:  " : "Failed to access folder:  ");
  text.append_string(config_detail::path_shown(folder_exists(folder) ? path : folder, 1252));
  text.append(
      "\r\n\r\nTry reinstalling the application.  Make sure your security settings are not preventing access to this "
      "folder.\r\n\r\nError code ");
  text.append_int(result);
  text.append(": ");
  text.append(file_result_text(result));
  error_box("Error", text);
}

// A default file into the user folder unless the target has content: the
// installation's copy in the global folder when there is one, else the
// copy compiled into the program.
void default_file_install(const char* source_name, const char* target_name) {
  String target;
  path_join(&target, user_folder_get().c_str(), target_name);
  if (file_size(target) > 0) return;
  String source, content;
  path_join(&source, global_folder_get().c_str(), source_name);
  if (file_load(source, &content) != kFileSuccess || content.is_empty()) {
    content = settings_resource_text(source_name);
  }
  if (content.is_empty()) return;
  config_detail::private_file_create(target);
  String message;
  file_save_safe_w(wide_of(target).w_str(), content, &message, 0);
}

bool is_old_stock_skin(const String& wide_name) {
  String title;
  path_title_w(wide_name, &title);
  path_narrow(&title);
  for (const char* name : kOldStockSkins) {
    if (title.equals_cstr_nocase(name)) return true;
  }
  return false;
}

void old_stock_skins_remove() {
  String pattern;
  global_folder_get_w(&pattern);
  String folder = pattern;
  path_append_w(&pattern, u"*.skin");
  FileFinder finder;
  FileInfo entry;
  for (bool found = finder.find_first_w(pattern, &entry); found; found = finder.find_next_w(&entry)) {
    if (entry.is_folder() || !is_old_stock_skin(entry.name)) continue;
    String path = folder;
    path_append_w(&path, entry.name.w_str());
    if (ini_bool_get_w(u"Meta", u"StockSkin", false, path.w_str())) file_delete_w(path.w_str(), 0);
  }
}

// The current values as "settings.ini" holds them, for the upgrade steps
// that read a value before they change it.
void current_values_read() {
  IniFile file;
  if (skin_file_read(settings_ini_path_get(), &file)) {
    settings_load(file, kSettingsLoadDefaults | kSettingsLoadSkinDefaults);
  } else {
    settings_defaults_apply();
  }
}

void int_store(int index, int value) {
  Var v;
  v.set_int(value);
  setting_store(index, v, 0);
}

// "unicode_favorites.dat" held 16-bit characters; its successor holds each
// as a 32-bit little-endian value.
void unicode_favorites_convert() {
  String target;
  unicode_favorites_path_get(&target);
  if (file_size(target) >= 1) return;
  String source = target;
  if (!source.remove_suffix("2.dat")) return;
  source.append(".dat");
  String old;
  if (file_load(source, &old) != kFileSuccess) return;
  String converted;
  int units = old.length / 2;
  char* out = converted.set_length(units * 4);
  for (int i = 0; i < units; ++i) {
    out[4 * i] = old.data[2 * i];
    out[4 * i + 1] = old.data[2 * i + 1];
    out[4 * i + 2] = out[4 * i + 3] = 0;
  }
  config_detail::private_file_create(target);
  file_save_string(target, converted);
}

void upgrade_steps_run(const String& version) {
  bool nt5 = os_version_info_get().version.dwMajorVersion > 4;
  current_values_read();
  auto below = [&version](const char* v) { return version_compare(version.c_str(), v) < 0; };
  if (version_compare(version.c_str(), "3.3") <= 0) use_os_dns_set(true);
  if (below("6.1")) {
    // The interface defaults reset the values in memory; the time-out is
    // judged as the file had it.
    int timeout = setting_int_get(kSettingDNS_Timeout);
    interface_defaults_apply(nt5);
    if (timeout < 1000) int_store(kSettingDNS_Timeout, 30000);
  }
  if (below("7.1") && nt5) int_store(kSettingControlIconQuality, 2);
  if (below("9.1")) int_store(kSettingBA_Dropdown_S, 25);
  if (below("12.0")) skin_file_apply(kDefaultSkinName);
  if (below("13.2")) font_faces_default_set();
  if (below("15.0") && skin_name_get().equals_cstr_nocase("default.skin")) skin_name_set("Coherence.skin");
  if (below("16.2")) unicode_favorites_convert();
}

}  // namespace

bool first_run_get() { return first_run_flag(); }
void first_run_set(bool value) { first_run_flag() = value; }

void config_folder_check() {
  const String& path = globals_ini_path_get();
  config_detail::private_file_create(path);
  File file;
  FileResult result = file.open(path, kFileModeShared);
  if (result == kFileFolderNotFound) {
    String folder;
    path_folder_get(path, &folder);
    config_detail::private_folder_create(folder);
    config_detail::private_file_create(path);
    result = file.open(path, kFileModeTouch);
  }
  if (result != kFileSuccess) {
    access_failure_report(path, result);
    return;
  }
  char head[3] = {0, 0, 0};
  bool marked = file.is_open() && file.read_exact(head, 3) && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0;
  file.close();
  if (marked) bom_remove(path);
}

void config_migrate() {
  if (config_hooks().key_bind) {
    constexpr uint32_t kKeyF11 = 0x10000015, kKeyF12 = 0x10000016, kCtrl = 2;
    config_hooks().key_bind(kKeyF11, 0, 11121);
    config_hooks().key_bind(kKeyF12, 0, 11122);
    config_hooks().key_bind(kKeyF11, kCtrl, 11098);
    config_hooks().key_bind(kKeyF12, kCtrl, 11099);
  }

  if (file_size(settings_ini_path_get()) < 1) {
    config_detail::private_folder_create(user_folder_get());
    default_file_install("tarnwick.ini", "settings.ini");
    default_file_install("globals.ini", "globals.ini");
  }

  String version = global_string_read("Tarnwick", "Version");
  if (version_compare(version.c_str(), kConfigVersion) >= 0) return;
  if (!developer_flag_get()) old_stock_skins_remove();
  if (version_compare(version.c_str(), "2.0") < 0) first_run_set(true);
  if (!version.is_empty()) upgrade_steps_run(version);
  if (first_run_get()) {
    skin_defaults_apply();
    font_faces_default_set();
  }
  global_string_set("Tarnwick", "Version", kConfigVersion);
}

void config_startup() {
  config_init();
  config_folder_check();
  settings_declare();
  config_migrate();
  settings_file_load(kSettingsLoadStartup);
  skin_version_check();
}
