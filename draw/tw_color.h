// Color: the framework's colour value, its text forms, the HSL model that
// lightens, darkens and saturates colours, blends and averages, and the list
// of named colours the colour lists offer.
//
// Four bytes: red, green, blue and a fourth byte that is 0 for every real
// colour. Read as one little-endian 32-bit word the value is 0x00BBGGRR, a
// GDI COLORREF, so a real colour passes to the drawing layer unchanged. Any
// word above 0x00FFFFFF is no colour (kNoColor is the one made here); pens,
// brushes, frames and fills skip it. Only pixels with alpha use the fourth
// byte (Color::from_rgba, Color::alpha_over).
//
// The HSL model works on bytes: every HSL operation takes the hue,
// saturation and lightness bytes of the colour, changes one and rebuilds the
// colour from the three bytes, so hue is quantised to 256 steps. The rebuild
// uses the constants 0.3333, 0.16667, 0.5 and 0.66666 as they stand (not
// exact thirds and sixths): colours made by older versions stay the same.
#pragma once

#include <cstdint>

class String;

constexpr uint32_t kNoColor = 0xFFFFFFFF;

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;  // 0 for a real colour

  Color() = default;
  // The colour of a 0x00BBGGRR word (any word: above 0x00FFFFFF is no colour).
  static Color from_word(uint32_t word);
  uint32_t word() const { return red | (green << 8) | (blue << 16) | (static_cast<uint32_t>(alpha) << 24); }
  bool operator==(const Color& o) const { return word() == o.word(); }
  bool operator!=(const Color& o) const { return word() != o.word(); }
  static Color none() { return from_word(kNoColor); }
  bool is_none() const { return alpha != 0; }

  // ---- Construction and tests ----
  // Channels clamped to 0..255, fourth byte 0.
  static Color from_rgb(int r, int g, int b);
  // All four clamped; for pixels with alpha only.
  static Color from_rgba(int r, int g, int b, int a);
  // 15-bit value: red bits 10-14, green 5-9, blue 0-4; each v becomes v * 255 / 31.
  static Color from_rgb555(int value);
  // The 15-bit value of the colour (each channel * 31 / 255).
  int rgb555() const;
  bool is_black() const { return red == 0 && green == 0 && blue == 0; }
  // red + green + blue > 382.
  bool is_light() const { return channel_sum() > 382; }
  int channel_sum() const { return red + green + blue; }
  // Sum of the absolute channel differences.
  static int distance(Color a, Color b);

  // ---- Text ----
  // "%d,%d,%d", "#%02X%02X%02X" and "%02X%02X%02X", always red, green, blue.
  void decimal_format(String* out) const;
  void html_format(String* out) const;
  void hex_format(String* out) const;
  // Reads "r,g,b" (decimal, when the text holds a comma) or up to six
  // hexadecimal digits with an optional "#" ("#fa0" is the short form);
  // blanks, tabs and line breaks anywhere are ignored. A failed decimal text
  // leaves black, a text without hexadecimal digits no colour; true when a
  // colour was read.
  bool parse(const String& text);
  // The same on a String holding UTF-16 text.
  bool parse_wide(const String& text);

  // ---- HSL ----
  int lightness() const;  // 0-255
  double saturation() const;
  int saturation_byte() const;
  double hue() const;  // in [0, 1)
  int hue_byte() const;
  // sqrt(0.299 r^2 + 0.587 g^2 + 0.114 b^2), rounded (0-255).
  int perceived_brightness() const;
  // From bytes (each divided by 255; values outside 0..255 are taken as they
  // come and the channels clamped).
  static Color from_hsl_bytes(int hue, int saturation, int lightness);
  static Color from_hsl(double hue, double saturation, double lightness);

  // ---- Adjustments: each returns the new colour; the verb form changes this one ----
  // Lightness * f truncated (f = 1: unchanged).
  Color lightness_scaled(double f) const;
  void lightness_scale(double f) { *this = lightness_scaled(f); }
  // Saturation byte * f rounded (f = 1: unchanged).
  Color saturation_scaled(double f) const;
  void saturation_scale(double f) { *this = saturation_scaled(f); }
  // x in [-1, 1]: toward full saturation (x > 0) or grey (x < 0).
  Color saturation_adjusted(double x) const;
  void saturation_adjust(double x) { *this = saturation_adjusted(x); }
  // x >= 1 white, x <= -1 black; otherwise the lightness moves by x times
  // the distance of the perceived brightness from white (lightening) or by
  // x times the perceived brightness capped at 128 (darkening).
  Color brightness_adjusted(double x) const;
  void brightness_adjust(double x) { *this = brightness_adjusted(x); }
  // The lightness set to v (clamped to 0..255), hue and saturation kept.
  void lightness_set(int v);
  // Lightness moved by 128 the other way, saturation halved.
  Color lightness_opposite() const;
  // c saturation-adjusted by s, then lightened by l, or darkened by l when
  // that is light.
  static Color contrast_from(Color c, double l, double s);

  // ---- Mixing ----
  // Each channel a + (b - a) * f truncated toward zero.
  static Color blend(double f, Color a, Color b);
  // Each channel a + (b - a) * f rounded half away from zero.
  static Color mix(Color a, Color b, double f);
  void mix_toward(Color b, double f) { *this = mix(*this, b, f); }
  // The same in single precision.
  static Color blend_float(Color a, Color b, float f);
  // Puts source (alpha in its fourth byte) over this colour.
  void alpha_over(Color source);
  // Channel sums divided by n; n <= 0 gives no colour.
  static Color average(const Color* colors, int n);
  static Color average2(Color a, Color b);
  static Color average4(Color a, Color b, Color c, Color d);
};

static_assert(sizeof(Color) == 4, "a Color is four bytes");

// The 130 named colours, index 0 to 129. color_name_first sets the index to
// 0; each call returns the colour at the index, copies its name into name
// (when given) and advances the index; past the last entry the result is no
// colour and name is left alone.
constexpr int kNamedColorCount = 130;
Color color_name_first(int* index, String* name);
Color color_name_next(int* index, String* name);
