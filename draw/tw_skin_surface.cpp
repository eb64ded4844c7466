/*
 * Turns a skin surface into its one-line text and back, and works out its colours and the size its
 * image is drawn at. parse resets the fields, takes color1 from the front of the line and the rest
 * from the name=value list; format writes only what the chosen colour and image types use. Both
 * directions ask uses_color3 and uses_color4 which colours travel, so a change there alters
 * reading and writing together. Neither direction loads pixels: parse leaves the picture alone,
 * and whoever called it must bring the picture in line with imagefile or stock afterwards.
 */
#include "draw/tw_skin_surface.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/tw_varstore.h"

namespace {

const char* const kColorTypeNames[kSurfaceColorTypes] = {
    "Solid color",
    "Vertical gradient",
    "Horizontal gradient",
    "Corner gradient",
    "Double vertical gradient",
    "Double horizontal gradient",
    "Triple vertical gradient",
    "Triple horizontal gradient",
    "Split vertical gradient",
    "Split horizontal gradient",
    "Center gradient",
    "Edge gradient",
    "Slope down gradient",
    "Slope up gradient",
};

const char* const kImageTypeNames[] = {"None", "Stretch", "Center", "Tile"};

void color_text(Color c, String* out) { c.decimal_format(out); }

Var text_var(const String& text) {
  Var v;
  v.set_string(text);
  return v;
}

Var color_var(Color c) {
  String text;
  color_text(c, &text);
  return text_var(text);
}

Var int_var(int32_t value) {
  Var v;
  v.set_int(value);
  return v;
}

// Reads a colour value of the list when the name is present.
void color_read(const NameValueList& list, const char* name, Color* out) {
  // A missing name leaves the colour as it was, so after a reset it stays at its default.
  String text;
  if (list.get_string(name, &text)) out->parse(text);
}

// Factors and brightness beyond a million (or not numbers) are nonsense a
// damaged file gives: such a value takes the default.
double factor_read(const Var& v, double absent) {
  // The test asks whether the value is inside the range, not outside it: a NaN fails both
  // comparisons and so takes the default as well.
  double d = v.to_double();
  return d >= -1e6 && d <= 1e6 ? d : absent;
}

int32_t int_read(const NameValueList& list, const char* name, int32_t absent) {
  int value = 0;
  return list.get_int(name, &value) ? value : absent;
}

}  // namespace

// The index is unsigned, so a negative type from a skin file arrives as a huge number and fails
// the same bound.
const char* surface_color_type_name(uint32_t ctype) {
  return ctype < kSurfaceColorTypes ? kColorTypeNames[ctype] : nullptr;
}

// The bound has to follow the length of kImageTypeNames, which has no constant of its own.
const char* surface_image_type_name(uint32_t itype) { return itype < 4 ? kImageTypeNames[itype] : nullptr; }

Surface::Surface() {
  color1 = color2 = color3 = color4 = Color::none();
  reset();
}

// The image is left alone on purpose of the split with clear: code that calls only reset still
// holds the old picture.
void Surface::reset() {
  ctype = kSurfaceSolid;
  itype = kSurfaceImageNone;
  color1 = color2 = color3 = color4 = Color();
  width = height = kUnset;
  offsetx = offsety = offsetd = 0;
  imagefile.free();
  stock = -1;
  bright = 1.0;
  widthf = heightf = 1.0f;
  widthf_set = heightf_set = false;
}

void Surface::clear() {
  reset();
  image_release();
}

// The colour is saved first because clear turns color1 black with the rest.
void Surface::reset_keep_color() {
  Color kept = color1;
  clear();
  color1 = kept;
}

// Only the types and color1 change. The other colours, the sizes, the stock index and a held
// picture stay, so callers who want them gone call clear first.
void Surface::set_solid_color(Color color) {
  ctype = kSurfaceSolid;
  itype = kSurfaceImageNone;
  color1 = color;
}

void Surface::set_triple_gradient(Color c1, Color c2, Color c3, Color c4) {
  ctype = kSurfaceTripleHorizontal;
  itype = kSurfaceImageNone;
  color1 = c1;
  color2 = c2;
  color3 = c3;
  color4 = c4;
}

// A held picture or leftover other colours do not count against a match; a caller who cares about
// the picture must test it separately.
bool Surface::is_solid_color(Color color) const {
  return ctype == kSurfaceSolid && itype == kSurfaceImageNone && color1 == color;
}

// Types 1, 2 and 10 blend two colours only. A type beyond 13, which a file may give, uses neither
// color3 nor color4.
bool Surface::uses_color3() const { return ctype >= 3 && ctype <= 13 && ctype != kSurfaceCenterGradient; }

// Each type named here must also pass uses_color3, because parse and format ask for color4 only
// inside that test.
bool Surface::uses_color4() const {
  return ctype == 3 || ctype == 6 || ctype == 7 || ctype == 8 || ctype == 9 || ctype == 11;
}

// Lists each colour as often as it weighs, then divides by the list's length. For type 4 with reds
// 0, 90 and 240 the sum is 0 + 90 + 90 + 240 = 420, and 420 / 4 gives 105. Fractions are cut off.
Color Surface::average_color() const {
  const Color* list[6];
  int n = 0;
  switch (ctype) {
    case 1:
    case 2:
    case 10: list[n++] = &color1, list[n++] = &color2; break;
    case 3:
    case 8:
    case 9:
    case 11: list[n++] = &color1, list[n++] = &color2, list[n++] = &color3, list[n++] = &color4; break;
    case 6:
    case 7:
      list[n++] = &color1, list[n++] = &color2, list[n++] = &color2;
      list[n++] = &color3, list[n++] = &color3, list[n++] = &color4;
      break;
    case 4:
    case 5:
    case 12:
    case 13: list[n++] = &color1, list[n++] = &color2, list[n++] = &color2, list[n++] = &color3; break;
    // Solid and unknown types end here, so n is at least 2 at the division below.
    default: return color1;
  }
  int r = 0, g = 0, b = 0;
  for (int i = 0; i < n; ++i) {
    r += list[i]->red;
    g += list[i]->green;
    b += list[i]->blue;
  }
  return Color::from_rgb(r / n, g / n, b / n);
}

Size Surface::image_size(Size area) const {
  int w = width, h = height;
  // A percentage of the area; in 64 bits, since a skin file may give any
  // number.
  auto percent = [](int value, int extent) {
    // Both signs cancel: -50 of an extent of 300 is -15000 / -100 = 150.
    int64_t v = int64_t{value} * extent / -100;
    // The lower limit is one above INT32_MIN because that value is kUnset, and a clamped size must
    // not be taken for an unset one.
    return static_cast<int>(v < INT32_MIN + 1 ? INT32_MIN + 1 : v > INT32_MAX ? INT32_MAX : v);
  };
  if (w < 0 && w != kUnset) w = percent(w, area.width);
  if (h < 0 && h != kUnset) h = percent(h, area.height);
  // Without a picture an unset side goes back as kUnset, which the caller must be ready for.
  Picture* picture = image.get();
  if (!picture) return Size(w, h);
  // The image's own height counts as a size, whichever way its rows run.
  int own_width = picture->pixels.width, own_height = picture->pixels.pixel_height();
  // A factor rounds half away from zero, within what an int holds.
  auto scaled = [](int extent, float factor) {
    // A factor of 0.5 on 5 pixels gives 2.5, which becomes 3. The v != v test below catches a NaN,
    // which must not be cast to int.
    double v = std::round(extent * static_cast<double>(factor));
    return static_cast<int>(v > INT32_MAX || v != v ? INT32_MAX : v < INT32_MIN + 1 ? INT32_MIN + 1 : v);
  };
  // A factor beats a width in pixels or percent.
  if (widthf_set)
    w = scaled(own_width, widthf);
  else if (w == kUnset)
    w = own_width;
  if (heightf_set)
    h = scaled(own_height, heightf);
  else if (h == kUnset)
    h = own_height;
  return Size(w, h);
}

Picture* Surface::image_create() {
  image_release();
  return image.assign(new Picture);
}

void Surface::image_release() { image.reset(); }

void Surface::image_borrow(Picture* picture) { image.set_borrowed(picture); }

// image_create drops the old picture before the copy, so the bitmap must not belong to this
// surface's own picture. image_copy_from turns a copy onto itself away for that reason.
void Surface::image_from_bitmap(const Bitmap& bitmap) {
  if (bitmap.width <= 0) {
    image_release();
    return;
  }
  Picture* picture = image_create();
  picture->pixels.copy(bitmap);
  picture->pixels.average_color = bitmap.average_color;
  picture->pixels.mask_prepared = bitmap.mask_prepared;
}

void Surface::image_copy_from(const Surface& other) {
  if (&other == this) return;
  if (!other.image.get()) {
    image_release();
    return;
  }
  image_from_bitmap(other.image->pixels);
}

Color Surface::image_average_color() const {
  if (!image.get()) return Color::none();
  return image->pixels.average_color_get();
}

void Surface::parse(Streng& stream) {
  reset();
  stream.seek(0);
  // A leading digit means the line opens with the bare first colour. Any other start is read as a
  // list from its first byte, where color1 can still come by name.
  if (stream.length() > 0 && stream.buffer.data[0] >= '0' && stream.buffer.data[0] <= '9') {
    // The decimal colour stops after its third number.
    color1.parse(stream.buffer);
    // With no semicolon the line is a plain colour, and all else keeps the defaults from reset.
    if (!stream.skip_past_byte(';')) return;
  }
  NameValueList list;
  list.parse(&stream, 0);
  // An unknown type is kept as it is: -1 becomes 0xFFFFFFFF here and format casts it back to -1.
  ctype = static_cast<uint32_t>(int_read(list, "ctype", 0));
  color_read(list, "color1", &color1);
  if (ctype != 0) {
    color_read(list, "color2", &color2);
    if (uses_color3()) {
      color_read(list, "color3", &color3);
      if (uses_color4()) color_read(list, "color4", &color4);
    }
  }
  itype = static_cast<uint32_t>(int_read(list, "itype", 0));
  if (itype == kSurfaceImageNone) return;
  if (itype != kSurfaceImageStretch) {
    // When widthf is present a width key is ignored. A widthf out of range still counts as set,
    // with factor 1.0, so the image keeps its own width.
    Var* v = list.get("widthf");
    widthf_set = v != nullptr;
    if (v) {
      widthf = static_cast<float>(factor_read(*v, 1.0));
      width = kUnset;
    } else {
      width = int_read(list, "width", kUnset);
    }
    v = list.get("heightf");
    heightf_set = v != nullptr;
    if (v) {
      heightf = static_cast<float>(factor_read(*v, 1.0));
      height = kUnset;
    } else {
      height = int_read(list, "height", kUnset);
    }
    if (itype == kSurfaceImageTile) {
      offsetx = int_read(list, "offsetx", 0);
      offsety = int_read(list, "offsety", 0);
      offsetd = int_read(list, "offsetd", 0);
    }
  }
  stock = int_read(list, "stock", -1);
  if (stock < 1) {
    imagefile.free();
    list.get_string("imagefile", &imagefile);
  }
  Var* b = list.get("bright");
  bright = b ? factor_read(*b, 1.0) : 1.0;
}

void Surface::parse_text(const String& text) {
  Streng stream;
  stream.buffer = text;
  parse(stream);
}

// Adds to whatever out already holds. A surface with both types 0 is written as the colour alone,
// which parse accepts without a semicolon.
void Surface::format(String* out) const {
  String first;
  color_text(color1, &first);
  out->append_string(first);
  if (ctype == 0 && itype == 0) return;
  NameValueList list;
  if (ctype != 0) {
    list.set_value("ctype", int_var(static_cast<int32_t>(ctype)));
    list.set_value("color2", color_var(color2));
    if (uses_color3()) {
      list.set_value("color3", color_var(color3));
      if (uses_color4()) list.set_value("color4", color_var(color4));
    }
  }
  if (itype != 0) {
    list.set_value("itype", int_var(static_cast<int32_t>(itype)));
    if (itype != kSurfaceImageStretch) {
      Var f;
      if (widthf_set) {
        f.set_float(widthf);
        list.set_value("widthf", f);
      } else if (width != kUnset) {
        list.set_value("width", int_var(width));
      }
      if (heightf_set) {
        f.set_float(heightf);
        list.set_value("heightf", f);
      } else if (height != kUnset) {
        list.set_value("height", int_var(height));
      }
      if (itype == kSurfaceImageTile) {
        // Zero offsets are left out because parse gives 0 for a missing key; a brightness of 1.0
        // is left out below on the same ground.
        if (offsetx) list.set_value("offsetx", int_var(offsetx));
        if (offsety) list.set_value("offsety", int_var(offsety));
        if (offsetd) list.set_value("offsetd", int_var(offsetd));
      }
    }
    if (stock < 0)
      list.set_value("imagefile", text_var(imagefile));
    else
      list.set_value("stock", int_var(stock));
    if (bright != 1.0) {
      Var v;
      v.set_double(bright);
      list.set_value("bright", v);
    }
  }
  list.to_text(out, 0);
}
