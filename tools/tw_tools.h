// The tool controls and tool windows: what they install into the layers
// below at start-up.
#pragma once

// Installs the tool controls' makers into the form builder (the folder path
// box, the character-set list and the outlined label built by layout texts).
void tools_install();
// Takes them out again (the form builder builds its stand-ins).
void tools_uninstall();
