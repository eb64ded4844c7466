// The door through which the window system reaches balloon help. The
// balloon (one tooltip window for the whole program) is made of controls,
// which live above this library: the controls install the door when their
// first window is made, and the window system tells it about the windows
// that close or go away, keys, and the framework's shutdown. Without a door
// every call does nothing.
#pragma once

#include "core/tw_geometry.h"

class WindowBase;

struct BalloonDoor {
  // Hides the balloon.
  void (*hide)() = nullptr;
  // Stops the balloon's timer and deletes its window (framework shutdown).
  void (*destroy)() = nullptr;
  // The balloon's own window (null when none was made).
  WindowBase* (*window)() = nullptr;
  // The window that asked for the balloon (null when none).
  WindowBase* (*requester)() = nullptr;
  // Remembers where the pointer is now: a balloon waits until it moves.
  void (*cursor_remember)() = nullptr;
  // Asks for a tooltip of a window's own (a caption button's): the text,
  // shown while the pointer stays in the anchor (the window's client
  // coordinates).
  void (*window_tip)(WindowBase* window, const char* text, const Rect& anchor) = nullptr;
};

void balloon_door_set(const BalloonDoor& door);

// A window closes: the balloon is hidden unless the window is the balloon
// itself.
void balloon_door_window_closing(WindowBase* window);
// A window goes away, or a modal window opens over it: the balloon is
// hidden when it belongs to the window or to a window the window owns.
void balloon_door_hide_for(WindowBase* window);
// A key was pressed in a window: a shown balloon goes. True when the window
// is the balloon itself (the key is taken there).
bool balloon_door_key_pressed(WindowBase* window);
// A mouse button was pressed in a window other than the balloon: a press
// is no hover, so a balloon shown or still waiting goes (a control's comes
// again when the pointer enters it anew), and it never covers the place
// the user goes to click next.
void balloon_door_button_pressed(WindowBase* window);
void balloon_door_cursor_remember();
// A tooltip of the window's own over the anchor (client coordinates).
void balloon_door_window_tip(WindowBase* window, const char* text, const Rect& anchor);
void balloon_door_shutdown();
