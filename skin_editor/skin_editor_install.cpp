// What the interface editor gives the layers below at start-up.
#include "skin_editor/tw_skin_editor.h"

// The interface editor's window (command 11126).
#include "skin_editor/editor/tw_interface_editor.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"

void skin_editor_install() {
  // The interface editor's window.
  tool_window_install(kCommandInterfaceEditor, interface_editor_tool_open);
}

void skin_editor_uninstall() {
  // The interface editor's window.
  tool_window_install(kCommandInterfaceEditor, nullptr);
}
