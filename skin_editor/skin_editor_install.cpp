// What the interface editor gives the layers below at start-up.
#include "skin_editor/tw_skin_editor.h"

#include "skin_editor/menu/tw_interface_menu.h"
#include "window/tw_tool_window_door.h"

void skin_editor_install() {
  // The Interface menu, the skin browser, the debug window, System Tools.
  interface_menu_install(interface_menu_fill);
}

void skin_editor_uninstall() {
  // The Interface menu, the skin browser, the debug window, System Tools.
  interface_menu_install(nullptr);
}
