// The texture browser's items: the sample and the radio button.
#include "skin_editor/textures/tw_texture_option.h"

#include "controls/control/tw_input_events.h"
#include "draw/tw_canvas.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_skin_table.h"

namespace {

// Shared by the sample and the radio button, so both offer the same item. Each one catches the
// command in its own command_dispatch() and passes its index to the sink.
void usage_item_add(Control& c) {
  c.context_menu().separator_add();
  c.context_menu().item_add("Usage", kCommandTextureUsage, &g_picture_image, MenuOptionFlag::None);
}

}  // namespace

TextureSample::TextureSample() {
  cursor_set(ControlCursor::Hand);
  // Asks for double clicks, which left_double_click() turns into a confirmed pick.
  state_set(ControlState::WantsDoubleClicks, true);
}

TextureOptionRadio::TextureOptionRadio() { state_set(ControlState::WantsDoubleClicks, true); }

bool TextureSample::texture_load(int32_t stock_index) {
  // Set before the picture is loaded, so that clicks and the Usage command name the right texture
  // even when loading fails.
  index = stock_index;
  surface.itype = kSurfaceImageTile;
  surface.stock = stock_index;
  return skin_stock_picture_load(&surface);
}

int TextureSample::do_natural_height_get(int width) {
  // The product is cut to whole pixels: a base height of 21 with the factor 7.0 gives 147.
  return static_cast<int>(Control::do_natural_height_get(width) * height_factor);
}

void TextureSample::paint(Canvas& canvas, const LookState& look) {
  const Rect r = rect_get();
  if (!r.is_empty()) canvas.surface_render(r, surface, is_enabled() ? 1.0 : 0.9, 0);
}

bool TextureSample::left_press(const MouseEvent& event) {
  // The sample has no checked state of its own; the browser checks the radio button of the same
  // index. Without a sink the press is consumed and nothing happens.
  if (sink) sink->option_pick(index, false);
  return true;
}

bool TextureSample::left_double_click(const MouseEvent& event) {
  if (sink) sink->option_pick(index, true);
  return true;
}

bool TextureSample::context_menu_build(Control* origin, int x, int y) {
  const bool built = Control::context_menu_build(origin, x, y);
  usage_item_add(*this);
  return built;
}

bool TextureSample::command_dispatch(int32_t id) {
  // Without a sink the command goes on to the base class.
  if (id == kCommandTextureUsage && sink) {
    sink->option_usage(index);
    return true;
  }
  return Control::command_dispatch(id);
}

// Only the double click is added here; a single click is left to RadioControl. The pick is
// confirmed, so the browser checks the item and then runs its OK command.
bool TextureOptionRadio::left_double_click(const MouseEvent& event) {
  if (sink) sink->option_pick(index, true);
  return true;
}

bool TextureOptionRadio::context_menu_build(Control* origin, int x, int y) {
  const bool built = RadioControl::context_menu_build(origin, x, y);
  usage_item_add(*this);
  return built;
}

bool TextureOptionRadio::command_dispatch(int32_t id) {
  if (id == kCommandTextureUsage && sink) {
    // The index, not the place on screen, identifies the texture to the browser.
    sink->option_usage(index);
    return true;
  }
  return RadioControl::command_dispatch(id);
}
