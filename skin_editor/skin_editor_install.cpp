// What the interface editor gives the layers below at start-up.
#include "skin_editor/tw_skin_editor.h"

void skin_editor_install() {}

void skin_editor_uninstall() {}
