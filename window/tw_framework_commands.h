// Commands that mean the same in every window of the framework (interface
// zoom, skin switching and import, the framework's tool windows and help,
// the Boolean-setting toggles), served by one handler that start-up installs
// as a framework command hook; and the standard entries of an application
// menu.
#pragma once

#include <vector>

#include "core/tw_string.h"

class Menu;
class MenuOption;
class WindowBase;

constexpr int kCommandSkinNext = 11098;
constexpr int kCommandSkinPrevious = 11099;
constexpr int kCommandZoomIn = 11121;
constexpr int kCommandZoomOut = 11122;
constexpr int kCommandUpdateCheck = 11123;
constexpr int kCommandInterfaceEditor = 11126;
constexpr int kCommandCalculator = 11155;
constexpr int kCommandCalendar = 11156;
constexpr int kCommandCharacterMap = 11162;
constexpr int kCommandUnicodeCharacterMap = 11163;
constexpr int kCommandInterfaceHelp = 11191;
constexpr int kCommandRevisionHistory = 11276;
constexpr int kCommandColourPicker = 11302;
constexpr int kCommandFeedback = 11348;
constexpr int kCommandAbout = 11378;
constexpr int kCommandSkinBrowser = 11390;
constexpr int kCommandSystemTools = 11460;
constexpr int kCommandPrintMenu = 11467;
constexpr int kCommandClipboardInspector = 11537;
constexpr int kCommandRegexTester = 11551;
constexpr int kCommandRegexHelp = 11584;
constexpr int kCommandSkinImportFirst = 13000;
constexpr int kCommandSkinImportLast = 13999;
constexpr int kCommandSettingToggleFirst = 14000;
constexpr int kCommandSettingToggleLast = 14128;
// The menus the popup machinery fills as they open.
constexpr int kMenuInterfaceSettings = 11181;
constexpr int kMenuSkins = 11220;

// True when the id is one of the framework's commands (for a skin import,
// when the import succeeded).
bool framework_command_handler(WindowBase* window, int command);

// The skins by name (without ".skin"): the files of the user's skins
// folder and of the global folder (a title once) and the built-in skin,
// sorted without regard to case, at most 1000 files.
std::vector<String> skin_names_list();
// Applies the next (+1) or previous (-1) skin after the current one,
// wrapping; false when there is none or it does not apply.
bool skin_step(int direction);
// Fills the skins menu: the skin names as commands 13000, 13001, ..., a
// separator, "Next skin" and "Previous skin"; answers the index of the
// current skin's option (-1 when it is not among them).
int skins_menu_fill(Menu* menu);
// Checks the options 14000 + index of the interface settings menu by the
// values of the Boolean settings shown as check items there.
void interface_settings_menu_update(Menu* menu);

// ---- Standard menu entries (each answers the new option) ----
MenuOption* menu_entry_about_add(Menu* menu);
MenuOption* menu_entry_contact_add(Menu* menu);
MenuOption* menu_entry_exit_add(Menu* menu);
MenuOption* menu_entry_help_add(Menu* menu);
MenuOption* menu_entry_revision_history_add(Menu* menu);
MenuOption* menu_entry_website_add(Menu* menu);
MenuOption* menu_entry_print_add(Menu* menu);
MenuOption* menu_entry_update_check_add(Menu* menu);
