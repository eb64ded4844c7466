// The interface editor's file commands: save, save as, export and import a
// skin; export and import settings files.
#include <vector>

#include "skin_editor/skins/tw_settings_files.h"
#include "storage/tw_config.h"
#include "storage/tw_file_query.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"
#include "storage/tw_skin_file.h"
#include "system/tw_message_pump.h"
#include "system/tw_shell.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tw_window.h"

namespace {

// Carries out the editor's file commands: each finds a start path, asks for a file where one is
// needed, and hands the work to the skin and settings file functions. The file dialogs speak
// UTF-16 and the rest of the code 8-bit paths, so start_path converts on the way in and
// narrow_path on the way out. Both import commands go through import_confirmed, which asks before
// applying. A false result covers a cancelled dialog or a declined question as well as a failure.
constexpr char kEditorSection[] = "ConfigEditor";
// Both cases: the desktop's chooser matches patterns by case, and skins are
// named "*.skin".
constexpr char16_t kSkinFilter[] = u"Tarnwick Skins (*.SKIN)\0*.skin;*.SKIN\0";
// The label and its patterns are parted by a NUL. The one written at the end and the literal's own
// terminator make the double NUL that closes the list.
constexpr char16_t kSettingsFilter[] = u"Tarnwick Configuration Files (*.TWS)\0*.tws;*.TWS\0";

// A null handle leaves the file dialog without an owner instead of using a window that has gone.
HWND owner_hwnd(WindowBase* owner) { return WindowBase::is_alive(owner) ? owner->hwnd() : nullptr; }

// An empty text is blank too, as the loop then finds nothing against it.
bool is_blank(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    char c = text.data[i];
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

// A remembered path (8-bit) as the dialog's UTF-16 start path; the user's
// skins folder (made when missing) when none is remembered. The global
// folder is the installation's: the program never writes there.
String start_path(const String& remembered, bool with_skin_name) {
  String folder = remembered;
  // A remembered path of blanks counts as none. The folder is made before the dialog opens, so the
  // dialog has an existing place to start in.
  if (is_blank(folder)) {
    folder = user_skins_folder_get();
    folder_create(folder);
  }
  String path = folder;
  if (with_skin_name) {
    if (path.length == 0 || (path.data[path.length - 1] != '\\' && path.data[path.length - 1] != '/'))
      path.append_char('\\');
    path.append_string(skin_name_get());
  }
  String wide;
  path_to_wide(path, &wide);
  return wide;
}

// The dialog's answer (UTF-16) as a path String.
String narrow_path(const String& wide) {
  String path = wide;
  path_narrow(&path);
  return path;
}

// The file lies in a folder the skins are listed from (the user's skins
// folder or the global folder).
bool in_skins_folder(const String& path) {
  String folder;
  path_folder_get(path, &folder);
  auto trimmed = [](String s) {
    while (s.length > 0 && (s.data[s.length - 1] == '\\' || s.data[s.length - 1] == '/')) s.set_length(s.length - 1);
    return s;
  };
  folder = trimmed(folder);
  return folder.equals_nocase(trimmed(global_folder_get())) || folder.equals_nocase(trimmed(user_skins_folder_get()));
}

}  // namespace

String export_skin_path_get() { return global_string_read(kEditorSection, "ExportSkinFilepath"); }
String export_settings_path_get() { return global_string_read(kEditorSection, "ExportFilepath"); }

bool skin_save(WindowBase* owner) {
  String name = skin_name_get();
  // With no current skin there is no file name to save under, so the user is asked for one.
  if (is_blank(name)) return skin_export(owner, true);
  // The user's own copy of the skin: a skin of the installation is never
  // written over, and the user's copy is listed in its place.
  String path = user_skins_folder_get();
  // Made first, since the user may have no skins folder yet when saving a copy of an installed
  // skin.
  folder_create(path);
  path_append(&path, name.c_str());
  // The question comes only when there is a file to lose and a living owner to ask over. Declining
  // it is the one way this branch returns false.
  if (file_exists(path) && WindowBase::is_alive(owner)) {
    String title;
    path_title_get(name, &title);
    String text;
    text.append_format("Overwrite the \"%s\" skin with the current settings?", title.c_str());
    if (!owner->confirm_narrow(text.c_str(), "Save Skin")) return false;
  }
  skin_file_save(path);
  return true;
}

bool skin_export(WindowBase* owner, bool save_as) {
  String wide = start_path(export_skin_path_get(), true);
  if (!file_dialog(owner_hwnd(owner), FileDialogFlag::Save | FileDialogFlag::NotRecent, &wide, kSkinFilter, u"skin",
                   save_as ? u"Save Skin As" : u"Export Skin"))
    return false;
  // From here on the path is 8-bit, as the skin file functions take it.
  String path = narrow_path(wide);
  skin_file_save(path);
  // Under the developer flag, a file still without a version after the save starts at 1. A later
  // save then has a number to raise.
  if (developer_flag_get() && skin_file_version_get(path) == 0) skin_file_version_set(path, 1);
  if (save_as) {
    // Only a file in a folder the skins are listed from can become the current skin, because it is
    // remembered by name without its folder. Saved elsewhere, the file is written and the current
    // skin stays.
    if (in_skins_folder(path)) {
      String name;
      path_name_get(path, &name);
      skin_name_set(name.c_str());
      // Read back after the save, so the number kept for the current skin is the raised one that
      // the file now holds.
      skin_version_set(skin_file_version_get(path));
    }
  } else {
    // Only a plain export moves the remembered path; saving as starts from that path but leaves it
    // alone.
    global_string_set(kEditorSection, "ExportSkinFilepath", path.c_str());
  }
  return true;
}

// Starts at the path remembered by the export, without adding a skin name, and does not store the
// chosen file as the new one.
bool skin_import(WindowBase* owner) {
  String wide = start_path(export_skin_path_get(), false);
  if (!file_dialog(owner_hwnd(owner), FileDialogFlag::MustExist | FileDialogFlag::NotRecent, &wide, kSkinFilter,
                   u"skin", u"Import Skin"))
    return false;
  return import_confirmed(owner, narrow_path(wide), "Import Skin");
}

// Sets up the choice window and opens it, but leaves running it to the caller. The fields are
// filled before open is called; keep any new ones ahead of it.
void settings_export_choice_prepare(ChoiceWindow& choice, WindowBase* owner, const std::vector<String>& shown) {
  choice.checkbox_caption.assign_wide(u"Overwrite file");
  choice.checkbox_balloon_title.assign_wide(u"Overwrite File");
  choice.checkbox_balloon_text.assign_wide(
      u"If checked, and the export file already exists, it will be deleted first.  Otherwise the settings will "
      u"update the file's existing settings, or be added if necessary.");
  choice.check_all_buttons = true;
  choice.help_topic = String("export settings");
  choice.width_units = 85.0;
  choice.height_units = 34.1;
  choice.open(owner, u"Export Tarnwick Settings", u"Choose which settings will be exported.", shown,
              ChoiceFlag::AllChecked);
}

bool settings_export(WindowBase* owner) {
  std::vector<String> categories = settings_categories_list();
  std::vector<String> shown;
  // Display texts are made in the order of the categories, so check box i stands for
  // categories[i]. Sorting or filtering one list alone would export the wrong settings.
  for (const String& c : categories) shown.push_back(settings_category_display(c));
  ChoiceWindow choice(true);
  settings_export_choice_prepare(choice, owner, shown);
  if (!choice.run()) return false;
  std::vector<String> chosen;
  for (size_t i = 0; i < categories.size(); ++i) {
    // The raw category is passed on, not its display text, since the writer matches it exactly.
    if (choice.is_checked(static_cast<int>(i))) chosen.push_back(categories[i]);
  }
  // With nothing checked the command ends here, before a file is asked for.
  if (chosen.empty()) return false;
  String wide = start_path(export_settings_path_get(), false);
  if (!file_dialog(owner_hwnd(owner), FileDialogFlag::Save | FileDialogFlag::NotRecent, &wide, kSettingsFilter, u"tws",
                   u"Export Tarnwick Settings"))
    return false;
  String path = narrow_path(wide);
  // Remembered before the write, so the next dialog starts there even after a failed export.
  global_string_set(kEditorSection, "ExportFilepath", path.c_str());
  // The check box decides whether an existing file is deleted first or has its settings updated in
  // place.
  if (settings_export_write(path, chosen, choice.checkbox_checked)) return true;
  if (WindowBase::is_alive(owner)) owner->error_show("Export failed.", "Export Tarnwick Settings");
  return false;
}

bool settings_import(WindowBase* owner) {
  String wide = start_path(export_settings_path_get(), false);
  if (!file_dialog(owner_hwnd(owner), FileDialogFlag::MustExist | FileDialogFlag::NotRecent, &wide, kSettingsFilter,
                   u"tws", u"Import Tarnwick Settings"))
    return false;
  WaitCursor wait;
  if (!import_confirmed(owner, narrow_path(wide), "Import Tarnwick Settings")) return false;
  // Waiting messages are handled before returning, and the owner may close during this or the
  // question. That is why the editor's file_command checks that it is still alive before it loads
  // its setting controls.
  message_queue_pump_without_input();
  return true;
}
