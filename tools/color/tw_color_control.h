// ColorControl: one colour shown as a swatch with its hexadecimal value
// written on it and a small button that opens the colour picker. The colour
// is copied and pasted through the clipboard (kColorClipboardFormat) and its
// changes can be undone, ten deep.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "core/tw_flag_word.h"

// The commands of the colour control (its menu, keys and picker button).
constexpr int32_t kCommandColorChoose = 11298;
constexpr int32_t kCommandColorCopy = 11452;
constexpr int32_t kCommandColorPaste = 11089;
constexpr int32_t kCommandColorUndo = 11222;

// The clipboard format of a colour: "#RRGGBB" under the program's own type.
inline constexpr char kColorClipboardFormat[] = "application/x-pravix-color";

// The stock glyph of the picker button.
constexpr int kColorPickerGlyph = 31;

// How ColorControl::color_set goes about a change.
enum class ColorSetFlag : uint32_t {
  None = 0,
  NoUndo = 0x1,    // the former colour is not pushed to the undo history
  NoNotice = 0x2,  // no command, no report to the window, no redraw
};
template <>
struct FlagEnumTraits<ColorSetFlag> {
  static constexpr bool enabled = true;
};

// How the colour is given and taken as a value.
enum class ColorValueFormat : int32_t {
  Integer = 0,  // the 0x00BBGGRR word
  Hex = 1,      // "RRGGBB" (three digits: the short form)
  Decimal = 2,  // "r,g,b"
};

class ColorControl : public Control {
 public:
  static constexpr size_t kUndoDepth = 10;

  ColorValueFormat value_format = ColorValueFormat::Integer;
  float width_units = 8.0f;      // the default width in interface units
  int32_t command = 11000;       // sent to the window on a change (11000: none)
  ButtonControl picker_button;   // opens the picker

  ColorControl();
  ColorControl(const ColorControl& other);

  uint32_t color() const { return color_; }
  // The colours to go back to, the most recent first.
  const std::vector<uint32_t>& undo_history() const { return history_; }

  // A value of 0x1000000 or above (no colour) becomes 0.
  void color_set(uint32_t color, FlagWord<ColorSetFlag> flags);
  // Opens the colour picker next to the control; the chosen colour is set
  // with an undo entry. False when nothing was opened.
  bool choose();
  // The other control takes this one's colour and this one the other's, each
  // with an undo entry and a report.
  void swap(ColorControl& other);
  bool copy();
  bool paste();
  bool undo();

  // Reads a value in the given format; false when it holds no colour in it.
  static bool color_parse(const Var& value, ColorValueFormat format, uint32_t* color);

 protected:
  void do_value_get(Var& out) const override;
  bool do_value_set(const Var& value) override;
  void do_value_text_get(String& out) const override;
  bool do_value_exchange(VarStore& store) override;

  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  int do_natural_width_get() override;
  void paint(Canvas& canvas, const LookState& look) override;
  bool key_down(const KeyEvent& event) override;
  bool left_click(const MouseEvent& event) override;
  bool context_menu_build(Control* origin, int x, int y) override;

 private:
  void history_push(uint32_t color);
  void changed_notice();

  uint32_t color_ = 0;
  Rect swatch_;
  std::vector<uint32_t> history_;
  bool picker_running_ = false;

 protected:
  // Control's hooks this class answers.
  bool command_dispatch(int32_t id) override;
};
