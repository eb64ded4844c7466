// GDI objects: the handle registry, stock objects, pens, brushes and the
// object queries.
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/gdi_private.h"
#include "platform/gdi_surface.h"
#include "platform/kernel.h"

namespace gdi {
namespace {

// Keeps the set of live GDI objects that handles are checked against, and creates, describes and
// deletes pens, brushes and stock objects. A handle is the object's own pointer: creators fill in
// an object and pass it to object_register last, and object_of resolves a handle only while it is
// in the set. Deletion takes the handle out at once, but the memory stays until the use count kept
// by object_retain and object_release has run out. Stock objects are made on first request, kept
// in a table and left alone by DeleteObject.
struct Registry {
  std::mutex lock;
  std::unordered_set<Object*> live;
  int stock = 0;
};

Registry& registry() {
  // Never destroyed: objects may be released by exit-time destructors.
  static Registry* r = new Registry;
  return *r;
}

void object_destroy(Object* object) {
  object->magic = 0;
  delete object;
}

}  // namespace

HGDIOBJ object_register(Object* object) {
  if (!object) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  r.live.insert(object);
  if (object->stock) ++r.stock;
  return object;
}

// A type of 0 accepts any object; otherwise the object must be of type or other_type. The pointer
// is looked up in the set before it is dereferenced, so a handle already deleted is refused
// without reading its memory.
Object* object_of(HGDIOBJ handle, uint32_t type, uint32_t other_type) {
  if (!handle) return nullptr;
  Object* object = static_cast<Object*>(handle);
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.live.find(object) == r.live.end()) return nullptr;
  if (type != 0 && object->type != type && object->type != other_type) return nullptr;
  return object;
}

void object_retain(Object* object) {
  if (object) ++object->uses;
}

// The handle stops resolving here even if the object is still in use. With uses at 1, the object
// is only marked deleted, and the matching object_release frees it.
void object_delete(Object* object) {
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.live.erase(object);
  }
  object->deleted = true;
  if (object->uses <= 0) object_destroy(object);
}

void object_release(Object* object) {
  if (!object) return;
  // Running out of uses is not enough to free an object: one that was not deleted still has a
  // valid handle and can be used again.
  if (--object->uses <= 0 && object->deleted) object_destroy(object);
}

// The brush owns its pattern surface, so the functions that create pattern brushes hand over their
// reference and do not destroy the tile themselves.
Brush::~Brush() {
  if (pattern) cairo_surface_destroy(pattern);
}

// ---- Stock objects ----

namespace {

Object* stock_make(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH: {
      // Indexed directly by the stock constant, which works because WHITE_BRUSH to NULL_BRUSH are
      // 0 to 5 in this order.
      static const COLORREF colors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0};
      Brush* b = new Brush;
      b->style = index == NULL_BRUSH ? BS_NULL : BS_SOLID;
      b->color = colors[index];
      return b;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN: {
      Pen* p = new Pen(false);
      p->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
      p->width = 0;
      p->color = index == WHITE_PEN ? 0xFFFFFF : 0;
      return p;
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
      Font* f = new Font;
      bool fixed = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
      // In a LOGFONT a negative height asks for a character height and a positive one for a cell
      // height, so -11 and 16 are different kinds of measure.
      f->logfont.lfHeight = index == DEFAULT_GUI_FONT ? -11 : 16;
      f->logfont.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      f->logfont.lfCharSet = ANSI_CHARSET;
      f->logfont.lfPitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
      const char* face = fixed ? "monospace" : "sans-serif";
      for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->logfont.lfFaceName[i] = static_cast<WCHAR>(face[i]);
      return f;
    }
    default:
      return nullptr;
  }
}

}  // namespace

// Returns null for an index out of range or one stock_make has no object for. The lock is held
// across creation so that two threads cannot each make the same object; the registry's lock is
// taken inside it, so code holding the registry lock must not call this.
Object* stock_object(int index) {
  static Object* table[DEFAULT_GUI_FONT + 1] = {};
  static std::mutex lock;
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  std::lock_guard<std::mutex> hold(lock);
  if (!table[index]) {
    Object* o = stock_make(index);
    if (!o) return nullptr;
    // Must be set before registering, because object_register reads the flag to count stock
    // objects.
    o->stock = true;
    object_register(o);
    table[index] = o;
  }
  return table[index];
}

Pen* stock_pen(int index) { return static_cast<Pen*>(stock_object(index)); }
Brush* stock_brush(int index) { return static_cast<Brush*>(stock_object(index)); }
Font* stock_font(int index) { return static_cast<Font*>(stock_object(index)); }

}  // namespace gdi

using gdi::Bitmap;
using gdi::Brush;
using gdi::DibInfo;
using gdi::Font;
using gdi::Object;
using gdi::Pen;
using gdi::Registry;
using gdi::Target;
using gdi::object_as;
using gdi::object_of;
using gdi::registry;
using gdi::stock_object;

// Counts live objects without the stock ones: 12 live, 3 of them stock, gives 9. An object deleted
// while still in use is no longer counted.
int gdi_object_count() {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  return static_cast<int>(r.live.size()) - r.stock;
}

HGDIOBJ GetStockObject(int index) { return stock_object(index); }

BOOL DeleteObject(HGDIOBJ handle) {
  Object* object = object_of(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Reports success but keeps the object, since stock_object's table goes on handing out the same
  // pointer.
  if (object->stock) return TRUE;
  // DCs resolve through the same registry but are refused here and stay live.
  if (object->type == OBJ_DC || object->type == OBJ_MEMDC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object_delete(object);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  Object* object = object_of(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->type;
}

namespace {

// Copies what fits; a null buffer asks for the size.
int object_copy_out(const void* data, int full, int size, void* buffer) {
  if (!buffer) return full;
  if (size <= 0) return 0;
  // A short buffer gets the leading bytes and their count: 10 bytes offered for a 16-byte
  // structure returns 10.
  int n = size < full ? size : full;
  std::memcpy(buffer, data, static_cast<size_t>(n));
  return n;
}

int object_get(HGDIOBJ handle, int size, void* buffer, bool wide) {
  Object* object = object_of(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      Pen* p = static_cast<Pen*>(object);
      // An extended pen is described by EXTLOGPEN only when the size is asked for or the buffer
      // can hold that structure; a smaller buffer gets the plain LOGPEN below.
      if (object->type == OBJ_EXTPEN && (!buffer || size >= static_cast<int>(sizeof(EXTLOGPEN)))) {
        size_t entries = p->dashes.size();
        // The size varies with the dash entries, four bytes each. EXTLOGPEN declares an array of
        // one, so a pen without dashes still counts one entry, left at zero.
        int full = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * (entries ? entries : 1));
        std::vector<uint8_t> data(static_cast<size_t>(full), 0);
        EXTLOGPEN* e = reinterpret_cast<EXTLOGPEN*>(data.data());
        e->elpPenStyle = p->style;
        e->elpWidth = static_cast<DWORD>(p->width);
        e->elpBrushStyle = BS_SOLID;
        e->elpColor = p->color;
        e->elpNumEntries = static_cast<DWORD>(entries);
        for (size_t i = 0; i < entries; ++i) e->elpStyleEntry[i] = static_cast<DWORD>(p->dashes[i]);
        return object_copy_out(data.data(), full, size, buffer);
      }
      LOGPEN lp{};
      // Only the line style fits a LOGPEN, so the type, cap and join bits of an extended pen are
      // dropped.
      lp.lopnStyle = p->style & PS_STYLE_MASK;
      lp.lopnWidth.x = p->width;
      lp.lopnColor = p->color;
      return object_copy_out(&lp, sizeof(lp), size, buffer);
    }
    case OBJ_BRUSH: {
      Brush* b = static_cast<Brush*>(object);
      LOGBRUSH lb{};
      lb.lbStyle = b->style;
      lb.lbColor = b->color;
      lb.lbHatch = static_cast<ULONG_PTR>(b->hatch);
      return object_copy_out(&lb, sizeof(lb), size, buffer);
    }
    case OBJ_BITMAP: {
      Bitmap* b = static_cast<Bitmap*>(object);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      // Other bitmaps report rows rounded up to 16 bits: 17 pixels at 1 bit give (17 + 15) / 16 *
      // 2 = 4 bytes. A DIB section reports its actual stride, which callers need to walk bmBits.
      ds.dsBm.bmWidthBytes = b->dib_section ? b->stride : ((b->width * b->bits_per_pixel + 15) / 16) * 2;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bits_per_pixel);
      ds.dsBm.bmBits = b->dib_section ? b->bits : nullptr;
      // As with extended pens, the larger structure goes out only for a size query or a buffer
      // that holds all of it; otherwise the caller gets just the BITMAP.
      if (b->dib_section && (!buffer || size >= static_cast<int>(sizeof(DIBSECTION)))) {
        BITMAPINFOHEADER& h = ds.dsBmih;
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = b->width;
        // A negative height is how a DIB header says that the top row comes first: 20 rows stored
        // top down give -20.
        h.biHeight = b->top_down ? -b->height : b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bits_per_pixel);
        h.biSizeImage = static_cast<DWORD>(b->stride) * static_cast<DWORD>(b->height);
        h.biClrUsed = static_cast<DWORD>(b->palette.size());
        for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = b->masks[i];
        return object_copy_out(&ds, sizeof(ds), size, buffer);
      }
      return object_copy_out(&ds.dsBm, sizeof(BITMAP), size, buffer);
    }
    case OBJ_FONT: {
      Font* f = static_cast<Font*>(object);
      if (wide) return object_copy_out(&f->logfont, sizeof(LOGFONTW), size, buffer);
      LOGFONTA la{};
      // LOGFONTA and LOGFONTW have the same layout up to the face name, so those fields are copied
      // as one block and only the name is converted.
      std::memcpy(&la, &f->logfont, offsetof(LOGFONTA, lfFaceName));
      for (int i = 0; i < LF_FACESIZE; ++i) {
        WCHAR c = f->logfont.lfFaceName[i];
        // Characters from 256 up become a question mark. The terminator is copied before the loop
        // stops, and the rest of the name is already zero.
        la.lfFaceName[i] = static_cast<CHAR>(c < 256 ? c : '?');
        if (!c) break;
      }
      return object_copy_out(&la, sizeof(la), size, buffer);
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

}  // namespace

int GetObjectA(HGDIOBJ object, int size, void* buffer) { return object_get(object, size, buffer, false); }
int GetObjectW(HGDIOBJ object, int size, void* buffer) { return object_get(object, size, buffer, true); }

// ---- Pens ----

HPEN CreatePen(int style, int width, COLORREF color) {
  int dash = style & PS_STYLE_MASK;
  // PS_USERSTYLE and PS_ALTERNATE lie above PS_INSIDEFRAME and are refused here; they need
  // ExtCreatePen.
  if (dash > PS_INSIDEFRAME || style < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Pen* p = new Pen(false);
  // A wide pen of a dashed style draws solid, as CreatePen's pens do.
  if (width > 1 && dash >= PS_DASH && dash <= PS_DASHDOTDOT) dash = PS_SOLID;
  p->style = static_cast<DWORD>(dash);
  // A negative width is stored as 0.
  p->width = width < 0 ? 0 : width;
  p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(object_register(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count, const DWORD* styles) {
  DWORD type = style & PS_TYPE_MASK;
  int dash = static_cast<int>(style & PS_STYLE_MASK);
  // A cosmetic pen must be given a width of 1, and PS_ALTERNATE exists only for cosmetic pens. The
  // cast refuses widths above the int range, which would turn negative when stored.
  if (!brush || (type != PS_COSMETIC && type != PS_GEOMETRIC) || dash > PS_ALTERNATE ||
      (type == PS_COSMETIC && width != 1) || (dash == PS_ALTERNATE && type != PS_COSMETIC) ||
      static_cast<int>(width) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Pen* p = new Pen(true);
  if (dash == PS_USERSTYLE) {
    // All zero (or a negative entry) is no pattern at all.
    bool any = false;
    bool negative = false;
    // The bound of 16 keeps the scan within the longest pattern accepted; a larger count is
    // refused below.
    for (DWORD i = 0; styles && i < style_count && i < 16; ++i) {
      if (static_cast<int32_t>(styles[i]) < 0) negative = true;
      if (styles[i] > 0) any = true;
    }
    // The lengths 4, 2 are accepted and stored as 4.0 and 2.0, while 0, 0 is refused. The pen is
    // not registered yet, so a plain delete is enough.
    if (!styles || style_count == 0 || style_count > 16 || negative || !any) {
      delete p;
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    for (DWORD i = 0; i < style_count; ++i) p->dashes.push_back(static_cast<double>(styles[i]));
  }
  // A null brush makes a pen that draws nothing: the line style is replaced by PS_NULL while the
  // type, cap and join bits are kept.
  p->style = brush->lbStyle == BS_NULL ? ((style & ~PS_STYLE_MASK) | PS_NULL) : style;
  // Cosmetic pens are stored with width 0 although they were asked for with 1, so GetObject
  // reports 0 for them.
  p->width = type == PS_COSMETIC ? 0 : static_cast<int>(width);
  p->color = brush->lbColor & 0xFFFFFF;
  return static_cast<HPEN>(object_register(p));
}

// ---- Brushes ----

HBRUSH CreateSolidBrush(COLORREF color) {
  Brush* b = new Brush;
  b->style = BS_SOLID;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(object_register(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Brush* b = new Brush;
  b->style = BS_HATCHED;
  b->color = color & 0xFFFFFF;
  b->hatch = hatch;
  return static_cast<HBRUSH>(object_register(b));
}

HBRUSH CreateDIBPatternBrushPt(const void* packed_dib, UINT usage) {
  DibInfo dib;
  if (!packed_dib || !dib_info_read(packed_dib, usage, &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // In a packed DIB the pixels come straight after the headers, so their address is worked out
  // from header_total and the caller passes a single pointer.
  const uint8_t* bits = static_cast<const uint8_t*>(packed_dib) + dib.header_total;
  cairo_surface_t* tile = dib_to_surface(dib, bits, 0, dib.height);
  if (!tile) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Brush* b = new Brush;
  b->style = BS_DIBPATTERNPT;
  b->pattern = tile;
  return static_cast<HBRUSH>(object_register(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Bitmap* source = object_as<Bitmap>(bitmap);
  if (!source) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Target t;
  if (!bitmap_target(source, &t)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The pixels are copied into a surface of the brush's own, so later drawing into the bitmap, or
  // deleting it, does not change the brush.
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source->width, source->height);
  for (int y = 0; y < source->height; ++y) {
    uint32_t* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile) +
                                                y * cairo_image_surface_get_stride(tile));
    const uint32_t* in = target_row(t, y);
    // Forces every pixel opaque, whatever the top byte held: 0x00123456 becomes 0xFF123456.
    for (int x = 0; x < source->width; ++x) out[x] = in[x] | 0xFF000000u;
  }
  // Cairo has to be told about pixels written directly into a surface's memory, or it may go on
  // using what it had cached.
  cairo_surface_mark_dirty(tile);
  target_release(&t);
  Brush* b = new Brush;
  b->style = BS_PATTERN;
  b->pattern = tile;
  return static_cast<HBRUSH>(object_register(b));
}

// The style decides what lbHatch means: a hatch index, a bitmap handle or a pointer to a packed
// DIB. For the packed DIB, lbColor carries the colour usage instead of a colour.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
      Brush* b = new Brush;
      b->style = BS_NULL;
      return static_cast<HBRUSH>(object_register(b));
    }
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}
