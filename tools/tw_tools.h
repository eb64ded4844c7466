// The tool controls and tool windows: what they install into the layers
// below at start-up.
#pragma once

// Installs the tool controls' makers into the form builder (the folder path
// box, the character-set list and the outlined label built by layout texts)
// and the tool windows into the control services (prompts, the busy window,
// speaking, pages opened in the browser).
void tools_install();
// Takes them out again (the form builder builds its stand-ins, a service
// answers that it is not available).
void tools_uninstall();
