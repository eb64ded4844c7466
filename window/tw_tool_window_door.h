// The door through which the layers above the window system install the
// framework's tool windows (the colour picker, the calculator, the
// character maps...). The framework command handler opens the window
// installed for a tool-window command; a command whose window is not
// installed tells the user that it is not available in this build.
#pragma once

class WindowBase;

// Opens the tool window over the window that received the command (null:
// no owner). True when it opened (or ran).
using ToolWindowOpen = bool (*)(WindowBase* window, int command);

// Installs the opener of a tool-window command (null takes it out again).
// False for a command that is not one of the framework's tool-window
// commands.
bool tool_window_install(int command, ToolWindowOpen open);
// Whether the command is one of the tool-window commands, and whether its
// window is installed.
bool tool_window_command_is(int command);
bool tool_window_installed(int command);
// Opens the command's window, or says over the window that it is not
// available in this build ("The calculator is not available in this build
// of Pravix."). True for every tool-window command (it counts as handled),
// false for any other command.
bool tool_window_command_run(WindowBase* window, int command);

class Menu;

// The Interface menu of the program's windows (the interface editor, skins,
// zoom, the interface settings): the interface editor assembles it, and the
// program installs its filler at start-up, so that the main window and the
// help window, which cannot include the editor, offer the same menu.
using InterfaceMenuFill = void (*)(WindowBase* window, Menu* menu);
// Installs the filler (null takes it out again).
void interface_menu_install(InterfaceMenuFill fill);
// Fills the menu through the installed filler; false (the menu untouched)
// when none is installed.
bool interface_menu_door_fill(WindowBase* window, Menu* menu);
