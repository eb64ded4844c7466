// The colour picker's conversions, history and sampling states.
#include <algorithm>
#include <cmath>

#include "tools/pickers/tw_color_model.h"

namespace {

int round_byte(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

}  // namespace

// For no colour the result is ColorHsl's defaults. For a grey only the luminosity is set, since
// hue and saturation mean nothing there.
ColorHsl color_hsl_of(Color color) {
  ColorHsl hsl;
  if (color.is_none()) return hsl;
  const int mx = std::max({color.red, color.green, color.blue});
  const int mn = std::min({color.red, color.green, color.blue});
  hsl.luminosity = round_byte((mx + mn) / 2.0);
  if (mx == mn) return hsl;
  hsl.saturation = round_byte(color.saturation() * 255);
  // Hue is a circle, so 255 folds onto 0: a hue of 0.999 rounds to 255 and is stored as 0.
  hsl.hue = round_byte(color.hue() * 255) % 255;
  return hsl;
}

Color color_of_hsl(const ColorHsl& hsl) {
  return Color::from_hsl_bytes(std::clamp(hsl.hue, 0, 255), std::clamp(hsl.saturation, 0, 255),
                               std::clamp(hsl.luminosity, 0, 255));
}

// Several RGB colours share one rounded HSL triple, so converting back could shift the colour.
// While the triple still describes the current colour, that colour is returned unchanged.
Color color_of_hsl_keeping(const ColorHsl& hsl, Color current) {
  if (!current.is_none() && color_hsl_of(current) == hsl) return current;
  return color_of_hsl(hsl);
}

String color_html_text(Color color) {
  String text;
  if (!color.is_none()) color.hex_format(&text);
  return text;
}

Color color_html_parse(const String& text) {
  String rest = text;
  rest.trim_left_whitespace();
  rest.trim_right_whitespace();
  if (rest.length > 0 && rest.c_str()[0] == '#') rest = String(rest.c_str() + 1);
  Color color;
  if (rest.is_empty() || !color.parse(rest)) return Color::none();
  return color;
}

String color_build_text(Color color) {
  String text;
  text.append_format("RGB32_BUILD(%d,%d,%d)", color.red, color.green, color.blue);
  return text;
}

// ---- History ----

int ColorHistory::index_limited() const {
  // An index of -1 or past the end stands for the newest entry; with no entries the result is -1.
  const int last = static_cast<int>(entries_.size()) - 1;
  return index_ < 0 || index_ > last ? last : index_;
}

// Entries after the index are cut off before the new one is added: with A, B, C and the index at
// 0, pushing D leaves A, D.
void ColorHistory::push(Color color) {
  if (color.is_none()) return;
  index_ = index_limited();
  if (index_ >= 0 && entries_[static_cast<size_t>(index_)] == color) return;
  entries_.erase(entries_.begin() + (index_ + 1), entries_.end());
  entries_.push_back(color);
  const int dropped = std::max(0, static_cast<int>(entries_.size()) - kLimit);
  entries_.erase(entries_.begin(), entries_.begin() + dropped);
  index_ = static_cast<int>(entries_.size()) - 1;
}

Color ColorHistory::undo(Color current) {
  if (entries_.empty()) return Color::none();
  const int last = static_cast<int>(entries_.size()) - 1;
  index_ = index_limited();
  // The index ends one below the entry handed out, and -1 wraps to the newest. With A, B, C and C
  // current, repeated calls give B, A, C, B.
  if (entries_[static_cast<size_t>(index_)] == current) index_ = index_ > 0 ? index_ - 1 : last;
  Color color = entries_[static_cast<size_t>(index_)];
  --index_;
  return color;
}

// ---- Sampling ----

SampleAction ColorSampler::tick(const SampleTick& tick, Color current) {
  SampleAction action;
  SampleMode next = mode;
  if (mode == SampleMode::Unknown) {
    next = tick.inside ? SampleMode::Inside : SampleMode::Outside;
  } else if (mode == SampleMode::Inside) {
    if (!tick.inside) next = SampleMode::Outside;
  } else if (tick.inside || !tick.sample_outside) {
    next = SampleMode::Inside;
  }
  // Without "Sample outside" the picker never leaves the inside mode.
  if (!tick.sample_outside && next != mode) next = SampleMode::Inside;
  if (next != mode) {
    const SampleMode before = mode;
    mode = next;
    // The colour from before the mouse left is kept here and comes back when the mouse returns
    // inside, unless a press outside has replaced it.
    if (next == SampleMode::Outside) saved = current;
    if (next == SampleMode::Inside && before != SampleMode::Unknown) {
      action.color = saved;
      action.with_history = false;
      return action;
    }
  }
  if (tick.pixel.is_none()) return action;
  if (mode == SampleMode::Outside) {
    if (!tick.button_down) {
      action.color = tick.pixel;
    } else if (tick.foreground) {
      action.color = tick.pixel;
      action.with_history = true;
      saved = tick.pixel;
      mode = SampleMode::OutsidePressed;
    }
  } else if (mode == SampleMode::OutsidePressed && tick.button_down) {
    // After the first press, moving with the button up changes nothing; a tick with the button
    // down takes the pixel, whether or not the picker is still in the foreground.
    saved = tick.pixel;
    action.color = tick.pixel;
    action.with_history = true;
  }
  return action;
}
