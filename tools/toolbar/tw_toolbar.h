// Toolbar: the child window (of our window manager, painted into its
// owner's back buffer, never an X window) that shows a ToolbarCore as a
// strip across the top of its owner's client area. It passes the window's
// events to the core, reserves its strip in the owner's client area, and
// hands the commands the core does not take (customise, toolbar changed,
// show toolbar) to the owner.
#pragma once

#include <cstdint>

#include "controls/window/tw_window.h"
#include "tools/toolbar/tw_toolbar_core.h"

// The window class "Tarnwick Toolbar".
void toolbar_class_register();

class Toolbar : public Window {
 public:
  static constexpr const char* kClassName = "Tarnwick Toolbar";

  Toolbar();
  ~Toolbar() override;

  ToolbarCore& core() { return core_; }

  // Detaches from a previous owner, creates the strip window in the owner
  // and marks the layout pending.
  bool create(WindowBase* owner_window, int top);
  // False when already shown; otherwise shows the strip and its controls.
  bool show();
  // Places the strip across the owner's client area (below what else the
  // owner reserves) and reserves it there; its height, 0 when not shown or
  // the owner is minimised.
  int fit_to_owner(int width);
  // Takes the strip out of the owner's client area.
  void detach();
  // Whether the balloon help of the toolbar is off (its "BalloonDisabled").
  bool balloon_disabled = false;

 protected:
  void command(int id) override;
  void paint(Canvas* canvas, const Rect& rect) override;
  bool key(int32_t key, int32_t flags) override;
  void left_down(int x, int y, int32_t flags) override;
  void left_up(int x, int y, int32_t flags) override;
  void right_click(int x, int y, int32_t flags) override;
  void mouse_move(int x, int y, int32_t flags) override;
  void nc_mouse_leave() override;
  bool wheel_vertical(int x, int y, double notches) override;
  int set_cursor(int x, int y) override;
  void timer(uint32_t id) override;
  void after_close() override;

 private:
  class Core : public ToolbarCore {
   public:
    explicit Core(Toolbar& toolbar) : toolbar_(toolbar) {}
    void timer_start_op(uint32_t period_ms) override;
    void timer_stop_op() override;
    void toolbar_changed() override;
    void command_to_window(int32_t command) override;
    bool popup_active() const override;

   private:
    Toolbar& toolbar_;
  };
  Core core_;
  int last_width_ = 0;
  void refit();
  // A command the core did not take (or sent itself).
  void dispatch(int id);
};
