// The door of Ctrl+Alt+G: the key routing of every framework window hands
// the key to the debug window that the interface editor installs (null:
// the key is taken and nothing opens).
#pragma once

class Window;

using DebugWindowOpen = void (*)(Window& window);
// Installs the opener (null takes it out again); answers the previous.
DebugWindowOpen debug_window_door_set(DebugWindowOpen open);
