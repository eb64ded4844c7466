/*
 * Converts colours between channels, text, 15-bit values and an HSL model, mixes them, and lists
 * the named ones. A typical adjustment reads three bytes through hsl_of, changes one and passes
 * them to rebuilt, which ends in from_hsl_fractions, where the channels are computed and clamped.
 * Mixing works on the channels directly. Results made through from_rgb carry 0 in the fourth byte,
 * the mark of a real colour, while from_word and from_rgba can set that byte to something else.
 */
#include "draw/tw_color.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/tw_geometry.h"
#include "core/tw_string.h"

namespace {

int clamp_byte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Half away from zero, then clamped.
int round_byte(double v) { return clamp_byte(double_round(v)); }

struct Hsl {
  int hue;
  int saturation;
  int lightness;
};

Hsl hsl_of(const Color& c) { return {c.hue_byte(), c.saturation_byte(), c.lightness()}; }

// Without saturation the result is a grey and the hue plays no part. Otherwise m1 and m2 are the
// lowest and highest channel values, and each channel takes its place between them from the hue,
// shifted by a third of the circle for red and blue. Fractions outside 0 to 1 are allowed, since
// round_byte clamps the channels at the end.
Color from_hsl_fractions(double h, double s, double l) {
  if (s <= 0) {
    int v = round_byte(l * 255);
    return Color::from_rgb(v, v, v);
  }
  double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  double m1 = 2 * l - m2;
  // Pure red has h 0, s 1 and l 0.5, so m2 is 1 and m1 is 0. Red is asked for t 0.3333 and gets
  // m2, 255; green at t 0 gets m1, 0; blue at -0.3333 wraps to 0.6667, past the last ramp, and
  // also gets 0.
  auto channel = [m1, m2](double t) {
    if (t < 0) {
      t += 1;
    } else if (t > 1) {
      t -= 1;
    }
    double v;
    if (t < 0.16667) {
      v = m1 + (m2 - m1) * 6 * t;
    } else if (t < 0.5) {
      v = m2;
    } else if (t < 0.66666) {
      v = m1 + (m2 - m1) * (0.66666 - t) * 6;
    } else {
      v = m1;
    }
    return round_byte(v * 255);
  };
  return Color::from_rgb(channel(h + 0.3333), channel(h), channel(h - 0.3333));
}

Color rebuilt(const Hsl& hsl) { return Color::from_hsl_bytes(hsl.hue, hsl.saturation, hsl.lightness); }

// Reads decimal digits without a sign; false when there are none or the
// value is above 255.
template <class T>
bool decimal_byte_read(const T*& p, const T* end, int* value) {
  const T* start = p;
  int v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    // Once the value passes 255 it stops growing, so a long row of digits can't overflow the int,
    // yet the pointer still moves past all of them.
    if (v <= 255) v = v * 10 + (*p - '0');
    ++p;
  }
  *value = v;
  return p > start && v <= 255;
}

int hex_digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <class T>
bool color_parse(Color* color, const T* text, int n) {
  *color = Color::none();
  // Blanks, tabs and line breaks go wherever they stand.
  std::basic_string<T> kept;
  for (int i = 0; i < n; ++i) {
    T c = text[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') kept.push_back(c);
  }
  // A comma anywhere selects the decimal form, so "10,20" is read as decimal and fails at the
  // missing third number instead of being tried as hexadecimal.
  bool comma = kept.find(T(',')) != std::basic_string<T>::npos;
  const T* p = kept.data();
  const T* end = p + kept.size();
  if (comma) {
    *color = Color::from_rgb(0, 0, 0);
    int v[3];
    for (int i = 0; i < 3; ++i) {
      if (i > 0) {
        if (p == end || *p != ',') return false;
        ++p;
      }
      if (!decimal_byte_read(p, end, &v[i])) return false;
    }
    *color = Color::from_rgb(v[0], v[1], v[2]);
    // Whatever follows the third number is ignored, so "1,2,3,4" reads as 1, 2, 3.
    return true;
  }
  if (p < end && *p == '#') ++p;
  uint32_t value = 0;
  int digits = 0;
  while (p < end && digits < 6) {
    int d = hex_digit_value(*p);
    // A character that is not a hexadecimal digit ends the number without making it fail. Fewer
    // than six digits fill the value from the low end, so "1F" is 0x00001F, a blue of 31; exactly
    // three are the short form.
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
    ++digits;
    ++p;
  }
  if (digits == 0) return false;
  // Multiplying by 17 doubles a hexadecimal digit: "fa0" gives 15 * 17 = 255, 10 * 17 = 170 and 0,
  // the same as "ffaa00".
  if (digits == 3) {
    *color = Color::from_rgb(((value >> 8) & 0xF) * 17, ((value >> 4) & 0xF) * 17, (value & 0xF) * 17);
  } else {
    *color = Color::from_rgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  }
  return !color->is_none();
}

// One row of the table below, whose order is the order of enumeration. Too many rows fail to
// compile, but too few would leave rows with a null name, so the table and kNamedColorCount change
// together.
struct NamedColor {
  const char* name;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// clang-format off
const NamedColor kNamedColors[kNamedColorCount] = {
    {"Amber", 255, 191, 0},           {"Aqua", 0, 255, 255},              {"Aqua, Light", 224, 255, 255},
    {"Aquamarine", 128, 255, 212},    {"Auburn", 111, 53, 26},            {"Azure", 0, 128, 255},
    {"Black", 0, 0, 0},               {"Beige", 245, 245, 220},           {"Bisque", 255, 228, 196},
    {"Blue", 0, 0, 255},              {"Blue, Cadet", 95, 158, 160},      {"Blue, Cobalt", 0, 71, 171},
    {"Blue, Cornflower", 21, 27, 141}, {"Blue, Dark", 0, 0, 150},         {"Blue, Dodger", 30, 144, 255},
    {"Blue, Denim", 21, 96, 189},     {"Blue-Green", 0, 192, 255},        {"Blue, Imperial", 0, 35, 149},
    {"Blue, Klein", 0, 47, 167},      {"Blue, Midnight", 25, 25, 112},    {"Blue, Navy", 0, 0, 128},
    {"Blue, Powder", 176, 224, 230},  {"Blue, Royal", 64, 105, 224},      {"Blue, Sapphire", 15, 82, 186},
    {"Blue, Slate", 106, 90, 205},    {"Blue, Steel", 70, 130, 180},      {"Blue, Sky", 135, 206, 235},
    {"Blue, Violet", 138, 43, 226},   {"Brass", 199, 163, 108},           {"Brown", 192, 96, 0},
    {"Brown, Golden", 153, 101, 21},  {"Brown, Hazel", 189, 132, 83},     {"Brown, Ochre", 204, 119, 34},
    {"Brown, Rosy", 188, 143, 143},   {"Brown, Russet", 128, 70, 27},     {"Brown, Sandy", 244, 164, 96},
    {"Brown, Tawny", 205, 87, 0},     {"Buff", 240, 220, 130},            {"Burlywood", 222, 184, 135},
    {"Cerulean", 0, 123, 167},        {"Chartreuse", 128, 255, 0},        {"Chocolate", 210, 105, 30},
    {"Coral", 255, 128, 80},          {"Cornsilk", 255, 248, 220},        {"Copper", 184, 115, 51},
    {"Cream", 255, 253, 208},         {"Crimson", 220, 20, 60},           {"Cyan", 0, 224, 224},
    {"Cyan, Dark", 0, 160, 160},      {"Gold", 255, 215, 0},              {"Goldenrod", 218, 165, 32},
    {"Gray, Medium", 192, 192, 192},  {"Gray, Dark", 128, 128, 128},      {"Gray, Light", 224, 224, 224},
    {"Gray, Light Slate", 119, 136, 153}, {"Green", 0, 128, 0},           {"Green, Avocado", 132, 143, 107},
    {"Green-Blue", 0, 255, 192},      {"Green, Celadon", 172, 225, 175},  {"Green, Dark", 0, 90, 0},
    {"Green, Emerald", 80, 200, 120}, {"Green, Forest", 34, 139, 34},     {"Green, Grass", 64, 128, 128},
    {"Green, Light", 0, 224, 0},      {"Green, Light Sea", 32, 178, 170}, {"Green, Lime", 0, 255, 0},
    {"Green, Malachite", 50, 186, 156}, {"Green, Sea", 46, 129, 87},      {"Green, Spring", 0, 255, 127},
    {"Honeydew", 240, 255, 240},      {"Indigo", 75, 0, 130},             {"Khaki", 195, 176, 145},
    {"Khaki, Light", 240, 230, 140},  {"Khaki, Dark", 189, 183, 107},     {"Lavender", 230, 230, 250},
    {"Lemon Chiffon", 255, 250, 205}, {"Magenta", 255, 0, 255},           {"Manila", 224, 200, 100},
    {"Maroon", 128, 0, 0},            {"Mauve", 224, 176, 255},           {"Misty Rose", 255, 228, 225},
    {"Moccasin", 255, 228, 181},      {"Olive", 128, 128, 0},             {"Olive, Drab", 107, 142, 35},
    {"Orange", 255, 165, 0},          {"Orange, Dark", 192, 64, 0},       {"Orchid", 218, 112, 214},
    {"Parchment", 235, 213, 179},     {"Peach", 255, 229, 180},           {"Peach, Orange", 255, 204, 153},
    {"Peach, Puff", 255, 218, 185},   {"Peach, Yellow", 255, 235, 184},   {"Peru", 205, 133, 63},
    {"Pink", 255, 0, 110},            {"Pink, Hot", 255, 105, 180},       {"Plum", 221, 160, 221},
    {"Purple", 160, 32, 240},         {"Purple, Dark", 120, 24, 180},     {"Red", 255, 0, 0},
    {"Red, Burgundy", 128, 0, 32},    {"Red, Cherry", 196, 0, 0},         {"Red, Firebrick", 178, 34, 34},
    {"Red, Indian", 205, 92, 92},     {"Red, Scarlet", 255, 36, 0},       {"Rose", 255, 0, 128},
    {"Rust", 183, 65, 14},            {"Salmon", 250, 128, 114},          {"Sand, Beach", 194, 178, 128},
    {"Sand, Desert", 237, 201, 175},  {"Sienna", 160, 82, 45},            {"Silver", 170, 169, 173},
    {"Tan", 192, 140, 60},            {"Taupe", 179, 175, 149},           {"Teal", 0, 128, 128},
    {"Thistle", 216, 191, 216},       {"Tomato", 255, 99, 71},            {"Turquoise", 64, 224, 208},
    {"Tuscan", 250, 214, 165},        {"Umber", 99, 81, 71},              {"Umber, Burnt", 138, 51, 36},
    {"Umber, Raw", 130, 102, 68},     {"Vermilion/Cinnabar", 227, 66, 52}, {"Violet", 238, 128, 238},
    {"Wheat", 245, 222, 179},         {"White", 255, 255, 255},           {"White, Antique", 232, 220, 198},
    {"White, Dover", 240, 234, 220},  {"Yellow", 210, 210, 0},            {"Yellow, Bright", 255, 255, 0},
    {"Yellow, Dark", 144, 144, 0},
};
// clang-format on

}  // namespace

// ---- Construction and tests ----

Color Color::from_word(uint32_t word) {
  Color c;
  c.red = static_cast<uint8_t>(word);
  c.green = static_cast<uint8_t>(word >> 8);
  c.blue = static_cast<uint8_t>(word >> 16);
  c.alpha = static_cast<uint8_t>(word >> 24);
  return c;
}

Color Color::from_rgb(int r, int g, int b) { return from_rgba(r, g, b, 0); }

Color Color::from_rgba(int r, int g, int b, int a) {
  Color c;
  c.red = static_cast<uint8_t>(clamp_byte(r));
  c.green = static_cast<uint8_t>(clamp_byte(g));
  c.blue = static_cast<uint8_t>(clamp_byte(b));
  c.alpha = static_cast<uint8_t>(clamp_byte(a));
  return c;
}

Color Color::from_rgb555(int value) {
  // Integer division truncates here and in rgb555, so 0 and 31 survive the way there and back,
  // while 16 expands to 131 and 131 packs as 15.
  return from_rgb(((value >> 10) & 31) * 255 / 31, ((value >> 5) & 31) * 255 / 31, (value & 31) * 255 / 31);
}

int Color::rgb555() const { return ((red * 31 / 255) << 10) | ((green * 31 / 255) << 5) | (blue * 31 / 255); }

int Color::distance(Color a, Color b) {
  return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// ---- Text ----

void Color::decimal_format(String* out) const { out->format("%d,%d,%d", red, green, blue); }
void Color::html_format(String* out) const { out->format("#%02X%02X%02X", red, green, blue); }
void Color::hex_format(String* out) const { out->format("%02X%02X%02X", red, green, blue); }

bool Color::parse(const String& text) { return color_parse(this, text.c_str(), text.length); }

bool Color::parse_wide(const String& text) { return color_parse(this, text.w_str(), text.length_wide()); }

// ---- HSL ----

int Color::lightness() const {
  int mx = std::max({red, green, blue});
  int mn = std::min({red, green, blue});
  return (mx + mn) / 2;
}

double Color::saturation() const {
  int mx = std::max({red, green, blue});
  int mn = std::min({red, green, blue});
  if (mx == mn) return 0;
  // Equal channels have returned already, so neither divisor can be 0: the sum is at least 1 here,
  // and at most 509 below, which leaves 3 or more.
  if (mx + mn < 256) return static_cast<double>(mx - mn) / (mx + mn);
  return static_cast<double>(mx - mn) / (512 - mx - mn);
}

int Color::saturation_byte() const { return double_round(saturation() * 255); }

double Color::hue() const {
  int mx = std::max({red, green, blue});
  int mn = std::min({red, green, blue});
  if (mx == mn) return 0;
  double d = mx - mn;
  double h;
  // The largest channel picks the part of the circle, and the difference of the other two places
  // the hue inside it, in sixths. Near red the result may be negative and is wrapped: magenta
  // (255, 0, 255) gives -1, then -1/6, then 0.8333. On a tie red goes before green and green
  // before blue.
  if (red == mx) {
    h = (green - blue) / d;
  } else if (green == mx) {
    h = (blue - red) / d + 2;
  } else {
    h = (red - green) / d + 4;
  }
  h /= 6;
  if (h < 0) h += 1;
  return h;
}

// Truncated, not rounded as the saturation is: a hue of 0.8333 becomes 212, from 212.5.
int Color::hue_byte() const { return clamp_byte(static_cast<int>(hue() * 255)); }

int Color::perceived_brightness() const {
  return double_round(std::sqrt(0.299 * red * red + 0.587 * green * green + 0.114 * blue * blue));
}

Color Color::from_hsl_bytes(int hue, int saturation, int lightness) {
  return from_hsl_fractions(hue / 255.0, saturation / 255.0, lightness / 255.0);
}

Color Color::from_hsl(double hue, double saturation, double lightness) {
  return from_hsl_fractions(hue, saturation, lightness);
}

// ---- Adjustments ----

Color Color::lightness_scaled(double f) const {
  // Going through HSL bytes is not exact: (255, 0, 0) has lightness 127 and is rebuilt as (254, 0,
  // 0). Returning early keeps a factor of 1 from changing the colour.
  if (f == 1) return *this;
  Hsl hsl = hsl_of(*this);
  // The product may pass 255. It is handed on as it is, and the channels are clamped during the
  // rebuild.
  hsl.lightness = static_cast<int>(hsl.lightness * f);
  return rebuilt(hsl);
}

Color Color::saturation_scaled(double f) const {
  if (f == 1) return *this;
  Hsl hsl = hsl_of(*this);
  hsl.saturation = double_round(hsl.saturation * f);
  return rebuilt(hsl);
}

Color Color::saturation_adjusted(double x) const {
  Hsl hsl = hsl_of(*this);
  int s = hsl.saturation;
  // With a saturation of 100, x = 0.5 covers half the way to 255 and gives 177, while x = -0.5
  // gives 50. An x of 0 still goes through the rebuild and may shift a channel slightly.
  hsl.saturation = static_cast<int>(x > 0 ? s + (255 - s) * x : s + s * x);
  return rebuilt(hsl);
}

Color Color::brightness_adjusted(double x) const {
  if (x == 0) return *this;
  if (x >= 1) return from_rgb(255, 255, 255);
  if (x <= -1) return from_rgb(0, 0, 0);
  int p = perceived_brightness();
  // The step is measured by perceived brightness but applied to the HSL lightness. White at x =
  // -0.5 has c = 128 and goes from lightness 255 to 191; black at x = 0.5 has c = 255 and goes
  // from 0 to 127.
  int c = x > 0 ? 255 - p : std::min(p, 128);
  Hsl hsl = hsl_of(*this);
  hsl.lightness += static_cast<int>(c * x);
  return rebuilt(hsl);
}

void Color::lightness_set(int v) {
  Hsl hsl = hsl_of(*this);
  hsl.lightness = clamp_byte(v);
  *this = rebuilt(hsl);
}

Color Color::lightness_opposite() const {
  Hsl hsl = hsl_of(*this);
  // Moving by half the range keeps the byte in bounds and can be undone: 100 becomes 228, and 228
  // becomes 100.
  hsl.lightness = hsl.lightness < 128 ? hsl.lightness + 128 : hsl.lightness - 128;
  hsl.saturation /= 2;
  return rebuilt(hsl);
}

Color Color::contrast_from(Color c, double l, double s) {
  Color t = c.saturation_adjusted(s);
  // Whether to darken or lighten is decided after the saturation step, which can itself carry the
  // colour across the is_light limit.
  return t.brightness_adjusted(t.is_light() ? -l : l);
}

// ---- Mixing ----

Color Color::blend(double f, Color a, Color b) {
  // Truncation leaves the channel nearer to a than mix does: from 10 to 0 at 0.25 the step is
  // -2.5, which gives 8 here and 7 in mix.
  auto ch = [f](int x, int y) { return x + static_cast<int>((y - x) * f); };
  return from_rgb(ch(a.red, b.red), ch(a.green, b.green), ch(a.blue, b.blue));
}

Color Color::mix(Color a, Color b, double f) {
  auto ch = [f](int x, int y) { return x + double_round((y - x) * f); };
  return from_rgb(ch(a.red, b.red), ch(a.green, b.green), ch(a.blue, b.blue));
}

Color Color::blend_float(Color a, Color b, float f) {
  auto ch = [f](int x, int y) { return x + float_round(static_cast<float>(y - x) * f); };
  return from_rgb(ch(a.red, b.red), ch(a.green, b.green), ch(a.blue, b.blue));
}

void Color::alpha_over(Color source) {
  double a = source.alpha / 255.0;
  // The source channels are weighted by the source's alpha, and the sum is not divided by the
  // resulting alpha. White with alpha 128 over an all-zero pixel gives 128 in all four bytes.
  auto ch = [a](int under, int over) { return round_byte(under * (1 - a) + over * a); };
  *this = from_rgba(ch(red, source.red), ch(green, source.green), ch(blue, source.blue),
                    round_byte(alpha * (1 - a) + source.alpha));
}

Color Color::average(const Color* colors, int n) {
  if (n <= 0) return none();
  // The int sums hold about 8.4 million colours of full channels before they overflow.
  int r = 0, g = 0, b = 0;
  for (int i = 0; i < n; ++i) {
    r += colors[i].red;
    g += colors[i].green;
    b += colors[i].blue;
  }
  return from_rgb(r / n, g / n, b / n);
}

Color Color::average2(Color a, Color b) {
  return from_rgb((a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2);
}

Color Color::average4(Color a, Color b, Color c, Color d) {
  return from_rgb((a.red + b.red + c.red + d.red) >> 2, (a.green + b.green + c.green + d.green) >> 2,
                  (a.blue + b.blue + c.blue + d.blue) >> 2);
}

// ---- Named colours ----

Color color_name_first(int* index, String* name) {
  *index = 0;
  return color_name_next(index, name);
}

Color color_name_next(int* index, String* name) {
  int i = *index;
  // Past the end neither the index nor the name is touched, so a loop can stop on is_none and
  // further calls give the same answer.
  if (i < 0 || i >= kNamedColorCount) return Color::none();
  *index = i + 1;
  const NamedColor& entry = kNamedColors[i];
  if (name) name->assign_cstr(entry.name);
  return Color::from_rgb(entry.red, entry.green, entry.blue);
}
