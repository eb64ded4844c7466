// The texture control: its value and picture, layout, painting, keys,
// mouse and menu.
#include "skin_editor/textures/tw_texture_control.h"

#include <algorithm>
#include <cmath>

#include "controls/control/tw_input_events.h"
#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "core/tw_var.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/textures/tw_texture_browser.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"

namespace {

// The picture area's base width in interface units, before the 0.3 inch.
constexpr double kTextureBaseUnits = 8.0;

}  // namespace

TextureControl::TextureControl() {
  type_set(ControlType::Texture);
  cursor_set(ControlCursor::Hand);
  browse_button.icon_set(kTextureBrowseGlyph);
  // The button has no click handler here: its command arrives in command_dispatch(), which calls
  // browse().
  browse_button.commands.main = kCommandTextureBrowse;
  // The focus stays on the texture control itself, whose key_down() handles the keys.
  browse_button.focusable_set(false);
  browse_button.options2_set(ControlOption2::PartOfOwner, true);
  surface_.itype = kSurfaceImageTile;
  surface_.stock = 0;
  subcontrols_register();
}

// picture_area_ is not copied: it stays empty until the copy's own layout, and paint() uses the
// whole rectangle meanwhile. The copy must register its own browse_button, not the other
// control's.
TextureControl::TextureControl(const TextureControl& other)
    : Control(other),
      command(other.command),
      browse_button(other.browse_button),
      value_(other.value_),
      surface_(other.surface_),
      picture_color_(other.picture_color_),
      contrast_color_(other.contrast_color_) {
  subcontrols_register();
}

void TextureControl::subcontrols_register() { subcontrol_add(&browse_button); }

int TextureControl::window_attach_after(ControlHost* host) {
  browse_button.window_set(host);
  return 1;
}

// ---- The value ----

void TextureControl::texture_set(int32_t index) {
  // The value is kept even when refresh() returns early; displayed_after() loads the picture once
  // the control is shown. An unchanged index is not filtered out, so setting it again reloads the
  // picture and sends the command again.
  value_ = index;
  refresh();
}

// Runs for a new value and also each time the control becomes displayed, so a window gets the
// command in both cases. The picture and both colours are brought up to date first, so the
// receiver of the command already sees the new state.
void TextureControl::refresh() {
  if (!window() || !is_displayed()) return;
  surface_.stock = value_;
  surface_.itype = kSurfaceImageTile;
  skin_stock_picture_load(&surface_);
  picture_color_ = surface_.image_average_color();
  contrast_color_ = picture_color_;
  // The focus mark keeps the picture's hue source but moves its lightness to the far side: a
  // channel sum of 310 is below 382 and gives 245, a sum of 540 gives 50.
  contrast_color_.lightness_set(contrast_color_.channel_sum() < 382 ? 245 : 50);
  // The receiver of the command may destroy this control, so it is checked through self before it
  // is redrawn.
  ControlRef self(this);
  if (command > 0 && window()) window_command_send(command, 0);
  if (self.alive()) invalidate();
}

void TextureControl::browse() {
  if (!is_usable() || !window()) return;
  focus_request();
  // The browser runs its own message loop, during which this control may be destroyed. No member
  // may be touched after it until self is found alive.
  ControlRef self(this);
  const int32_t chosen = texture_browser_run(window()->dialog_owner(), value_, nullptr);
  if (!self.alive()) return;
  // Negative means cancelled or nothing checked; value and picture then stay as they were, and no
  // command is sent.
  if (chosen >= 0) {
    texture_set(chosen);
    // texture_set() sends the command, which may end the control, hence the second check.
    if (self.alive()) focus_request();
  }
}

void TextureControl::do_value_get(Var& out) const { out.set_int(value_); }

bool TextureControl::do_value_set(const Var& value) {
  texture_set(static_cast<int32_t>(value.to_int64()));
  return true;
}

// ---- Layout and painting ----

void TextureControl::displayed_after(bool on) {
  Control::displayed_after(on);
  if (on) refresh();
}

void TextureControl::do_relayout() {
  if (!is_displayed()) return;
  const Rect r = rect_get();
  Rect button = r;
  // Right edges are inclusive, hence the + 1: with right = 99 and a button 20 wide, left is 80.
  // The maximum keeps the button inside a control narrower than itself.
  button.left = std::max(r.left, r.right - browse_button.natural_width_get() + 1);
  browse_button.rect_set(button);
  browse_button.display_set(true);
  picture_area_ = r;
  // Leaves one free column before the button: with its left at 80 the picture ends at 78.
  picture_area_.right = button.left - 2;
  inner_rect_set(picture_area_);
}

int TextureControl::do_natural_width_get() {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  // Without a window there is no canvas to ask, so 96 dpi is assumed; the 0.3 inch is then 28
  // pixels (28.8 cut off).
  const double dpi = canvas ? canvas->dpi_x_get() : 96.0;
  return font_units_to_pixels(kTextureBaseUnits, canvas) + static_cast<int>(0.3 * dpi);
}

void TextureControl::paint(Canvas& canvas, const LookState& look) {
  // Before the first layout the picture area is still empty, so the whole control is used.
  Rect area = picture_area_.is_empty() ? rect_get() : picture_area_;
  if (area.is_empty()) return;
  canvas.surface_render(area, surface_, is_enabled() ? 1.0 : 0.9, 0);
  if (has_focus()) {
    // Drawn after the picture, or the picture would cover it, and inset to lie inside the border.
    area.deflate(border_px() + 1);
    paint_focus_rect(canvas, area, contrast_color_);
  }
}

// ---- Input ----

bool TextureControl::key_down(const KeyEvent& event) {
  // With any modifier held, both keys go to the base class instead.
  if (event.modifiers.word() == 0 && (event.key == ' ' || event.key == kKeyDown)) {
    browse();
    return true;
  }
  return Control::key_down(event);
}

bool TextureControl::left_press(const MouseEvent& event) {
  // A press on the Browse button is the button's: its command browses once.
  if (browse_button.is_shown() && browse_button.rect_get().contains_point(event.point)) return false;
  browse();
  return true;
}

bool TextureControl::context_menu_build(Control* origin, int x, int y) {
  bool built = Control::context_menu_build(origin, x, y);
  // browse() does nothing on a disabled control, so its menu gets no Browse item.
  if (!is_enabled()) return built;
  context_menu().separator_add();
  context_menu().item_add("Browse\tSpacebar", kCommandTextureBrowse, &g_picture_browse, MenuOptionFlag::None);
  return built;
}

bool TextureControl::command_dispatch(int32_t id) {
  // The Browse button and the menu item share this id and both end here; keys and presses on the
  // picture call browse() directly.
  if (id == kCommandTextureBrowse) {
    browse();
    return true;
  }
  return Control::command_dispatch(id);
}
