// The tool controls and tool windows: what they install into the layers
// below at start-up.
#pragma once

// Installs what the layers below reach of the tools: the tool controls'
// makers into the form builder (the folder path box, the character-set list
// and the outlined label built by layout texts) and the tool windows into the
// control services (the help launcher, prompts, the busy window, speaking,
// pages opened in the browser; a service this build has no window for still
// answers "not available"). The program runs it at start-up, before it
// builds a window.
void tools_install();
// Takes both out again: the form builder builds its stand-ins and every
// service answers "not available".
void tools_uninstall();
