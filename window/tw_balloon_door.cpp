/*
 * Passes news of closing windows, keys, button presses and shutdown to callbacks kept in one table
 * shared by the whole program. balloon_door_set copies the table in; until then its callbacks are
 * null and calls do nothing. A close or button press in the balloon itself hides nothing, while a
 * key pressed there does.
 */
#include "window/tw_balloon_door.h"

#include "window/tw_window.h"

namespace {

BalloonDoor& balloon_door() {
  static BalloonDoor door;
  return door;
}

WindowBase* balloon_door_window_get() { return balloon_door().window ? balloon_door().window() : nullptr; }

void balloon_door_hide_now() {
  if (balloon_door().hide) balloon_door().hide();
}

}  // namespace

void balloon_door_set(const BalloonDoor& door) { balloon_door() = door; }

void balloon_door_window_tip(WindowBase* window, const char* text, const Rect& anchor) {
  if (balloon_door().window_tip && WindowBase::is_alive(window)) balloon_door().window_tip(window, text, anchor);
}

void balloon_door_window_closing(WindowBase* window) {
  WindowBase* balloon = balloon_door_window_get();
  if (!balloon || balloon == window) return;
  balloon_door_hide_now();
}

void balloon_door_hide_for(WindowBase* window) {
  if (!balloon_door().requester || window == balloon_door_window_get()) return;
  WindowBase* asking = balloon_door().requester();
  // Walk up from the requester while the windows are alive.
  int steps = 0;
  // The address is compared before is_alive is asked, so a requester already gone still matches
  // itself, but its owner is not read. The step limit ends the walk if owners form a ring.
  for (WindowBase* w = asking; w && steps < 10000; w = WindowBase::is_alive(w) ? w->owner() : nullptr, ++steps) {
    if (w == window) {
      balloon_door_hide_now();
      return;
    }
  }
}

bool balloon_door_key_pressed(WindowBase* window) {
  WindowBase* balloon = balloon_door_window_get();
  if (!balloon) return false;
  if (balloon->hwnd()) balloon_door_hide_now();
  return balloon == window;
}

void balloon_door_button_pressed(WindowBase* window) {
  WindowBase* balloon = balloon_door_window_get();
  if (!balloon || balloon == window) return;
  balloon_door_hide_now();
}

void balloon_door_cursor_remember() {
  if (balloon_door().cursor_remember) balloon_door().cursor_remember();
}

void balloon_door_shutdown() {
  if (balloon_door().destroy) balloon_door().destroy();
}
