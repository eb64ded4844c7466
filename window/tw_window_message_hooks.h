// WindowMessageHooks: what a window hears of its own life, its messages
// and the system: the steps of its creation, its enabling and focus, the
// string messages and commands sent to it, the system's power, session,
// device, display, clipboard and colour notices, the program's settings
// and interface refreshes, and a recent item renamed.
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/user.h"

class WindowMessageHooks {
 public:
  virtual ~WindowMessageHooks() = default;

 protected:
  // The settings of the window are loaded or saved (load: read them).
  virtual bool settings_load_save(bool load, int reason) { return true; }
  virtual void after_create() {}
  virtual void before_create() {}
  virtual void create_controls() {}
  virtual void after_create_complete() {}
  virtual void after_create_hook() {}
  virtual void enable_changed(bool enabled) {}
  virtual void focus_changed(bool gained) {}
  // The window's own messages: true from message_hook ends the message.
  virtual bool message_hook(uint32_t message, WPARAM wparam, LPARAM lparam) { return false; }
  virtual bool app_command(int command, int flags) { return false; }
  virtual void string_command(const String& text) {}
  virtual LRESULT string_message(WPARAM wparam, const String& text) { return 0; }
  virtual LRESULT string_message_wide(WPARAM wparam, const String& text) { return 0; }
  virtual void modes_cancel() {}
  // Notices of the system.
  virtual void clipboard_changed() {}
  virtual void display_changed() {}
  virtual bool device_change(WPARAM wparam, LPARAM lparam) { return true; }
  virtual bool power_query_suspend() { return false; }
  virtual void power_resume(WPARAM event) {}
  virtual bool screen_saver_query() { return false; }
  virtual void system_colours_changed() {}
  virtual void taskbar_button_created() {}
  virtual void help_show() {}
  virtual void interface_changed() {}
  // A recent item's file was renamed from a list of recent items (UTF-16
  // paths; the index of its list entry).
  virtual void recent_item_renamed(const String& old_path, const String& new_path, int index) {}
};
