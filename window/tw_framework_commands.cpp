// The framework command handler and the standard menu entries.
#include "window/tw_framework_commands.h"

#include <algorithm>

#include "core/tw_product.h"
#include "core/tw_stable_sort.h"
#include "core/tw_var.h"
#include "draw/tw_picture_globals.h"
#include "platform/shell.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_skin_file.h"
#include "system/tw_message_pump.h"
#include "window/tw_menu.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

// The folder scan stops at this many names, the same number as there are import commands from
// 13000 to 13999.
constexpr int kSkinNamesMax = 1000;

// The current skin's title; no SkinName is the built-in skin, which the
// settings start with when no skin was chosen.
String current_skin_title() {
  String name = skin_name_get();
  if (name.is_empty()) return String(kBuiltInSkinTitle);
  String wide;
  // The path goes through the same title and narrowing steps as the file names in skin_names_list,
  // so the two results can be compared. A change to one place must be made in the other, or the
  // current skin is no longer found in the list.
  path_to_wide(name, &wide, 0);
  String title;
  path_title_w(wide, &title);
  path_narrow(&title);
  return title;
}

// Opens an address in the user's browser; an error box under the caption
// when that fails.
bool url_open(WindowBase* window, const char16_t* address, const char* caption) {
  HINSTANCE result =
      ShellExecuteW(window ? window->hwnd() : nullptr, u"open", address, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW reports success by a value above 32; smaller values are error codes, and the
  // handle type is only a leftover of its signature.
  if (reinterpret_cast<intptr_t>(result) > 32) return true;
  // The window is tested after the shell call because it may be null or already destroyed; then
  // the failure shows no box and only the answer tells of it.
  if (WindowBase::is_alive(window)) window->error_show("Failed to open URL in the system default browser.", caption);
  return false;
}

// Imports the skin behind a menu command. The command number is not looked up in the folders: the
// name is read back from the text of the option that skins_menu_fill added, so files that come or
// go after the filling cannot shift a number to another skin.
bool skin_import_from_menu(WindowBase* window, int command) {
  WaitCursor wait;
  MenuOption* option = window->menu_client()->menu_option_find(command);
  String name = option ? String(option->text_get()) : String();
  // An unknown command leaves the name empty, which skips the import and ends in the error message
  // below.
  bool applied = !name.is_empty() && skin_file_apply(name.c_str());
  // Keys that piled up while the skin was loading are dropped whether or not it was applied.
  keyboard_input_discard();
  if (applied) return true;
  if (WindowBase::is_alive(window)) WindowRoutes::error_format(window, "Failed to import skin \"%s\".", name.c_str());
  return false;
}

// Negates a Boolean setting; settings of other types are left alone.
void setting_toggle(int index) {
  // The type of the default value decides what counts as Boolean, and an index without a setting
  // is ignored.
  Tarnwick_Setting* setting = setting_find(index);
  if (!setting || setting->default_value.type != kVarBool) return;
  Var value;
  value.set_bool(!setting_bool_get(index));
  setting_store(index, value, 0);
}

}  // namespace

// Tests the two number ranges first, then the tool windows, then the single commands. Only a skin
// import and a tool window pass on their own result: a toggle answers true even for a setting that
// is not Boolean, and a skin step even when no skin was applied. False for any other number means
// it was not handled here.
bool framework_command_handler(WindowBase* window, int command) {
  if (command >= kCommandSkinImportFirst && command <= kCommandSkinImportLast) {
    return WindowBase::is_alive(window) && skin_import_from_menu(window, command);
  }
  if (command >= kCommandSettingToggleFirst && command <= kCommandSettingToggleLast) {
    // The offset in the range is the setting's index: 14003 toggles setting 3.
    setting_toggle(command - kCommandSettingToggleFirst);
    return true;
  }
  // The interface editor, the tool windows, the feedback form and the
  // framework's help: the window installed for the command opens, or the
  // user is told that this build does not have it.
  if (tool_window_command_is(command)) return tool_window_command_run(window, command);
  switch (command) {
    case kCommandSkinNext:
    case kCommandSkinPrevious:
      skin_step(command == kCommandSkinNext ? 1 : -1);
      return true;
    case kCommandZoomIn:
    case kCommandZoomOut:
      control_font_size_adjust(command == kCommandZoomIn ? 0.5 : -0.5);
      // Auto-repeat that piled up during the change would zoom on and on.
      keyboard_input_discard();
      return true;
    case kCommandRegexHelp:
      url_open(window, kRegexSyntaxAddress, "Regex Help");
      return true;
  }
  return false;
}

// ---- Skins ----

std::vector<String> skin_names_list() {
  std::vector<String> names;
  auto listed = [&](const String& title) {
    return std::any_of(names.begin(), names.end(), [&](const String& n) { return n.equals_nocase(title); });
  };
  // The user's skins first: a title in both folders is the user's skin.
  String user_folder;
  path_to_wide(user_skins_folder_get(), &user_folder, 0);
  String global;
  global_folder_get_w(&global);
  for (const String* folder : {&user_folder, &global}) {
    String pattern = *folder;
    path_append_w(&pattern, u"*.skin");
    FileFinder finder;
    FileInfo entry;
    // Only names that were kept count towards the limit, so folders and duplicate titles use up
    // none of it. The limit is shared by both folders, with the user's folder served first.
    for (bool found = finder.find_first_w(pattern, &entry); found && static_cast<int>(names.size()) < kSkinNamesMax;
         found = finder.find_next_w(&entry)) {
      // The pattern also matches a folder whose name ends in ".skin".
      if (entry.is_folder()) continue;
      String title;
      path_title_w(entry.name, &title);
      path_narrow(&title);
      if (!title.is_empty() && !listed(title)) names.push_back(title);
    }
  }
  // The built-in skin is always there to choose.
  String built_in(kBuiltInSkinTitle);
  // A skin file with the built-in title, in any case, already stands for this entry.
  if (!listed(built_in)) names.push_back(built_in);
  // The position after this sort is what skin_step counts by and what skins_menu_fill turns into
  // command numbers.
  stable_sort_by(names.begin(), names.end(), [](const String& a, const String& b) { return a.compare_nocase(b) < 0; });
  return names;
}

// Reads the folders again on each call, so a step takes account of skin files added or removed
// since the last one.
bool skin_step(int direction) {
  std::vector<String> names = skin_names_list();
  if (names.empty()) return false;
  int count = static_cast<int>(names.size());
  String current = current_skin_title();
  int index = -1;
  for (int i = 0; i < count; ++i) {
    // The list holds no two titles that differ only in case, so at most one entry matches.
    if (names[i].equals_nocase(current)) index = i;
  }
  // The count is added before the second remainder because % keeps the sign in C++: with 5 skins,
  // a step back from 0 gives -1, then 4, and a step on from 4 gives 0. When the current skin is
  // not listed, a step forward starts at the first name and a step back at the last.
  int next = index < 0 ? (direction > 0 ? 0 : count - 1) : ((index + direction) % count + count) % count;
  return skin_file_apply(names[next].c_str());
}

int skins_menu_fill(Menu* menu) {
  if (menu->bound_variable) *menu->bound_variable = 0;
  while (menu->count() > 0) menu->remove_at(menu->count() - 1);
  String current = current_skin_title();
  int current_index = -1;
  std::vector<String> names = skin_names_list();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].equals_nocase(current)) current_index = static_cast<int>(i);
    // The third name gets command 13002. The option's text must stay the plain skin name, as the
    // import reads it back.
    menu->option_add(names[i].c_str(), kCommandSkinImportFirst + static_cast<int>(i));
  }
  menu->separator_add();
  menu->option_add("Next skin\tCtrl+F11", kCommandSkinNext);
  menu->option_add("Previous skin\tCtrl+F12", kCommandSkinPrevious);
  // The menu was emptied first and the names went in before the separator, so this index is also
  // the option's position.
  return current_index;
}

void interface_settings_menu_update(Menu* menu) {
  // The range holds 129 commands, so settings with an index above 128 have no option to check.
  for (int i = 0; i < settings_count() && i <= kCommandSettingToggleLast - kCommandSettingToggleFirst; ++i) {
    if (!(setting_flags_get(i) & kSettingMenuCheck)) continue;
    menu->check(kCommandSettingToggleFirst + i, setting_bool_get(i));
  }
}

// ---- Standard menu entries ----

MenuOption* menu_entry_about_add(Menu* menu) { return menu->option_add("&About", kCommandAbout, &g_picture_about); }

MenuOption* menu_entry_contact_add(Menu* menu) {
  return menu->option_add("Contact us", kCommandFeedback, &g_picture_contact);
}

MenuOption* menu_entry_exit_add(Menu* menu) {
  return menu->option_add("E&xit\tCtrl+F4", kCommandExit, &g_picture_exit);
}

MenuOption* menu_entry_help_add(Menu* menu) { return menu->option_add("&Help\tF1", 11377, &g_picture_help); }

MenuOption* menu_entry_revision_history_add(Menu* menu) {
  return menu->option_add("View revision history", kCommandRevisionHistory, &g_picture_revision_history);
}

// The caption is put together from the product's maker name, so it follows that constant.
MenuOption* menu_entry_website_add(Menu* menu) {
  String text;
  text.append_format("%s website", kProductMakerShortName);
  return menu->option_add(text.c_str(), 11349, &g_picture_website);
}

MenuOption* menu_entry_print_add(Menu* menu) {
  return menu->option_add("&Print", kCommandPrintMenu, &g_picture_print);
}

MenuOption* menu_entry_update_check_add(Menu* menu) {
  return menu->option_add("&Check for update", kCommandUpdateCheck, &g_picture_update);
}
