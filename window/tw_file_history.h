// The recent-files list of a document window ("FileHistory") and its
// numbered items in a File menu. The list itself is WindowBase's
// recent_entries, operated by the WindowBase members declared in
// tw_window.h; this header holds their flags and the menu builder they use.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"
#include "window/tw_menu.h"

class Menu;

// State flag: the list was empty when the menu items were last built.
constexpr uint32_t kStateRecentFilesEmpty = 0x800000;
constexpr int kRecentFilesMax = 30;
// The standard menu form: nine items from command 11023, deletable from
// the menu.
constexpr int kRecentFilesMenuItems = 9;
constexpr MenuOptionFlag kRecentFilesMenuFlags = MenuOptionFlag::Deletable;
// Added to every recent-file item's flags: the label starts at the edge of
// the icon column.
constexpr MenuOptionFlag kRecentFilesItemFlag = MenuOptionFlag::TextAtEdge;
// Paths longer than this many UTF-16 units are shown as "..." and their end.
constexpr int kRecentFileLabelMax = 60;

// The label of the recent file at the index (from 0) for a menu: "&1  " for
// the first nine ("10  " and on without the hotkey mark), then the path
// (UTF-16), shortened to "..." and its last 57 units when longer than 60,
// with every "&" doubled so that it shows as itself. UTF-16.
String recent_file_label(int index, const String& path_wide);

// Replaces the menu's recent-file items: removes the options with commands
// first_command .. first_command + maximum - 1, then (unless the list is
// empty) appends a separator when the menu does not end with one and an
// item per path up to the maximum, with command first_command + i and
// flags | kRecentFilesItemFlag. Paths are UTF-16. False when the list was
// empty.
bool recent_files_menu_items_set(Menu* menu, const std::vector<String>& paths, int maximum, int first_command,
                                 FlagWord<MenuOptionFlag> flags);
