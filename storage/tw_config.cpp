// The framework's configuration: folders, file paths, registered messages,
// the "globals.ini" helpers and the hooks.
#include "storage/tw_config.h"

#include <cstdarg>
#include <cstdio>

#include "core/tw_codepage_convert.h"
#include "core/tw_fatal.h"
#include "storage/tw_config_bootstrap.h"
#include "storage/tw_config_private.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_ini.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"

namespace {

// The paths, message numbers and developer flag behind the getters below. config_init fills the
// paths and numbers; before that the paths are empty and the numbers 0.
struct ConfigState {
  String globals_ini;
  String settings_ini;
  uint32_t end_idle_message = 0;
  uint32_t tray_message = 0;
  uint32_t broadcast_message = 0;
  // 1 not read yet, 0 off, 2 on.
  int developer_flag = 1;
};

// A local static is built on first use, so it is ready even for code that runs during static
// initialization.
ConfigState& state() {
  static ConfigState s;
  return s;
}

// The numbers of the messages registered while no window system does it:
// names in registration order from 0xC000 up, as the system numbers them.
uint32_t message_register_local(const char* name) {
  static String names[16];
  static int count = 0;
  // A name seen before gets its earlier number again, and the third different name gets 0xC002.
  // Once 16 names are held, a new one gets 0.
  int i = 0;
  while (i < count && !names[i].equals_cstr(name)) ++i;
  if (i == count) {
    if (count == 16) return 0;
    names[count++] = name;
  }
  return 0xC000u + static_cast<uint32_t>(i);
}

// The hook is looked up at the time of the call. config_init stores the numbers it gets, so a hook
// must be set before config_init to supply them.
uint32_t message_register(const char* name) {
  return config_hooks().message_register ? config_hooks().message_register(name) : message_register_local(name);
}

// Sections and keys of "globals.ini" that hold window positions of the
// framework's tool windows.
const char* const kWindowPositionKeys[][2] = {
    {"FontPicker", "ClientX"},
    {"FontPicker", "ClientY"},
    {"SurfaceEditorWindow", "WindowPos"},
    {"StockTexturePicker", "WindowPosition"},
    {"ConfigEditor", "TWConfigEditorPosition"},
    {"ConfigEditor", "HorzSplitter"},
    {"ConfigEditor", "TreeDrawerSplitter"},
    {"Search", "WindowPosition"},
    {"ColorPicker", "ClientX"},
    {"Macros", "WindowPosition"},
    {"Feedback", "WindowPosition"},
    {"PrintText", "WindowPosition"},
    {"PrintImage", "WindowPosition"},
    {"PrintPreview", "WindowPosition"},
    {"FilePicker", "WindowPosition"},
    {"FilePicker", "FileTableWidths"},
    {"CharacterMap", "ClientWidth"},
    {"SQL Command Window", "CommandWindowPos"},
    {"DocPad", "WindowPos"},
    {"EditboxStats", "WindowPosition"},
    {"EditboxStats", "TableWidths"},
    {"AttachmentViewer", "WindowPos"},
    {"Browser", "WindowPosition"},
    {"PreviewImage", "WindowPosition"},
    {"SystemTools", "WindowPosition"},
    {"Backup", "WindowPosition"},
    {"Backup", "TableWidths"},
    {"ClipboardInspector", "WindowPosition"},
    {"ClipboardInspector", "Splitter"},
    {"EmailBrowser", "WindowPosition"},
    {"EmailBrowser", "MessagesWidths"},
    {"EmailBrowser", "AttTableWidths"},
    {"EmailBrowser", "ToolbarCustm"},
    {"EmailViewer", "WindowPosition"},
    {"EmailViewer", "AttTableWidths"},
};

}  // namespace

ConfigHooks& config_hooks() {
  static ConfigHooks hooks;
  return hooks;
}

// Text beyond 1023 characters is cut off. The hook receives a pointer to the local buffer, so it
// must copy the text if it wants to keep it after returning.
void config_problem_report(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (config_hooks().problem_report) {
    config_hooks().problem_report(text);
    return;
  }
  std::fprintf(stderr, "Settings: %s\n", text);
  std::fflush(stderr);
}

// The path is widened first because path_for_person works on the wide form; the result is then
// converted to the caller's code page.
String config_detail::path_shown(const String& path, int code_page) {
  String wide;
  path_to_wide(path, &wide);
  String shown;
  wide_string_to_multibyte(path_for_person(wide), &shown, code_page, "?", 0);
  return shown;
}

// Raises an internal error unless each argument arrives in its own position; config_init passes 1
// to 5 as a check before doing anything else.
void config_detail::argument_order_check(int a, int b, int c, int d, int e) {
  if (a != 1 || b != 2 || c != 3 || d != 4 || e != 5) internal_error_raise("tw_config", 244);
}

// Sets the folders, the ini paths and the message numbers, then drops remembered values. The user
// folder has to be set before the two ini paths, which are built from it. Calling this again
// starts over with freshly read settings.
void config_init() {
  config_detail::argument_order_check(1, 2, 3, 4, 5);

  String folder;
  appdata_folder_get(&folder);
  path_append(&folder, "Tarnwick");
  user_folder_set(folder);
  common_files_folder_get(kFolderKind32Bit, &folder);
  path_append(&folder, "Tarnwick");
  // The installation owns this folder (beside the program) and brings it
  // with its shared skins; the program never makes it, so that a program
  // without one leaves no empty folder beside itself.
  global_folder_set(folder);

  ConfigState& s = state();
  path_join(&s.globals_ini, user_folder_get().c_str(), "globals.ini");
  path_join(&s.settings_ini, user_folder_get().c_str(), "settings.ini");

  s.end_idle_message = message_register("Tarnwick End-Idle Message");
  s.tray_message = message_register("Tarnwick Tray Message");
  s.broadcast_message = message_register("Tarnwick Broadcast Message 3");

  // Back to "not read yet", so the next developer_flag_get reads the globals.ini just chosen
  // rather than keep an older answer.
  s.developer_flag = 1;
  config_detail::cipher_forget();
  config_detail::caches_forget();
  first_run_set(false);
}

// The reference leads to the live state, so its text changes when config_init runs again; copy it
// to keep the old path.
const String& globals_ini_path_get() { return state().globals_ini; }
const String& settings_ini_path_get() { return state().settings_ini; }
uint32_t end_idle_message_get() { return state().end_idle_message; }
uint32_t tray_message_get() { return state().tray_message; }
uint32_t broadcast_message_get() { return state().broadcast_message; }

// ---- Values in "globals.ini" ----

bool global_string_get(const char* section, const char* key, String* out) {
  return ini_string_get(out, section, key, globals_ini_path_get());
}

// The success flag is dropped here; a caller that must know whether the read succeeded needs
// global_string_get.
String global_string_read(const char* section, const char* key) {
  String out;
  global_string_get(section, key, &out);
  return out;
}

// The ini file holds the path String form, which is widened in place after a successful read.
// global_path_set does the reverse conversion.
bool global_path_get(const char* section, const char* key, String* out) {
  if (!global_string_get(section, key, out)) return false;
  path_widen(out);
  return true;
}

// The file holds UTF-8 bytes (code page 65001), so they are read into a separate string and
// converted into out as UTF-16.
bool global_utf8_string_get(const char* section, const char* key, String* out) {
  String text;
  if (!global_string_get(section, key, &text)) return false;
  multibyte_to_wide(text.c_str(), text.length, out, 65001);
  return true;
}

bool global_bool_get(const char* section, const char* key, bool default_value) {
  return ini_bool_get(section, key, default_value, globals_ini_path_get());
}

int global_int_get(const char* section, const char* key, int default_value) {
  return ini_int_get(section, key, default_value, globals_ini_path_get());
}

bool global_string_set(const char* section, const char* key, const char* value) {
  return ini_string_set(section, key, value, globals_ini_path_get());
}

bool global_path_set(const char* section, const char* key, const String& wide_path) {
  String path;
  path_from_wide(wide_path, &path);
  return global_string_set(section, key, path.c_str());
}

// The converted text is passed on as a C string, so it ends at the first zero character.
bool global_utf8_string_set(const char* section, const char* key, const String& wide_text) {
  String text;
  wide_to_multibyte(wide_text.w_str(), wide_text.length_wide(), &text, 65001, nullptr, 0);
  return global_string_set(section, key, text.c_str());
}

bool global_bool_set(const char* section, const char* key, bool value) {
  return ini_bool_set(section, key, value, globals_ini_path_get());
}

bool global_int_set(const char* section, const char* key, int value) {
  return ini_int_set(section, key, value, globals_ini_path_get());
}

// The table export paths pass through as they are stored, without the conversion to and from the
// wide form that global_path_get and global_path_set do.
String table_export_path_get() { return global_string_read("Table", "ExportFP"); }
void table_export_path_set(const char* path) { global_string_set("Table", "ExportFP", path); }
String table_export_html_path_get() { return global_string_read("Table", "ExportHTMLFP"); }
void table_export_html_path_set(const char* path) { global_string_set("Table", "ExportHTMLFP", path); }

// The first call reads the key and keeps 0 or 2 in the state; later calls answer from there. A
// change to the key in the file is therefore not seen until config_init resets the flag to 1.
bool developer_flag_get() {
  int& flag = state().developer_flag;
  if (flag == 1) flag = global_bool_get("Tarnwick", "Developer", false) ? 2 : 0;
  return flag == 2;
}

// This path is built with the wide functions and comes out as UTF-16, unlike the one from
// unicode_favorites_path_get.
void quick_text_path_get(String* out) {
  user_folder_get_w(out);
  path_append_w(out, u"quick_text.txt");
}

void unicode_favorites_path_get(String* out) { path_join(out, user_folder_get().c_str(), "unicode_favorites2.dat"); }

// Results are ignored, so one key that cannot be changed does not stop the rest. The speller's
// window values are handled separately because they lie in speller.ini under the global folder,
// not in globals.ini.
void window_positions_reset() {
  for (const auto& entry : kWindowPositionKeys) global_string_set(entry[0], entry[1], nullptr);
  String speller;
  path_join3(&speller, global_folder_get().c_str(), "Speller", "speller.ini");
  for (const char* key : {"Height", "Width", "Position"}) ini_key_delete("Window", key, speller);
}
