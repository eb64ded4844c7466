// The render-time handlers of shapes, pens, brushes, keep blocks and
// pictures.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/tw_codec.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_image.h"
#include "help/commands/tw_kpx_commands.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "help/render/tw_kpx_render.h"
#include "help/render/tw_kpx_render_handlers.h"
#include "help/variables/tw_kpx_execute.h"

namespace {

// Turns shape and picture commands into artifacts of the topic's rendition, and adds pens, brushes
// and keep switches to the same drawing list. A shape given only its size is placed inline like a
// character, while one given coordinates goes straight to that place. Pictures are always inline:
// their data is unpacked to a DIB, whose header supplies the proportions for a size left open.
constexpr int kDibFileHeader = 14;

// The size of an inline item after the size rules: false when it draws
// nothing. A width from -100 to 0 is that percentage of the width between
// the indents.
bool drawings_inline_size(KPXDocument* d, int* w, int h) {
  if (h <= 0 || *w < -100) return false;
  // With 8000 units between the indents, a width of -50 becomes 4000. A width of 0 stays 0 and is
  // refused by the last test.
  if (*w <= 0) {
    int between = layout_page_width(d) - kpx_layout_int(d, kKPXVarIndentRight) - kpx_layout_int(d, kKPXVarIndentLeft);
    *w = static_cast<int>(static_cast<int64_t>(between) * -*w / 100);
  }
  return *w > 0;
}

int drawings_shape_kind(int id) {
  switch (id) {
    case kKPXBlock: return kDrawBox;
    case kKPXEllipse:
    case kKPXCircle: return kDrawCircle;
    case kKPXOval:
    case kKPXDisk: return kDrawDisc;
    case kKPXLine: return kDrawLine;
    default: return kDrawFrame;  // rect
  }
}

void drawings_shape(KPXDocument* d, KPXCommand* c) {
  int kind = drawings_shape_kind(c->id);
  bool round = c->id == kKPXCircle || c->id == kKPXDisk;
  int n = c->count();
  // A circle or disk with a radius alone is inline, as are the other shapes with up to two
  // parameters.
  if (round ? n <= 1 : n < 3) {
    // The radius is bounded before it is doubled, so the result fits an int. A round shape's
    // height copies its width, so a negative radius fails the height test and is not taken as a
    // percentage.
    int w = std::clamp(kpx_param_int(*c, 0), -kKPXLayoutLimit, kKPXLayoutLimit) * (round ? 2 : 1);
    int h = round ? w : std::clamp(kpx_param_int(*c, 1), -kKPXLayoutLimit, kKPXLayoutLimit);
    if (drawings_inline_size(d, &w, h)) inline_item_add(d, kind, w, h);
    return;
  }
  emit_content(d);
  Rect rect;
  if (round) {
    auto bounded = [c](int i) { return std::clamp(kpx_param_int(*c, i), -kKPXLayoutLimit, kKPXLayoutLimit); };
    int r = bounded(0), x = bounded(1), y = bounded(2);
    rect = Rect(x - r, y - r, x + r, y + r);
  } else {
    rect = Rect(kpx_param_int(*c, 0), kpx_param_int(*c, 1), kpx_param_int(*c, 2), kpx_param_int(*c, 3));
  }
  d->rendition->shape_add(kind, rect);
}

// The picture data of a bitmap command as a packed DIB; empty when it
// cannot be read.
String drawings_dib(int kind, String data) {
  // Kind 1 is base64, kind 2 is compressed, and kind 3 is both, with base64 as the outer layer, so
  // it is decoded first.
  if (kind == 1 || kind == 3) {
    if (!base64_decode(&data)) return String();
  }
  if (kind == 2 || kind == 3) {
    if (!kpx_picture_inflate(&data)) return String();
  }
  if (kind == 6) {
    Bitmap bitmap;
    int type = 0;
    if (!bitmap_load_string(data, &bitmap, 0, 0, 0, &type)) return String();
    return bitmap.dib;
  }
  if (kind > 3) return String();
  // A bitmap file begins with "BM" and a 14-byte file header; the packed DIB starts after it.
  if (data.length >= kDibFileHeader && data.c_str()[0] == 'B' && data.c_str()[1] == 'M')
    data = String(data.c_str() + kDibFileHeader, data.length - kDibFileHeader);
  return data;
}

// The pixel size a DIB's header gives; false when it has none.
bool drawings_dib_size(const String& dib, int* w, int* h) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(dib.c_str());
  if (dib.length < 12) return false;
  uint32_t header = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  if (header == 12) {
    *w = static_cast<int16_t>(p[4] | p[5] << 8);
    *h = static_cast<int16_t>(p[6] | p[7] << 8);
  } else if (header >= 40 && dib.length >= 40) {
    int32_t x, y;
    std::memcpy(&x, p + 4, 4);
    // INT32_MIN has no positive counterpart in 32 bits, so it is read as 0 and the final test
    // refuses it.
    std::memcpy(&y, p + 8, 4);
    *w = x;
    // A top-down DIB gives its height negative.
    *h = y == INT32_MIN ? 0 : std::abs(y);
  } else {
    return false;
  }
  return *w > 0 && *h > 0;
}

bool drawings_bitmap(KPXDocument* d, KPXCommand* c) {
  if (c->count() < 4) return false;
  if (!output_active(d) || !d->rendition) return true;
  String dib = drawings_dib(kpx_param_int(*c, 2), kpx_param_text(*c, 3));
  int pw = 0, ph = 0;
  // An unreadable picture draws nothing but lets the topic go on, whereas too few parameters end
  // its run.
  if (!drawings_dib_size(dib, &pw, &ph)) return true;
  int64_t w = kpx_param_int(*c, 0), h = kpx_param_int(*c, 1);
  // Two negative sizes scale the pixels, so 100 x 50 becomes 780 x 390. One negative size follows
  // the proportions: height 400 for a 200 x 100 picture gives width 800.
  if (w < 0 && h < 0) {
    w = static_cast<int64_t>(pw * 7.8);
    h = static_cast<int64_t>(ph * 7.8);
  } else if (w < 0) {
    w = h * pw / ph;
  } else if (h < 0) {
    h = w * ph / pw;
  }
  if (w <= 0 || h <= 0 || w > INT32_MAX / 2 || h > INT32_MAX / 2) return true;
  if (Artifact* a = inline_item_add(d, kDrawBitmap, static_cast<int>(w), static_cast<int>(h))) a->name = dib;
  return true;
}

}  // namespace

bool kpx_drawing_run(KPXDocument* d, KPXCommand* c) {
  if (c->id == kKPXBitmap) return drawings_bitmap(d, c);
  if (!output_active(d) || !d->rendition) return true;
  switch (c->id) {
    case kKPXPen:
      d->rendition->pen_add(kpx_param_int(*c, 2), static_cast<uint32_t>(kpx_param_color(*c, 1, 0)),
                            kpx_param_int(*c, 0));
      break;
    case kKPXBrush:
      if (c->count() == 0) {
        d->rendition->brush_add(1, 0);
      } else if (kpx_param_int(*c, 0) == 2) {
        String pattern = kpx_param_text(*c, 1);
        // A pattern that cannot be decoded adds no brush.
        if (base64_decode(&pattern)) d->rendition->brush_add(2, 0)->name = pattern;
      } else {
        d->rendition->brush_add(kpx_param_int(*c, 0), static_cast<uint32_t>(kpx_param_color(*c, 1, 0)));
      }
      break;
    case kKPXKeep: d->rendition->switch_add(kpx_param_bool(*c, 0)); break;
    default: drawings_shape(d, c); break;
  }
  return true;
}
