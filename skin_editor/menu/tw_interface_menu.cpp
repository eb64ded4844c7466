// The Interface menu, assembled from the framework's commands and submenus.
#include "skin_editor/menu/tw_interface_menu.h"

#include <algorithm>
#include <vector>

#include "core/tw_stable_sort.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_settings.h"
#include "window/tw_framework_commands.h"
#include "window/tw_menu.h"
#include "window/tw_window.h"

namespace {

// Fills the Interface menu with its commands and submenus and keeps the check marks of the
// Preferences submenu in step with the settings. interface_menu_build() adds the menu to a bar and
// has interface_menu_fill() append the entries, which in turn lets preferences_fill() make one
// item for each flagged setting. An item's command is the first toggle command plus the setting's
// index, so the index can be read back from the command. preferences_menu_update() later finds
// that submenu by its id to refresh the marks.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_upper(c) || is_lower(c); }

// The Preferences submenu: one check item per setting flagged for the
// menu, sorted by text; the popup machinery re-checks it as it opens.
void preferences_fill(Menu* menu) {
  struct Entry {
    String text;
    int command;
  };
  std::vector<Entry> entries;
  // The second bound keeps the command numbers inside the toggle range: with a range of 100
  // commands the last index taken is 99, and settings beyond it get no item.
  for (int i = 0; i < settings_count() && i <= kCommandSettingToggleLast - kCommandSettingToggleFirst; ++i) {
    if (!(setting_flags_get(i) & kSettingMenuCheck)) continue;
    // The command carries the setting's index, taken before the sort, so moving an entry among the
    // others does not change which setting it stands for.
    entries.push_back({menu_text_sentence_case(setting_find(i)->display_name), kCommandSettingToggleFirst + i});
  }
  stable_sort_by(entries.begin(), entries.end(),
                 [](const Entry& a, const Entry& b) { return a.text.compare_nocase(b.text) < 0; });
  for (const Entry& entry : entries) menu->check_option_add(entry.text.c_str(), entry.command);
  interface_settings_menu_update(menu);
}

}  // namespace

// Works in place on runs of ASCII letters, so digits, spaces and punctuation end a word and the
// length stays the same. A null name gives an empty text.
String menu_text_sentence_case(const char* display_name) {
  String text(display_name ? display_name : "");
  char* p = text.data;
  size_t n = static_cast<size_t>(text.length);
  size_t i = 0;
  bool first_word = true;
  while (i < n) {
    if (!is_letter(p[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    bool rest_lower = true;
    while (end < n && is_letter(p[end])) {
      if (end > i && !is_lower(p[end])) rest_lower = false;
      ++end;
    }
    // A lone capital counts as a capitalised word, since no later letter clears rest_lower: "Use A
    // Font" becomes "Use a font".
    if (!first_word && is_upper(p[i]) && rest_lower) p[i] = static_cast<char>(p[i] - 'A' + 'a');
    first_word = false;
    i = end;
  }
  return text;
}

void interface_menu_fill(WindowBase*, Menu* menu) {
  if (!menu) return;
  menu->option_add("Interface editor", kCommandInterfaceEditor, &g_picture_customize);
  menu->option_add("Skin browser", kCommandSkinBrowser, &g_picture_skin);
  menu->separator_add();
  menu->option_add("Enlarge interface\tF11", kCommandZoomIn, &g_picture_zoom_in);
  menu->option_add("Shrink interface\tF12", kCommandZoomOut, &g_picture_zoom_out);
  // Filled each time it opens (the popup machinery knows its id).
  menu->submenu_add("Skins", &g_picture_skin, kMenuSkins);
  preferences_fill(menu->submenu_add("Preferences", &g_picture_settings, kMenuInterfaceSettings));
  menu->separator_add();
  menu->option_add("Calculator", kCommandCalculator, &g_picture_calculator);
  menu->option_add("Calendar", kCommandCalendar, &g_picture_calendar);
  menu->option_add("Character map (ASCII)", kCommandCharacterMap, &g_picture_character_map);
  menu->option_add("Character map (Unicode)", kCommandUnicodeCharacterMap, &g_picture_unicode_map);
  menu->option_add("Clipboard inspector", kCommandClipboardInspector, &g_picture_clipboard_inspect);
  menu->option_add("Color picker", kCommandColourPicker, &g_picture_color_picker);
  menu->option_add("Regex Tester", kCommandRegexTester, &g_picture_regex);
  menu->option_add("System tools", kCommandSystemTools, &g_picture_monitor);
  menu->separator_add();
  menu->option_add("&Help - Interface menu", kCommandInterfaceHelp, &g_picture_help);
}

Menu* interface_menu_build(MenuBar* bar) {
  if (!bar) return nullptr;
  Menu* menu = bar->menu_add("&Interface");
  interface_menu_fill(nullptr, menu);
  return menu;
}

void preferences_menu_update(WindowBase* window) {
  if (!WindowBase::is_alive(window) || !window->menu_strip().bar) return;
  // The submenu is looked for by id in each menu of the bar, so it is found wherever the Interface
  // menu stands; menus without it are skipped.
  for (int i = 0; i < window->menu_strip().bar->count(); ++i) {
    Menu* menu = window->menu_strip().bar->at(i);
    MenuOption* option = menu ? menu->submenu_find(kMenuInterfaceSettings) : nullptr;
    if (option && option->submenu) interface_settings_menu_update(option->submenu);
  }
}
