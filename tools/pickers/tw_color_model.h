// What the colour picker computes apart from its window: the hue,
// saturation and luminosity bytes it shows for a colour, the colour those
// bytes make, the HTML code, the undo history and the screen-sampling
// states.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"
#include "draw/tw_color.h"

// Hue, saturation and luminosity as whole numbers 0 to 255. Luminosity is
// (max + min) / 2 of the three components, rounded; hue and saturation are
// the usual HSL ones scaled to 0 ... 255 and rounded (hue 255 wraps to 0).
struct ColorHsl {
  int hue = 0;
  int saturation = 0;
  int luminosity = 0;
  bool operator==(const ColorHsl&) const = default;
};

ColorHsl color_hsl_of(Color color);
// The colour of the three bytes (values outside 0 ... 255 are clamped).
Color color_of_hsl(const ColorHsl& hsl);
// The colour of the bytes, or `current` when the bytes are the ones
// `current` shows: three bytes cannot hold every colour, so a colour whose
// fields are read back unchanged stays exactly as it was.
Color color_of_hsl_keeping(const ColorHsl& hsl, Color current);

// The HTML field: six upper-case hex digits, red first ("FF8000").
String color_html_text(Color color);
// The field's text as a colour: a leading "#" is skipped, then the colour
// texts of the drawing layer ("ff8000", "#fa0", "255,128,0"); no colour
// when it holds none.
Color color_html_parse(const String& text);
// The text F6 copies: "RGB32_BUILD(r,g,b)".
String color_build_text(Color color);

// The undo history: at most 100 colours, the newest last, and the undo
// position (-1 or beyond the end: the newest).
class ColorHistory {
 public:
  static constexpr int kLimit = 100;

  // Adds a colour: nothing for no colour or for the colour at the undo
  // position; otherwise the entries after the position go, the colour is
  // added at the end (the oldest beyond 100 dropped) and becomes the
  // position.
  void push(Color color);
  // One step back from the current colour: the colour to apply, none when
  // the history is empty. From the oldest entry it wraps to the newest.
  Color undo(Color current);
  bool empty() const { return entries_.empty(); }
  const std::vector<Color>& entries() const { return entries_; }
  int position() const { return index_; }

 private:
  int index_limited() const;

  std::vector<Color> entries_;
  int index_ = -1;
};

// Sampling the screen, one step per tick of the picker's 75 ms timer.
enum class SampleMode { Unknown, Inside, Outside, OutsidePressed };

struct SampleTick {
  bool inside = false;          // the pointer is over the visible picker
  bool button_down = false;     // the left button is held
  bool foreground = false;      // the picker is the active window
  bool sample_outside = false;  // the "Sample outside" option
  Color pixel = Color::none();  // the screen's pixel under the pointer
};

// What a tick asks of the picker: apply a colour (with or without history)
// or nothing.
struct SampleAction {
  Color color = Color::none();
  bool with_history = false;
  bool apply() const { return !color.is_none(); }
};

class ColorSampler {
 public:
  SampleMode mode = SampleMode::Unknown;
  Color saved = Color::none();  // restored when sampling ends without a pick

  SampleAction tick(const SampleTick& tick, Color current);
};
