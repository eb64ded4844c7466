// The project window's File and Options menus, its hot keys, the File
// menu's state as it opens, the recent project chosen, Ctrl+Alt+F11/F12 and
// Restore project backup.
#include "draw/tw_picture_globals.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "tools/project/tw_backup_restore_window.h"
#include "tools/project/tw_project_window.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

// Builds the project window's File and Options menus and carries out some of what the user picks
// from them or presses. The File menu is built once by file_menu_add, then brought up to date by
// file_menu_prepare each time it pops up, since the loaded state and the recent projects change in
// between. Choosing a recent project, stepping with the keys and restoring a backup all lead to
// opening another project. Several of these paths show a window of their own first, so they test
// that this window is still alive before going on.
constexpr int32_t kProjectMenusCtrlShift = kKeyFlagCtrl | kKeyFlagShift;
constexpr int32_t kProjectMenusCtrlAlt = kKeyFlagCtrl | kKeyFlagAlt;
// The function keys are numbered in a row, so F1 plus 10 is F11.
constexpr int32_t kProjectMenusKeyF11 = kKeyF1 + 10;

// The save key's modifiers as they are used (1 to 7; anything else is
// Ctrl+Shift).
int32_t project_menus_save_modifiers(int value) {
  // A value with bits outside the mask is refused as a whole, not trimmed: 9 masks to 1, which
  // differs from 9, so Ctrl+Shift is used. 0 passes the comparison and needs its own test, or S
  // alone would become the save key.
  int32_t modifiers = value & kKeyFlagModifiers;
  return modifiers == value && modifiers != 0 ? modifiers : kProjectMenusCtrlShift;
}

}  // namespace

Menu* ProjectWindow::file_menu_add(MenuBar* bar, FlagWord<ProjectFileMenuFlag> flags) {
  const bool short_texts = flags.has(ProjectFileMenuFlag::ShortTexts);
  // The menu text and the hot key below both use this one checked value, so the key shown is the
  // key that works.
  const int32_t save_modifiers = project_menus_save_modifiers(save_key_modifiers);
  Menu* menu = bar->menu_add("&File");
  menu->id = kMenuIdProjectFile;
  menu->option_add("&New project", kCommandProjectNew);
  menu->option_add(short_texts ? "&Open project" : "&Open project\tCtrl+Shift+O", kCommandProjectOpen);
  String save("&Save project");
  if (!short_texts) {
    save.append_char('\t');
    save.append_string(key_flags_name(save_modifiers));
    save.append("+S");
  }
  menu->option_add(save.c_str(), kCommandProjectSave);
  menu->option_add("Save project &as", kCommandProjectSaveAs);
  menu->option_add("&Close project", kCommandProjectClose);
  if (flags.has(ProjectFileMenuFlag::ClosingSeparator)) menu->separator_add();
  if (!flags.has(ProjectFileMenuFlag::NoProperties)) menu->option_add("Project properties", kCommandProjectProperties);
  // The folder is looked at only while the menu is built, so backups_folder must be set before
  // this call for the item to appear.
  if (!flags.has(ProjectFileMenuFlag::NoBackupRestore) && !backups_folder.is_empty())
    menu->option_add("Restore project backup", kCommandProjectBackupRestore);
  // With short texts no key is shown and none is registered here; the commands are then reached
  // through the menu unless a key is added elsewhere.
  if (!short_texts) {
    hotkey_add('O', KeyModifier::Ctrl | KeyModifier::Shift, kCommandProjectOpen);
    hotkey_add('S', key_modifiers_of(save_modifiers), kCommandProjectSave);
  }
  return menu;
}

Menu* ProjectWindow::options_menu_add(MenuBar* bar) {
  Menu* menu = bar->menu_add("&Options");
  // Each option is handed the address of the setting it stands for, so these fields must stay in
  // place as long as the menu uses them.
  menu->option_add_with_data("Always save project", kCommandAutoSaveProject, &auto_save_project);
  if (!backups_folder.is_empty()) menu->option_add_with_data("Auto-backup project", kCommandAutoBackup, &auto_backup);
  menu->option_add_with_data("Auto-open last project", kCommandAutoOpenProject, &auto_open_project);
  menu->option_add_with_data("Full path on caption", kCommandFullPathOnCaption, &full_path_on_caption);
  menu->option_add_with_data("Lock project", kCommandLockProject, &lock_project);
  menu->option_add_with_data("Record project history", kCommandRecordFileHistory, &record_file_history);
  return menu;
}

void ProjectWindow::file_menu_prepare(Menu* menu) {
  if (!menu) return;
  for (int command : {kCommandProjectSave, kCommandProjectSaveAs, kCommandProjectClose, kCommandProjectProperties})
    menu->enable(command, loaded);
  // The recent projects as numbered items at the menu's end, as they stand
  // now; choosing one reaches string_command with its path.
  recent_files_menu_build(menu);
}

bool ProjectWindow::ProjectMenuClient::menu_popup_shown(MenuWindow* window, Menu* menu) {
  // The menu is told by its id, and is prepared before the base class is called so that the base
  // sees the finished items.
  if (menu && menu->id == kMenuIdProjectFile) project_->file_menu_prepare(menu);
  return WindowMenuClient::menu_popup_shown(window, menu);
}

// ---- The recent project chosen ----

void ProjectWindow::string_command(const String& path) {
  if (path.is_empty()) return;
  if (file_exists_w(path.w_str())) {
    project_open_path(path, ProjectFlag::None);
    return;
  }
  // The path is copied: the history may change under the message.
  const String missing = path;
  String text;
  text.assign_wide(u"The file \"");
  text.append_string(path_for_person(missing));
  text.append_wide(u"\" does not exist.");
  // The answer is the button's position counted from 0: OK is 0, Remove 1 and Explore 2. Any
  // answer but 1 or 2 leaves the history alone.
  int answer = button_message_show(
      this, &g_picture_project_open, u"Error", text,
      {u"OK", u"Remove~!~Remove the project from the history of recently opened projects.",
       u"Explore~!~Open File Explorer to the folder that contains the missing file."});
  // The window may have been destroyed while the message was open; from here on its members are
  // used again.
  if (!WindowBase::is_alive(this)) return;
  if (answer == 1) {
    // Names are compared exactly: Linux holds "a.dulm" and "A.dulm" apart.
    for (size_t i = 0; i < command_state().recent_entries.size(); ++i) {
      const String& entry = command_state().recent_entries[i];
      if (entry.equals(missing)) {
        // Erasing invalidates the reference held in entry, so the loop must end right after it.
        // Only the first match is removed.
        command_state().recent_entries.erase(command_state().recent_entries.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  } else if (answer == 2) {
    String folder;
    String name;
    path_split_w(missing, &folder, &name);
    folder_explore(this, folder, OpenFlag::None);
  }
}

// ---- Keys ----

bool ProjectWindow::key_down_hook(int32_t key, int32_t flags) {
  // The base class goes first and may run code that destroys this window. In that case the key is
  // reported as handled, so that nothing below touches the members.
  if (Window::key_down_hook(key, flags)) return true;
  if (!WindowBase::is_alive(this)) return true;
  // The modifiers must match exactly: Ctrl+Alt+Shift+F12 does not step.
  if ((flags & kKeyFlagModifiers) == kProjectMenusCtrlAlt && (key == kProjectMenusKeyF11 || key == kKeyF12)) {
    project_step(key == kKeyF12 ? 1 : -1);
    return true;
  }
  return false;
}

// ---- Restore project backup ----

void ProjectWindow::backup_restore() {
  if (backups_folder.is_empty()) return;
  // The current project is settled before the restore window opens, so a user who cancels here has
  // restored nothing.
  if (!project_may_close()) return;
  String restored;
  // The order of the tests matters: the window is checked for being alive only after the restore
  // window has closed, and before project_open_path is called on it.
  if (backup_restore_window(this, backups_folder, file_extension, &restored, nullptr) && WindowBase::is_alive(this) &&
      !restored.is_empty())
    project_open_path(restored, ProjectFlag::None);
}
