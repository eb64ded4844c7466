// One item of the texture browser: the texture's sample and its radio
// button, both carrying the texture's index. A click on either checks the
// item, a double click also confirms the browser, and both offer "Usage"
// in their menus; they tell the browser through TextureOptionSink.
#pragma once

#include <cstdint>

#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_control.h"
#include "draw/tw_skin_surface.h"

// The "Usage" command of an item's menu.
constexpr int32_t kCommandTextureUsage = 11514;

class TextureOptionSink {
 public:
  virtual ~TextureOptionSink() = default;
  // The item was clicked (confirm: double clicked).
  virtual void option_pick(int32_t index, bool confirm) = 0;
  virtual void option_usage(int32_t index) = 0;
};

// The texture tiled over a box `height_factor` times a control's normal
// height.
class TextureSample : public Control {
 public:
  int32_t index = -1;
  double height_factor = 7.0;
  TextureOptionSink* sink = nullptr;
  Surface surface;

  TextureSample();
  // The sample shows the stock texture of the index (tiled); false when
  // its picture could not be had.
  bool texture_load(int32_t stock_index);

 protected:
  int do_natural_height_get(int width) override;
  void paint(Canvas& canvas, const LookState& look) override;
  bool left_press(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;
};

// The radio button captioned with the texture's name.
class TextureOptionRadio : public RadioControl {
 public:
  int32_t index = -1;
  TextureOptionSink* sink = nullptr;

  TextureOptionRadio();

 protected:
  bool left_double_click(const MouseEvent& event) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;
};

struct StockTextureOption {
  TextureSample* sample = nullptr;  // owned by the browser's form
  TextureOptionRadio* radio = nullptr;
  int32_t position = -1;  // the place in display order
};
