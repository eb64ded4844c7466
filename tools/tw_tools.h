// The tool controls and tool windows: what they install into the layers
// below at start-up.
#pragma once

// Installs what the layers below reach of the tools: the tool controls'
// makers into the form builder (the folder path box, the character-set list
// and the outlined label built by layout texts), the port field into the
// control factory (made by its class name "PortEditbox" in layout texts and
// copied as itself from a table column's template), and the tool windows into the
// control services (the help launcher, prompts, the busy window, speaking,
// pages opened in the browser; a service this build has no window for still
// answers "not available"). The program runs it at start-up, before it
// builds a window.
void tools_install();
// Takes them out again: the form builder builds its stand-ins, the factory
// no longer knows the port field and every service answers "not available".
void tools_uninstall();
