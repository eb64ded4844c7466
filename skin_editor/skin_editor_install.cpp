// What the interface editor gives the layers below at start-up.
#include "skin_editor/tw_skin_editor.h"

#include "controls/input/tw_debug_window_door.h"
#include "skin_editor/debug/tw_debug_window.h"
#include "skin_editor/menu/tw_interface_menu.h"
#include "skin_editor/skins/tw_skin_browser.h"
#include "skin_editor/systools/tw_system_tools.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"

void skin_editor_install() {
  // The Interface menu, the skin browser, the debug window, System Tools.
  interface_menu_install(interface_menu_fill);
  tool_window_install(kCommandSkinBrowser, skin_browser_tool_open);
  debug_window_door_set(debug_window_open);
  tool_window_install(kCommandSystemTools, system_tools_tool_open);
}

void skin_editor_uninstall() {
  // The Interface menu, the skin browser, the debug window, System Tools.
  interface_menu_install(nullptr);
  tool_window_install(kCommandSkinBrowser, nullptr);
  debug_window_door_set(nullptr);
  tool_window_install(kCommandSystemTools, nullptr);
}
