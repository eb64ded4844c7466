// The interface editor: what it installs into the layers below at start-up.
#pragma once

// Installs the interface editor's windows and the Interface menu into the
// doors of the layers below (the framework's tool-window commands, the
// Interface menu of the program's windows). The program runs it at
// start-up, after tools_install().
void skin_editor_install();
// Takes them out again: the commands answer "not available" once more.
void skin_editor_uninstall();
