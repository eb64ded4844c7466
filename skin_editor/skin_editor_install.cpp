// What the interface editor gives the layers below at start-up.
#include "skin_editor/tw_skin_editor.h"

#include "controls/forms/tw_form_builder.h"
#include "controls/window/tw_debug_window_door.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/debug/tw_debug_window.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/menu/tw_interface_menu.h"
#include "skin_editor/skins/tw_skin_browser.h"
#include "skin_editor/systools/tw_system_tools.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "skin_editor/textures/tw_texture_control.h"
#include "storage/tw_skin_elements.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"

namespace {

Control* texture_control_make() { return new TextureControl(); }

}  // namespace

void skin_editor_install() {
  // The stock textures: the library, the live skin's source of their
  // pictures, and the texture control of the form builder.
  stock_texture_library().load();
  skin_stock_texture_source_set(stock_texture_bytes_get);
  // The skin was read at start-up before the textures were there: the
  // elements naming one read again (the others are left as they are).
  skin_colors_reload();
  form_texture_maker_set(texture_control_make);
  // The interface editor's window, the Interface menu, the skin browser,
  // the debug window, System Tools.
  tool_window_install(kCommandInterfaceEditor, interface_editor_tool_open);
  interface_menu_install(interface_menu_fill);
  tool_window_install(kCommandSkinBrowser, skin_browser_tool_open);
  debug_window_door_set(debug_window_open);
  tool_window_install(kCommandSystemTools, system_tools_tool_open);
}

void skin_editor_uninstall() {
  form_texture_maker_set(nullptr);
  skin_stock_texture_source_set(nullptr);
  stock_texture_library().unload();
  tool_window_install(kCommandInterfaceEditor, nullptr);
  interface_menu_install(nullptr);
  tool_window_install(kCommandSkinBrowser, nullptr);
  debug_window_door_set(nullptr);
  tool_window_install(kCommandSystemTools, nullptr);
}
