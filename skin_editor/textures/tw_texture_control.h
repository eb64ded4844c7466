// TextureControl: one stock texture shown as its picture, with a Browse
// button that opens the texture browser to choose another. The layout
// language builds it for the keyword "texture"; its value is the texture's
// index.
#pragma once

#include <cstdint>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "draw/tw_color.h"
#include "draw/tw_skin_surface.h"

// Opens the texture browser (the control's menu, its keys and its button).
constexpr int32_t kCommandTextureBrowse = 11298;
// The stock glyph of the Browse button.
constexpr int kTextureBrowseGlyph = 31;

class TextureControl : public Control {
 public:
  int32_t command = 0;          // sent to the window when the value changes (0: none)
  ButtonControl browse_button;  // opens the browser

  TextureControl();
  TextureControl(const TextureControl& other);

  int32_t texture_get() const { return value_; }
  // The value becomes the index and the picture follows.
  void texture_set(int32_t index);
  // Lets the user choose a texture in the browser (only while the control
  // is shown and enabled); a cancelled browser changes nothing.
  void browse();

  // The picture's average colour (no colour without a picture) and the
  // colour of the focus mark, light over a dark picture, dark over a light.
  Color picture_color_get() const { return picture_color_; }
  Color contrast_color_get() const { return contrast_color_; }
  const Surface& surface_get() const { return surface_; }

 protected:
  void do_value_get(Var& out) const override;
  bool do_value_set(const Var& value) override;

  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  void displayed_after(bool on) override;
  void do_relayout() override;
  int do_natural_width_get() override;
  void paint(Canvas& canvas, const LookState& look) override;
  bool key_down(const KeyEvent& event) override;
  bool left_press(const MouseEvent& event) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;

 private:
  // Loads the picture of the value, takes its colours, sends the command
  // and redraws; only while the control is on a window and displayed.
  void refresh();

  int32_t value_ = 0;
  Surface surface_;
  Color picture_color_ = Color::none();
  Color contrast_color_ = Color::none();
  Rect picture_area_;
};
