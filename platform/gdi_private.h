// The GDI emulation's own model: objects, device contexts, bitmaps and the
// pixel targets they draw into. Internal to platform/.
#pragma once

#include <cairo.h>
#include <pixman.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

// The files compiled into the library (resources/fonts/aliases.conf, our
// fontconfig aliases), by name: their bytes, zero-ended, and size.
bool gdi_font_resource_find(const char* name, const char** data, int* size);

namespace gdi {

// ---- Objects ----

constexpr uint32_t kObjectMagic = 0x49444750u;  // "PGDI"

// Every GDI object begins here. A handle is the object's address, accepted
// only while the object is in the registry (created and not deleted).
struct Object {
  explicit Object(uint32_t object_type) : type(object_type) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t magic = kObjectMagic;
  uint32_t type;         // OBJ_...
  bool stock = false;    // never deleted
  bool deleted = false;  // DeleteObject ran; kept while still in use
  int uses = 0;          // selections into DCs and DC states saved by SaveDC
};

// Enters the object in the registry; its address is its handle.
HGDIOBJ object_register(Object* object);
// The live object behind a handle when its type is one of the two given (0:
// any); null otherwise (no error is set).
Object* object_of(HGDIOBJ handle, uint32_t type = 0, uint32_t other_type = 0);
template <class T>
T* object_as(HGDIOBJ handle) {
  return static_cast<T*>(object_of(handle, T::kType, T::kOtherType));
}
// A DC or a saved DC state starts or stops using an object; an object that
// was deleted is destroyed when its last use ends.
void object_retain(Object* object);
void object_release(Object* object);
// Takes the object out of the registry (its handle dies) and destroys it
// unless it is still in use.
void object_delete(Object* object);

// ---- Regions ----

// A pixman region with value semantics.
class PixRegion {
 public:
  PixRegion() { pixman_region32_init(&r_); }
  PixRegion(int left, int top, int right, int bottom);
  PixRegion(const PixRegion& other) {
    pixman_region32_init(&r_);
    pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&other.r_));
  }
  PixRegion& operator=(const PixRegion& other) {
    if (this != &other) pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&other.r_));
    return *this;
  }
  ~PixRegion() { pixman_region32_fini(&r_); }

  pixman_region32_t* get() { return &r_; }
  const pixman_region32_t* get() const { return &r_; }
  bool empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t*>(&r_)); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int kind() const;
  RECT box() const;
  void intersect(const PixRegion& other);
  void intersect_rect(int left, int top, int right, int bottom);
  void unite(const PixRegion& other);
  void subtract(const PixRegion& other);
  void translate(int dx, int dy) { pixman_region32_translate(&r_, dx, dy); }
  // The rectangles, left to right and top to bottom.
  const pixman_box32_t* rects(int* count) const {
    return pixman_region32_rectangles(const_cast<pixman_region32_t*>(&r_), count);
  }

 private:
  pixman_region32_t r_;
};

struct Region : Object {
  static constexpr uint32_t kType = OBJ_REGION;
  static constexpr uint32_t kOtherType = OBJ_REGION;
  Region() : Object(OBJ_REGION) {}
  PixRegion region;
};

// Scan-line spans of shapes: every pixel whose centre lies inside.
PixRegion region_of_ellipse(double left, double top, double right, double bottom);
PixRegion region_of_round_rect(int left, int top, int right, int bottom, int width, int height);
PixRegion region_of_polygon(const POINT* points, int count, int fill_mode);

// ---- Pens, brushes, fonts ----

struct Pen : Object {
  static constexpr uint32_t kType = OBJ_PEN;
  static constexpr uint32_t kOtherType = OBJ_EXTPEN;
  explicit Pen(bool extended) : Object(extended ? OBJ_EXTPEN : OBJ_PEN) {}
  DWORD style = PS_SOLID;  // the whole style word (type, caps, joins, dash style)
  int width = 1;           // logical units; 0 = one pixel
  COLORREF color = 0;
  std::vector<double> dashes;  // user style entries

  int dash_style() const { return static_cast<int>(style & PS_STYLE_MASK); }
  bool geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct Brush : Object {
  static constexpr uint32_t kType = OBJ_BRUSH;
  static constexpr uint32_t kOtherType = OBJ_BRUSH;
  Brush() : Object(OBJ_BRUSH) {}
  ~Brush() override;
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // A pattern brush's tile (ARGB32, opaque).
  cairo_surface_t* pattern = nullptr;
};

struct Font : Object {
  static constexpr uint32_t kType = OBJ_FONT;
  static constexpr uint32_t kOtherType = OBJ_FONT;
  Font() : Object(OBJ_FONT) {}
  ~Font() override;
  LOGFONTW logfont{};
  // The matched face, made on first use.
  cairo_font_face_t* face = nullptr;
  // The em size in logical units for a given cell height, measured once.
  double em_per_cell = 0;
  // The family fontconfig matched (UTF-8), set with the face.
  std::string family;
  // The kerning pairs last read, and the device em size and horizontal
  // scale they were read at.
  std::vector<KERNINGPAIR> kerning;
  double kerning_em = -1;
  double kerning_scale = -1;
  // Fallback for characters the face lacks (gdi_font.cpp): the characters
  // of the matched face, the pattern it was matched from, fontconfig's
  // fonts in order of preference for that pattern (made on first need),
  // their faces (made on first use) and the fallback chosen for each
  // character met (an index into the fonts, -1: none covers it).
  void* charset = nullptr;    // FcCharSet*
  void* pattern = nullptr;    // FcPattern*
  void* fallbacks = nullptr;  // FcFontSet*
  std::vector<cairo_font_face_t*> fallback_faces;
  std::unordered_map<char32_t, int> fallback_of;
};

// ---- Bitmaps ----

struct Dc;

struct Bitmap : Object {
  static constexpr uint32_t kType = OBJ_BITMAP;
  static constexpr uint32_t kOtherType = OBJ_BITMAP;
  Bitmap() : Object(OBJ_BITMAP) {}
  ~Bitmap() override;

  int width = 0;
  int height = 0;  // rows, positive
  int bits_per_pixel = 32;
  bool dib_section = false;
  bool top_down = true;  // the first row in memory is the top row
  int stride = 0;        // bytes per row, a multiple of 4
  uint8_t* bits = nullptr;
  std::vector<RGBQUAD> palette;
  DWORD masks[3] = {0, 0, 0};  // 16- and 32-bit channel masks
  // 32 bits: a cairo surface over the bits themselves; other depths: a
  // 32-bit copy made whenever the bitmap is drawn on or read.
  cairo_surface_t* surface = nullptr;
  Dc* selected_in = nullptr;

  bool monochrome_ddb() const { return !dib_section && bits_per_pixel == 1; }
};

// A new bitmap of the size and depth with zeroed bits (null and
// ERROR_NOT_ENOUGH_MEMORY when the size is too large to allocate).
Bitmap* bitmap_new(int width, int height, int bits_per_pixel, bool top_down, bool dib_section);
// The stock 1 x 1 monochrome bitmap every memory DC starts with.
Bitmap* bitmap_stock();

// Converts one row of pixels between a bitmap's own format and opaque
// 32-bit ARGB (32-bit rows are copied as they are).
void row_to_argb(const Bitmap& b, const uint8_t* row, uint32_t* out);
void row_from_argb(const Bitmap& b, const uint32_t* in, uint8_t* row);

// ---- Packed DIBs ----

// A DIB header read for drawing: its size, depth, colours and rows.
struct DibInfo {
  int header_size = 0;
  int width = 0;
  int height = 0;  // rows, positive
  bool top_down = false;
  int bits_per_pixel = 0;
  DWORD compression = BI_RGB;
  std::vector<RGBQUAD> palette;
  DWORD masks[3] = {0, 0, 0};
  int stride = 0;
  int header_total = 0;  // header plus colour table (and masks)
};

// Reads a BITMAPINFO (40-, 108-, 124-byte or core header). False for a header
// this layer cannot draw (compressed, a depth other than 1, 4, 8, 16, 24 or
// 32, a size without pixels).
bool dib_info_read(const void* info, UINT usage, DibInfo* out);
// A 32-bit ARGB surface holding rows [y0, y0 + rows) of the DIB, top row
// first (y counted from the top of the image).
cairo_surface_t* dib_to_surface(const DibInfo& dib, const uint8_t* bits, int y0, int rows);

// ---- Device contexts ----

enum class DcKind { memory, screen, surface };

struct DcState {
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  Bitmap* bitmap = nullptr;  // memory DCs
  COLORREF text_color = 0;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int map_mode = MM_TEXT;
  POINT window_org{0, 0};
  POINT viewport_org{0, 0};
  SIZE window_ext{1, 1};
  SIZE viewport_ext{1, 1};
  std::optional<PixRegion> clip;  // device coordinates
  int stretch_mode = BLACKONWHITE;
  POINT brush_org{0, 0};
  int poly_fill_mode = ALTERNATE;
  POINT position{0, 0};
  int justify_extra = 0;
  int justify_count = 0;
};

// A recorded path: figures of device points.
struct PathFigure {
  std::vector<std::pair<double, double>> points;
  bool closed = false;
};

struct Dc : Object {
  static constexpr uint32_t kType = OBJ_DC;
  static constexpr uint32_t kOtherType = OBJ_MEMDC;
  explicit Dc(DcKind k) : Object(k == DcKind::memory ? OBJ_MEMDC : OBJ_DC), kind(k) {}
  ~Dc() override;

  DcKind kind;
  DcState state;
  std::vector<DcState> saved;
  // Screen and surface DCs: the surface drawn into (a reference is held).
  cairo_surface_t* surface = nullptr;
  // Device (0, 0) lies at this point of the surface.
  POINT origin{0, 0};
  // The part of the surface the DC may draw on, in device coordinates; none:
  // all of it.
  std::optional<PixRegion> visible;
  // Released by ReleaseDC through this function when set.
  int (*release)(HWND, HDC) = nullptr;
  HWND window = nullptr;

  bool path_recording = false;
  bool path_done = false;
  std::vector<PathFigure> path;
};

// A DC's state objects are retained while selected; these keep the counts.
void state_retain(DcState& s);
void state_release(DcState& s);

// ---- Drawing targets ----

// The pixels a DC draws into, for one operation.
struct Target {
  cairo_surface_t* surface = nullptr;  // ARGB32
  int width = 0;                       // surface size
  int height = 0;
  bool bottom_up = false;  // memory rows run from the bottom of the image
  POINT origin{0, 0};      // device (0, 0) on the surface
  Bitmap* shadow_of = nullptr;
  bool modified = false;
};

// The DC's pixels; false when it has none.
bool target_acquire(Dc* dc, Target* t);
// Ends the operation: a bitmap drawn through a 32-bit copy gets its pixels
// back when the operation changed them.
void target_release(Target* t);
// A pointer to the pixels of surface row y (0 = top row of the image).
uint32_t* target_row(const Target& t, int y);

// A bitmap's pixels for reading (32-bit copy made for other depths).
bool bitmap_target(Bitmap* b, Target* t);

// ---- Coordinates ----

// Logical to device: device = logical x scale + offset, per axis.
struct Xform {
  double sx = 1, sy = 1, dx = 0, dy = 0;
  double x(double lx) const { return lx * sx + dx; }
  double y(double ly) const { return ly * sy + dy; }
};
Xform dc_xform(const Dc* dc);
int round_half_up(double v);
// A logical rectangle in device pixels, normalised (right and bottom
// exclusive).
RECT dc_rect_to_device(const Dc* dc, int left, int top, int right, int bottom);

// The device pixels an operation may change: the clip region and the
// visible region, cut to the surface; none (unclipped) when neither is set.
std::optional<PixRegion> dc_clip_effective(const Dc* dc);
// The same, always bounded by the surface: what an operation on the device
// rectangle may change.
PixRegion dc_paint_region(const Dc* dc, const Target& t, const RECT& device);

// A cairo context over the target in the DC's device coordinates (y down,
// origin applied), clipped, without antialiasing.
cairo_t* dc_cairo(const Dc* dc, const Target& t);

// Sets a brush as the cairo source (false for a hollow brush). Hatch gaps
// take the background colour in OPAQUE mode and stay clear otherwise.
bool brush_source_set(cairo_t* cr, const Dc* dc, const Brush* brush);
void color_source_set(cairo_t* cr, COLORREF color);
uint32_t color_to_argb(COLORREF color);
COLORREF argb_to_color(uint32_t argb);

// Strokes a polyline of device points with the DC's pen (closed: back to the
// first point). Each segment leaves out its last pixel.
void pen_stroke(Dc* dc, cairo_t* cr, const std::vector<std::pair<double, double>>& points, bool closed);

// Fills a device region with a brush through the raster operation (PATCOPY
// draws through cairo; other operations pixel by pixel).
bool region_fill(Dc* dc, const PixRegion& device_region, Brush* brush, DWORD rop);

// ---- Helpers shared by the families ----

Dc* dc_of(HDC handle);
inline HDC dc_handle(Dc* dc) { return reinterpret_cast<HDC>(dc); }
// The font of a DC (the stock system font when none is selected).
Font* dc_font(Dc* dc);
Object* stock_object(int index);
Pen* stock_pen(int index);
Brush* stock_brush(int index);
Font* stock_font(int index);
void screen_size_get(int* width, int* height);
// The screen's resolution (gdi_screen_dpi_set).
int screen_dpi_get();
// The screen's pixels as the window manager reads them
// (gdi_screen_pixel_provider_set).
extern COLORREF (*g_screen_pixel_provider)(int x, int y);

}  // namespace gdi

namespace gdi {

// ---- Printer DCs (gdi_print.cpp) ----
// The device capabilities of a printer DC; false for other DCs.
bool print_device_caps(const Dc* dc, int index, int* value);
// A printer DC going away takes its job with it.
void print_dc_forget(const Dc* dc);
// Keeps text drawn on a printer DC's page as text for the PDF (glyphs in
// device pixels); false for other DCs, which draw it themselves.
bool print_text_capture(const Dc* dc, cairo_scaled_font_t* font, const std::vector<cairo_glyph_t>& glyphs,
                        const std::u16string& text, COLORREF color);

}  // namespace gdi
