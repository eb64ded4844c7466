// The "&Interface" menu of every main window of the program: the interface
// editor and the skin browser, the interface zoom, the skins, the
// preferences (the Boolean settings shown as check items) and the small
// tool windows. The framework command handler carries out its commands.
#pragma once

#include "core/tw_string.h"

class Menu;
class MenuBar;
class WindowBase;

// Appends "&Interface" to the bar and fills it; answers the new menu (null
// for a null bar).
Menu* interface_menu_build(MenuBar* bar);
// Appends the Interface menu's entries to the menu; nothing for a null one.
// The window is the one the menu belongs to (the door's signature; unused).
void interface_menu_fill(WindowBase* window, Menu* menu);
// Sets the check marks of the window's "Preferences" submenu from the
// settings' current values.
void preferences_menu_update(WindowBase* window);
// A setting's display name as a menu text in sentence case: every word after
// the first that is capitalised ("Balloon") is lowered; words in capitals
// ("MW") and the first word stay ("Show Balloon Help" -> "Show balloon help").
String menu_text_sentence_case(const char* display_name);
