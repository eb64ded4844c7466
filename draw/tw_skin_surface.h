// Skin surfaces: how one skin element fills an area. A solid colour or one
// of thirteen colour gradients, optionally under an image that is stretched,
// centred or tiled, with a brightness. Skin files keep each surface as one
// line of text:
//
//   R,G,B[;name=value;...]
//
// the first colour followed by a name=value list (colours in it as 'R,G,B'
// texts in tick quotes). The keys are ctype, color1 to color4, itype, width,
// height, offsetx, offsety, offsetd, imagefile, stock, widthf, heightf and
// bright. How a surface is painted belongs to surface painting.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_owned.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "draw/tw_color.h"
#include "draw/tw_picture.h"

// Colour types (ctype): which colours a fill uses and how.
enum SurfaceColorType : uint32_t {
  kSurfaceSolid = 0,                    // color1 everywhere
  kSurfaceVerticalGradient = 1,         // left, right (vertical bands)
  kSurfaceHorizontalGradient = 2,       // top, bottom
  kSurfaceCornerGradient = 3,           // top left, top right, bottom left, bottom right
  kSurfaceDoubleVertical = 4,           // left, middle, right
  kSurfaceDoubleHorizontal = 5,         // top, middle, bottom
  kSurfaceTripleVertical = 6,           // left, middle/left, middle/right, right
  kSurfaceTripleHorizontal = 7,         // top, middle/top, middle/bottom, bottom
  kSurfaceSplitVertical = 8,            // left/left, left/right, right/left, right/right
  kSurfaceSplitHorizontal = 9,          // top/top, top/bottom, bottom/top, bottom/bottom
  kSurfaceCenterGradient = 10,          // edges, centre
  kSurfaceEdgeGradient = 11,            // left, top, right, bottom
  kSurfaceSlopeDown = 12,               // top left, centre, bottom right
  kSurfaceSlopeUp = 13,                 // bottom left, centre, top right
};
constexpr uint32_t kSurfaceColorTypes = 14;

// Image types (itype).
enum SurfaceImageType : uint32_t {
  kSurfaceImageNone = 0,
  kSurfaceImageStretch = 1,  // over the whole area; sizes and offsets unused
  kSurfaceImageCenter = 2,   // sized by width/height, centred
  kSurfaceImageTile = 3,     // sized by width/height, repeated with the offsets
};

// The names the interface editor shows: "Solid color" to "Slope up
// gradient"; "None", "Stretch", "Center", "Tile". Null outside the tables.
const char* surface_color_type_name(uint32_t ctype);
const char* surface_image_type_name(uint32_t itype);

class Surface {
 public:
  static constexpr int32_t kUnset = INT_MIN;

  uint32_t ctype = kSurfaceSolid;
  uint32_t itype = kSurfaceImageNone;
  Color color1;
  Color color2;
  Color color3;
  Color color4;
  // Image size: positive = pixels, negative = minus a percentage of the
  // painted area (-50 = 50 %), unset = the image's own.
  int32_t width = kUnset;
  int32_t height = kUnset;
  int32_t offsetx = 0;  // tile offsets (tiled images only)
  int32_t offsety = 0;
  int32_t offsetd = 0;  // extra horizontal shift per row of tiles
  OwnedPtr<Picture> image;  // filled by the skin code, never by the text reader
  String imagefile;
  int32_t stock = -1;  // a stock texture's index; -1: the image comes from imagefile
  double bright = 1.0;
  float widthf = 1.0f;  // image size as a factor of the image's own
  float heightf = 1.0f;
  bool widthf_set = false;
  bool heightf_set = false;

  // The colours start as no colour and reset makes them black.
  Surface();
  Surface(const Surface& other) = default;
  Surface& operator=(const Surface& other) = default;

  // Every field to its default; the image stays.
  void reset();
  // reset, and the image released.
  void clear();
  // clear, keeping color1.
  void reset_keep_color();
  void set_solid_color(Color color);
  // A triple horizontal gradient of the four colours, top to bottom.
  void set_triple_gradient(Color c1, Color c2, Color c3, Color c4);
  // ctype 0, itype 0 and color1 equal to the colour (all four bytes).
  bool is_solid_color(Color color) const;
  bool uses_color3() const;
  bool uses_color4() const;
  // The per-channel average of the colours the type uses (the middle ones of
  // the triple and the double gradients weighed twice).
  Color average_color() const;
  // The size the image is drawn at in an area: percentages resolved, the
  // image's own size and factors applied when it has an image.
  Size image_size(Size area) const;

  Picture* image_create();
  void image_release();
  void image_borrow(Picture* picture);
  // An owned copy of the bitmap (released when the bitmap is empty).
  void image_from_bitmap(const Bitmap& bitmap);
  void image_copy_from(const Surface& other);
  // The average colour of the image's pixels; no colour without an image.
  Color image_average_color() const;

  // Reads the text form from the stream's start. Missing keys take their
  // defaults; a bad colour text leaves the colour as Color::parse leaves it;
  // a factor or brightness beyond a million takes its default.
  void parse(Streng& stream);
  void parse_text(const String& text);
  // Appends the text form.
  void format(String* out) const;
};
