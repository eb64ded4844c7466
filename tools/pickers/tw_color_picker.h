// The "Color Picker" window: one colour edited on a colour map (hue across,
// saturation down), a luminosity scrollbar, red, green and blue or hue,
// saturation and luminosity fields (0 to 255), the HTML code, a list of
// common colours, 100 steps of undo and sampling of any pixel on the screen.
// The colour controls open it for a colour (color_pick); the framework
// command 11302 opens it as a free-standing tool starting at black.
// Settings: section "ColorPicker" of "globals.ini" ("ClientX",
// "SampleOutside", the window options and the controls' states).
#pragma once

#include <cstdint>
#include <functional>

#include "controls/plain/tw_plain.h"
#include "core/tw_flag_word.h"
#include "draw/tw_bitmap.h"
#include "tools/color/tw_color_control.h"  // kCommandColorPaste, shared with the colour control
#include "tools/frame/tw_tool_window.h"
#include "tools/pickers/tw_color_model.h"

class ButtonControl;
class Combobox;
class Editbox;
class Scrollbar;
class TextControl;
class ColorPicker;

enum class ColorPickerFlag : uint32_t {
  None = 0,
  Tool = 0x1,  // a free-standing tool: no Accept, a minimise box
};
template <>
struct FlagEnumTraits<ColorPickerFlag> {
  static constexpr bool enabled = true;
};

// The picker's commands besides the framework's (OK 11021 Accept, Cancel
// 11022, Undo 11222, Help 11377).
constexpr int32_t kCommandColorPreviewClick = 11239;
constexpr int32_t kCommandColorBuildCopy = 11393;  // F6
constexpr int32_t kCommandColorSampleOutside = 16033;
constexpr uint32_t kTimerColorSample = 16032;
constexpr uint32_t kColorSamplePeriodMs = 75;
// Clicks on the map this soon after the controls were made are ignored.
constexpr uint32_t kColorMapQuietMs = 400;

// The colour map: the shared 100 x 100 picture stretched over a square,
// with a marker at the current hue and saturation.
class ColorMapControl : public PlainControl {
 public:
  explicit ColorMapControl(ColorPicker& picker) : picker_(picker) {}
  // The map picture every picker of the process shares (made on first use):
  // column i has hue i / 99, row j saturation (99 - j) / 99, luminosity 0.5.
  static Bitmap& shared_map();

 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override { return natural_width_get(); }
  void paint(Canvas& canvas, const LookState& look) override;

  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;

 private:
  ColorPicker& picker_;
};

// The luminosity gradient of the current hue and saturation, white at the
// top and black at the bottom, beside the luminosity scrollbar.
class LuminosityStrip : public PlainControl {
 public:
  explicit LuminosityStrip(ColorPicker& picker) : picker_(picker) {}
 protected:
  int do_natural_width_get() override;
  void paint(Canvas& canvas, const LookState& look) override;

 private:
  ColorPicker& picker_;
};

// A rectangle in one colour, with an optional centred text in a colour that
// contrasts with it; a click is command 11239 to its window.
class ColorPreview : public PlainControl {
 public:
  Color color = Color::none();
  double size = 2.0;  // interface units

  ColorPreview();
  const String& caption_get() const { return text_; }
  void caption_set(const String& wide_text) { text_ = wide_text; }
  void color_set(Color value);

 protected:
  int do_natural_height_get(int width) override;
  void paint(Canvas& canvas, const LookState& look) override;

  bool left_click(const MouseEvent& event) override;

 private:
  String text_;  // UTF-16
};

class ColorPicker : public ToolDialog {
 public:
  ColorPicker();
  ~ColorPicker() override;

  // Stores the flags, sets the title, creates the window over the owner
  // (owned by it; in tool mode a free-standing window with a minimise box).
  bool open(WindowBase* owner, FlagWord<ColorPickerFlag> flags);
  // Shows the window and runs it until it closes: true when it closed with
  // Accept (the callback, when set, may change the answer).
  bool run();

  // Applies a colour: nothing for no colour or the current one; with
  // history the old and the new colour go into the undo history.
  void color_set(Color color, bool no_history);
  // Sets the current colour without history and refreshes.
  void color_set_direct(Color color);
  Color color_get() const { return color_; }
  Color last_set_get() const { return last_set_; }
  const ColorHistory& history_get() const { return history_; }
  bool sample_outside_get() const { return sample_outside_; }
  void sample_outside_set(bool on) { sample_outside_ = on; }
  bool is_tool() const { return flags_.has(ColorPickerFlag::Tool); }
  String subtitle;  // the window title is "Color Picker - " + the subtitle when set

  // Told of every change of the colour; asked last when the picker ends
  // (answer_check may change run's answer).
  std::function<void(Color)> changed;
  std::function<bool(bool accepted)> answer_check;

  // The map: a press at a point relative to the map's corner (side: the
  // map's side in pixels); false for a point outside the map or too soon.
  bool map_press(Point relative, int side, uint32_t now_ms);
  void map_drag(Point relative, int side);
  void map_release();
  bool map_dragging() const { return dragging_; }
  uint32_t opened_tick_get() const { return opened_tick_; }
  // One tick of screen sampling.
  void sample_tick(const SampleTick& tick);

  // The controls, in the order they are made.
  ColorMapControl* map = nullptr;
  LuminosityStrip* strip = nullptr;
  Scrollbar* luminosity_bar = nullptr;
  ColorPreview* preview = nullptr;
  Editbox* red = nullptr;
  Editbox* green = nullptr;
  Editbox* blue = nullptr;
  Editbox* hue = nullptr;
  Editbox* saturation = nullptr;
  Editbox* luminosity = nullptr;
  Editbox* html = nullptr;
  Combobox* common = nullptr;
  ButtonControl* accept = nullptr;
  ButtonControl* cancel = nullptr;
  ButtonControl* undo = nullptr;
  ButtonControl* help = nullptr;

 protected:
  void own_settings_exchange(VarStore& store) override;
  void command(int id) override;
  bool control_command(Control* source, int32_t id) override;
  void control_edit_ends(Control* control) override;
  void selection_change_ends(Control* control, int32_t reason) override;
  void scrollbar_changed(Scrollbar* scrollbar) override;
  void control_dependencies_apply() override;
  void timer(uint32_t id) override;
  void window_menu_extend(Menu* menu) override;
  void before_loop() override;
  void after_create_complete() override;

 private:
  void controls_make();
  void fields_rgb_show();
  void fields_hsl_show();
  void field_html_show();
  void color_changed();
  ColorHsl fields_hsl_read();
  void history_undo();
  void html_paste();

  FlagWord<ColorPickerFlag> flags_;
  Color color_ = Color::none();
  Color last_set_ = Color::none();
  uint32_t opened_tick_ = 0;
  bool updating_ = false;
  bool dragging_ = false;
  ColorHistory history_;
  ColorSampler sampler_;
  bool sample_outside_ = false;
};

// Asks for a colour over the owner: true, and the colour written back, when
// the user accepted one. Headless without a hook nobody can answer: false at
// once. A subtitle, when given, follows "Color Picker - " in the title.
bool color_pick(WindowBase* owner, Color& color, FlagWord<ColorPickerFlag> flags, const char* subtitle = nullptr);
// The free-standing picker of command 11302 (tool mode, starting at black).
bool color_picker_tool_open(WindowBase* owner, int command);

// Test hooks. The answer hook answers in place of the window (a colour, or
// false for cancelled); the window hook runs with the picker open, before it
// waits, and may drive it through its routes (a picker it leaves open is
// cancelled when headless). Each returns the previous hook.
using ColorPickAnswerHook = bool (*)(WindowBase* owner, Color& color);
using ColorPickerWindowHook = void (*)(ColorPicker& picker);
ColorPickAnswerHook color_pick_answer_hook_set(ColorPickAnswerHook hook);
ColorPickerWindowHook color_picker_window_hook_set(ColorPickerWindowHook hook);
