// Test support of the controls: a host that is no window and writes what
// its controls ask of it and tell it into one log, a control that writes
// what reaches it into the same log, and a window that logs its paints.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/window/tw_window.h"
#include "platform/tests/user_test_support.h"
#include "window/tests/window_test_support.h"

using Log = std::vector<std::string>;

// The String of UTF-16 text.
inline String wide_of(const std::u16string& s) {
  String out;
  out.assign_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

inline std::string log_name(const Control* c) { return c ? std::string(c->name().c_str()) : std::string("?"); }

// A host without a window: every service answers as a plain host does and
// is noted in the log.
class RecordingHost : public ControlHost {
 public:
  Log* log = nullptr;
  std::vector<Rect> invalidated;
  bool frozen = false;
  int relayouts = 0;
  int tick_timer_starts = 0;
  int tick_timer_stops = 0;
  uint32_t now = 1000;
  bool take_control_command = false;
  bool take_window_veto = false;
  std::vector<int32_t> window_commands;
  // Run once by the next notice the host hears (a handler that destroys
  // things).
  void (*on_notice)(RecordingHost*) = nullptr;

  explicit RecordingHost(Log* shared = nullptr) : log(shared) {}

  void note(const std::string& text) {
    if (log) log->push_back(text);
    if (on_notice) {
      auto run = on_notice;
      on_notice = nullptr;
      run(this);
    }
  }

  bool host_is_frozen() const override { return frozen; }
  void host_invalidate(const Rect& rect, bool) override { invalidated.push_back(rect); }
  int32_t host_relayout_request() override {
    ++relayouts;
    return 0;
  }
  void host_tick_timer_set(bool on) override { on ? ++tick_timer_starts : ++tick_timer_stops; }
  uint32_t host_clock_now() const override { return now; }
  bool host_command_send(int32_t id, int32_t argument) override {
    window_commands.push_back(id);
    note("window command " + std::to_string(id));
    return true;
  }
  bool control_command(Control* source, int32_t id) override {
    note("window control-command " + std::to_string(id));
    return take_control_command;
  }

  // The window's side of the notices.
  void control_drop_down(Control* c, bool opened) override { note("window drop " + log_name(c)); }
  void control_edit_begins(Control* c) override { note("window edit begins " + log_name(c)); }
  void list_event_notice(Control* c, int32_t event) override { note("window list event " + log_name(c)); }
  bool list_event_query(Control* c, int32_t event) override {
    note("window list query " + log_name(c));
    return false;
  }
  bool item_event_veto(Control* c, int32_t, void*, int32_t) override {
    note("window item veto " + log_name(c));
    return take_window_veto;
  }
  bool table_cell_button_clicked(TableControl* t, int32_t, int32_t) override;
  bool table_cell_focus_veto(TableControl* t, int32_t, int32_t, bool) override;
  void table_cell_focus(TableControl* t, int32_t, int32_t, bool) override;
  void selection_change_ends(Control* c, int32_t) override { note("window selection ends " + log_name(c)); }
};

// A control that notes what reaches it; `take` makes its offers and
// queries answer true, `veto` its vetoes.
class RecordingControl : public Control {
 public:
  Log* log = nullptr;
  bool take = false;
  bool veto = false;
  int32_t handles_id = 0;  // a command it takes
  int dispatched = 0;
  int paints = 0;
  // Run once by the next notice it hears.
  void (*on_notice)(RecordingControl*) = nullptr;

  RecordingControl(Log* shared, const char* name) : log(shared) { name_set(name); }

  void note(const std::string& text) {
    if (log) log->push_back(log_name(this) + " " + text);
    if (on_notice) {
      auto run = on_notice;
      on_notice = nullptr;
      run(this);
    }
  }

  void paint(Canvas& canvas, const LookState& look) override { ++paints; }
  bool command_dispatch(int32_t id) override {
    ++dispatched;
    if (handles_id != 0 && id == handles_id) {
      note("command " + std::to_string(id));
      return true;
    }
    return Control::command_dispatch(id);
  }
  // The root's command hook on its own, for the tests of its contract.
  bool root_command_dispatch(int32_t id) { return Control::command_dispatch(id); }
  void notice_drop_down(Control* source, bool) override { note("drop from " + log_name(source)); }
  void notice_edit_begins(Control* source) override { note("edit begins from " + log_name(source)); }
  void notice_list_event(Control* source, int32_t) override { note("list event from " + log_name(source)); }
  bool query_list_event(Control* source, int32_t) override {
    note("list query from " + log_name(source));
    return take;
  }
  bool veto_item_event(Control* source, int32_t, void*, int32_t) override {
    note("item veto from " + log_name(source));
    return veto;
  }
  bool notice_cell_button(TableControl*, int32_t, int32_t) override {
    note("cell button");
    return take;
  }
  bool veto_cell_focus(TableControl*, int32_t, int32_t, bool) override {
    note("cell focus veto");
    return veto;
  }
  void notice_cell_focus(TableControl*, int32_t, int32_t, bool) override { note("cell focus"); }
  void notice_selection_change_ends(Control* source, int32_t) override {
    note("selection ends from " + log_name(source));
  }
};

inline bool RecordingHost::table_cell_button_clicked(TableControl* t, int32_t, int32_t) {
  note("window cell button");
  return false;
}
inline bool RecordingHost::table_cell_focus_veto(TableControl* t, int32_t, int32_t, bool) {
  note("window cell focus veto");
  return take_window_veto;
}
inline void RecordingHost::table_cell_focus(TableControl* t, int32_t, int32_t, bool) { note("window cell focus"); }

// A window holding controls that notes its paints and its commands.
class PaintLogWindow : public Window {
 public:
  std::vector<Rect> paints;
  std::vector<int> commands;

 protected:
  void paint(Canvas* canvas, const Rect& rect) override {
    paints.push_back(rect);
    Window::paint(canvas, rect);
  }
  void command(int id) override {
    commands.push_back(id);
    Window::command(id);
  }
  // Moved or sized, a window sends commands of its own; the test window
  // keeps still.
  void moved() override {}
  void size_changed(int width, int height) override {}
};

constexpr WindowStyle kControlsTestStyle = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;

// Paints what waits now (the message queue is pumped until it is empty).
inline void controls_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The pointer moved onto the centre of a control of the window through the
// platform's input door, where the X server's pointer motion arrives, and
// the messages it brings handled (the hot look follows them).
inline void pointer_over(Window& window, const Control& c) {
  const Rect& r = c.rect_get();
  Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  window.point_client_to_screen(p);
  // A step beside first: a pointer already resting there would not move.
  user_input_mouse_move(p.x + 1, p.y);
  user_input_mouse_move(p.x, p.y);
  controls_pump();
}
