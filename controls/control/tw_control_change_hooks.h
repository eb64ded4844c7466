// ControlChangeHooks: what a control hears about changes to itself and to
// its world: its built-in subcontrols are due to register, it is about to
// join or leave a window, its size class, cursor or marked look changed,
// an image of it is being captured, it was hidden or shown, a framework
// setting changes, the host's tick, the debug window asks for its lines,
// its caption gave it a hotkey or a key is tested against it, and a page
// step for the controls that hold pages. Control inherits them protected:
// the root's services, the window and the host reach them through a
// Control*, and a family overrides the ones it cares about among its
// protected hooks. Each does nothing (and answers false) until a control
// class overrides it.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class Bitmap;
class ControlHost;

class ControlChangeHooks {
 public:
  virtual ~ControlChangeHooks() = default;

 protected:
  // Registers the built-in subcontrols of the class (inner scrollbars,
  // feature buttons) with subcontrol_add.
  virtual void subcontrols_register() {}
  // Before the attachment to a host, and before the detachment from it.
  virtual void window_attach_before(ControlHost* host) {}
  virtual void window_detach_before() {}
  // The size class changed; the cursor changed (cursor_set); the marked
  // look was switched on or off.
  virtual void size_class_changed() {}
  virtual void cursor_changed() {}
  virtual void marked_changed() {}
  // Around an image capture: before the window renders the control, and
  // on the captured image (before it is scaled).
  virtual void capture_prepare() {}
  virtual void capture_paint(Bitmap& bitmap) {}
  // After a change of the hidden state.
  virtual void hidden_after(bool hidden) {}
  // A framework setting is about to change and has changed (code
  // kBroadcastSettingChanged; index: the setting's).
  virtual void setting_changing(uint32_t code, int32_t index) {}
  virtual void setting_changed(uint32_t code, int32_t index) {}
  // The host's tick while a tick reason is set; now in milliseconds.
  virtual void tick(uint32_t now) {}
  // Lines of the control's own for the debug window's report, each ended
  // by "\r\n" (none by default).
  virtual void debug_lines_append(String& out) {}
  // The hotkey the caption's marked character gives (caption_hotkey_parse).
  virtual void hotkey_set(int32_t character) {}
  // Whether the control takes the upper-cased key as its hotkey.
  virtual bool hotkey_test(int32_t character) { return false; }
  // A folder control (a drawer, type 10 or 28) selects the page `step`
  // away (wrapping); false for every other control.
  virtual bool page_select_step(int step) { return false; }
};
